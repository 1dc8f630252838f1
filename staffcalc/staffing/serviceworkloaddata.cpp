#include "staffcalc/staffing/serviceworkloaddata.h"

#include <algorithm>
#include <cmath>

#include "staffcalc/staffing/servicedatastream.h"
#include "wfmmodel/core/wfmserialize.h"

namespace {

// Key, then at least a version byte.
constexpr unsigned kMinEntryBytes = 4 + 1;

int Apply(CKwfmWorkload& stored, const CKwfmWorkload& record)
{
    if (stored == record)
        return 0;
    stored = record;
    return 1;
}

CQorTime MonthStartOfKey(int key)
{
    return KwfmWorkloadDayTime(key / 100, key % 100, 0);
}

bool InPeriod(const CQorTime& t, const CWfmTimeInterval& period)
{
    return period.m_start.GetTime() <= t.GetTime() && t.GetTime() <= period.m_end.GetTime();
}

}  // namespace

CQorTime KwfmWorkloadDayTime(int year, int month, int day)
{
    try {
        CQorTime t;
        t.SetDateTime(CQorTime::NormalizeYear(year), std::clamp(month + 1, 1, 12), 1, 0, 0, 0);
        if (day != 0)
            t.AddDays(day);
        return t;
    } catch (...) {
        return GetINVALID_TIME();
    }
}

CQorError CServiceWorkloadDayData::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CServiceWorkloadDayData::Serialize0);
}

CQorError CServiceWorkloadDayData::Serialize0(CArchive& ar)
{
    CQorError err = m_workload.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return staffcalc::SerializeKeyedMap(
        ar, m_intervals, kMinEntryBytes, [] { return CKwfmWorkload(); },
        [&](CKwfmWorkload& w) { return w.SerializeQor(ar); });
}

CServiceWorkloadMonthData::CServiceWorkloadMonthData(const CServiceWorkloadMonthData& o)
    : CReferenceCount(), m_workload(o.m_workload)
{
    for (const auto& [key, day] : o.m_days)
        m_days[key] = day ? DayPtr(new CServiceWorkloadDayData(*day)) : DayPtr();
}

CQorError CServiceWorkloadMonthData::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CServiceWorkloadMonthData::Serialize0);
}

CQorError CServiceWorkloadMonthData::Serialize0(CArchive& ar)
{
    CQorError err = m_workload.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return staffcalc::SerializeServiceMap(ar, m_days, kMinEntryBytes);
}

CServiceWorkloadDayData& CServiceWorkloadMonthData::CreateDay(int day)
{
    DayPtr& slot = m_days[day];
    if (!slot)
        slot = new CServiceWorkloadDayData();
    return *slot;
}

const CServiceWorkloadDayData* CServiceWorkloadMonthData::FindDay(int day) const
{
    auto it = m_days.find(day);
    return it == m_days.end() ? nullptr : it->second.get();
}

CServiceStaffWorkloadData::CServiceStaffWorkloadData(const CServiceStaffWorkloadData& o)
    : CReferenceCount(), CGenericData(), m_modified(o.m_modified)
{
    for (const auto& [key, month] : o.m_months)
        m_months[key] = month ? MonthPtr(new CServiceWorkloadMonthData(*month)) : MonthPtr();
}

CQorError CServiceStaffWorkloadData::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CServiceStaffWorkloadData::Serialize0);
}

CQorError CServiceStaffWorkloadData::Serialize0(CArchive& ar)
{
    return staffcalc::SerializeServiceMap(ar, m_months, kMinEntryBytes);
}

const CKwfmWorkload& CServiceStaffWorkloadData::GetWorkloadMonth(int year, int month) const
{
    auto it = m_months.find(MonthKey(year, month));
    return it != m_months.end() && it->second ? it->second->m_workload : GetKWFM_STAFF_WORKLOAD_DEF();
}

const CKwfmWorkload& CServiceStaffWorkloadData::GetWorkloadDay(int year, int month, int day) const
{
    auto it = m_months.find(MonthKey(year, month));
    const CServiceWorkloadDayData* d = it != m_months.end() && it->second ? it->second->FindDay(day) : nullptr;
    return d ? d->m_workload : GetKWFM_STAFF_WORKLOAD_DEF();
}

const CKwfmWorkload& CServiceStaffWorkloadData::GetWorkloadDaytime(int year, int month, int day, int interval) const
{
    auto it = m_months.find(MonthKey(year, month));
    const CServiceWorkloadDayData* d = it != m_months.end() && it->second ? it->second->FindDay(day) : nullptr;
    if (!d)
        return GetKWFM_STAFF_WORKLOAD_DEF();
    auto found = d->m_intervals.find(interval);
    return found == d->m_intervals.end() ? GetKWFM_STAFF_WORKLOAD_DEF() : found->second;
}

