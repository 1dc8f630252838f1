#include "sharedcore/entities/agentsnapshot.h"

#include <cmath>
#include <ctime>

#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvalue.h"
#include "platform/archive.h"
#include "platform/timeutil.h"

boost::intrusive_ptr<IAgentSnapshotHelper> CAgentSnapshot::m_pHelper;

namespace {

using Allocator = rapidjson::CrtAllocator;

template <class V>
void Field(CArchive& ar, V& v)
{
    if (ar.IsStoring())
        ar << v;
    else
        ar >> v;
}

void TimeField(CArchive& ar, CQorTime& t)
{
    LONGLONG v = t.GetTime();
    Field(ar, v);
    if (!ar.IsStoring())
        t = CQorTime(static_cast<std::int64_t>(v));
}

JSONVALUE Str(const CString& text, Allocator& a)
{
    const CStringA utf8 = CUtils::String2StringA(text, CP_UTF8);
    return JSONVALUE(utf8.GetString(), static_cast<rapidjson::SizeType>(utf8.GetLength()), a);
}

JSONVALUE UtcText(const CQorTime& t, Allocator& a)
{
    struct tm parts {};
    const time_t seconds = static_cast<time_t>(t.GetTime());
    gmtime_r(&seconds, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return JSONVALUE(text, a);
}

// A versioned part of the snapshot: version 0 only.
template <class Body>
CQorError Versioned(CArchive& ar, Body&& body)
{
    return QorSerializeVersioned(ar, 0, [&](BYTE) {
        body();
        return CQorErrorOKClass();
    });
}

}  // namespace

// ---------------------------------------------------------------- agent

CQorError CAgentSnapshot::CJsonAgent::SerializeQor(CArchive& ar)
{
    if (!ar.IsStoring())
        *this = CJsonAgent();
    return Versioned(ar, [&] {
        Field(ar, AgentID);
        if (AgentID <= 0)
            return;
        Field(ar, Status);
        Field(ar, Name);
        Field(ar, LoginDuration);
        Field(ar, StatusDuration);
        if (Status == 1 || Status > 2) {
            Field(ar, PauseType);
            Field(ar, Extension);
            Field(ar, Predictive);
            Field(ar, Muted);
        }
    });
}

bool CAgentSnapshot::CJsonAgent::ToJson(JSONVALUE& out, bool full) const
{
    if (AgentID < 0)
        return false;
    Allocator a;
    if (!out.IsObject())
        out.SetObject();
    out.AddMember("ID", AgentID, a);
    out.AddMember("Name", Str(Name, a), a);
    if (!full)
        return true;
    out.AddMember("LoginDuration", static_cast<unsigned>(LoginDuration), a);
    out.AddMember("Predictive", Predictive, a);
    JSONVALUE status(rapidjson::kObjectType);
    status.AddMember("ID", Status, a);
    status.AddMember("Duration", static_cast<unsigned>(StatusDuration), a);
    status.AddMember("Color", Str(CAgentSnapshot::GetStatusColor(static_cast<ENUM_AGENT_STATUS>(Status)), a), a);
    if (PauseType > 0) {
        JSONVALUE pause(rapidjson::kObjectType);
        pause.AddMember("ID", PauseType, a);
        pause.AddMember("Name", Str(CAgentSnapshot::GetPauseName(PauseType), a), a);
        status.AddMember("Pause", pause, a);
    }
    out.AddMember("Status", status, a);
    JSONVALUE extension(rapidjson::kObjectType);
    extension.AddMember("ID", Str(Extension, a), a);
    extension.AddMember("Muted", Muted, a);
    out.AddMember("Extension", extension, a);
    return true;
}

bool CAgentSnapshot::CJsonAgent::SameState(const CJsonAgent& o) const
{
    return AgentID == o.AgentID && Name == o.Name && Extension == o.Extension && Status == o.Status &&
           PauseType == o.PauseType && Predictive == o.Predictive && Muted == o.Muted;
}

// ---------------------------------------------------------------- call

CQorError CAgentSnapshot::CCall::SerializeQor(CArchive& ar)
{
    if (!ar.IsStoring())
        *this = CCall();
    return Versioned(ar, [&] {
        Field(ar, Type);
        if (Type == -1)
            return;
        Field(ar, ID);
        Field(ar, OtherPartyID);
        Field(ar, ThisPartyID);
        Field(ar, QueueID);
        for (DWORD* timer : {&CallTimer, &RingTimer, &IVRTimer, &QueueTimer, &TalkTimer, &HoldTimer})
            Field(ar, *timer);
        Field(ar, OnHold);
        Field(ar, Status);
        Field(ar, DisconnectReason);
        TimeField(ar, StartDate);
    });
}

bool CAgentSnapshot::CCall::ToJson(JSONVALUE& out) const
{
    if (Type == -1)
        return false;
    Allocator a;
    if (!out.IsObject())
        out.SetObject();
    out.AddMember("ID", ID, a);
    out.AddMember("Type", Type, a);
    out.AddMember("OtherPartyID", Str(OtherPartyID, a), a);
    out.AddMember("ThisPartyID", Str(ThisPartyID, a), a);
    JSONVALUE queue(rapidjson::kObjectType);
    queue.AddMember("ID", QueueID, a);
    queue.AddMember("Name", Str(CAgentSnapshot::GetQueueName(QueueID), a), a);
    out.AddMember("Queue", queue, a);
    JSONVALUE timers(rapidjson::kObjectType);
    timers.AddMember("Call", static_cast<unsigned>(CallTimer), a);
    timers.AddMember("Ring", static_cast<unsigned>(RingTimer), a);
    timers.AddMember("IVR", static_cast<unsigned>(IVRTimer), a);
    timers.AddMember("Queue", static_cast<unsigned>(QueueTimer), a);
    timers.AddMember("Talk", static_cast<unsigned>(TalkTimer), a);
    timers.AddMember("Hold", static_cast<unsigned>(HoldTimer), a);
    out.AddMember("Timers", timers, a);
    out.AddMember("OnHold", OnHold, a);
    out.AddMember("Status", Status, a);
    if (Status == 3)
        out.AddMember("DisconnectReason", DisconnectReason, a);
    out.AddMember("StartDate", UtcText(StartDate, a), a);
    return true;
}

bool CAgentSnapshot::CCall::SameState(const CCall& o) const
{
    return ID == o.ID && Type == o.Type && OtherPartyID == o.OtherPartyID && ThisPartyID == o.ThisPartyID &&
           QueueID == o.QueueID && OnHold == o.OnHold && Status == o.Status && DisconnectReason == o.DisconnectReason &&
           StartDate.GetTime() == o.StartDate.GetTime();
}

// ---------------------------------------------------------------- snapshot

CAgentSnapshot::CAgentSnapshot() : Time(CQorTime::GetCurrentTime()), Tick(::GetTickCount()) {}

CQorError CAgentSnapshot::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE) { return Serialize0(ar); });
}

