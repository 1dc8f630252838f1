#pragma once
// Pending binding changes: one operation (a binding with what to do with
// it) and a set of them, bindings to delete and bindings to insert, that
// is built by comparing two containers and sent as one REST body:
// {"Deleted": [...], "Inserted": [...]}, each element written relative to
// the entity the request's URL names.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "sharedcore/business/queuebindings.h"
#include "sharedcore/entities/agentgroups.h"
#include "sharedcore/entities/projects.h"
#include "supervisor/bindings/bindingscontainer.h"

template <class Binding>
class CBindingOperationT : public Binding
{
public:
    CBindingOperationT(const boost::intrusive_ptr<Binding>& binding, EN_BIND_OPCODE opcode)
        : Binding(binding ? *binding : Binding()), m_opcode(opcode)
    {
    }
    CBindingOperationT(const Binding& binding, EN_BIND_OPCODE opcode) : Binding(binding), m_opcode(opcode) {}

    EN_BIND_OPCODE GetOpcode() const { return m_opcode; }
    void SetOpcode(EN_BIND_OPCODE opcode) { m_opcode = opcode; }

private:
    EN_BIND_OPCODE m_opcode;
};

template <class Container>
class CBindingsOperationsBase
{
public:
    using Binding = qorBindings::BindingOf<Container>;
    using List = std::vector<Binding>;
    using Pair = std::pair<T_BindingEntity, T_BindingEntity>;
    using Index = std::set<Pair>;

    List m_arrInserted;
    Index m_setInserted;
    List m_arrDeleted;
    Index m_setDeleted;
    bool m_bArrayForm = false;

    bool IsEmpty() const { return m_arrInserted.empty() && m_arrDeleted.empty(); }
    void AddInserted(const Binding& b) { Add(m_setInserted, m_arrInserted, b); }
    void AddDeleted(const Binding& b) { Add(m_setDeleted, m_arrDeleted, b); }

    // A pair already held (either orientation) overwrites its element in
    // place; a new one is appended.
    static void Add(Index& index, List& list, const Binding& b)
    {
        const T_BindingEntity& e = b.GetBindEntity();
        const T_BindingEntity& o = b.GetBindedEntity();
        if (index.count(Pair(e, o)) || index.count(Pair(o, e))) {
            for (Binding& held : list)
                if (held.getEntity(e.GetEntityBindType()) == e && held.getEntity(o.GetEntityBindType()) == o) {
                    held = b;
                    return;
                }
        }
        index.insert(Pair(e, o));
        list.push_back(b);
    }

    virtual bool ReadBinding(const JSONVALUE& value, Binding& b, const T_BindingEntity& owner)
    {
        return JsonToValue(value, b, owner);
    }

    // null empties the list; an object replaces it by one binding; an array
    // appends each element (stopping at the first that does not read).
    virtual bool ReadList(const JSONVALUE& value, List& list, Index& index, const T_BindingEntity& owner)
    {
        if (value.IsNull()) {
            list.clear();
            return true;
        }
        if (value.IsObject()) {
            Binding b = Start(owner);
            if (!ReadBinding(value, b, owner))
                return false;
            list.clear();
            index.clear();
            Add(index, list, b);
            return true;
        }
        if (!value.IsArray())
            return false;
        for (const JSONVALUE& element : value.GetArray()) {
            Binding b = Start(owner);
            if (!ReadBinding(element, b, owner))
                return false;
            Add(index, list, b);
        }
        return true;
    }

    virtual bool FromJson(const JSONVALUE& value, const T_BindingEntity& owner)
    {
        if (value.IsArray()) {
            // No body of this form is produced; it carries nothing to insert.
            m_bArrayForm = true;
            m_arrInserted.clear();
            return true;
        }
        if (!value.IsObject())
            return false;
        m_bArrayForm = false;
        bool any = false;
        if (value.HasMember("Deleted")) {
            if (!ReadList(value["Deleted"], m_arrDeleted, m_setDeleted, owner))
                return false;
            any = true;
        }
        if (value.HasMember("Inserted")) {
            if (!ReadList(value["Inserted"], m_arrInserted, m_setInserted, owner))
                return false;
            any = true;
        }
        return any;
    }

