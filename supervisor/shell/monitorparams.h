#pragma once
// The real-time monitors' parameter names: every statistic a monitor shows
// is keyed by a fixed English name (in property bags, saved monitors and
// alarms), arranged by the data producers under group names, and offered by
// default per data class in a fixed order. The names are never translated;
// the monitors' catalogue gives each its display name.
#include <functional>
#include <optional>
#include <vector>

#include "platform/cstring.h"

namespace monparams {

// Every parameter name, in the program's order of definition.
const std::vector<const wchar_t*>& ParameterNames();
bool IsParameterName(const CString& name);  // whole and case-sensitive

// The producers' group names (leading underscore included);
// "_Dialer Leads - Available" appears twice, once for the agent-queue and
// once for the queue producers.
const std::vector<const wchar_t*>& GroupNames();

// The root-section names of the data classes: agent groups, agent queues,
// call codes, all agents, all queues.
enum DataClass : int {
    CLASS_AGENT_GROUPS = 0,
    CLASS_AGENT_QUEUES = 1,
    CLASS_CALL_CODES = 2,
    CLASS_ALL_AGENTS = 3,
    CLASS_ALL_QUEUES = 4,
    CLASS_AGENT_QUEUES_BY_INTERVAL = 6,
    CLASS_ALL_AGENTS_BY_INTERVAL = 8,
    CLASS_ALL_QUEUES_BY_INTERVAL = 9,
};
CString DataClassName(int dataClass);

// The names a data class offers by default, in order (empty for a class
// without a list).
std::vector<CString> DefaultParameters(int dataClass);
// The workforce runtime parameter ids appended when the workforce client is
// available.
std::vector<int> WorkforceParameterIds(int dataClass);

// A data class's parameter set: each default name looked up in the
// catalogue (names it lacks are skipped), then, with the workforce client,
// one description per workforce runtime parameter.
template <class Description>
std::vector<Description> BuildParameterSet(int dataClass,
                                           const std::function<std::optional<Description>(const CString&)>& lookUp,
                                           const std::function<Description(int id)>& workforceParameter)
{
    std::vector<Description> set;
    for (const CString& name : DefaultParameters(dataClass)) {
        if (std::optional<Description> description = lookUp(name))
            set.push_back(*description);
    }
    if (workforceParameter) {
        for (int id : WorkforceParameterIds(dataClass))
            set.push_back(workforceParameter(id));
    }
    return set;
}

}  // namespace monparams
