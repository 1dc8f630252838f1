#include "uiparts/splitters/dlgsplitterex.h"

#include <algorithm>

#include "platform/ui/extcmdicon.h"
#include "platform/ui/msgmap.h"
#include "uiparts/look/qorcolors.h"
#include "uiparts/splitters/splitterbarpaint.h"

namespace {

CRect RectIn(const CWnd* window, const CWnd* parent)
{
    CRect r;
    window->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

}  // namespace

long QorClampSplitterPos(long p, long lo, long hi, long minBefore, long minAfter)
{
    if (p + lo < minBefore)
        p = minBefore - lo;
    if (hi < minAfter + p + lo + 10)
        p = hi - minAfter - lo - 10;
    return p < 10 ? 10 : p;
}

// --- the button

CSplitterButton::CSplitterButton() { ApplyOrientation(); }

CSplitterButton::~CSplitterButton() = default;

void CSplitterButton::SetHorizontal(BOOL horizontal)
{
    m_bHorizontal = horizontal;
    ApplyOrientation();
}

void CSplitterButton::ApplyOrientation()
{
    InitSplitterCursors();
    m_hCursor = m_bHorizontal ? GetSplitterCursorNS() : GetSplitterCursorWE();
}

LONG CSplitterButton::Clamp(LONG coordinate) const
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return coordinate;
    CRect p;
    parent->GetWindowRect(&p);
    const LONG lo = (m_bHorizontal ? p.top : p.left) + m_minBefore;
    const LONG hi = (m_bHorizontal ? p.bottom : p.right) - m_minAfter;
    return std::clamp(coordinate, lo, std::max(lo, hi));
}

namespace {

// The bar's middle stripe, 4 pixels across the bar.
CRect CentreStripe(const CRect& bar, BOOL horizontal)
{
    CRect stripe(bar);
    if (horizontal) {
        stripe.top = bar.top + bar.Height() / 2 - 1;
        stripe.bottom = stripe.top + 4;
    } else {
        stripe.left = bar.left + bar.Width() / 2 - 2;
        stripe.right = stripe.left + 4;
    }
    return stripe;
}

}  // namespace

void CSplitterButton::DrawTracker(LONG coordinate)
{
    CRect client;
    GetClientRect(&client);
    CRect stripe = CentreStripe(client, m_bHorizontal);
    ClientToScreen(&stripe);
    if (CWnd* parent = GetParent())
        if (CWnd* grandparent = parent->GetParent()) {
            CRect outer;
            grandparent->GetWindowRect(&outer);
            stripe.IntersectRect(&stripe, &outer);
        }
    const CRect band = m_bHorizontal ? CRect(stripe.left, coordinate - 3, stripe.right, coordinate + 4)
                                     : CRect(coordinate - 3, stripe.top, coordinate + 4, stripe.bottom);
    InvertSplitterDragRect(band);
}

void CSplitterButton::StopDrag(bool notify, LONG coordinate)
{
    if (m_bDragging)
        DrawTracker(m_bHorizontal ? m_current.y : m_current.x);
    m_bDragging = FALSE;
    if (::GetCapture() == GetSafeHwnd())
        ReleaseCapture();
    // Back where it was: the parent places it from the distance moved.
    if (GetParent() != nullptr)
        MoveWindow(&m_startRect, TRUE);
    if (notify) {
        const LONG start = m_bHorizontal ? m_dragStart.y : m_dragStart.x;
        if (CWnd* parent = GetParent())
            parent->SendMessage(WMU_SPLITTER_MOVED, static_cast<WPARAM>(GetDlgCtrlID()),
                                static_cast<LPARAM>(coordinate - start));
    }
}

