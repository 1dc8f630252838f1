#include "supervisor/datacache/groupcache.h"

#include "corevalues/services/zunlogger.h"
#include "sharedcore/framework/jsonconversion.h"
#include "supervisor/datacache/retryingload.h"

namespace {

void LogJsonFailure(const wchar_t* source)
{
    CZunLogger::GetInstance().LogDirect(CString(source), 4, CString(L"Failed getting data json"));
}

}  // namespace

bool CAgentsGroupsContainerSup::LoadObject(const JSONVALUE& value)
{
    CAgentsGroup group;
    if (!JsonToValue(value, group)) {
        LogJsonFailure(L"CAgentsGroupsContainerSup::LoadObject");
        return false;
    }
    insert(group);
    ++m_changes;
    return true;
}

bool CAgentsGroupsContainerSup::LoadBindings(int id, const JSONVALUE& value)
{
    auto readInto = [this](int group, const JSONVALUE& item) {
        CAgentsGroupBinding binding;
        if (!JsonToValue(item, binding, T_BindingEntity(group, BIND_ENTITY_GROUP))) {
            LogJsonFailure(L"CAgentsGroupsContainerSup::LoadBindings");
            return false;
        }
        AddBinding(group, binding.getAgentID());
        return true;
    };
    if (id != -1) {
        if (value.IsNull() || value.IsArray())
            RemoveAllBindings(T_BindingEntity(id, BIND_ENTITY_GROUP));
        if (value.IsArray()) {
            for (const JSONVALUE& item : value.GetArray())
                if (!readInto(id, item))
                    return false;
        } else if (!value.IsNull() && !readInto(id, value)) {
            return false;
        }
        ++m_changes;
        return true;
    }
    if (!value.IsArray())
        return value.IsNull();
    for (int group : GetGroupIDs())
        RemoveAllBindings(T_BindingEntity(group, BIND_ENTITY_GROUP));
    for (const JSONVALUE& element : value.GetArray()) {
        T_BindingEntity entity;
        if (!element.IsObject() || !element.HasMember("Entity") ||
            !_json_conversion_type<T_BindingEntity>::JsonToValue(element["Entity"], entity) ||
            entity.GetEntityBindType() != BIND_ENTITY_GROUP || !element.HasMember("Bindings"))
            return false;
        if (!element["Bindings"].IsArray())
            continue;
        for (const JSONVALUE& item : element["Bindings"].GetArray())
            if (!readInto(entity.GetEntityID(), item))
                return false;
    }
    ++m_changes;
    return true;
}

bool CAgentsGroupsContainerSup::LoadFromServer(const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    bool verdict = true;
    qorCache::CRetryingRestLoad list(L"v1/agents/groups", [&](const JSONVALUE& body) {
        verdict = true;
        if (body.IsArray())
            for (const JSONVALUE& element : body.GetArray())
                verdict = LoadObject(element) && verdict;
        return verdict;
    }, progress);
    if (list.Run() != qorCache::RetryOutcome::Loaded)
        return false;
    qorCache::CRetryingRestLoad bindings(L"v1/agents/groups/-1/bindings",
                                         [this](const JSONVALUE& body) { return LoadBindings(-1, body); }, progress);
    return bindings.Run() == qorCache::RetryOutcome::Loaded;
}

void CAgentsGroupsContainerSup::GetGroupsWithoutProject(std::vector<CAgentsGroup>& groups, bool withInactive) const
{
    for_each([&](int, const CAgentsGroup& group) {
        if (group.GetProjectID() == -1 && (withInactive || group.IsActive()))
            groups.push_back(group);
    });
}
