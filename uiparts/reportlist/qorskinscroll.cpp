#include "uiparts/reportlist/qorskinscroll.h"

#include "platform/ui/msgmap.h"
#include "platform/ui/profuis.h"

namespace {

// Whether the window shows its own bar of that direction: by its style, or
// (for windows whose bars come and go with their content) by a range that
// does not fit in one page.
bool NativeBarShown(HWND hWnd, int nBar)
{
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, GWL_STYLE));
    if (style & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))
        return true;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(hWnd, nBar, &si))
        return false;
    return si.nPage > 0 && si.nMax - si.nMin + 1 > static_cast<int>(si.nPage);
}

bool SameInfo(const SCROLLINFO& a, const SCROLLINFO& b)
{
    return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

}  // namespace

IMPLEMENT_DYNCREATE(CQorSkinScrollWnd, CWnd)

BEGIN_MESSAGE_MAP(CQorSkinScrollWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(WM_QOR_SKINSCROLL_DESTMOVE, &CQorSkinScrollWnd::OnDestMove)
END_MESSAGE_MAP()

CQorSkinScrollWnd::CQorSkinScrollWnd() = default;
CQorSkinScrollWnd::~CQorSkinScrollWnd() = default;

CQorSkinScrollWnd* SkinWndScroll(CWnd* pWnd)
{
    auto* frame = new CQorSkinScrollWnd;
    if (!frame->SkinWindow(pWnd)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

int CQorSkinScrollWnd::SkinWindow(CWnd* pWnd)
{
    HWND hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    CWnd* parent = hWnd ? pWnd->GetParent() : nullptr;
    if (!hWnd || !parent)
        return 0;
    m_nScrollWid = ::GetSystemMetrics(SM_CXVSCROLL);
    CRect rc;
    pWnd->GetWindowRect(&rc);
    parent->ScreenToClient(&rc);
    int width = rc.Width(), height = rc.Height();

    DWORD frameStyle = WS_CHILD | 0x100;
    const DWORD style = pWnd->GetStyle();
    if (style & WS_VISIBLE)
        frameStyle |= WS_VISIBLE;
    if (style & WS_BORDER) {
        frameStyle |= WS_BORDER;
        pWnd->ModifyStyle(WS_BORDER, 0);
        width -= 2 * ::GetSystemMetrics(SM_CXBORDER);
        height -= 2 * ::GetSystemMetrics(SM_CXBORDER);
    }
    DWORD frameExStyle = 0;
    if (pWnd->GetExStyle() & WS_EX_CLIENTEDGE) {
        frameExStyle = WS_EX_CLIENTEDGE;
        pWnd->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
        width -= 2 * ::GetSystemMetrics(SM_CXEDGE);
        height -= 2 * ::GetSystemMetrics(SM_CXEDGE);
    }
    if (!CreateEx(frameExStyle, AfxRegisterWndClass(0), L"SkinScrollBarFrame", frameStyle, rc, parent,
                  static_cast<UINT>(pWnd->GetDlgCtrlID())))
        return 0;
    m_wndLimit.Create(AfxRegisterWndClass(0), L"LIMIT", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kLimitId);
    m_sbHorz.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 0, 0), this, kHorzBarId);
    m_sbVert.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, kVertBarId);

    pWnd->SetParent(&m_wndLimit);
    if (style & WS_VISIBLE)
        pWnd->ShowWindow(SW_SHOWNA);
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_funOldProc =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookWndProc)));
    pWnd->MoveWindow(0, 0, width, height, TRUE);
    // The frame's own size was set before the window moved in: place it now.
    CRect client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    LayoutBars();
    SetTimer(kSyncTimer, 500, nullptr);
    return 1;
}

HWND CQorSkinScrollWnd::WrappedHwnd() const
{
    HWND limit = m_wndLimit.GetSafeHwnd();
    return limit ? ::GetWindow(limit, GW_CHILD) : nullptr;
}

