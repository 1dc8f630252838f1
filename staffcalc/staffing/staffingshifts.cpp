#include "staffcalc/staffing/staffingshifts.h"

#include <algorithm>

#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/container/wfmhumanreslookup.h"
#include "wfmmodel/container/wfmshifttypes.h"
#include "wfmmodel/core/wfmactivity.h"
#include "wfmmodel/core/wfmexternalresources.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/planning/wfmglobals.h"

// --- CStaffingAgentsActivities

CStaffingAgentsActivities::CStaffingAgentsActivities() : m_allocationEvent(new CWfmEventDataBase(0, 1)) {}

CStaffingAgentsActivities::CStaffingAgentsActivities(const CString& comment) : CStaffingAgentsActivities()
{
    m_allocationEvent->SetDescription(comment);
}

CStaffingAgentsActivities::CStaffingAgentsActivities(const CStaffingAgentsActivities& o)
    : CReferenceCount(), m_allocationEvent(o.m_allocationEvent), m_events(o.m_events), m_activities(o.m_activities),
      m_scheduleAgent(o.m_scheduleAgent)
{
}

CStaffingAgentsActivities& CStaffingAgentsActivities::operator=(const CStaffingAgentsActivities& o)
{
    if (this == &o)
        return *this;
    m_activities = o.m_activities;
    m_scheduleAgent = o.m_scheduleAgent;
    m_allocationEvent = o.m_allocationEvent;
    m_events = o.m_events;
    return *this;
}

bool CStaffingAgentsActivities::operator==(const CStaffingAgentsActivities& o) const
{
    if (this == &o)
        return true;
    const CString mine = m_allocationEvent ? m_allocationEvent->GetDescription() : CString();
    const CString theirs = o.m_allocationEvent ? o.m_allocationEvent->GetDescription() : CString();
    return m_scheduleAgent == o.m_scheduleAgent && m_activities == o.m_activities && mine == theirs;
}

int CStaffingAgentsActivities::GetActivityID(int slot) const
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_activities.size())
        return -1;
    return m_activities[static_cast<std::size_t>(slot)].m_activity;
}

int CStaffingAgentsActivities::SetAgentActivity(int activity, int slot)
{
    if (slot < 0 || slot >= kMaxSlots)
        return 0;
    if (static_cast<std::size_t>(slot) >= m_activities.size())
        m_activities.resize(static_cast<std::size_t>(slot) + 1);
    m_activities[static_cast<std::size_t>(slot)].m_activity = activity;
    return 1;
}

int CStaffingAgentsActivities::SetAgentActivity(int activity, int slot, int scheduleActivities)
{
    if (!SetAgentActivity(activity, slot))
        return 0;
    m_activities[static_cast<std::size_t>(slot)].m_scheduleActivities = scheduleActivities;
    return 1;
}

int CStaffingAgentsActivities::FillAgentActivity(int activity, int first, int last, int onlyEmpty)
{
    if (last >= kMaxSlots)
        return 0;
    if (last >= 0 && static_cast<std::size_t>(last) >= m_activities.size())
        m_activities.resize(static_cast<std::size_t>(last) + 1);
    for (int i = std::max(first, 0); i <= last; ++i) {
        auto& slot = m_activities[static_cast<std::size_t>(i)];
        if (!onlyEmpty || slot.m_activity == -1)
            slot.m_activity = activity;
    }
    return 1;
}

int CStaffingAgentsActivities::ResizeActivities(int, int activity, int newSize, int before, int after)
{
    if (newSize >= kMaxSlots)
        return 0;
    const int size = std::max(newSize, 0);
    std::vector<CStaffingAgentActivity> row(static_cast<std::size_t>(size));
    int at = 0;
    for (; at < std::min(before, size); ++at)
        row[static_cast<std::size_t>(at)].m_activity = activity;
    at = std::max(before, 0);
    for (int k = 0; k < size - before - after && at < size; ++k, ++at) {
        if (static_cast<std::size_t>(k) < m_activities.size())
            row[static_cast<std::size_t>(at)] = m_activities[static_cast<std::size_t>(k)];
    }
    for (int k = 0; k < after && at < size; ++k, ++at)
        row[static_cast<std::size_t>(at)].m_activity = activity;
    m_activities = std::move(row);
    return 1;
}

