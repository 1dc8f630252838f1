// The rich edit class over QTextEdit, CRichEditCtrl and the modeless find
// dialog.
#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>
#include <vector>

#include "gdi/gdiimpl.h"
#include "peers.h"
#include "platform/textconv.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/oleobjects.h"
#include "platform/ui/richedit.h"

namespace platform::ui::detail {

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)); }

constexpr int kDefaultLimit = 32767;
constexpr double kTwipsPerPixel = 15.0;  // 96 dots per inch

// --- formats between CHARFORMAT and Qt
QTextCharFormat ToQtFormat(const CHARFORMATW& cf, bool withBack, COLORREF back, bool autoBack)
{
    QTextCharFormat f;
    DWORD m = cf.dwMask;
    if (m & CFM_BOLD)
        f.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (m & CFM_ITALIC)
        f.setFontItalic((cf.dwEffects & CFE_ITALIC) != 0);
    if (m & CFM_UNDERLINE)
        f.setFontUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
    if (m & CFM_STRIKEOUT)
        f.setFontStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
    if ((m & CFM_SIZE) && cf.yHeight > 0)
        f.setFontPointSize(cf.yHeight / 20.0);
    if ((m & CFM_FACE) && cf.szFaceName[0]) {
        std::wstring face(cf.szFaceName, wcsnlen(cf.szFaceName, LF_FACESIZE));
        f.setFontFamilies({ToQString(face)});
    }
    if (m & CFM_COLOR) {
        if (cf.dwEffects & CFE_AUTOCOLOR)
            f.setForeground(SysQColor(COLOR_WINDOWTEXT));
        else
            f.setForeground(ColorRefToQColor(cf.crTextColor));
    }
    if (withBack) {
        if (autoBack)
            f.clearBackground();
        else
            f.setBackground(ColorRefToQColor(back));
    }
    return f;
}

COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

void FromQtFormat(const QTextCharFormat& f, CHARFORMATW& cf, const QColor& defaultText)
{
    DWORD mask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE | CFM_COLOR |
                 CFM_CHARSET | CFM_OFFSET | CFM_PROTECTED | CFM_LINK;
    cf.dwMask = mask;
    cf.dwEffects = 0;
    if (f.fontWeight() >= QFont::Bold)
        cf.dwEffects |= CFE_BOLD;
    if (f.fontItalic())
        cf.dwEffects |= CFE_ITALIC;
    if (f.fontUnderline())
        cf.dwEffects |= CFE_UNDERLINE;
    if (f.fontStrikeOut())
        cf.dwEffects |= CFE_STRIKEOUT;
    double points = f.fontPointSize() > 0 ? f.fontPointSize() : f.font().pointSizeF();
    cf.yHeight = static_cast<LONG>(points * 20.0 + 0.5);
    cf.yOffset = 0;
    if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        cf.crTextColor = ToColorRef(f.foreground().color());
    } else {
        cf.crTextColor = ToColorRef(defaultText);
        cf.dwEffects |= CFE_AUTOCOLOR;
    }
    cf.bCharSet = 1;  // DEFAULT_CHARSET
    cf.bPitchAndFamily = 0;
    QStringList families = f.fontFamilies().toStringList();
    std::wstring face = FromQString(families.isEmpty() ? f.font().family() : families.front());
    std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.data(), n, cf.szFaceName);
    cf.szFaceName[n] = 0;
}

// --- reading RTF
// A small reader for the RTF the system writes and streams in.
class RtfReader {
public:
    // dropFinalBreak leaves out a paragraph break that ends the document.
    RtfReader(QTextCursor& cursor, const QTextCharFormat& base, bool dropFinalBreak)
        : m_cursor(cursor), m_base(base), m_dropFinalBreak(dropFinalBreak)
    {
        m_states.push_back(State{});
    }

    void Read(const std::string& rtf)
    {
        m_rtf = &rtf;
        m_pos = 0;
        while (m_pos < rtf.size()) {
            char c = rtf[m_pos++];
            switch (c) {
            case '{': m_states.push_back(m_states.back()); break;
            case '}':
                if (m_states.size() > 1) {
                    bool wasColorTable = m_states.back().colorTable;
                    m_states.pop_back();
                    if (wasColorTable && !m_states.back().colorTable)
                        m_inColorTable = false;
                }
                break;
            case '\\': ControlWord(); break;
            case '\r':
            case '\n': break;
            default:
                if (m_states.back().colorTable) {
                    if (c == ';')
                        EndColor();
                } else {
                    Byte(static_cast<unsigned char>(c));
                }
            }
        }
        Flush();
        if (m_pendingBreak && !m_dropFinalBreak)
            InsertBreak();
    }

private:
    struct State {
        bool skip = false;
        bool colorTable = false;
        bool bold = false, italic = false, underline = false, strike = false;
        int color = 0;        // 0: automatic
        int halfPoints = 0;   // 0: the base size
        int ucSkip = 1;
    };

