#include "wfmmodel/planning/wfmrulerounds.h"

#include <cmath>
#include <vector>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/settings/wfmschedsettings.h"
#include "wfmmodel/settings/wfmshiftsettings.h"

int CWfmASNbWorkingHours::GetWorktimeValue(int n) const
{
    if (m_workMinutes > 0)
        return m_workMinutes;
    if (m_fteAgents > 0)
        return static_cast<int>(m_fteAgents * n + 0.5);
    return 0;
}

double CWfmASNbWorkingHours::GetFTEValue(int n) const
{
    if (m_fteAgents > 0)
        return m_fteAgents;
    if (m_workMinutes > 0 && n > 0)
        return static_cast<double>(m_workMinutes) / n;
    return 0.0;
}

int CWfmASNbWorkingHours::operator==(const CWfmASNbWorkingHours& o) const
{
    return this == &o || (m_workMinutes == o.m_workMinutes && wfm::Equal4(m_fteAgents, o.m_fteAgents));
}

CQorError CWfmASNbWorkingHours::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_workMinutes);
        wfm::ArchiveDouble(ar, m_fteAgents);
        return CQorErrorOKClass();
    });
}

CQorError CWfmASTotalWorkingHoursData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        CQorError err = m_min.SerializeQor(ar);
        return err.IsFailed() ? err : m_max.SerializeQor(ar);
    });
}

CQorError CWfmASWorkingHoursData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        CQorError err = m_total.SerializeQor(ar);
        return err.IsFailed() ? err : m_agent.SerializeQor(ar);
    });
}

CQorError CWfmASMinMaxAgentNumberData::SerializeQor(CArchive& ar)
{
    CQorError err = CWfmValueMinMaxPercentT<int>::SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return wfm::SerializeFramed(ar, GetCurrentSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_useForecast);
        return CQorErrorOKClass();
    });
}

CQorError CWfmAutoScheduleRotationData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version == 1) {
            CQorError err = m_working.SerializeQor(ar);
            return err.IsFailed() ? err : m_gap.SerializeQor(ar);
        }
        if (version == 0) {  // read only: the gap first, as plain ints
            for (int* f : {&m_gap.m_min, &m_gap.m_max, &m_working.m_min, &m_working.m_max})
                wfm::ArchiveInt(ar, *f);
            return CQorErrorOKClass();
        }
        return wfm::UnknownVersion(version);
    });
}

CWfmAutoScheduleRuleRound::CWfmAutoScheduleRuleRound(int id) : m_id(id), m_name(GetKWFM_NAME_UNKNOWN()) {}

CWfmAutoScheduleRuleRound& CWfmAutoScheduleRuleRound::operator=(const CWfmAutoScheduleRuleRound& o)
{
    if (this != &o) {
        m_id = o.m_id;
        m_active = o.m_active;
        m_name = o.m_name;
        m_shiftTypes = o.m_shiftTypes;
        m_agentsPerDay = o.m_agentsPerDay;
        m_workWeekdays = o.m_workWeekdays;
        m_workingHours = o.m_workingHours;
        m_increment = o.m_increment;
        m_coverMode = o.m_coverMode;
    }
    return *this;
}

int CWfmAutoScheduleRuleRound::GetMinAgentsPerDay(int n) const
{
    const auto& v = m_agentsPerDay.m_min;
    if (v.m_percent >= 0) {
        const int agents = static_cast<int>(std::floor(v.m_percent * n / 100.0));
        return agents > 0 ? agents : 0;
    }
    return v.m_number;
}

int CWfmAutoScheduleRuleRound::GetMaxAgentsPerDay(int n) const
{
    const auto& v = m_agentsPerDay.m_max;
    if (v.m_percent >= 0) {
        const int agents = static_cast<int>(std::ceil(v.m_percent * n / 100.0));
        return agents > 0 ? agents : 0;
    }
    return v.m_number;
}

int CWfmAutoScheduleRuleRound::operator==(const CWfmAutoScheduleRuleRound& o) const
{
    return this == &o ||
           (m_id == o.m_id && m_name == o.m_name && m_active == o.m_active && m_agentsPerDay == o.m_agentsPerDay &&
            m_workWeekdays == o.m_workWeekdays && m_workingHours == o.m_workingHours &&
            m_increment == o.m_increment && m_coverMode == o.m_coverMode && m_shiftTypes == o.m_shiftTypes);
}

CQorError CWfmAutoScheduleRuleRound::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version < 0 || version > 5)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_id);
        wfm::ArchiveString(ar, m_name);
        switch (version) {
        case 0: return Serialize0(ar, false);
        case 1: return Serialize0(ar, true);
        case 2: return Serialize2(ar, false);
        case 3: return Serialize2(ar, true);
        case 4: return Serialize4(ar);
        default: return Serialize5(ar);
        }
    });
}

