#include "staffcalc/staffing/schedulemerge.h"

#include <optional>
#include <vector>

#include "corevalues/values/qorvalue.h"
#include "platform/winerror.h"
#include "wfmmodel/container/wfmdataset.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmdaykeys.h"
#include "wfmmodel/planning/wfmglobals.h"

namespace {

constexpr DWORD kWarning = 2;
constexpr DWORD kError = 4;
constexpr DWORD kDebug = 8;

CString DayText(const CQorTime& day)
{
    return day.Format(KWFM_TIME_FORMAT_DAY_SHORT);
}

CString TimeText(const CQorTime& t)
{
    return t.Format(KWFM_TIME_FORMAT_ALL_NUM);
}

bool SameShift(const CWfmShiftData& a, const CWfmShiftData& b)
{
    return &a == &b || (a.GetShiftTypeID() == b.GetShiftTypeID() && a.GetShiftTimeStart() == b.GetShiftTimeStart() &&
                        a.GetShiftTimeEnd() == b.GetShiftTimeEnd());
}

}  // namespace

// --- CStaffingShiftsCollection

namespace {

constexpr int kDayKeyKind = 113;
constexpr int kMaxRequestDays = 36600;

// The time moved on by whole calendar days, the time of day kept.
CQorTime DaysOn(CQorTime t, int days)
{
    t.AddDays(days);
    return t;
}

CString ShiftText(const CStaffingShiftData& s)
{
    CString text;
    text.Format(L"%d [ %s - %s ]", s.GetScheduleShiftID(), TimeText(s.GetShiftTimeStart()).GetString(),
                TimeText(s.GetShiftTimeEnd()).GetString());
    return text;
}

}  // namespace

CStaffingShiftsCollection::CStaffingShiftsCollection(BOOL createDays) : m_createDays(createDays)
{
    SetLogWriterName(L"WFM_StaffShifts");
    SetWriterLog(CQorWorkforceGlobals::m__spWorkforceLog.get());
}

CStaffingShiftsCollection::~CStaffingShiftsCollection()
{
    CSingleLock lock(&m_lock, TRUE);
    m_days.clear();
}

void CStaffingShiftsCollection::Log(const wchar_t* function, DWORD level, const CString& text) const
{
    LogDirect(L"_WFM_", CString(L"CStaffingShiftsCollection::") + function, level, text);
}

DWORD CStaffingShiftsCollection::GetShiftDayParam(const CQorTime& t)
{
    if (!t.IsValid())
        return static_cast<DWORD>(-1);
    const int year = t.GetYear();
    const int month = year ? t.GetMonth() - 1 : -1;
    const int day = year ? t.GetDay() - 1 : -1;
    return static_cast<DWORD>(KwfmEncodeDayKey(kDayKeyKind, year, month, day));
}

CQorTime CStaffingShiftsCollection::GetShiftDay(int key)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (KwfmDecodeDayKey(key, year, month, day) != kDayKeyKind)
        return GetKWFM_INVALID_TIME();
    try {
        return CQorTime().SetDateTime(year, std::max(month + 1, 1), std::max(day + 1, 1), 0, 0, 0);
    } catch (...) {
        return GetKWFM_INVALID_TIME();
    }
}

int CStaffingShiftsCollection::GetDataParamsInterval(const tag_WfmDataParams& params, CWfmTimeInterval& interval)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (KwfmDecodeDayKey(static_cast<int>(params.m_firstDay), year, month, day) != kDayKeyKind)
        return 0;
    const CQorTime first = GetShiftDay(static_cast<int>(params.m_firstDay));
    // A count from outside is held to a century, so walks over it end.
    const int count = std::min(static_cast<int>(params.m_dayCount), kMaxRequestDays);
    interval.m_start = first;
    interval.m_end = count < 2 ? first : DaysOn(first, count - 1);
    return 1;
}

int CStaffingShiftsCollection::IsTimeInDataParams(const tag_WfmDataParams& params, const CQorTime& t)
{
    if (params.m_firstDay == static_cast<DWORD>(-1))
        return 1;
    CWfmTimeInterval interval;
    if (!GetDataParamsInterval(params, interval))
        return 0;
    return interval.m_start <= t && t < DaysOn(interval.m_end, 1) ? 1 : 0;
}

int CStaffingShiftsCollection::IntersectTimeDataParams(const tag_WfmDataParams& params, CWfmTimeInterval& interval)
{
    if (params.m_firstDay == static_cast<DWORD>(-1))
        return 1;
    CWfmTimeInterval request;
    GetDataParamsInterval(params, request);
    return KwfmIntersectTimeInterval(interval, request);
}

tag_WfmDataParams CStaffingShiftsCollection::GetShiftsDataParams(const CWfmTimeInterval& interval)
{
    return GetAllowedTradeShiftDataParams(18, -1, static_cast<unsigned long>(-1), interval);
}

