#include "sharedcore/framework/wfmagentstates.h"

#include "sharedcore/framework/zunenums.h"
#include "wfmmodel/planning/wfmactivitygroups.h"

namespace {

// The workforce module knows the states below the chat and e-mail work of
// later servers.
constexpr int kWorkforceStates = 32;

}  // namespace

void WfmGetAgentStates(const CQorSharedStateArray& pauses, CWfmAgentStatesArray& states, int expandPauses)
{
    states.RemoveAll();
    for (int s = 0; s < kWorkforceStates; ++s) {
        const CString name = GetAgentStateStringDef(s);
        if (name.IsEmpty())
            continue;
        if (s == AGENT_STATUS_ON_A_BREAK && expandPauses) {
            for (int i = 0; i < pauses.GetCount(); ++i) {
                if (const CQorSharedStatePtr& pause = pauses.GetAt(i))
                    states.Add(CQorSharedStatePtr(new CQorSharedState(*pause)));
            }
            continue;
        }
        DWORD text = 0, back = 0;
        GetAgentStateColorsDef(s, text, back);
        states.Add(CQorSharedStatePtr(new CQorSharedState(s, text, back, name)));
    }
}