namespace {

// A value read and dropped (or written with its defaults).
template <class T>
CQorError Dropped(CArchive& ar)
{
    T value;
    return value.SerializeQor(ar);
}

void SkipInts(CArchive& ar, std::initializer_list<int> written)
{
    for (int v : written)
        wfm::ArchiveInt(ar, v);
}

}  // namespace

// Read only (writers use version 5).
CQorError CWfmAutoScheduleRuleRound::Serialize0(CArchive& ar, bool withTrailer)
{
    wfm::ArchiveInt(ar, m_active);
    wfm::ArchiveInt(ar, m_workWeekdays.m_min);
    wfm::ArchiveInt(ar, m_workWeekdays.m_max);
    wfm::ArchiveInt(ar, m_increment);
    wfm::ArchiveInt(ar, m_coverMode);
    SkipInts(ar, {0, 1, 0, 0});
    CQorError err = m_agentsPerDay.m_min.SerializeQor(ar);
    if (err.IsFailed() || (err = m_agentsPerDay.m_max.SerializeQor(ar)).IsFailed() ||
        (err = Dropped<CWfmAutoScheduleRotationData>(ar)).IsFailed())
        return err;
    std::set<int> shiftTypes;
    if ((err = wfm::SerializeIntSet(ar, shiftTypes)).IsFailed())
        return err;
    int count = 0;
    if ((err = wfm::ArchiveCount(ar, count, 1)).IsFailed())
        return err;
    for (int i = 0; i < count; ++i) {
        if ((err = Dropped<CWfmHumanResSchedActivity>(ar)).IsFailed())
            return err;
    }
    if (withTrailer)
        SkipInts(ar, {0});
    m_shiftTypes.insert(shiftTypes.begin(), shiftTypes.end());
    return CQorErrorOKClass();
}

// Read only.
CQorError CWfmAutoScheduleRuleRound::Serialize2(CArchive& ar, bool withAgentNumbers)
{
    wfm::ArchiveInt(ar, m_active);
    wfm::ArchiveInt(ar, m_increment);
    wfm::ArchiveInt(ar, m_coverMode);
    SkipInts(ar, {0});
    CQorError err = m_agentsPerDay.SerializeQor(ar);
    if (err.IsFailed() || (err = m_workWeekdays.SerializeQor(ar)).IsFailed() ||
        (err = m_workingHours.SerializeQor(ar)).IsFailed() ||
        (err = Dropped<CWfmAutoScheduleRotationData>(ar)).IsFailed())
        return err;
    int count = 0;
    if ((err = wfm::ArchiveCount(ar, count, 1)).IsFailed())
        return err;
    std::set<int> shiftTypes;
    for (int i = 0; i < count; ++i) {
        CWfmHumanResScheduleShifts shifts;
        if ((err = shifts.SerializeQor(ar)).IsFailed())
            return err;
        shiftTypes.insert(shifts.GetShiftTypes().begin(), shifts.GetShiftTypes().end());
    }
    m_shiftTypes = shiftTypes;
    if ((err = Dropped<CWfmHumanResSchedKeepStart>(ar)).IsFailed())
        return err;
    if (withAgentNumbers) {
        CWfmASMinMaxAgentNumberData numbers;
        if ((err = numbers.SerializeQor(ar)).IsFailed())
            return err;
        m_agentsPerDay = numbers;
    }
    return CQorErrorOKClass();
}

// Read only.
CQorError CWfmAutoScheduleRuleRound::Serialize4(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_active);
    wfm::ArchiveInt(ar, m_increment);
    wfm::ArchiveInt(ar, m_coverMode);
    SkipInts(ar, {0});
    CWfmASMinMaxAgentNumberData numbers;
    CQorError err = numbers.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    m_agentsPerDay = numbers;
    if ((err = m_workWeekdays.SerializeQor(ar)).IsFailed() || (err = m_workingHours.SerializeQor(ar)).IsFailed() ||
        (err = Dropped<CWfmAutoScheduleRotationData>(ar)).IsFailed() ||
        (err = Dropped<CWfmHumanResSchedKeepStart>(ar)).IsFailed())
        return err;
    return wfm::SerializeIntSet(ar, m_shiftTypes);
}

CQorError CWfmAutoScheduleRuleRound::Serialize5(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_active);
    wfm::ArchiveInt(ar, m_increment);
    wfm::ArchiveInt(ar, m_coverMode);
    CQorError err = m_agentsPerDay.SerializeQor(ar);
    if (err.IsFailed() || (err = m_workWeekdays.SerializeQor(ar)).IsFailed() ||
        (err = m_workingHours.SerializeQor(ar)).IsFailed())
        return err;
    return wfm::SerializeIntSet(ar, m_shiftTypes);
}
