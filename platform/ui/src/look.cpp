// The fixed look of the layer: system colours and metrics from tables (so
// that output does not depend on the machine), the application's style,
// palette and font, cursors, keyboard state and small Win32 helpers.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "gdi/gdiimpl.h"
#include "internal.h"

using namespace platform::ui::detail;

namespace platform::ui::detail {

namespace {

// The Windows 10 default scheme, by COLOR_ index.
const COLORREF kSysColors[31] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // (unused)
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

QRect ScreenGeometry(bool available)
{
    if (QGuiApplication::instance())
        if (QScreen* s = QGuiApplication::primaryScreen())
            return available ? s->availableGeometry() : s->geometry();
    return QRect(0, 0, 1024, 768);
}

// Every screen together: the rectangle that holds them all.
QRect VirtualScreenGeometry()
{
    QRect all;
    if (QGuiApplication::instance())
        for (QScreen* s : QGuiApplication::screens())
            all = all.united(s->geometry());
    return all.isEmpty() ? ScreenGeometry(false) : all;
}

int g_waitCursor = 0;
HCURSOR g_cursor = nullptr;
std::wstring g_appName;

Qt::CursorShape ShapeOf(HCURSOR cursor)
{
    switch (reinterpret_cast<ULONG_PTR>(cursor)) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

QColor SysQColor(int index) { return ColorRefToQColor(::GetSysColor(index)); }
QColor ColorRefToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF QColorToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QString ToQString(const std::wstring& text) { return QString::fromStdWString(text); }
QString ToQString(const wchar_t* text) { return text ? QString::fromWCharArray(text) : QString(); }
std::wstring FromQString(const QString& text) { return text.toStdWString(); }

QString MnemonicText(const std::wstring& text, bool noPrefix)
{
    QString q = ToQString(text);
    if (noPrefix)
        q.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return q;
}

HFONT DefaultGuiFont() { return ::GetStockObject(DEFAULT_GUI_FONT); }

QFont QFontFromHandle(HFONT font)
{
    if (auto o = platform::ui::gdi::GetObj(font, platform::ui::gdi::Kind::Font))
        return o->font;
    return platform::ui::gdi::GetObj(DefaultGuiFont())->font;
}

SIZE DialogBaseUnits(HFONT font)
{
    // Fixed units per font size: MS Shell Dlg 8 pt (11 pixels) gives 6 x 13.
    int pixels = QFontFromHandle(font).pixelSize();
    if (pixels <= 0)
        pixels = 11;
    return SIZE{static_cast<LONG>(pixels * 55 / 100 + (pixels * 55 % 100 >= 50 ? 1 : 0)),
                static_cast<LONG>((pixels * 12 + 5) / 10)};
}

void AdjustWaitCursor(int delta)
{
    if (!QGuiApplication::instance() || !IsGuiThread())
        return;
    if (delta > 0) {
        if (g_waitCursor++ == 0)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (delta < 0) {
        if (g_waitCursor > 0 && --g_waitCursor == 0)
            QGuiApplication::restoreOverrideCursor();
    } else if (g_waitCursor > 0 && !QGuiApplication::overrideCursor()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

HICON IconFromHandleForWindow(HICON icon, QWidget* widget)
{
    auto o = platform::ui::gdi::GetObj(reinterpret_cast<HGDIOBJ>(icon), platform::ui::gdi::Kind::Bitmap);
    if (o && widget)
        widget->setWindowIcon(QIcon(QPixmap::fromImage(*o->image)));
    return icon;
}

void SetupApplicationLook()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QPalette p;
    auto set = [&p](QPalette::ColorRole role, int index) { p.setColor(role, SysQColor(index)); };
    set(QPalette::Window, COLOR_3DFACE);
    set(QPalette::WindowText, COLOR_WINDOWTEXT);
    set(QPalette::Base, COLOR_WINDOW);
    set(QPalette::AlternateBase, COLOR_3DFACE);
    set(QPalette::ToolTipBase, COLOR_INFOBK);
    set(QPalette::ToolTipText, COLOR_INFOTEXT);
    set(QPalette::Text, COLOR_WINDOWTEXT);
    set(QPalette::Button, COLOR_BTNFACE);
    set(QPalette::ButtonText, COLOR_BTNTEXT);
    set(QPalette::Highlight, COLOR_HIGHLIGHT);
    set(QPalette::HighlightedText, COLOR_HIGHLIGHTTEXT);
    set(QPalette::Light, COLOR_3DHILIGHT);
    set(QPalette::Midlight, COLOR_3DLIGHT);
    set(QPalette::Mid, COLOR_3DSHADOW);
    set(QPalette::Dark, COLOR_3DSHADOW);
    set(QPalette::Shadow, COLOR_3DDKSHADOW);
    p.setColor(QPalette::Disabled, QPalette::Text, SysQColor(COLOR_GRAYTEXT));
    p.setColor(QPalette::Disabled, QPalette::WindowText, SysQColor(COLOR_GRAYTEXT));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, SysQColor(COLOR_GRAYTEXT));
    QApplication::setPalette(p);
    QApplication::setFont(QFontFromHandle(DefaultGuiFont()));
}

}  // namespace platform::ui::detail

namespace platform::ui {

void SetApplicationName(const wchar_t* name) { g_appName = name ? name : L""; }
LPCWSTR ApplicationName() { return g_appName.empty() ? nullptr : g_appName.c_str(); }

}  // namespace platform::ui

DWORD GetSysColor(int index)
{
    if (index < 0 || index >= 31)
        return 0;
    return kSysColors[index];
}

HBRUSH GetSysColorBrush(int index)
{
    static HBRUSH brushes[31] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < 31; ++i) {
            auto o = std::make_shared<platform::ui::gdi::GdiObj>();
            o->kind = platform::ui::gdi::Kind::Brush;
            o->color = kSysColors[i];
            o->sysColorIndex = i;
            o->stock = true;
            brushes[i] = platform::ui::gdi::AddObject(o);
        }
    });
    if (index < 0 || index >= 31)
        return nullptr;
    return brushes[index];
}

