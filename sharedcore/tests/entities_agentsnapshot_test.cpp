// Agent snapshots: the binary form (what travels for which status and call
// type), the JSON text with the host's names, and durations brought forward
// from the tick count.
#include <gtest/gtest.h>

#include <memory>

#include "platform/archive.h"
#include "platform/file.h"
#include "platform/timeutil.h"
#include "sharedcore/entities/agentsnapshot.h"

namespace {

class Helper : public IAgentSnapshotHelper
{
public:
    CString GetStatusColor(ENUM_AGENT_STATUS status) override { return status == 3 ? L"#00FF00" : L"#888888"; }
    CString GetPauseName(int pause) override { return pause == 4 ? L"Lunch" : L"?"; }
    CString GetQueueName(int queue) override { return queue == 7 ? L"Sales" : L"?"; }
};

// The protected step, reached as a host's subclass would.
class Snapshot : public CAgentSnapshot
{
public:
    using CAgentSnapshot::UpdateDuration;
};

std::unique_ptr<CMemFile> Store(CAgentSnapshot& s)
{
    auto file = std::make_unique<CMemFile>();
    CArchive ar(file.get(), CArchive::store);
    EXPECT_TRUE(s.SerializeQor(ar).IsSuccess());
    ar.Close();
    file->SeekToBegin();
    return file;
}

CQorError Load(CMemFile& file, CAgentSnapshot& s)
{
    CArchive ar(&file, CArchive::load);
    return s.SerializeQor(ar);
}

Snapshot Sample()
{
    Snapshot s;
    s.Time = CQorTime(1767603600);  // 2026-01-05 09:00:00 UTC
    s.Agent.AgentID = 1021;
    s.Agent.Name = L"AG21";
    s.Agent.Extension = L"2021";
    s.Agent.Status = 3;
    s.Agent.LoginDuration = 60000;
    s.Agent.StatusDuration = 5000;
    s.Agent.PauseType = 4;
    s.Agent.Predictive = 1;
    s.Call.ID = 88;
    s.Call.Type = 1;
    s.Call.ThisPartyID = L"2021";
    s.Call.OtherPartyID = L"0215550100";
    s.Call.QueueID = 7;
    s.Call.CallTimer = 9000;
    s.Call.TalkTimer = 4000;
    s.Call.Status = 2;
    s.Call.StartDate = CQorTime(1767603500);
    return s;
}

class HelperScope
{
public:
    HelperScope() { CAgentSnapshot::m_pHelper = new Helper(); }
    ~HelperScope() { CAgentSnapshot::m_pHelper.reset(); }
};

}  // namespace

TEST(AgentSnapshot, JsonTextWithTheHostsNames)
{
    const HelperScope helper;
    Snapshot s = Sample();
    EXPECT_STREQ(s.ToJson(5u).GetString(),
                 LR"({"Agent":{"ID":1021,"Name":"AG21","LoginDuration":60000,"Predictive":1,)"
                 LR"("Status":{"ID":3,"Duration":5000,"Color":"#00FF00","Pause":{"ID":4,"Name":"Lunch"}},)"
                 LR"("Extension":{"ID":"2021","Muted":0}},)"
                 LR"("Calls":[{"ID":88,"Type":1,"OtherPartyID":"0215550100","ThisPartyID":"2021",)"
                 LR"("Queue":{"ID":7,"Name":"Sales"},"Timers":{"Call":9000,"Ring":0,"IVR":0,"Queue":0,"Talk":4000,)"
                 LR"("Hold":0},"OnHold":0,"Status":2,"StartDate":"2026-01-05T08:58:20Z"}],)"
                 LR"("MessageID":5,"Time":"2026-01-05T09:00:00Z"})");

    // Short form, no pause below 1, no calls, an ended call's reason.
    struct Case {
        int agentId, pause, callType, callStatus;
        bool full;
        const char* json;
    } cases[] = {
        {0, 4, -1, 0, false, R"({"Agent":{"ID":0,"Name":"AG21"}})"},
        {-1, 4, 1, 2, true, "{}"},  // no agent: not even the calls
    };
    for (const Case& c : cases) {
        Snapshot t = Sample();
        t.Agent.AgentID = c.agentId;
        t.Agent.PauseType = c.pause;
        t.Call.Type = c.callType;
        t.Call.Status = c.callStatus;
        JSONVALUE out(rapidjson::kObjectType);
        t.ToJson(out, c.full);
        EXPECT_EQ(Json::ToString<std::string>(out), c.json);
    }
    Snapshot t = Sample();
    t.Agent.PauseType = 0;
    t.Call.Type = -1;
    t.Call2 = Sample().Call;
    t.Call2.Status = 3;
    t.Call2.DisconnectReason = 16;
    JSONVALUE out(rapidjson::kObjectType);
    t.ToJson(out, true);
    EXPECT_FALSE(out["Agent"]["Status"].HasMember("Pause"));
    ASSERT_EQ(out["Calls"].Size(), 1u) << "only the calls there are";
    EXPECT_EQ(out["Calls"][0]["DisconnectReason"].GetInt(), 16);
    t.Call2.Type = -1;
    JSONVALUE none(rapidjson::kObjectType);
    t.ToJson(none, true);
    EXPECT_FALSE(none.HasMember("Calls"));

    CAgentSnapshot::m_pHelper.reset();
    JSONVALUE bare(rapidjson::kObjectType);
    Sample().ToJson(bare, true);
    EXPECT_STREQ(bare["Agent"]["Status"]["Color"].GetString(), "") << "without a host: empty names";
}

