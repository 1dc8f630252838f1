// The bridge between the Qt event loop of the GUI thread and the message
// world: the core queue is drained by a coalesced Qt event that its wake
// callback posts, window timers arm a Qt timer, and the Qt input events of
// every peer become messages that go through PreTranslateMessage and the
// window procedure; DefWindowProc hands the saved Qt event back.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QHelpEvent>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>
#include <vector>

#include "internal.h"
#include "platform/ui/application.h"
#include "platform/lasterror.h"
#include "platform/timeutil.h"
#include "platform/ui/extwrappers.h"

namespace platform::ui::detail {

void InstallServices();  // services.cpp
void SetupApplicationLook();  // look.cpp

namespace {

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::User + 0x3A1);

struct Route {
    HWND hwnd;
    QPointer<QWidget> coordinates;
};

class Bridge final : public QObject {
public:
    Bridge()
    {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [] { DrainQueue(); });
    }

    bool event(QEvent* e) override
    {
        if (e->type() == kDrainEvent) {
            DrainQueue();
            return true;
        }
        return QObject::event(e);
    }

    bool eventFilter(QObject* watched, QEvent* e) override;

    std::atomic<bool> pending{false};
    QTimer timer;
    QHash<QObject*, Route> routes;
};

Bridge* g_bridge = nullptr;

int g_modalDepth = 0;
// The modal depth at which code pumps the core queue itself through
// PeekMessage/GetMessage (-1: none): the Qt side leaves the queue to it
// there, so the caller sees its messages as on Windows.
int g_pumpModalDepth = -1;
bool g_drainDeferred = false;
bool g_draining = false;

void Wake(void* context)
{
    auto* b = static_cast<Bridge*>(context);
    if (!b->pending.exchange(true))
        QCoreApplication::postEvent(b, new QEvent(kDrainEvent));
}

void WakeDeferredDrain()
{
    if (g_drainDeferred && g_pumpModalDepth != g_modalDepth) {
        g_drainDeferred = false;
        Wake(g_bridge);
    }
}

// PeekMessage and GetMessage of the GUI thread keep the Qt loop running,
// also when one is called from a handler inside another's wait (the inner
// one then owns the queue until it returns, as the outer did).
bool PumpHook(void*, DWORD waitMs)
{
    if (!g_bridge || g_draining || !IsGuiThread())
        return false;
    int outer = g_pumpModalDepth;
    g_pumpModalDepth = g_modalDepth;
    if (waitMs == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
        // Posted messages wake the loop through the wake callback; a due
        // window timer through this single shot.
        QTimer wake;
        wake.setSingleShot(true);
        if (waitMs != INFINITE)
            wake.start(static_cast<int>(std::min<DWORD>(waitMs, 0x7FFFFFFF)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    g_pumpModalDepth = outer;
    // What a PeekMessage caller left in the queue goes to the Qt loop again.
    // A GetMessage calls this in a loop until its own message comes, so
    // waking the drain after each of its waits would only spin (and starve
    // Qt's timers); what it leaves is drained when the loop next idles.
    if (waitMs == 0)
        WakeDeferredDrain();
    return true;
}

void TearDown()
{
    if (g_bridge) {
        platform::SetMessagePumpHook(nullptr, nullptr);
        platform::SetTranslateMessageHook(nullptr, nullptr);
        platform::SetMessageWakeCallback(nullptr, nullptr);
        delete g_bridge;
        g_bridge = nullptr;
    }
}

UINT VirtualKey(const QKeyEvent* e)
{
    int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<UINT>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return static_cast<UINT>((e->modifiers() & Qt::KeypadModifier) ? VK_NUMPAD0 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return (e->modifiers() & Qt::KeypadModifier) ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return (e->modifiers() & Qt::KeypadModifier) ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Period: return (e->modifiers() & Qt::KeypadModifier) ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash: return (e->modifiers() & Qt::KeypadModifier) ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: break;
    }
    // Other characters: the key that types them on a US layout, and
    // VK_PACKET for characters no key has, as Windows does for injected text.
    QString t = e->text();
    if (t.size() >= 1) {
        QChar c = t.at(0).toUpper();
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return c.unicode();
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return c.unicode();
        const char* shiftedDigits = ")!@#$%^&*(";
        for (int i = 0; shiftedDigits[i]; ++i)
            if (c == QLatin1Char(shiftedDigits[i]))
                return static_cast<UINT>('0' + i);
        switch (c.unicode()) {
        case '_': case '-': return VK_OEM_MINUS;
        case '+': case '=': return VK_OEM_PLUS;
        case '{': case '[': return VK_OEM_4;
        case '}': case ']': return VK_OEM_6;
        case '|': case '\\': return VK_OEM_5;
        case ':': case ';': return VK_OEM_1;
        case '"': case '\'': return VK_OEM_7;
        case '<': case ',': return VK_OEM_COMMA;
        case '>': case '.': return VK_OEM_PERIOD;
        case '?': case '/': return VK_OEM_2;
        case '~': case '`': return VK_OEM_3;
        case ' ': return VK_SPACE;
        default: return 0xE7;  // VK_PACKET
        }
    }
    return 0;
}

// Keys that Windows never turns into WM_CHAR.
bool NoCharKey(UINT vk)
{
    switch (vk) {
    case VK_DELETE:
    case VK_INSERT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_PAUSE:
    case VK_APPS:
        return true;
    default:
        return vk >= VK_F1 && vk <= VK_F1 + 23;
    }
}

WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WPARAM w = 0;
    if (buttons & Qt::LeftButton)
        w |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        w |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        w |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        w |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        w |= MK_CONTROL;
    return w;
}

LPARAM PackPoint(QPoint p)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x())), static_cast<WORD>(static_cast<short>(p.y())));
}

