#pragma once
// What the workforce engine knows of one service (a queue) or one group of
// services: name and direction, member services, intraday handle-time
// figures per interval with their averages, outbound line figures,
// performance targets, forecast inputs and right-party-contact call codes;
// and the list of all of them under service ids and group ids (-100 and
// below).
#include <map>
#include <set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "wfmmodel/container/wfmperformance.h"
#include "wfmmodel/container/wfmworkingperiods.h"
#include "wfmmodel/core/wfmcollections.h"
#include "wfmmodel/core/wfmdaykeys.h"

class CWorkforceDataContainer;
class CWfmProjectParams;

class CWfmServiceGroupParams : public CReferenceCount
{
public:
    using Figures = std::map<int, double>;

    CWfmServiceGroupParams();
    CWfmServiceGroupParams(const CWfmServiceGroupParams& o);
    CWfmServiceGroupParams& operator=(const CWfmServiceGroupParams&) = delete;
    ~CWfmServiceGroupParams() override;

    static BYTE GetCurrentQorSerializeVersion() { return 5; }
    static const CWfmPerformanceValueIn m_defPerfValueIn;
    static const CWfmPerformanceValueOut m_defPerfValueOut;

    CString GetServiceGroupName() const { return m_name; }
    void SetServiceGroupName(const CString& name) { m_name = name; }
    QOR_WORKFORCE_SERVICE_TYPE GetServiceType() const { return m_type; }
    void SetServiceType(QOR_WORKFORCE_SERVICE_TYPE type) { m_type = type; }
    CWfmServiceForecastParamsIn& GetForecastParamsIn() { return m_forecast; }
    const CWfmServiceForecastParamsIn& GetForecastParamsIn() const { return m_forecast; }
    const std::set<int>& GetGroupServices() const { return m_services; }
    void SetGroupServices(const std::set<int>& services) { m_services = services; }
    void AddServiceInGroup(int id) { m_services.insert(id); }

#define WFM_FIGURE(Name, AvgName, index)                                       \
    double Get##Name(int key) const { return Read(index, key); }              \
    int Set##Name(int key, double v) { return Write(index, key, v, v); }      \
    double Get##AvgName() const { return m_averages[index]; }
    WFM_FIGURE(AvgTalkTimeIn, AvgTalkTimeIn, 0)
    WFM_FIGURE(AvgClericalTimeIn, AvgClericalTimeIn, 1)
    WFM_FIGURE(AvgHandleTimeSmoothIn, AvgHandleTimeSmoothIn, 2)
    WFM_FIGURE(AvgLineTimeOut, AvgLineTimeOut, 4)
    WFM_FIGURE(AvgAgentTimeOut, AvgAgentTimeOut, 5)
    WFM_FIGURE(AvgMissTimeOut, AvgMissTimeOut, 6)
#undef WFM_FIGURE
    double GetAnswerRateFactorIn(int key) const { return Read(3, key); }
    // Stores at most 1.0; the equality test compares the value given.
    int SetAnswerRateFactorIn(int key, double v) { return Write(3, key, v > 1.0 ? 1.0 : v, v); }
    double GetAvgAnswerRateFactorIn() const { return m_averages[3]; }

    double GetAvgCallTimeIn(int key) const;
    double GetAvgCallTimeIn() const;
    double GetAHTIn(int key) const;
    void UpdateAverageValues(int inbound);
    void ResetCallTimesIn();
    void ResetCallTimesOut();
    int GetMaxLinesOut() const { return m_maxLines; }
    int SetMaxLinesOut(int v);
    const std::set<int>& GetCallCodesRPCOut() const { return m_callCodes; }
    void SetCallCodesRPCOut(const std::set<int>& codes) { m_callCodes = codes; }
    void AddCallCodesRPCOut(int code) { m_callCodes.insert(code); }
    boost::intrusive_ptr<CWfmServicePerformanceIn> GetTargetPerformanceIn() const { return m_targetIn; }
    boost::intrusive_ptr<CWfmServicePerformanceOut> GetTargetPerformanceOut() const { return m_targetOut; }
    void SetTargetPerformanceIn(boost::intrusive_ptr<CWfmServicePerformanceIn> t);
    void SetTargetPerformanceOut(boost::intrusive_ptr<CWfmServicePerformanceOut> t);
    int GetSLPeriod() const;
    const CWfmPerformanceValueIn& GetServiceTargetPerfIn(const CQorTime& t, const CWorkforceDataContainer& data) const;
    const CWfmPerformanceValueOut& GetServiceTargetPerfOut(const CQorTime& t, const CWorkforceDataContainer& data) const;
    void ComputeDayIntervalAHTData(const CQorTime& dayStart, const CWfmProjectParams& params,
                                   CArray<CWfmTimeIntervalValue>& out) const;
    int CopyParameters(int inbound, const CWfmServiceGroupParams& source);

    int operator==(const CWfmServiceGroupParams& o) const;
    int operator!=(const CWfmServiceGroupParams& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Body(CArchive& ar, int version);

private:
    double Read(int figure, int key) const;
    int Write(int figure, int key, double stored, double compared);

    CString m_name;
    QOR_WORKFORCE_SERVICE_TYPE m_type = 1;
    CWfmServiceForecastParamsIn m_forecast;
    std::set<int> m_services;
    // talk, clerical, smoothed handle time, answer-rate factor (inbound);
    // line, agent, miss time (outbound).
    Figures m_figures[7];
    double m_averages[7] = {-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0};
    int m_maxLines = -1;
    std::set<int> m_callCodes;
    boost::intrusive_ptr<CWfmServicePerformanceIn> m_targetIn;
    boost::intrusive_ptr<CWfmServicePerformanceOut> m_targetOut;
};

class CWfmServiceGroupParamsList
    : public CQorWorkforceDataCollectionBase<CWfmServiceGroupParams, int, CWfmServiceGroupParamsList>
{
public:
    static int IsGroupOfServices(int id) { return id < -99; }
    int GetNextGroupID() const;
    void GetServiceGroupIDs(int inbound, std::set<int>& ids) const;
    void GetServiceGroupIDs(std::set<int>& ids) const;
    void GetGroupsForService(int service, std::set<int>& groups) const;
    CString GetGroupsForServiceString(int service) const;
    void SetServiceIDs(int inbound, const std::set<int>& ids);
    void RemoveGroups(int inbound);
    int CopyParameters(int inbound, int source, const std::set<int>& targets);
    int IsOutService(int id) const;
    void GetValidServiceParameters(int inbound, CArray<boost::intrusive_ptr<CWfmServiceGroupParams>>& objects,
                                   CArray<int, int>& ids) const;
    boost::intrusive_ptr<CWfmServiceGroupParams> CreateServiceParameters(int inbound, int id);
    int operator==(const CWfmServiceGroupParamsList& o) const;
    int operator!=(const CWfmServiceGroupParamsList& o) const { return !(*this == o); }
};
