#pragma once
// The value records that carry staffing results of one interval: the staff
// requirement as computed and as overridden by a user, the outbound campaign
// figures, the Erlang C detail figures, the requirement summed over the
// services of a group, the outbound contact statistics and two small day
// statistics. Unset values are -1 (integers) and -1.0 (doubles).
#include <boost/intrusive_ptr.hpp>

#include <map>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/archive.h"
#include "platform/collections.h"
#include "platform/cstring.h"

// The requirement of one service in one interval.
class CKwfmStaffReq
{
public:
    struct CKwfmStaffReqData
    {
        int m_baseStaff = -1;
        double m_staffReq = -1.0;
    };

    CKwfmStaffReq() = default;
    CKwfmStaffReq(const CKwfmStaffReq&) = default;
    CKwfmStaffReq& operator=(const CKwfmStaffReq&) = default;
    virtual ~CKwfmStaffReq() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    // The user's value unless unset, else the computed one.
    int GetBaseStaff() const { return m_user.m_baseStaff != -1 ? m_user.m_baseStaff : m_computed.m_baseStaff; }
    double GetStaffReq() const { return m_user.m_staffReq != -1.0 ? m_user.m_staffReq : m_computed.m_staffReq; }
    // TRUE on change; the user part is not touched.
    BOOL SetComputedValue(const CKwfmStaffReqData& value);
    BOOL SetComputedValue(int baseStaff, double staffReq)
    {
        return SetComputedValue(CKwfmStaffReqData{baseStaff, staffReq});
    }
    // A value equal to the computed one unsets the user part; TRUE on change.
    BOOL SetUserValue(const CKwfmStaffReqData& value);
    BOOL SetUserValue(int baseStaff, double staffReq)
    {
        return SetUserValue(CKwfmStaffReqData{baseStaff, staffReq});
    }
    // FALSE when both user values are already unset.
    BOOL RemoveUserValue();
    const CKwfmStaffReqData& GetComputedValue() const { return m_computed; }
    const CKwfmStaffReqData& GetUserValue() const { return m_user; }
    // All four values unset.
    BOOL IsEmpty() const;
    // Base staffs equal and requirements equal at four decimals, both pairs.
    bool operator==(const CKwfmStaffReq& o) const;
    bool operator!=(const CKwfmStaffReq& o) const { return !(*this == o); }

private:
    CKwfmStaffReqData m_computed;
    CKwfmStaffReqData m_user;
};

// What one outbound campaign contributed to an interval's requirement.
class CKwfmStaffReqCampaignOut : public CReferenceCount
{
public:
    CKwfmStaffReqCampaignOut() = default;
    CKwfmStaffReqCampaignOut(const CKwfmStaffReqCampaignOut&) = default;
    CKwfmStaffReqCampaignOut& operator=(const CKwfmStaffReqCampaignOut&) = default;
    ~CKwfmStaffReqCampaignOut() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    bool operator==(const CKwfmStaffReqCampaignOut& o) const;

    int m_contributions = 0;
    double m_goalRatio = -1.0;
    double m_goalVolume = 0.0;
    double m_calls = 0.0;
    double m_leads = 0.0;
    double m_rightPartyContacts = 0.0;
    double m_staff = 0.0;
};

using CKwfmStaffReqCampaignPtr = boost::intrusive_ptr<CKwfmStaffReqCampaignOut>;
using CKwfmStaffReqCampaignMap = CMap<int, int, CKwfmStaffReqCampaignPtr, const CKwfmStaffReqCampaignPtr&>;

// An outbound requirement: the requirement plus its campaigns' figures.
class CKwfmStaffReqOut : public CKwfmStaffReq
{
public:
    CKwfmStaffReqOut() = default;
    // The campaign records are copied, not shared.
    CKwfmStaffReqOut(const CKwfmStaffReqOut& o);
    CKwfmStaffReqOut& operator=(const CKwfmStaffReqOut& o);
    ~CKwfmStaffReqOut() override = default;

    static BYTE GetCurrentSerializeVersion() { return 0; }
    CQorError SerializeQor(CArchive& ar) override;
    // The requirement and equal campaign maps.
    bool operator==(const CKwfmStaffReqOut& o) const;
    bool operator!=(const CKwfmStaffReqOut& o) const { return !(*this == o); }

