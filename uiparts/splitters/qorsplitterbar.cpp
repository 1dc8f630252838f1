#include "uiparts/splitters/qorsplitterbar.h"

#include <algorithm>
#include <cmath>

#include "corevalues/services/qoruihelpers.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/extcmdicon.h"
#include "platform/ui/msgmap.h"
#include "uiparts/look/qorcolors.h"
#include "uiparts/splitters/splitterbarpaint.h"

namespace {

constexpr int kPropMinMax = 0;
constexpr int kPropPercent = 1;
constexpr int kPropPos = 2;

CRect RectIn(const CWnd* window, const CWnd* parent)
{
    CRect r;
    window->GetWindowRect(&r);
    if (parent)
        parent->ScreenToClient(&r);
    return r;
}

void MovePane(CWnd* pane, int left, int top, int right, int bottom)
{
    if (pane && pane->GetSafeHwnd())
        pane->MoveWindow(left, top, std::max(0, right - left), std::max(0, bottom - top), TRUE);
}

// One axis of a bar: the rectangle's low and high edge along it and the
// point's coordinate on it (x for a vertical bar, y for a horizontal one).
struct Axis {
    LONG CRect::*lo;
    LONG CRect::*hi;
    LONG CPoint::*at;
};
constexpr Axis kAlongX{&CRect::left, &CRect::right, &CPoint::x};
constexpr Axis kAlongY{&CRect::top, &CRect::bottom, &CPoint::y};

// Holds the bar (thickness s) at least m from both ends of area; the
// high limit wins when the two conflict. area then ends at the bar.
void ClampAlong(const Axis& a, CRect& area, CRect& bar, int s, int m)
{
    bar.*a.lo = std::max<LONG>(bar.*a.lo, area.*a.lo + m);
    bar.*a.hi = bar.*a.lo + s;
    area.*a.lo = bar.*a.hi;
    bar.*a.hi = std::min<LONG>(bar.*a.hi, area.*a.hi - m);
    bar.*a.lo = bar.*a.hi - s;
    area.*a.hi = bar.*a.lo;
}

// A collapsed bar against the client's low (side 0) or high edge.
void CollapseAlong(const Axis& a, const CRect& c, bool low, CRect& area, CRect& bar, int s)
{
    if (low) {
        bar.*a.lo = c.*a.lo;
        bar.*a.hi = c.*a.lo + s;
        area.*a.lo = bar.*a.hi;
    } else {
        bar.*a.lo = c.*a.hi - s;
        bar.*a.hi = c.*a.hi;
        area.*a.lo = c.*a.hi;
    }
    area.*a.hi = bar.*a.lo;
}

}  // namespace

IMPLEMENT_DYNAMIC(CQorSplitterBar, CExtLabel)

BEGIN_MESSAGE_MAP(CQorSplitterBar, CExtLabel)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CQorSplitterBar::CQorSplitterBar(BOOL vertical) : m_bVertical(vertical), m_clrDraw(QorGetSysColor(COLOR_BTNFACE)) {}

CQorSplitterBar::~CQorSplitterBar()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

void CQorSplitterBar::SetSplitterSize(const CSize& size)
{
    m_size = size;
    RecalcLayout();
}

BOOL CQorSplitterBar::BindWithControl(CWnd* parent, DWORD id)
{
    if (parent == nullptr)
        return FALSE;
    m_pParent = parent;
    if (!GetSafeHwnd() && !SubclassDlgItem(id, parent))
        return FALSE;
    ModifyStyle(0, SS_NOTIFY);
    return TRUE;
}

void CQorSplitterBar::Unbind()
{
    DetachAllPanes();
    if (GetSafeHwnd())
        UnsubclassWindow();
}

BOOL CQorSplitterBar::Attach(CWnd* pane, e_Pane_t position)
{
    if (pane == nullptr)
        return FALSE;
    if (position == PANE_1)
        m_pPane1 = pane;
    else if (position == PANE_2)
        m_pPane2 = pane;
    else
        return FALSE;
    return TRUE;
}

BOOL CQorSplitterBar::Attach(DWORD id, e_Pane_t position)
{
    return m_pParent ? Attach(m_pParent->GetDlgItem(static_cast<int>(id)), position) : FALSE;
}

BOOL CQorSplitterBar::Detach(CWnd*, e_Pane_t position)
{
    if (position == PANE_1)
        m_pPane1 = nullptr;
    else if (position == PANE_2)
        m_pPane2 = nullptr;
    return FALSE;
}

