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
#include "corevalues/services/qortaskprogress.h"
#include "staffcalc/staffing/schedulechanges.h"

class CQorWorkforceDataSet;

// The staffing schedule by day (local midnight).
class CStaffingShiftsCollection : public CReferenceCount, public CLogWriter
{
public:
    using DayPtr = boost::intrusive_ptr<CWfmDaySchedule>;

    explicit CStaffingShiftsCollection(BOOL = FALSE) { SetLogWriterName(L"WFM_StaffShifts"); }

    DayPtr GetDayScheduleData(const CQorTime& day) const;
    void SetDayScheduleData(const CQorTime& day, DayPtr schedule) { m_days[day.GetTime()] = std::move(schedule); }
    // Logs an error for a day without a schedule.
    void SetDayModified(const CQorTime& day);
    const std::map<std::int64_t, DayPtr>& GetDays() const { return m_days; }

private:
    std::map<std::int64_t, DayPtr> m_days;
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
