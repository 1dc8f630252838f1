#include "uiparts/drawing/drawtool.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/msgmap.h"

namespace {

long Trunc(double v) { return static_cast<long>(std::trunc(v)); }

}  // namespace

// --- the base tool

CDrawTool::CDrawTool(const CDrawTool& other)
    : CReferenceCount(),
      m_pOwner(other.m_pOwner),
      m_pScrollers(other.m_pScrollers),
      m_root(other.m_root),
      m_bCapture(other.m_bCapture),
      m_bTracked(other.m_bTracked)
{
}

CDrawTool::~CDrawTool() = default;

long CDrawTool::HandleEvents(UINT message, WPARAM wParam, LPARAM lParam, CRectCollection& dirty)
{
    if (message == WM_ACTIVATE || message == WM_KILLFOCUS)
        return HandleKillFocus(dirty);
    if (message >= 0x100 && message <= 0x109)
        return HandleKeyEvent(message, wParam, lParam, dirty);
    if (message == WM_MOUSEMOVE) {
        if (m_pOwner && m_pOwner->GetSafeHwnd()) {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            if (::WindowFromPoint(cursor) != m_pOwner->GetSafeHwnd()) {
                m_bTracked = 0;
            } else if (!m_bTracked) {
                m_bTracked = 1;
                TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_pOwner->GetSafeHwnd(), 0};
                ::TrackMouseEvent(&track);
            }
        }
        return HandleMouseEvent(message, wParam, lParam, dirty);
    }
    if (message >= 0x201 && message <= 0x20E)
        return HandleMouseEvent(message, wParam, lParam, dirty);
    if (message == WM_CAPTURECHANGED)
        return HandleCaptureChanged(lParam, dirty);
    if (message == WM_MOUSELEAVE) {
        m_bTracked = 0;
        return HandleMouseEvent(message, wParam, lParam, dirty);
    }
    return 1;
}

long CDrawTool::HandleMouseEvent(UINT message, WPARAM, LPARAM, CRectCollection& dirty)
{
    if (message == WM_LBUTTONUP)
        ReleaseCapture(dirty);
    return 1;
}

long CDrawTool::HandleKeyEvent(UINT, WPARAM, LPARAM, CRectCollection&) { return 1; }

long CDrawTool::HandleCaptureChanged(LPARAM lParam, CRectCollection& dirty)
{
    if (m_pOwner && reinterpret_cast<HWND>(lParam) == m_pOwner->GetSafeHwnd())
        return 1;
    return !ReleaseCapture(dirty);
}

long CDrawTool::HandleKillFocus(CRectCollection& dirty) { return !ReleaseCapture(dirty); }

void CDrawTool::SetCapture()
{
    if (m_pOwner == nullptr)
        return;
    m_pOwner->SetCapture();
    m_pOwner->SetFocus();
    m_bCapture = 1;
}

int CDrawTool::ReleaseCapture(CRectCollection&)
{
    if (!m_bCapture)
        return 0;
    m_bCapture = 0;
    if (m_pOwner && ::GetCapture() == m_pOwner->GetSafeHwnd())
        ::ReleaseCapture();
    return 1;
}

void CDrawTool::AddDirtyRects(const CDrawObjectArray& objects, CRectCollection& dirty, CSize offset,
                              const CRect& inflation)
{
    for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
        CRect r = objects[i]->GetObjectViewRect();
        r.NormalizeRect();
        r.OffsetRect(offset);
        r.left -= inflation.left;
        r.top -= inflation.top;
        r.right += inflation.right;
        r.bottom += inflation.bottom;
        dirty.AddRect(r);
    }
}

// --- the selection

int CDrawObjectSelection::GetObjectIndex(const CDrawObject* object) const
{
    for (INT_PTR i = 0; i < m_objects.GetSize(); ++i)
        if (m_objects[i].get() == object)
            return static_cast<int>(i);
    return -1;
}

int CDrawObjectSelection::AddObject(const CDrawObjectPtr& object, CRectCollection& dirty)
{
    if (!object || HasObject(object.get()) || !object->AllowSelect())
        return 0;
    m_objects.Add(object);
    object->SetSelected(1, dirty);
    return 1;
}

