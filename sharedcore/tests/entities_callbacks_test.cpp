// Call-backs: the log-on text, the waiting list of call-backs without a
// server id, lock counting with the unblock and update it sends, the
// status counts and list filter, and the server's call-back broadcasts.
#include <gtest/gtest.h>

#include <vector>

#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "testsupport/recordingsink.h"
#include "netlink/protocol/sockmessage.h"
#include "sharedcore/entities/callbacks.h"
#include "sharedcore/framework/appdbsettings.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

// The application's side: binds queue 7, allows queue 8, names queue 7,
// and records what it is asked to send.
class CallBackApp : public CQorAppCommon
{
public:
    CallBackApp() : CQorAppCommon(L"CallBackTest") { SetAgentID(21); }
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
    CString GetQueueNameFromID(int id) override { return id == 7 ? CString(L"Sales North") : CString(); }
    int IsQueueBinded(int id) override { return id == 7 ? 1 : 0; }
    int IsAllowedQueue(int id) override { return id == 8 ? 1 : 0; }
    int GetShowValidCB() override { return showValid; }
    int SendAddCallBack(const CCallBacksPtr& cb) override
    {
        added.push_back(cb->GetCBID());
        return 1;
    }
    int SendUpdateCallBack(const CCallBacksPtr& cb) override
    {
        updated.push_back(cb->GetCBID());
        return 1;
    }
    void SendUnblockCallback(int id) override { unblocked.push_back(id); }

    int showValid = 0;
    std::vector<int> added, updated, unblocked;
};

CCallBacksPtr Personal(int id, int agent, const CQorTime& due = CQorTime(2026, 3, 1, 10, 0, 0))
{
    return new CCallBacks(id, 0, CQorTime(2026, 2, 1, 9, 0, 0), L"SUP1", due, agent, L"0215550100", -1, 7, -1, 0,
                          L"call after lunch");
}

CCallBacksPtr OnQueue(int id, int queue, const CQorTime& due = CQorTime(2026, 3, 1, 10, 0, 0))
{
    return new CCallBacks(id, 1, CQorTime(2026, 2, 1, 9, 0, 0), L"SUP1", due, queue, L"0215559900", -1, queue, -1, 0,
                          L"billing question");
}

// A broadcast built the way the server adds its values: texts plain.
CSockMessagePtr Broadcast(int id, const std::vector<int>& ints)
{
    CSockMessagePtr m(new CSockMessage(static_cast<UINT>(id)));
    for (int v : ints)
        m->AddValue(v);
    return m;
}

CSockMessagePtr Updated(int id, int onQueue, int handler, int queue, int deleted, const CString& clientNo = L"555")
{
    CSockMessagePtr m(new CSockMessage(204));
    m->AddValue(CQorTime(2026, 2, 1, 9, 0, 0));
    m->AddEncryptedString(L"SUP2", 0);
    m->AddEncryptedString(clientNo, 0);
    m->AddValue(onQueue);
    m->AddValue(CQorTime(2026, 4, 1, 12, 0, 0));
    m->AddValue(handler);
    m->AddEncryptedString(L"moved", 1);
    m->AddValue(queue);
    m->AddValue(id);
    m->AddValue(0);
    m->AddValue(deleted);
    return m;
}

CSockMessagePtr Added(int id, int onQueue, int handler, int lead)
{
    CSockMessagePtr m(new CSockMessage(206));
    m->AddValue(CQorTime(2026, 2, 1, 9, 0, 0));
    m->AddEncryptedString(L"SUP2", 1);
    m->AddEncryptedString(L"0215551234", 1);
    m->AddValue(onQueue);
    m->AddValue(CQorTime(2026, 4, 1, 12, 0, 0));
    m->AddValue(handler);
    m->AddEncryptedString(L"new one", 1);
    m->AddValue(7);
    m->AddValue(lead);
    m->AddValue(3001);
    m->AddValue(id);
    m->AddValue(0);
    return m;
}

class Window : public CCallBackWindowSink
{
public:
    void CloseCallBackIfOpen(int id) override { closed.push_back(id); }
    std::vector<int> closed;
};

