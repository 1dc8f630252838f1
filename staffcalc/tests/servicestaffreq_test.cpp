// A service's requirement records over a period: setting and removing
// intervals, day statistics, required work time and the stored form.
#include <gtest/gtest.h>

#include "staffcalc/staffing/servicedatastream.h"
#include "staffcalc/staffing/servicestaffreqdata.h"
#include "wfmmodel/core/wfmdaykeys.h"
#include "wfmmodel/settings/wfmscheduletimedata.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

CKwfmStaffReq Req(int base, double req)
{
    CKwfmStaffReq r;
    r.SetComputedValue(base, req);
    return r;
}

// Year, month from 0, day from 0 and the interval index of a grid time.
struct Slot
{
    int year, month, day, interval;
};
Slot SlotOf(const CWfmScheduleTimeData& grid, const CQorTime& t)
{
    return {t.GetYear(), t.GetMonth() - 1, t.GetDay() - 1, grid.GetDaytimeIntervalIdx(t)};
}

TEST(ServiceStaffReqTest, SettingAnIntervalRaisesTheFlagOnlyOnChange)
{
    CServiceStaffRequirementsInData d;
    d.SetStaffingDaytime(2026, 2, 9, 4, CKwfmStaffReq());
    EXPECT_FALSE(d.IsModified());
    d.SetStaffingDaytime(2026, 2, 9, 4, Req(3, 2.5));
    EXPECT_TRUE(d.IsModified());
    EXPECT_EQ(d.GetStaffingDaytime(2026, 2, 9, 4).GetBaseStaff(), 3);
    d.ResetModified();
    d.SetStaffingDaytime(2026, 2, 9, 4, Req(3, 2.50001));
    EXPECT_FALSE(d.IsModified());
    d.SetStaffingDaytime(2026, 2, 9, 4, CKwfmStaffReq());
    EXPECT_TRUE(d.IsModified());
    EXPECT_EQ(&d.GetStaffingDaytime(2026, 2, 9, 4), &KWFM_STAFF_REQUIREMENTS_DEF);

    // An outbound requirement with only campaign figures counts as empty.
    CServiceStaffRequirementsOutData out;
    CKwfmStaffReqOut o;
    o.SetComputedValue(1, 1.0);
    out.SetStaffingDaytime(2026, 2, 9, 4, o);
    CKwfmStaffReqOut campaignsOnly;
    campaignsOnly.m_campaigns.SetAt(5, new CKwfmStaffReqCampaignOut);
    out.SetStaffingDaytime(2026, 2, 9, 4, campaignsOnly);
    EXPECT_EQ(&out.GetStaffingDaytime(2026, 2, 9, 4), &KWFM_STAFF_REQUIREMENTS_OUT_DEF);
}

TEST(ServiceStaffReqTest, RemovalsFromAPointOn)
{
    CServiceStaffRequirementsInData d;
    CKwfmStaffReq withUser = Req(3, 2.5);
    withUser.SetUserValue(4, 3.5);
    d.SetStaffingDaytime(2026, 2, 9, 3, withUser);   // one interval before the point
    d.SetStaffingDaytime(2026, 2, 9, 4, withUser);   // at the point
    d.SetStaffingDaytime(2026, 3, 0, 0, withUser);   // a later month
    d.SetStaffingDaytime(2026, 2, 10, 0, Req(1, 1));  // later, no user value
    d.ResetModified();

    d.RemoveUserStaffRequirements(2026, 2, 9, 4);
    EXPECT_TRUE(d.IsModified());
    EXPECT_EQ(d.GetStaffingDaytime(2026, 2, 9, 3).GetBaseStaff(), 4);
    EXPECT_EQ(d.GetStaffingDaytime(2026, 2, 9, 4).GetBaseStaff(), 3);
    EXPECT_EQ(d.GetStaffingDaytime(2026, 3, 0, 0).GetStaffReq(), 2.5);
    d.ResetModified();
    d.RemoveUserStaffRequirements(2026, 2, 9, 4);  // nothing left to remove
    EXPECT_FALSE(d.IsModified());

    d.RemovePredictions(2027, 0, 0, 0);  // after the last interval
    EXPECT_FALSE(d.IsModified());
    d.RemovePredictions(2026, 2, 9, 4);
    EXPECT_TRUE(d.IsModified());
    EXPECT_EQ(d.GetRequirements().GetCount(), 1);
    EXPECT_FALSE(d.GetStaffingDaytime(2026, 2, 9, 3).IsEmpty());
    d.RemovePredictions(2026, 0, 0, 0);
    EXPECT_EQ(d.GetRequirements().GetCount(), 0);
}

class ServiceStaffReqGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_grid = new CWfmScheduleTimeData(15);
        m_grid->InitTimeInterval(CWfmTimeInterval(T(2026, 3, 10), T(2026, 3, 11)), m_data);
        ASSERT_GE(m_grid->GetNbConfigDays(), 1);
        ASSERT_GE(m_grid->GetWorkingIntervals(0).GetCount(), 40);
    }
    void Set(int index, const CKwfmStaffReq& r)
    {
        const Slot s = SlotOf(*m_grid, m_grid->GetWorkingIntervals(0).m_entries[index]);
        m_req.SetStaffingDaytime(s.year, s.month, s.day, s.interval, r);
    }

    TestContainer m_data;
    intrusive_ptr<CWfmScheduleTimeData> m_grid;
    CServiceStaffRequirementsInData m_req;
};

TEST_F(ServiceStaffReqGridTest, DayStatistics)
{
    CKwfmStaffingStatistics stats{7, 7};
    m_req.ComputeStaffingStatDaytime(m_grid, stats);
    EXPECT_EQ(stats.m_first, -1);
    EXPECT_EQ(stats.m_second, -1);

    Set(10, Req(4, 3.0));
    Set(11, Req(0, 0.0));  // a base of 0 counts, a requirement of 0 does not
    Set(12, Req(5, 6.0));
    CKwfmStaffingStatistics user;
    m_req.ComputeStaffingStatDaytime(m_grid, user);
    EXPECT_EQ(user.m_first, 3);   // (4 + 0 + 5) / 3
    EXPECT_EQ(user.m_second, 5);  // (3 + 6) / 2 = 4.5 rounds up
}

TEST_F(ServiceStaffReqGridTest, WorktimeRequired)
{
    Set(20, Req(3, 2.5));
    Set(21, Req(3, 2.5));
    Set(22, Req(-1, -1.0 + 0.5));  // negative figures add nothing
    const auto [fromBase, fromReq] = m_req.GetWorktimeRequired(m_grid, T(2026, 3, 10));
    EXPECT_EQ(fromBase, 90);
    EXPECT_DOUBLE_EQ(fromReq, 75.0);
}

