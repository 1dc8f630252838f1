#pragma once
// Bindings tie two configuration entities: an agent to a group, agents and
// groups to queues, projects and pauses. CBindingT<Props> holds the two
// typed references, a kind-specific props record, an active flag and the
// binding it was derived from (run-time bindings that come through a group
// refer to the group's binding). CBindingsContainerT<N, ...> indexes the
// bindings whose owner has entity type N from both sides, so "who is bound
// to this owner" and "which owners is this agent (or group) bound to" are
// one lookup each. The container has no lock: its owner guards it.
#include <unordered_map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "sharedcore/framework/bindingentity.h"

inline constexpr int NO_AGENTS_GROUP_ID = -100000;

template <class Props>
class CBindingT : public CReferenceCount
{
public:
    using Ptr = boost::intrusive_ptr<CBindingT>;

    CBindingT() = default;
    CBindingT(const T_BindingEntity& entity, const T_BindingEntity& other, const Props& props)
        : m_entity(entity), m_other(other), m_props(props)
    {
    }
    CBindingT(const CBindingT& o)
        : CReferenceCount(), m_referenced(o.m_referenced), m_entity(o.m_entity), m_other(o.m_other), m_props(o.m_props),
          m_active(o.m_active)
    {
    }
    CBindingT(CBindingT&& o) noexcept
        : CReferenceCount(), m_referenced(std::move(o.m_referenced)), m_entity(o.m_entity), m_other(o.m_other),
          m_props(std::move(o.m_props)), m_active(o.m_active)
    {
    }
    CBindingT& operator=(const CBindingT& o)
    {
        if (this != &o) {
            m_referenced = o.m_referenced;
            m_entity = o.m_entity;
            m_other = o.m_other;
            m_props = o.m_props;
            m_active = o.m_active;
        }
        return *this;
    }
    CBindingT& operator=(CBindingT&& o) noexcept
    {
        if (this != &o) {
            m_referenced = std::move(o.m_referenced);
            m_entity = o.m_entity;
            m_other = o.m_other;
            m_props = std::move(o.m_props);
            m_active = o.m_active;
        }
        return *this;
    }
    ~CBindingT() override = default;

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    void SetReferencedBinding(const Ptr& binding) { m_referenced = binding; }
    const Ptr& GetRefencedBinding() const { return m_referenced; }
    int IsDirectBinding() const { return m_referenced ? 0 : 1; }
    // The group the derived binding came through; -100000 for none.
    int GetRefBindingGroupID() const
    {
        if (!m_referenced)
            return NO_AGENTS_GROUP_ID;
        if (m_referenced->m_entity.GetEntityBindType() == BIND_ENTITY_GROUP)
            return m_referenced->m_entity.GetEntityID();
        if (m_referenced->m_other.GetEntityBindType() == BIND_ENTITY_GROUP)
            return m_referenced->m_other.GetEntityID();
        return NO_AGENTS_GROUP_ID;
    }

    // Replaces the side of e's type (the entity slot first); false when
    // neither side has it.
    virtual bool setEntity(const T_BindingEntity& e)
    {
        if (e.GetEntityBindType() == m_entity.GetEntityBindType())
            m_entity = e;
        else if (e.GetEntityBindType() == m_other.GetEntityBindType())
            m_other = e;
        else
            return false;
        return true;
    }
    // Replaces the side opposite the one of type t.
    bool setOtherEntity(EN_BIND_ENTITY_TYPE t, const T_BindingEntity& e)
    {
        if (t == m_entity.GetEntityBindType())
            m_other = e;
        else if (t == m_other.GetEntityBindType())
            m_entity = e;
        else
            return false;
        return true;
    }
    T_BindingEntity getEntity(EN_BIND_ENTITY_TYPE t) const
    {
        if (t == m_entity.GetEntityBindType())
            return m_entity;
        if (t == m_other.GetEntityBindType())
            return m_other;
        return T_BindingEntity();
    }
    T_BindingEntity getOtherEntity(EN_BIND_ENTITY_TYPE t) const
    {
        if (t == m_entity.GetEntityBindType())
            return m_other;
        if (t == m_other.GetEntityBindType())
            return m_entity;
        return T_BindingEntity();
    }
    int GetEntity(T_BindingEntity& out, EN_BIND_ENTITY_TYPE t) const
    {
        if (t != m_entity.GetEntityBindType() && t != m_other.GetEntityBindType())
            return 0;
        out = getEntity(t);
        return 1;
    }
    int GetOtherEntity(T_BindingEntity& out, EN_BIND_ENTITY_TYPE t) const
    {
        if (t != m_entity.GetEntityBindType() && t != m_other.GetEntityBindType())
            return 0;
        out = getOtherEntity(t);
        return 1;
    }
    void SetBindEntity(const T_BindingEntity& e) { m_entity = e; }
    const T_BindingEntity& GetBindEntity() const { return m_entity; }
    void SetBindedEntity(const T_BindingEntity& e) { m_other = e; }
    const T_BindingEntity& GetBindedEntity() const { return m_other; }
    const Props& getProps() const { return m_props; }
    Props& getProps() { return m_props; }
    virtual void setProps(const Props& props) { m_props = props; }
    void SetBindProps(const CBindingT& other) { m_props.SetBindProps(other.m_props); }