tag_WfmDataParams CStaffingShiftsCollection::GetAllowedTradeShiftDataParams(int dataClass, int dataID,
                                                                            unsigned long dataParam,
                                                                            const CWfmTimeInterval& interval)
{
    tag_WfmDataParams params(dataClass, dataID, dataParam);
    if (interval.IsValid()) {
        params.m_firstDay = GetShiftDayParam(interval.m_start);
        params.m_dayCount = static_cast<DWORD>(KwfmGetDaysCount(interval.m_start.GetDate(), interval.m_end.GetDate()) + 1);
    }
    return params;
}

int CStaffingShiftsCollection::IsDataAvailable(const tag_WfmDataParams& params) const
{
    if (m_createDays)
        return 1;
    CWfmTimeInterval interval;
    if (params.m_firstDay == static_cast<DWORD>(-1) || !GetDataParamsInterval(params, interval))
        return 0;
    CSingleLock lock(&m_lock, TRUE);
    for (CQorTime d = interval.m_start; d <= interval.m_end; d = DaysOn(d, 1)) {
        auto it = m_days.find(d.GetDate().GetTime());
        if (it == m_days.end() || !it->second || it->second->IsDirty())
            return 0;
    }
    return 1;
}

CStaffingShiftsCollection::DayPtr CStaffingShiftsCollection::GetDayScheduleData(const CQorTime& day) const
{
    CSingleLock lock(&m_lock, TRUE);
    const CQorTime date = day.GetDate();
    auto it = m_days.find(date.GetTime());
    if (it != m_days.end())
        return it->second;
    if (!m_createDays)
        return nullptr;
    Log(L"GetDayScheduleData", kDebug, L"Create day data: [ " + DayText(date) + L" ]");
    DayPtr created(new CWfmDaySchedule());
    created->m_runtime = new CStaffingShiftDataCollection();
    m_days[date.GetTime()] = created;
    return created;
}

void CStaffingShiftsCollection::SetDayScheduleData(const CQorTime& day, DayPtr schedule)
{
    if (!schedule)
        return;
    CSingleLock lock(&m_lock, TRUE);
    CString text;
    text.Format(L"Day: [ %s ], Modified: %d, Dirty: %d", DayText(day.GetDate()).GetString(), schedule->IsModified(),
                schedule->IsDirty());
    Log(L"SetDayScheduleData", kDebug, text);
    m_days[day.GetDate().GetTime()] = std::move(schedule);
}

CStaffingShiftDataCollectionPtr CStaffingShiftsCollection::GetDayRuntimeShiftData(const CQorTime& day) const
{
    auto schedule = GetDayScheduleData(day);
    return schedule ? schedule->m_runtime : nullptr;
}

void CStaffingShiftsCollection::SetDayModified(const CQorTime& day)
{
    CString text;
    if (auto schedule = GetDayScheduleData(day)) {
        text.Format(L"Day: [ %s ]", DayText(day).GetString());
        Log(L"SetDayModified", kDebug, text);
        schedule->SetModified(TRUE);
        return;
    }
    text.Format(L"Day data not loaded for day [ %s ]!", DayText(day).GetString());
    Log(L"SetDayModified", kError, text);
}

int CStaffingShiftsCollection::IsDayModified(const CQorTime& day) const
{
    auto schedule = GetDayScheduleData(day);
    return schedule ? schedule->IsModified() : 0;
}

CStaffingShiftsCollection::ShiftPtr CStaffingShiftsCollection::GetShiftData(const CQorTime& day, int scheduleShift) const
{
    CSingleLock lock(&m_lock, TRUE);
    auto shifts = GetDayRuntimeShiftData(day);
    return shifts ? shifts->GetShiftData(scheduleShift) : nullptr;
}

void CStaffingShiftsCollection::GetDayShiftDataSorted(const CQorTime& day, CArray<ShiftPtr>& out, int withPrevious) const
{
    CSingleLock lock(&m_lock, TRUE);
    const auto insert = [&out](const ShiftPtr& shift) {
        INT_PTR at = 0;
        while (at < out.GetSize() && !(shift->GetShiftTimeStart() < out[at]->GetShiftTimeStart()))
            ++at;
        out.InsertAt(at, shift);
    };
    const CQorTime date = day.GetDate();
    if (withPrevious) {
        if (auto previous = GetDayRuntimeShiftData(DaysOn(date, -1)))
            for (const auto& s : previous->GetShiftsData())
                if (s && s->GetShiftTimeEnd().GetDate() == date)
                    insert(s);
    }
    if (auto own = GetDayRuntimeShiftData(date))
        for (const auto& s : own->GetShiftsData())
            if (s)
                insert(s);
}

int CStaffingShiftsCollection::AddShiftData(const ShiftPtr& shift)
{
    if (!shift)
        return 0;
    Log(L"AddShiftData", kDebug, L"Shift: " + ShiftText(*shift));
    const CQorTime day = shift->GetDayStart();
    auto schedule = GetDayScheduleData(day);
    if (!schedule || !schedule->m_runtime) {
        Log(L"AddShiftData", kError, L"Day data not loaded for day [ " + DayText(day) + L" ]!");
        return 0;
    }
    if (!schedule->m_runtime->AddShiftData(shift))
        return 0;
    schedule->SetModified(TRUE);
    return 1;
}

