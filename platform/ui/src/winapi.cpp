// The Win32 window functions: geometry, visibility, relatives, focus,
// capture, invalidation, scroll bars and dialog-item helpers.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "internal.h"
#include "platform/lasterror.h"
#include "platform/ui/gui.h"

using namespace platform::ui::detail;

namespace platform::ui::detail {

HWND WindowFromWidget(QWidget* widget);  // bridge.cpp

namespace {

// The client origin of a window in screen coordinates.
POINT ClientOriginOnScreen(HWND hwnd)
{
    WndState* s = State(hwnd);
    if (!s)
        return POINT{0, 0};
    RECT c = ClientInWindow(*s);
    POINT p{s->rect.left + c.left, s->rect.top + c.top};
    if (!s->topLevel) {
        POINT po = ClientOriginOnScreen(platform::GetWindowParent(hwnd));
        p.x += po.x;
        p.y += po.y;
    }
    return p;
}

void SetStyleBits(HWND hwnd, DWORD remove, DWORD add)
{
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~remove) | add));
}

// Top-level stacking exists on real window systems only.
void Raise(QWidget* w)
{
    static const bool canRaise = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                                 QGuiApplication::platformName() != QLatin1String("minimal");
    if (canRaise || !w->isWindow())
        w->raise();
    if (w->isWindow())
        NoteOnTop(WindowFromWidget(w));
}

// Top-level windows, highest first (GUI thread only).
std::vector<HWND>& Stacking()
{
    static std::vector<HWND> order;
    return order;
}

bool Activate(QWidget* w)
{
    if (!w)
        return false;
    QWidget* top = w->window();
    if (!top->isVisible())
        return false;
    Raise(top);
    top->activateWindow();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(top);
    QT_WARNING_POP
    return true;
}

void RepositionChildren(WndState& s)
{
    for (HWND child : s.children)
        if (WndState* cs = State(child))
            ApplyGeometry(*cs);
}

struct DeferredPositions {
    std::vector<WINDOWPOS> entries;
};

}  // namespace

void NoteOnTop(HWND topLevel)
{
    if (!topLevel || !IsGuiThread())
        return;
    auto& order = Stacking();
    order.erase(std::remove_if(order.begin(), order.end(), [&](HWND h) { return h == topLevel || !::IsWindow(h); }),
                order.end());
    order.insert(order.begin(), topLevel);
}

