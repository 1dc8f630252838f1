// The "Static" class: text, icons, bitmaps, frames and owner-drawn statics,
// painted with Windows' rules through GDI; and CStatic.
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "gdi/gdiimpl.h"
#include "peers.h"
#include "platform/ui/controls.h"

namespace platform::ui::detail {

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)); }

class StaticPeer final : public QWidget, public PeerBase {
public:
    explicit StaticPeer(QWidget* parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    QWidget* Widget() override { return this; }
    void TextChanged() override { update(); }
    void FontChanged() override { update(); }
    void StyleChanged() override
    {
        // Without SS_NOTIFY a static is transparent for the mouse: clicks
        // reach the window under it, as HTTRANSPARENT does on Windows.
        setAttribute(Qt::WA_TransparentForMouseEvents, !(StyleOf(hwnd) & SS_NOTIFY));
        update();
    }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case WM_GETDLGCODE: result = DLGC_STATIC; return true;
        case WM_NCHITTEST:
            result = (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
            return true;
        case STM_SETICON:
        case STM_SETIMAGE: {
            result = reinterpret_cast<LRESULT>(image);
            image = message == STM_SETICON ? reinterpret_cast<HGDIOBJ>(wParam) : reinterpret_cast<HGDIOBJ>(lParam);
            update();
            return true;
        }
        case STM_GETICON:
        case STM_GETIMAGE: result = reinterpret_cast<LRESULT>(image); return true;
        case WM_ERASEBKGND: {
            CtlColors c = AskCtlColors(hwnd, WM_CTLCOLORSTATIC);
            if (c.brush) {
                RECT r;
                ::GetClientRect(hwnd, &r);
                ::FillRect(reinterpret_cast<HDC>(wParam), &r, c.brush);
            }
            result = 1;
            return true;
        }
        case WM_LBUTTONDOWN:
            DeliverRoutedEvent(hwnd, message);
            pressed = true;
            result = 0;
            return true;
        case WM_LBUTTONUP:
            DeliverRoutedEvent(hwnd, message);
            if (pressed && (StyleOf(hwnd) & SS_NOTIFY))
                Notify(STN_CLICKED);
            pressed = false;
            result = 0;
            return true;
        case WM_LBUTTONDBLCLK:
            DeliverRoutedEvent(hwnd, message);
            if (StyleOf(hwnd) & SS_NOTIFY)
                Notify(STN_DBLCLK);
            result = 0;
            return true;
        case WM_ENABLE:
            update();
            return false;
        default:
            return false;
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        WndState* s = State(hwnd);
        if (!s)
            return;
        DWORD style = StyleOf(hwnd);
        DWORD type = style & SS_TYPEMASK;
        QPainter painter(this);
        ScopedWindowDC dc(hwnd, &painter);
        RECT client;
        ::GetClientRect(hwnd, &client);
        if (type == SS_OWNERDRAW) {
            SendDrawItem(hwnd, ODT_STATIC, 0, ODA_DRAWENTIRE, isEnabled() ? 0 : ODS_DISABLED, dc, client, 0);
            return;
        }
        switch (type) {
        case SS_BLACKRECT: ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOWFRAME)); return;
        case SS_GRAYRECT: ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BACKGROUND)); return;
        case SS_WHITERECT: ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW)); return;
        case SS_BLACKFRAME: ::FrameRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOWFRAME)); return;
        case SS_GRAYFRAME: ::FrameRect(dc, &client, ::GetSysColorBrush(COLOR_BACKGROUND)); return;
        case SS_WHITEFRAME: ::FrameRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW)); return;
        case SS_ETCHEDHORZ: {
            RECT r{client.left, client.top, client.right, client.top + 2};
            ::DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
            return;
        }
        case SS_ETCHEDVERT: {
            RECT r{client.left, client.top, client.left + 2, client.bottom};
            ::DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT);
            return;
        }
        case SS_ETCHEDFRAME: ::DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT); return;
        default: break;
        }
        CtlColors c = AskCtlColors(hwnd, WM_CTLCOLORSTATIC);
        if (c.brush)
            ::FillRect(dc, &client, c.brush);
        if (type == SS_ICON || type == SS_BITMAP) {
            auto o = gdi::GetObj(image, gdi::Kind::Bitmap);
            if (!o)
                return;
            QSize size = o->image->size();
            QPoint at(0, 0);
            if ((style & SS_CENTERIMAGE) || type == SS_ICON)
                at = QPoint((client.right - size.width()) / 2, (client.bottom - size.height()) / 2);
            if (type == SS_ICON && !(style & SS_CENTERIMAGE))
                at = QPoint(0, 0);
            painter.drawImage(at + ClientOrigin(*s), *o->image);
            return;
        }
        UINT format = DT_EXPANDTABS;
        switch (type) {
        case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
        case SS_LEFTNOWORDWRAP:
        case SS_SIMPLE: format |= DT_LEFT | DT_SINGLELINE; break;
        default: format |= DT_LEFT | DT_WORDBREAK; break;
        }
        if (style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        if (style & SS_CENTERIMAGE)
            format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        switch (style & SS_ELLIPSISMASK) {
        case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
        case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
        case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
        default: break;
        }
        ::SelectObject(dc, s->font ? s->font : DefaultGuiFont());
        ::SetBkMode(dc, c.opaqueText ? OPAQUE : TRANSPARENT);
        ::SetBkColor(dc, QColorToColorRef(c.textBackground));
        ::SetTextColor(dc, isEnabled() ? QColorToColorRef(c.text) : ::GetSysColor(COLOR_GRAYTEXT));
        RECT textRect = client;
        ::DrawTextW(dc, s->text.c_str(), -1, &textRect, format);
    }

private:
    HGDIOBJ image = nullptr;
    bool pressed = false;
};

PeerBase* MakeStaticPeer(WndState& s, QWidget* parent)
{
    auto* peer = new StaticPeer(parent);
    peer->hwnd = s.hwnd;
    peer->StyleChanged();
    return peer;
}

}  // namespace

void RegisterStaticClass()
{
    WindowClass cls;
    cls.name = L"Static";
    cls.proc = &ClassProc;
    cls.makePeer = &MakeStaticPeer;
    cls.makeObject = [] { return static_cast<CWnd*>(new CStatic); };
    RegisterClass(cls);
}

}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"Static", lpszText, dwStyle, rect, pParentWnd, nID);
}
HICON CStatic::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
}
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