int CStaffingAgentsActivities::GetActivityTime(int activity, int fromStart, const CActivitiesArray* activities) const
{
    const auto matches = [&](const CStaffingAgentActivity& slot) {
        if (activity != -1)
            return slot.m_activity == activity;
        return slot.m_activity != -1 && activities && activities->IsBreak(slot.m_activity);
    };
    const int n = static_cast<int>(m_activities.size());
    if (fromStart) {
        for (int i = 0; i < n; ++i)
            if (matches(m_activities[static_cast<std::size_t>(i)]))
                return i;
    } else {
        for (int i = n - 1; i >= 0; --i)
            if (matches(m_activities[static_cast<std::size_t>(i)]))
                return i;
    }
    return -1;
}

namespace {

// Fresh copies of the events; empty entries are left out.
std::vector<boost::intrusive_ptr<CWfmScheduledEvent>> CopyEvents(
    const std::vector<boost::intrusive_ptr<CWfmScheduledEvent>>& events)
{
    std::vector<boost::intrusive_ptr<CWfmScheduledEvent>> copies;
    for (const auto& e : events) {
        if (!e)
            continue;
        boost::intrusive_ptr<CWfmScheduledEvent> copy(new CWfmScheduledEvent());
        *copy = *e;
        copies.push_back(copy);
    }
    return copies;
}

}  // namespace

boost::intrusive_ptr<CStaffingAgentsActivities> CStaffingAgentsActivities::Clone(int keepIds) const
{
    boost::intrusive_ptr<CStaffingAgentsActivities> clone(new CStaffingAgentsActivities());
    if (m_allocationEvent)
        *clone->m_allocationEvent = *m_allocationEvent;
    if (keepIds) {
        clone->m_scheduleAgent = m_scheduleAgent;
        clone->m_activities = m_activities;
        clone->m_events = CopyEvents(m_events);
        return clone;
    }
    if (m_activities.empty())
        return clone;
    clone->m_activities.reserve(m_activities.size());
    for (const auto& slot : m_activities)
        clone->m_activities.emplace_back(slot.m_activity, -1);
    clone->m_allocationEvent->RemoveIDs();
    clone->m_events = CopyEvents(m_events);
    return clone;
}

void CStaffingAgentsActivities::CopyAgentData(const CStaffingAgentsActivities& o)
{
    if (this == &o)
        return;
    m_scheduleAgent = o.m_scheduleAgent;
    if (o.m_allocationEvent) {
        if (!m_allocationEvent)
            m_allocationEvent = new CWfmEventDataBase(0, 1);
        *m_allocationEvent = *o.m_allocationEvent;
    }
    m_activities = o.m_activities;
    m_events = CopyEvents(o.m_events);
}

int CStaffingAgentsActivities::GetActivityInterval(int first, int count, int& id, int& runStart, int& runEnd) const
{
    const int n = std::min(count, static_cast<int>(m_activities.size()));
    if (first < 0 || first >= n)
        return 0;
    id = m_activities[static_cast<std::size_t>(first)].m_activity;
    runStart = first;
    while (runStart > 0 && m_activities[static_cast<std::size_t>(runStart - 1)].m_activity == id)
        --runStart;
    runEnd = first;
    while (runEnd + 1 < n && m_activities[static_cast<std::size_t>(runEnd + 1)].m_activity == id)
        ++runEnd;
    return 1;
}

CQorError CStaffingAgentsActivities::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CStaffingAgentsActivities::Serialize0,
                                  &CStaffingAgentsActivities::Serialize1);
}

