// Service working periods, service and group parameters with every archive
// version, and the service list's directions.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmservicegroups.h"
#include "wfmmodel/settings/wfmprojectparams.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;
using Interval = CWfmServiceWorkingPeriods::CWfmWorkingInterval;

namespace {

TEST(WfmWorkingPeriodsTest, WeekdaysFallBackToTheDefault)
{
    EXPECT_TRUE(Interval().IsWorkingPeriod(1439));
    EXPECT_TRUE(Interval(1320, 120).IsWorkingPeriod(60));
    EXPECT_FALSE(Interval(1320, 120).IsWorkingPeriod(600));
    CWfmServiceWorkingPeriods p;
    EXPECT_FALSE(p.IsWorkingPeriod(3, 600));
    p.InitDefault();
    EXPECT_TRUE(p.IsWorkingPeriod(3, 600));
    p.AddWorkingPeriod(2, Interval(480, 1020));
    EXPECT_FALSE(p.IsWorkingPeriod(2, 470));
    EXPECT_TRUE(p.IsWorkingPeriod(2, 1020));
    p.AddWeekdayData(1)->m_working = 0;
    EXPECT_FALSE(p.IsWorkingPeriod(1, 600));
    p.AddWeekdayData(4);
    EXPECT_TRUE(p.IsWorkingPeriod(4, 600));

    CWfmServiceWorkingPeriods::CWfmWorkingIntervalArray list;
    list.Add(Interval(480, 720));
    list.Add(Interval(780, 1020));
    EXPECT_EQ(list.GetDispayInfo(0), CString(L"[08:00 - 12:00], [13:00 - 17:00]"));
    EXPECT_EQ(CWfmServiceWorkingPeriods::CWfmWorkingIntervalArray().GetDispayInfo(0), CString(L"<Default>"));

    CWfmServiceForecastParamsIn f;
    f.m_periods.AddWorkingPeriod(2, Interval(480, 1020));
    const Bytes golden = B().u8(0).u8(0).i32(1).i32(2).u8(0).i32(1).u8(0).i32(480).i32(1020).i32(1)
                             .u8(0).i32(0).i32(1).i32(1).i32(1);
    ExpectGolden(f, golden, [] { return CWfmServiceForecastParamsIn(); });
    // A weekday list of an unknown version stops the whole read.
    CWfmServiceForecastParamsIn held = f;
    CQorError err;
    Load(B().u8(0).u8(0).i32(1).i32(3).u8(4), [&](CArchive& ar) { err = held.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_TRUE(held == f);
}

// The version-5 body of a default object.
Bytes Group5()
{
    B b;
    b.i32(1);
    for (int i = 0; i < 5; ++i)
        b.f64(-1.0);
    b.i32(-1);
    b.u8(0).u8(1).i32(80).i32(20).i32(95).i32(95).i32(0);  // inbound target
    b.u8(0).u8(1).i32(80).i32(-1).i32(0);                  // outbound target
    b.i32(0);                                               // call codes
    for (int i = 0; i < 5; ++i)
        b.i32(0);                                           // five maps
    b.i32(0).str(u"");                                      // group services, name
    b.u8(0).u8(0).i32(0).u8(0).i32(0).i32(1).i32(1).i32(1); // forecast inputs
    b.i32(0).f64(-1.0);                                     // smoothed map, average
    b.i32(0).f64(-1.0);                                     // answer-rate map, average
    return b;
}

TEST(WfmServiceGroupParamsTest, FiguresAndVersions)
{
    CWfmServiceGroupParams g;
    EXPECT_EQ(g.GetAvgTalkTimeIn(5), -1.0);
    EXPECT_EQ(g.GetAHTIn(5), -1.0);
    EXPECT_EQ(g.GetSLPeriod(), 20);
    g.SetAvgTalkTimeIn(3, 12.0);
    EXPECT_EQ(g.SetAvgTalkTimeIn(3, 12.00001), 0);
    EXPECT_EQ(g.SetAvgTalkTimeIn(3, 12.0001), 1);
    EXPECT_EQ(g.SetAnswerRateFactorIn(2, 1.7), 1);
    EXPECT_EQ(g.GetAnswerRateFactorIn(2), 1.0);
    EXPECT_EQ(g.SetAnswerRateFactorIn(2, 1.7), 1);
    g.GetForecastParamsIn().m_smoothAHT = 0;
    g.SetAvgTalkTimeIn(4, 100);
    EXPECT_EQ(g.GetAHTIn(4), 100.0);
    for (int k : {10, 11, 12, 13})
        g.SetAvgTalkTimeIn(k, k == 10 ? 0 : k == 11 ? -1 : k == 12 ? 30 : 60);
    g.ResetCallTimesIn();
    for (int k : {10, 11, 12, 13})
        g.SetAvgTalkTimeIn(k, k == 10 ? 0 : k == 11 ? -1 : k == 12 ? 30 : 60);
    g.UpdateAverageValues(1);
    EXPECT_EQ(g.GetAvgTalkTimeIn(), 45.0);

    CWfmServiceGroupParams fresh;
    ExpectGolden(fresh, B().u8(5).bytes(Group5()), [] { return CWfmServiceGroupParams(); });

    // Version 0: averages as rounded unsigned numbers.
    CWfmServiceGroupParams v0;
    CWfmServiceGroupParams src;
    Load(B().u8(0).i32(2).i32(100).i32(0).i32(7).i32(8).i32(9).i32(4)
             .u8(0).u8(1).i32(80).i32(20).i32(95).i32(95).i32(0).u8(0).u8(1).i32(80).i32(-1).i32(0).i32(1).i32(33),
         [&](CArchive& ar) { EXPECT_FALSE(v0.SerializeQor(ar).IsFailed()); });
    EXPECT_EQ(v0.GetServiceType(), 2);
    EXPECT_EQ(v0.GetAvgTalkTimeIn(), 100.0);
    EXPECT_EQ(v0.GetMaxLinesOut(), 4);
    EXPECT_EQ(v0.GetCallCodesRPCOut(), std::set<int>{33});
    CWfmServiceGroupParams rounded;
    rounded.SetAvgTalkTimeIn(1, 99.6);
    rounded.UpdateAverageValues(1);
    // Written through a version-0 reader's eyes: 99.6 rounds to 100.
    EXPECT_EQ(static_cast<DWORD>(static_cast<std::int64_t>(rounded.GetAvgTalkTimeIn() + 0.5)), 100u);
}

TEST(WfmServiceGroupParamsTest, TargetsPerDayAndHandleTimesOfADaylightSavingDay)
{
    PinnedZone zone("Europe/Berlin");
    TestContainer data;
    CWfmServiceGroupParams g;
    intrusive_ptr<CWfmServicePerformanceIn::Exception> first(new CWfmServicePerformanceIn::Exception);
    first->m_value.SetASA(15);
    first->m_intervals.Add(CWfmDayInterval(KWFM_DAY_WEEKDAY, 1));
    intrusive_ptr<CWfmServicePerformanceIn::Exception> second(new CWfmServicePerformanceIn::Exception);
    second->m_value.SetASA(25);
    second->m_intervals.Add(CWfmDayInterval(KWFM_DAY_WEEKDAY, -1));
    g.GetTargetPerformanceIn()->m_exceptions.Add(first);
    g.GetTargetPerformanceIn()->m_exceptions.Add(second);
    EXPECT_EQ(g.GetServiceTargetPerfIn(T(2026, 3, 30, 10), data).GetASA(), 15u);
    EXPECT_EQ(g.GetServiceTargetPerfIn(T(2026, 3, 31, 10), data).GetASA(), 25u);
    EXPECT_EQ(g.GetServiceTargetPerfOut(T(2026, 3, 31, 10), data).GetOccupancy(), 80u);

    CWfmProjectParams params;
    params.SetDaytimeIntervalLengthIn(15);
    CArray<CWfmTimeIntervalValue> out;
    g.ComputeDayIntervalAHTData(T(2026, 3, 30), params, out);
    EXPECT_EQ(out.GetSize(), 96);
    out.RemoveAll();
    g.ComputeDayIntervalAHTData(T(2026, 3, 29), params, out);
    EXPECT_EQ(out.GetSize(), 92);
}

TEST(WfmServiceGroupListTest, DirectionsGroupsAndCopies)
{
    CWfmServiceGroupParamsList list;
    EXPECT_FALSE(CWfmServiceGroupParamsList::IsGroupOfServices(-99));
    EXPECT_TRUE(CWfmServiceGroupParamsList::IsGroupOfServices(-100));
    EXPECT_EQ(list.GetNextGroupID(), -101);
    auto make = [&](int id, int type) {
        intrusive_ptr<CWfmServiceGroupParams> p(new CWfmServiceGroupParams);
        p->SetServiceType(type);
        list.AddData(id, p);
        return p;
    };
    make(5, 2);
    make(6, 1);
    make(8, 3);
    auto group = make(-101, 1);
    group->AddServiceInGroup(6);
    group->SetServiceGroupName(L"Sales");
    EXPECT_EQ(list.GetNextGroupID(), -102);
    EXPECT_EQ(list.GetGroupsForServiceString(6), CString(L"Sales"));
    list.SetServiceIDs(1, {5, 7});
    EXPECT_EQ(list.GetData(5)->GetServiceType(), 3);
    EXPECT_FALSE(list.GetData(6));
    EXPECT_EQ(list.GetData(8)->GetServiceType(), 2);
    EXPECT_EQ(list.GetData(7)->GetServiceType(), 1);
    EXPECT_TRUE(list.GetData(-101));
    EXPECT_EQ(list.CreateServiceParameters(1, 8)->GetServiceType(), 3);

    list.GetData(5)->SetAvgLineTimeOut(1, 10);
    EXPECT_EQ(list.CopyParameters(0, 5, {5, 8}), 1);
    EXPECT_EQ(list.GetData(8)->GetAvgLineTimeOut(1), 10.0);
    EXPECT_EQ(list.CopyParameters(0, 5, {5, 8}), 0);

    const Bytes bytes = Store([&](CArchive& ar) { list.SerializeQor(ar); });
    CWfmServiceGroupParamsList back;
    Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(back.SerializeQor(ar).IsFailed()); });
    EXPECT_TRUE(back == list);
    list.RemoveGroups(1);
    EXPECT_FALSE(list.GetData(-101));
}

}  // namespace
