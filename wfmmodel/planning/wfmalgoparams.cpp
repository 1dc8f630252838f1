#include "wfmmodel/planning/wfmalgoparams.h"

#include "wfmmodel/core/wfmconstants.h"

namespace {

void Append(CWfmParamValueArray& values, int id, double value)
{
    values.Add(CWfmParamValue{id, value});
}

int Truncated(double v)
{
    return static_cast<int>(v);
}

template <std::size_t N>
bool SameFactors(const double (&a)[N], const double (&b)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        if (!wfm::Equal4(a[i], b[i]))
            return false;
    }
    return true;
}

}  // namespace

// --- outbound staffing

int CWfmAlgoParamsCampaignOut::operator==(const CWfmAlgoParamsCampaignOut& o) const
{
    return this == &o || SameFactors(m_factors, o.m_factors);
}

int CWfmAlgoParamsCampaignOut::LoadParamValue(const CWfmParamValue& value)
{
    if (value.m_id < 500 || value.m_id > 505)
        return 0;
    m_factors[value.m_id - 500] = value.m_value;
    return 1;
}

void CWfmAlgoParamsCampaignOut::SaveParamValues(CWfmParamValueArray& values) const
{
    for (int i = 0; i < 6; ++i)
        Append(values, 500 + i, m_factors[i]);
}

CQorError CWfmAlgoParamsCampaignOut::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAlgoParamsCampaignOut::Serialize0);
}

CQorError CWfmAlgoParamsCampaignOut::Serialize0(CArchive& ar)
{
    for (double& f : m_factors)
        wfm::ArchiveDouble(ar, f);
    return CQorErrorOKClass();
}

// --- automatic shift configuration

int CWfmAlgoParamsShiftsConfig::operator==(const CWfmAlgoParamsShiftsConfig& o) const
{
    return this == &o ||
           (m_minLength == o.m_minLength && m_maxLength == o.m_maxLength && SameFactors(m_factors, o.m_factors));
}

int CWfmAlgoParamsShiftsConfig::LoadParamValue(const CWfmParamValue& value)
{
    if (value.m_id == 800)
        m_minLength = Truncated(value.m_value);
    else if (value.m_id == 801)
        m_maxLength = Truncated(value.m_value);
    else if (value.m_id >= 802 && value.m_id <= 808)
        m_factors[value.m_id - 802] = value.m_value;
    else
        return 0;
    return 1;
}

void CWfmAlgoParamsShiftsConfig::SaveParamValues(CWfmParamValueArray& values) const
{
    Append(values, 800, m_minLength);
    Append(values, 801, m_maxLength);
    for (int i = 0; i < 7; ++i)
        Append(values, 802 + i, m_factors[i]);
}

CQorError CWfmAlgoParamsShiftsConfig::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAlgoParamsShiftsConfig::Serialize0);
}

CQorError CWfmAlgoParamsShiftsConfig::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_minLength);
    wfm::ArchiveInt(ar, m_maxLength);
    for (double& f : m_factors)
        wfm::ArchiveDouble(ar, f);
    return CQorErrorOKClass();
}

// --- automatic scheduling

namespace {
// The factors in their list order after the four integers.
constexpr int kFactorIds[] = {1009, 1001, 1010, 1012, 1003, 1013, 1014, 1015, 1018,
                              1016, 1017, 1008, 1002, 1006, 1005, 1020, 1004};
}  // namespace

CString CWfmAlgoParamsAutoSchedule::GetRunModeName(int mode)
{
    switch (mode) {
    case 0: return CString(L"Automatic");
    case 1: return CString(L"Fast");
    case 2: return CString(L"Enhanced");
    default: return GetKWFM_NAME_UNKNOWN();
    }
}

