// The "Edit" class over QLineEdit (single line) and QPlainTextEdit
// (ES_MULTILINE), and CEdit.
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cwctype>

#include "peers.h"
#include "platform/ui/controls.h"

namespace platform::ui::detail {

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)); }

constexpr int kDefaultLimit = 30000;

// What the two edit widgets share: Windows' rules for characters, limits,
// notifications and the EM_ messages, over a small text interface.
class EditLogic : public PeerBase {
public:
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual void GetSelection(int& start, int& end) const = 0;
    virtual void SetSelection(int start, int end) = 0;
    virtual void ReplaceSelection(const QString& text) = 0;
    virtual bool Modified() const = 0;
    virtual void SetModified(bool modified) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void ApplyLimit() {}
    virtual void ApplyEcho() {}
    virtual void ApplyAlignment() {}
    virtual int LineCount() const { return 1; }
    virtual int LineIndex(int line) const { return line <= 0 ? 0 : -1; }
    virtual int LineFromChar(int) const { return 0; }
    virtual QString LineText(int line) const { return line == 0 ? Text() : QString(); }
    virtual int FirstVisibleLine() const { return 0; }
    virtual void ScrollLines(int, int) {}
    virtual void ScrollCaret() {}
    virtual bool CanUndo() const = 0;
    virtual void Undo() = 0;
    virtual void ClearUndo() = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual void Delete() = 0;
    virtual void SetMargins(int left, int right) = 0;
    // The left and right margins now.
    virtual QMargins Margins() const = 0;
    virtual void SetCue(const QString& text) = 0;
    virtual QPoint PosFromChar(int index) const = 0;
    virtual int CharFromPos(QPoint p) const = 0;
    virtual QWidget* ColourWidget() = 0;

    int limit = kDefaultLimit;
    wchar_t passwordChar = 0x25CF;

    void Changed()
    {
        if (quiet)
            return;
        Notify(EN_UPDATE);
        Notify(EN_CHANGE);
    }

    void TextChanged() override
    {
        WndState* s = State(hwnd);
        if (!s)
            return;
        {
            PeerQuiet q(this);
            SetText(ToQString(s->text));
        }
        Changed();
    }

    void StyleChanged() override
    {
        DWORD style = StyleOf(hwnd);
        SetReadOnly((style & ES_READONLY) != 0);
        ApplyEcho();
        ApplyAlignment();
    }