CServiceStaffWorkloadData::MonthPtr CServiceStaffWorkloadData::CreateData(int year, int month)
{
    MonthPtr& slot = m_months[MonthKey(year, month)];
    if (!slot)
        slot = new CServiceWorkloadMonthData();
    return slot;
}

CServiceWorkloadDayData& CServiceStaffWorkloadData::Day(int year, int month, int day)
{
    return CreateData(year, month)->CreateDay(day);
}

int CServiceStaffWorkloadData::SetPredictedWorkloadMonth(int year, int month, int value)
{
    return Changed(CreateData(year, month)->m_workload.SetPredictedValue(value));
}

int CServiceStaffWorkloadData::SetActualWorkloadMonth(int year, int month, int value)
{
    return Changed(CreateData(year, month)->m_workload.SetActualValue(value));
}

int CServiceStaffWorkloadData::SetPredictedWorkloadDay(int year, int month, int day, int value)
{
    return Changed(Day(year, month, day).m_workload.SetPredictedValue(value));
}

int CServiceStaffWorkloadData::SetActualWorkloadDay(int year, int month, int day, int value)
{
    return Changed(Day(year, month, day).m_workload.SetActualValue(value));
}

int CServiceStaffWorkloadData::SetDaytimeValue(int year, int month, int day, int interval, int value,
                                               BOOL (CKwfmWorkload::*set)(int))
{
    auto& intervals = Day(year, month, day).m_intervals;
    auto it = intervals.find(interval);
    if (it != intervals.end())
        return Changed((it->second.*set)(value));
    // A fresh entry is kept only when the value sets it.
    CKwfmWorkload fresh;
    if (!(fresh.*set)(value))
        return 0;
    intervals.emplace(interval, fresh);
    return Changed(1);
}

int CServiceStaffWorkloadData::SetPredictedWorkloadDaytime(int year, int month, int day, int interval, int value)
{
    return SetDaytimeValue(year, month, day, interval, value, &CKwfmWorkload::SetPredictedValue);
}

int CServiceStaffWorkloadData::SetActualWorkloadDaytime(int year, int month, int day, int interval, int value)
{
    return SetDaytimeValue(year, month, day, interval, value, &CKwfmWorkload::SetActualValue);
}

int CServiceStaffWorkloadData::SetWorkloadMonth(int year, int month, const CKwfmWorkload& record)
{
    return Changed(Apply(CreateData(year, month)->m_workload, record));
}

int CServiceStaffWorkloadData::SetWorkloadDay(int year, int month, int day, const CKwfmWorkload& record)
{
    return Changed(Apply(Day(year, month, day).m_workload, record));
}

int CServiceStaffWorkloadData::SetWorkloadDaytime(int year, int month, int day, int interval,
                                                  const CKwfmWorkload& record)
{
    auto& intervals = Day(year, month, day).m_intervals;
    if (record == GetKWFM_STAFF_WORKLOAD_DEF())
        return Changed(intervals.erase(interval) ? 1 : 0);
    auto it = intervals.find(interval);
    if (it == intervals.end()) {
        intervals.emplace(interval, record);
        return Changed(1);
    }
    return Changed(Apply(it->second, record));
}

// Months from `key` on, in key order.
template <class Visit>
void CServiceStaffWorkloadData::ForEachMonthFrom(int key, Visit visit)
{
    for (auto it = m_months.lower_bound(key); it != m_months.end(); ++it)
        if (it->second)
            visit(it->first, *it->second);
}

void CServiceStaffWorkloadData::RemoveUserMonthlyWorkload(int year, int month, int actual)
{
    ForEachMonthFrom(MonthKey(year, month),
                     [&](int, CServiceWorkloadMonthData& m) { Changed(m.m_workload.SetUserValue(-1, actual)); });
}

void CServiceStaffWorkloadData::RemoveUserDailyWorkload(int year, int month, int day, int actual)
{
    const int first = MonthKey(year, month);
    ForEachMonthFrom(first, [&](int key, CServiceWorkloadMonthData& m) {
        for (auto it = m.m_days.lower_bound(key == first ? day : 0); it != m.m_days.end(); ++it)
            if (it->second)
                Changed(it->second->m_workload.SetUserValue(-1, actual));
    });
}

