#pragma once
// CWfmEngineSettings: the system-wide parameters of the workforce engine:
// statistics and history periods, the automatic scheduling, shrinkage and
// rankings periods, the planning views' display formats, and the three
// groups of algorithm parameters. Besides its archive form it converts to
// and from a flat list of numbered values under parameter type 0.
#include "baselib/runtime/referencecount.h"
#include "wfmmodel/core/wfmtypes.h"
#include "wfmmodel/planning/wfmalgoparams.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CWfmParamsCollection
{
public:
    virtual ~CWfmParamsCollection() = default;
    virtual void SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value) = 0;
    virtual void GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const = 0;
};

class CWfmEngineSettings : public CWfmParamsCollection, public virtual CReferenceCount
{
public:
    CWfmEngineSettings();
    CWfmEngineSettings(const CWfmEngineSettings& o);
    CWfmEngineSettings& operator=(const CWfmEngineSettings& o);
    ~CWfmEngineSettings() override;

    static BYTE GetCurrentQorSerializeVersion() { return 6; }

    int operator==(const CWfmEngineSettings& o) const;
    int operator!=(const CWfmEngineSettings& o) const { return !(*this == o); }

    void GetStatTimeCallTimes(int inbound, CQorTime& start, CQorTime& end) const;
    void SetStatTimeCallTimes(int inbound, const CQorTime& start, const CQorTime& end);
    void GetCampaignOutHistoryTimes(CQorTime& start, CQorTime& end) const;
    void SetCampaignOutHistoryTimes(const CQorTime& start, const CQorTime& end);
    const CWfmTimeInterval& GetAutoSchedulePeriod() const { return m_autoSchedule; }
    void SetAutoSchedulePeriod(const CWfmTimeInterval& i) { m_autoSchedule = i; }
    const CWfmTimeInterval& GetShrinkageStatisticsPeriod() const { return m_shrinkage; }
    void SetShrinkageStatisticsPeriod(const CWfmTimeInterval& i) { m_shrinkage = i; }
    const CWfmTimeInterval& GetAgentRankingsPeriod() const { return m_rankings; }
    void SetAgentRankingsPeriod(const CWfmTimeInterval& i) { m_rankings = i; }

    int GetShiftIntervalWidth() const { return m_formats[0]; }
    int GetAgShiftDispCompact() const { return m_formats[1]; }
    int GetAgShiftDispLine0() const { return m_formats[2]; }
    int GetAgShiftDispLine1() const { return m_formats[3]; }
    int GetShiftAgDispHdr0() const { return m_formats[4]; }
    int GetShiftAgDispHdr1() const { return m_formats[5]; }
    int GetShiftAgDispCompact() const { return m_formats[6]; }

    const CWfmAlgoParamsCampaignOut& GetAlgoParamsCampaignOut() const { return m_campaignOut; }
    void SetCampaignFactorsOut(const CWfmAlgoParamsCampaignOut& p) { m_campaignOut = p; }
    const CWfmAlgoParamsShiftsConfig& GetAlgoParamsShiftsConfig() const { return m_shiftsConfig; }
    void SetAlgoParamsShiftsConfig(const CWfmAlgoParamsShiftsConfig& p) { m_shiftsConfig = p; }
    const CWfmAlgoParamsAutoSchedule& GetAlgoParamsAutoSchedule() const { return m_autoScheduleParams; }
    void SetAlgoParamsAutoSchedule(const CWfmAlgoParamsAutoSchedule& p) { m_autoScheduleParams = p; }

    void SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value) override;
    void GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const override;

    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);
    CQorError Serialize3(CArchive& ar);
    CQorError Serialize4(CArchive& ar);
    CQorError Serialize5(CArchive& ar);
    CQorError Serialize6(CArchive& ar);

private:
    CQorTime* TimeField(int id);

    CQorTime m_inStart, m_inEnd, m_outStart, m_outEnd, m_historyStart, m_historyEnd;
    CWfmTimeInterval m_autoSchedule;
    CWfmTimeInterval m_shrinkage;
    int m_formats[7] = {-1, -1, -1, -1, -1, -1, -1};  // ids 301 to 307
    CWfmAlgoParamsCampaignOut m_campaignOut;
    CWfmAlgoParamsShiftsConfig m_shiftsConfig;
    CWfmAlgoParamsAutoSchedule m_autoScheduleParams;
    CWfmTimeInterval m_rankings;
};
