// The rich edit control: positions and lines, formats applied to the
// selection and as the default, streaming RTF and plain text in and out,
// finding text, the notifications its event mask asks for, and the
// modeless find dialog.
#include <string>
#include <vector>

#include "platform/ui/msgmap.h"
#include "platform/ui/profuis.h"
#include "platform/ui/richedit.h"
#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

// A parent that records the rich edit's notifications.
class RichHost : public CWnd {
public:
    std::vector<std::pair<LONG, LONG>> selChanges;
    int changes = 0;
    std::vector<DWORD> finds;
    std::vector<std::wstring> findTexts;
    CFindReplaceDialog* notifier = nullptr;

    void OnSelChange(NMHDR* hdr, LRESULT* result)
    {
        auto* sc = reinterpret_cast<SELCHANGE*>(hdr);
        selChanges.emplace_back(sc->chrg.cpMin, sc->chrg.cpMax);
        *result = 0;
    }
    void OnChange() { ++changes; }
    std::vector<LONG> resizes;
    void OnRequestResize(NMHDR* hdr, LRESULT* result)
    {
        const RECT& rc = reinterpret_cast<REQRESIZE*>(hdr)->rc;
        resizes.push_back(rc.bottom - rc.top);
        *result = 0;
    }
    LRESULT OnFind(WPARAM, LPARAM lParam)
    {
        notifier = CFindReplaceDialog::GetNotifier(lParam);
        auto* fr = reinterpret_cast<FINDREPLACE*>(lParam);
        finds.push_back(fr->Flags);
        findTexts.emplace_back(fr->lpstrFindWhat);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

const UINT kFindMessage = ::RegisterWindowMessageW(FINDMSGSTRING);

BEGIN_MESSAGE_MAP(RichHost, CWnd)
    ON_NOTIFY(EN_SELCHANGE, 1, &RichHost::OnSelChange)
    ON_EN_CHANGE(1, &RichHost::OnChange)
    ON_NOTIFY(EN_REQUESTRESIZE, 1, &RichHost::OnRequestResize)
    ON_REGISTERED_MESSAGE(kFindMessage, &RichHost::OnFind)
END_MESSAGE_MAP()

class RichEditTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Rich", WS_POPUP | WS_VISIBLE, CRect(20, 20, 620, 420),
                                  nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                                CRect(0, 0, 500, 300), &host, 1));
        t::ProcessEvents();
    }
    void TearDown() override
    {
        edit.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CString Text() const
    {
        CString s;
        edit.GetWindowText(s);
        return s;
    }
    CHARFORMAT2 FormatAt(long pos)
    {
        edit.SetSel(pos, pos + 1);
        CHARFORMAT2 cf{};
        cf.cbSize = sizeof cf;
        edit.GetSelectionCharFormat(cf);
        return cf;
    }
    // Appends as report windows do: the end, then the format, then the text.
    void Append(const wchar_t* text, COLORREF colour, DWORD effects = 0)
    {
        edit.SetSel(-1, -1);
        CHARFORMAT cf{};
        cf.cbSize = sizeof cf;
        edit.GetSelectionCharFormat(cf);
        cf.dwMask = CFM_COLOR | CFM_BOLD;
        cf.dwEffects = effects;
        cf.crTextColor = colour;
        edit.SetSelectionCharFormat(cf);
        edit.ReplaceSel(text);
    }

    RichHost host;
    CRichEditCtrl edit;
};

struct Stream {
    std::string bytes;
    std::size_t at = 0;
    static DWORD In(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
    {
        auto* s = reinterpret_cast<Stream*>(cookie);
        // Hand the bytes over in small pieces, as a file read would.
        std::size_t n = std::min<std::size_t>({s->bytes.size() - s->at, static_cast<std::size_t>(cb), 7});
        std::copy_n(s->bytes.data() + s->at, n, buffer);
        s->at += n;
        *pcb = static_cast<LONG>(n);
        return 0;
    }
    static DWORD Out(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
    {
        auto* s = reinterpret_cast<Stream*>(cookie);
        s->bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(cb));
        *pcb = cb;
        return 0;
    }
};

long StreamIn(CRichEditCtrl& edit, const std::string& bytes, int format)
{
    Stream s{bytes};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, &Stream::In};
    return edit.StreamIn(format, es);
}

