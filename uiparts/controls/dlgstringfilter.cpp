#include "uiparts/controls/dlgstringfilter.h"

#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/msgmap.h"

namespace {
constexpr UINT_PTR kFilterTimer = 123;
}

const UINT CDlgStringFilter::WM_FILTER = 3589;

IMPLEMENT_DYNCREATE(CDlgStringFilter, CQorResizableDialog)

BEGIN_MESSAGE_MAP(CDlgStringFilter, CQorResizableDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_EN_CHANGE(RES_T_IDC_STRING_FILTER_EDIT, &CDlgStringFilter::OnEnChange)
    ON_BN_CLICKED(RES_T_IDC_STRING_FILTER_CLEAR, &CDlgStringFilter::OnClear)
END_MESSAGE_MAP()

CDlgStringFilter::CDlgStringFilter(CWnd* parent)
    : CQorResizableDialog(RES_T_IDD_STRING_FILTER, parent, true), m_nMessage(WM_FILTER)
{
}

void CDlgStringFilter::SetTargetWnd(HWND target)
{
    if (this)
        m_hTarget = target;
}

void CDlgStringFilter::SetFocusWnd(HWND focus)
{
    if (this)
        m_hFocus = focus;
}

CString CDlgStringFilter::GetFilterString() const { return this ? m_strFilter : CString(); }

void CDlgStringFilter::SetFilterString(const CString& text)
{
    if (!this)
        return;
    m_strFilter = text;
    if (!m_hWnd)
        return;
    UpdateData(FALSE);
    StartTimer();
    m_edit.SetFocus();
    const int length = m_strFilter.GetLength();
    m_edit.SendMessage(EM_SETSEL, static_cast<WPARAM>(length), length);
    m_edit.SendMessage(EM_SCROLLCARET);
}

void CDlgStringFilter::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, RES_T_IDC_STRING_FILTER_EDIT, m_edit);
    DDX_Control(pDX, RES_T_IDC_STRING_FILTER_CLEAR, m_clear);
    DDX_Text(pDX, RES_T_IDC_STRING_FILTER_EDIT, m_strFilter);
}

int CDlgStringFilter::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CQorResizableDialog::OnCreate(lpCreateStruct);
}

void CDlgStringFilter::PreSubclassWindow()
{
    CQorResizableDialog::PreSubclassWindow();
}

BOOL CDlgStringFilter::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    InitCtrl();
    return TRUE;
}

void CDlgStringFilter::InitCtrl()
{
    if (m_bInitialised || !m_edit.GetSafeHwnd())
        return;
    m_bInitialised = true;
    m_edit.SetCueBanner(L"Search");
    AddAnchor(RES_T_IDC_STRING_FILTER_EDIT, CSize(0, 0), CSize(100, 100));
    AddAnchor(RES_T_IDC_STRING_FILTER_CLEAR, CSize(100, 0), CSize(100, 100));
    if (HICON icon = QorLoadIcon(RES_T_IDI_STRING_FILTER_CLEAR, 16, 16, TRUE))
        m_clear.SetIcon(icon);
}

void CDlgStringFilter::StartTimer()
{
    StopTimer();
    m_nTimer = SetTimer(kFilterTimer, m_nDelay, nullptr);
}

void CDlgStringFilter::StopTimer()
{
    if (m_nTimer && m_hWnd)
        KillTimer(m_nTimer);
    m_nTimer = 0;
}

void CDlgStringFilter::OnEnChange()
{
    StartTimer();
    UpdateData(TRUE);
}

void CDlgStringFilter::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != m_nTimer || !m_nTimer)
        return;
    StopTimer();
    SendChangeNotification();
}

void CDlgStringFilter::SendChangeNotification()
{
    HWND target = m_hTarget ? m_hTarget : ::GetParent(m_hWnd);
    if (target)
        ::SendMessage(target, m_nMessage, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&m_strFilter));
}

void CDlgStringFilter::OnCancel()
{
    m_strFilter.Empty();
    UpdateData(FALSE);
    StopTimer();
    SendChangeNotification();
}

void CDlgStringFilter::OnClear()
{
    m_strFilter.Empty();
    UpdateData(FALSE);
    StopTimer();
    SendChangeNotification();
    HWND focus = m_hFocus && ::IsWindow(m_hFocus) ? m_hFocus : ::GetParent(m_hWnd);
    if (focus)
        ::SetFocus(focus);
    DestroyWindow();
}

void CDlgStringFilter::OnDestroy()
{
    StopTimer();
    CQorResizableDialog::OnDestroy();
}

void CDlgStringFilter::PostNcDestroy()
{
    CQorResizableDialog::PostNcDestroy();
    delete this;
}
