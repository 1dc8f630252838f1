#pragma once
// What the automatic scheduler allocated to each agent in earlier runs: the
// weeks (with the shift type of that week, or -1) and the days. Entries are
// recorded, removed for a period scheduled again, and forgotten up to a date.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmsorted.h"
#include "wfmmodel/settings/wfmhumanres.h"

class CWfmTimeInterval;
class CWorkforceDataContainer;

class CWfmAutoScheduleWeekHistoryData
{
public:
    explicit CWfmAutoScheduleWeekHistoryData(const CQorTime& weekStart = GetKWFM_INVALID_TIME(), int value = -1)
        : m_weekStart(weekStart), m_value(value)
    {
    }
    CWfmAutoScheduleWeekHistoryData(const CWfmAutoScheduleWeekHistoryData&) = default;
    CWfmAutoScheduleWeekHistoryData& operator=(const CWfmAutoScheduleWeekHistoryData&) = default;
    virtual ~CWfmAutoScheduleWeekHistoryData() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int operator==(const CWfmAutoScheduleWeekHistoryData& o) const
    {
        return this == &o || (m_weekStart == o.m_weekStart && m_value == o.m_value);
    }
    // By week start only.
    int operator>(const CWfmAutoScheduleWeekHistoryData& o) const { return m_weekStart.GetTime() > o.m_weekStart.GetTime(); }

    virtual CQorError SerializeQor(CArchive& ar);

    CQorTime m_weekStart;
    int m_value;

protected:
    CQorError Serialize0(CArchive& ar);
};

class CWfmAutoScheduleHistoryAgent : public CReferenceCount
{
public:
    using Weeks = CSortedArray<CWfmAutoScheduleWeekHistoryData>;
    using Days = CSortedArray<CQorTime>;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    // Removes the entries from the interval's start to its end, both
    // inclusive; 1 when anything was removed.
    int RemoveAllocationData(const CWfmTimeInterval& interval);
    // Removes the entries at or before `time`; 1 when anything was removed.
    int ResetAllocationData(const CQorTime& time);

    const Weeks& GetWeeklyAllocations() const { return m_weeks; }
    const Days& GetAllocatedDays() const { return m_days; }

    virtual CQorError SerializeQor(CArchive& ar);

private:
    friend class CWfmAutoScheduleHistory;
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

    Weeks m_weeks;
    Days m_days;
};

class CWfmAutoScheduleHistory : public CReferenceCount
{
public:
    using Map = std::map<int, boost::intrusive_ptr<CWfmAutoScheduleHistoryAgent>>;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void AddWeeklyAllocationData(int agent, int value, const CQorTime& weekStart);
    void AddWeedayAllocationData(int agent, const CQorTime& day);
    // For every agent when `targets` is empty, else for the agents the
    // targets cover at the interval's start.
    void RemoveAllocationData(const CWfmTimeInterval& interval, const CWfmHumanResIdentifierSortArray& targets,
                              const CWorkforceDataContainer& data);
    void ResetAllocationData(const CQorTime& time, const CWfmHumanResIdentifierSortArray& targets,
                             const CWorkforceDataContainer& data);
    boost::intrusive_ptr<CWfmAutoScheduleHistoryAgent> GetAgentHistoryData(int agent) const;
    const Map& GetData() const { return m_agents; }
    int IsModified() const { return m_modified; }
    void SetModified(int modified) { m_modified = modified; }

    virtual CQorError SerializeQor(CArchive& ar);

private:
    CWfmAutoScheduleHistoryAgent& Agent(int agent);
    bool Selected(int agent, const CQorTime& time, const CWfmHumanResIdentifierSortArray& targets,
                  const CWorkforceDataContainer& data) const;

    Map m_agents;
    int m_modified = 0;
};