int CDrawObjectSelection::RemoveObject(const CDrawObjectPtr& object, CRectCollection& dirty)
{
    const int index = GetObjectIndex(object.get());
    if (index < 0)
        return 0;
    object->SetSelected(0, dirty);
    m_objects.RemoveAt(index);
    return 1;
}

void CDrawObjectSelection::Empty(CRectCollection& dirty)
{
    for (INT_PTR i = 0; i < m_objects.GetSize(); ++i) {
        CDrawObjectArray changed;
        m_objects[i]->SetHighlightPart(0, changed);
        for (INT_PTR k = 0; k < changed.GetSize(); ++k)
            dirty.AddRect(changed[k]->GetObjectViewRect());
        m_objects[i]->SetSelected(0, dirty);
    }
    m_objects.RemoveAll();
}

int CDrawObjectSelection::MoveBy(double dx, double dy, CRectCollection& dirty)
{
    int moved = 0;
    for (INT_PTR i = 0; i < m_objects.GetSize(); ++i) {
        const CRect before = m_objects[i]->GetObjectViewRect();
        if (m_objects[i]->MoveBy(dx, dy)) {
            dirty.AddRect(before);
            moved = 1;
        }
        dirty.AddRect(m_objects[i]->GetObjectViewRect());
    }
    return moved;
}

CRect CDrawObjectSelection::GetBoundingRect() const
{
    if (m_objects.GetSize() == 0)
        return CRect(0, 0, 0, 0);
    CDoubleRect all = m_objects[0]->GetObjectRect();
    for (INT_PTR i = 1; i < m_objects.GetSize(); ++i)
        all.UnionRect(all, m_objects[i]->GetObjectRect());
    return CRect(Trunc(all.left + 0.5), Trunc(all.top + 0.5), Trunc(all.right + 0.5), Trunc(all.bottom + 0.5));
}

// --- the selection tool

CDrawToolSelection::CDrawToolSelection(CWnd* owner) : CDrawTool(owner)
{
    static const WORD kRows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    m_pattern.CreateBitmap(8, 8, 1, 1, kRows);
    m_brush.CreatePatternBrush(&m_pattern);
    m_pen.CreatePen(PS_SOLID, 1, RGB(51, 153, 255));
}

CDrawToolSelection::~CDrawToolSelection()
{
    CRectCollection ignored;
    m_selection.Empty(ignored);
}

CDoublePoint CDrawToolSelection::SourceOf(LPARAM lParam) const
{
    const double x = static_cast<short>(LOWORD(lParam));
    const double y = static_cast<short>(HIWORD(lParam));
    return m_root ? CDoublePoint(m_root->ViewToSourceX(x), m_root->ViewToSourceY(y)) : CDoublePoint(x, y);
}

int CDrawToolSelection::ToggleSelection(const CDrawObjectPtr& object, CRectCollection& dirty)
{
    if (m_selection.HasObject(object.get()))
        return m_selection.RemoveObject(object, dirty);
    if (!m_selection.AddObject(object, dirty))
        return 0;
    dirty.AddRect(object->GetObjectViewRect());
    return 1;
}

int CDrawToolSelection::SelectObjectFromViewPoint(CPoint point, int toggle, CRectCollection& dirty)
{
    if (!m_root)
        return 0;
    CDrawObjectPtr o = m_root->GetObjFromViewPoint(point, m_nLookupFlags);
    if (toggle)
        return o ? ToggleSelection(o, dirty) : 0;
    if (o) {
        if (m_selection.HasObject(o.get()))
            return 0;
        m_selection.Empty(dirty);
        m_selection.AddObject(o, dirty);
        return 1;
    }
    if (m_selection.GetCount() == 0)
        return 0;
    m_selection.Empty(dirty);
    return 1;
}

