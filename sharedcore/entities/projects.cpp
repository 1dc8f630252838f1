#include "sharedcore/entities/projects.h"

#include <cwctype>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/security/jsonhelpers.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvalue.h"
#include "sharedcore/entities/entitydbread.h"

namespace {
constexpr int kNobody = -1;
constexpr BYTE kLevel3Separator = 0xAB;  // the socket forms' third separator, U+00AB
}  // namespace

// ---------------------------------------------------------------- event types

CString CEventType::FormatCompatibilityMode() const
{
    CString text;
    text.Format(L"%s=%d", m_name.GetString(), m_id);
    return text;
}

bool CEventType::ParseCompatibilityMode(const CString& text)
{
    if (text.Find(static_cast<wchar_t>(kLevel3Separator)) >= 0)
        return false;
    const int eq = text.ReverseFind(L'=');
    if (eq < 0)
        return false;
    m_name = text.Left(eq);
    m_id = static_cast<int>(std::wcstol(text.GetString() + eq + 1, nullptr, 10));
    return true;
}

CQorError CEventType::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE) { return Serialize0(ar); });
}

CQorError CEventType::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_id << m_name << m_deleted;
        return CQorErrorOKClass();
    }
    int id = 0;
    CString name;
    BYTE deleted = 0;
    ar >> id >> name >> deleted;
    m_id = id;
    m_name = name;
    m_deleted = deleted != 0;
    return CQorErrorOKClass();
}

CEventTypeArray::CEventTypeArray(bool withBindings)
{
    if (withBindings)
        m_bindings = new CEventBindingsContainer();
}

CEventTypeArray::CEventTypeArray(const CEventTypeArray& o)
    : CQorLockContainer(o), m_bindings(o.m_bindings), m_modified(o.m_modified)
{
}

CEventTypeArray& CEventTypeArray::operator=(const CEventTypeArray& o)
{
    if (this != &o) {
        CQorLockContainer::operator=(o);
        m_bindings = o.m_bindings;
        m_modified = o.m_modified;
    }
    return *this;
}

void CEventTypeArray::clear()
{
    auto lock = CreateLock();
    ++m_modified;
    CQorLockContainer::clear();
    if (m_bindings)
        m_bindings->clear();
}

bool CEventTypeArray::insertEvent(CEventType&& e)
{
    const int id = e.GetID();
    if (id < 0 || id == 0 || (id >= 50 && id <= 53))
        return false;
    auto lock = CreateLock();
    insert_or_assign(id, e);
    ++m_modified;
    return true;
}

bool CEventTypeArray::updateEvent(const CEventType& e)
{
    Handle held = find(e.GetID());
    if (!held)
        return false;
    held->SetName(e.GetName());
    held->SetEventTypeDeleted(e.IsEventTypeDeleted());
    ++m_modified;
    return true;
}

void CEventTypeArray::RemoveByID(int id)
{
    auto lock = CreateLock();
    if (erase(id) != 0)
        ++m_modified;
    if (m_bindings)
        m_bindings->RemoveAllBindings(T_BindingEntity(id, BIND_ENTITY_PAUSE));
}

CQorError CEventTypeArray::LoadFromDB(const std::wstring& connection)
{
    if (!m_bindings)
        return CQorError(static_cast<long>(0x80004001));
    clear();
    std::vector<CEventType> types;
    CQorError e = QorReadEntities<CEventType>(CString(connection.c_str()), L"SELECT * FROM EventTypes",
                                              CQorEventSerializator::g_Serializator,
                                              [&](CEventType&& t) { types.push_back(std::move(t)); });
    std::vector<CQorEventBinding> bindings;
    if (e.IsSuccess()) {
        static const CQorEventBindingSerializator s(T_BindingEntity(-1, BIND_ENTITY_PAUSE));
        e = QorReadEntities<CQorEventBinding>(CString(connection.c_str()), L"SELECT * FROM tblEventBindings", s,
                                              [&](CQorEventBinding&& b) { bindings.push_back(std::move(b)); },
                                              CQorEventBinding(T_BindingEntity(-1, BIND_ENTITY_PAUSE),
                                                               T_BindingEntity(-1, BIND_ENTITY_AGENT), {}));
    }
    auto lock = CreateLock();
    // The database holds the built-in types too: they are kept, unlike
    // types added one by one.
    for (CEventType& t : types)
        insert_or_assign(t.GetID(), t);
    for (const CQorEventBinding& b : bindings) {
        if (b.GetEntityType() == BIND_ENTITY_AGENT)
            m_bindings->AddAgentBinding(b.GetEntityID(), b.GetEventID(), b.getProps(), nullptr);
        else if (b.GetEntityType() == BIND_ENTITY_GROUP)
            m_bindings->AddGroupBinding(b.GetEntityID(), b.GetEventID(), b.getProps());
    }
    ++m_modified;
    return e;
}

