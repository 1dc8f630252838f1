#pragma once
// Reconciling a day's schedule as the server last sent it with the working
// copy the user and the scheduler change: the differences become a change
// list to save; received lists apply to the working copies; fresh server
// data replaces a day and the unsaved local changes are replayed on it.
#include <map>
#include <set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/qorerror.h"
#include "platform/sync.h"
#include "wfmmodel/planning/wfmrequests.h"
#include "corevalues/services/qortaskprogress.h"
#include "staffcalc/staffing/schedulechanges.h"

class CQorWorkforceDataSet;
class CWfmScheduleTimeData;
class CWorkforceDataContainer;

// The staffing schedule by day (local midnight).
class CStaffingShiftsCollection : public CReferenceCount, public CLogWriter
{
public:
    using DayPtr = boost::intrusive_ptr<CWfmDaySchedule>;

    using ShiftPtr = boost::intrusive_ptr<CStaffingShiftData>;

    // With createDays every day counts as loaded and is made empty when
    // first asked for.
    explicit CStaffingShiftsCollection(BOOL createDays = FALSE);
    ~CStaffingShiftsCollection() override;

    // --- staff schedule requests: class 18, the first day's key and a day
    // count (first day -1: every day)
    // The day's key (kind 113); all bits set for a time that is not valid.
    static DWORD GetShiftDayParam(const CQorTime& t);
    // Midnight of the key's day; the invalid time for a key of another kind.
    static CQorTime GetShiftDay(int key);
    // [first day, last day], both at midnight; 0 when the first day is no day.
    static int GetDataParamsInterval(const tag_WfmDataParams& params, CWfmTimeInterval& interval);
    static int IsTimeInDataParams(const tag_WfmDataParams& params, const CQorTime& t);
    static int IntersectTimeDataParams(const tag_WfmDataParams& params, CWfmTimeInterval& interval);
    static tag_WfmDataParams GetShiftsDataParams(const CWfmTimeInterval& interval);
    // The same days under another request's class and ids.
    static tag_WfmDataParams GetAllowedTradeShiftDataParams(int dataClass, int dataID, unsigned long dataParam,
                                                            const CWfmTimeInterval& interval);

    // Every day of the request loaded and not stale.
    int IsDataAvailable(const tag_WfmDataParams& params) const;
    // The day holding the time.
    DayPtr GetDayScheduleData(const CQorTime& day) const;
    void SetDayScheduleData(const CQorTime& day, DayPtr schedule);
    CStaffingShiftDataCollectionPtr GetDayRuntimeShiftData(const CQorTime& day) const;
    // Logs an error for a day without a schedule.
    void SetDayModified(const CQorTime& day);
    int IsDayModified(const CQorTime& day) const;
    ShiftPtr GetShiftData(const CQorTime& day, int scheduleShift) const;
    // Appends the day's shifts by start (equal starts in their order), with
    // the previous day's shifts ending on the day first when asked.
    void GetDayShiftDataSorted(const CQorTime& day, CArray<ShiftPtr>& out, int withPrevious) const;
    // Into the day of the shift's start, which must be loaded.
    int AddShiftData(const ShiftPtr& shift);
    int RemoveShiftData(const ShiftPtr& shift);
    int RemoveShiftData(const CQorTime& day, const CStaffingShiftData* shift);
    // Empties every loaded day from the interval's start to before its end.
    int RemoveShiftData(const CWfmTimeInterval& interval);
    // Marks the request's days stale, or drops them.
    void ClearShiftsData(const tag_WfmDataParams& params, int markDirty);
    // Drops every day after the time.
    void ClearShiftsData(const CQorTime& t);
    // Fits the shifts of the interval's days to their shift types (only for
    // a collection that makes its days); days left empty go.
    int ValidateShiftTypes(const CWfmTimeInterval& interval, boost::intrusive_ptr<CWfmScheduleTimeData> timeData,
                           const CWorkforceDataContainer& data, int usePeriodRuns);