long CDrawToolSelection::HandleMouseEvent(UINT message, WPARAM wParam, LPARAM lParam, CRectCollection& dirty)
{
    if (!m_root)
        return 1;
    const CDoublePoint source = SourceOf(lParam);
    const CPoint view(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    const bool shift = (wParam & MK_SHIFT) != 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        SetCapture();
        m_press = source;
        m_last = source;
        SelectObjectFromViewPoint(view, shift, dirty);
        return 0;
    case WM_LBUTTONUP:
        if (m_nOperation != OP_NONE) {
            DragDropOperationEnd(source, 0, dirty);
            return 0;
        }
        if (!m_bCapture)
            return 0;
        // A shift-click toggled on the press already.
        if (!shift)
            SelectObjectFromViewPoint(view, 0, dirty);
        CDrawTool::ReleaseCapture(dirty);
        return 0;
    case WM_MOUSEMOVE: {
        bool started = false;
        if ((wParam & MK_LBUTTON) && m_bCapture && m_nOperation != OP_NONE) {
            DragDropOperationMove(source, dirty);
        } else if ((wParam & MK_LBUTTON) && m_nOperation == OP_NONE) {
            if (shift) {
                if (CDrawObjectPtr o = m_root->GetObjFromSourcePoint(m_press, 0))
                    m_selection.AddObject(o, dirty);
                else
                    m_selection.Empty(dirty);
            }
            if (m_bCapture) {
                DragDropOperationStart(m_last, dirty);
                started = m_nOperation != OP_NONE;
            }
        }
        m_last = source;
        if (!started)
            DragDropHighlight(m_last, dirty);
        return 0;
    }
    case WM_MOUSEWHEEL: return m_bCapture && m_nOperation != OP_NONE ? 0 : 1;
    case WM_MOUSELEAVE: {
        CDrawObjectArray changed;
        m_root->HighlightObjects(CDrawObjectArray(), 0, changed);
        AddDirtyRects(changed, dirty, CSize(0, 0), CRect(0, 0, 0, 0));
        return 0;
    }
    default: return 0;
    }
}

long CDrawToolSelection::HandleKeyEvent(UINT message, WPARAM wParam, LPARAM, CRectCollection& dirty)
{
    if (!m_root || message != WM_KEYDOWN)
        return 1;
    if (m_nOperation != OP_NONE && wParam != VK_ESCAPE)
        return 1;
    const CSize view = m_root->GetDisplayContext() ? m_root->GetDisplayContext()->GetViewSize() : CSize(0, 0);
    auto nudge = [&](double dx, double dy, auto outside) -> long {
        if (!MoveSelection(dx, dy, dirty))
            return 1;
        return outside(m_selection.GetBoundingRect()) ? 1 : 0;
    };
    switch (wParam) {
    case VK_ESCAPE:
        if (!m_bCapture)
            return 1;
        ReleaseCapture(dirty);
        return 0;
    case VK_LEFT:
        return nudge(m_root->GetDisplayContext() ? m_root->GetDisplayContext()->ViewToSourceSizeX(-m_nKeyStepX)
                                                 : -m_nKeyStepX,
                     0, [&](const CRect& r) { return m_root->SourceToViewX(r.left) < 0; });
    case VK_RIGHT:
        return nudge(m_root->GetDisplayContext() ? m_root->GetDisplayContext()->ViewToSourceSizeX(m_nKeyStepX)
                                                 : m_nKeyStepX,
                     0, [&](const CRect& r) { return m_root->SourceToViewX(r.right) > view.cx; });
    case VK_UP:
        return nudge(0,
                     m_root->GetDisplayContext() ? m_root->GetDisplayContext()->ViewToSourceSizeY(-m_nKeyStepY)
                                                 : -m_nKeyStepY,
                     [&](const CRect& r) { return m_root->SourceToViewY(r.top) < 0; });
    case VK_DOWN:
        return nudge(0,
                     m_root->GetDisplayContext() ? m_root->GetDisplayContext()->ViewToSourceSizeY(m_nKeyStepY)
                                                 : m_nKeyStepY,
                     [&](const CRect& r) { return m_root->SourceToViewY(r.bottom) > view.cy; });
    case VK_DELETE:
        DeleteSelection();
        m_selection.Empty(dirty);
        return 0;
    default: return 1;
    }
}

int CDrawToolSelection::ReleaseCapture(CRectCollection& dirty)
{
    DragDropOperationEnd(m_last, 1, dirty);
    return CDrawTool::ReleaseCapture(dirty);
}

