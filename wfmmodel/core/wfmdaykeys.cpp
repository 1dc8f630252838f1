#include "wfmmodel/core/wfmdaykeys.h"

#include <algorithm>
#include <cwchar>

#include "baselib/sysinfo/utils.h"
#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/core/wfmconstants.h"

using wfm::DateOf;
using wfm::PlusDays;
using wfm::PlusSeconds;

int KwfmEncodeDayKey(int top, int low, int month, int day)
{
    const std::uint32_t key = (static_cast<std::uint32_t>(top) << 22) | ((static_cast<std::uint32_t>(day) & 0x1Fu) << 17) |
                              ((static_cast<std::uint32_t>(month) & 0xFu) << 13) | (static_cast<std::uint32_t>(low) & 0x1FFFu);
    return static_cast<int>(key);
}

int KwfmDecodeDayKey(int key, int& low, int& month, int& day)
{
    const auto k = static_cast<std::uint32_t>(key);
    low = static_cast<int>(k & 0x1FFFu);
    month = static_cast<int>((k >> 13) & 0xFu);
    day = static_cast<int>((k >> 17) & 0x1Fu);
    return static_cast<int>(k >> 22);
}

int KwfmAdjustIntervalValue(int value, int step)
{
    if (step == 0)
        return value;
    const int v = value + step / 2;
    return v - v % step;
}

namespace {
int MinutesOfDay(const CQorTime& t)
{
    return static_cast<int>((t.GetTime() - DateOf(t).GetTime()) / 60);
}

CString TwoParts(int a, int b)
{
    CString text;
    text.Format(L"%02d:%02d", a, b);
    return text;
}

// The local minutes of the day: hour * 60 + minute, -1 for a part that
// cannot be converted.
int LocalMinutes(const CQorTime& t)
{
    return t.GetHour() * 60 + t.GetMinute();
}
}  // namespace

void KwfmAdjustIntervalValue(CQorTime& time, int stepMinutes)
{
    const CQorTime date = DateOf(time);
    const int minutes = KwfmAdjustIntervalValue(MinutesOfDay(time), stepMinutes);
    time = CQorTime(date.GetTime() + static_cast<std::int64_t>(minutes) * 60);
}

CString KwfmGetDayHourText(int value)
{
    return TwoParts(value / 60, value % 60);
}

CString KwfmGetMinutesSecondsText(int value)
{
    return KwfmGetDayHourText(value);
}

CString KwfmGetDayHourText(const CQorTime& time)
{
    return TwoParts(time.GetHour(), time.GetMinute());
}

CString KwfmGetDaySecondsText(int s)
{
    CString text;
    text.Format(L"%02d:%02d:%02d", s / 3600, s / 60 - (s / 3600) * 60, s % 60);
    return text;
}

CString KwfmGetTimeText(const CQorTime& time, const CString& format)
{
    if (!time.IsValid())
        return GetKWFM_NAME_UNKNOWN();
    if (format.IsEmpty())
        return CString();
    try {
        return time.Format(format);
    } catch (const CHResultException&) {
        return CString();
    }
}

int KwfmGetDayStartMinutes(const COleDateTime& date)
{
    SYSTEMTIME st{};
    if (date.GetStatus() != COleDateTime::valid || !date.GetAsSystemTime(st))
        return 0;
    CQorTime t;
    try {
        t.SetDateTime(CQorTime::NormalizeYear(st.wYear), std::max<int>(st.wMonth, 1), std::max<int>(st.wDay, 1),
                      st.wHour, st.wMinute, st.wSecond);
    } catch (const CHResultException&) {
        return 0;
    }
    return LocalMinutes(t);
}

int KwfmGetTimeFromString(CString text, CString format, CQorTime& out)
{
    if (format != KWFM_TIME_FORMAT_DAY_NUM)
        return FALSE;
    CStringArray parts;
    if (CUtils::SplitString(text, CString(L"-"), parts, 0) < 3)
        return FALSE;
    const int day = std::clamp(static_cast<int>(std::wcstol(parts[0], nullptr, 10)), 1, 31);
    const int month = std::clamp(static_cast<int>(std::wcstol(parts[1], nullptr, 10)), 1, 12);
    const int year = CQorTime::NormalizeYear(static_cast<int>(std::wcstol(parts[2], nullptr, 10)));
    try {
        CQorTime first(year, month, 1, 0, 0, 0);
        out = PlusDays(first, day - 1);
    } catch (const CHResultException&) {
        return FALSE;
    }
    return TRUE;
}

