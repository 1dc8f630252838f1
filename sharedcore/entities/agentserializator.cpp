#include "sharedcore/entities/agentserializator.h"

#include <algorithm>
#include <climits>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "dbaccess/manager/dbconnection.h"
#include "sharedcore/framework/zunconstants.h"

namespace {

using Agent = CQorSharedAgent;
using PBX = ::T_PBX_Extension_Data;
using AAS = ::AGENT_APP_SETTINGS;

constexpr int kManageAgents = 8;
constexpr int kSupervisor = 1;
constexpr int kNobody = -1;
const wchar_t* const kAgents = L"Agents";
const wchar_t* const kAppSettings = L"AgentAppSettings";

template <class V, class T>
std::shared_ptr<CQorSerializatorMember<V, T>> Field(const char* json, const wchar_t* table, const wchar_t* column,
                                                    V T::*place, int right = kManageAgents)
{
    return std::make_shared<CQorSerializatorMember<V, T>>(right, json, table, column, place);
}

// The length of a PIN hash, learnt once from the hash itself.
int PinHashLength()
{
    static const int length = AGENT_SETTINGS::HashPassword(L"length").GetLength();
    return length;
}

std::wstring Decimal(int id)
{
    return std::to_wstring(id);
}

// A number as a Unicode SQL literal, quotes doubled.
std::wstring NumberLiteral(const CString& number)
{
    std::wstring text = L"N'";
    for (const wchar_t* p = number.GetString(); *p != 0; ++p) {
        if (*p == L'\'')
            text += L'\'';
        text += *p;
    }
    text += L'\'';
    return text;
}

std::wstring InsertNumber(int id, const CString& number)
{
    return L"insert into personalnumbers (AgentID,PhoneNumber) values (" + Decimal(id) + L"," + NumberLiteral(number) +
           L")";
}

bool Holds(const std::vector<CString>& list, const CString& number)
{
    return std::any_of(list.begin(), list.end(), [&](const CString& n) { return n.Compare(number.GetString()) == 0; });
}

void LogDBToError(const wchar_t* format, const CQorError& e)
{
    CString line;
    line.Format(format, e.GetDisplayName().GetString());
    CZunLogger::GetInstance().LogDirect(L"CQorAgentSerializator::DBTo", 4, line);
}

}  // namespace

CQorAgentSerializator::T_PBX_Extension_Data::T_PBX_Extension_Data()
{
    Register(Field("SIP_Realm", kAgents, L"SIP_Realm", &PBX::SIP_Realm));
    Register(Field("", kAgents, L"SIP_HA1", &PBX::SIP_HA1));
    Register(Field("", kAgents, L"SIP_Auth", &PBX::SIP_Auth));
    Register(Field("", kAgents, L"PBX_Extension", &PBX::PBX_Extension));
    SetTableIndex(std::wstring(kAgents), L"AgentID", 0);
}