    // The interval's days (empty ones for days not loaded): count, then per
    // day its time and its shifts.
    CQorError SaveIntervalSchedule(CArchive& ar, const CWfmTimeInterval& interval) const;
    // Installs the days read as fresh server data; local edits are replayed.
    // A day that does not read fails the whole read and installs nothing.
    CQorError LoadIntervalSchedule(CArchive& ar);
    // The change lists of the modified days; nothing at all when there are
    // none.
    CQorError SaveScheduleChanges(CArchive& ar) const;
    // Applies received change lists; one notice per changed day is appended.
    CQorError LoadScheduleChanges(CArchive& ar, const tag_WfmDataChanged& notice,
                                  CArray<tag_WfmDataChanged>& changed);

    const std::map<std::int64_t, DayPtr>& GetDays() const { return m_days; }
    CCriticalSection& GetLock() const { return m_lock; }

protected:
    void ClearDayShifts(const CQorTime& day, int markDirty);

private:
    void Log(const wchar_t* function, DWORD level, const CString& text) const;

    BOOL m_createDays;
    mutable CCriticalSection m_lock;
    mutable std::map<std::int64_t, DayPtr> m_days;
};

class CWfmMergeScheduleTool : public CLogWriter
{
public:
    using ChangesPtr = boost::intrusive_ptr<CWfmScheduleDayChanges>;
    using ShiftsPtr = boost::intrusive_ptr<CStaffingShiftsCollection>;

    CWfmMergeScheduleTool() { SetLogWriterName(L"WFM_SchedMerge"); }

    // The list of a modified day (none for a day not modified); server and
    // working copies must both be there.
    CQorError ConstructDayScheduleChanges(boost::intrusive_ptr<CWfmDaySchedule> day, ChangesPtr& changes) const;
    // Every list applies to its day's working copy (made when missing).
    void ApplyScheduleChanges(ShiftsPtr shifts, const std::map<CQorTime, ChangesPtr>& changes,
                              std::set<CQorTime>& days) const;
    // Fresh server data replaces each day; unsaved local changes are replayed.
    void MergeScheduleData(ShiftsPtr shifts, const std::map<CQorTime, CStaffingShiftDataCollectionPtr>& server) const;
    // The scheduler's working copy of a period (both ends' days included):
    // day schedules sharing the user's server and working data; null when a
    // day is not loaded or the period is not valid.
    ShiftsPtr PrepareScheduleAlgoData(ShiftsPtr shifts, const CWfmTimeInterval& period,
                                      const CQorTaskProgressPtr& progress) const;
    // The scheduler's modified days back into the user's schedule.
    void MergeScheduleAlgoData(ShiftsPtr user, ShiftsPtr generated, const CQorTaskProgressPtr& progress) const;
    // A schedule backup (one row per allocation activity of a shift)
    // replaces the working copy of every day it holds; the server copies
    // stay, so the next save sends the difference. All or nothing: FALSE,
    // changing nothing, for a backup with a row that cannot be read.
    BOOL HandleApplyRestore(const boost::intrusive_ptr<CQorWorkforceDataSet>& backup, ShiftsPtr shifts,
                            int intervalMinutes) const;

protected:
    void FillShiftChanges(CWfmScheduleDayChanges& changes, const CStaffingShiftData& server,
                          const boost::intrusive_ptr<CStaffingShiftData>& runtime) const;
    void ApplyDayScheduleChanges(const CQorTime& day, CStaffingShiftDataCollectionPtr runtime,
                                 const ChangesPtr& changes) const;
    void MergeScheduleDataDay(ShiftsPtr shifts, const CQorTime& day, CStaffingShiftDataCollectionPtr server) const;
    void MergeScheduleAplyChanges(const CQorTime& day, const boost::intrusive_ptr<CWfmDaySchedule>& before,
                                  const boost::intrusive_ptr<CWfmDaySchedule>& after) const;
    void MergeScheduleAlgoDayData(const CQorTime& day, const boost::intrusive_ptr<CWfmDaySchedule>& user,
                                  const boost::intrusive_ptr<CWfmDaySchedule>& generated,
                                  const CQorTaskProgressPtr& progress) const;

private:
    void Log(const wchar_t* function, DWORD level, const CString& message) const;
};
