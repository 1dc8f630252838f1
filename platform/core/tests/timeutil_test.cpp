#include "platform/timeutil.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <string>

#include "platform/lasterror.h"

namespace {

ULONGLONG MonotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000u;
}

SYSTEMTIME St(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0)
{
    SYSTEMTIME st{};
    st.wYear = y;
    st.wMonth = mo;
    st.wDay = d;
    st.wHour = h;
    st.wMinute = mi;
    st.wSecond = s;
    st.wMilliseconds = ms;
    return st;
}

bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

std::string Show(const SYSTEMTIME& st)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wMilliseconds);
    return text;
}

TEST(TimeClock, TickCountFollowsMonotonicClockSinceBoot)
{
    ULONGLONG before = MonotonicMs();
    DWORD tick = GetTickCount();
    ULONGLONG tick64 = GetTickCount64();
    ULONGLONG after = MonotonicMs();
    // Compared modulo 2^32, as the count wraps.
    EXPECT_LE(static_cast<DWORD>(tick - static_cast<DWORD>(before)), static_cast<DWORD>(after - before));
    EXPECT_GE(tick64, before);
    EXPECT_LE(tick64, after);

    LARGE_INTEGER frequency, counter;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(10000000, frequency.QuadPart);
    ULONGLONG beforeMs = MonotonicMs();
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    ULONGLONG afterMs = MonotonicMs();
    EXPECT_GE(static_cast<ULONGLONG>(counter.QuadPart / 10000), beforeMs);
    EXPECT_LE(static_cast<ULONGLONG>(counter.QuadPart / 10000), afterMs);
}

TEST(TimeClock, SystemTimeIsNow)
{
    // time() may read a coarser clock; compare with the precise one.
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t before = ts.tv_sec;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t after = ts.tv_sec;
    time_t seconds = platform::TimeTFromFileTime(now);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);

    SYSTEMTIME st;
    GetSystemTime(&st);
    FILETIME fromSt;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &fromSt));
    EXPECT_LE(platform::TimeTFromFileTime(fromSt) - after, 1);
}

struct RoundTrip {
    SYSTEMTIME st;
    ULONGLONG fileTime;
    WORD dayOfWeek;
};

TEST(TimeConvert, FileTimeAndSystemTimeRoundTrip)
{
    const RoundTrip cases[] = {
        {St(1601, 1, 1), 0, 1},
        {St(1970, 1, 1), 116444736000000000ull, 4},
        {St(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ull, 2},
        {St(2038, 1, 19, 3, 14, 8), 137919572480000000ull, 2},
        {St(1900, 3, 1), 94405824000000000ull, 4},
        {St(30827, 12, 31, 23, 59, 59, 999), 0x7FFF35F4F06C58F0ull, 5},
    };
    for (const RoundTrip& c : cases) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft)) << Show(c.st);
        EXPECT_EQ(c.fileTime, platform::FileTimeToUInt64(ft)) << Show(c.st);
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_TRUE(SameTime(c.st, back)) << Show(c.st) << " came back as " << Show(back);
        EXPECT_EQ(c.dayOfWeek, back.wDayOfWeek) << Show(c.st);
    }
    // Sub-millisecond ticks are cut, not rounded.
    FILETIME ft = platform::UInt64ToFileTime(116444736000009999ull);
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(0, st.wMilliseconds);
}

TEST(TimeConvert, InvalidFieldsAreRefused)
{
    const SYSTEMTIME invalid[] = {
        St(1600, 12, 31), St(30828, 1, 1), St(2024, 0, 1),       St(2024, 13, 1),          St(2024, 1, 0),
        St(2024, 4, 31),  St(1900, 2, 29), St(2023, 2, 29),      St(2000, 2, 30),          St(2024, 1, 1, 24),
        St(2024, 1, 1, 0, 60), St(2024, 1, 1, 0, 0, 60), St(2024, 1, 1, 0, 0, 0, 1000),
    };
    for (const SYSTEMTIME& st : invalid) {
        FILETIME ft{123, 456};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << Show(st);
        EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError()) << Show(st);
        SYSTEMTIME local;
        EXPECT_FALSE(SystemTimeToTzSpecificLocalTime(nullptr, &st, &local)) << Show(st);
    }
    SYSTEMTIME leap = St(2024, 2, 29);
    FILETIME ft;
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));

    FILETIME tooLarge{0, 0x80000000u};
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &st));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
}