BOOL CQorSplitterBar::Detach(DWORD id, e_Pane_t position)
{
    return m_pParent ? Detach(m_pParent->GetDlgItem(static_cast<int>(id)), position) : FALSE;
}

BOOL CQorSplitterBar::DetachAllPanes()
{
    m_pPane1 = m_pPane2 = nullptr;
    return TRUE;
}

CWnd* CQorSplitterBar::GetPane(e_Pane_t position) const
{
    return position == PANE_1 ? m_pPane1 : position == PANE_2 ? m_pPane2 : nullptr;
}

CRect CQorSplitterBar::GetRectInParent() const { return RectIn(this, m_pParent ? m_pParent : GetParent()); }

void CQorSplitterBar::RecalcLayout()
{
    if (!GetSafeHwnd())
        return;
    if (IsVertical())
        RecalcLayoutV();
    else
        RecalcLayoutH();
}

void CQorSplitterBar::RecalcLayoutV()
{
    if (!GetSafeHwnd() || m_pParent == nullptr)
        return;
    const CRect b = GetRectInParent();
    CRect c;
    m_pParent->GetClientRect(&c);
    MovePane(m_pPane1, c.left, b.top, b.left, b.bottom);
    MovePane(m_pPane2, b.right, b.top, c.right, b.bottom);
}

void CQorSplitterBar::RecalcLayoutH()
{
    if (!GetSafeHwnd() || m_pParent == nullptr)
        return;
    const CRect b = GetRectInParent();
    CRect c;
    m_pParent->GetClientRect(&c);
    MovePane(m_pPane1, b.left, c.top, b.right, b.top);
    MovePane(m_pPane2, b.left, b.bottom, b.right, c.bottom);
}

void CQorSplitterBar::AdjustRect(CRect& area, CRect& bar)
{
    if (IsVertical())
        AdjustRectV(area, bar);
    else
        AdjustRectH(area, bar);
}

void CQorSplitterBar::AdjustRectV(CRect& area, CRect& bar) { AdjustAlong(true, area, bar); }

void CQorSplitterBar::AdjustRectH(CRect& area, CRect& bar) { AdjustAlong(false, area, bar); }

void CQorSplitterBar::AdjustAlong(bool vertical, CRect& area, CRect& bar)
{
    const Axis& a = vertical ? kAlongX : kAlongY;
    const int s = vertical ? GetSplitterSize().cx : GetSplitterSize().cy;
    if (!IsMinimized()) {
        ClampAlong(a, area, bar, s, vertical ? m_margin.cx : m_margin.cy);
        return;
    }
    CRect c;
    if (m_pParent)
        m_pParent->GetClientRect(&c);
    CollapseAlong(a, c, m_eOrientation == ORIENT_PANE_1, area, bar, s);
}

void CQorSplitterBar::MoveWindowTo(CRect& bar)
{
    if (IsVertical())
        MoveWindowToV(bar);
    else
        MoveWindowToH(bar);
}

void CQorSplitterBar::MoveWindowToV(CRect& r) { MoveAlong(true, r); }

void CQorSplitterBar::MoveWindowToH(CRect& r) { MoveAlong(false, r); }

void CQorSplitterBar::MoveAlong(bool vertical, CRect& r)
{
    if (!GetSafeHwnd() || m_pParent == nullptr)
        return;
    const Axis& a = vertical ? kAlongX : kAlongY;
    CRect c;
    m_pParent->GetClientRect(&c);
    const CRect now = GetRectInParent();
    CRect first(r), second(r);
    first.*a.lo = c.*a.lo;
    first.*a.hi = r.*a.lo;
    second.*a.lo = r.*a.hi;
    second.*a.hi = c.*a.hi;
    auto movePane1 = [&] { MovePane(m_pPane1, first.left, first.top, first.right, first.bottom); };
    auto movePane2 = [&] { MovePane(m_pPane2, second.left, second.top, second.right, second.bottom); };
    // The pane that shrinks goes first, so the panes never overlap the bar.
    if (r.*a.lo < now.*a.lo) {
        movePane1();
        MoveWindow(&r, TRUE);
        movePane2();
    } else {
        movePane2();
        MoveWindow(&r, TRUE);
        movePane1();
    }
}