TEST(AgentSnapshot, BinaryFormCarriesWhatTheStatusAndCallTypeAllow)
{
    Snapshot s = Sample();
    s.Call2.Type = 4;
    s.Call2.ID = 90;
    s.Call2.Status = 1;
    s.Call2.RingTimer = 700;
    auto file = Store(s);
    CAgentSnapshot back;
    ASSERT_TRUE(Load(*file, back).IsSuccess());
    EXPECT_TRUE(back.SameState(s));
    EXPECT_EQ(back.Time.GetTime(), s.Time.GetTime());
    EXPECT_EQ(back.Agent.LoginDuration, 60000u);
    EXPECT_EQ(back.Call2.RingTimer, 700u);

    // Status 2: no pause, extension, predictive or muted in the bytes.
    Snapshot idle = Sample();
    idle.Agent.Status = 2;
    auto idleFile = Store(idle);
    CAgentSnapshot idleBack;
    idleBack.Agent.Extension = L"stale";
    ASSERT_TRUE(Load(*idleFile, idleBack).IsSuccess());
    EXPECT_EQ(idleBack.Agent.PauseType, -1);
    EXPECT_TRUE(idleBack.Agent.Extension.IsEmpty()) << "loading starts from the defaults";
    EXPECT_EQ(idleBack.Agent.Predictive, 0);

    // Agent id 0 travels alone: version, id, then the two calls and the time.
    Snapshot nobody = Sample();
    nobody.Agent.AgentID = 0;
    nobody.Call.Type = -1;
    auto small = Store(nobody);
    EXPECT_EQ(small->GetLength(), 1u + (1 + 4) + (1 + 4) + (1 + 4) + 8);
    CAgentSnapshot nobodyBack;
    ASSERT_TRUE(Load(*small, nobodyBack).IsSuccess());
    EXPECT_TRUE(nobodyBack.Agent.Name.IsEmpty());

    // A newer version is refused with its number; a cut archive fails.
    CMemFile newer;
    {
        CArchive ar(&newer, CArchive::store);
        ar << BYTE(0) << BYTE(1);
    }
    newer.SeekToBegin();
    CAgentSnapshot refused;
    const CQorError e = Load(newer, refused);
    EXPECT_TRUE(e.IsFailed());
    EXPECT_NE(e.GetDisplayName().Find(L"Unknown serialize version 1"), -1) << CStringA(e.GetDisplayName()).GetString();
    CMemFile cut;
    {
        CArchive ar(&cut, CArchive::store);
        ar << BYTE(0) << BYTE(0) << int(5);
    }
    cut.SeekToBegin();
    EXPECT_TRUE(Load(cut, refused).IsFailed());
}

TEST(AgentSnapshot, DurationsMoveForwardFromTheStamp)
{
    struct Case {
        DWORD elapsed;
        std::int64_t seconds;
    } cases[] = {{1499, 1}, {1500, 2}, {0, 0}, {999, 1}};
    for (const Case& c : cases) {
        Snapshot s = Sample();
        s.UpdateDuration(c.elapsed);
        EXPECT_EQ(s.Time.GetTime() - Sample().Time.GetTime(), c.seconds) << c.elapsed;
    }
    Snapshot s = Sample();
    s.Call2 = Sample().Call;
    s.Call2.Status = 1;
    s.Call.OnHold = 1;
    s.UpdateDuration(1000);
    EXPECT_EQ(s.Agent.LoginDuration, 61000u);
    EXPECT_EQ(s.Agent.StatusDuration, 6000u);
    EXPECT_EQ(s.Call.CallTimer, 10000u);
    EXPECT_EQ(s.Call.HoldTimer, 1000u) << "on hold: the hold timer, not talk";
    EXPECT_EQ(s.Call.TalkTimer, 4000u);
    EXPECT_EQ(s.Call2.RingTimer, 1000u);
    EXPECT_EQ(s.Call2.CallTimer, 10000u);
    EXPECT_EQ(s.Call2.TalkTimer, 4000u);

    Snapshot paused = Sample();
    paused.Agent.Status = 11;
    paused.UpdateDuration(1000);
    EXPECT_EQ(paused.Call.CallTimer, 9000u) << "status 11 stops the call timers";
    EXPECT_EQ(paused.Agent.StatusDuration, 6000u);
    Snapshot loggedOut = Sample();
    loggedOut.Agent.Status = 2;
    loggedOut.UpdateDuration(1000);
    EXPECT_EQ(loggedOut.Agent.LoginDuration, 60000u);

    // The copy measures from the stamp and keeps it.
    Snapshot stamped = Sample();
    stamped.Tick = ::GetTickCount() - 3000;
    std::unique_ptr<CAgentSnapshot> copy(stamped.GetUpdatedCopy());
    EXPECT_GE(copy->Agent.StatusDuration, 8000u);
    EXPECT_EQ(copy->Tick, stamped.Tick);
    EXPECT_TRUE(copy->SameState(stamped));
    copy->Call.TalkTimer = 1;
    EXPECT_TRUE(copy->SameState(stamped)) << "timers are not state";
    copy->Agent.Muted = 1;
    EXPECT_FALSE(copy->SameState(stamped));
}
