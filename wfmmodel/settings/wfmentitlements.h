#pragma once
// An agent's entitlements (when the agent may be scheduled, the daily
// window, exceptions, the leave allowance with its carry-over, trial and
// allocation rules, bonus days, self-scheduling, and which days count as
// working days for time off), the settings that hold them for every agent
// (key -1: the default set), the editor's multi-agent list over them, and the
// availability check an agent's entitlements give for an interval.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/bool3.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmtypes.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/planning/wfmvalues.h"
#include "wfmmodel/settings/wfmconstraints.h"

class CWorkforceDataContainer;
class CWfmHumanResIdentifier;

class CWfmAgentEntitlements : public CReferenceCount
{
public:
    CWfmAgentEntitlements();
    CWfmAgentEntitlements(const CWfmAgentEntitlements& o) : CReferenceCount() { *this = o; }
    CWfmAgentEntitlements& operator=(const CWfmAgentEntitlements& o);
    ~CWfmAgentEntitlements() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 2; }

    BOOL operator==(const CWfmAgentEntitlements& o) const;
    BOOL operator!=(const CWfmAgentEntitlements& o) const { return !(*this == o); }

    // A valid date beyond the other end swaps them.
    const CQorTime& GetDateStart() const { return m_start; }
    void SetDateStart(const CQorTime& t);
    const CQorTime& GetDateEnd() const { return m_end; }
    void SetDateEnd(const CQorTime& t);
    // Minutes 0..1439; the start never passes the end.
    int GetDailyTimeStart() const { return m_dailyStart; }
    void SetDailyTimeStart(int minutes);
    int GetDailyTimeEnd() const { return m_dailyEnd; }
    void SetDailyTimeEnd(int minutes);
    int GetAnnualLeaveDays() const { return m_annualLeave; }
    void SetAnnualLeaveDays(int days);
    QOR_WORKFORCE_CARRY_OVER_POLICY GetCarryOverPolicyType() const { return m_carryOver; }
    void SetCarryOverPolicyType(QOR_WORKFORCE_CARRY_OVER_POLICY v) { m_carryOver = v; }
    int GetCarryOverMaxDays() const { return m_carryOverMax; }
    void SetCarryOverMaxDays(int days);
    int GetCarryOverValabilityCount() const { return m_validityCount; }
    void SetCarryOverValabilityCount(int count) { m_validityCount = count < 0 ? 0 : count; }
    QOR_WORKFORCE_PERIOD_TYPE GetCarryOverValabilityType() const { return m_validityType; }
    void SetCarryOverValabilityType(QOR_WORKFORCE_PERIOD_TYPE v) { m_validityType = v; }
    QOR_WORKFORCE_TIME_OFF_ALLOCATION_POLICY GetTimeOffAllocationPolicy() const { return m_allocation; }
    void SetTimeOffAllocationPolicy(QOR_WORKFORCE_TIME_OFF_ALLOCATION_POLICY v) { m_allocation = v; }
    int GetTrialPeriodCount() const { return m_trialCount; }
    void SetTrialPeriodCount(int count) { m_trialCount = count < 0 ? 0 : count; }
    QOR_WORKFORCE_PERIOD_TYPE GetTrialPeriodType() const { return m_trialType; }
    void SetTrialPeriodType(QOR_WORKFORCE_PERIOD_TYPE v) { m_trialType = v; }
    int GetInitialLeaveDays() const { return m_initialLeave; }
    void SetInitialLeaveDays(int days) { m_initialLeave = days; }
    const CQorTime& GetDateInitialSetup() const { return m_initialSetup; }
    void SetDateInitialSetup(const CQorTime& t) { m_initialSetup = t; }
    int GetAllowSelfSchedule() const { return m_selfSchedule; }
    void SetAllowSelfSchedule(int allow) { m_selfSchedule = allow; }

    const CArray<CWfmDayInterval>& GetExceptions() const { return m_exceptions; }
    void GetExceptions(CArray<CWfmDayInterval>& out) const { out.Copy(m_exceptions); }
    // The first of equal elements is kept.
    void SetExceptions(const CArray<CWfmDayInterval>& exceptions);
    void AddException(const CWfmDayInterval& exception);
    const CArray<CWfmTimeOffBonusDays>& GetTimeOffBonusDays() const { return m_bonusDays; }
    void SetTimeOffBonusDays(const CArray<CWfmTimeOffBonusDays>& days);
    void AddBonusDay(const CWfmTimeOffBonusDays& day);
    // Order matters (the first rule that covers a date decides); duplicates kept.
    const CArray<CWfmAgentSchedNotWorkingDays>& GetNotWorkingDays() const { return m_notWorking; }
    void SetNotWorkingDays(const CArray<CWfmAgentSchedNotWorkingDays>& days) { m_notWorking.Copy(days); }
    void AddNotWorkingDay(const CWfmAgentSchedNotWorkingDays& day) { m_notWorking.Add(day); }

    // Whether the date counts as a working day when time off is counted.
    int IsTimeOffWorkingDay(const CQorTime& date, const CWorkforceDataContainer& data) const;

    // 0: dates, daily window, exceptions; 1: + leave, carry-over, trial,
    // allocation, initial balance, bonus days, working-day rules; 2: + self
    // scheduling. An older form leaves the fields it lacks as they were.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);

