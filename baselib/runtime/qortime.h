#pragma once
// CQorTime: the one point-in-time type of the system. An instant in signed
// 64-bit seconds since 1970-01-01 00:00:00 UTC whose calendar parts are always
// the local-time view under the process's current zone rules.
//
// Every member is inline so that each library compiles its own copy; baselib
// exports only the distinguished values and ConstructCTime.
//
// The runtime window is the one the system was written against: an instant
// before the epoch or after 3000-12-31 23:59:59 UTC cannot be converted, and
// code that builds times from outside data goes through ConstructCTime, which
// never raises.
#include <cstdint>
#include <ctime>
#include <cwchar>
#include <exception>

#include "platform/cstring.h"
#include "platform/winerror.h"
#include "platform/wintypes.h"

// The platform's span of time: signed 64-bit seconds.
class CTimeSpan;

// The error a CQorTime raises: a status code, E_FAIL for a field out of range
// and E_INVALIDARG for a local-time conversion that fails.
class CHResultException : public std::exception
{
public:
    explicit CHResultException(HRESULT hr) noexcept : m_hr(hr) {}

    HRESULT GetStatus() const noexcept { return m_hr; }
    operator HRESULT() const noexcept { return m_hr; }

    const char* what() const noexcept override
    {
        switch (m_hr) {
        case E_FAIL:
            return "E_FAIL: unspecified failure";
        case E_INVALIDARG:
            return "E_INVALIDARG: invalid argument";
        default:
            return "failure status code";
        }
    }

    HRESULT m_hr;
};

class CQorTime
{
public:
    // Last instant the runtime converts: 3000-12-31 23:59:59 UTC.
    static constexpr std::int64_t kMaxTime = 32535215999LL;

    CQorTime() noexcept : m_time(0) {}
    CQorTime(std::int64_t t) noexcept : m_time(t) {}

    // A year below 1900 gives 0; otherwise the validating construction
    // (milliseconds are ignored).
    CQorTime(const SYSTEMTIME& st, int dst = -1) : m_time(0)
    {
        if (st.wYear < 1900)
            return;
        Construct(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, dst);
    }

    // A UTC file time, shown in local time and then built as a SYSTEMTIME.
    CQorTime(const FILETIME& ft, int dst = -1) : m_time(0)
    {
        // 100 ns units since 1601; whole seconds, rounding toward the past.
        const std::int64_t ticks = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
        std::int64_t secs = ticks / 10000000;
        if (ticks % 10000000 < 0)
            --secs;
        const std::time_t unixTime = static_cast<std::time_t>(secs - 11644473600LL);
        std::tm parts{};
        if (localtime_r(&unixTime, &parts) == nullptr)
            throw CHResultException(E_INVALIDARG);
        const int year = parts.tm_year + 1900;
        if (year < 1900)
            return;
        Construct(year, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                  parts.tm_sec, dst);
    }

    // Validating construction: every field must be in range (E_FAIL) and the
    // local time must be convertible (E_INVALIDARG).
    CQorTime(int year, int month, int day, int hour, int minute, int second, int dst = -1)
        : m_time(0)
    {
        Construct(year, month, day, hour, minute, second, dst);
    }

    CQorTime(const CQorTime&) noexcept = default;
    CQorTime& operator=(const CQorTime&) noexcept = default;
    CQorTime& operator=(std::int64_t t) noexcept
    {
        m_time = t;
        return *this;
    }

    static CQorTime GetCurrentTime() noexcept { return CQorTime(static_cast<std::int64_t>(::time(nullptr))); }

    // Clamped construction: out-of-range fields are held to their limits
    // (the year is left alone), then the validating construction.
    CQorTime& SetDateTime(int year, int month, int day, int hour, int minute, int second,
                          int dst = -1)
    {
        month = Clamp(month, 1, 12);
        day = Clamp(day, 1, 31);
        hour = Clamp(hour, 0, 23);
        minute = Clamp(minute, 0, 59);
        second = Clamp(second, 0, 59);
        Construct(year, month, day, hour, minute, second, dst);
        return *this;
    }

    static int NormalizeYear(int year) noexcept
    {
        if (year < 0)
            return 2000;
        if (year < 100)
            return year + 2000;
        if (year < 1970)
            return 1970;
        if (year > 3000)
            return 3000;
        return year;
    }

    // --- reading
    std::int64_t GetTime() const noexcept { return m_time; }