CQorError CStaffingAgentsActivities::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_scheduleAgent);
    if (!m_allocationEvent)
        m_allocationEvent = new CWfmEventDataBase(0, 1);
    CString comment = m_allocationEvent->GetDescription();
    wfm::ArchiveString(ar, comment);
    if (ar.IsLoading())
        m_allocationEvent->SetDescription(comment);
    int count = static_cast<int>(m_activities.size());
    CQorError err = wfm::ArchiveCount(ar, count, 8);
    if (err.IsFailed())
        return err;
    if (ar.IsLoading())
        m_activities.assign(static_cast<std::size_t>(count), CStaffingAgentActivity());
    for (auto& a : m_activities) {
        wfm::ArchiveInt(ar, a.m_scheduleActivities);
        wfm::ArchiveInt(ar, a.m_activity);
    }
    return CQorErrorOKClass();
}

CQorError CStaffingAgentsActivities::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed() || (err = m_allocationEvent->SerializeQor(ar)).IsFailed())
        return err;
    int count = static_cast<int>(m_events.size());
    if ((err = wfm::ArchiveCount(ar, count, 1)).IsFailed())
        return err;
    if (ar.IsLoading())
        m_events.assign(static_cast<std::size_t>(count), nullptr);
    for (auto& e : m_events) {
        if (ar.IsLoading() || !e)
            e = new CWfmScheduledEvent();
        if ((err = e->SerializeQor(ar)).IsFailed())
            return err;
    }
    return CQorErrorOKClass();
}

// --- CStaffingShiftAgentCollection

boost::intrusive_ptr<CStaffingAgentsActivities> CStaffingShiftAgentCollection::AllocateAgent(int agent)
{
    auto& data = m_agents[agent];
    if (!data)
        data = new CStaffingAgentsActivities();
    return data;
}

boost::intrusive_ptr<CStaffingAgentsActivities> CStaffingShiftAgentCollection::AllocateAgent(
    int agent, boost::intrusive_ptr<CWfmEventDataBase> event)
{
    auto& data = m_agents[agent];
    if (!data)
        data = new CStaffingAgentsActivities();
    data->SetAllocationEvent(std::move(event));
    return data;
}

int CStaffingShiftAgentCollection::ReplaceAllocatedAgent(int from, int to)
{
    auto data = GetAgentActivities(from);
    if (!data || GetAgentActivities(to))
        return 0;
    m_agents.erase(from);
    if (data->m_allocationEvent)
        data->m_allocationEvent->ClearUserData(from);
    m_agents[to] = data;
    return 1;
}

int CStaffingShiftAgentCollection::GetAgentActivity(int agent, int slot) const
{
    auto data = GetAgentActivities(agent);
    return data ? data->GetActivityID(slot) : -1;
}

// Agent -1 applies `op` to every agent with data and ORs the results.
template <class Op>
static int ForAgents(const CStaffingShiftAgentCollection::Map& agents, int agent, Op op)
{
    if (agent != -1) {
        auto it = agents.find(agent);
        return it != agents.end() && it->second ? op(*it->second) : 0;
    }
    int result = 0;
    for (const auto& [id, data] : agents)
        if (data)
            result |= op(*data);
    return result;
}

int CStaffingShiftAgentCollection::FillAgentActivity(int agent, int activity, int first, int last, int onlyEmpty)
{
    return ForAgents(m_agents, agent,
                     [&](CStaffingAgentsActivities& a) { return a.FillAgentActivity(activity, first, last, onlyEmpty); });
}

int CStaffingShiftAgentCollection::ResizeActivities(int agent, int activity, int newSize, int before, int after)
{
    return ForAgents(m_agents, agent, [&](CStaffingAgentsActivities& a) {
        return a.ResizeActivities(agent, activity, newSize, before, after);
    });
}

int CStaffingShiftAgentCollection::SetAgentActivity(int agent, int activity, int slot)
{
    auto data = GetAgentActivities(agent);
    return data ? data->SetAgentActivity(activity, slot) : 0;
}

