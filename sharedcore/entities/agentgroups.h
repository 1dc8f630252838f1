#pragma once
// Agent groups: the group record, the group-to-agent binding, the locked
// container of all groups with their bindings, and the serializers of the
// REST resource "v1/agents/groups" and the tables groups/groupsbindings.
#include <optional>
#include <string>
#include <vector>

#include "sharedcore/entities/bindingtemplate.h"
#include "sharedcore/entities/qorserializator.h"
#include "sharedcore/framework/qorlockcontainer.h"

struct CAgentsGroupBindingsProps
{
    bool operator==(const CAgentsGroupBindingsProps&) const { return true; }
    bool operator!=(const CAgentsGroupBindingsProps&) const { return false; }
    bool operator<(const CAgentsGroupBindingsProps& o) const { return this < &o; }
    void SetBindProps(const CAgentsGroupBindingsProps&) {}
};

class CAgentsGroupBinding : public CBindingT<CAgentsGroupBindingsProps>
{
public:
    CAgentsGroupBinding() { m_entity = T_BindingEntity(NO_AGENTS_GROUP_ID, BIND_ENTITY_GROUP); }
    CAgentsGroupBinding(int group, int agent, const CAgentsGroupBindingsProps& props)
        : CBindingT(T_BindingEntity(group, BIND_ENTITY_GROUP), T_BindingEntity(agent, BIND_ENTITY_AGENT), props)
    {
    }
    CAgentsGroupBinding(const T_BindingEntity& entity, const T_BindingEntity& other,
                        const CAgentsGroupBindingsProps& props)
        : CBindingT(entity, other, props)
    {
    }

    int getGroupID() const;
    // The side opposite the group side, whatever its type.
    int getAgentID() const;
    void setGroupID(int id) { setEntity(T_BindingEntity(id, BIND_ENTITY_GROUP)); }
    void setAgentID(int id);
    EN_BIND_ENTITY_TYPE getAgentEntityType() const { return BIND_ENTITY_AGENT; }
    EN_BIND_ENTITY_TYPE getGroupEntityType() const { return BIND_ENTITY_GROUP; }
    void setAgentEntityType(EN_BIND_ENTITY_TYPE) {}
    void setGroupEntityType(EN_BIND_ENTITY_TYPE) {}
};

using CAgentsGroupBindingsContainer = CBindingsContainerT<2, CAgentsGroupBindingsProps, CAgentsGroupBinding>;

class CAgentsGroup
{
public:
    enum State : int { STATE_DELETED = 0, STATE_ACTIVE = 1 };

    explicit CAgentsGroup(int id = NO_AGENTS_GROUP_ID, const CString& name = L"Invalid", int project = -1)
        : m_id(id), m_name(name), m_project(project)
    {
    }

    int GetGroupID() const { return m_id; }
    int GetID() const { return m_id; }
    void SetGroupID(int id) { m_id = id; }
    CString GetGroupName() const { return m_name; }
    void SetGroupName(const CString& name) { m_name = name; }
    State GetState() const { return m_state; }
    void SetState(State state) { m_state = state; }
    bool _IsDeleted() const { return m_state == STATE_DELETED; }
    void SetIsDeleted(bool deleted) { m_state = deleted ? STATE_DELETED : STATE_ACTIVE; }
    int GetProjectID() const { return m_project; }
    void SetProjectID(int project) { m_project = project; }
    bool IsParentActive() const { return m_accessible; }
    void SetParentActive(bool accessible) { m_accessible = accessible; }
    bool IsActive() const { return m_state != STATE_DELETED && m_accessible; }

    // Names compare without case.
    bool operator==(const CAgentsGroup& o) const;
    bool operator!=(const CAgentsGroup& o) const { return !(*this == o); }

    // The serializer reaches the identifier as a field.
    int m_id;

private:
    CString m_name;
    State m_state = STATE_ACTIVE;
    int m_project;
    bool m_accessible = true;
};

class CAgentsGroupsContainer : public CQorLockContainer<int, CAgentsGroup>
{
public:
    using BindingsPtr = boost::intrusive_ptr<CAgentsGroupBindingsContainer>;

    CAgentsGroupsContainer();
    // A copy rebuilds the bindings, so the two never share binding objects.
    CAgentsGroupsContainer(const CAgentsGroupsContainer& o);
    CAgentsGroupsContainer(CAgentsGroupsContainer&& o);
    CAgentsGroupsContainer& operator=(const CAgentsGroupsContainer& o);
    CAgentsGroupsContainer& operator=(CAgentsGroupsContainer&& o);
    ~CAgentsGroupsContainer() override;

    void insert(const CAgentsGroup& group) { insert_or_assign(group.GetGroupID(), group); }
    bool ExistGroup(int id, bool all) const;
    std::optional<CAgentsGroup> find_copyByName(const std::wstring& name) const;
    std::optional<CAgentsGroup> find_copyByName(const CString& name) const;
    std::optional<CAgentsGroupBinding> GetBinding(int group, int agent) const;
    bool ExistBinding(int group, int agent) const { return GetBinding(group, agent).has_value(); }
    bool AddBinding(int group, int agent);
    bool RemoveBinding(int group, int agent);
    bool RemoveAllBindings(const T_BindingEntity& e);
    // e's bindings become those the source holds for e.
    void SetBindings(const T_BindingEntity& e, const BindingsPtr& source);
    bool RemoveGroup(int id);
    void clear() override;
    void GetWorkforceGroupsIDs(int agent, std::vector<int>& out) const;
    CString GetWorkforceGroupsNames(int agent) const;
    // Every group's id, under the lock.
    std::vector<int> GetGroupIDs() const;
    // The agents bound to a group, under the lock (whatever its state).
    std::vector<int> GetGroupAgents(int group) const;

private:
    // Holds the container's own (recursive) lock for a member's whole run,
    // so the groups and their bindings change together.
    std::unique_ptr<CQorLocker> Hold() const { return const_cast<CAgentsGroupsContainer*>(this)->CreateLock(); }

    BindingsPtr m_bindings;
};

class CAgentsGroupSerializator : public CQorSerializatorObj<CAgentsGroup>
{
public:
    CAgentsGroupSerializator();
    static const char* ID() { return "ID"; }
    static const char* PrjID() { return "PrjID"; }
    static const char* Type() { return "Type"; }
    static const CAgentsGroupSerializator g_Serializator;
};

class CAgentsGroupBindingSerializator : public CQorBindingSerializator<CAgentsGroupBinding>
{
public:
    explicit CAgentsGroupBindingSerializator(const T_BindingEntity& fixed);
};

bool JsonFromValue(JSONVALUE& out, const CAgentsGroup& group);
bool JsonToValue(const JSONVALUE& in, CAgentsGroup& group);
// The fixed side has the given type (id -100000 for a group, else -1).
bool JsonFromValue(JSONVALUE& out, const CAgentsGroupBinding& binding, EN_BIND_ENTITY_TYPE type);
bool JsonToValue(const JSONVALUE& in, CAgentsGroupBinding& binding, const T_BindingEntity& fixed);