void CQorSplitterBar::RecomputePercent()
{
    CWnd* owner = GetOwner();
    if (owner == nullptr || !owner->GetSafeHwnd())
        return;
    CRect client;
    owner->GetClientRect(&client);
    const CRect bar = RectIn(this, owner);
    const double whole = IsVertical() ? client.right : client.bottom;
    if (whole > 0)
        m_dPercent = (IsVertical() ? bar.right : bar.bottom) / whole;
}

void CQorSplitterBar::Init(int position, int minimized, double percent)
{
    if (m_pParent == nullptr || !GetSafeHwnd())
        return;
    CRect c;
    m_pParent->GetClientRect(&c);
    if (percent != 0)
        m_dPercent = percent;
    const int lo = IsVertical() ? c.left + m_margin.cx : c.top + m_margin.cy;
    const int hi = IsVertical() ? c.right - m_margin.cx : c.bottom - m_margin.cy;
    if (!minimized && (position == 0 || position < lo || position > hi))
        return;
    CRect b = GetRectInParent();
    if (IsVertical())
        b.OffsetRect(position - b.left, 0);
    else
        b.OffsetRect(0, position - b.top);
    if (minimized) {
        if (IsVertical()) {
            b.right = static_cast<LONG>(std::trunc(c.right * m_dPercent));
            b.left = b.right - GetSplitterSize().cx;
        } else {
            b.bottom = static_cast<LONG>(std::trunc(c.bottom * m_dPercent));
            b.top = b.bottom - GetSplitterSize().cy;
        }
    }
    MoveWindow(&b, TRUE);
    RecalcLayout();
    if (minimized)
        Toggle();
}

BOOL CQorSplitterBar::Save(boost::intrusive_ptr<CQorPropertyBag> bag)
{
    if (!bag)
        return FALSE;
    auto put = [&](int id, const wchar_t* name, const wchar_t* description, CQorValue* value) {
        boost::intrusive_ptr<CQorValue> owned(value);
        if (auto p = QorCreateSettingsProp(bag, id, name, description, QOR_PROPERTY_FLAG_HIDDEN))
            p->SetPropValue(owned);
    };
    put(kPropMinMax, L"SplitterMinMax", L"SplitterMinMax", new CQorValueSimple(m_bMinimized ? 1 : 0));
    if (!IsMinimized())
        RecomputePercent();
    put(kPropPercent, L"SplitterPercent", L"SplitterPercent", new CQorValueSimple(m_dPercent));
    const CRect b = GetSafeHwnd() ? GetRectInParent() : CRect();
    put(kPropPos, L"SplitterPos", L"Splitter Pos", new CQorValueSimple(static_cast<int>(IsVertical() ? b.left : b.top)));
    return TRUE;
}

BOOL CQorSplitterBar::Load(boost::intrusive_ptr<CQorPropertyBag> bag)
{
    if (!bag)
        return FALSE;
    int minimized = 1;
    double percent = 1.0;
    int position = 0;
    bag->GetIntValue(kPropMinMax, minimized);
    bag->GetDoubleValue(kPropPercent, percent);
    bag->GetIntValue(kPropPos, position);
    Init(position, minimized, percent);
    return TRUE;
}

BOOL CQorSplitterBar::GetMouseClipRect(RECT* clip, CPoint point)
{
    return IsVertical() ? GetMouseClipRectV(clip, point) : GetMouseClipRectH(clip, point);
}

BOOL CQorSplitterBar::GetMouseClipRectV(RECT* clip, CPoint point) { return ClipAlong(true, clip, point); }

BOOL CQorSplitterBar::GetMouseClipRectH(RECT* clip, CPoint point) { return ClipAlong(false, clip, point); }

BOOL CQorSplitterBar::ClipAlong(bool vertical, RECT* clip, CPoint point)
{
    if (m_pParent == nullptr || clip == nullptr)
        return FALSE;
    const Axis& a = vertical ? kAlongX : kAlongY;
    CRect b;
    GetWindowRect(&b);
    CRect c;
    m_pParent->GetClientRect(&c);
    m_pParent->ClientToScreen(&c);
    CRect p1(c), p2(c);
    if (m_pPane1 && m_pPane1->GetSafeHwnd())
        m_pPane1->GetWindowRect(&p1);
    if (m_pPane2 && m_pPane2->GetSafeHwnd())
        m_pPane2->GetWindowRect(&p2);
    // margin.cx guards the first pane and margin.cy the second.
    const int lo = std::max(c.*a.lo + m_margin.cx, p1.*a.lo + m_margin.cx);
    const int hi = std::min(c.*a.hi - m_margin.cy, p2.*a.hi - m_margin.cy);
    if (lo >= hi)
        return FALSE;
    CRect r(b);
    r.*a.lo = point.*a.at + lo;
    r.*a.hi = point.*a.at + hi - (b.*a.hi - b.*a.lo) + 1;
    *clip = r;
    return TRUE;
}

