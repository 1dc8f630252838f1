#pragma once
#include <optional>
// Projects and event types (the pause reasons agents choose), their
// bindings to agents and agent groups, their containers, and the
// serializers of "v1/projects", "v1/pauses" and the tables tblProjects,
// tblProjectsBindings, EventTypes and tblEventBindings.
#include <string>

#include "platform/archive.h"
#include "sharedcore/entities/bindingtemplate.h"
#include "sharedcore/entities/qorserializator.h"
#include "sharedcore/framework/qorlockcontainer.h"

class CSmartBuffer;

// The props of project and event bindings: the binding's database key.
struct CProjectsBindingsProps
{
    int m_nBindID = -1;

    bool operator==(const CProjectsBindingsProps& o) const { return m_nBindID == o.m_nBindID; }
    bool operator!=(const CProjectsBindingsProps& o) const { return m_nBindID != o.m_nBindID; }
    bool operator<(const CProjectsBindingsProps& o) const { return m_nBindID < o.m_nBindID; }
    // A binding never takes another binding's key over.
    void SetBindProps(const CProjectsBindingsProps&) {}
};
struct CEventBindingsProps : CProjectsBindingsProps
{
};

// A binding whose owner side has entity type Owner (3 project, 4 pause);
// the other side is an agent or an agent group.
template <class Props, EN_BIND_ENTITY_TYPE Owner>
class COwnedBinding : public CBindingT<Props>
{
public:
    COwnedBinding() { this->m_entity = T_BindingEntity(-1, Owner); }
    COwnedBinding(const T_BindingEntity& entity, const T_BindingEntity& other, const Props& props)
        : CBindingT<Props>(entity, other, props)
    {
    }
    explicit COwnedBinding(const CBindingT<Props>& b) : CBindingT<Props>(b) {}

    int GetBindID() const { return this->m_props.m_nBindID; }
    void SetBindID(int id) { this->m_props.m_nBindID = id; }
    // The owner side's identifier, -1 when neither side is an owner.
    int GetOwnerID() const { return this->getEntity(Owner).GetEntityID(); }
    void SetOwnerID(int id) { this->setEntity(T_BindingEntity(id, Owner)); }
    EN_BIND_ENTITY_TYPE GetEntityType() const { return Bound() ? Bound()->GetEntityBindType() : BIND_ENTITY_NONE; }
    int GetEntityID() const { return Bound() ? Bound()->GetEntityID() : -1; }
    void SetEntityType(EN_BIND_ENTITY_TYPE type)
    {
        if (T_BindingEntity* b = Bound())
            b->SetEntityBindType(type);
    }
    void SetEntityID(int id)
    {
        if (T_BindingEntity* b = Bound())
            b->SetEntityID(id);
    }

private:
    // The side opposite the owner side.
    T_BindingEntity* Bound()
    {
        if (this->m_entity.GetEntityBindType() == Owner)
            return &this->m_other;
        if (this->m_other.GetEntityBindType() == Owner)
            return &this->m_entity;
        return nullptr;
    }
    const T_BindingEntity* Bound() const { return const_cast<COwnedBinding*>(this)->Bound(); }
};

class CQorProjectBinding : public COwnedBinding<CProjectsBindingsProps, BIND_ENTITY_PROJECT>
{
public:
    using COwnedBinding::COwnedBinding;
    int getProjectID() const { return GetOwnerID(); }
    void setProjectID(int id) { SetOwnerID(id); }
};

class CQorEventBinding : public COwnedBinding<CEventBindingsProps, BIND_ENTITY_PAUSE>
{
public:
    using COwnedBinding::COwnedBinding;
    int GetEventID() const { return GetOwnerID(); }
    void SetEventID(int id) { SetOwnerID(id); }
};

using CProjectBindingsContainer = CBindingsContainerT<3, CProjectsBindingsProps, CQorProjectBinding>;
using CEventBindingsContainer = CBindingsContainerT<4, CEventBindingsProps, CQorEventBinding>;