    using CKwfmStaffReq::SetComputedValue;
    // FALSE when the value and the campaigns are equal; else takes copies of
    // the campaign records and the value (the user part stays).
    BOOL SetComputedValue(const CKwfmStaffReqData& value, const CKwfmStaffReqCampaignMap& campaigns);
    // Stores the record (shared) when it differs; an empty one removes the
    // campaign. TRUE on change.
    BOOL SetCampaignStaffingData(int campaign, const CKwfmStaffReqCampaignPtr& record);

    CKwfmStaffReqCampaignMap m_campaigns;
};

// Outbound contact ratios; -1.0 when unset.
class CKwfmStatisticsOut
{
public:
    CKwfmStatisticsOut() = default;
    CKwfmStatisticsOut(double callContact, double leadContact, double rightContact, double callsPerLead)
        : m_callContactRatio(callContact), m_leadContactRatio(leadContact), m_rightContactRatio(rightContact),
          m_callsPerLead(callsPerLead)
    {
    }
    CKwfmStatisticsOut(const CKwfmStatisticsOut&) = default;
    CKwfmStatisticsOut& operator=(const CKwfmStatisticsOut&) = default;
    virtual ~CKwfmStatisticsOut() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    // FALSE when all four are already unset.
    BOOL Clear();

    double m_callContactRatio = -1.0;
    double m_leadContactRatio = -1.0;
    double m_rightContactRatio = -1.0;
    double m_callsPerLead = -1.0;
};

// The outbound statistics of one interval.
class CKwfmStatDataIntervalOut : public CReferenceCount
{
public:
    CKwfmStatDataIntervalOut() = default;
    CKwfmStatDataIntervalOut(const CKwfmStatDataIntervalOut&) = default;
    CKwfmStatDataIntervalOut& operator=(const CKwfmStatDataIntervalOut&) = default;
    ~CKwfmStatDataIntervalOut() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    int GetWorkload() const { return m_workload; }
    // The user's ratio unless unset, else the original one.
    double GetCallContactRatio() const { return InForce(&CKwfmStatisticsOut::m_callContactRatio); }
    double GetLeadContactRatio() const { return InForce(&CKwfmStatisticsOut::m_leadContactRatio); }
    double GetRightContactRatio() const { return InForce(&CKwfmStatisticsOut::m_rightContactRatio); }
    double GetCallsPerLeadRatio() const { return InForce(&CKwfmStatisticsOut::m_callsPerLead); }
    // Stores what differs (ratios at four decimals); TRUE on change.
    BOOL SetOriginalStatistics(int workload, const CKwfmStatisticsOut& stats);
    // A value equal to the original one unsets the user ratio; TRUE on change.
    BOOL SetUserCallCR(double v) { return SetUser(&CKwfmStatisticsOut::m_callContactRatio, v); }
    BOOL SetUserLeadCR(double v) { return SetUser(&CKwfmStatisticsOut::m_leadContactRatio, v); }
    BOOL SetUserRightCR(double v) { return SetUser(&CKwfmStatisticsOut::m_rightContactRatio, v); }
    BOOL SetUserCallsPerLead(double v) { return SetUser(&CKwfmStatisticsOut::m_callsPerLead, v); }
    BOOL RemoveUserStatistics() { return m_user.Clear(); }

    CKwfmStatisticsOut m_original;
    CKwfmStatisticsOut m_user;
    int m_workload = -1;

private:
    double InForce(double CKwfmStatisticsOut::* field) const
    {
        return m_user.*field != -1.0 ? m_user.*field : m_original.*field;
    }
    BOOL SetUser(double CKwfmStatisticsOut::* field, double v);
};

// Two day statistics (average base staff, average staff requirement).
struct CKwfmStaffingStatistics
{
    int m_first = -1;
    int m_second = -1;
    void Clear() { m_first = m_second = -1; }
};
struct CKwfmWorkloadStatistics
{
    int m_first = -1;
    int m_second = -1;
    void Clear() { m_first = m_second = -1; }
};