HCURSOR CDrawToolSelection::DragDropGetCursor(int operation)
{
    if (operation == OP_MOVE)
        return ::LoadCursor(nullptr, MAKEINTRESOURCEW(32646));
    if (operation == OP_BAND)
        return ::LoadCursor(nullptr, MAKEINTRESOURCEW(32515));
    return nullptr;
}

void CDrawToolSelection::GetMoveDeltaPos(double& dx, double& dy)
{
    dx = m_last.x - m_press.x;
    dy = m_last.y - m_press.y;
}

CSize CDrawToolSelection::TrackerOffset()
{
    double dx = 0, dy = 0;
    GetMoveDeltaPos(dx, dy);
    const auto& c = m_root ? m_root->GetDisplayContext() : nullptr;
    if (!c)
        return CSize(Trunc(dx), Trunc(dy));
    return CSize(Trunc(dx * c->GetScaleX()), Trunc(dy * c->GetScaleY()));
}

CRect CDrawToolSelection::BandViewRect(CDoublePoint a, CDoublePoint b) const
{
    CDoubleRect r(a, b);
    r.NormalizeRect();
    if (m_root && m_root->GetDisplayContext())
        m_root->GetDisplayContext()->SourceToViewRect(r);
    CRect out(Trunc(std::min(r.left, r.right) + 0.5), Trunc(std::min(r.top, r.bottom) + 0.5),
              Trunc(std::max(r.left, r.right) + 0.5), Trunc(std::max(r.top, r.bottom) + 0.5));
    return out;
}

void CDrawToolSelection::DragDropOperationStart(CDoublePoint point, CRectCollection& dirty)
{
    if (m_nOperation != OP_NONE)
        return;
    m_nOperation = DragDropGetOperation(point);
    if (m_nOperation == OP_NONE)
        return;
    if (HCURSOR cursor = DragDropGetCursor(m_nOperation))
        ::SetCursor(cursor);
    m_last = point;
    DDOperationMoveTracker(point, dirty);
}

void CDrawToolSelection::DDOperationMoveTracker(CDoublePoint point, CRectCollection& dirty)
{
    if (m_nOperation == OP_MOVE) {
        AddDirtyRects(m_selection.GetObjects(), dirty, TrackerOffset(), m_inflation);
        m_last = point;
        AddDirtyRects(m_selection.GetObjects(), dirty, TrackerOffset(), m_inflation);
    } else if (m_nOperation == OP_BAND) {
        dirty.AddRect(BandViewRect(m_press, m_last));
        m_last = point;
        dirty.AddRect(BandViewRect(m_press, m_last));
    }
}

void CDrawToolSelection::DragDropOperationMove(CDoublePoint point, CRectCollection& dirty)
{
    if (point == m_last)
        return;
    DDOperationMoveTracker(point, dirty);
    m_last = point;
    if (m_pScrollers == nullptr || m_pOwner == nullptr || !m_root)
        return;
    CRect client;
    m_pOwner->GetClientRect(&client);
    const double y = m_root->SourceToViewY(point.y);
    const double x = m_root->SourceToViewX(point.x);
    // Near an edge, ask the scrolling window to move by one line (scroll-bar handle 0:
    // the window's own bars).
    if (y < client.top + 10)
        m_pScrollers->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    else if (y > client.bottom - 10)
        m_pScrollers->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    if (x < client.left + 10)
        m_pScrollers->SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    else if (x > client.right - 10)
        m_pScrollers->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
}

void CDrawToolSelection::HighlightList(const CDrawObjectArray& list, CRectCollection& dirty)
{
    CDrawObjectArray changed;
    m_root->HighlightObjects(list, -1, changed);
    AddDirtyRects(changed, dirty, CSize(0, 0), CRect(0, 0, 0, 0));
}

void CDrawToolSelection::DragDropHighlight(CDoublePoint point, CRectCollection& dirty)
{
    if (!m_root)
        return;
    if (m_nOperation == OP_MOVE) {
        HighlightList(m_selection.GetObjects(), dirty);
    } else if (m_nOperation == OP_BAND) {
        CDoubleRect band(m_press, point);
        band.NormalizeRect();
        CDrawObjectArray inside;
        m_root->GetListObjFromSourceRect(band, inside);
        HighlightList(inside, dirty);
    } else {
        DragDropDefaultHighlight(point, dirty);
    }
}

