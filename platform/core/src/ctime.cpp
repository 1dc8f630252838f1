#include "platform/ctime.h"

#include <time.h>

#include <cstdio>
#include <string>

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/timeutil.h"

namespace {

constexpr const wchar_t* kDayNames[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                        L"Thursday", L"Friday", L"Saturday"};
constexpr const wchar_t* kMonthNames[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                          L"July",    L"August",   L"September", L"October", L"November", L"December"};

bool InWindow(std::int64_t t) { return t >= 0 && t <= CTime::kMaxTime; }

// mktime of local fields, raising the invalid-argument exception when the
// result falls outside the window (mktime's -1 included).
std::int64_t MakeLocal(int year, int month, int day, int hour, int minute, int second, int dst)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = dst < 0 ? -1 : (dst > 0 ? 1 : 0);
    const std::time_t t = mktime(&parts);
    if (!InWindow(static_cast<std::int64_t>(t)))
        AfxThrowInvalidArgException();
    return static_cast<std::int64_t>(t);
}

void AppendNumber(std::wstring& out, long long value, int width, bool noLeadingZeros, wchar_t pad = L'0')
{
    wchar_t text[32];
    if (noLeadingZeros)
        std::swprintf(text, 32, L"%lld", value);
    else if (pad == L' ')
        std::swprintf(text, 32, L"%*lld", width, value);
    else
        std::swprintf(text, 32, L"%0*lld", width, value);
    out += text;
}

// Day of the year's week counted from the first `firstDay` (0 Sunday, 1 Monday).
int WeekOfYear(const std::tm& t, int firstDay)
{
    const int wdayFromFirst = (t.tm_wday + 7 - firstDay) % 7;
    return (t.tm_yday + 7 - wdayFromFirst) / 7;
}

