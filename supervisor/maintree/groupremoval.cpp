#include "supervisor/maintree/groupremoval.h"

#include <map>
#include <set>

#include "baselib/sysinfo/utils.h"
#include "supervisor/bindings/bindingoperations.h"
#include "supervisor/bindings/bindingscontainer.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/datacache/datamanager.h"

namespace {

constexpr int kMaxLines = 6;

// Queues sort before groups, then by id.
using AffectedEntities = std::set<std::pair<int, int>>;  // (0 queue / 1 group, id)

void CollectQueues(int agentId, int projectId, AffectedEntities& out)
{
    const auto container = CBindingsManager::GetInstance().GetBindingsContainer();
    if (!container)
        return;
    qorBindings::BindingArray<CQueueBindingsContainer> own;
    qorBindings::GetBindings(*container, T_BindingEntity(agentId, BIND_ENTITY_AGENT), own);
    const CDataManager& cache = CDataManager::GetInstance();
    for (const auto& binding : own) {
        T_BindingEntity queue, member;
        if (!qorBindings::SplitSides<CQueueBindingsContainer>(*binding, queue, member) ||
            member.GetEntityBindType() != BIND_ENTITY_AGENT)
            continue;
        const CQueuePtr cached = cache.m_arrQueues.GetItemByID(queue.GetEntityID());
        if (cached && !cached->IsDeleted() && cached->IsParentActive() && cached->GetProjectID() == projectId)
            out.emplace(0, queue.GetEntityID());
    }
}

void CollectGroups(int agentId, int projectId, AffectedEntities& out)
{
    const CDataManager& cache = CDataManager::GetInstance();
    for (int group : cache.m_groups.GetGroupIDs()) {
        if (!cache.m_groups.ExistBinding(group, agentId))
            continue;
        const auto cached = cache.m_groups.find_copy(group);
        if (cached && cached->GetProjectID() == projectId)
            out.emplace(1, group);
    }
}

}  // namespace

CString GroupRemovalText(GROUP_REMOVAL_TEXT id)
{
    const wchar_t* english = L"";
    switch (id) {
    case GROUP_REMOVAL_TEXT_QUEUE_LINE: english = L"\tagent '%s' on queue '%s'\n"; break;
    case GROUP_REMOVAL_TEXT_GROUP_LINE: english = L"\tagent '%s' on group '%s'\n"; break;
    case GROUP_REMOVAL_TEXT_INTRO: english = L"You have entities used on queues: \n\n"; break;
    case GROUP_REMOVAL_TEXT_OUTRO:
        english = L"\t\nYou must unbind group from the queues/projects before removing agent(s) from group!";
        break;
    }
    return CUtils::LoadStringFromResource(id, CString(english));
}

void FormatMsgRemoveAgFromGroup(int groupId, int agentId, CString& message, int& found, int& count,
                                ZUN_AGENT_DISPLAY_TYPE displayType)
{
    CDataManager& cache = CDataManager::GetInstance();
    const auto group = cache.m_groups.find_copy(groupId);
    if (!group || group->GetProjectID() != -1)
        return;
    const auto projectBindings = cache.m_arrProjects.GetBindings();
    if (!projectBindings)
        return;

    // A private copy (bindings copied too), so the trial removal never
    // reaches the cache.
    CAgentsGroupsContainer trial(cache.m_groups);
    const auto before = qorBindings::GenRTBindings_ForEntity(*projectBindings, trial, nullptr, false);
    trial.RemoveBinding(groupId, agentId);
    const auto after = qorBindings::GenRTBindings_ForEntity(*projectBindings, trial, nullptr, false);
    CProjectBindingsOperations lost;
    lost.DiffAll(*after, *before);

    std::map<int, AffectedEntities> affected;
    for (const auto& binding : lost.m_arrDeleted) {
        T_BindingEntity project, member;
        if (!qorBindings::SplitSides<CProjectBindingsContainer>(binding, project, member) ||
            member.GetEntityBindType() != BIND_ENTITY_AGENT)
            continue;
        AffectedEntities& entities = affected[member.GetEntityID()];
        CollectQueues(member.GetEntityID(), project.GetEntityID(), entities);
        CollectGroups(member.GetEntityID(), project.GetEntityID(), entities);
    }

    for (const auto& [agent, entities] : affected) {
        const CAgentPtr cachedAgent = cache.GetAgents().GetItemByID(agent);
        const CString agentName = cachedAgent ? cachedAgent->GetDisplayName(displayType) : CString();
        for (const auto& [kind, id] : entities) {
            if (count >= kMaxLines)
                return;
            CString line;
            if (kind == 0) {
                line.Format(GroupRemovalText(GROUP_REMOVAL_TEXT_QUEUE_LINE).GetString(), agentName.GetString(),
                            cache.m_arrQueues.GetItemNameFromID(id).GetString());
            } else {
                const auto cachedGroup = cache.m_groups.find_copy(id);
                line.Format(GroupRemovalText(GROUP_REMOVAL_TEXT_GROUP_LINE).GetString(), agentName.GetString(),
                            cachedGroup ? cachedGroup->GetGroupName().GetString() : L"");
            }
            message += line;
            found = 1;
            ++count;
        }
    }
}