std::string StreamOut(CRichEditCtrl& edit, int format)
{
    Stream s;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, &Stream::Out};
    edit.StreamOut(format, es);
    return s.bytes;
}

TEST_F(RichEditTest, PositionsCountABreakAsOneCharacter)
{
    edit.SetWindowText(L"first line\r\nsecond\r\nthird");
    EXPECT_EQ(Text(), L"first line\r\nsecond\r\nthird");
    EXPECT_EQ(edit.GetTextLength(), 25);  // the window text has CR LF
    EXPECT_EQ(edit.GetTextLengthEx(GTL_NUMCHARS), 23);
    EXPECT_EQ(edit.GetLineCount(), 3);
    struct Case {
        int line, index, length;
    };
    for (const Case& c : {Case{0, 0, 10}, Case{1, 11, 6}, Case{2, 18, 5}}) {
        EXPECT_EQ(edit.LineIndex(c.line), c.index);
        EXPECT_EQ(edit.LineLength(c.index), c.length);
        EXPECT_EQ(edit.LineFromChar(c.index + 1), c.line);
    }
    EXPECT_EQ(edit.LineIndex(7), -1);
    edit.SetSel(6, 13);
    EXPECT_EQ(edit.GetSelText(), L"line\rse");
    long s = 0, e = 0;
    edit.SetSel(0, -1);  // everything
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 23);
    edit.SetSel(-1, -1);  // the caret at the end of the old selection
    edit.GetSel(s, e);
    EXPECT_EQ(s, 23);
    EXPECT_EQ(e, 23);
    CString range;
    edit.GetTextRange(11, 17, range);
    EXPECT_EQ(range, L"second");
    wchar_t line[32];
    int n = edit.GetLine(1, line, 32);
    EXPECT_EQ(std::wstring(line, static_cast<std::size_t>(n)), L"second\r");
}

TEST_F(RichEditTest, AppendedTextKeepsTheFormatGivenBeforeIt)
{
    Append(L"red ", RGB(128, 0, 0));
    Append(L"bold green\n", RGB(0, 128, 0), CFE_BOLD);
    Append(L"navy", RGB(0, 0, 128));
    EXPECT_EQ(Text(), L"red bold green\r\nnavy");
    struct Case {
        long pos;
        COLORREF colour;
        bool bold;
    };
    for (const Case& c : {Case{0, RGB(128, 0, 0), false}, Case{4, RGB(0, 128, 0), true}, Case{15, RGB(0, 0, 128), false}}) {
        SCOPED_TRACE(c.pos);
        CHARFORMAT2 cf = FormatAt(c.pos);
        EXPECT_EQ(cf.crTextColor, c.colour);
        EXPECT_EQ((cf.dwEffects & CFE_BOLD) != 0, c.bold);
        EXPECT_FALSE(cf.dwEffects & CFE_AUTOCOLOR);
    }
    // Face and size through the mask; the paragraph's alignment and indent.
    edit.SetSel(0, 3);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE;
    cf.yHeight = 300;
    wcscpy(cf.szFaceName, L"Liberation Mono");
    edit.SetSelectionCharFormat(cf);
    CHARFORMAT2 back = FormatAt(1);
    EXPECT_EQ(back.yHeight, 300);
    EXPECT_STREQ(back.szFaceName, L"Liberation Mono");
    EXPECT_EQ(back.crTextColor, RGB(128, 0, 0));  // untouched by the mask
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT;
    pf.wAlignment = PFA_CENTER;
    pf.dxStartIndent = 3000;
    edit.SetSel(16, 16);
    edit.SetParaFormat(pf);
    PARAFORMAT2 got{};
    got.cbSize = sizeof got;
    edit.GetParaFormat(got);
    EXPECT_EQ(got.wAlignment, PFA_CENTER);
    EXPECT_EQ(got.dxStartIndent, 3000);
    edit.SetSel(0, 0);
    edit.GetParaFormat(got);
    EXPECT_EQ(got.wAlignment, PFA_LEFT);
}