class CallBacks : public ::testing::Test
{
protected:
    void TearDown() override { CCallBackMng::DestroySingleton(); }
    CallBackApp app;
};

}  // namespace

TEST_F(CallBacks, LoginTextHasTwelveFieldsAndEscapesItsTexts)
{
    const CString s1 = GetSeparator1W(), s2 = GetSeparator2W();
    CCallBacksPtr cb(new CCallBacks(57, 1, CQorTime(2026, 2, 1, 9, 0, 0), L"SUP1", CQorTime(2026, 3, 1, 10, 30, 0), 7,
                                    L"0215550100", 12, 7, 3001, 0, L"ring" + s1 + L"twice"));
    const CString text = cb->GetLoginText();
    const CString expected = L"2026-02-01 09:00:00" + s1 + L"SUP1" + s1 + L"0215550100" + s1 + L"1" + s1 +
                             L"2026-03-01 10:30:00" + s1 + L"7" + s1 + CUtils::ShellEncodeNETMSG(L"ring" + s1 + L"twice") +
                             s1 + L"7" + s1 + L"12" + s1 + L"3001" + s1 + L"57" + s1 + L"0" + s1 + s2;
    EXPECT_STREQ(text.GetString(), expected.GetString());
    CStringArray parts;
    EXPECT_EQ(CUtils::SplitString(text.Left(text.GetLength() - 1), s1, parts, TRUE), 13)
        << "a separator typed into the description stays inside its field";
    EXPECT_STREQ(CUtils::ShellDecodeNETMSG(parts[6]).GetString(), (L"ring" + s1 + L"twice").GetString());
}

TEST_F(CallBacks, NewCallBacksWaitForTheirServerIdUnderTheirStamp)
{
    qortest::RecordingSink* sink = new qortest::RecordingSink();
    GetSharedCoreLog().SetWriterLog(sink);
    CSharedCallBackArray list;
    CLastClientData last;
    last.Set(L"0215550100", 7, 44, 57);
    CCallBacksPtr known(new CCallBacks(L"AG21", last));
    EXPECT_EQ(known->GetCBID(), 57);
    EXPECT_EQ(known->GetdwCBUniqueTS(), static_cast<DWORD>(-1));
    EXPECT_EQ(known->GetBIsForLastClient(), 1);
    EXPECT_EQ(known->GetHandleID(), 7);
    EXPECT_EQ(known->GetLeadID(), 44);
    EXPECT_EQ(list.AddCallBack(known), 1);
    EXPECT_EQ(list.GetCallBack(57), known) << "a call-back with an id goes straight into the index";
    EXPECT_EQ(list.AddCallBack(Personal(57, 21)), 0);
    EXPECT_EQ(list.GetCallBack(57), known) << "the first object stays";
    EXPECT_EQ(list.AddCallBack(nullptr), 0);

    last.Set(L"0215550100", 7, -1, -1);
    CCallBacksPtr fresh(new CCallBacks(L"AG21", last));
    ASSERT_NE(fresh->GetdwCBUniqueTS(), static_cast<DWORD>(-1));
    EXPECT_EQ(list.AddCallBack(fresh), 1);
    EXPECT_EQ(list.GetJustAddedCount(), 1);
    // The same millisecond: the second replaces the first.
    CCallBacksPtr twin(new CCallBacks(-1, 1, CQorTime(), L"AG21", CQorTime(), 7, L"1", -1, 7, -1, 0, L""));
    EXPECT_EQ(list.AddCallBack(twin), 1);
    EXPECT_EQ(list.GetJustAddedCount(), 2) << "the twelve-argument form waits under -1";

    EXPECT_EQ(list.SetCallBackID(12345u, 90), 0);
    EXPECT_EQ(sink->Count(L" AND\n\tCB NOT Found in JustAddedCBs: dwCBUniqueTS='12345', nCBIDInserted='90' "), 1);
    const DWORD stamp = fresh->GetdwCBUniqueTS();
    EXPECT_EQ(list.SetCallBackID(stamp, 90), 1);
    EXPECT_EQ(list.GetCallBack(90), fresh);
    EXPECT_EQ(fresh->GetdwCBUniqueTS(), static_cast<DWORD>(-1));
    EXPECT_EQ(list.SetCallBackID(stamp, 90), 0) << "the stamp is no longer pending";
    EXPECT_EQ(list.GetCallBackCount(), 2);
    GetSharedCoreLog().SetWriterLog(nullptr);
}

