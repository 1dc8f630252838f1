#include "uiparts/controls/customcombobox.h"

#include <algorithm>

#include "platform/ui/msgmap.h"

// ------------------------------------------------------------------ edit

BEGIN_MESSAGE_MAP(CCustomComboBoxEdit, CExtEdit)
    ON_CONTROL_REFLECT_EX(EN_SETFOCUS, &CCustomComboBoxEdit::OnSetFocusReflect)
    ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, &CCustomComboBoxEdit::OnKillFocusReflect)
END_MESSAGE_MAP()

BOOL CCustomComboBoxEdit::OnSetFocusReflect()
{

    Invalidate(TRUE);
    return FALSE;
}

BOOL CCustomComboBoxEdit::OnKillFocusReflect()
{

    Invalidate(TRUE);
    return FALSE;
}

// ---------------------------------------------------------------- button

void CCustomComboBoxButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect rc(item->rcItem);
    const bool pushed = (item->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&rc, g_PaintManager->GetColor(pushed ? COLOR_3DSHADOW : COLOR_3DFACE));
    if (item->itemState & (ODS_FOCUS | ODS_SELECTED))
        dc->Draw3dRect(&rc, g_PaintManager->GetColor(COLOR_3DHILIGHT), g_PaintManager->GetColor(COLOR_3DSHADOW));
    CExtPaintManager::PAINTDOCKINGCAPTIONBUTTONDATA arrow;
    arrow.m_rcClient = rc;
    arrow.m_eType = CExtPaintManager::__DCBT_ARROW_DOWN;
    arrow.m_bEnabled = GetParent() ? GetParent()->IsWindowEnabled() != FALSE : true;
    g_PaintManager->PaintDockingCaptionButton(*dc, arrow);
}

// ----------------------------------------------------------------- combo

IMPLEMENT_DYNAMIC(CCustomComboBox, CWnd)

CCustomComboBox::~CCustomComboBox()
{
    if (m_bAutoDelete)
        delete m_pDropped;
    delete m_pEdit;
}

int CCustomComboBox::Create(const RECT& rect, CWnd* parent, UINT id)
{
    if (!parent || !parent->GetSafeHwnd())
        return FALSE;
    const CString cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                            static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), nullptr);
    if (!CreateEx(WS_EX_CLIENTEDGE, cls, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id))
        return FALSE;
    if (!CreateButton() || !CreateEdit()) {
        DestroyWindow();
        return FALSE;
    }
    m_pEdit->ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

int CCustomComboBox::SubclassDlgItem(UINT id, CWnd* parent)
{
    CWnd* placeholder = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (!placeholder)
        return FALSE;
    CRect rect;
    placeholder->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    if (!Create(rect, parent, id))
        return FALSE;
    SetWindowPos(placeholder, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    placeholder->DestroyWindow();
    return TRUE;
}

BOOL CCustomComboBox::CreateButton()
{
    CRect client;
    GetClientRect(&client);
    const int w = ::GetSystemMetrics(SM_CXVSCROLL);
    return m_button.Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY | BS_OWNERDRAW,
                           CRect(client.right - w, 0, client.right, client.bottom), this, IDC_CUSTOMCOMBO_BUTTON);
}

BOOL CCustomComboBox::CreateEdit()
{
    if (!m_button.GetSafeHwnd())
        return FALSE;
    CRect client, button;
    GetClientRect(&client);
    m_button.GetWindowRect(&button);
    ScreenToClient(&button);
    m_pEdit = CreateEditCtrl(IDC_CUSTOMCOMBO_EDIT, CRect(client.left, client.top, button.left, client.bottom));
    if (!m_pEdit)
        return FALSE;
    if (CWnd* parent = GetParent())
        m_pEdit->SendMessage(WM_SETFONT, parent->SendMessage(WM_GETFONT), TRUE);
    return TRUE;
}

