// A service's workload adjustment: holiday before campaign, enabled-only
// queries, exact peak times, time order, validation and removal, and the
// list's last-record-wins reading (TZ pinned).
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmworkloadadjust.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

class WfmWorkloadAdjustTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        intrusive_ptr<CLegalHolidaysArray> list(new CLegalHolidaysArray);
        CLegalHolidayPeriod p;
        p.SetStartDate(T(2026, 4, 3));
        p.SetEndDate(T(2026, 4, 6));
        intrusive_ptr<CLegalHoliday> h(new CLegalHoliday(1));
        h->SetLHType(KWFM_HOLIDAY_FIXED);
        h->SetIsEnabled(TRUE);
        h->AddPeriod(p);
        list->Add(h);
        m_data.SetLegalHolidays(list);
    }
    intrusive_ptr<CWfmForecastCampaign> Campaign(const CQorTime& a, const CQorTime& b, double factor, int creator = 5)
    {
        intrusive_ptr<CWfmForecastCampaign> c(new CWfmForecastCampaign(creator));
        c->m_intervals.Add(CWfmTimeInterval(a, b));
        c->m_factors.SetComputedFactor(0, factor);
        return c;
    }

    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
};

TEST_F(WfmWorkloadAdjustTest, DayQueriesAndFactors)
{
    CWfmServiceWorkloadAdjust s(20);
    intrusive_ptr<CWfmForecastHoliday> holiday(new CWfmForecastHoliday(1, 5));
    holiday->SetDaysBefore(1);
    holiday->m_factors.SetComputedFactor(2, 0.7);  // 4 April: two days after the window start
    s.AddHolidayData(holiday);
    s.AddCampaignData(Campaign(T(2026, 4, 4), T(2026, 4, 10), 1.4));
    EXPECT_EQ(s.AddCampaignData(nullptr), -1);
    EXPECT_EQ(s.GetCampaignsCount(), 1);

    CKwfmFactor f;
    EXPECT_TRUE(s.GetDayAdjustFactor(T(2026, 4, 4), m_data, 1, f));
    EXPECT_EQ(f.m_predicted, 0.7);  // the holiday wins over the campaign
    holiday->m_enabled = FALSE;
    EXPECT_TRUE(s.GetDayAdjustFactor(T(2026, 4, 4), m_data, 0, f));
    EXPECT_EQ(f.m_predicted, 0.7);
    EXPECT_TRUE(s.GetDayAdjustFactor(T(2026, 4, 4), m_data, 1, f));
    EXPECT_EQ(f.m_predicted, 1.4);
    EXPECT_TRUE(s.GetDayAdjustFactor(T(2026, 4, 5), m_data, 1, f));
    EXPECT_EQ(f.m_predicted, 0.0);  // inside the window, no stored factor
    f.m_predicted = 9;
    EXPECT_FALSE(s.GetDayAdjustFactor(T(2026, 5, 1), m_data, 1, f));
    EXPECT_EQ(f.m_predicted, 9);
    int position = -1;
    EXPECT_EQ(s.GetDayHoliday(T(2026, 4, 2), m_data, 0, nullptr, &position), holiday);
    EXPECT_EQ(position, 0);

    s.AddLocalPeakData(new CWfmForecastLocalPeak(T(2026, 3, 5), 5));
    s.AddLocalPeakData(new CWfmForecastLocalPeak(T(2026, 3, 1), 5));
    intrusive_ptr<CWfmForecastLocalPeak> first(new CWfmForecastLocalPeak(T(2026, 3, 3), 5));
    intrusive_ptr<CWfmForecastLocalPeak> second(new CWfmForecastLocalPeak(T(2026, 3, 3), 5));
    s.AddLocalPeakData(first);
    s.AddLocalPeakData(second);
    ASSERT_EQ(s.GetLocalPeaksCount(), 4);
    EXPECT_EQ(s.GetLocalPeak(0)->m_time, T(2026, 3, 1));
    EXPECT_EQ(s.GetLocalPeak(1), first);
    EXPECT_EQ(s.GetLocalPeak(2), second);
    EXPECT_FALSE(s.GetLocalPeak(4));
    EXPECT_FALSE(s.GetDayLocalPeak(T(2026, 3, 3, 10), 1));
    EXPECT_TRUE(s.IsDayInvalid(T(2026, 3, 5), m_data));
    s.GetLocalPeak(3)->m_enabled = FALSE;
    EXPECT_FALSE(s.IsDayInvalid(T(2026, 3, 5), m_data));
    first->m_enabled = FALSE;
    EXPECT_EQ(s.GetDayLocalPeak(T(2026, 3, 3), 1), second);
}