int GetSystemMetrics(int index)
{
    QRect screen = ScreenGeometry(false);
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    case SM_CXVIRTUALSCREEN: return VirtualScreenGeometry().width();
    case SM_CYVIRTUALSCREEN: return VirtualScreenGeometry().height();
    case SM_CYFULLSCREEN: return ScreenGeometry(true).height() - 23;
    case SM_XVIRTUALSCREEN: return VirtualScreenGeometry().x();
    case SM_YVIRTUALSCREEN: return VirtualScreenGeometry().y();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 20;
    case SM_CYMENU: return 20;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 136;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 39;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 15;
    case SM_CXMAXIMIZED: return ScreenGeometry(true).width() + 16;
    case SM_CYMAXIMIZED: return ScreenGeometry(true).height() + 16;
    case SM_CMONITORS:
        return QGuiApplication::instance() ? std::max(1, static_cast<int>(QGuiApplication::screens().size())) : 1;
    case SM_REMOTESESSION: return 0;
    default: return 0;
    }
}

BOOL SystemParametersInfoW(UINT action, UINT, PVOID pvParam, UINT)
{
    if (!pvParam)
        return FALSE;
    switch (action) {
    case SPI_GETWORKAREA: {
        QRect r = ScreenGeometry(true);
        *static_cast<RECT*>(pvParam) = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
        // The fixed look has one interface font: every text of the frame
        // and of message boxes uses it, captions in bold.
        auto* m = static_cast<NONCLIENTMETRICSW*>(pvParam);
        // The two sizes Windows takes: with and without the padded border.
        if (m->cbSize != sizeof(NONCLIENTMETRICSW) && m->cbSize != offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth))
            return FALSE;
        LOGFONTW font{};
        ::GetObjectW(DefaultGuiFont(), sizeof font, &font);
        font.lfWeight = FW_NORMAL;
        const UINT size = m->cbSize;
        std::memset(m, 0, size);
        m->cbSize = size;
        m->iBorderWidth = ::GetSystemMetrics(SM_CXBORDER);
        m->iScrollWidth = ::GetSystemMetrics(SM_CXVSCROLL);
        m->iScrollHeight = ::GetSystemMetrics(SM_CYHSCROLL);
        m->iCaptionWidth = m->iCaptionHeight = ::GetSystemMetrics(SM_CYCAPTION);
        m->iSmCaptionWidth = m->iSmCaptionHeight = ::GetSystemMetrics(SM_CYSMCAPTION);
        m->iMenuWidth = m->iMenuHeight = ::GetSystemMetrics(SM_CYMENU);
        m->lfMenuFont = m->lfStatusFont = m->lfMessageFont = font;
        font.lfWeight = FW_BOLD;
        m->lfCaptionFont = m->lfSmCaptionFont = font;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

SHORT GetKeyState(int virtualKey)
{
    ThreadState& ts = Thread();
    auto mods = static_cast<Qt::KeyboardModifiers>(ts.modifiers);
    auto buttons = static_cast<Qt::MouseButtons>(ts.mouseButtons);
    bool down = false;
    switch (virtualKey) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: down = mods & Qt::AltModifier; break;
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    case VK_MBUTTON: down = buttons & Qt::MiddleButton; break;
    default:
        down = std::find(ts.keysDown.begin(), ts.keysDown.end(), virtualKey) != ts.keysDown.end();
        break;
    }
    return static_cast<SHORT>(down ? 0x8000 : 0);
}

SHORT GetAsyncKeyState(int virtualKey)
{
    if (!QGuiApplication::instance())
        return 0;
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (virtualKey) {
    case VK_SHIFT: return (mods & Qt::ShiftModifier) ? static_cast<SHORT>(0x8000) : 0;
    case VK_CONTROL: return (mods & Qt::ControlModifier) ? static_cast<SHORT>(0x8000) : 0;
    case VK_MENU: return (mods & Qt::AltModifier) ? static_cast<SHORT>(0x8000) : 0;
    case VK_LBUTTON: return (buttons & Qt::LeftButton) ? static_cast<SHORT>(0x8000) : 0;
    case VK_RBUTTON: return (buttons & Qt::RightButton) ? static_cast<SHORT>(0x8000) : 0;
    default: return ::GetKeyState(virtualKey);
    }
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    QPoint p = QGuiApplication::instance() ? QCursor::pos() : QPoint();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    if (QGuiApplication::instance())
        QCursor::setPos(x, y);
    return TRUE;
}

BOOL MessageBeep(UINT)
{
    if (QApplication::instance() && IsGuiThread())
        QApplication::beep();
    return TRUE;
}

UINT GetDoubleClickTime()
{
    return QGuiApplication::instance() ? static_cast<UINT>(QApplication::doubleClickInterval()) : 500;
}

DWORD GetMessagePos()
{
    const MSG& m = Thread().current;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y)));
}

