#pragma once
// COleDateTime and COleDateTimeSpan: the OLE automation date (days since
// 1899-12-30 as a double, the fraction being the time of day) with its
// status, as the date and duration controls and their callers use it.
//
// The rules kept: a DATE below zero counts its day backwards but its time
// forwards (-1.25 is 1899-12-29 06:00); parts are read rounded to the nearest
// second; a value that is not valid answers -1 (AFX_OLE_DATETIME_ERROR) for
// its parts; two values that are not both valid compare by status; years run
// from 100 to 9999; a span reaches at most 3615897 days either way.
//
// Free of any window layer: the data model uses it too.
#include <cmath>
#include <cstdint>
#include <ctime>
#include <cwchar>

#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/wintypes.h"

using DATE = double;
inline constexpr int AFX_OLE_DATETIME_ERROR = -1;

namespace platform::ole {

inline constexpr double kHalfSecond = 1.0 / (2.0 * 86400.0);
inline constexpr long kMaxDaysInSpan = 3615897L;
inline constexpr double kMinDate = -657434.0;       // 0100-01-01
inline constexpr double kMaxDate = 2958465.999988;  // 9999-12-31 23:59:59

// Days from 1970-01-01 to the civil date, and back (proleptic Gregorian).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) noexcept
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr void CivilFromDays(std::int64_t z, int& y, int& m, int& d) noexcept
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

constexpr bool IsLeap(int y) noexcept { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int DaysInMonth(int y, int m) noexcept
{
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Day 0 of the OLE calendar (1899-12-30) counted from 1970-01-01.
inline constexpr std::int64_t kOleEpochDays = DaysFromCivil(1899, 12, 30);

// A DATE as a plain number line (negative dates mirrored), and back.
inline double DoubleFromDate(DATE dt)
{
    if (dt >= 0)
        return dt;
    double whole = std::ceil(dt);
    return whole - (dt - whole);
}

inline DATE DateFromDouble(double d)
{
    if (d >= 0)
        return d;
    double whole = std::floor(d);
    return whole + (whole - d);
}

struct Parts {
    int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

inline bool PartsFromDate(DATE dt, Parts& p)
{
    if (!(dt >= kMinDate && dt <= kMaxDate + kHalfSecond))
        return false;
    double rounded = dt + (dt > 0 ? kHalfSecond : -kHalfSecond);
    auto days = static_cast<std::int64_t>(rounded);  // toward zero
    double absTime = std::fabs(rounded);
    auto seconds = static_cast<long>((absTime - std::floor(absTime)) * 86400.0);
    if (seconds >= 86400)
        seconds = 86399;
    std::int64_t civil = days + kOleEpochDays;
    CivilFromDays(civil, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    // 1970-01-01 was a Thursday (5 with Sunday as 1).
    p.dayOfWeek = static_cast<int>(((civil % 7) + 7 + 4) % 7) + 1;
    p.dayOfYear = static_cast<int>(civil - DaysFromCivil(p.year, 1, 1)) + 1;
    return true;
}

inline bool DateFromParts(int y, int mo, int d, int h, int mi, int s, DATE& out)
{
    if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h < 0 || h > 23 || mi < 0 ||
        mi > 59 || s < 0 || s > 59)
        return false;
    std::int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - kOleEpochDays;
    double time = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
    out = static_cast<double>(days) + (days >= 0 ? time : -time);
    return true;
}

// A date and a time of day as people write them: "2024-03-05 14:30",
// "3/5/2024 2:30 PM" (month first with slashes or dashes), "5.3.2024 14:30"
// (day first with dots), "Tuesday, March 5, 2024 14:30:15" (weekday
// optional, month names full or in three letters), or a time alone. The
// time is optional after a date. Fields are checked against their ranges
// (the day against 31 only); the year is as written.
struct DateTimeText {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    bool hasDate = true;
};
bool ParseDateTimeText(const wchar_t* text, DateTimeText& out);

}  // namespace platform::ole

inline constexpr DWORD VAR_TIMEVALUEONLY = 0x00000001;
inline constexpr DWORD VAR_DATEVALUEONLY = 0x00000002;

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() noexcept = default;
    COleDateTimeSpan(double dblSpanSrc) noexcept : m_span(dblSpanSrc) { CheckRange(); }
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
    {
        SetDateTimeSpan(lDays, nHours, nMins, nSecs);
    }

    void SetStatus(DateTimeSpanStatus status) noexcept { m_status = status; }
    DateTimeSpanStatus GetStatus() const noexcept { return m_status; }

    // Whole days, hours, minutes and seconds after rounding to the second.
    double GetTotalDays() const noexcept { return static_cast<double>(static_cast<LONGLONG>(Rounded())); }
    double GetTotalHours() const noexcept { return static_cast<double>(static_cast<LONGLONG>(Rounded() * 24)); }
    double GetTotalMinutes() const noexcept { return static_cast<double>(static_cast<LONGLONG>(Rounded() * 1440)); }
    double GetTotalSeconds() const noexcept { return static_cast<double>(static_cast<LONGLONG>(Rounded() * 86400)); }
    LONG GetDays() const noexcept { return static_cast<LONG>(GetTotalDays()); }
    LONG GetHours() const noexcept { return static_cast<LONG>(GetTotalHours() - GetTotalDays() * 24) % 24; }
    LONG GetMinutes() const noexcept { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60) % 60; }
    LONG GetSeconds() const noexcept { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60) % 60; }

