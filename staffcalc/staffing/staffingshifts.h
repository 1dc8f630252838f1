#pragma once
// The pieces of a staffing plan: what an allocated agent does in each
// interval of a shift, the agents allocated to a shift, the shift with its
// allocation and check results, the shifts of a day, a day's server and
// working copies, and an agent's worktime over a shift split by day.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "baselib/runtime/bool3.h"
#include "wfmmodel/container/wfmshiftdata.h"
#include "wfmmodel/container/wfmshifttrades.h"
#include "wfmmodel/settings/wfmpreferences.h"
#include "wfmmodel/core/wfmsorted.h"
#include "wfmmodel/planning/wfmagentfilter.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/planning/wfmevents.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CArchive;
class CActivitiesArray;

// One interval's activity: no version byte of its own.
class CStaffingAgentActivity
{
public:
    CStaffingAgentActivity() = default;
    CStaffingAgentActivity(int activity, int scheduleActivities)
        : m_scheduleActivities(scheduleActivities), m_activity(activity)
    {
    }
    int GetActivityID() const { return m_activity; }
    void SetActivityID(int id) { m_activity = id; }
    int GetScheduleActivitiesID() const { return m_scheduleActivities; }
    void SetScheduleActivitiesID(int id) { m_scheduleActivities = id; }
    BOOL IsValid() const { return m_activity != -1 && m_scheduleActivities != -1; }
    bool operator==(const CStaffingAgentActivity& o) const
    {
        return m_scheduleActivities == o.m_scheduleActivities && m_activity == o.m_activity;
    }
    bool operator!=(const CStaffingAgentActivity& o) const { return !(*this == o); }

    int m_scheduleActivities = -1;
    int m_activity = -1;
};

class CStaffingAgentsActivities : public CReferenceCount
{
public:
    CStaffingAgentsActivities();
    // A fresh allocation event with the comment.
    explicit CStaffingAgentsActivities(const CString& comment);
    // Shares the event.
    explicit CStaffingAgentsActivities(boost::intrusive_ptr<CWfmEventDataBase> event)
        : m_allocationEvent(std::move(event))
    {
    }
    // Copies the activities and the id; shares the events.
    CStaffingAgentsActivities(const CStaffingAgentsActivities& o);
    CStaffingAgentsActivities& operator=(const CStaffingAgentsActivities& o);
    ~CStaffingAgentsActivities() override = default;

    // A shift has at most this many interval slots (a day of 5-minute ones).
    static constexpr int kMaxSlots = 288;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }
    // The allocation's content: id, activities and comment.
    bool operator==(const CStaffingAgentsActivities& o) const;

    int GetScheduleAgentID() const { return m_scheduleAgent; }
    void SetScheduleAgentID(int id) { m_scheduleAgent = id; }
    std::vector<CStaffingAgentActivity>& GetAllActivities() { return m_activities; }
    const std::vector<CStaffingAgentActivity>& GetAllActivities() const { return m_activities; }
    CString GetComment() const { return m_allocationEvent ? m_allocationEvent->GetDescription() : CString(); }
    void SetComment(const CString& text)
    {
        if (m_allocationEvent)
            m_allocationEvent->SetDescription(text);
    }
    const std::vector<boost::intrusive_ptr<CWfmScheduledEvent>>& GetAgentEvents() const { return m_events; }
    const boost::intrusive_ptr<CWfmEventDataBase>& GetAllocationEvent() const { return m_allocationEvent; }
    void SetAllocationEvent(boost::intrusive_ptr<CWfmEventDataBase> event) { m_allocationEvent = std::move(event); }
    void RemoveUserAllocationEventData(int user)
    {
        if (m_allocationEvent)
            m_allocationEvent->ClearUserData(user);
    }

    // -1 for a slot outside the row.
    int GetActivityID(int slot) const;
    // Grows the slots as needed; 0 (nothing written) for a slot outside
    // 0..kMaxSlots-1. The second form also sets the slot's source record.
    int SetAgentActivity(int activity, int slot);
    int SetAgentActivity(int activity, int slot, int scheduleActivities);
    // Slots first..last (negative ones skipped), or only the empty ones of
    // them; 0 when last is beyond the row's limit.
    int FillAgentActivity(int activity, int first, int last, int onlyEmpty);
    // A row of newSize slots: `before` slots of the activity, the old row
    // moved right behind them and cut to fit, then up to `after` slots of the
    // activity. 0 for a size beyond the limit.
    int ResizeActivities(int agent, int activity, int newSize, int before, int after);
    // 0 for a slot outside; otherwise the slot's activity (-1 empty) and the
    // first and last slot of the run of equal activities around it.
    int GetActivityInterval(int first, int count, int& id, int& runStart, int& runEnd) const;
    // The first (fromStart) or last slot doing the activity, or, for
    // activity -1, a break of the list; -1 when none does.
    int GetActivityTime(int activity, int fromStart, const CActivitiesArray* activities) const;
    int HasSameActivities(const CStaffingAgentsActivities& o) const { return m_activities == o.m_activities; }
    // An independent copy: its own allocation event and event copies. Without
    // the ids the slots lose their source records and the event its ids.
    boost::intrusive_ptr<CStaffingAgentsActivities> Clone(int keepIds) const;
    // Takes the other's id, event content, slots and copies of its events.
    void CopyAgentData(const CStaffingAgentsActivities& o);

    // 0: id, comment, activities; 1: + the allocation event and the agent's
    // events.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

    boost::intrusive_ptr<CWfmEventDataBase> m_allocationEvent;
    std::vector<boost::intrusive_ptr<CWfmScheduledEvent>> m_events;

