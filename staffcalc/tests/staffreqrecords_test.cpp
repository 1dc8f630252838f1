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

// A user value equal to the computed one (at four decimals) is no override,
// so the record follows later recomputations.
TEST(StaffReqRecordsTest, UserValueAgainstComputed)
{
    CKwfmStaffReq r;
    EXPECT_EQ(r.GetBaseStaff(), -1);
    EXPECT_EQ(r.GetStaffReq(), -1.0);
    EXPECT_TRUE(r.SetComputedValue(5, 5.25));
    EXPECT_FALSE(r.SetComputedValue(5, 5.25004));
    struct Step {
        int base;
        double req;
        BOOL changed;
        int userBase;  // after the step
        int inForce;
    } steps[] = {
        {5, 5.25004, FALSE, -1, 5},  // equal to the computed value
        {6, 5.25, TRUE, 6, 6},
        {6, 5.25, FALSE, 6, 6},
        {5, 5.25, TRUE, -1, 5},  // back to the computed value removes the override
        {5, 5.25, FALSE, -1, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.base * 100 + s.req);
        EXPECT_EQ(r.SetUserValue(s.base, s.req), s.changed);
        EXPECT_EQ(r.GetUserValue().m_baseStaff, s.userBase);
        EXPECT_EQ(r.GetBaseStaff(), s.inForce);
    }

    r.SetUserValue(6, 6.0);
    EXPECT_TRUE(r.SetComputedValue(6, 6.0));  // the user part stays
    EXPECT_EQ(r.GetUserValue().m_baseStaff, 6);
    EXPECT_EQ(r.GetBaseStaff(), 6);

    CKwfmStaffReq half;
    half.SetUserValue(-1, 3.0);
    EXPECT_TRUE(half.RemoveUserValue());
    EXPECT_TRUE(half.IsEmpty());
    EXPECT_FALSE(half.RemoveUserValue());
}

TEST(StaffReqRecordsTest, OutboundCampaignUpdates)
{
    intrusive_ptr<CKwfmStaffReqCampaignOut> a(new CKwfmStaffReqCampaignOut), b(new CKwfmStaffReqCampaignOut);
    a->m_calls = 10.0;
    b->m_calls = 20.0;
    CKwfmStaffReqOut one, two;
    one.m_campaigns.SetAt(7, a);
    two.m_campaigns.SetAt(7, a);
    two.m_campaigns.SetAt(8, b);
    EXPECT_NE(one, two);
    CKwfmStaffReqOut moved;
    moved.m_campaigns.SetAt(8, a);
    EXPECT_NE(one, moved);

    CKwfmStaffReqOut r;
    EXPECT_FALSE(r.SetCampaignStaffingData(7, nullptr));
    EXPECT_TRUE(r.SetCampaignStaffingData(7, a));
    intrusive_ptr<CKwfmStaffReqCampaignOut> same(new CKwfmStaffReqCampaignOut(*a));
    EXPECT_FALSE(r.SetCampaignStaffingData(7, same));
    EXPECT_TRUE(r.SetCampaignStaffingData(7, b));
    intrusive_ptr<CKwfmStaffReqCampaignOut> held;
    ASSERT_TRUE(r.m_campaigns.Lookup(7, held));
    EXPECT_EQ(held, b);  // shared with the caller
    EXPECT_TRUE(r.SetCampaignStaffingData(7, nullptr));
    EXPECT_EQ(r.m_campaigns.GetCount(), 0);

    // The computed value takes copies of the campaigns; the user part stays.
    r.SetUserValue(9, 9.0);
    EXPECT_TRUE(r.SetComputedValue(CKwfmStaffReq::CKwfmStaffReqData{3, 2.5}, two.m_campaigns));
    EXPECT_FALSE(r.SetComputedValue(CKwfmStaffReq::CKwfmStaffReqData{3, 2.5}, two.m_campaigns));
    ASSERT_TRUE(r.m_campaigns.Lookup(8, held));
    EXPECT_NE(held, b);
    EXPECT_EQ(*held, *b);
    EXPECT_EQ(r.GetBaseStaff(), 9);
    EXPECT_TRUE(r.SetComputedValue(CKwfmStaffReq::CKwfmStaffReqData{3, 2.5}, one.m_campaigns));
    EXPECT_EQ(r.m_campaigns.GetCount(), 1);
}

