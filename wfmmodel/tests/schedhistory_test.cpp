// Automatic-scheduling history: recording, removal by interval, reset by
// date, selection of agents, and the archive forms built by hand.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmschedhistory.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/testresources.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

std::vector<std::pair<std::int64_t, int>> Weeks(const CWfmAutoScheduleHistoryAgent& a)
{
    std::vector<std::pair<std::int64_t, int>> out;
    for (int i = 0; i < a.GetWeeklyAllocations().GetCount(); ++i)
        out.emplace_back(a.GetWeeklyAllocations()[i].m_weekStart.GetTime(), a.GetWeeklyAllocations()[i].m_value);
    return out;
}

std::vector<std::int64_t> Days(const CWfmAutoScheduleHistoryAgent& a)
{
    std::vector<std::int64_t> out;
    for (int i = 0; i < a.GetAllocatedDays().GetCount(); ++i)
        out.push_back(a.GetAllocatedDays()[i].GetTime());
    return out;
}

CQorTime Next(const CQorTime& t)
{
    CQorTime n = t;
    n.AddSeconds(86400);
    return n;
}

TEST(WfmSchedHistoryTest, WeekEntriesCompareByWeekOnly)
{
    const CWfmAutoScheduleWeekHistoryData a(T(2024, 3, 4), 4), b(T(2024, 3, 4), 2), copy(a);
    EXPECT_TRUE(a == a);
    EXPECT_TRUE(a == copy);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a > b);
    EXPECT_FALSE(b > a);
    EXPECT_FALSE(a > a);
    EXPECT_TRUE(CWfmAutoScheduleWeekHistoryData(T(2024, 3, 11), 0) > a);
    const CWfmAutoScheduleWeekHistoryData unset;
    EXPECT_EQ(unset.m_value, -1);
    EXPECT_EQ(unset.m_weekStart, GetKWFM_INVALID_TIME());
    ExpectGolden(a, B().u8(0).time(T(2024, 3, 4)).i32(4), [] { return CWfmAutoScheduleWeekHistoryData(); });
    ExpectTruncationsFail(B().u8(0).time(T(2024, 3, 4)).i32(4), [] { return CWfmAutoScheduleWeekHistoryData(); });
}

TEST(WfmSchedHistoryTest, RecordingKeepsOrderAndRepeats)
{
    CWfmAutoScheduleHistory h;
    EXPECT_FALSE(h.IsModified());
    EXPECT_FALSE(h.GetAgentHistoryData(5));
    h.AddWeeklyAllocationData(5, 4, T(2024, 3, 11));
    h.SetModified(0);
    h.AddWeeklyAllocationData(5, 4, T(2024, 3, 11));  // same entry: nothing inserted
    EXPECT_EQ(h.IsModified(), 1);                     // still marked
    h.AddWeeklyAllocationData(5, 2, T(2024, 3, 11));
    h.AddWeeklyAllocationData(5, 7, T(2024, 3, 4));
    h.AddWeeklyAllocationData(5, -1, T(2024, 3, 18));
    const auto agent = h.GetAgentHistoryData(5);
    ASSERT_TRUE(agent);
    const std::vector<std::pair<std::int64_t, int>> want = {{T(2024, 3, 4).GetTime(), 7},
                                                            {T(2024, 3, 11).GetTime(), 4},
                                                            {T(2024, 3, 11).GetTime(), 2},
                                                            {T(2024, 3, 18).GetTime(), -1}};
    EXPECT_EQ(Weeks(*agent), want);

    h.AddWeedayAllocationData(5, T(2024, 3, 6));
    h.AddWeedayAllocationData(5, T(2024, 3, 5));
    h.AddWeedayAllocationData(5, T(2024, 3, 6));
    EXPECT_EQ(Days(*agent), (std::vector<std::int64_t>{T(2024, 3, 5).GetTime(), T(2024, 3, 6).GetTime()}));
}

