#pragma once
// CStaffingRuntimeInfo: the project parameters of a staffing project with
// its present moment (the reference time) and what is derived from it, the
// staffing runtime parameters and the largest number of working agents.
// Every period computation of the analysis reads it.
#include "baselib/runtime/qortime.h"
#include "wfmmodel/core/wfmranges.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/settings/wfmprojectparams.h"

class CStaffingRuntimeInfo : public CWfmProjectParams
{
public:
    // History kept before the reference month when none is set.
    static constexpr int kDefaultHistoryMonths = 24;

    CStaffingRuntimeInfo();
    CStaffingRuntimeInfo(const CStaffingRuntimeInfo& o) = default;
    CStaffingRuntimeInfo& operator=(const CStaffingRuntimeInfo& o) = default;
    ~CStaffingRuntimeInfo() override = default;

    static BYTE GetCurrentSerializeVersion() { return 2; }

    // Aligned to the start of its day; derives the reference month, the
    // history start and the end of the forecast.
    void SetReferenceTime(const CQorTime& t);
    const CQorTime& GetReferenceTime() const { return m_reference; }
    // The first day that is no longer history.
    const CQorTime& GetTimeRefDay() const { return m_refDay; }
    const CQorTime& GetTimeRefMonth() const { return m_refMonth; }
    // Months of history before the reference month (at least 1).
    void SetHistoryMonths(int months);
    // From the history start to the reference day.
    CWfmTimeInterval GetHistoryPeriod() const { return CWfmTimeInterval(m_historyStart, m_refDay); }
    // From the history start to the end of the planned (0) or of the
    // monthly forecast (1) period.
    CWfmTimeInterval GetFullPeriod(int monthly) const;

    void SetPublishTime(const CQorTime& t) { m_runtime.SetPublishTime(t); }
    CWfmStaffingRuntimeParams& GetRuntimeParams() { return m_runtime; }
    const CWfmStaffingRuntimeParams& GetRuntimeParams() const { return m_runtime; }
    // Days ahead of the publish time whose benefit rules are picked: the
    // picking period in days, in weeks (times 7) or in months (the days from
    // the day after the publish time to the same day that many months on).
    int GetBenefitRulesPickingDays() const;
    int GetMaxWorkingAgentsCount() const { return m_maxWorkingAgents; }
    void SetMaxWorkingAgentsCount(int n) { m_maxWorkingAgents = n; }
    void SetDirty(BOOL dirty) { m_dirty = dirty; }
    BOOL IsDirty() const { return m_dirty; }

    // The project parameters' form, then version 2 of the own fields
    // (0: reference time; 1: + working agents; 2: + runtime parameters).
    CQorError SerializeQor(CArchive& ar) override;

private:
    void Derive();

    CQorTime m_reference;
    CWfmStaffingRuntimeParams m_runtime;
    int m_maxWorkingAgents = -1;
    CQorTime m_refDay;
    CQorTime m_refMonth;
    CQorTime m_historyStart;
    BOOL m_dirty = TRUE;
    int m_historyMonths = kDefaultHistoryMonths;
};

// A number, or a percentage of `total` rounded down or up (0 or more).
int KwfmResolveValue(const CWfmNumberPercentValueT<int>& value, int total, BOOL roundDown);
