// Staff requirement and statistics records: serialized forms, versions,
// equality and deep copies.
#include <gtest/gtest.h>

#include "staffcalc/staffing/staffreqrecords.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

Bytes UnsetRequirement()
{
    return B().u8(0).i32(-1).f64(-1.0).i32(-1).f64(-1.0);
}

TEST(StaffReqRecordsTest, RequirementForms)
{
    ExpectGolden(CKwfmStaffReq(), UnsetRequirement(), [] { return CKwfmStaffReq(); });
    CKwfmStaffReq r;
    r.SetComputedValue(12, 11.25);
    r.SetUserValue(-1, 14.5);
    ExpectGolden(r, B().u8(0).i32(12).f64(11.25).i32(-1).f64(14.5), [] { return CKwfmStaffReq(); });
    EXPECT_EQ(r.GetBaseStaff(), 12);
    EXPECT_EQ(r.GetStaffReq(), 14.5);
    ExpectTruncationsFail(B().u8(0).i32(12).f64(11.25).i32(-1).f64(14.5), [] { return CKwfmStaffReq(); });

    CKwfmStaffReq close = r;
    close.SetUserValue(-1, 14.50001);  // equal at four decimals
    EXPECT_EQ(close, r);
    close.SetUserValue(-1, 14.5002);
    EXPECT_NE(close, r);
    EXPECT_FALSE(r.IsEmpty());
    EXPECT_TRUE(CKwfmStaffReq().IsEmpty());
}

TEST(StaffReqRecordsTest, OutboundRequirementCarriesCampaigns)
{
    ExpectGolden(CKwfmStaffReqOut(), B().bytes(UnsetRequirement()).u8(0).i32(0), [] { return CKwfmStaffReqOut(); });

    CKwfmStaffReqOut r;
    r.SetComputedValue(3, 2.5);
    intrusive_ptr<CKwfmStaffReqCampaignOut> c(new CKwfmStaffReqCampaignOut);
    c->m_contributions = 4;
    c->m_goalRatio = 0.25;
    c->m_calls = 40.0;
    r.m_campaigns.SetAt(77, c);
    r.m_campaigns.SetAt(78, nullptr);  // written as a default record
    CQorError err;
    const Bytes bytes = Store([&](CArchive& ar) { err = r.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    CKwfmStaffReqOut back;
    Load(bytes, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    intrusive_ptr<CKwfmStaffReqCampaignOut> read;
    ASSERT_TRUE(back.m_campaigns.Lookup(77, read));
    EXPECT_EQ(*read, *c);
    ASSERT_TRUE(back.m_campaigns.Lookup(78, read));
    EXPECT_EQ(*read, CKwfmStaffReqCampaignOut());

    // Copies own their campaign records.
    CKwfmStaffReqOut copy(r);
    EXPECT_EQ(copy, r);
    intrusive_ptr<CKwfmStaffReqCampaignOut> mine;
    copy.m_campaigns.Lookup(77, mine);
    mine->m_calls = 1.0;
    EXPECT_EQ(c->m_calls, 40.0);
    EXPECT_NE(copy, r);

    // A huge campaign count is refused before anything is allocated.
    CKwfmStaffReqOut huge;
    Load(B().bytes(UnsetRequirement()).u8(0).i32(0x7FFFFFFF), [&](CArchive& ar) { err = huge.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

TEST(StaffReqRecordsTest, CampaignVersions)
{
    const Bytes v0 = B().u8(0).i32(2).f64(1).f64(2).f64(3).f64(4).f64(5);
    CKwfmStaffReqCampaignOut c;
    c.m_goalRatio = 0.75;
    CQorError err;
    Load(v0, [&](CArchive& ar) { err = c.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(c.m_goalRatio, 0.75);  // version 0 has none
    EXPECT_EQ(c.m_staff, 5.0);
    Load(B().u8(1).bytes(Bytes(v0.begin() + 1, v0.end())).f64(0.5), [&](CArchive& ar) { err = c.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(c.m_goalRatio, 0.5);
}

TEST(StaffReqRecordsTest, StatisticsForms)
{
    const CKwfmStatisticsOut s(1, 2, 3, 4);
    ExpectGolden(s, B().u8(1).f64(2).f64(1).f64(3).f64(4), [] { return CKwfmStatisticsOut(); });
    CKwfmStatisticsOut back;
    CQorError err;
    Load(B().u8(2).f64(1), [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_TRUE(err.IsFailed());
    EXPECT_GE(err.GetDisplayName().Find(L"Unknown serialize version 2"), 0);

    CKwfmStatDataIntervalOut interval;
    interval.m_workload = 9;
    const Bytes unset = B().u8(1).f64(-1).f64(-1).f64(-1).f64(-1);
    ExpectGolden(interval, B().u8(0).i32(9).bytes(unset).bytes(unset), [] { return CKwfmStatDataIntervalOut(); });
}

TEST(StaffReqRecordsTest, DefaultsAreUnset)
{
    EXPECT_TRUE(KWFM_STAFF_REQUIREMENTS_DEF.IsEmpty());
    EXPECT_TRUE(KWFM_STAFF_REQUIREMENTS_OUT_DEF.IsEmpty());
    EXPECT_EQ(KWFM_STAFF_REQUIREMENTS_OUT_DEF.m_campaigns.GetCount(), 0);
    EXPECT_EQ(KWFM_STAFF_DETAILS_IN_DEF.m_callsOffered, -1);
    CKwfmStaffingStatistics s{3, 4};
    s.Clear();
    EXPECT_EQ(s.m_first, -1);
    EXPECT_EQ(s.m_second, -1);
}

}  // namespace