CQorTime KwfmGetShiftTime(const CQorTime& time, int minutes)
{
    return PlusSeconds(time, minutes * 60);
}

namespace {

// The value of a date for a day kind; -1 when it has none.
int DayValue(const CWorkforceDataContainer& data, const CQorTime& t, QOR_WORKFORCE_DAY_TYPE kind)
{
    if (!t.IsValid())
        return -1;
    switch (kind) {
    case KWFM_DAY_WEEKDAY: {
        const int wd = t.GetDayOfWeek();
        return wd > 0 ? wd - 1 : -1;
    }
    case KWFM_DAY_DAYTYPE: {
        auto weekDays = data.GetWeekDays();
        return weekDays ? weekDays->GetDateTypeId(t) : -1;
    }
    case KWFM_DAY_LEGAL_HOLIDAY: {
        auto holidays = data.GetLegalHolidays();
        return holidays ? holidays->GetLHIdByTime(t) : -1;
    }
    default: return -1;
    }
}

bool MatchesDay(const CWorkforceDataContainer& data, const CQorTime& t, const CWfmDayIdentifier& id)
{
    return id.IsSameDayID(DayValue(data, t, id.m_kind));
}

// Both ends of [b, f] on one date within the minutes, or a full day.
bool WindowTest(const CWfmTimeInterval& span, const CWfmDayInterval& di)
{
    const int s = di.GetStart(), e = di.GetEnd();
    if (s <= 0 && (e == 0 || e >= 1439))
        return true;
    if (DateOf(span.m_start) != DateOf(span.m_end))
        return false;
    const int a = LocalMinutes(span.m_start), b = LocalMinutes(span.m_end);
    return s <= a && a <= e && s <= b && b <= e;
}

// [max of the earlier ends, min of the later ends], possibly empty; false
// when the spans are apart.
bool WindowIntersect(const CWfmTimeInterval& p, const CWfmTimeInterval& w, CWfmTimeInterval& out)
{
    const CQorTime p1 = std::min(p.m_start, p.m_end), p2 = std::max(p.m_start, p.m_end);
    const CQorTime w1 = std::min(w.m_start, w.m_end), w2 = std::max(w.m_start, w.m_end);
    if (p1 > w2 || p2 < w1)
        return false;
    out.m_start = std::max(p1, w1);
    out.m_end = std::min(p2, w2);
    return true;
}

CWfmTimeInterval DaySpan(const CQorTime& date, int s, int e)
{
    CWfmTimeInterval w;
    w.m_start = PlusSeconds(date, s * 60);
    w.m_end = PlusSeconds(date, e * 60);
    return w;
}

}  // namespace

int KwfmGetDayIdentifier(const CWorkforceDataContainer& data, const CQorTime& time, CWfmDayIdentifier& out)
{
    if (!time.IsValid())
        return FALSE;
    if (auto holidays = data.GetLegalHolidays()) {
        const int id = holidays->GetLHIdByTime(time);
        if (id != -1) {
            out.m_kind = KWFM_DAY_LEGAL_HOLIDAY;
            out.m_value = id;
            return TRUE;
        }
    }
    if (auto weekDays = data.GetWeekDays()) {
        const int id = weekDays->GetDateTypeId(time);
        if (id != -1) {
            out.m_kind = KWFM_DAY_DAYTYPE;
            out.m_value = id;
            return TRUE;
        }
    }
    const int wd = time.GetDayOfWeek();
    if (wd <= 0)
        return FALSE;
    out.m_kind = KWFM_DAY_WEEKDAY;
    out.m_value = wd - 1;
    return TRUE;
}

