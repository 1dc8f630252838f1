#pragma once
// Which activities (breaks, lunches, trainings) are placed inside the shifts
// of a human resource, and where, grouped by the shift types they apply to.
#include <set>
#include <vector>

#include "baselib/runtime/referencecount.h"
#include "wfmmodel/core/wfmranges.h"
#include "wfmmodel/core/wfmserialize.h"

class CWfmHumanResSchedActivity
{
public:
    explicit CWfmHumanResSchedActivity(int activity = -1);
    CWfmHumanResSchedActivity(const CWfmHumanResSchedActivity&) = default;
    CWfmHumanResSchedActivity& operator=(const CWfmHumanResSchedActivity&) = default;
    virtual ~CWfmHumanResSchedActivity() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 2; }

    BOOL operator==(const CWfmHumanResSchedActivity& o) const
    {
        return this == &o || (m_activity == o.m_activity && m_mandatory == o.m_mandatory && m_duration == o.m_duration &&
                              m_start == o.m_start && m_gapBefore == o.m_gapBefore && m_gapAfter == o.m_gapAfter);
    }
    BOOL operator!=(const CWfmHumanResSchedActivity& o) const { return !(*this == o); }

    // Minutes for a shift of `length` minutes: a percentage of 0 or more wins
    // (rounded down for minimums, up for maximums, at least 0), else the
    // stored minutes (-1: no limit).
    int GetMinStartTime(int length) const { return Minutes(m_start.m_min, length, false); }
    int GetMaxStartTime(int length) const { return Minutes(m_start.m_max, length, true); }
    int GetMinGapBefore(int length) const { return Minutes(m_gapBefore.m_min, length, false); }
    int GetMaxGapBefore(int length) const { return Minutes(m_gapBefore.m_max, length, true); }
    int GetMinGapAfter(int length) const { return Minutes(m_gapAfter.m_min, length, false); }
    int GetMaxGapAfter(int length) const { return Minutes(m_gapAfter.m_max, length, true); }

    virtual CQorError SerializeQor(CArchive& ar);

    int m_activity;
    BOOL m_mandatory = FALSE;
    CWfmValueMinMaxPercentT<int> m_start{60, 90};
    CWfmValueMinMaxPercentT<int> m_gapBefore{-1, -1};
    CWfmValueMinMaxPercentT<int> m_gapAfter{-1, -1};
    int m_duration = 30;

private:
    static int Minutes(const CWfmNumberPercentValueT<int>& v, int length, bool up);
};

class CWfmHumanResScheduleShifts
{
public:
    CWfmHumanResScheduleShifts() = default;
    CWfmHumanResScheduleShifts(const CWfmHumanResScheduleShifts&) = default;
    CWfmHumanResScheduleShifts& operator=(const CWfmHumanResScheduleShifts&) = default;
    virtual ~CWfmHumanResScheduleShifts() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    BOOL operator==(const CWfmHumanResScheduleShifts& o) const
    {
        return m_gapBefore == o.m_gapBefore && m_gapAfter == o.m_gapAfter && m_shiftTypes == o.m_shiftTypes &&
               m_activities == o.m_activities;
    }
    BOOL operator!=(const CWfmHumanResScheduleShifts& o) const { return !(*this == o); }

    std::vector<CWfmHumanResSchedActivity>& GetActivitiesData() { return m_activities; }
    const std::vector<CWfmHumanResSchedActivity>& GetActivitiesData() const { return m_activities; }
    std::set<int>& GetShiftTypes() { return m_shiftTypes; }
    const std::set<int>& GetShiftTypes() const { return m_shiftTypes; }
    // A negative index, or one at or past the end, appends.
    void AddActivityData(const CWfmHumanResSchedActivity& activity, int index);
    BOOL RemoveActivityData(int index);
    void AddShiftType(int id) { m_shiftTypes.insert(id); }
    bool HasShiftType(int id) const { return m_shiftTypes.count(id) != 0; }
    BOOL RemoveShiftType(int id) { return m_shiftTypes.erase(id) ? TRUE : FALSE; }
    int GetGapBefore() const { return m_gapBefore; }
    void SetGapBefore(int v) { m_gapBefore = v; }
    int GetGapAfter() const { return m_gapAfter; }
    void SetGapAfter(int v) { m_gapAfter = v; }

    virtual CQorError SerializeQor(CArchive& ar);

private:
    std::vector<CWfmHumanResSchedActivity> m_activities;
    std::set<int> m_shiftTypes;
    int m_gapBefore = -1;
    int m_gapAfter = -1;
};

class CWfmHumanResShiftSettings : public virtual CReferenceCount
{
public:
    CWfmHumanResShiftSettings() = default;
    CWfmHumanResShiftSettings(const CWfmHumanResShiftSettings& o) : CReferenceCount(), m_groups(o.m_groups) {}
    CWfmHumanResShiftSettings& operator=(const CWfmHumanResShiftSettings& o)
    {
        m_groups = o.m_groups;
        return *this;
    }

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // The first group holding the shift type; an empty list when none does.
    const std::vector<CWfmHumanResSchedActivity>& GetActivitiesData(int shiftType) const;
    BOOL operator==(const CWfmHumanResShiftSettings& o) const;
    BOOL operator!=(const CWfmHumanResShiftSettings& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);

    std::vector<CWfmHumanResScheduleShifts> m_groups;

private:
    std::vector<CWfmHumanResSchedActivity> m_empty;
};