TEST_F(RichEditTest, DefaultFormatAppliesToTextWithoutItsOwn)
{
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR;
    cf.yHeight = 180;
    cf.crTextColor = RGB(90, 90, 90);
    wcscpy(cf.szFaceName, L"Times New Roman");
    edit.SetDefaultCharFormat(cf);
    edit.ReplaceSel(L"plain");
    CHARFORMAT2 got = FormatAt(2);
    EXPECT_EQ(got.yHeight, 180);
    EXPECT_EQ(got.crTextColor, RGB(90, 90, 90));
    CHARFORMAT def{};
    def.cbSize = sizeof def;
    edit.GetDefaultCharFormat(def);
    EXPECT_STREQ(def.szFaceName, L"Times New Roman");
    EXPECT_EQ(def.yHeight, 180);
}

TEST_F(RichEditTest, StreamingRtfIn)
{
    // The layout of the script help texts: a colour table, tab-indented
    // paragraphs, a coloured head, escaped braces.
    const std::string rtf =
        "{\\rtf1\\ansi{\\colortbl \\red0\\green0\\blue128;\\red0\\green128\\blue128;}"
        "\t\t   \\cf1 SLEEP\\cf0  - Waits.\\line\\par\n"
        "\t\t   Parameters :\\par\n"
        "\t\t   --Example \\{x\\} caf\\'e9 \\b bold\\b0  a\\u8594?b\\par\n"
        "{\\*\\generator skipped}{\\fonttbl{\\f0 Arial;}}end}";
    long read = StreamIn(edit, rtf, SF_RTF);
    CString text = Text();
    EXPECT_EQ(std::wstring(text.GetString()), L"\t\t   SLEEP - Waits.\v\r\n\t\t   Parameters :\r\n\t\t   --Example {x} caf\u00e9 bold a\u2192b\r\nend");
    EXPECT_EQ(read, edit.GetTextLengthEx(GTL_NUMCHARS));
    struct Case {
        const wchar_t* word;
        COLORREF colour;
        bool bold;
    };
    COLORREF automatic = ::GetSysColor(COLOR_WINDOWTEXT);
    // Colour numbers count the table's entries from 0: \cf1 is the second.
    for (const Case& c : {Case{L"SLEEP", RGB(0, 128, 128), false}, Case{L"Waits", automatic, false},
                          Case{L"bold", automatic, true}, Case{L"end", automatic, false}}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.word)));
        // The window text has CR LF where positions count one character.
        int at = text.Find(c.word);
        CString before = text.Left(at);
        CHARFORMAT2 cf = FormatAt(at - before.Replace(L"\r\n", L"\r"));
        EXPECT_EQ(cf.crTextColor, c.colour);
        EXPECT_EQ((cf.dwEffects & CFE_BOLD) != 0, c.bold);
    }

    // Into the selection only: the rest stays, and a final paragraph mark
    // adds no line.
    edit.SetWindowText(L"left  right");
    edit.SetSel(5, 5);
    StreamIn(edit, "{\\rtf1\\ansi \\fs36 \\u8594?\\par}", SF_RTF | SFF_SELECTION);
    EXPECT_EQ(Text(), L"left \u2192 right");
    EXPECT_EQ(FormatAt(5).yHeight, 360);
}

