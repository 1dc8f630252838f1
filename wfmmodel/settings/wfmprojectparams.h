#pragma once
// CWfmProjectParams: the settings of a staffing project that every planning
// step reads (interval lengths, first weekday, horizons, trade, time-off,
// constraint and benefit-rule periods, display margins, staffed services,
// the working program and working-agent limits), with the planning periods
// derived from them. CWfmStaffingRuntimeParams records the last publication.
#include <set>

#include "platform/collections.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/settings/wfmenginesettings.h"
#include "wfmmodel/settings/wfmworkingprogram.h"

class CWorkforceDataContainer;

using QOR_WORKFORCE_ADJUST_INTERVAL_MODE = int;

class CWfmProjectParams : public CWfmParamsCollection
{
public:
    CWfmProjectParams() = default;
    CWfmProjectParams(const CWfmProjectParams& o) : CWfmParamsCollection() { *this = o; }
    CWfmProjectParams& operator=(const CWfmProjectParams& o);
    ~CWfmProjectParams() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 16; }

    int CompareParams(const CWfmProjectParams& o) const;
    void Validate(int maxWorkingAgents);

#define WFM_PROJECT_INT(Name, member)                      \
    int Get##Name() const { return member; }               \
    void Set##Name(int v) { member = Kept(&CWfmProjectParams::member, v); }
    WFM_PROJECT_INT(DaytimeIntervalLength, m_length)
    WFM_PROJECT_INT(DaytimeIntervalLengthOut, m_lengthOut)
    WFM_PROJECT_INT(FirstWeekday, m_firstWeekday)
    WFM_PROJECT_INT(PlanningPeriodMonth, m_planningMonth)
    WFM_PROJECT_INT(PlanningPeriodDay, m_planningDay)
    WFM_PROJECT_INT(ScheduleHistoryPeriod, m_scheduleHistory)
    WFM_PROJECT_INT(AutoScheduleHistoryPeriod, m_autoScheduleHistory)
    WFM_PROJECT_INT(ShiftTradePeriodMin, m_tradeMin)
    WFM_PROJECT_INT(ShiftTradePeriodMax, m_tradeMax)
    WFM_PROJECT_INT(ShiftTradePeriodType, m_tradeType)
    WFM_PROJECT_INT(AllowBreakShiftConstraints, m_allowBreak)
    WFM_PROJECT_INT(DisplaySeparateDaySchedule, m_separateDay)
    WFM_PROJECT_INT(FTEWorkingTime, m_fte)
    WFM_PROJECT_INT(TimeOffRequestsHistoryPeriod, m_timeOffHistory)
    WFM_PROJECT_INT(TimeOffRequestsFuturePeriod, m_timeOffFuture)
    WFM_PROJECT_INT(PrevWeekDisplayInterval, m_prevWeek)
    WFM_PROJECT_INT(NextWeekDisplayInterval, m_nextWeek)
    WFM_PROJECT_INT(SmoothValuesForShrinkageIntervalsChecked, m_smoothShrinkage)
    WFM_PROJECT_INT(AnswerRateFactorInterval, m_answerRate)
    WFM_PROJECT_INT(HRConstraintsPeriodMin, m_constraintMin)
    WFM_PROJECT_INT(HRConstraintsPeriodMax, m_constraintMax)
    WFM_PROJECT_INT(HRConstraintsPeriodType, m_constraintType)
    WFM_PROJECT_INT(BenefitRulesPickingPeriod, m_benefitPeriod)
    WFM_PROJECT_INT(BenefitRulesPickingPeriodType, m_benefitType)