private:
    std::vector<CStaffingAgentActivity> m_activities;
    int m_scheduleAgent = -1;
};

class CStaffingShiftAgentCollection : public CReferenceCount
{
public:
    using Map = std::map<int, boost::intrusive_ptr<CStaffingAgentsActivities>>;

    CStaffingShiftAgentCollection() = default;
    // Shares the activities objects.
    CStaffingShiftAgentCollection(const CStaffingShiftAgentCollection& o) : CReferenceCount(), m_agents(o.m_agents) {}
    CStaffingShiftAgentCollection& operator=(const CStaffingShiftAgentCollection& o)
    {
        if (this != &o)
            m_agents = o.m_agents;
        return *this;
    }

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    const Map& GetAllocatedAgents() const { return m_agents; }
    int GetAgentsCount() const { return static_cast<int>(m_agents.size()); }
    boost::intrusive_ptr<CStaffingAgentsActivities> GetAgentActivities(int agent) const;
    void SetAgentActivities(int agent, boost::intrusive_ptr<CStaffingAgentsActivities> activities)
    {
        m_agents[agent] = std::move(activities);
    }
    BOOL DeallocateAgent(int agent) { return m_agents.erase(agent) ? TRUE : FALSE; }
    int IsAgentAllocated(int agent) const { return m_agents.count(agent) ? 1 : 0; }
    // The agent's data, made when it has none.
    boost::intrusive_ptr<CStaffingAgentsActivities> AllocateAgent(int agent);
    // The same, the allocation event given (shared): it replaces the event
    // of data the agent has.
    boost::intrusive_ptr<CStaffingAgentsActivities> AllocateAgent(int agent,
                                                                  boost::intrusive_ptr<CWfmEventDataBase> event);
    // Moves the data of `from` to `to` when only `from` has data.
    int ReplaceAllocatedAgent(int from, int to);
    // -1 when the agent or the slot has no activity.
    int GetAgentActivity(int agent, int slot) const;
    // Agent -1: every agent with data (any result 1 gives 1).
    int FillAgentActivity(int agent, int activity, int first, int last, int onlyEmpty);
    int FillAgentActivity(int agent, int activity, int slots, int onlyEmpty)
    {
        return FillAgentActivity(agent, activity, 0, slots - 1, onlyEmpty);
    }
    int ResizeActivities(int agent, int activity, int newSize, int before, int after);
    int SetAgentActivity(int agent, int activity, int slot);
    // Drops the agents the host no longer knows as users.
    void ValidateAllocatedAgents();
    void GetAgents(std::set<int>& agents) const;
    void GetAgents(std::map<int, boost::intrusive_ptr<CWfmEventDataBase>>& events) const;
    // Each agent with its display name, kept in name order.
    void GetAgents(CSortedArray<CWfmAgentInfo>& agents) const;
    boost::intrusive_ptr<CStaffingShiftAgentCollection> Clone(int keepIds) const;
    // Same agents, each with equal data (two empty entries are equal).
    bool operator==(const CStaffingShiftAgentCollection& o) const;
    bool operator!=(const CStaffingShiftAgentCollection& o) const { return !(*this == o); }