    void ControlWord()
    {
        const std::string& s = *m_rtf;
        if (m_pos >= s.size())
            return;
        char c = s[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            if (c == '\'') {
                // Anything but two hexadecimal digits is no character: the
                // escape is dropped and what follows stays text.
                if (m_pos + 2 <= s.size() && std::isxdigit(static_cast<unsigned char>(s[m_pos])) &&
                    std::isxdigit(static_cast<unsigned char>(s[m_pos + 1]))) {
                    int value = std::stoi(s.substr(m_pos, 2), nullptr, 16);
                    m_pos += 2;
                    if (m_pendingSkip > 0)
                        --m_pendingSkip;
                    else
                        Byte(static_cast<unsigned char>(value));
                }
            } else if (c == '*') {
                m_states.back().skip = true;
            } else if (c == '{' || c == '}' || c == '\\') {
                Byte(static_cast<unsigned char>(c));
            } else if (c == '~') {
                Text(QString(QChar(0xA0)));
            } else if (c == '\r' || c == '\n') {
                Paragraph();
            }
            return;
        }
        std::size_t start = m_pos;
        while (m_pos < s.size() && std::isalpha(static_cast<unsigned char>(s[m_pos])))
            ++m_pos;
        std::string word = s.substr(start, m_pos - start);
        bool hasNumber = false;
        long number = 0;
        bool negative = false;
        if (m_pos < s.size() && s[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        while (m_pos < s.size() && std::isdigit(static_cast<unsigned char>(s[m_pos]))) {
            hasNumber = true;
            number = std::min(number * 10 + (s[m_pos] - '0'), 1000000L);
            ++m_pos;
        }
        if (negative)
            number = -number;
        if (m_pos < s.size() && s[m_pos] == ' ')
            ++m_pos;
        Word(word, hasNumber, number);
    }

    void Word(const std::string& w, bool hasNumber, long n)
    {
        State& st = m_states.back();
        bool on = !hasNumber || n != 0;
        if (w == "fonttbl" || w == "stylesheet" || w == "info" || w == "pict" || w == "object" || w == "header" ||
            w == "footer") {
            st.skip = true;
        } else if (w == "colortbl") {
            st.colorTable = true;
            m_inColorTable = true;
            m_colors.clear();
            m_color = Color{};
        } else if (st.colorTable) {
            if (w == "red")
                m_color.r = static_cast<int>(n), m_color.set = true;
            else if (w == "green")
                m_color.g = static_cast<int>(n), m_color.set = true;
            else if (w == "blue")
                m_color.b = static_cast<int>(n), m_color.set = true;
        } else if (w == "par") {
            Paragraph();
        } else if (w == "line") {
            Text(QString(QChar(QChar::LineSeparator)));
        } else if (w == "tab") {
            Text(QStringLiteral("\t"));
        } else if (w == "b") {
            Flush(), st.bold = on;
        } else if (w == "i") {
            Flush(), st.italic = on;
        } else if (w == "ul") {
            Flush(), st.underline = on;
        } else if (w == "ulnone") {
            Flush(), st.underline = false;
        } else if (w == "strike") {
            Flush(), st.strike = on;
        } else if (w == "plain") {
            Flush();
            st.bold = st.italic = st.underline = st.strike = false;
            st.color = 0;
            st.halfPoints = 0;
        } else if (w == "cf") {
            Flush(), st.color = static_cast<int>(n);
        } else if (w == "fs") {
            Flush(), st.halfPoints = static_cast<int>(n);
        } else if (w == "uc") {
            st.ucSkip = static_cast<int>(std::clamp(n, 0L, 4L));
        } else if (w == "u") {
            long code = n < 0 ? n + 65536 : n;
            Text(QString(QChar(static_cast<char16_t>(code))));
            m_pendingSkip = st.ucSkip;
        } else if (w == "pard") {
            m_alignment = Qt::AlignLeft;
            m_indent = 0;
            ApplyBlock();
        } else if (w == "ql" || w == "qr" || w == "qc" || w == "qj") {
            m_alignment = w == "qr" ? Qt::AlignRight : w == "qc" ? Qt::AlignHCenter : w == "qj" ? Qt::AlignJustify
                                                                                                 : Qt::AlignLeft;
            ApplyBlock();
        } else if (w == "li") {
            m_indent = static_cast<int>(n);
            ApplyBlock();
        }
    }

    struct Color {
        int r = 0, g = 0, b = 0;
        bool set = false;
    };

    void EndColor()
    {
        m_colors.push_back(m_color);
        m_color = Color{};
    }

    void Byte(unsigned char b)
    {
        if (m_states.back().skip)
            return;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        m_bytes.push_back(static_cast<char>(b));
    }

    QTextCharFormat Format() const
    {
        const State& st = m_states.back();
        QTextCharFormat f = m_base;
        if (st.bold)
            f.setFontWeight(QFont::Bold);
        if (st.italic)
            f.setFontItalic(true);
        if (st.underline)
            f.setFontUnderline(true);
        if (st.strike)
            f.setFontStrikeOut(true);
        if (st.halfPoints > 0)
            f.setFontPointSize(st.halfPoints / 2.0);
        if (st.color > 0 && st.color < static_cast<int>(m_colors.size()) && m_colors[st.color].set) {
            const Color& c = m_colors[static_cast<std::size_t>(st.color)];
            f.setForeground(QColor(c.r, c.g, c.b));
        }
        return f;
    }

    // Text collected from bytes goes out in the format it was read in.
    void Flush()
    {
        if (m_bytes.empty())
            return;
        std::wstring wide = platform::CodePageToWide(m_bytes, CP_ACP);
        m_bytes.clear();
        if (m_pendingBreak)
            InsertBreak();
        m_cursor.insertText(ToQString(wide), Format());
    }

    void Text(const QString& text)
    {
        if (m_states.back().skip)
            return;
        Flush();
        if (m_pendingBreak)
            InsertBreak();
        m_cursor.insertText(text, Format());
    }

    // A paragraph break is inserted once something follows it, so that the
    // final one of a stream into a selection can be left out.
    void Paragraph()
    {
        if (m_states.back().skip)
            return;
        Flush();
        if (m_pendingBreak)
            InsertBreak();
        m_pendingBreak = true;
        m_breakFormat = Format();
    }

    void InsertBreak()
    {
        m_pendingBreak = false;
        m_cursor.insertBlock(m_cursor.blockFormat(), m_breakFormat);
        ApplyBlock();
    }

    void ApplyBlock()
    {
        if (m_pendingBreak)
            return;  // it applies to the paragraph after the break
        QTextBlockFormat b = m_cursor.blockFormat();
        b.setAlignment(m_alignment);
        b.setLeftMargin(m_indent / kTwipsPerPixel);
        m_cursor.setBlockFormat(b);
    }

    QTextCursor& m_cursor;
    QTextCharFormat m_base;
    bool m_dropFinalBreak;
    bool m_pendingBreak = false;
    QTextCharFormat m_breakFormat;
    const std::string* m_rtf = nullptr;
    std::size_t m_pos = 0;
    std::vector<State> m_states;
    std::vector<Color> m_colors;
    Color m_color;
    bool m_inColorTable = false;
    std::string m_bytes;
    int m_pendingSkip = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_indent = 0;
};

std::string RtfOf(const QString& text)
{
    std::string out = "{\\rtf1\\ansi ";
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == QChar::ParagraphSeparator || u == '\n') {
            out += "\\par\n";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            out += "\\u" + std::to_string(static_cast<short>(u)) + "?";
        }
    }
    out += "}";
    return out;
}

// --- the peer
class RichPeer final : public QTextEdit, public PeerBase {
public:
    explicit RichPeer(QWidget* parent) : QTextEdit(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setTabChangesFocus(true);
        setAcceptRichText(false);
        QObject::connect(this, &QTextEdit::textChanged, this, [this] {
            if (quiet)
                return;
            SyncText();
            if (eventMask & ENM_UPDATE)
                Notify(EN_UPDATE);
            if (eventMask & ENM_CHANGE)
                Notify(EN_CHANGE);
        });
        QObject::connect(this, &QTextEdit::cursorPositionChanged, this, [this] { SelectionMoved(); });
        QObject::connect(this, &QTextEdit::selectionChanged, this, [this] { SelectionMoved(); });
    }

    QWidget* Widget() override { return this; }
    std::vector<QWidget*> InputChildren() override { return {viewport()}; }
    bool DeliverInner(QObject* target, QEvent* event) override
    {
        return target == viewport() ? viewportEvent(event) : static_cast<QObject*>(target)->event(event);
    }

    void StyleChanged() override
    {
        DWORD style = StyleOf(hwnd);
        setReadOnly((style & ES_READONLY) != 0);
        setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setLineWrapMode(((style & WS_HSCROLL) || (style & ES_AUTOHSCROLL)) && (style & ES_MULTILINE) ? NoWrap
                                                                                                      : WidgetWidth);
        if (style & ES_NOHIDESEL)
            options |= ECO_NOHIDESEL;
        if (style & ES_SAVESEL)
            options |= ECO_SAVESEL;
        ApplySelectionLook();
    }

    void TextChanged() override
    {
        WndState* s = State(hwnd);
        if (!s)
            return;
        {
            PeerQuiet q(this);
            QString t = ToQString(s->text);
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            clear();
            QTextCursor c(document());
            c.insertText(t, defaultFormat);
            document()->setModified(false);
            QTextCursor start(document());
            setTextCursor(start);
        }
        if (eventMask & ENM_CHANGE)
            Notify(EN_CHANGE);
        SelectionMoved();
    }

    void focusInEvent(QFocusEvent* e) override
    {
        QTextEdit::focusInEvent(e);
        ApplySelectionLook();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QTextEdit::focusOutEvent(e);
        ApplySelectionLook();
    }

