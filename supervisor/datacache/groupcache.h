#pragma once
// The supervisor's agent groups: reading them and their agent bindings
// from JSON and loading both from the server with the retrying GET.
#include <atomic>
#include <vector>

#include "baselib/security/jsonhelpers.h"
#include "corevalues/services/qortaskprogress.h"
#include "sharedcore/entities/agentgroups.h"

class CAgentsGroupsContainerSup : public CAgentsGroupsContainer
{
public:
    bool LoadObject(const JSONVALUE& value);
    // A group's agents replaced (array), removed (null) or one added
    // (object); id -1: every group's, from [{"Entity", "Bindings"}].
    bool LoadBindings(int id, const JSONVALUE& value);
    bool LoadFromServer(const boost::intrusive_ptr<CQorTaskProgress>& progress);
    // Copies of the groups without a project, in the container's order;
    // inactive (deleted) groups only when asked for.
    void GetGroupsWithoutProject(std::vector<CAgentsGroup>& groups, bool withInactive) const;

    std::uint32_t GetChangeCounter() const { return m_changes.load(); }
    void Touch() { ++m_changes; }

private:
    std::atomic<std::uint32_t> m_changes{0};
};