CQorError CEventTypeArray::SerializeQor(CArchive& ar)
{
    if (m_bindings)
        return CQorError(static_cast<long>(0x80004001));
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE) -> CQorError {
        if (ar.IsStoring()) {
            auto lock = CreateLock();
            ar << static_cast<int>(size());
            for_each([&](int, CEventType& t) { t.SerializeQor(ar); });
            return CQorErrorOKClass();
        }
        clear();
        int count = 0;
        ar >> count;
        if (count < 0)
            return CQorError(L"Negative event type count");
        // An event type takes at least its version byte, id, name length and flag.
        ar.CheckAvailable(static_cast<ULONGLONG>(count), 7);
        for (int i = 0; i < count; ++i) {
            CEventType t;
            t.SerializeQor(ar);
            insertEvent(std::move(t));
        }
        return CQorErrorOKClass();
    });
}

// ---------------------------------------------------------------- serializers

CQorProjectSerializator::CQorProjectSerializator()
{
    using P = CQorProject;
    Register(MakeSerializatorSetGet<int, P>(kNobody, "ID", L"tblProjects", L"tblProjectID", &P::SetID, &P::GetID));
    Register(MakeSerializatorSetGet<CString, P>(
        0, "Name", L"tblProjects", L"Name", [](P& p, const CString& n) { p.SetName(std::wstring(n.GetString())); },
        [](const P& p) { return CString(p.GetName().c_str()); }));
    Register(MakeSerializatorSetGet<P::State, P>(0, "State", L"tblProjects", L"Status", &P::SetState, &P::GetState));
    SetTableIndex(std::string("tblProjects"), L"tblProjectID", 1);
    SetJsonIDName("ID");
}
const CQorProjectSerializator CQorProjectSerializator::g_Serializator;

CQorEventSerializator::CQorEventSerializator()
{
    using E = CEventType;
    Register(MakeSerializatorSetGet<int, E>(kNobody, "ID", L"EventTypes", L"EventID", &E::SetID, &E::GetID));
    Register(MakeSerializatorSetGet<CString, E>(0, "Name", L"EventTypes", L"EventName", &E::SetName, &E::GetName));
    Register(MakeSerializatorSetGet<bool, E>(0, "IsDeleted", L"EventTypes", L"IsDeleted", &E::SetEventTypeDeleted,
                                             &E::IsEventTypeDeleted));
    SetTableIndex(std::string("EventTypes"), L"EventID", 1);
    SetJsonIDName("ID");
}
const CQorEventSerializator CQorEventSerializator::g_Serializator;

namespace {

// The one DELETE of an owned binding: by its key when it has one, else by
// both sides.
template <class B>
std::wstring OwnedBindingDelete(const B& b, const wchar_t* table, const wchar_t* keyColumn, const wchar_t* ownerColumn)
{
    const std::wstring owner = std::to_wstring(b.GetOwnerID());
    if (b.GetBindID() != -1)
        return std::wstring(L"delete from ") + table + L" where " + keyColumn + L" = " + std::to_wstring(b.GetBindID()) +
               L" and " + ownerColumn + L"=" + owner;
    return std::wstring(L"delete from ") + table + L" where ObjectID=" + std::to_wstring(b.GetEntityID()) +
           L" and ObjectType=" + std::to_wstring(static_cast<int>(b.GetEntityType())) + L" and " + ownerColumn + L"=" +
           owner;
}

template <class B, class Ser>
void RegisterBoundSide(Ser& s, const wchar_t* table)
{
    s.Register(MakeSerializatorSetGet<int, B>(kNobody, "", table, L"ObjectID", &B::SetEntityID, &B::GetEntityID));
    s.Register(MakeSerializatorSetGet<EN_BIND_ENTITY_TYPE, B>(kNobody, "", table, L"ObjectType", &B::SetEntityType,
                                                              &B::GetEntityType));
}

}  // namespace

