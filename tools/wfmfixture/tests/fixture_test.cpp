// The workforce fixture: every member of the container round-trips
// byte-identically, in memory and through its file; the scheduler settings resolve agent, then dated
// workforce group, then default on it; the centre has the shape it promises;
// its workload stream reads back whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/textconv.h"
#include "staffcalc/staffing/serviceworkloaddata.h"
#include "testsupport/files.h"
#include "tools/wfmfixture/fixture/wfmfixture.h"
#include "wfmmodel/container/wfmserviceagents.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/testresources.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

// How a member is made empty for reading.
template <class T>
intrusive_ptr<T> Empty()
{
    return intrusive_ptr<T>(new T());
}

class FixtureTest : public ::testing::Test
{
protected:
    FixtureTest() { wfmfixture::FillContainer(m_data, m_options); }

    PinnedZone m_zone{"Europe/Berlin"};
    wfmfixture::Options m_options;
    TestContainer m_data;
};

TEST_F(FixtureTest, EveryMemberRoundTripsByteIdentically)
{
    int members = 0;
#define WFM_ROUND_TRIP(Class, Name)                                                                    \
    {                                                                                                  \
        ++members;                                                                                     \
        auto member = m_data.Get##Name();                                                              \
        ASSERT_TRUE(member) << #Name;                                                                  \
        CQorError err;                                                                                 \
        const Bytes bytes = Store([&](CArchive& ar) { err = member->SerializeQor(ar); });              \
        ASSERT_FALSE(err.IsFailed()) << #Name;                                                         \
        auto back = Empty<Class>();                                                                    \
        std::size_t used = 0;                                                                          \
        Load(bytes, [&](CArchive& ar) { err = back->SerializeQor(ar); }, &used);                       \
        ASSERT_FALSE(err.IsFailed()) << #Name << ": " << CStringA(err.GetDisplayName()).GetString();   \
        EXPECT_EQ(used, bytes.size()) << #Name;                                                        \
        EXPECT_EQ(Store([&](CArchive& ar) { back->SerializeQor(ar); }), bytes) << #Name;               \
    }
    WFM_CONTAINER_MEMBERS(WFM_ROUND_TRIP)
#undef WFM_ROUND_TRIP

    // No member is left as a new object of its class would be.
#define WFM_NOT_DEFAULT(Class, Name)                                                                   \
    EXPECT_NE(Store([&](CArchive& ar) { m_data.Get##Name()->SerializeQor(ar); }),                     \
              Store([&](CArchive& ar) { Empty<Class>()->SerializeQor(ar); }))                          \
        << #Name;
    WFM_CONTAINER_MEMBERS(WFM_NOT_DEFAULT)
#undef WFM_NOT_DEFAULT
    EXPECT_EQ(members, 43);
}

// A folder of its own for the files a test writes, removed afterwards.
class TempFolder : public qortest::TempFolder
{
public:
    std::wstring Folder() const { return Wide(); }
    std::string File(const wchar_t* name) const { return platform::WideToUtf8(wfmfixture::MemberFile(Folder(), name)); }
};

class FixtureFilesTest : public FixtureTest, public TempFolder
{
};

TEST_F(FixtureFilesTest, EveryMemberReadsBackFromItsFileThroughTheContainer)
{
    ASSERT_FALSE(Path().empty());
    std::wstring failed;
    ASSERT_TRUE(wfmfixture::WriteMembers(m_data, Folder(), &failed)) << CStringA(failed.c_str()).GetString();
    TestContainer read;
    CQorError err = wfmfixture::ReadMembers(read, Folder(), &failed);
    ASSERT_FALSE(err.IsFailed()) << CStringA(failed.c_str()).GetString() << ": "
                                 << CStringA(err.GetDisplayName()).GetString();
#define WFM_SAME_BYTES(Class, Name)                                                                       \
    {                                                                                                     \
        ASSERT_TRUE(read.Get##Name()) << #Name;                                                           \
        EXPECT_NE(read.Get##Name(), m_data.Get##Name()) << #Name;                                         \
        EXPECT_EQ(Store([&](CArchive& ar) { read.Get##Name()->SerializeQor(ar); }),                       \
                  Store([&](CArchive& ar) { m_data.Get##Name()->SerializeQor(ar); }))                     \
            << #Name;                                                                                     \
    }
    WFM_CONTAINER_MEMBERS(WFM_SAME_BYTES)
#undef WFM_SAME_BYTES

    // The look-ups work on what was read: agent 1 takes group 2's settings
    // after the transfer, agent 5 its own.
    CWfmHumanResIdentifier found;
    auto settings = read.GetSchedulerSettings();
    EXPECT_EQ(settings->GetActiveSchedSettings(CWfmHumanResIdentifier(1, KWFM_HR_AGENT),
                                               wfm::PlusDays(m_options.reference, 20), read, &found)->m_priority, 7);
    EXPECT_EQ(found, CWfmHumanResIdentifier(2, KWFM_HR_WFM_GROUP));
    EXPECT_EQ(settings->GetActiveSchedSettings(CWfmHumanResIdentifier(wfmfixture::kOverriddenAgent, KWFM_HR_AGENT),
                                               m_options.reference, read, &found)->m_priority, 9);
    EXPECT_EQ(read.GetLegalHolidays()->GetLHIdByTime(CQorTime(2026, 1, 1, 12, 0, 0)), 1);
}

TEST_F(FixtureFilesTest, ABadFileStopsTheReadAndLeavesItsMemberAlone)
{
    ASSERT_FALSE(Path().empty());
    ASSERT_TRUE(wfmfixture::WriteMembers(m_data, Folder()));
    auto cut = [](const std::string& path, std::size_t keep) {
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::min(keep, bytes.size()));
    };
    const struct {
        const char* what;
        std::function<void()> spoil;
    } rows[] = {
        {"cut short", [&] { cut(File(L"ShiftTypes"), 40); }},
        {"bytes left over", [&] { std::ofstream(File(L"ShiftTypes"), std::ios::binary | std::ios::app) << 'x'; }},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(wfmfixture::WriteMembers(m_data, Folder()));
        row.spoil();
        TestContainer read;
        boost::intrusive_ptr<CWfmShiftTypesArray> held(new CWfmShiftTypesArray());
        read.SetShiftTypes(held);
        std::wstring failed;
        EXPECT_TRUE(wfmfixture::ReadMembers(read, Folder(), &failed).IsFailed()) << row.what;
        EXPECT_EQ(failed, L"ShiftTypes") << row.what;
        EXPECT_EQ(read.GetShiftTypes(), held) << row.what;
        EXPECT_FALSE(read.GetWorkloadAdjustParams()) << row.what;  // after it: not read
    }

    // A file over the size limit is not read at all.
    ASSERT_TRUE(wfmfixture::WriteMembers(m_data, Folder()));
    {
        TestContainer read;
        std::wstring failed;
        EXPECT_TRUE(wfmfixture::ReadMembers(read, Folder(), &failed, 4).IsFailed());
        EXPECT_EQ(failed, L"WfmEngineSettings");
        EXPECT_FALSE(read.GetWfmEngineSettings());
    }

    // A member without a file keeps what the container held.
    std::filesystem::remove(File(L"Alarms"));
    TestContainer read;
    boost::intrusive_ptr<CWfmAlarmContainer> alarms(new CWfmAlarmContainer());
    read.SetAlarms(alarms);
    ASSERT_FALSE(wfmfixture::ReadMembers(read, Folder()).IsFailed());
    EXPECT_EQ(read.GetAlarms(), alarms);
    EXPECT_TRUE(read.GetShiftTypes());
}

// Runs the writer with the arguments; its exit code, or -1.
int RunWriter(const std::vector<std::string>& args)
{
    std::vector<std::string> items{WFMFIXTURE_WRITE_PATH};
    items.insert(items.end(), args.begin(), args.end());
    return qortest::RunProgram(items).exitCode;
}

// The writer and this test make their dates in the zone the test program was
// started in: the invalid-time mark is fixed in the zone a process starts
// in, so a zone pinned here alone would give the two different bytes.
class FixtureWriterTest : public ::testing::Test, public TempFolder
{
protected:
    FixtureWriterTest() { wfmfixture::FillContainer(m_data); }

    TestContainer m_data;
};

TEST_F(FixtureWriterTest, TheWriterProgramWritesTheCentreThatReadsBack)
{
    ASSERT_FALSE(Path().empty());
    const std::string folder = Path().string();
    const struct {
        std::vector<std::string> args;
        int exit;
    } rows[] = {
        {{}, 2},
        {{folder, "extra"}, 2},
        {{folder + "/missing/below"}, 1},
        {{folder}, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RunWriter(row.args), row.exit) << row.args.size();

    // Every member reads back through a container and holds what the
    // fixture makes here.
    auto bytesOf = [&](const wchar_t* name) {
        std::ifstream in(File(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    };
    TestContainer read;
    std::wstring failed;
    ASSERT_FALSE(wfmfixture::ReadMembers(read, Folder(), &failed).IsFailed()) << CStringA(failed.c_str()).GetString();
#define WFM_SAME_BYTES(Class, Name)                                                                       \
    ASSERT_TRUE(read.Get##Name()) << #Name;                                                               \
    EXPECT_EQ(Store([&](CArchive& ar) { m_data.Get##Name()->SerializeQor(ar); }), bytesOf(L## #Name)) << #Name;
    WFM_CONTAINER_MEMBERS(WFM_SAME_BYTES)
#undef WFM_SAME_BYTES
    EXPECT_EQ(read.GetShiftTypes()->GetCount(), 4);

    std::map<int, std::vector<CWfmScheduleShift>> week;
    const Bytes shifts = bytesOf(L"Shifts");
    CQorError err;
    Load(shifts, [&](CArchive& ar) { err = wfmfixture::SerializeWeekOfShifts(ar, week); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(week.size(), static_cast<std::size_t>(wfmfixture::kAgents));
    EXPECT_GT(std::filesystem::file_size(File(L"Workload")), 1000000u);
}

TEST_F(FixtureTest, SettingsResolveAgentThenDatedGroupThenDefault)
{
    auto settings = m_data.GetSchedulerSettings();
    const CQorTime before = wfm::PlusDays(m_options.reference, 3);
    const CQorTime after = wfm::PlusDays(m_options.reference, 20);
    // Agent 1 moves from group 1 to group 2 on the 15th; agent 21 stays in
    // group 2; agent 41 is in group 3, which has no settings of its own.
    const struct {
        int agent;
        CQorTime date;
        int priority;
        int foundType;
        int foundId;
    } rows[] = {
        {wfmfixture::kOverriddenAgent, before, 9, KWFM_HR_AGENT, wfmfixture::kOverriddenAgent},
        {1, before, 5, -1, -1},
        {1, after, 7, KWFM_HR_WFM_GROUP, 2},
        {21, before, 7, KWFM_HR_WFM_GROUP, 2},
        {41, after, 5, -1, -1},
    };
    ASSERT_EQ(wfmfixture::GroupBefore(1), 1);
    ASSERT_EQ(wfmfixture::GroupAfter(1), 2);
    for (const auto& row : rows) {
        CWfmHumanResIdentifier found;
        auto active = settings->GetActiveSchedSettings(CWfmHumanResIdentifier(row.agent, KWFM_HR_AGENT), row.date,
                                                       m_data, &found);
        ASSERT_TRUE(active) << row.agent;
        EXPECT_EQ(active->m_priority, row.priority) << row.agent;
        EXPECT_EQ(found.m_type, row.foundType) << row.agent;
        EXPECT_EQ(found.m_id, row.foundId) << row.agent;
    }
}

TEST_F(FixtureTest, TheCentreHasItsShape)
{
    EXPECT_EQ(m_data.GetServiceParameters()->GetData(50)->GetServiceType(), 2);
    EXPECT_EQ(m_data.GetServiceParameters()->GetData(45)->GetServiceType(), 1);
    EXPECT_EQ(m_data.GetShiftTypes()->GetCount(), 4);
    EXPECT_EQ(m_data.GetWorkforceGroups()->GetActiveAgentGroupID(400, m_options.reference), 2);
    // New Year covers the last day of the year before.
    EXPECT_EQ(m_data.GetLegalHolidays()->GetLHIdByTime(CQorTime(2025, 12, 31, 12, 0, 0)), 1);
    EXPECT_EQ(m_data.GetLegalHolidays()->GetLHIdByTime(CQorTime(2026, 1, 1, 12, 0, 0)), 1);
    EXPECT_TRUE(m_data.GetActivity(7));
    EXPECT_EQ(m_data.GetAgentRankingsParams()->GetCount(), wfmfixture::kAgents);
    // Each outbound queue runs one campaign at the reference and plans one.
    for (int q = wfmfixture::kQueues - wfmfixture::kOutbound + 1; q <= wfmfixture::kQueues; ++q) {
        auto service = m_data.GetCampaignsOutList()->GetData(q);
        ASSERT_TRUE(service) << q;
        CWfmCampaignOutArray running;
        service->GetActiveCampaigns(wfm::PlusSeconds(m_options.reference, 10 * 3600), running);
        EXPECT_EQ(running.GetSize(), 1) << q;
    }
    EXPECT_FALSE(m_data.GetCampaignsOutList()->GetData(1));
    EXPECT_EQ(m_data.GetAutoScheduleMeetings()->GetSize(), wfmfixture::kTeams);
    // Lunch shrinkage is the planners' own; the night falls back to the default.
    EXPECT_EQ(m_data.GetShrinkageParams()->GetShrinkageForInterval(50), 40.0);
    EXPECT_EQ(m_data.GetShrinkageParams()->GetShrinkageForInterval(2), 30.0);
    auto team3 = m_data.GetDisplayFavoriteAgents()->GetListById(3);
    ASSERT_TRUE(team3);
    EXPECT_EQ(team3->GetOwner(), 1003);
    // Five shifts of the first team are up for trade, each with an offer.
    auto request = m_data.GetShiftTradeData()->GetTradeRequest(102);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->GetAgentID(), 10);
    EXPECT_EQ(request->GetOffersCount(), 1);
    EXPECT_EQ(m_data.GetShiftTradeData()->GetRequestAgentID(104), 18);
    // An agent's own view holds only its own picks.
    EXPECT_EQ(m_data.GetBenefitRulesSelectionForAgents()->m_agents.size(), 1u);
    EXPECT_TRUE(m_data.GetPreferencesSettingsForAgents()->GetSchedPreferences(1));
    EXPECT_EQ(m_data.GetAgentsSelfScheduleData()->m_map.size(), 1u);
    // Every time-off request has its event.
    EXPECT_EQ(m_data.GetEventsDataCollection()->GetItemCount(), 11);
    ASSERT_EQ(m_data.GetAutoScheduleRules()->GetSize(), wfmfixture::kGroups);
    EXPECT_EQ(m_data.GetAutoScheduleRules()->GetAt(0)->GetRounds().GetSize(), 2);
    // Agent 3 answered the first request and may offer its five shifts.
    EXPECT_TRUE(m_data.GetShiftTradeOffers()->GetTradeOffer(200));
    EXPECT_EQ(m_data.GetAllowedTradeShifts()->GetSize(), 5);
    EXPECT_TRUE(m_data.GetAllowedShiftTradeRequests()->GetTradeRequest(104));
}

TEST_F(FixtureTest, SkillsReachTheServiceAgentsThroughTheHost)
{
    // The centre as a host knows it: agents, team leads, teams, queues.
    intrusive_ptr<TestResources> host(new TestResources);
    for (int a = 1; a <= wfmfixture::kAgents; ++a) {
        host->users.insert(a);
        host->agents.insert(a);
        host->teams[wfmfixture::TeamOf(a)].insert(a);
        for (int q = 1; q <= wfmfixture::kQueues; ++q)
            if (int skill = wfmfixture::SkillOf(a, q))
                host->services[q][a] = skill;
    }
    for (int t = 1; t <= wfmfixture::kTeams; ++t) {
        host->users.insert(wfmfixture::LeadOf(t));
        host->teams[t].insert(wfmfixture::LeadOf(t));
    }
    GetCWfmExternalRes() = host;

    // Line 1 (queues 1-10) is worked by teams 1, 5, 9, 13 and 17.
    CWfmServiceAgents line;
    line.Construct({-101}, m_data);
    EXPECT_EQ(line.GetServices().size(), 10u);
    EXPECT_EQ(line.GetAgents().GetCount(), 5 * wfmfixture::kAgents / wfmfixture::kTeams);
    int skill = 0;
    ASSERT_TRUE(line.GetServices().at(3)->m_skills.Lookup(81, skill));
    EXPECT_EQ(skill, wfmfixture::SkillOf(81, 3));
    EXPECT_GE(skill, 1);
    EXPECT_LE(skill, 10);
    // Every outbound queue has the four outbound teams.
    for (int q = wfmfixture::kQueues - wfmfixture::kOutbound + 1; q <= wfmfixture::kQueues; ++q)
        EXPECT_EQ(host->services[q].size(), 4u * wfmfixture::kAgents / wfmfixture::kTeams) << q;

    // The host knows every agent and team the settings name.
    EXPECT_EQ(m_data.GetSchedulerSettings()->ValidateExternalResIDs(), 0);
    GetCWfmExternalRes().reset();
}

TEST_F(FixtureTest, WorkloadStreamReadsBackWhole)
{
    wfmfixture::Options small = m_options;
    small.historyMonths = 2;
    small.forecastMonths = 1;
    small.intradayQueues = 2;
    small.intradayDays = 3;
    auto workload = wfmfixture::BuildWorkload(small);
    EXPECT_EQ(workload->GetItemCount(), wfmfixture::kQueues - wfmfixture::kOutbound);
    auto queue1 = workload->GetData(1);
    // The day before the reference has its actual value and a 15-minute profile.
    const CQorTime last = wfm::PlusDays(small.reference, -1);
    const int y = last.GetYear(), m = last.GetMonth() - 1, d = last.GetDay() - 1;
    EXPECT_GT(queue1->GetWorkloadDay(y, m, d).m_actual, 0);
    EXPECT_GT(queue1->GetWorkloadDaytime(y, m, d, 44).m_actual, 0);  // 11:00
    EXPECT_TRUE(queue1->GetWorkloadDaytime(y, m, d, 8).IsEmpty());   // 02:00, closed
    EXPECT_TRUE(workload->GetData(3)->GetWorkloadDaytime(y, m, d, 44).IsEmpty());

    const Bytes bytes = Store([&](CArchive& ar) { workload->SaveAllData(ar); });
    CStaffingDataWorkload read;
    CArray<tag_WfmDataChanged> notices;
    CQorError err;
    Load(bytes, [&](CArchive& ar) { err = read.LoadData(ar, tag_WfmDataChanged(tag_WfmDataParams(34)), notices); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(notices.GetSize(), wfmfixture::kQueues - wfmfixture::kOutbound);
    EXPECT_EQ(Store([&](CArchive& ar) { read.GetData(1)->SerializeQor(ar); }),
              Store([&](CArchive& ar) { queue1->SerializeQor(ar); }));
}

}  // namespace

namespace {

TEST_F(FixtureTest, AWeekOfShiftsWithNightsOverMidnight)
{
    const auto week = wfmfixture::BuildWeekOfShifts(m_options);
    ASSERT_EQ(week.size(), static_cast<std::size_t>(wfmfixture::kAgents));
    int nights = 0;
    for (const auto& [agent, shifts] : week) {
        ASSERT_EQ(shifts.size(), 5u) << agent;
        for (const auto& s : shifts) {
            EXPECT_EQ(s.GetShiftDuration(), 480) << agent;
            if (s.GetShiftTypeID() == 4) {
                ++nights;
                EXPECT_NE(s.GetShiftTimeStart().GetDay(), s.GetShiftTimeEnd().GetDay());
            }
        }
    }
    EXPECT_EQ(nights, 100 * 5);
    // The week round-trips byte-identically; a week cut short is refused and
    // leaves what was held.
    auto copy = week;
    const Bytes bytes = Store([&](CArchive& ar) { wfmfixture::SerializeWeekOfShifts(ar, copy); });
    std::map<int, std::vector<CWfmScheduleShift>> back;
    CQorError err;
    std::size_t used = 0;
    Load(bytes, [&](CArchive& ar) { err = wfmfixture::SerializeWeekOfShifts(ar, back); }, &used);
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(used, bytes.size());
    ASSERT_EQ(back.size(), week.size());
    EXPECT_EQ(back.at(61).front().GetShiftID(), week.at(61).front().GetShiftID());
    EXPECT_EQ(Store([&](CArchive& ar) { wfmfixture::SerializeWeekOfShifts(ar, back); }), bytes);
    Load(Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2),
         [&](CArchive& ar) { err = wfmfixture::SerializeWeekOfShifts(ar, back); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(back.size(), week.size());
}

}  // namespace
