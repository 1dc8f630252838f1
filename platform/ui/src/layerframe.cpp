// Top-level windows whose frame the layer draws. The desktop draws an
// ordinary top-level window's frame, so such a window never hears the
// non-client messages; a window that keeps buttons of its own in its caption
// asks for a frameless widget that covers its whole window rectangle, and
// the layer then hit-tests, paints and handles the caption and border itself.
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

#include "internal.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gui.h"

namespace platform::ui::detail {

namespace {

struct FrameParts {
    RECT window{};   // window-relative: 0, 0, width, height
    RECT client{};   // window-relative
    RECT caption{};  // empty without WS_CAPTION
    RECT close{};    // empty without WS_SYSMENU
    int border = 0;
};

FrameParts PartsOf(HWND hwnd, const WndState& s)
{
    FrameParts f;
    f.window = RECT{0, 0, s.rect.right - s.rect.left, s.rect.bottom - s.rect.top};
    f.client = ClientInWindow(s);
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    const RECT in = NonClientInsets(style & ~WS_CAPTION, exStyle, true);
    f.border = in.left;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        f.caption = RECT{f.border, f.border, f.window.right - f.border, f.client.top};
        const int side = f.caption.bottom - f.caption.top - 4;
        if ((style & WS_SYSMENU) && side > 0)
            f.close = RECT{f.caption.right - 2 - side, f.caption.top + 2, f.caption.right - 2, f.caption.top + 2 + side};
    }
    return f;
}

// The point relative to the window's top-left corner.
POINT WindowRelative(HWND hwnd, LPARAM screenPoint)
{
    RECT wr;
    ::GetWindowRect(hwnd, &wr);
    return POINT{GET_X_LPARAM(screenPoint) - wr.left, GET_Y_LPARAM(screenPoint) - wr.top};
}

LRESULT HitTest(HWND hwnd, const WndState& s, LPARAM screenPoint)
{
    const FrameParts f = PartsOf(hwnd, s);
    const POINT p = WindowRelative(hwnd, screenPoint);
    if (!::PtInRect(&f.window, p))
        return HTNOWHERE;
    if (::PtInRect(&f.client, p))
        return HTCLIENT;
    if (::PtInRect(&f.close, p))
        return HTCLOSE;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
    if ((style & WS_THICKFRAME) && !(style & WS_MAXIMIZE)) {
        const int grip = std::max(f.border, 4);
        const bool left = p.x < grip, right = p.x >= f.window.right - grip;
        const bool top = p.y < grip, bottom = p.y >= f.window.bottom - grip;
        if (top)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (bottom)
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
    }
    if (::PtInRect(&f.caption, p))
        return HTCAPTION;
    return HTBORDER;
}

// Asks for the frame to be painted again; the paint event sends WM_NCPAINT
// with the window DC drawing on the screen.
void InvalidateFrame(WndState& s, const FrameParts& f)
{
    if (!s.widget)
        return;
    QRegion frame(ToQRect(f.window));
    frame -= QRegion(ToQRect(f.client));
    s.widget->update(frame);
}

void PaintFrame(HWND hwnd, WndState& s)
{
    const FrameParts f = PartsOf(hwnd, s);
    HDC dc = ::GetWindowDC(hwnd);
    if (!dc)
        return;
    const COLORREF borderColour = ::GetSysColor(COLOR_ACTIVEBORDER);
    const RECT bands[4] = {
        {0, 0, f.window.right, f.caption.bottom > 0 ? f.caption.top : f.client.top},
        {0, f.client.bottom, f.window.right, f.window.bottom},
        {0, 0, f.client.left, f.window.bottom},
        {f.client.right, 0, f.window.right, f.window.bottom},
    };
    HBRUSH band = ::CreateSolidBrush(borderColour);
    for (const RECT& r : bands)
        if (r.right > r.left && r.bottom > r.top)
            ::FillRect(dc, &r, band);
    ::DeleteObject(band);
    if (f.caption.bottom > f.caption.top) {
        const bool active = ::GetActiveWindow() == hwnd;
        HBRUSH fill = ::CreateSolidBrush(::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        ::FillRect(dc, &f.caption, fill);
        ::DeleteObject(fill);
        RECT text = f.caption;
        text.left += 4;
        if (f.close.right > f.close.left)
            text.right = f.close.left - 2;
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour =
            ::SetTextColor(dc, ::GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        ::DrawTextW(dc, s.text.c_str(), static_cast<int>(s.text.size()), &text,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        ::SelectObject(dc, oldFont);
        ::SetTextColor(dc, oldColour);
        ::SetBkMode(dc, oldMode);
        if (f.close.right > f.close.left) {
            RECT box = f.close;
            ::DrawFrameControl(dc, &box, DFC_CAPTION, DFCS_CAPTIONCLOSE | (s.ncPressed == HTCLOSE ? DFCS_PUSHED : 0));
        }
    }
    HBRUSH outline = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOWFRAME));
    ::FrameRect(dc, &f.window, outline);
    ::DeleteObject(outline);
    ::ReleaseDC(hwnd, dc);
}

Qt::Edges EdgesOf(LRESULT hit)
{
    switch (hit) {
    case HTLEFT: return Qt::LeftEdge;
    case HTRIGHT: return Qt::RightEdge;
    case HTTOP: return Qt::TopEdge;
    case HTBOTTOM: return Qt::BottomEdge;
    case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}

}  // namespace

bool LayerFrameDefault(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    WndState* s = State(hwnd);
    if (!s || !s->layerFrame)
        return false;
    switch (message) {
    case WM_NCHITTEST:
        result = HitTest(hwnd, *s, lParam);
        return true;
    case WM_NCPAINT:
        // Outside a paint event nothing drawn would be kept: the frame is
        // painted by the paint event this asks for.
        if (CurrentPaint(hwnd))
            PaintFrame(hwnd, *s);
        else
            InvalidateFrame(*s, PartsOf(hwnd, *s));
        result = 0;
        return true;
    case WM_NCACTIVATE:
        InvalidateFrame(*s, PartsOf(hwnd, *s));
        result = TRUE;
        return true;
    case WM_NCLBUTTONDOWN: {
        s->ncPressed = static_cast<int>(wParam);
        ::SetActiveWindow(hwnd);
        if (!(s = State(hwnd)))
            return true;
        QWindow* handle = s->widget ? s->widget->windowHandle() : nullptr;
        if (wParam == HTCLOSE)
            InvalidateFrame(*s, PartsOf(hwnd, *s));
        else if (wParam == HTCAPTION && handle)
            handle->startSystemMove();
        else if (Qt::Edges edges = EdgesOf(static_cast<LRESULT>(wParam)); edges && handle)
            handle->startSystemResize(edges);
        result = 0;
        return true;
    }
    case WM_NCLBUTTONUP: {
        const bool closeClicked = wParam == HTCLOSE && s->ncPressed == HTCLOSE;
        const bool repaint = s->ncPressed == HTCLOSE;
        s->ncPressed = 0;
        if (repaint)
            InvalidateFrame(*s, PartsOf(hwnd, *s));
        if (closeClicked)
            ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        result = 0;
        return true;
    }
    case WM_NCLBUTTONDBLCLK: {
        const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
        if (wParam == HTCAPTION && (style & WS_MAXIMIZEBOX))
            ::SendMessageW(hwnd, WM_SYSCOMMAND, (style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        result = 0;
        return true;
    }
    default:
        return false;
    }
}

void RecalcOwnNonClient(WndState& s)
{
    if (!s.ownNonClient)
        return;
    const HWND hwnd = s.hwnd;
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = s.rect;
    params.rgrc[1] = s.rect;
    params.rgrc[2] = s.rect;
    ::SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    WndState* now = State(hwnd);
    if (!now)
        return;
    const RECT& c = params.rgrc[0];
    now->ncClient = RECT{c.left - now->rect.left, c.top - now->rect.top, c.right - now->rect.left,
                         c.bottom - now->rect.top};
    // The widget still covers the window; what it shows keeps to the client.
    if (auto* edit = qobject_cast<QLineEdit*>(now->widget.data())) {
        const RECT in = ClientInWindow(*now);
        const int w = now->rect.right - now->rect.left, h = now->rect.bottom - now->rect.top;
        edit->setTextMargins(in.left, in.top, w - in.right, h - in.bottom);
    }
}

}  // namespace platform::ui::detail

namespace platform::ui {

using namespace detail;

bool SetOwnNonClientArea(HWND window, bool on)
{
    WndState* s = State(window);
    if (!s || s->topLevel || !s->widget)
        return false;
    if (s->ownNonClient == on)
        return true;
    s->ownNonClient = on;
    if (on) {
        RecalcOwnNonClient(*s);
    } else if (auto* edit = qobject_cast<QLineEdit*>(s->widget.data())) {
        edit->setTextMargins(0, 0, 0, 0);
    }
    if (!(s = State(window)))
        return false;
    for (HWND child : s->children)
        if (WndState* c = State(child))
            ApplyGeometry(*c);
    if (s->widget)
        s->widget->update();
    return true;
}

bool HasOwnNonClientArea(HWND window)
{
    WndState* s = State(window);
    return s && s->ownNonClient;
}



bool SetLayerDrawnFrame(HWND window, bool on)
{
    WndState* s = State(window);
    if (!s || !s->topLevel || !s->widget)
        return false;
    if (s->layerFrame == on)
        return true;
    QWidget* w = s->widget;
    const bool visible = w->isVisible();
    s->layerFrame = on;
    // Changing the flags hides a shown widget; it comes back where it was.
    w->setWindowFlag(Qt::FramelessWindowHint, on || (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION);
    ApplyGeometry(*s);
    for (HWND child : s->children)
        if (WndState* c = State(child))
            ApplyGeometry(*c);
    if (visible)
        w->show();
    w->update();
    return true;
}

bool HasLayerDrawnFrame(HWND window)
{
    WndState* s = State(window);
    return s && s->layerFrame;
}

}  // namespace platform::ui