// Position in the window's client coordinates.
QPoint ClientPos(HWND hwnd, QWidget* source, QWidget* peerWidget, QPoint pos)
{
    QPoint p = pos;
    if (source && peerWidget && source != peerWidget)
        p = source->mapTo(peerWidget, pos);
    if (WndState* s = State(hwnd))
        p -= ClientOrigin(*s);
    return p;
}

// Runs a routed event through the message path; true when handled.
bool RouteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, QObject* target, QEvent* e,
                  bool input, std::wstring chars = {})
{
    ThreadState& ts = Thread();
    RoutedEvent re{hwnd, message, target, e, false, false, {}};
    re.chars = std::move(chars);
    ts.routed.push_back(&re);
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = ::GetTickCount();
    // A mouse message carries where it happened (GetMessagePos), in the
    // layer's own screen coordinates, not where the cursor is by the time it
    // is handled: events made without moving the cursor, as a test's clicks
    // are, would otherwise report wherever an earlier move left it.
    QPoint gp = QCursor::pos();
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(hwnd, &at);
        gp = QPoint(at.x, at.y);
    } else if ((message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONDBLCLK) || message == WM_MOUSEWHEEL) {
        gp = QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    }
    msg.pt = POINT{gp.x(), gp.y()};
    if (input)
        ProcessMessage(msg);
    else
        ::SendMessageW(hwnd, message, wParam, lParam);
    auto it = std::find(ts.routed.begin(), ts.routed.end(), &re);
    if (it != ts.routed.end())
        ts.routed.erase(it);
    return true;
}

// A mouse message over the frame of a window whose frame the layer draws:
// the window says what lies under the point, and hears the non-client form
// of the message with that and the screen point.
bool RouteNonClientMouse(HWND hwnd, UINT clientMessage, QPoint clientPoint, QObject* target, QEvent* e)
{
    UINT message = 0;
    switch (clientMessage) {
    case WM_MOUSEMOVE: message = WM_NCMOUSEMOVE; break;
    case WM_LBUTTONDOWN: message = WM_NCLBUTTONDOWN; break;
    case WM_LBUTTONUP: message = WM_NCLBUTTONUP; break;
    case WM_LBUTTONDBLCLK: message = WM_NCLBUTTONDBLCLK; break;
    case WM_RBUTTONDOWN: message = WM_NCRBUTTONDOWN; break;
    case WM_RBUTTONUP: message = WM_NCRBUTTONUP; break;
    case WM_RBUTTONDBLCLK: message = WM_NCRBUTTONDBLCLK; break;
    default: return true;  // the middle button does nothing on a frame
    }
    POINT screen{clientPoint.x(), clientPoint.y()};
    ::ClientToScreen(hwnd, &screen);
    const LPARAM at = PackPoint(QPoint(screen.x, screen.y));
    const LRESULT hit = ::SendMessageW(hwnd, WM_NCHITTEST, 0, at);
    if (!::IsWindow(hwnd))
        return true;
    return RouteMessage(hwnd, message, static_cast<WPARAM>(hit), at, target, e, true);
}

