#pragma once
// The tuning parameters of the workforce engines, each field with its
// engine parameter id: outbound staffing factors (500-505), automatic shift
// configuration (800-808) and automatic scheduling (1000-1026, with gaps).
#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"

struct CWfmParamValue {
    int m_id = -1;
    double m_value = 0.0;
};

using CWfmParamValueArray = CArray<CWfmParamValue>;

class CWfmAlgoParamsCampaignOut
{
public:
    virtual ~CWfmAlgoParamsCampaignOut() = default;
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    int operator==(const CWfmAlgoParamsCampaignOut& o) const;
    int LoadParamValue(const CWfmParamValue& value);
    void SaveParamValues(CWfmParamValueArray& values) const;
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    double m_factors[6] = {1.0, 1.0, 1.0, 1.25, 1.25, 1.0};  // ids 500 to 505
};

class CWfmAlgoParamsShiftsConfig
{
public:
    virtual ~CWfmAlgoParamsShiftsConfig() = default;
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    int operator==(const CWfmAlgoParamsShiftsConfig& o) const;
    int LoadParamValue(const CWfmParamValue& value);
    void SaveParamValues(CWfmParamValueArray& values) const;
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    int m_minLength = 60;   // 800
    int m_maxLength = 720;  // 801
    double m_factors[7] = {3.0, -1.0, -0.5, -10.0, -0.5, -1.0, -1.0};  // ids 802 to 808
};

class CWfmAlgoParamsAutoSchedule
{
public:
    virtual ~CWfmAlgoParamsAutoSchedule() = default;
    static BYTE GetCurrentQorSerializeVersion() { return 3; }
    // "Automatic", "Fast", "Enhanced"; "<Unknown>" otherwise.
    static CString GetRunModeName(int mode);
    int operator==(const CWfmAlgoParamsAutoSchedule& o) const;
    int LoadParamValue(const CWfmParamValue& value);
    void SaveParamValues(CWfmParamValueArray& values) const;
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);
    CQorError Serialize3(CArchive& ar);

    // The factor of an id (1001-1006, 1008-1010, 1012-1018, 1020), or null.
    double* Factor(int id);
    const double* Factor(int id) const { return const_cast<CWfmAlgoParamsAutoSchedule*>(this)->Factor(id); }

    int m_resetMeetings = 1;       // 1000
    int m_maxBestSolutions = 1000; // 1019
    int m_maxIterations = 100000;  // 1023
    int m_runMode = 0;             // 1026
    double m_splitShiftFraction = 2.0;   // 1009
    double m_agentPriority = 5.0;        // 1001
    double m_rotation = 3.0;             // 1010
    double m_ruleTimeCoverage = 2.0;     // 1012
    double m_agentAllocation = 1.0;      // 1003
    double m_splitShift = 3.0;           // 1013
    double m_rostering = 3.0;            // 1014
    double m_scheduleTime = 2.0;         // 1015
    double m_dayBorder = 1.0;            // 1018
    double m_constraints = 2.0;          // 1016
    double m_shiftLength = 1.0;          // 1017
    double m_meetingSetup = 3.0;         // 1008
    double m_agentSkill = 5.0;           // 1002
    double m_intervalRequirements = 5.0; // 1006
    double m_overstaffingPenalty = 2.0;  // 1005
    double m_dailyStaffRequirements = 3.0;  // 1020
    double m_agentPreferences = 1.0;     // 1004
};