LRESULT CSplitterButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ClientToScreen(&p);
        m_dragStart = m_current = p;
        m_bDragging = TRUE;
        m_startRect = RectIn(this, GetParent());
        SetCapture();
        Invalidate();
        DrawTracker(m_bHorizontal ? p.y : p.x);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_bDragging) {
            CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ClientToScreen(&p);
            const LONG c = Clamp(m_bHorizontal ? p.y : p.x);
            const LONG now = m_bHorizontal ? m_current.y : m_current.x;
            if (c != now) {
                // The band follows the mouse; the button stays until release.
                DrawTracker(now);
                (m_bHorizontal ? m_current.y : m_current.x) = c;
                DrawTracker(c);
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (m_bDragging) {
            CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ClientToScreen(&p);
            // The release point counts where the button was when it was let go.
            const LONG c = Clamp(m_bHorizontal ? m_current.y : m_current.x);
            (void)p;
            StopDrag(true, c);
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        if (m_bDragging)
            StopDrag(false, 0);
        break;
    case WM_CAPTURECHANGED:
        if (m_bDragging && reinterpret_cast<HWND>(lParam) != GetSafeHwnd())
            StopDrag(false, 0);
        break;
    case WM_SETCURSOR:
        if (m_hCursor) {
            ::SetCursor(m_hCursor);
            return TRUE;
        }
        break;
    case WM_ERASEBKGND: return TRUE;
    default: break;
    }
    return CExtButton::WindowProc(message, wParam, lParam);
}

void CSplitterButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (item == nullptr)
        return;
    CDC dc;
    dc.Attach(item->hDC);
    const CRect r(item->rcItem);
    {
        CExtMemoryDC mem(&dc, &r);
        mem.FillSolidRect(&r, g_PaintManager->GetColor(COLOR_BTNFACE, this));
        const CRect stripe = CentreStripe(r, m_bHorizontal);
        const COLORREF edge = g_PaintManager->GetColor(1033, this);
        mem.FillSolidRect(&stripe, g_PaintManager->GetColor(COLOR_BTNHIGHLIGHT, this));
        if (m_bHorizontal) {
            mem.FillSolidRect(stripe.left, stripe.top, stripe.Width(), 1, edge);
            mem.FillSolidRect(stripe.left, stripe.bottom - 1, stripe.Width(), 1, edge);
        } else {
            mem.FillSolidRect(stripe.left, stripe.top, 1, stripe.Height(), edge);
            mem.FillSolidRect(stripe.right - 1, stripe.top, 1, stripe.Height(), edge);
        }
    }
    g_PaintManager->OnPaintSessionComplete(this);
    dc.Detach();
}

// --- the dialog

BEGIN_MESSAGE_MAP(CDlgSplitterEx, CQorResizableDialog)
    ON_WM_SIZE()
    ON_MESSAGE(WMU_SPLITTER_MOVED, &CDlgSplitterEx::OnSplitterMovedMessage)
END_MESSAGE_MAP()

CDlgSplitterEx::CDlgSplitterEx() : CQorResizableDialog(true) {}

CDlgSplitterEx::CDlgSplitterEx(UINT templateId, CWnd* parent) : CQorResizableDialog(templateId, parent, true) {}

CDlgSplitterEx::CDlgSplitterEx(const wchar_t* templateName, CWnd* parent)
    : CQorResizableDialog(templateName, parent, true)
{
}

CDlgSplitterEx::~CDlgSplitterEx() = default;

BOOL CDlgSplitterEx::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    GetClientRect(&m_lastClient);
    if (!m_splitter.GetSafeHwnd()) {
        m_splitter.SetHorizontal(m_bHorizontal);
        CRect r(m_lastClient);
        if (m_bHorizontal) {
            r.top = m_nSplitterPos;
            r.bottom = r.top + 10;
        } else {
            r.left = m_nSplitterPos;
            r.right = r.left + 10;
        }
        m_splitter.Create(L"", WS_CHILD | WS_VISIBLE | BS_FLAT | BS_OWNERDRAW, r, this, kSplitterId);
    }
    BindWithControl(this, 0);
    CRect bar = GetSplitterRect();
    const CRect before = bar;
    InitializeComponents(bar);
    if (bar != before)
        m_splitter.MoveWindow(&bar, TRUE);
    PositionSplitter();
    if (!GetRegistryPath().IsEmpty())
        EnableSaveRestore(GetRegistryPath(), false);
    return TRUE;
}