class CQorProject
{
public:
    enum State : int { STATE_DELETED = 0, STATE_ACTIVE = 1 };

    CQorProject() = default;
    CQorProject(int id, const std::wstring& name) : m_id(id), m_name(name) {}
    virtual ~CQorProject() = default;
    // The event types' name rule.
    static bool AcceptName(const std::wstring& name);
    CQorProject(const CQorProject&) = default;
    CQorProject(CQorProject&&) = default;
    CQorProject& operator=(const CQorProject&) = default;
    CQorProject& operator=(CQorProject&&) = default;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const std::wstring& GetName() const { return m_name; }
    void SetName(const std::wstring& name)
    {
        if (&name != &m_name)
            m_name = name;
    }
    State GetState() const { return m_state; }
    void SetState(State state) { m_state = state; }
    bool IsDeleted() const { return m_state == STATE_DELETED; }
    void SetIsDeleted(bool deleted) { m_state = deleted ? STATE_DELETED : STATE_ACTIVE; }

    bool operator==(const CQorProject& o) const
    {
        return this == &o || (m_id == o.m_id && m_name == o.m_name && m_state == o.m_state);
    }
    bool operator!=(const CQorProject& o) const { return !(*this == o); }

private:
    int m_id = -1;
    std::wstring m_name;
    State m_state = STATE_ACTIVE;
};

// The projects with their bindings. Copies share one bindings container
// until one of them is cleared.
class CProjectsArrayBase : public CQorLockContainer<int, CQorProject>
{
public:
    using BindingsPtr = boost::intrusive_ptr<CProjectBindingsContainer>;

    CProjectsArrayBase() : m_bindings(new CProjectBindingsContainer()) {}
    CProjectsArrayBase(const CProjectsArrayBase& o) : CQorLockContainer(o), m_bindings(o.m_bindings) {}
    CProjectsArrayBase& operator=(const CProjectsArrayBase& o)
    {
        if (this != &o) {
            CQorLockContainer::operator=(o);
            m_bindings = o.m_bindings;
        }
        return *this;
    }
    ~CProjectsArrayBase() override { m_bindings.reset(); }

    void insert(const CQorProject& p) { insert_or_assign(p.GetID(), p); }
    void clear() override
    {
        CQorLockContainer::clear();
        m_bindings = new CProjectBindingsContainer();
    }
    const BindingsPtr& GetBindings() const { return m_bindings; }

private:
    BindingsPtr m_bindings;
};

class CEventType
{
public:
    CEventType() = default;
    CEventType(int id, const CString& name, bool deleted) : m_id(id), m_name(name), m_deleted(deleted) {}
    CEventType(const CEventType&) = default;
    CEventType& operator=(const CEventType&) = default;
    virtual ~CEventType() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    bool IsEventTypeDeleted() const { return m_deleted; }
    void SetEventTypeDeleted(bool deleted) { m_deleted = deleted; }
    bool IsEventTypePauseType() const { return m_id != 0 && m_id != 53 && m_id != -1; }
    bool IsEventTypeBuiltIn() const { return m_id == 0 || (m_id >= 50 && m_id <= 53); }
    CString FormatCompatibilityMode() const;
    bool ParseCompatibilityMode(const CString& text);
    // Not empty, no white space at either end, nothing a file name cannot
    // hold.
    static bool AcceptName(const std::wstring& name);
    bool operator==(const CEventType& o) const
    {
        return m_id == o.m_id && m_name.Compare(o.m_name.GetString()) == 0 && m_deleted == o.m_deleted;
    }
    bool operator!=(const CEventType& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    int m_id = -1;
    CString m_name;
    bool m_deleted = false;
};

// The event types, with their bindings when built with them, and a counter
// raised by every change.
class CEventTypeArray : public CQorLockContainer<int, CEventType>
{
public:
    using BindingsPtr = boost::intrusive_ptr<CEventBindingsContainer>;