// The outbound campaign statistics of a day.
struct CKwfmStaffingStatisticsCampOut
{
    double m_totalContributions = 0.0;
    double m_avgContributions = 0.0;
    double m_avgGoalRatio = 0.0;
    double m_totalGoalVolume = 0.0;
    double m_avgGoalVolume = 0.0;
    double m_totalCalls = 0.0;
    double m_avgCalls = 0.0;
    double m_totalLeads = 0.0;
    double m_avgLeads = 0.0;
    double m_totalRightPartyContacts = 0.0;
    double m_avgRightPartyContacts = 0.0;
    double m_avgStaff = 0.0;
};

// The Erlang C detail figures of one interval. Integers are -1 until computed.
class CKwfmStaffReqDetailsIn : public CReferenceCount
{
public:
    CKwfmStaffReqDetailsIn() = default;
    CKwfmStaffReqDetailsIn(const CKwfmStaffReqDetailsIn&) = default;
    CKwfmStaffReqDetailsIn& operator=(const CKwfmStaffReqDetailsIn&) = default;
    ~CKwfmStaffReqDetailsIn() override = default;

    double m_avgHandleTime = 0.0;   // seconds (in)
    int m_callsOffered = -1;        // in
    int m_waitProbability = -1;     // percent (out)
    int m_serviceLevel = -1;        // percent (out)
    int m_serviceLevelTime = -1;    // seconds (in)
    int m_avgSpeedOfAnswer = -1;    // seconds (out)
    int m_avgDelayedWait = -1;      // seconds, of the calls that wait (out)
    int m_occupancy = -1;           // percent (out)
    CString m_targetText;
    CString m_occupancyText;
    int m_targetServiceLevel = 80;
};

// The requirement of one interval summed over the services of a group.
class CKwfmServiceStaffReq : public CReferenceCount
{
public:
    struct CStaffReq
    {
        int m_baseStaff = 0;
        double m_staffReq = 0.0;
        double m_secondReq = 0.0;
        double m_staffWorking = 0.0;
    };
    using CServiceMap = std::map<int, CStaffReq>;

    CKwfmServiceStaffReq() = default;
    CKwfmServiceStaffReq(const CKwfmServiceStaffReq&) = default;
    // Takes the source's entries over and leaves it with none.
    CKwfmServiceStaffReq(CKwfmServiceStaffReq&& o) noexcept;
    CKwfmServiceStaffReq& operator=(const CKwfmServiceStaffReq& o);
    // Exchanges the entries with the source.
    CKwfmServiceStaffReq& operator=(CKwfmServiceStaffReq&& o) noexcept;
    ~CKwfmServiceStaffReq() override = default;

    // Adds to the totals; the entry goes in only for a service without one.
    void SetServiceReq(int serviceId, CStaffReq&& req);
    // Working 0; a base staff below 1 counts as 0.
    void SetServiceReq(int serviceId, int baseStaff, double inbound, double outbound);

    int GetTotalBaseServiceReq() const { return m_totalBaseStaff; }
    // 0 for a service without entry, here and below.
    int GetTotalBaseServiceReq(int serviceId) const;
    double GetTotalServiceReq() const { return m_totalServiceReq; }
    // max(inbound, 0) + max(outbound, 0).
    double GetTotalServiceReq(int serviceId) const;
    // max(total requirement, 0) - max(total working, 0).
    double GetTotalServiceRemainingReq() const;
    // max(requirement, 0) + max(second figure, 0) - staff working of the
    // service's entry.
    double GetRemainingRequirements(int serviceId) const;
    double GetServiceWorking() const { return m_staffWorking; }
    double GetServiceWorking(int serviceId) const;

    int m_totalBaseStaff = 0;
    double m_sumStaffReq = 0.0;
    double m_sumSecondReq = 0.0;
    double m_totalServiceReq = 0.0;
    double m_staffWorking = 0.0;
    CServiceMap m_services;

private:
    void CopyTotals(const CKwfmServiceStaffReq& o);
};

// The messages of a schedule rules check.
class CKwfmSchedRulesCheckErrors
{
public:
    virtual ~CKwfmSchedRulesCheckErrors() = default;
    CArray<CString> m_errors;
};

// Defaults answered for intervals without an entry.
extern const CKwfmStaffReq KWFM_STAFF_REQUIREMENTS_DEF;
extern const CKwfmStaffReqOut KWFM_STAFF_REQUIREMENTS_OUT_DEF;
extern const CKwfmStaffReqDetailsIn KWFM_STAFF_DETAILS_IN_DEF;
