#pragma once
// Task progress: a long task reports to a CQorTaskProgress it is given, which
// turns every report into a notification to its observers (a progress
// dialog, usually) and answers whether the task should go on: the
// observers' answers combined with a cancel flag that any thread may set.
//
// Reports run on the task's thread; only the cancel flag is shared across
// threads. Step reports are cheap when nothing visible would change: a step
// that scales to the last reported one sends nothing, and check-running
// questions go out at most once a second.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/services/observer.h"
#include "corevalues/values/qorpropertybag.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// The payload of a progress notice: an unnamed property bag whose property
// ids tell what each value is.
class CQorTaskProgressData : public CQorPropertyBag
{
public:
    enum : int {
        PROP_TASK_NAME = 0,   // text
        PROP_STEP_DATA = 1,   // int: the total in a start notice, the step in a step notice
        PROP_DESCRIPTION = 2, // text: the current description or the warning
        PROP_AUTO_STEP = 3,   // int: nonzero asks the observer to animate the bar itself
    };

    CQorTaskProgressData(const CString& taskName, const CString& description);
    CQorTaskProgressData(int stepData, const CString& description);
    explicit CQorTaskProgressData(const CString& description);
    ~CQorTaskProgressData() override;

    void SetTaskAutoStep(int autoStep);

    // Empty when absent.
    CString GetTaskName() const;
    CString GetCurrentDesc() const;
    // -1 without an integer step value.
    int GetTaskStepData() const;
    // 0 without an integer auto-step value.
    int GetTaskAutoStep() const;

private:
    void AddIntProperty(int id, int value);
    void AddTextProperty(int id, const CString& value);
};

class CQorTaskProgress : public CObservable
{
public:
    // With sendDestroy nonzero the destructor tells the observers
    // (MMID_TASK_PROGRESS_DESTROY) before it lets them go.
    explicit CQorTaskProgress(int sendDestroy = 0);
    ~CQorTaskProgress() override;

    // Once set, every later report answers FALSE (until cleared here).
    void SetCancelTasks(int cancel);
    BOOL IsCancelled() const;

    // TRUE means go on; FALSE means stop (cancelled, or an observer said so).
    // All but the last two answer FALSE at once, without notifying, once
    // cancelled.
    BOOL OnPrepareTask(const CString& taskName, const CString& description);
    // Totals above 100 are reported as 100 and later steps scaled to match.
    BOOL OnTaskStarted(int total, int autoStep);
    // Notifies only when the scaled step differs from the last one reported.
    BOOL OnTaskSetStep(int step, const CString& description);
    // The next reported step (0 first after a start), always notified.
    BOOL OnTaskStepIt(const CString& description);
    // A question without payload whether to go on, at most once a second.
    BOOL OnTaskCheckRunning();
    // True for a null progress.
    static bool OnTaskCheckRunning(const boost::intrusive_ptr<CQorTaskProgress>& progress);
    BOOL OnTaskFinished();
    BOOL OnTaskWarning(const CString& text);

    double GetScale() const { return m_scale; }
    int GetLastReportedStep() const { return m_lastStep; }

protected:
    // The clock of the check-running limit (GetTickCount).
    virtual DWORD GetCheckTickCount() const;

private:
    BOOL Notify(UINT id, CGenericData* data);

    double m_scale = 1.0;       // how many of the task's steps make one reported step
    BOOL m_scaling = TRUE;      // lets OnTaskStarted scale totals above 100
    int m_lastStep = -1;        // in reported units
    int m_sendDestroy;
    DWORD m_lastCheckTick = 0;
    bool m_checkedOnce = false; // the first check-running question always goes out
    volatile LONG m_cancel = 0; // interlocked only
};

using CQorTaskProgressPtr = boost::intrusive_ptr<CQorTaskProgress>;