    operator double() const noexcept { return m_span; }
    COleDateTimeSpan& operator=(double dblSpanSrc) noexcept
    {
        m_span = dblSpanSrc;
        m_status = valid;
        CheckRange();
        return *this;
    }

    bool operator==(const COleDateTimeSpan& o) const noexcept
    {
        return m_status == valid && o.m_status == valid ? m_span == o.m_span : m_status == o.m_status;
    }
    bool operator!=(const COleDateTimeSpan& o) const noexcept { return !(*this == o); }
    bool operator<(const COleDateTimeSpan& o) const noexcept { return m_span < o.m_span; }
    bool operator>(const COleDateTimeSpan& o) const noexcept { return m_span > o.m_span; }
    bool operator<=(const COleDateTimeSpan& o) const noexcept { return m_span <= o.m_span; }
    bool operator>=(const COleDateTimeSpan& o) const noexcept { return m_span >= o.m_span; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& o) const noexcept { return Combine(o, m_span + o.m_span); }
    COleDateTimeSpan operator-(const COleDateTimeSpan& o) const noexcept { return Combine(o, m_span - o.m_span); }
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& o) noexcept { return *this = *this + o; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& o) noexcept { return *this = *this - o; }
    COleDateTimeSpan operator-() const noexcept
    {
        COleDateTimeSpan r = *this;
        r.m_span = -m_span;
        return r;
    }
    COleDateTimeSpan operator*(double factor) const noexcept
    {
        COleDateTimeSpan r = *this;
        if (m_status == valid) {
            r.m_span = m_span * factor;
            r.CheckRange();
        }
        return r;
    }
    COleDateTimeSpan operator/(double divisor) const noexcept
    {
        COleDateTimeSpan r = *this;
        if (m_status == valid) {
            r.m_span = m_span / divisor;
            r.CheckRange();
        }
        return r;
    }

    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
    {
        m_span = lDays + nHours / 24.0 + nMins / 1440.0 + nSecs / 86400.0;
        m_status = valid;
        CheckRange();
    }

    // "%D" days, "%H" hours, "%M" minutes, "%S" seconds (two digits but for
    // days), "%%"; anything else is copied.
    CString Format(LPCWSTR pFormat) const
    {
        CString out;
        if (m_status != valid || !pFormat)
            return out;
        for (const wchar_t* p = pFormat; *p; ++p) {
            if (*p != L'%' || !p[1]) {
                out += *p;
                continue;
            }
            wchar_t buf[32];
            switch (*++p) {
            case L'D': std::swprintf(buf, 32, L"%ld", static_cast<long>(GetDays())); break;
            case L'H': std::swprintf(buf, 32, L"%02ld", static_cast<long>(GetHours())); break;
            case L'M': std::swprintf(buf, 32, L"%02ld", static_cast<long>(GetMinutes())); break;
            case L'S': std::swprintf(buf, 32, L"%02ld", static_cast<long>(GetSeconds())); break;
            case L'%': std::swprintf(buf, 32, L"%%"); break;
            default: std::swprintf(buf, 32, L"%%%lc", static_cast<wint_t>(*p)); break;
            }
            out += buf;
        }
        return out;
    }

    double m_span = 0;
    DateTimeSpanStatus m_status = valid;