TEST(TimeConvert, TimeTAndCompare)
{
    EXPECT_EQ(platform::kFileTimeUnixEpoch, platform::FileTimeToUInt64(platform::FileTimeFromTimeT(0)));
    for (time_t t : {time_t{0}, time_t{1}, time_t{-1}, time_t{2147483648}, time_t{-11644473600}})
        EXPECT_EQ(t, platform::TimeTFromFileTime(platform::FileTimeFromTimeT(t))) << t;
    FILETIME a = platform::FileTimeFromTimeT(100), b = platform::FileTimeFromTimeT(0x100000000LL);
    EXPECT_EQ(-1, CompareFileTime(&a, &b));
    EXPECT_EQ(1, CompareFileTime(&b, &a));
    EXPECT_EQ(0, CompareFileTime(&a, &a));
}

// Local time in a zone with daylight saving time.
class TimeLocal : public ::testing::Test {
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

    // Central European time as a Windows zone record.
    static TIME_ZONE_INFORMATION CentralEurope()
    {
        TIME_ZONE_INFORMATION tz{};
        tz.Bias = -60;
        tz.StandardBias = 0;
        tz.DaylightBias = -60;
        tz.StandardDate = St(0, 10, 5, 3);  // last Sunday of October, 03:00
        tz.StandardDate.wDayOfWeek = 0;
        tz.DaylightDate = St(0, 3, 5, 2);  // last Sunday of March, 02:00
        tz.DaylightDate.wDayOfWeek = 0;
        return tz;
    }

private:
    bool hadTz_ = false;
    std::string oldTz_;
};

TEST_F(TimeLocal, UtcToLocalAndBackAcrossDaylightSaving)
{
    struct Case {
        SYSTEMTIME utc;
        SYSTEMTIME local;
    } cases[] = {
        {St(2024, 1, 15, 12, 0, 0, 250), St(2024, 1, 15, 13, 0, 0, 250)},
        {St(2024, 7, 15, 12, 0), St(2024, 7, 15, 14, 0)},
        {St(2024, 3, 31, 0, 59, 59), St(2024, 3, 31, 1, 59, 59)},  // just before the spring change
        {St(2024, 3, 31, 1, 0, 0), St(2024, 3, 31, 3, 0, 0)},      // just after it
        {St(2024, 10, 27, 0, 30), St(2024, 10, 27, 2, 30)},        // first 02:30 in autumn
        {St(2024, 10, 27, 1, 30), St(2024, 10, 27, 2, 30)},        // the second one
        {St(2024, 12, 31, 23, 30), St(2025, 1, 1, 0, 30)},
    };
    TIME_ZONE_INFORMATION tz = CentralEurope();
    for (const Case& c : cases) {
        SYSTEMTIME local;
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &c.utc, &local));
        EXPECT_TRUE(SameTime(c.local, local)) << Show(c.utc) << " -> " << Show(local);
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&tz, &c.utc, &local));
        EXPECT_TRUE(SameTime(c.local, local)) << "zone record: " << Show(c.utc) << " -> " << Show(local);

        FILETIME utcFt, localFt;
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utcFt));
        ASSERT_TRUE(FileTimeToLocalFileTime(&utcFt, &localFt));
        SYSTEMTIME viaFileTime;
        FileTimeToSystemTime(&localFt, &viaFileTime);
        EXPECT_TRUE(SameTime(c.local, viaFileTime)) << Show(viaFileTime);
    }
    // Back from local time where it is unambiguous.
    for (const Case& c : {cases[0], cases[1], cases[2], cases[3], cases[6]}) {
        SYSTEMTIME utc;
        ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &c.local, &utc));
        EXPECT_TRUE(SameTime(c.utc, utc)) << Show(c.local) << " -> " << Show(utc);
        ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(&tz, &c.local, &utc));
        EXPECT_TRUE(SameTime(c.utc, utc)) << "zone record: " << Show(c.local) << " -> " << Show(utc);
        FILETIME localFt, utcFt;
        SystemTimeToFileTime(&c.local, &localFt);
        ASSERT_TRUE(LocalFileTimeToFileTime(&localFt, &utcFt));
        FileTimeToSystemTime(&utcFt, &utc);
        EXPECT_TRUE(SameTime(c.utc, utc)) << Show(utc);
    }
}

TEST_F(TimeLocal, LocalTimeMatchesTheCClock)
{
    SYSTEMTIME local;
    time_t before = time(nullptr);
    GetLocalTime(&local);
    tm expected{};
    localtime_r(&before, &expected);
    // The same minute unless the test straddles one.
    if (expected.tm_sec < 58) {
        EXPECT_EQ(expected.tm_year + 1900, local.wYear);
        EXPECT_EQ(expected.tm_mon + 1, local.wMonth);
        EXPECT_EQ(expected.tm_mday, local.wDay);
        EXPECT_EQ(expected.tm_hour, local.wHour);
        EXPECT_EQ(expected.tm_min, local.wMinute);
    }
}

}  // namespace
