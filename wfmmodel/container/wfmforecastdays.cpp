#include "wfmmodel/container/wfmforecastdays.h"

#include <algorithm>

#include "wfmmodel/container/wfmdatacontainer.h"

namespace {

CQorTime PlusDays(CQorTime t, int days)
{
    t.AddDays(days);
    return t;
}

CQorTime PlusMonths(CQorTime t, int months)
{
    t.AddMonths(months);
    return t;
}

bool Covers(const CQorTime& from, const CQorTime& to, const CQorTime& t, CWfmTimeInterval* out)
{
    if (!(from <= t && t < to))
        return false;
    if (out)
        *out = CWfmTimeInterval(from, to);
    return true;
}

}  // namespace

// --- the day rule

BOOL CWfmForecastCampaignDays::operator==(const CWfmForecastCampaignDays& o) const
{
    return m_type == o.m_type && m_month == o.m_month && m_day == o.m_day && m_weekday == o.m_weekday &&
           m_weekOffset == o.m_weekOffset && m_days == o.m_days;
}

CQorTime CWfmForecastCampaignDays::GetTimeStart(int year, QOR_DAYCAST_CAMPAIGN_DAYS_TYPE type, int month, int day,
                                                int weekday, int weekOffset)
{
    month = std::clamp(month, 1, 12);
    if (type == KWFM_CAMPAIGN_DAYS_DATE)
        return CQorTime(year, month, std::clamp(day, 1, 31), 0, 0, 0);
    if (type == KWFM_CAMPAIGN_DAYS_NTH_WEEKDAY) {
        CQorTime t(year, month, 1, 0, 0, 0);
        const int w = t.GetDayOfWeek();
        t.AddDays(((weekday - w) % 7 + 7) % 7 + weekOffset * 7);
        return t;
    }
    if (type == KWFM_CAMPAIGN_DAYS_NTH_LAST_WEEKDAY) {
        CQorTime t(year, month, 1, 0, 0, 0);
        t.AddMonths(1);
        t.AddDays(-1);
        const int w = t.GetDayOfWeek();
        t.AddDays(-(((w - weekday) % 7 + 7) % 7) - weekOffset * 7);
        return t;
    }
    return CQorTime();
}

BOOL CWfmForecastCampaignDays::IsTimeInInterval(const CQorTime& t, CWfmTimeInterval* out) const
{
    if (m_type == KWFM_CAMPAIGN_DAYS_EVERY_WEEKDAY) {
        if (t.GetMonth() != m_month || t.GetDayOfWeek() != m_weekday)
            return FALSE;
        if (out)
            *out = CWfmTimeInterval(t, t);
        return TRUE;
    }
    const CQorTime start = GetTimeStart(t.GetYear(), m_type, m_month, m_day, m_weekday, m_weekOffset);
    if (!start.IsValid())
        return FALSE;
    const CQorTime end = PlusDays(start, m_days);
    return Covers(std::min(start, end), std::max(start, end), t, out) ? TRUE : FALSE;
}

CQorError CWfmForecastCampaignDays::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmForecastCampaignDays::Serialize0);
}

CQorError CWfmForecastCampaignDays::Serialize0(CArchive& ar)
{
    for (int* f : {&m_type, &m_month, &m_day, &m_weekday, &m_weekOffset, &m_days})
        wfm::ArchiveInt(ar, *f);
    return CQorErrorOKClass();
}

// --- campaigns

CWfmForecastCampaign& CWfmForecastCampaign::operator=(const CWfmForecastCampaign& o)
{
    if (this != &o) {
        m_name = o.m_name;
        m_creator = o.m_creator;
        m_enabled = o.m_enabled;
        m_rule = o.m_rule;
        m_factors = o.m_factors;
        m_intervals.Copy(o.m_intervals);
    }
    return *this;
}

int CWfmForecastCampaign::operator==(const CWfmForecastCampaign& o) const
{
    if (this == &o)
        return 1;
    return m_name == o.m_name && m_creator == o.m_creator && m_enabled == o.m_enabled && m_rule == o.m_rule &&
           m_factors == o.m_factors && wfm::SameSizeAllFound(m_intervals, o.m_intervals);
}