void CStaffingShiftAgentCollection::ValidateAllocatedAgents()
{
    const auto resources = GetCWfmExternalRes();
    if (!resources)
        return;
    for (auto it = m_agents.begin(); it != m_agents.end();)
        it = resources->WfmIsValidUserID(it->first) ? std::next(it) : m_agents.erase(it);
}

void CStaffingShiftAgentCollection::GetAgents(std::set<int>& agents) const
{
    for (const auto& [id, data] : m_agents)
        agents.insert(id);
}

void CStaffingShiftAgentCollection::GetAgents(std::map<int, boost::intrusive_ptr<CWfmEventDataBase>>& events) const
{
    for (const auto& [id, data] : m_agents)
        if (data)
            events[id] = data->m_allocationEvent;
}

void CStaffingShiftAgentCollection::GetAgents(CSortedArray<CWfmAgentInfo>& agents) const
{
    for (const auto& [id, data] : m_agents)
        agents.Add(CWfmAgentInfo(id, KwfmGetAgentName(id, 0)));
}

boost::intrusive_ptr<CStaffingShiftAgentCollection> CStaffingShiftAgentCollection::Clone(int keepIds) const
{
    boost::intrusive_ptr<CStaffingShiftAgentCollection> clone(new CStaffingShiftAgentCollection());
    for (const auto& [id, data] : m_agents)
        if (data)
            clone->m_agents[id] = data->Clone(keepIds);
    return clone;
}

bool CStaffingShiftAgentCollection::operator==(const CStaffingShiftAgentCollection& o) const
{
    if (this == &o)
        return true;
    if (m_agents.size() != o.m_agents.size())
        return false;
    for (const auto& [id, data] : m_agents) {
        auto it = o.m_agents.find(id);
        if (it == o.m_agents.end() || !data != !it->second || (data && !(*data == *it->second)))
            return false;
    }
    return true;
}

boost::intrusive_ptr<CStaffingAgentsActivities> CStaffingShiftAgentCollection::GetAgentActivities(int agent) const
{
    auto it = m_agents.find(agent);
    return it == m_agents.end() ? nullptr : it->second;
}

CQorError CStaffingShiftAgentCollection::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        int count = static_cast<int>(m_agents.size());
        CQorError err = wfm::ArchiveCount(ar, count, 4 + 1);
        if (err.IsFailed())
            return err;
        if (ar.IsStoring()) {
            for (auto& [agent, activities] : m_agents) {
                int id = agent;
                ar << id;
                CStaffingAgentsActivities empty;
                if ((err = (activities ? *activities : empty).SerializeQor(ar)).IsFailed())
                    return err;
            }
            return CQorErrorOKClass();
        }
        m_agents.clear();
        for (int i = 0; i < count; ++i) {
            int agent = 0;
            ar >> agent;
            // A failed agent ends the read: what follows it would be read out
            // of place. The agents read before it stay.
            boost::intrusive_ptr<CStaffingAgentsActivities> activities(new CStaffingAgentsActivities());
            if ((err = activities->SerializeQor(ar)).IsFailed())
                return err;
            m_agents[agent] = activities;
        }
        return CQorErrorOKClass();
    });
}

// --- CStaffingShiftData

CStaffingShiftData::CStaffingShiftData(const CStaffingShiftData& o)
    : CWfmShiftData(o), CReferenceCount(), m_runtime(o.m_runtime), m_scheduleShift(o.m_scheduleShift)
{
    if (!o.m_agents)
        return;
    m_agents = new CStaffingShiftAgentCollection();
    for (const auto& [agent, activities] : o.m_agents->GetAllocatedAgents())
        m_agents->SetAgentActivities(agent, activities ? new CStaffingAgentsActivities(*activities) : nullptr);
}

void CStaffingShiftData::AllocateAgent(int agent)
{
    if (!m_agents)
        m_agents = new CStaffingShiftAgentCollection();
    if (!m_agents->GetAgentActivities(agent))
        m_agents->SetAgentActivities(agent, new CStaffingAgentsActivities());
}

