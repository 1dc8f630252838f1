#pragma once
// Queue bindings: an agent or an agent group serving a queue with a skill
// (1 to 10) and a manual-outgoing flag, the record, its REST form and the
// container instance of the queue bindings.
#include "baselib/security/jsonhelpers.h"
#include "sharedcore/entities/bindingtemplate.h"

class CQueueBindingsProps
{
public:
    static constexpr int kMinSkill = 1;
    static constexpr int kMaxSkill = 10;
    static constexpr int kDefaultSkill = 5;

    CQueueBindingsProps() = default;
    CQueueBindingsProps(int skill, int manualOutgoing, bool clamp = true) : m_nIsManualOutgoing(manualOutgoing)
    {
        SetSkill(skill, clamp);
    }

    static int ClampSkill(int skill) { return skill < kMinSkill ? kMinSkill : (skill > kMaxSkill ? kMaxSkill : skill); }
    int GetSkill() const { return m_nSkill; }
    void SetSkill(int skill, bool clamp = true) { m_nSkill = clamp ? ClampSkill(skill) : skill; }
    int GetIsManualOutgoing() const { return m_nIsManualOutgoing; }
    void SetIsManualOutgoing(int manualOutgoing) { m_nIsManualOutgoing = manualOutgoing; }
    // Copies both values; the skill always ends in 1..10.
    void SetBindProps(const CQueueBindingsProps& o)
    {
        m_nIsManualOutgoing = o.m_nIsManualOutgoing;
        SetSkill(o.m_nSkill, true);
    }

    // Orders by skill alone (the run-time expansion keeps the higher one).
    bool operator<(const CQueueBindingsProps& o) const { return m_nSkill < o.m_nSkill; }
    bool operator!=(const CQueueBindingsProps& o) const
    {
        return m_nSkill != o.m_nSkill || m_nIsManualOutgoing != o.m_nIsManualOutgoing;
    }
    bool operator==(const CQueueBindingsProps& o) const { return !(*this != o); }

private:
    int m_nSkill = kDefaultSkill;
    int m_nIsManualOutgoing = 0;
};

class CQueueBinding : public CBindingT<CQueueBindingsProps>
{
public:
    CQueueBinding() { m_entity = T_BindingEntity(-1, BIND_ENTITY_QUEUE); }
    CQueueBinding(const T_BindingEntity& entity, const T_BindingEntity& other, const CQueueBindingsProps& props)
        : CBindingT(entity, other, props)
    {
    }

    // A derived binding takes the properties of the binding it stems from.
    void SetReferencedBinding(const CBindingT::Ptr& binding)
    {
        CBindingT::SetReferencedBinding(binding);
        if (binding)
            m_props.SetBindProps(binding->getProps());
    }

    int GetQID() const { return getEntity(BIND_ENTITY_QUEUE).GetEntityID(); }
    // -1 when the member is not an agent.
    int GetAgID() const { return getEntity(BIND_ENTITY_AGENT).GetEntityID(); }
    int GetSkill() const { return m_props.GetSkill(); }
    int GetIsManualOutgoing() const { return m_props.GetIsManualOutgoing(); }
    // Re-targets the queue side; false when the binding has none.
    bool SetNewQID(int queue) { return setEntity(T_BindingEntity(queue, BIND_ENTITY_QUEUE)); }
    // The member: the side that is not the queue.
    T_BindingEntity GetMember() const { return getOtherEntity(BIND_ENTITY_QUEUE); }
};

template <class Props, class Binding>
class CQueueBindingsContainerT : public CBindingsContainerT<0, Props, Binding>
{
};
using CQueueBindingsContainer = CQueueBindingsContainerT<CQueueBindingsProps, CQueueBinding>;
using CQueueBindingsContainerBase = CBindingsContainerT<0, CQueueBindingsProps, CQueueBinding>;

// The REST form: the side named by the request's URL (the owner) is left
// out and the other side is "Entity" {"Type", "ID"}; with the owner type -1
// both sides go into "Entities". "Skill" and "IsManualOutgoing" follow.
bool JsonFromValue(JSONVALUE& out, const CQueueBinding& binding, EN_BIND_ENTITY_TYPE ownerType);
// Reads one element relative to the owner entity (a queue, an agent or a
// group); the owner none reads "Entities". False on anything that does not
// read or a member that is neither agent nor group; a skill outside 1..10
// is held in that range.
bool JsonToValue(const JSONVALUE& in, CQueueBinding& binding, const T_BindingEntity& owner);