    // The selection shows while focused, or always with ECO_NOHIDESEL,
    // unless EM_HIDESELECTION hid it.
    void ApplySelectionLook()
    {
        bool show = !hideSelection && (hasFocus() || (options & ECO_NOHIDESEL));
        QPalette p = palette();
        QColor highlight = show ? SysQColor(COLOR_HIGHLIGHT) : QColor(Qt::transparent);
        QColor highlightText = show ? SysQColor(COLOR_HIGHLIGHTTEXT) : p.color(QPalette::Text);
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, QPalette::Highlight, highlight);
            p.setColor(group, QPalette::HighlightedText, highlightText);
        }
        setPalette(p);
    }

    void SyncText()
    {
        if (WndState* s = State(hwnd))
            s->text = FromQString(WindowText());
    }

    // Paragraph breaks as CR LF, line breaks within a paragraph as VT.
    QString WindowText() const
    {
        QString t = document()->toRawText();
        t.replace(QChar::LineSeparator, QChar(0x0B));
        t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        return t;
    }

    int Length() const { return std::max(0, document()->characterCount() - 1); }

    void GetSelection(LONG& start, LONG& end) const
    {
        QTextCursor c = textCursor();
        start = c.selectionStart();
        end = c.selectionEnd();
    }

    void SetSelection(LONG start, LONG end)
    {
        int length = Length();
        if (start < 0) {  // -1: no selection, the caret at the end of the old one
            LONG s0 = 0, e0 = 0;
            GetSelection(s0, e0);
            start = end = e0;
        }
        if (end < 0 || end > length)
            end = length;
        start = std::clamp<LONG>(start, 0, length);
        QTextCursor c = textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        setTextCursor(c);
        if (options & ECO_AUTOVSCROLL)
            ensureCursorVisible();
    }

    // Selected text with paragraph breaks as CR.
    QString SelectedText() const
    {
        QString t = textCursor().selectedText();
        t.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
        return t;
    }

    QString Range(int first, int last) const
    {
        QTextCursor c(document());
        int length = Length();
        c.setPosition(std::clamp(first, 0, length));
        c.setPosition(last < 0 ? length : std::clamp(last, 0, length), QTextCursor::KeepAnchor);
        QString t = c.selectedText();
        t.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
        return t;
    }

    void SelectionMoved()
    {
        if (quiet || !(eventMask & ENM_SELCHANGE))
            return;
        LONG start = 0, end = 0;
        GetSelection(start, end);
        if (start == lastSelStart && end == lastSelEnd)
            return;
        lastSelStart = start;
        lastSelEnd = end;
        SELCHANGE sc{};
        sc.chrg = {start, end};
        sc.seltyp = start == end ? SEL_EMPTY : (end - start > 1 ? SEL_TEXT | SEL_MULTICHAR : SEL_TEXT);
        SendNotify(hwnd, sc.nmhdr, EN_SELCHANGE);
    }

    void ReplaceSelection(const QString& text)
    {
        QString plain = text;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        LONG start = 0, end = 0;
        GetSelection(start, end);
        int room = limit - (Length() - (end - start));
        if (plain.size() > room)
            plain.truncate(std::max(room, 0));
        QTextCursor c = textCursor();
        c.insertText(plain);
        setTextCursor(c);
        if (options & ECO_AUTOVSCROLL)
            ensureCursorVisible();
    }

    // Searches down from cpMin for a hit ending by cpMax (-1: the end), or
    // up from cpMin for a hit starting at cpMax or later.
    LONG Find(const FINDTEXTEXW& ft, DWORD flags, CHARRANGE* found) const
    {
        if (!ft.lpstrText || !*ft.lpstrText)
            return -1;
        QString what = ToQString(ft.lpstrText);
        QString text = document()->toRawText();
        int length = static_cast<int>(text.size());
        Qt::CaseSensitivity cs = (flags & FR_MATCHCASE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        bool down = (flags & FR_DOWN) != 0;
        int from = std::clamp<int>(ft.chrg.cpMin, 0, length);
        int bound = ft.chrg.cpMax < 0 ? (down ? length : 0) : std::clamp<int>(ft.chrg.cpMax, 0, length);
        auto isWord = [&](int i) {
            return i >= 0 && i < length && (text[i].isLetterOrNumber() || text[i] == QLatin1Char('_'));
        };
        auto whole = [&](int at) {
            return !(flags & FR_WHOLEWORD) || (!isWord(at - 1) && !isWord(at + static_cast<int>(what.size())));
        };
        int n = static_cast<int>(what.size());
        int at = -1;
        if (down) {
            for (int i = static_cast<int>(text.indexOf(what, from, cs)); i >= 0 && i + n <= bound;
                 i = static_cast<int>(text.indexOf(what, i + 1, cs))) {
                if (whole(i)) {
                    at = i;
                    break;
                }
            }
        } else {
            for (int i = static_cast<int>(text.lastIndexOf(what, from - n, cs)); i >= 0 && i >= bound;
                 i = i > 0 ? static_cast<int>(text.lastIndexOf(what, i - 1, cs)) : -1) {
                if (whole(i)) {
                    at = i;
                    break;
                }
            }
        }
        if (at >= 0 && found)
            *found = {at, at + n};
        return at;
    }

    QTextCharFormat SelectionFormat() const
    {
        QTextCursor c = textCursor();
        if (!c.hasSelection())
            return c.charFormat();
        QTextCursor first(document());
        first.setPosition(c.selectionStart() + 1);
        return first.charFormat();
    }

    void SetFormat(UINT which, const QTextCharFormat& f)
    {
        PeerQuiet q(this);
        if (which & SCF_ALL) {
            QTextCursor all(document());
            all.select(QTextCursor::Document);
            all.mergeCharFormat(f);
            defaultFormat.merge(f);
            QTextCursor c = textCursor();
            c.mergeCharFormat(f);
            setTextCursor(c);
        } else if (which & (SCF_SELECTION | SCF_WORD)) {
            QTextCursor c = textCursor();
            if ((which & SCF_WORD) && !c.hasSelection())
                c.select(QTextCursor::WordUnderCursor);
            c.mergeCharFormat(f);
            if (!(which & SCF_WORD))
                setTextCursor(c);
        } else {
            // The default format: for text without a format of its own, and
            // for the whole text while it is empty.
            defaultFormat.merge(f);
            if (Length() == 0) {
                QTextCursor c = textCursor();
                c.setCharFormat(defaultFormat);
                setTextCursor(c);
            }
            QFont font = document()->defaultFont();
            if (f.hasProperty(QTextFormat::FontPointSize))
                font.setPointSizeF(f.fontPointSize());
            if (f.hasProperty(QTextFormat::FontFamilies) && !f.fontFamilies().toStringList().isEmpty())
                font.setFamily(f.fontFamilies().toStringList().front());
            document()->setDefaultFont(font);
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                SetPaletteColor(this, QPalette::Text, f.foreground().color());
        }
    }

    void StreamIn(UINT format, EDITSTREAM& es, LRESULT& result)
    {
        std::string bytes;
        es.dwError = 0;
        if (!es.pfnCallback) {
            result = 0;
            return;
        }
        BYTE buffer[4096];
        for (;;) {
            LONG got = 0;
            DWORD error = es.pfnCallback(es.dwCookie, buffer, static_cast<LONG>(sizeof buffer), &got);
            if (error) {
                es.dwError = error;
                break;
            }
            if (got <= 0)
                break;
            bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(std::min<LONG>(got, sizeof buffer)));
        }
        {
            PeerQuiet q(this);
            QTextCursor c = textCursor();
            if (!(format & SFF_SELECTION)) {
                clear();
                c = QTextCursor(document());
            }
            int before = Length();
            c.beginEditBlock();
            c.removeSelectedText();
            if ((format & SF_RTF) && bytes.rfind("{\\rtf", 0) == 0) {
                RtfReader reader(c, c.charFormat().isEmpty() ? defaultFormat : c.charFormat(),
                                 (format & SFF_SELECTION) != 0);
                reader.Read(bytes);
            } else {
                std::wstring wide = (format & SF_UNICODE) ? platform::Utf16LEToWide(bytes.data(), bytes.size())
                                                          : platform::CodePageToWide(bytes, CP_ACP);
                QString t = ToQString(wide);
                t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                c.insertText(t);
            }
            c.endEditBlock();
            setTextCursor(c);
            result = std::max(0, Length() - before);
        }
        SyncText();
        if (eventMask & ENM_CHANGE)
            Notify(EN_CHANGE);
        SelectionMoved();
    }

    void StreamOut(UINT format, EDITSTREAM& es, LRESULT& result)
    {
        es.dwError = 0;
        QString text = (format & SFF_SELECTION) ? textCursor().selectedText() : toPlainText();
        std::string bytes;
        if (format & SF_RTF) {
            bytes = RtfOf(text);
        } else {
            text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
            text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            std::wstring wide = FromQString(text);
            bytes = (format & SF_UNICODE) ? platform::WideToUtf16LE(wide) : platform::WideToCodePage(wide, CP_ACP);
        }
        std::size_t done = 0;
        while (es.pfnCallback && done < bytes.size()) {
            LONG chunk = static_cast<LONG>(std::min<std::size_t>(bytes.size() - done, 4096));
            LONG taken = 0;
            DWORD error = es.pfnCallback(es.dwCookie, reinterpret_cast<LPBYTE>(bytes.data() + done), chunk, &taken);
            if (error) {
                es.dwError = error;
                break;
            }
            if (taken <= 0)
                break;
            done += static_cast<std::size_t>(std::min(taken, chunk));
        }
        result = static_cast<LRESULT>(done);
    }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // A picture in place of the selection, as one object character.
    void InsertPicture(const QImage& image)
    {
        {
            PeerQuiet q(this);
            const QString name = QStringLiteral("qor-picture:%1").arg(++pictureCount);
            document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
            QTextImageFormat format;
            format.setName(name);
            format.setWidth(image.width());
            format.setHeight(image.height());
            QTextCursor c = textCursor();
            c.insertImage(format);
            setTextCursor(c);
        }
        SyncText();
        if (eventMask & ENM_CHANGE)
            Notify(EN_CHANGE);
        SelectionMoved();
    }

    // The pictures' names in text order.
    std::vector<QString> PictureNames() const
    {
        std::vector<QString> names;
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (QTextFragment f = it.fragment(); f.isValid() && f.charFormat().isImageFormat())
                    for (int i = 0; i < f.length(); ++i)
                        names.push_back(f.charFormat().toImageFormat().name());
        return names;
    }

    class Ole final : public IRichEditOle {
    public:
        explicit Ole(RichPeer& peer) : m_peer(peer) {}
        HRESULT QueryInterface(REFIID iid, void** object) override
        {
            if (!object)
                return E_POINTER;
            if (iid != IID_IUnknown && iid != IID_IRichEditOle) {
                *object = nullptr;
                return E_NOINTERFACE;
            }
            *object = static_cast<IRichEditOle*>(this);
            AddRef();
            return S_OK;
        }
        ULONG AddRef() override { return ++m_refs; }
        ULONG Release() override { return m_refs > 0 ? --m_refs : 0; }
        LONG GetObjectCount() override { return static_cast<LONG>(m_peer.PictureNames().size()); }
        HRESULT InsertStaticPicture(IDataObject* data, FORMATETC* format) override
        {
            if (!data)
                return E_POINTER;
            STGMEDIUM medium;
            const HRESULT hr = data->GetData(format, &medium);
            if (hr != S_OK)
                return hr;
            QImage image;
            if (gdi::ObjRef bitmap = gdi::GetObj(medium.hBitmap, gdi::Kind::Bitmap); bitmap && bitmap->image)
                image = bitmap->image->copy();
            ReleaseStgMedium(&medium);
            if (image.isNull())
                return E_FAIL;
            m_peer.InsertPicture(image);
            return S_OK;
        }
        HBITMAP GetPicture(LONG index) override
        {
            const std::vector<QString> names = m_peer.PictureNames();
            if (index < 0 || index >= static_cast<LONG>(names.size()))
                return nullptr;
            const QVariant resource = m_peer.document()->resource(QTextDocument::ImageResource,
                                                                  QUrl(names[static_cast<std::size_t>(index)]));
            const QImage image = resource.value<QImage>();
            if (image.isNull())
                return nullptr;
            HBITMAP bitmap = ::CreateBitmap(image.width(), image.height(), 1, 32, nullptr);
            if (gdi::ObjRef target = gdi::GetObj(bitmap, gdi::Kind::Bitmap); target && target->image)
                *target->image = image.convertToFormat(target->image->format());
            return bitmap;
        }

    private:
        RichPeer& m_peer;
        ULONG m_refs = 0;
    };
    Ole ole{*this};
    int pictureCount = 0;

    DWORD eventMask = 0;
    DWORD options = ECO_AUTOWORDSELECTION;
    bool hideSelection = false;
    int limit = kDefaultLimit;
    LONG lastSelStart = 0, lastSelEnd = 0;
    QTextCharFormat defaultFormat;
};