void CServiceStaffWorkloadData::RemoveUserDaytimeWorkload(int year, int month, int day, int interval, int actual)
{
    const int first = MonthKey(year, month);
    ForEachMonthFrom(first, [&](int key, CServiceWorkloadMonthData& m) {
        for (auto it = m.m_days.lower_bound(key == first ? day : 0); it != m.m_days.end(); ++it) {
            if (!it->second)
                continue;
            auto& intervals = it->second->m_intervals;
            const bool firstDay = key == first && it->first == day;
            for (auto i = intervals.lower_bound(firstDay ? interval : 0); i != intervals.end(); ++i)
                Changed(i->second.SetUserValue(-1, actual));
        }
    });
}

void CServiceStaffWorkloadData::RemoveWorkloadMonthly(int year, int month)
{
    ForEachMonthFrom(MonthKey(year, month), [&](int, CServiceWorkloadMonthData& m) {
        Changed(Apply(m.m_workload, GetKWFM_STAFF_WORKLOAD_DEF()));
    });
}

void CServiceStaffWorkloadData::RemoveWorkloadDaily(int year, int month, int day)
{
    const int first = MonthKey(year, month);
    ForEachMonthFrom(first, [&](int key, CServiceWorkloadMonthData& m) {
        for (auto it = m.m_days.lower_bound(key == first ? day : 0); it != m.m_days.end(); ++it)
            if (it->second)
                Changed(Apply(it->second->m_workload, GetKWFM_STAFF_WORKLOAD_DEF()));
    });
}

void CServiceStaffWorkloadData::RemoveWorkloadDaytime(int year, int month, int day, int interval)
{
    const int first = MonthKey(year, month);
    ForEachMonthFrom(first, [&](int key, CServiceWorkloadMonthData& m) {
        for (auto it = m.m_days.lower_bound(key == first ? day : 0); it != m.m_days.end(); ++it) {
            if (!it->second)
                continue;
            auto& intervals = it->second->m_intervals;
            const bool firstDay = key == first && it->first == day;
            auto from = intervals.lower_bound(firstDay ? interval : 0);
            Changed(from != intervals.end() ? 1 : 0);
            intervals.erase(from, intervals.end());
        }
    });
}

void CServiceStaffWorkloadData::RemoveActualMonthlyWorkload(const CWfmTimeInterval& period)
{
    for (auto& [key, month] : m_months)
        if (month && InPeriod(MonthStartOfKey(key), period))
            Changed(month->m_workload.SetActualValue(-1));
}

// The days of the months whose first day lies in the period that
// themselves start in it.
template <class Visit>
void CServiceStaffWorkloadData::ForEachDayInPeriod(const CWfmTimeInterval& period, Visit visit)
{
    for (auto& [key, month] : m_months) {
        if (!month || !InPeriod(MonthStartOfKey(key), period))
            continue;
        for (auto& [dayKey, day] : month->m_days)
            if (day && InPeriod(KwfmWorkloadDayTime(key / 100, key % 100, dayKey), period))
                visit(*day);
    }
}

void CServiceStaffWorkloadData::RemoveActualDailyWorkload(const CWfmTimeInterval& period)
{
    ForEachDayInPeriod(period, [&](CServiceWorkloadDayData& day) { Changed(day.m_workload.SetActualValue(-1)); });
}

void CServiceStaffWorkloadData::RemoveActualDaytimeWorkload(const CWfmTimeInterval& period)
{
    ForEachDayInPeriod(period, [&](CServiceWorkloadDayData& day) {
        for (auto& [i, w] : day.m_intervals)
            Changed(w.SetActualValue(-1));
    });
}

void CServiceStaffWorkloadData::ComputeWorkloadStatMonth(const CQorTime& start, const CQorTime& end,
                                                         const CQorTime& reference,
                                                         CKwfmWorkloadStatistics& stats) const
{
    // Months beyond a century of planning are not looked at.
    constexpr int kMaxMonths = 1200;
    long long total = 0;
    int n = 0;
    CQorTime t = start;
    for (int k = 0; k < kMaxMonths && t.GetTime() <= end.GetTime(); ++k) {
        const int actual = t.GetTime() < reference.GetTime() ? 1 : 0;
        const int value = GetWorkloadMonth(t.GetYear(), t.GetMonth() - 1).GetWorkload(actual);
        if (value > 0) {
            total += value;
            ++n;
        }
        try {
            t = start;
            t.AddMonths(k + 1);
        } catch (...) {
            break;
        }
    }
    stats.m_first = static_cast<int>(std::min<long long>(total, 0x7fffffff));
    stats.m_second = n > 0 ? static_cast<int>(std::trunc(static_cast<double>(total) / n + 0.5)) : -1;
}