CWnd* CCustomComboBox::CreateEditCtrl(UINT id, const CRect& rect)
{
    auto* edit = new CCustomComboBoxEdit;
    if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, rect, this, id)) {
        delete edit;
        return nullptr;
    }
    return edit;
}

int CCustomComboBox::SetDroppedWnd(CWnd* window, BOOL autoDelete)
{
    CWnd* parent = GetParent();
    if (!parent || !parent->GetSafeHwnd())
        return 0;
    m_pDropped = window;
    m_bAutoDelete = autoDelete;
    if (window)
        window->SendMessage(WM_CUSTOMCOMBO_SETCOMBO, 0, reinterpret_cast<LPARAM>(this));
    return 1;
}

void CCustomComboBox::ShowDropDown(BOOL show)
{
    if (show && !m_bDropped)
        ShowDroppedWnd();
    else if (!show && m_bDropped)
        HideDroppedWnd();
}

void CCustomComboBox::GetDroppedControlRect(RECT* rect)
{
    if (rect && m_pDropped && m_pDropped->GetSafeHwnd())
        m_pDropped->GetWindowRect(rect);
}

void CCustomComboBox::InvalidateParts()
{
    if (m_pEdit)
        m_pEdit->Invalidate();
    m_button.Invalidate();
    Invalidate();
}

