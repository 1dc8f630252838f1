// CUtils time texts, calendar helpers and small text tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "baselib/tests/sysinfo_test_util.h"
#include "baselib/tests/timezone_scope.h"

namespace {

CQorTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return CQorTime(y, mo, d, h, mi, s);
}

std::string Text(const CQorTime& time)
{
    return std::string(CStringA(CUtils::GetTimeString(time)).GetString());
}

std::vector<std::string> Items(const CStringArray& array)
{
    std::vector<std::string> items;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        items.emplace_back(CStringA(array[i]).GetString());
    return items;
}

class UtilsTime : public testing::Test
{
protected:
    qortest::TimeZoneScope m_zone{"Europe/Berlin"};
};

TEST_F(UtilsTime, TimeTextsAndSqlForm)
{
    const CQorTime t = Local(2019, 3, 1, 8, 5, 9);
    EXPECT_EQ(CUtils::GetTimeString(t), CString(L"2019-03-01 08:05:09"));
    EXPECT_EQ(CUtils::GetTimeString(t, TRUE), CString(L"2019-03-01"));
    EXPECT_EQ(CUtils::GetDBTimeString(t), CString(L"{ts '2019-03-01 08:05:09'}"));
    EXPECT_EQ(CUtils::GetDBTimeStringW(t), std::wstring(L"{ts '2019-03-01 08:05:09'}"));
    // A time the run time cannot show gives no text rather than a throw.
    EXPECT_EQ(CUtils::GetTimeString(CQorTime(static_cast<std::int64_t>(-5))), CString());

    CQorTime now;
    ASSERT_TRUE(CUtils::GetTimeFromString(CUtils::GetCurrentTimeString(), now));
    EXPECT_LE(std::llabs(now.GetTime() - CQorTime::GetCurrentTime().GetTime()), 5);
    EXPECT_EQ(CUtils::GetCurrentDBTimeString().Left(5), CString(L"{ts '"));
}

TEST_F(UtilsTime, DBSafeStringFollowsTheLiteralDialect)
{
    const SqlLiteralDialect saved = CUtils::GetSqlLiteralDialect();
    CUtils::SetSqlLiteralDialect(SqlLiteralDialect::Standard);
    EXPECT_EQ(CUtils::GetDBSafeString(L"O'Brien"), CString(L"O''Brien"));
    EXPECT_EQ(CUtils::GetDBSafeString(L"a\\'b"), CString(L"a\\''b"));
    CUtils::SetSqlLiteralDialect(SqlLiteralDialect::MySql);
    // In MySQL a backslash escapes: a trailing one would swallow the quote.
    EXPECT_EQ(CUtils::GetDBSafeString(L"a\\'b"), CString(L"a\\\\''b"));
    EXPECT_EQ(CUtils::GetDBSafeString(L"x\\"), CString(L"x\\\\"));
    CUtils::SetSqlLiteralDialect(saved);
}