bool RichPeer::ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_CHAR: {
        RoutedEvent* re = PendingRoutedEvent(hwnd, WM_CHAR);
        auto ch = static_cast<wchar_t>(wParam);
        bool control = ch < L' ' && ch != L'\r' && ch != L'\t' && ch != L'\b';
        if (isReadOnly() && !control) {
            if (re)
                re->delivered = true;
            return true;
        }
        if (!control && !(ch == L'\b')) {
            LONG s = 0, e = 0;
            GetSelection(s, e);
            if (Length() - (e - s) >= limit) {
                if (re)
                    re->delivered = true;
                return true;
            }
        }
        if (re) {
            DeliverRoutedEvent(hwnd, WM_CHAR);
        } else if (!control) {
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(static_cast<char16_t>(ch))));
            static_cast<QObject*>(this)->event(&typed);
        }
        return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        DeliverRoutedEvent(hwnd, message);
        return true;
    case WM_GETDLGCODE: {
        result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        auto* msg = reinterpret_cast<MSG*>(lParam);
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && (StyleOf(hwnd) & ES_WANTRETURN))
            result |= DLGC_WANTALLKEYS;
        return true;
    }
    case WM_SETTEXT:
        return false;  // stored by DefWindowProc, shown by TextChanged
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        SyncText();
        return false;
    case EM_GETSEL: {
        LONG s = 0, e = 0;
        GetSelection(s, e);
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e);
        result = MAKELRESULT(static_cast<WORD>(std::min<LONG>(s, 0xFFFF)), static_cast<WORD>(std::min<LONG>(e, 0xFFFF)));
        return true;
    }
    case EM_EXGETSEL:
        if (auto* cr = reinterpret_cast<CHARRANGE*>(lParam))
            GetSelection(cr->cpMin, cr->cpMax);
        return true;
    case EM_SETSEL:
        SetSelection(static_cast<LONG>(wParam), static_cast<LONG>(lParam));
        return true;
    case EM_EXSETSEL: {
        auto* cr = reinterpret_cast<CHARRANGE*>(lParam);
        if (cr) {
            if (cr->cpMin == 0 && cr->cpMax == -1)
                SetSelection(0, Length());
            else
                SetSelection(cr->cpMin, cr->cpMax);
        }
        LONG s = 0, e = 0;
        GetSelection(s, e);
        result = e;
        return true;
    }
    case EM_GETSELTEXT: {
        QString t = SelectedText();
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        std::wstring w = FromQString(t);
        if (buffer) {
            std::copy(w.begin(), w.end(), buffer);
            buffer[w.size()] = 0;
        }
        result = static_cast<LRESULT>(w.size());
        return true;
    }
    case EM_GETTEXTRANGE: {
        auto* tr = reinterpret_cast<TEXTRANGEW*>(lParam);
        if (!tr || !tr->lpstrText)
            return true;
        std::wstring w = FromQString(Range(tr->chrg.cpMin, tr->chrg.cpMax));
        std::copy(w.begin(), w.end(), tr->lpstrText);
        tr->lpstrText[w.size()] = 0;
        result = static_cast<LRESULT>(w.size());
        return true;
    }
    case EM_REPLACESEL: {
        {
            PeerQuiet q(this);
            ReplaceSelection(ToQString(reinterpret_cast<LPCWSTR>(lParam)));
        }
        if (!wParam)
            document()->clearUndoRedoStacks();
        SyncText();
        if (eventMask & ENM_CHANGE)
            Notify(EN_CHANGE);
        SelectionMoved();
        return true;
    }
    case EM_GETOLEINTERFACE: {
        auto** out = reinterpret_cast<IRichEditOle**>(lParam);
        if (out) {
            *out = &ole;
            ole.AddRef();
        }
        result = out ? TRUE : FALSE;
        return true;
    }
    case EM_HIDESELECTION:
        hideSelection = wParam != 0;
        ApplySelectionLook();
        return true;
    case EM_GETTEXTLENGTHEX: {
        auto* gtl = reinterpret_cast<GETTEXTLENGTHEX*>(wParam);
        result = (gtl && (gtl->flags & GTL_USECRLF)) ? WindowText().size() : Length();
        return true;
    }
    case EM_FINDTEXTEXW: {
        auto* ft = reinterpret_cast<FINDTEXTEXW*>(lParam);
        result = ft ? Find(*ft, static_cast<DWORD>(wParam), &ft->chrgText) : -1;
        return true;
    }
    case EM_GETLINECOUNT: result = std::max(1, document()->blockCount()); return true;
    case EM_LINEINDEX: {
        int line = static_cast<int>(static_cast<LONG>(wParam));
        if (line < 0)
            line = textCursor().blockNumber();
        QTextBlock b = document()->findBlockByNumber(line);
        result = b.isValid() ? b.position() : -1;
        return true;
    }
    case EM_LINELENGTH: {
        int index = static_cast<int>(static_cast<LONG>(wParam));
        QTextBlock b = index < 0 ? textCursor().block() : document()->findBlock(index);
        result = b.isValid() ? b.length() - 1 : 0;
        return true;
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
        auto index = static_cast<int>(static_cast<LONG>(message == EM_EXLINEFROMCHAR ? lParam : wParam));
        result = index < 0 ? textCursor().blockNumber() : document()->findBlock(std::min(index, Length())).blockNumber();
        return true;
    }
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer)
            return true;
        WORD capacity = *reinterpret_cast<WORD*>(buffer);
        QTextBlock b = document()->findBlockByNumber(static_cast<int>(wParam));
        std::wstring line = b.isValid() ? FromQString(b.text()) + (b.next().isValid() ? L"\r" : L"") : L"";
        std::size_t n = std::min<std::size_t>(line.size(), capacity);
        std::copy_n(line.data(), n, buffer);
        result = static_cast<LRESULT>(n);
        return true;
    }
    case EM_GETFIRSTVISIBLELINE: {
        QTextCursor top = cursorForPosition(QPoint(0, 0));
        result = top.blockNumber();
        return true;
    }
    case EM_LINESCROLL: {
        int lineHeight = fontMetrics().height();
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(static_cast<LONG>(lParam)) * lineHeight);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        static_cast<int>(static_cast<LONG>(wParam)) * fontMetrics().averageCharWidth());
        result = TRUE;
        return true;
    }
    case EM_SCROLLCARET: ensureCursorVisible(); return true;
    case EM_POSFROMCHAR: {
        // The rich edit's form: wParam a POINTL, lParam the character.
        QTextCursor c(document());
        c.setPosition(std::clamp(static_cast<int>(lParam), 0, Length()));
        QRect r = cursorRect(c);
        QPoint p = viewport()->mapTo(this, r.topLeft());
        if (auto* pt = reinterpret_cast<POINT*>(wParam)) {
            pt->x = p.x();
            pt->y = p.y();
        }
        return true;
    }
    case EM_CHARFROMPOS: {
        auto* pt = reinterpret_cast<const POINT*>(lParam);
        if (pt)
            result = cursorForPosition(viewport()->mapFrom(this, QPoint(pt->x, pt->y))).position();
        return true;
    }
    case EM_GETCHARFORMAT: {
        auto* cf = reinterpret_cast<CHARFORMATW*>(lParam);
        if (!cf)
            return true;
        QColor text = palette().color(QPalette::Text);
        if (wParam & SCF_SELECTION) {
            FromQtFormat(SelectionFormat(), *cf, text);
        } else {
            QTextCharFormat f = defaultFormat;
            if (!f.hasProperty(QTextFormat::FontPointSize))
                f.setFontPointSize(document()->defaultFont().pointSizeF());
            if (!f.hasProperty(QTextFormat::FontFamilies))
                f.setFontFamilies({document()->defaultFont().family()});
            FromQtFormat(f, *cf, text);
        }
        result = cf->dwMask;
        return true;
    }
    case EM_SETCHARFORMAT: {
        auto* cf = reinterpret_cast<const CHARFORMATW*>(lParam);
        if (!cf) {
            result = FALSE;
            return true;
        }
        bool two = cf->cbSize >= sizeof(CHARFORMAT2W);
        COLORREF back = two ? static_cast<const CHARFORMAT2W*>(cf)->crBackColor : 0;
        bool withBack = two && (cf->dwMask & CFM_BACKCOLOR);
        SetFormat(static_cast<UINT>(wParam), ToQtFormat(*cf, withBack, back, (cf->dwEffects & CFE_AUTOBACKCOLOR) != 0));
        result = TRUE;
        return true;
    }
    case EM_GETPARAFORMAT: {
        auto* pf = reinterpret_cast<PARAFORMAT*>(lParam);
        if (!pf)
            return true;
        QTextBlockFormat b = textCursor().blockFormat();
        pf->dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET;
        Qt::Alignment a = b.alignment();
        pf->wAlignment = (a & Qt::AlignHCenter) ? PFA_CENTER : (a & Qt::AlignRight) ? PFA_RIGHT
                                                             : (a & Qt::AlignJustify) ? PFA_JUSTIFY
                                                                                      : PFA_LEFT;
        pf->dxStartIndent = static_cast<LONG>(b.leftMargin() * kTwipsPerPixel + 0.5);
        pf->dxRightIndent = static_cast<LONG>(b.rightMargin() * kTwipsPerPixel + 0.5);
        pf->dxOffset = static_cast<LONG>(b.textIndent() * -kTwipsPerPixel);
        result = pf->dwMask;
        return true;
    }
    case EM_SETPARAFORMAT: {
        auto* pf = reinterpret_cast<const PARAFORMAT*>(lParam);
        if (!pf) {
            result = FALSE;
            return true;
        }
        QTextBlockFormat b;
        if (pf->dwMask & PFM_ALIGNMENT)
            b.setAlignment(pf->wAlignment == PFA_CENTER  ? Qt::AlignHCenter
                           : pf->wAlignment == PFA_RIGHT ? Qt::AlignRight
                           : pf->wAlignment == PFA_JUSTIFY ? Qt::AlignJustify
                                                           : Qt::AlignLeft);
        if (pf->dwMask & PFM_STARTINDENT)
            b.setLeftMargin(pf->dxStartIndent / kTwipsPerPixel);
        if (pf->dwMask & PFM_RIGHTINDENT)
            b.setRightMargin(pf->dxRightIndent / kTwipsPerPixel);
        if (pf->dwMask & PFM_OFFSET)
            b.setTextIndent(-pf->dxOffset / kTwipsPerPixel);
        PeerQuiet q(this);
        QTextCursor c = textCursor();
        c.mergeBlockFormat(b);
        setTextCursor(c);
        result = TRUE;
        return true;
    }
    case EM_SETBKGNDCOLOR: {
        QColor old = palette().color(QPalette::Base);
        SetPaletteColor(this, QPalette::Base, wParam ? SysQColor(COLOR_WINDOW) : ColorRefToQColor(static_cast<COLORREF>(lParam)));
        result = static_cast<LRESULT>(ToColorRef(old));
        return true;
    }
    case EM_GETOPTIONS: result = options; return true;
    case EM_SETOPTIONS: {
        auto flags = static_cast<DWORD>(lParam);
        switch (wParam) {
        case ECOOP_SET: options = flags; break;
        case ECOOP_OR: options |= flags; break;
        case ECOOP_AND: options &= flags; break;
        case ECOOP_XOR: options ^= flags; break;
        default: break;
        }
        DWORD style = StyleOf(hwnd);
        style = (options & ECO_READONLY) ? (style | ES_READONLY) : (style & ~ES_READONLY);
        ::SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
        setReadOnly((options & ECO_READONLY) != 0);
        ApplySelectionLook();
        result = options;
        return true;
    }
    case EM_GETEVENTMASK: result = eventMask; return true;
    case EM_SETEVENTMASK:
        result = eventMask;
        eventMask = static_cast<DWORD>(lParam);
        GetSelection(lastSelStart, lastSelEnd);
        return true;
    case EM_REQUESTRESIZE: {
        if (eventMask & ENM_REQUESTRESIZE) {
            REQRESIZE rr{};
            RECT client{};
            ::GetClientRect(hwnd, &client);
            QSizeF size = document()->documentLayout()->documentSize();
            rr.rc = {client.left, client.top, client.right, client.top + static_cast<LONG>(size.height() + 0.5)};
            SendNotify(hwnd, rr.nmhdr, EN_REQUESTRESIZE);
        }
        return true;
    }
    case EM_STREAMIN:
        if (auto* es = reinterpret_cast<EDITSTREAM*>(lParam))
            StreamIn(static_cast<UINT>(wParam), *es, result);
        return true;
    case EM_STREAMOUT:
        if (auto* es = reinterpret_cast<EDITSTREAM*>(lParam))
            StreamOut(static_cast<UINT>(wParam), *es, result);
        return true;
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        ::SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        options = wParam ? (options | ECO_READONLY) : (options & ~ECO_READONLY);
        setReadOnly(wParam != 0);
        result = TRUE;
        return true;
    }
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: {
        WPARAM n = message == EM_EXLIMITTEXT ? static_cast<WPARAM>(lParam) : wParam;
        limit = n == 0 ? (message == EM_EXLIMITTEXT ? kDefaultLimit : 0x7FFFFFFE)
                       : static_cast<int>(std::min<WPARAM>(n, 0x7FFFFFFE));
        return true;
    }
    case EM_GETLIMITTEXT: result = limit; return true;
    case EM_GETMODIFY: result = document()->isModified() ? TRUE : FALSE; return true;
    case EM_SETMODIFY: document()->setModified(wParam != 0); return true;
    case EM_CANUNDO: result = document()->isUndoAvailable() ? TRUE : FALSE; return true;
    case EM_UNDO:
    case WM_UNDO:
        undo();
        result = TRUE;
        return true;
    case EM_EMPTYUNDOBUFFER: document()->clearUndoRedoStacks(); return true;
    case WM_COPY: copy(); return true;
    case WM_CUT:
        if (!isReadOnly())
            cut();
        return true;
    case WM_PASTE:
        if (!isReadOnly())
            paste();
        return true;
    case WM_CLEAR:
        if (!isReadOnly())
            textCursor().removeSelectedText();
        return true;
    default: return false;
    }
}