int CDrawToolSelection::DragDropDefaultHighlight(CDoublePoint point, CRectCollection& dirty)
{
    CDrawObjectArray list;
    CDrawObjectPtr o = m_root->GetObjFromSourcePoint(point, 0);
    if (o)
        list.Add(o);
    HighlightList(list, dirty);
    return o ? 1 : 0;
}

int CDrawToolSelection::DragDropOperationCommit(CDoublePoint point, CRectCollection& dirty)
{
    if (m_nOperation == OP_MOVE) {
        double dx = 0, dy = 0;
        GetMoveDeltaPos(dx, dy);
        const auto& c = m_root->GetDisplayContext();
        const CSize offset(c ? Trunc(c->SourceToViewSizeX(dx)) : Trunc(dx), c ? Trunc(c->SourceToViewSizeY(dy)) : Trunc(dy));
        AddDirtyRects(m_selection.GetObjects(), dirty, offset, m_inflation);
        return MoveSelection(dx, dy, dirty);
    }
    if (m_nOperation == OP_BAND) {
        CDoubleRect band(m_press, point);
        band.NormalizeRect();
        CDrawObjectArray inside;
        m_root->GetListObjFromSourceRect(band, inside);
        dirty.AddRect(BandViewRect(m_press, point));
        m_selection.Empty(dirty);
        for (INT_PTR i = 0; i < inside.GetSize(); ++i)
            m_selection.AddObject(inside[i], dirty);
        return 1;
    }
    return 0;
}

void CDrawToolSelection::DragDropOperationEnd(CDoublePoint point, int cancel, CRectCollection& dirty)
{
    if (m_nOperation != OP_NONE) {
        if (!cancel) {
            DragDropOperationCommit(point, dirty);
        } else {
            dirty.Empty();
            const CSize view =
                m_root && m_root->GetDisplayContext() ? m_root->GetDisplayContext()->GetViewSize() : CSize(0, 0);
            dirty.AddRect(CRect(0, 0, view.cx, view.cy));
        }
        m_nOperation = OP_NONE;
        CDrawTool::ReleaseCapture(dirty);
        m_press = m_last = CDoublePoint(0, 0);
        return;
    }
    CDrawTool::ReleaseCapture(dirty);
}

void CDrawToolSelection::DDOperationDrawTracker(CDC* dc)
{
    if (dc == nullptr)
        return;
    if (m_nOperation == OP_MOVE) {
        const CSize offset = TrackerOffset();
        for (INT_PTR i = 0; i < m_selection.GetObjects().GetSize(); ++i) {
            CRect r = m_selection.GetObjects()[i]->GetObjectViewRect();
            r.NormalizeRect();
            r.OffsetRect(offset);
            DrawTrackerRect(dc, r, m_selection.GetObjects()[i].get());
        }
    } else if (m_nOperation == OP_BAND) {
        DrawTrackerRect(dc, BandViewRect(m_press, m_last), nullptr);
    }
}