    // The same tie in either slot order with the same active flag; props and
    // the referenced binding are not compared.
    bool operator==(const CBindingT& o) const
    {
        return m_active == o.m_active && ((m_entity == o.m_entity && m_other == o.m_other) ||
                                          (m_entity == o.m_other && m_other == o.m_entity));
    }
    bool operator!=(const CBindingT& o) const { return !(*this == o); }
    bool operator<(const CBindingT& o) const
    {
        const T_BindingEntity mine = o.getEntity(m_entity.GetEntityBindType());
        if (m_entity < mine)
            return true;
        if (mine < m_entity)
            return false;
        return m_other < o.getEntity(m_other.GetEntityBindType());
    }

protected:
    Ptr m_referenced;
    T_BindingEntity m_entity;
    T_BindingEntity m_other;
    Props m_props;
    bool m_active = true;
};

template <int N, class Props, class Binding>
class CBindingsContainerT : public CReferenceCount
{
public:
    using BindingPtr = boost::intrusive_ptr<Binding>;
    using Inner = std::unordered_map<int, BindingPtr>;
    using Outer = std::unordered_map<int, Inner>;
    using Ptr = boost::intrusive_ptr<CBindingsContainerT>;
    static constexpr EN_BIND_ENTITY_TYPE kOwner = static_cast<EN_BIND_ENTITY_TYPE>(N);

    CBindingsContainerT() = default;