TEST_F(CallBacks, LocksAreCountedPerIdAndTheLastOneSendsUnblockAndOneUpdate)
{
    CCallBacksPtr cb = Personal(31, 21);
    {
        CCallBackLockerPtr first(new CCallBackLocker(cb));
        EXPECT_EQ(cb->GetLockedBy(), 21) << "the locker names the logged-on agent";
        {
            CCallBackLockerPtr second(new CCallBackLocker(Personal(31, 21)));  // another object, the same id
            EXPECT_EQ(CCallBackLocker::GetLockCount(31), 2);
            cb->SetDescription(L"changed");
            cb->SetClientNo(L"0215550199");
        }
        EXPECT_TRUE(app.unblocked.empty()) << "the first release only lowers the count";
        EXPECT_EQ(CCallBackLocker::GetLockCount(31), 1);
    }
    EXPECT_EQ(app.unblocked, std::vector<int>{31});
    EXPECT_EQ(app.updated, std::vector<int>{31}) << "two setters, one update";
    EXPECT_EQ(CCallBackLocker::GetLockCount(31), 0);

    // Unchanged: unblock only. A copy of a locker holds a lock of its own.
    {
        CCallBackLocker a(cb);
        CCallBackLocker b(a);
        EXPECT_EQ(CCallBackLocker::GetLockCount(31), 2);
    }
    EXPECT_EQ(app.unblocked, (std::vector<int>{31, 31}));
    EXPECT_EQ(app.updated.size(), 1u);
    // Outside edit mode the setters mark nothing.
    cb->SetDescription(L"again");
    EXPECT_FALSE(cb->IsModified());
}

TEST_F(CallBacks, TheManagersCurrentLockerAndSolvingTheLastCallBack)
{
    CCallBackMng* mng = CCallBackMng::GetInstance();
    EXPECT_EQ(mng, CCallBackMng::GetInstance());
    EXPECT_TRUE(CCallBackMng::IsCreated());
    EXPECT_EQ(mng->SolveLastCB(), 0);
    CCallBacksPtr cb = Personal(40, 21);
    mng->AddCallBack(cb);
    CCallBackLockerPtr locker(new CCallBackLocker(cb));
    EXPECT_EQ(mng->SetCallBack(locker), 1);
    EXPECT_EQ(mng->SetCallBack(locker), 0);
    locker.reset();
    EXPECT_EQ(mng->SolveLastCB(), 1);
    EXPECT_TRUE(cb->IsDeleted());
    cb->SetLockedAgentID(99);
    EXPECT_EQ(mng->SolveLastCB(), 0) << "locked by somebody else: the locker is dropped";
    EXPECT_FALSE(mng->GetCurrentLocker());
    EXPECT_EQ(app.unblocked, std::vector<int>{40});
    EXPECT_EQ(app.updated, std::vector<int>{40});
    CCallBackMng::DestroySingleton();
    EXPECT_FALSE(CCallBackMng::IsCreated());
}

