#pragma once
// A small modeless window that shows a long task's progress: caption, task
// label, progress bar, optional details and Cancel. It observes a
// task-progress notifier; notifications raised on another thread are posted
// to the window's thread, and the worker learns of a cancel at its next step.
#include <atomic>

#include "baselib/runtime/qorcommand.h"
#include "corevalues/services/observer.h"
#include "platform/ui/extcontrols.h"
#include "platform/ui/profuis.h"
#include "uiparts/dialogs/qorresizabledialog.h"

inline constexpr UINT QOR_IDD_TASK_PROGRESS = 15006;
inline constexpr UINT QOR_IDC_TASK_PROGRESS_BAR = 1013;
inline constexpr UINT QOR_IDC_TASK_PROGRESS_LABEL = 1014;
inline constexpr UINT QOR_IDC_TASK_PROGRESS_DETAILS = 1201;
inline constexpr UINT_PTR QOR_TASK_PROGRESS_TIMER = 1233;

// The message a notification from another thread travels in.
extern const UINT WM_PROCESS_NOTIFICATION;

class CDlgTaskProgressBase : public CExtNCW<CQorResizableDialog>, public CObserver
{
public:
    CDlgTaskProgressBase(UINT templateId, CWnd* parent);
    ~CDlgTaskProgressBase() override;

    virtual int SetProgressStep(int step, const CString& description);
    virtual int CheckRunning();
    virtual BOOL IsCanceled() const { return m_bCanceled.load() ? TRUE : FALSE; }
    BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command) override;
    using CObserver::ProcessNotification;
    int GetStepCount() const { return m_nSteps; }
    CProgressCtrl& GetProgressBar() { return m_progress; }

protected:
    virtual int PrepareProgress(const CString& taskName, const CString& description);
    virtual int StartProgress(int steps, int autoStep);
    virtual int StopProgress();
    virtual int SetProgressWarning(const CString& text);
    BOOL HandleNotification(const boost::intrusive_ptr<CQorCommand>& command);
    void KillAutoStepTimer();
    // Runs the thread's waiting messages; false when already pumping.
    bool PumpMessages();
    void StartAutoStepTimer(int autoStep);

    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override;
    void PostNcDestroy() override;
    void OnAutoStep();

    CExtProgressWnd m_progress;
    int m_nSteps = 1;
    // Read by workers that post their notifications.
    std::atomic<bool> m_bCanceled{false};
    BOOL m_bPumpAllowed = TRUE;
    UINT_PTR m_nTimer = 0;
    BOOL m_bCancelShown = TRUE;
};

class CDlgTaskProgress : public CDlgTaskProgressBase
{
public:
    explicit CDlgTaskProgress(CWnd* parent = nullptr);
    ~CDlgTaskProgress() override;

    void SetTitle(const CString& title);
    void SetDialogPosition(const CPoint& point) { m_ptPosition = point; }
    void GetDialogPosition(CPoint& point) const;
    void SetShowCancel(BOOL show);
    void SetShowDetails(BOOL show);
    void SetContinuousProgress(BOOL continuous) { m_bContinuous = continuous; }
    int SetProgressStep(int step, const CString& description) override;
    virtual void PositionWindow();
    const CString& GetTaskLabel() const { return m_strTask; }
    const CString& GetDetailsText() const { return m_strDetails; }

protected:
    int PrepareProgress(const CString& taskName, const CString& description) override;
    int StartProgress(int steps, int autoStep) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PositionControls();
    void ShrinkFor(CWnd& control, BOOL show, BOOL& shrunk);

    CExtLabel m_label;
    CExtEdit m_details;
    CString m_strTitle;
    CPoint m_ptPosition{-1, -1};
    BOOL m_bShowCancel = TRUE;
    BOOL m_bShowDetails = FALSE;
    BOOL m_bContinuous = FALSE;
    CString m_strTask;
    CString m_strDetails;
    // Whether the window was already made shorter for a hidden control, so
    // that hiding it again does not shrink it twice.
    BOOL m_bCancelShrunk = FALSE;
    BOOL m_bDetailsShrunk = FALSE;
};

using CDlgTaskProgressPtr = boost::intrusive_ptr<CDlgTaskProgress>;
