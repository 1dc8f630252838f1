// CUtils: the text forms of times (display, SQL escape, parsing), month and
// weekday names, the first day of the week and the calendar week, and a few
// small text tests.
#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <ctime>
#include <cwctype>
#include <string_view>

#include "baselib/sysinfo/utils.h"

int CUtils::gFirstWeekdayIndex = 0x7FFFFFFF;

namespace {

constexpr int kUnknownWeekday = 0x7FFFFFFF;

// What scanf does with "%d<sep>%d<sep>%d %d:%d:%d": %d skips white space and
// reads an optionally signed decimal number (saturated instead of
// overflowing), a blank in the pattern skips any white space, any other
// pattern character must match. Returns how many numbers were read.
template <class CharT>
int ScanSixNumbers(std::basic_string_view<CharT> text, CharT separator, int (&values)[6])
{
    const CharT pattern[] = {'d', separator, 'd', separator, 'd', ' ', 'd', ':', 'd', ':', 'd'};
    auto isSpace = [](CharT c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    std::size_t pos = 0;
    int count = 0;
    for (const CharT p : pattern) {
        if (p == 'd') {
            while (pos < text.size() && isSpace(text[pos]))
                ++pos;
            bool negative = false;
            std::size_t start = pos;
            if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
                negative = text[start] == '-';
                ++start;
            }
            std::size_t end = start;
            long long value = 0;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
                if (value <= INT_MAX)
                    value = value * 10 + (text[end] - '0');
                ++end;
            }
            if (end == start)
                return count;
            if (negative)
                value = -value;
            values[count++] = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
            pos = end;
        } else if (p == ' ') {
            while (pos < text.size() && isSpace(text[pos]))
                ++pos;
        } else {
            if (pos >= text.size() || text[pos] != p)
                return count;
            ++pos;
        }
    }
    return count;
}

template <class CharT>
BOOL ParseTime(std::basic_string_view<CharT> text, CQorTime& time)
{
    int v[6] = {0, 0, 0, 0, 0, 0};
    if (ScanSixNumbers<CharT>(text, CharT('-'), v) < 3) {
        for (int& x : v)
            x = 0;
        if (ScanSixNumbers<CharT>(text, CharT('/'), v) < 3)
            return FALSE;
    }
    try {
        CQorTime parsed;
        parsed.SetDateTime(CQorTime::NormalizeYear(v[0]), v[1], v[2], v[3], v[4], v[5]);
        time = parsed;
        return TRUE;
    } catch (const CHResultException&) {
        return FALSE;
    }
}

// Day of the week of a date written yyyymmdd, 0 Sunday (Zeller's rule).
int WeekdayOfDateNumber(int date)
{
    int year = date / 10000;
    int month = (date / 100) % 100;
    const int day = date % 100;
    if (month < 3) {
        month += 12;
        --year;
    }
    const int k = year % 100;
    const int j = year / 100;
    const int h = (day + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 Saturday
    return (h + 6) % 7;
}

// The first day of the week of a locale's LC_TIME, 0 Sunday; -1 when the
// locale does not say.
int FirstWeekdayOf(locale_t locale)
{
    const int weekStart = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale)));
    const char* first = nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale);
    if (weekStart < 10000101 || first == nullptr || first[0] < 1 || first[0] > 7)
        return -1;
    return (WeekdayOfDateNumber(weekStart) + first[0] - 1) % 7;
}

int ComputeFirstWeekday()
{
    // The user's locale (LC_ALL, LC_TIME, LANG), else the one the C run time
    // uses now, else the classic one.
    static const char* const kSources[] = {"", nullptr, "C"};
    for (const char* name : kSources) {
        locale_t locale = static_cast<locale_t>(nullptr);
        if (name != nullptr) {
            locale = ::newlocale(LC_TIME_MASK, name, static_cast<locale_t>(nullptr));
        } else {
            const locale_t current = ::uselocale(static_cast<locale_t>(nullptr));
            locale = ::duplocale(current);
        }
        if (locale == static_cast<locale_t>(nullptr))
            continue;
        const int result = FirstWeekdayOf(locale);
        ::freelocale(locale);
        if (result >= 0)
            return result;
    }
    return 0;
}

}  // namespace

CString CUtils::GetTimeString(const CQorTime& time, BOOL dateOnly)
{
    try {
        return time.Format(dateOnly ? L"%Y-%m-%d" : L"%Y-%m-%d %H:%M:%S");
    } catch (const CHResultException&) {
        return CString();
    }
}

CString CUtils::GetCurrentTimeString()
{
    return GetTimeString(CQorTime::GetCurrentTime(), FALSE);
}

CString CUtils::GetDBTimeString(const CQorTime& time)
{
    CString text;
    text.Format(L"{ts '%s'}", GetTimeString(time, FALSE).GetString());
    return text;
}

std::wstring CUtils::GetDBTimeStringW(const CQorTime& time)
{
    std::wstring text(L"{ts '");
    text += GetTimeString(time, FALSE).GetString();
    text += L"'}";
    return text;
}

CString CUtils::GetCurrentDBTimeString()
{
    return GetDBTimeString(CQorTime::GetCurrentTime());
}

CString CUtils::GetDBSafeString(const CString& text)
{
    CString safe(text);
    if (GetSqlLiteralDialect() == SqlLiteralDialect::MySql)
        safe.Replace(L"\\", L"\\\\");
    safe.Replace(L"'", L"''");
    return safe;
}

BOOL CUtils::GetTimeFromString(const CString& text, CQorTime& time)
{
    return ParseTime<wchar_t>(text.GetView(), time);
}

