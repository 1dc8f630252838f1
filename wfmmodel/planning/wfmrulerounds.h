#pragma once
// One round of an automatic-scheduling rule (the "rules" of a ruleset): the
// shift types it may use, agents per day, work weekdays, working time,
// increment and cover mode; and the small value classes it is built from.
#include <set>

#include "baselib/runtime/referencecount.h"
#include "wfmmodel/core/wfmranges.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmtypes.h"

// An amount of working time as minutes or as full-time-equivalent agents.
class CWfmASNbWorkingHours
{
public:
    CWfmASNbWorkingHours() = default;
    CWfmASNbWorkingHours(const CWfmASNbWorkingHours&) = default;
    CWfmASNbWorkingHours& operator=(const CWfmASNbWorkingHours&) = default;
    virtual ~CWfmASNbWorkingHours() = default;

    void Reset() { m_workMinutes = 0, m_fteAgents = 0.0; }
    int IsEmpty() const { return m_workMinutes <= 0 && m_fteAgents <= 0; }
    void SetWorkMinutes(int minutes) { m_workMinutes = minutes, m_fteAgents = 0.0; }
    void SetFTEAgents(double agents) { m_fteAgents = agents, m_workMinutes = 0; }
    int IsFTEAgentsValue() const { return m_fteAgents > 0; }
    int GetWorkMinutes() const { return m_workMinutes; }
    double GetFTEAgents() const { return m_fteAgents; }
    // n: the minutes of one full-time agent.
    int GetWorktimeValue(int n) const;
    // 0.0 for a length n that is not positive.
    double GetFTEValue(int n) const;

    int operator==(const CWfmASNbWorkingHours& o) const;
    int operator!=(const CWfmASNbWorkingHours& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

private:
    int m_workMinutes = 0;
    double m_fteAgents = 0.0;
};

class CWfmASTotalWorkingHoursData
{
public:
    CWfmASTotalWorkingHoursData() = default;
    CWfmASTotalWorkingHoursData(const CWfmASTotalWorkingHoursData&) = default;
    CWfmASTotalWorkingHoursData& operator=(const CWfmASTotalWorkingHoursData&) = default;
    virtual ~CWfmASTotalWorkingHoursData() = default;

    void Reset() { m_min.Reset(), m_max.Reset(); }
    int IsEmpty() const { return m_min.IsEmpty() && m_max.IsEmpty(); }
    int GetWorktimeValueMin(int n) const { return m_min.GetWorktimeValue(n); }
    int GetWorktimeValueMax(int n) const { return m_max.GetWorktimeValue(n); }

    int operator==(const CWfmASTotalWorkingHoursData& o) const { return this == &o || (m_min == o.m_min && m_max == o.m_max); }
    int operator!=(const CWfmASTotalWorkingHoursData& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    CWfmASNbWorkingHours m_min;
    CWfmASNbWorkingHours m_max;
};

class CWfmASWorkingHoursData
{
public:
    CWfmASWorkingHoursData() = default;
    CWfmASWorkingHoursData(const CWfmASWorkingHoursData&) = default;
    CWfmASWorkingHoursData& operator=(const CWfmASWorkingHoursData&) = default;
    virtual ~CWfmASWorkingHoursData() = default;

    int operator==(const CWfmASWorkingHoursData& o) const
    {
        return this == &o || (m_total == o.m_total && m_agent == o.m_agent);
    }
    int operator!=(const CWfmASWorkingHoursData& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    CWfmASTotalWorkingHoursData m_total;
    CWfmValueMinMaxRange<int> m_agent{-1, -1};  // minutes per agent
};

class CWfmASMinMaxAgentNumberData : public CWfmValueMinMaxPercentT<int>
{
public:
    CWfmASMinMaxAgentNumberData(int minNumber = -1, int maxNumber = -1)
        : CWfmValueMinMaxPercentT<int>(minNumber, maxNumber)
    {
    }
    CWfmASMinMaxAgentNumberData(const CWfmASMinMaxAgentNumberData&) = default;
    CWfmASMinMaxAgentNumberData& operator=(const CWfmASMinMaxAgentNumberData&) = default;

    static BYTE GetCurrentSerializeVersion() { return 0; }

    BOOL IsEmpty() const override { return !m_useForecast && CWfmValueMinMaxPercentT<int>::IsEmpty(); }
    int operator==(const CWfmASMinMaxAgentNumberData& o) const
    {
        return this == &o || (CWfmValueMinMaxPercentT<int>::operator==(o) && m_useForecast == o.m_useForecast);
    }
    int operator!=(const CWfmASMinMaxAgentNumberData& o) const { return !(*this == o); }
    // The base's full form, then an own version byte and use forecast.
    CQorError SerializeQor(CArchive& ar) override;

    BOOL m_useForecast = FALSE;
};

// Weeks of work and weeks without work, in turn.
class CWfmAutoScheduleRotationData
{
public:
    CWfmAutoScheduleRotationData() = default;
    CWfmAutoScheduleRotationData(const CWfmAutoScheduleRotationData&) = default;
    CWfmAutoScheduleRotationData& operator=(const CWfmAutoScheduleRotationData&) = default;
    virtual ~CWfmAutoScheduleRotationData() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    // "No Rotation": all four values -1.
    void ResetRotation() { m_working = {-1, -1}, m_gap = {-1, -1}; }
    int operator==(const CWfmAutoScheduleRotationData& o) const
    {
        return this == &o || (m_working == o.m_working && m_gap == o.m_gap);
    }
    int operator!=(const CWfmAutoScheduleRotationData& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    CWfmValueMinMaxRange<int> m_working{1, 2};
    CWfmValueMinMaxRange<int> m_gap{1, 2};
};

class CWfmAutoScheduleRuleRound : public CReferenceCount
{
public:
    explicit CWfmAutoScheduleRuleRound(int id = -1);
    CWfmAutoScheduleRuleRound(const CWfmAutoScheduleRuleRound& o) : CReferenceCount() { *this = o; }
    CWfmAutoScheduleRuleRound& operator=(const CWfmAutoScheduleRuleRound& o);

    static BYTE GetCurrentQorSerializeVersion() { return 5; }

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int HasShiftTypes() const { return !m_shiftTypes.empty(); }
    int IsAllowedShiftType(int id) const { return m_shiftTypes.count(id) ? 1 : 0; }
    // n: the agents counted for the day. A percentage of 0 or more wins
    // (rounded down for the minimum, up for the maximum, at least 0).
    int GetMinAgentsPerDay(int n) const;
    int GetMaxAgentsPerDay(int n) const;

    int operator==(const CWfmAutoScheduleRuleRound& o) const;
    int operator!=(const CWfmAutoScheduleRuleRound& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    int m_id;
    BOOL m_active = TRUE;
    CString m_name;
    std::set<int> m_shiftTypes;
    CWfmValueMinMaxPercentT<int> m_agentsPerDay{-1, -1};
    CWfmValueMinMaxRange<int> m_workWeekdays{0, 5};
    CWfmASWorkingHoursData m_workingHours;
    int m_increment = -1;
    QOR_WORKFORCE_COVER_INTERVAL_MODE m_coverMode = 1;

protected:
    CQorError Serialize0(CArchive& ar, bool withTrailer);  // versions 0 and 1
    CQorError Serialize2(CArchive& ar, bool withAgentNumbers);  // versions 2 and 3
    CQorError Serialize4(CArchive& ar);
    CQorError Serialize5(CArchive& ar);
};
