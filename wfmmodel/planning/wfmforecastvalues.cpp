#include "wfmmodel/planning/wfmforecastvalues.h"

#include "baselib/sysinfo/utils.h"
#include "wfmmodel/core/wfmconstants.h"

namespace {

CWfmTimeInterval Unset()
{
    CWfmTimeInterval none;
    none.m_start = none.m_end = GetKWFM_INVALID_TIME();
    return none;
}

}  // namespace

CWfmTimeInterval CWfmForecastHistoryPeriod::GetHistoryPeriodDaily(const CQorTime& day, int monthDays,
                                                                   int sameWeekday) const
{
    if (m_count <= 0)
        return Unset();
    CQorTime start = day;
    if (m_kind == 0)
        start.AddMonths(-12 * m_count);
    else if (m_kind == 1)
        start.AddMonths(-m_count);
    else if (m_kind == 2)
        start.AddDays(-7 * m_count);
    CQorTime end = start;
    if (monthDays) {
        CQorTime first(day.GetYear(), day.GetMonth(), 1, 0, 0, 0);
        CQorTime next = first;
        next.AddMonths(1);
        end.AddDays(KwfmGetDaysCount(first, next));
    } else {
        end.AddMonths(1);
    }
    if (sameWeekday) {
        const int w = day.GetDayOfWeek();
        const int v = start.GetDayOfWeek();
        if (w >= 1 && w <= 7) {
            const int back = ((v - w) % 7 + 7) % 7;
            start.AddDays(-back);
            end.AddDays(-back);
        }
    }
    return CWfmTimeInterval(start, end);
}

CWfmTimeInterval CWfmForecastHistoryPeriod::GetHistoryPeriodDaytime(const CQorTime& day, int firstWeekday) const
{
    if (m_count <= 0 || m_kind < 0 || m_kind > 2)
        return Unset();
    CQorTime start, end;
    if (m_kind == 2) {
        CUtils::GetCurrentWeek(day, start, end, firstWeekday, TRUE);
        start.AddDays(-7 * m_count);
        end = start;
        end.AddDays(7);
    } else {
        start = CQorTime(day.GetYear(), day.GetMonth(), 1, 0, 0, 0);
        start.AddMonths(m_kind == 0 ? -12 * m_count : -m_count);
        end = start;
        end.AddMonths(1);
    }
    return CWfmTimeInterval(start, end);
}

CQorError CWfmForecastHistoryPeriod::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmForecastHistoryPeriod::Serialize0);
}

CQorError CWfmForecastHistoryPeriod::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_kind);
    wfm::ArchiveInt(ar, m_count);
    return CQorErrorOKClass();
}

CWfmForecastHistoryParams& CWfmForecastHistoryParams::operator=(const CWfmForecastHistoryParams& o)
{
    if (this != &o)
        m_periods.Copy(o.m_periods);
    return *this;
}

BOOL CWfmForecastHistoryParams::operator==(const CWfmForecastHistoryParams& o) const
{
    return wfm::SameSizeAllFound(m_periods, o.m_periods) ? TRUE : FALSE;
}

void CWfmForecastHistoryParams::GetHistoryPeriodsDaily(const CQorTime& day, int monthDays, int sameWeekday,
                                                       CArray<CWfmTimeInterval>& out) const
{
    for (INT_PTR i = 0; i < m_periods.GetSize(); ++i) {
        const CWfmTimeInterval p = m_periods[i].GetHistoryPeriodDaily(day, monthDays, sameWeekday);
        if (p.IsValid())
            out.Add(p);
    }
}

void CWfmForecastHistoryParams::GetHistoryPeriodsDaytime(const CQorTime& day, int firstWeekday,
                                                         CArray<CWfmTimeInterval>& out) const
{
    for (INT_PTR i = 0; i < m_periods.GetSize(); ++i) {
        const CWfmTimeInterval p = m_periods[i].GetHistoryPeriodDaytime(day, firstWeekday);
        if (p.IsValid())
            out.Add(p);
    }
}

CQorError CWfmForecastHistoryParams::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeValueArray(ar, m_periods);
    });
}

int CKwfmWorkload::GetWorkload(int actual) const
{
    if (!actual)
        return m_userForecast != -1 ? m_userForecast : m_predicted;
    if (m_userActual != -1)
        return m_userActual;
    if (m_actual != -1)
        return m_actual < 0 ? 0 : m_actual;
    return m_predicted;
}

BOOL CKwfmWorkload::SetUserValue(int v, int actual)
{
    if (v == m_actual || (v == m_predicted && m_actual == -1))
        v = -1;
    return Store(actual ? m_userActual : m_userForecast, v);
}

CQorError CKwfmWorkload::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CKwfmWorkload::Serialize0,
                                  &CKwfmWorkload::Serialize1);
}

CQorError CKwfmWorkload::Serialize0(CArchive& ar)
{
    for (int* f : {&m_predicted, &m_userForecast, &m_actual})
        wfm::ArchiveInt(ar, *f);
    return CQorErrorOKClass();
}

CQorError CKwfmWorkload::Serialize1(CArchive& ar)
{
    Serialize0(ar);
    wfm::ArchiveInt(ar, m_userActual);
    return CQorErrorOKClass();
}

BOOL CKwfmFactor::SetUserValue(double x)
{
    if (wfm::Equal4(x, m_predicted)) {
        if (m_user == 0.0)
            return FALSE;
        m_user = 0.0;
        return TRUE;
    }
    if (wfm::Equal4(x, m_user))
        return FALSE;
    m_user = x;
    return TRUE;
}

BOOL CKwfmFactor::SetPredictedValue(double x)
{
    if (wfm::Equal4(x, m_predicted))
        return FALSE;
    m_predicted = x;
    if (wfm::Equal4(m_user, m_predicted))
        m_user = 0.0;
    return TRUE;
}

CQorError CKwfmFactor::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CKwfmFactor::Serialize0);
}

CQorError CKwfmFactor::Serialize0(CArchive& ar)
{
    wfm::ArchiveDouble(ar, m_user);
    wfm::ArchiveDouble(ar, m_predicted);
    return CQorErrorOKClass();
}

CQorError CKwfmDaycastParamID::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CKwfmDaycastParamID::Serialize0);
}

CQorError CKwfmDaycastParamID::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_user);
    wfm::ArchiveInt(ar, m_computed);
    return CQorErrorOKClass();
}

const CKwfmWorkload& GetKWFM_STAFF_WORKLOAD_DEF()
{
    static const CKwfmWorkload value;
    return value;
}

const CKwfmFactor& GetKWFM_STAFF_FACTOR_DEF()
{
    static const CKwfmFactor value;
    return value;
}

const CKwfmDaycastParamID& GetKWFM_STAFF_DAYCAST_PARAM_ID_DEF()
{
    static const CKwfmDaycastParamID value;
    return value;
}