HWND TopLevelOnTop()
{
    if (!IsGuiThread())
        return nullptr;
    for (HWND h : Stacking()) {
        WndState* s = State(h);
        if (s && s->topLevel && s->widget && s->widget->isVisible())
            return h;
    }
    return nullptr;
}

}  // namespace platform::ui::detail

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    WndState* s = State(window);
    if (!s || !rect) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = s->rect;
    if (!s->topLevel) {
        POINT o = ClientOriginOnScreen(platform::GetWindowParent(window));
        ::OffsetRect(rect, o.x, o.y);
    }
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    WndState* s = State(window);
    if (!s || !rect) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT c = ClientInWindow(*s);
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    if (!State(window) || !point)
        return FALSE;
    POINT o = ClientOriginOnScreen(window);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point)
{
    if (!State(window) || !point)
        return FALSE;
    POINT o = ClientOriginOnScreen(window);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT a = from ? ClientOriginOnScreen(from) : POINT{0, 0};
    POINT b = to ? ClientOriginOnScreen(to) : POINT{0, 0};
    int dx = a.x - b.x;
    int dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WndState* s = State(window);
    if (!s) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!CheckPeerThread(window, "SetWindowPos"))
        return FALSE;
    RECT old = s->rect;
    WINDOWPOS wp{window, insertAfter, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        wp.x = old.left;
        wp.y = old.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = old.right - old.left;
        wp.cy = old.bottom - old.top;
    }
    if (!(flags & SWP_NOSENDCHANGING))
        ::SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(s = State(window)))
        return FALSE;
    wp.cx = std::max(wp.cx, 0);
    wp.cy = std::max(wp.cy, 0);
    bool moved = wp.x != old.left || wp.y != old.top;
    bool sized = wp.cx != old.right - old.left || wp.cy != old.bottom - old.top;
    if (!moved)
        wp.flags |= SWP_NOMOVE;
    if (!sized)
        wp.flags |= SWP_NOSIZE;
    if (moved || sized) {
        s->rect = RECT{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
        if (sized && !(wp.flags & SWP_FRAMECHANGED))
            RecalcOwnNonClient(*s);
        if (!(s = State(window)))
            return FALSE;
        ApplyGeometry(*s);
    }
    if (wp.flags & SWP_FRAMECHANGED) {
        RecalcOwnNonClient(*s);
        if (!(s = State(window)))
            return FALSE;
        ApplyGeometry(*s);
        RepositionChildren(*s);
        if (s->peer)
            s->peer->StyleChanged();
    }
    QWidget* w = s->widget;
    if (!(wp.flags & SWP_NOZORDER)) {
        DWORD ex = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            bool topmost = insertAfter == HWND_TOPMOST;
            ::SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(topmost ? (ex | WS_EX_TOPMOST) : (ex & ~WS_EX_TOPMOST)));
            if (w && s->topLevel && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != topmost) {
                bool visible = w->isVisible();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
                if (visible)
                    w->show();
            }
        } else if (WndState* ps = State(platform::GetWindowParent(window))) {
            auto& c = ps->children;
            c.erase(std::remove(c.begin(), c.end(), window), c.end());
            if (insertAfter == HWND_BOTTOM) {
                c.push_back(window);
                if (w)
                    w->lower();
            } else if (insertAfter == HWND_TOP || !State(insertAfter)) {
                c.insert(c.begin(), window);
                if (w)
                    w->raise();
            } else {
                auto at = std::find(c.begin(), c.end(), insertAfter);
                c.insert(at == c.end() ? c.end() : at + 1, window);
                if (w && State(insertAfter)->widget)
                    w->stackUnder(State(insertAfter)->widget);
            }
        } else if (w && insertAfter == HWND_BOTTOM) {
            w->lower();
        } else if (w) {
            Raise(w);
        }
    }
    if (wp.flags & SWP_SHOWWINDOW) {
        SetStyleBits(window, 0, WS_VISIBLE);
        if (w) {
            w->setAttribute(Qt::WA_ShowWithoutActivating, (wp.flags & SWP_NOACTIVATE) != 0);
            w->show();
        }
    } else if (wp.flags & SWP_HIDEWINDOW) {
        SetStyleBits(window, WS_VISIBLE, 0);
        if (w)
            w->hide();
    }
    if (w && s->topLevel && !(wp.flags & SWP_NOACTIVATE) && !(wp.flags & SWP_NOZORDER))
        Activate(w);
    ::SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return ::SetWindowPos(window, nullptr, x, y, width, height,
                          SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND window, int cmdShow)
{
    WndState* s = State(window);
    if (!s) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!CheckPeerThread(window, "ShowWindow"))
        return FALSE;
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    bool wasVisible = (style & WS_VISIBLE) != 0;
    bool show = cmdShow != SW_HIDE;
    if (show != wasVisible) {
        ::SendMessageW(window, WM_SHOWWINDOW, show, 0);
        if (!(s = State(window)))
            return wasVisible;
        SetStyleBits(window, show ? 0 : WS_VISIBLE, show ? WS_VISIBLE : 0);
    }
    QWidget* w = s->widget;
    bool activate = false;
    UINT sizeType = SIZE_RESTORED;
    bool sizeChanged = false;
    switch (cmdShow) {
    case SW_HIDE:
        if (w)
            w->hide();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        SetStyleBits(window, WS_MAXIMIZE, WS_MINIMIZE);
        if (w)
            w->showMinimized();
        sizeType = SIZE_MINIMIZED;
        sizeChanged = true;
        break;
    case SW_SHOWMAXIMIZED: {
        if (!(style & WS_MAXIMIZE) && s->topLevel) {
            RECT work;
            ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            // The desktop's frame lies outside the work area; a frame the
            // layer draws lies inside it.
            RECT in = s->layerFrame
                          ? RECT{0, 0, 0, 0}
                          : NonClientInsets(style, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)), true);
            s->normalRect = s->rect;
            s->hasNormalRect = true;
            SetStyleBits(window, WS_MINIMIZE, WS_MAXIMIZE);
            ::SetWindowPos(window, nullptr, work.left - in.left, work.top - in.top,
                           work.right - work.left + in.left + in.right, work.bottom - work.top + in.top + in.bottom,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            if (!(s = State(window)))
                return wasVisible;
            sizeType = SIZE_MAXIMIZED;
            sizeChanged = true;
        }
        if (w)
            w->show();
        activate = true;
        break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        if ((style & (WS_MAXIMIZE | WS_MINIMIZE)) && s->topLevel) {
            SetStyleBits(window, WS_MAXIMIZE | WS_MINIMIZE, 0);
            if (s->hasNormalRect && (style & WS_MAXIMIZE)) {
                RECT r = s->normalRect;
                s->hasNormalRect = false;
                ::SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               SWP_NOZORDER | SWP_NOACTIVATE);
                if (!(s = State(window)))
                    return wasVisible;
            }
            sizeChanged = true;
        }
        if (w)
            w->showNormal();
        activate = true;
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        if (w) {
            w->setAttribute(Qt::WA_ShowWithoutActivating, true);
            w->show();
        }
        break;
    default:
        if (w)
            w->show();
        activate = true;
        break;
    }
    if (show && !wasVisible && s->topLevel)
        NoteOnTop(window);
    if (w && s->topLevel && activate)
        Activate(w);
    if (sizeChanged && ::IsWindow(window)) {
        RECT c;
        ::GetClientRect(window, &c);
        ::SendMessageW(window, WM_SIZE, sizeType, MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    for (HWND h = window; h; h = platform::GetWindowParent(h)) {
        if (!::IsWindow(h))
            return FALSE;
        if (!(::GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE))
            return FALSE;
    }
    return window ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    if (!::IsWindow(window))
        return FALSE;
    return (::GetWindowLongPtrW(window, GWL_STYLE) & WS_DISABLED) ? FALSE : TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    WndState* s = State(window);
    if (!::IsWindow(window))
        return FALSE;
    if (!CheckPeerThread(window, "EnableWindow"))
        return FALSE;
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    bool wasDisabled = (style & WS_DISABLED) != 0;
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    if (!enable && ::GetFocus() == window)
        ::SetFocus(nullptr);
    SetStyleBits(window, enable ? WS_DISABLED : 0, enable ? 0 : WS_DISABLED);
    if (s && s->widget)
        s->widget->setEnabled(enable != FALSE);
    if (s && s->peer)
        s->peer->StyleChanged();
    ::SendMessageW(window, WM_ENABLE, enable, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) { return (::GetWindowLongPtrW(window, GWL_STYLE) & WS_MINIMIZE) ? TRUE : FALSE; }
BOOL IsZoomed(HWND window) { return (::GetWindowLongPtrW(window, GWL_STYLE) & WS_MAXIMIZE) ? TRUE : FALSE; }

BOOL IsChild(HWND parent, HWND window)
{
    if (!parent || !window)
        return FALSE;
    for (HWND h = window; h && (::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD);) {
        h = platform::GetWindowParent(h);
        if (h == parent)
            return TRUE;
    }
    return FALSE;
}

HWND GetParent(HWND window)
{
    if (!::IsWindow(window))
        return nullptr;
    if (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)
        return platform::GetWindowParent(window);
    return platform::GetWindowOwner(window);
}

HWND SetParent(HWND child, HWND newParent)
{
    WndState* s = State(child);
    if (!s || (newParent && !State(newParent)))
        return nullptr;
    HWND old = platform::GetWindowParent(child);
    if (!platform::SetWindowParent(child, newParent))
        return nullptr;
    if (WndState* ops = State(old)) {
        auto& c = ops->children;
        c.erase(std::remove(c.begin(), c.end(), child), c.end());
    }
    if (WndState* nps = State(newParent)) {
        nps->children.push_back(child);
        if (s->widget && nps->widget) {
            bool visible = (::GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) != 0;
            s->widget->setParent(nps->widget);
            s->topLevel = false;
            ApplyGeometry(*s);
            s->widget->setVisible(visible);
        }
    }
    return old;
}

HWND GetAncestor(HWND window, UINT flags)
{
    if (!::IsWindow(window))
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return platform::GetWindowParent(window);
    case GA_ROOT: {
        HWND h = window;
        while (HWND p = platform::GetWindowParent(h))
            h = p;
        return h;
    }
    case GA_ROOTOWNER: {
        HWND h = ::GetAncestor(window, GA_ROOT);
        while (HWND o = platform::GetWindowOwner(h))
            h = ::GetAncestor(o, GA_ROOT);
        return h;
    }
    default:
        return nullptr;
    }
}

namespace {

std::vector<HWND> Siblings(HWND window)
{
    if (WndState* ps = State(platform::GetWindowParent(window)))
        return ps->children;
    std::vector<HWND> tops;
    ::EnumThreadWindows(
        ::GetWindowThreadProcessId(window, nullptr),
        [](HWND h, LPARAM l) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    return tops;
}

}  // namespace

HWND GetWindow(HWND window, UINT cmd)
{
    if (!::IsWindow(window))
        return nullptr;
    switch (cmd) {
    case GW_CHILD: {
        WndState* s = State(window);
        return s && !s->children.empty() ? s->children.front() : nullptr;
    }
    case GW_OWNER:
        return platform::GetWindowOwner(window);
    case GW_HWNDFIRST:
    case GW_HWNDLAST: {
        std::vector<HWND> sib = Siblings(window);
        if (sib.empty())
            return nullptr;
        return cmd == GW_HWNDFIRST ? sib.front() : sib.back();
    }
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        std::vector<HWND> sib = Siblings(window);
        auto it = std::find(sib.begin(), sib.end(), window);
        if (it == sib.end())
            return nullptr;
        if (cmd == GW_HWNDNEXT)
            return it + 1 == sib.end() ? nullptr : *(it + 1);
        return it == sib.begin() ? nullptr : *(it - 1);
    }
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND window) { return ::GetWindow(window, GW_CHILD); }

HWND GetDesktopWindow() { return platform::ui::detail::DesktopWindow(); }

HWND GetDlgItem(HWND dialog, int id)
{
    WndState* s = State(dialog);
    if (!s) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    UINT_PTR want = static_cast<UINT_PTR>(static_cast<UINT>(id));
    for (HWND child : s->children) {
        UINT_PTR cid = static_cast<UINT_PTR>(::GetWindowLongPtrW(child, GWLP_ID));
        if (cid == want || (id == -1 && cid == 0xFFFF))
            return child;
    }
    ::SetLastError(1421);  // ERROR_CONTROL_ID_NOT_FOUND
    return nullptr;
}

int GetDlgCtrlID(HWND window) { return static_cast<int>(::GetWindowLongPtrW(window, GWLP_ID)); }

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = ::GetDlgItem(dialog, id);
    return item ? ::SendMessageW(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND item = ::GetDlgItem(dialog, id);
    return item ? ::SetWindowTextW(item, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount)
{
    HWND item = ::GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && maxCount > 0)
            buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(::GetWindowTextW(item, buffer, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    wchar_t text[32];
    if (isSigned)
        std::swprintf(text, 32, L"%d", static_cast<int>(value));
    else
        std::swprintf(text, 32, L"%u", value);
    return ::SetDlgItemTextW(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    HWND item = ::GetDlgItem(dialog, id);
    if (!item)
        return 0;
    int n = ::GetWindowTextLengthW(item);
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    ::GetWindowTextW(item, text.data(), n + 1);
    text.resize(std::wcslen(text.c_str()));
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (isSigned && i < text.size() && text[i] == L'-') {
        negative = true;
        ++i;
    }
    if (i >= text.size() || !std::iswdigit(static_cast<wint_t>(text[i])))
        return 0;
    unsigned long long v = 0;
    for (; i < text.size() && std::iswdigit(static_cast<wint_t>(text[i])); ++i) {
        v = v * 10 + static_cast<unsigned>(text[i] - L'0');
        if (v > 0xFFFFFFFFull)
            return 0;
    }
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    if (i != text.size())
        return 0;
    if (isSigned) {
        long long sv = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
        if (sv < INT32_MIN || sv > INT32_MAX)
            return 0;
        if (translated)
            *translated = TRUE;
        return static_cast<UINT>(static_cast<int>(sv));
    }
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = ::GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    ::SendMessageW(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND item = ::GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(::SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    for (int id = firstId; id <= lastId; ++id)
        if (HWND item = ::GetDlgItem(dialog, id))
            ::SendMessageW(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

// --- focus, activation and capture
HWND SetFocus(HWND window)
{
    HWND previous = ::GetFocus();
    ThreadState& ts = Thread();
    if (!window) {
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        ts.pendingFocus = nullptr;
        return previous;
    }
    WndState* s = State(window);
    if (!s || !s->widget) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!CheckPeerThread(window, "SetFocus"))
        return nullptr;
    if (!s->widget->isEnabled())
        return previous;
    QWidget* top = s->widget->window();
    if (top->isVisible() && QApplication::activeWindow() != top)
        Activate(top);
    ts.pendingFocus = window;
    s->widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus()
{
    if (QWidget* f = QApplication::focusWidget())
        if (HWND h = WindowFromWidget(f))
            return h;
    // A focus set in a window that is not shown yet takes effect when it is.
    HWND pending = Thread().pendingFocus;
    if (pending && ::IsWindow(pending)) {
        WndState* s = State(pending);
        if (s && s->widget && !s->widget->window()->isVisible())
            return pending;
    }
    return nullptr;
}

HWND GetActiveWindow()
{
    QWidget* a = QApplication::activeWindow();
    return a ? WindowFromWidget(a) : nullptr;
}

HWND SetActiveWindow(HWND window)
{
    HWND previous = ::GetActiveWindow();
    if (WndState* s = State(window); s && s->widget)
        Activate(s->widget);
    return previous;
}

HWND GetForegroundWindow() { return ::GetActiveWindow(); }

BOOL SetForegroundWindow(HWND window)
{
    WndState* s = State(::GetAncestor(window, GA_ROOT));
    return s && s->widget && Activate(s->widget) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND window)
{
    WndState* s = State(window);
    if (!s || !s->widget)
        return FALSE;
    Raise(s->widget);
    if (s->topLevel)
        Activate(s->widget);
    return TRUE;
}

HWND SetCapture(HWND window)
{
    ThreadState& ts = Thread();
    HWND previous = ts.capture;
    if (previous == window)
        return previous;
    if (previous && ::IsWindow(previous)) {
        if (WndState* ps = State(previous); ps && ps->widget)
            ps->widget->releaseMouse();
        ::SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    ts.capture = window;
    if (WndState* s = State(window); s && s->widget && s->widget->isVisible())
        s->widget->grabMouse();
    return previous;
}

BOOL ReleaseCapture()
{
    ThreadState& ts = Thread();
    HWND previous = ts.capture;
    ts.capture = nullptr;
    if (previous && ::IsWindow(previous)) {
        if (WndState* ps = State(previous); ps && ps->widget)
            ps->widget->releaseMouse();
        ::SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture()
{
    HWND c = Thread().capture;
    return c && ::IsWindow(c) ? c : nullptr;
}

HWND WindowFromPoint(POINT point)
{
    QWidget* w = QApplication::widgetAt(point.x, point.y);
    while (w && !w->isEnabled())
        w = w->parentWidget();
    return w ? WindowFromWidget(w) : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    WndState* s = State(parent);
    if (!s)
        return nullptr;
    RECT client;
    ::GetClientRect(parent, &client);
    if (!::PtInRect(&client, point))
        return nullptr;
    for (HWND child : s->children) {
        WndState* cs = State(child);
        if (cs && ::PtInRect(&cs->rect, point))
            return child;
    }
    return parent;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track)
        return FALSE;
    WndState* s = State(track->hwndTrack);
    if (!s)
        return FALSE;
    if (track->dwFlags & TME_CANCEL)
        s->trackFlags &= ~track->dwFlags;
    else
        s->trackFlags |= track->dwFlags & (TME_LEAVE | TME_HOVER);
    return TRUE;
}

// --- invalidation
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL)
{
    WndState* s = State(window);
    if (!s)
        return window ? FALSE : TRUE;
    if (!s->widget)
        return TRUE;
    if (!IsGuiThread()) {
        // Repainting belongs to the GUI thread: post the request there.
        RECT r = rect ? *rect : RECT{};
        bool whole = rect == nullptr;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [window, r, whole] { ::InvalidateRect(window, whole ? nullptr : &r, TRUE); },
            Qt::QueuedConnection);
        return TRUE;
    }
    s->invalid = true;
    if (!s->redraw)
        return TRUE;
    if (rect) {
        QRect r = ToQRect(*rect).translated(ClientOrigin(*s));
        s->widget->update(r);
    } else {
        s->widget->update();
    }
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*)
{
    if (WndState* s = State(window))
        s->invalid = false;
    return TRUE;
}

BOOL UpdateWindow(HWND window)
{
    WndState* s = State(window);
    if (!s || !s->widget)
        return FALSE;
    if (!CheckPeerThread(window, "UpdateWindow"))
        return FALSE;
    if (s->invalid && s->widget->isVisible())
        s->widget->repaint();
    return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags)
{
    WndState* s = State(window);
    if (!s || !s->widget)
        return FALSE;
    if (flags & (RDW_INVALIDATE | RDW_ERASE | RDW_FRAME))
        ::InvalidateRect(window, rect, (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE)
        s->invalid = false;
    if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) && IsGuiThread() && s->widget->isVisible())
        s->widget->repaint();
    return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL)
{
    WndState* s = State(window);
    if (!s)
        return FALSE;
    if (rect) {
        if (s->invalid)
            ::GetClientRect(window, rect);
        else
            *rect = RECT{0, 0, 0, 0};
    }
    return s->invalid ? TRUE : FALSE;
}

// --- deferred positioning
HDWP BeginDeferWindowPos(int count)
{
    auto* d = new DeferredPositions;
    d->entries.reserve(static_cast<std::size_t>(std::max(count, 0)));
    return reinterpret_cast<HDWP>(d);
}

HDWP DeferWindowPos(HDWP info, HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (!info)
        return nullptr;
    reinterpret_cast<DeferredPositions*>(info)->entries.push_back(WINDOWPOS{window, insertAfter, x, y, cx, cy, flags});
    return info;
}

BOOL EndDeferWindowPos(HDWP info)
{
    auto* d = reinterpret_cast<DeferredPositions*>(info);
    if (!d)
        return FALSE;
    for (const WINDOWPOS& wp : d->entries)
        if (::IsWindow(wp.hwnd))
            ::SetWindowPos(wp.hwnd, wp.hwndInsertAfter, wp.x, wp.y, wp.cx, wp.cy, wp.flags);
    delete d;
    return TRUE;
}

// --- window placement
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    WndState* s = State(window);
    if (!s || !placement)
        return FALSE;
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    placement->showCmd = (style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                         : (style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                                 : SW_HIDE;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = s->hasNormalRect ? s->normalRect : s->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement)
{
    WndState* s = State(window);
    if (!s || !placement)
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    ::SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (placement->showCmd != SW_HIDE || ::IsWindowVisible(window))
        ::ShowWindow(window, static_cast<int>(placement->showCmd));
    return TRUE;
}

// --- the window's own scroll bars
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (!info)
        return 0;
    if (bar == SB_CTL)
        return static_cast<int>(::SendMessageW(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    WndState* s = State(window);
    if (!s || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    SCROLLINFO& si = s->scroll[bar];
    if (info->fMask & SIF_RANGE) {
        si.nMin = info->nMin;
        si.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        si.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        si.nPos = info->nPos;
    int range = si.nMax - si.nMin + 1;
    if (si.nPage > static_cast<UINT>(std::max(range, 0)))
        si.nPage = static_cast<UINT>(std::max(range, 0));
    int maxPos = si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
    si.nPos = std::clamp(si.nPos, si.nMin, std::max(si.nMin, maxPos));
    if (s->peer)
        s->peer->StyleChanged();
    return si.nPos;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    if (!info)
        return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(::SendMessageW(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    WndState* s = State(window);
    if (!s || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    const SCROLLINFO& si = s->scroll[bar];
    if (info->fMask & SIF_RANGE) {
        info->nMin = si.nMin;
        info->nMax = si.nMax;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = si.nPage;
    if (info->fMask & SIF_POS)
        info->nPos = si.nPos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = si.nTrackPos ? si.nTrackPos : si.nPos;
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw)
{
    SCROLLINFO old{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    ::GetScrollInfo(window, bar, &old);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    ::SetScrollInfo(window, bar, &si, redraw);
    return old.nPos;
}

int GetScrollPos(HWND window, int bar)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    ::GetScrollInfo(window, bar, &si);
    return si.nPos;
}

BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
    ::SetScrollInfo(window, bar, &si, redraw);
    return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show)
{
    if (bar == SB_CTL)
        return ::ShowWindow(window, show ? SW_SHOW : SW_HIDE), TRUE;
    DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : (WS_HSCROLL | WS_VSCROLL);
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    DWORD now = show ? (style | bits) : (style & ~bits);
    if (now == style)
        return TRUE;
    ::SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(now));
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RECT c;
    ::GetClientRect(window, &c);
    ::SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
    return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (bar == SB_CTL)
        return ::EnableWindow(window, arrows != ESB_DISABLE_BOTH), TRUE;
    return TRUE;
}

BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* rect, const RECT*)
{
    WndState* s = State(window);
    if (!s)
        return FALSE;
    if (!rect) {
        for (HWND child : s->children) {
            if (WndState* cs = State(child)) {
                ::OffsetRect(&cs->rect, dx, dy);
                ApplyGeometry(*cs);
            }
        }
    }
    ::InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

// --- window text: through the messages, as Windows does for windows of the
// calling process.
BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    if (!::IsWindow(window)) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return ::SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    buffer[0] = 0;
    if (!::IsWindow(window))
        return 0;
    return static_cast<int>(::SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window)
{
    if (!::IsWindow(window))
        return 0;
    return static_cast<int>(::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}