void TrackKey(UINT vk, bool down)
{
    auto& keys = Thread().keysDown;
    auto it = std::find(keys.begin(), keys.end(), static_cast<int>(vk));
    if (down && it == keys.end())
        keys.push_back(static_cast<int>(vk));
    else if (!down && it != keys.end())
        keys.erase(it);
}

bool Bridge::eventFilter(QObject* watched, QEvent* e)
{
    auto found = routes.find(watched);
    if (found == routes.end())
        return false;
    HWND hwnd = found->hwnd;
    WndState* s = State(hwnd);
    if (!s || s->destroying || !s->peer)
        return false;
    auto* source = qobject_cast<QWidget*>(watched);
    QWidget* peerWidget = s->widget;
    bool isPeer = source == peerWidget;
    ThreadState& ts = Thread();

    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        if (source && !source->isEnabled())
            return false;  // Qt passes it to the parent, as Windows does
        auto* me = static_cast<QMouseEvent*>(e);
        ts.modifiers = static_cast<int>(me->modifiers());
        ts.mouseButtons = static_cast<int>(me->buttons());
        UINT msg = WM_MOUSEMOVE;
        bool dbl = e->type() == QEvent::MouseButtonDblClick && s->className != L"Button" && s->doubleClicks;
        if (e->type() != QEvent::MouseMove) {
            bool down = e->type() != QEvent::MouseButtonRelease;
            switch (me->button()) {
            case Qt::LeftButton: msg = down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP; break;
            case Qt::RightButton: msg = down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP; break;
            case Qt::MiddleButton: msg = down ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP; break;
            default: return false;
            }
        }
        // The layer moving or sizing the window from its frame takes the
        // mouse until the button is released.
        if (s->ncTrack && (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonRelease)) {
            // A release that never came (the window was hidden meanwhile)
            // ends the following at the next move without the button.
            const bool release =
                e->type() == QEvent::MouseButtonRelease || !(me->buttons() & Qt::LeftButton);
            FrameTrackingMouse(hwnd, release, me->globalPosition().toPoint());
            if (!release)
                return true;
            if (!(s = State(hwnd)) || !s->widget)
                return true;
        }
        QPoint p = ClientPos(hwnd, source, peerWidget, me->position().toPoint());
        if ((s->layerFrame || s->ownNonClient) && isPeer && ts.capture != hwnd) {
            RECT client;
            ::GetClientRect(hwnd, &client);
            if (!::PtInRect(&client, POINT{p.x(), p.y()}))
                return RouteNonClientMouse(hwnd, msg, p, watched, e);
        }
        return RouteMessage(hwnd, msg, MouseKeyFlags(me->buttons(), me->modifiers()), PackPoint(p), watched, e, true);
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        int delta = we->angleDelta().y() ? we->angleDelta().y() : we->angleDelta().x();
        QPoint g = we->globalPosition().toPoint();
        WPARAM w = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags(we->buttons(), we->modifiers())),
                              static_cast<WORD>(static_cast<short>(delta)));
        return RouteMessage(hwnd, WM_MOUSEWHEEL, w, PackPoint(g), watched, e, true);
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        ts.modifiers = static_cast<int>(ke->modifiers());
        UINT vk = VirtualKey(ke);
        if (!vk)
            return false;
        bool down = e->type() == QEvent::KeyPress;
        TrackKey(vk, down);
        bool alt = (ke->modifiers() & Qt::AltModifier) && !(ke->modifiers() & Qt::ControlModifier);
        DWORD flags = 1;  // repeat count
        if (alt)
            flags |= 1u << 29;
        if (ke->isAutoRepeat())
            flags |= 1u << 30;
        if (!down)
            flags |= (1u << 30) | (1u << 31);
        if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END ||
            vk == VK_PRIOR || vk == VK_NEXT || vk == VK_INSERT || vk == VK_DELETE)
            flags |= 1u << 24;
        UINT msg = down ? (alt || vk == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        std::wstring chars;
        if (down && !NoCharKey(vk)) {
            QString t = ke->text();
            // Ctrl+letter (without Alt) is a control character, whatever
            // text the toolkit gives with it.
            if ((ke->modifiers() & Qt::ControlModifier) && !(ke->modifiers() & Qt::AltModifier) && vk >= 'A' &&
                vk <= 'Z')
                t.clear();
            if (t.isEmpty()) {
                // Qt gives no text for some control chords Windows turns into
                // control characters (Ctrl+letter).
                if ((ke->modifiers() & Qt::ControlModifier) && vk >= 'A' && vk <= 'Z')
                    chars.push_back(static_cast<wchar_t>(vk - 'A' + 1));
                else if (vk == VK_BACK)
                    chars.push_back(L'\b');
                else if (vk == VK_RETURN)
                    chars.push_back(L'\r');
                else if (vk == VK_ESCAPE)
                    chars.push_back(0x1B);
                else if (vk == VK_TAB)
                    chars.push_back(L'\t');
            } else {
                chars = FromQString(t);
                chars.erase(std::remove(chars.begin(), chars.end(), wchar_t(0x7F)), chars.end());
            }
        }
        return RouteMessage(hwnd, msg, vk, static_cast<LPARAM>(flags), watched, e, true, std::move(chars));
    }
    case QEvent::FocusIn: {
        if (!isPeer)
            return false;
        HWND previous = ts.lastFocus;
        ts.lastFocus = hwnd;
        return RouteMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous != hwnd ? previous : nullptr), 0,
                            watched, e, false);
    }
    case QEvent::FocusOut: {
        if (!isPeer)
            return false;
        HWND next = nullptr;
        if (QWidget* f = QApplication::focusWidget()) {
            for (QWidget* w = f; w; w = w->parentWidget()) {
                auto r = routes.find(w);
                if (r != routes.end() && r->coordinates == w) {
                    next = r->hwnd;
                    break;
                }
            }
        }
        if (ts.lastFocus == hwnd)
            ts.lastFocus = nullptr;
        return RouteMessage(hwnd, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0, watched, e, false);
    }
    case QEvent::Paint: {
        if (!isPeer)
            return false;
        PaintThroughMessages(hwnd, peerWidget, static_cast<QPaintEvent*>(e), watched);
        return true;
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(e);
        // Over a frame the window keeps itself the release of the right
        // button (WM_NCRBUTTONUP) brings WM_CONTEXTMENU.
        if ((s->layerFrame || s->ownNonClient) && isPeer && ce->reason() != QContextMenuEvent::Keyboard) {
            const QPoint p = ClientPos(hwnd, source, peerWidget, ce->pos());
            RECT client;
            ::GetClientRect(hwnd, &client);
            if (!::PtInRect(&client, POINT{p.x(), p.y()})) {
                ce->accept();
                return true;
            }
        }
        LPARAM pos = ce->reason() == QContextMenuEvent::Keyboard ? static_cast<LPARAM>(-1) : PackPoint(ce->globalPos());
        return RouteMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), pos, watched, e, false);
    }
    case QEvent::Close: {
        if (!isPeer || !s->topLevel)
            return false;
        e->ignore();
        ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    case QEvent::ToolTip: {
        if (s->tooltips.empty())
            return false;
        auto* he = static_cast<QHelpEvent*>(e);
        QPoint p = ClientPos(hwnd, source, peerWidget, he->pos());
        ToolTipQuery query{POINT{p.x(), p.y()}, {}, false};
        // A tool whose text comes from a callback finds the point the mouse
        // rests at with GetMessagePos, as on Windows.
        const MSG savedCurrent = ts.current;
        POINT screen{p.x(), p.y()};
        ::ClientToScreen(hwnd, &screen);
        ts.current.pt = screen;
        std::vector<HWND> tips = s->tooltips;
        for (HWND tip : tips) {
            if (!::IsWindow(tip))
                continue;
            ::SendMessageW(tip, ToolTipQueryMessage(), reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&query));
            if (query.found)
                break;
        }
        ts.current = savedCurrent;
        if (query.found && !query.text.empty()) {
            QToolTip::showText(he->globalPos(), ToQString(query.text), source);
            LastToolTipText() = query.text;
        } else {
            QToolTip::hideText();
            LastToolTipText().clear();
        }
        return true;
    }
    case QEvent::Leave: {
        if (s->trackFlags & TME_LEAVE) {
            s->trackFlags &= ~TME_LEAVE;
            ::PostMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
        }
        return false;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        if (!isPeer || !s->topLevel)
            return false;
        bool active = e->type() == QEvent::WindowActivate;
        if (active)
            NoteOnTop(hwnd);
        ::SendMessageW(hwnd, WM_NCACTIVATE, active, 0);
        if (::IsWindow(hwnd))
            ::SendMessageW(hwnd, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
        return false;
    }
    case QEvent::Resize:
    case QEvent::Move: {
        if (!isPeer || !s->topLevel || !peerWidget->isVisible())
            return false;
        // Only a change made outside the layer (the window manager) is news.
        RECT c = s->layerFrame ? RECT{0, 0, s->rect.right - s->rect.left, s->rect.bottom - s->rect.top} : ClientInWindow(*s);
        QRect client(s->rect.left + c.left, s->rect.top + c.top, c.right - c.left, c.bottom - c.top);
        QRect now = peerWidget->geometry();
        if (now == client)
            return false;
        int dx = now.x() - client.x(), dy = now.y() - client.y();
        int dw = now.width() - client.width(), dh = now.height() - client.height();
        s->rect.left += dx;
        s->rect.top += dy;
        s->rect.right += dx + dw;
        s->rect.bottom += dy + dh;
        // A layer-drawn frame covers the widget: the client area is what the
        // window says lies inside it.
        QSize clientSize = now.size();
        QPoint clientOrigin = now.topLeft();
        if (s->layerFrame) {
            if (dw || dh) {
                RecalcOwnNonClient(*s);
                if (!(s = State(hwnd)))
                    return false;
            }
            c = ClientInWindow(*s);
            clientSize = QSize(c.right - c.left, c.bottom - c.top);
            clientOrigin = QPoint(s->rect.left + c.left, s->rect.top + c.top);
        }
        if (dw || dh)
            ::SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                           MAKELPARAM(static_cast<WORD>(clientSize.width()), static_cast<WORD>(clientSize.height())));
        if ((dx || dy) && ::IsWindow(hwnd))
            ::SendMessageW(hwnd, WM_MOVE, 0,
                           MAKELPARAM(static_cast<WORD>(clientOrigin.x()), static_cast<WORD>(clientOrigin.y())));
        return false;
    }
    default:
        return false;
    }
}

}  // namespace

