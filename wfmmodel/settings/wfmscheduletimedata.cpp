#include "wfmmodel/settings/wfmscheduletimedata.h"

#include <algorithm>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmdaykeys.h"

using wfm::DateOf;
using wfm::PlusDays;

namespace {

CQorTime Unset()
{
    return GetINVALID_TIME();
}

// Minutes of an entry: elapsed since local midnight, or the clock's.
int EntryMinutes(const CQorTime& t, int elapsed)
{
    if (elapsed)
        return static_cast<int>((t.GetTime() - DateOf(t).GetTime()) / 60);
    return t.GetHour() * 60 + t.GetMinute();
}

CQorTime PlainSeconds(const CQorTime& t, std::int64_t seconds)
{
    return CQorTime(t.GetTime() + seconds);
}

}  // namespace

// --- one day

CQorTime CWfmWorkingIntervals::GetIntervalStartTime(int index) const
{
    if (index < 0 || index >= GetCount())
        return Unset();
    return m_entries[index];
}

CQorTime CWfmWorkingIntervals::GetFirstWorkingIntervalTime() const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_entries[i].IsValid())
            return m_entries[i];
    }
    return Unset();
}

CQorTime CWfmWorkingIntervals::GetLastWorkingIntervalTime() const
{
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (m_entries[i].IsValid())
            return m_entries[i];
    }
    return Unset();
}

int CWfmWorkingIntervals::MinutesToIntervalIdx(int minutes, int elapsed, int fromEnd) const
{
    if (fromEnd) {
        for (int i = GetCount() - 1; i >= 0; --i) {
            if (!m_entries[i].IsValid())
                continue;
            const int m = EntryMinutes(m_entries[i], elapsed);
            if (m == minutes)
                return m_first + i;
            if (m < minutes)
                return m_first + i + 1;
        }
        return m_first;
    }
    for (int i = 0; i < GetCount(); ++i) {
        if (m_entries[i].IsValid() && EntryMinutes(m_entries[i], elapsed) >= minutes)
            return m_first + i;
    }
    return m_first + GetCount() - 1;
}

// --- the grid

CWfmScheduleTimeData::CWfmScheduleTimeData(int length, const CWfmRTWorkingProgram& program, int exceptions)
    : m_length(length), m_program(program), m_exceptions(exceptions)
{
}

CWfmScheduleTimeData::~CWfmScheduleTimeData() = default;

const CQorTime& CWfmScheduleTimeData::GetBasicRefTime()
{
    static const CQorTime reference = CQorTime().SetDateTime(2000, 1, 1, 0, 0, 0);
    return reference;
}

void CWfmScheduleTimeData::InitTimeInterval(const CWfmTimeInterval& period, const CWorkforceDataContainer& data)
{
    m_days.RemoveAll();
    m_working.clear();
    m_runs.RemoveAll();
    m_dayRuns.clear();
    m_basic = period.m_end.IsInvalid() ? 1 : 0;
    m_interval = period;
    if (m_length < 1)
        return;
    if (m_basic) {
        m_interval.m_start = m_interval.m_end = GetBasicRefTime();
        InitializeWorkingTimeIntervals();
        return;
    }
    const std::int64_t step = static_cast<std::int64_t>(m_length) * 60;
    CQorTime dayStart = DateOf(period.m_start);
    int first = 0;
    while (period.m_end > dayStart) {
        const CQorTime from = period.m_start > dayStart ? period.m_start : dayStart;
        const CQorTime next = PlusDays(dayStart, 1);
        const CQorTime to = next <= period.m_end ? next : period.m_end;
        CWfmWorkingIntervals day(first);
        bool gap = false;
        for (CQorTime t = from; t < to; t = PlainSeconds(t, step)) {
            if (KwfmIsWorkingPeriod(data, m_program, t, m_exceptions)) {
                m_working[t.GetTime()] = 1;
                if (gap)
                    day.m_entries.Add(Unset());
                day.m_entries.Add(t);
                gap = false;
            } else {
                gap = true;
            }
        }
        if (day.GetCount() == 0 || gap)
            day.m_entries.Add(Unset());
        m_days.Add(day);
        first += day.GetCount();
        if (to <= dayStart)
            break;  // a day that does not advance (never for a convertible time)
        dayStart = to;
    }
    InitializeWorkingTimeIntervals();
}