TEST(WfmSchedHistoryTest, RemoveAndResetPerAgent)
{
    const CQorTime w1 = T(2024, 3, 4), w2 = T(2024, 3, 11), w3 = T(2024, 3, 18), w4 = T(2024, 3, 25);
    CWfmAutoScheduleHistory h;
    for (const CQorTime& w : {w1, w2, w3, w4}) {
        h.AddWeeklyAllocationData(1, 3, w);
        h.AddWeedayAllocationData(1, w);
    }
    h.AddWeedayAllocationData(1, T(2024, 3, 12));
    auto agent = h.GetAgentHistoryData(1);
    CWfmTimeInterval inside;
    inside.m_start = w2;
    inside.m_end = w3;
    EXPECT_EQ(agent->RemoveAllocationData(inside), 1);
    EXPECT_EQ(Weeks(*agent), (std::vector<std::pair<std::int64_t, int>>{{w1.GetTime(), 3}, {w4.GetTime(), 3}}));
    EXPECT_EQ(Days(*agent), (std::vector<std::int64_t>{w1.GetTime(), w4.GetTime()}));
    EXPECT_EQ(agent->RemoveAllocationData(inside), 0);

    CWfmAutoScheduleHistory r;
    for (const CQorTime& w : {w1, w2, w3, w4}) {
        r.AddWeeklyAllocationData(1, 3, w);
        r.AddWeedayAllocationData(1, Next(w));
    }
    auto ra = r.GetAgentHistoryData(1);
    EXPECT_EQ(ra->ResetAllocationData(w2), 1);
    EXPECT_EQ(Weeks(*ra), (std::vector<std::pair<std::int64_t, int>>{{w3.GetTime(), 3}, {w4.GetTime(), 3}}));
    // The day after w1 goes, the day after w2 is later than w2 and stays.
    EXPECT_EQ(Days(*ra), (std::vector<std::int64_t>{Next(w2).GetTime(),
                                                    Next(w3).GetTime(),
                                                    Next(w4).GetTime()}));
    EXPECT_EQ(ra->ResetAllocationData(w1), 0);
}

class WfmSchedHistorySelectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        intrusive_ptr<TestResources> res(new TestResources);
        res->users = res->agents = {1, 2, 3};
        GetCWfmExternalRes() = res;
        intrusive_ptr<CWfmWorkforceGroupsList> groups(new CWfmWorkforceGroupsList);
        groups->Add(new CWfmWorkforceGroup(7));
        groups->AddAgentToGroup(2, 7, T(2024, 3, 10));
        m_data.SetWorkforceGroups(groups);
    }
    void TearDown() override { GetCWfmExternalRes().reset(); }
    TestContainer m_data;
};

TEST_F(WfmSchedHistorySelectTest, TargetsSelectAgentsAtTheTime)
{
    const CQorTime w1 = T(2024, 3, 4), w2 = T(2024, 3, 11);
    CWfmAutoScheduleHistory h;
    for (int agent : {1, 2, 3}) {
        h.AddWeeklyAllocationData(agent, 0, w1);
        h.AddWeeklyAllocationData(agent, 0, w2);
    }
    CWfmHumanResIdentifierSortArray group;
    group.AddUnique(CWfmHumanResIdentifier(7, 102));
    CWfmTimeInterval early, late;
    early.m_start = T(2024, 3, 1);
    early.m_end = w2;
    // Agent 2 joins the group on the 10th: not a member at the interval's start.
    h.SetModified(0);
    h.RemoveAllocationData(early, group, m_data);
    EXPECT_EQ(h.IsModified(), 0);
    EXPECT_EQ(h.GetAgentHistoryData(2)->GetWeeklyAllocations().GetCount(), 2);
    late.m_start = w2;
    late.m_end = w2;
    h.RemoveAllocationData(late, group, m_data);
    EXPECT_EQ(h.IsModified(), 1);
    EXPECT_EQ(h.GetAgentHistoryData(2)->GetWeeklyAllocations().GetCount(), 1);
    EXPECT_EQ(h.GetAgentHistoryData(1)->GetWeeklyAllocations().GetCount(), 2);

    // An empty target list applies to every agent.
    h.SetModified(0);
    h.ResetAllocationData(w1, CWfmHumanResIdentifierSortArray(), m_data);
    EXPECT_EQ(h.IsModified(), 1);
    EXPECT_EQ(h.GetAgentHistoryData(1)->GetWeeklyAllocations().GetCount(), 1);
    EXPECT_EQ(h.GetAgentHistoryData(2)->GetWeeklyAllocations().GetCount(), 0);
    EXPECT_EQ(h.GetAgentHistoryData(3)->GetWeeklyAllocations().GetCount(), 1);
}