std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> WithholdClickFocus(QWidget* target)
{
    std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> held;
    if (!g_bridge)
        return held;
    // The window the press lands on: the nearest peer widget.
    QWidget* peer = nullptr;
    WndState* s = nullptr;
    for (QWidget* w = target; w && !peer; w = w->isWindow() ? nullptr : w->parentWidget()) {
        auto r = g_bridge->routes.find(w);
        if (r != g_bridge->routes.end() && (s = State(r->hwnd)) && s->widget == w)
            peer = w;
    }
    if (!peer || !s->peer || !s->peer->LeavesFocusOnClick())
        return held;
    for (QWidget* w = peer->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const Qt::FocusPolicy policy = w->focusPolicy();
        if (!(policy & Qt::ClickFocus))
            continue;
        held.emplace_back(w, policy);
        w->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy & ~Qt::ClickFocus));
    }
    return held;
}

void RestoreClickFocus(const std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>>& held)
{
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        if (it->first)
            it->first->setFocusPolicy(it->second);
}

bool IsGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void EnsureBridge()
{
    if (g_bridge || !IsGuiThread())
        return;
    g_bridge = new Bridge;
    platform::SetMessageWakeCallback(&Wake, g_bridge);
    platform::SetMessagePumpHook(&PumpHook, g_bridge);
    platform::SetTranslateMessageHook(&TranslateRoutedKey, nullptr);
    qAddPostRoutine(&TearDown);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, g_bridge, [] { WakeDeferredDrain(); });
    RegisterBuiltinClasses();
    SetupApplicationLook();
    InstallServices();
    // Whatever arrived before the bridge existed.
    Wake(g_bridge);
}

