#pragma once
// Scheduled tasks: a task type (basic task) that describes its parameters,
// and the scheduled task that holds their values, a recurrence rule (every
// N days, weekly, monthly, optionally repeated within a daily window), the
// computation of its next run and the start of its program.
#include <string>
#include <utility>
#include <vector>

#include "baselib/runtime/qortime.h"
#include "platform/cstring.h"
#include "sharedcore/entities/emailaccounts.h"
#include "sharedcore/framework/qorlockcontainer.h"

struct CQorTaskParamDesc
{
    CString ParamDisplayName;
    CString ParamName;
    CString ParamDesc;  // the kind: "BrowseFile", "String", "TimeSpan", ...
    bool operator==(const CQorTaskParamDesc& o) const
    {
        return ParamDisplayName.Compare(o.ParamDisplayName.GetString()) == 0 &&
               ParamName.Compare(o.ParamName.GetString()) == 0 && ParamDesc.Compare(o.ParamDesc.GetString()) == 0;
    }
};

class CQorBasicTask
{
public:
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const CString& GetTaskType() const { return m_type; }
    void SetTaskType(const CString& t) { m_type = t; }
    const std::vector<CQorTaskParamDesc>& GetArrParams() const { return m_params; }
    void SetArrParams(const std::vector<CQorTaskParamDesc>& p) { m_params = p; }
    bool operator==(const CQorBasicTask& o) const
    {
        return this == &o || (m_id == o.m_id && m_type.Compare(o.m_type.GetString()) == 0 && m_params == o.m_params);
    }
    bool operator!=(const CQorBasicTask& o) const { return !(*this == o); }

private:
    int m_id = -1;
    CString m_type;
    std::vector<CQorTaskParamDesc> m_params;
};

using CQorBasicTasks = CQorLockContainer<int, CQorBasicTask>;

enum SCHEDULED_TASK_RECUR_TYPE : int {
    SCHEDULED_TASK_RECUR_DAILY = 0,
    SCHEDULED_TASK_RECUR_WEEKLY = 1,
    SCHEDULED_TASK_RECUR_MONTHLY = 2,
};

class CQorScheduledTask
{
public:
    using Params = std::vector<std::pair<CString, CString>>;

    CQorScheduledTask();

    int GetID() const { return m_id; }
    void SetID(int v) { m_id = v; }
    int GetSupervisorID() const { return m_supervisorID; }
    void SetSupervisorID(int v) { m_supervisorID = v; }
    int GetIsActive() const { return m_active; }
    void SetIsActive(int v) { m_active = v; }
    const CQorTime& GetStartTime() const { return m_start; }
    void SetStartTime(const CQorTime& t) { m_start = t; }
    const CQorTime& GetEndTime() const { return m_end; }
    void SetEndTime(const CQorTime& t) { m_end = t; }
    int GetRetryIfMissed() const { return m_retry; }
    void SetRetryIfMissed(int v) { m_retry = v; }
    const CQorTime& GetTimeLastExecuted() const { return m_lastExecuted; }
    void SetTimeLastExecuted(const CQorTime& t) { m_lastExecuted = t; }
    const CQorTime& GetTimeNextExecution() const { return m_nextExecution; }
    // A time at or after a valid end time ends the task.
    void SetTimeNextExecution(const CQorTime& t);
    SCHEDULED_TASK_RECUR_TYPE GetRecurType() const { return m_recurType; }
    void SetRecurType(SCHEDULED_TASK_RECUR_TYPE t) { m_recurType = t; }
    unsigned int GetRecurDaysCount() const { return m_daysCount; }
    void SetRecurDaysCount(unsigned int v) { m_daysCount = v == 0 ? 1 : (v > 7 ? 7 : v); }
    unsigned int GetRecurDaysOfWeek() const { return m_weekdays; }
    void SetRecurDaysOfWeek(unsigned int v) { m_weekdays = v; }
    unsigned int GetRecurMonths() const { return m_months; }
    void SetRecurMonths(unsigned int v) { m_months = v; }
    const CString& GetStrRecurDaysOfMonth() const { return m_daysOfMonth; }
    void SetStrRecurDaysOfMonth(const CString& v) { m_daysOfMonth = v; }
    int GetRepeat() const { return m_repeat; }
    void SetRepeat(int v) { m_repeat = v; }
    int GetRepeatCountMinutes() const { return m_repeatMinutes; }
    void SetRepeatCountMinutes(int v) { m_repeatMinutes = v < 5 ? 5 : (v > 60 ? 60 : v); }
    int GetRepeatDurationHours() const { return m_repeatHours; }
    void SetRepeatDurationHours(int v) { m_repeatHours = v < 1 ? 1 : v; }
    int GetBasicTaskID() const { return m_basicTask; }
    void SetBasicTaskID(int v) { m_basicTask = v; }
    Params GetTaskParams() const { return m_params; }
    void SetTaskParams(const Params& p) { m_params = p; }
    void ResetParams() { m_params.clear(); }

    bool operator==(const CQorScheduledTask& o) const;
    bool operator!=(const CQorScheduledTask& o) const { return !(*this == o); }

    void ComputeTimeNextExecution(CQorTime t);
    // The statement that writes the active flag, the last and next run.
    std::wstring GetScheduleUpdateSql() const;
    void UpdateTaskExectionSchedule() const;

    // The program (the "Script" value) and its arguments, one element per
    // parameter, as the task starts it. A shared e-mail account's password
    // is not among them: it goes into `passwordFile` (empty when none).
    bool BuildCommand(const CSharedEmailAccounts& accounts, const CQorBasicTask& basic, CString& program,
                      std::vector<CString>& arguments, CString& password) const;
    // Starts the program (no shell) and, when it started, advances and
    // writes the schedule. 1 when it started; 0 when the basic task is
    // unknown or the start failed (the run then stays due).
    int Execute(CSharedEmailAccounts accounts, CQorBasicTasks basicTasks);

private:
    CQorTime ComputeDayStartNextExecution(const CQorTime& t) const;

    int m_id = -1;
    int m_supervisorID = -1;
    int m_active = 1;
    CQorTime m_start;
    CQorTime m_end;
    int m_retry = 0;
    CQorTime m_lastExecuted;
    CQorTime m_nextExecution;
    SCHEDULED_TASK_RECUR_TYPE m_recurType = SCHEDULED_TASK_RECUR_DAILY;
    unsigned int m_daysCount = 1;
    unsigned int m_weekdays = 0;
    unsigned int m_months = 0;
    CString m_daysOfMonth;
    int m_repeat = 0;
    int m_repeatMinutes = 60;
    int m_repeatHours = 12;
    int m_basicTask = -1;
    Params m_params;
};

// The day numbers of a days-of-month text ("1,15,31").
std::vector<int> QorParseDaysOfMonth(const CString& text);