void CStaffingShiftData::SetAgentActivity(int agent, int activity, int interval)
{
    AllocateAgent(agent);
    m_agents->GetAgentActivities(agent)->SetAgentActivity(activity, interval);
}

BOOL CStaffingShiftData::SetAgentActivities(int agent, boost::intrusive_ptr<CStaffingAgentsActivities> activities)
{
    if (agent == -1)
        return FALSE;
    if (!m_agents)
        m_agents = new CStaffingShiftAgentCollection();
    m_agents->SetAgentActivities(agent, std::move(activities));
    return TRUE;
}

BOOL CStaffingShiftData::RemoveAllocatedAgents()
{
    if (!m_agents || m_agents->GetAgentsCount() == 0)
        return FALSE;
    m_agents.reset();
    return TRUE;
}

boost::intrusive_ptr<CStaffingAgentsActivities> CStaffingShiftData::AllocateAgent(
    int agent, boost::intrusive_ptr<CWfmEventDataBase> event)
{
    if (agent == -1)
        return nullptr;
    if (!m_agents)
        m_agents = new CStaffingShiftAgentCollection();
    return m_agents->AllocateAgent(agent, std::move(event));
}

void CStaffingShiftData::SwitchAgents(int from, int to, const boost::intrusive_ptr<CStaffingAgentsActivities>& data)
{
    if (!m_agents)
        return;
    m_agents->DeallocateAgent(from);
    m_agents->AllocateAgent(to);
    if (data)
        m_agents->SetAgentActivities(to, data);
}

int CStaffingShiftData::GetActivityInterval(int agent, int slot, int slotMinutes, int& first, int& last) const
{
    auto data = m_agents && slotMinutes > 0 ? m_agents->GetAgentActivities(agent) : nullptr;
    if (!data)
        return -1;
    int id = -1;
    return data->GetActivityInterval(slot, GetShiftDuration() / slotMinutes, id, first, last) ? id : -1;
}

CQorTime CStaffingShiftData::GetActivityTime(int agent, int activity, int fromStart,
                                             const boost::intrusive_ptr<CActivitiesArray>& activities,
                                             int slotMinutes) const
{
    auto data = m_agents && activities ? m_agents->GetAgentActivities(agent) : nullptr;
    const int slot = data ? data->GetActivityTime(activity, fromStart, activities.get()) : -1;
    if (slot < 0)
        return GetShiftTimeEnd();
    return GetShiftTimeStart().GetTime() + static_cast<std::int64_t>(slot) * slotMinutes * 60;
}

boost::intrusive_ptr<CWfmEventDataBase> CStaffingShiftData::GetAgentAllocationEvent(int agent) const
{
    auto data = m_agents ? m_agents->GetAgentActivities(agent) : nullptr;
    return data ? data->m_allocationEvent : nullptr;
}

CString CStaffingShiftData::GetAllocatedAgentComment(int agent, int user) const
{
    auto data = m_agents ? m_agents->GetAgentActivities(agent) : nullptr;
    if (!data)
        return CString();
    const CString comment = data->GetComment();
    if (!comment.IsEmpty() || !data->m_allocationEvent)
        return comment;
    auto note = data->m_allocationEvent->GetLastVisibleNote(user);
    return note ? note->m_text : CString();
}

void CStaffingShiftData::CopyShiftData(const CStaffingShiftData& o, int copyIds)
{
    if (this == &o)
        return;
    if (copyIds)
        m_scheduleShift = o.m_scheduleShift;
    CWfmShiftData::operator=(o);
    if (!o.m_agents) {
        m_agents.reset();
        return;
    }
    if (m_agents && *m_agents == *o.m_agents)
        return;
    m_agents = o.m_agents->Clone(copyIds);
}