private:
    CQorTime m_start;
    CQorTime m_end;
    int m_dailyStart = 0;
    int m_dailyEnd = 1439;
    CArray<CWfmDayInterval> m_exceptions;
    CArray<CWfmTimeOffBonusDays> m_bonusDays;
    int m_annualLeave = 20;
    QOR_WORKFORCE_CARRY_OVER_POLICY m_carryOver = 0;
    int m_carryOverMax = 0;
    int m_validityCount = 0;
    QOR_WORKFORCE_PERIOD_TYPE m_validityType = 2;
    QOR_WORKFORCE_TIME_OFF_ALLOCATION_POLICY m_allocation = 0;
    int m_trialCount = 0;
    QOR_WORKFORCE_PERIOD_TYPE m_trialType = 2;
    int m_initialLeave = 0;
    CQorTime m_initialSetup;
    int m_selfSchedule = 0;
    CArray<CWfmAgentSchedNotWorkingDays> m_notWorking;
};

// Whether the entitlements let the interval be worked (null: yes). A miss of
// the availability dates or the daily window is told by `text`, an exception
// covering the interval by `exception`. With strict set the interval must lie
// wholly inside; otherwise it must meet the daily window and not be wholly
// taken by one exception.
int KwfmCheckResourceAvailability(const CWorkforceDataContainer& data, const CWfmTimeInterval& interval, int strict,
                                  boost::intrusive_ptr<CWfmAgentEntitlements> entitlements,
                                  CWfmDayInterval& exception, CString& text);

class CWfmEntitlementsSettings : public CReferenceCount
{
public:
    using Map = std::map<int, boost::intrusive_ptr<CWfmAgentEntitlements>>;

    CWfmEntitlementsSettings() = default;
    CWfmEntitlementsSettings(const CWfmEntitlementsSettings&) = delete;
    CWfmEntitlementsSettings& operator=(const CWfmEntitlementsSettings&) = delete;
    ~CWfmEntitlementsSettings() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // A null for an agent stores a new default set; under -1 it is stored.
    void SetEntitlements(int key, boost::intrusive_ptr<CWfmAgentEntitlements> entitlements);
    // The default set (-1) is never removed.
    int RemoveEntitlements(int key);
    // The default set is made on first ask.
    boost::intrusive_ptr<CWfmAgentEntitlements> GetEntitlements(int key) const;
    const Map& GetAllEntitlements() const { return m_map; }
    // The agent's own set, else the default one (`isDefault` 1).
    boost::intrusive_ptr<CWfmAgentEntitlements> GetActiveEntitlements(int agent, const CQorTime& date,
                                                                      const CWorkforceDataContainer& data,
                                                                      int& isDefault) const;
    int IsAgentAvailable(int agent, const CWorkforceDataContainer& data, const CWfmTimeInterval& interval, int strict,
                         CWfmHumanResIdentifier& hr, CWfmDayInterval& exception, CString& text) const;
    // Deep; null entries are left out.
    boost::intrusive_ptr<CWfmEntitlementsSettings> Clone() const;

    int operator==(const CWfmEntitlementsSettings& o) const;
    int operator!=(const CWfmEntitlementsSettings& o) const { return !(*this == o); }

    // Count, then per agent its key and its set's own form.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    mutable Map m_map;
};

// The entitlements of several agents edited together: setters change every
// entry; getters give the common value, or -1 (dates: the invalid time;
// arrays: 0 and the caller's array untouched; self-scheduling: undecided)
// when the entries differ. Getters need at least one entry.
class CWfmAgentEntitlementsList : public CArray<boost::intrusive_ptr<CWfmAgentEntitlements>>, public CReferenceCount
{
public:
    CQorTime GetDateStart() const;
    void SetDateStart(const CQorTime& t);
    CQorTime GetDateEnd() const;
    void SetDateEnd(const CQorTime& t);
    int GetDailyTimeStart() const;
    void SetDailyTimeStart(int v);
    int GetDailyTimeEnd() const;
    void SetDailyTimeEnd(int v);
    int GetCarryOverPolicyType() const;
    void SetCarryOverPolicyType(int v);
    int GetCarryOverMaxDays() const;
    void SetCarryOverMaxDays(int v);
    int GetCarryOverValabilityCount() const;
    void SetCarryOverValabilityCount(int v);
    int GetCarryOverValabilityType() const;
    void SetCarryOverValabilityType(int v);
    int GetTrialPeriodCount() const;
    void SetTrialPeriodCount(int v);
    int GetTrialPeriodType() const;
    void SetTrialPeriodType(int v);
    int GetTimeOffAllocationPolicy() const;
    void SetTimeOffAllocationPolicy(int v);
    int GetInitialLeaveDays() const;
    void SetInitialLeaveDays(int v);
    CQorTime GetDateInitialSetup() const;
    void SetDateInitialSetup(const CQorTime& t);
    int GetAnnualLeaveDays() const;
    void SetAnnualLeaveDays(int v);
    BOOL3 GetAllowSelfSchedule() const;
    void SetAllowSelfSchedule(int v);
    int GetExceptions(CArray<CWfmDayInterval>& out) const;
    void SetExceptions(const CArray<CWfmDayInterval>& v);
    int GetTimeOffBonusDays(CArray<CWfmTimeOffBonusDays>& out) const;
    void SetTimeOffBonusDays(const CArray<CWfmTimeOffBonusDays>& v);
    int GetNotWorkingDays(CArray<CWfmAgentSchedNotWorkingDays>& out) const;
    void SetNotWorkingDays(const CArray<CWfmAgentSchedNotWorkingDays>& v);

private:
    template <class Get>
    auto Common(Get get, decltype(get(std::declval<const CWfmAgentEntitlements&>())) differ) const
        -> decltype(get(std::declval<const CWfmAgentEntitlements&>()));
    template <class Value, class Get>
    int CommonArray(CArray<Value>& out, Get get) const;
    template <class Set>
    void ForAll(Set set);
};
