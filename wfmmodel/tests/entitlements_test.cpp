// Agent entitlements: the three archive versions (golden bytes), the
// setters' clamps and orderings, the working-day rules, the availability
// check over dates, daily window and exceptions, the settings with their
// default set, the multi-agent list, and scheduler settings of the older
// forms that still carried entitlements.
#include <gtest/gtest.h>

#include "wfmmodel/settings/wfmentitlements.h"
#include "wfmmodel/settings/wfmhrsettings.h"
#include "wfmmodel/settings/wfmschedulersettings.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

CQorTime D(int y, int m, int d, int h = 0, int mi = 0)
{
    return CQorTime(y, m, d, h, mi, 0);
}

// A day identifier in its current form (version 1).
B& DayId(B& b, int kind, int value, int repetition = -1, int count = 1)
{
    return b.u8(1).i32(kind).i32(value).i32(repetition).i32(count);
}

// Start 1 March 2026, end 31 December 2026, window 08:00-17:00, one
// exception (Sundays, full day); version 1 adds leave 25, carry-over 1 with
// max 5 valid 3 months, trial 6 months, allocation 2, initial 4 on 1
// January 2026, one bonus day (2 days after 5 years), one rule (Saturdays
// are not working days); version 2 adds self-scheduling.
Bytes Golden(int version, const CQorTime& start, const CQorTime& end, const CQorTime& initial)
{
    B b;
    b.u8(static_cast<std::uint8_t>(version)).time(start).time(end).i32(480).i32(1020);
    b.i32(1).u8(0).i32(0).i32(1439);
    DayId(b, 100, 0);
    if (version >= 1) {
        b.i32(25).i32(1).i32(5).i32(3).i32(2).i32(6).i32(2).i32(2).i32(4).time(initial);
        b.i32(1).u8(0).i32(2).i32(5).i32(3);
        b.i32(1).u8(0).i32(0);
        DayId(b, 100, 6);
    }
    if (version >= 2)
        b.i32(1);
    return b;
}

CWfmAgentEntitlements Sample(int version)
{
    CWfmAgentEntitlements e;
    e.SetDateStart(D(2026, 3, 1));
    e.SetDateEnd(D(2026, 12, 31));
    e.SetDailyTimeStart(480);
    e.SetDailyTimeEnd(1020);
    e.AddException(CWfmDayInterval(KWFM_DAY_WEEKDAY, 0));
    if (version >= 1) {
        e.SetAnnualLeaveDays(25);
        e.SetCarryOverPolicyType(1);
        e.SetCarryOverMaxDays(5);
        e.SetCarryOverValabilityCount(3);
        e.SetTrialPeriodCount(6);
        e.SetTimeOffAllocationPolicy(2);
        e.SetInitialLeaveDays(4);
        e.SetDateInitialSetup(D(2026, 1, 1));
        CWfmTimeOffBonusDays bonus;
        bonus.SetDaysCount(2);
        bonus.SetPeriodCount(5);
        e.AddBonusDay(bonus);
        CWfmAgentSchedNotWorkingDays saturday;
        saturday.m_day = CWfmDayIdentifier(KWFM_DAY_WEEKDAY, 6);
        saturday.m_working = FALSE;
        e.AddNotWorkingDay(saturday);
    }
    if (version >= 2)
        e.SetAllowSelfSchedule(1);
    return e;
}

class EntitlementsTest : public ::testing::Test
{
protected:
    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
};