CQorAgentSerializator::AGENT_APP_SETTINGS::AGENT_APP_SETTINGS()
{
    Register(Field("ShowTreeCC", kAppSettings, L"ShowTreeCC", &AAS::ShowTreeCC));
    Register(Field("ShowFullTreeCC", kAppSettings, L"ShowFullTreeCC", &AAS::ShowFullTreeCC));
    Register(Field("ShowValidCB", kAppSettings, L"ShowValidCB", &AAS::ShowValidCB));
    Register(Field("TimeWarning", kAppSettings, L"TimeWarning", &AAS::TimeWarning));
    Register(Field("AddNrInClipboard", kAppSettings, L"AddNrToClipboard", &AAS::AddNrToClipboard));
    Register(Field("ShowPopupPause", kAppSettings, L"ShowPopupPause", &AAS::ShowPopupPause));
    Register(Field("ClericalReminder", kAppSettings, L"ClericalReminder", &AAS::ClericalReminder));
    Register(Field("TimeForDialOut", kAppSettings, L"TimeForDialOut", &AAS::TimeForDialOut));
    Register(Field<int, AAS>("ResetVoiceChannel", kAppSettings, L"AutoCloseVoiceChannel", &AAS::AutoCloseVoiceChannel));
    Register(Field<CString, AAS>("StartURL", kAppSettings, L"WebServerURL", &AAS::WebServerURL));
    Register(Field<int, AAS>("AutoAnswer/Time", kAppSettings, L"RingTimeBeforeAutoAnswer",
                             &AAS::RingTimeBeforeAutoAnswer));
    Register(Field<int, AAS>("AutoAnswer/Inbound", kAppSettings, L"AAInbound", &AAS::AAInbound));
    Register(Field<int, AAS>("AutoAnswer/Predictive", kAppSettings, L"AAPredictive", &AAS::AAPredictive));
    Register(Field<int, AAS>("AutoAnswer/Manual", kAppSettings, L"AAManual", &AAS::AAManual));
    Register(Field<int, AAS>("AutoAnswer/Other", kAppSettings, L"AAInterface", &AAS::AAInterface));
    Register(Field("RingFileID", kAppSettings, L"RingFileID", &AAS::RingFileID));
}

CQorAgentSerializator::CQorAgentSerializator()
{
    Register(MakeSerializatorSetGet<int, Agent>(kManageAgents, "ID", kAgents, L"AgentID", &Agent::SetID, &Agent::GetID));
    Register(MakeSerializatorSetGet<CString, Agent>(kManageAgents, "Domain", kAgents, L"AgentGroup", &Agent::SetDomain,
                                                    &Agent::GetDomain));
    Register(MakeSerializatorSetGet<bool, Agent>(
        kManageAgents, "", kAgents, L"IsDeleted", [](Agent& a, bool d) { a.SetIsDeleted(d ? 1 : 0); },
        [](const Agent& a) { return a.IsDeleted(); }));
    Register(MakeSerializatorSetGetNoDB<AGENT_SETTINGS::State, Agent>(kManageAgents, "State", &Agent::SetState,
                                                                      &Agent::GetState));
    Register(MakeSerializatorSetGet<int, Agent>(kManageAgents, "DefaultSkill", kAgents, L"DefaultSkill", &Agent::SetSkill,
                                                &Agent::GetSkill));
    Register(MakeSerializatorSetGet<int, Agent>(kManageAgents, "SupervisorID", kAgents, L"SupervisorID",
                                                &Agent::SetSupervisorID, &Agent::GetSupervisorID));
    Register(MakeSerializatorSetGet<int, Agent>(kManageAgents, "RightID", kAgents, L"Rights", &Agent::SetAgentRightsID,
                                                &Agent::GetAgentRightsID));
    Register(MakeSerializatorSetGet<int, Agent>(kManageAgents, "SupervisorRightID", kAgents, L"SupervisorRights",
                                                &Agent::SetSupervisorRightsID, &Agent::GetSupervisorRightsID));
    Register(MakeSerializatorSetGet<CString, Agent>(kManageAgents, "Details", kAgents, L"Details", &Agent::SetDetails,
                                                    &Agent::GetDetails));
    // No right has the number -1: the login is read only for everyone.
    Register(MakeSerializatorSetGet<CString, Agent>(
        kNobody, "Login", kAgents, L"AgentName", [](Agent& a, const CString& n) { a.SetName(n); },
        [](const Agent& a) { return a.GetName(); }));
    Register(MakeSerializatorSetGetNoDB<std::vector<std::wstring>, Agent>(
        kManageAgents, "PersNumbers",
        [](Agent& a, const std::vector<std::wstring>& list) {
            std::vector<CString> numbers;
            numbers.reserve(list.size());
            for (const std::wstring& n : list)
                numbers.emplace_back(n.c_str());
            a.SetPersonalNumberList(numbers);
        },
        [](const Agent& a) {
            std::vector<std::wstring> list;
            for (const CString& n : a.GetPersonalNumberList())
                list.emplace_back(n.GetString());
            return list;
        }));
    // Reserves the name; the hash is written and read by JsonFromDifferences
    // and JsonTo themselves.
    Register(std::make_shared<CQorSerializatorNone<Agent>>(kSupervisor, "Password"));
    // A stored value as long as a hash is the hash; anything else is a PIN
    // typed into the database by hand and is hashed here.
    Register(MakeSerializatorSetGet<CStringA, Agent>(
        kManageAgents, "", kAgents, L"AgentPin",
        [](Agent& a, const CStringA& text) {
            if (text.GetLength() == PinHashLength())
                a.SetPinHash(text, a.GetPBXSettings());
            else
                a.SetPinClearText(CUtils::StringA2String(text, 0), a.GetPBXSettings());
        },
        [](const Agent& a) { return a.GetPinHash(); }));
    // The password state; the hash stays the one AgentPin gave (an empty
    // column, as rows written by other tools have, must not wipe it).
    Register(MakeSerializatorSetGet<CString, Agent>(
        kManageAgents, "", kAgents, L"PasswordInstance",
        [](Agent& a, const CString& t) {
            if (t.IsEmpty())
                return;
            const CStringA pin = a.GetPinHash();
            a.SetPINJSONString(t);
            if (!pin.IsEmpty())
                a.GetSettings().PasswordInstance.CurrentPasswordHash = pin;
        },
        [](const Agent& a) { return a.GetPINJSONString(); }));
    Register(MakeSerializatorSetGetContainer<PBX, Agent>(
        kNobody, "", [](Agent& a, const PBX& p) { a.SetPBXSettings(p); },
        [](const Agent& a) { return a.GetPBXSettings(); }, std::make_shared<const T_PBX_Extension_Data>()));
    Register(MakeSerializatorSetGetContainer<AAS, Agent>(
        kNobody, "ClientApp", [](Agent& a, const AAS& s) { a.SetAAS(s); }, [](const Agent& a) { return a.GetAAS(); },
        std::make_shared<const AGENT_APP_SETTINGS>()));
    SetTableIndex(std::wstring(kAgents), L"AgentID", 1);
    SetTableIndex(std::wstring(kAppSettings), L"AgentID", 2);
    SetJsonIDName("ID");
}

