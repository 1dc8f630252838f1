#include "wfmmodel/planning/wfmdayid.h"

#include <algorithm>
#include <utility>

BOOL CWfmDayIdentifier::IsSameDayID(int id) const
{
    if ((m_kind == KWFM_DAY_WEEKDAY || m_kind == KWFM_DAY_DAYTYPE || m_kind == KWFM_DAY_LEGAL_HOLIDAY) && m_value == -1)
        return id != -1;
    return id == m_value;
}

CQorError CWfmDayIdentifier::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmDayIdentifier::Serialize0,
                                  &CWfmDayIdentifier::Serialize1);
}

CQorError CWfmDayIdentifier::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_kind);
    wfm::ArchiveInt(ar, m_value);
    return CQorErrorOKClass();
}

CQorError CWfmDayIdentifier::Serialize1(CArchive& ar)
{
    Serialize0(ar);
    wfm::ArchiveInt(ar, m_repetitionType);
    wfm::ArchiveInt(ar, m_repetitionCount);
    return CQorErrorOKClass();
}

void CWfmDayInterval::SetStart(int minute)
{
    m_start = std::clamp(minute, 0, 1439);
    if (m_start > m_end)
        std::swap(m_start, m_end);
}

void CWfmDayInterval::SetEnd(int minute)
{
    m_end = std::clamp(minute, 0, 1439);
    if (m_start > m_end)
        std::swap(m_start, m_end);
}

BOOL CWfmDayInterval::operator>(const CWfmDayInterval& o) const
{
    if (m_day != o.m_day)
        return m_day > o.m_day;
    return m_start > o.m_start || (m_start == o.m_start && m_end > o.m_end);
}

CQorError CWfmDayInterval::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmDayInterval::Serialize0);
}

CQorError CWfmDayInterval::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_start);
    wfm::ArchiveInt(ar, m_end);
    return m_day.SerializeQor(ar);
}

CQorError CWfmDayConstraint::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmDayConstraint::Serialize0,
                                  &CWfmDayConstraint::Serialize1);
}

CQorError CWfmDayConstraint::Serialize0(CArchive& ar)
{
    CQorError err = m_interval.GetDayID().SerializeQor(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_constraint);
    return CQorErrorOKClass();
}

CQorError CWfmDayConstraint::Serialize1(CArchive& ar)
{
    CQorError err = m_interval.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_constraint);
    return CQorErrorOKClass();
}

CQorError CWfmDayIntervalPreference::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return Serialize1(ar);
    });
}
