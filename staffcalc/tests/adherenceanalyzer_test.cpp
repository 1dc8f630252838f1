// Schedule adherence: an agent's scheduled shifts and break slots against
// the recorded activities, each piece classified, supervisors' exceptions
// applied, and attendance/adherence figures.
#include <gtest/gtest.h>

#include <vector>

#include "staffcalc/staffing/adherenceanalyzer.h"
#include "wfmmodel/tests/testcontainer.h"

using boost::intrusive_ptr;

namespace {

constexpr int kAgent = 7;
enum { kPhone = 1, kLunch = 2, kCoffee = 3, kBackOffice = 4, kExternal = 5, kOvertime = 6 };

CQorTime T(int h, int m = 0, int s = 0, int day = 14)
{
    return CQorTime(2026, 4, day, h, m, s);
}

struct Piece
{
    CQorTime start, end;
    int scheduled, actual, type;
};

class AdherenceTest : public ::testing::Test
{
protected:
    AdherenceTest()
    {
        intrusive_ptr<CActivitiesArray> activities(new CActivitiesArray);
        auto add = [&](int id, QOR_WORKFORCE_ACTIVITY_TYPE type, bool isBreak, bool working) {
            intrusive_ptr<CActivity> a(new CActivity(id, _T("a"), type));
            a->SetBreak(isBreak);
            a->SetOvertimeActivity(type == KWFM_ACTIVITY_OVERTIME);
            a->SetWorkingActivity(working);
            activities->Add(a);
        };
        add(kPhone, KWFM_ACTIVITY_PHONE, false, true);
        add(kLunch, KWFM_ACTIVITY_UNPAID_BREAK, true, false);
        add(kCoffee, KWFM_ACTIVITY_PAID_BREAK, true, false);
        add(kBackOffice, KWFM_ACTIVITY_BACK_OFFICE, false, false);
        add(kExternal, KWFM_ACTIVITY_EXTERNAL, false, true);
        add(kOvertime, KWFM_ACTIVITY_OVERTIME, false, true);
        m_container.SetActivities(activities);
        m_rt = new CWfmRTParameters;
        m_rt->GetAgentRuntimeParams().SetActivityThreshold(10);
        m_rt->GetAgentRuntimeParams().SetAdherenceThreshold(30);
        m_container.SetRTParameters(m_rt);
    }

    // A shift with the agent's slots (30 minutes each): slot -> activity.
    intrusive_ptr<CStaffingShiftData> Shift(const CQorTime& a, const CQorTime& b,
                                            std::vector<std::pair<int, int>> slots = {})
    {
        intrusive_ptr<CStaffingShiftData> shift(new CStaffingShiftData(1));
        shift->SetShiftInterval(a, b);
        shift->AllocateAgent(kAgent);
        for (auto [slot, activity] : slots)
            shift->SetAgentActivity(kAgent, activity, slot);
        return shift;
    }
    // 9:00-17:00 with lunch 12:00-12:30.
    intrusive_ptr<CStaffingShiftData> DayShift() { return Shift(T(9), T(17), {{6, kLunch}}); }

    void Actual(const CQorTime& a, const CQorTime& b, int activity, int duration = -1)
    {
        m_data.GetActualActivities()->AddIntervalActivity(CWfmTimeInterval(a, b), activity, duration);
    }
    void Exception(intrusive_ptr<CWfmAgRuntimeSchedException> e)
    {
        m_data.GetAgRuntimeDaySchedExceptions()->AddSchedException(e);
    }