TEST_F(CallBacks, LoginLocksStatusAndFilter)
{
    CSharedCallBackArray list;
    const std::int64_t now = CQorTime::GetCurrentTime().GetTime();
    auto due = [&](int seconds) { return CQorTime(now + seconds); };
    int nearest = 0, overdue = -1, late = -1, dueCount = -1;
    list.CallBackStatus(nearest, overdue, late, dueCount);
    EXPECT_EQ(nearest, 2147483647);
    EXPECT_EQ(overdue + late + dueCount, 0);

    list.AddCallBack(Personal(12, 21, due(-5 * 60 + 20)));   // due
    list.AddCallBack(Personal(15, 21, due(-6 * 60 - 20)));   // late
    list.AddCallBack(Personal(0, 21, due(-61 * 60 - 20)));   // overdue
    list.AddCallBack(Personal(16, 21, due(-30)));            // due, minutes 0
    list.AddCallBack(Personal(17, 21, due(3600)));           // ahead: no class
    list.AddCallBack(OnQueue(18, 9, due(-7200)));            // a queue not bound: skipped
    list.AddCallBack(OnQueue(19, 7, due(-7 * 60 - 20)));     // bound queue: late
    list.CallBackStatus(nearest, overdue, late, dueCount);
    EXPECT_EQ(overdue, 1);
    EXPECT_EQ(late, 2);
    EXPECT_EQ(dueCount, 2);
    EXPECT_EQ(nearest, -61);

    EXPECT_EQ(list.SetLoginCBLocked(L"12,x,15"), 1);
    EXPECT_EQ(list.GetCallBack(12)->GetLockedBy(), CALLBACK_LOCKED_AT_LOGIN);
    EXPECT_EQ(list.GetCallBack(15)->GetLockedBy(), CALLBACK_LOCKED_AT_LOGIN);
    EXPECT_EQ(list.GetCallBack(0)->GetLockedBy(), CALLBACK_LOCKED_AT_LOGIN) << "x reads as call-back 0";
    EXPECT_EQ(list.GetCallBack(16)->GetLockedBy(), -1);

    struct Case {
        CCallBacksPtr cb;
        int filter;
        const wchar_t* search;
        int valid;
    };
    CCallBacksPtr named = Personal(50, 21);
    named->SetClientNo(L"0215550055");
    CCallBacksPtr described = Personal(51, 21);
    described->SetDescription(L"ask for 55 minutes");
    const Case cases[] = {
        {OnQueue(60, 7), CALLBACK_FILTER_PERSONAL, L"", 0},
        {OnQueue(60, 7), CALLBACK_FILTER_QUEUE, L"", 1},
        {OnQueue(60, 8), CALLBACK_FILTER_ALL, L"", 1},       // allowed, not bound
        {OnQueue(60, 9), CALLBACK_FILTER_ALL, L"", 0},       // neither
        {Personal(61, 21), CALLBACK_FILTER_QUEUE, L"", 0},
        {Personal(61, 21), 0, L"", 0},
        {named, CALLBACK_FILTER_ALL, L"55", 1},
        {described, CALLBACK_FILTER_ALL, L"55", 1},
        {described, CALLBACK_FILTER_ALL, L"LUNCH", 0},
        {Personal(62, 21), CALLBACK_FILTER_ALL, L"LUNCH", 1},  // upper-cased description
        {OnQueue(63, 7), CALLBACK_FILTER_ALL, L"NORTH", 1},    // the queue's name
        {Personal(64, 21), CALLBACK_FILTER_ALL, L"lunch", 0},  // the search text is taken as given
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cb->IsValidCallBack(c.filter, c.search), c.valid) << c.cb->GetCBID() << " " << c.filter;
    CCallBacksPtr deleted = Personal(65, 21);
    deleted->SetBIsDeleted(1);
    EXPECT_EQ(deleted->IsValidCallBack(CALLBACK_FILTER_ALL, L""), 1);
    app.showValid = 1;
    EXPECT_EQ(deleted->IsValidCallBack(CALLBACK_FILTER_ALL, L""), 0);

    std::vector<CCallBacksPtr> filtered;
    list.GetFilteredCallbacks(filtered, CALLBACK_FILTER_QUEUE, L"");
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0]->GetCBID(), 19);
    EXPECT_TRUE(list.IsCallTraceIDinCallBacks(-1));
    EXPECT_FALSE(list.IsCallTraceIDinCallBacks(3001));

    list.StopHashing();
    list.StopHashing();
    for (int id = 1000; id < 6000; ++id)
        list.AddCallBack(Personal(id, 21));
    list.StartHashing();
    list.StartHashing();
    EXPECT_EQ(list.GetCallBackCount(), 5007);
    EXPECT_EQ(list.GetCallBack(4321)->GetCBID(), 4321);
}

