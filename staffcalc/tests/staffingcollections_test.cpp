// The per-service staffing collections: loading a stream with its change
// notices, saving all or only the changed records, aligning with the
// configured services, refusing the wrong archive direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/staffing/staffingcollections.h"
#include "wfmmodel/container/wfmcampaignsout.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

TEST(StaffingCollectionsTest, StreamsNoticesAndChangedRecords)
{
    CStaffingDataForecastFactors factors;
    EXPECT_TRUE(factors.SetServiceIDs({3, 1}));
    EXPECT_FALSE(factors.SetServiceIDs({1, 3}));
    factors.GetData(3)->GetMonthlyFactors()->SetPredictedTrendRate(0.1);

    // Only service 3 changed.
    const Bytes changed = Store([&](CArchive& ar) { factors.SaveChangedData(ar); });
    const Bytes record = Store([&](CArchive& ar) { factors.GetData(3)->SerializeQor(ar); });
    EXPECT_EQ(changed, B().i32(1).i32(3).bytes(record).get());
    factors.GetData(3)->ResetModified();
    EXPECT_TRUE(Store([&](CArchive& ar) { factors.SaveChangedData(ar); }).empty());
    const Bytes all = Store([&](CArchive& ar) { factors.SaveAllData(ar); });
    EXPECT_EQ(all.size(), 4 + 2 * 4 + 2 * record.size());

    CStaffingDataForecastFactors read;
    CArray<tag_WfmDataChanged> notices;
    tag_WfmDataChanged templ(tag_WfmDataParams(35));
    CQorError err;
    Load(all, [&](CArchive& ar) { err = read.LoadData(ar, templ, notices); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(read.GetItemCount(), 2);
    ASSERT_EQ(notices.GetSize(), 2);
    EXPECT_EQ(notices[0].m_params.m_dataClass, 35);
    EXPECT_DOUBLE_EQ(read.GetData(3)->GetMonthlyFactors()->GetTrendRate().m_predicted, 0.1);

    // A stream that fails leaves the collection as it was.
    Bytes cut = all;
    cut.resize(cut.size() - 3);
    Load(cut, [&](CArchive& ar) { err = read.LoadData(ar, templ, notices); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(read.GetItemCount(), 2);
    EXPECT_EQ(notices.GetSize(), 2);

    // The wrong direction is refused.
    Store([&](CArchive& ar) { err = read.LoadData(ar, templ, notices); });
    EXPECT_EQ(err.GetCode(), static_cast<LONG>(E_INVALIDARG));
    Load(all, [&](CArchive& ar) { err = read.SaveAllData(ar); });
    EXPECT_EQ(err.GetCode(), static_cast<LONG>(E_INVALIDARG));

    EXPECT_TRUE(read.SetServiceIDs({1}));
    EXPECT_EQ(read.GetItemCount(), 1);
    EXPECT_FALSE(read.GetData(3));
}

}  // namespace

namespace {

// The inbound requirement at one time: per service the user's value, the
// prediction where the user set none, only positive values summed.
TEST(StaffingCollectionsTest, RequiredStaffSumsUserOrPredictedPositiveValues)
{
    PinnedZone zone("Europe/Berlin");
    const CQorTime at(2026, 3, 10, 9, 20, 0);
    CStaffingRuntimeInfo info;
    const int interval = info.GetDaytimeIntervalIdx(at);
    struct Row
    {
        const char* name;
        double predicted;
        double user;  // -1: none
        double counted;
    };
    const Row rows[] = {
        {"prediction only", 2.5, -1.0, 2.5},
        {"user value wins", 4.0, 6.0, 6.0},
        {"user zero counts zero", 4.0, 0.0, 0.0},
        {"negative user value is not summed", 4.0, -3.0, 0.0},
        {"negative prediction is not summed", -2.0, -1.0, 0.0},
        {"nothing stored", -1.0, -1.0, 0.0},
    };
    CStaffingDataRequirementsIn all;
    std::set<int> services;
    double total = 0.0;
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        CKwfmStaffReq req;
        req.SetComputedValue(1, r.predicted);
        if (r.user != -1.0)
            req.SetUserValue(2, r.user);
        intrusive_ptr<CServiceStaffRequirementsInData> data(new CServiceStaffRequirementsInData);
        data->SetStaffingDaytime(2026, 2, 9, interval, req);
        CStaffingDataRequirementsIn one;
        one.AddData(100 + i, data);
        all.AddData(100 + i, data);
        info.SetStaffServices(1, {100 + i});
        EXPECT_DOUBLE_EQ(one.GetReqStaffing(at, info), r.counted);
        services.insert(100 + i);
        total += r.counted;
    }
    info.SetStaffServices(1, services);
    EXPECT_DOUBLE_EQ(all.GetReqStaffing(at, info), total);
    // Another interval of the day, and another day, hold nothing.
    EXPECT_DOUBLE_EQ(all.GetReqStaffing(CQorTime(2026, 3, 10, 15, 0, 0), info), 0.0);
    EXPECT_DOUBLE_EQ(all.GetReqStaffing(CQorTime(2026, 3, 11, 9, 20, 0), info), 0.0);
    // Only the inbound staffing services count.
    info.SetStaffServices(1, {});
    info.SetStaffServices(0, services);
    EXPECT_DOUBLE_EQ(all.GetReqStaffing(at, info), 0.0);
    EXPECT_DOUBLE_EQ(CStaffingDataRequirementsIn().GetReqStaffing(at, info), 0.0);
}

intrusive_ptr<CWfmCampaignOut> Campaign(int id, int statistics)
{
    intrusive_ptr<CWfmCampaignOut> c(new CWfmCampaignOut(id));
    c->SetUseForStatistics(statistics);
    return c;
}

std::vector<int> CampaignIDs(const CServiceStaffStatisticsOutData& s)
{
    std::vector<int> ids;
    for (int i = 0; i < s.GetItemCount(); ++i) {
        int id = 0;
        if (s.GetDataByIdx(i, &id))
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(StaffingCollectionsTest, CampaignStatisticsFollowTheStatisticsCampaigns)
{
    CStaffingDataStatisticsOut stats;
    intrusive_ptr<CServiceStaffStatisticsOutData> first(new CServiceStaffStatisticsOutData);
    intrusive_ptr<CServiceStaffStatisticsOutData> second(new CServiceStaffStatisticsOutData);
    for (int id : {10, 11, 99})
        first->AddData(id, new CWfmDataPrjStatCampaignOut);
    first->AddData(50, nullptr);  // a slot without statistics
    second->AddData(20, new CWfmDataPrjStatCampaignOut);
    const auto kept = first->GetData(10);
    stats.AddData(1, first);
    stats.AddData(2, second);

    EXPECT_FALSE(stats.ValidateCampaigns(nullptr));
    EXPECT_EQ(CampaignIDs(*first), (std::vector<int>{10, 11, 99}));

    intrusive_ptr<CWfmCampaignsOutList> list(new CWfmCampaignsOutList);
    intrusive_ptr<CWfmServiceCampaignsOut> campaigns(new CWfmServiceCampaignsOut);
    campaigns->AddCampaign(Campaign(10, 1));
    campaigns->AddCampaign(Campaign(11, 0));
    campaigns->AddCampaign(Campaign(12, 1));
    list->AddData(1, campaigns);

    EXPECT_TRUE(stats.ValidateCampaigns(list));
    EXPECT_EQ(CampaignIDs(*first), (std::vector<int>{10, 12}));
    EXPECT_EQ(first->GetItemCount(), 2);  // the empty slot went too
    EXPECT_EQ(first->GetData(10), kept);  // kept statistics are not replaced
    EXPECT_TRUE(first->IsModified());
    // Service 2 has no campaigns in the list and stays as it is.
    EXPECT_EQ(CampaignIDs(*second), std::vector<int>{20});
    EXPECT_FALSE(second->IsModified());

    first->ResetModified();
    EXPECT_FALSE(stats.ValidateCampaigns(list));
    EXPECT_FALSE(first->IsModified());

    // A service whose campaigns are all unused for statistics is emptied.
    intrusive_ptr<CWfmServiceCampaignsOut> unused(new CWfmServiceCampaignsOut);
    unused->AddCampaign(Campaign(20, 0));
    list->AddData(2, unused);
    EXPECT_TRUE(stats.ValidateCampaigns(list));
    EXPECT_EQ(second->GetItemCount(), 0);
    EXPECT_FALSE(CStaffingDataStatisticsOut().ValidateCampaigns(list));
}

}  // namespace