CQorError CAgentSnapshot::Serialize0(CArchive& ar)
{
    CQorError e = Agent.SerializeQor(ar);
    if (e.IsSuccess())
        e = Call.SerializeQor(ar);
    if (e.IsSuccess())
        e = Call2.SerializeQor(ar);
    if (e.IsFailed())
        return e;
    TimeField(ar, Time);
    if (!ar.IsStoring())
        Tick = ::GetTickCount();
    return e;
}

void CAgentSnapshot::ToJson(JSONVALUE& out, bool full) const
{
    JSONVALUE agent(rapidjson::kObjectType);
    if (!Agent.ToJson(agent, full))
        return;
    Allocator a;
    if (!out.IsObject())
        out.SetObject();
    out.AddMember("Agent", agent, a);
    JSONVALUE calls(rapidjson::kArrayType);
    for (const CCall* call : {&Call, &Call2}) {
        JSONVALUE one(rapidjson::kObjectType);
        if (call->ToJson(one))
            calls.PushBack(one, a);
    }
    if (!calls.Empty())
        out.AddMember("Calls", calls, a);
}

CString CAgentSnapshot::ToJson(unsigned messageId) const
{
    Allocator a;
    JSONVALUE out(rapidjson::kObjectType);
    ToJson(out, true);
    out.AddMember("MessageID", messageId, a);
    out.AddMember("Time", UtcText(Time, a), a);
    return CUtils::StringA2String(Json::ToString<CStringA>(out), 0);
}

int CAgentSnapshot::SameState(const CAgentSnapshot& o) const
{
    return Agent.SameState(o.Agent) && Call.SameState(o.Call) && Call2.SameState(o.Call2) ? 1 : 0;
}

void CAgentSnapshot::StampOnServer()
{
    Time = CQorTime::GetCurrentTime();
    Tick = ::GetTickCount();
}

void CAgentSnapshot::StampOnClient()
{
    Tick = ::GetTickCount();
}

CAgentSnapshot* CAgentSnapshot::GetUpdatedCopy() const
{
    CAgentSnapshot* copy = new CAgentSnapshot(*this);
    copy->UpdateDuration(::GetTickCount() - Tick);
    return copy;
}

void CAgentSnapshot::UpdateDuration(DWORD elapsed)
{
    Time = CQorTime(Time.GetTime() + static_cast<std::int64_t>(std::floor(elapsed / 1000.0 + 0.5)));
    if (Agent.Status > 2)
        Agent.LoginDuration += elapsed;
    Agent.StatusDuration += elapsed;
    if (Agent.Status == 11)
        return;
    for (CCall* call : {&Call, &Call2}) {
        if (call->Status == 1) {
            call->RingTimer += elapsed;
            call->CallTimer += elapsed;
        } else if (call->Status == 2) {
            call->CallTimer += elapsed;
            (call->OnHold == 0 ? call->TalkTimer : call->HoldTimer) += elapsed;
        }
    }
}

CString CAgentSnapshot::GetStatusColor(ENUM_AGENT_STATUS status)
{
    return m_pHelper ? m_pHelper->GetStatusColor(status) : CString();
}

CString CAgentSnapshot::GetPauseName(int pauseType)
{
    return m_pHelper ? m_pHelper->GetPauseName(pauseType) : CString();
}

CString CAgentSnapshot::GetQueueName(int queueId)
{
    return m_pHelper ? m_pHelper->GetQueueName(queueId) : CString();
}