    void Run()
    {
        CKwfmAgentAdherenceAnalyzer analyzer(m_container);
        analyzer.RunAnalyze(T(15), m_data);
    }
    std::vector<Piece> Pieces() const
    {
        std::vector<Piece> out;
        const auto& d = m_data.m_deviations.GetData();
        for (INT_PTR i = 0; i < d.GetSize(); ++i)
            out.push_back(
                {d[i].m_start, d[i].m_end, d[i].m_scheduledActivity, d[i].m_actualActivity, d[i].m_deviationType});
        return out;
    }
    void ExpectPieces(const std::vector<Piece>& want) const
    {
        const auto got = Pieces();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].start, want[i].start);
            EXPECT_EQ(got[i].end, want[i].end);
            EXPECT_EQ(got[i].scheduled, want[i].scheduled);
            EXPECT_EQ(got[i].actual, want[i].actual);
            EXPECT_EQ(got[i].type, want[i].type);
        }
    }

    wfmtest::TestContainer m_container;
    intrusive_ptr<CWfmRTParameters> m_rt;
    CKwfmAgentAdherenceData m_data{kAgent, 30};
};

TEST_F(AdherenceTest, NothingRecordedIsAbsenceOnWorkAndOnBreak)
{
    m_data.AddScheduleShift(DayShift());
    Run();
    ExpectPieces({{T(9), T(12), -1, -2, 0}, {T(12), T(12, 30), kLunch, -2, 1}, {T(12, 30), T(17), -1, -2, 0}});
    EXPECT_EQ(m_data.m_scheduledSeconds, 8 * 3600);
    // Absence on break counts as attended and adhered by default.
    EXPECT_EQ(m_data.m_attendanceSeconds, 1800);
    EXPECT_DOUBLE_EQ(m_data.m_adherencePercent, 1800 * 100.0 / (8 * 3600));
    EXPECT_EQ(m_data.m_coveredSeconds, 8 * 3600);
}

TEST_F(AdherenceTest, FollowingTheScheduleIsFullAdherence)
{
    m_data.AddScheduleShift(DayShift());
    Actual(T(9), T(12), -1);
    Actual(T(12), T(12, 30), kLunch);
    Actual(T(12, 30), T(17), -1);
    Run();
    ExpectPieces({{T(9), T(12), -1, -1, -1}, {T(12), T(12, 30), kLunch, kLunch, -1}, {T(12, 30), T(17), -1, -1, -1}});
    EXPECT_DOUBLE_EQ(m_data.m_attendancePercent, 100.0);
    EXPECT_DOUBLE_EQ(m_data.m_adherencePercent, 100.0);
    EXPECT_EQ(m_data.m_overtimeSeconds, 0);
}

TEST_F(AdherenceTest, RecordedOutsideTheScheduleIsOvertimeOnly)
{
    m_data.AddScheduleShift(Shift(T(9), T(17)));
    Actual(T(9), T(17), -1);
    Actual(T(17), T(18), kPhone);
    Actual(T(18, 0, 0), T(18, 0, 5), kPhone);  // under the activity threshold
    Run();
    ExpectPieces({{T(9), T(17), -1, -1, -1}, {T(17), T(18), -2, kPhone, 2}});
    EXPECT_EQ(m_data.m_overtimeSeconds, 3600);
    EXPECT_EQ(m_data.m_scheduledSeconds, 8 * 3600);
    EXPECT_DOUBLE_EQ(m_data.m_adherencePercent, 100.0);
    // A full-day exception does not validate overtime (not allowed by default).
    Exception(new CWfmAgRuntimeSchedException(T(0)));
    Run();
    EXPECT_FALSE(m_data.m_deviations.GetData()[1].m_exception);
}

TEST_F(AdherenceTest, OnlyRecordingWithoutScheduleKeepsFullPercentages)
{
    Actual(T(10), T(11), kPhone);
    Run();
    ExpectPieces({{T(10), T(11), -2, kPhone, 2}});
    EXPECT_EQ(m_data.m_scheduledSeconds, 0);
    EXPECT_DOUBLE_EQ(m_data.m_attendancePercent, 100.0);
    EXPECT_DOUBLE_EQ(m_data.m_adherencePercent, 100.0);
}

