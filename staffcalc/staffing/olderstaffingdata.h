#pragma once
// The per-service staffing data of older staffing project files: per
// service four month/day/interval trees (predicted, user, actual and the
// user's actual values) with the staff requirements of each interval, the
// service's forecast factors, and older statistics that are read only to be
// dropped. A project file is read into these and then converted into the
// current per-service collections.
#include <map>
#include <utility>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "staffcalc/forecast/forecastfactors.h"
#include "staffcalc/staffing/staffreqrecords.h"
#include "staffcalc/staffing/statisticsoutdata.h"
#include "wfmmodel/core/wfmcollections.h"
#include "wfmmodel/planning/wfmforecastvalues.h"

class CArchive;
class CStaffingRuntimeInfo;

// The inbound requirement figures of an interval; unset values are -1.
class CKwfmStaffReqDataIn
{
public:
    virtual ~CKwfmStaffReqDataIn() = default;
    static BYTE GetCurrentQorSerializeVersion() { return 1; }
    // 0: small integers (the requirement truncated); 1: the requirement as
    // a double.
    virtual CQorError SerializeQor(CArchive& ar);

    int m_targetPerformance = -1;
    int m_baseStaff = -1;
    double m_staffReq = -1.0;
    int m_delayedPercent = -1;
    int m_serviceLevel = -1;
    int m_asa = -1;
    int m_delayedWait = -1;
    int m_occupancy = -1;

private:
    CQorError Serialize(CArchive& ar, int version);
};

// The outbound requirement of an interval with its campaigns' figures.
class CKwfmStaffReqDataOut
{
public:
    using CampaignMap = std::map<int, CKwfmStaffReqCampaignPtr>;

    virtual ~CKwfmStaffReqDataOut() = default;
    static BYTE GetCurrentQorSerializeVersion() { return 2; }
    // 0: two int16; 1: + campaigns; 2: int32 and double, then campaigns.
    virtual CQorError SerializeQor(CArchive& ar);

    int m_baseStaff = -1;
    double m_staffReq = -1.0;
    CampaignMap m_campaigns;

private:
    CQorError Serialize(CArchive& ar, int version);
};

class CKwfmStaffData : public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 2; }
    // 0: workload, inbound; 1: a reserved word, then 0, then outbound;
    // 2: 0, then outbound.
    virtual CQorError SerializeQor(CArchive& ar);

    int m_workload = -1;
    CKwfmStaffReqDataIn m_in;
    CKwfmStaffReqDataOut m_out;
};

// What a look-up answers where nothing is stored: every value unset.
const CKwfmStaffData& KwfmDefaultStaffData();

class CKwfmDataPrjStaffingDay : public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    virtual CQorError SerializeQor(CArchive& ar);
    const CKwfmStaffData& GetStaffData(int interval) const;

    int m_value = -1;
    std::map<int, boost::intrusive_ptr<CKwfmStaffData>> m_intervals;
};

class CKwfmDataPrjStaffingMonth : public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    virtual CQorError SerializeQor(CArchive& ar);
    const CKwfmStaffData& GetStaffData(int day, int interval) const;

    int m_value = -1;
    std::map<int, boost::intrusive_ptr<CKwfmDataPrjStaffingDay>> m_days;
};

// Months keyed by year * 100 + month from 0, days by day from 0, intervals
// by the project's daytime interval index.
class CKwfmDataPrjStaffing : public CReferenceCount
{
public:
    // The information must outlive the tree.
    explicit CKwfmDataPrjStaffing(const CStaffingRuntimeInfo& info) : m_info(&info) {}
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    virtual CQorError SerializeQor(CArchive& ar);

    // -1 where nothing is stored.
    int GetMonthValue(int year, int month) const;
    int GetDayValue(int year, int month, int day) const;
    int GetIntervalValue(const CQorTime& t) const { return GetStaffData(t).m_workload; }
    // The record of the interval that holds the local time.
    const CKwfmStaffData& GetStaffData(const CQorTime& t) const;

    std::map<int, boost::intrusive_ptr<CKwfmDataPrjStaffingMonth>> m_months;

private:
    const CKwfmDataPrjStaffingMonth* FindMonth(int year, int month) const;