LONG GetMessageTime() { return static_cast<LONG>(Thread().current.time); }

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name)
{
    if (IS_INTRESOURCE(name))
        return reinterpret_cast<HCURSOR>(const_cast<LPWSTR>(name));
    return reinterpret_cast<HCURSOR>(const_cast<LPWSTR>(IDC_ARROW));
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = g_cursor;
    g_cursor = cursor;
    if (!QGuiApplication::instance() || !IsGuiThread())
        return old;
    HWND target = Thread().lastSent.message == WM_SETCURSOR ? Thread().lastSent.hwnd : ::GetCapture();
    QWidget* w = nullptr;
    if (WndState* s = State(target))
        w = s->widget;
    if (!w)
        w = QApplication::widgetAt(QCursor::pos());
    if (w) {
        if (cursor)
            w->setCursor(ShapeOf(cursor));
        else
            w->setCursor(Qt::BlankCursor);
    }
    return old;
}

HCURSOR GetCursor() { return g_cursor; }

// --- rectangles
BOOL SetRect(LPRECT r, int left, int top, int right, int bottom)
{
    if (!r)
        return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT dst, const RECT* src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
BOOL PtInRect(const RECT* r, POINT p) { return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom; }
BOOL OffsetRect(LPRECT r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (r.right <= r.left || r.bottom <= r.top) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    CRect out;
    BOOL r = out.UnionRect(a, b);
    *dst = out;
    return r;
}
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    RECT out = *a;
    // Only a full-width or full-height overlap at one edge shrinks the rectangle.
    if (b->top <= a->top && b->bottom >= a->bottom) {
        if (b->left <= a->left && b->right > a->left)
            out.left = std::min(b->right, a->right);
        else if (b->right >= a->right && b->left < a->right)
            out.right = std::max(b->left, a->left);
    } else if (b->left <= a->left && b->right >= a->right) {
        if (b->top <= a->top && b->bottom > a->top)
            out.top = std::min(b->bottom, a->bottom);
        else if (b->bottom >= a->bottom && b->top < a->bottom)
            out.bottom = std::max(b->top, a->top);
    }
    *dst = out;
    return !IsRectEmpty(&out);
}
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    long long product = static_cast<long long>(number) * numerator;
    long long half = std::llabs(static_cast<long long>(denominator)) / 2;
    long long result = (product >= 0) == (denominator > 0) ? (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator))
                                                            : -((std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator)));
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<int>(result);
}

LONG GetDialogBaseUnits()
{
    SIZE s = DialogBaseUnits(DefaultGuiFont());
    return MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy));
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect)
        return FALSE;
    WndState* s = State(dialog);
    SIZE base = DialogBaseUnits(s && s->font ? s->font : DefaultGuiFont());
    rect->left = ::MulDiv(rect->left, base.cx, 4);
    rect->right = ::MulDiv(rect->right, base.cx, 4);
    rect->top = ::MulDiv(rect->top, base.cy, 8);
    rect->bottom = ::MulDiv(rect->bottom, base.cy, 8);
    return TRUE;
}
