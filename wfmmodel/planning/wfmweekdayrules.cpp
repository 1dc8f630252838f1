#include "wfmmodel/planning/wfmweekdayrules.h"

CWfmAutoScheduleWeekdayBase::CWfmAutoScheduleWeekdayBase(const CWfmDayIdentifier& day,
                                                         const CWfmHumanResIdentifier& target)
    : m_key(-1), m_day(day)
{
    m_targets.AddUnique(target);
}

int CWfmAutoScheduleWeekdayBase::operator==(const CWfmAutoScheduleWeekdayBase& o) const
{
    return this == &o || (m_key == o.m_key && m_active == o.m_active && m_day == o.m_day && m_targets == o.m_targets);
}

CQorError CWfmAutoScheduleWeekdayBase::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAutoScheduleWeekdayBase::Serialize0,
                                  &CWfmAutoScheduleWeekdayBase::Serialize1);
}

CQorError CWfmAutoScheduleWeekdayBase::Serialize0(CArchive& ar)
{
    CQorError err = m_day.SerializeQor(ar);
    return err.IsFailed() ? err : m_targets.SerializeQor(ar);
}

CQorError CWfmAutoScheduleWeekdayBase::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_key);
    wfm::ArchiveInt(ar, m_active);
    return CQorErrorOKClass();
}

CQorError CWfmAutoScheduleWeekdayBase::SerializeWithOwn(CArchive& ar, BYTE current,
                                                        const std::function<CQorError(int)>& own)
{
    CQorError err = CWfmAutoScheduleWeekdayBase::SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return wfm::SerializeFramed(ar, current, own);
}

// --- weekday constraints

int CWfmAutoScheduleWdConstraints::operator==(const CWfmAutoScheduleWdConstraints& o) const
{
    return this == &o || (CWfmAutoScheduleWeekdayBase::operator==(o) && m_agentsPerDay == o.m_agentsPerDay &&
                          m_maxSimultaneous == o.m_maxSimultaneous && m_workingHours == o.m_workingHours);
}

CQorError CWfmAutoScheduleWdConstraints::SerializeQor(CArchive& ar)
{
    return SerializeWithOwn(ar, GetCurrentSerializeVersion(), [&](int version) -> CQorError {
        switch (version) {
        case 0: return Serialize0(ar);
        case 1: return Serialize1(ar);
        case 2: return Serialize2(ar);
        default: return wfm::UnknownVersion(version);
        }
    });
}

CQorError CWfmAutoScheduleWdConstraints::Serialize0(CArchive& ar)
{
    CQorError err = m_agentsPerDay.CWfmValueMinMaxPercentT<int>::SerializeQor(ar);
    if (err.IsFailed())
        return err;
    if (ar.IsLoading())
        m_agentsPerDay.m_useForecast = FALSE;
    return m_workingHours.SerializeQor(ar);
}

CQorError CWfmAutoScheduleWdConstraints::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    return err.IsFailed() ? err : m_maxSimultaneous.SerializeQor(ar);
}

CQorError CWfmAutoScheduleWdConstraints::Serialize2(CArchive& ar)
{
    CQorError err = m_agentsPerDay.SerializeQor(ar);
    if (err.IsFailed() || (err = m_maxSimultaneous.SerializeQor(ar)).IsFailed())
        return err;
    return m_workingHours.SerializeQor(ar);
}

// --- team constraints

int CWfmAutoScheduleTeamConstraints::operator==(const CWfmAutoScheduleTeamConstraints& o) const
{
    return this == &o || (CWfmAutoScheduleWeekdayBase::operator==(o) && m_teamValue == o.m_teamValue);
}

CQorError CWfmAutoScheduleTeamConstraints::SerializeQor(CArchive& ar)
{
    return SerializeWithOwn(ar, GetCurrentSerializeVersion(),
                            [&](int version) { return version == 0 ? Serialize0(ar) : wfm::UnknownVersion(version); });
}

CQorError CWfmAutoScheduleTeamConstraints::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_teamValue);
    return CQorErrorOKClass();
}

// --- rotations

int CWfmAutoScheduleWdRotation::operator==(const CWfmAutoScheduleWdRotation& o) const
{
    return this == &o || (CWfmAutoScheduleWeekdayBase::operator==(o) && m_rotation == o.m_rotation);
}

CQorError CWfmAutoScheduleWdRotation::SerializeQor(CArchive& ar)
{
    return SerializeWithOwn(ar, GetCurrentSerializeVersion(),
                            [&](int version) { return version == 0 ? Serialize0(ar) : wfm::UnknownVersion(version); });
}

CQorError CWfmAutoScheduleWdRotation::Serialize0(CArchive& ar) { return m_rotation.SerializeQor(ar); }

int CWfmAutoScheduleShiftRotation::operator==(const CWfmAutoScheduleShiftRotation& o) const
{
    return this == &o || (CWfmAutoScheduleWeekdayBase::operator==(o) && m_rotation == o.m_rotation &&
                          m_shiftTypes == o.m_shiftTypes);
}

CQorError CWfmAutoScheduleShiftRotation::SerializeQor(CArchive& ar)
{
    return SerializeWithOwn(ar, GetCurrentSerializeVersion(),
                            [&](int version) { return version == 0 ? Serialize0(ar) : wfm::UnknownVersion(version); });
}

CQorError CWfmAutoScheduleShiftRotation::Serialize0(CArchive& ar)
{
    CQorError err = m_rotation.SerializeQor(ar);
    return err.IsFailed() ? err : wfm::SerializeIntSet(ar, m_shiftTypes);
}