void CQorSplitterBar::LButtonDownV(UINT, CPoint point) { StartDrag(true, point); }

void CQorSplitterBar::LButtonDownH(UINT, CPoint point) { StartDrag(false, point); }

void CQorSplitterBar::StartDrag(bool vertical, CPoint point)
{
    CRect clip;
    if (::GetCapture() != nullptr || !GetMouseClipRect(&clip, point))
        return;
    const Axis& a = vertical ? kAlongX : kAlongY;
    // The range of the bar's leading edge in screen coordinates.
    m_dragLo = clip.*a.lo - point.*a.at;
    m_dragHi = clip.*a.hi - 1 - point.*a.at;
    m_dragRect = GetRectInParent();
    CPoint screen(point);
    ClientToScreen(&screen);
    m_dragStart = screen;
    m_dragOffset = 0;
    m_bDragging = TRUE;
    SetCapture();
    InvertDragRect(0);
}

void CQorSplitterBar::InvertDragRect(int offset)
{
    CRect r(m_dragRect);
    if (IsVertical())
        r.OffsetRect(offset, 0);
    else
        r.OffsetRect(0, offset);
    if (CWnd* parent = GetParent())
        parent->ClientToScreen(&r);
    InvertSplitterDragRect(r);
}

void CQorSplitterBar::OnLButtonDown(UINT flags, CPoint point)
{
    if (IsMinimized() || !AllowResizeCursor()) {
        Default();
        return;
    }
    if (IsVertical())
        LButtonDownV(flags, point);
    else
        LButtonDownH(flags, point);
}

void CQorSplitterBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging) {
        Default();
        return;
    }
    CPoint screen(point);
    ClientToScreen(&screen);
    CRect window;
    GetWindowRect(&window);
    // Where the leading edge would go, held inside the clip range. The bar
    // stays where it is until the release; its outline follows the mouse.
    const int startEdge = IsVertical() ? m_dragStart.x : m_dragStart.y;
    const int mouse = IsVertical() ? screen.x : screen.y;
    const int barEdge = IsVertical() ? window.left : window.top;
    const int edge = std::clamp(barEdge + (mouse - startEdge), m_dragLo, std::max(m_dragLo, m_dragHi));
    if (edge - barEdge == m_dragOffset)
        return;
    InvertDragRect(m_dragOffset);
    m_dragOffset = edge - barEdge;
    InvertDragRect(m_dragOffset);
}

void CQorSplitterBar::EndDrag(bool apply)
{
    if (!m_bDragging || m_bEnding)
        return;
    m_bEnding = true;
    m_bDragging = FALSE;
    InvertDragRect(m_dragOffset);
    if (::GetCapture() == GetSafeHwnd())
        ReleaseCapture();
    // The panes and the bar move together (the shrinking side first).
    CRect shifted(m_dragRect);
    if (IsVertical())
        shifted.OffsetRect(m_dragOffset, 0);
    else
        shifted.OffsetRect(0, m_dragOffset);
    if (apply && m_dragOffset != 0)
        MoveWindowTo(shifted);
    m_dragOffset = 0;
    m_bEnding = false;
}

void CQorSplitterBar::OnLButtonUp(UINT, CPoint)
{
    if (m_bDragging)
        EndDrag(true);
    else
        Default();
}

void CQorSplitterBar::OnRButtonDown(UINT, CPoint)
{
    if (m_bDragging)
        EndDrag(true);
    else
        Default();
}

void CQorSplitterBar::OnKeyDown(UINT key, UINT, UINT)
{
    if (m_bDragging) {
        if (key == VK_ESCAPE)
            EndDrag(true);
        return;
    }
    Default();
}

void CQorSplitterBar::OnCaptureChanged(CWnd* wnd)
{
    if (m_bDragging && (wnd == nullptr || wnd->GetSafeHwnd() != GetSafeHwnd()))
        EndDrag(true);
    Default();
}