TEST(ServiceStaffReqStreamTest, RoundTripAndFailures)
{
    CServiceStaffRequirementsInData d;
    d.SetStaffingDaytime(2026, 2, 9, 4, Req(3, 2.5));
    d.SetStaffingDaytime(2026, 2, 9, 5, Req(4, 3.5));
    CQorError err;
    const Bytes bytes = Store([&](CArchive& ar) { err = d.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(bytes.size(), 1u + 4u + 2u * 29u);
    CServiceStaffRequirementsInData back;
    Load(bytes, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_FALSE(back.IsModified());
    EXPECT_EQ(back.GetStaffingDaytime(2026, 2, 9, 5), Req(4, 3.5));
    EXPECT_EQ(back.GetRequirements().GetCount(), 2);

    // An entry with an unknown version stops the body; what came before stays.
    const int key = KwfmEncodeDayKey(1, 2026, 0, 0);
    const Bytes broken =
        B().u8(0).i32(2).i32(key).u8(0).i32(2).f64(2).i32(-1).f64(-1).i32(key + 1).u8(7).i32(0).f64(0).i32(0).f64(0);
    Load(broken, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_TRUE(err.IsFailed());
    EXPECT_GE(err.GetDisplayName().Find(L"Unknown serialize version 7"), 0);
    EXPECT_EQ(back.GetStaffingDaytime(2026, 0, 0, 1).GetBaseStaff(), 2);

    // A count beyond the bytes is refused before anything is allocated.
    Load(B().u8(0).i32(100000000), [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    ExpectTruncationsFail(bytes, [] { return CServiceStaffRequirementsInData(); });

    CServiceStaffRequirementsOutData out;
    CKwfmStaffReqOut o;
    o.SetComputedValue(2, 1.5);
    o.m_campaigns.SetAt(3, new CKwfmStaffReqCampaignOut);
    out.SetStaffingDaytime(2026, 5, 1, 2, o);
    const Bytes outBytes = Store([&](CArchive& ar) { err = out.SerializeQor(ar); });
    CServiceStaffRequirementsOutData outBack;
    Load(outBytes, [&](CArchive& ar) { err = outBack.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(outBack.GetStaffingDaytime(2026, 5, 1, 2), o);
}

TEST(ServiceStaffReqStreamTest, CopiesOwnTheirDetails)
{
    CServiceStaffRequirementsInData d;
    intrusive_ptr<CKwfmStaffReqDetailsIn> details(new CKwfmStaffReqDetailsIn);
    details->m_callsOffered = 10;
    d.m_details.SetAt(5, details);
    d.SetStaffingDaytime(2026, 2, 9, 4, Req(3, 2.5));
    const CServiceStaffRequirementsInData copy(d);
    EXPECT_TRUE(copy.IsModified());
    intrusive_ptr<CKwfmStaffReqDetailsIn> theirs;
    ASSERT_TRUE(copy.m_details.Lookup(5, theirs));
    EXPECT_NE(theirs, details);
    EXPECT_EQ(theirs->m_callsOffered, 10);
}

}  // namespace

namespace {

TEST(ServiceDataStreamTest, PerServiceMaps)
{
    CServiceStaffRequirementsInMap map;
    map[3] = new CServiceStaffRequirementsInData;
    map[3]->SetStaffingDaytime(2026, 2, 9, 4, Req(3, 2.5));
    map[7] = nullptr;
    CQorError err;
    const Bytes bytes = Store([&](CArchive& ar) { err = SerializeServiceMap(ar, map); });
    ASSERT_FALSE(err.IsFailed());
    // Service 7: its id, then a default record (version 0, no intervals).
    const Bytes tail = B().i32(7).u8(0).i32(0);
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);

    CServiceStaffRequirementsInMap back;
    back[99] = new CServiceStaffRequirementsInData;  // emptied by the read
    Load(bytes, [&](CArchive& ar) { err = SerializeServiceMap(ar, back); });
    ASSERT_FALSE(err.IsFailed());
    ASSERT_EQ(back.size(), 2u);
    ASSERT_TRUE(back[7]);
    EXPECT_EQ(back[7]->GetRequirements().GetCount(), 0);
    EXPECT_EQ(back[3]->GetStaffingDaytime(2026, 2, 9, 4), Req(3, 2.5));

    // A record that fails stops the stream with its failure.
    const Bytes broken = B().i32(2).i32(1).u8(0).i32(0).i32(2).u8(5).i32(0);
    Load(broken, [&](CArchive& ar) { err = SerializeServiceMap(ar, back); });
    ASSERT_TRUE(err.IsFailed());
    EXPECT_GE(err.GetDisplayName().Find(L"Unknown serialize version 5"), 0);
    EXPECT_EQ(back.count(1), 1u);

    CServiceStaffRequirementsOutMap out;
    std::size_t consumed = 0;
    Load(B().i32(1).i32(4).u8(0).i32(0), [&](CArchive& ar) { err = SerializeServiceMap(ar, out); }, &consumed);
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, 13u);
    EXPECT_EQ(out.count(4), 1u);
    // A count the bytes cannot hold raises the archive's exception (for the
    // caller's framing to report) before anything is allocated.
    bool refused = false;
    Load(B().i32(50000000).i32(4), [&](CArchive& ar) {
        try {
            SerializeServiceMap(ar, out);
        } catch (CArchiveException* e) {
            e->Delete();
            refused = true;
        }
    });
    EXPECT_TRUE(refused);
}

}  // namespace