const CQorAgentSerializator CQorAgentSerializator::g_Serializator;

bool CQorAgentSerializator::JsonTo(CQorSharedAgent* agent, const JSONVALUE& v) const
{
    if (agent != nullptr && v.IsObject()) {
        auto password = v.FindMember("Password");
        if (password != v.MemberEnd() && password->value.IsString())
            agent->SetPinHash(CStringA(password->value.GetString(), static_cast<int>(password->value.GetStringLength())),
                              agent->GetPBXSettings());
    }
    return CQorSerializatorObj<CQorSharedAgent>::JsonTo(agent, v);
}

bool CQorAgentSerializator::JsonFromDifferences(const CQorSharedAgent& agent, const CQorSharedAgent* base,
                                                JSONVALUE& out) const
{
    const CStringA& pin = agent.GetPinHash();
    const bool write = base != nullptr
                           ? pin != base->GetPinHash() && base->GetPinHash() != GROUP_INDETERMINATE_STRING_A
                           : pin != GROUP_INDETERMINATE_STRING_A && !pin.IsEmpty();
    const bool wasNull = out.IsNull();
    const bool fresh = wasNull || (out.IsObject() && out.MemberCount() == 0);
    if (write) {
        if (!out.IsObject())
            out.SetObject();
        qorserial::ValueForm<CStringA>::ToJson(pin, Json::getMember(out, std::string("Password")));
    }
    // "Password" is no name the members write, so the rest still appends.
    return WriteMembers(agent, base, out, fresh, wasNull && !write);
}

CQorDBStructure CQorAgentSerializator::GetDBStructure(const CQorSharedAgent& agent) const
{
    CQorDBStructure s = CQorSerializatorObj<CQorSharedAgent>::GetDBStructure(agent);
    const std::string key = CQorDBStructure::To_key(std::wstring(kAppSettings));
    if (!key.empty())
        s.AddValue(key, L"AgentID", agent.GetID());
    return s;
}

