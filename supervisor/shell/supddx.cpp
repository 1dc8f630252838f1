#include "supervisor/shell/supddx.h"

#include <cwchar>

#include "platform/ui/controls.h"
#include "sharedcore/framework/zunconstants.h"
#include "uiparts/look/qorcolors.h"

namespace {

CString ControlText(HWND control)
{
    const int length = ::GetWindowTextLength(control);
    CString text;
    if (length > 0) {
        ::GetWindowText(control, text.GetBuffer(length + 1), length + 1);
        text.ReleaseBuffer();
    }
    return text;
}

}  // namespace

void DDX_IntOrEmpty(CDataExchange* pDX, int nIDC, int& value, BOOL differ)
{
    if (pDX->m_bFail)
        return;
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        const CString text = ControlText(control);
        value = differ && text.IsEmpty() ? -1 : static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
        return;
    }
    CString text;
    if (!(differ && value == -1))
        text.Format(L"%d", value);
    ::SetWindowText(control, text.GetString());
}

void DDX_TextOrIndeterminate(CDataExchange* pDX, int nIDC, CString& value, BOOL differ, const CString& display)
{
    if (pDX->m_bFail)
        return;
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        const CString text = ControlText(control);
        value = differ && text == display ? GROUP_INDETERMINATE_STRING : text;
        return;
    }
    ::SetWindowText(control, (differ && value == GROUP_INDETERMINATE_STRING ? display : value).GetString());
}

void DDX_ComboItemData(CDataExchange* pDX, int nIDC, int& value, BOOL differ)
{
    if (pDX->m_bFail)
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (control == nullptr || dynamic_cast<CComboBox*>(CWnd::FromHandlePermanent(control)) == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        const LRESULT selected = ::SendMessage(control, CB_GETCURSEL, 0, 0);
        if (selected < 0)
            value = differ ? -3 : -1;
        else
            value = static_cast<int>(::SendMessage(control, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
        return;
    }
    const LRESULT count = ::SendMessage(control, CB_GETCOUNT, 0, 0);
    LRESULT chosen = -1;
    for (LRESULT i = 0; i < count && chosen < 0; ++i)
        if (static_cast<int>(::SendMessage(control, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == value)
            chosen = i;
    ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

CWnd* GetSupervisorMainWnd()
{
    return AfxGetMainWnd();
}

// ---------------------------------------------------------------- undo label

CExtLabelUndo::CExtLabelUndo()
    : m_clrModified(QorGetSysColor(QPC_CHANGED_SETTINGS)), m_clrNormal(::GetSysColor(COLOR_BTNTEXT))
{
}

void CExtLabelUndo::PreSubclassWindow()
{
    CExtLabel::PreSubclassWindow();
    CRect client;
    GetClientRect(&client);
    const CRect button(client.right - 18, client.Height() / 2 - 9, client.right, client.Height() / 2 + 9);
    if (!m_btnUndo.Create(L"", WS_CHILD | BS_PUSHBUTTON, button, this, IDC_LABEL_UNDO_BUTTON))
        return;
    m_btnUndo.SetFlat(TRUE);
    if (HICON icon = platform::ui::LoadIconResource(IDI_LABEL_UNDO, 16, 16)) {
        m_btnUndo.SetIcon(icon);
        m_clrNormal = GetTextColor();
    }
}

void CExtLabelUndo::SetModified(bool modified)
{
    if (m_btnUndo.GetSafeHwnd()) {
        m_btnUndo.ShowWindow(modified ? SW_SHOW : SW_HIDE);
        m_btnUndo.EnableWindow(m_nNotifyMsg != -1 ? TRUE : FALSE);
    }
    SetTextColor(true, modified ? m_clrModified : m_clrNormal);
    if (GetSafeHwnd())
        Invalidate();
}

LRESULT CExtLabelUndo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_LABEL_UNDO_BUTTON) {
        if (m_nNotifyMsg != -1 && GetParent() != nullptr)
            GetParent()->PostMessage(static_cast<UINT>(m_nNotifyMsg), static_cast<WPARAM>(GetDlgCtrlID()), 0);
        return 0;
    }
    return CExtLabel::WindowProc(message, wParam, lParam);
}