    // Windows' edit filters before a typed character reaches the widget.
    bool FilterChar(wchar_t& ch)
    {
        DWORD style = StyleOf(hwnd);
        if (ch < L' ' || ch == 0x7F)
            return true;  // control characters: Ctrl+C, backspace and the like
        if (style & ES_READONLY)
            return false;
        if ((style & ES_NUMBER) && !(ch >= L'0' && ch <= L'9')) {
            ::MessageBeep(0);
            return false;
        }
        if (style & ES_UPPERCASE)
            ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
        else if (style & ES_LOWERCASE)
            ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
        int start = 0, end = 0;
        GetSelection(start, end);
        if (static_cast<int>(Text().size()) - std::abs(end - start) >= limit) {
            Notify(EN_MAXTEXT);
            return false;
        }
        return true;
    }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case WM_CHAR: {
            RoutedEvent* re = PendingRoutedEvent(hwnd, WM_CHAR);
            auto ch = static_cast<wchar_t>(wParam);
            if (!FilterChar(ch)) {
                if (re)
                    re->delivered = true;
                result = 0;
                return true;
            }
            if (re && ch != static_cast<wchar_t>(wParam)) {
                // The widget gets the character the style made of it.
                auto* original = static_cast<QKeyEvent*>(re->event);
                QKeyEvent changed(QEvent::KeyPress, original->key(), original->modifiers(),
                                  QString(QChar(static_cast<char16_t>(ch))));
                re->delivered = true;
                re->target->event(&changed);
            } else if (!re) {
                // A WM_CHAR sent by code: type it.
                QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(static_cast<char16_t>(ch))));
                static_cast<QObject*>(Widget())->event(&typed);
            } else {
                DeliverRoutedEvent(hwnd, WM_CHAR);
            }
            result = 0;
            return true;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            DeliverRoutedEvent(hwnd, message);
            Notify(message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
            result = 0;
            return true;
        case WM_GETDLGCODE: {
            result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            auto* msg = reinterpret_cast<MSG*>(lParam);
            if ((StyleOf(hwnd) & ES_MULTILINE) && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
                (StyleOf(hwnd) & ES_WANTRETURN))
                result |= DLGC_WANTALLKEYS;
            return true;
        }
        case EM_GETSEL: {
            int start = 0, end = 0;
            GetSelection(start, end);
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            result = MAKELRESULT(static_cast<WORD>(std::min(start, 0xFFFF)), static_cast<WORD>(std::min(end, 0xFFFF)));
            return true;
        }
        case EM_SETSEL: {
            int length = static_cast<int>(Text().size());
            auto start = static_cast<int>(static_cast<LONG>(wParam));
            auto end = static_cast<int>(static_cast<LONG>(lParam));
            PeerQuiet q(this);
            if (start == -1) {
                int s0 = 0, e0 = 0;
                GetSelection(s0, e0);
                SetSelection(e0, e0);
            } else {
                if (end == -1 || end > length)
                    end = length;
                start = std::clamp(start, 0, length);
                SetSelection(start, std::clamp(end, 0, length));
            }
            result = 0;
            return true;
        }
        case EM_REPLACESEL: {
            auto* text = reinterpret_cast<LPCWSTR>(lParam);
            QString q = ToQString(text);
            int start = 0, end = 0;
            GetSelection(start, end);
            int room = limit - (static_cast<int>(Text().size()) - std::abs(end - start));
            if (q.size() > room)
                q.truncate(std::max(room, 0));
            {
                PeerQuiet quietNow(this);
                ReplaceSelection(q);
            }
            SyncText();
            Changed();
            result = 0;
            return true;
        }
        case WM_SETTEXT:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            if (message == WM_SETTEXT)
                return false;  // stored by DefWindowProc, shown by TextChanged
            SyncText();
            return false;
        }
        case EM_GETMODIFY: result = Modified() ? TRUE : FALSE; return true;
        case EM_SETMODIFY: SetModified(wParam != 0); result = 0; return true;
        case EM_GETLINECOUNT: result = LineCount(); return true;
        case EM_LINEINDEX: result = LineIndex(static_cast<int>(static_cast<LONG>(wParam))); return true;
        case EM_LINEFROMCHAR: result = LineFromChar(static_cast<int>(static_cast<LONG>(wParam))); return true;
        case EM_LINELENGTH: {
            int index = static_cast<int>(static_cast<LONG>(wParam));
            if (index < 0) {
                int s0 = 0, e0 = 0;
                GetSelection(s0, e0);
                index = s0;
            }
            result = static_cast<LRESULT>(LineText(LineFromChar(index)).size());
            return true;
        }
        case EM_GETLINE: {
            auto* buffer = reinterpret_cast<LPWSTR>(lParam);
            if (!buffer) {
                result = 0;
                return true;
            }
            WORD capacity = *reinterpret_cast<WORD*>(buffer);
            std::wstring line = FromQString(LineText(static_cast<int>(wParam)));
            std::size_t n = std::min<std::size_t>(line.size(), capacity);
            std::copy_n(line.data(), n, buffer);  // not terminated, as Windows does
            result = static_cast<LRESULT>(n);
            return true;
        }
        case EM_LIMITTEXT: {
            limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
            ApplyLimit();
            result = 0;
            return true;
        }
        case EM_GETLIMITTEXT: result = limit; return true;
        case EM_SETREADONLY: {
            DWORD style = StyleOf(hwnd);
            ::SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
            SetReadOnly(wParam != 0);
            Widget()->update();
            result = TRUE;
            return true;
        }
        case EM_SETPASSWORDCHAR: {
            DWORD style = StyleOf(hwnd);
            passwordChar = static_cast<wchar_t>(wParam);
            ::SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD)));
            ApplyEcho();
            result = 0;
            return true;
        }
        case EM_GETPASSWORDCHAR: result = (StyleOf(hwnd) & ES_PASSWORD) ? passwordChar : 0; return true;
        case EM_CANUNDO: result = CanUndo(); return true;
        case EM_UNDO:
        case WM_UNDO:
            Undo();
            SyncText();
            result = TRUE;
            return true;
        case EM_EMPTYUNDOBUFFER: ClearUndo(); result = 0; return true;
        case WM_CUT:
            Cut();
            SyncText();
            result = 0;
            return true;
        case WM_COPY: Copy(); result = 0; return true;
        case WM_PASTE:
            Paste();
            SyncText();
            result = 0;
            return true;
        case WM_CLEAR:
            Delete();
            SyncText();
            result = 0;
            return true;
        case EM_SETMARGINS: {
            int left = (wParam & EC_LEFTMARGIN) ? LOWORD(lParam) : -1;
            int right = (wParam & EC_RIGHTMARGIN) ? HIWORD(lParam) : -1;
            SetMargins(left, right);
            result = 0;
            return true;
        }
        case EM_GETMARGINS: {
            const QMargins m = Margins();
            result = MAKELRESULT(static_cast<WORD>(m.left()), static_cast<WORD>(m.right()));
            return true;
        }
        // The formatting rectangle is the client area inside the margins.
        case EM_GETRECT: {
            if (auto* rect = reinterpret_cast<RECT*>(lParam)) {
                const QMargins m = Margins();
                const QSize size = Widget()->size();
                *rect = RECT{m.left(), 0, size.width() - m.right(), size.height()};
            }
            result = 0;
            return true;
        }
        case EM_SETRECT:
        case EM_SETRECTNP: {
            if (const auto* rect = reinterpret_cast<const RECT*>(lParam))
                SetMargins(std::max<int>(0, rect->left), std::max<int>(0, Widget()->width() - rect->right));
            result = 0;
            return true;
        }
        case EM_SETCUEBANNER: SetCue(ToQString(reinterpret_cast<LPCWSTR>(lParam))); result = TRUE; return true;
        case EM_GETFIRSTVISIBLELINE: result = FirstVisibleLine(); return true;
        case EM_LINESCROLL: ScrollLines(static_cast<int>(lParam), static_cast<int>(wParam)); result = TRUE; return true;
        case EM_SCROLLCARET: ScrollCaret(); result = TRUE; return true;
        case EM_POSFROMCHAR: {
            QPoint p = PosFromChar(static_cast<int>(wParam));
            result = MAKELRESULT(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
            return true;
        }
        case EM_CHARFROMPOS: {
            int index = CharFromPos(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            result = MAKELRESULT(static_cast<WORD>(index), static_cast<WORD>(LineFromChar(index)));
            return true;
        }
        case WM_PAINT: {
            DWORD style = StyleOf(hwnd);
            bool staticLook = (style & ES_READONLY) || !::IsWindowEnabled(hwnd);
            CtlColors c = AskCtlColors(hwnd, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
            QWidget* w = ColourWidget();
            SetPaletteColor(w, QPalette::Text, c.text);
            SetPaletteColor(w, QPalette::Base, c.background.isValid() ? c.background : SysQColor(COLOR_WINDOW));
            DeliverRoutedEvent(hwnd, WM_PAINT);
            result = 0;
            return true;
        }
        default:
            return false;
        }
    }

    // The widget's text is the window text.
    void SyncText()
    {
        if (WndState* s = State(hwnd))
            s->text = FromQString(Text());
    }
};