BOOL CDlgSplitterEx::BindWithControl(CWnd* parent, unsigned long splitterId)
{
    if (parent == nullptr)
        return FALSE;
    m_pBoundParent = parent;
    if (!m_splitter.GetSafeHwnd() && !m_splitter.SubclassDlgItem(static_cast<UINT>(splitterId), parent))
        return FALSE;
    m_splitter.ModifyStyle(0, 0x100);
    return TRUE;
}

BOOL CDlgSplitterEx::Attach(CWnd* pane, e_Pane_t side)
{
    if (pane == nullptr || (side != PANE_LEFT && side != PANE_RIGHT))
        return FALSE;
    (side == PANE_LEFT ? m_leftPanes : m_rightPanes).push_back(pane);
    return TRUE;
}

BOOL CDlgSplitterEx::Attach(unsigned long id, e_Pane_t side)
{
    return m_pBoundParent ? Attach(m_pBoundParent->GetDlgItem(static_cast<int>(id)), side) : FALSE;
}

BOOL CDlgSplitterEx::Detach(CWnd* pane, e_Pane_t side)
{
    if (side != PANE_LEFT && side != PANE_RIGHT)
        return FALSE;
    auto& list = side == PANE_LEFT ? m_leftPanes : m_rightPanes;
    auto it = std::find(list.begin(), list.end(), pane);
    if (it == list.end())
        return FALSE;
    list.erase(it);
    return TRUE;
}

BOOL CDlgSplitterEx::Detach(unsigned long id, e_Pane_t side)
{
    return m_pBoundParent ? Detach(m_pBoundParent->GetDlgItem(static_cast<int>(id)), side) : FALSE;
}

BOOL CDlgSplitterEx::DetachAllPanes()
{
    m_leftPanes.clear();
    m_rightPanes.clear();
    return TRUE;
}

CRect CDlgSplitterEx::GetSplitterRect()
{
    if (m_pBoundParent == nullptr || !m_splitter.GetSafeHwnd())
        return CRect();
    return RectIn(&m_splitter, this);
}

CRect CDlgSplitterEx::GetMinRect()
{
    CRect r(m_lastClient);
    if (!m_leftPanes.empty() && !m_rightPanes.empty() && m_pBoundParent) {
        const CRect a = RectIn(m_leftPanes.back(), m_pBoundParent);
        const CRect b = RectIn(m_rightPanes.back(), m_pBoundParent);
        r.right = std::max(a.right, b.right);
        r.bottom = std::max(a.bottom, b.bottom);
    }
    return r;
}

CRect CDlgSplitterEx::GetBoundingRect()
{
    CRect r = GetMinRect();
    r.right = std::max(r.right, m_lastClient.right);
    r.bottom = std::max(r.bottom, m_lastClient.bottom);
    return r;
}

void CDlgSplitterEx::SetSplitterPos(long position)
{
    if (position == m_nSplitterPos)
        return;
    m_nSplitterPos = position;
    PositionSplitter();
}

void CDlgSplitterEx::SetMinLeftSize(long size)
{
    m_splitter.SetMinBefore(size);
    PositionSplitter();
}

void CDlgSplitterEx::SetMinRightSize(long size)
{
    m_splitter.SetMinAfter(size);
    PositionSplitter();
}

void CDlgSplitterEx::PlaceBar()
{
    if (!GetSafeHwnd() || !m_splitter.GetSafeHwnd())
        return;
    CRect c;
    GetClientRect(&c);
    const long a = m_splitter.GetMinBefore();
    const long b = m_splitter.GetMinAfter();
    const long lo = m_bHorizontal ? c.top : c.left;
    const long hi = m_bHorizontal ? c.bottom : c.right;
    const long p = QorClampSplitterPos(m_nSplitterPos, lo, hi, a, b);
    m_nSplitterPos = p;
    const CRect r = GetSplitterRect();
    const long length = GetSplitterHeight() >= 0 ? GetSplitterHeight() : (m_bHorizontal ? r.Width() : r.Height());
    if (m_bHorizontal) {
        if (p != r.top || length != r.Width())
            m_splitter.MoveWindow(r.left, p + c.top, length, 10, TRUE);
    } else if (p != r.left || length != r.Height()) {
        m_splitter.MoveWindow(p + c.left, r.top, 10, length, TRUE);
    }
}

