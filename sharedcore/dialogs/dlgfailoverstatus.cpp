#include "sharedcore/dialogs/dlgfailoverstatus.h"

#include <memory>

#include "platform/ui/msgmap.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/serverlink/failover.h"

namespace {

// The text a message carried; the heap string is freed whatever happens.
CString TakeText(LPARAM lParam)
{
    std::unique_ptr<CString> text(reinterpret_cast<CString*>(lParam));
    return text ? *text : CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFailOverStatus, CQorResizableDialog)
    ON_MESSAGE(WMU_FAILOVER_START_MODAL, &CDlgFailOverStatus::OnStartModal)
    ON_MESSAGE(WMU_FAILOVER_STOP_MODAL, &CDlgFailOverStatus::OnStopModal)
    ON_MESSAGE(WMU_FAILOVER_SET_TARGET, &CDlgFailOverStatus::OnSetTarget)
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_BN_CLICKED(IDC_ZUN_CANCEL_FAILOVER, &CDlgFailOverStatus::OnExitApplication)
END_MESSAGE_MAP()

CDlgFailOverStatus::CDlgFailOverStatus(CWnd* parent, UINT id) : CQorResizableDialog(id, parent)
{
}

void CDlgFailOverStatus::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_PROGRESS, m_wndProgress);
}

BOOL CDlgFailOverStatus::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    m_wndProgress.SetRange(0, 100);
    SetTimer(kTimerID, 500, nullptr);
    CenterWindow();
    return TRUE;
}

void CDlgFailOverStatus::StartModal(const CString& target, int enableCancel)
{
    auto* text = new CString(target);
    if (!m_hWnd || !::PostMessage(m_hWnd, WMU_FAILOVER_START_MODAL, static_cast<WPARAM>(enableCancel),
                                  reinterpret_cast<LPARAM>(text)))
        delete text;
}

void CDlgFailOverStatus::StopModal()
{
    if (m_hWnd)
        ::PostMessage(m_hWnd, WMU_FAILOVER_STOP_MODAL, 0, 0);
}

void CDlgFailOverStatus::SetTarget(const CString& target)
{
    auto* text = new CString(target);
    if (!m_hWnd || !::PostMessage(m_hWnd, WMU_FAILOVER_SET_TARGET, 0, reinterpret_cast<LPARAM>(text)))
        delete text;
}

void CDlgFailOverStatus::ShowTarget(const CString& target)
{
    const CString text = target.IsEmpty() ? LoadSharedCoreString(IDS_ZUN_CONNECTING, L"Connecting...")
                                          : LoadSharedCoreString(IDS_ZUN_CONNECTING_TO, L"Connecting to ") + target;
    SetDlgItemText(IDC_ZUN_STATUS_TEXT, text);
}

LRESULT CDlgFailOverStatus::OnSetTarget(WPARAM, LPARAM lParam)
{
    ShowTarget(TakeText(lParam));
    return 0;
}

LRESULT CDlgFailOverStatus::OnStartModal(WPARAM wParam, LPARAM lParam)
{
    m_bCancelEnabled = wParam ? TRUE : FALSE;
    ShowTarget(TakeText(lParam));
    if (m_bModal)
        return 0;
    if (CWinApp* app = AfxGetApp(); app && !m_bModelessOff) {
        app->EnableModeless(FALSE);
        m_bModelessOff = TRUE;
    }
    CWnd* owner = GetOwner();
    if (owner != nullptr && owner->m_hWnd != ::GetDesktopWindow() && owner->IsWindowEnabled()) {
        owner->EnableWindow(FALSE);
        m_bDisabledOwner = TRUE;
    }
    if (CWnd* cancel = GetDlgItem(IDC_ZUN_CANCEL_FAILOVER))
        cancel->EnableWindow(m_bCancelEnabled);
    EnableWindow(TRUE);
    ShowWindow(SW_SHOW);
    m_bModal = true;
    RunModalLoop(MLF_SHOWONIDLE);
    m_bModal = false;
    m_wndProgress.SetPos(0);
    return 0;
}

void CDlgFailOverStatus::EndModalPhase()
{
    if (m_bDisabledOwner) {
        if (CWnd* owner = GetOwner()) {
            owner->EnableWindow(TRUE);
            if (::GetActiveWindow() == m_hWnd)
                owner->SetActiveWindow();
        }
        m_bDisabledOwner = FALSE;
    }
    if (m_bModal)
        EndModalLoop(IDOK);
    if (m_bModelessOff) {
        if (CWinApp* app = AfxGetApp())
            app->EnableModeless(TRUE);
        m_bModelessOff = FALSE;
    }
    ShowWindow(SW_HIDE);
}

LRESULT CDlgFailOverStatus::OnStopModal(WPARAM, LPARAM)
{
    EndModalPhase();
    return 0;
}

void CDlgFailOverStatus::OnExitApplication()
{
    EndModalPhase();
    CFailOverReconnect::GetInstance().CancelFailOver();
}

void CDlgFailOverStatus::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerID)
        return;
    const int before = m_wndProgress.GetPos();
    m_wndProgress.StepIt();
    if (before >= 100)
        m_wndProgress.SetPos(0);
}

BOOL CDlgFailOverStatus::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    return TRUE;
}