BOOL CQorSplitterBar::OnSetCursor(CWnd*, UINT, UINT)
{
    if (AllowResizeCursor() && !IsMinimized()) {
        ::SetCursor(IsVertical() ? GetSplitterCursorWE() : GetSplitterCursorNS());
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

int CQorSplitterBar::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    InitSplitterCursors();
    return 0;
}

void CQorSplitterBar::PreSubclassWindow()
{
    InitSplitterCursors();
    CExtLabel::PreSubclassWindow();
}

CRect CQorSplitterBar::GetLinesRect() const
{
    CRect r;
    GetClientRect(&r);
    if (IsVertical()) {
        r.left = r.left + (r.right - r.left) / 2 - 2;
        r.right = r.left + 4;
    } else {
        r.top = r.top + (r.bottom - r.top) / 2 - 1;
        r.bottom = r.top + 4;
    }
    return r;
}

void CQorSplitterBar::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    switch (m_eDrawType) {
    case DRAW_SOLID: {
        CExtMemoryDC mem(&dc, &r);
        mem.FillSolidRect(&r, m_clrDraw);
        break;
    }
    case DRAW_GRIP: PaintSplitterBar(this, &dc, IsHorizontal(), IsMinimized()); break;
    case DRAW_LINES: {
        dc.FillSolidRect(&r, QorGetSysColor(COLOR_BTNHIGHLIGHT));
        const COLORREF c = QorGetSysColor(1033);
        if (IsVertical()) {
            dc.FillSolidRect(r.left, r.top, 2, r.Height(), c);
            dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), c);
        } else {
            dc.FillSolidRect(r.left, r.top, r.Width(), 2, c);
            dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, c);
        }
        break;
    }
    case DRAW_PAGE_NAVIGATOR: dc.FillSolidRect(&r, m_clrDraw); break;
    default: {
        dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        r.DeflateRect(1, 1);
        CPen pen(PS_SOLID, 1, RGB(200, 200, 200));
        CBrush brush(RGB(200, 220, 220));
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.Rectangle(&r);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        break;
    }
    }
}

void CQorSplitterBar::SetDrawingType(e_Draw_t type)
{
    m_eDrawType = type;
    if (GetSafeHwnd())
        Invalidate();
}

void CQorSplitterBar::SetDrawColor(COLORREF color)
{
    m_clrDraw = color;
    if (GetSafeHwnd())
        Invalidate();
}

void CQorSplitterBar::SetDrawColorIdx(int index)
{
    m_nDrawColorIdx = index;
    m_clrDraw = QorGetSysColor(index);
    if (GetSafeHwnd())
        Invalidate();
}

void CQorSplitterBar::PmBridge_OnPaintManagerChanged(CExtPaintManager* manager)
{
    if (m_nDrawColorIdx >= 0)
        m_clrDraw = QorGetSysColor(m_nDrawColorIdx);
    CExtPmBridge::PmBridge_OnPaintManagerChanged(manager);
}

// --- the min/max bar

IMPLEMENT_DYNCREATE(CQorMinMaxSplitterBar, CQorSplitterBar)

BEGIN_MESSAGE_MAP(CQorMinMaxSplitterBar, CQorSplitterBar)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CQorMinMaxSplitterBar::CQorMinMaxSplitterBar(BOOL vertical) : CQorSplitterBar(vertical)
{
    m_margin = CSize(200, 200);
    m_size = CSize(9, 9);
    m_eDrawType = DRAW_GRIP;
}

CQorMinMaxSplitterBar::~CQorMinMaxSplitterBar() = default;

CSize CQorMinMaxSplitterBar::GetSplitterSize() const
{
    if (!IsMinimized())
        return m_size;
    return IsVertical() ? CSize(2 * m_size.cx, m_size.cy) : CSize(m_size.cx, 2 * m_size.cy);
}

UINT CQorMinMaxSplitterBar::GetIcon() const
{
    const bool towardsFirst = (m_eOrientation == ORIENT_PANE_1) != (IsMinimized() != FALSE);
    if (IsVertical())
        return towardsFirst ? IDI_QOR_SPLITTER_LEFT : IDI_QOR_SPLITTER_RIGHT;
    return towardsFirst ? IDI_QOR_SPLITTER_UP : IDI_QOR_SPLITTER_DOWN;
}

void CQorMinMaxSplitterBar::SetIcon(UINT id)
{
    if (!m_button.GetSafeHwnd())
        return;
    m_button.SetAlign(9);
    m_button.SetIcon(id);
}

void CQorMinMaxSplitterBar::SetOrientation(e_Orientation_t side)
{
    m_eOrientation = side;
    if (m_button.GetSafeHwnd())
        SetIcon(GetIcon());
}