CQorProjectBindingSerializator::CQorProjectBindingSerializator(const T_BindingEntity& fixed)
    : CQorBindingSerializator<CQorProjectBinding>(fixed)
{
    using B = CQorProjectBinding;
    Register(MakeSerializatorSetGet<int, B>(kNobody, ID(), L"tblProjectsBindings", L"tblProjectBindID", &B::SetBindID,
                                            &B::GetBindID));
    Register(MakeSerializatorSetGet<int, B>(kNobody, "", L"tblProjectsBindings", L"ProjectID", &B::setProjectID,
                                            &B::getProjectID));
    RegisterBoundSide<B>(*this, L"tblProjectsBindings");
    SetTableIndex(std::string("tblProjectsBindings"), L"tblProjectBindID", 1);
}

const std::string& CQorProjectBindingSerializator::ID()
{
    static const std::string name = "ID";
    return name;
}

std::vector<std::wstring> CQorProjectBindingSerializator::getDBDelete(const CQorProjectBinding& b) const
{
    return {OwnedBindingDelete(b, L"tblProjectsBindings", L"tblProjectBindID", L"ProjectID")};
}

CQorEventBindingSerializator::CQorEventBindingSerializator(const T_BindingEntity& fixed)
    : CQorBindingSerializator<CQorEventBinding>(fixed)
{
    using B = CQorEventBinding;
    Register(MakeSerializatorSetGet<int, B>(kNobody, ID(), L"tblEventBindings", L"tblEventBindID", &B::SetBindID,
                                            &B::GetBindID));
    Register(MakeSerializatorSetGet<int, B>(kNobody, EventID(), L"tblEventBindings", L"EventID", &B::SetEventID,
                                            &B::GetEventID));
    RegisterBoundSide<B>(*this, L"tblEventBindings");
    SetTableIndex(std::string("tblEventBindings"), L"tblEventBindID", 1);
}

const std::string& CQorEventBindingSerializator::ID()
{
    static const std::string name = "ID";
    return name;
}

const std::string& CQorEventBindingSerializator::EventID()
{
    static const std::string name = "EventID";
    return name;
}

std::vector<std::wstring> CQorEventBindingSerializator::getDBDelete(const CQorEventBinding& b) const
{
    return {OwnedBindingDelete(b, L"tblEventBindings", L"tblEventBindID", L"EventID")};
}

namespace {
T_BindingEntity FixedOfType(EN_BIND_ENTITY_TYPE type)
{
    return T_BindingEntity(type == BIND_ENTITY_GROUP ? NO_AGENTS_GROUP_ID : -1, type);
}
}  // namespace

bool JsonFromValue(JSONVALUE& out, const CQorProject& p)
{
    return CQorProjectSerializator::g_Serializator.JsonFrom(p, out);
}
bool JsonToValue(const JSONVALUE& in, CQorProject& p)
{
    return CQorProjectSerializator::g_Serializator.JsonTo(&p, in);
}
bool JsonFromValue(JSONVALUE& out, const CEventType& e)
{
    return CQorEventSerializator::g_Serializator.JsonFrom(e, out);
}
bool JsonToValue(const JSONVALUE& in, CEventType& e)
{
    return CQorEventSerializator::g_Serializator.JsonTo(&e, in);
}
bool JsonFromValue(JSONVALUE& out, const CQorProjectBinding& b, EN_BIND_ENTITY_TYPE type)
{
    return CQorProjectBindingSerializator(FixedOfType(type)).JsonFrom(b, out);
}
bool JsonToValue(const JSONVALUE& in, CQorProjectBinding& b, const T_BindingEntity& fixed)
{
    return CQorProjectBindingSerializator(fixed).JsonTo(&b, in);
}
bool JsonFromValue(JSONVALUE& out, const CQorEventBinding& b, EN_BIND_ENTITY_TYPE type)
{
    return CQorEventBindingSerializator(FixedOfType(type)).JsonFrom(b, out);
}
bool JsonToValue(const JSONVALUE& in, CQorEventBinding& b, const T_BindingEntity& fixed)
{
    return CQorEventBindingSerializator(fixed).JsonTo(&b, in);
}