TEST_F(AdherenceTest, WrongActivitiesAreClassified)
{
    m_data.AddScheduleShift(Shift(T(9), T(12), {{0, kPhone}, {1, kPhone}, {2, kLunch}, {3, kBackOffice}}));
    Actual(T(9), T(9, 15), kCoffee);          // break on working time
    Actual(T(9, 15), T(9, 30), kBackOffice);  // different working
    Actual(T(9, 30), T(10), kPhone);          // as scheduled
    Actual(T(10), T(10, 15), kCoffee);        // different break
    Actual(T(10, 15), T(10, 30), -1);         // work on break time
    Actual(T(10, 30), T(11), -1);             // generic work on a non-working activity
    Run();
    ExpectPieces({{T(9), T(9, 15), kPhone, kCoffee, 100},
                  {T(9, 15), T(9, 30), kPhone, kBackOffice, 101},
                  {T(9, 30), T(10), kPhone, kPhone, -1},
                  {T(10), T(10, 15), kLunch, kCoffee, 201},
                  {T(10, 15), T(10, 30), kLunch, -1, 200},
                  {T(10, 30), T(11), kBackOffice, -1, 101},
                  {T(11), T(12), -1, -2, 0}});
}

TEST_F(AdherenceTest, DeviationRules)
{
    CKwfmAgentAdherenceAnalyzer analyzer(m_container);
    struct Row
    {
        int scheduled, actual, type;
    } rows[] = {
        {-2, kPhone, 2},
        {-1, -2, 0},
        {-1, -1, -1},
        {99, kPhone, -1},
        {99, -2, 0},
        {kOvertime, -2, 0},
        {kOvertime, kCoffee, -1},
        {kExternal, -2, -1},
        {kLunch, -2, 1},
        {kPhone, -2, 0},
        {kPhone, kPhone, -1},
        {kLunch, kCoffee, 201},
        {kLunch, -1, 200},
        {kLunch, kPhone, 200},
        {kPhone, -1, -1},
        {kBackOffice, -1, 101},
        {kPhone, kCoffee, 100},
        {kPhone, kBackOffice, 101},
    };
    for (const Row& r : rows) {
        CWfmAgentIntervalDeviation piece;
        piece.m_scheduledActivity = r.scheduled;
        piece.m_actualActivity = r.actual;
        EXPECT_EQ(analyzer.MatchComputeDeviation(piece), r.type) << r.scheduled << " / " << r.actual;
    }
}

TEST_F(AdherenceTest, ShortDeviationsGoAndEqualNeighboursJoin)
{
    m_data.AddScheduleShift(Shift(T(9), T(12)));
    Actual(T(9), T(12), -1);
    Actual(T(10), T(10, 0, 20),
           kCoffee);                   // 20 s: kept by the activity threshold, dropped by adherence
    Actual(T(11), T(11, 1), kCoffee);  // 60 s: stays
    Run();
    ExpectPieces({{T(9), T(10), -1, -1, -1},
                  {T(10, 0, 20), T(11), -1, -1, -1},
                  {T(11), T(11, 1), -1, kCoffee, -1},
                  {T(11, 1), T(12), -1, -1, -1}});

    CWfmAgentScheduleDeviation list;
    auto add = [&](const CQorTime& a, const CQorTime& b, int type) {
        CWfmAgentIntervalDeviation p;
        p.m_start = a;
        p.m_end = b;
        p.m_deviationType = type;
        list.GetData().Add(p);
    };
    add(T(9, 0, 0), T(9, 0, 10), 0);  // the first piece stays however short
    add(T(9, 0, 10), T(9, 30), 1);
    add(T(9, 30), T(10), 1);
    add(T(10), T(10, 0, 30), 0);
    list.ValidateTimeIntervals(30);
    ASSERT_EQ(list.GetData().GetSize(), 2);
    EXPECT_EQ(list.GetData()[0].m_end, T(9, 0, 10));
    EXPECT_EQ(list.GetData()[1].m_start, T(9, 0, 10));
    EXPECT_EQ(list.GetData()[1].m_end, T(10));
}