#undef WFM_PROJECT_INT
    // -1 means the daytime interval length.
    int GetDaytimeIntervalLengthIn() const { return m_lengthIn == -1 ? m_length : m_lengthIn; }
    void SetDaytimeIntervalLengthIn(int v) { m_lengthIn = v == -1 ? -1 : Kept(&CWfmProjectParams::m_length, v); }
    int UseShiftWorktimeDaySplit() const { return m_daySplit; }
    void SetUseShiftWorktimeDaySplit(int v) { m_daySplit = v; }

    void GetStaffServices(int inbound, std::set<int>& out) const;
    void GetStaffServices(std::set<int>& out) const;
    const std::set<int>& GetStaffServices(int inbound) const { return inbound ? m_servicesIn : m_servicesOut; }
    void SetStaffServices(int inbound, const std::set<int>& services);
    int IsStaffingService(int inbound, int service) const { return GetStaffServices(inbound).count(service) ? 1 : 0; }

    const CWfmRTWorkingProgram& GetWorkingProgram() const { return m_program; }
    void SetWorkingProgram(const CWfmRTWorkingProgram& program) { m_program = program; }
    void AddProgramException(const CWfmDayInterval& exception) { m_program.AddException(exception); }
    const CArray<CWfmRTWorkingAgents>& GetWorkingAgents() const { return m_agents; }
    void SetWorkingAgents(const CArray<CWfmRTWorkingAgents>& agents) { m_agents.Copy(agents); }
    void AddWorkingAgents(int maxAgents, const CWfmDayInterval& interval) { m_agents.Add(CWfmRTWorkingAgents(maxAgents, interval)); }
    int GetMaxWorkingAgents(const CWorkforceDataContainer& data, const CWfmTimeInterval& interval, int maximum) const;

    CWfmTimeInterval GetCurrentWeek(const CQorTime& t, int flag) const;
    CWfmTimeInterval GetWeeksInterval(const CWfmTimeInterval& interval) const;
    CWfmTimeInterval GetMonthsInterval(const CWfmTimeInterval& interval) const;
    CWfmTimeInterval GetScheduleInterval(const CWfmTimeInterval& interval, int months) const;
    CWfmTimeInterval AdjustScheduleInterval(const CWfmTimeInterval& interval, QOR_WORKFORCE_ADJUST_INTERVAL_MODE mode) const;

    int GetDaytimeIntervalIdx(const CQorTime& t) const { return IntervalIdx(t, m_length); }
    int GetDaytimeIntervalIdxIn(const CQorTime& t) const { return IntervalIdx(t, GetDaytimeIntervalLengthIn()); }
    int GetDaytimeIntervalIdxOut(const CQorTime& t) const { return IntervalIdx(t, m_lengthOut); }
    int GetStatIntervalIdx(const CQorTime& t) const { return GetDaytimeIntervalIdx(t); }
    int GetStatIntervalIdxIn(const CQorTime& t) const { return GetDaytimeIntervalIdxIn(t); }
    int GetStatIntervalIdxOut(const CQorTime& t) const { return GetDaytimeIntervalIdxOut(t); }
    int GetStatIntervalsCount() const { return IntervalsCount(m_length); }
    int GetStatIntervalsCountIn() const { return IntervalsCount(GetDaytimeIntervalLengthIn()); }
    int GetStatIntervalsCountOut() const { return IntervalsCount(m_lengthOut); }

    void SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value) override;
    void GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const override;

    virtual CQorError SerializeQor(CArchive& ar);

private:
    // A numbered field (type 1), its member and the range its setter keeps.
    struct Field {
        int id;
        int CWfmProjectParams::*member;
        int lo, hi;
    };
    static const Field* Fields(std::size_t& count);
    // The value kept in the field's range (fields without one keep any value).
    static int Kept(int CWfmProjectParams::*field, int v);
    static int IntervalIdx(const CQorTime& t, int length);
    static int IntervalsCount(int length) { return length > 0 ? 1440 / length + (1440 % length ? 1 : 0) : 0; }
    int* FieldById(int id);
    CQorTime Margin(const CQorTime& t, int displayInterval, int direction) const;
    CQorError Body(CArchive& ar, int version);

    int m_length = 30;
    int m_lengthIn = -1;
    int m_lengthOut = 30;
    int m_firstWeekday = 1;
    int m_planningMonth = 12;
    int m_planningDay = 3;
    int m_scheduleHistory = 1;
    int m_autoScheduleHistory = 4;
    int m_tradeMin = 1;
    int m_tradeMax = 31;
    int m_tradeType = 0;
    int m_allowBreak = 0;
    int m_separateDay = 0;
    int m_fte = 480;
    int m_timeOffHistory = 12;
    int m_timeOffFuture = 12;
    int m_prevWeek = 0;
    int m_nextWeek = 0;
    int m_daySplit = 0;
    std::set<int> m_servicesIn;
    std::set<int> m_servicesOut;
    int m_smoothShrinkage = 0;
    int m_answerRate = 600;
    int m_constraintMin = 0;
    int m_constraintMax = 0;
    int m_constraintType = 0;
    int m_benefitPeriod = 7;
    int m_benefitType = 0;
    CWfmRTWorkingProgram m_program;
    CArray<CWfmRTWorkingAgents> m_agents;
};

class CWfmStaffingRuntimeParams : public CWfmParamsCollection
{
public:
    CWfmStaffingRuntimeParams();
    static BYTE GetCurrentQorSerializeVersion() { return 1; }
    const CQorTime& GetPublishTime() const { return m_publish; }
    void SetPublishTime(const CQorTime& t) { m_publish = t; }
    int GetIsBenefitRulesSelectionEnabled() const { return m_benefitSelection; }
    void SetIsBenefitRulesSelectionEnabled(int v) { m_benefitSelection = v; }
    // Type 6: id 1 the publish date packed as a day key, id 2 the flag.
    void SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value) override;
    void GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const override;
    virtual CQorError SerializeQor(CArchive& ar);

private:
    CQorTime m_publish;
    int m_benefitSelection = 0;
};
