// The older per-service data of staffing project files: a service's stored
// form (golden bytes), the narrow forms of older versions with their signs
// kept, the month/day/interval look-ups with the actual values held back
// from the reference on, a collection whose record fails, and the project
// file body of each version read into the collection being loaded.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "staffcalc/staffing/olderstaffingdata.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/staffing/staffingproject.h"
#include "wfmmodel/container/wfmservicegroups.h"
#include "wfmmodel/planning/wfmprojectdesc.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/tests/testresources.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

B& I16(B& b, int v)
{
    return b.u8(static_cast<std::uint8_t>(v & 0xFF)).u8(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

template <class T>
CQorError Read(T& object, const Bytes& bytes)
{
    CQorError err;
    Load(bytes, [&](CArchive& ar) { err = object.SerializeQor(ar); });
    return err;
}

template <class T>
Bytes Write(T& object)
{
    return Store([&](CArchive& ar) { object.SerializeQor(ar); });
}

class OlderStaffingDataTest : public ::testing::Test
{
protected:
    OlderStaffingDataTest() { m_info.SetReferenceTime(CQorTime(2019, 3, 12, 10, 0, 0)); }

    // The month and day values of the time's month and day, and the
    // interval record at the time.
    void Fill(CKwfmDataPrjStaffing& tree, int month, int day, const CQorTime& at, int workload)
    {
        auto& m = tree.m_months[at.GetYear() * 100 + at.GetMonth() - 1];
        if (!m)
            m = new CKwfmDataPrjStaffingMonth();
        m->m_value = month;
        auto& d = m->m_days[at.GetDay() - 1];
        if (!d)
            d = new CKwfmDataPrjStaffingDay();
        d->m_value = day;
        intrusive_ptr<CKwfmStaffData> record(new CKwfmStaffData());
        record->m_workload = workload;
        record->m_in.m_staffReq = 3.5;
        record->m_out.m_baseStaff = 2;
        d->m_intervals[m_info.GetDaytimeIntervalIdx(at)] = record;
    }

    PinnedZone m_zone{"Europe/Berlin"};
    CStaffingRuntimeInfo m_info;
};

TEST_F(OlderStaffingDataTest, ServiceRecordStoredForm)
{
    const CQorTime at(2019, 3, 1, 9, 0, 0);
    const int interval = m_info.GetDaytimeIntervalIdx(at);
    CServiceWorkforceData service(m_info);
    service.m_kind = CServiceWorkforceData::kBoth;
    Fill(*service.m_manager.m_predicted, 500, 20, at, 7);

    CServiceStaffStatisticsOutData noStatistics;
    B golden;
    golden.u8(1);                                                 // service, version 1
    golden.u8(0);                                                 // manager, version 0
    golden.i32(1).u8(0).i32(1).i32(201902);                       // predicted tree, one month
    golden.u8(0).i32(500).i32(1).i32(0);                          // the month, its day 0
    golden.u8(0).i32(20).i32(1).i32(interval);                    // the day, one interval
    golden.u8(2).i32(7);                                          // staff data, version 2
    golden.u8(1).u8(0xFF).u8(0xFF).u8(0xFF);                      // inbound: three int8 -1
    I16(golden, -1).f64(3.5);                                     // base, requirement
    I16(I16(I16(golden, -1), -1), -1);                            // level, ASA, delay
    golden.u8(2).i32(2).f64(-1.0).i32(0);                         // outbound, no campaigns
    golden.i32(1).u8(0).i32(0).i32(1).u8(0).i32(0);               // user and actual trees
    golden.i32(0);                                                // no factors
    golden.u8(1).i32(1).u8(0).i32(0).i32(1).u8(0).i32(0);         // older statistics, empty
    golden.bytes(Write(noStatistics));
    golden.i32(3);                                                // kind
    EXPECT_EQ(Write(service), golden.get());

    CServiceWorkforceData read(m_info);
    ASSERT_FALSE(Read(read, golden).IsFailed());
    EXPECT_EQ(read.m_kind, CServiceWorkforceData::kBoth);
    EXPECT_EQ(read.m_manager.m_predicted->GetIntervalValue(at), 7);
    EXPECT_DOUBLE_EQ(read.m_manager.m_predicted->GetStaffData(at).m_in.m_staffReq, 3.5);
    EXPECT_EQ(Write(read), golden.get());
    ExpectTruncationsFail(golden.get(), [&] { return CServiceWorkforceData(m_info); });
}

TEST_F(OlderStaffingDataTest, OlderVersionsKeepTheirSigns)
{
    // Inbound version 0: the requirement is an int16, truncated.
    B in0;
    in0.u8(0).u8(80).u8(0xFF).u8(85);
    I16(I16(I16(I16(I16(in0, 12), 11), -1), 20), 300);
    CKwfmStaffReqDataIn in;
    ASSERT_FALSE(Read(in, in0).IsFailed());
    EXPECT_EQ(in.m_targetPerformance, 80);
    EXPECT_EQ(in.m_delayedPercent, -1);
    EXPECT_EQ(in.m_occupancy, 85);
    EXPECT_EQ(in.m_baseStaff, 12);
    EXPECT_DOUBLE_EQ(in.m_staffReq, 11.0);
    EXPECT_EQ(in.m_serviceLevel, -1);
    EXPECT_EQ(in.m_asa, 20);
    EXPECT_EQ(in.m_delayedWait, 300);

    // Outbound versions 0 and 1 (int16 pair, then campaigns).
    B out0;
    I16(I16(out0.u8(0), -1), 4);
    CKwfmStaffReqDataOut out;
    ASSERT_FALSE(Read(out, out0).IsFailed());
    EXPECT_EQ(out.m_baseStaff, -1);
    EXPECT_DOUBLE_EQ(out.m_staffReq, 4.0);
    CKwfmStaffReqCampaignOut campaign;
    campaign.m_contributions = 3;
    B out1;
    I16(I16(out1.u8(1), 5), 6).i32(1).i32(44).bytes(Write(campaign));
    ASSERT_FALSE(Read(out, out1).IsFailed());
    ASSERT_EQ(out.m_campaigns.size(), 1u);
    EXPECT_EQ(out.m_campaigns.at(44)->m_contributions, 3);

    // Staff data version 1 skips a reserved word; version 0 has no outbound part.
    CKwfmStaffReqDataIn defaultIn;
    B staff1;
    staff1.u8(1).i32(77).i32(9).bytes(Write(defaultIn)).bytes(out0.get());
    CKwfmStaffData staff;
    ASSERT_FALSE(Read(staff, staff1).IsFailed());
    EXPECT_EQ(staff.m_workload, 9);
    EXPECT_EQ(staff.m_out.m_baseStaff, -1);
    EXPECT_DOUBLE_EQ(staff.m_out.m_staffReq, 4.0);

    struct Row
    {
        const char* name;
        Bytes bytes;
    };
    const Row unknown[] = {
        {"inbound 2", B().u8(2)},
        {"outbound 3", B().u8(3)},
        {"staff data 3", B().u8(3)},
    };
    EXPECT_EQ(Read(in, unknown[0].bytes).GetDisplayName(), L"Unknown serialize version 2");
    EXPECT_EQ(Read(out, unknown[1].bytes).GetDisplayName(), L"Unknown serialize version 3");
    EXPECT_EQ(Read(staff, unknown[2].bytes).GetDisplayName(), L"Unknown serialize version 3");
    CKwfmDataPrjStaffingManager manager(m_info);
    EXPECT_EQ(Read(manager, B().u8(2)).GetDisplayName(), L"Unknown serialize version 2");
}

TEST_F(OlderStaffingDataTest, LookupsHoldActualValuesBackFromTheReference)
{
    // Reference: 12 March 2019, so the reference month is March.
    CKwfmDataPrjStaffingManager m(m_info);
    const CQorTime feb(2019, 2, 27, 9, 0, 0), mar(2019, 3, 1, 9, 0, 0), later(2019, 3, 20, 9, 0, 0);
    for (const CQorTime& t : {feb, mar, later}) {
        Fill(*m.m_predicted, 100, 10, t, 1);
        Fill(*m.m_user, 200, 20, t, 2);
        Fill(*m.m_actual, 300, 30, t, 3);
        Fill(*m.m_userActual, 400, 40, t, 4);
    }
    struct Row
    {
        const char* name;
        CKwfmWorkload workload;
        int predicted, user, actual, userActual;
    };
    const Row rows[] = {
        {"month before the reference month", m.GetMonthWorkload(2019, 1), 100, 200, 300, 400},
        {"the reference month", m.GetMonthWorkload(2019, 2), 100, 200, -1, 400},
        {"a month not stored", m.GetMonthWorkload(2019, 5), -1, -1, -1, -1},
        {"day before the reference day", m.GetDayWorkload(2019, 2, 0), 10, 20, 30, 40},
        {"day after the reference day", m.GetDayWorkload(2019, 2, 19), 10, 20, -1, 40},
        {"day not stored", m.GetDayWorkload(2019, 2, 5), -1, -1, -1, -1},
        {"day beyond its month", m.GetDayWorkload(2019, 1, 30), -1, -1, -1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.workload.m_predicted, r.predicted);
        EXPECT_EQ(r.workload.m_userForecast, r.user);
        EXPECT_EQ(r.workload.m_actual, r.actual);
        EXPECT_EQ(r.workload.m_userActual, r.userActual);
    }
    // 1 March 2019: month key 201902, day key 0.
    EXPECT_EQ(m.m_predicted->GetMonthValue(2019, 2), 100);
    EXPECT_EQ(m.m_predicted->GetDayValue(2019, 2, 0), 10);
    const auto pair = m.GetStaffDataPair(mar);
    EXPECT_EQ(pair.first->m_workload, 1);
    EXPECT_EQ(pair.second->m_workload, 2);
    // Another interval of the day: the shared default record.
    const CKwfmStaffData& none = m.m_predicted->GetStaffData(CQorTime(2019, 3, 1, 17, 0, 0));
    EXPECT_EQ(&none, &KwfmDefaultStaffData());
    EXPECT_EQ(none.m_workload, -1);

    // Version 1 carries the user's actual tree; version 0 leaves it empty.
    B manager1;
    manager1.u8(1).i32(0).i32(0).i32(0).i32(0).i32(1).bytes(Write(*m.m_userActual));
    CKwfmDataPrjStaffingManager read(m_info);
    ASSERT_FALSE(Read(read, manager1).IsFailed());
    EXPECT_EQ(read.m_userActual->GetMonthValue(2019, 2), 400);
    EXPECT_EQ(read.m_predicted->GetMonthValue(2019, 2), -1);
    EXPECT_FALSE(read.m_factors);
}

TEST_F(OlderStaffingDataTest, CollectionsAndProjectFileBodies)
{
    CStaffingDataCollection services(m_info);
    for (int id : {4, 2}) {
        intrusive_ptr<CServiceWorkforceData> s(new CServiceWorkforceData(m_info));
        s->m_kind = id == 4 ? CServiceWorkforceData::kOutbound : CServiceWorkforceData::kInbound;
        services.AddData(id, s);
    }
    const Bytes body = Write(services);

    // Version 2: the collection alone; version 0: project parameters first.
    CStaffingRuntimeInfo parameters;
    const Bytes params = Write(parameters);
    struct Row
    {
        const char* name;
        Bytes bytes;
    };
    const Row versions[] = {
        {"version 2", B().u8(2).bytes(body)},
        {"version 1", B().u8(1).bytes(params).bytes(body)},
        {"version 0", B().u8(0).bytes(params).bytes(body)},
    };
    CStaffingProject project(m_info);
    for (const Row& r : versions) {
        SCOPED_TRACE(r.name);
        intrusive_ptr<CStaffingDataCollection> loading(new CStaffingDataCollection(m_info));
        staffcalc::SetLoadingStaffingData(loading);
        ASSERT_FALSE(Read(project, r.bytes).IsFailed());
        ASSERT_EQ(loading->GetItemCount(), 2);
        EXPECT_EQ(loading->GetData(4)->m_kind, CServiceWorkforceData::kOutbound);
        EXPECT_EQ(&loading->GetData(2)->m_manager.m_predicted->GetStaffData(CQorTime(2019, 3, 1, 9, 0, 0)),
                  &KwfmDefaultStaffData());
    }
    EXPECT_EQ(project.GetRuntimeInfo().GetReferenceTime(), m_info.GetReferenceTime());
    EXPECT_EQ(Write(project), B().u8(2).bytes(body).get());

    // Broken parameters: the loading collection is not touched.
    intrusive_ptr<CStaffingDataCollection> untouched(new CStaffingDataCollection(m_info));
    untouched->AddData(9, new CServiceWorkforceData(m_info));
    staffcalc::SetLoadingStaffingData(untouched);
    EXPECT_TRUE(Read(project, B().u8(0).u8(0xEE)).IsFailed());
    EXPECT_EQ(untouched->GetItemCount(), 1);
    EXPECT_EQ(Read(project, B().u8(3)).GetDisplayName(), L"Unknown serialize version 3");

    // A service whose record fails ends the load and is not added.
    Bytes broken = body;
    broken.resize(broken.size() - 2);
    CStaffingDataCollection partial(m_info);
    EXPECT_TRUE(Read(partial, broken).IsFailed());
    EXPECT_EQ(partial.GetItemCount(), 1);

    staffcalc::SetLoadingStaffingData(nullptr);
    EXPECT_TRUE(Read(project, B().u8(2).bytes(body)).IsFailed());
    CQorError err;
    Store([&](CArchive& ar) { err = project.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

}  // namespace

namespace {

// A temporary folder holding a project's file.
struct ProjectFolder
{
    ProjectFolder()
    {
        char pattern[] = "/tmp/staffprojXXXXXX";
        m_path = ::mkdtemp(pattern);
        m_desc.SetProjectLocation(CString(m_path.c_str()));
    }
    ~ProjectFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    void Write(const Bytes& bytes) const
    {
        std::ofstream out(m_path + "/Active.QorStaff", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::string m_path;
    CStaffingProjectDesc m_desc;
};

// A project file of three services in their older form, loaded into the
// current collections by the file's own service kinds.
TEST_F(OlderStaffingDataTest, LoadingAProjectFileConvertsEveryService)
{
    const CQorTime at(2019, 3, 1, 9, 0, 0);  // before the reference day
    const int interval = m_info.GetDaytimeIntervalIdx(at);
    const int intervalIn = m_info.GetDaytimeIntervalIdxIn(at);
    CStaffingDataCollection old(m_info);

    intrusive_ptr<CServiceWorkforceData> in(new CServiceWorkforceData(m_info));
    Fill(*in->m_manager.m_predicted, 3000, 100, at, 7);
    Fill(*in->m_manager.m_actual, 2900, 95, at, 6);
    in->m_manager.m_factors = new CKwfmForecastFactors();
    in->m_manager.m_factors->GetMonthlyFactors()->SetPredictedTrendRate(0.25);
    intrusive_ptr<CKwfmStaffData> userReq(new CKwfmStaffData());
    userReq->m_in.m_baseStaff = 5;
    userReq->m_in.m_staffReq = 4.5;
    Fill(*in->m_manager.m_user, -1, -1, at, -1);
    in->m_manager.m_user->m_months.begin()->second->m_days.begin()->second->m_intervals[interval] = userReq;
    old.AddData(3, in);

    intrusive_ptr<CServiceWorkforceData> out(new CServiceWorkforceData(m_info));
    out->m_kind = CServiceWorkforceData::kOutbound;
    Fill(*out->m_manager.m_predicted, -1, -1, at, -1);
    intrusive_ptr<CKwfmStaffData> userOut(new CKwfmStaffData());
    userOut->m_out.m_baseStaff = 3;
    userOut->m_out.m_staffReq = 2.5;
    userOut->m_out.m_campaigns[44] = new CKwfmStaffReqCampaignOut();
    Fill(*out->m_manager.m_user, -1, -1, at, -1);
    out->m_manager.m_user->m_months.begin()->second->m_days.begin()->second->m_intervals[interval] = userOut;
    old.AddData(5, out);

    intrusive_ptr<CServiceWorkforceData> both(new CServiceWorkforceData(m_info));
    both->m_kind = CServiceWorkforceData::kBoth;
    old.AddData(7, both);

    ProjectFolder folder;
    CStaffingProject project(m_info);
    // No file yet: success, nothing loaded.
    ASSERT_FALSE(project.LoadProject(folder.m_desc, nullptr).IsFailed());
    EXPECT_FALSE(project.GetStaffingDataWorkload());
    // A file that does not read leaves the project as it was.
    folder.Write(B().u8(2).i32(1).i32(1));
    EXPECT_TRUE(project.LoadProject(folder.m_desc, nullptr).IsFailed());
    EXPECT_FALSE(project.GetStaffingDataWorkload());

    folder.Write(B().u8(2).bytes(Write(old)));
    ASSERT_FALSE(project.LoadProject(folder.m_desc, nullptr).IsFailed());
    EXPECT_FALSE(staffcalc::GetLoadingStaffingData());

    const auto workload = project.GetServiceDataWorkload(3);
    ASSERT_TRUE(workload);
    EXPECT_EQ(workload->GetWorkloadMonth(2019, 2).m_predicted, 3000);
    EXPECT_EQ(workload->GetWorkloadMonth(2019, 2).m_actual, -1);  // the reference month
    EXPECT_EQ(workload->GetWorkloadDay(2019, 2, 0).m_predicted, 100);
    EXPECT_EQ(workload->GetWorkloadDay(2019, 2, 0).m_actual, 95);
    EXPECT_EQ(workload->GetWorkloadDaytime(2019, 2, 0, intervalIn).m_predicted, 7);
    EXPECT_EQ(workload->GetWorkloadDaytime(2019, 2, 0, intervalIn).m_actual, 6);
    const CKwfmStaffReq& req = project.GetServiceDataStaffRequirementsIn(3)->GetStaffingDaytime(2019, 2, 0, interval);
    EXPECT_DOUBLE_EQ(req.GetComputedValue().m_staffReq, 3.5);
    EXPECT_EQ(req.GetUserValue().m_baseStaff, 5);
    EXPECT_DOUBLE_EQ(req.GetStaffReq(), 4.5);
    EXPECT_DOUBLE_EQ(project.GetStaffingDataForecastFactors()->GetData(3)->GetMonthlyFactors()->GetTrendRate().m_predicted,
                     0.25);

    const auto reqOut = project.GetServiceDataStaffRequirementsOut(5);
    ASSERT_TRUE(reqOut);
    const CKwfmStaffReqOut& o = reqOut->GetStaffingDaytime(2019, 2, 0, interval);
    EXPECT_EQ(o.GetUserValue().m_baseStaff, 3);
    EXPECT_EQ(o.GetComputedValue().m_baseStaff, 2);
    EXPECT_EQ(o.m_campaigns.GetCount(), 1);
    EXPECT_FALSE(project.GetStaffingDataStatisticsOut()->GetData(5));  // converted services get none
    EXPECT_FALSE(project.GetServiceDataWorkload(5));

    // A service of both directions is converted both ways.
    EXPECT_TRUE(project.GetServiceDataWorkload(7));
    EXPECT_TRUE(project.GetServiceDataStaffRequirementsOut(7));
    EXPECT_EQ(project.GetStaffingDataWorkload()->GetItemCount(), 2);
}

// With the project's service groups, the groups decide the directions: a
// service the file does not hold gets empty records, one the groups do not
// name is left out.
TEST_F(OlderStaffingDataTest, ServiceGroupsDecideWhatIsConverted)
{
    intrusive_ptr<TestResources> resources(new TestResources());
    for (int id : {3, 7, 9})
        resources->services[id];
    CQorWorkforceGlobals::m__spExternalResources = resources;
    const CQorTime at(2019, 3, 1, 9, 0, 0);
    CStaffingDataCollection old(m_info);
    for (int id : {3, 7}) {
        intrusive_ptr<CServiceWorkforceData> s(new CServiceWorkforceData(m_info));
        Fill(*s->m_manager.m_predicted, 3000, 100, at, 7);
        old.AddData(id, s);
    }
    intrusive_ptr<CWfmServiceGroupParamsList> groups(new CWfmServiceGroupParamsList());
    for (auto [id, type] : {std::pair{3, 2}, std::pair{9, 1}}) {
        intrusive_ptr<CWfmServiceGroupParams> g(new CWfmServiceGroupParams());
        g->SetServiceType(type);
        groups->AddData(id, g);
    }
    ProjectFolder folder;
    folder.Write(B().u8(2).bytes(Write(old)));
    CStaffingProject project(m_info);
    const CQorError err = project.LoadProject(folder.m_desc, groups);
    CQorWorkforceGlobals::m__spExternalResources = nullptr;
    ASSERT_FALSE(err.IsFailed());

    EXPECT_EQ(project.GetStaffingDataWorkload()->GetItemCount(), 1);
    ASSERT_TRUE(project.GetServiceDataWorkload(9));
    EXPECT_TRUE(project.GetServiceDataWorkload(9)->GetWorkloadMonth(2019, 2).IsEmpty());
    EXPECT_TRUE(project.GetStaffingDataForecastFactors()->GetData(9));
    EXPECT_FALSE(project.GetServiceDataWorkload(3));
    const auto out = project.GetServiceDataStaffRequirementsOut(3);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetStaffingDaytime(2019, 2, 0, m_info.GetDaytimeIntervalIdx(at)).GetBaseStaff(), 2);
    EXPECT_FALSE(project.GetServiceDataWorkload(7));
    EXPECT_FALSE(project.GetServiceDataStaffRequirementsOut(7));
}

TEST_F(OlderStaffingDataTest, MissingCollectionsAreMadeEmpty)
{
    CStaffingProject project(m_info);
    intrusive_ptr<CStaffingDataWorkload> kept(new CStaffingDataWorkload());
    project.SetStaffingData(kept);
    project.EnsureDefaults();
    EXPECT_EQ(project.GetStaffingDataWorkload(), kept);
    EXPECT_TRUE(project.GetStaffingDataForecastFactors());
    EXPECT_TRUE(project.GetStaffingDataRequirementsIn());
    EXPECT_TRUE(project.GetStaffingDataStatisticsOut());
    EXPECT_TRUE(project.GetStaffingDataRequirementsOut());
}

}  // namespace