    explicit CEventTypeArray(bool withBindings = true);
    CEventTypeArray(const CEventTypeArray& o);
    CEventTypeArray& operator=(const CEventTypeArray& o);
    ~CEventTypeArray() override { m_bindings.reset(); }

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    unsigned int GetLastModified() const { return m_modified; }
    void clear() override;
    // Built-in (0, 50-53) and negative identifiers are refused.
    virtual bool insertEvent(CEventType&& e);
    virtual bool insertEvent(const CEventType& e) { return insertEvent(CEventType(e)); }
    virtual bool updateEvent(const CEventType& e);
    virtual void RemoveByID(int id);
    const BindingsPtr& GetBindings() const { return m_bindings; }
    // Event types, then their bindings, read from the centre database.
    CQorError LoadFromDB(const std::wstring& connection);

    // Refused (not implemented) for an array that holds bindings.
    virtual CQorError SerializeQor(CArchive& ar);

    std::optional<CEventType> GetEventType(int id) const { return find_copy(id); }
    // The first type of that exact name.
    std::optional<CEventType> GetEventType(const CString& name) const;
    // The smallest id of a type not deleted (0 or more); 1 without one.
    int GetDefaultEventTypeID() const;
    // The type's name, else the built-in display name.
    CString GetEventName(int id) const;
    // True for an absent id.
    bool IsEventTypeDeleted(int id) const;
    // "name=id" of the types not deleted, joined by separator 2, and the
    // reader (built-in and negative ids dropped); false when nothing read.
    CString FormatCompatibilityMode() const;
    bool ParseCompatibilityMode(const CString& text);
    // [{"ID", "Name", "Deleted"}...], deleted types included.
    CString ToJson() const;
    // The archive form of the pauses (built-in ids dropped) in a new buffer;
    // null on failure. LoadPauses reads it into an array without bindings.
    boost::intrusive_ptr<CSmartBuffer> SerializeAllPauses();
    bool LoadPauses(CSmartBuffer& buffer);

private:
    BindingsPtr m_bindings;
    unsigned int m_modified = 0;
};

class CQorProjectSerializator : public CQorSerializatorObj<CQorProject>
{
public:
    CQorProjectSerializator();
    static const CQorProjectSerializator g_Serializator;
};

class CQorEventSerializator : public CQorSerializatorObj<CEventType>
{
public:
    CQorEventSerializator();
    static const CQorEventSerializator g_Serializator;
};

class CQorProjectBindingSerializator : public CQorBindingSerializator<CQorProjectBinding>
{
public:
    explicit CQorProjectBindingSerializator(const T_BindingEntity& fixed);
    static const std::string& ID();
    std::vector<std::wstring> getDBDelete(const CQorProjectBinding& b) const override;
};

class CQorEventBindingSerializator : public CQorBindingSerializator<CQorEventBinding>
{
public:
    explicit CQorEventBindingSerializator(const T_BindingEntity& fixed);
    static const std::string& ID();
    static const std::string& EventID();
    std::vector<std::wstring> getDBDelete(const CQorEventBinding& b) const override;
};

bool JsonFromValue(JSONVALUE& out, const CQorProject& p);
bool JsonToValue(const JSONVALUE& in, CQorProject& p);
bool JsonFromValue(JSONVALUE& out, const CEventType& e);
bool JsonToValue(const JSONVALUE& in, CEventType& e);
// The fixed side has the given type (id -100000 for a group, else -1).
bool JsonFromValue(JSONVALUE& out, const CQorProjectBinding& b, EN_BIND_ENTITY_TYPE type);
bool JsonToValue(const JSONVALUE& in, CQorProjectBinding& b, const T_BindingEntity& fixed);
bool JsonFromValue(JSONVALUE& out, const CQorEventBinding& b, EN_BIND_ENTITY_TYPE type);
bool JsonToValue(const JSONVALUE& in, CQorEventBinding& b, const T_BindingEntity& fixed);