void CDrawToolSelection::DrawTrackerRect(CDC* dc, CRect rect, CDrawObject* object)
{
    const CSize view = m_root && m_root->GetDisplayContext() ? m_root->GetDisplayContext()->GetViewSize() : CSize(0, 0);
    CRect visible;
    if (!visible.IntersectRect(&rect, CRect(0, 0, view.cx, view.cy)))
        return;
    CPen* oldPen = dc->SelectObject(&m_pen);
    CBrush* oldBrush = dc->SelectObject(&m_brush);
    const COLORREF oldText = dc->SetTextColor(RGB(183, 211, 239));
    const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
    const int oldRop = dc->SetROP2(R2_MASKPEN);
    DrawTracker(dc, rect, visible, object);
    dc->SetROP2(oldRop);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CDrawToolSelection::DrawTracker(CDC* dc, CRect, CRect visible, CDrawObject*)
{
    dc->RoundRect(visible.left, visible.top, visible.right, visible.bottom, 6, 6);
}

// --- the window

CDrawObjectButton::~CDrawObjectButton() = default;

void CDrawObjectButton::SetDrawTool(const boost::intrusive_ptr<CDrawTool>& tool)
{
    m_tool = tool;
    if (m_tool)
        m_tool->SetOwnerWindow(this);
}

void CDrawObjectButton::SetDrawObject(const CDrawObjectPtr& object, int redraw)
{
    m_objects.RemoveAll();
    if (object)
        m_objects.Add(object);
    if (redraw && GetSafeHwnd())
        Redraw(TRUE);
}

void CDrawObjectButton::AddDrawObject(const CDrawObjectPtr& object, int redraw)
{
    m_objects.Add(object);
    if (redraw && GetSafeHwnd())
        Redraw(TRUE);
}

int CDrawObjectButton::ProcessKeyEvent(int key, int&)
{
    if (!m_tool)
        return 0;
    CRectCollection dirty;
    const long result = m_tool->HandleEvents(WM_KEYDOWN, static_cast<WPARAM>(key), 0, dirty);
    if (!dirty.IsEmpty())
        Redraw(dirty.GetRects(), TRUE);
    return result == 0 ? 1 : 0;
}

boost::intrusive_ptr<CDisplayContext> CDrawObjectButton::GetBtnDisplayContext(int index) const
{
    if (m_objects.GetSize() == 0)
        return nullptr;
    if (index < 0 || index >= m_objects.GetSize())
        AfxThrowInvalidArgException();
    return m_objects[index]->GetDisplayContext();
}

void CDrawObjectButton::UpdateSize()
{
    CRect r;
    GetWindowRect(&r);
    for (INT_PTR i = 0; i < m_objects.GetSize(); ++i)
        if (const auto& c = m_objects[i]->GetDisplayContext())
            c->SetViewSize(r.Width(), r.Height());
}

void CDrawObjectButton::Draw(CDC* dc, const CArray<CRect>& rects)
{
    if (m_objects.GetSize() == 0)
        return;
    for (INT_PTR i = 0; i < m_objects.GetSize(); ++i)
        for (INT_PTR k = 0; k < rects.GetSize(); ++k)
            m_objects[i]->DrawRect(dc, rects[k]);
    if (m_tool)
        m_tool->AddDraw(dc);
}

void CDrawObjectButton::Draw(CDC* dc, const CRect&)
{
    if (m_objects.GetSize() == 0)
        return;
    for (INT_PTR i = 0; i < m_objects.GetSize(); ++i)
        m_objects[i]->Draw(dc);
    if (m_tool)
        m_tool->AddDraw(dc);
}

void CDrawObjectButton::RecacheUIObjects()
{
    SetBackgroundColorIdx(GetBackgroundColorIdx(), FALSE);
    for (INT_PTR i = 0; i < m_objects.GetSize(); ++i)
        m_objects[i]->RecacheUIObjects();
}

LRESULT CDrawObjectButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_tool && message != WM_KEYDOWN) {
        CRectCollection dirty;
        const long result = m_tool->HandleEvents(message, wParam, lParam, dirty);
        if (!dirty.IsEmpty())
            Redraw(dirty.GetRects(), TRUE);
        if (result == 0)
            return 0;
    }
    if (m_tool && message == WM_DESTROY)
        m_tool->OnOwnerWindowDestroyed();
    if (message == WM_SIZE) {
        UpdateSize();
        const LRESULT r = CQorBitmapButton::WindowProc(message, wParam, lParam);
        Redraw(TRUE);
        return r;
    }
    if (message == WM_LBUTTONDOWN) {
        const LRESULT r = CQorBitmapButton::WindowProc(message, wParam, lParam);
        if (m_bAllowSelect && m_objects.GetSize() > 0) {
            int any = 0;
            const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            for (INT_PTR i = 0; i < m_objects.GetSize(); ++i)
                any |= m_objects[i]->SelectObjectFromViewPoint(point, 0);
            if (any)
                Redraw(TRUE);
        }
        return r;
    }
    return CQorBitmapButton::WindowProc(message, wParam, lParam);
}
