// DefWindowProc, the class procedures, the dialog manager (DefDlgProc and
// IsDialogMessage) and the plain window peer.
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cwctype>
#include <mutex>
#include <set>
#include <string>

#include "internal.h"
#include "platform/lasterror.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/gdi.h"

using namespace platform::ui::detail;

namespace platform::ui::detail {

void RegisterButtonClass();
void RegisterEditClass();
void RegisterStaticClass();
void RegisterComboBoxClass();
void RegisterListBoxClass();
void RegisterScrollBarClass();
void RegisterCommonControlClasses();
void RegisterProfUisClasses();
void RegisterExtBarClasses();
void RegisterListViewClasses();
void RegisterTreeViewClass();
void RegisterTabControlClass();
void RegisterExtTabClasses();
HICON IconFromHandleForWindow(HICON icon, QWidget* widget);

void PeerBase::Notify(UINT code) const
{
    if (quiet || !hwnd)
        return;
    HWND parent = ::GetParent(hwnd);
    if (!parent)
        return;
    ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(hwnd)), static_cast<WORD>(code)),
                   reinterpret_cast<LPARAM>(hwnd));
}

namespace {

// A plain window: it paints through WM_PAINT and shows the scroll bars its
// WS_HSCROLL/WS_VSCROLL styles ask for, reporting their use as WM_HSCROLL and
// WM_VSCROLL.
class PlainPeer final : public QWidget, public PeerBase {
public:
    explicit PlainPeer(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAutoFillBackground(false);
        setFocusPolicy(Qt::ClickFocus);
    }

    QWidget* Widget() override { return this; }
    bool PaintsThroughMessages() const override { return true; }
    std::vector<QWidget*> InputChildren() override { return {}; }

    void StyleChanged() override { UpdateScrollBars(); }

    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        UpdateScrollBars();
    }

    void UpdateScrollBars()
    {
        WndState* s = State(hwnd);
        if (!s)
            return;
        DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
        RECT c = ClientInWindow(*s);
        QPoint o = ClientOrigin(*s);
        int cw = c.right - c.left;
        int ch = c.bottom - c.top;
        int sbw = ::GetSystemMetrics(SM_CXVSCROLL);
        int sbh = ::GetSystemMetrics(SM_CYHSCROLL);
        Place(m_vertical, (style & WS_VSCROLL) != 0, Qt::Vertical, QRect(o.x() + cw, o.y(), sbw, ch), s->scroll[SB_VERT],
              WM_VSCROLL);
        Place(m_horizontal, (style & WS_HSCROLL) != 0, Qt::Horizontal, QRect(o.x(), o.y() + ch, cw, sbh),
              s->scroll[SB_HORZ], WM_HSCROLL);
    }

private:
    void Place(QScrollBar*& bar, bool wanted, Qt::Orientation orientation, QRect where, const SCROLLINFO& si,
               UINT message)
    {
        if (!wanted) {
            if (bar)
                bar->hide();
            return;
        }
        if (!bar) {
            bar = new QScrollBar(orientation, this);
            bar->setFocusPolicy(Qt::NoFocus);
            QScrollBar* b = bar;
            QObject::connect(bar, &QScrollBar::actionTriggered, this, [this, b, message](int action) {
                UINT code;
                switch (action) {
                case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
                case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
                case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
                case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
                case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
                case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
                case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
                default: return;
                }
                Report(b, message, code);
            });
            QObject::connect(bar, &QScrollBar::sliderReleased, this, [this, b, message] {
                Report(b, message, SB_THUMBPOSITION);
                Report(b, message, SB_ENDSCROLL);
            });
        }
        bar->setGeometry(where);
        // The application moves the thumb itself (SetScrollPos), as on Windows.
        PeerQuiet q(this);
        int maxPos = si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
        bar->setRange(si.nMin, std::max(si.nMin, maxPos));
        bar->setPageStep(std::max<int>(static_cast<int>(si.nPage), 1));
        bar->setValue(si.nPos);
        bar->show();
    }