bool CheckPeerThread(HWND hwnd, const char* function)
{
    WndState* s = State(hwnd);
    if (!s || !s->widget || IsGuiThread())
        return true;
    std::fprintf(stderr, "platformui: %s on window %p from a thread that is not the GUI thread; refused\n", function,
                 static_cast<void*>(hwnd));
    ::SetLastError(1444);  // ERROR_INVALID_THREAD_ID
    return false;
}

void DrainQueue()
{
    if (!g_bridge)
        return;
    g_bridge->pending = false;
    if (g_pumpModalDepth == g_modalDepth) {
        g_drainDeferred = true;
        return;
    }
    MSG msg;
    int budget = 512;
    bool more = false;
    while (true) {
        if (budget-- <= 0) {
            more = true;
            break;
        }
        bool outer = g_draining;
        g_draining = true;  // this PeekMessage is the Qt side's own
        bool got = ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        g_draining = outer;
        if (!got)
            break;
        if (msg.message == WM_QUIT) {
            HandleQuit(static_cast<int>(msg.wParam));
            break;
        }
        ProcessMessage(msg);
        if (!g_bridge)
            return;
    }
    if (!g_bridge)
        return;
    if (more)
        Wake(g_bridge);
    DWORD due = platform::GetQueueTimerTimeout();
    if (due == INFINITE)
        g_bridge->timer.stop();
    else
        g_bridge->timer.start(static_cast<int>(std::min<DWORD>(due, 0x7FFFFFFF)));
}