LRESULT CCustomComboBox::SendParentComboMessage(UINT code)
{
    CWnd* parent = GetParent();
    if (!parent || !parent->GetSafeHwnd())
        return 0;
    return parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

void CCustomComboBox::CalculateDroppedRect(RECT* out)
{
    if (!out || !m_pDropped || !m_pDropped->GetSafeHwnd())
        return;
    CRect d, c;
    m_pDropped->GetWindowRect(&d);
    GetWindowRect(&c);
    CRect r;
    r.left = c.left;
    r.right = c.left + std::max(d.Width(), c.Width());
    const int h = d.Height();
    if (CWnd* parent = m_pDropped->GetParent()) {
        CRect p;
        parent->GetWindowRect(&p);
        const int below = p.bottom - c.bottom, above = c.top - p.top;
        if (below + 3 < h && below < above) {
            r.bottom = c.top;
            r.top = c.top - std::min(above - 5, h);
        } else {
            r.top = c.bottom;
            r.bottom = c.bottom + std::min(below - 2, h);
        }
    } else {
        r.top = c.bottom;
        r.bottom = c.bottom + h;
    }
    *out = r;
}

void CCustomComboBox::DisplayDroppedWnd()
{
    CRect rect;
    CalculateDroppedRect(&rect);
    if (!m_pDropped || !m_pDropped->GetSafeHwnd())
        return;
    if (CWnd* parent = m_pDropped->GetParent())
        parent->ScreenToClient(&rect);
    m_pDropped->SetWindowPos(&CWnd::wndTop, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE);
    m_pDropped->ShowWindow(SW_SHOW); // WM_SHOWWINDOW starts a drop window's close check
    m_bDropped = TRUE;
    m_pDropped->PostMessage(WM_SETFOCUS);
}

void CCustomComboBox::ShowDroppedWnd()
{
    if (m_pEdit)
        m_pEdit->SetFocus();
    DisplayDroppedWnd();
    SendParentComboMessage(CBN_DROPDOWN);
    InvalidateParts();
}

void CCustomComboBox::HideDroppedWnd()
{
    m_bDropped = FALSE;
    if (m_pDropped && m_pDropped->GetSafeHwnd())
        m_pDropped->ShowWindow(SW_HIDE);
    SendParentComboMessage(CBN_CLOSEUP);
    InvalidateParts();
}

void CCustomComboBox::OnSelection()
{
    if (m_pDropped && m_pDropped->GetSafeHwnd())
        m_pDropped->SendMessage(WM_CUSTOMCOMBO_SELECTION);
    SendParentComboMessage(CBN_SELENDOK);
    HideDroppedWnd();
}

void CCustomComboBox::OnCancel()
{
    if (m_pDropped && m_pDropped->GetSafeHwnd())
        m_pDropped->SendMessage(WM_CUSTOMCOMBO_CANCEL);
    SendParentComboMessage(CBN_SELENDCANCEL);
    HideDroppedWnd();
}

// Enter and Escape act once, on the key going down; the key coming up and the
// character they make are only consumed.
BOOL CCustomComboBox::OnKeyDropdownActive(UINT message, UINT key)
{
    if (!m_bDropped || (key != VK_RETURN && key != VK_ESCAPE))
        return FALSE;
    if (message == WM_KEYDOWN)
        key == VK_RETURN ? OnSelection() : OnCancel();
    return TRUE;
}

BOOL CCustomComboBox::OnKeyDropdownInactive(UINT message, UINT key)
{
    if (m_bDropped || (key != VK_RETURN && key != VK_ESCAPE))
        return FALSE;
    if (message == WM_KEYDOWN)
        key == VK_RETURN ? OnSelection() : OnCancel();
    return TRUE;
}

BOOL CCustomComboBox::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYDOWN && pMsg->message <= 265 &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        const UINT message = pMsg->message == WM_CHAR ? WM_CHAR : pMsg->message;
        const BOOL handled = m_bDropped ? OnKeyDropdownActive(message, key) : OnKeyDropdownInactive(message, key);
        if (handled)
            return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CCustomComboBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_CUSTOMCOMBO_BUTTON) {
        if (HIWORD(wParam) == BN_CLICKED) {
            m_bDropped ? HideDroppedWnd() : ShowDroppedWnd();
            return TRUE;
        }
        if (HIWORD(wParam) == 7 /* BN_KILLFOCUS */ && m_pEdit)
            m_pEdit->Invalidate();
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CCustomComboBox::SetWindowTextW(LPCWSTR text)
{
    if (!m_pEdit)
        return;
    m_pEdit->SetWindowText(text);
    SendParentComboMessage(CBN_EDITCHANGE);
    Invalidate();
}

CString CCustomComboBox::GetWindowTextW() const
{
    CString text;
    if (m_pEdit)
        m_pEdit->GetWindowText(text);
    return text;
}

LRESULT CCustomComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 0;
    case WM_SETFONT:
        if (m_pEdit)
            m_pEdit->SendMessage(WM_SETFONT, wParam, lParam);
        return 0;
    case WM_SIZE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        const int cx = LOWORD(lParam), cy = HIWORD(lParam);
        const int w = ::GetSystemMetrics(SM_CXVSCROLL);
        if (m_button.GetSafeHwnd())
            m_button.MoveWindow(cx - w, 0, w, cy);
        if (m_pEdit && m_pEdit->GetSafeHwnd())
            m_pEdit->MoveWindow(0, 0, cx - w, cy);
        if (m_pDropped && m_pDropped->GetSafeHwnd()) {
            CRect mine, dropped;
            GetWindowRect(&mine);
            m_pDropped->GetWindowRect(&dropped);
            if (CWnd* parent = m_pDropped->GetParent()) {
                parent->ScreenToClient(&mine);
                parent->ScreenToClient(&dropped);
            }
            m_pDropped->MoveWindow(mine.left, dropped.top, mine.Width(), dropped.Height());
        }
        return result;
    }
    case WM_SETFOCUS: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (::GetFocus() != m_button.GetSafeHwnd() && m_pEdit)
            m_pEdit->Invalidate();
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (m_pEdit)
            m_pEdit->Invalidate();
        return result;
    }
    case WM_DESTROY:
        if (m_bAutoDelete && m_pDropped && m_pDropped->GetSafeHwnd())
            m_pDropped->DestroyWindow();
        if (m_pEdit) {
            if (m_pEdit->GetSafeHwnd())
                m_pEdit->DestroyWindow();
            delete m_pEdit;
            m_pEdit = nullptr;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