TEST_F(UtilsTime, ParsingTable)
{
    const struct
    {
        const char* text;
        const char* expected;  // nullptr: refused
    } cases[] = {
        {"2019-03-01 08:05:09", "2019-03-01 08:05:09"},
        {"19-3-1", "2019-03-01 00:00:00"},
        {"2019/03/01 14:00", "2019-03-01 14:00:00"},
        {"2019-3-1 7", "2019-03-01 07:00:00"},
        {"  2019-3-1   7:8:9", "2019-03-01 07:08:09"},
        {"2019-3-1x12:00", "2019-03-01 00:00:00"},
        {"2019-13-40", "2019-12-31 00:00:00"},
        {"2019-02-31", "2019-03-03 00:00:00"},
        {"2019-0-0 25:61:61", "2019-01-01 23:59:59"},
        {"5000-1-1", "3000-01-01 00:00:00"},
        {"-5-1-1", "2000-01-01 00:00:00"},
        {"99999999999999-1-1", "3000-01-01 00:00:00"},
        {"1500-6-15 12:00:00", "1970-06-15 12:00:00"},
        {"2019-03", nullptr},
        {"2019/03", nullptr},
        {"2019 -3-1", nullptr},
        {"", nullptr},
        {"yesterday", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CQorTime wide(static_cast<std::int64_t>(77));
        CQorTime narrow(static_cast<std::int64_t>(77));
        const BOOL okWide = CUtils::GetTimeFromString(CString(c.text), wide);
        const BOOL okNarrow = CUtils::GetTimeFromString(CStringA(c.text), narrow);
        if (c.expected == nullptr) {
            EXPECT_FALSE(okWide);
            EXPECT_FALSE(okNarrow);
            EXPECT_EQ(wide.GetTime(), 77);  // left alone
            continue;
        }
        ASSERT_TRUE(okWide);
        ASSERT_TRUE(okNarrow);
        EXPECT_EQ(Text(wide), c.expected);
        EXPECT_EQ(wide, narrow);
    }
    CQorTime t;
    EXPECT_TRUE(CUtils::GetTimeFromString(L"2020-1-2", t));
    EXPECT_TRUE(CUtils::GetTimeFromString("2020-1-2", t));
    EXPECT_FALSE(CUtils::GetTimeFromString(static_cast<const wchar_t*>(nullptr), t));
    EXPECT_FALSE(CUtils::GetTimeFromString(static_cast<const char*>(nullptr), t));
}

TEST(UtilsTimeParsing, TimeBeforeTheEpochInThisZoneIsRefused)
{
    // 1970-01-01 00:00 in Berlin lies before the epoch.
    qortest::TimeZoneScope berlin("Europe/Berlin");
    CQorTime t;
    EXPECT_FALSE(CUtils::GetTimeFromString(L"1969-1-1", t));
    qortest::TimeZoneScope utc("UTC");
    EXPECT_TRUE(CUtils::GetTimeFromString(L"1969-1-1", t));
    EXPECT_EQ(t.GetTime(), 0);
}

TEST_F(UtilsTime, MonthAndWeekdayNamesOfTheCLocale)
{
    CStringArray names;
    ASSERT_EQ(CUtils::GetMonthNames(names), 12);
    EXPECT_EQ(Items(names).front(), "January");
    EXPECT_EQ(Items(names).back(), "December");
    ASSERT_EQ(CUtils::GetMonthNames(names, TRUE), 12);
    EXPECT_EQ(Items(names)[2], "March (03)");

    ASSERT_EQ(CUtils::GetWeekdayNames(names), 7);
    EXPECT_EQ(Items(names), (std::vector<std::string>{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                                                      "Friday", "Saturday"}));
    ASSERT_EQ(CUtils::GetShortWeekdayNames(names), 7);
    EXPECT_EQ(Items(names), (std::vector<std::string>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
}

// The cached first weekday is recomputed for each locale and put back after.
class FirstWeekday : public testing::Test
{
protected:
    ~FirstWeekday() override { CUtils::gFirstWeekdayIndex = m_saved; }
    int ComputeFor(const char* locale)
    {
        qortest::EnvScope all("LC_ALL", std::string(locale));
        CUtils::gFirstWeekdayIndex = 0x7FFFFFFF;
        return CUtils::GetFirstWeekdayIndex();
    }
    int m_saved = CUtils::gFirstWeekdayIndex;
};

TEST_F(FirstWeekday, FromTheUsersLocale)
{
    EXPECT_EQ(ComputeFor("de_DE.UTF-8"), 1);
    EXPECT_EQ(ComputeFor("en_US.UTF-8"), 0);
    // A locale that is not installed falls back, never fails.
    const int fallback = ComputeFor("xx_NOWHERE.UTF-8");
    EXPECT_GE(fallback, 0);
    EXPECT_LE(fallback, 6);
    // Cached: a later change of the environment does not matter.
    qortest::EnvScope all("LC_ALL", std::string("de_DE.UTF-8"));
    EXPECT_EQ(CUtils::GetFirstWeekdayIndex(), fallback);
}

TEST_F(UtilsTime, CalendarWeek)
{
    const struct
    {
        CQorTime time;
        int first;
        BOOL exclusive;
        const char* start;
        const char* end;
    } cases[] = {
        {Local(2019, 3, 3, 12), 1, FALSE, "2019-02-25 00:00:00", "2019-03-03 23:59:59"},
        {Local(2019, 3, 3, 12), 1, TRUE, "2019-02-25 00:00:00", "2019-03-04 00:00:00"},
        {Local(2019, 3, 3, 0), 0, FALSE, "2019-03-03 00:00:00", "2019-03-09 23:59:59"},
        {Local(2019, 3, 2, 23, 59, 59), 0, FALSE, "2019-02-24 00:00:00", "2019-03-02 23:59:59"},
        // Across the change to summer time the days stay calendar days.
        {Local(2019, 3, 27, 9), 1, FALSE, "2019-03-25 00:00:00", "2019-03-31 23:59:59"},
        {Local(2019, 10, 30, 9), 6, TRUE, "2019-10-26 00:00:00", "2019-11-02 00:00:00"},
        {Local(2019, 12, 31, 9), 3, FALSE, "2019-12-25 00:00:00", "2019-12-31 23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.time));
        CQorTime start;
        CQorTime end;
        CUtils::GetCurrentWeek(c.time, start, end, c.first, c.exclusive);
        EXPECT_EQ(Text(start), c.start);
        EXPECT_EQ(Text(end), c.end);
    }

    // A negative index takes the user's first weekday.
    const int saved = CUtils::gFirstWeekdayIndex;
    CUtils::gFirstWeekdayIndex = 3;
    CQorTime start;
    CQorTime end;
    CUtils::GetCurrentWeek(Local(2019, 3, 3, 12), start, end, -1, FALSE);
    CUtils::gFirstWeekdayIndex = saved;
    EXPECT_EQ(Text(start), "2019-02-27 00:00:00");
}

TEST(UtilsSmallTexts, HexStringToDWORD)
{
    const struct
    {
        const wchar_t* text;
        BOOL ok;
        DWORD value;
    } cases[] = {
        {L"0x00aBcDeF", TRUE, 0x00ABCDEF}, {L"0xFFFFFFFF", TRUE, 0xFFFFFFFF}, {L"0x00000000", TRUE, 0},
        {L"0X00abcdef", FALSE, 0},         {L"0x0abcdef", FALSE, 0},         {L"0x00abcdeg", FALSE, 0},
        {L"0x00abcdef0", FALSE, 0},        {L"", FALSE, 0},                   {L"  0x0000001", FALSE, 0},
    };
    for (const auto& c : cases) {
        DWORD value = 0x5A5A5A5A;
        EXPECT_EQ(CUtils::HexStringToDWORD(c.text, value), c.ok) << CStringA(c.text).GetString();
        EXPECT_EQ(value, c.ok ? c.value : 0x5A5A5A5Au);
    }
}

TEST(UtilsSmallTexts, BitmasksAndIndexes)
{
    EXPECT_EQ(CUtils::BitmaskToIndex(0), -1);
    EXPECT_EQ(CUtils::BitmaskToIndex(1), 0);
    EXPECT_EQ(CUtils::BitmaskToIndex(0x28), 3);
    EXPECT_EQ(CUtils::BitmaskToIndex(0x80000000u), 31);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(CUtils::BitmaskToIndex(CUtils::IndexToBitmask(i)), i);
    EXPECT_EQ(CUtils::IndexToBitmask(-1), 0u);
    EXPECT_EQ(CUtils::IndexToBitmask(32), 0u);
}

TEST(UtilsSmallTexts, NumericTexts)
{
    EXPECT_TRUE(CUtils::IsStringNumeric(L"0123456789"));
    EXPECT_FALSE(CUtils::IsStringNumeric(L""));
    EXPECT_FALSE(CUtils::IsStringNumeric(L"12a"));
    EXPECT_FALSE(CUtils::IsStringNumeric(L"-1"));
    EXPECT_FALSE(CUtils::IsStringNumeric(L" 1"));
}

TEST(UtilsSmallTexts, LengthOrderedListsAndPrefixes)
{
    const struct
    {
        const wchar_t* list;
        std::vector<std::string> expected;
    } cases[] = {
        {L"b,aaa,cc", {"b", "cc", "aaa"}},
        {L"xx,y,zz,w", {"y", "w", "xx", "zz"}},
        {L",a", {"", "a"}},
        {L"a,", {"a"}},
        {L"a,,b", {"", "a", "b"}},
        {L" a ,b", {"b", " a "}},
        {L"", {}},
    };
    for (const auto& c : cases) {
        CStringArray out;
        out.Add(L"stale");
        CUtils::ConstructLenOrderedStringArray(out, c.list);
        EXPECT_EQ(Items(out), c.expected) << CStringA(c.list).GetString();
    }

    const struct
    {
        const wchar_t* text;
        const wchar_t* prefixes;
        const wchar_t* expected;
    } removals[] = {
        {L"abc xyz", L"ab,abc", L" xyz"},
        {L"abd", L"ab,abc", L"d"},
        {L"ABC xyz", L"ab,abc", L"ABC xyz"},
        {L"abc", L"", L"abc"},
        {L"sip:user", L"sip:,sips:", L"user"},
        {L"sips:user", L"sip:,sips:", L"user"},
    };
    for (const auto& r : removals) {
        CString text(r.text);
        CUtils::RemovePrefix(text, r.prefixes);
        EXPECT_EQ(text, CString(r.expected)) << CStringA(r.text).GetString();
    }
}

}  // namespace
