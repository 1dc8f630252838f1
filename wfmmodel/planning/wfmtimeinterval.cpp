#include "wfmmodel/planning/wfmtimeinterval.h"

#include <algorithm>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/planning/wfmdayid.h"

namespace wfm {

CQorTime PlusDays(const CQorTime& t, int days)
{
    CQorTime r = t;
    try {
        r.AddDays(days);
    } catch (const CHResultException&) {
        r = CQorTime(t.GetTime() + static_cast<std::int64_t>(days) * 86400);
    }
    return r;
}

CQorTime PlusMonths(const CQorTime& t, int months)
{
    CQorTime r = t;
    try {
        r.AddMonths(months);
    } catch (const CHResultException&) {
    }
    return r;
}

CQorTime DateOf(const CQorTime& t)
{
    try {
        return t.GetDate();
    } catch (const CHResultException&) {
        return t;
    }
}

CQorTime PlusSeconds(const CQorTime& t, int seconds)
{
    CQorTime r = t;
    try {
        r.AddSeconds(seconds);
    } catch (const CHResultException&) {
        r = CQorTime(t.GetTime() + seconds);
    }
    return r;
}

}  // namespace wfm

CWfmTimeInterval::CWfmTimeInterval() : m_start(GetKWFM_INVALID_TIME()), m_end(GetKWFM_INVALID_TIME()) {}

CWfmTimeInterval::CWfmTimeInterval(const CQorTime& a, const CQorTime& b)
{
    SetTimeInterval(a, b);
}

void CWfmTimeInterval::SetEmpty()
{
    m_start = m_end = GetKWFM_INVALID_TIME();
}

void CWfmTimeInterval::SetTimeInterval(const CQorTime& a, const CQorTime& b)
{
    m_start = std::min(a, b);
    m_end = std::max(a, b);
}

BOOL CWfmTimeInterval::OverlapTimeIntervals(const CWfmTimeInterval& o) const
{
    return std::max(m_start, o.m_start) < std::min(m_end, o.m_end);
}

void CWfmTimeInterval::AddTimeInterval(const CWfmTimeInterval& o)
{
    if (!o.m_start.IsValid() || !o.m_end.IsValid())
        return;
    if (!m_start.IsValid() || !m_end.IsValid()) {
        SetTimeInterval(o.m_start, o.m_end);
        return;
    }
    m_start = std::min({m_start, o.m_start, o.m_end});
    m_end = std::max({m_end, o.m_start, o.m_end});
}

int CWfmTimeInterval::GetDaysCount() const
{
    const CQorTime last = wfm::PlusDays(wfm::PlusSeconds(m_end, -1), 1);
    return KwfmGetDaysCount(wfm::DateOf(m_start), wfm::DateOf(last));
}

CQorError CWfmTimeInterval::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmTimeInterval::Serialize0);
}

CQorError CWfmTimeInterval::Serialize0(CArchive& ar)
{
    wfm::ArchiveTime(ar, m_start);
    wfm::ArchiveTime(ar, m_end);
    return CQorErrorOKClass();
}

// --- consecutive days

CWfmConsecutiveDays::CWfmConsecutiveDays(const CQorTime& a, const CQorTime& b)
{
    SetTimes(a, b);
}

CWfmConsecutiveDays::CWfmConsecutiveDays(const CQorTime& start, int days)
{
    SetTimes(start, wfm::PlusDays(start, days));
}

void CWfmConsecutiveDays::SetTimes(const CQorTime& a, const CQorTime& b)
{
    m_first = wfm::DateOf(std::min(a, b));
    m_last = wfm::DateOf(std::max(a, b));
}

namespace {
constexpr unsigned kDaysBits = 11, kYearBits = 12, kMonthBits = 4;
}

