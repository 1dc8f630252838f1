#include "sharedcore/entities/agentgroups.h"

// ---------------------------------------------------------------- binding

int CAgentsGroupBinding::getGroupID() const
{
    if (m_entity.GetEntityBindType() == BIND_ENTITY_GROUP)
        return m_entity.GetEntityID();
    if (m_other.GetEntityBindType() == BIND_ENTITY_GROUP)
        return m_other.GetEntityID();
    return -1;
}

int CAgentsGroupBinding::getAgentID() const
{
    if (m_entity.GetEntityBindType() == BIND_ENTITY_GROUP)
        return m_other.GetEntityID();
    if (m_other.GetEntityBindType() == BIND_ENTITY_GROUP)
        return m_entity.GetEntityID();
    return -1;
}

void CAgentsGroupBinding::setAgentID(int id)
{
    if (m_entity.GetEntityBindType() == BIND_ENTITY_GROUP)
        m_other = T_BindingEntity(id, BIND_ENTITY_AGENT);
    else if (m_other.GetEntityBindType() == BIND_ENTITY_GROUP)
        m_entity = T_BindingEntity(id, BIND_ENTITY_AGENT);
}

// ---------------------------------------------------------------- group

bool CAgentsGroup::operator==(const CAgentsGroup& o) const
{
    return this == &o || (m_name.CompareNoCase(o.m_name.GetString()) == 0 && m_id == o.m_id && m_state == o.m_state &&
                          m_project == o.m_project && m_accessible == o.m_accessible);
}

// ---------------------------------------------------------------- container

CAgentsGroupsContainer::CAgentsGroupsContainer() : m_bindings(new CAgentsGroupBindingsContainer()) {}

CAgentsGroupsContainer::CAgentsGroupsContainer(const CAgentsGroupsContainer& o)
    : CQorLockContainer(o), m_bindings(new CAgentsGroupBindingsContainer())
{
    auto lock = o.Hold();
    if (o.m_bindings)
        m_bindings->CopyAllBindings(*o.m_bindings);
}

CAgentsGroupsContainer::CAgentsGroupsContainer(CAgentsGroupsContainer&& o) : CQorLockContainer(std::move(o))
{
    auto lock = o.Hold();
    m_bindings = std::move(o.m_bindings);
}

CAgentsGroupsContainer& CAgentsGroupsContainer::operator=(const CAgentsGroupsContainer& o)
{
    if (this != &o) {
        // A snapshot of the source under its lock alone, then moved in under
        // both: never one container's lock waiting for the other's.
        CAgentsGroupsContainer copy(o);
        *this = std::move(copy);
    }
    return *this;
}

CAgentsGroupsContainer& CAgentsGroupsContainer::operator=(CAgentsGroupsContainer&& o)
{
    if (this != &o) {
        CQorLockContainer::operator=(std::move(o));
        auto mine = Hold();
        auto theirs = o.Hold();
        m_bindings = std::move(o.m_bindings);
    }
    return *this;
}

CAgentsGroupsContainer::~CAgentsGroupsContainer()
{
    m_bindings.reset();
}

bool CAgentsGroupsContainer::ExistGroup(int id, bool all) const
{
    std::optional<CAgentsGroup> g = find_copy(id);
    return g.has_value() && (all || g->IsActive());
}

std::optional<CAgentsGroup> CAgentsGroupsContainer::find_copyByName(const CString& name) const
{
    std::optional<CAgentsGroup> found;
    for_each([&](int, const CAgentsGroup& g) {
        if (!found && g.GetGroupName().CompareNoCase(name.GetString()) == 0)
            found = g;
    });
    return found;
}

std::optional<CAgentsGroup> CAgentsGroupsContainer::find_copyByName(const std::wstring& name) const
{
    return find_copyByName(CString(name.c_str()));
}

std::optional<CAgentsGroupBinding> CAgentsGroupsContainer::GetBinding(int group, int agent) const
{
    auto lock = Hold();
    if (!m_bindings)
        return std::nullopt;
    auto b = m_bindings->FindBinding(T_BindingEntity(agent, BIND_ENTITY_AGENT), T_BindingEntity(group, BIND_ENTITY_GROUP));
    if (!b)
        return std::nullopt;
    return *b;
}

bool CAgentsGroupsContainer::AddBinding(int group, int agent)
{
    auto lock = Hold();
    if (!ExistGroup(group, true) || !m_bindings)
        return false;
    return m_bindings->AddAgentBinding(agent, group, CAgentsGroupBindingsProps(), nullptr) != nullptr;
}

bool CAgentsGroupsContainer::RemoveBinding(int group, int agent)
{
    auto lock = Hold();
    if (!ExistGroup(group, true) || !m_bindings)
        return false;
    m_bindings->RemoveAgentBinding(agent, group);
    return true;
}

bool CAgentsGroupsContainer::RemoveAllBindings(const T_BindingEntity& e)
{
    auto lock = Hold();
    if (m_bindings)
        m_bindings->RemoveAllBindings(e);
    return true;
}

void CAgentsGroupsContainer::SetBindings(const T_BindingEntity& e, const BindingsPtr& source)
{
    auto lock = Hold();
    if (!m_bindings)
        return;
    m_bindings->RemoveAllBindings(e);
    if (source)
        m_bindings->CopyEntityBindings(*source, e.GetEntityBindType(), e.GetEntityID());
}

