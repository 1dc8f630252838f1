// CQorTime under two zones: UTC and one with daylight saving
// (Europe/Bratislava: CET/CEST, changes on 2024-03-31 and 2024-10-27).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <unistd.h>

#include "baselib/runtime/qortime.h"
#include "baselib/tests/timezone_scope.h"

namespace {

struct Parts {
    int y, mo, d, h, mi, s;
};

std::string Text(const Parts& p)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.y, p.mo, p.d, p.h, p.mi, p.s);
    return buf;
}

std::string Text(const CQorTime& t)
{
    return Text(Parts{t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond()});
}

CQorTime Make(const Parts& p)
{
    return CQorTime(p.y, p.mo, p.d, p.h, p.mi, p.s);
}

HRESULT RaisedBy(const Parts& p)
{
    try {
        Make(p);
    } catch (const CHResultException& e) {
        return e.GetStatus();
    }
    return S_OK;
}

bool IsBratislava(const std::string& zone)
{
    return zone == "Europe/Bratislava";
}

class QorTimeZoneTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        m_zone.emplace(GetParam().c_str());
        // A zone name the system does not know silently means UTC: make sure
        // the daylight-saving zone really is in force.
        const CQorTime summerNoon(2024, 7, 1, 12, 0, 0);
        ASSERT_EQ(summerNoon.GetTime(), IsBratislava(GetParam()) ? 1719828000 : 1719835200);
    }
    void TearDown() override { m_zone.reset(); }

    std::optional<qortest::TimeZoneScope> m_zone;
};

INSTANTIATE_TEST_SUITE_P(Zones, QorTimeZoneTest, ::testing::Values("UTC", "Europe/Bratislava"),
                         [](const auto& info) {
                             return IsBratislava(info.param) ? std::string("Bratislava") : std::string("UTC");
                         });

TEST_P(QorTimeZoneTest, ConstructCTimeNormalisesAndClamps)
{
    struct Case {
        Parts in;
        Parts out;
    };
    const Case cases[] = {
        {{99, 1, 1, 0, 0, 0}, {2099, 1, 1, 0, 0, 0}},
        {{5, 1, 1, 0, 0, 0}, {2005, 1, 1, 0, 0, 0}},
        {{-7, 3, 4, 5, 6, 7}, {2000, 3, 4, 5, 6, 7}},
        {{1500, 6, 15, 12, 0, 0}, {1970, 6, 15, 12, 0, 0}},
        {{4000, 1, 1, 0, 0, 0}, {3000, 1, 1, 0, 0, 0}},
        {{2024, 0, 10, 8, 0, 0}, {2024, 1, 10, 8, 0, 0}},
        {{2024, 13, 10, 8, 0, 0}, {2024, 12, 10, 8, 0, 0}},
        {{2024, 5, 0, 8, 0, 0}, {2024, 5, 1, 8, 0, 0}},
        {{2024, 5, 40, 8, 0, 0}, {2024, 5, 31, 8, 0, 0}},
        {{2024, 5, 10, 25, 0, 0}, {2024, 5, 10, 23, 0, 0}},
        {{2024, 5, 10, -3, -1, -1}, {2024, 5, 10, 0, 0, 0}},
        {{2024, 5, 10, 8, 60, 99}, {2024, 5, 10, 8, 59, 59}},
        // Day 31 of a short month rolls into the next one, after clamping.
        {{2023, 2, 31, 8, 0, 0}, {2023, 3, 3, 8, 0, 0}},
        {{2024, 4, 99, 8, 0, 0}, {2024, 5, 1, 8, 0, 0}},
    };
    const CQorTime fallback(1234567890);
    for (const Case& c : cases) {
        const CQorTime t = ConstructCTime(c.in.y, c.in.mo, c.in.d, c.in.h, c.in.mi, c.in.s, fallback, -1);
        EXPECT_NE(t, fallback) << Text(c.in);
        EXPECT_EQ(Text(t), Text(c.out)) << "from " << Text(c.in);
    }
}

TEST_P(QorTimeZoneTest, ConstructCTimeFallsBackAtTheEdgesOfTheWindow)
{
    const CQorTime fallback(1234567890);
    const bool east = IsBratislava(GetParam());
    // Local midnight of 1970-01-01 lies before the epoch east of UTC.
    EXPECT_EQ(ConstructCTime(1970, 1, 1, 0, 0, 0, fallback, -1).GetTime(), east ? fallback.GetTime() : 0);
    // The last second of the year 3000 local lies past the runtime's window
    // only where local time is not ahead of UTC.
    EXPECT_EQ(ConstructCTime(3000, 12, 31, 23, 59, 59, fallback, -1).GetTime(),
              east ? CQorTime::kMaxTime - 3600 : CQorTime::kMaxTime);
    EXPECT_EQ(ConstructCTime(9999, 12, 31, 23, 59, 59, fallback, -1).GetTime(),
              east ? CQorTime::kMaxTime - 3600 : CQorTime::kMaxTime);
}