class LinePeer final : public QLineEdit, public EditLogic {
public:
    explicit LinePeer(QWidget* parent) : QLineEdit(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setMaxLength(kDefaultLimit);
        QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString&) {
            SyncText();
            Changed();
        });
    }
    QWidget* Widget() override { return this; }
    QWidget* ColourWidget() override { return this; }
    QString Text() const override { return text(); }
    void SetText(const QString& t) override
    {
        QString limited = t.left(std::min(limit, 32767));
        setText(limited);
        setModified(false);
    }
    void GetSelection(int& start, int& end) const override
    {
        if (hasSelectedText()) {
            start = selectionStart();
            end = start + static_cast<int>(selectedText().size());
        } else {
            start = end = cursorPosition();
        }
    }
    void SetSelection(int start, int end) override { setSelection(start, end - start); }
    void ReplaceSelection(const QString& t) override { insert(t); }
    bool Modified() const override { return isModified(); }
    void SetModified(bool m) override { setModified(m); }
    void SetReadOnly(bool r) override { setReadOnly(r); }
    void ApplyLimit() override { setMaxLength(std::min(limit, 32767)); }
    void ApplyEcho() override
    {
        bool password = StyleOf(hwnd) & ES_PASSWORD;
        setEchoMode(password && passwordChar ? QLineEdit::Password : QLineEdit::Normal);
    }
    void ApplyAlignment() override
    {
        DWORD style = StyleOf(hwnd);
        setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
    }
    bool CanUndo() const override { return isUndoAvailable(); }
    void Undo() override { undo(); }
    void ClearUndo() override
    {
        PeerQuiet q(this);
        QString t = text();
        int c = cursorPosition();
        setText(t);
        setCursorPosition(c);
    }
    void Cut() override { cut(); }
    void Copy() override { copy(); }
    void Paste() override { paste(); }
    void Delete() override { del(); }
    void SetMargins(int left, int right) override
    {
        QMargins m = textMargins();
        setTextMargins(left >= 0 ? left : m.left(), m.top(), right >= 0 ? right : m.right(), m.bottom());
    }
    QMargins Margins() const override { return textMargins(); }
    void SetCue(const QString& t) override { setPlaceholderText(t); }
    QPoint PosFromChar(int index) const override
    {
        auto* self = const_cast<LinePeer*>(this);
        int old = cursorPosition();
        self->setCursorPosition(index);
        QPoint p = cursorRect().topLeft();
        self->setCursorPosition(old);
        return p;
    }
    int CharFromPos(QPoint p) const override { return const_cast<LinePeer*>(this)->cursorPositionAt(p); }
};