TEST_F(AdherenceTest, ExceptionsValidatePieces)
{
    struct Row
    {
        const char* name;
        intrusive_ptr<CWfmAgRuntimeSchedException> exception;
        int state;
        std::vector<bool> validated;  // per piece after the run
        int attendance;
    } rows[] = {
        {"full day", new CWfmAgRuntimeSchedException(T(0)), 0, {true, true, true}, 8 * 3600},
        {"full day, state 1", new CWfmAgRuntimeSchedException(T(0)), 1, {false, false, false}, 1800},
        {"absence on break only", new CWfmAgRuntimeSchedException(1, T(0)), 0, {false, true, false}, 1800},
        {"absence on work", new CWfmAgRuntimeSchedException(0, T(0)), -1, {true, false, true}, 8 * 3600},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        CKwfmAgentAdherenceData data(kAgent, 30);
        data.AddScheduleShift(DayShift());
        r.exception->m_delete = r.state;
        data.GetAgRuntimeDaySchedExceptions()->AddSchedException(r.exception);
        CKwfmAgentAdherenceAnalyzer(m_container).RunAnalyze(T(8), data);
        const auto& d = data.m_deviations.GetData();
        ASSERT_EQ(d.GetSize(), static_cast<INT_PTR>(r.validated.size()));
        for (INT_PTR i = 0; i < d.GetSize(); ++i)
            EXPECT_EQ(static_cast<bool>(d[i].m_exception), r.validated[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(data.m_attendanceSeconds, r.attendance);
        EXPECT_EQ(d[0].IsUserValidated(), r.validated[0] && r.state == 0);
    }
}

TEST_F(AdherenceTest, TimeIntervalExceptionsSplitAndReachEveryPieceInside)
{
    m_data.AddScheduleShift(Shift(T(9), T(12)));
    m_data.AddScheduleShift(Shift(T(13), T(17)));
    Exception(new CWfmAgRuntimeSchedException(CWfmTimeInterval(T(8), T(9, 30))));        // before the first piece
    Exception(new CWfmAgRuntimeSchedException(CWfmTimeInterval(T(12, 30), T(13, 30))));  // between shifts
    Run();
    ExpectPieces({{T(9), T(9, 30), -1, -2, 0},
                  {T(9, 30), T(12), -1, -2, 0},
                  {T(13), T(13, 30), -1, -2, 0},
                  {T(13, 30), T(17), -1, -2, 0}});
    const auto& d = m_data.m_deviations.GetData();
    EXPECT_TRUE(d[0].m_exception);
    EXPECT_FALSE(d[1].m_exception);
    EXPECT_TRUE(d[2].m_exception);
    EXPECT_FALSE(d[3].m_exception);
    EXPECT_EQ(m_data.m_attendanceSeconds, 3600);
}

TEST_F(AdherenceTest, ScheduleLayoutAlignsClipsAndSorts)
{
    // Shifts given late first; a night shift from the day before reaches in.
    m_data.AddScheduleShift(Shift(T(13), T(15), {{1, kCoffee}}));
    m_data.AddScheduleShift(Shift(T(22, 0, 0, 13), T(2), {{6, kLunch}}));
    m_data.AddScheduleShift(Shift(T(9), T(11)));
    Run();
    const auto& s = m_data.m_scheduled.GetData();
    std::vector<std::tuple<CQorTime, CQorTime, int>> got;
    for (INT_PTR i = 0; i < s.GetSize(); ++i)
        got.emplace_back(s[i].m_interval.m_start, s[i].m_interval.m_end, s[i].m_activity);
    const std::vector<std::tuple<CQorTime, CQorTime, int>> want = {
        {T(0), T(1), -1},       {T(1), T(1, 30), kLunch},    {T(1, 30), T(2), -1}, {T(9), T(11), -1},
        {T(13), T(13, 30), -1}, {T(13, 30), T(14), kCoffee}, {T(14), T(15), -1},
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(m_data.m_scheduledSeconds, 6 * 3600);
    EXPECT_EQ(m_data.m_scheduled.GetIntervalIndex(T(12)), -1);  // a gap
    EXPECT_EQ(m_data.m_scheduled.GetIntervalIndex(T(13, 40)), 5);
    EXPECT_EQ(m_data.m_scheduled.GetIntervalIndex(T(23)), -1);  // outside

    // An interval is widened to the record's grid.
    CKwfmAgentAdherenceAnalyzer analyzer(m_container);
    analyzer.RunAnalyze(CWfmTimeInterval(T(10, 10), T(13, 50)), m_data);
    EXPECT_EQ(analyzer.GetAnalyzeInterval(), CWfmTimeInterval(T(10), T(14)));
    EXPECT_EQ(m_data.m_scheduledSeconds, 2 * 3600);
}

TEST_F(AdherenceTest, RecordAndPieceHelpers)
{
    CKwfmAgentAdherenceData data(1, 0);
    EXPECT_EQ(data.GetIntervalLength(), 30);
    data.AddScheduleShift({});
    data.AddScheduleShift(Shift(T(9), T(12)));
    data.AddScheduleShift(Shift(T(13), T(17)));
    EXPECT_EQ(data.GetScheduleShifts().GetSize(), 2);
    EXPECT_EQ(data.GetScheduleShift(T(14)), data.GetScheduleShifts()[1]);
    EXPECT_FALSE(data.GetScheduleShift(T(12)));
    CWfmTimeInterval period;
    EXPECT_EQ(data.GetSchedulePeriod(period), 1);
    EXPECT_EQ(period, CWfmTimeInterval(T(9), T(17)));
    data.SetActualActivities({});
    ASSERT_TRUE(data.GetActualActivities());
    data.SetAgRuntimeDaySchedExceptions({});
    ASSERT_TRUE(data.GetAgRuntimeDaySchedExceptions());

    CWfmAgentIntervalDeviation a;
    a.m_start = T(9);
    a.m_end = T(10);
    a.m_exception = new CWfmAgRuntimeSchedException(CWfmTimeInterval(T(9), T(10)));
    CWfmAgentIntervalDeviation b;
    b.CopyFrom(a);
    ASSERT_TRUE(b.m_exception);
    EXPECT_NE(b.m_exception, a.m_exception);
    EXPECT_TRUE(b.IsUserValidated());
    b.CopyFrom(b);
    EXPECT_TRUE(b.m_exception);
    EXPECT_EQ(a.GetDuration(), 3600);
    a.SetActualActivity(CWfmAgentIntervalActivity(CWfmTimeInterval(T(9), T(10)), kPhone, 1200));
    a.SetActualActivity(CWfmAgentIntervalActivity(CWfmTimeInterval(T(9), T(10)), -1, 50));  // keeps the specific one
    EXPECT_EQ(a.m_actualActivity, kPhone);
    EXPECT_EQ(a.GetDuration(), 1200);
    CWfmAgentIntervalDeviation c = a;
    c.m_start = T(10);
    c.m_end = T(11);
    EXPECT_EQ(a.MergeIntervals(c), 1);
    EXPECT_EQ(a.m_end, T(11));
    c.m_start = T(12);
    EXPECT_EQ(a.MergeIntervals(c), 0);

    CWfmAgentScheduleActivities list;
    EXPECT_FALSE(list.AddTimeInterval(CWfmTimeInterval(T(9), T(9))));
    EXPECT_TRUE(list.AddTimeInterval(CWfmTimeInterval(T(9), T(10))));
    list.Clear();
    EXPECT_FALSE(list.GetCoverInterval().IsValid());
}

}  // namespace