BOOL CWfmForecastCampaign::CheckCampaignDay(const CQorTime& t, CWfmTimeInterval* out) const
{
    if (m_rule.IsValid())
        return m_rule.IsTimeInInterval(t, out);
    for (INT_PTR i = 0; i < m_intervals.GetSize(); ++i) {
        if (m_intervals[i].m_start <= t && t <= m_intervals[i].m_end) {
            if (out)
                *out = m_intervals[i];
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CWfmForecastCampaign::ValidateTimeIntervals(const CQorTime& reference)
{
    BOOL removed = FALSE;
    for (INT_PTR i = m_intervals.GetSize() - 1; i >= 0; --i) {
        if (reference >= m_intervals[i].m_end) {
            m_intervals.RemoveAt(i);
            removed = TRUE;
        }
    }
    return removed;
}

CQorError CWfmForecastCampaign::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmForecastCampaign::Serialize0);
}

CQorError CWfmForecastCampaign::Serialize0(CArchive& ar)
{
    CQorError err = wfm::SerializeValueArray(ar, m_intervals);
    if (err.IsFailed() || (err = m_rule.SerializeQor(ar)).IsFailed() || (err = m_factors.SerializeQor(ar)).IsFailed())
        return err;
    wfm::ArchiveString(ar, m_name);
    wfm::ArchiveInt(ar, m_creator);
    wfm::ArchiveInt(ar, m_enabled);
    return CQorErrorOKClass();
}

// --- holidays

CWfmForecastHoliday& CWfmForecastHoliday::operator=(const CWfmForecastHoliday& o)
{
    if (this != &o) {
        m_legalHoliday = o.m_legalHoliday;
        m_creator = o.m_creator;
        m_enabled = o.m_enabled;
        m_daysBefore = o.m_daysBefore;
        m_daysAfter = o.m_daysAfter;
        m_factors = o.m_factors;
    }
    return *this;
}

int CWfmForecastHoliday::operator==(const CWfmForecastHoliday& o) const
{
    return this == &o || (m_legalHoliday == o.m_legalHoliday && m_creator == o.m_creator &&
                          m_daysBefore == o.m_daysBefore && m_daysAfter == o.m_daysAfter &&
                          m_factors == o.m_factors && m_enabled == o.m_enabled);
}

void CWfmForecastHoliday::SetDaysBefore(int days)
{
    if (days < 0)
        return;
    m_factors.ShiftDays(days - m_daysBefore);
    m_daysBefore = days;
}

BOOL CWfmForecastHoliday::CheckHolidayDay(const CQorTime& t, const CWorkforceDataContainer& data,
                                          CWfmTimeInterval* out) const
{
    const auto holidays = data.GetLegalHolidays();
    if (!holidays)
        return FALSE;
    const auto holiday = holidays->GetLegalHoliday(m_legalHoliday);
    if (!holiday || !holiday->GetLHIsEnabled())
        return FALSE;
    const CLegalHolidayPeriodArray& periods = holiday->GetPeriods();
    for (INT_PTR i = 0; i < periods.GetSize(); ++i) {
        const CQorTime& ps = periods[i].GetLHStartDate();
        const CQorTime& pe = periods[i].GetLHEndDate();
        if (holiday->GetLHType() == KWFM_HOLIDAY_YEARLY) {
            const int y = t.GetYear();
            const CQorTime start = PlusDays(CQorTime(y, ps.GetMonth(), ps.GetDay(), 0, 0, 0), -m_daysBefore);
            const CQorTime end = PlusDays(CQorTime(y, pe.GetMonth(), pe.GetDay(), 0, 0, 0), m_daysAfter + 1);
            if (start <= end) {
                if (Covers(start, end, t, out))
                    return TRUE;
            } else if (t < end) {
                if (out)
                    *out = CWfmTimeInterval(PlusMonths(start, -12), end);
                return TRUE;
            } else if (t >= start) {
                if (out)
                    *out = CWfmTimeInterval(start, PlusMonths(end, 12));
                return TRUE;
            }
        } else if (Covers(PlusDays(ps, -m_daysBefore), PlusDays(pe, m_daysAfter), t, out)) {
            return TRUE;
        }
    }
    return FALSE;
}

CQorError CWfmForecastHoliday::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmForecastHoliday::Serialize0);
}

CQorError CWfmForecastHoliday::Serialize0(CArchive& ar)
{
    CQorError err = m_factors.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    for (int* f : {&m_legalHoliday, &m_creator, &m_daysBefore, &m_daysAfter, &m_enabled})
        wfm::ArchiveInt(ar, *f);
    return CQorErrorOKClass();
}

// --- local peaks

CQorError CWfmForecastLocalPeak::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmForecastLocalPeak::Serialize0);
}

CQorError CWfmForecastLocalPeak::Serialize0(CArchive& ar)
{
    wfm::ArchiveTime(ar, m_time);
    wfm::ArchiveInt(ar, m_creator);
    wfm::ArchiveInt(ar, m_enabled);
    return CQorErrorOKClass();
}