void HandleQuit(int code)
{
    if (g_modalDepth > 0) {
        // Modal loops end first; the quit is seen again by the loop outside.
        for (QWidget* w : QApplication::topLevelWidgets())
            (void)w;
        ::PostQuitMessage(code);
        QCoreApplication::exit(code);
        return;
    }
    QCoreApplication::exit(code);
}

int ModalDepth() { return g_modalDepth; }

void ModalEntered() { ++g_modalDepth; }
void ModalLeft() { --g_modalDepth; }

void RouteEvents(QWidget* object, HWND hwnd, QWidget* coordinateWidget)
{
    EnsureBridge();
    if (!g_bridge || !object)
        return;
    g_bridge->routes.insert(object, Route{hwnd, coordinateWidget});
    object->installEventFilter(g_bridge);
    QObject::connect(object, &QObject::destroyed, g_bridge, [obj = static_cast<QObject*>(object)] {
        if (g_bridge)
            g_bridge->routes.remove(obj);
    });
}

void StopRouting(QWidget* object)
{
    if (!g_bridge || !object)
        return;
    g_bridge->routes.remove(object);
    object->removeEventFilter(g_bridge);
}

bool DeliverRoutedEvent(HWND hwnd, UINT message)
{
    ThreadState& ts = Thread();
    for (auto it = ts.routed.rbegin(); it != ts.routed.rend(); ++it) {
        RoutedEvent* re = *it;
        if (re->hwnd != hwnd || re->message != message || re->delivered)
            continue;
        re->delivered = true;
        if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && !re->chars.empty())
            return true;  // the key reaches the widget with its character
        QObject* target = re->target;
        if (!target)
            return false;
        if (message == WM_PAINT) {
            if (PaintContext* pc = CurrentPaint(hwnd); pc && pc->painter && pc->painter->isActive())
                pc->painter->end();
        }
        WndState* s = State(hwnd);
        if (s && s->peer && target != s->widget)
            re->result = s->peer->DeliverInner(target, re->event);
        else
            re->result = target->event(re->event);
        return true;
    }
    return false;
}

RoutedEvent* PendingRoutedEvent(HWND hwnd, UINT message)
{
    ThreadState& ts = Thread();
    for (auto it = ts.routed.rbegin(); it != ts.routed.rend(); ++it)
        if ((*it)->hwnd == hwnd && (*it)->message == message && !(*it)->delivered)
            return *it;
    return nullptr;
}

