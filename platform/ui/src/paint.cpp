// WM_PAINT over Qt's paint events: BeginPaint/EndPaint and GetDC give DCs
// drawing with the painter of the paint event that is being handled.
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "gdi/gdiimpl.h"
#include "internal.h"

using namespace platform::ui::detail;

namespace platform::ui::detail {

PaintContext* CurrentPaint(HWND hwnd)
{
    auto& paints = Thread().paints;
    for (auto it = paints.rbegin(); it != paints.rend(); ++it)
        if ((*it)->hwnd == hwnd)
            return *it;
    return nullptr;
}

void PaintThroughMessages(HWND hwnd, QWidget* widget, QPaintEvent* event, QObject* qtTarget)
{
    ThreadState& ts = Thread();
    PaintContext pc;
    pc.hwnd = hwnd;
    pc.widget = widget;
    pc.event = event;
    ts.paints.push_back(&pc);
    if (WndState* s = State(hwnd); s && s->layerFrame)
        ::SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    RoutedEvent re{hwnd, WM_PAINT, qtTarget, event, false, false, {}};
    ts.routed.push_back(&re);
    ::SendMessageW(hwnd, WM_PAINT, 0, 0);
    if (auto it = std::find(ts.routed.begin(), ts.routed.end(), &re); it != ts.routed.end())
        ts.routed.erase(it);
    // A child's own frame lies over its widget, which paints the whole
    // window rectangle: it comes after the client.
    if (WndState* s = State(hwnd); s && s->ownNonClient)
        ::SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    if (pc.painter) {
        if (pc.painter->isActive())
            pc.painter->end();
        delete pc.painter;
    }
    if (auto it = std::find(ts.paints.begin(), ts.paints.end(), &pc); it != ts.paints.end())
        ts.paints.erase(it);
    if (WndState* s = State(hwnd))
        s->invalid = false;
}

namespace {

QPainter* PainterOf(PaintContext& pc)
{
    if (!pc.painter || !pc.painter->isActive()) {
        delete pc.painter;
        pc.painter = new QPainter(pc.widget);
    }
    return pc.painter;
}

// Where the peer widget's origin lies in the widget being painted: the peer
// itself, or an inner part of it (a view's viewport).
QPoint PeerOrigin(const WndState& s, const PaintContext& pc)
{
    if (pc.widget && s.widget && pc.widget != s.widget && s.widget->isAncestorOf(pc.widget))
        return -pc.widget->mapTo(s.widget.data(), QPoint(0, 0));
    return QPoint(0, 0);
}

QPoint PaintOrigin(const WndState& s, const PaintContext& pc) { return ClientOrigin(s) + PeerOrigin(s, pc); }

HDC DcForPaint(HWND hwnd, PaintContext& pc, bool wholeWindow)
{
    WndState* s = State(hwnd);
    QPoint origin = !s ? QPoint(0, 0) : wholeWindow ? PeerOrigin(*s, pc) : PaintOrigin(*s, pc);
    HDC dc = CreateWindowDC(hwnd, PainterOf(pc), origin);
    if (platform::ui::gdi::DcRef d = platform::ui::gdi::GetDc(dc)) {
        QRegion area = pc.event ? pc.event->region() : QRegion(pc.widget->rect());
        if (!wholeWindow && s) {
            RECT c = ClientInWindow(*s);
            QRect client = s->topLevel && !s->layerFrame ? pc.widget->rect()
                                       : QRect(c.left, c.top, c.right - c.left, c.bottom - c.top).translated(PeerOrigin(*s, pc));
            area &= client;
        }
        d->systemClip = area.translated(-origin);
        if (wholeWindow)
            d->bounds = pc.widget->rect();
    }
    return dc;
}

}  // namespace

}  // namespace platform::ui::detail

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    if (!paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    WndState* s = State(window);
    PaintContext* pc = CurrentPaint(window);
    if (!s || !pc) {
        // Outside WM_PAINT there is nothing to paint: a DC that only measures.
        paint->hdc = CreateWindowDC(window, nullptr, QPoint(0, 0));
        return paint->hdc;
    }
    HDC dc = DcForPaint(window, *pc, false);
    paint->hdc = dc;
    QPoint origin = PaintOrigin(*s, *pc);
    QRect update = (pc->event ? pc->event->rect() : pc->widget->rect()).translated(-origin);
    RECT client;
    ::GetClientRect(window, &client);
    QRect clipped = update.intersected(ToQRect(client));
    paint->rcPaint = FromQRect(clipped);
    if (!pc->erased) {
        pc->erased = true;
        paint->fErase = ::SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    }
    pc->validated = true;
    ++pc->dcCount;
    s->invalid = false;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    if (PaintContext* pc = CurrentPaint(window))
        --pc->dcCount;
    platform::ui::gdi::RemoveDc(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND window)
{
    if (PaintContext* pc = CurrentPaint(window))
        return DcForPaint(window, *pc, false);
    // Outside a paint event Qt draws nowhere: the DC measures, and what is
    // drawn with it is not kept (the window's next WM_PAINT draws it again).
    return CreateWindowDC(window, nullptr, QPoint(0, 0));
}

HDC GetWindowDC(HWND window)
{
    if (PaintContext* pc = CurrentPaint(window))
        return DcForPaint(window, *pc, true);
    return CreateWindowDC(window, nullptr, QPoint(0, 0));
}

HDC GetDCEx(HWND window, HRGN, DWORD flags)
{
    if (!window && (flags & DCX_LOCKWINDOWUPDATE))
        return ScreenOverlayDc();
    return (flags & DCX_WINDOW) ? ::GetWindowDC(window) : ::GetDC(window);
}

int ReleaseDC(HWND, HDC dc)
{
    if (ReleaseScreenOverlayDc(dc))
        return 1;
    return platform::ui::gdi::RemoveDc(dc) ? 1 : 0;
}
