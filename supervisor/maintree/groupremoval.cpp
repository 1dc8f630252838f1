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

void CollectQueues(const T_BindingEntity& owner, int projectId, AffectedEntities& out)
{
    const auto container = CBindingsManager::GetInstance().GetBindingsContainer();
    if (!container)
        return;
    qorBindings::BindingArray<CQueueBindingsContainer> own;
    qorBindings::GetBindings(*container, owner, own);
    const CDataManager& cache = CDataManager::GetInstance();
    for (const auto& binding : own) {
        T_BindingEntity queue, member;
        if (!qorBindings::SplitSides<CQueueBindingsContainer>(*binding, queue, member) || member != owner)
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
    case GROUP_REMOVAL_TEXT_GROUP_QUEUE_LINE: english = L"\tgroup '%s' on queue '%s'\n"; break;
    case GROUP_REMOVAL_TEXT_IMPLICIT_INTRO: english = L"The following bindings will be removed: \n\n"; break;
    case GROUP_REMOVAL_TEXT_IMPLICIT_QUESTION: english = L"\nDo you want to continue?"; break;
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

    AppendLostProjectBindings(lost, message, found, count, displayType);
}

void AppendLostProjectBindings(const CProjectBindingsOperations& lost, CString& message, int& found, int& count,
                               ZUN_AGENT_DISPLAY_TYPE displayType)
{
    CDataManager& cache = CDataManager::GetInstance();
    std::map<T_BindingEntity, AffectedEntities> affected;
    for (const auto& binding : lost.m_arrDeleted) {
        T_BindingEntity project, member;
        if (!qorBindings::SplitSides<CProjectBindingsContainer>(binding, project, member))
            continue;
        if (member.GetEntityBindType() != BIND_ENTITY_AGENT && member.GetEntityBindType() != BIND_ENTITY_GROUP)
            continue;
        AffectedEntities& entities = affected[member];
        CollectQueues(member, project.GetEntityID(), entities);
        if (member.GetEntityBindType() == BIND_ENTITY_AGENT)
            CollectGroups(member.GetEntityID(), project.GetEntityID(), entities);
    }

    for (const auto& [member, entities] : affected) {
        const bool agent = member.GetEntityBindType() == BIND_ENTITY_AGENT;
        CString name;
        if (agent) {
            const CAgentPtr cachedAgent = cache.GetAgents().GetItemByID(member.GetEntityID());
            name = cachedAgent ? cachedAgent->GetDisplayName(displayType) : CString();
        } else {
            const auto cachedGroup = cache.m_groups.find_copy(member.GetEntityID());
            name = cachedGroup ? cachedGroup->GetGroupName() : CString();
        }
        for (const auto& [kind, id] : entities) {
            if (count >= kMaxLines)
                return;
            CString line;
            if (kind == 0) {
                line.Format(GroupRemovalText(agent ? GROUP_REMOVAL_TEXT_QUEUE_LINE : GROUP_REMOVAL_TEXT_GROUP_QUEUE_LINE)
                                .GetString(),
                            name.GetString(), cache.m_arrQueues.GetItemNameFromID(id).GetString());
            } else {
                const auto cachedGroup = cache.m_groups.find_copy(id);
                line.Format(GroupRemovalText(GROUP_REMOVAL_TEXT_GROUP_LINE).GetString(), name.GetString(),
                            cachedGroup ? cachedGroup->GetGroupName().GetString() : L"");
            }
            message += line;
            found = 1;
            ++count;
        }
    }
}

bool FormatImplicitRemovals(const CProjectBindingsContainer& after, CString& message, ZUN_AGENT_DISPLAY_TYPE displayType)
{
    CDataManager& cache = CDataManager::GetInstance();
    const auto saved = cache.m_arrProjects.GetBindings();
    if (!saved)
        return false;
    const auto before = qorBindings::GenRTBindings_ForEntity(*saved, cache.m_groups, nullptr, false);
    const auto afterRT = qorBindings::GenRTBindings_ForEntity(after, cache.m_groups, nullptr, false);
    CProjectBindingsOperations lost;
    lost.DiffAll(*afterRT, *before);
    // The members taken off come first, then those that lose the project
    // with them (a group's agents).
    CProjectBindingsOperations taken;
    taken.DiffAll(after, *saved);
    std::set<T_BindingEntity> members;
    for (const auto& binding : taken.m_arrDeleted) {
        T_BindingEntity project, member;
        if (qorBindings::SplitSides<CProjectBindingsContainer>(binding, project, member))
            members.insert(member);
    }
    CProjectBindingsOperations withThem;
    for (const auto& binding : lost.m_arrDeleted) {
        T_BindingEntity project, member;
        if (qorBindings::SplitSides<CProjectBindingsContainer>(binding, project, member) && !members.count(member))
            withThem.AddDeleted(binding);
    }
    int found = 0, count = 0;
    AppendLostProjectBindings(taken, message, found, count, displayType);
    AppendLostProjectBindings(withThem, message, found, count, displayType);
    return found != 0;
}
