// Windows of the layer: their state beside the core table, the class
// registry, creation and destruction, and geometry.
#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>

#include "internal.h"
#include "platform/lasterror.h"
#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"

namespace platform::ui::detail {

namespace {

std::wstring Folded(const std::wstring& name)
{
    std::wstring key(name);
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return key;
}

struct ClassTable {
    std::mutex mutex;
    std::map<std::wstring, WindowClass> classes;
};

ClassTable& Classes()
{
    static ClassTable table;
    return table;
}

}  // namespace

WndState* State(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    return static_cast<WndState*>(platform::GetWindowPeer(hwnd));
}

void RegisterClass(WindowClass cls)
{
    ClassTable& t = Classes();
    std::lock_guard lock(t.mutex);
    std::wstring key = Folded(cls.name);
    t.classes[key] = std::move(cls);
}

const WindowClass* FindClass(const std::wstring& name)
{
    RegisterBuiltinClasses();
    ClassTable& t = Classes();
    std::lock_guard lock(t.mutex);
    auto it = t.classes.find(Folded(name));
    return it == t.classes.end() ? nullptr : &it->second;
}

RECT NonClientInsets(DWORD style, DWORD exStyle, bool topLevel)
{
    RECT r{0, 0, 0, 0};
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = ::GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = ::GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        frame = ::GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        frame += ::GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        frame += ::GetSystemMetrics(SM_CXBORDER);
    r.left = r.top = r.right = r.bottom = frame;
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += (exStyle & WS_EX_TOOLWINDOW) ? ::GetSystemMetrics(SM_CYSMCAPTION) : ::GetSystemMetrics(SM_CYCAPTION);
    (void)topLevel;
    return r;
}

RECT ClientInWindow(const WndState& s)
{
    if (s.ownNonClient || (s.topLevel && s.layerFrame)) {
        const LONG w = s.rect.right - s.rect.left, h = s.rect.bottom - s.rect.top;
        RECT c = s.ncClient;
        c.left = std::clamp<LONG>(c.left, 0, w);
        c.top = std::clamp<LONG>(c.top, 0, h);
        c.right = std::clamp<LONG>(c.right, c.left, w);
        c.bottom = std::clamp<LONG>(c.bottom, c.top, h);
        return c;
    }
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(s.hwnd, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(s.hwnd, GWL_EXSTYLE));
    RECT in = NonClientInsets(style, exStyle, s.topLevel);
    int w = s.rect.right - s.rect.left;
    int h = s.rect.bottom - s.rect.top;
    RECT c{in.left, in.top, std::max<LONG>(in.left, w - in.right), std::max<LONG>(in.top, h - in.bottom)};
    if (style & WS_VSCROLL)
        c.right = std::max<LONG>(c.left, c.right - ::GetSystemMetrics(SM_CXVSCROLL));
    if (style & WS_HSCROLL)
        c.bottom = std::max<LONG>(c.top, c.bottom - ::GetSystemMetrics(SM_CYHSCROLL));
    return c;
}

QPoint ClientOrigin(const WndState& s)
{
    // A top-level widget is the client area itself; a child's widget covers
    // its whole window, and so does a window with a layer-drawn frame.
    if (s.topLevel && !s.layerFrame)
        return QPoint(0, 0);
    RECT c = ClientInWindow(s);
    return QPoint(c.left, c.top);
}

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
RECT FromQRect(const QRect& r) { return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

void ApplyGeometry(WndState& s)
{
    QWidget* w = s.widget;
    if (!w)
        return;
    if (s.topLevel && s.layerFrame) {
        const QRect whole = ToQRect(s.rect);
        if (w->geometry() != whole)
            w->setGeometry(whole);
        return;
    }
    if (s.topLevel) {
        RECT c = ClientInWindow(s);
        QRect client(s.rect.left + c.left, s.rect.top + c.top, c.right - c.left, c.bottom - c.top);
        if (w->geometry() != client)
            w->setGeometry(client);
        return;
    }
    QRect r = ToQRect(s.rect);
    if (WndState* p = State(platform::GetWindowParent(s.hwnd)))
        r.translate(ClientOrigin(*p));
    if (w->geometry() != r)
        w->setGeometry(r);
}

bool AttachObject(HWND hwnd, CWnd* wnd, bool implicitObject)
{
    WndState* s = State(hwnd);
    if (!s || !wnd || wnd->m_hWnd)
        return false;
    if (s->object) {
        if (!s->implicitObject)
            return false;
        // A caller's object takes over from the one the layer made.
        s->object->m_hWnd = nullptr;
        s->retired.push_back(s->object);
        s->object = nullptr;
    }
    s->object = wnd;
    s->implicitObject = implicitObject;
    wnd->m_hWnd = hwnd;
    wnd->m_pfnSuper = s->classProc;
    return true;
}

namespace {

HWND TopLevelOf(HWND hwnd)
{
    HWND top = hwnd;
    while (HWND p = platform::GetWindowParent(top))
        top = p;
    return top;
}

Qt::WindowFlags TopLevelFlags(DWORD style, DWORD exStyle, bool owned)
{
    Qt::WindowFlags flags = owned ? Qt::Dialog : Qt::Window;
    if ((style & WS_CAPTION) != WS_CAPTION)
        flags |= Qt::FramelessWindowHint;
    else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    if (exStyle & WS_EX_TOOLWINDOW)
        flags |= Qt::Tool;
    return flags;
}

}  // namespace

namespace {
HWND g_desktop = nullptr;
}  // namespace

bool IsDesktopWindow(HWND hwnd) { return hwnd && hwnd == g_desktop; }

HWND DesktopWindow()
{
    if (g_desktop && ::IsWindow(g_desktop))
        return g_desktop;
    if (!IsGuiThread())
        return nullptr;
    EnsureBridge();
    g_desktop = CreateWindowInternal(nullptr, 0, L"#32769", L"", WS_POPUP, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                                     ::GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr);
    return g_desktop;
}

HWND CreateWindowInternal(CWnd* object, DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                          int y, int cx, int cy, HWND parent, HMENU menuOrId, LPVOID param)
{
    EnsureBridge();
    std::wstring name = (className && !IS_INTRESOURCE(className)) ? className : L"";
    const WindowClass* cls = FindClass(name);
    if (!cls) {
        ::SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
        return nullptr;
    }
    // Children of the desktop are top-level windows.
    if (parent && IsDesktopWindow(parent)) {
        parent = nullptr;
        style &= ~WS_CHILD;
    }
    bool child = (style & WS_CHILD) != 0;
    if (child && (!parent || parent == HWND_MESSAGE)) {
        ::SetLastError(1406);  // ERROR_TLW_WITH_WSCHILD
        return nullptr;
    }
    if (parent && parent != HWND_MESSAGE && !::IsWindow(parent)) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    bool messageOnly = parent == HWND_MESSAGE || !cls->makePeer || !IsGuiThread() ||
                       (child && !State(parent)) || (child && State(parent) && !State(parent)->widget);
    HWND realParent = child ? parent : nullptr;
    HWND owner = (!child && parent && parent != HWND_MESSAGE) ? TopLevelOf(parent) : nullptr;

    platform::WindowInit init;
    init.className = cls->name.c_str();
    init.proc = &AfxWndProc;
    init.parent = parent == HWND_MESSAGE ? HWND_MESSAGE : realParent;
    init.owner = owner;
    init.controlId = child ? reinterpret_cast<UINT_PTR>(menuOrId) : 0;
    init.style = style & ~WS_VISIBLE;
    init.exStyle = exStyle;
    init.messageOnly = messageOnly;
    HWND hwnd = platform::CreateWindowEntry(init);
    if (!hwnd)
        return nullptr;

    auto* s = new WndState;
    s->hwnd = hwnd;
    s->thread = ::GetCurrentThreadId();
    s->classProc = cls->proc;
    s->className = cls->name;
    s->classBackground = cls->background;
    s->classCursor = cls->cursor;
    s->classStyle = cls->style;
    s->doubleClicks = !cls->registeredByProgram || (cls->style & CS_DBLCLKS) != 0;
    s->topLevel = !child;
    s->isDialog = cls->proc == &DialogProc;
    platform::SetWindowPeer(hwnd, s);
    if (WndState* ps = State(realParent))
        ps->children.push_back(hwnd);

    // CW_USEDEFAULT: cascade near the screen's top-left with a default size.
    if (x == CW_USEDEFAULT) {
        x = 26;
        y = 26;
    }
    if (cx == CW_USEDEFAULT) {
        cx = 640;
        cy = 480;
    }
    s->rect = RECT{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};

    if (object) {
        AttachObject(hwnd, object, false);
    } else {
        CWnd* made = cls->makeObject ? cls->makeObject() : new CWnd;
        AttachObject(hwnd, made, true);
    }
    if (!messageOnly) {
        QWidget* parentWidget = nullptr;
        if (realParent)
            parentWidget = State(realParent)->widget;
        else if (WndState* os = State(owner))
            parentWidget = os->widget;
        s->peer = cls->makePeer(*s, parentWidget);
        if (s->peer) {
            s->peer->hwnd = hwnd;
            QWidget* w = s->peer->Widget();
            s->widget = w;
            if (!child)
                w->setWindowFlags(TopLevelFlags(style, exStyle, parentWidget != nullptr));
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->hide();
            w->setMouseTracking(true);
            w->setEnabled(!(style & WS_DISABLED));
            RouteEvents(w, hwnd, w);
            for (QWidget* inner : s->peer->InputChildren()) {
                inner->setMouseTracking(true);
                RouteEvents(inner, hwnd, w);
            }
            if (exStyle & WS_EX_ACCEPTFILES)
                ApplyAcceptFiles(hwnd);
            s->font = DefaultGuiFont();
            w->setFont(QFontFromHandle(s->font));
            ApplyGeometry(*s);
        }
    }
    // As the window exists but has had no message yet: a class may make its
    // own child windows here, and they need this window's peer to live in.
    if (s->object)
        s->object->PreSubclassWindow();

    CREATESTRUCTW cs{};
    cs.lpCreateParams = param;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.cx = cx;
    cs.cy = cy;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = cls->name.c_str();
    cs.dwExStyle = exStyle;
    if (!::SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        ::DestroyWindow(hwnd);
        ::SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE-ish: creation refused
        return nullptr;
    }
    if (::SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (::IsWindow(hwnd))
            ::DestroyWindow(hwnd);
        return nullptr;
    }
    if (!::IsWindow(hwnd))
        return nullptr;
    RECT client;
    ::GetClientRect(hwnd, &client);
    ::SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    if (!::IsWindow(hwnd))
        return nullptr;
    POINT origin{0, 0};
    if (WndState* st = State(hwnd)) {
        RECT c = ClientInWindow(*st);
        origin = POINT{st->rect.left + c.left, st->rect.top + c.top};
    }
    ::SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY) && ::IsWindow(realParent))
        ::SendMessageW(realParent, WM_PARENTNOTIFY,
                       MAKEWPARAM(static_cast<WORD>(WM_CREATE), static_cast<WORD>(reinterpret_cast<UINT_PTR>(menuOrId))),
                       reinterpret_cast<LPARAM>(hwnd));
    if (!::IsWindow(hwnd))
        return nullptr;
    FinishCommonControl(hwnd);
    if (style & WS_VISIBLE)
        ::ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
    return hwnd;
}