void CStaffingShiftData::UpdateRuntimeInfo(const CWorkforceDataContainer& data)
{
    auto type = data.GetShiftType(GetShiftTypeID());
    if (!type)
        return;
    m_runtime.m_validDuration = type->IsValidShiftDuration(GetShiftDuration());
    m_runtime.m_durationMin = type->GetDurationMin();
    m_runtime.m_durationMax = type->GetDurationMax();
    m_runtime.m_validInterval = type->IsValidShiftInterval(GetShiftInterval());
    m_runtime.m_notAllowed.SetEmpty();
    m_runtime.m_validPeriod = type->CheckConstraints(GetShiftInterval(), data, m_runtime.m_notAllowed);
}

bool CStaffingShiftData::operator==(const CStaffingShiftData& o) const
{
    if (this == &o)
        return true;
    if (m_scheduleShift != o.m_scheduleShift || !IsSameShift(o) || !m_agents != !o.m_agents)
        return false;
    return !m_agents || *m_agents == *o.m_agents;
}

boost::intrusive_ptr<CStaffingAgentsActivities> CStaffingShiftData::GetAgentActivities(int agent) const
{
    auto activities = m_agents ? m_agents->GetAgentActivities(agent) : nullptr;
    return activities ? activities : new CStaffingAgentsActivities();
}

CQorError CStaffingShiftData::SerializeQor(CArchive& ar)
{
    CQorError err = CWfmShiftData::SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return wfm::SerializeFramed(ar, GetCurrentSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        int reserved1 = -1, reserved2 = 0;
        wfm::ArchiveInt(ar, m_scheduleShift);
        wfm::ArchiveInt(ar, reserved1);
        wfm::ArchiveInt(ar, reserved2);
        if (ar.IsStoring()) {
            int present = m_agents ? 1 : 0;
            ar << present;
            return m_agents ? m_agents->SerializeQor(ar) : CQorErrorOKClass();
        }
        m_agents.reset();
        int present = 0;
        ar >> present;
        if (present != 1)
            return CQorErrorOKClass();
        m_agents = new CStaffingShiftAgentCollection();
        return m_agents->SerializeQor(ar);
    });
}

// --- collections

BOOL CStaffingShiftDataCollection::AddShiftData(const Ptr& shift)
{
    if (!shift)
        return FALSE;
    m_shifts.push_back(shift);
    return TRUE;
}

boost::intrusive_ptr<CStaffingShiftDataCollection> DayShiftsMapFind(const CWfmDayShiftsMap& days, const CQorTime& t)
{
    if (!t.IsValid())
        return {};
    auto it = days.find(t.GetDate());
    return it == days.end() ? nullptr : it->second;
}

BOOL DayShiftsMapAddShift(CWfmDayShiftsMap& days, const boost::intrusive_ptr<CStaffingShiftData>& shift)
{
    if (!shift)
        return FALSE;
    auto& day = days[shift->GetDayStart()];
    if (!day)
        day = new CStaffingShiftDataCollection;
    return day->AddShiftData(shift);
}

CWfmRuntimeShifts::DayPtr CWfmRuntimeShifts::Lookup(const CQorTime& t) const
{
    return DayShiftsMapFind(m_days, t);
}

BOOL CWfmRuntimeShifts::Add(const boost::intrusive_ptr<CStaffingShiftData>& shift)
{
    return DayShiftsMapAddShift(m_days, shift);
}

BOOL CStaffingShiftDataCollection::RemoveShiftData(int scheduleShift)
{
    const auto before = m_shifts.size();
    m_shifts.erase(std::remove_if(m_shifts.begin(), m_shifts.end(),
                                  [&](const Ptr& s) { return s && s->GetScheduleShiftID() == scheduleShift; }),
                   m_shifts.end());
    return m_shifts.size() != before;
}

BOOL CStaffingShiftDataCollection::RemoveShiftData(const CStaffingShiftData* shift)
{
    const auto before = m_shifts.size();
    m_shifts.erase(std::remove_if(m_shifts.begin(), m_shifts.end(), [&](const Ptr& s) { return s.get() == shift; }),
                   m_shifts.end());
    return m_shifts.size() != before;
}

BOOL CStaffingShiftDataCollection::RemoveAllShifts()
{
    if (m_shifts.empty())
        return FALSE;
    m_shifts.clear();
    return TRUE;
}

