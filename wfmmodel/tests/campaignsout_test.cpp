// Outbound campaigns: start order, daily windows past midnight, staffing
// checks, validation against the service, golden forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "wfmmodel/container/wfmcampaignsout.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

// Daylight-saving cases need a zone that has them.
class CampaignsTest : public ::testing::Test
{
protected:
    wfmtest::PinnedZone m_zone{"Europe/Berlin"};
};

intrusive_ptr<CWfmCampaignOut> Campaign(int id, const CQorTime& start, int dailyStart, const CQorTime& end)
{
    intrusive_ptr<CWfmCampaignOut> c(new CWfmCampaignOut(id));
    c->SetDateTimeStart(start);
    c->SetDateTimeEnd(end);
    c->SetDailyStart(dailyStart);
    return c;
}

TEST_F(CampaignsTest, StartOrderDailyWindowsAndDateRange)
{
    const CQorTime end(2026, 3, 31, 0, 0, 0);
    CWfmServiceCampaignsOut service;
    EXPECT_EQ(service.AddCampaign(nullptr), 0);
    service.AddCampaign(Campaign(1, CQorTime(2026, 3, 2, 10, 0, 0), 0, end));
    service.AddCampaign(Campaign(2, CQorTime(2026, 3, 2, 8, 0, 0), 60, end));
    service.AddCampaign(Campaign(3, CQorTime(2026, 3, 2, 8, 0, 0), 30, end));
    std::vector<int> order;
    for (INT_PTR i = 0; i < service.GetCampaigns().GetSize(); ++i)
        order.push_back(service.GetCampaigns()[i]->GetCampaignID());
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));

    CWfmCampaignOut night(9);
    night.SetDailyStart(1320);
    night.SetDailyEnd(360);
    struct Row {
        int minute;
        int inside;
    } rows[] = {{23 * 60, 1}, {5 * 60 + 59, 1}, {6 * 60, 0}, {12 * 60, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(night.IsCampaignInterval(r.minute), r.inside) << r.minute;
    CWfmCampaignOut day(8);
    EXPECT_EQ(day.IsCampaignInterval(1439), 0);
    EXPECT_EQ(day.IsCampaignInterval(1438), 1);
    day.SetDailyStart(-5);
    day.SetDailyEnd(2000);
    EXPECT_EQ(day.GetDailyStart(), 0);
    EXPECT_EQ(day.GetDailyEnd(), 1439);

    const CQorTime from(2026, 3, 2, 9, 0, 0), to(2026, 3, 5, 17, 0, 0);
    day.SetDateTimeStart(from);
    day.SetDateTimeEnd(to);
    EXPECT_EQ(day.IsCampaignTime(from), 1);
    EXPECT_EQ(day.IsCampaignTime(to), 1);
    EXPECT_EQ(day.IsCampaignTime(CQorTime(2026, 3, 5, 17, 0, 1)), 0);
    // Past midnight on a day-light saving change (29 March in Berlin).
    night.SetDateTimeStart(CQorTime(2026, 3, 28, 0, 0, 0));
    night.SetDateTimeEnd(CQorTime(2026, 3, 30, 0, 0, 0));
    EXPECT_EQ(night.IsCampaignTime(CQorTime(2026, 3, 29, 3, 30, 0)), 1);
    EXPECT_EQ(night.IsCampaignTime(CQorTime(2026, 3, 29, 12, 0, 0)), 0);
}

TEST_F(CampaignsTest, StaffingChecksAndValidation)
{
    CWfmCampaignOutParams params;
    CString message;
    EXPECT_EQ(params.IsValidForStaffing(message), 0);
    EXPECT_EQ(message, L"Number of import cases was not defined");
    params.m_importedCases = 10;
    EXPECT_EQ(params.IsValidForStaffing(message), 0);
    EXPECT_EQ(message, L"Target campaign value was not defined");
    params.m_targetValue = 100.5;
    EXPECT_EQ(params.IsValidForStaffing(message), 0);
    EXPECT_EQ(message, L"Invalid target percent value defined");
    params.m_targetKind = KWFM_CAMPAIGN_TARGET_CLIENTS;
    params.m_businessFactor = 0;
    EXPECT_EQ(params.IsValidForStaffing(message), 0);
    EXPECT_EQ(message, L"Invalid business factor value");
    params.m_targetKind = KWFM_CAMPAIGN_TARGET_RPC_PERCENT;
    params.m_targetValue = 100.0;
    params.m_businessFactor = 1.0;
    message = L"kept";
    EXPECT_EQ(params.IsValidForStaffing(message), 1);
    EXPECT_EQ(message, L"kept");

    CWfmServiceCampaignsOut service;
    service.AddCampaign(new CWfmCampaignOut(5));
    service.AddCampaign(new CWfmCampaignOut(7));
    params.m_sourceCampaigns = {5, 6, 7};
    params.Validate(service);
    EXPECT_EQ(params.m_sourceCampaigns, (std::set<int>{5, 7}));

    // Validation swaps a reversed range and drops unknown sources.
    intrusive_ptr<CWfmCampaignOut> reversed(new CWfmCampaignOut(8));
    reversed->SetDateTimeStart(CQorTime(2026, 4, 2, 0, 0, 0));
    reversed->SetDateTimeEnd(CQorTime(2026, 4, 1, 0, 0, 0));
    EXPECT_EQ(reversed->AddSrcCampaignID(5), 1);
    EXPECT_EQ(reversed->AddSrcCampaignID(5), 0);
    reversed->AddSrcCampaignID(99);
    service.AddCampaign(reversed);
    service.ValidateCampaigns();
    EXPECT_LT(reversed->GetDateTimeStart().GetTime(), reversed->GetDateTimeEnd().GetTime());
    EXPECT_EQ(reversed->GetParameters().m_sourceCampaigns, (std::set<int>{5}));

    reversed->SetUseForStatistics(1);
    CArray<int, int> ids;
    service.GetStatisticsCampaignIDs(ids);
    service.GetStatisticsCampaignIDs(ids);
    EXPECT_EQ(ids.GetSize(), 2);
    EXPECT_EQ(service.HasStatisticsCampaign(reversed->GetDateTimeStart(), reversed->GetDateTimeEnd()), 1);
    EXPECT_EQ(service.HasStatisticsCampaign(reversed->GetDateTimeEnd(), reversed->GetDateTimeStart()), 0);
}

TEST_F(CampaignsTest, GoldenFormsEqualityAndUnknownVersions)
{
    const CQorTime start(static_cast<std::int64_t>(1767225600)), end(static_cast<std::int64_t>(1767312000));
    CWfmCampaignOut c(4);
    c.SetDateTimeStart(start);
    c.SetDateTimeEnd(end);
    c.SetDailyStart(480);
    c.SetDailyEnd(1020);
    c.SetActive(1);
    c.SetDescription(L"Renewals");
    c.GetParameters().m_importedCases = 250;
    c.GetParameters().m_targetValue = 40.0;
    c.GetParameters().m_sourceCampaigns = {2, 1};
    const Bytes params = B().u8(0).i32(250).f64(40.0).i32(3).f64(1.0).i32(2).i32(1).i32(2);
    const Bytes golden =
        B().u8(0).i32(4).time(start).time(end).i32(480).i32(1020).i32(0).i32(1).str(u"Renewals").bytes(params);
    ExpectGolden(c, golden, [] { return CWfmCampaignOut(); });
    ExpectTruncationsFail(golden, [] { return CWfmCampaignOut(); });

    CWfmServiceCampaignsOut one, other;
    one.AddCampaign(new CWfmCampaignOut(c));
    one.AddCampaign(new CWfmCampaignOut(11));
    other.SetCampaignsCopy(one.GetCampaigns());
    EXPECT_TRUE(one == other);
    const Bytes serviceBytes = Store([&](CArchive& ar) { one.SerializeQor(ar); });
    ASSERT_EQ(serviceBytes[0], 0);

    CWfmCampaignsOutList list;
    list.AddData(100, new CWfmServiceCampaignsOut(one));
    const Bytes listGolden = B().u8(0).i32(1).i32(1).i32(100).bytes(serviceBytes);
    CWfmCampaignsOutList read;
    CQorError err;
    Load(listGolden, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_TRUE(read == list);
    EXPECT_TRUE(*read.Clone() == list);
    read.GetData(100)->GetCampaign(11)->SetActive(1);
    EXPECT_FALSE(read == list);
    CArray<int, int> keys;
    list.GetServiceIDs(keys);
    ASSERT_EQ(keys.GetSize(), 1);
    EXPECT_EQ(keys[0], 100);

    for (const Bytes& bad : {B().u8(1).get(), B().u8(0).i32(1).u8(1).get()}) {
        CWfmServiceCampaignsOut s;
        Load(bad, [&](CArchive& ar) { err = s.SerializeQor(ar); });
        EXPECT_TRUE(err.IsFailed());
    }
    CWfmCampaignOutParams p;
    Load(B().u8(1).get(), [&](CArchive& ar) { err = p.SerializeQor(ar); });
    EXPECT_EQ(err.GetDisplayName(), L"Unknown serialize version 1");
}

}  // namespace
