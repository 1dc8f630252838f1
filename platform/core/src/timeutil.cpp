#include "platform/timeutil.h"

#include <time.h>

#include "platform/lasterror.h"

namespace {

constexpr LONGLONG kTicksPerMs = 10000;
constexpr LONGLONG kTicksPerDay = 86400LL * 10000000LL;
constexpr LONGLONG kDaysFrom1601To1970 = 134774;
constexpr ULONGLONG kMaxFileTime = 0x7FFFFFFFFFFFFFFFull;

timespec Now(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<LONGLONG>(doe) - 719468;
}

void CivilFromDays(LONGLONG z, LONGLONG& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<LONGLONG>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool IsLeap(LONGLONG y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(LONGLONG y, unsigned m)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// FILETIME ticks of a valid SYSTEMTIME.
bool TicksFromSystemTime(const SYSTEMTIME& st, LONGLONG& ticks)
{
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
        st.wMilliseconds > 999)
        return false;
    LONGLONG days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kDaysFrom1601To1970;
    ticks = days * kTicksPerDay +
            ((st.wHour * 60LL + st.wMinute) * 60LL + st.wSecond) * 10000000LL + st.wMilliseconds * kTicksPerMs;
    return true;
}

SYSTEMTIME SystemTimeFromTicks(LONGLONG ticks)
{
    LONGLONG days = ticks / kTicksPerDay;
    LONGLONG rest = ticks % kTicksPerDay;
    LONGLONG y;
    unsigned m, d;
    CivilFromDays(days - kDaysFrom1601To1970, y, m, d);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
    st.wHour = static_cast<WORD>(rest / (3600LL * 10000000LL));
    st.wMinute = static_cast<WORD>(rest / (60LL * 10000000LL) % 60);
    st.wSecond = static_cast<WORD>(rest / 10000000LL % 60);
    st.wMilliseconds = static_cast<WORD>(rest / kTicksPerMs % 1000);
    return st;
}

// Seconds east of UTC in force at a UTC instant (whole seconds since 1970).
long OffsetAtUtc(std::time_t utc)
{
    tm local{};
    if (!localtime_r(&utc, &local))
        return 0;
    return local.tm_gmtoff;
}

LONGLONG FloorDiv(LONGLONG a, LONGLONG b)
{
    LONGLONG q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::time_t UtcSecondsOfTicks(LONGLONG ticks)
{
    return static_cast<std::time_t>(FloorDiv(ticks - static_cast<LONGLONG>(platform::kFileTimeUnixEpoch),
                                             10000000LL));
}

// Local wall-clock ticks to UTC ticks in the current zone, as mktime with
// tm_isdst = -1 decides (a time in the spring gap moves forward).
LONGLONG LocalTicksToUtc(LONGLONG localTicks)
{
    LONGLONG seconds = FloorDiv(localTicks, 10000000LL);
    LONGLONG fraction = localTicks - seconds * 10000000LL;
    LONGLONG days = FloorDiv(seconds, 86400);
    LONGLONG rest = seconds - days * 86400;
    LONGLONG y;
    unsigned m, d;
    CivilFromDays(days - kDaysFrom1601To1970, y, m, d);
    tm local{};
    local.tm_year = static_cast<int>(y - 1900);
    local.tm_mon = static_cast<int>(m) - 1;
    local.tm_mday = static_cast<int>(d);
    local.tm_hour = static_cast<int>(rest / 3600);
    local.tm_min = static_cast<int>(rest / 60 % 60);
    local.tm_sec = static_cast<int>(rest % 60);
    local.tm_isdst = -1;
    std::time_t utc = mktime(&local);
    return (static_cast<LONGLONG>(utc) * 10000000LL + static_cast<LONGLONG>(platform::kFileTimeUnixEpoch)) + fraction;
}

// The instant (local standard or daylight ticks) a Windows zone rule names in
// a year: month, weekday and week (5 = last) or, with wYear set, a fixed date.
bool RuleTicks(const SYSTEMTIME& rule, LONGLONG year, LONGLONG& ticks)
{
    if (rule.wMonth < 1 || rule.wMonth > 12)
        return false;
    SYSTEMTIME st = rule;
    st.wYear = static_cast<WORD>(year);
    if (rule.wYear == 0) {
        LONGLONG first = DaysFromCivil(year, rule.wMonth, 1);
        unsigned firstWeekday = static_cast<unsigned>(((first % 7) + 11) % 7);  // 1970-01-01 was a Thursday
        unsigned day = 1 + (rule.wDayOfWeek + 7 - firstWeekday) % 7 + (rule.wDay - 1) * 7u;
        while (day > DaysInMonth(year, rule.wMonth))
            day -= 7;
        st.wDay = static_cast<WORD>(day);
    } else if (rule.wYear != year) {
        return false;
    }
    if (st.wHour > 23)
        st.wHour = 23;
    return TicksFromSystemTime(st, ticks);
}

// Bias in minutes (UTC = local + bias) of a zone at a UTC instant.
LONG BiasAtUtc(const TIME_ZONE_INFORMATION& tz, LONGLONG utcTicks)
{
    LONGLONG year = SystemTimeFromTicks(utcTicks).wYear;
    LONGLONG start, end;
    if (tz.DaylightDate.wMonth == 0 || tz.StandardDate.wMonth == 0 || !RuleTicks(tz.DaylightDate, year, start) ||
        !RuleTicks(tz.StandardDate, year, end))
        return tz.Bias + tz.StandardBias;
    // The start is given in standard time, the end in daylight time.
    start += (tz.Bias + tz.StandardBias) * 60LL * 10000000LL;
    end += (tz.Bias + tz.DaylightBias) * 60LL * 10000000LL;
    bool daylight = start < end ? (utcTicks >= start && utcTicks < end) : (utcTicks >= start || utcTicks < end);
    return tz.Bias + (daylight ? tz.DaylightBias : tz.StandardBias);
}

bool ValidTicks(LONGLONG ticks) { return ticks >= 0 && static_cast<ULONGLONG>(ticks) <= kMaxFileTime; }

}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG GetTickCount64()
{
    timespec ts = Now(CLOCK_MONOTONIC);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000u;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter)
{
    if (!counter) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    timespec ts = Now(CLOCK_MONOTONIC);
    counter->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * 10000000LL + ts.tv_nsec / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    frequency->QuadPart = 10000000LL;
    return TRUE;
}

void GetSystemTimeAsFileTime(FILETIME* fileTime)
{
    if (!fileTime)
        return;
    timespec ts = Now(CLOCK_REALTIME);
    ULONGLONG ticks = platform::kFileTimeUnixEpoch + static_cast<ULONGLONG>(ts.tv_sec) * 10000000ull +
                      static_cast<ULONGLONG>(ts.tv_nsec) / 100u;
    *fileTime = platform::UInt64ToFileTime(ticks);
}

void GetSystemTime(SYSTEMTIME* systemTime)
{
    if (!systemTime)
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    *systemTime = SystemTimeFromTicks(static_cast<LONGLONG>(platform::FileTimeToUInt64(now)));
}

void GetLocalTime(SYSTEMTIME* localTime)
{
    if (!localTime)
        return;
    FILETIME now, local;
    GetSystemTimeAsFileTime(&now);
    FileTimeToLocalFileTime(&now, &local);
    *localTime = SystemTimeFromTicks(static_cast<LONGLONG>(platform::FileTimeToUInt64(local)));
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime)
{
    if (!fileTime || !systemTime || platform::FileTimeToUInt64(*fileTime) > kMaxFileTime) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *systemTime = SystemTimeFromTicks(static_cast<LONGLONG>(platform::FileTimeToUInt64(*fileTime)));
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime)
{
    LONGLONG ticks;
    if (!systemTime || !fileTime || !TicksFromSystemTime(*systemTime, ticks)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = platform::UInt64ToFileTime(static_cast<ULONGLONG>(ticks));
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime)
{
    if (!fileTime || !localFileTime) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto ticks = static_cast<LONGLONG>(platform::FileTimeToUInt64(*fileTime));
    LONGLONG local = ticks + static_cast<LONGLONG>(OffsetAtUtc(UtcSecondsOfTicks(ticks))) * 10000000LL;
    if (!ValidTicks(local)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *localFileTime = platform::UInt64ToFileTime(static_cast<ULONGLONG>(local));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime)
{
    if (!localFileTime || !fileTime) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONGLONG utc = LocalTicksToUtc(static_cast<LONGLONG>(platform::FileTimeToUInt64(*localFileTime)));
    if (!ValidTicks(utc)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = platform::UInt64ToFileTime(static_cast<ULONGLONG>(utc));
    return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* timeZone, const SYSTEMTIME* universalTime,
                                     SYSTEMTIME* localTime)
{
    LONGLONG ticks;
    if (!universalTime || !localTime || !TicksFromSystemTime(*universalTime, ticks)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONGLONG local = timeZone
                         ? ticks - BiasAtUtc(*timeZone, ticks) * 60LL * 10000000LL
                         : ticks + static_cast<LONGLONG>(OffsetAtUtc(UtcSecondsOfTicks(ticks))) * 10000000LL;
    if (!ValidTicks(local)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *localTime = SystemTimeFromTicks(local);
    return TRUE;
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* timeZone, const SYSTEMTIME* localTime,
                                     SYSTEMTIME* universalTime)
{
    LONGLONG ticks;
    if (!localTime || !universalTime || !TicksFromSystemTime(*localTime, ticks)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONGLONG utc;
    if (timeZone) {
        utc = ticks + (timeZone->Bias + timeZone->StandardBias) * 60LL * 10000000LL;
        LONG bias = BiasAtUtc(*timeZone, utc);
        utc = ticks + bias * 60LL * 10000000LL;
    } else {
        utc = LocalTicksToUtc(ticks);
    }
    if (!ValidTicks(utc)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *universalTime = SystemTimeFromTicks(utc);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* first, const FILETIME* second)
{
    ULONGLONG a = platform::FileTimeToUInt64(*first);
    ULONGLONG b = platform::FileTimeToUInt64(*second);
    return a < b ? -1 : (a > b ? 1 : 0);
}

namespace platform {

FILETIME FileTimeFromTimeT(std::time_t seconds)
{
    LONGLONG ticks = static_cast<LONGLONG>(seconds) * 10000000LL + static_cast<LONGLONG>(kFileTimeUnixEpoch);
    if (seconds < -static_cast<std::time_t>(kFileTimeUnixEpoch / kFileTimeTicksPerSecond))
        ticks = 0;
    return UInt64ToFileTime(static_cast<ULONGLONG>(ticks));
}

std::time_t TimeTFromFileTime(const FILETIME& fileTime)
{
    return UtcSecondsOfTicks(static_cast<LONGLONG>(FileTimeToUInt64(fileTime) & kMaxFileTime));
}

}  // namespace platform
