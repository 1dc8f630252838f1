#include "uiparts/controls/iconeditctrl.h"

#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/msgmap.h"

BEGIN_MESSAGE_MAP(CIconWnd, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CIconWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
    if (m_hIcon)
        ::DrawIconEx(dc.GetSafeHdc(), 1, 1, m_hIcon, ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0,
                     nullptr, DI_NORMAL);
}

CQorIconEditCtrl::~CQorIconEditCtrl()
{
    if (m_hOwnedIcon)
        ::DestroyIcon(m_hOwnedIcon);
}

void CQorIconEditCtrl::Prepare()
{
    if (!m_hWnd)
        return;
    CRect rect;
    SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    CRect client;
    GetClientRect(&client);
    rect.left = client.left + ::GetSystemMetrics(SM_CXSMICON) + 6;
    SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&rect));
}

void CQorIconEditCtrl::CreateIcon()
{
    if (m_wndIcon.GetSafeHwnd() || !m_hWnd)
        return;
    CRect client, rect;
    GetClientRect(&client);
    SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    m_wndIcon.Create(L"", WS_CHILD | WS_VISIBLE, CRect(client.left, client.top, rect.left, client.bottom), this, 1);
}

void CQorIconEditCtrl::RedrawIcon()
{
    if (m_wndIcon.GetSafeHwnd()) {
        m_wndIcon.Invalidate(TRUE);
        m_wndIcon.UpdateWindow();
    }
}

void CQorIconEditCtrl::SetIcon(HICON icon)
{
    CreateIcon();
    m_wndIcon.m_hIcon = icon;
    RedrawIcon();
}

void CQorIconEditCtrl::SetIcon(WORD iconId)
{
    CreateIcon();
    if (m_hOwnedIcon)
        ::DestroyIcon(m_hOwnedIcon);
    m_hOwnedIcon = QorLoadIcon(iconId, 16, 16, FALSE);
    m_wndIcon.m_hIcon = m_hOwnedIcon;
    RedrawIcon();
}

void CQorIconEditCtrl::PreSubclassWindow()
{
    CExtEdit::PreSubclassWindow();
    Prepare();
}

LRESULT CQorIconEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFONT) {
        CExtEdit::WindowProc(message, wParam, lParam);
        Prepare();
        return 0;
    }
    const LRESULT result = CExtEdit::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE)
        Prepare();
    return result;
}
