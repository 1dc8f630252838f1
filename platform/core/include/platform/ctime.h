#pragma once
// MFC's CTime and CTimeSpan.
//
// CTime is an instant in signed 64-bit seconds since 1970-01-01 00:00:00 UTC;
// its calendar parts are the local-time view under the process's zone rules
// (TZ). The window the C runtime of the original converts is 1970-01-01
// 00:00:00 UTC to 3000-12-31 23:59:59 UTC: a time outside it has no calendar
// parts (GetYear, GetMonth, GetDay and GetDayOfWeek give 0, GetHour,
// GetMinute and GetSecond -1, GetAsSystemTime false, Format raises the
// invalid-argument exception), and a construction that lands outside it
// raises CInvalidArgException (AfxThrowInvalidArgException), as do fields out
// of their range (year below 1900, month 1-12, day 1-31, hour 0-23, minute and
// second 0-59). A day past the end of its month is carried into the next
// month, as mktime does.
//
// CTimeSpan is a span in signed 64-bit seconds. Its parts truncate toward
// zero, so the parts of a negative span are negative too; arithmetic wraps
// modulo 2^64 instead of overflowing.
//
// Both are stored in a CArchive as one 64-bit little-endian value.
#include <cstdint>
#include <ctime>

#include "platform/cstring.h"
#include "platform/wintypes.h"

class CArchive;

class CTimeSpan {
public:
    constexpr CTimeSpan() noexcept : m_span(0) {}
    constexpr CTimeSpan(std::int64_t seconds) noexcept : m_span(seconds) {}
    constexpr CTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept
        : m_span(static_cast<std::int64_t>(days) * 86400 + static_cast<std::int64_t>(hours) * 3600 +
                 static_cast<std::int64_t>(minutes) * 60 + seconds)
    {
    }