    // A copy of the binding, stored under its owner (the side of type N).
    bool AddBinding(const Binding& b)
    {
        T_BindingEntity owner, other;
        if (b.GetBindEntity().GetEntityBindType() == kOwner) {
            owner = b.GetBindEntity();
            other = b.GetBindedEntity();
        } else if (b.GetBindedEntity().GetEntityBindType() == kOwner) {
            owner = b.GetBindedEntity();
            other = b.GetBindEntity();
        } else {
            return false;
        }
        if (other.GetEntityBindType() == kOwner)
            return false;
        if (other.GetEntityBindType() == BIND_ENTITY_AGENT)
            return AddAgentBinding(other.GetEntityID(), owner.GetEntityID(), b.getProps(), BindingPtr()) != nullptr;
        if (other.GetEntityBindType() == BIND_ENTITY_GROUP)
            return AddGroupBinding(other.GetEntityID(), owner.GetEntityID(), b.getProps()) != nullptr;
        return false;
    }
    BindingPtr AddAgentBinding(int agent, int owner, const Props& props, const BindingPtr& referenced)
    {
        if (agent == -1)
            return BindingPtr();
        BindingPtr b(new Binding(T_BindingEntity(owner, kOwner), T_BindingEntity(agent, BIND_ENTITY_AGENT), props));
        if (referenced)
            b->SetReferencedBinding(referenced);
        m_ownerAgents[owner][agent] = b;
        m_agentOwners[agent][owner] = b;
        return b;
    }
    BindingPtr AddGroupBinding(int group, int owner, const Props& props)
    {
        if (group == NO_AGENTS_GROUP_ID)
            return BindingPtr();
        BindingPtr b(new Binding(T_BindingEntity(owner, kOwner), T_BindingEntity(group, BIND_ENTITY_GROUP), props));
        m_ownerGroups[owner][group] = b;
        m_groupOwners[group][owner] = b;
        return b;
    }
    BindingPtr FindBinding(const T_BindingEntity& a, const T_BindingEntity& b) const
    {
        if (a.GetEntityBindType() == kOwner) {
            if (b.GetEntityBindType() == BIND_ENTITY_AGENT)
                return Lookup(m_ownerAgents, a.GetEntityID(), b.GetEntityID());
            if (b.GetEntityBindType() == BIND_ENTITY_GROUP)
                return Lookup(m_ownerGroups, a.GetEntityID(), b.GetEntityID());
            return BindingPtr();
        }
        if (b.GetEntityBindType() == kOwner && a.GetEntityBindType() == BIND_ENTITY_AGENT)
            return Lookup(m_ownerAgents, b.GetEntityID(), a.GetEntityID());
        return BindingPtr();
    }
    BindingPtr GetBinding(int owner, int agent) const { return Lookup(m_ownerAgents, owner, agent); }
    bool ExistBinding(int owner, int agent) const { return GetBinding(owner, agent) != nullptr; }
    void RemoveAgentBinding(int agent, int owner) { RemovePair(m_ownerAgents, m_agentOwners, owner, agent); }
    void RemoveGroupBinding(int group, int owner) { RemovePair(m_ownerGroups, m_groupOwners, owner, group); }
    void RemoveAllBindings(const T_BindingEntity& e)
    {
        const int id = e.GetEntityID();
        if (e.GetEntityBindType() == kOwner) {
            RemoveSide(m_ownerAgents, m_agentOwners, id);
            RemoveSide(m_ownerGroups, m_groupOwners, id);
        } else if (e.GetEntityBindType() == BIND_ENTITY_AGENT) {
            RemoveSide(m_agentOwners, m_ownerAgents, id);
        } else if (e.GetEntityBindType() == BIND_ENTITY_GROUP && N != BIND_ENTITY_GROUP) {
            RemoveSide(m_groupOwners, m_ownerGroups, id);
        }
    }
    void CopyAllBindings(const CBindingsContainerT& source)
    {
        for (const Outer* outer : {&source.m_ownerAgents, &source.m_ownerGroups})
            for (const auto& [owner, inner] : *outer)
                for (const auto& [other, b] : inner)
                    AddBinding(*b);
    }
    void CopyEntityBindings(const CBindingsContainerT& source, EN_BIND_ENTITY_TYPE type, int id)
    {
        source.ForEntity(type, id, [&](const BindingPtr& b) { AddBinding(*b); });
    }
    // Calls fn(binding) for every binding of one entity: an owner's agents
    // and groups, an agent's owners, or a group's owners.
    template <class Fn>
    void ForEntity(EN_BIND_ENTITY_TYPE type, int id, Fn&& fn) const
    {
        auto walk = [&](const Outer& outer) {
            auto it = outer.find(id);
            if (it != outer.end())
                for (const auto& [key, b] : it->second)
                    fn(b);
        };
        if (type == kOwner) {
            walk(m_ownerAgents);
            walk(m_ownerGroups);
        } else if (type == BIND_ENTITY_AGENT) {
            walk(m_agentOwners);
        } else if (type == BIND_ENTITY_GROUP && N != BIND_ENTITY_GROUP) {
            walk(m_groupOwners);
        }
    }
    void clear()
    {
        m_ownerAgents.clear();
        m_agentOwners.clear();
        m_ownerGroups.clear();
        m_groupOwners.clear();
    }

    const Outer& OwnerAgents() const { return m_ownerAgents; }
    const Outer& AgentOwners() const { return m_agentOwners; }
    const Outer& OwnerGroups() const { return m_ownerGroups; }
    const Outer& GroupOwners() const { return m_groupOwners; }

private:
    static BindingPtr Lookup(const Outer& outer, int a, int b)
    {
        auto it = outer.find(a);
        if (it == outer.end())
            return BindingPtr();
        auto in = it->second.find(b);
        return in == it->second.end() ? BindingPtr() : in->second;
    }
    static void EraseIn(Outer& outer, int a, int b)
    {
        auto it = outer.find(a);
        if (it == outer.end())
            return;
        it->second.erase(b);
        if (it->second.empty())
            outer.erase(it);
    }
    static void RemovePair(Outer& byOwner, Outer& byOther, int owner, int other)
    {
        EraseIn(byOwner, owner, other);
        EraseIn(byOther, other, owner);
    }
    // Every binding of key in `side`, also taken out of the mirror map.
    static void RemoveSide(Outer& side, Outer& mirror, int key)
    {
        auto it = side.find(key);
        if (it == side.end())
            return;
        const Inner copy = it->second;
        for (const auto& [other, b] : copy)
            EraseIn(mirror, other, key);
        side.erase(key);
    }

    Outer m_ownerAgents;
    Outer m_agentOwners;
    Outer m_ownerGroups;
    Outer m_groupOwners;
};