int KwfmCheckDayIdentifier(const CWorkforceDataContainer& data, const CQorTime& time, const CWfmDayIdentifier& id)
{
    if (!time.IsValid())
        return FALSE;
    if (id.m_kind == KWFM_DAY_CONSECUTIVE)
        return CWfmConsecutiveDays(id).IsTimeInInterval(time);
    return MatchesDay(data, time, id);
}

int KwfmCheckDayIdentifier(const CWorkforceDataContainer& data, const CQorTime& time,
                           const CArray<CWfmDayIdentifier>& ids)
{
    if (ids.IsEmpty())
        return TRUE;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        if (KwfmCheckDayIdentifier(data, time, ids[i]))
            return TRUE;
    }
    return FALSE;
}

int KwfmIsDaytimeInInterval(int start, int end, int minute)
{
    if (start > end)
        return (start <= minute && minute < 1440) || (0 <= minute && minute < end);
    return start <= minute && minute < end;
}

int KwfmIsTimeInInterval(const CWorkforceDataContainer& data, const CQorTime& time, const CWfmDayInterval& interval,
                         int endInclusive)
{
    const int m = LocalMinutes(time), s = interval.GetStart(), e = interval.GetEnd();
    if (endInclusive == 0 ? !(s <= m && m < e) : !(s < m && m <= e))
        return FALSE;
    const CWfmDayIdentifier& id = interval.GetDayID();
    switch (id.m_kind) {
    case KWFM_DAY_WEEKDAY: return id.m_value == -1 || time.GetDayOfWeek() == id.m_value + 1;
    case KWFM_DAY_DAYTYPE: {
        auto weekDays = data.GetWeekDays();
        return weekDays && weekDays->GetDateTypeId(time) == id.m_value;
    }
    case KWFM_DAY_LEGAL_HOLIDAY: {
        auto holidays = data.GetLegalHolidays();
        return holidays && holidays->IsHolidayTime(id.m_value, time);
    }
    case KWFM_DAY_CONSECUTIVE: return CWfmConsecutiveDays(id).IsTimeInInterval(time);
    default: return FALSE;
    }
}

int KwfmDayIntervalInclude(const CWorkforceDataContainer& data, const CWfmTimeInterval& span,
                           const CWfmDayInterval& interval)
{
    const CQorTime lo = std::min(span.m_start, span.m_end), hi = std::max(span.m_start, span.m_end);
    const CWfmDayIdentifier& id = interval.GetDayID();
    if (id.m_kind == KWFM_DAY_CONSECUTIVE) {
        CWfmTimeInterval occ;
        if (!CWfmConsecutiveDays(id).GetIntervalIntersect(CWfmTimeInterval(lo, hi), occ))
            return FALSE;
        if (!(occ.m_start <= lo && lo <= occ.m_end && occ.m_start <= hi && hi <= occ.m_end))
            return FALSE;
        return WindowTest(span, interval);
    }
    for (CQorTime d = lo; d <= hi; d = PlusDays(DateOf(d), 1)) {
        if (!MatchesDay(data, d, id))
            return FALSE;
    }
    return WindowTest(span, interval);
}

int KwfmIntersectTimeInterval(CWfmTimeInterval& a, const CWfmTimeInterval& b)
{
    const CQorTime lo = std::max(std::min(a.m_start, a.m_end), std::min(b.m_start, b.m_end));
    const CQorTime hi = std::min(std::max(a.m_start, a.m_end), std::max(b.m_start, b.m_end));
    if (lo > hi)
        return FALSE;
    a.m_start = lo;
    a.m_end = hi;
    return TRUE;
}

int KwfmIntersectTimeInterval(const CWfmTimeInterval& a, const CWfmTimeInterval& b, CWfmTimeInterval& out)
{
    const CQorTime lo = std::max(std::min(a.m_start, a.m_end), std::min(b.m_start, b.m_end));
    const CQorTime hi = std::min(std::max(a.m_start, a.m_end), std::max(b.m_start, b.m_end));
    if (lo >= hi)
        return FALSE;
    out.m_start = lo;
    out.m_end = hi;
    return TRUE;
}