    constexpr LONGLONG GetDays() const noexcept { return m_span / 86400; }
    constexpr LONGLONG GetTotalHours() const noexcept { return m_span / 3600; }
    constexpr LONG GetHours() const noexcept { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    constexpr LONGLONG GetTotalMinutes() const noexcept { return m_span / 60; }
    constexpr LONG GetMinutes() const noexcept { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    constexpr LONGLONG GetTotalSeconds() const noexcept { return m_span; }
    constexpr LONG GetSeconds() const noexcept { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    constexpr std::int64_t GetTimeSpan() const noexcept { return m_span; }

    constexpr CTimeSpan operator+(CTimeSpan other) const noexcept { return CTimeSpan(Wrap(Bits(m_span) + Bits(other.m_span))); }
    constexpr CTimeSpan operator-(CTimeSpan other) const noexcept { return CTimeSpan(Wrap(Bits(m_span) - Bits(other.m_span))); }
    constexpr CTimeSpan operator-() const noexcept { return CTimeSpan(Wrap(0 - Bits(m_span))); }
    constexpr CTimeSpan& operator+=(CTimeSpan other) noexcept { return *this = *this + other; }
    constexpr CTimeSpan& operator-=(CTimeSpan other) noexcept { return *this = *this - other; }

    constexpr bool operator==(CTimeSpan other) const noexcept { return m_span == other.m_span; }
    constexpr bool operator!=(CTimeSpan other) const noexcept { return m_span != other.m_span; }
    constexpr bool operator<(CTimeSpan other) const noexcept { return m_span < other.m_span; }
    constexpr bool operator>(CTimeSpan other) const noexcept { return m_span > other.m_span; }
    constexpr bool operator<=(CTimeSpan other) const noexcept { return m_span <= other.m_span; }
    constexpr bool operator>=(CTimeSpan other) const noexcept { return m_span >= other.m_span; }

    // %D days, %H hours, %M minutes, %S seconds (the last three with two
    // digits; %#H, %#M, %#S without the leading zero), %% a percent sign. A
    // '%' before any other character is dropped and the character kept.
    CString Format(LPCTSTR pFormat) const;
    // The format is string resource nID.
    CString Format(UINT nID) const;

    CArchive& Serialize64(CArchive& ar);

private:
    static constexpr std::uint64_t Bits(std::int64_t v) noexcept { return static_cast<std::uint64_t>(v); }
    static constexpr std::int64_t Wrap(std::uint64_t v) noexcept { return static_cast<std::int64_t>(v); }

    std::int64_t m_span;
};

static_assert(sizeof(CTimeSpan) == 8, "a span is stored as 8 bytes");

class CTime {
public:
    // Last instant the conversions accept: 3000-12-31 23:59:59 UTC.
    static constexpr std::int64_t kMaxTime = 32535215999LL;

    static CTime GetCurrentTime();
    // Whether a FILETIME falls in the window CTime converts.
    static BOOL IsValidFILETIME(const FILETIME& fileTime);

    constexpr CTime() noexcept : m_time(0) {}
    constexpr CTime(std::int64_t time) noexcept : m_time(time) {}
    // Local time; nDST < 0 lets the zone rules decide whether daylight saving
    // is in force, 0 means standard time, > 0 daylight time.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    // MS-DOS date and time words (local time, two-second steps).
    CTime(WORD wDosDate, WORD wDosTime, int nDST = -1);
    // Local time; a year before 1900 gives the time 0. Milliseconds are dropped.
    CTime(const SYSTEMTIME& st, int nDST = -1);
    // A UTC file time, taken to local time and then built as a SYSTEMTIME.
    CTime(const FILETIME& ft, int nDST = -1);

    CTime& operator=(std::int64_t time) noexcept
    {
        m_time = time;
        return *this;
    }

    std::int64_t GetTime() const noexcept { return m_time; }

    // The broken-down time in *ptm; null when ptm is null or the time is
    // outside the window.
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;
    // Local time, milliseconds 0; FALSE outside the window.
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 = Sunday ... 7 = Saturday.
    int GetDayOfWeek() const;

    // strftime codes with the results of the Windows C runtime in its "C"
    // locale, whatever the process locale is: %a %A %b %B %c %d %H %I %j %m %M
    // %p %S %U %w %W %x %X %y %Y %z %Z %%, the C99 codes %C %D %e %F %g %G %h
    // %n %r %R %t %T %u %V, and the '#' flag (no leading zeros for the numbers;
    // %#c and %#x give the long date). An unknown code gives an empty string,
    // as the runtime's failure does. Format uses local time, FormatGmt UTC.
    CString Format(LPCTSTR pFormat) const;
    CString FormatGmt(LPCTSTR pFormat) const;
    CString Format(UINT nFormatID) const;
    CString FormatGmt(UINT nFormatID) const;

    constexpr CTimeSpan operator-(CTime time) const noexcept { return CTimeSpan(Wrap(Bits(m_time) - Bits(time.m_time))); }
    constexpr CTime operator-(CTimeSpan span) const noexcept { return CTime(Wrap(Bits(m_time) - Bits(span.GetTimeSpan()))); }
    constexpr CTime operator+(CTimeSpan span) const noexcept { return CTime(Wrap(Bits(m_time) + Bits(span.GetTimeSpan()))); }
    constexpr CTime& operator+=(CTimeSpan span) noexcept { return *this = *this + span; }
    constexpr CTime& operator-=(CTimeSpan span) noexcept { return *this = *this - span; }

    constexpr bool operator==(CTime time) const noexcept { return m_time == time.m_time; }
    constexpr bool operator!=(CTime time) const noexcept { return m_time != time.m_time; }
    constexpr bool operator<(CTime time) const noexcept { return m_time < time.m_time; }
    constexpr bool operator>(CTime time) const noexcept { return m_time > time.m_time; }
    constexpr bool operator<=(CTime time) const noexcept { return m_time <= time.m_time; }
    constexpr bool operator>=(CTime time) const noexcept { return m_time >= time.m_time; }

    CArchive& Serialize64(CArchive& ar);

private:
    static constexpr std::uint64_t Bits(std::int64_t v) noexcept { return static_cast<std::uint64_t>(v); }
    static constexpr std::int64_t Wrap(std::uint64_t v) noexcept { return static_cast<std::int64_t>(v); }

    std::int64_t m_time;
};

static_assert(sizeof(CTime) == 8, "a time is stored as 8 bytes");

CArchive& operator<<(CArchive& ar, CTime time);
CArchive& operator>>(CArchive& ar, CTime& rtime);
CArchive& operator<<(CArchive& ar, CTimeSpan span);
CArchive& operator>>(CArchive& ar, CTimeSpan& rspan);