    // Count, then per agent its id and its activities. Reading stops at an
    // agent whose activities cannot be read (the ones before it stay).
    virtual CQorError SerializeQor(CArchive& ar);

private:
    Map m_agents;
};

class CStaffingAgentRuntimeInfo : public CReferenceCount
{
public:
    enum : int {
        kAvailabilityNotValid = 0x1,
        kOverlappingShifts = 0x4,
        kActiveTradeRequest = 0x100,
        kActiveTradeOffer = 0x200,
        kAllocationError = 0x10000,
        kAllocationWarning = 0x20000,
        kDislikedShift = 0x40000,
        kDislikedPeriod = 0x80000,
    };
    BOOL IsValid() const { return (m_status & (kAvailabilityNotValid | kOverlappingShifts)) == 0; }
    int IsValidAgAvailability() const { return Has(kAvailabilityNotValid) ? 0 : 1; }
    int IsValidAgOverlappedShifts() const { return Has(kOverlappingShifts) ? 0 : 1; }
    int IsActiveTradeRequest() const { return Has(kActiveTradeRequest); }
    int IsActiveTradeOffer() const { return Has(kActiveTradeOffer); }
    int IsAllocationError() const { return Has(kAllocationError); }
    int IsAllocationWarning() const { return Has(kAllocationWarning); }
    int IsDislikeShift() const { return Has(kDislikedShift); }
    int IsDislikePeriod() const { return Has(kDislikedPeriod); }

    // -1 without preferences or a matching one.
    QOR_WORKFORCE_PREFERENCE GetActivityPreference(int activity, int start, int end) const;
    void SetActiveTradeReq(boost::intrusive_ptr<CWfmShiftTradeRequest> request);
    void SetActiveTradeOffers(const CArray<boost::intrusive_ptr<CWfmShiftTradeOffer>>& offers);
    void SetDislikeShift() { m_status |= kDislikedShift; }
    void SetDislikePeriod(const CString& text);
    // Appended to the messages, ", " between them.
    void SetErrorMessage(const CString& text, int error, int warning);

    boost::intrusive_ptr<CWfmAgentSchedPreferences> m_preferences;
    CArray<boost::intrusive_ptr<CWfmShiftTradeOffer>> m_tradeOffers;
    boost::intrusive_ptr<CWfmShiftTradeRequest> m_tradeRequest;
    CString m_availabilityText;
    CString m_dislikedPeriodText;
    CString m_errors;
    // Written by the user interface: the shift's label and a description
    // of the allocation.
    CString m_text4;
    CString m_text5;
    int m_status = 0;

private:
    int Has(int flag) const { return (m_status & flag) ? 1 : 0; }
};

class CStaffingShiftRuntimeInfo
{
public:
    enum : int { kAgentNotAvailable = 0x1, kAgentsOverlap = 0x4 };

