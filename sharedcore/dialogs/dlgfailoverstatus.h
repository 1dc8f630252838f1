#pragma once
// The small modal window the fail-over engine shows while it tries one
// server after another: the target, a cycling progress bar and "Cancel".
// The engine runs on its own thread and only posts messages to the window,
// so it never waits on the user interface.
#include "platform/ui/app.h"
#include "platform/ui/commctrl.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "uiparts/dialogs/qorresizabledialog.h"

// wParam: enable "Cancel"; lParam: a heap CString* the receiver owns.
inline constexpr UINT WMU_FAILOVER_START_MODAL = 0x8DB;
inline constexpr UINT WMU_FAILOVER_STOP_MODAL = 0x8DC;
// lParam: a heap CString* the receiver owns.
inline constexpr UINT WMU_FAILOVER_SET_TARGET = 0x8DD;

class CDlgFailOverStatus : public CQorResizableDialog
{
public:
    explicit CDlgFailOverStatus(CWnd* parent = nullptr, UINT id = IDD_ZUN_FAILOVER_STATUS);
    static UINT SGetID() { return IDD_ZUN_FAILOVER_STATUS; }

    // Any thread: each only posts a message (with a heap copy of the text).
    void StartModal(const CString& target, int enableCancel);
    void StopModal();
    void SetTarget(const CString& target);

    bool IsModalRunning() const { return m_bModal; }
    BOOL DisabledOwner() const { return m_bDisabledOwner; }

    inline static constexpr UINT_PTR kTimerID = 200;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT OnStartModal(WPARAM wParam, LPARAM lParam);
    LRESULT OnStopModal(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetTarget(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnExitApplication();
    void OnOK() override {}
    void OnCancel() override {}
    void EndModalPhase();
    void ShowTarget(const CString& target);
    DECLARE_MESSAGE_MAP()

    BOOL m_bDisabledOwner = FALSE;
    // Whether this window's modal phase turned the application's modeless
    // windows off (so only that phase turns them on again).
    BOOL m_bModelessOff = FALSE;
    BOOL m_bCancelEnabled = TRUE;
    bool m_bModal = false;
    CProgressCtrl m_wndProgress;
};