LRESULT CQorSkinScrollWnd::HookWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* frame = reinterpret_cast<CQorSkinScrollWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!frame)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    const WNDPROC previous = frame->m_funOldProc;
    const LRESULT result = ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window goes first: the frame must not reach it any more.
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        return result;
    }
    if (frame->m_bOp)
        return result;
    switch (message) {
    case WM_ERASEBKGND:
        frame->CopyScrollInfo(SB_VERT, true);
        frame->CopyScrollInfo(SB_HORZ, true);
        break;
    case WM_NCCALCSIZE:
        if (wParam)
            frame->LayoutBars();
        break;
    case WM_SHOWWINDOW:
        // A window made visible after it was wrapped (a list wrapped while
        // it is created) shows its frame with it.
        if (frame->GetSafeHwnd())
            frame->ShowWindow(wParam ? SW_SHOWNA : SW_HIDE);
        break;
    case WM_SIZE:
    case WM_STYLECHANGED:
        // The toolkit computes no non-client area: the bars are laid out
        // whenever the window's size or style changes instead.
        frame->LayoutBars();
        break;
    default: break;
    }
    return result;
}

void CQorSkinScrollWnd::CopyScrollInfo(int nBar, bool bEnableByRange)
{
    HWND wrapped = WrappedHwnd();
    CExtScrollBar& bar = nBar == SB_VERT ? m_sbVert : m_sbHorz;
    if (!wrapped || !bar.GetSafeHwnd() || !NativeBarShown(wrapped, nBar))
        return;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(wrapped, nBar, &si))
        return;
    bar.SetScrollInfo(&si, TRUE);
    if (bEnableByRange)
        bar.EnableWindow(si.nMax >= static_cast<int>(si.nPage));
}

void CQorSkinScrollWnd::LayoutBars()
{
    HWND wrapped = WrappedHwnd();
    if (!wrapped || !GetSafeHwnd())
        return;
    const bool vert = NativeBarShown(wrapped, SB_VERT);
    const bool horz = NativeBarShown(wrapped, SB_HORZ);
    const bool left = (::GetWindowLongPtrW(wrapped, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    const int b = m_nScrollWid;
    CRect window;
    ::GetWindowRect(wrapped, &window);
    // The client part: the window less its native bars.
    CRect c(0, 0, window.Width(), window.Height());
    if (vert && left)
        c.left += b;
    else if (vert)
        c.right -= b;
    if (horz)
        c.bottom -= b;
    if (vert) {
        const CRect rc = left ? CRect(c.left - b, 0, c.left, c.bottom) : CRect(c.right, 0, c.right + b, c.bottom);
        m_sbVert.MoveWindow(&rc, TRUE);
        CopyScrollInfo(SB_VERT, true);
        m_sbVert.ShowWindow(SW_SHOW);
    } else {
        m_sbVert.ShowWindow(SW_HIDE);
    }
    if (horz) {
        const CRect rc(left ? c.left : 0, c.bottom, c.right, c.bottom + b);
        m_sbHorz.MoveWindow(&rc, TRUE);
        CopyScrollInfo(SB_HORZ, true);
        m_sbHorz.ShowWindow(SW_SHOW);
    } else {
        m_sbHorz.ShowWindow(SW_HIDE);
    }
    PostMessage(WM_QOR_SKINSCROLL_DESTMOVE, vert ? WS_VSCROLL : 0, left ? WS_EX_LEFTSCROLLBAR : 0);
}

LRESULT CQorSkinScrollWnd::OnDestMove(WPARAM wParam, LPARAM lParam)
{
    HWND wrapped = WrappedHwnd();
    if (!wrapped)
        return 0;
    m_bOp = TRUE;
    CRect l;
    GetClientRect(&l);
    CRect d(l);
    if (m_sbHorz.GetSafeHwnd() && m_sbHorz.IsWindowVisible())
        l.bottom -= m_nScrollWid;
    if (wParam) {
        if (lParam) {
            l.left += m_nScrollWid;
            d.OffsetRect(-m_nScrollWid, 0);
        } else {
            l.right -= m_nScrollWid;
        }
    }
    m_wndLimit.MoveWindow(&l, TRUE);
    ::SetWindowPos(wrapped, nullptr, d.left, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bOp = FALSE;
    return 0;
}

void CQorSkinScrollWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (cx == 0 || cy == 0)
        return;
    if (HWND wrapped = WrappedHwnd())
        ::MoveWindow(wrapped, 0, 0, cx, cy, TRUE);
}

void CQorSkinScrollWnd::OnScroll(UINT message, UINT nSBCode, UINT nPos)
{
    HWND wrapped = WrappedHwnd();
    if (!wrapped)
        return;
    m_bOp = TRUE;
    ::SendMessageW(wrapped, message, MAKEWPARAM(nSBCode, nPos), 0);
    m_bOp = FALSE;
    // Also while the thumb is dragged: the toolkit's bar puts its thumb back
    // where its information says after each report, so the information
    // must follow the window, or the release would report the old place.
    const int nBar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (::GetScrollInfo(wrapped, nBar, &si))
        (nBar == SB_VERT ? m_sbVert : m_sbHorz).SetScrollInfo(&si, TRUE);
}

void CQorSkinScrollWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll(WM_VSCROLL, nSBCode, nPos); }

void CQorSkinScrollWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll(WM_HSCROLL, nSBCode, nPos); }

void CQorSkinScrollWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kSyncTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    HWND wrapped = WrappedHwnd();
    if (!wrapped)
        return;
    // A bar that came or went with the content.
    if (NativeBarShown(wrapped, SB_VERT) != (m_sbVert.IsWindowVisible() != FALSE) ||
        NativeBarShown(wrapped, SB_HORZ) != (m_sbHorz.IsWindowVisible() != FALSE)) {
        LayoutBars();
        return;
    }
    for (int nBar : {SB_VERT, SB_HORZ}) {
        CExtScrollBar& bar = nBar == SB_VERT ? m_sbVert : m_sbHorz;
        if (!bar.IsWindowVisible())
            continue;
        SCROLLINFO native{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        SCROLLINFO own{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(wrapped, nBar, &native);
        bar.GetScrollInfo(&own, SIF_ALL);
        if (!SameInfo(native, own))
            bar.SetScrollInfo(&native, TRUE);
    }
}

void CQorSkinScrollWnd::OnPaint()
{
    CPaintDC dc(this);
    if (!m_sbHorz.IsWindowVisible() || !m_sbVert.IsWindowVisible())
        return;
    CRect client, horz, vert;
    GetClientRect(&client);
    m_sbHorz.GetWindowRect(&horz);
    m_sbVert.GetWindowRect(&vert);
    ScreenToClient(&horz);
    ScreenToClient(&vert);
    const CRect corner(horz.right, vert.bottom, client.right, client.bottom);
    if (corner.IsRectEmpty())
        return;
    CExtPaintManager::stat_ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd);
    dc.FillSolidRect(&corner, g_PaintManager->GetColor(COLOR_BTNFACE));
}

void CQorSkinScrollWnd::PostNcDestroy()
{
    CWnd::PostNcDestroy();
    delete this;
}

// --- the lists
LRESULT CQorSkinListCtrlBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_VSCROLL || message == WM_HSCROLL) &&
        (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)) {
        SCROLLINFO v{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        SCROLLINFO s{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(m_hWnd, SB_VERT, &v);
        ::GetScrollInfo(m_hWnd, SB_HORZ, &s);
        CRect client;
        GetClientRect(&client);
        const long long totalWidth = s.nPage ? static_cast<long long>(s.nMax + 1) * client.right / s.nPage : client.right;
        const long long totalHeight = v.nPage ? static_cast<long long>(v.nMax + 1) * client.bottom / v.nPage : client.bottom;
        const int position = static_cast<short>(HIWORD(wParam));
        CSize by(0, 0);
        if (message == WM_VSCROLL)
            by.cy = static_cast<int>(static_cast<long long>(position - v.nPos) * totalHeight / (v.nMax + 1));
        else
            by.cx = static_cast<int>(static_cast<long long>(position - s.nPos) * totalWidth / (s.nMax + 1));
        SendMessage(LVM_SCROLL, static_cast<WPARAM>(by.cx), static_cast<LPARAM>(by.cy));
        return 1;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CQorSkinListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CQorSkinListCtrlBase::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    if (!m_pSkinFrame)
        m_pSkinFrame = SkinWndScroll(this);
    return TRUE;
}

void CQorSkinListCtrl::PreSubclassWindow()
{
    CQorSkinListCtrlBase::PreSubclassWindow();
    m_pSkinFrame = SkinWndScroll(this);
}

LRESULT CQorSkinListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        return CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY)
        m_pSkinFrame = nullptr;  // the frame goes with the list's window
    return CQorSkinListCtrlBase::WindowProc(message, wParam, lParam);
}