void CWfmScheduleTimeData::InitializeWorkingTimeIntervals()
{
    m_runs.RemoveAll();
    m_dayRuns.clear();
    const std::int64_t step = static_cast<std::int64_t>(m_length) * 60;
    CWfmTimeInterval period;
    for (INT_PTR d = 0; d < m_days.GetSize(); ++d) {
        boost::intrusive_ptr<CWfmTimeIntervalArray> dayRuns(new CWfmTimeIntervalArray);
        m_dayRuns[GetTimeDayStart(static_cast<int>(d)).GetTime()] = dayRuns;
        CWfmTimeInterval day;
        const CWfmWorkingIntervals& entries = m_days[d];
        for (int i = 0; i < entries.GetCount(); ++i) {
            const CQorTime t = entries.m_entries[i];
            if (t.IsValid()) {
                if (!period.m_start.IsValid())
                    period.m_start = t;
                if (!day.m_start.IsValid())
                    day.m_start = t;
                period.m_end = day.m_end = PlainSeconds(t, step);
            } else {
                if (period.m_end.IsValid()) {
                    m_runs.Add(period);
                    period.SetEmpty();
                }
                if (day.m_end.IsValid()) {
                    dayRuns->Add(day);
                    day.SetEmpty();
                }
            }
        }
        if (day.m_end.IsValid())
            dayRuns->Add(day);
    }
    if (period.m_end.IsValid())
        m_runs.Add(period);
}

int CWfmScheduleTimeData::GetIntervalIdx(const CQorTime& t) const
{
    if (m_length < 1)
        return 0;
    return static_cast<int>(((t.GetTime() - m_interval.m_start.GetTime()) / 60) / m_length);
}

int CWfmScheduleTimeData::GetDaytimeIntervalIdx(const CQorTime& t) const
{
    if (m_length < 1)
        return 0;
    return static_cast<int>(((t.GetTime() - DateOf(t).GetTime()) / 60) / m_length);
}

int CWfmScheduleTimeData::GetNbConfigDays() const
{
    return KwfmGetDaysCount(DateOf(m_interval.m_start), PlusDays(DateOf(m_interval.m_end), 1));
}

int CWfmScheduleTimeData::GeTotalIntervalsCount() const
{
    int total = 0;
    for (INT_PTR d = 0; d < m_days.GetSize(); ++d)
        total += m_days[d].GetCount();
    return total;
}

CQorTime CWfmScheduleTimeData::GetTimeDayStart(int day) const
{
    return PlusDays(DateOf(m_interval.m_start), day);
}

const CWfmWorkingIntervals& CWfmScheduleTimeData::GetWorkingIntervals(int day) const
{
    if (day < 0 || day >= m_days.GetSize())
        return m_emptyDay;
    return m_days[day];
}

const CWfmWorkingIntervals& CWfmScheduleTimeData::GetWorkingIntervals(const CQorTime& t) const
{
    return GetWorkingIntervals(TimeToDayIndex(t));
}

const CArray<CWfmTimeInterval>& CWfmScheduleTimeData::GetWorkingTimeIntervals(const CQorTime& dayStart) const
{
    auto it = m_dayRuns.find(dayStart.GetTime());
    if (it == m_dayRuns.end() || !it->second)
        return m_emptyRuns;
    return *it->second;
}

void CWfmScheduleTimeData::GetWorkingTimeIntervals(CArray<CWfmTimeInterval>& out, int fromMinute, int toMinute) const
{
    if (fromMinute == 0 && (toMinute == 0 || toMinute >= 1439)) {
        for (INT_PTR i = 0; i < m_runs.GetSize(); ++i)
            out.Add(m_runs[i]);
        return;
    }
    for (INT_PTR i = 0; i < m_runs.GetSize(); ++i) {
        const CWfmTimeInterval& run = m_runs[i];
        CQorTime cur = run.m_start;
        while (cur < run.m_end) {
            const CQorTime D = DateOf(cur);
            CWfmTimeInterval window;
            CQorTime next;
            if (toMinute < fromMinute) {
                const int c = cur.GetHour() * 60 + cur.GetMinute();
                if (toMinute < c) {
                    window.SetTimeInterval(wfm::PlusSeconds(D, fromMinute * 60), wfm::PlusSeconds(PlusDays(D, 1), toMinute * 60));
                    next = wfm::PlusSeconds(PlusDays(D, 1), fromMinute * 60);
                } else {
                    window.SetTimeInterval(wfm::PlusSeconds(PlusDays(D, -1), fromMinute * 60), wfm::PlusSeconds(D, toMinute * 60));
                    next = wfm::PlusSeconds(D, fromMinute * 60);
                }
            } else {
                window.SetTimeInterval(wfm::PlusSeconds(D, fromMinute * 60), wfm::PlusSeconds(D, toMinute * 60));
                next = wfm::PlusSeconds(PlusDays(D, 1), fromMinute * 60);
            }
            if (KwfmIntersectTimeInterval(window, run) && window.m_start != window.m_end)
                out.Add(window);
            if (next <= cur)
                break;
            cur = next;
        }
    }
}