// ---------------------------------------------------------------- event-type queries

bool CEventType::AcceptName(const std::wstring& name)
{
    if (name.empty() || std::iswspace(name.front()) || std::iswspace(name.back()))
        return false;
    const CString text(name.c_str());
    return CUtils::EnsureFileNameSafeString(text) == text;
}

std::optional<CEventType> CEventTypeArray::GetEventType(const CString& name) const
{
    std::optional<CEventType> found;
    for_each([&](int, const CEventType& t) {
        if (!found && t.GetName().Compare(name.GetString()) == 0)
            found = t;
    });
    return found;
}

int CEventTypeArray::GetDefaultEventTypeID() const
{
    int best = -1;
    for_each([&](int id, const CEventType& t) {
        if (!t.IsEventTypeDeleted() && id >= 0 && (best < 0 || id < best))
            best = id;
    });
    return best < 0 ? 1 : best;
}

CString CEventTypeArray::GetEventName(int id) const
{
    const std::optional<CEventType> t = find_copy(id);
    return t ? t->GetName() : GetSpecialPauseName(id);
}

bool CEventTypeArray::IsEventTypeDeleted(int id) const
{
    const std::optional<CEventType> t = find_copy(id);
    return t ? t->IsEventTypeDeleted() : true;
}

CString CEventTypeArray::FormatCompatibilityMode() const
{
    CString text;
    for_each([&](int, const CEventType& t) {
        if (t.IsEventTypeDeleted())
            return;
        if (!text.IsEmpty())
            text += GetSeparator2W();
        text += t.FormatCompatibilityMode();
    });
    return text;
}

bool CEventTypeArray::ParseCompatibilityMode(const CString& text)
{
    clear();
    CStringArray pieces;
    if (text.IsEmpty() || CUtils::SplitString(text, GetSeparator2W(), pieces, TRUE) == 0)
        return false;
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        CEventType t;
        if (t.ParseCompatibilityMode(pieces[i]))
            insertEvent(std::move(t));
    }
    return size() != 0;
}

CString CEventTypeArray::ToJson() const
{
    rapidjson::CrtAllocator a;
    JSONVALUE list(rapidjson::kArrayType);
    for_each([&](int id, const CEventType& t) {
        JSONVALUE one(rapidjson::kObjectType);
        one.AddMember("ID", id, a);
        const CStringA name = CUtils::String2StringA(t.GetName(), CP_UTF8);
        one.AddMember("Name", JSONVALUE(name.GetString(), static_cast<rapidjson::SizeType>(name.GetLength()), a), a);
        one.AddMember("Deleted", t.IsEventTypeDeleted(), a);
        list.PushBack(one, a);
    });
    return Json::ToString<CString>(list);
}

boost::intrusive_ptr<CSmartBuffer> CEventTypeArray::SerializeAllPauses()
{
    CEventTypeArray plain(false);
    CEventTypeArray* source = this;
    if (m_bindings) {
        for_each([&](int, const CEventType& t) { plain.insertEvent(t); });
        source = &plain;
    }
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    CQorError e;
    {
        CArchiveBuff ar(buffer, CArchive::store);
        e = source->SerializeQor(ar);
        ar.Close();
    }
    return e.IsSuccess() ? buffer : nullptr;
}

bool CEventTypeArray::LoadPauses(CSmartBuffer& buffer)
{
    CArchiveBuff ar(buffer, CArchive::load);
    const CQorError e = SerializeQor(ar);
    ar.Close();
    return e.IsSuccess();
}

bool CQorProject::AcceptName(const std::wstring& name)
{
    return CEventType::AcceptName(name);
}