    CStaffingShiftRuntimeInfo() : m_notAllowed(-1, -1) {}
    const CWfmDayInterval& GetNotAllowedDayInterval() const { return m_notAllowed; }
    BOOL IsValidPeriod() const { return m_validPeriod; }
    BOOL IsValidDuration() const { return m_validDuration; }
    BOOL IsValidInterval() const { return m_validInterval; }
    int IsValidShiftTime() const { return m_validPeriod && m_validDuration && m_validInterval ? 1 : 0; }
    int IsValidAgAvailability() const { return (m_status & kAgentNotAvailable) ? 0 : 1; }
    int IsValidAgOverlappedShifts() const { return (m_status & kAgentsOverlap) ? 0 : 1; }
    // The agent findings go; the shift's time checks stay.
    void ResetAgents()
    {
        m_status = 0;
        m_agents.clear();
    }
    boost::intrusive_ptr<CStaffingAgentRuntimeInfo> GetAgentRuntime(int agent) const;
    void SetAgentRuntime(int agent, boost::intrusive_ptr<CStaffingAgentRuntimeInfo> info)
    {
        m_agents[agent] = std::move(info);
    }
    // 0: the agent is not available or overlaps (this wins); 2: the shift's
    // time is not valid; 1: both are fine.
    BOOL3 IsValidAgentData(int agent) const;
    QOR_WORKFORCE_PREFERENCE GetAgentActivityPreference(int agent, int activity, int start, int end) const;
    // Only for an agent with findings.
    void SetInvalidAgAvailability(int agent, const CString& text);
    void SetInvalidOverlappedShifts(int agent);

    // The shift type's duration limits in minutes.
    int m_durationMin = 0;
    int m_durationMax = 0;
    CWfmDayInterval m_notAllowed;
    std::map<int, boost::intrusive_ptr<CStaffingAgentRuntimeInfo>> m_agents;
    int m_status = 0;
    BOOL m_validPeriod = TRUE;
    BOOL m_validDuration = TRUE;
    BOOL m_validInterval = TRUE;
};

class CStaffingShiftData : public CWfmShiftData, public CReferenceCount
{
public:
    explicit CStaffingShiftData(int shiftType = -1) : CWfmShiftData(shiftType) {}
    // Deep: its own agent collection and activities.
    CStaffingShiftData(const CStaffingShiftData& o);
    CStaffingShiftData& operator=(const CStaffingShiftData&) = delete;
    ~CStaffingShiftData() override = default;

    static BYTE GetCurrentSerializeVersion() { return 0; }

    int GetScheduleShiftID() const { return m_scheduleShift; }
    void SetScheduleShiftID(int id) { m_scheduleShift = id; }
    boost::intrusive_ptr<CStaffingShiftAgentCollection> GetAllocatedAgentsData() const { return m_agents; }
    CStaffingShiftRuntimeInfo& GetRuntimeInfo() { return m_runtime; }
    void AllocateAgent(int agent);
    void SetAgentActivity(int agent, int activity, int interval);
    // FALSE for agent -1.
    BOOL SetAgentActivities(int agent, boost::intrusive_ptr<CStaffingAgentsActivities> activities);
    // TRUE when it held at least one agent (an empty collection stays).
    BOOL RemoveAllocatedAgents();
    int GetNbAllocatedAgents() const { return m_agents ? m_agents->GetAgentsCount() : 0; }
    int IsAgentAllocated(int agent) const { return m_agents ? m_agents->IsAgentAllocated(agent) : 0; }
    // Shared, not copied.
    void SetAllocatedAgentsData(boost::intrusive_ptr<CStaffingShiftAgentCollection> agents)
    {
        m_agents = std::move(agents);
    }
    // -1 when the agent or the slot has none.
    int GetAgentActivity(int agent, int slot) const { return m_agents ? m_agents->GetAgentActivity(agent, slot) : -1; }
    // The activity of the run around the slot (searched within the shift's
    // slots of that length) and its ends; -1 without one.
    int GetActivityInterval(int agent, int slot, int slotMinutes, int& first, int& last) const;
    // When the agent's first or last slot of the activity (-1: a break)
    // starts; the shift's end when there is none.
    CQorTime GetActivityTime(int agent, int activity, int fromStart,
                             const boost::intrusive_ptr<CActivitiesArray>& activities, int slotMinutes) const;
    boost::intrusive_ptr<CWfmEventDataBase> GetAgentAllocationEvent(int agent) const;
    // The agent's comment, else the allocation's last note the user may see.
    CString GetAllocatedAgentComment(int agent, int user) const;
    template <class Out>
    void GetAllocatedAgents(Out& agents) const
    {
        if (m_agents)
            m_agents->GetAgents(agents);
    }
    int DeallocateAgent(int agent) { return m_agents ? m_agents->DeallocateAgent(agent) : 0; }
    // Null for agent -1.
    boost::intrusive_ptr<CStaffingAgentsActivities> AllocateAgent(int agent,
                                                                  boost::intrusive_ptr<CWfmEventDataBase> event);
    // The old agent goes, the new one comes with fresh data, or with the
    // given data when there is some. Nothing on a shift without agents.
    void SwitchAgents(int from, int to, const boost::intrusive_ptr<CStaffingAgentsActivities>& data);
    int ReplaceAllocatedAgent(int from, int to) { return m_agents ? m_agents->ReplaceAllocatedAgent(from, to) : 0; }
    // Agent -1: every agent.
    int FillAgentActivity(int agent, int activity, int first, int last, int onlyEmpty)
    {
        return m_agents ? m_agents->FillAgentActivity(agent, activity, first, last, onlyEmpty) : 0;
    }
    int ResizeActivities(int agent, int activity, int newSize, int before, int after)
    {
        return m_agents ? m_agents->ResizeActivities(agent, activity, newSize, before, after) : 0;
    }
    void ValidateAllocatedAgents()
    {
        if (m_agents)
            m_agents->ValidateAllocatedAgents();
    }
    // Takes the other's definition (and id when asked) and its agents: kept
    // when equal, else cloned with or without ids. Runtime checks stay.
    void CopyShiftData(const CStaffingShiftData& o, int copyIds);
    // The checks of the shift's time against its shift type (none when the
    // type is gone); the agents' findings are not touched.
    void UpdateRuntimeInfo(const CWorkforceDataContainer& data);
    // Same id, definition and agents; a shift without an agent collection
    // differs from one with an empty collection.
    bool operator==(const CStaffingShiftData& o) const;
    bool operator!=(const CStaffingShiftData& o) const { return !(*this == o); }
    // The agent's slots; empty ones when the agent has none.
    boost::intrusive_ptr<CStaffingAgentsActivities> GetAgentActivities(int agent) const;