int CStaffingShiftsCollection::RemoveShiftData(const ShiftPtr& shift)
{
    if (!shift)
        return 0;
    return RemoveShiftData(shift->GetDayStart(), shift.get());
}

int CStaffingShiftsCollection::RemoveShiftData(const CQorTime& day, const CStaffingShiftData* shift)
{
    if (!shift)
        return 0;
    Log(L"RemoveShiftData", kDebug, L"Day [ " + DayText(day) + L" ], Shift: " + ShiftText(*shift));
    auto schedule = GetDayScheduleData(day);
    if (!schedule || !schedule->m_runtime) {
        Log(L"RemoveShiftData", kError, L"Day data not loaded for day [ " + DayText(day) + L" ]!");
        return 0;
    }
    if (!schedule->m_runtime->RemoveShiftData(shift))
        return 0;
    schedule->SetModified(TRUE);
    return 1;
}

int CStaffingShiftsCollection::RemoveShiftData(const CWfmTimeInterval& interval)
{
    if (!interval.IsValid())
        return 0;
    Log(L"RemoveShiftData",
        kDebug, L"Interval [ " + TimeText(interval.m_start) + L" - " + TimeText(interval.m_end) + L" ]");
    CSingleLock lock(&m_lock, TRUE);
    int result = 0;
    for (CQorTime d = interval.m_start; d < interval.m_end; d = DaysOn(d, 1)) {
        auto schedule = GetDayScheduleData(d);
        if (!schedule) {
            Log(L"RemoveShiftData", kError, L"Day data not loaded for day [ " + DayText(d) + L" ]!");
            continue;
        }
        if (schedule->m_runtime && schedule->m_runtime->RemoveAllShifts()) {
            schedule->SetModified(TRUE);
            result = 1;
        }
    }
    return result;
}

void CStaffingShiftsCollection::ClearDayShifts(const CQorTime& day, int markDirty)
{
    CSingleLock lock(&m_lock, TRUE);
    CString text;
    if (markDirty) {
        auto it = m_days.find(day.GetDate().GetTime());
        const bool loaded = it != m_days.end() && it->second;
        text.Format(loaded ? L"SetDirty: [ %s ], %d" : L"NoData: [ %s ], %d", DayText(day).GetString(), markDirty);
        Log(L"ClearDayShifts", kDebug, text);
        if (loaded)
            it->second->SetDataDirty(TRUE);
        return;
    }
    text.Format(L"RemoveData: [ %s ], %d", DayText(day).GetString(), markDirty);
    Log(L"ClearDayShifts", kDebug, text);
    m_days.erase(day.GetDate().GetTime());
}

void CStaffingShiftsCollection::ClearShiftsData(const tag_WfmDataParams& params, int markDirty)
{
    CSingleLock lock(&m_lock, TRUE);
    CWfmTimeInterval interval;
    if (params.m_firstDay == static_cast<DWORD>(-1)) {
        Log(L"ClearShiftsData", kDebug, L"ClearAllData!");
        m_days.clear();
        return;
    }
    if (!GetDataParamsInterval(params, interval))
        return;
    Log(L"ClearShiftsData",
        kDebug, L"Interval [ " + DayText(interval.m_start) + L" - " + DayText(interval.m_end) + L" ]");
    bool begunCleared = false;
    for (CQorTime d = interval.m_start; d <= interval.m_end; d = DaysOn(d, 1)) {
        ClearDayShifts(d, markDirty);
        begunCleared = begunCleared || d == params.m_start;
    }
    if (params.m_start.IsValid() && !begunCleared)
        ClearDayShifts(params.m_start, markDirty);
}

void CStaffingShiftsCollection::ClearShiftsData(const CQorTime& t)
{
    Log(L"ClearShiftsData", kDebug, L"Day: [ " + DayText(t) + L" ]");
    CSingleLock lock(&m_lock, TRUE);
    m_days.erase(m_days.upper_bound(t.GetTime()), m_days.end());
}

