#pragma once
// Clocks and the Win32 time conversions.
//
// GetTickCount is the milliseconds of CLOCK_MONOTONIC (since boot, not since
// the process started) cut to 32 bits, so it wraps after 49.7 days as on
// Windows. The performance counter counts CLOCK_MONOTONIC in 100 ns steps: its
// frequency is 10,000,000, the value current Windows reports, so the usual
// `counter * 1000000 / frequency` arithmetic overflows no sooner than there.
// FILETIME counts 100 ns since 1601-01-01 UTC. Local time follows the TZ
// environment (call tzset after changing it); the offset used for an instant
// is the one in force at that instant.
#include <ctime>

#include "platform/wintypes.h"

struct TIME_ZONE_INFORMATION {
    LONG Bias;  // minutes, UTC = local + bias
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;

DWORD GetTickCount();
ULONGLONG GetTickCount64();
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

void GetSystemTime(SYSTEMTIME* systemTime);
void GetLocalTime(SYSTEMTIME* localTime);
void GetSystemTimeAsFileTime(FILETIME* fileTime);

// FALSE with ERROR_INVALID_PARAMETER for a FILETIME at or past 2^63.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
// Checks every field (year 1601 to 30827, a real day of the month, hours,
// minutes, seconds and milliseconds in range; the day of the week is ignored);
// FALSE with ERROR_INVALID_PARAMETER otherwise.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime);
// A null zone means the current zone (TZ); otherwise the zone's bias and its
// yearly daylight-saving rule are applied as Windows does.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* timeZone, const SYSTEMTIME* universalTime,
                                     SYSTEMTIME* localTime);
BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* timeZone, const SYSTEMTIME* localTime,
                                     SYSTEMTIME* universalTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

namespace platform {

inline constexpr ULONGLONG kFileTimeUnixEpoch = 116444736000000000ull;  // 1970-01-01 as a FILETIME
inline constexpr ULONGLONG kFileTimeTicksPerSecond = 10000000ull;

inline ULONGLONG FileTimeToUInt64(const FILETIME& fileTime)
{
    return (static_cast<ULONGLONG>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
}

inline FILETIME UInt64ToFileTime(ULONGLONG value)
{
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

// Seconds since 1970 and back; times before 1601 give a zero FILETIME.
FILETIME FileTimeFromTimeT(std::time_t seconds);
std::time_t TimeTFromFileTime(const FILETIME& fileTime);

}  // namespace platform