int CWfmScheduleTimeData::GetWorkingInterval(const CQorTime& t, CWfmTimeInterval& out) const
{
    for (INT_PTR i = 0; i < m_runs.GetSize(); ++i) {
        if (m_runs[i].m_start <= t && t < m_runs[i].m_end) {
            out = m_runs[i];
            return 1;
        }
    }
    return 0;
}

int CWfmScheduleTimeData::MinutesToDayIndex(int minutes, int elapsed) const
{
    if (m_days.IsEmpty())
        return -1;
    const CQorTime t = elapsed ? PlainSeconds(m_interval.m_start, static_cast<std::int64_t>(minutes) * 60)
                               : wfm::PlusSeconds(m_interval.m_start, minutes * 60);
    return KwfmGetDaysCount(DateOf(m_interval.m_start), DateOf(t));
}

int CWfmScheduleTimeData::TimeToDayIndex(const CQorTime& t) const
{
    if (m_days.IsEmpty())
        return -1;
    return KwfmGetDaysCount(DateOf(m_interval.m_start), DateOf(t));
}

int CWfmScheduleTimeData::MinutesToIntervalIdx(int minutes, int elapsed, int fromEnd) const
{
    const int d = MinutesToDayIndex(minutes, elapsed);
    if (d < 0)
        return 0;
    const CQorTime D = PlusDays(DateOf(m_interval.m_start), d);
    if (!D.IsValid())
        return 0;
    const int dayLength = static_cast<int>((PlusDays(D, 1).GetTime() - D.GetTime()) / 60);
    const int within =
        std::min(minutes - static_cast<int>((D.GetTime() - m_interval.m_start.GetTime()) / 60), dayLength);
    if (d < m_days.GetSize())
        return m_days[d].MinutesToIntervalIdx(within, elapsed, fromEnd);
    const CWfmWorkingIntervals& last = m_days[m_days.GetSize() - 1];
    return last.GetIntervalStartIdx() + last.GetCount() + 10;
}

int CWfmScheduleTimeData::TimeToDuration(const CQorTime& t, int fromEnd) const
{
    return m_length *
           MinutesToIntervalIdx(static_cast<int>((t.GetTime() - m_interval.m_start.GetTime()) / 60), 1, fromEnd);
}

int CWfmScheduleTimeData::DayIdxToDuration(int day) const
{
    if (day < 0 || day >= m_days.GetSize())
        return -1;
    return m_days[day].GetIntervalStartIdx() * m_length;
}

CQorTime CWfmScheduleTimeData::MinutesToTime(int p, int isEnd) const
{
    if (m_length < 1)
        return Unset();
    for (INT_PTR d = 0; d < m_days.GetSize(); ++d) {
        const CWfmWorkingIntervals& day = m_days[d];
        const int s = day.GetIntervalStartIdx() * m_length;
        const int e = (day.GetIntervalStartIdx() + day.GetCount()) * m_length;
        if (!((s <= p && p < e) || (isEnd && p == e)))
            continue;
        const int k = (p - s) / m_length;
        if (!isEnd) {
            const CQorTime t = day.GetIntervalStartTime(k);
            return t.IsValid() ? t : Unset();
        }
        const CQorTime t = day.GetIntervalStartTime(std::max(k - 1, 0));
        if (!t.IsValid())
            return Unset();
        return PlainSeconds(t, static_cast<std::int64_t>(m_length) * 60);
    }
    return Unset();
}

CQorTime CWfmScheduleTimeData::AddDuration(const CQorTime& t, int minutes, int isEnd) const
{
    const int p = m_length * MinutesToIntervalIdx(static_cast<int>((t.GetTime() - m_interval.m_start.GetTime()) / 60), 1, 0) +
                  minutes;
    CQorTime r = MinutesToTime(p, isEnd);
    if (r.IsValid())
        return r;
    for (int i = 1; i <= 1439; ++i) {
        r = MinutesToTime(minutes > 0 ? p - i : p + i, isEnd);
        if (r.IsValid())
            return r;
    }
    return Unset();
}

void intrusive_ptr_add_ref(const CWfmScheduleTimeData* p)
{
    intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p));
}

void intrusive_ptr_release(const CWfmScheduleTimeData* p)
{
    intrusive_ptr_release(static_cast<const CReferenceCount*>(p));
}
