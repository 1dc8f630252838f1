// The per-service workload record: its byte form (golden, refusals of bad
// counts and versions), the setters' creation and modified rules, the
// removals from a point on and over a period, the month statistics, the
// workload collection's stream, and the staffing project holding them.
#include <gtest/gtest.h>

#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/staffing/serviceworkloaddata.h"
#include "staffcalc/staffing/staffingproject.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

B& Workload(B& b, int predicted, int userForecast, int actual, int userActual)
{
    return b.u8(1).i32(predicted).i32(userForecast).i32(actual).i32(userActual);
}

// March 2024 (key 202402): month predicted 3100; day 10 (key 9) predicted
// 100, actual 90; its interval 20 predicted 5.
Bytes GoldenRecord()
{
    B b;
    b.u8(0).i32(1).i32(202402).u8(0);
    Workload(b, 3100, -1, -1, -1).i32(1).i32(9).u8(0);
    Workload(b, 100, -1, 90, -1).i32(1).i32(20);
    Workload(b, 5, -1, -1, -1);
    return b;
}

CServiceStaffWorkloadData SampleRecord()
{
    CServiceStaffWorkloadData r;
    r.SetPredictedWorkloadMonth(2024, 2, 3100);
    r.SetPredictedWorkloadDay(2024, 2, 9, 100);
    r.SetActualWorkloadDay(2024, 2, 9, 90);
    r.SetPredictedWorkloadDaytime(2024, 2, 9, 20, 5);
    return r;
}