bool IsLeapYear(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// ISO 8601 week number and the year it belongs to.
void IsoWeek(const std::tm& t, int& week, long long& year)
{
    year = static_cast<long long>(t.tm_year) + 1900;
    const int isoWday = (t.tm_wday + 6) % 7;  // Monday 0
    // The Thursday of this week decides the year.
    const int thursdayYday = t.tm_yday - isoWday + 3;
    if (thursdayYday < 0) {
        --year;
        const int daysInPrev = IsLeapYear(year) ? 366 : 365;
        week = (thursdayYday + daysInPrev) / 7 + 1;
        return;
    }
    const int daysInYear = IsLeapYear(year) ? 366 : 365;
    if (thursdayYday >= daysInYear) {
        ++year;
        week = 1;
        return;
    }
    week = thursdayYday / 7 + 1;
}

// The C runtime's strftime in the "C" locale; false for a code it does not
// know (the runtime then fails and the caller gets an empty string).
bool FormatTm(const std::tm& t, const wchar_t* format, bool utc, std::wstring& out);

bool AppendCode(const std::tm& t, wchar_t code, bool alt, bool utc, std::wstring& out)
{
    const long long year = static_cast<long long>(t.tm_year) + 1900;
    switch (code) {
    case L'a': out.append(kDayNames[t.tm_wday % 7], 3); return true;
    case L'A': out += kDayNames[t.tm_wday % 7]; return true;
    case L'b':
    case L'h': out.append(kMonthNames[t.tm_mon % 12], 3); return true;
    case L'B': out += kMonthNames[t.tm_mon % 12]; return true;
    case L'c':
        return alt ? FormatTm(t, L"%A, %B %d, %Y %H:%M:%S", utc, out) : FormatTm(t, L"%m/%d/%y %H:%M:%S", utc, out);
    case L'C': AppendNumber(out, year / 100, 2, alt); return true;
    case L'd': AppendNumber(out, t.tm_mday, 2, alt); return true;
    case L'D': return FormatTm(t, L"%m/%d/%y", utc, out);
    case L'e': AppendNumber(out, t.tm_mday, 2, alt, L' '); return true;
    case L'F': return FormatTm(t, L"%Y-%m-%d", utc, out);
    case L'g':
    case L'G': {
        int week;
        long long isoYear;
        IsoWeek(t, week, isoYear);
        if (code == L'g')
            AppendNumber(out, isoYear % 100, 2, alt);
        else
            AppendNumber(out, isoYear, 4, alt);
        return true;
    }
    case L'H': AppendNumber(out, t.tm_hour, 2, alt); return true;
    case L'I': AppendNumber(out, t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12, 2, alt); return true;
    case L'j': AppendNumber(out, t.tm_yday + 1, 3, alt); return true;
    case L'm': AppendNumber(out, t.tm_mon + 1, 2, alt); return true;
    case L'M': AppendNumber(out, t.tm_min, 2, alt); return true;
    case L'n': out += L'\n'; return true;
    case L'p': out += t.tm_hour < 12 ? L"AM" : L"PM"; return true;
    case L'r': return FormatTm(t, L"%I:%M:%S %p", utc, out);
    case L'R': return FormatTm(t, L"%H:%M", utc, out);
    case L'S': AppendNumber(out, t.tm_sec, 2, alt); return true;
    case L't': out += L'\t'; return true;
    case L'T': return FormatTm(t, L"%H:%M:%S", utc, out);
    case L'u': AppendNumber(out, t.tm_wday == 0 ? 7 : t.tm_wday, 1, alt); return true;
    case L'U': AppendNumber(out, WeekOfYear(t, 0), 2, alt); return true;
    case L'V': {
        int week;
        long long isoYear;
        IsoWeek(t, week, isoYear);
        AppendNumber(out, week, 2, alt);
        return true;
    }
    case L'w': AppendNumber(out, t.tm_wday, 1, alt); return true;
    case L'W': AppendNumber(out, WeekOfYear(t, 1), 2, alt); return true;
    case L'x': return alt ? FormatTm(t, L"%A, %B %d, %Y", utc, out) : FormatTm(t, L"%m/%d/%y", utc, out);
    case L'X': return FormatTm(t, L"%H:%M:%S", utc, out);
    case L'y': AppendNumber(out, year % 100, 2, alt); return true;
    case L'Y': AppendNumber(out, year, 4, alt); return true;
    case L'z': {
        const long offset = utc ? 0 : t.tm_gmtoff;
        const long minutes = (offset < 0 ? -offset : offset) / 60;
        out += offset < 0 ? L'-' : L'+';
        AppendNumber(out, minutes / 60 * 100 + minutes % 60, 4, false);
        return true;
    }
    case L'Z':
        if (utc)
            out += L"UTC";
        else if (t.tm_zone != nullptr)
            for (const char* p = t.tm_zone; *p != 0; ++p)
                out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
        return true;
    case L'%': out += L'%'; return true;
    default: return false;
    }
}

bool FormatTm(const std::tm& t, const wchar_t* format, bool utc, std::wstring& out)
{
    for (const wchar_t* p = format; *p != 0; ++p) {
        if (*p != L'%') {
            out += *p;
            continue;
        }
        ++p;
        bool alt = false;
        if (*p == L'#') {
            alt = true;
            ++p;
        } else if (*p == L'E' || *p == L'O') {
            ++p;  // the alternative era and digit forms are the plain ones in the "C" locale
        }
        if (*p == 0 || !AppendCode(t, *p, alt, utc, out))
            return false;
    }
    return true;
}

CString FormatOrEmpty(const std::tm& t, LPCTSTR format, bool utc)
{
    std::wstring out;
    if (!FormatTm(t, format, utc, out))
        return CString();
    return CString(out.c_str(), static_cast<int>(out.size()));
}

}  // namespace

// --- CTimeSpan

CString CTimeSpan::Format(LPCTSTR pFormat) const
{
    CString out;
    if (pFormat == nullptr)
        return out;
    for (const wchar_t* p = pFormat; *p != 0; ++p) {
        if (*p != L'%' || p[1] == 0) {
            out.AppendChar(*p);
            continue;
        }
        ++p;
        bool noPad = false;
        if (*p == L'#' && p[1] != 0) {
            noPad = true;
            ++p;
        }
        switch (*p) {
        case L'D': out.AppendFormat(L"%I64d", static_cast<long long>(GetDays())); break;
        case L'H': out.AppendFormat(noPad ? L"%ld" : L"%02ld", GetHours()); break;
        case L'M': out.AppendFormat(noPad ? L"%ld" : L"%02ld", GetMinutes()); break;
        case L'S': out.AppendFormat(noPad ? L"%ld" : L"%02ld", GetSeconds()); break;
        default: out.AppendChar(*p); break;
        }
    }
    return out;
}

CString CTimeSpan::Format(UINT nID) const
{
    CString format;
    format.LoadString(nID);
    return Format(format.GetString());
}

CArchive& CTimeSpan::Serialize64(CArchive& ar)
{
    if (ar.IsStoring())
        return ar << static_cast<long long>(m_span);
    long long value = 0;
    ar >> value;
    m_span = value;
    return ar;
}

// --- CTime

CTime CTime::GetCurrentTime() { return CTime(static_cast<std::int64_t>(std::time(nullptr))); }