private:
    double Rounded() const noexcept { return m_span + (m_span < 0 ? -platform::ole::kHalfSecond : platform::ole::kHalfSecond); }
    void CheckRange() noexcept
    {
        if (!(m_span >= -platform::ole::kMaxDaysInSpan && m_span <= platform::ole::kMaxDaysInSpan))
            m_status = invalid;
    }
    COleDateTimeSpan Combine(const COleDateTimeSpan& o, double value) const noexcept
    {
        COleDateTimeSpan r;
        if (m_status == null || o.m_status == null) {
            r.m_status = null;
        } else if (m_status == invalid || o.m_status == invalid) {
            r.m_status = invalid;
        } else {
            r.m_span = value;
            r.CheckRange();
        }
        return r;
    }
};

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    // Now, local time, to the second.
    static COleDateTime GetCurrentTime()
    {
        std::time_t now = std::time(nullptr);
        return COleDateTime(static_cast<std::int64_t>(now));
    }

    COleDateTime() noexcept = default;
    COleDateTime(DATE dtSrc) noexcept : m_dt(dtSrc) { CheckRange(); }
    // Seconds since 1970 (UTC) shown as local time.
    explicit COleDateTime(std::int64_t timeSrc) { *this = timeSrc; }
    COleDateTime(const CTime& timeSrc) { *this = timeSrc.GetTime(); }
    COleDateTime(const SYSTEMTIME& st) noexcept
    {
        SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    }
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept
    {
        SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
    }

    COleDateTime& operator=(DATE dtSrc) noexcept
    {
        m_dt = dtSrc;
        m_status = valid;
        CheckRange();
        return *this;
    }
    COleDateTime& operator=(std::int64_t timeSrc)
    {
        std::time_t t = static_cast<std::time_t>(timeSrc);
        std::tm tm{};
        if (!localtime_r(&t, &tm)) {
            m_dt = 0;
            m_status = invalid;
        } else {
            SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        }
        return *this;
    }
    COleDateTime& operator=(const SYSTEMTIME& st) noexcept
    {
        SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
        return *this;
    }

    void SetStatus(DateTimeStatus status) noexcept { m_status = status; }
    DateTimeStatus GetStatus() const noexcept { return m_status; }
    operator DATE() const noexcept { return m_dt; }

    // 0 and valid on success; 1 and invalid (the value 0) when a field is out of range.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept
    {
        DATE dt = 0;
        if (platform::ole::DateFromParts(nYear, nMonth, nDay, nHour, nMin, nSec, dt)) {
            m_dt = dt;
            m_status = valid;
            return 0;
        }
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    int SetDate(int nYear, int nMonth, int nDay) noexcept { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }

    // Reads the text in the forms of platform::ole::ParseDateTimeText. A
    // time alone is a time on 1899-12-30; VAR_TIMEVALUEONLY keeps only the
    // time, VAR_DATEVALUEONLY only the date (and refuses a time alone). Years
    // of two digits are 2000-2029 for 00-29 and 1930-1999 for 30-99. The
    // forms do not follow the locale. False, and invalid, for anything else.
    bool ParseDateTime(LPCWSTR lpszDate, DWORD dwFlags = 0, DWORD lcid = 0x0400)
    {
        (void)lcid;
        platform::ole::DateTimeText t;
        if (!lpszDate || !platform::ole::ParseDateTimeText(lpszDate, t) ||
            (!t.hasDate && (dwFlags & VAR_DATEVALUEONLY))) {
            m_dt = 0;
            m_status = invalid;
            return false;
        }
        if (t.hasDate && t.year < 100)
            t.year += t.year < 30 ? 2000 : 1900;
        if (!t.hasDate || (dwFlags & VAR_TIMEVALUEONLY)) {
            t.year = 1899;
            t.month = 12;
            t.day = 30;
        }
        if (dwFlags & VAR_DATEVALUEONLY)
            t.hour = t.minute = t.second = 0;
        return SetDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second) == 0;
    }
    int SetTime(int nHour, int nMin, int nSec) noexcept { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

    bool GetAsSystemTime(SYSTEMTIME& st) const noexcept
    {
        platform::ole::Parts p{};
        if (m_status != valid || !platform::ole::PartsFromDate(m_dt, p))
            return false;
        st = SYSTEMTIME{static_cast<WORD>(p.year),   static_cast<WORD>(p.month),  static_cast<WORD>(p.dayOfWeek - 1),
                        static_cast<WORD>(p.day),    static_cast<WORD>(p.hour),   static_cast<WORD>(p.minute),
                        static_cast<WORD>(p.second), 0};
        return true;
    }

    int GetYear() const noexcept { return Part(&platform::ole::Parts::year); }
    int GetMonth() const noexcept { return Part(&platform::ole::Parts::month); }
    int GetDay() const noexcept { return Part(&platform::ole::Parts::day); }
    int GetHour() const noexcept { return Part(&platform::ole::Parts::hour); }
    int GetMinute() const noexcept { return Part(&platform::ole::Parts::minute); }
    int GetSecond() const noexcept { return Part(&platform::ole::Parts::second); }
    // 1 = Sunday ... 7 = Saturday.
    int GetDayOfWeek() const noexcept { return Part(&platform::ole::Parts::dayOfWeek); }
    // 1 = January 1st.
    int GetDayOfYear() const noexcept { return Part(&platform::ole::Parts::dayOfYear); }

    bool operator==(const COleDateTime& o) const noexcept
    {
        return m_status == valid && o.m_status == valid ? m_dt == o.m_dt : m_status == o.m_status;
    }
    bool operator!=(const COleDateTime& o) const noexcept { return !(*this == o); }
    bool operator<(const COleDateTime& o) const noexcept { return Line() < o.Line(); }
    bool operator>(const COleDateTime& o) const noexcept { return Line() > o.Line(); }
    bool operator<=(const COleDateTime& o) const noexcept { return Line() <= o.Line(); }
    bool operator>=(const COleDateTime& o) const noexcept { return Line() >= o.Line(); }

    COleDateTime operator+(const COleDateTimeSpan& span) const noexcept
    {
        COleDateTime r;
        if (m_status != valid || span.GetStatus() != COleDateTimeSpan::valid) {
            r.m_status = m_status == null || span.GetStatus() == COleDateTimeSpan::null ? null : invalid;
            return r;
        }
        return COleDateTime(platform::ole::DateFromDouble(Line() + span.m_span));
    }
    COleDateTime operator-(const COleDateTimeSpan& span) const noexcept { return *this + -span; }
    COleDateTime& operator+=(const COleDateTimeSpan& span) noexcept { return *this = *this + span; }
    COleDateTime& operator-=(const COleDateTimeSpan& span) noexcept { return *this = *this - span; }
    COleDateTimeSpan operator-(const COleDateTime& o) const noexcept
    {
        COleDateTimeSpan r;
        if (m_status != valid || o.m_status != valid) {
            r.SetStatus(m_status == null || o.m_status == null ? COleDateTimeSpan::null : COleDateTimeSpan::invalid);
            return r;
        }
        r = Line() - o.Line();
        return r;
    }

    // strftime codes over the value's parts (the "C" locale's names).
    CString Format(LPCWSTR pFormat) const
    {
        platform::ole::Parts p{};
        if (m_status != valid || !pFormat || !platform::ole::PartsFromDate(m_dt, p))
            return CString();
        std::tm tm{};
        tm.tm_year = p.year - 1900;
        tm.tm_mon = p.month - 1;
        tm.tm_mday = p.day;
        tm.tm_hour = p.hour;
        tm.tm_min = p.minute;
        tm.tm_sec = p.second;
        tm.tm_wday = p.dayOfWeek - 1;
        tm.tm_yday = p.dayOfYear - 1;
        tm.tm_isdst = -1;
        wchar_t buf[256];
        std::size_t n = std::wcsftime(buf, 256, pFormat, &tm);
        return CString(buf, static_cast<int>(n));
    }
    // The default text: "M/D/YYYY h:mm:ss AM", without the time at midnight
    // and without the date on day 0.
    CString Format() const
    {
        platform::ole::Parts p{};
        if (m_status == null)
            return CString();
        if (m_status != valid || !platform::ole::PartsFromDate(m_dt, p))
            return CString(L"Invalid DateTime");
        wchar_t date[32] = L"", time[32] = L"";
        bool dayZero = p.year == 1899 && p.month == 12 && p.day == 30;
        bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0;
        if (!dayZero || midnight)
            std::swprintf(date, 32, L"%d/%d/%d", p.month, p.day, p.year);
        if (!midnight)
            std::swprintf(time, 32, L"%d:%02d:%02d %ls", p.hour % 12 == 0 ? 12 : p.hour % 12, p.minute, p.second,
                          p.hour < 12 ? L"AM" : L"PM");
        CString out = date;
        if (*date && *time)
            out += L' ';
        out += time;
        return out;
    }

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;

private:
    double Line() const noexcept { return platform::ole::DoubleFromDate(m_dt); }
    int Part(int platform::ole::Parts::*member) const noexcept
    {
        platform::ole::Parts p{};
        if (m_status != valid || !platform::ole::PartsFromDate(m_dt, p))
            return AFX_OLE_DATETIME_ERROR;
        return p.*member;
    }
    void CheckRange() noexcept
    {
        if (!(m_dt >= platform::ole::kMinDate && m_dt <= platform::ole::kMaxDate))
            m_status = invalid;
    }
};
