// Top-level windows whose frame the layer draws. The desktop draws an
// ordinary top-level window's frame, so such a window never hears the
// non-client messages; a window that keeps buttons of its own in its caption
// asks for a frameless widget that covers its whole window rectangle, and
// the layer then hit-tests, paints and handles the caption and border itself.
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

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
        // As on Windows, a press on the caption or a sizing border becomes
        // the system command that moves or sizes the window.
        if (wParam == HTCLOSE)
            InvalidateFrame(*s, PartsOf(hwnd, *s));
        else if (wParam == HTCAPTION)
            ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        else if (EdgesOf(static_cast<LRESULT>(wParam)))
            ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_SIZE | (wParam - HTLEFT + WMSZ_LEFT), lParam);
        result = 0;
        return true;
    }
    case WM_NCRBUTTONDOWN:
        s->ncRightOnCaption = wParam == HTCAPTION || wParam == HTSYSMENU;
        result = 0;
        return true;
    case WM_CONTEXTMENU: {
        // A right click on the caption opens the system menu; its choice
        // comes back as a system command.
        const bool rightOnCaption = std::exchange(s->ncRightOnCaption, false);
        if (lParam == static_cast<LPARAM>(-1))
            return false;
        const LRESULT hit = ::SendMessageW(hwnd, WM_NCHITTEST, 0, lParam);
        if (!::IsWindow(hwnd))
            return true;
        result = 0;
        if (!rightOnCaption && hit != HTCAPTION && hit != HTSYSMENU)
            return true;
        if (::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_SYSMENU)
            if (UINT command = TrackSystemMenu(hwnd))
                ::SendMessageW(hwnd, WM_SYSCOMMAND, command, lParam);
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
    if (!s.ownNonClient && !(s.topLevel && s.layerFrame))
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
    if (auto* edit = now->topLevel ? nullptr : qobject_cast<QLineEdit*>(now->widget.data())) {
        const RECT in = ClientInWindow(*now);
        const int w = now->rect.right - now->rect.left, h = now->rect.bottom - now->rect.top;
        edit->setTextMargins(in.left, in.top, w - in.right, h - in.bottom);
    }
}

bool BeginFrameTracking(HWND hwnd, WPARAM command, LPARAM screenPoint)
{
    WndState* s = State(hwnd);
    if (!s || !s->topLevel || !s->layerFrame || !s->widget)
        return false;
    const UINT kind = static_cast<UINT>(command) & 0xFFF0;
    const int detail = static_cast<int>(command & 0xF);
    LRESULT hit = 0;
    if (kind == SC_MOVE && detail == HTCAPTION)
        hit = HTCAPTION;
    else if (kind == SC_SIZE && detail >= WMSZ_LEFT && detail <= WMSZ_BOTTOMRIGHT)
        hit = HTLEFT + detail - WMSZ_LEFT;
    // The keyboard forms (no mouse held) are not offered.
    if (!hit || (::GetWindowLongPtrW(hwnd, GWL_STYLE) & (WS_MAXIMIZE | WS_MINIMIZE)))
        return false;
    if (QWindow* handle = s->widget->windowHandle()) {
        const bool platformTracks =
            hit == HTCAPTION ? handle->startSystemMove() : handle->startSystemResize(EdgesOf(hit));
        if (platformTracks)
            return true;
    }
    s->ncTrack = static_cast<int>(hit);
    s->ncTrackFrom = POINT{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    s->ncTrackRect = s->rect;
    ::SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    return true;
}

bool FrameTrackingMouse(HWND hwnd, bool release, QPoint global)
{
    WndState* s = State(hwnd);
    if (!s || !s->ncTrack)
        return false;
    if (release) {
        s->ncTrack = 0;
        ::SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
        return true;
    }
    const int dx = global.x() - s->ncTrackFrom.x, dy = global.y() - s->ncTrackFrom.y;
    RECT r = s->ncTrackRect;
    if (s->ncTrack == HTCAPTION) {
        ::OffsetRect(&r, dx, dy);
        ::SendMessageW(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
        ::SetWindowPos(hwnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    // The dragged edges follow the mouse within the window's tracking
    // limits; the opposite edges stay where they are.
    const Qt::Edges edges = EdgesOf(s->ncTrack);
    const MINMAXINFO limits = TrackingLimits(hwnd);
    const auto span = [](LONG size, LONG least, LONG most) { return std::clamp(size, least, std::max(least, most)); };
    if (edges & Qt::LeftEdge)
        r.left = r.right - span(r.right - r.left - dx, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
    if (edges & Qt::RightEdge)
        r.right = r.left + span(r.right - r.left + dx, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
    if (edges & Qt::TopEdge)
        r.top = r.bottom - span(r.bottom - r.top - dy, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
    if (edges & Qt::BottomEdge)
        r.bottom = r.top + span(r.bottom - r.top + dy, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
    if (!(s = State(hwnd)))
        return true;
    ::SendMessageW(hwnd, WM_SIZING, static_cast<WPARAM>(s->ncTrack - HTLEFT + WMSZ_LEFT), reinterpret_cast<LPARAM>(&r));
    ::SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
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
    // Until the window answers WM_NCCALCSIZE its client area stays where the
    // styles put it.
    s->ncClient = ClientInWindow(*s);
    s->ncTrack = 0;
    s->layerFrame = on;
    if (on) {
        RecalcOwnNonClient(*s);
        if (!(s = State(window)))
            return false;
    }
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
