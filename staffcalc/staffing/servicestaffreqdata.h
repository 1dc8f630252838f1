#pragma once
// The staffing requirement of one service over a planning period: one
// requirement per day interval, keyed by KwfmEncodeDayKey(interval, year,
// month from 0, day from 0), with a modified flag that tells which records
// a save of changes must send. Inbound records also hold the Erlang C
// details of their intervals (never stored).
#include <boost/intrusive_ptr.hpp>

#include <utility>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "staffcalc/staffing/staffreqrecords.h"

class CWfmScheduleTimeData;

template <class T>
class CServiceStaffRequirementsData : public CGenericData
{
public:
    using CRequirementMap = CMap<int, int, T, const T&>;

    CServiceStaffRequirementsData() = default;
    CServiceStaffRequirementsData(const CServiceStaffRequirementsData& o)
        : CReferenceCount(), CGenericData(), m_requirements(o.m_requirements), m_modified(o.m_modified)
    {
    }
    CServiceStaffRequirementsData& operator=(const CServiceStaffRequirementsData&) = delete;
    ~CServiceStaffRequirementsData() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // The stored requirement, or the module's default one.
    virtual const T& GetStaffingDaytime(int year, int month, int day, int interval) const = 0;
    // The requirement of the interval of the local day that holds the time
    // (the default one for a time that is not valid).
    const T& GetStaffingAtTime(const CQorTime& t, int interval) const;
    virtual CQorError SerializeQor(CArchive& ar);
    // The map body without the version byte.
    CQorError Serialize0(CArchive& ar);

    // An empty requirement removes the interval; an equal one changes nothing.
    void SetStaffingDaytime(int year, int month, int day, int interval, const T& req);

    // User values from the point (year, month, day, interval) on are dropped.
    void RemoveUserStaffRequirements(int year, int month, int day, int interval);
    // Intervals from the point on are removed, computed and user values alike.
    void RemovePredictions(int year, int month, int day, int interval);
    // Average base staff (first) and average positive staff requirement
    // (second) over the working intervals of the time data; -1 when none.
    void ComputeStaffingStatDaytime(const boost::intrusive_ptr<CWfmScheduleTimeData>& timeData,
                                    CKwfmStaffingStatistics& stats) const;
    // Agent-minutes the day requires: from the base staff (first) and from
    // the staff requirement (second).
    std::pair<int, double> GetWorktimeRequired(const boost::intrusive_ptr<CWfmScheduleTimeData>& timeData,
                                               const CQorTime& day);

    BOOL IsModified() const { return m_modified; }
    void ResetModified() { m_modified = FALSE; }
    const CRequirementMap& GetRequirements() const { return m_requirements; }

protected:
    // The entry of a key, or null.
    const T* Find(int key) const;

    CRequirementMap m_requirements;
    BOOL m_modified = FALSE;
};

class CServiceStaffRequirementsInData : public CServiceStaffRequirementsData<CKwfmStaffReq>
{
public:
    using CDetailsPtr = boost::intrusive_ptr<CKwfmStaffReqDetailsIn>;
    using CDetailsMap = CMap<int, int, CDetailsPtr, const CDetailsPtr&>;

    CServiceStaffRequirementsInData() = default;
    // The copy gets its own details records.
    CServiceStaffRequirementsInData(const CServiceStaffRequirementsInData& o);
    ~CServiceStaffRequirementsInData() override = default;

    const CKwfmStaffReq& GetStaffingDaytime(int year, int month, int day, int interval) const override;

    CDetailsMap m_details;
};

class CServiceStaffRequirementsOutData : public CServiceStaffRequirementsData<CKwfmStaffReqOut>
{
public:
    CServiceStaffRequirementsOutData() = default;
    CServiceStaffRequirementsOutData(const CServiceStaffRequirementsOutData&) = default;
    ~CServiceStaffRequirementsOutData() override = default;

    const CKwfmStaffReqOut& GetStaffingDaytime(int year, int month, int day, int interval) const override;
};

// The interval maps of the requirement records: count, then per entry the
// key and the requirement's own form. Reading empties the map first, checks
// the count against the bytes left, and stops at the first entry that fails
// (the entries read before it stay).
CQorError SerializeStaffReqMap(CArchive& ar, CMap<int, int, CKwfmStaffReq, const CKwfmStaffReq&>& map);
CQorError SerializeStaffReqMap(CArchive& ar, CMap<int, int, CKwfmStaffReqOut, const CKwfmStaffReqOut&>& map);

extern template class CServiceStaffRequirementsData<CKwfmStaffReq>;
extern template class CServiceStaffRequirementsData<CKwfmStaffReqOut>;