    // The shift's own form, then version 0: schedule shift id, two reserved
    // words, a flag and the agent collection when the flag is 1.
    CQorError SerializeQor(CArchive& ar) override;

private:
    CStaffingShiftRuntimeInfo m_runtime;
    boost::intrusive_ptr<CStaffingShiftAgentCollection> m_agents;
    int m_scheduleShift = -1;
};

// The shifts of a day or of a schedule, in order.
class CStaffingShiftDataCollection : public CReferenceCount
{
public:
    using Ptr = boost::intrusive_ptr<CStaffingShiftData>;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    const std::vector<Ptr>& GetShiftsData() const { return m_shifts; }
    BOOL AddShiftData(const Ptr& shift);
    // Every shift of the id; TRUE when one went.
    BOOL RemoveShiftData(int scheduleShift);
    // Every entry that is this very shift; TRUE when one went.
    BOOL RemoveShiftData(const CStaffingShiftData* shift);
    BOOL RemoveAllShifts();
    Ptr GetShiftData(int scheduleShift) const;
    int IsAgentAllocated(int agent) const;
    // Every agent's slots of every shift (as many as the shift's duration
    // holds), or only the empty ones; 0 for a slot length of 0 or less.
    int FillAgentActivity(int slotMinutes, int activity, int onlyEmpty);
    // Drops the shifts whose type is gone and fits the others to their
    // types; TRUE when any was removed or changed. Nothing without types.
    int ValidateShiftTypes(boost::intrusive_ptr<CWfmScheduleTimeData> timeData, const CWorkforceDataContainer& data,
                           int usePeriodRuns);
    void ValidateAllocatedAgents();
    // Every shift of this one has an equal or the same shift in the other
    // (looked at from this side only, order free).
    bool operator==(const CStaffingShiftDataCollection& o) const;
    // A clone of every shift, in order.
    boost::intrusive_ptr<CStaffingShiftDataCollection> Clone() const;