TEST_F(EntitlementsTest, EveryVersionReadsFromHandMadeBytes)
{
    ExpectGolden(Sample(2), Golden(2, D(2026, 3, 1), D(2026, 12, 31), D(2026, 1, 1)),
                 [] { return CWfmAgentEntitlements(); });
    ExpectTruncationsFail(Golden(2, D(2026, 3, 1), D(2026, 12, 31), D(2026, 1, 1)),
                          [] { return CWfmAgentEntitlements(); });

    // Older forms leave the fields they lack at the defaults.
    for (int version : {0, 1}) {
        CWfmAgentEntitlements read;
        CQorError err;
        std::size_t used = 0;
        const Bytes bytes = Golden(version, D(2026, 3, 1), D(2026, 12, 31), D(2026, 1, 1));
        Load(bytes, [&](CArchive& ar) { err = read.SerializeQor(ar); }, &used);
        ASSERT_FALSE(err.IsFailed()) << version;
        EXPECT_EQ(used, bytes.size());
        CWfmAgentEntitlements expected = Sample(version);
        EXPECT_TRUE(read == expected) << version;
        EXPECT_EQ(read.GetAllowSelfSchedule(), 0);
        if (version == 0) {
            EXPECT_EQ(read.GetAnnualLeaveDays(), 20);
            EXPECT_EQ(read.GetTrialPeriodType(), 2);
            EXPECT_EQ(read.GetCarryOverValabilityType(), 2);
        }
    }
    CWfmAgentEntitlements read;
    CQorError err;
    Load(B().u8(3), [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_NE(CStringA(err.GetDisplayName()).Find("Unknown serialize version 3"), -1);
}

TEST_F(EntitlementsTest, SettersClampAndKeepTheOrder)
{
    CWfmAgentEntitlements e;
    e.SetDateStart(D(2026, 5, 1));  // end not valid: stored as it is
    EXPECT_EQ(e.GetDateStart(), D(2026, 5, 1));
    e.SetDateEnd(D(2026, 3, 1));  // before the start: swapped
    EXPECT_EQ(e.GetDateStart(), D(2026, 3, 1));
    EXPECT_EQ(e.GetDateEnd(), D(2026, 5, 1));
    e.SetDateStart(D(2026, 9, 1));  // after the end: the old end becomes the start
    EXPECT_EQ(e.GetDateStart(), D(2026, 5, 1));
    EXPECT_EQ(e.GetDateEnd(), D(2026, 9, 1));

    e.SetDailyTimeStart(2000);
    EXPECT_EQ(e.GetDailyTimeStart(), 1439);
    EXPECT_EQ(e.GetDailyTimeEnd(), 1439);
    e.SetDailyTimeEnd(-5);
    EXPECT_EQ(e.GetDailyTimeStart(), 0);
    EXPECT_EQ(e.GetDailyTimeEnd(), 1439);

    e.SetAnnualLeaveDays(400);
    e.SetTrialPeriodCount(-3);
    e.SetInitialLeaveDays(-3);
    EXPECT_EQ(e.GetAnnualLeaveDays(), 365);
    EXPECT_EQ(e.GetTrialPeriodCount(), 0);
    EXPECT_EQ(e.GetInitialLeaveDays(), -3);

    // Exceptions and bonus days hold no duplicates; working-day rules may.
    const CWfmDayInterval sunday(KWFM_DAY_WEEKDAY, 0);
    e.AddException(sunday);
    e.AddException(sunday);
    CArray<CWfmDayInterval> twice;
    twice.Add(sunday);
    twice.Add(CWfmDayInterval(KWFM_DAY_WEEKDAY, 1));
    twice.Add(sunday);
    e.SetExceptions(twice);
    ASSERT_EQ(e.GetExceptions().GetSize(), 2);
    EXPECT_TRUE(e.GetExceptions()[0] == sunday);
    CWfmAgentSchedNotWorkingDays rule;
    e.AddNotWorkingDay(rule);
    e.AddNotWorkingDay(rule);
    EXPECT_EQ(e.GetNotWorkingDays().GetSize(), 2);
}

TEST_F(EntitlementsTest, FirstMatchingRuleDecidesTheWorkingDay)
{
    intrusive_ptr<CLegalHolidaysArray> holidays(new CLegalHolidaysArray());
    intrusive_ptr<CLegalHoliday> may(new CLegalHoliday(9));
    may->SetLHType(0);
    may->SetIsEnabled(TRUE);
    may->AddPeriod(CLegalHolidayPeriod(CWfmTimeInterval(D(2026, 5, 1), D(2026, 5, 1))));
    holidays->Add(may);
    m_data.SetLegalHolidays(holidays);

    auto rule = [](int kind, int value, BOOL working) {
        CWfmAgentSchedNotWorkingDays r;
        r.m_day = CWfmDayIdentifier(kind, value);
        r.m_working = working;
        return r;
    };
    const struct {
        std::vector<CWfmAgentSchedNotWorkingDays> rules;
        CQorTime date;
        int expected;
    } rows[] = {
        {{}, D(2026, 5, 2), 1},                                                            // no rules
        {{rule(KWFM_DAY_WEEKDAY, -1, FALSE)}, GetINVALID_TIME(), 1},                       // invalid date
        {{rule(KWFM_DAY_WEEKDAY, -1, FALSE)}, D(2026, 5, 4), 0},                           // any weekday
        {{rule(KWFM_DAY_WEEKDAY, 6, FALSE)}, D(2026, 5, 2), 0},                            // a Saturday
        {{rule(KWFM_DAY_WEEKDAY, 6, FALSE)}, D(2026, 5, 3), 1},                            // not matched
        {{rule(KWFM_DAY_LEGAL_HOLIDAY, -1, FALSE)}, D(2026, 5, 1), 0},                     // any holiday
        {{rule(KWFM_DAY_LEGAL_HOLIDAY, -1, FALSE)}, D(2026, 5, 4), 1},                     // no holiday
        {{rule(KWFM_DAY_EMPTY, -1, FALSE)}, D(2026, 5, 4), 0},                             // empty: every date
        {{rule(KWFM_DAY_WEEKDAY, 1, TRUE), rule(KWFM_DAY_EMPTY, -1, FALSE)}, D(2026, 5, 4), 1},  // first wins
    };
    for (const auto& row : rows) {
        CWfmAgentEntitlements e;
        for (const auto& r : row.rules)
            e.AddNotWorkingDay(r);
        EXPECT_EQ(e.IsTimeOffWorkingDay(row.date, m_data), row.expected) << row.date.GetDay();
    }
}

TEST_F(EntitlementsTest, AvailabilityOverDatesWindowAndExceptions)
{
    intrusive_ptr<CWfmAgentEntitlements> e(new CWfmAgentEntitlements());
    e->SetDateEnd(D(2026, 3, 10));
    e->SetDailyTimeStart(480);
    e->SetDailyTimeEnd(1020);
    const struct {
        CQorTime from, to;
        int strict;
        int expected;
        const char* text;
    } rows[] = {
        {D(2026, 3, 10, 9), D(2026, 3, 10, 17), 1, 1, ""},
        {D(2026, 3, 10, 9), D(2026, 3, 10, 17, 1), 1, 1, ""},  // the end is taken a minute earlier
        {D(2026, 3, 10, 9), D(2026, 3, 10, 17, 2), 1, 0, "[08:00-17:00]"},
        {D(2026, 3, 10, 7), D(2026, 3, 10, 8, 30), 1, 0, "[08:00-17:00]"},
        {D(2026, 3, 10, 7), D(2026, 3, 10, 8, 30), 0, 1, ""},
        {D(2026, 3, 10, 17), D(2026, 3, 10, 18), 0, 0, "[08:00-17:00]"},
    };
    for (const auto& row : rows) {
        CWfmDayInterval exception;
        CString text;
        EXPECT_EQ(KwfmCheckResourceAvailability(m_data, CWfmTimeInterval(row.from, row.to), row.strict, e, exception,
                                                text),
                  row.expected)
            << row.from.GetHour() << "-" << row.to.GetHour() << ":" << row.to.GetMinute() << " strict " << row.strict;
        EXPECT_EQ(CStringA(text), CStringA(row.text));
    }

    // The end date counts as a whole day.
    e->SetDailyTimeStart(0);
    e->SetDailyTimeEnd(1439);
    CWfmDayInterval exception;
    CString text;
    EXPECT_TRUE(KwfmCheckResourceAvailability(m_data, CWfmTimeInterval(D(2026, 3, 10, 20), D(2026, 3, 11)), 1, e,
                                              exception, text));
    EXPECT_FALSE(KwfmCheckResourceAvailability(m_data, CWfmTimeInterval(D(2026, 3, 10, 20), D(2026, 3, 11, 0, 1)), 1,
                                               e, exception, text));
    EXPECT_NE(CStringA(text).Find("10-Mar-2026"), -1);

    // A morning exception on Mondays: part of the interval with strict 1,
    // all of it with both.
    CWfmDayInterval morning(KWFM_DAY_WEEKDAY, 1);
    morning.SetStart(480);
    morning.SetEnd(720);
    e->AddException(morning);
    text.Empty();
    EXPECT_FALSE(KwfmCheckResourceAvailability(m_data, CWfmTimeInterval(D(2026, 3, 9, 10), D(2026, 3, 9, 14)), 1, e,
                                               exception, text));
    EXPECT_TRUE(exception == morning);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(KwfmCheckResourceAvailability(m_data, CWfmTimeInterval(D(2026, 3, 9, 10), D(2026, 3, 9, 14)), 0, e,
                                              exception, text));
    EXPECT_FALSE(KwfmCheckResourceAvailability(m_data, CWfmTimeInterval(D(2026, 3, 9, 9), D(2026, 3, 9, 11)), 0, e,
                                               exception, text));
    EXPECT_TRUE(KwfmCheckResourceAvailability(m_data, CWfmTimeInterval(D(2026, 3, 9, 9), D(2026, 3, 9, 11)), 0,
                                              nullptr, exception, text));
}

TEST_F(EntitlementsTest, SettingsDefaultSetAndMultiAgentList)
{
    intrusive_ptr<CWfmEntitlementsSettings> settings(new CWfmEntitlementsSettings());
    int isDefault = -1;
    auto active = settings->GetActiveEntitlements(5, D(2026, 1, 1), m_data, isDefault);
    EXPECT_EQ(isDefault, 1);
    EXPECT_EQ(active, settings->GetEntitlements(-1));
    EXPECT_EQ(settings->RemoveEntitlements(-1), 0);
    settings->SetEntitlements(5, nullptr);
    ASSERT_TRUE(settings->GetEntitlements(5));
    settings->GetActiveEntitlements(5, D(2030, 1, 1), m_data, isDefault);
    EXPECT_EQ(isDefault, 0);

    // Agent 5 is out of its dates; the default set passes everyone else.
    settings->GetEntitlements(5)->SetDateEnd(D(2026, 1, 31));
    CWfmHumanResIdentifier hr;
    CWfmDayInterval exception;
    CString text;
    const CWfmTimeInterval feb(D(2026, 2, 2, 9), D(2026, 2, 2, 10));
    EXPECT_FALSE(settings->IsAgentAvailable(5, m_data, feb, 1, hr, exception, text));
    EXPECT_TRUE(settings->IsAgentAvailable(6, m_data, feb, 1, hr, exception, text));

    // The map form round-trips; a clone is deep and equal.
    const Bytes bytes = Store([&](CArchive& ar) { settings->SerializeQor(ar); });
    CWfmEntitlementsSettings back;
    CQorError err;
    Load(bytes, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_TRUE(back == *settings);
    auto clone = settings->Clone();
    clone->GetEntitlements(5)->SetAnnualLeaveDays(1);
    EXPECT_TRUE(*clone != *settings);

    settings->SetEntitlements(-1, nullptr);
    EXPECT_FALSE(settings->GetEntitlements(-1));
    EXPECT_TRUE(settings->IsAgentAvailable(6, m_data, feb, 1, hr, exception, text));

    // The list: common values, or the mark that the entries differ.
    CWfmAgentEntitlementsList list;
    list.Add(new CWfmAgentEntitlements());
    list.Add(new CWfmAgentEntitlements());
    list[1]->SetCarryOverPolicyType(2);
    EXPECT_EQ(list.GetCarryOverPolicyType(), -1);
    EXPECT_EQ(list.GetAnnualLeaveDays(), 20);
    EXPECT_EQ(list.GetAllowSelfSchedule(), bool3_false);
    list[0]->SetAllowSelfSchedule(1);
    EXPECT_EQ(list.GetAllowSelfSchedule(), bool3_undefined);
    list.SetAnnualLeaveDays(400);
    EXPECT_EQ(list[1]->GetAnnualLeaveDays(), 365);
    list[0]->SetDateStart(D(2026, 1, 1));
    EXPECT_EQ(list.GetDateStart(), GetINVALID_TIME());
    CArray<CWfmDayInterval> out;
    out.Add(CWfmDayInterval());
    list[0]->AddException(CWfmDayInterval(KWFM_DAY_WEEKDAY, 0));
    EXPECT_FALSE(list.GetExceptions(out));
    EXPECT_EQ(out.GetSize(), 1);
    list.SetExceptions(CArray<CWfmDayInterval>());
    EXPECT_TRUE(list.GetExceptions(out));
    EXPECT_EQ(out.GetSize(), 0);
    CWfmAgentEntitlementsList empty;
    EXPECT_TRUE(ThrowsInvalidArg([&] { empty.GetAnnualLeaveDays(); }));
}

TEST_F(EntitlementsTest, OlderSchedulerSettingsDropTheirEntitlementsAndPreferences)
{
    // Version 0: entitlements, constraints, preferences; each map one agent.
    CWfmSchedulerSettings source(1);
    intrusive_ptr<CWfmHumanResSchedConstraints> constraints(new CWfmHumanResSchedConstraints());
    source.SetSchedConstraints(CWfmHumanResIdentifier(31, KWFM_HR_AGENT), constraints);
    const Bytes current = Store([&](CArchive& ar) { source.SerializeQor(ar); });
    CWfmHumanResIDMap<CWfmHumanResSchedConstraints> constraintsMap;
    constraintsMap.Set(KWFM_HR_AGENT, 31, constraints);
    const Bytes constraintBytes = Store([&](CArchive& ar) { constraintsMap.SerializeQor(ar); });
    CWfmHumanResIDMap<CWfmAgentEntitlements> entitlementsMap;
    entitlementsMap.Set(KWFM_HR_AGENT, 31, new CWfmAgentEntitlements());
    const Bytes entitlementBytes = Store([&](CArchive& ar) { entitlementsMap.SerializeQor(ar); });
    CWfmHumanResIDMap<CWfmAgentSchedPreferences> preferencesMap;
    preferencesMap.Set(KWFM_HR_AGENT, 31, new CWfmAgentSchedPreferences());
    const Bytes preferenceBytes = Store([&](CArchive& ar) { preferencesMap.SerializeQor(ar); });
    const Bytes version0 = B().u8(0).bytes(entitlementBytes).bytes(constraintBytes).bytes(preferenceBytes);

    CWfmSchedulerSettings read(1);
    intrusive_ptr<CWfmHumanResSchedSettings> kept(new CWfmHumanResSchedSettings());
    read.SetSchedSettings(CWfmHumanResIdentifier(40, KWFM_HR_AGENT), kept);
    CQorError err;
    std::size_t used = 0;
    Load(version0, [&](CArchive& ar) { err = read.SerializeQor(ar); }, &used);
    ASSERT_FALSE(err.IsFailed()) << CStringA(err.GetDisplayName()).GetString();
    EXPECT_EQ(used, version0.size());
    EXPECT_TRUE(read.GetSchedConstraints(CWfmHumanResIdentifier(31, KWFM_HR_AGENT)));
    // The schedule settings were not in version 0: they stay as they were.
    EXPECT_EQ(read.GetSchedSettings(CWfmHumanResIdentifier(40, KWFM_HR_AGENT)), kept);

    // Version 4 adds trade rules, schedule settings, runtime settings and
    // the preference expiry data (read and dropped).
    CWfmHumanResIDMap<CWfmHumanResSchedTradeRules> none;
    const Bytes empty = Store([&](CArchive& ar) { none.SerializeQor(ar); });
    CWfmHumanResPrefExpireData expiry;
    const Bytes expiryBytes = Store([&](CArchive& ar) { expiry.SerializeQor(ar); });
    const Bytes version4 = B()
                               .u8(4)
                               .bytes(entitlementBytes)
                               .bytes(constraintBytes)
                               .bytes(preferenceBytes)
                               .bytes(empty)
                               .bytes(empty)
                               .bytes(empty)
                               .i32(1)
                               .bytes(expiryBytes);
    Load(version4, [&](CArchive& ar) { err = read.SerializeQor(ar); }, &used);
    ASSERT_FALSE(err.IsFailed()) << CStringA(err.GetDisplayName()).GetString();
    EXPECT_EQ(used, version4.size());
    EXPECT_FALSE(read.GetSchedSettings(CWfmHumanResIdentifier(40, KWFM_HR_AGENT)));
    // Storing still writes the current form.
    EXPECT_EQ(Store([&](CArchive& ar) { read.SerializeQor(ar); })[0], current[0]);
    for (std::size_t n = 0; n < version4.size(); ++n) {
        intrusive_ptr<CWfmSchedulerSettings> fresh(new CWfmSchedulerSettings(0));
        Load(Bytes(version4.begin(), version4.begin() + static_cast<std::ptrdiff_t>(n)),
             [&](CArchive& ar) { err = fresh->SerializeQor(ar); });
        EXPECT_TRUE(err.IsFailed()) << "cut at " << n;
    }
}

}  // namespace