class MultiPeer final : public QPlainTextEdit, public EditLogic {
public:
    explicit MultiPeer(QWidget* parent) : QPlainTextEdit(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setTabChangesFocus(true);
        QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
            if (quiet)
                return;
            SyncText();
            Changed();
        });
    }
    QWidget* Widget() override { return this; }
    QWidget* ColourWidget() override { return this; }
    std::vector<QWidget*> InputChildren() override { return {viewport()}; }
    bool DeliverInner(QObject* target, QEvent* event) override
    {
        return target == viewport() ? viewportEvent(event) : static_cast<QObject*>(target)->event(event);
    }
    QString Text() const override
    {
        QString t = toPlainText();
        t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return t;
    }
    void SetText(const QString& t) override
    {
        QString plain = t;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        setPlainText(plain);
        document()->setModified(false);
    }
    // Positions count CR LF as two characters, as Windows does.
    int ToWin(int qtPos) const
    {
        QString before = toPlainText().left(qtPos);
        return qtPos + static_cast<int>(before.count(QLatin1Char('\n')));
    }
    int FromWin(int winPos) const
    {
        QString plain = toPlainText();
        int w = 0;
        for (int i = 0; i < plain.size(); ++i) {
            if (w >= winPos)
                return i;
            w += plain[i] == QLatin1Char('\n') ? 2 : 1;
        }
        return static_cast<int>(plain.size());
    }
    void GetSelection(int& start, int& end) const override
    {
        QTextCursor c = textCursor();
        start = ToWin(c.selectionStart());
        end = ToWin(c.selectionEnd());
    }
    void SetSelection(int start, int end) override
    {
        QTextCursor c = textCursor();
        c.setPosition(FromWin(start));
        c.setPosition(FromWin(end), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    void ReplaceSelection(const QString& t) override
    {
        QString plain = t;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        textCursor().insertText(plain);
    }
    bool Modified() const override { return document()->isModified(); }
    void SetModified(bool m) override { document()->setModified(m); }
    void SetReadOnly(bool r) override { setReadOnly(r); }
    int LineCount() const override { return std::max(1, document()->blockCount()); }
    int LineIndex(int line) const override
    {
        if (line < 0)
            line = textCursor().blockNumber();
        QTextBlock b = document()->findBlockByNumber(line);
        return b.isValid() ? ToWin(b.position()) : -1;
    }
    int LineFromChar(int index) const override
    {
        if (index < 0)
            return textCursor().blockNumber();
        return document()->findBlock(FromWin(index)).blockNumber();
    }
    QString LineText(int line) const override
    {
        QTextBlock b = document()->findBlockByNumber(line);
        return b.isValid() ? b.text() : QString();
    }
    int FirstVisibleLine() const override { return firstVisibleBlock().blockNumber(); }
    void ScrollLines(int lines, int chars) override
    {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + chars);
    }
    void ScrollCaret() override { ensureCursorVisible(); }
    bool CanUndo() const override { return document()->isUndoAvailable(); }
    void Undo() override { undo(); }
    void ClearUndo() override { document()->clearUndoRedoStacks(); }
    void Cut() override { cut(); }
    void Copy() override { copy(); }
    void Paste() override { paste(); }
    void Delete() override { textCursor().removeSelectedText(); }
    void SetMargins(int left, int right) override
    {
        QMargins m = viewportMargins();
        setViewportMargins(left >= 0 ? left : m.left(), m.top(), right >= 0 ? right : m.right(), m.bottom());
    }
    QMargins Margins() const override { return viewportMargins(); }
    void SetCue(const QString& t) override { setPlaceholderText(t); }
    QPoint PosFromChar(int index) const override
    {
        QTextCursor c(document());
        c.setPosition(FromWin(index));
        return cursorRect(c).topLeft();
    }
    int CharFromPos(QPoint p) const override { return ToWin(cursorForPosition(p).position()); }
};