    // One save body per entity of the owner type, by id.
    virtual bool SplitByEntity(std::map<int, JSONVALUE>& out, EN_BIND_ENTITY_TYPE ownerType) const
    {
        auto write = [&](const List& list, const char* member) {
            for (const Binding& b : list) {
                JSONVALUE element;
                if (!JsonFromValue(element, b, ownerType))
                    return false;
                int key = -1;
                if (b.GetBindEntity().GetEntityBindType() == ownerType)
                    key = b.GetBindEntity().GetEntityID();
                else if (b.GetBindedEntity().GetEntityBindType() == ownerType)
                    key = b.GetBindedEntity().GetEntityID();
                JSONVALUE& body = out[key];
                Json::AssertAndMakeObject(body);
                JSONVALUE& array = Json::getMember(body, std::string(member));
                Json::AssertAndMakeArray(array);
                Json::PushBack(array, element);
            }
            return true;
        };
        return write(m_arrDeleted, "Deleted") && write(m_arrInserted, "Inserted");
    }

    // {"Deleted": [...], "Inserted": [...]}, an empty list leaving its
    // member out; nothing written when both are empty.
    virtual bool ToJson(JSONVALUE& out, EN_BIND_ENTITY_TYPE ownerType) const
    {
        if (IsEmpty())
            return true;
        Json::AssertAndMakeObject(out);
        auto write = [&](const List& list, const char* member) {
            if (list.empty())
                return true;
            JSONVALUE array(rapidjson::kArrayType);
            for (const Binding& b : list) {
                JSONVALUE element;
                if (!JsonFromValue(element, b, ownerType))
                    return false;
                Json::PushBack(array, element);
            }
            Json::SetMember(out, member, array);
            return true;
        };
        return write(m_arrDeleted, "Deleted") && write(m_arrInserted, "Inserted");
    }

    // The bindings of one entity (anchor, agent or group): loaded ones the
    // edited container lacks are deleted, edited ones that are new or whose
    // properties differ are inserted.
    void Diff(const Container& edited, const Container& loaded, const T_BindingEntity& entity)
    {
        qorBindings::BindingArray<Container> before, after;
        qorBindings::GetBindings(loaded, entity, before);
        qorBindings::GetBindings(edited, entity, after);
        Compare(edited, loaded, before, after);
    }

    // The same over every agent and group binding of the two containers.
    void DiffAll(const Container& edited, const Container& loaded)
    {
        qorBindings::BindingArray<Container> before, after;
        AllOf(loaded, before);
        AllOf(edited, after);
        Compare(edited, loaded, before, after);
    }

    // The body as text; empty when there is nothing to send.
    std::string ToText(EN_BIND_ENTITY_TYPE ownerType) const
    {
        if (IsEmpty())
            return {};
        JSONVALUE body;
        if (!ToJson(body, ownerType))
            return {};
        return Json::FastWrite(body);
    }

    virtual ~CBindingsOperationsBase() = default;

private:
    static Binding Start(const T_BindingEntity& owner)
    {
        Binding b;
        if (owner.GetEntityBindType() != BIND_ENTITY_NONE && !b.setEntity(owner))
            b.setOtherEntity(Container::kOwner, owner);
        return b;
    }
    static void AllOf(const Container& c, qorBindings::BindingArray<Container>& out)
    {
        for (const auto* outer : {&c.OwnerAgents(), &c.OwnerGroups()})
            for (const auto& [anchor, inner] : *outer)
                for (const auto& [member, b] : inner)
                    out.push_back(b);
    }
    void Compare(const Container& edited, const Container& loaded, const qorBindings::BindingArray<Container>& before,
                 const qorBindings::BindingArray<Container>& after)
    {
        for (const auto& b : before) {
            auto kept = qorBindings::GetBinding(edited, b->GetBindEntity(), b->GetBindedEntity());
            if (!kept)
                AddDeleted(*b);
        }
        for (const auto& b : after) {
            auto old = qorBindings::GetBinding(loaded, b->GetBindEntity(), b->GetBindedEntity());
            if (!old || old->getProps() != b->getProps())
                AddInserted(*b);
        }
    }
};

// The set the agent and queue saves build.
class CAgentBindingOperationsT : public CBindingsOperationsBase<CQueueBindingsContainer>
{
};
using CProjectBindingsOperations = CBindingsOperationsBase<CProjectBindingsContainer>;
using CEventBindingsOperations = CBindingsOperationsBase<CEventBindingsContainer>;
using CAgentsGroupBindingsOperations = CBindingsOperationsBase<CAgentsGroupBindingsContainer>;