PeerBase* MakeRichPeer(WndState& s, QWidget* parent)
{
    auto* peer = new RichPeer(parent);
    peer->hwnd = s.hwnd;
    peer->StyleChanged();
    return peer;
}

const bool g_registered = [] {
    for (const wchar_t* name : {RICHEDIT_CLASSW, MSFTEDIT_CLASS, L"RichEdit20A"}) {
        WindowClass cls;
        cls.name = name;
        cls.proc = &ClassProc;
        cls.makePeer = &MakeRichPeer;
        cls.makeObject = [] { return static_cast<CWnd*>(new CRichEditCtrl); };
        cls.style = 0x0008;
        RegisterClass(cls);
    }
    return true;
}();

}  // namespace

}  // namespace platform::ui::detail

// --- CRichEditCtrl
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(RICHEDIT_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CRichEditCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(dwExStyle, RICHEDIT_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CRichEditCtrl::GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const
{
    CHARRANGE cr{};
    GetSel(cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}
void CRichEditCtrl::SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    CHARRANGE cr{static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar)};
    SetSel(cr);
}
CString CRichEditCtrl::GetSelText() const
{
    CHARRANGE cr{};
    GetSel(cr);
    std::vector<wchar_t> buffer(static_cast<std::size_t>(std::max<LONG>(cr.cpMax - cr.cpMin, 0)) + 1, L'\0');
    SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data());
}
void CRichEditCtrl::ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo)
{
    SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : L""));
}
void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm) { SendMessage(EM_HIDESELECTION, bHide, bPerm); }
WORD CRichEditCtrl::GetSelectionType() const
{
    CHARRANGE cr{};
    GetSel(cr);
    LONG n = cr.cpMax - cr.cpMin;
    return n == 0 ? SEL_EMPTY : n > 1 ? static_cast<WORD>(SEL_TEXT | SEL_MULTICHAR) : SEL_TEXT;
}
long CRichEditCtrl::GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
long CRichEditCtrl::GetTextLengthEx(DWORD dwFlags, UINT uCodePage) const
{
    GETTEXTLENGTHEX gtl{dwFlags, uCodePage};
    return static_cast<long>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl)));
}
int CRichEditCtrl::GetTextRange(int nFirst, int nLast, CString& refString) const
{
    int length = static_cast<int>(GetTextLengthEx(GTL_NUMCHARS));
    int last = nLast < 0 ? length : std::min(nLast, length);
    int first = std::clamp(nFirst, 0, last);
    std::vector<wchar_t> buffer(static_cast<std::size_t>(last - first) + 1, L'\0');
    TEXTRANGEW tr{{first, last}, buffer.data()};
    int n = static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)));
    refString = buffer.data();
    return n;
}
long CRichEditCtrl::FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const
{
    return static_cast<long>(SendMessage(EM_FINDTEXTEXW, dwFlags, reinterpret_cast<LPARAM>(pFindText)));
}
int CRichEditCtrl::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
int CRichEditCtrl::LineIndex(int nLine) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine))); }
int CRichEditCtrl::LineLength(int nLine) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine))); }
long CRichEditCtrl::LineFromChar(long nIndex) const
{
    return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, static_cast<LPARAM>(nIndex)));
}
int CRichEditCtrl::GetLine(int nIndex, LPWSTR lpszBuffer, int nMaxLength) const
{
    if (!lpszBuffer || nMaxLength <= 0)
        return 0;
    *reinterpret_cast<WORD*>(lpszBuffer) = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
int CRichEditCtrl::GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
void CRichEditCtrl::LineScroll(int nLines, int nChars) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines); }
CPoint CRichEditCtrl::PosFromChar(UINT nChar) const
{
    POINT pt{};
    SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), static_cast<LPARAM>(nChar));
    return CPoint(pt.x, pt.y);
}
int CRichEditCtrl::CharFromPos(CPoint pt) const
{
    POINT p{pt.x, pt.y};
    return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&p)));
}
// The format messages with the record they fill or read.
namespace {
LRESULT SendFormat(const CRichEditCtrl& edit, UINT message, WPARAM which, void* format)
{
    return edit.SendMessage(message, which, reinterpret_cast<LPARAM>(format));
}
}  // namespace

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const
{
    return static_cast<DWORD>(SendFormat(*this, EM_GETCHARFORMAT, SCF_SELECTION, &cf));
}
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT2& cf) const
{
    return static_cast<DWORD>(SendFormat(*this, EM_GETCHARFORMAT, SCF_SELECTION, &cf));
}
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf)
{
    return static_cast<BOOL>(SendFormat(*this, EM_SETCHARFORMAT, SCF_SELECTION, &cf));
}
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT2& cf)
{
    return static_cast<BOOL>(SendFormat(*this, EM_SETCHARFORMAT, SCF_SELECTION, &cf));
}
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const
{
    return static_cast<DWORD>(SendFormat(*this, EM_GETCHARFORMAT, SCF_DEFAULT, &cf));
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf)
{
    return static_cast<BOOL>(SendFormat(*this, EM_SETCHARFORMAT, SCF_DEFAULT, &cf));
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT2& cf)
{
    return static_cast<BOOL>(SendFormat(*this, EM_SETCHARFORMAT, SCF_DEFAULT, &cf));
}
BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& cf)
{
    return static_cast<BOOL>(SendFormat(*this, EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, &cf));
}
DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& pf) const
{
    return static_cast<DWORD>(SendFormat(*this, EM_GETPARAFORMAT, 0, &pf));
}
DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT2& pf) const
{
    return static_cast<DWORD>(SendFormat(*this, EM_GETPARAFORMAT, 0, &pf));
}
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf) { return static_cast<BOOL>(SendFormat(*this, EM_SETPARAFORMAT, 0, &pf)); }
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT2& pf) { return static_cast<BOOL>(SendFormat(*this, EM_SETPARAFORMAT, 0, &pf)); }
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr)
{
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, bSysColor, static_cast<LPARAM>(cr)));
}
UINT CRichEditCtrl::GetOptions() const { return static_cast<UINT>(SendMessage(EM_GETOPTIONS)); }
void CRichEditCtrl::SetOptions(WORD wOp, DWORD dwFlags) { SendMessage(EM_SETOPTIONS, wOp, static_cast<LPARAM>(dwFlags)); }
DWORD CRichEditCtrl::GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask)
{
    return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(dwEventMask)));
}
void CRichEditCtrl::RequestResize() { SendMessage(EM_REQUESTRESIZE); }
IRichEditOle* CRichEditCtrl::GetIRichEditOle() const
{
    IRichEditOle* ole = nullptr;
    if (m_hWnd)
        ::SendMessageW(m_hWnd, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
    return ole;
}

long CRichEditCtrl::StreamIn(int nFormat, EDITSTREAM& es)
{
    return static_cast<long>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
}
long CRichEditCtrl::StreamOut(int nFormat, EDITSTREAM& es)
{
    return static_cast<long>(SendMessage(EM_STREAMOUT, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }
void CRichEditCtrl::LimitText(long nChars) { SendMessage(EM_EXLIMITTEXT, 0, static_cast<LPARAM>(nChars)); }
long CRichEditCtrl::GetLimitText() const { return static_cast<long>(SendMessage(EM_GETLIMITTEXT)); }
BOOL CRichEditCtrl::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CRichEditCtrl::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, bModified); }
BOOL CRichEditCtrl::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
BOOL CRichEditCtrl::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CRichEditCtrl::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY); }
void CRichEditCtrl::Cut() { SendMessage(WM_CUT); }
void CRichEditCtrl::Paste() { SendMessage(WM_PASTE); }