TEST(StaffReqRecordsTest, ServiceRequirementTotals)
{
    CKwfmServiceStaffReq r;
    r.SetServiceReq(1, 3, 2.5, -1.0);
    r.SetServiceReq(2, 0, 1.0, 0.5);
    r.SetServiceReq(3, -2, -1.0, -1.0);
    EXPECT_EQ(r.GetTotalBaseServiceReq(), 3);
    EXPECT_EQ(r.GetTotalBaseServiceReq(3), 0);
    EXPECT_DOUBLE_EQ(r.m_sumStaffReq, 3.5);
    EXPECT_DOUBLE_EQ(r.m_sumSecondReq, 0.5);
    EXPECT_DOUBLE_EQ(r.GetTotalServiceReq(), 4.0);
    EXPECT_DOUBLE_EQ(r.GetTotalServiceReq(1), 2.5);
    EXPECT_DOUBLE_EQ(r.GetRemainingRequirements(2), 1.5);
    EXPECT_DOUBLE_EQ(r.GetTotalServiceRemainingReq(), 4.0);
    EXPECT_EQ(r.GetTotalServiceReq(99), 0.0);
    EXPECT_EQ(r.GetServiceWorking(99), 0.0);
    r.m_services[2].m_staffWorking = 2.0;
    r.m_staffWorking = 2.0;
    EXPECT_DOUBLE_EQ(r.GetRemainingRequirements(2), -0.5);  // working not clamped per service
    EXPECT_DOUBLE_EQ(r.GetTotalServiceRemainingReq(), 2.0);
    EXPECT_DOUBLE_EQ(r.GetServiceWorking(2), 2.0);

    CKwfmServiceStaffReq negative;
    negative.m_totalServiceReq = -1.0;
    negative.SetServiceReq(1, 1, 0.5, 0.25);
    EXPECT_DOUBLE_EQ(negative.GetTotalServiceReq(), 0.75);
}

TEST(StaffReqRecordsTest, OutboundStatisticsUserRatios)
{
    CKwfmStatDataIntervalOut s;
    EXPECT_TRUE(s.SetOriginalStatistics(40, CKwfmStatisticsOut(0.5, 0.3, 0.2, 1.5)));
    EXPECT_FALSE(s.SetOriginalStatistics(40, CKwfmStatisticsOut(0.50001, 0.3, 0.2, 1.5)));
    EXPECT_TRUE(s.SetOriginalStatistics(41, CKwfmStatisticsOut(0.5, 0.3, 0.2, 1.5)));
    EXPECT_EQ(s.GetWorkload(), 41);

    EXPECT_FALSE(s.SetUserLeadCR(0.30001));
    EXPECT_EQ(s.m_user.m_leadContactRatio, -1.0);
    EXPECT_TRUE(s.SetUserLeadCR(0.4));
    EXPECT_EQ(s.GetLeadContactRatio(), 0.4);
    EXPECT_FALSE(s.SetUserLeadCR(0.40001));
    EXPECT_TRUE(s.SetUserLeadCR(0.3));
    EXPECT_EQ(s.GetLeadContactRatio(), 0.3);

    EXPECT_TRUE(s.SetUserCallCR(0.6));
    EXPECT_TRUE(s.SetUserRightCR(0.1));
    EXPECT_TRUE(s.SetUserCallsPerLead(2.0));
    EXPECT_EQ(s.GetCallContactRatio(), 0.6);
    EXPECT_EQ(s.GetRightContactRatio(), 0.1);
    EXPECT_EQ(s.GetCallsPerLeadRatio(), 2.0);
    EXPECT_TRUE(s.RemoveUserStatistics());
    EXPECT_FALSE(s.RemoveUserStatistics());
    EXPECT_EQ(s.GetCallsPerLeadRatio(), 1.5);

    CKwfmWorkloadStatistics w{3, 4};
    w.Clear();
    EXPECT_EQ(w.m_first, -1);
    EXPECT_EQ(w.m_second, -1);
}

}  // namespace
