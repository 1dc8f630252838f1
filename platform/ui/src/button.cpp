// The "Button" class: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons, and CButton.
#include <QCheckBox>
#include <QFontMetrics>
#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "gdi/gdiimpl.h"
#include "peers.h"
#include "platform/ui/controls.h"

namespace platform::ui::detail {

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)); }

bool IsCheckType(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool IsRadioType(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// What every button widget shares: Windows' check rules and the messages.
class ButtonLogic : public PeerBase {
public:
    QAbstractButton* button = nullptr;
    HGDIOBJ image = nullptr;
    UINT imageType = IMAGE_BITMAP;

    DWORD Type() const { return StyleOf(hwnd) & BS_TYPEMASK; }

    int Check() const
    {
        if (!button->isCheckable())
            return BST_UNCHECKED;
        if (auto* box = qobject_cast<QCheckBox*>(button); box && box->checkState() == Qt::PartiallyChecked)
            return BST_INDETERMINATE;
        if (indeterminate)
            return BST_INDETERMINATE;
        return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    }

    void SetCheck(int state)
    {
        if (!button->isCheckable())
            return;
        PeerQuiet q(this);
        DWORD t = Type();
        bool three = t == BS_3STATE || t == BS_AUTO3STATE;
        if (auto* box = qobject_cast<QCheckBox*>(button)) {
            box->setCheckState(state == BST_INDETERMINATE && three ? Qt::PartiallyChecked
                               : state == BST_CHECKED ? Qt::Checked
                                                      : Qt::Unchecked);
        } else {
            indeterminate = state == BST_INDETERMINATE && three;
            button->setChecked(state == BST_CHECKED);
        }
        button->update();
    }

    // Qt's click asks the next state here: Windows' auto styles advance it,
    // the manual ones leave it to the application.
    void NextState()
    {
        DWORD t = Type();
        switch (t) {
        case BS_AUTOCHECKBOX: SetCheck(Check() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
        case BS_AUTO3STATE:
            SetCheck(Check() == BST_UNCHECKED ? BST_CHECKED : Check() == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED);
            break;
        case BS_AUTORADIOBUTTON: {
            SetCheck(BST_CHECKED);
            HWND parent = ::GetParent(hwnd);
            for (HWND other = ::GetNextDlgGroupItem(parent, hwnd, FALSE); other && other != hwnd;
                 other = ::GetNextDlgGroupItem(parent, other, FALSE)) {
                if ((StyleOf(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    ::SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
            }
            break;
        }
        default:
            SetCheck(Check());  // Qt must not change a manual button
            break;
        }
    }

    void Clicked()
    {
        if (!quiet)
            Notify(BN_CLICKED);
    }

    void TextChanged() override
    {
        if (WndState* s = State(hwnd)) {
            PeerQuiet q(this);
            button->setText(ToQString(s->text));
        }
    }

    void StyleChanged() override
    {
        if (auto* push = qobject_cast<QPushButton*>(button))
            push->setDefault(Type() == BS_DEFPUSHBUTTON);
        button->update();
    }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        DWORD style = StyleOf(hwnd);
        switch (message) {
        case BM_GETCHECK: result = Check(); return true;
        case BM_SETCHECK: SetCheck(static_cast<int>(wParam)); result = 0; return true;
        case BM_GETSTATE:
            result = Check() | (button->isDown() ? BST_PUSHED : 0) | (button->hasFocus() ? BST_FOCUS : 0);
            return true;
        case BM_SETSTATE:
            button->setDown(wParam != 0);
            result = 0;
            return true;
        case BM_SETSTYLE:
            ::SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & 0xFFFF0000u) | (wParam & 0xFFFF)));
            StyleChanged();
            result = 0;
            return true;
        case BM_CLICK:
            if (::IsWindowEnabled(hwnd))
                button->click();
            result = 0;
            return true;
        case BM_SETIMAGE: {
            result = reinterpret_cast<LRESULT>(image);
            image = reinterpret_cast<HGDIOBJ>(lParam);
            imageType = static_cast<UINT>(wParam);
            if (auto o = gdi::GetObj(image, gdi::Kind::Bitmap))
                button->setIcon(QIcon(QPixmap::fromImage(*o->image)));
            else
                button->setIcon(QIcon());
            return true;
        }
        case BM_GETIMAGE: result = reinterpret_cast<LRESULT>(image); return true;
        case WM_GETDLGCODE: {
            DWORD t = style & BS_TYPEMASK;
            if (t == BS_GROUPBOX)
                result = DLGC_STATIC;
            else if (IsRadioType(t))
                result = DLGC_BUTTON | DLGC_RADIOBUTTON;
            else if (t == BS_DEFPUSHBUTTON)
                result = DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            else if (t == BS_PUSHBUTTON || t == BS_OWNERDRAW || t == BS_PUSHBOX || t == BS_USERBUTTON)
                result = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            else
                result = DLGC_BUTTON;
            return true;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            DeliverRoutedEvent(hwnd, message);
            if (style & BS_NOTIFY)
                Notify(message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
            result = 0;
            return true;
        case WM_LBUTTONDBLCLK:
            DeliverRoutedEvent(hwnd, message);
            if ((style & BS_NOTIFY) || IsRadioType(style & BS_TYPEMASK) || (style & BS_TYPEMASK) == BS_OWNERDRAW)
                Notify(BN_DOUBLECLICKED);
            result = 0;
            return true;
        default:
            return false;
        }
    }

private:
    bool indeterminate = false;
};

template <class W>
class ButtonPeer final : public W, public ButtonLogic {
public:
    explicit ButtonPeer(QWidget* parent, bool checkable, bool tristate) : W(parent)
    {
        button = this;
        W::setAutoExclusive(false);
        W::setCheckable(checkable);
        if constexpr (std::is_same_v<W, QCheckBox>)
            W::setTristate(tristate);
        W::setFocusPolicy(Qt::StrongFocus);
        QObject::connect(this, &QAbstractButton::clicked, this, [this] { Clicked(); });
    }
    QWidget* Widget() override { return this; }

protected:
    void nextCheckState() override { NextState(); }
    // The whole window of a Windows button takes the click, not only the
    // box and the text.
    bool hitButton(const QPoint& pos) const override { return W::rect().contains(pos); }

    void paintEvent(QPaintEvent* e) override
    {
        DWORD t = Type();
        if (t == BS_OWNERDRAW) {
            QPainter painter(this);
            ScopedWindowDC dc(hwnd, &painter);
            RECT rect{0, 0, W::width(), W::height()};
            UINT state = (W::isDown() ? ODS_SELECTED : 0) | (W::hasFocus() ? ODS_FOCUS : 0) |
                         (W::isEnabled() ? 0 : ODS_DISABLED) | (Check() == BST_CHECKED ? ODS_CHECKED : 0);
            SendDrawItem(hwnd, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, dc, rect, 0);
            return;
        }
        if (IsCheckType(t) || IsRadioType(t)) {
            CtlColors c = AskCtlColors(hwnd, WM_CTLCOLORSTATIC);
            SetPaletteColor(this, QPalette::WindowText, c.text);
            if (c.background.isValid() && c.background != SysQColor(COLOR_3DFACE)) {
                QPainter painter(this);
                painter.fillRect(W::rect(), c.background);
            }
        }
        W::paintEvent(e);
    }
};

// A group box: an etched frame with its text, drawn as Windows does, and
// transparent for the mouse.
class GroupPeer final : public QWidget, public PeerBase {
public:
    explicit GroupPeer(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QWidget* Widget() override { return this; }
    void TextChanged() override { update(); }
    bool ClassMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override
    {
        if (message == WM_GETDLGCODE) {
            result = DLGC_STATIC;
            return true;
        }
        if (message == WM_NCHITTEST) {
            result = HTTRANSPARENT;
            return true;
        }
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        WndState* s = State(hwnd);
        if (!s)
            return;
        CtlColors c = AskCtlColors(hwnd, WM_CTLCOLORSTATIC);
        QPainter painter(this);
        ScopedWindowDC dc(hwnd, &painter);
        QFontMetrics fm(font());
        int textTop = fm.height() / 2;
        RECT frame{0, textTop, width(), height()};
        ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (!s->text.empty()) {
            ::SelectObject(dc, s->font ? s->font : DefaultGuiFont());
            RECT calc{0, 0, width(), fm.height()};
            ::DrawTextW(dc, s->text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
            RECT textRect{8, 0, 8 + (calc.right - calc.left) + 4, fm.height()};
            if (c.background.isValid())
                painter.fillRect(QRect(textRect.left, textRect.top, textRect.right - textRect.left, textRect.bottom),
                                 c.background);
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, isEnabled() ? QColorToColorRef(c.text) : ::GetSysColor(COLOR_GRAYTEXT));
            textRect.left += 2;
            ::DrawTextW(dc, s->text.c_str(), -1, &textRect, DT_SINGLELINE | DT_LEFT | DT_TOP);
        }
    }
};

PeerBase* MakeButtonPeer(WndState& s, QWidget* parent)
{
    DWORD style = StyleOf(s.hwnd);
    DWORD t = style & BS_TYPEMASK;
    bool pushLike = (style & BS_PUSHLIKE) != 0;
    if (t == BS_GROUPBOX)
        return new GroupPeer(parent);
    if (IsCheckType(t)) {
        if (pushLike)
            return new ButtonPeer<QPushButton>(parent, true, false);
        return new ButtonPeer<QCheckBox>(parent, true, t == BS_3STATE || t == BS_AUTO3STATE);
    }
    if (IsRadioType(t)) {
        if (pushLike)
            return new ButtonPeer<QPushButton>(parent, true, false);
        return new ButtonPeer<QRadioButton>(parent, true, false);
    }
    auto* push = new ButtonPeer<QPushButton>(parent, false, false);
    push->setDefault(t == BS_DEFPUSHBUTTON);
    push->setAutoDefault(false);
    return push;
}

}  // namespace

void RegisterButtonClass()
{
    WindowClass cls;
    cls.name = L"Button";
    cls.proc = &ClassProc;
    cls.makePeer = &MakeButtonPeer;
    cls.makeObject = [] { return static_cast<CWnd*>(new CButton); };
    cls.style = 0x0008;
    RegisterClass(cls);
}

}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle & 0xFFFF, bRedraw); }
HICON CButton::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CButton::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
void CButton::Click() { SendMessage(BM_CLICK); }
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