// --- CFindReplaceDialog
namespace {

constexpr int kIdFindWhat = 1152;
constexpr int kIdReplaceWith = 1153;
constexpr int kIdWholeWord = 1040;
constexpr int kIdMatchCase = 1041;
constexpr int kIdUp = 1056;
constexpr int kIdDown = 1057;
constexpr int kIdReplace = 1024;
constexpr int kIdReplaceAll = 1025;

const platform::ui::DialogTemplate& FindTemplate(bool findOnly)
{
    using platform::ui::DialogItem;
    static const platform::ui::DialogTemplate find = [] {
        platform::ui::DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        t.cx = 236;
        t.cy = 62;
        t.caption = L"Find";
        t.items = {
            DialogItem{L"Static", L"Fi&nd what:", -1, 0, 0, 4, 8, 42, 8},
            DialogItem{L"Edit", L"", kIdFindWhat, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 47, 7, 128, 12},
            DialogItem{L"Button", L"Match &whole word only", kIdWholeWord, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 4, 26, 100, 12},
            DialogItem{L"Button", L"Match &case", kIdMatchCase, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 4, 42, 64, 12},
            DialogItem{L"Button", L"Direction", -1, BS_GROUPBOX, 0, 107, 26, 68, 28},
            DialogItem{L"Button", L"&Up", kIdUp, BS_AUTORADIOBUTTON | WS_GROUP, 0, 111, 38, 25, 12},
            DialogItem{L"Button", L"&Down", kIdDown, BS_AUTORADIOBUTTON, 0, 138, 38, 35, 12},
            DialogItem{L"Button", L"&Find Next", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 182, 5, 50, 14},
            DialogItem{L"Button", L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, 182, 23, 50, 14},
        };
        return t;
    }();
    static const platform::ui::DialogTemplate replace = [] {
        platform::ui::DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        t.cx = 230;
        t.cy = 94;
        t.caption = L"Replace";
        t.items = {
            DialogItem{L"Static", L"Fi&nd what:", -1, 0, 0, 4, 9, 48, 8},
            DialogItem{L"Edit", L"", kIdFindWhat, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 54, 7, 114, 12},
            DialogItem{L"Static", L"Re&place with:", -1, 0, 0, 4, 26, 48, 8},
            DialogItem{L"Edit", L"", kIdReplaceWith, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 54, 24, 114, 12},
            DialogItem{L"Button", L"Match &whole word only", kIdWholeWord, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 5, 46, 104, 12},
            DialogItem{L"Button", L"Match &case", kIdMatchCase, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 5, 62, 59, 12},
            DialogItem{L"Button", L"&Find Next", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 174, 4, 50, 14},
            DialogItem{L"Button", L"&Replace", kIdReplace, BS_PUSHBUTTON | WS_TABSTOP, 0, 174, 21, 50, 14},
            DialogItem{L"Button", L"Replace &All", kIdReplaceAll, BS_PUSHBUTTON | WS_TABSTOP, 0, 174, 38, 50, 14},
            DialogItem{L"Button", L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, 174, 55, 50, 14},
        };
        return t;
    }();
    return findOnly ? find : replace;
}

// The live dialogs by their FINDREPLACE, for GetNotifier.
std::map<const FINDREPLACE*, CFindReplaceDialog*>& FindDialogs()
{
    static std::map<const FINDREPLACE*, CFindReplaceDialog*> dialogs;
    return dialogs;
}

UINT FindMessage()
{
    static const UINT message = ::RegisterWindowMessageW(FINDMSGSTRINGW);
    return message;
}

}  // namespace

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CDialog)