namespace {

// Count, then per day its time and its record.
template <class Ptr>
CQorError StoreDayMap(CArchive& ar, const std::map<CQorTime, Ptr>& days)
{
    try {
        int count = static_cast<int>(days.size());
        CQorError err = wfm::ArchiveCount(ar, count, 0);
        for (auto it = days.begin(); !err.IsFailed() && it != days.end(); ++it) {
            ar << static_cast<long long>(it->first.GetTime());
            err = it->second->SerializeQor(ar);
        }
        return err;
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

// The same read: the count is checked against the bytes left and the first
// record that fails stops the read.
template <class T>
CQorError LoadDayMap(CArchive& ar, std::map<CQorTime, boost::intrusive_ptr<T>>& days)
{
    try {
        days.clear();
        int count = 0;
        CQorError err = wfm::ArchiveCount(ar, count, 8 + 1 + 4);
        for (int i = 0; !err.IsFailed() && i < count; ++i) {
            long long t = 0;
            ar >> t;
            boost::intrusive_ptr<T> record(new T());
            if (!(err = record->SerializeQor(ar)).IsFailed())
                days[CQorTime(static_cast<std::int64_t>(t))] = record;
        }
        return err;
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

}  // namespace

int CStaffingShiftsCollection::ValidateShiftTypes(const CWfmTimeInterval& interval,
                                                  boost::intrusive_ptr<CWfmScheduleTimeData> timeData,
                                                  const CWorkforceDataContainer& data, int usePeriodRuns)
{
    if (!timeData || !m_createDays || !interval.IsValid())
        return 0;
    CSingleLock lock(&m_lock, TRUE);
    int result = 0;
    std::vector<std::int64_t> emptied;
    for (CQorTime d = interval.m_start.GetDate(); d <= interval.m_end; d = DaysOn(d, 1)) {
        auto it = m_days.find(d.GetDate().GetTime());
        if (it == m_days.end() || !it->second || !it->second->m_runtime)
            continue;
        result |= it->second->m_runtime->ValidateShiftTypes(timeData, data, usePeriodRuns);
        if (it->second->m_runtime->GetShiftsData().empty())
            emptied.push_back(it->first);
    }
    for (auto key : emptied)
        m_days.erase(key);
    return result;
}

CQorError CStaffingShiftsCollection::SaveIntervalSchedule(CArchive& ar, const CWfmTimeInterval& interval) const
{
    if (!ar.IsStoring())
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    CSingleLock lock(&m_lock, TRUE);
    std::map<CQorTime, CStaffingShiftDataCollectionPtr> days;
    if (interval.IsValid()) {
        for (CQorTime d = interval.m_start.GetDate(); d <= interval.m_end; d = DaysOn(d, 1)) {
            auto runtime = GetDayRuntimeShiftData(d);
            days[d.GetDate()] = runtime ? runtime : new CStaffingShiftDataCollection();
        }
    }
    CQorError err = StoreDayMap(ar, days);
    if (err.IsFailed())
        LogQorError(L"_WFM_", L"CStaffingShiftsCollection::SaveIntervalSchedule", kError,
                    L"FAILED to serialize shifts data on storing", err);
    return err;
}

CQorError CStaffingShiftsCollection::LoadIntervalSchedule(CArchive& ar)
{
    if (!ar.IsLoading())
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    std::map<CQorTime, CStaffingShiftDataCollectionPtr> days;
    CQorError err = LoadDayMap(ar, days);
    if (err.IsFailed()) {
        LogQorError(L"_WFM_", L"CStaffingShiftsCollection::LoadIntervalSchedule", kError,
                    L"FAILED to serialize shifts data on loading", err);
        return err;
    }
    CSingleLock lock(&m_lock, TRUE);
    CWfmMergeScheduleTool tool;
    tool.SetWriterLog(GetWriterLog());
    tool.MergeScheduleData(this, days);
    return CQorErrorOKClass();
}

CQorError CStaffingShiftsCollection::SaveScheduleChanges(CArchive& ar) const
{
    if (!ar.IsStoring())
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    CSingleLock lock(&m_lock, TRUE);
    CWfmMergeScheduleTool tool;
    tool.SetWriterLog(GetWriterLog());
    std::map<CQorTime, CWfmMergeScheduleTool::ChangesPtr> changes;
    for (const auto& [key, day] : m_days) {
        if (!day || !day->IsModified() || !day->m_runtime)
            continue;
        CWfmMergeScheduleTool::ChangesPtr list;
        CQorError err = tool.ConstructDayScheduleChanges(day, list);
        if (err.IsFailed()) {
            CString text;
            text.Format(L"FAILED to generate schedule changes for day %s", DayText(CQorTime(key)).GetString());
            LogQorError(L"_WFM_", L"CStaffingShiftsCollection::SaveScheduleChanges", kError, text, err);
            return err;
        }
        if (list)
            changes[CQorTime(key)] = list;
    }
    if (changes.empty())
        return CQorErrorOKClass();
    CQorError err = StoreDayMap(ar, changes);
    if (err.IsFailed())
        LogQorError(L"_WFM_", L"CStaffingShiftsCollection::SaveScheduleChanges", kError,
                    L"FAILED to serialize schedule changed data on storing", err);
    return err;
}

CQorError CStaffingShiftsCollection::LoadScheduleChanges(CArchive& ar, const tag_WfmDataChanged& notice,
                                                         CArray<tag_WfmDataChanged>& changed)
{
    if (!ar.IsLoading())
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    std::map<CQorTime, CWfmMergeScheduleTool::ChangesPtr> changes;
    CQorError err = LoadDayMap(ar, changes);
    if (err.IsFailed()) {
        LogQorError(L"_WFM_", L"CStaffingShiftsCollection::LoadScheduleChanges", kError,
                    L"FAILED to serialize schedule changed data on loading", err);
        return err;
    }
    CString text;
    text.Format(L"Apply Schedule Changes [SourceID = %d (%s)] - Start", notice.m_changerID, notice.m_changerName.GetString());
    Log(L"LoadScheduleChanges", kDebug, text);
    std::set<CQorTime> days;
    {
        CSingleLock lock(&m_lock, TRUE);
        CWfmMergeScheduleTool tool;
        tool.SetWriterLog(GetWriterLog());
        tool.ApplyScheduleChanges(this, changes, days);
    }
    for (const CQorTime& day : days) {
        tag_WfmDataChanged copy = notice;
        copy.m_params = GetShiftsDataParams(CWfmTimeInterval(day, day));
        changed.Add(copy);
    }
    text.Format(L"Aplpy Schedule Changes [SourceID = %d (%s)] - End", notice.m_changerID, notice.m_changerName.GetString());
    Log(L"LoadScheduleChanges", kDebug, text);
    return CQorErrorOKClass();
}

// --- CWfmMergeScheduleTool

void CWfmMergeScheduleTool::Log(const wchar_t* function, DWORD level, const CString& message) const
{
    LogDirect(L"_WFM_", CString(L"CWfmMergeScheduleTool::") + function, level, message);
}

CQorError CWfmMergeScheduleTool::ConstructDayScheduleChanges(boost::intrusive_ptr<CWfmDaySchedule> day,
                                                             ChangesPtr& changes) const
{
    changes.reset();
    if (!day) {
        Log(L"ConstructDayScheduleChanges", kWarning, L"Invalid data!");
        return CQorErrorOKClass();
    }
    if (!day->m_server) {
        Log(L"ConstructDayScheduleChanges", kError, L"Server data not found!");
        return CQorError(ERROR_NOT_FOUND);
    }
    if (!day->m_runtime) {
        Log(L"ConstructDayScheduleChanges", kError, L"Runtime data not found!");
        return CQorError(ERROR_INVALID_DATA);
    }
    if (!day->IsModified()) {
        Log(L"ConstructDayScheduleChanges", kWarning, L"Data not modified!");
        return CQorErrorOKClass();
    }
    changes = new CWfmScheduleDayChanges();
    for (const auto& server : day->m_server->GetShiftsData()) {
        if (!server)
            continue;
        auto runtime = day->m_runtime->GetShiftData(server->GetScheduleShiftID());
        if (!runtime) {
            CString text;
            text.Format(L"AddOpRemoveShift: ShiftID=%d", server->GetScheduleShiftID());
            Log(L"ConstructDayScheduleChanges", kDebug, text);
            changes->AddOpRemoveShift(server->GetScheduleShiftID());
            continue;
        }
        FillShiftChanges(*changes, *server, runtime);
    }
    for (const auto& runtime : day->m_runtime->GetShiftsData()) {
        if (!runtime || runtime->GetScheduleShiftID() != -1)
            continue;
        CString text;
        text.Format(L"AddOpAddShift: ShiftID=%d, ShiftType=%d, Start=%s, End=%s", runtime->GetScheduleShiftID(),
                    runtime->GetShiftTypeID(), TimeText(runtime->GetShiftTimeStart()).GetString(),
                    TimeText(runtime->GetShiftTimeEnd()).GetString());
        Log(L"ConstructDayScheduleChanges", kDebug, text);
        changes->AddOpAddShift(runtime);
    }
    return CQorErrorOKClass();
}

void CWfmMergeScheduleTool::FillShiftChanges(CWfmScheduleDayChanges& changes, const CStaffingShiftData& server,
                                             const boost::intrusive_ptr<CStaffingShiftData>& runtime) const
{
    if (!runtime)
        return;
    const int id = server.GetScheduleShiftID();
    auto log = [&](const wchar_t* format, int agent) {
        CString text;
        text.Format(format, id, agent);
        Log(L"FillShiftChanges", kDebug, text);
    };
    auto added = [&](int agent, const boost::intrusive_ptr<CStaffingAgentsActivities>& activities) {
        CString text;
        text.Format(L"AddOpAddAgent: ShiftID=%d, ShiftType=%d, AgentID=%d, Start=%s, End=%s", id,
                    runtime->GetShiftTypeID(), agent, TimeText(runtime->GetShiftTimeStart()).GetString(),
                    TimeText(runtime->GetShiftTimeEnd()).GetString());
        Log(L"FillShiftChanges", kDebug, text);
        changes.AddOpAddAgent(id, agent, activities);
    };
    if (!SameShift(server, *runtime)) {
        CString text;
        text.Format(L"AddOpChangeShift: ShiftID=%d, ShiftType=%d, Start=%s, End=%s", runtime->GetScheduleShiftID(),
                    runtime->GetShiftTypeID(), TimeText(runtime->GetShiftTimeStart()).GetString(),
                    TimeText(runtime->GetShiftTimeEnd()).GetString());
        Log(L"FillShiftChanges", kDebug, text);
        changes.AddOpChangeShift(id, runtime->GetShiftTypeID(), runtime->GetShiftInterval());
    }
    const auto serverAgents = server.GetAllocatedAgentsData();
    const auto runtimeAgents = runtime->GetAllocatedAgentsData();
    if (!runtimeAgents) {
        // Every agent taken off the shift: each removal is sent, or the
        // server would keep them.
        if (serverAgents)
            for (const auto& [agent, activities] : serverAgents->GetAllocatedAgents())
                if (activities) {
                    log(L"AddOpRemoveAgent: ShiftID=%d, AgentID=%d", agent);
                    changes.AddOpRemoveAgent(id, agent);
                }
        return;
    }
    if (!serverAgents) {
        for (const auto& [agent, activities] : runtimeAgents->GetAllocatedAgents())
            if (activities)
                added(agent, activities);
        return;
    }
    for (const auto& [agent, activities] : serverAgents->GetAllocatedAgents()) {
        if (!activities)
            continue;
        auto now = runtimeAgents->GetAgentActivities(agent);
        if (!now) {
            log(L"AddOpRemoveAgent: ShiftID=%d, AgentID=%d", agent);
            changes.AddOpRemoveAgent(id, agent);
        } else if (now->GetScheduleAgentID() != activities->GetScheduleAgentID()) {
            log(L"AddOpRemoveAgent: ShiftID=%d, AgentID=%d", agent);
            changes.AddOpRemoveAgent(id, agent);
            added(agent, now);
        } else if (!(*now == *activities)) {
            log(L"AddOpChangeAgent: ShiftID=%d, AgentID=%d", agent);
            changes.AddOpChangeAgent(id, agent, now);
        }
    }
    for (const auto& [agent, activities] : runtimeAgents->GetAllocatedAgents())
        if (activities && activities->GetScheduleAgentID() == -1)
            added(agent, activities);
}

void CWfmMergeScheduleTool::ApplyDayScheduleChanges(const CQorTime& day, CStaffingShiftDataCollectionPtr runtime,
                                                    const ChangesPtr& changes) const
{
    if (!runtime || !changes)
        return;
    CString text;
    text.Format(L"DAY [%s]: ", DayText(day).GetString());
    Log(L"ApplyDayScheduleChanges", kDebug, text);
    for (const auto& op : changes->m__operations) {
        if (!op)
            continue;
        Log(L"ApplyDayScheduleChanges", kDebug, op->GetDescription());
        if (!op->ApplyOperation(runtime))
            Log(L"ApplyDayScheduleChanges", kWarning, L"OperationFailed: " + op->GetDescription());
    }
    text.Format(L"DAY [%s] - Done.", DayText(day).GetString());
    Log(L"ApplyDayScheduleChanges", kDebug, text);
}

void CWfmMergeScheduleTool::ApplyScheduleChanges(ShiftsPtr shifts, const std::map<CQorTime, ChangesPtr>& changes,
                                                 std::set<CQorTime>& days) const
{
    if (!shifts)
        return;
    for (const auto& [day, list] : changes) {
        auto schedule = shifts->GetDayScheduleData(day);
        CString text;
        if (!schedule) {
            text.Format(L"Schedule data not found for day [ %s ]!", DayText(day).GetString());
            Log(L"ApplyScheduleChanges", kWarning, text);
            schedule = new CWfmDaySchedule();
            shifts->SetDayScheduleData(day, schedule);
        }
        if (!schedule->m_runtime) {
            text.Format(L"Runtime schedule data not found for day [ %s ]!", DayText(day).GetString());
            Log(L"ApplyScheduleChanges", kWarning, text);
            schedule->m_runtime = new CStaffingShiftDataCollection();
        }
        ApplyDayScheduleChanges(day, schedule->m_runtime, list);
        days.insert(day);
    }
}

void CWfmMergeScheduleTool::MergeScheduleData(ShiftsPtr shifts,
                                              const std::map<CQorTime, CStaffingShiftDataCollectionPtr>& server) const
{
    if (!shifts)
        return;
    for (const auto& [day, data] : server)
        MergeScheduleDataDay(shifts, day, data);
}

void CWfmMergeScheduleTool::MergeScheduleDataDay(ShiftsPtr shifts, const CQorTime& day,
                                                 CStaffingShiftDataCollectionPtr server) const
{
    CString text;
    text.Format(L"DAY [%s]: ", DayText(day).GetString());
    Log(L"MergeScheduleDataDay", kDebug, text);
    if (!shifts || !server) {
        Log(L"MergeScheduleDataDay", kWarning, L"No data!");
        return;
    }
    auto before = shifts->GetDayScheduleData(day);
    boost::intrusive_ptr<CWfmDaySchedule> after(new CWfmDaySchedule());
    after->m_server = server;
    after->m_runtime = server->Clone();
    MergeScheduleAplyChanges(day, before, after);
    shifts->SetDayScheduleData(day, after);
}

void CWfmMergeScheduleTool::MergeScheduleAplyChanges(const CQorTime& day,
                                                     const boost::intrusive_ptr<CWfmDaySchedule>& before,
                                                     const boost::intrusive_ptr<CWfmDaySchedule>& after) const
{
    if (!before || !before->IsModified())
        return;
    if (!before->m_server) {
        Log(L"MergeScheduleAplyChanges", kError, L"Server data not found - discard local changes!");
        return;
    }
    if (!before->m_runtime) {
        Log(L"MergeScheduleAplyChanges", kError, L"Runtime data not found - discard local changes!");
        return;
    }
    ChangesPtr changes;
    CQorError err = ConstructDayScheduleChanges(before, changes);
    if (err.IsFailed()) {
        Log(L"MergeScheduleAplyChanges", kError,
            L"ConstructDayScheduleChanges FAILED - discard local changes! " + err.GetDisplayName());
        return;
    }
    if (!changes) {
        Log(L"MergeScheduleAplyChanges", kDebug, L"no channges detected!");
        return;
    }
    ApplyDayScheduleChanges(day, after->m_runtime, changes);
    after->SetModified(TRUE);
}

namespace {

void Warn(const CQorTaskProgressPtr& progress, const CString& text)
{
    if (progress)
        progress->OnTaskWarning(text);
}

}  // namespace

CWfmMergeScheduleTool::ShiftsPtr CWfmMergeScheduleTool::PrepareScheduleAlgoData(ShiftsPtr shifts,
                                                                                const CWfmTimeInterval& period,
                                                                                const CQorTaskProgressPtr& progress) const
{
    if (!shifts) {
        Log(L"PrepareScheduleAlgoData", kError, L"Schedule data not loaded!");
        Warn(progress, L"Schedule data not loaded!");
        return nullptr;
    }
    if (!period.IsValid()) {
        Log(L"PrepareScheduleAlgoData", kError, L"Invalid time interval!");
        Warn(progress, L"Invalid time interval provided!");
        return nullptr;
    }
    ShiftsPtr copy(new CStaffingShiftsCollection(FALSE));
    copy->SetWriterLog(GetWriterLog());
    for (CQorTime day = period.m_start; !(day > period.m_end); day = wfm::PlusDays(day, 1)) {
        auto schedule = shifts->GetDayScheduleData(day);
        if (!schedule || !schedule->m_server || !schedule->m_runtime) {
            CString text;
            text.Format(L"Day data not loaded [ %s ]. Please try again!", DayText(day).GetString());
            Log(L"PrepareScheduleAlgoData", kError, text);
            Warn(progress, text);
            return nullptr;
        }
        boost::intrusive_ptr<CWfmDaySchedule> shared(new CWfmDaySchedule());
        shared->m_server = schedule->m_server;
        shared->m_runtime = schedule->m_runtime;
        copy->SetDayScheduleData(day, shared);
        if (!(wfm::PlusDays(day, 1) > day))
            break;
    }
    return copy;
}

void CWfmMergeScheduleTool::MergeScheduleAlgoData(ShiftsPtr user, ShiftsPtr generated,
                                                  const CQorTaskProgressPtr& progress) const
{
    if (!user) {
        Log(L"MergeScheduleAlgoData", kError, L"Schedule data not found!");
        Warn(progress, L"Schedule data not found!");
        return;
    }
    if (!generated) {
        Log(L"MergeScheduleAlgoData", kError, L"Generated schedule data not found!");
        Warn(progress, L"Generated schedule data not found!");
        return;
    }
    for (const auto& [time, schedule] : generated->GetDays()) {
        if (!schedule || !schedule->IsModified())
            continue;
        const CQorTime day(time);
        CString text;
        if (progress) {
            text.Format(L"\tApplying Changes [ %s ]", DayText(day).GetString());
            progress->OnPrepareTask(CString(), text);
        }
        if (auto mine = user->GetDayScheduleData(day)) {
            MergeScheduleAlgoDayData(day, mine, schedule, progress);
            continue;
        }
        text.Format(L"Day data not found [ %s ] - discard local changes!", DayText(day).GetString());
        Log(L"MergeScheduleAlgoData", kError, text);
        Warn(progress, text);
    }
}

void CWfmMergeScheduleTool::MergeScheduleAlgoDayData(const CQorTime& day,
                                                     const boost::intrusive_ptr<CWfmDaySchedule>& user,
                                                     const boost::intrusive_ptr<CWfmDaySchedule>& generated,
                                                     const CQorTaskProgressPtr& progress) const
{
    if (!user || !generated)
        return;
    if (user->m_server && user->m_server == generated->m_server) {
        user->m_runtime = generated->m_runtime;
        user->SetModified(TRUE);
        return;
    }
    ChangesPtr changes;
    CQorError err = ConstructDayScheduleChanges(generated, changes);
    if (err.IsFailed()) {
        Log(L"MergeScheduleAlgoDayData", kError,
            L"ConstructDayScheduleChanges FAILED - discard local changes! " + err.GetDisplayName());
        if (progress) {
            CString text;
            text.Format(L"\t\tFailed to generate changes: %s!", err.GetDisplayName().GetString());
            progress->OnTaskWarning(text);
        }
        return;
    }
    if (!changes) {
        Log(L"MergeScheduleAlgoDayData", kDebug, L"no channges detected!");
        Warn(progress, L"\t\tNo changes");
        return;
    }
    if (!user->m_runtime) {
        CString text;
        text.Format(L"Runtime schedule data not found for day [ %s ]!", DayText(day).GetString());
        Log(L"MergeScheduleAlgoDayData", kWarning, text);
        user->m_runtime = new CStaffingShiftDataCollection();
    }
    ApplyDayScheduleChanges(day, user->m_runtime, changes);
}

namespace {

// One row of a schedule backup.
struct CRestoreRow
{
    CQorTime m_start;
    CQorTime m_end;
    int m_shiftType = -1;
    int m_agent = -1;
    // Set when the row gives an activity.
    std::optional<CQorTime> m_activityStart;
    int m_activity = -1;
    int m_key = 0;
};

// The row's cells; nothing when a cell it needs is empty.
std::optional<CRestoreRow> ReadRestoreRow(const CQorWorkforceDBDataSet& set, int line)
{
    const auto start = set.GetItemValue(line, 0);
    const auto end = set.GetItemValue(line, 1);
    const auto type = set.GetItemValue(line, 2);
    const auto key = set.GetItemValue(line, 7);
    if (!start || !end || !type || !key)
        return std::nullopt;
    CRestoreRow row;
    row.m_start = start->GetTimeValue();
    row.m_end = end->GetTimeValue();
    row.m_shiftType = type->GetIntValue();
    row.m_key = key->GetIntValue();
    if (const auto agent = set.GetItemValue(line, 3))
        row.m_agent = agent->GetIntValue();
    if (const auto activityStart = set.GetItemValue(line, 4)) {
        const auto activity = set.GetItemValue(line, 6);
        if (!activity)
            return std::nullopt;
        row.m_activityStart = activityStart->GetTimeValue();
        row.m_activity = activity->GetIntValue();
    }
    return row;
}

}  // namespace

BOOL CWfmMergeScheduleTool::HandleApplyRestore(const boost::intrusive_ptr<CQorWorkforceDataSet>& backup,
                                               ShiftsPtr shifts, int intervalMinutes) const
{
    const auto* set = dynamic_cast<const CQorWorkforceDBDataSet*>(backup.get());
    if (!set || !shifts || set->GetDescription().GetColumnsCount() < 7 || set->GetLinesCount() == 0)
        return FALSE;
    if (intervalMinutes <= 0) {
        Log(L"HandleApplyRestore", kError, L"Invalid interval length!");
        return FALSE;
    }
    std::vector<CRestoreRow> rows;
    rows.reserve(static_cast<std::size_t>(set->GetLinesCount()));
    for (int line = 0; line < set->GetLinesCount(); ++line) {
        auto row = ReadRestoreRow(*set, line);
        if (!row || !row->m_start.IsValid() || !row->m_end.IsValid()) {
            CString text;
            text.Format(L"Invalid backup row %d!", line);
            Log(L"HandleApplyRestore", kError, text);
            return FALSE;
        }
        rows.push_back(*row);
    }

    // Days keep the order they first appear in; a day whose rows are not
    // adjacent still gets all of its shifts.
    std::map<std::int64_t, CStaffingShiftDataCollectionPtr> days;
    boost::intrusive_ptr<CStaffingShiftData> shift;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CRestoreRow& row = rows[i];
        if (i == 0 || row.m_key != rows[i - 1].m_key) {
            shift = new CStaffingShiftData(row.m_shiftType);
            shift->SetShiftInterval(row.m_start, row.m_end);
            auto& day = days[row.m_start.GetDate().GetTime()];
            if (!day)
                day = new CStaffingShiftDataCollection();
            day->AddShiftData(shift);
        }
        if (row.m_agent != -1)
            shift->AllocateAgent(row.m_agent);
        if (!row.m_activityStart)
            continue;
        const auto seconds = row.m_activityStart->GetTime() - shift->GetShiftTimeStart().GetTime();
        const auto slot = seconds / 60 / intervalMinutes;
        auto activities = shift->GetAllocatedAgentsData() ? shift->GetAllocatedAgentsData()->GetAgentActivities(row.m_agent)
                                                          : nullptr;
        // Only an allocated agent carries activities, and only inside a day's slots.
        if (activities && slot >= 0 && slot < CStaffingAgentsActivities::kMaxSlots)
            activities->SetAgentActivity(row.m_activity, static_cast<int>(slot));
    }

    for (const auto& [key, working] : days) {
        const CQorTime day(key);
        auto schedule = shifts->GetDayScheduleData(day);
        if (!schedule) {
            schedule = new CWfmDaySchedule();
            shifts->SetDayScheduleData(day, schedule);
        }
        schedule->m_runtime = working->Clone();
        shifts->SetDayModified(day);
    }
    return TRUE;
}