    void Report(QScrollBar* bar, UINT message, UINT code)
    {
        if (quiet || !hwnd)
            return;
        HWND self = hwnd;
        int pos = bar->sliderPosition();
        if (WndState* s = State(self)) {
            int which = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
            s->scroll[which].nTrackPos = pos;
        }
        ::SendMessageW(self, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
        if (::IsWindow(self))
            UpdateScrollBars();
    }

    QScrollBar* m_vertical = nullptr;
    QScrollBar* m_horizontal = nullptr;
};

PeerBase* MakePlainPeer(WndState&, QWidget* parent) { return new PlainPeer(parent); }

std::set<std::wstring>& RegisteredNames()
{
    static std::set<std::wstring> names;
    return names;
}

bool IsEditClass(HWND hwnd)
{
    WndState* s = State(hwnd);
    return s && (s->className == L"Edit" || s->className == L"RichEdit20W" || s->className == L"RICHEDIT50W");
}

void FillWithBrush(HWND hwnd, HDC dc, HBRUSH brush)
{
    if (!dc || !brush)
        return;
    RECT client;
    ::GetClientRect(hwnd, &client);
    ::FillRect(dc, &client, brush);
}

}  // namespace

// --- the class registry's built-in classes
void RegisterBuiltinClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WindowClass plain;
        plain.name = L"AfxWnd";
        plain.proc = &ClassProc;
        plain.makePeer = &MakePlainPeer;
        plain.style = 0x0008;  // CS_DBLCLKS
        RegisterClass(plain);
        plain.name = L"AfxFrameOrView";
        plain.background = ::GetSysColorBrush(COLOR_WINDOW);
        RegisterClass(plain);
        plain.name = L"AfxControlBar";
        plain.background = ::GetSysColorBrush(COLOR_3DFACE);
        RegisterClass(plain);

        WindowClass desktop;
        desktop.name = L"#32769";
        desktop.proc = &ClassProc;
        RegisterClass(desktop);

        WindowClass dialog;
        dialog.name = L"#32770";
        dialog.proc = &DialogProc;
        dialog.makePeer = &MakePlainPeer;
        dialog.makeObject = [] { return static_cast<CWnd*>(new CDialog); };
        RegisterClass(dialog);

        RegisterButtonClass();
        RegisterEditClass();
        RegisterStaticClass();
        RegisterComboBoxClass();
        RegisterListBoxClass();
        RegisterScrollBarClass();
        RegisterCommonControlClasses();
        RegisterListViewClasses();
        RegisterTreeViewClass();
        RegisterProfUisClasses();
        RegisterExtBarClasses();
        RegisterTabControlClass();
        RegisterExtTabClasses();
    });
}

PeerBase* MakePlainWindowPeer(WndState& s, QWidget* parent) { return MakePlainPeer(s, parent); }

