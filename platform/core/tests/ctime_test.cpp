#include "platform/ctime.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/file.h"
#include "platform/timeutil.h"

namespace {

// Central European time with daylight saving: 2021-02-03 14:05:06 local is
// 13:05:06 UTC, 2021-07-15 12:00:00 local is 10:00:00 UTC.
constexpr std::int64_t kWinter = 1612357506;  // 2021-02-03 13:05:06 UTC, a Wednesday
constexpr std::int64_t kSummer = 1626343200;  // 2021-07-15 10:00:00 UTC

class CTimeLocal : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        hadTz_ = old != nullptr;
        if (old)
            oldTz_ = old;
        setenv("TZ", "Europe/Bratislava", 1);
        tzset();
    }
    void TearDown() override
    {
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadTz_ = false;
    std::string oldTz_;
};

template <class F>
bool ThrowsInvalidArg(F f)
{
    try {
        f();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

std::wstring W(const CString& s) { return std::wstring(s.GetString()); }

TEST_F(CTimeLocal, FieldsAreLocalTimeWithZoneRulesOrForcedFlag)
{
    struct Case {
        int y, mo, d, h, mi, s, dst;
        std::int64_t expected;
    } cases[] = {
        {2021, 2, 3, 14, 5, 6, -1, kWinter},
        {2021, 7, 15, 12, 0, 0, -1, kSummer},
        {2021, 2, 3, 14, 5, 6, 0, kWinter},
        // Standard time forced in summer: the clock reading is one hour later in UTC.
        {2021, 7, 15, 12, 0, 0, 0, kSummer + 3600},
        // Daylight time forced in winter: one hour earlier.
        {2021, 2, 3, 14, 5, 6, 1, kWinter - 3600},
        // A day past the end of the month carries into the next, as mktime does.
        {2021, 2, 31, 0, 0, 0, -1, CTime(2021, 3, 3, 0, 0, 0).GetTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.dst).GetTime(), c.expected)
            << c.y << "-" << c.mo << "-" << c.d << " " << c.h << " dst " << c.dst;

    const CTime t(kWinter);
    EXPECT_EQ(t.GetYear(), 2021);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 3);
    EXPECT_EQ(t.GetHour(), 14);
    EXPECT_EQ(t.GetMinute(), 5);
    EXPECT_EQ(t.GetSecond(), 6);
    EXPECT_EQ(t.GetDayOfWeek(), 4);  // Wednesday, counted from Sunday = 1
    EXPECT_EQ(CTime(kSummer).GetHour(), 12);

    // The MS-DOS words of the same local time.
    const WORD dosDate = static_cast<WORD>(((2021 - 1980) << 9) | (2 << 5) | 3);
    const WORD dosTime = static_cast<WORD>((14 << 11) | (5 << 5) | (6 / 2));
    EXPECT_EQ(CTime(dosDate, dosTime).GetTime(), kWinter);
}

TEST_F(CTimeLocal, FieldsOutOfRangeOrOutsideTheWindowRaiseInvalidArgument)
{
    struct Case {
        int y, mo, d, h, mi, s;
    } cases[] = {
        {1899, 6, 1, 0, 0, 0},   {2021, 0, 1, 0, 0, 0},  {2021, 13, 1, 0, 0, 0}, {2021, 6, 0, 0, 0, 0},
        {2021, 6, 32, 0, 0, 0},  {2021, 6, 1, 24, 0, 0}, {2021, 6, 1, -1, 0, 0}, {2021, 6, 1, 0, 60, 0},
        {2021, 6, 1, 0, 0, 60},  {2021, 6, 1, 0, 0, -1},
        {1969, 12, 31, 0, 0, 0},  // before the epoch
        {1970, 1, 1, 0, 0, 0},    // midnight local is 23:00 UTC the day before
        {3001, 1, 1, 12, 0, 0},   // after 3000-12-31 23:59:59 UTC
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ThrowsInvalidArg([&] { CTime(c.y, c.mo, c.d, c.h, c.mi, c.s); }))
            << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s;
    EXPECT_FALSE(ThrowsInvalidArg([] { CTime(1970, 1, 1, 1, 0, 0); }));
    EXPECT_EQ(CTime(1970, 1, 1, 1, 0, 0).GetTime(), 0);
    EXPECT_FALSE(ThrowsInvalidArg([] { CTime(3000, 12, 31, 12, 0, 0); }));
}

TEST_F(CTimeLocal, SystemTimeAndFileTimeConversions)
{
    SYSTEMTIME st{};
    st.wYear = 2021;
    st.wMonth = 2;
    st.wDay = 3;
    st.wHour = 14;
    st.wMinute = 5;
    st.wSecond = 6;
    st.wMilliseconds = 999;  // dropped
    EXPECT_EQ(CTime(st).GetTime(), kWinter);

    SYSTEMTIME back{};
    ASSERT_TRUE(CTime(kWinter).GetAsSystemTime(back));
    EXPECT_EQ(back.wYear, 2021);
    EXPECT_EQ(back.wMonth, 2);
    EXPECT_EQ(back.wDay, 3);
    EXPECT_EQ(back.wDayOfWeek, 3);  // SYSTEMTIME counts from Sunday = 0
    EXPECT_EQ(back.wHour, 14);
    EXPECT_EQ(back.wMinute, 5);
    EXPECT_EQ(back.wSecond, 6);
    EXPECT_EQ(back.wMilliseconds, 0);

    // A year before 1900 is "no time", not an error.
    SYSTEMTIME early = st;
    early.wYear = 1601;
    EXPECT_EQ(CTime(early).GetTime(), 0);
    SYSTEMTIME badDay = st;
    badDay.wDay = 40;
    EXPECT_TRUE(ThrowsInvalidArg([&] { CTime{badDay}; }));

    // A UTC file time lands on the same instant, in winter and in summer.
    for (std::int64_t t : {kWinter, kSummer}) {
        const FILETIME ft = platform::FileTimeFromTimeT(t);
        EXPECT_EQ(CTime(ft).GetTime(), t);
        EXPECT_TRUE(CTime::IsValidFILETIME(ft));
    }
    EXPECT_FALSE(CTime::IsValidFILETIME(platform::FileTimeFromTimeT(-1)));
    EXPECT_FALSE(CTime::IsValidFILETIME(platform::FileTimeFromTimeT(CTime::kMaxTime + 1)));
    // A file time far past what the local-time conversion takes.
    EXPECT_TRUE(ThrowsInvalidArg([] { CTime{FILETIME{0xFFFFFFFFu, 0xFFFFFFFFu}}; }));
}

TEST_F(CTimeLocal, TimesOutsideTheWindowHaveNoCalendarParts)
{
    for (std::int64_t t : {std::int64_t{-1}, CTime::kMaxTime + 1}) {
        const CTime outside(t);
        EXPECT_EQ(outside.GetYear(), 0) << t;
        EXPECT_EQ(outside.GetMonth(), 0);
        EXPECT_EQ(outside.GetDay(), 0);
        EXPECT_EQ(outside.GetDayOfWeek(), 0);
        EXPECT_EQ(outside.GetHour(), -1);
        EXPECT_EQ(outside.GetMinute(), -1);
        EXPECT_EQ(outside.GetSecond(), -1);
        SYSTEMTIME st{};
        EXPECT_FALSE(outside.GetAsSystemTime(st));
        std::tm parts{};
        EXPECT_EQ(outside.GetLocalTm(&parts), nullptr);
        EXPECT_EQ(outside.GetGmtTm(&parts), nullptr);
        EXPECT_TRUE(ThrowsInvalidArg([&] { outside.Format(L"%Y"); }));
        EXPECT_TRUE(ThrowsInvalidArg([&] { outside.FormatGmt(L"%Y"); }));
    }
    std::tm parts{};
    EXPECT_EQ(CTime(kWinter).GetLocalTm(nullptr), nullptr);
    ASSERT_NE(CTime(CTime::kMaxTime).GetGmtTm(&parts), nullptr);
    EXPECT_EQ(parts.tm_year + 1900, 3000);
}

TEST_F(CTimeLocal, FormatGivesTheWindowsRuntimeResultsInTheCLocale)
{
    const CTime t(kWinter);  // Wednesday 2021-02-03 14:05:06 CET
    struct Case {
        const wchar_t* format;
        const wchar_t* expected;
    } cases[] = {
        {L"%Y-%m-%d %H:%M:%S", L"2021-02-03 14:05:06"},
        {L"%#d.%#m.%Y %#H:%#M:%#S", L"3.2.2021 14:5:6"},
        {L"%a %A %b %B %h", L"Wed Wednesday Feb February Feb"},
        {L"%c", L"02/03/21 14:05:06"},
        {L"%#c", L"Wednesday, February 03, 2021 14:05:06"},
        {L"%x|%X", L"02/03/21|14:05:06"},
        {L"%#x", L"Wednesday, February 03, 2021"},
        {L"%I %p %#I", L"02 PM 2"},
        {L"%j %#j", L"034 34"},
        {L"%U %W %w %u", L"05 05 3 3"},
        {L"%y %#y %C", L"21 21 20"},
        {L"%e|%#e", L" 3|3"},
        {L"%D %F %R %T %r", L"02/03/21 2021-02-03 14:05 14:05:06 02:05:06 PM"},
        {L"%G-W%V", L"2021-W05"},
        {L"%z %Z", L"+0100 CET"},
        {L"%Ey %Od", L"21 03"},
        {L"100%% %n%t", L"100% \n\t"},
        {L"no codes", L"no codes"},
        {L"", L""},
        // An unknown code or a lone '%' makes the runtime fail: no text at all.
        {L"%Y %Q", L""},
        {L"%Y %", L""},
        {L"%#", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(W(t.Format(c.format)), c.expected) << testing::PrintToString(std::wstring(c.format));

    EXPECT_EQ(W(CTime(kSummer).Format(L"%H %z %Z")), L"12 +0200 CEST");
    EXPECT_EQ(W(t.FormatGmt(L"%Y-%m-%d %H:%M:%S %z")), L"2021-02-03 13:05:06 +0000");
    EXPECT_EQ(W(t.Format(static_cast<LPCTSTR>(nullptr))), L"");
    // Midnight and noon on the 12-hour clock.
    EXPECT_EQ(W(CTime(2021, 2, 3, 0, 0, 0).Format(L"%I %p")), L"12 AM");
    EXPECT_EQ(W(CTime(2021, 2, 3, 12, 0, 0).Format(L"%I %p")), L"12 PM");
}

TEST_F(CTimeLocal, NumericCodesAgreeWithTheCLibraryAcrossYearBoundaries)
{
    // Week and day numbers are where hand-written formatting goes wrong; the
    // C library's results for these codes are the standard ones.
    const char* codes[] = {"%d", "%H", "%I", "%j", "%m", "%M", "%S", "%U", "%w", "%W",
                           "%y", "%Y", "%C", "%e", "%g", "%G", "%u", "%V", "%p"};
    std::vector<std::int64_t> instants;
    for (int year = 2000; year <= 2030; ++year)
        for (int day : {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 180})
            instants.push_back(CTime(year, 1, 1, 12, 0, 0).GetTime() + day * 86400LL);
    for (std::int64_t instant : instants) {
        const std::time_t tt = static_cast<std::time_t>(instant);
        std::tm parts{};
        localtime_r(&tt, &parts);
        for (const char* code : codes) {
            char expected[32];
            ASSERT_GT(std::strftime(expected, sizeof expected, code, &parts), 0u);
            std::wstring format(code, code + std::strlen(code));
            EXPECT_EQ(W(CTime(instant).Format(format.c_str())), std::wstring(expected, expected + std::strlen(expected)))
                << code << " at " << instant;
        }
    }
}

TEST_F(CTimeLocal, FormatFromStringResource)
{
    platform::SetStringResourceLoader([](UINT id, std::wstring& out) {
        if (id != 7001)
            return false;
        out = L"%d.%m.%Y";
        return true;
    });
    EXPECT_EQ(W(CTime(kWinter).Format(7001u)), L"03.02.2021");
    EXPECT_EQ(W(CTime(kWinter).FormatGmt(7001u)), L"03.02.2021");
    EXPECT_EQ(W(CTime(kWinter).Format(7002u)), L"");
    // The span knows no %d, %m or %Y: the letters stay.
    EXPECT_EQ(W(CTimeSpan(1, 2, 3, 4).Format(7001u)), L"d.m.Y");
    platform::SetStringResourceLoader(nullptr);
}

TEST(CTimeArithmetic, SpansAndComparisons)
{
    const CTime a(kWinter);
    const CTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    const CTime b = a + span;
    EXPECT_EQ(b.GetTime(), kWinter + 93784);
    EXPECT_EQ((b - a).GetTotalSeconds(), 93784);
    EXPECT_EQ((a - b).GetTotalSeconds(), -93784);
    EXPECT_EQ(b - span, a);
    CTime c = a;
    c += span;
    EXPECT_EQ(c, b);
    c -= span;
    EXPECT_EQ(c, a);
    EXPECT_TRUE(a < b && b > a && a <= a && a >= a && a != b && !(a == b));
    EXPECT_TRUE(CTime() == CTime(0));

    const CTime now = CTime::GetCurrentTime();
    const std::int64_t after = std::time(nullptr);
    EXPECT_LE(now.GetTime(), after);
    EXPECT_GE(now.GetTime(), after - 1);

    // The arithmetic wraps instead of overflowing.
    const CTime top(INT64_MAX);
    EXPECT_EQ((top + CTimeSpan(1)).GetTime(), INT64_MIN);
}

TEST(CTimeSpanParts, PartsTruncateTowardZero)
{
    struct Case {
        std::int64_t seconds;
        LONGLONG days;
        LONG hours;
        LONGLONG totalHours;
        LONG minutes;
        LONGLONG totalMinutes;
        LONG secs;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {59, 0, 0, 0, 0, 0, 59},
        {93784, 1, 2, 26, 3, 1563, 4},
        {-93784, -1, -2, -26, -3, -1563, -4},
        {86399, 0, 23, 23, 59, 1439, 59},
        {-1, 0, 0, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        const CTimeSpan s(c.seconds);
        EXPECT_EQ(s.GetDays(), c.days) << c.seconds;
        EXPECT_EQ(s.GetHours(), c.hours) << c.seconds;
        EXPECT_EQ(s.GetTotalHours(), c.totalHours) << c.seconds;
        EXPECT_EQ(s.GetMinutes(), c.minutes) << c.seconds;
        EXPECT_EQ(s.GetTotalMinutes(), c.totalMinutes) << c.seconds;
        EXPECT_EQ(s.GetSeconds(), c.secs) << c.seconds;
        EXPECT_EQ(s.GetTotalSeconds(), c.seconds);
    }
    EXPECT_EQ(CTimeSpan(-1, -2, -3, -4).GetTotalSeconds(), -93784);

    const CTimeSpan a(100), b(30);
    EXPECT_EQ((a + b).GetTotalSeconds(), 130);
    EXPECT_EQ((a - b).GetTotalSeconds(), 70);
    EXPECT_EQ((-a).GetTotalSeconds(), -100);
    CTimeSpan c = a;
    c += b;
    c -= CTimeSpan(10);
    EXPECT_EQ(c.GetTotalSeconds(), 120);
    EXPECT_TRUE(b < a && a > b && a >= a && b <= b && a != b && a == CTimeSpan(100));
}

TEST(CTimeSpanParts, Format)
{
    struct Case {
        std::int64_t seconds;
        const wchar_t* format;
        const wchar_t* expected;
    } cases[] = {
        {93784, L"%D days %H:%M:%S", L"1 days 02:03:04"},
        {93784, L"%#H:%#M:%#S", L"2:3:4"},
        {400 * 86400LL + 5, L"%D/%S", L"400/05"},
        {-93784, L"%D %H:%M:%S", L"-1 -2:-3:-4"},
        {5, L"100%% %X %", L"100% X %"},
        {5, L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(W(CTimeSpan(c.seconds).Format(c.format)), c.expected) << testing::PrintToString(std::wstring(c.format));
    EXPECT_EQ(W(CTimeSpan(5).Format(static_cast<LPCTSTR>(nullptr))), L"");
}

std::vector<BYTE> Stored(void (*store)(CArchive&))
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
    }
    const auto length = static_cast<UINT>(file.GetLength());
    std::vector<BYTE> bytes(length);
    file.SeekToBegin();
    file.Read(bytes.data(), length);
    return bytes;
}

TEST(CTimeArchive, StoredAsOneLittleEndian64BitValue)
{
    const std::vector<BYTE> timeBytes = Stored([](CArchive& ar) { ar << CTime(0x0102030405060708LL); });
    EXPECT_EQ(timeBytes, (std::vector<BYTE>{0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
    const std::vector<BYTE> spanBytes = Stored([](CArchive& ar) { ar << CTimeSpan(-2); });
    EXPECT_EQ(spanBytes, (std::vector<BYTE>{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

    std::vector<BYTE> both = Stored([](CArchive& ar) {
        ar << CTime(kWinter) << CTimeSpan(-93784);
        CTime t(kSummer);
        t.Serialize64(ar);
    });
    CMemFile in(both.data(), static_cast<UINT>(both.size()));
    CArchive ar(&in, CArchive::load);
    CTime t, u;
    CTimeSpan s;
    ar >> t >> s;
    u.Serialize64(ar);
    EXPECT_EQ(t.GetTime(), kWinter);
    EXPECT_EQ(s.GetTotalSeconds(), -93784);
    EXPECT_EQ(u.GetTime(), kSummer);

    // Seven bytes are not a time.
    CMemFile shortFile(both.data(), 7);
    CArchive shortAr(&shortFile, CArchive::load);
    CTime lost;
    try {
        shortAr >> lost;
        ADD_FAILURE() << "a short read must raise";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        e->Delete();
    }
}

}  // namespace