TEST_P(QorTimeZoneTest, ValidatingConstructionRaisesByField)
{
    struct Case {
        Parts in;
        HRESULT utc;
        HRESULT bratislava;
    };
    const Case cases[] = {
        {{1969, 12, 31, 23, 0, 0}, E_FAIL, E_FAIL},
        {{2024, 13, 1, 0, 0, 0}, E_FAIL, E_FAIL},
        {{2024, 0, 1, 0, 0, 0}, E_FAIL, E_FAIL},
        {{2024, 1, 0, 0, 0, 0}, E_FAIL, E_FAIL},
        {{2024, 1, 32, 0, 0, 0}, E_FAIL, E_FAIL},
        {{2024, 1, 1, 24, 0, 0}, E_FAIL, E_FAIL},
        {{2024, 1, 1, 0, 60, 0}, E_FAIL, E_FAIL},
        {{2024, 1, 1, 0, 0, 60}, E_FAIL, E_FAIL},
        {{2024, 1, 1, 0, 0, -1}, E_FAIL, E_FAIL},
        {{1970, 1, 1, 0, 0, 0}, S_OK, E_INVALIDARG},
        {{1970, 1, 1, 0, 59, 59}, S_OK, E_INVALIDARG},
        {{1970, 1, 1, 1, 0, 0}, S_OK, S_OK},
        {{3001, 1, 1, 1, 0, 0}, E_INVALIDARG, E_INVALIDARG},
        {{3001, 1, 1, 0, 0, 0}, E_INVALIDARG, S_OK},
        {{2024, 2, 29, 0, 0, 0}, S_OK, S_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedBy(c.in), IsBratislava(GetParam()) ? c.bratislava : c.utc) << Text(c.in);

    // SetDateTime clamps every field but the year.
    CQorTime t;
    EXPECT_THROW(t.SetDateTime(1969, 1, 1, 0, 0, 0), CHResultException);
    EXPECT_NO_THROW(t.SetDateTime(2024, 99, 99, 99, 99, 99));
    EXPECT_EQ(Text(t), "2024-12-31 23:59:59");
}

TEST_P(QorTimeZoneTest, DayThirtyOneOfAThirtyDayMonthIsTheFirstOfTheNext)
{
    EXPECT_EQ(Text(Make({2024, 4, 31, 10, 20, 30})), "2024-05-01 10:20:30");
    EXPECT_EQ(Text(Make({2024, 2, 31, 10, 20, 30})), "2024-03-02 10:20:30");
}

TEST_P(QorTimeZoneTest, AddDaysKeepsTheClockTime)
{
    struct Case {
        Parts start;
        int days;
        Parts out;
        std::int64_t utcShift;         // how far the instant moves in UTC
        std::int64_t bratislavaShift;  // and where daylight saving changes
    };
    const Case cases[] = {
        {{2024, 3, 30, 23, 30, 0}, 1, {2024, 3, 31, 23, 30, 0}, 86400, 82800},
        {{2024, 3, 31, 23, 30, 0}, -1, {2024, 3, 30, 23, 30, 0}, -86400, -82800},
        {{2024, 10, 26, 23, 30, 0}, 1, {2024, 10, 27, 23, 30, 0}, 86400, 90000},
        {{2024, 10, 27, 0, 30, 0}, 1, {2024, 10, 28, 0, 30, 0}, 86400, 90000},
        {{2024, 2, 28, 6, 0, 0}, 1, {2024, 2, 29, 6, 0, 0}, 86400, 86400},
        {{2023, 12, 31, 18, 5, 6}, 1, {2024, 1, 1, 18, 5, 6}, 86400, 86400},
        {{2024, 1, 1, 0, 0, 0}, -366, {2022, 12, 31, 0, 0, 0}, -366 * 86400LL, -366 * 86400LL},
        {{2024, 6, 15, 12, 0, 0}, 0, {2024, 6, 15, 12, 0, 0}, 0, 0},
        {{2024, 1, 15, 8, 0, 0}, 183, {2024, 7, 16, 8, 0, 0}, 183 * 86400LL, 183 * 86400LL - 3600},
    };
    for (const Case& c : cases) {
        CQorTime t = Make(c.start);
        const std::int64_t before = t.GetTime();
        t.AddDays(c.days);
        EXPECT_EQ(Text(t), Text(c.out)) << Text(c.start) << " + " << c.days << " days";
        EXPECT_EQ(t.GetTime() - before, IsBratislava(GetParam()) ? c.bratislavaShift : c.utcShift)
            << Text(c.start) << " + " << c.days << " days";
    }
}

TEST_P(QorTimeZoneTest, AddSecondsWorksOnTheWallClock)
{
    struct Case {
        Parts start;
        int seconds;
        Parts out;
    };
    const Case cases[] = {
        {{2024, 5, 10, 10, 0, 0}, -3599, {2024, 5, 10, 9, 0, 1}},
        {{2024, 5, 10, 0, 0, 0}, -86399, {2024, 5, 9, 0, 0, 1}},
        {{2024, 5, 10, 23, 59, 59}, 90061, {2024, 5, 12, 1, 1, 0}},
        {{2024, 5, 10, 23, 59, 59}, 1, {2024, 5, 11, 0, 0, 0}},
        {{2024, 5, 10, 0, 0, 0}, -1, {2024, 5, 9, 23, 59, 59}},
        {{2024, 12, 31, 23, 0, 0}, 7200, {2025, 1, 1, 1, 0, 0}},
        {{2024, 3, 1, 0, 0, 30}, -45, {2024, 2, 29, 23, 59, 45}},
        // A day's worth of seconds across the spring change keeps the clock.
        {{2024, 3, 30, 12, 0, 0}, 86400, {2024, 3, 31, 12, 0, 0}},
        {{2024, 10, 26, 12, 0, 0}, 86400 + 3600, {2024, 10, 27, 13, 0, 0}},
        {{2024, 5, 10, 8, 0, 0}, 0, {2024, 5, 10, 8, 0, 0}},
    };
    for (const Case& c : cases) {
        CQorTime t = Make(c.start);
        t.AddSeconds(c.seconds);
        EXPECT_EQ(Text(t), Text(c.out)) << Text(c.start) << " + " << c.seconds << " s";
    }
}

// Any span type that reports its total seconds, as the platform's span does.
struct SecondsSpan {
    std::int64_t seconds;
    std::int64_t GetTotalSeconds() const { return seconds; }
};

TEST_P(QorTimeZoneTest, AddTimeSpanTakesSpansBeyondAnInt)
{
    struct Case {
        Parts start;
        std::int64_t seconds;
        Parts out;
    };
    const Case cases[] = {
        {{2024, 1, 1, 0, 0, 0}, 100 * 86400 + 1, {2024, 4, 10, 0, 0, 1}},
        {{2024, 4, 10, 0, 0, 1}, -(100 * 86400 + 1), {2024, 1, 1, 0, 0, 0}},
        {{1980, 1, 1, 0, 0, 0}, 3000000000LL, {2075, 1, 24, 5, 20, 0}},
        {{2075, 1, 24, 5, 20, 0}, -3000000000LL, {1980, 1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CQorTime t = Make(c.start);
        t.AddTimeSpan(SecondsSpan{c.seconds});
        EXPECT_EQ(Text(t), Text(c.out)) << Text(c.start) << " + " << c.seconds << " s";
    }
    // A span past the runtime's window raises instead of wrapping around.
    CQorTime t = Make({2024, 1, 1, 0, 0, 0});
    EXPECT_THROW(t.AddTimeSpan(SecondsSpan{INT64_MAX}), CHResultException);
    EXPECT_THROW(t.AddTimeSpan(SecondsSpan{400000LL * 365 * 86400}), CHResultException);
}

TEST_P(QorTimeZoneTest, AddMonthsClampsTheDay)
{
    struct Case {
        Parts start;
        int months;
        Parts out;
    };
    const Case cases[] = {
        {{2024, 1, 31, 9, 15, 0}, 1, {2024, 2, 29, 9, 15, 0}},
        {{2023, 1, 31, 9, 15, 0}, 1, {2023, 2, 28, 9, 15, 0}},
        {{2024, 3, 31, 9, 15, 0}, -1, {2024, 2, 29, 9, 15, 0}},
        {{2023, 3, 31, 9, 15, 0}, -1, {2023, 2, 28, 9, 15, 0}},
        {{2020, 1, 15, 7, 0, 0}, -13, {2018, 12, 15, 7, 0, 0}},
        {{2020, 1, 15, 7, 0, 0}, -1, {2019, 12, 15, 7, 0, 0}},
        {{2020, 1, 15, 7, 0, 0}, -12, {2019, 1, 15, 7, 0, 0}},
        {{2020, 5, 20, 7, 0, 0}, 12, {2021, 5, 20, 7, 0, 0}},
        {{2020, 12, 10, 7, 0, 0}, 1, {2021, 1, 10, 7, 0, 0}},
        {{2020, 11, 30, 7, 0, 0}, 3, {2021, 2, 28, 7, 0, 0}},
        {{2020, 8, 31, 23, 59, 59}, 1, {2020, 9, 30, 23, 59, 59}},
        {{2020, 10, 31, 0, 0, 0}, 25, {2022, 11, 30, 0, 0, 0}},
        // The time of day survives a month that changes daylight saving.
        {{2024, 3, 15, 2, 30, 0}, 1, {2024, 4, 15, 2, 30, 0}},
        {{2024, 10, 15, 2, 30, 0}, 1, {2024, 11, 15, 2, 30, 0}},
        {{2024, 6, 6, 6, 6, 6}, 0, {2024, 6, 6, 6, 6, 6}},
    };
    for (const Case& c : cases) {
        CQorTime t = Make(c.start);
        t.AddMonths(c.months);
        EXPECT_EQ(Text(t), Text(c.out)) << Text(c.start) << " + " << c.months << " months";
    }
}

TEST_P(QorTimeZoneTest, GetDateAndClearTimeGiveLocalMidnight)
{
    CQorTime t = Make({2024, 3, 31, 15, 45, 10});
    const CQorTime date = t.GetDate();
    EXPECT_EQ(Text(date), "2024-03-31 00:00:00");
    EXPECT_EQ(Text(t), "2024-03-31 15:45:10");
    t.ClearTime();
    EXPECT_EQ(t, date);
    EXPECT_EQ(t.GetMinutesOfDay(), 0);
    EXPECT_EQ(Make({2024, 3, 31, 15, 45, 10}).GetMinutesOfDay(), 15 * 60 + 45);
}

TEST_P(QorTimeZoneTest, ReadersAndFormat)
{
    const CQorTime sunday = Make({2024, 3, 31, 4, 5, 6});
    EXPECT_EQ(sunday.GetDayOfWeek(), 1);
    EXPECT_EQ(Make({2024, 4, 6, 4, 5, 6}).GetDayOfWeek(), 7);

    SYSTEMTIME st{};
    ASSERT_TRUE(sunday.GetAsSystemTime(st));
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 3);
    EXPECT_EQ(st.wDayOfWeek, 0);
    EXPECT_EQ(st.wDay, 31);
    EXPECT_EQ(st.wHour, 4);
    EXPECT_EQ(st.wMinute, 5);
    EXPECT_EQ(st.wSecond, 6);
    EXPECT_EQ(st.wMilliseconds, 0);

    EXPECT_EQ(sunday.Format(L"%F %T"), CString(L"2024-03-31 04:05:06"));
    EXPECT_EQ(sunday.Format(L"%d.%m.%Y"), CString(L"31.03.2024"));
    EXPECT_TRUE(sunday.Format(nullptr).IsEmpty());
    // 127 characters fit with the terminator, 128 do not.
    EXPECT_EQ(sunday.Format(std::wstring(127, L'x').c_str()).GetLength(), 127);
    EXPECT_TRUE(sunday.Format(std::wstring(128, L'x').c_str()).IsEmpty());
    EXPECT_TRUE(sunday.Format(std::wstring(60, L'x').append(L"%F %T%F %T%F %T%F %T").c_str()).IsEmpty());
}

TEST_P(QorTimeZoneTest, ReadersOfAnUnconvertibleInstantDoNotRaise)
{
    for (const CQorTime t : {CQorTime(-100000), CQorTime(CQorTime::kMaxTime + 1)}) {
        EXPECT_EQ(t.GetYear(), 0);
        EXPECT_EQ(t.GetMonth(), 0);
        EXPECT_EQ(t.GetDay(), 0);
        EXPECT_EQ(t.GetDayOfWeek(), 0);
        EXPECT_EQ(t.GetHour(), -1);
        EXPECT_EQ(t.GetMinute(), -1);
        EXPECT_EQ(t.GetSecond(), -1);
        SYSTEMTIME st{};
        EXPECT_FALSE(t.GetAsSystemTime(st));
        EXPECT_TRUE(t.Format(nullptr).IsEmpty());
        try {
            t.Format(L"%F");
            ADD_FAILURE() << "Format of an unconvertible instant must raise";
        } catch (const CHResultException& e) {
            EXPECT_EQ(e.GetStatus(), E_INVALIDARG);
        }
    }
}

TEST_P(QorTimeZoneTest, SystemAndFileTimes)
{
    SYSTEMTIME st{1899, 12, 0, 31, 23, 59, 59, 999};
    EXPECT_EQ(CQorTime(st).GetTime(), 0);
    st = SYSTEMTIME{2024, 7, 0, 1, 12, 30, 15, 999};
    EXPECT_EQ(Text(CQorTime(st)), "2024-07-01 12:30:15");
    st.wMonth = 13;
    EXPECT_THROW(CQorTime{st}, CHResultException);

    // 2024-07-01 10:00:00.5 UTC as a file time (100 ns since 1601).
    const std::uint64_t ticks = (1719828000ULL + 11644473600ULL) * 10000000ULL + 5000000ULL;
    const FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    const CQorTime fromFile(ft);
    EXPECT_EQ(fromFile.GetTime(), 1719828000);
    EXPECT_EQ(fromFile.GetHour(), IsBratislava(GetParam()) ? 12 : 10);

    // A file time before 1900 gives 0 without raising.
    const FILETIME early{0, 0};
    EXPECT_EQ(CQorTime(early).GetTime(), 0);
}

TEST_P(QorTimeZoneTest, ComparisonFollowsTheInstant)
{
    const CQorTime a = Make({2024, 10, 27, 2, 30, 0});
    const CQorTime b(a.GetTime() + 1);
    EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b);
    EXPECT_TRUE(a == CQorTime(a.GetTime()) && a <= a && a >= a);
}

// The distinguished values and the validity threshold are fixed by the zone
// in force when the library loads or first asks: check them in a fresh process
// started under each zone.
class QorTimeLoadDeathTest : public ::testing::TestWithParam<std::string>
{
};

INSTANTIATE_TEST_SUITE_P(Zones, QorTimeLoadDeathTest, ::testing::Values("UTC", "Europe/Bratislava"),
                         [](const auto& info) {
                             return IsBratislava(info.param) ? std::string("Bratislava") : std::string("UTC");
                         });

[[noreturn]] void CheckDistinguishedValuesAndExit()
{
    int failures = 0;
    auto expect = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    expect(Text(GetINVALID_TIME()) == "1999-01-01 01:01:01", "invalid time is 1999-01-01 01:01:01 local");
    expect(Text(GetINVALID_TIME2()) == "1999-01-01 01:01:02", "second invalid time");
    expect(Text(GetMAXIMUM_TIME()) == "2037-12-31 23:59:59", "maximum time");
    expect(GetINVALID_TIME().IsInvalid() && !GetINVALID_TIME().IsValid(), "invalid time is invalid");
    expect(GetINVALID_TIME2().IsInvalid(), "second invalid time is invalid");
    expect(GetMAXIMUM_TIME().IsValid(), "maximum time is valid");
    expect(CQorTime().IsInvalid(), "default value is invalid");
    expect(CQorTime(1999, 1, 2, 1, 1, 1).IsValid(), "threshold is valid");
    expect(CQorTime(1999, 1, 2, 1, 1, 0).IsInvalid(), "one second before the threshold is invalid");
    std::fflush(stderr);
    _exit(failures == 0 ? 0 : 1);
}

TEST_P(QorTimeLoadDeathTest, DistinguishedValuesAreLocalWallClockMoments)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qortest::TimeZoneScope zone(GetParam().c_str());
    EXPECT_EXIT(CheckDistinguishedValuesAndExit(), ::testing::ExitedWithCode(0), "");
}

TEST(QorTime, DistinguishedValuesInTheStartZone)
{
    EXPECT_EQ(GetINVALID_TIME2().GetTime(), GetINVALID_TIME().GetTime() + 1);
    EXPECT_TRUE(GetINVALID_TIME().IsInvalid());
    EXPECT_TRUE(GetINVALID_TIME2().IsInvalid());
    EXPECT_TRUE(CQorTime().IsInvalid());
    EXPECT_FALSE(CQorTime().IsValid());
    EXPECT_TRUE(GetMAXIMUM_TIME() > GetINVALID_TIME());
}

TEST(QorTime, NormalizeYearTable)
{
    const std::pair<int, int> cases[] = {{-1, 2000}, {-5000, 2000}, {0, 2000}, {99, 2099},
                                         {100, 1970}, {1969, 1970}, {1970, 1970}, {2024, 2024},
                                         {3000, 3000}, {3001, 3000}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CQorTime::NormalizeYear(in), out) << in;
}

}  // namespace
