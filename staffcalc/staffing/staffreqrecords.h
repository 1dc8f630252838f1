#pragma once
// The value records that carry staffing results of one interval: the Erlang C
// detail figures and the requirement summed over the services of a group with
// its per-service breakdown.
#include <map>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"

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

    int GetTotalBaseServiceReq() const { return m_totalBaseStaff; }
    // max(requirement, 0) + max(second figure, 0) - staff working of the
    // service's entry; 0 for a service without entry.
    double GetRemainingRequirements(int serviceId) const;

    int m_totalBaseStaff = 0;
    double m_sumStaffReq = 0.0;
    double m_sumSecondReq = 0.0;
    double m_totalServiceReq = 0.0;
    double m_staffWorking = 0.0;
    CServiceMap m_services;

private:
    void CopyTotals(const CKwfmServiceStaffReq& o);
};