TEST(ServiceWorkloadTest, GoldenFormAndRefusals)
{
    ExpectGolden(SampleRecord(), GoldenRecord(), [] { return CServiceStaffWorkloadData(); });
    ExpectTruncationsFail(GoldenRecord(), [] { return CServiceStaffWorkloadData(); });

    CServiceStaffWorkloadData read;
    read.SetPredictedWorkloadMonth(2020, 0, 1);
    CQorError err;

    // A month count beyond the bytes left is refused before anything is
    // allocated; the months held before stay.
    Load(B().u8(0).i32(0x7fffffff).i32(202402), [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(read.GetWorkloadMonth(2020, 0).m_predicted, 1);
    Load(B().u8(0).i32(-1), [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());

    // A nested day of an unknown version stops the read with its error.
    B nested;
    nested.u8(0).i32(2).i32(202402).u8(0);
    Workload(nested, 1, -1, -1, -1).i32(1).i32(0).u8(7);
    Load(nested, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    ASSERT_TRUE(err.IsFailed());
    EXPECT_NE(CStringA(err.GetDisplayName()).Find("Unknown serialize version 7"), -1);

    Load(B().u8(1).i32(0), [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_NE(CStringA(err.GetDisplayName()).Find("Unknown serialize version 1"), -1);
}

TEST(ServiceWorkloadTest, SettersCreateOnTheWayAndRaiseModifiedOnChange)
{
    CServiceStaffWorkloadData r;
    EXPECT_EQ(r.GetWorkloadDaytime(2024, 2, 9, 4), GetKWFM_STAFF_WORKLOAD_DEF());

    // -1 on a missing interval: the month and day exist afterwards, the
    // interval does not, nothing changed.
    EXPECT_EQ(r.SetActualWorkloadDaytime(2024, 2, 9, 4, -1), 0);
    EXPECT_FALSE(r.IsModified());
    ASSERT_EQ(r.GetMonths().count(202402), 1u);
    ASSERT_NE(r.GetMonths().at(202402)->FindDay(9), nullptr);
    EXPECT_TRUE(r.GetMonths().at(202402)->FindDay(9)->m_intervals.empty());

    EXPECT_EQ(r.SetActualWorkloadDaytime(2024, 2, 9, 4, 12), 1);
    EXPECT_TRUE(r.IsModified());
    EXPECT_EQ(r.GetWorkloadDaytime(2024, 2, 9, 4).m_actual, 12);
    r.ResetModified();
    EXPECT_EQ(r.SetActualWorkloadDaytime(2024, 2, 9, 4, 12), 0);
    EXPECT_FALSE(r.IsModified());

    // The all-unset record removes the interval; on a missing one it
    // changes nothing.
    EXPECT_EQ(r.SetWorkloadDaytime(2024, 2, 9, 4, GetKWFM_STAFF_WORKLOAD_DEF()), 1);
    EXPECT_TRUE(r.GetMonths().at(202402)->FindDay(9)->m_intervals.empty());
    r.ResetModified();
    EXPECT_EQ(r.SetWorkloadDaytime(2024, 2, 9, 4, GetKWFM_STAFF_WORKLOAD_DEF()), 0);
    EXPECT_FALSE(r.IsModified());

    // The copy is deep and keeps the flag.
    r.SetPredictedWorkloadDay(2024, 2, 9, 7);
    CServiceStaffWorkloadData copy(r);
    EXPECT_TRUE(copy.IsModified());
    r.SetPredictedWorkloadDay(2024, 2, 9, 8);
    EXPECT_EQ(copy.GetWorkloadDay(2024, 2, 9).m_predicted, 7);
}

TEST(ServiceWorkloadTest, RemovalsFromAPointOn)
{
    // User forecast 1 on intervals 19 and 20 of 9 and 10 March and 1 April.
    auto make = [] {
        intrusive_ptr<CServiceStaffWorkloadData> r(new CServiceStaffWorkloadData());
        for (auto [m, d] : {std::pair{2, 8}, {2, 9}, {3, 0}})
            for (int i : {19, 20}) {
                CKwfmWorkload w;
                w.m_predicted = 10;
                w.m_userForecast = 1;
                r->SetWorkloadDaytime(2024, m, d, i, w);
            }
        return r;
    };
    auto r = make();
    r->ResetModified();
    r->RemoveUserDaytimeWorkload(2024, 2, 9, 20, 0);
    EXPECT_TRUE(r->IsModified());
    const struct {
        int month, day, interval, user;
    } expected[] = {{2, 8, 19, 1}, {2, 8, 20, 1}, {2, 9, 19, 1}, {2, 9, 20, -1}, {3, 0, 19, -1}, {3, 0, 20, -1}};
    for (const auto& e : expected)
        EXPECT_EQ(r->GetWorkloadDaytime(2024, e.month, e.day, e.interval).m_userForecast, e.user)
            << e.month << "/" << e.day << "/" << e.interval;

    r = make();
    r->RemoveWorkloadDaytime(2024, 2, 9, 20);
    EXPECT_EQ(r->GetWorkloadDaytime(2024, 2, 9, 19).m_predicted, 10);
    EXPECT_TRUE(r->GetWorkloadDaytime(2024, 2, 9, 20).IsEmpty());
    EXPECT_TRUE(r->GetWorkloadDaytime(2024, 3, 0, 19).IsEmpty());

    // Nothing at or after the point: no change, flag left alone.
    r = make();
    r->ResetModified();
    r->RemoveWorkloadDaily(2025, 0, 0);
    EXPECT_FALSE(r->IsModified());
}

TEST(ServiceWorkloadTest, ActualRemovalsOverAPeriod)
{
    PinnedZone zone("Europe/Berlin");
    CServiceStaffWorkloadData r;
    for (int d = 0; d < 31; ++d) {
        r.SetActualWorkloadDay(2024, 0, d, 50);
        r.SetActualWorkloadDay(2024, 1, d % 29, 60);
    }
    r.RemoveActualDailyWorkload(CWfmTimeInterval(CQorTime(2024, 1, 15, 0, 0, 0), CQorTime(2024, 2, 20, 0, 0, 0)));
    // January began before the period: untouched. February 1 to 20 cleared.
    EXPECT_EQ(r.GetWorkloadDay(2024, 0, 20).m_actual, 50);
    EXPECT_EQ(r.GetWorkloadDay(2024, 1, 0).m_actual, -1);
    EXPECT_EQ(r.GetWorkloadDay(2024, 1, 19).m_actual, -1);
    EXPECT_EQ(r.GetWorkloadDay(2024, 1, 20).m_actual, 60);
}

TEST(ServiceWorkloadTest, MonthStatisticsCountPositiveValuesAndRoundHalfUp)
{
    PinnedZone zone("Europe/Berlin");
    const CQorTime jan(2024, 1, 1, 0, 0, 0), apr(2024, 4, 1, 0, 0, 0), ref(2024, 3, 1, 0, 0, 0);
    const struct {
        int jan, feb, mar, apr, total, average;
    } rows[] = {
        {0, -1, 0, -1, 0, -1},  // nothing positive
        {2, 3, 0, 0, 5, 3},     // 2.5 rounds up
        {10, 20, 30, 40, 100, 25},
    };
    for (const auto& row : rows) {
        CServiceStaffWorkloadData r;
        // Actual values before the reference, predicted ones from it on.
        r.SetActualWorkloadMonth(2024, 0, row.jan);
        r.SetActualWorkloadMonth(2024, 1, row.feb);
        r.SetPredictedWorkloadMonth(2024, 2, row.mar);
        r.SetPredictedWorkloadMonth(2024, 3, row.apr);
        CKwfmWorkloadStatistics stats;
        r.ComputeWorkloadStatMonth(jan, apr, ref, stats);
        EXPECT_EQ(stats.m_first, row.total);
        EXPECT_EQ(stats.m_second, row.average);
    }
}

TEST(ServiceWorkloadTest, CollectionStreamAndProjectSharing)
{
    PinnedZone zone("Europe/Berlin");
    intrusive_ptr<CStaffingDataWorkload> workload(new CStaffingDataWorkload());
    EXPECT_TRUE(workload->SetServiceIDs({4, 7}));
    workload->GetData(7)->SetPredictedWorkloadDay(2024, 2, 9, 100);

    // Only the changed service travels in a save of changes.
    const Bytes changed = Store([&](CArchive& ar) { workload->SaveChangedData(ar); });
    const Bytes record = Store([&](CArchive& ar) { workload->GetData(7)->SerializeQor(ar); });
    EXPECT_EQ(changed, B().i32(1).i32(7).bytes(record).get());

    // Bulk removals reach every service.
    workload->GetData(4)->SetPredictedWorkloadDay(2024, 2, 9, 5);
    workload->RemoveWorkloadDaily(2024, 0, 0);
    EXPECT_TRUE(workload->GetData(4)->GetWorkloadDay(2024, 2, 9).IsEmpty());
    EXPECT_TRUE(workload->GetData(7)->GetWorkloadDay(2024, 2, 9).IsEmpty());

    CStaffingRuntimeInfo info;
    info.SetReferenceTime(CQorTime(2024, 3, 15, 10, 0, 0));
    CStaffingProject project(info);
    EXPECT_FALSE(project.SetUserWorkloadDay(4, 2024, 2, 9, 30));  // no collection yet
    project.SetStaffingData(workload);
    CStaffingProject copy(project);
    EXPECT_EQ(copy.GetStaffingDataWorkload(), workload);

    // A day before the reference day takes a user actual value, the
    // reference day itself a user forecast value; a missing service gets a
    // record.
    EXPECT_TRUE(copy.SetUserWorkloadDay(4, 2024, 2, 9, 30));
    EXPECT_TRUE(copy.SetUserWorkloadDay(9, 2024, 2, 14, 40));
    EXPECT_EQ(project.GetServiceDataWorkload(4)->GetWorkloadDay(2024, 2, 9).m_userActual, 30);
    EXPECT_EQ(project.GetServiceDataWorkload(9)->GetWorkloadDay(2024, 2, 14).m_userForecast, 40);
    EXPECT_FALSE(copy.SetUserWorkloadDay(9, 2024, 2, 14, 40));

    CArray<int, int> ids;
    project.GetWorkloadServiceIDs(ids);
    ASSERT_EQ(ids.GetSize(), 3);
    EXPECT_EQ(ids[2], 9);
    project.UnloadData();
    EXPECT_FALSE(project.GetServiceDataWorkload(4));
    EXPECT_TRUE(copy.GetServiceDataWorkload(4));
}

}  // namespace

namespace {

TEST(StatisticsOutTest, FormsSharingAndUserRemoval)
{
    intrusive_ptr<CServiceStaffStatisticsOutData> stats(new CServiceStaffStatisticsOutData());
    intrusive_ptr<CWfmDataPrjStatCampaignOut> campaign(new CWfmDataPrjStatCampaignOut());
    auto interval = campaign->CreateStatistics(3);
    interval->m_original = CKwfmStatisticsOut(0.5, 0.25, 0.125, 2.0);
    interval->m_user.m_callsPerLead = 3.0;
    interval->m_workload = 17;
    stats->AddData(42, campaign);

    const Bytes intervalBytes = Store([&](CArchive& ar) { interval->SerializeQor(ar); });
    const Bytes golden = B().u8(0).i32(1).i32(1).i32(42).u8(0).i32(1).i32(3).bytes(intervalBytes);
    EXPECT_EQ(Store([&](CArchive& ar) { stats->SerializeQor(ar); }), golden);
    CServiceStaffStatisticsOutData read;
    CQorError err;
    Load(golden, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    ASSERT_TRUE(read.GetCampaignStatData(42, 3));
    EXPECT_EQ(read.GetCampaignStatData(42, 3)->m_workload, 17);
    EXPECT_FALSE(read.GetCampaignStatData(42, 4));
    EXPECT_FALSE(read.GetCampaignStatData(7, 3));
    ExpectTruncationsFail(golden, [] { return CServiceStaffStatisticsOutData(); });

    // A copy shares the campaign records; a campaign copy owns its intervals.
    CServiceStaffStatisticsOutData shared(*stats);
    EXPECT_EQ(shared.GetData(42), campaign);
    CWfmDataPrjStatCampaignOut own(*campaign);
    EXPECT_NE(own.GetStatistics(3), interval);

    // User ratios go; the original ones and the flag's rule stay.
    intrusive_ptr<CStaffingDataStatisticsOut> all(new CStaffingDataStatisticsOut());
    all->AddData(1, stats);
    all->RemoveUserStatistics();
    EXPECT_TRUE(stats->IsModified());
    EXPECT_DOUBLE_EQ(interval->m_user.m_callsPerLead, -1.0);
    EXPECT_DOUBLE_EQ(interval->m_original.m_callsPerLead, 2.0);
    stats->ResetModified();
    all->RemoveUserStatistics();
    EXPECT_FALSE(stats->IsModified());
}

}  // namespace