    const CStaffingRuntimeInfo* m_info;
};

class CKwfmDataPrjStaffingManager
{
public:
    using TreePtr = boost::intrusive_ptr<CKwfmDataPrjStaffing>;

    explicit CKwfmDataPrjStaffingManager(const CStaffingRuntimeInfo& info);
    virtual ~CKwfmDataPrjStaffingManager() = default;
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // Writes version 0 (the user's actual tree is not stored); reads 0 and 1.
    virtual CQorError SerializeQor(CArchive& ar);

    // The month's or day's values of the four trees; the actual value only
    // for a period before the reference month or day.
    CKwfmWorkload GetMonthWorkload(int year, int month) const;
    CKwfmWorkload GetDayWorkload(int year, int month, int day) const;
    // The predicted tree's and the user tree's records at the time.
    std::pair<const CKwfmStaffData*, const CKwfmStaffData*> GetStaffDataPair(const CQorTime& t) const;

    TreePtr m_predicted;
    TreePtr m_user;
    TreePtr m_actual;
    TreePtr m_userActual;
    boost::intrusive_ptr<CKwfmForecastFactors> m_factors;

private:
    CQorError Serialize(CArchive& ar, int version);

    const CStaffingRuntimeInfo* m_info;
};

// The older statistics, kept only so that old files still read.
class CKwfmDataPrjStatisticsDay_Deprecated : public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    virtual CQorError SerializeQor(CArchive& ar);

    int m_value = -1;
    std::map<int, int> m_values;
};

class CKwfmDataPrjStatistics_Deprecated : public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    virtual CQorError SerializeQor(CArchive& ar);

    std::map<int, boost::intrusive_ptr<CKwfmDataPrjStatisticsDay_Deprecated>> m_days;
};

class CKwfmDataPrjStatisticsManager_Deprecated
{
public:
    virtual ~CKwfmDataPrjStatisticsManager_Deprecated() = default;
    static BYTE GetCurrentQorSerializeVersion() { return 1; }
    // 0: two flagged statistics; 1: + the outbound statistics.
    virtual CQorError SerializeQor(CArchive& ar);

    boost::intrusive_ptr<CKwfmDataPrjStatistics_Deprecated> m_first{new CKwfmDataPrjStatistics_Deprecated()};
    boost::intrusive_ptr<CKwfmDataPrjStatistics_Deprecated> m_second{new CKwfmDataPrjStatistics_Deprecated()};
    boost::intrusive_ptr<CServiceStaffStatisticsOutData> m_out{new CServiceStaffStatisticsOutData()};

private:
    CQorError Serialize(CArchive& ar, int version);
};

class CServiceWorkforceData : public CGenericData
{
public:
    enum : int { kInbound = 1, kOutbound = 2, kBoth = 3 };

    explicit CServiceWorkforceData(const CStaffingRuntimeInfo& info) : m_manager(info) {}
    static BYTE GetCurrentQorSerializeVersion() { return 1; }
    // 0: the trees, then the older statistics (read and dropped, written
    // empty); 1: + the service kind.
    virtual CQorError SerializeQor(CArchive& ar);

    int m_kind = kInbound;
    CKwfmDataPrjStaffingManager m_manager;

private:
    CQorError Serialize(CArchive& ar, int version);
};

// The older data of every service, by service id. It is written as the
// keyed collection's own record (presence flag, id, record per entry).
class CStaffingDataCollection
    : public CQorWorkforceDataCollectionBase<CServiceWorkforceData, int, CStaffingDataCollection>,
      public CLogWriter
{
public:
    // The information must outlive the collection.
    explicit CStaffingDataCollection(const CStaffingRuntimeInfo& info);
    CStaffingDataCollection(const CStaffingDataCollection&) = delete;
    CStaffingDataCollection& operator=(const CStaffingDataCollection&) = delete;

    const CStaffingRuntimeInfo& GetRuntimeInfo() const { return m_info; }

protected:
    boost::intrusive_ptr<CServiceWorkforceData> ConstructNewData() const override
    {
        return new CServiceWorkforceData(m_info);
    }

private:
    const CStaffingRuntimeInfo& m_info;
};