std::vector<std::wstring> CQorAgentSerializator::getDBInsert(const CQorSharedAgent& agent) const
{
    std::vector<std::wstring> sql = GetDBStructure(agent).getInsert();
    for (const CString& number : agent.GetPersonalNumberList())
        sql.push_back(InsertNumber(agent.GetID(), number));
    return sql;
}

std::vector<std::wstring> CQorAgentSerializator::getDBDelete(const CQorSharedAgent& agent) const
{
    std::vector<std::wstring> sql = GetDBStructure(agent).getDelete();
    sql.push_back(L"delete from personalnumbers where AgentID=" + Decimal(agent.GetID()));
    return sql;
}

std::vector<std::wstring> CQorAgentSerializator::GetSqlUpdateFromDifferencesPN(const CQorSharedAgent& agent,
                                                                               const CQorSharedAgent& base) const
{
    const std::vector<CString>& mine = agent.GetPersonalNumberList();
    const std::vector<CString>& theirs = base.GetPersonalNumberList();
    std::vector<CString> added, removed;
    for (const CString& n : mine)
        if (!Holds(theirs, n))
            added.push_back(n);
    for (const CString& n : theirs)
        if (!Holds(mine, n))
            removed.push_back(n);
    std::vector<std::wstring> sql;
    if (added.empty() && removed.empty())
        return sql;
    std::wstring list;
    for (const std::vector<CString>* part : {&removed, &added})
        for (const CString& n : *part) {
            if (!list.empty())
                list += L',';
            list += NumberLiteral(n);
        }
    sql.push_back(L"delete from personalnumbers where AgentID=" + Decimal(agent.GetID()) + L" and PhoneNumber in (" +
                  list + L")");
    for (const CString& n : added)
        sql.push_back(InsertNumber(agent.GetID(), n));
    return sql;
}

CQorError CQorAgentSerializator::DBTo(CQorSharedAgent* agent, CQorDBRead* read) const
{
    CQorError e = CQorSerializatorObj<CQorSharedAgent>::DBTo(agent, read);
    if (e.IsFailed() || agent == nullptr)
        return e;
    agent->SetPersonalNumberList({});
    CString sql;
    sql.Format(L"select PhoneNumber from personalnumbers where AgentID = %d", agent->GetID());
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    e = db->Open(0, nullptr, read->GetDBConnectionString(), 8);
    if (e.IsFailed()) {
        LogDBToError(L"Cannot connect to the application database! - %s", e);
        return e;
    }
    boost::intrusive_ptr<CQorDBRead> rd = db->CreateDBRead(sql, CString(), 0);
    if (!rd) {
        e = CQorError(L"No read operation");
        LogDBToError(L"CreateDBRead failed: %s", e);
        db->Close();
        return e;
    }
    e = rd->Execute(nullptr, 0x7FFFFFFF, 0);
    if (e.IsFailed()) {
        rd->Close();
        LogDBToError(L"CreateDBRead failed: %s", e);
        db->Close();
        return e;
    }
    std::vector<CString> numbers;
    while (e.IsSuccess() && !rd->IsEndOfData()) {
        CString number;
        e = rd->GetFieldValue(0, number);
        if (e.IsSuccess()) {
            numbers.push_back(number);
            e = rd->MoveNextNoEOF();
        }
        if (e.IsFailed())
            LogDBToError(L"MoveNext failed: %s", e);
    }
    agent->SetPersonalNumberList(numbers);
    rd->Close();
    db->Close();
    return e.IsFailed() ? e : CQorError(CQorErrorOKClass());
}

bool JsonFromDifferences(JSONVALUE& out, const CQorSharedAgent& agent, const CQorSharedAgent& base)
{
    return CQorAgentSerializator::g_Serializator.JsonFromDifferences(agent, &base, out);
}