int CStaffingShiftDataCollection::IsAgentAllocated(int agent) const
{
    return std::any_of(m_shifts.begin(), m_shifts.end(), [&](const Ptr& s) { return s && s->IsAgentAllocated(agent); })
               ? 1
               : 0;
}

int CStaffingShiftDataCollection::FillAgentActivity(int slotMinutes, int activity, int onlyEmpty)
{
    if (slotMinutes <= 0)
        return 0;
    int result = 0;
    for (const auto& s : m_shifts)
        if (s)
            result |= s->FillAgentActivity(-1, activity, 0, s->GetShiftDuration() / slotMinutes - 1, onlyEmpty);
    return result;
}

int CStaffingShiftDataCollection::ValidateShiftTypes(boost::intrusive_ptr<CWfmScheduleTimeData> timeData,
                                                     const CWorkforceDataContainer& data, int usePeriodRuns)
{
    if (!data.GetShiftTypes())
        return 0;
    int result = 0;
    for (auto i = m_shifts.size(); i-- > 0;) {
        const Ptr shift = m_shifts[i];
        if (!shift)
            continue;
        const BOOL3 valid = shift->ValidateShiftData(timeData, data, usePeriodRuns);
        if (valid == BOOL3(bool3_undefined)) {
            m_shifts.erase(m_shifts.begin() + static_cast<std::ptrdiff_t>(i));
            result = 1;
            continue;
        }
        result |= valid == BOOL3(bool3_true) ? 1 : 0;
        shift->UpdateRuntimeInfo(data);
    }
    return result;
}

void CStaffingShiftDataCollection::ValidateAllocatedAgents()
{
    if (!GetCWfmExternalRes())
        return;
    for (const auto& s : m_shifts)
        if (s)
            s->ValidateAllocatedAgents();
}

bool CStaffingShiftDataCollection::operator==(const CStaffingShiftDataCollection& o) const
{
    if (this == &o)
        return true;
    if (m_shifts.size() != o.m_shifts.size())
        return false;
    for (const auto& s : m_shifts) {
        const bool found = std::any_of(o.m_shifts.begin(), o.m_shifts.end(), [&](const Ptr& t) {
            return s == t || (s && t && *s == *t);
        });
        if (!found)
            return false;
    }
    return true;
}

CStaffingShiftDataCollection::Ptr CStaffingShiftDataCollection::GetShiftData(int scheduleShift) const
{
    for (const auto& s : m_shifts)
        if (s && s->GetScheduleShiftID() == scheduleShift)
            return s;
    return nullptr;
}

boost::intrusive_ptr<CStaffingShiftDataCollection> CStaffingShiftDataCollection::Clone() const
{
    boost::intrusive_ptr<CStaffingShiftDataCollection> clone(new CStaffingShiftDataCollection());
    for (const auto& s : m_shifts)
        if (s)
            clone->m_shifts.push_back(new CStaffingShiftData(*s));
    return clone;
}

namespace {

// Count, then each shift; reading makes a new shift per entry.
CQorError SerializeShifts(CArchive& ar, std::vector<boost::intrusive_ptr<CStaffingShiftData>>& shifts)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        int count = static_cast<int>(shifts.size());
        CQorError err = wfm::ArchiveCount(ar, count, 1);
        if (err.IsFailed())
            return err;
        if (ar.IsLoading())
            shifts.assign(static_cast<std::size_t>(count), nullptr);
        for (auto& s : shifts) {
            if (ar.IsLoading() || !s)
                s = new CStaffingShiftData();
            if ((err = s->SerializeQor(ar)).IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    });
}

}  // namespace

CQorError CStaffingShiftDataCollection::SerializeQor(CArchive& ar)
{
    return SerializeShifts(ar, m_shifts);
}

CQorError CStaffingShiftDataPtrArray::SerializeQor(CArchive& ar)
{
    return SerializeShifts(ar, *this);
}

// --- CWfmDaySchedule