TEST_F(WfmWorkloadAdjustTest, ValidationRemovalAndRuntimeData)
{
    CWfmServiceWorkloadAdjust s(20);
    s.AddHolidayData(new CWfmForecastHoliday(1, 5));
    s.AddHolidayData(new CWfmForecastHoliday(7, 5));  // its legal holiday is gone
    s.AddCampaignData(Campaign(T(2026, 5, 1), T(2026, 5, 20), 1.1));
    s.AddLocalPeakData(new CWfmForecastLocalPeak(T(2026, 6, 1), 5));
    s.AddLocalPeakData(new CWfmForecastLocalPeak(T(2026, 6, 2), 0));
    EXPECT_TRUE(s.ValidateAdjustParams(T(2026, 6, 1), m_data.GetLegalHolidays()));
    EXPECT_EQ(s.GetHolidaysCount(), 1);
    EXPECT_EQ(s.GetCampaignsCount(), 1);  // kept without intervals
    EXPECT_EQ(s.GetCampaign(0)->m_intervals.GetSize(), 0);
    ASSERT_EQ(s.GetLocalPeaksCount(), 1);
    EXPECT_EQ(s.GetLocalPeak(0)->m_time, T(2026, 6, 2));
    EXPECT_FALSE(s.ValidateAdjustParams(T(2026, 6, 1), m_data.GetLegalHolidays()));
    s.ClearRuntimeData();
    EXPECT_EQ(s.GetLocalPeaksCount(), 0);

    CWfmServiceWorkloadAdjust r(21);
    for (const CQorTime& t : {T(2025, 3, 4), T(2025, 7, 1), T(2026, 3, 9), T(2027, 1, 1)})
        r.AddLocalPeakData(new CWfmForecastLocalPeak(t, 5));
    EXPECT_TRUE(r.RemoveMonthLocalPeaks(3));
    EXPECT_EQ(r.GetLocalPeaksCount(), 2);
    EXPECT_TRUE(r.RemoveYearLocalPeaks(2025));
    ASSERT_EQ(r.GetLocalPeaksCount(), 1);
    EXPECT_EQ(r.GetLocalPeak(0)->m_time, T(2027, 1, 1));
    intrusive_ptr<CWfmForecastCampaign> ruled(new CWfmForecastCampaign(5));
    ruled->m_rule.m_type = 100;
    ruled->m_rule.m_month = 11;
    r.AddCampaignData(ruled);
    intrusive_ptr<CWfmForecastCampaign> two = Campaign(T(2025, 11, 1), T(2025, 11, 3), 1.0);
    two->m_intervals.Add(CWfmTimeInterval(T(2026, 2, 1), T(2026, 2, 3)));
    r.AddCampaignData(two);
    EXPECT_TRUE(r.RemoveYearCampaigns(2025));  // loses one interval, keeps the other
    EXPECT_EQ(r.GetCampaignsCount(), 2);
    EXPECT_TRUE(r.RemoveMonthCampaigns(11));   // the rule of November goes
    EXPECT_EQ(r.GetCampaignsCount(), 1);
    EXPECT_TRUE(r.RemoveMonthCampaigns(2));
    EXPECT_EQ(r.GetCampaignsCount(), 0);
    EXPECT_FALSE(r.RemoveAllCampaigns());
    EXPECT_FALSE(r.RemoveHoliday(0));
}

TEST_F(WfmWorkloadAdjustTest, ListCopyCompareAndForm)
{
    CWfmWorkloadAdjustParamsList list;
    auto a = list.AddServiceParams(20);
    EXPECT_EQ(list.AddServiceParams(20), a);
    a->AddLocalPeakData(new CWfmForecastLocalPeak(T(2026, 3, 30), 5));
    a->AddHolidayData(new CWfmForecastHoliday(1, 5));
    CWfmWorkloadAdjustParamsList copy;
    copy.CopyFrom(list);
    EXPECT_TRUE(copy == list);
    EXPECT_NE(copy.GetServiceParams(20).get(), a.get());
    copy.GetServiceParams(20)->GetLocalPeak(0)->m_enabled = FALSE;
    EXPECT_TRUE(copy != list);

    CWfmServiceWorkloadAdjust x(1), y(2);
    x.AddLocalPeakData(new CWfmForecastLocalPeak(T(2026, 3, 30), 5));
    y.AddLocalPeakData(new CWfmForecastLocalPeak(T(2026, 3, 30), 5));
    EXPECT_TRUE(x == y);  // the service id is not compared

    const Bytes holiday = B().u8(0).u8(0).i32(0).i32(1).i32(5).i32(0).i32(0).i32(1);
    const Bytes peak = B().u8(0).time(T(2026, 3, 30)).i32(5).i32(1);
    const Bytes service = B().u8(0).i32(20).i32(1).bytes(holiday).i32(0).i32(1).bytes(peak);
    const Bytes golden = B().u8(0).i32(1).bytes(service);
    CQorError err;
    EXPECT_EQ(Store([&](CArchive& ar) { err = list.SerializeQor(ar); }), golden);
    // The same service twice: the second record wins.
    const Bytes other = B().u8(0).i32(20).i32(0).i32(0).i32(0);
    CWfmWorkloadAdjustParamsList back;
    Load(B().u8(0).i32(2).bytes(service).bytes(other), [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetServiceParams(20)->GetLocalPeaksCount(), 0);
    Load(golden, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_TRUE(back == list);
    ExpectTruncationsFail(service, [] { return CWfmServiceWorkloadAdjust(); });
    CWfmWorkloadAdjustParamsList huge;
    Load(B().u8(0).i32(0x7ffffff0), [&](CArchive& ar) { err = huge.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

}  // namespace