BOOL CQorMinMaxSplitterBar::AllowResizeCursor()
{
    if (!m_button.GetSafeHwnd() || !m_button.IsWindowVisible())
        return TRUE;
    CRect client;
    GetClientRect(&client);
    CRect band;
    m_button.GetWindowRect(&band);
    ScreenToClient(&band);
    if (IsVertical()) {
        band.left = client.left;
        band.right = client.right;
    } else {
        band.top = client.top;
        band.bottom = client.bottom;
    }
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    return band.PtInRect(cursor) ? FALSE : TRUE;
}

void CQorMinMaxSplitterBar::Toggle()
{
    CWnd* owner = GetOwner();
    if (owner == nullptr || !owner->GetSafeHwnd())
        return;
    CRect p;
    owner->GetClientRect(&p);
    CRect b = RectIn(this, owner);
    CRect target;
    if (!m_bMinimized) {
        RecomputePercent();
        m_bMinimized = TRUE;
        SetIcon(GetIcon());
        const int w = IsVertical() ? GetSplitterSize().cx : b.Width();
        const int h = IsVertical() ? b.Height() : GetSplitterSize().cy;
        if (m_eOrientation == ORIENT_PANE_1)
            target = IsVertical() ? CRect(p.left, p.top, p.left + w, p.bottom) : CRect(p.left, p.top, p.right, p.top + h);
        else
            target = IsVertical() ? CRect(p.right - w, b.top, p.right, b.bottom)
                                  : CRect(p.right - w, p.bottom - h, p.right, p.bottom);
    } else {
        m_bMinimized = FALSE;
        SetIcon(GetIcon());
        const Axis& ax = IsVertical() ? kAlongX : kAlongY;
        const int size = IsVertical() ? GetSplitterSize().cx : GetSplitterSize().cy;
        const int m = IsVertical() ? m_margin.cx : m_margin.cy;
        const LONG far = p.*ax.hi;
        target = b;
        target.*ax.hi = static_cast<LONG>(std::trunc(far * m_dPercent));
        target.*ax.lo = static_cast<LONG>(std::trunc(far * m_dPercent - size));
        auto raise = [&] {
            if (target.*ax.lo < p.*ax.lo + m) {
                target.*ax.lo = p.*ax.lo + m;
                target.*ax.hi = target.*ax.lo + size;
            }
        };
        auto lower = [&] {
            if (target.*ax.hi > far - m) {
                target.*ax.hi = far - m;
                target.*ax.lo = target.*ax.hi - size;
            }
        };
        if (m_eOrientation == ORIENT_PANE_1) {
            raise();
            lower();
        } else {
            lower();
            raise();
        }
    }
    MoveWindow(&target, TRUE);
    RecalcLayout();
}

int CQorMinMaxSplitterBar::OnCreate(LPCREATESTRUCT create)
{
    if (CQorSplitterBar::OnCreate(create) == -1)
        return -1;
    const UINT id = IsVertical() ? 1026 : 1027;
    if (!m_button.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id))
        return -1;
    SetIcon(GetIcon());
    return 0;
}

BOOL CQorMinMaxSplitterBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if ((id == 1026 || id == 1027) && HIWORD(wParam) == BN_CLICKED) {
        OnBnClickedButtonSplitter();
        return TRUE;
    }
    return CQorSplitterBar::OnCommand(wParam, lParam);
}

void CQorMinMaxSplitterBar::OnPaint()
{
    CPaintDC dc(this);
    PaintSplitterBar(this, &dc, !IsVertical(), IsMinimized());
}

void CQorMinMaxSplitterBar::OnSize(UINT, int, int)
{
    Default();
    if (!m_button.GetSafeHwnd())
        return;
    CRect c;
    GetClientRect(&c);
    CRect r;
    if (IsVertical()) {
        const int right = IsMinimized() ? c.left + c.Width() / 2 : c.right;
        const int mid = c.top + c.Height() / 2;
        r = CRect(c.left + 1, mid - 21, right - 1, mid + 21);
    } else {
        const int bottom = IsMinimized() ? c.top + c.Height() / 2 : c.bottom;
        const int mid = c.left + c.Width() / 2;
        r = CRect(mid - 21, c.top + 1, mid + 21, bottom - 1);
    }
    m_button.MoveWindow(&r, TRUE);
    m_button.Invalidate();
}