int KwfmDayIntervalIntersect(const CWorkforceDataContainer& data, const CWfmTimeInterval& span,
                             const CWfmDayInterval& interval, CWfmTimeInterval& window,
                             CWfmTimeInterval& intersection, int flag)
{
    const CQorTime lo = std::min(span.m_start, span.m_end), hi = std::max(span.m_start, span.m_end);
    const int s = interval.GetStart(), e = interval.GetEnd();
    const CWfmDayIdentifier& id = interval.GetDayID();
    CWfmTimeInterval part;
    if (id.m_kind == KWFM_DAY_CONSECUTIVE) {
        CWfmTimeInterval occ;
        if (!CWfmConsecutiveDays(id).GetIntervalIntersect(CWfmTimeInterval(lo, hi), occ))
            return FALSE;
        const CQorTime A = std::max(lo, PlusSeconds(occ.m_start, s * 60));
        const CQorTime B = std::min(hi, PlusSeconds(occ.m_end, e * 60));
        if (A >= B)
            return FALSE;
        CWfmTimeInterval inner;
        inner.m_start = A;
        inner.m_end = B;
        CWfmTimeInterval W = DaySpan(DateOf(A), s, e);
        if (WindowIntersect(inner, W, part)) {
            window = W;
            intersection = part;
            return TRUE;
        }
        W.m_start = PlusDays(W.m_start, 1);
        W.m_end = PlusDays(W.m_end, 1);
        if (W.m_start > occ.m_end)
            return FALSE;
        W.m_end = std::min(W.m_end, occ.m_end);
        if (!WindowIntersect(inner, W, part))
            return FALSE;
        window = W;
        intersection = part;
        return TRUE;
    }
    for (CQorTime d = lo; d <= hi;) {
        const int v = DayValue(data, d, id.m_kind);
        const CQorTime M = DateOf(d);
        if (id.IsSameDayID(v)) {
            CWfmTimeInterval piece;
            piece.m_start = d;
            piece.m_end = std::min(hi, PlusDays(d, 1));
            const CWfmTimeInterval W = DaySpan(M, s, e);
            if (WindowIntersect(piece, W, part)) {
                window = W;
                intersection = part;
                return TRUE;
            }
        }
        if (flag == 0 && d == lo && id.m_kind == KWFM_DAY_WEEKDAY && v == 0)
            return FALSE;
        d = PlusDays(M, 1);
    }
    return FALSE;
}

int KwfmDayIntervalIntersect(const CWorkforceDataContainer& data, const CWfmTimeInterval& span,
                             const CWfmDayInterval& interval, int flag)
{
    CWfmTimeInterval window, intersection;
    return KwfmDayIntervalIntersect(data, span, interval, window, intersection, flag);
}

double KwfmComputeIntervalValue(const CArray<CWfmTimeIntervalValue>& values, CWfmTimeInterval& target, int perTarget,
                                int& position)
{
    if (position < 0)
        AfxThrowInvalidArgException();
    if (position >= values.GetSize())
        return -1.0;
    const int targetMinutes = target.GetDurationMinutes();
    double sum = 0;
    bool any = false;
    for (INT_PTR i = position; i < values.GetSize(); ++i) {
        CWfmTimeInterval overlap;
        if (!KwfmIntersectTimeInterval(values[i].m_interval, target, overlap))
            continue;
        position = static_cast<int>(i);
        const double divisor = perTarget ? targetMinutes : values[i].m_interval.GetDurationMinutes();
        sum += overlap.GetDurationMinutes() / divisor * values[i].m_value;
        any = true;
    }
    return any ? sum : -1.0;
}

double KwfmComputeIntervalValueStaffReq(const CArray<CWfmTimeIntervalValue>& values, CWfmTimeInterval& target,
                                        int& position)
{
    return KwfmComputeIntervalValue(values, target, 1, position);
}

double KwfmComputeIntervalValueWorkload(const CArray<CWfmTimeIntervalValue>& values, CWfmTimeInterval& target,
                                        int& position)
{
    return KwfmComputeIntervalValue(values, target, 0, position);
}

double KwfmGetAdherenceFactor(unsigned long a, unsigned long b)
{
    return a == 0 ? -1.0 : static_cast<double>(b) / static_cast<double>(a);
}