BOOL CTime::IsValidFILETIME(const FILETIME& fileTime)
{
    const ULONGLONG ticks = platform::FileTimeToUInt64(fileTime);
    if (ticks < platform::kFileTimeUnixEpoch)
        return FALSE;
    return (ticks - platform::kFileTimeUnixEpoch) / platform::kFileTimeTicksPerSecond <=
           static_cast<ULONGLONG>(kMaxTime);
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) : m_time(0)
{
    if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 || nMin < 0 ||
        nMin > 59 || nSec < 0 || nSec > 59)
        AfxThrowInvalidArgException();
    m_time = MakeLocal(nYear, nMonth, nDay, nHour, nMin, nSec, nDST);
}

CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST) : m_time(0)
{
    m_time = MakeLocal(((wDosDate >> 9) & 0x7F) + 1980, (wDosDate >> 5) & 0x0F, wDosDate & 0x1F, wDosTime >> 11,
                       (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2, nDST);
}

CTime::CTime(const SYSTEMTIME& st, int nDST) : m_time(0)
{
    if (st.wYear < 1900)
        return;
    *this = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST);
}

CTime::CTime(const FILETIME& ft, int nDST) : m_time(0)
{
    FILETIME local;
    SYSTEMTIME st;
    // A file time at or past 2^63 is no time at all (FileTimeToSystemTime's
    // rule); it must not wrap into 1601 on the way through local time.
    if ((ft.dwHighDateTime & 0x80000000u) != 0 || !::FileTimeToLocalFileTime(&ft, &local) || !::FileTimeToSystemTime(&local, &st))
        AfxThrowInvalidArgException();
    *this = CTime(st, nDST);
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    if (ptm == nullptr || !InWindow(m_time))
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(m_time);
    return localtime_r(&t, ptm);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    if (ptm == nullptr || !InWindow(m_time))
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(m_time);
    return gmtime_r(&t, ptm);
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    std::tm parts{};
    if (GetLocalTm(&parts) == nullptr)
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

int CTime::GetYear() const
{
    std::tm parts{};
    return GetLocalTm(&parts) ? parts.tm_year + 1900 : 0;
}

int CTime::GetMonth() const
{
    std::tm parts{};
    return GetLocalTm(&parts) ? parts.tm_mon + 1 : 0;
}

int CTime::GetDay() const
{
    std::tm parts{};
    return GetLocalTm(&parts) ? parts.tm_mday : 0;
}

int CTime::GetHour() const
{
    std::tm parts{};
    return GetLocalTm(&parts) ? parts.tm_hour : -1;
}

int CTime::GetMinute() const
{
    std::tm parts{};
    return GetLocalTm(&parts) ? parts.tm_min : -1;
}

int CTime::GetSecond() const
{
    std::tm parts{};
    return GetLocalTm(&parts) ? parts.tm_sec : -1;
}

int CTime::GetDayOfWeek() const
{
    std::tm parts{};
    return GetLocalTm(&parts) ? parts.tm_wday + 1 : 0;
}

CString CTime::Format(LPCTSTR pFormat) const
{
    if (pFormat == nullptr)
        return CString();
    std::tm parts{};
    if (GetLocalTm(&parts) == nullptr)
        AfxThrowInvalidArgException();
    return FormatOrEmpty(parts, pFormat, false);
}

CString CTime::FormatGmt(LPCTSTR pFormat) const
{
    if (pFormat == nullptr)
        return CString();
    std::tm parts{};
    if (GetGmtTm(&parts) == nullptr)
        AfxThrowInvalidArgException();
    return FormatOrEmpty(parts, pFormat, true);
}

CString CTime::Format(UINT nFormatID) const
{
    CString format;
    format.LoadString(nFormatID);
    return Format(format.GetString());
}

CString CTime::FormatGmt(UINT nFormatID) const
{
    CString format;
    format.LoadString(nFormatID);
    return FormatGmt(format.GetString());
}

CArchive& CTime::Serialize64(CArchive& ar)
{
    if (ar.IsStoring())
        return ar << static_cast<long long>(m_time);
    long long value = 0;
    ar >> value;
    m_time = value;
    return ar;
}

CArchive& operator<<(CArchive& ar, CTime time) { return ar << static_cast<long long>(time.GetTime()); }

CArchive& operator>>(CArchive& ar, CTime& rtime) { return rtime.Serialize64(ar); }

CArchive& operator<<(CArchive& ar, CTimeSpan span) { return ar << static_cast<long long>(span.GetTimeSpan()); }

CArchive& operator>>(CArchive& ar, CTimeSpan& rspan) { return rspan.Serialize64(ar); }