LRESULT ClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndState* s = State(hwnd);
    if (s && s->peer) {
        LRESULT result = 0;
        if (s->peer->ClassMessage(message, wParam, lParam, result))
            return result;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace platform::ui::detail

LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    wchar_t name[96];
    std::swprintf(name, 96, L"Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                  static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto [it, inserted] = RegisteredNames().insert(name);
    if (inserted) {
        WindowClass cls;
        cls.name = *it;
        cls.proc = &ClassProc;
        cls.makePeer = &MakePlainPeer;
        cls.style = nClassStyle;
        cls.registeredByProgram = true;
        cls.background = hbrBackground;
        cls.cursor = hCursor;
        RegisterClass(cls);
    }
    return it->c_str();
}

MINMAXINFO platform::ui::detail::TrackingLimits(HWND window)
{
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
    mmi.ptMaxPosition = POINT{work.left, work.top};
    mmi.ptMinTrackSize = POINT{::GetSystemMetrics(SM_CXMINTRACK), ::GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{::GetSystemMetrics(SM_CXSCREEN) * 4, ::GetSystemMetrics(SM_CYSCREEN) * 4};
    ::SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndState* s = State(window);
    if (!s)
        return 0;
    if (LRESULT framed = 0; s->layerFrame && LayerFrameDefault(window, message, wParam, lParam, framed))
        return framed;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            s->text = cs->lpszName;
            if (s->widget && s->topLevel)
                s->widget->setWindowTitle(ToQString(s->text));
            if (s->peer) {
                PeerQuiet q(s->peer);
                s->peer->TextChanged();
            }
        }
        return TRUE;
    }
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        s->text = text ? text : L"";
        if (s->widget && s->topLevel)
            s->widget->setWindowTitle(ToQString(s->text));
        if (s->layerFrame)
            ::SendMessageW(window, WM_NCPAINT, 1, 0);
        if (s->peer)
            s->peer->TextChanged();
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        std::size_t n = std::min<std::size_t>(s->text.size(), static_cast<std::size_t>(wParam) - 1);
        std::copy_n(s->text.data(), n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(s->text.size());
    case WM_SETFONT: {
        s->font = reinterpret_cast<HFONT>(wParam);
        if (s->widget) {
            s->widget->setFont(QFontFromHandle(s->font ? s->font : DefaultGuiFont()));
            if (s->peer)
                s->peer->FontChanged();
            if (LOWORD(lParam))
                s->widget->update();
        }
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETICON: {
        int which = wParam == ICON_BIG ? 1 : 0;
        HICON old = s->icons[which];
        s->icons[which] = reinterpret_cast<HICON>(lParam);
        if (s->widget && s->topLevel)
            IconFromHandleForWindow(s->icons[1] ? s->icons[1] : s->icons[0], s->widget);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(s->icons[wParam == ICON_BIG ? 1 : 0]);
    case WM_CLOSE:
        ::DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: ::SendMessageW(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ::ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ::ShowWindow(window, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ::ShowWindow(window, SW_RESTORE); break;
        case SC_MOVE:
        case SC_SIZE: BeginFrameTracking(window, wParam, lParam); break;
        case SC_KEYMENU:
            // Alt+Space: the system menu; its choice comes back as a system command.
            if (lParam == VK_SPACE && (::GetWindowLongPtrW(window, GWL_STYLE) & WS_SYSMENU))
                if (UINT command = TrackSystemMenu(window))
                    ::SendMessageW(window, WM_SYSCOMMAND, command, 0);
            break;
        default: break;
        }
        return 0;
    case WM_ERASEBKGND:
        if (s->classBackground) {
            FillWithBrush(window, reinterpret_cast<HDC>(wParam), s->classBackground);
            return 1;
        }
        return 0;
    case WM_PAINT:
        if (s->peer && s->peer->PaintsThroughMessages()) {
            PAINTSTRUCT ps;
            ::BeginPaint(window, &ps);
            ::EndPaint(window, &ps);
            return 0;
        }
        if (!DeliverRoutedEvent(window, message))
            s->invalid = false;
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        auto dc = reinterpret_cast<HDC>(wParam);
        bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
    }
    case WM_WINDOWPOSCHANGING: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
        if (wp && !(wp->flags & SWP_NOSIZE) && s->topLevel && (style & WS_THICKFRAME)) {
            const MINMAXINFO mmi = TrackingLimits(window);
            wp->cx = std::clamp<int>(wp->cx, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
            wp->cy = std::clamp<int>(wp->cy, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
        }
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!wp)
            return 0;
        RECT c = ClientInWindow(*s);
        if (!(wp->flags & SWP_NOMOVE))
            ::SendMessageW(window, WM_MOVE, 0,
                           MAKELPARAM(static_cast<WORD>(s->rect.left + c.left), static_cast<WORD>(s->rect.top + c.top)));
        if (!(wp->flags & SWP_NOSIZE) && ::IsWindow(window)) {
            DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
            UINT type = (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
            ::SendMessageW(window, WM_SIZE, type,
                           MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
        }
        return 0;
    }
    case WM_NCCALCSIZE: {
        // The frame the styles give, and the scroll bars inside it.
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        if (!r)
            return 0;
        const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
        const RECT in = NonClientInsets(style, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)), s->topLevel);
        r->left += in.left;
        r->top += in.top;
        r->right = std::max(r->left, r->right - in.right);
        r->bottom = std::max(r->top, r->bottom - in.bottom);
        if (style & WS_VSCROLL)
            r->right = std::max<LONG>(r->left, r->right - ::GetSystemMetrics(SM_CXVSCROLL));
        if (style & WS_HSCROLL)
            r->bottom = std::max<LONG>(r->top, r->bottom - ::GetSystemMetrics(SM_CYHSCROLL));
        return 0;
    }
    case WM_NCPAINT:
        // Outside painting nothing drawn would be kept: the frame of a window
        // that draws its own is painted by the paint this asks for.
        if (s->ownNonClient && !CurrentPaint(window) && s->widget)
            s->widget->update();
        return 0;
    case WM_NCHITTEST: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT wr;
        ::GetWindowRect(window, &wr);
        if (!::PtInRect(&wr, p))
            return HTNOWHERE;
        POINT cp = p;
        ::ScreenToClient(window, &cp);
        RECT cr;
        ::GetClientRect(window, &cr);
        if (::PtInRect(&cr, cp))
            return HTCLIENT;
        DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
        if ((style & WS_CAPTION) == WS_CAPTION && cp.y < 0)
            return HTCAPTION;
        return HTBORDER;
    }
    case WM_SETCURSOR: {
        if (!s->topLevel) {
            HWND parent = platform::GetWindowParent(window);
            if (parent && ::SendMessageW(parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
        }
        if (LOWORD(lParam) == HTCLIENT && s->classCursor) {
            ::SetCursor(s->classCursor);
            return TRUE;
        }
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if (!s->topLevel) {
            HWND parent = platform::GetWindowParent(window);
            if (LRESULT r = parent ? ::SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam) : 0)
                return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            HWND focus = ::GetFocus();
            if (!focus || (focus != window && !::IsChild(window, focus)))
                ::SetFocus(window);
        }
        return 0;
    case WM_NCRBUTTONUP:
        ::SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), lParam);
        return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_HELP:
        if (DeliverRoutedEvent(window, message) && message == WM_CONTEXTMENU && IsEditClass(window))
            return 0;
        if (!s->topLevel)
            if (HWND parent = platform::GetWindowParent(window))
                return ::SendMessageW(parent, message, wParam, lParam);
        return 0;
    case WM_SYSKEYDOWN:
        DeliverRoutedEvent(window, message);
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            ::SendMessageW(::GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == VK_SPACE && (lParam & (1 << 29)))
            ::SendMessageW(::GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
        return 0;
    case WM_DROPFILES:
        // Dropped files nobody took.
        ::DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_SETREDRAW:
        s->redraw = wParam != 0;
        if (s->widget)
            s->widget->setUpdatesEnabled(wParam != 0);
        return 0;
    case WM_CANCELMODE:
        if (::GetCapture() == window)
            ::ReleaseCapture();
        return 0;
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(s->icons[0]);
    default:
        DeliverRoutedEvent(window, message);
        return 0;
    }
}

// --- the dialog manager
namespace platform::ui::detail {

namespace {

bool TabCandidate(HWND h)
{
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(h, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool ControlParent(HWND h)
{
    return (::GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0;
}

// Every control of a dialog in tab order, entering nested control parents.
void CollectControls(HWND dialog, std::vector<HWND>& out)
{
    WndState* s = State(dialog);
    if (!s)
        return;
    for (HWND child : s->children) {
        if (ControlParent(child) && TabCandidate(child))
            CollectControls(child, out);
        else
            out.push_back(child);
    }
}

// The dialog whose tab order covers `dialog` (nested dialogs join their parent's).
HWND NavigationRoot(HWND dialog)
{
    HWND h = dialog;
    while ((::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) && ControlParent(h)) {
        HWND p = platform::GetWindowParent(h);
        if (!p || !State(p) || !State(p)->isDialog)
            break;
        h = p;
    }
    return h;
}

LRESULT DlgCode(HWND h, const MSG* msg)
{
    return ::SendMessageW(h, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

void FocusControl(HWND control)
{
    if (!control)
        return;
    ::SetFocus(control);
    if (DlgCode(control, nullptr) & DLGC_HASSETSEL)
        ::SendMessageW(control, EM_SETSEL, 0, -1);
}

HWND FirstTabStop(HWND dialog)
{
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    for (HWND h : controls)
        if (TabCandidate(h) && (::GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP))
            return h;
    return nullptr;
}

wchar_t Mnemonic(const std::wstring& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[i + 1])));
    }
    return 0;
}

bool HandleMnemonic(HWND dialog, wchar_t ch)
{
    ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        HWND h = controls[i];
        WndState* s = State(h);
        if (!s || !TabCandidate(h))
            continue;
        DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(h, GWL_STYLE));
        bool isStatic = s->className == L"Static";
        bool isButton = s->className == L"Button";
        if (!isStatic && !isButton)
            continue;
        if (isStatic && (style & SS_NOPREFIX))
            continue;
        if (Mnemonic(s->text) != ch)
            continue;
        DWORD type = style & BS_TYPEMASK;
        if (isButton && type != BS_GROUPBOX) {
            ::SetFocus(h);
            ::SendMessageW(h, BM_CLICK, 0, 0);
            return true;
        }
        // A label or a group box hands the focus to the control after it.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            HWND n = controls[j];
            if (TabCandidate(n) && (::GetWindowLongPtrW(n, GWL_STYLE) & WS_TABSTOP)) {
                FocusControl(n);
                return true;
            }
        }
        return true;
    }
    return false;
}

}  // namespace

LRESULT DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndState* s = State(hwnd);
    if (!s)
        return 0;
    switch (message) {
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<HDC>(wParam);
        auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
        FillWithBrush(hwnd, dc, brush ? brush : ::GetSysColorBrush(COLOR_3DFACE));
        return TRUE;
    }
    case WM_CLOSE: {
        HWND cancel = ::GetDlgItem(hwnd, IDCANCEL);
        if (cancel && !::IsWindowEnabled(cancel)) {
            ::MessageBeep(0);
            return 0;
        }
        ::PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID: {
        if (s->defId)
            return MAKELRESULT(static_cast<WORD>(s->defId), DC_HASDEFID);
        for (HWND child : s->children) {
            WndState* cs = State(child);
            if (cs && cs->className == L"Button" &&
                (::GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return MAKELRESULT(static_cast<WORD>(::GetDlgCtrlID(child)), DC_HASDEFID);
        }
        return 0;
    }
    case DM_SETDEFID: {
        UINT newId = static_cast<UINT>(wParam);
        for (HWND child : s->children) {
            WndState* cs = State(child);
            if (!cs || cs->className != L"Button")
                continue;
            DWORD type = ::GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK;
            bool isNew = static_cast<UINT>(::GetDlgCtrlID(child)) == newId;
            if (type == BS_DEFPUSHBUTTON && !isNew)
                ::SendMessageW(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            else if (type == BS_PUSHBUTTON && isNew)
                ::SendMessageW(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
        s->defId = newId;
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        HWND target;
        if (LOWORD(lParam))
            target = reinterpret_cast<HWND>(wParam);
        else
            target = ::GetNextDlgTabItem(hwnd, ::GetFocus(), wParam != 0);
        FocusControl(target);
        return 0;
    }
    case WM_SETFOCUS: {
        HWND target = s->lastFocus && ::IsWindow(s->lastFocus) && TabCandidate(s->lastFocus) ? s->lastFocus
                                                                                              : FirstTabStop(hwnd);
        if (target)
            ::SetFocus(target);
        return 0;
    }
    case WM_ACTIVATE: {
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = ::GetFocus();
            if (focus && ::IsChild(hwnd, focus))
                s->lastFocus = focus;
        } else {
            HWND focus = ::GetFocus();
            if (!focus || !::IsChild(hwnd, focus)) {
                HWND target = s->lastFocus && ::IsWindow(s->lastFocus) ? s->lastFocus : FirstTabStop(hwnd);
                if (target)
                    ::SetFocus(target);
            }
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return 0;
    default:
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

HWND FirstTabStopOf(HWND dialog) { return FirstTabStop(dialog); }

}  // namespace platform::ui::detail

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    HWND root = NavigationRoot(dialog);
    std::vector<HWND> all;
    CollectControls(root, all);
    std::vector<HWND> stops;
    for (HWND h : all)
        if (TabCandidate(h) && (::GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP))
            stops.push_back(h);
    if (stops.empty())
        return control;
    auto it = std::find(stops.begin(), stops.end(), control);
    if (it == stops.end()) {
        // From a control that is not a tab stop: the next one after it in order.
        auto pos = std::find(all.begin(), all.end(), control);
        if (pos != all.end()) {
            if (!previous) {
                for (auto j = pos + 1; j != all.end(); ++j)
                    if (std::find(stops.begin(), stops.end(), *j) != stops.end())
                        return *j;
            } else {
                for (auto j = pos; j != all.begin();)
                    if (std::find(stops.begin(), stops.end(), *--j) != stops.end())
                        return *j;
            }
        }
        return previous ? stops.back() : stops.front();
    }
    if (previous)
        return it == stops.begin() ? stops.back() : *(it - 1);
    return it + 1 == stops.end() ? stops.front() : *(it + 1);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> all;
    CollectControls(NavigationRoot(dialog), all);
    auto it = std::find(all.begin(), all.end(), control);
    if (it == all.end())
        return control;
    // The group runs from the control with WS_GROUP at or before `control` to
    // the one before the next WS_GROUP.
    auto start = it;
    while (start != all.begin() && !(::GetWindowLongPtrW(*start, GWL_STYLE) & WS_GROUP))
        --start;
    auto end = it + 1;
    while (end != all.end() && !(::GetWindowLongPtrW(*end, GWL_STYLE) & WS_GROUP))
        ++end;
    std::vector<HWND> group(start, end);
    auto pos = std::find(group.begin(), group.end(), control);
    for (std::size_t step = 1; step < group.size(); ++step) {
        std::size_t n = group.size();
        std::size_t index = static_cast<std::size_t>(pos - group.begin());
        std::size_t j = previous ? (index + n - step) % n : (index + step) % n;
        if (TabCandidate(group[j]))
            return group[j];
    }
    return control;
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg)
{
    if (!msg || !dialog || !::IsWindow(dialog))
        return FALSE;
    if (msg->hwnd != dialog && !::IsChild(dialog, msg->hwnd))
        return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN: {
        LRESULT code = DlgCode(msg->hwnd, msg);
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            break;
        switch (msg->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB)
                break;
            bool back = ::GetKeyState(VK_SHIFT) < 0;
            HWND next = ::GetNextDlgTabItem(dialog, msg->hwnd, back);
            if (next)
                FocusControl(next);
            return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = ::GetNextDlgGroupItem(dialog, msg->hwnd, back);
            if (next && next != msg->hwnd) {
                ::SetFocus(next);
                LRESULT nextCode = DlgCode(next, nullptr);
                if ((nextCode & DLGC_RADIOBUTTON) &&
                    (::GetWindowLongPtrW(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    ::SendMessageW(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            UINT id;
            HWND button;
            if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                button = msg->hwnd;
                id = static_cast<UINT>(::GetDlgCtrlID(button));
            } else {
                LRESULT def = ::SendMessageW(dialog, DM_GETDEFID, 0, 0);
                id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
                button = ::GetDlgItem(dialog, static_cast<int>(id));
            }
            if (button && !::IsWindowEnabled(button)) {
                ::MessageBeep(0);
                return TRUE;
            }
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                           reinterpret_cast<LPARAM>(button));
            return TRUE;
        }
        case VK_ESCAPE: {
            HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
            if (cancel && !::IsWindowEnabled(cancel)) {
                ::MessageBeep(0);
                return TRUE;
            }
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return TRUE;
        }
        default:
            break;
        }
        break;
    }
    case WM_SYSCHAR:
        if (HandleMnemonic(NavigationRoot(dialog), static_cast<wchar_t>(msg->wParam)))
            return TRUE;
        break;
    case WM_CHAR: {
        LRESULT code = DlgCode(msg->hwnd, msg);
        if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) && msg->wParam > L' ' &&
            HandleMnemonic(NavigationRoot(dialog), static_cast<wchar_t>(msg->wParam)))
            return TRUE;
        break;
    }
    default:
        break;
    }
    TranslateAndDispatch(*msg);
    return TRUE;
}