    // Count, then each shift.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    std::vector<Ptr> m_shifts;
};

// Whole days of shifts, keyed by the day (local midnight).
using CWfmDayShiftsMap = std::map<CQorTime, boost::intrusive_ptr<CStaffingShiftDataCollection>>;
// The shifts of the day that holds the time, or null.
boost::intrusive_ptr<CStaffingShiftDataCollection> DayShiftsMapFind(const CWfmDayShiftsMap& days, const CQorTime& t);
// Files the shift under the day it starts on (made when missing); FALSE for
// no shift.
BOOL DayShiftsMapAddShift(CWfmDayShiftsMap& days, const boost::intrusive_ptr<CStaffingShiftData>& shift);

// A generated schedule: the shifts of each day, keyed by the day's start.
class CWfmRuntimeShifts : public CReferenceCount
{
public:
    using DayPtr = boost::intrusive_ptr<CStaffingShiftDataCollection>;
    using Map = CWfmDayShiftsMap;

    // The shifts of the day that holds the time; null when it has none.
    DayPtr Lookup(const CQorTime& t) const;
    // Appends the shift to the day it starts on; FALSE for no shift.
    BOOL Add(const boost::intrusive_ptr<CStaffingShiftData>& shift);
    const Map& GetDays() const { return m_days; }

private:
    Map m_days;
};

class CStaffingShiftDataPtrArray : public std::vector<boost::intrusive_ptr<CStaffingShiftData>>, public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // 1 when this very shift is in the list.
    int FindShift(const CStaffingShiftData* shift) const
    {
        return shift && std::any_of(begin(), end(), [&](const auto& s) { return s.get() == shift; }) ? 1 : 0;
    }
    // The collection's form.
    virtual CQorError SerializeQor(CArchive& ar);
};

// A day of a schedule: the shifts as the server last sent them and the
// working copy the user and the scheduler change.
class CWfmDaySchedule : public CReferenceCount
{
public:
    CWfmDaySchedule() = default;
    // Shares both copies.
    CWfmDaySchedule(const CWfmDaySchedule& o)
        : CReferenceCount(), m_server(o.m_server), m_runtime(o.m_runtime), m_dirty(o.m_dirty), m_modified(o.m_modified)
    {
    }
    CWfmDaySchedule& operator=(const CWfmDaySchedule& o);
    // Takes both copies over.
    CWfmDaySchedule(CWfmDaySchedule&& o) noexcept;
    CWfmDaySchedule& operator=(CWfmDaySchedule&& o) noexcept;

    void SetModified(int v) { m_modified = v; }
    int IsModified() const { return m_modified; }
    void SetDataDirty(int v) { m_dirty = v; }
    int IsDirty() const { return m_dirty; }

    boost::intrusive_ptr<CStaffingShiftDataCollection> m_server;
    boost::intrusive_ptr<CStaffingShiftDataCollection> m_runtime;

private:
    int m_dirty = 0;
    int m_modified = 0;
};

// An agent's worktime over a shift, split by calendar day.
class CWfmAgentShiftWorktime
{
public:
    struct CWfmAgentDayWorktime
    {
        CQorTime m_day = GetINVALID_TIME();
        int m_minutes = 0;
        CWfmTimeInterval m_interval;
    };
    // Both parts unused again.
    void SetEmpty() { *this = CWfmAgentShiftWorktime(); }
    // 1 when the shift runs on into another day with minutes there.
    int IsValidEndDay() const
    {
        return m_endDay.m_day.IsValid() && m_endDay.m_day != m_startDay.m_day && m_endDay.m_minutes > 0;
    }
    int GetWorktime() const { return m_startDay.m_minutes + m_endDay.m_minutes; }
    // The minutes up to the time: the end part counts only when its day has
    // begun by then.
    int GetWorktime(const CQorTime& t) const
    {
        return m_startDay.m_minutes + (m_endDay.m_day.IsValid() && !(t < m_endDay.m_day) ? m_endDay.m_minutes : 0);
    }

    CWfmAgentDayWorktime m_startDay;
    CWfmAgentDayWorktime m_endDay;
};