// Called by AfxWndProc around WM_DESTROY and WM_NCDESTROY.
void BeforeDestroy(HWND hwnd)
{
    WndState* s = State(hwnd);
    if (!s)
        return;
    s->destroying = true;
    if (QWidget* w = s->widget) {
        if (w->hasFocus() || w->isAncestorOf(QApplication::focusWidget())) {
            // Win32 moves the focus to the parent when the focused window goes.
            if (WndState* p = State(platform::GetWindowParent(hwnd)); p && p->widget)
                p->widget->setFocus(Qt::OtherFocusReason);
            else
                w->clearFocus();
        }
        w->hide();
    }
    if (::GetCapture() == hwnd)
        ::ReleaseCapture();
}

void FinishDestroy(HWND hwnd, CWnd* implicitObject)
{
    WndState* s = State(hwnd);
    if (!s)
        return;
    if (CWnd* obj = s->object) {
        // The object's OnNcDestroy did not run (a handler did not call the
        // base): detach it and give it its PostNcDestroy here.
        obj->m_hWnd = nullptr;
        s->object = nullptr;
        if (obj != implicitObject)
            obj->PostNcDestroy();
    }
    delete implicitObject;
    for (CWnd* old : s->retired)
        delete old;
    s->retired.clear();
    if (WndState* ps = State(platform::GetWindowParent(hwnd))) {
        auto& c = ps->children;
        c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    }
    if (QWidget* w = s->widget) {
        StopRouting(w);
        if (s->peer)
            for (QWidget* inner : s->peer->InputChildren())
                StopRouting(inner);
        if (s->peer)
            s->peer->hwnd = nullptr;
        w->hide();
        w->deleteLater();
    }
    platform::SetWindowPeer(hwnd, nullptr);
    if (s->systemMenu)
        ::DestroyMenu(s->systemMenu);
    delete s;
}

}  // namespace platform::ui::detail
