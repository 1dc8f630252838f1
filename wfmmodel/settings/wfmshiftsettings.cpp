#include "wfmmodel/settings/wfmshiftsettings.h"

#include <cmath>

CWfmHumanResSchedActivity::CWfmHumanResSchedActivity(int activity) : m_activity(activity) {}

int CWfmHumanResSchedActivity::Minutes(const CWfmNumberPercentValueT<int>& v, int length, bool up)
{
    if (v.m_percent < 0)
        return v.m_number;
    const double minutes = v.m_percent * length / 100.0;
    const int result = static_cast<int>(up ? std::ceil(minutes) : std::floor(minutes));
    return result > 0 ? result : 0;
}

CQorError CWfmHumanResSchedActivity::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version < 0 || version > 2)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_activity);
        wfm::ArchiveInt(ar, m_mandatory);
        wfm::ArchiveInt(ar, m_duration);
        CQorError err;
        if (version == 0) {
            if ((err = m_start.m_min.SerializeQor(ar)).IsFailed())
                return err;
            return m_start.m_max.SerializeQor(ar);
        }
        if ((err = m_start.SerializeQor(ar)).IsFailed() || version == 1)
            return err;
        if ((err = m_gapBefore.SerializeQor(ar)).IsFailed())
            return err;
        return m_gapAfter.SerializeQor(ar);
    });
}

void CWfmHumanResScheduleShifts::AddActivityData(const CWfmHumanResSchedActivity& activity, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_activities.size())
        m_activities.push_back(activity);
    else
        m_activities.insert(m_activities.begin() + index, activity);
}

BOOL CWfmHumanResScheduleShifts::RemoveActivityData(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_activities.size())
        return FALSE;
    m_activities.erase(m_activities.begin() + index);
    return TRUE;
}

CQorError CWfmHumanResScheduleShifts::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version < 0 || version > 1)
            return wfm::UnknownVersion(version);
        CQorError err = wfm::SerializeIntSet(ar, m_shiftTypes);
        if (err.IsFailed() || (err = wfm::SerializeVector(ar, m_activities)).IsFailed())
            return err;
        if (version == 1) {
            wfm::ArchiveInt(ar, m_gapBefore);
            wfm::ArchiveInt(ar, m_gapAfter);
        }
        return CQorErrorOKClass();
    });
}

const std::vector<CWfmHumanResSchedActivity>& CWfmHumanResShiftSettings::GetActivitiesData(int shiftType) const
{
    for (const auto& group : m_groups) {
        if (group.HasShiftType(shiftType))
            return group.GetActivitiesData();
    }
    return m_empty;
}

BOOL CWfmHumanResShiftSettings::operator==(const CWfmHumanResShiftSettings& o) const
{
    if (this == &o)
        return TRUE;
    if (m_groups.size() != o.m_groups.size())
        return FALSE;
    for (const auto& g : m_groups) {
        bool found = false;
        for (const auto& h : o.m_groups)
            found = found || g == h;
        if (!found)
            return FALSE;
    }
    return TRUE;
}

CQorError CWfmHumanResShiftSettings::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeVector(ar, m_groups);
    });
}