CFindReplaceDialog::CFindReplaceDialog()
{
    m_fr.lStructSize = sizeof(FINDREPLACE);
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = static_cast<WORD>(std::size(m_szFindWhat));
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = static_cast<WORD>(std::size(m_szReplaceWith));
    FindDialogs()[&m_fr] = this;
}

CFindReplaceDialog::~CFindReplaceDialog() { FindDialogs().erase(&m_fr); }

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCWSTR lpszFindWhat, LPCWSTR lpszReplaceWith, DWORD dwFlags,
                                CWnd* pParentWnd)
{
    // The texts are cut to the buffers rather than overrun them.
    auto copy = [](wchar_t* to, std::size_t capacity, LPCWSTR from) {
        std::size_t n = from ? std::min(wcslen(from), capacity - 1) : 0;
        std::copy_n(from ? from : L"", n, to);
        to[n] = 0;
    };
    copy(m_szFindWhat, std::size(m_szFindWhat), lpszFindWhat);
    copy(m_szReplaceWith, std::size(m_szReplaceWith), lpszReplaceWith);
    m_fr.Flags = dwFlags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
    CWnd* owner = pParentWnd ? pParentWnd : AfxGetMainWnd();
    m_hWndOwner = owner ? owner->GetSafeHwnd() : nullptr;
    m_fr.hwndOwner = m_hWndOwner;
    if (!CreateIndirect(&FindTemplate(bFindDialogOnly != FALSE), owner))
        return FALSE;
    // The common dialog shows itself.
    ShowWindow(SW_SHOW);
    return TRUE;
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    auto it = FindDialogs().find(reinterpret_cast<const FINDREPLACE*>(lParam));
    return it == FindDialogs().end() ? nullptr : it->second;
}