BOOL CUtils::GetTimeFromString(const CStringA& text, CQorTime& time)
{
    return ParseTime<char>(text.GetView(), time);
}

BOOL CUtils::GetTimeFromString(const wchar_t* text, CQorTime& time)
{
    if (text == nullptr)
        return FALSE;
    return ParseTime<wchar_t>(std::wstring_view(text), time);
}

BOOL CUtils::GetTimeFromString(const char* text, CQorTime& time)
{
    if (text == nullptr)
        return FALSE;
    return ParseTime<char>(std::string_view(text), time);
}

int CUtils::GetMonthNames(CStringArray& names, BOOL withNumber)
{
    names.RemoveAll();
    for (int month = 1; month <= 12; ++month) {
        CQorTime day;
        day.SetDateTime(2000, month, 15, 12, 0, 0);
        names.Add(day.Format(withNumber ? L"%B (%m)" : L"%B"));
    }
    return static_cast<int>(names.GetSize());
}

namespace {

int WeekdayNames(CStringArray& names, const wchar_t* format)
{
    names.RemoveAll();
    CQorTime day;
    day.SetDateTime(2000, 1, 15, 12, 0, 0);
    day.AddDays(-(day.GetDayOfWeek() - 1));  // back to that week's Sunday
    for (int i = 0; i < 7; ++i) {
        names.Add(day.Format(format));
        day.AddDays(1);
    }
    return static_cast<int>(names.GetSize());
}

}  // namespace

int CUtils::GetWeekdayNames(CStringArray& names)
{
    return WeekdayNames(names, L"%A");
}

int CUtils::GetShortWeekdayNames(CStringArray& names)
{
    return WeekdayNames(names, L"%a");
}

int CUtils::GetFirstWeekdayIndex()
{
    // Any thread computes the same value, so a race only repeats the work.
    const int cached = __atomic_load_n(&gFirstWeekdayIndex, __ATOMIC_RELAXED);
    if (cached != kUnknownWeekday)
        return cached;
    const int computed = ComputeFirstWeekday();
    __atomic_store_n(&gFirstWeekdayIndex, computed, __ATOMIC_RELAXED);
    return computed;
}

void CUtils::GetCurrentWeek(const CQorTime& time, CQorTime& weekStart, CQorTime& weekEnd, int firstWeekday,
                            BOOL endExclusive)
{
    if (firstWeekday < 0)
        firstWeekday = GetFirstWeekdayIndex();
    firstWeekday %= 7;
    try {
        std::tm parts;
        if (!time.GetLocalTm(parts))
            throw CHResultException(E_INVALIDARG);
        CQorTime start;
        start.SetDateTime(CQorTime::NormalizeYear(parts.tm_year + 1900), parts.tm_mon + 1, parts.tm_mday, 0, 0, 0);
        const int back = (parts.tm_wday - firstWeekday + 7) % 7;
        if (back != 0)
            start.AddDays(-back);
        CQorTime end(start);
        end.AddDays(7);
        if (!endExclusive)
            end = CQorTime(end.GetTime() - 1);
        weekStart = start;
        weekEnd = end;
    } catch (const CHResultException&) {
        weekStart = CQorTime();
        weekEnd = CQorTime();
    }
}

BOOL CUtils::HexStringToDWORD(const CString& text, DWORD& value)
{
    if (text.GetLength() != 10 || text[0] != L'0' || text[1] != L'x')
        return FALSE;
    DWORD result = 0;
    for (int i = 2; i < 10; ++i) {
        const wchar_t c = text[i];
        DWORD digit = 0;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<DWORD>(c - L'0');
        else if (c >= L'a' && c <= L'f')
            digit = static_cast<DWORD>(c - L'a' + 10);
        else if (c >= L'A' && c <= L'F')
            digit = static_cast<DWORD>(c - L'A' + 10);
        else
            return FALSE;
        result = (result << 4) | digit;
    }
    value = result;
    return TRUE;
}

int CUtils::BitmaskToIndex(DWORD mask)
{
    if (mask == 0)
        return -1;
    return __builtin_ctz(mask);
}

DWORD CUtils::IndexToBitmask(int index)
{
    if (index < 0 || index > 31)
        return 0;
    return DWORD{1} << index;
}

BOOL CUtils::IsStringNumeric(const CString& text)
{
    if (text.IsEmpty())
        return FALSE;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!std::iswdigit(static_cast<wint_t>(text[i])))
            return FALSE;
    }
    return TRUE;
}

void CUtils::ConstructLenOrderedStringArray(CStringArray& out, const CString& list)
{
    out.RemoveAll();
    const int length = list.GetLength();
    int start = 0;
    while (start < length) {
        const int comma = list.Find(L',', start);
        const CString piece = comma < 0 ? list.Mid(start) : list.Mid(start, comma - start);
        start = comma < 0 ? length : comma + 1;

        INT_PTR at = 0;
        while (at < out.GetSize() && out[at].GetLength() <= piece.GetLength())
            ++at;
        out.InsertAt(at, piece);
    }
}

void CUtils::RemovePrefix(CString& text, const CString& prefixes)
{
    if (prefixes.IsEmpty())
        return;
    CStringArray ordered;
    ConstructLenOrderedStringArray(ordered, prefixes);
    for (INT_PTR i = ordered.GetSize() - 1; i >= 0; --i) {
        const CString& prefix = ordered[i];
        if (text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()) == prefix) {
            text = text.Mid(prefix.GetLength());
            return;
        }
    }
}