TEST(WfmSchedHistoryTest, ArchiveFormsByHand)
{
    const CQorTime w1 = T(2024, 3, 4), w2 = T(2024, 3, 11), d1 = T(2024, 3, 5);
    CWfmAutoScheduleHistory h;
    h.AddWeeklyAllocationData(3, 9, w2);
    h.AddWeeklyAllocationData(3, -1, w1);
    h.AddWeedayAllocationData(3, d1);
    h.AddWeeklyAllocationData(8, 1, w1);
    const Bytes agent3 = B().u8(1).i32(2).u8(0).time(w1).i32(-1).u8(0).time(w2).i32(9).i32(1).time(d1);
    const Bytes agent8 = B().u8(1).i32(1).u8(0).time(w1).i32(1).i32(0);
    const Bytes golden = B().u8(0).i32(2).i32(3).bytes(agent3).i32(8).bytes(agent8);
    CQorError err;
    EXPECT_EQ(Store([&](CArchive& ar) { err = h.SerializeQor(ar); }), golden);
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(h.IsModified(), 0);

    CWfmAutoScheduleHistory back;
    back.SetModified(1);
    std::size_t consumed = 0;
    Load(golden, [&](CArchive& ar) { err = back.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, golden.size());
    EXPECT_EQ(back.IsModified(), 0);
    ASSERT_EQ(back.GetData().size(), 2u);
    EXPECT_EQ(Weeks(*back.GetAgentHistoryData(3)), Weeks(*h.GetAgentHistoryData(3)));
    EXPECT_EQ(Days(*back.GetAgentHistoryData(3)), Days(*h.GetAgentHistoryData(3)));
    EXPECT_EQ(Store([&](CArchive& ar) { back.SerializeQor(ar); }), golden);

    // Version 0 agent: the days stay empty. Stored week order is kept, and
    // version 1 days are inserted in order with repeats kept.
    CWfmAutoScheduleHistoryAgent v0;
    Load(B().u8(0).i32(2).u8(0).time(w2).i32(1).u8(0).time(w1).i32(2),
         [&](CArchive& ar) { err = v0.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(Weeks(v0), (std::vector<std::pair<std::int64_t, int>>{{w2.GetTime(), 1}, {w1.GetTime(), 2}}));
    EXPECT_TRUE(Days(v0).empty());
    CWfmAutoScheduleHistoryAgent v1;
    Load(B().u8(1).i32(0).i32(3).time(w2).time(w1).time(w2), [&](CArchive& ar) { err = v1.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(Days(v1), (std::vector<std::int64_t>{w1.GetTime(), w2.GetTime(), w2.GetTime()}));

    // An entry without a history object is written as an empty agent.
    CWfmAutoScheduleHistory withEmpty;
    const_cast<CWfmAutoScheduleHistory::Map&>(withEmpty.GetData())[4] = nullptr;
    EXPECT_EQ(Store([&](CArchive& ar) { withEmpty.SerializeQor(ar); }),
              (Bytes)B().u8(0).i32(1).i32(4).u8(1).i32(0).i32(0));

    // Unknown version; a count larger than the bytes left is refused before
    // anything is allocated and leaves the map as it was.
    Load(B().u8(1).i32(0), [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    Load(B().u8(0).i32(100000000).i32(3), [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(back.GetData().size(), 2u);
    EXPECT_EQ(back.IsModified(), 0);
    CWfmAutoScheduleHistoryAgent huge;
    Load(B().u8(1).i32(0).i32(0x7fffffff), [&](CArchive& ar) { err = huge.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());

    // An agent whose own form fails ends the read; the history keeps what it held.
    CWfmAutoScheduleHistory partial;
    Load(B().u8(0).i32(2).i32(3).u8(7).i32(4).bytes(agent8), [&](CArchive& ar) { err = partial.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_TRUE(partial.GetData().empty());
}

}  // namespace