CString CFindReplaceDialog::GetFindString() const { return CString(m_fr.lpstrFindWhat); }
CString CFindReplaceDialog::GetReplaceString() const { return CString(m_fr.lpstrReplaceWith); }

BOOL CFindReplaceDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(kIdFindWhat, m_fr.lpstrFindWhat);
    if (GetDlgItem(kIdReplaceWith))
        SetDlgItemText(kIdReplaceWith, m_fr.lpstrReplaceWith);
    CheckDlgButton(kIdWholeWord, (m_fr.Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kIdMatchCase, (m_fr.Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
    if (GetDlgItem(kIdDown)) {
        CheckRadioButton(kIdUp, kIdDown, (m_fr.Flags & FR_DOWN) ? kIdDown : kIdUp);
        bool noUpDown = (m_fr.Flags & (FR_NOUPDOWN | FR_HIDEUPDOWN)) != 0;
        GetDlgItem(kIdUp)->EnableWindow(!noUpDown);
        GetDlgItem(kIdDown)->EnableWindow(!noUpDown);
    }
    if (m_fr.Flags & (FR_NOWHOLEWORD | FR_HIDEWHOLEWORD))
        GetDlgItem(kIdWholeWord)->EnableWindow(FALSE);
    if (m_fr.Flags & (FR_NOMATCHCASE | FR_HIDEMATCHCASE))
        GetDlgItem(kIdMatchCase)->EnableWindow(FALSE);
    if (CWnd* edit = GetDlgItem(kIdFindWhat)) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
        return FALSE;
    }
    return TRUE;
}

void CFindReplaceDialog::Report(DWORD action)
{
    CString what, with;
    GetDlgItemText(kIdFindWhat, what);
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(what.GetLength()), std::size(m_szFindWhat) - 1);
    std::copy_n(what.GetString(), n, m_szFindWhat);
    m_szFindWhat[n] = 0;
    if (GetDlgItem(kIdReplaceWith)) {
        GetDlgItemText(kIdReplaceWith, with);
        n = std::min<std::size_t>(static_cast<std::size_t>(with.GetLength()), std::size(m_szReplaceWith) - 1);
        std::copy_n(with.GetString(), n, m_szReplaceWith);
        m_szReplaceWith[n] = 0;
    }
    DWORD flags = m_fr.Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM | FR_WHOLEWORD |
                                 FR_MATCHCASE | FR_DOWN);
    if (IsDlgButtonChecked(kIdWholeWord) == BST_CHECKED)
        flags |= FR_WHOLEWORD;
    if (IsDlgButtonChecked(kIdMatchCase) == BST_CHECKED)
        flags |= FR_MATCHCASE;
    if (!GetDlgItem(kIdDown) || IsDlgButtonChecked(kIdDown) == BST_CHECKED)
        flags |= FR_DOWN;
    m_fr.Flags = flags | action;
    if (m_hWndOwner && ::IsWindow(m_hWndOwner))
        ::SendMessageW(m_hWndOwner, FindMessage(), 0, reinterpret_cast<LPARAM>(&m_fr));
}

BOOL CFindReplaceDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == kIdReplace) {
            Report(FR_REPLACE);
            return TRUE;
        }
        if (LOWORD(wParam) == kIdReplaceAll) {
            Report(FR_REPLACEALL);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CFindReplaceDialog::OnOK() { Report(FR_FINDNEXT); }

void CFindReplaceDialog::OnCancel()
{
    if (!m_bTerminated) {
        m_bTerminated = true;
        m_fr.Flags = (m_fr.Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL)) | FR_DIALOGTERM;
        HWND self = m_hWnd;
        if (m_hWndOwner && ::IsWindow(m_hWndOwner))
            ::SendMessageW(m_hWndOwner, FindMessage(), 0, reinterpret_cast<LPARAM>(&m_fr));
        // The owner may have destroyed the dialog while it heard of the end.
        if (!::IsWindow(self))
            return;
    }
    DestroyWindow();
}

void CFindReplaceDialog::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    delete this;
}