void CWfmConsecutiveDays::FillDayIdentifier(CWfmDayIdentifier& id) const
{
    const unsigned days = static_cast<unsigned>(KwfmGetDaysCount(m_first, m_last)) & 0x7FFu;
    std::tm parts{};
    unsigned year = 0, month = 0, day = 0;
    if (m_first.GetLocalTm(parts)) {
        year = static_cast<unsigned>(parts.tm_year + 1900) & 0xFFFu;
        month = static_cast<unsigned>(parts.tm_mon + 1) & 0xFu;
        day = static_cast<unsigned>(parts.tm_mday) & 0x1Fu;
    }
    const std::uint32_t value = days | (year << kDaysBits) | (month << (kDaysBits + kYearBits)) |
                                (day << (kDaysBits + kYearBits + kMonthBits));
    id.m_kind = KWFM_DAY_CONSECUTIVE;
    id.m_value = static_cast<int>(value);
    id.m_repetitionType = m_repetition;
    id.m_repetitionCount = m_count;
}

CWfmDayIdentifier CWfmConsecutiveDays::GetDayIdentifier() const
{
    CWfmDayIdentifier id(KWFM_DAY_EMPTY, -1);
    FillDayIdentifier(id);
    return id;
}

CWfmConsecutiveDays::CWfmConsecutiveDays(const CWfmDayIdentifier& id)
    : m_repetition(id.m_repetitionType), m_count(id.m_repetitionCount)
{
    const std::uint32_t v = static_cast<std::uint32_t>(id.m_value);
    const int days = static_cast<int>(v & 0x7FFu);
    int year = static_cast<int>((v >> kDaysBits) & 0xFFFu);
    int month = static_cast<int>((v >> (kDaysBits + kYearBits)) & 0xFu);
    int day = static_cast<int>((v >> (kDaysBits + kYearBits + kMonthBits)) & 0x1Fu);
    year = CQorTime::NormalizeYear(year);
    month = std::max(month, 1);
    day = std::max(day, 1);
    CQorTime first;
    try {
        first.SetDateTime(year, month, day, 0, 0, 0);
    } catch (const CHResultException&) {
        first = GetKWFM_INVALID_TIME();
    }
    m_first = first;
    m_last = wfm::PlusDays(first, days);
}

BOOL CWfmConsecutiveDays::GetIntervalIntersect(const CWfmTimeInterval& probe, CWfmTimeInterval& out) const
{
    const int n = std::max(m_count, 1);
    const CQorTime afterLast = wfm::PlusDays(m_last, 1);
    if (probe.m_end <= m_first)
        return FALSE;
    switch (m_repetition) {
    case KWFM_REPEAT_DAILY:
    case KWFM_REPEAT_WEEKLY: {
        const int d = KwfmGetDaysCount(m_first, probe.m_start);
        int k = m_repetition == KWFM_REPEAT_DAILY ? d - d % n : 7 * n * (d / (7 * n));
        k = std::max(k, 0);
        out.m_start = wfm::PlusDays(m_first, k);
        out.m_end = wfm::PlusDays(afterLast, k);
        return TRUE;
    }
    case KWFM_REPEAT_MONTHLY: {
        if (probe.m_start < m_first)
            return FALSE;
        // Months from the first day to the probe, then back off while past it.
        std::tm a{}, b{};
        int k = 0;
        if (m_first.GetLocalTm(a) && probe.m_start.GetLocalTm(b))
            k = std::max(0, ((b.tm_year - a.tm_year) * 12 + (b.tm_mon - a.tm_mon)) / n);
        while (k > 0 && wfm::PlusMonths(m_first, k * n) > probe.m_start)
            --k;
        out.m_start = wfm::PlusMonths(m_first, k * n);
        out.m_end = wfm::PlusMonths(afterLast, k * n);
        return TRUE;
    }
    default: {
        const CWfmTimeInterval block(m_first, afterLast);
        if (!block.OverlapTimeIntervals(probe))
            return FALSE;
        out = block;
        return TRUE;
    }
    }
}

BOOL CWfmConsecutiveDays::IsTimeInInterval(const CQorTime& t) const
{
    const CWfmTimeInterval probe(t, wfm::PlusDays(t, 1));
    CWfmTimeInterval out;
    return GetIntervalIntersect(probe, out) && out.IsTimeInInterval(t);
}