void CDlgSplitterEx::PositionSplitter()
{
    PlaceBar();
    RecalcLayout();
}

void CDlgSplitterEx::RecalcLayout()
{
    if (m_bHorizontal)
        RecalcLayoutH();
    else
        RecalcLayoutV();
}

void CDlgSplitterEx::RecalcLayoutV()
{
    if (m_pBoundParent == nullptr || !m_splitter.GetSafeHwnd())
        return;
    CRect c;
    m_pBoundParent->GetClientRect(&c);
    const CRect s = RectIn(&m_splitter, m_pBoundParent);
    for (CWnd* pane : m_leftPanes) {
        if (!pane->GetSafeHwnd())
            continue;
        CRect r = RectIn(pane, m_pBoundParent);
        pane->MoveWindow(c.left, r.top, std::max<LONG>(0, s.left - c.left), r.Height(), TRUE);
    }
    for (CWnd* pane : m_rightPanes) {
        if (!pane->GetSafeHwnd())
            continue;
        CRect r = RectIn(pane, m_pBoundParent);
        pane->MoveWindow(s.right, r.top, std::max<LONG>(0, c.right - s.right), r.Height(), TRUE);
    }
}

void CDlgSplitterEx::RecalcLayoutH()
{
    // The two groups share the height above and below the bar, full width.
    if (m_pBoundParent == nullptr || !m_splitter.GetSafeHwnd())
        return;
    CRect c;
    m_pBoundParent->GetClientRect(&c);
    const CRect s = RectIn(&m_splitter, m_pBoundParent);
    for (CWnd* pane : m_leftPanes)
        if (pane->GetSafeHwnd())
            pane->MoveWindow(c.left, c.top, c.Width(), std::max<LONG>(0, s.top - c.top), TRUE);
    for (CWnd* pane : m_rightPanes)
        if (pane->GetSafeHwnd())
            pane->MoveWindow(c.left, s.bottom, c.Width(), std::max<LONG>(0, c.bottom - s.bottom), TRUE);
}

void CDlgSplitterEx::OnSize(UINT type, int cx, int cy)
{
    CQorResizableDialog::OnSize(type, cx, cy);
    if (!m_splitter.GetSafeHwnd())
        return;
    PositionSplitter();
    GetClientRect(&m_lastClient);
}

LRESULT CDlgSplitterEx::OnSplitterMovedMessage(WPARAM, LPARAM lParam)
{
    m_nSplitterPos += static_cast<long>(lParam);
    PositionSplitter();
    OnSplitterMoved();
    return 0;
}

BOOL CDlgSplitterEx::LoadWindowInfo()
{
    if (!m_splitter.GetSafeHwnd())
        return FALSE;
    const int stored = static_cast<int>(ReadIntValue(QOR_STATE_SPLITTERPOS, 0));
    if (stored == 0)
        return FALSE;
    m_nSplitterPos = stored;
    CRect c;
    GetClientRect(&c);
    if (m_bHorizontal)
        m_splitter.MoveWindow(c.left, c.top + stored, c.Width(), 10, TRUE);
    else
        m_splitter.MoveWindow(c.left + stored, c.top, 10, c.Height(), TRUE);
    PositionSplitter();
    return TRUE;
}

BOOL CDlgSplitterEx::SaveWindowInfo()
{
    if (!m_splitter.GetSafeHwnd())
        return FALSE;
    WriteIntValue(QOR_STATE_SPLITTERPOS, static_cast<int>(m_nSplitterPos));
    return TRUE;
}
