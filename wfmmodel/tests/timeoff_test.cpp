// Time-off requests: period ends in days and minutes, overlap and removal
// tests at their edges, state changes, clean-up, agents' lists and the
// three archive versions.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmtimeoff.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

// Daylight-saving cases need a zone that has them.
class TimeOffTest : public ::testing::Test
{
protected:
    wfmtest::PinnedZone m_zone{"Europe/Berlin"};
};

intrusive_ptr<CWfmTimeOffRequest> Request(int id, const CQorTime& start, int value, int type = 0,
                                          int status = KWFM_TIME_OFF_REQ_PENDING)
{
    intrusive_ptr<CWfmTimeOffRequest> r(new CWfmTimeOffRequest(id));
    r->SetStartDate(start);
    r->SetPeriodValue(value);
    r->SetPeriodType(type);
    r->SetStatus(status);
    return r;
}

CWfmTimeInterval Span(const CQorTime& a, const CQorTime& b)
{
    CWfmTimeInterval i;
    i.m_start = a;
    i.m_end = b;
    return i;
}

TEST_F(TimeOffTest, PeriodEndsOverlapsAndDays)
{
    const CQorTime day(2024, 3, 4, 0, 0, 0);
    EXPECT_EQ(Request(1, day, 1)->GetPeriodEnd(), CQorTime(2024, 3, 4, 23, 59, 59));
    EXPECT_EQ(Request(1, day, 3)->GetPeriodEnd(), CQorTime(2024, 3, 6, 23, 59, 59));
    // Whole days over the change to summer time end at 23:59:59 local.
    EXPECT_EQ(Request(1, CQorTime(2024, 3, 30, 0, 0, 0), 2)->GetPeriodEnd(), CQorTime(2024, 3, 31, 23, 59, 59));

    auto empty = Request(1, day, 0);
    EXPECT_EQ(empty->GetPeriodEnd().GetTime(), day.GetTime() - 1);
    EXPECT_FALSE(empty->IsTimeOffTime(Span(day, CQorTime(2024, 3, 5, 0, 0, 0))));
    CArray<CQorTime> days;
    EXPECT_EQ(empty->GetTimeOffRequestDays(days), 0);
    CWfmTimeInterval cut;
    EXPECT_EQ(empty->GetIntersectionInterval(Span(day, CQorTime(2024, 3, 5, 0, 0, 0)), cut), 0);

    EXPECT_EQ(Request(1, day, 3)->GetTimeOffRequestDays(days), 1);
    EXPECT_EQ(days.GetSize(), 3);
    EXPECT_EQ(days[2], CQorTime(2024, 3, 6, 0, 0, 0));
    days.RemoveAll();
    EXPECT_EQ(Request(1, CQorTime(2024, 3, 4, 9, 0, 0), 600, 1)->GetTimeOffRequestDays(days), 1);
    EXPECT_EQ(days.GetSize(), 1);

    auto minutes = Request(2, CQorTime(2024, 3, 4, 9, 0, 0), 90, 1);
    EXPECT_EQ(minutes->GetPeriodEnd(), CQorTime(2024, 3, 4, 10, 30, 0));
    EXPECT_TRUE(minutes->IsTimeOffTime(Span(CQorTime(2024, 3, 4, 10, 29, 0), CQorTime(2024, 3, 4, 11, 0, 0))));
    EXPECT_FALSE(minutes->IsTimeOffTime(Span(CQorTime(2024, 3, 4, 10, 30, 0), CQorTime(2024, 3, 4, 11, 0, 0))));
    EXPECT_FALSE(minutes->IsRequestExpired(CQorTime(2024, 3, 4, 10, 30, 0)));
    EXPECT_TRUE(minutes->IsRequestExpired(CQorTime(2024, 3, 4, 10, 30, 1)));
    ASSERT_EQ(minutes->GetIntersectionInterval(Span(CQorTime(2024, 3, 4, 10, 0, 0), CQorTime(2024, 3, 4, 12, 0, 0)), cut), 1);
    EXPECT_EQ(cut.m_start, CQorTime(2024, 3, 4, 10, 0, 0));
    EXPECT_EQ(cut.m_end, CQorTime(2024, 3, 4, 10, 30, 0));

    const CQorTime d(2024, 3, 10, 0, 0, 0), next(2024, 3, 11, 0, 0, 0);
    auto endsAtD = Request(3, CQorTime(2024, 3, 9, 23, 0, 0), 60, 1);
    EXPECT_EQ(endsAtD->CanRemoveFromList(Span(d, next)), 0);
    EXPECT_EQ(Request(4, next, 1)->CanRemoveFromList(Span(d, next)), 1);
}