TEST_F(CallBacks, BroadcastsAddUpdateDeleteLockAndUnlock)
{
    CCallBackMng* mng = CCallBackMng::GetInstance();
    // Another agent's personal call-back is none of ours; a queue one is.
    EXPECT_EQ(mng->OnCallBackAdded(Added(70, 0, 22, 5).get(), 21), 0);
    EXPECT_EQ(mng->OnCallBackAdded(Added(71, 0, 21, 0).get(), 21), 1);
    EXPECT_EQ(mng->OnCallBackAdded(Added(72, 1, 7, 9).get(), 21), 1);
    ASSERT_TRUE(mng->GetCallBack(71));
    CCallBacksPtr cb = mng->GetCallBack(71);
    EXPECT_EQ(cb->GetLeadID(), -1) << "a lead below 1 is none";
    EXPECT_EQ(mng->GetCallBack(72)->GetLeadID(), 9);
    EXPECT_STREQ(cb->GetClientNo().GetString(), L"0215551234") << "encrypted texts are read in clear";
    EXPECT_STREQ(cb->GetDescNotEnc().GetString(), L"new one");
    EXPECT_EQ(cb->GetCallTraceID(), 3001);

    // A missing required value fails the whole message and changes nothing.
    CSockMessagePtr shortAdd(new CSockMessage(206));
    shortAdd->AddValue(CQorTime(2026, 2, 1, 9, 0, 0));
    EXPECT_EQ(mng->OnCallBackAdded(shortAdd.get(), 21), 0);
    EXPECT_EQ(mng->OnCallBackAdded(nullptr, 21), 0);

    // Updates: an unknown personal one of another agent is ignored; a known
    // one that passes to another agent is updated, then dropped.
    EXPECT_EQ(mng->OnCallBackUpdated(Updated(80, 0, 22, 7, 0).get(), 21), 0);
    EXPECT_FALSE(mng->GetCallBack(80));
    {
        CCallBackLocker locker(cb);
        EXPECT_EQ(mng->OnCallBackUpdated(Updated(71, 0, 21, 7, 0, L"0215550777").get(), 21), 1);
        EXPECT_STREQ(cb->GetClientNo().GetString(), L"0215550777");
        EXPECT_EQ(cb->GetLeadID(), -1);
        EXPECT_EQ(cb->GetCallTraceID(), 3001) << "an update leaves the call trace";
        EXPECT_TRUE(cb->IsModified());
    }
    EXPECT_EQ(app.updated, std::vector<int>{71});
    EXPECT_EQ(mng->OnCallBackUpdated(Updated(71, 0, 22, 7, 0).get(), 21), 1);
    EXPECT_EQ(cb->GetHandleID(), 22);
    EXPECT_FALSE(mng->GetCallBack(71));

    // Locks from the server, and unlocks: the window closes only ours.
    EXPECT_EQ(mng->OnCallBackLocked(Broadcast(104, {72, 21}).get()), 1);
    EXPECT_EQ(mng->GetCallBack(72)->GetLockedBy(), 21);
    EXPECT_EQ(mng->OnCallBackLocked(Broadcast(104, {99, 21}).get()), 0);
    EXPECT_EQ(mng->OnCallBackLocked(Broadcast(104, {72}).get()), 0);
    Window window;
    EXPECT_EQ(mng->OnCallBackUnLocked(Broadcast(105, {72, 0}).get(), 21, &window), 1);
    EXPECT_EQ(window.closed, std::vector<int>{72});
    EXPECT_EQ(mng->GetCallBack(72)->GetLockedBy(), -1);
    mng->GetCallBack(72)->SetLockedAgentID(30);
    EXPECT_EQ(mng->OnCallBackUnLocked(Broadcast(105, {72, 0}).get(), 21, &window), 1);
    EXPECT_EQ(window.closed.size(), 1u) << "another agent's lock: the window is left alone";
    EXPECT_EQ(mng->GetCallBack(72)->GetLockedBy(), -1);

    // Deletes: marked, then removed.
    EXPECT_EQ(mng->OnCallBackDeleted(Broadcast(103, {72, 1}).get()), 1);
    EXPECT_TRUE(mng->GetCallBack(72)->IsDeleted());
    EXPECT_EQ(mng->OnCallBackDeleted(Broadcast(103, {72, 0}).get()), 1);
    EXPECT_FALSE(mng->GetCallBack(72));
    EXPECT_EQ(mng->OnCallBackDeleted(Broadcast(103, {72, 0}).get()), 0);
    EXPECT_EQ(mng->OnCallBackDeleted(Broadcast(103, {72}).get()), 0);
}
