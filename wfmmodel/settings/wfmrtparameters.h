#pragma once
// CWfmRTParameters: the settings of the workforce real-time side (notice
// periods, call thresholds, alarm repetition, automatic publishing and
// de-allocation, monitoring query intervals) and the agent runtime
// parameters. Numbered parameters of type 4 are its own; type 8 goes to the
// agent runtime parameters.
#include "baselib/runtime/referencecount.h"
#include "wfmmodel/settings/wfmagentruntime.h"
#include "wfmmodel/settings/wfmenginesettings.h"

class CWfmRTParameters : public CWfmParamsCollection, public CReferenceCount
{
public:
    CWfmRTParameters() = default;
    CWfmRTParameters(const CWfmRTParameters& o) : CWfmParamsCollection(), CReferenceCount() { *this = o; }
    CWfmRTParameters& operator=(const CWfmRTParameters& o);
    ~CWfmRTParameters() override;

    static BYTE GetCurrentQorSerializeVersion() { return 10; }

    int operator==(const CWfmRTParameters& o) const;
    int operator!=(const CWfmRTParameters& o) const { return !(*this == o); }

#define WFM_RT_ACCESSORS(Name, member)           \
    int Get##Name() const { return member; }     \
    void Set##Name(int v) { member = Kept(&CWfmRTParameters::member, v); }
    WFM_RT_ACCESSORS(NBDaysSchedChange, m_schedChangeDays)
    WFM_RT_ACCESSORS(NotifyActivityChange, m_notifyActivityChange)
    WFM_RT_ACCESSORS(CallWaitThreshold, m_callWait)
    WFM_RT_ACCESSORS(CallTalkThreshold, m_callTalk)
    WFM_RT_ACCESSORS(CallClericalThreshold, m_callClerical)
    WFM_RT_ACCESSORS(AlarmTriggerInterval, m_alarmInterval)
    WFM_RT_ACCESSORS(NBDaysUpdateShiftReq, m_shiftReqDays)
    WFM_RT_ACCESSORS(NBDaysEventsNotify, m_eventDays)
    WFM_RT_ACCESSORS(AutoPublishSchedule, m_autoPublish)
    WFM_RT_ACCESSORS(AutoPublishSchedulePeriod, m_autoPublishPeriod)
    WFM_RT_ACCESSORS(AutoPublishSchedulePeriodType, m_autoPublishPeriodType)
    WFM_RT_ACCESSORS(AutoDeallocateAgents, m_autoDeallocate)
    WFM_RT_ACCESSORS(AutoBackupOnPublish, m_autoBackup)
    WFM_RT_ACCESSORS(RealTimeIntervalUpdate, m_realTimeUpdate)
    WFM_RT_ACCESSORS(HistoricalFutureIntervalUpdate, m_historicalUpdate)
    WFM_RT_ACCESSORS(RTParamsUpdateInterval, m_rtParamsUpdate)
#undef WFM_RT_ACCESSORS

    CWfmAgentRuntimeParameters& GetAgentRuntimeParams() { return m_agentRuntime; }
    const CWfmAgentRuntimeParameters& GetAgentRuntimeParams() const { return m_agentRuntime; }
    void SetAgentRuntimeParams(const CWfmAgentRuntimeParameters& p) { m_agentRuntime = p; }

    // Type 4: the value truncated and kept in its field's range (id 118 is
    // listed but not taken); type 8: the agent runtime parameters.
    void SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value) override;
    void GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const override;

    // Versions 0-10; each builds on an earlier one (3 on 0, the others on
    // the one before).
    virtual CQorError SerializeQor(CArchive& ar);

private:
    struct Field {
        int id;
        int CWfmRTParameters::*member;
        int lo, hi;
    };
    static const Field* Fields(std::size_t& count);
    static int Kept(int CWfmRTParameters::*member, int v);
    CQorError Body(CArchive& ar, int version);

    int m_schedChangeDays = 30;
    int m_notifyActivityChange = 1;
    int m_callWait = 1;
    int m_callTalk = 0;
    int m_callClerical = 0;
    int m_alarmInterval = 60;
    int m_shiftReqDays = 3;
    CWfmAgentRuntimeParameters m_agentRuntime;
    int m_eventDays = 30;
    int m_autoPublish = 0;
    int m_autoPublishPeriod = 2;
    int m_autoPublishPeriodType = 1;
    int m_autoDeallocate = 1;
    int m_autoBackup = 0;
    int m_realTimeUpdate = 30;
    int m_historicalUpdate = 3600;
    int m_rtParamsUpdate = 10;
};
