#pragma once
// What the supervisor asks of a bindings container beyond holding it: the
// bindings of one entity, an operation applied, and the run-time expansion
// in which a group's binding counts for every agent of the group. Free
// templates over any CBindingsContainerT instance (queue, project, pause,
// agent-group membership).
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "sharedcore/business/queuebindings.h"
#include "sharedcore/entities/agentgroups.h"

enum EN_BIND_OPCODE : int { BIND_OPCODE_ADD = 0, BIND_OPCODE_REMOVE = 1, BIND_OPCODE_UPDATE = 2 };

namespace qorBindings {

template <class C>
using BindingOf = typename C::BindingPtr::element_type;
template <class C>
using BindingArray = std::vector<typename C::BindingPtr>;

// The anchor side and the member side of a binding for container C; false
// when the binding has no anchor side, or two.
template <class C>
bool SplitSides(const BindingOf<C>& b, T_BindingEntity& anchor, T_BindingEntity& member)
{
    const T_BindingEntity& e = b.GetBindEntity();
    const T_BindingEntity& o = b.GetBindedEntity();
    if (e.GetEntityBindType() == C::kOwner && o.GetEntityBindType() != C::kOwner) {
        anchor = e;
        member = o;
        return true;
    }
    if (o.GetEntityBindType() == C::kOwner && e.GetEntityBindType() != C::kOwner) {
        anchor = o;
        member = e;
        return true;
    }
    return false;
}

// Appends (never clears) the bindings of an anchor (its agents, then its
// groups), an agent or a group; true when the array is not empty after.
template <class C>
bool GetBindings(const C& c, const T_BindingEntity& entity, BindingArray<C>& out)
{
    const EN_BIND_ENTITY_TYPE type = entity.GetEntityBindType();
    if (type == C::kOwner) {
        c.ForEntity(type, entity.GetEntityID(), [&](const typename C::BindingPtr& b) {
            if (b->getOtherEntity(C::kOwner).GetEntityBindType() == BIND_ENTITY_AGENT)
                out.push_back(b);
        });
        c.ForEntity(type, entity.GetEntityID(), [&](const typename C::BindingPtr& b) {
            if (b->getOtherEntity(C::kOwner).GetEntityBindType() == BIND_ENTITY_GROUP)
                out.push_back(b);
        });
    } else if (type == BIND_ENTITY_AGENT || type == BIND_ENTITY_GROUP) {
        c.ForEntity(type, entity.GetEntityID(), [&](const typename C::BindingPtr& b) { out.push_back(b); });
    }
    return !out.empty();
}

// The stored binding of the pair, either order; empty when absent.
template <class C>
typename C::BindingPtr GetBinding(const C& c, const T_BindingEntity& a, const T_BindingEntity& b)
{
    const T_BindingEntity& anchor = a.GetEntityBindType() == C::kOwner ? a : b;
    const T_BindingEntity& member = a.GetEntityBindType() == C::kOwner ? b : a;
    if (anchor.GetEntityBindType() != C::kOwner)
        return {};
    if (member.GetEntityBindType() == BIND_ENTITY_AGENT)
        return c.GetBinding(anchor.GetEntityID(), member.GetEntityID());
    if (member.GetEntityBindType() == BIND_ENTITY_GROUP) {
        auto it = c.OwnerGroups().find(anchor.GetEntityID());
        if (it == c.OwnerGroups().end())
            return {};
        auto in = it->second.find(member.GetEntityID());
        return in == it->second.end() ? typename C::BindingPtr() : in->second;
    }
    return {};
}

template <class C>
void RemoveBinding(C& c, const BindingOf<C>& b)
{
    T_BindingEntity anchor, member;
    if (!SplitSides<C>(b, anchor, member))
        return;
    if (member.GetEntityBindType() == BIND_ENTITY_AGENT)
        c.RemoveAgentBinding(member.GetEntityID(), anchor.GetEntityID());
    else if (member.GetEntityBindType() == BIND_ENTITY_GROUP)
        c.RemoveGroupBinding(member.GetEntityID(), anchor.GetEntityID());
}

// The entity's bindings become those of the array that name it.
template <class C>
void SetBindings(C& c, const T_BindingEntity& entity, const BindingArray<C>& bindings)
{
    c.RemoveAllBindings(entity);
    for (const auto& b : bindings)
        if (b && (b->GetBindEntity() == entity || b->GetBindedEntity() == entity))
            c.AddBinding(*b);
}

// Add, remove, or update (the pair's properties replaced, the pair added
// when missing). Always true, as callers count on.
template <class C>
bool ApplyOperation(C& c, int opcode, const BindingOf<C>& b)
{
    switch (opcode) {
    case BIND_OPCODE_ADD:
        c.AddBinding(b);
        break;
    case BIND_OPCODE_REMOVE:
        RemoveBinding(c, b);
        break;
    case BIND_OPCODE_UPDATE: {
        T_BindingEntity anchor, member;
        if (!SplitSides<C>(b, anchor, member))
            break;
        if (auto stored = GetBinding(c, anchor, member))
            stored->getProps().SetBindProps(b.getProps());
        else
            c.AddBinding(b);
        break;
    }
    default:
        break;
    }
    return true;
}

// An agent's own bindings followed by those of every group it belongs to,
// active or not (those carry the group as member). Other entities: their
// bindings.
template <class C>
bool GetBindingsWithGroups(const C& c, const CAgentsGroupsContainer& groups, const T_BindingEntity& entity,
                           BindingArray<C>& out)
{
    GetBindings(c, entity, out);
    if (entity.GetEntityBindType() != BIND_ENTITY_AGENT)
        return true;
    for (int group : groups.GetGroupIDs())
        if (groups.ExistBinding(group, entity.GetEntityID()))
            GetBindings(c, T_BindingEntity(group, BIND_ENTITY_GROUP), out);
    return true;
}

namespace detail {

// The member m gets the group binding gb's anchor, unless it has a direct
// binding there or a group binding with at least the same properties.
template <class C>
void ExpandGroupBinding(C& rt, const typename C::BindingPtr& gb, int member)
{
    const T_BindingEntity group = gb->getEntity(BIND_ENTITY_GROUP);
    const T_BindingEntity anchor = gb->getEntity(C::kOwner);
    if (group.GetEntityBindType() != BIND_ENTITY_GROUP || anchor.GetEntityBindType() != C::kOwner)
        return;
    if (group.GetEntityID() == NO_AGENTS_GROUP_ID || anchor.GetEntityID() == -1)
        return;
    typename C::BindingPtr existing = rt.GetBinding(anchor.GetEntityID(), member);
    if (!existing) {
        rt.AddAgentBinding(member, anchor.GetEntityID(), gb->getProps(), gb);
        return;
    }
    if (existing->GetRefencedBinding() && existing->getProps() < gb->getProps())
        existing->SetReferencedBinding(gb);
}

template <class C>
void ExpandGroup(C& rt, const CAgentsGroupsContainer& groups, int group, const typename C::BindingPtr& gb,
                 bool includeInactive)
{
    if (!includeInactive) {
        auto found = groups.find_copy(group);
        if (!found || !found->IsActive())
            return;
    }
    for (int agent : groups.GetGroupAgents(group))
        ExpandGroupBinding(rt, gb, agent);
}

template <class C>
void ExpandAnchor(C& rt, const C& c, int anchor)
{
    if (anchor == -1)
        return;
    auto agents = c.OwnerAgents().find(anchor);
    if (agents != c.OwnerAgents().end())
        for (const auto& [agent, b] : agents->second)
            rt.AddAgentBinding(agent, anchor, b->getProps(), typename C::BindingPtr());
}

}  // namespace detail

// The run-time bindings: every agent with each anchor it serves, directly
// or through a group. A direct binding always wins; among groups the
// higher properties (for queues, the higher skill) win, the first met on a
// tie. The entity (null: all) limits the work to one anchor or one agent; a
// group entity expands everything. Inactive or unknown groups are left out
// unless includeInactiveGroups; an agent's own expansion takes each of its
// groups.
template <class C>
boost::intrusive_ptr<C> GenRTBindings_ForEntity(const C& c, const CAgentsGroupsContainer& groups,
                                                const T_BindingEntity* entity, bool includeInactiveGroups)
{
    boost::intrusive_ptr<C> rt(new C());
    const EN_BIND_ENTITY_TYPE type = entity ? entity->GetEntityBindType() : BIND_ENTITY_NONE;
    if (!entity || type == BIND_ENTITY_GROUP || type == BIND_ENTITY_NONE) {
        for (const auto& [anchor, agents] : c.OwnerAgents())
            detail::ExpandAnchor(*rt, c, anchor);
        for (const auto& [anchor, groupBindings] : c.OwnerGroups()) {
            if (anchor == -1)
                continue;
            for (const auto& [group, gb] : groupBindings)
                if (group != NO_AGENTS_GROUP_ID)
                    detail::ExpandGroup(*rt, groups, group, gb, includeInactiveGroups);
        }
    } else if (type == C::kOwner) {
        const int anchor = entity->GetEntityID();
        detail::ExpandAnchor(*rt, c, anchor);
        auto it = c.OwnerGroups().find(anchor);
        if (anchor != -1 && it != c.OwnerGroups().end())
            for (const auto& [group, gb] : it->second)
                if (group != NO_AGENTS_GROUP_ID)
                    detail::ExpandGroup(*rt, groups, group, gb, includeInactiveGroups);
    } else if (type == BIND_ENTITY_AGENT) {
        const int agent = entity->GetEntityID();
        auto own = c.AgentOwners().find(agent);
        if (own != c.AgentOwners().end())
            for (const auto& [anchor, b] : own->second)
                if (anchor != -1)
                    rt->AddAgentBinding(agent, anchor, b->getProps(), typename C::BindingPtr());
        for (const auto& [group, anchors] : c.GroupOwners()) {
            if (group == NO_AGENTS_GROUP_ID || !groups.ExistBinding(group, agent))
                continue;
            for (const auto& [anchor, gb] : anchors)
                if (anchor != -1)
                    detail::ExpandGroupBinding(*rt, gb, agent);
        }
    }
    return rt;
}

template <class C>
boost::intrusive_ptr<C> GenRTBindings_ForEntity(const C& c, const CAgentsGroupsContainer& groups,
                                                const T_BindingEntity& entity, bool includeInactiveGroups)
{
    return GenRTBindings_ForEntity(c, groups, &entity, includeInactiveGroups);
}

}  // namespace qorBindings