PeerBase* MakeEditPeer(WndState& s, QWidget* parent)
{
    DWORD style = StyleOf(s.hwnd);
    EditLogic* peer;
    if (style & ES_MULTILINE)
        peer = new MultiPeer(parent);
    else
        peer = new LinePeer(parent);
    peer->hwnd = s.hwnd;
    peer->StyleChanged();
    return peer;
}

}  // namespace

void RegisterEditClass()
{
    WindowClass cls;
    cls.name = L"Edit";
    cls.proc = &ClassProc;
    cls.makePeer = &MakeEditPeer;
    cls.makeObject = [] { return static_cast<CWnd*>(new CEdit); };
    cls.style = 0x0008;
    cls.cursor = ::LoadCursorW(nullptr, IDC_IBEAM);
    RegisterClass(cls);
}

}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, bModified); }
void CEdit::GetRect(LPRECT lpRect) const { GetClientRect(lpRect); }
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    nStartChar = static_cast<int>(s);
    nEndChar = static_cast<int>(e);
}
int CEdit::GetLine(int nIndex, LPWSTR lpszBuffer) const
{
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
int CEdit::GetLine(int nIndex, LPWSTR lpszBuffer, int nMaxLength) const
{
    if (!lpszBuffer || nMaxLength <= 0)
        return 0;
    *reinterpret_cast<WORD*>(lpszBuffer) = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    return GetLine(nIndex, lpszBuffer);
}
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
void CEdit::SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
int CEdit::LineFromChar(int nIndex) const { return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex))); }
int CEdit::LineIndex(int nLine) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine))); }
int CEdit::LineLength(int nLine) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine))); }
void CEdit::LineScroll(int nLines, int nChars) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines); }
void CEdit::ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo)
{
    SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
}
void CEdit::SetPasswordChar(WCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, ch); }
WCHAR CEdit::GetPasswordChar() const { return static_cast<WCHAR>(SendMessage(EM_GETPASSWORDCHAR)); }
void CEdit::SetRect(LPCRECT) {}
void CEdit::SetSel(DWORD dwSelection, BOOL)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<int>(LOWORD(dwSelection))),
                static_cast<LPARAM>(static_cast<short>(HIWORD(dwSelection))));
}
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
}
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
void CEdit::SetMargins(UINT nLeft, UINT nRight)
{
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(static_cast<WORD>(nLeft), static_cast<WORD>(nRight)));
}
DWORD CEdit::GetMargins() const { return static_cast<DWORD>(SendMessage(EM_GETMARGINS)); }
BOOL CEdit::SetCueBanner(LPCWSTR lpszText, BOOL fDrawWhenFocused)
{
    return static_cast<BOOL>(SendMessage(EM_SETCUEBANNER, fDrawWhenFocused, reinterpret_cast<LPARAM>(lpszText)));
}
CPoint CEdit::PosFromChar(UINT nChar) const
{
    LRESULT r = SendMessage(EM_POSFROMCHAR, nChar);
    return CPoint(static_cast<short>(LOWORD(r)), static_cast<short>(HIWORD(r)));
}
int CEdit::CharFromPos(CPoint pt) const
{
    return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
}
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