HWND WindowFromWidget(QWidget* widget)
{
    if (!g_bridge)
        return nullptr;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        auto r = g_bridge->routes.find(w);
        if (r != g_bridge->routes.end() && ::IsWindow(r->hwnd))
            return r->hwnd;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

namespace {

// The routed key-down that still holds the characters of `msg`, or null.
RoutedEvent* KeyWithCharacters(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return nullptr;
    ThreadState& ts = Thread();
    for (auto it = ts.routed.rbegin(); it != ts.routed.rend(); ++it)
        if ((*it)->hwnd == msg.hwnd && (*it)->message == msg.message && !(*it)->chars.empty())
            return *it;
    return nullptr;
}

// The characters of a key-down, as the messages TranslateMessage would have
// posted, each handled after the key-down itself.
void DeliverCharacters(const MSG& msg, RoutedEvent* key)
{
    ThreadState& ts = Thread();
    std::wstring chars = std::move(key->chars);
    key->chars.clear();
    UINT charMsg = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (!::IsWindow(msg.hwnd))
            break;
        // The first character carries the Qt key event; more characters (an
        // input method's) are given to the widget one at a time.
        std::unique_ptr<QKeyEvent> extra;
        QEvent* e = key->event;
        if (i > 0 || chars.size() > 1) {
            auto* original = static_cast<QKeyEvent*>(key->event);
            extra = std::make_unique<QKeyEvent>(QEvent::KeyPress, original->key(), original->modifiers(),
                                                QString(QChar(static_cast<char16_t>(chars[i]))));
            e = extra.get();
        }
        RoutedEvent re{msg.hwnd, charMsg, key->target, e, false, false, {}};
        ts.routed.push_back(&re);
        MSG m = msg;
        m.message = charMsg;
        m.wParam = chars[i];
        ProcessMessage(m);
        auto it = std::find(ts.routed.begin(), ts.routed.end(), &re);
        if (it != ts.routed.end())
            ts.routed.erase(it);
    }
}

}  // namespace

BOOL TranslateRoutedKey(void*, const MSG* msg)
{
    RoutedEvent* key = msg ? KeyWithCharacters(*msg) : nullptr;
    if (!key)
        return FALSE;
    key->translateAsked = true;
    return TRUE;
}

void TranslateAndDispatch(const MSG& msg)
{
    ::DispatchMessageW(&msg);
    if (RoutedEvent* key = KeyWithCharacters(msg))
        DeliverCharacters(msg, key);
}

void ProcessMessage(MSG& msg)
{
    ThreadState& ts = Thread();
    MSG saved = ts.current;
    ts.current = msg;
    // The kit's hook spies see every message first, as a message hook does.
    bool eaten = CExtHookSpy::HookSpyDispatch(&msg);
    if (CWinThread* thread = AfxGetThread(); thread && !eaten)
        eaten = thread->PreTranslateMessage(&msg) != FALSE;
    if (!eaten && msg.hwnd)
        eaten = CWnd::WalkPreTranslateTree(nullptr, &msg) != FALSE;
    if (!eaten) {
        TranslateAndDispatch(msg);
    } else if (RoutedEvent* key = KeyWithCharacters(msg); key && key->translateAsked) {
        DeliverCharacters(msg, key);
    }
    ts.current = saved;
}

ThreadState& Thread()
{
    thread_local ThreadState state;
    return state;
}

}  // namespace platform::ui::detail

namespace platform::ui {

// Public entry points (gui.h).
void InitializeGuiThread() { detail::EnsureBridge(); }

}  // namespace platform::ui

bool platform::ui::Application::notify(QObject* receiver, QEvent* event)
{
    // Qt gives the focus for a press before anyone sees the press: the
    // parents of a window that takes no focus stop taking it for that time.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        event->spontaneous() && receiver->isWidgetType()) {
        const auto held = detail::WithholdClickFocus(static_cast<QWidget*>(receiver));
        if (!held.empty()) {
            const bool result = QApplication::notify(receiver, event);
            detail::RestoreClickFocus(held);
            return result;
        }
    }
    return QApplication::notify(receiver, event);
}