    int GetYear() const noexcept
    {
        std::tm parts;
        return GetLocalTm(parts) ? parts.tm_year + 1900 : 0;
    }
    int GetMonth() const noexcept
    {
        std::tm parts;
        return GetLocalTm(parts) ? parts.tm_mon + 1 : 0;
    }
    int GetDay() const noexcept
    {
        std::tm parts;
        return GetLocalTm(parts) ? parts.tm_mday : 0;
    }
    int GetHour() const noexcept
    {
        std::tm parts;
        return GetLocalTm(parts) ? parts.tm_hour : -1;
    }
    int GetMinute() const noexcept
    {
        std::tm parts;
        return GetLocalTm(parts) ? parts.tm_min : -1;
    }
    int GetSecond() const noexcept
    {
        std::tm parts;
        return GetLocalTm(parts) ? parts.tm_sec : -1;
    }
    // 1 = Sunday .. 7 = Saturday.
    int GetDayOfWeek() const noexcept
    {
        std::tm parts;
        return GetLocalTm(parts) ? parts.tm_wday + 1 : 0;
    }
    int GetMinutesOfDay() const noexcept { return GetHour() * 60 + GetMinute(); }

    bool GetAsSystemTime(SYSTEMTIME& st) const noexcept
    {
        std::tm parts;
        if (!GetLocalTm(parts))
            return false;
        st.wYear = static_cast<WORD>(parts.tm_year + 1900);
        st.wMonth = static_cast<WORD>(parts.tm_mon + 1);
        st.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
        st.wDay = static_cast<WORD>(parts.tm_mday);
        st.wHour = static_cast<WORD>(parts.tm_hour);
        st.wMinute = static_cast<WORD>(parts.tm_min);
        st.wSecond = static_cast<WORD>(parts.tm_sec);
        st.wMilliseconds = 0;
        return true;
    }

    // Local parts through the wide strftime rules into 128 characters; a
    // result that does not fit gives an empty text.
    CString Format(const wchar_t* format) const
    {
        if (format == nullptr)
            return CString();
        std::tm parts;
        if (!GetLocalTm(parts))
            throw CHResultException(E_INVALIDARG);
        wchar_t buffer[128];
        const std::size_t n = std::wcsftime(buffer, 128, format, &parts);
        if (n == 0)
            return CString();
        return CString(buffer, static_cast<int>(n));
    }

    // --- comparison
    friend bool operator==(const CQorTime& a, const CQorTime& b) noexcept { return a.m_time == b.m_time; }
    friend bool operator!=(const CQorTime& a, const CQorTime& b) noexcept { return a.m_time != b.m_time; }
    friend bool operator<(const CQorTime& a, const CQorTime& b) noexcept { return a.m_time < b.m_time; }
    friend bool operator<=(const CQorTime& a, const CQorTime& b) noexcept { return a.m_time <= b.m_time; }
    friend bool operator>(const CQorTime& a, const CQorTime& b) noexcept { return a.m_time > b.m_time; }
    friend bool operator>=(const CQorTime& a, const CQorTime& b) noexcept { return a.m_time >= b.m_time; }

    // Valid from 1999-01-02 01:01:01 local time on; the threshold is fixed by
    // the zone rules at its first use.
    bool IsValid() const { return m_time >= ValidityThreshold().m_time; }
    bool IsInvalid() const { return m_time < ValidityThreshold().m_time; }

    // --- wall-clock arithmetic; daylight-saving shifts never move the date or
    // the time of day.
    void AddDays(int days)
    {
        std::tm parts;
        if (!GetLocalTm(parts))
            throw CHResultException(E_INVALIDARG);
        // Step from noon so an hour of daylight-saving shift stays within the day.
        const CQorTime noon(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, 12, 0, 0);
        const CQorTime moved(noon.m_time + static_cast<std::int64_t>(days) * 24 * 3600);
        std::tm target;
        if (!moved.GetLocalTm(target))
            throw CHResultException(E_INVALIDARG);
        SetDateTime(NormalizeYear(target.tm_year + 1900), target.tm_mon + 1, target.tm_mday,
                    parts.tm_hour, parts.tm_min, parts.tm_sec);
    }

    // (A template only so that this header need not pull in the span type.)
    template <class Span = CTimeSpan>
    void AddTimeSpan(const Span& span)
    {
        AddSpanSeconds(static_cast<std::int64_t>(span.GetTotalSeconds()));
    }

    void AddSeconds(int seconds) { AddSpanSeconds(seconds); }

