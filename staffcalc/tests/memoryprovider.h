#pragma once
// A daily workload provider over history and months held in memory, for the
// analysis tests.
#include <cstdint>
#include <map>

#include "staffcalc/forecast/workloadprovider.h"

namespace stafftest {

// History and months held in memory: actual values before the reference
// day, predicted from it on.
class MemoryProvider : public CKwfmDailyWorkloadDataProvider
{
public:
    using CKwfmDailyWorkloadDataProvider::CKwfmDailyWorkloadDataProvider;

    void SetDay(const CQorTime& day, int value)
    {
        CKwfmWorkload& w = m_days[day.GetTime()];
        w.m_actual = value;
        w.m_predicted = value;
    }
    void SetMonth(const CQorTime& month, int value) { m_months[month.GetTime()].m_predicted = value; }
    // Every day of [from, to) by weekday (0 = Sunday).
    void Fill(const CQorTime& from, const CQorTime& to, const int (&byWeekday)[7])
    {
        for (CQorTime d = from; d.GetTime() < to.GetTime(); d.AddDays(1))
            SetDay(d, byWeekday[d.GetDayOfWeek() - 1]);
    }

    const CKwfmWorkload& GetMonthWorkload(const CQorTime& month) const override { return Find(m_months, month); }
    const CKwfmWorkload& GetDayWorkload(const CQorTime& day) const override { return Find(m_days, day); }

private:
    static const CKwfmWorkload& Find(const std::map<std::int64_t, CKwfmWorkload>& map, const CQorTime& t)
    {
        static const CKwfmWorkload empty;
        auto it = map.find(t.GetTime());
        return it == map.end() ? empty : it->second;
    }
    std::map<std::int64_t, CKwfmWorkload> m_days;
    std::map<std::int64_t, CKwfmWorkload> m_months;
};

}  // namespace stafftest
