#include "uiparts/controls/texteditctrls.h"

#include "platform/ui/dialog.h"
#include "platform/ui/msgmap.h"
#include "uiparts/controls/notifymessages.h"

// ------------------------------------------------------------ string edit

IMPLEMENT_DYNCREATE(CEditStringCtrl, CExtEdit)

BEGIN_MESSAGE_MAP(CEditStringCtrl, CExtEdit)
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_CONTROL_REFLECT_EX(EN_CHANGE, &CEditStringCtrl::OnEnChange)
END_MESSAGE_MAP()

void CEditStringCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CExtEdit::OnKillFocus(pNewWnd);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WMU_NOTIFYKILLFOCUS, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CEditStringCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CExtEdit::OnSetFocus(pOldWnd);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WMU_NOTIFYSETFOCUS, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CEditStringCtrl::OnEnChange()
{
    CWnd* parent = GetParent();
    if (!parent)
        return FALSE;
    if (m_bUpdateOnChange)
        parent->UpdateData(TRUE);
    else
        parent->SendMessage(WMU_NOTIFYMODIFIED, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return FALSE;
}

void DDX_EditString(CDataExchange* pDX, int nIDC, CEditStringCtrl& control, CString& value)
{
    DDX_Control(pDX, nIDC, control);
    const CString previous = value;
    DDX_Text(pDX, nIDC, value);
    if (!pDX->m_bSaveAndValidate || pDX->m_bFail)
        return;
    const int length = value.GetLength();
    const bool tooShort = control.GetMinChars() > 0 && length < control.GetMinChars();
    const bool tooLong = control.GetMaxChars() > 0 && length > control.GetMaxChars();
    if (tooShort || tooLong) {
        control.SetWindowText(previous);
        value = previous;
    }
}

// ------------------------------------------------- automatic scroll bars

BEGIN_MESSAGE_MAP(CExtEditAutoSB, CExtEdit)
    ON_WM_SIZE()
    ON_CONTROL_REFLECT_EX(EN_CHANGE, &CExtEditAutoSB::OnEnChange)
END_MESSAGE_MAP()

void CExtEditAutoSB::PreSubclassWindow()
{
    CExtEdit::PreSubclassWindow();
    ModifyStyle(0, WS_VSCROLL | WS_HSCROLL);
}

void CExtEditAutoSB::OnSize(UINT nType, int cx, int cy)
{
    CExtEdit::OnSize(nType, cx, cy);
    AutoShowScrollBar();
}

BOOL CExtEditAutoSB::OnEnChange()
{
    AutoShowScrollBar();
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE),
                            reinterpret_cast<LPARAM>(parent->GetSafeHwnd()));
    return TRUE;
}

void CExtEditAutoSB::GetAvailablePrintRect(CRect& rect)
{
    GetClientRect(&rect);
    const DWORD style = GetStyle();
    if (style & WS_VSCROLL)
        rect.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        rect.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    const DWORD margins = static_cast<DWORD>(SendMessage(EM_GETMARGINS));
    rect.left += LOWORD(margins);
    rect.right -= HIWORD(margins);
}

void CExtEditAutoSB::AutoShowScrollBar()
{
    if (!m_hWnd)
        return;
    CString text;
    GetWindowText(text);
    if (text.IsEmpty()) {
        ::ShowScrollBar(m_hWnd, SB_HORZ, FALSE);
        ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
        return;
    }
    CRect available;
    GetAvailablePrintRect(available);
    CRect measured = available;
    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(GetFont());
    UINT format = DT_CALCRECT | DT_NOPREFIX;
    if ((GetStyle() & ES_MULTILINE) && !m_bHScroll)
        format |= DT_WORDBREAK;
    const int textHeight = dc.DrawText(text, &measured, format);
    dc.SelectObject(oldFont);
    bool horizontal = measured.Width() >= available.Width();
    bool vertical = textHeight >= available.Height();
    if (horizontal && textHeight + ::GetSystemMetrics(SM_CYHSCROLL) >= available.Height())
        vertical = true;
    if (vertical && measured.Width() + ::GetSystemMetrics(SM_CXVSCROLL) >= available.Width())
        horizontal = true;
    ::ShowScrollBar(m_hWnd, SB_HORZ, horizontal && m_bHScroll);
    ::ShowScrollBar(m_hWnd, SB_VERT, vertical);
}

// ------------------------------------------------------ multi-line edit

void CZunMultilineEditCtrl::SetTestMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_nTestMessage = message;
    m_wTestParam = wParam;
    m_lTestParam = lParam;
}

BOOL CZunMultilineEditCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
        const bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
        if (control && (pMsg->wParam == 0x41 || pMsg->wParam == 0x61)) {
            SendMessage(EM_SETSEL, 0, -1);
            SendMessage(EM_SCROLLCARET);
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE) {
            SendMessage(EM_SETSEL, static_cast<WPARAM>(-1), -1);
            SendMessage(EM_SCROLLCARET);
            return TRUE;
        }
        if (pMsg->wParam == VK_F5 && m_nTestMessage != 0) {
            if (CWnd* parent = GetParent())
                parent->PostMessage(m_nTestMessage, m_wTestParam, m_lTestParam);
            return TRUE;
        }
    }
    return CExtEdit::PreTranslateMessage(pMsg);
}