    void AddMonths(int months)
    {
        std::tm parts;
        if (!GetLocalTm(parts))
            throw CHResultException(E_INVALIDARG);
        const int y = parts.tm_year + 1900;
        const int k = months + parts.tm_mon + 1;
        int year;
        int month;
        if (k > 0) {
            year = y + (k - 1) / 12;
            month = (k - 1) % 12 + 1;
        } else {
            year = y + k / 12 - 1;
            month = 12 - (-k) % 12;
        }
        // Length of the target month: the day before the first of the next one.
        CQorTime next;
        if (month == 12)
            next.SetDateTime(NormalizeYear(year + 1), 1, 1, parts.tm_hour, parts.tm_min, parts.tm_sec);
        else
            next.SetDateTime(NormalizeYear(year), month + 1, 1, parts.tm_hour, parts.tm_min, parts.tm_sec);
        next.AddDays(-1);
        const int length = next.GetDay();
        const int day = parts.tm_mday < length ? parts.tm_mday : length;
        SetDateTime(NormalizeYear(year), month, day, parts.tm_hour, parts.tm_min, parts.tm_sec);
    }

    // The same local day at 00:00:00.
    CQorTime GetDate() const
    {
        std::tm parts;
        if (!GetLocalTm(parts))
            throw CHResultException(E_INVALIDARG);
        CQorTime date;
        date.SetDateTime(NormalizeYear(parts.tm_year + 1900), parts.tm_mon + 1, parts.tm_mday, 0, 0, 0);
        return date;
    }
    void ClearTime() { *this = GetDate(); }

    // The local breakdown; false outside the runtime window.
    bool GetLocalTm(std::tm& parts) const noexcept
    {
        if (m_time < 0 || m_time > kMaxTime)
            return false;
        const std::time_t t = static_cast<std::time_t>(m_time);
        return localtime_r(&t, &parts) != nullptr;
    }

private:
    static int Clamp(int v, int lo, int hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }

    static const CQorTime& ValidityThreshold()
    {
        static const CQorTime threshold = CQorTime().SetDateTime(1999, 1, 2, 1, 1, 1);
        return threshold;
    }

    void Construct(int year, int month, int day, int hour, int minute, int second, int dst)
    {
        if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
            hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
            throw CHResultException(E_FAIL);
        std::tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
        parts.tm_isdst = dst;
        // mktime reports failure as -1, which lies before the epoch anyway.
        const std::time_t t = ::mktime(&parts);
        if (t < 0 || static_cast<std::int64_t>(t) > kMaxTime)
            throw CHResultException(E_INVALIDARG);
        m_time = static_cast<std::int64_t>(t);
    }

    // Calendar days plus wall-clock hours, minutes and seconds; every division
    // by a constant truncates toward zero, the carries floor.
    void AddSpanSeconds(std::int64_t S)
    {
        // Far beyond the runtime's window in either direction.
        if (S / 86400 > 2147483647LL || S / 86400 < -2147483647LL)
            throw CHResultException(E_INVALIDARG);
        AddDays(static_cast<int>(S / 86400));
        std::tm parts;
        if (!GetLocalTm(parts))
            throw CHResultException(E_INVALIDARG);
        std::int64_t sec = parts.tm_sec + (S - 60 * (S / 60));
        std::int64_t min = parts.tm_min + (S / 60 - 60 * (S / 3600));
        std::int64_t hour = parts.tm_hour + (S / 3600 - 24 * (S / 86400));
        min += FloorDiv(sec, 60);
        sec = FloorMod(sec, 60);
        hour += FloorDiv(min, 60);
        min = FloorMod(min, 60);
        const std::int64_t carry = FloorDiv(hour, 24);
        hour = FloorMod(hour, 24);
        if (carry != 0)
            AddDays(static_cast<int>(carry));
        std::tm day;
        if (!GetLocalTm(day))
            throw CHResultException(E_INVALIDARG);
        Construct(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, static_cast<int>(hour),
                  static_cast<int>(min), static_cast<int>(sec), -1);
    }

    static std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept
    {
        std::int64_t q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0)))
            --q;
        return q;
    }
    static std::int64_t FloorMod(std::int64_t a, std::int64_t b) noexcept { return a - FloorDiv(a, b) * b; }

    std::int64_t m_time;
};

static_assert(sizeof(CQorTime) == 8, "a CQorTime is embedded as 8 bytes");

// The distinguished values, built with the clamped construction when baselib
// loads and kept under the zone rules in force then.
const CQorTime GetINVALID_TIME();   // 1999-01-01 01:01:01 local
const CQorTime GetINVALID_TIME2();  // 1999-01-01 01:01:02 local
const CQorTime GetMAXIMUM_TIME();   // 2037-12-31 23:59:59 local

// Clamped construction of a normalised year; any error gives `fallback`.
CQorTime ConstructCTime(int year, int month, int day, int hour, int minute, int second,
                        const CQorTime& fallback, int dst = -1) noexcept;

class CLOGGER;
// What a window procedure calls for WM_TIMECHANGE: reloads the time-zone data
// and logs the local time before and after (nothing is logged without a sink).
void On_WM_TIMECHANGE(CLOGGER* logger);