TEST_F(TimeOffTest, StatesActivityAndCleanUp)
{
    const CQorTime day(2024, 3, 4, 0, 0, 0);
    CWfmTimeOffRequestsList list;
    auto pending = Request(1, day, 1);
    pending->SetIsActive(0);
    list.Add(pending);
    const CWfmTimeInterval wholeDay = Span(day, CQorTime(2024, 3, 5, 0, 0, 0));
    EXPECT_FALSE(list.GetActiveAgRequest(wholeDay));
    pending->SetStatus(KWFM_TIME_OFF_REQ_APPROVED);
    EXPECT_EQ(list.GetActiveAgRequest(wholeDay), pending);

    auto cancelMe = Request(2, day, 1);
    cancelMe->GetEvent()->SetEventID(77);
    list.Add(cancelMe);
    int eventId = -5, removed = 0;
    EXPECT_EQ(list.UpdateTimeOffRequestState(KWFM_TIME_OFF_REQ_CANCELED, 2, 9, eventId, removed), 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(eventId, 77);
    EXPECT_FALSE(list.GetRequestByID(2));
    eventId = -5;
    removed = 0;
    EXPECT_EQ(list.UpdateTimeOffRequestState(KWFM_TIME_OFF_REQ_CANCELED, 1, 9, eventId, removed), 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(eventId, -5);
    EXPECT_EQ(pending->GetStatus(), KWFM_TIME_OFF_REQ_CANCELED);
    EXPECT_EQ(pending->GetSupervisorID(), 9);
    EXPECT_EQ(list.UpdateTimeOffRequestState(1, 99, 9, eventId, removed), 0);

    CWfmTimeOffRequestsList clean;
    auto inactive = Request(1, day, 1, 0, KWFM_TIME_OFF_REQ_APPROVED);
    inactive->SetIsActive(0);
    auto ended = Request(2, CQorTime(2024, 3, 1, 0, 0, 0), 1, 0, KWFM_TIME_OFF_REQ_APPROVED);
    auto rejected = Request(3, day, 2, 0, KWFM_TIME_OFF_REQ_REJECTED);
    auto approved = Request(4, day, 2, 0, KWFM_TIME_OFF_REQ_APPROVED);
    for (const auto& r : {inactive, ended, rejected, approved})
        clean.Add(r);
    clean.RemoveInactiveTimeOffReqs(GetINVALID_TIME(), {});
    EXPECT_EQ(clean.GetCount(), 4);
    clean.RemoveInactiveTimeOffReqs(CQorTime(2024, 3, 4, 12, 0, 0), {});
    EXPECT_EQ(clean.GetCount(), 2);
    clean.RemoveInactiveTimeOffReqs(CQorTime(2024, 3, 4, 12, 0, 0), {0, 1});
    ASSERT_EQ(clean.GetCount(), 1);
    EXPECT_EQ(clean.GetAt(0), approved);

    // Equality by identity: a copy is not equal, a list of the same objects is.
    CWfmTimeOffRequestsList copy(clean);
    EXPECT_TRUE(copy != clean);
    CWfmTimeOffRequestsList same;
    same.ReplaceRequestsList(clean);
    EXPECT_TRUE(same == clean);
    EXPECT_EQ(clean.GetReqListInterval().m_end, CQorTime(2024, 3, 5, 23, 59, 59));
}

TEST_F(TimeOffTest, AgentsListsLookupsAndAgentSet)
{
    const CQorTime day(2024, 3, 4, 0, 0, 0);
    CWfmAgentsTimeOffRequestsList agents;
    agents.AddNewRequest(Request(10, day, 1, 0, KWFM_TIME_OFF_REQ_APPROVED), 5);
    agents.AddNewRequest(Request(11, day, 1), 7);
    EXPECT_EQ(agents.GetReqAgentID(11), 7);
    EXPECT_EQ(agents.GetReqAgentID(12), -1);
    int agent = -1;
    EXPECT_TRUE(agents.GetRequestByID(10, agent));
    EXPECT_EQ(agent, 5);
    const CWfmTimeInterval wholeDay = Span(day, CQorTime(2024, 3, 5, 0, 0, 0));
    EXPECT_TRUE(agents.GetActiveAgRequest(5, wholeDay));
    EXPECT_FALSE(agents.GetActiveAgRequest(6, wholeDay));
    intrusive_ptr<CWfmTimeOffRequestsList> out(new CWfmTimeOffRequestsList());
    EXPECT_EQ(agents.GetAgentRequestsInInterval(7, wholeDay, out), 1);
    intrusive_ptr<CWfmTimeOffRequestsList> none;
    EXPECT_EQ(agents.GetAgentRequestsInInterval(7, wholeDay, none), 0);

    CArray<int, int> ids;
    ids.Add(3);
    ids.Add(5);
    EXPECT_EQ(agents.SetAgentIDs(ids), 1);
    EXPECT_FALSE(agents.GetAgentRequestsList(7));
    ASSERT_TRUE(agents.GetAgentRequestsList(3));
    EXPECT_EQ(agents.GetAgentRequestsList(3)->GetCount(), 0);
    EXPECT_EQ(agents.SetAgentIDs(ids), 0);
}

TEST_F(TimeOffTest, ArchiveVersionsAndCollections)
{
    const CQorTime start(static_cast<std::int64_t>(1709506800)), unset = GetINVALID_TIME();
    auto r = Request(8, start, 2, 0, KWFM_TIME_OFF_REQ_APPROVED);
    r->SetSupervisorID(3);
    r->SetTimeOffTypeID(4);
    r->SetRequestDate(CQorTime(static_cast<std::int64_t>(1709000000)));
    const Bytes v0 = B()
                         .i32(8).i32(3).i32(4).i32(1).time(start).i32(0).i32(2)
                         .i32(0).i32(0).time(unset).str(u"").str(u"").i32(1).i32(0);
    const Bytes details = B().u8(1).i32(-1).str(u"").str(u"").str(u"").i32(-1).i32(0);
    const Bytes event = B().u8(0).i32(-1).i32(-1).i32(5).str(u"").bytes(details).u8(0).i32(0).u8(0).i32(0);
    const Bytes golden = B().u8(2).bytes(v0).bytes(details).bytes(event).i64(1709000000);
    ExpectGolden(*r, golden, [] { return CWfmTimeOffRequest(); });
    ExpectTruncationsFail(golden, [] { return CWfmTimeOffRequest(); });

    CWfmTimeOffRequest old;
    CQorError err;
    Load(B().u8(0).bytes(v0).get(), [&](CArchive& ar) { err = old.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(old.GetEvent()->GetEventType(), KWFM_EVENT_TIME_OFF_REQUEST);
    EXPECT_FALSE(old.GetRequestDate().IsValid());
    EXPECT_EQ(old.GetPeriodValue(), 2);

    // A repeated id keeps the later request, placed last; an agent entry
    // stored as absent is skipped.
    const Bytes list = B().u8(0).i32(2).bytes(golden).bytes(golden).get();
    CWfmTimeOffRequestsList read;
    Load(list, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(read.GetCount(), 1);
    CWfmAgentsTimeOffRequestsList agents;
    Load(B().u8(0).i32(2).i32(0).i32(1).i32(42).bytes(list).get(), [&](CArchive& ar) { err = agents.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(agents.GetItemCount(), 1);
    EXPECT_EQ(agents.GetReqAgentID(8), 42);

    CWfmTimeOffRequest bad;
    Load(B().u8(3).get(), [&](CArchive& ar) { err = bad.SerializeQor(ar); });
    EXPECT_EQ(err.GetDisplayName(), L"Unknown serialize version 3");
}

}  // namespace