CWfmDaySchedule& CWfmDaySchedule::operator=(const CWfmDaySchedule& o)
{
    m_server = o.m_server;
    m_runtime = o.m_runtime;
    m_dirty = o.m_dirty;
    m_modified = o.m_modified;
    return *this;
}

CWfmDaySchedule::CWfmDaySchedule(CWfmDaySchedule&& o) noexcept
    : CReferenceCount(), m_server(std::move(o.m_server)), m_runtime(std::move(o.m_runtime)), m_dirty(o.m_dirty),
      m_modified(o.m_modified)
{
}

CWfmDaySchedule& CWfmDaySchedule::operator=(CWfmDaySchedule&& o) noexcept
{
    m_server = std::move(o.m_server);
    m_runtime = std::move(o.m_runtime);
    m_dirty = o.m_dirty;
    m_modified = o.m_modified;
    return *this;
}

// --- runtime findings

QOR_WORKFORCE_PREFERENCE CStaffingAgentRuntimeInfo::GetActivityPreference(int activity, int start, int end) const
{
    return m_preferences ? m_preferences->GetActivityPreference(activity, start, end) : -1;
}

void CStaffingAgentRuntimeInfo::SetActiveTradeReq(boost::intrusive_ptr<CWfmShiftTradeRequest> request)
{
    m_tradeRequest = std::move(request);
    m_status = m_tradeRequest ? (m_status | kActiveTradeRequest) : (m_status & ~kActiveTradeRequest);
}

void CStaffingAgentRuntimeInfo::SetActiveTradeOffers(const CArray<boost::intrusive_ptr<CWfmShiftTradeOffer>>& offers)
{
    if (&offers != &m_tradeOffers)
        m_tradeOffers.Copy(offers);
    m_status = m_tradeOffers.IsEmpty() ? (m_status & ~kActiveTradeOffer) : (m_status | kActiveTradeOffer);
}

void CStaffingAgentRuntimeInfo::SetDislikePeriod(const CString& text)
{
    m_status |= kDislikedPeriod;
    m_dislikedPeriodText = text;
}

void CStaffingAgentRuntimeInfo::SetErrorMessage(const CString& text, int error, int warning)
{
    if (error)
        m_status |= kAllocationError;
    if (warning)
        m_status |= kAllocationWarning;
    if (!m_errors.IsEmpty())
        m_errors += L", ";
    m_errors += text;
}

boost::intrusive_ptr<CStaffingAgentRuntimeInfo> CStaffingShiftRuntimeInfo::GetAgentRuntime(int agent) const
{
    auto it = m_agents.find(agent);
    return it == m_agents.end() ? nullptr : it->second;
}

BOOL3 CStaffingShiftRuntimeInfo::IsValidAgentData(int agent) const
{
    BOOL3 answer(bool3_true);
    if (!IsValidShiftTime())
        answer = BOOL3(bool3_undefined);
    const auto info = GetAgentRuntime(agent);
    if (info && !info->IsValid())
        answer = BOOL3(bool3_false);
    return answer;
}

QOR_WORKFORCE_PREFERENCE CStaffingShiftRuntimeInfo::GetAgentActivityPreference(int agent, int activity, int start,
                                                                               int end) const
{
    const auto info = GetAgentRuntime(agent);
    return info ? info->GetActivityPreference(activity, start, end) : -1;
}

void CStaffingShiftRuntimeInfo::SetInvalidAgAvailability(int agent, const CString& text)
{
    const auto info = GetAgentRuntime(agent);
    if (!info)
        return;
    info->m_availabilityText = text;
    info->m_status |= CStaffingAgentRuntimeInfo::kAvailabilityNotValid;
    m_status |= kAgentNotAvailable;
}

void CStaffingShiftRuntimeInfo::SetInvalidOverlappedShifts(int agent)
{
    const auto info = GetAgentRuntime(agent);
    if (!info)
        return;
    info->m_status |= CStaffingAgentRuntimeInfo::kOverlappingShifts;
    m_status |= kAgentsOverlap;
}