bool CAgentsGroupsContainer::RemoveGroup(int id)
{
    auto lock = Hold();
    RemoveAllBindings(T_BindingEntity(id, BIND_ENTITY_GROUP));
    return erase(id) != 0;
}

void CAgentsGroupsContainer::clear()
{
    auto lock = Hold();
    CQorLockContainer::clear();
    if (m_bindings)
        m_bindings->clear();
}

void CAgentsGroupsContainer::GetWorkforceGroupsIDs(int agent, std::vector<int>& out) const
{
    auto lock = Hold();
    out.clear();
    if (m_bindings)
        m_bindings->ForEntity(BIND_ENTITY_AGENT, agent,
                              [&](const auto& b) { out.push_back(b->getEntity(BIND_ENTITY_GROUP).GetEntityID()); });
}

CString CAgentsGroupsContainer::GetWorkforceGroupsNames(int agent) const
{
    auto lock = Hold();
    CString names;
    if (!m_bindings)
        return names;
    m_bindings->ForEntity(BIND_ENTITY_AGENT, agent, [&](const auto& b) {
        const int id = b->getEntity(BIND_ENTITY_GROUP).GetEntityID();
        std::optional<CAgentsGroup> g = find_copy(id);
        if (!g || g->GetState() == CAgentsGroup::STATE_DELETED || !g->IsParentActive() || g->GetGroupID() == -1)
            return;
        if (!names.IsEmpty())
            names += L", ";
        names += g->GetGroupName();
    });
    return names;
}

std::vector<int> CAgentsGroupsContainer::GetGroupAgents(int group) const
{
    auto lock = Hold();
    std::vector<int> agents;
    if (m_bindings)
        m_bindings->ForEntity(BIND_ENTITY_GROUP, group, [&](const auto& b) {
            agents.push_back(b->getOtherEntity(BIND_ENTITY_GROUP).GetEntityID());
        });
    return agents;
}

std::vector<int> CAgentsGroupsContainer::GetGroupIDs() const
{
    std::vector<int> ids;
    for_each([&](int id, const CAgentsGroup&) { ids.push_back(id); });
    return ids;
}

// ---------------------------------------------------------------- serializers

namespace {
constexpr int kManageGroups = 9;
constexpr int kSupervisor = 1;
const wchar_t* const kGroups = L"groups";
const wchar_t* const kGroupsBindings = L"groupsbindings";
}  // namespace

CAgentsGroupSerializator::CAgentsGroupSerializator()
{
    using G = CAgentsGroup;
    Register(std::make_shared<CQorSerializatorMember<int, G>>(kManageGroups, ID(), kGroups, L"GROUPID", &G::m_id));
    Register(MakeSerializatorSetGet<CString, G>(kManageGroups, "Name", kGroups, L"GROUPNAME", &G::SetGroupName,
                                                &G::GetGroupName));
    Register(MakeSerializatorSetGet<int, G>(kManageGroups, PrjID(), kGroups, L"ProjectID", &G::SetProjectID,
                                            &G::GetProjectID));
    Register(MakeSerializatorSetGetNoDB<G::State, G>(kManageGroups, "State", &G::SetState, &G::GetState));
    Register(MakeSerializatorSetGet<bool, G>(kManageGroups, "", kGroups, L"IsDeleted", &G::SetIsDeleted, &G::_IsDeleted));
    Register(MakeSerializatorSetGetNoDB<bool, G>(0, "Accesible", &G::SetParentActive, &G::IsParentActive));
    SetTableIndex(std::wstring(kGroups), L"GROUPID", 1);
    SetJsonIDName(ID());
}

const CAgentsGroupSerializator CAgentsGroupSerializator::g_Serializator;

CAgentsGroupBindingSerializator::CAgentsGroupBindingSerializator(const T_BindingEntity& fixed)
    : CQorBindingSerializator<CAgentsGroupBinding>(fixed)
{
    using B = CAgentsGroupBinding;
    (void)kSupervisor;
    Register(MakeSerializatorSetGet<int, B>(kManageGroups, "", kGroupsBindings, L"GROUPID", &B::setGroupID,
                                            &B::getGroupID));
    Register(MakeSerializatorSetGet<int, B>(kManageGroups, "", kGroupsBindings, L"AGENTID", &B::setAgentID,
                                            &B::getAgentID));
    SetTableIndex(std::string("groupsbindings"), std::vector<std::wstring>{L"GROUPID", L"AGENTID"}, 1);
}

bool JsonFromValue(JSONVALUE& out, const CAgentsGroup& group)
{
    return CAgentsGroupSerializator::g_Serializator.JsonFrom(group, out);
}

bool JsonToValue(const JSONVALUE& in, CAgentsGroup& group)
{
    return CAgentsGroupSerializator::g_Serializator.JsonTo(&group, in);
}

bool JsonFromValue(JSONVALUE& out, const CAgentsGroupBinding& binding, EN_BIND_ENTITY_TYPE type)
{
    const CAgentsGroupBindingSerializator s(
        T_BindingEntity(type == BIND_ENTITY_GROUP ? NO_AGENTS_GROUP_ID : -1, type));
    return s.JsonFrom(binding, out);
}

bool JsonToValue(const JSONVALUE& in, CAgentsGroupBinding& binding, const T_BindingEntity& fixed)
{
    const CAgentsGroupBindingSerializator s(fixed);
    return s.JsonTo(&binding, in);
}