double* CWfmAlgoParamsAutoSchedule::Factor(int id)
{
    switch (id) {
    case 1001: return &m_agentPriority;
    case 1002: return &m_agentSkill;
    case 1003: return &m_agentAllocation;
    case 1004: return &m_agentPreferences;
    case 1005: return &m_overstaffingPenalty;
    case 1006: return &m_intervalRequirements;
    case 1008: return &m_meetingSetup;
    case 1009: return &m_splitShiftFraction;
    case 1010: return &m_rotation;
    case 1012: return &m_ruleTimeCoverage;
    case 1013: return &m_splitShift;
    case 1014: return &m_rostering;
    case 1015: return &m_scheduleTime;
    case 1016: return &m_constraints;
    case 1017: return &m_shiftLength;
    case 1018: return &m_dayBorder;
    case 1020: return &m_dailyStaffRequirements;
    default: return nullptr;
    }
}

int CWfmAlgoParamsAutoSchedule::operator==(const CWfmAlgoParamsAutoSchedule& o) const
{
    if (this == &o)
        return 1;
    if (m_resetMeetings != o.m_resetMeetings || m_maxBestSolutions != o.m_maxBestSolutions ||
        m_maxIterations != o.m_maxIterations || m_runMode != o.m_runMode)
        return 0;
    for (int id : kFactorIds) {
        if (!wfm::Equal4(*Factor(id), *o.Factor(id)))
            return 0;
    }
    return 1;
}

int CWfmAlgoParamsAutoSchedule::LoadParamValue(const CWfmParamValue& value)
{
    switch (value.m_id) {
    case 1000: m_resetMeetings = Truncated(value.m_value); return 1;
    case 1019: m_maxBestSolutions = Truncated(value.m_value); return 1;
    case 1023: m_maxIterations = Truncated(value.m_value); return 1;
    case 1026: m_runMode = Truncated(value.m_value); return 1;
    default: break;
    }
    double* factor = Factor(value.m_id);
    if (!factor)
        return 0;
    *factor = value.m_value;
    return 1;
}

void CWfmAlgoParamsAutoSchedule::SaveParamValues(CWfmParamValueArray& values) const
{
    Append(values, 1000, m_resetMeetings);
    Append(values, 1019, m_maxBestSolutions);
    Append(values, 1023, m_maxIterations);
    Append(values, 1026, m_runMode);
    for (int id : kFactorIds)
        Append(values, id, *Factor(id));
}

CQorError CWfmAlgoParamsAutoSchedule::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAlgoParamsAutoSchedule::Serialize0,
                                  &CWfmAlgoParamsAutoSchedule::Serialize1, &CWfmAlgoParamsAutoSchedule::Serialize2,
                                  &CWfmAlgoParamsAutoSchedule::Serialize3);
}

CQorError CWfmAlgoParamsAutoSchedule::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_resetMeetings);
    wfm::ArchiveDouble(ar, m_splitShiftFraction);
    wfm::ArchiveDouble(ar, m_agentPriority);
    wfm::ArchiveDouble(ar, m_rotation);
    double reserved = 0.0;
    wfm::ArchiveDouble(ar, reserved);
    for (double* f : {&m_ruleTimeCoverage, &m_agentAllocation, &m_splitShift, &m_rostering, &m_scheduleTime,
                      &m_dayBorder, &m_constraints, &m_shiftLength, &m_meetingSetup, &m_agentSkill,
                      &m_intervalRequirements, &m_overstaffingPenalty, &m_agentPreferences})
        wfm::ArchiveDouble(ar, *f);
    return CQorErrorOKClass();
}

CQorError CWfmAlgoParamsAutoSchedule::Serialize1(CArchive& ar)
{
    Serialize0(ar);
    wfm::ArchiveInt(ar, m_maxBestSolutions);
    wfm::ArchiveDouble(ar, m_dailyStaffRequirements);
    return CQorErrorOKClass();
}

CQorError CWfmAlgoParamsAutoSchedule::Serialize2(CArchive& ar)
{
    Serialize1(ar);
    wfm::ArchiveInt(ar, m_maxIterations);
    return CQorErrorOKClass();
}

CQorError CWfmAlgoParamsAutoSchedule::Serialize3(CArchive& ar)
{
    Serialize2(ar);
    wfm::ArchiveInt(ar, m_runMode);
    return CQorErrorOKClass();
}