TEST_F(RichEditTest, StreamingPlainTextInAndOut)
{
    struct Case {
        const char* name;
        std::string bytes;
        int format;
        std::wstring text;
    };
    const Case cases[] = {
        {"ANSI", std::string("caf\xe9\r\nnext"), SF_TEXT, L"caf\u00e9\r\nnext"},
        {"UTF-16", std::string("a\0\x92\x21\n\0", 6), SF_TEXT | SF_UNICODE, L"a\u2192\r\n"},
        {"not RTF after all", "plain {text}", SF_RTF, L"plain {text}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamIn(edit, c.bytes, c.format);
        EXPECT_EQ(std::wstring(Text().GetString()), c.text);
    }
    edit.SetWindowText(L"caf\u00e9\r\n{x}");
    EXPECT_EQ(StreamOut(edit, SF_TEXT), "caf\xe9\r\n{x}");
    EXPECT_EQ(StreamOut(edit, SF_RTF), "{\\rtf1\\ansi caf\\u233?\\par\n\\{x\\}}");
    edit.SetSel(0, 3);
    EXPECT_EQ(StreamOut(edit, SF_TEXT | SFF_SELECTION), "caf");
    // What streams out in RTF comes back the same.
    std::string rtf = StreamOut(edit, SF_RTF);
    StreamIn(edit, rtf, SF_RTF);
    EXPECT_EQ(Text(), L"caf\u00e9\r\n{x}");
}

// An escape that is not two hexadecimal digits (found by fuzzing) is no
// character; the text around it still arrives.
TEST_F(RichEditTest, ABrokenHexEscapeLosesNothingElse)
{
    const std::string rtf = "{\\rtf1 a\\'zzb\\'e9\\'4}";
    const long read = StreamIn(edit, rtf, SF_RTF);
    EXPECT_EQ(std::wstring(Text().GetString()), L"azzb\u00e94");
    EXPECT_EQ(read, edit.GetTextLengthEx(GTL_NUMCHARS));
}

TEST_F(RichEditTest, FindingText)
{
    edit.SetWindowText(L"Alpha beta alphabet BETA beta");
    struct Case {
        const char* name;
        LONG from, to;
        DWORD flags;
        const wchar_t* what;
        long found;
    };
    const Case cases[] = {
        {"down from the start", 0, -1, FR_DOWN, L"beta", 6},
        {"down, later", 7, -1, FR_DOWN, L"beta", 20},
        {"match case", 7, -1, FR_DOWN | FR_MATCHCASE, L"beta", 25},
        {"whole word skips alphabet", 1, -1, FR_DOWN | FR_WHOLEWORD, L"alpha", -1},
        {"part of a word", 1, -1, FR_DOWN, L"alpha", 11},
        {"up", 24, 0, 0, L"beta", 20},
        {"range ends before the hit", 7, 20, FR_DOWN, L"BETA", -1},
        {"empty text finds nothing", 0, -1, FR_DOWN, L"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FINDTEXTEX ft{{c.from, c.to}, c.what, {0, 0}};
        EXPECT_EQ(edit.FindText(c.flags, &ft), c.found);
        if (c.found >= 0) {
            EXPECT_EQ(ft.chrgText.cpMin, c.found);
            EXPECT_EQ(ft.chrgText.cpMax, c.found + static_cast<LONG>(wcslen(c.what)));
        }
    }
}

TEST_F(RichEditTest, NotificationsFollowTheEventMask)
{
    edit.SetWindowText(L"some text");
    // Nothing is reported before the mask asks for it.
    edit.SetSel(1, 2);
    t::Click(edit.m_hWnd, POINT{5, 5});
    t::TypeText(L"x");
    EXPECT_TRUE(host.selChanges.empty());
    EXPECT_EQ(host.changes, 0);

    EXPECT_EQ(edit.SetEventMask(ENM_SELCHANGE | ENM_CHANGE), 0u);
    EXPECT_EQ(edit.GetEventMask(), ENM_SELCHANGE | ENM_CHANGE);
    edit.SetSel(2, 4);  // by code too
    ASSERT_EQ(host.selChanges.size(), 1u);
    EXPECT_EQ(host.selChanges.back(), std::make_pair(LONG(2), LONG(4)));
    edit.SetSel(2, 4);  // the same selection again: nothing
    EXPECT_EQ(host.selChanges.size(), 1u);
    t::Key(VK_END);
    t::TypeText(L"yz");
    EXPECT_EQ(host.changes, 2);
    CString text = Text();
    EXPECT_EQ(host.selChanges.back().first, text.GetLength());
    edit.ReplaceSel(L"!");
    EXPECT_EQ(host.changes, 3);

    // Read-only (as an option too): the user's typing is dropped.
    edit.SetOptions(ECOOP_OR, ECO_READONLY | ECO_AUTOVSCROLL);
    EXPECT_TRUE(edit.GetOptions() & ECO_READONLY);
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    t::TypeText(L"q");
    EXPECT_EQ(Text(), text + L"!");
    edit.SetOptions(ECOOP_XOR, ECO_READONLY);
    EXPECT_FALSE(edit.GetStyle() & ES_READONLY);
}

TEST_F(RichEditTest, TemplateControlsAreRichEdits)
{
    HWND hwnd = ::CreateWindowExW(0, MSFTEDIT_CLASS, L"x", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 310, 200, 50,
                                  host.m_hWnd, reinterpret_cast<HMENU>(1226), nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_NE(dynamic_cast<CRichEditCtrl*>(CWnd::FromHandlePermanent(hwnd)), nullptr);
    EXPECT_EQ(::SendMessageW(hwnd, EM_GETOLEINTERFACE, 0, 0), 0);
    ::DestroyWindow(hwnd);

    // The kit's scroll-bar wrapper over a rich edit, as panes use it.
    CExtNCSB<CRichEditCtrl> pane;
    ASSERT_TRUE(pane.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(0, 310, 200, 380),
                            &host, 1139));
    pane.ReplaceSel(L" Line 0:error: x \n");
    EXPECT_EQ(pane.GetLineCount(), 2);
    pane.DestroyWindow();
}

TEST_F(RichEditTest, TheFindDialogTellsItsOwner)
{
    auto* dialog = new CFindReplaceDialog;
    ASSERT_TRUE(dialog->Create(TRUE, L"beta", nullptr, FR_DOWN, &host));
    HWND hwnd = dialog->m_hWnd;
    t::ProcessEvents();
    EXPECT_EQ(dialog->GetFindString(), L"beta");
    // Typed text, a ticked box and the direction reach the owner with Find Next.
    t::Click(dialog->GetDlgItem(1152)->m_hWnd);
    t::Key('A', false, true);
    t::TypeText(L"gamma");
    t::Click(dialog->GetDlgItem(1041)->m_hWnd);
    t::Click(dialog->GetDlgItem(1056)->m_hWnd);
    t::Click(dialog->GetDlgItem(IDOK)->m_hWnd);
    ASSERT_EQ(host.finds.size(), 1u);
    EXPECT_EQ(host.finds[0] & (FR_FINDNEXT | FR_MATCHCASE | FR_DOWN | FR_WHOLEWORD | FR_DIALOGTERM),
              FR_FINDNEXT | FR_MATCHCASE);
    EXPECT_EQ(host.findTexts[0], L"gamma");
    EXPECT_EQ(host.notifier, dialog);
    EXPECT_TRUE(dialog->FindNext());
    EXPECT_TRUE(dialog->MatchCase());
    EXPECT_FALSE(dialog->SearchDown());

    // Cancel ends it: the owner hears of it once, then the dialog is gone.
    t::Click(dialog->GetDlgItem(IDCANCEL)->m_hWnd);
    ASSERT_EQ(host.finds.size(), 2u);
    EXPECT_TRUE(host.finds[1] & FR_DIALOGTERM);
    t::ProcessEvents();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(CFindReplaceDialog::GetNotifier(reinterpret_cast<LPARAM>(&host)), nullptr);

    // A control as the owner, as a rich edit opens its own find dialog: the
    // dialog is still a top-level window and tells the control.
    auto* own = new CFindReplaceDialog;
    ASSERT_TRUE(own->Create(TRUE, L"x", nullptr, FR_DOWN, &edit));
    HWND ownHwnd = own->m_hWnd;
    EXPECT_TRUE(own->GetStyle() & WS_POPUP);
    EXPECT_EQ(own->m_fr.hwndOwner, edit.m_hWnd);
    t::Click(own->GetDlgItem(IDCANCEL)->m_hWnd);
    t::ProcessEvents();
    EXPECT_FALSE(::IsWindow(ownHwnd));
}

TEST_F(RichEditTest, BackgroundAndResizeRequests)
{
    COLORREF old = edit.SetBackgroundColor(FALSE, RGB(10, 20, 30));
    EXPECT_EQ(old, ::GetSysColor(COLOR_WINDOW));
    QImage image = t::Grab(edit.m_hWnd);
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 5), QColor(10, 20, 30));
    EXPECT_EQ(edit.SetBackgroundColor(TRUE, 0), RGB(10, 20, 30));

    // The wanted height follows the text, and only with the mask's bit.
    auto ask = [&] {
        edit.RequestResize();
        t::ProcessEvents();
    };
    edit.SetWindowText(L"one");
    ask();
    EXPECT_TRUE(host.resizes.empty());
    edit.SetEventMask(ENM_REQUESTRESIZE);
    ask();
    edit.SetWindowText(L"one\r\ntwo\r\nthree");
    ask();
    ASSERT_EQ(host.resizes.size(), 2u);
    EXPECT_GT(host.resizes[0], 0);
    EXPECT_GT(host.resizes[1], host.resizes[0]);
}

}  // namespace
