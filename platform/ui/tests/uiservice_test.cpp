// The UI service of the window layer as code without a user interface sees
// it: window calls acting on the screen peers, and the clipboard as byte
// blocks in Windows' formats over QClipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/textconv.h"
#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

using Bytes = std::vector<BYTE>;

Bytes Utf16Z(const std::wstring& text)
{
    std::string s = platform::WideToUtf16LE(text);
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    b.push_back(0);
    return b;
}

Bytes AnsiZ(const std::string& text)
{
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

class UiServiceTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        QGuiApplication::clipboard()->clear();
    }

    // A shown top-level window.
    void MakeWindow(CWnd& w, const wchar_t* title, int x)
    {
        ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), title, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(x, 20, x + 200, 160), nullptr, 0));
        t::ProcessEvents(10);
    }

    platform::IUiService& ui = platform::GetUiService();
};

TEST_F(UiServiceTest, ClipboardEntriesRoundTripAsBytes)
{
    UINT rows = ::RegisterClipboardFormat(L"Qor Service Rows");
    UINT absent = ::RegisterClipboardFormat(L"Qor Service Absent");
    const std::wstring text = L"Grüße, Привет";
    const Bytes payload{1, 0, 2, 0, 0xFF, 7};
    ASSERT_TRUE(ui.WriteClipboard(nullptr, {{CF_UNICODETEXT, Utf16Z(text)}, {rows, payload}}));

    // Other programs see the text and one MIME type for the registered format.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(), text);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("application/x-qor-clipboard;name=Qor Service Rows")));

    std::optional<std::vector<UINT>> formats = ui.ReadClipboardFormats(nullptr);
    ASSERT_TRUE(formats);
    EXPECT_EQ(*formats, (std::vector<UINT>{CF_UNICODETEXT, CF_TEXT, rows}));
    EXPECT_EQ(ui.ReadClipboard(nullptr, CF_UNICODETEXT), Utf16Z(text));
    EXPECT_EQ(ui.ReadClipboard(nullptr, rows), payload);
    EXPECT_EQ(ui.ReadClipboard(nullptr, absent), std::nullopt);

    // The Win32 calls read what the service wrote.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE h = ::GetClipboardData(rows);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(::GlobalSize(static_cast<HGLOBAL>(h)), payload.size());
    ::CloseClipboard();
}

TEST_F(UiServiceTest, ClipboardTextFromEntriesAndFromOtherPrograms)
{
    struct Case {
        const char* what;
        std::vector<platform::ClipboardEntry> entries;
        std::wstring expected;
    };
    const Case cases[] = {
        {"ANSI text alone", {{CF_TEXT, AnsiZ("plain")}}, L"plain"},
        {"Unicode wins over ANSI", {{CF_TEXT, AnsiZ("ansi")}, {CF_UNICODETEXT, Utf16Z(L"wide ü")}}, L"wide ü"},
        {"ends at the first zero", {{CF_UNICODETEXT, Bytes{'o', 0, 'n', 0, 0, 0, 't', 0}}}, L"on"},
        {"without a terminator", {{CF_UNICODETEXT, Bytes{'h', 0, 'i', 0}}}, L"hi"},
        {"an odd last byte is dropped", {{CF_UNICODETEXT, Bytes{'o', 0, 'k', 0, 'x'}}}, L"ok"},
        {"empty text", {{CF_UNICODETEXT, Bytes{}}}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ui.WriteClipboard(nullptr, c.entries));
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(), c.expected);
        EXPECT_EQ(ui.ReadClipboard(nullptr, CF_UNICODETEXT), Utf16Z(c.expected));
    }

    // Text another program put there reads in both forms, Unicode first.
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    EXPECT_EQ(ui.ReadClipboardFormats(nullptr), (std::vector<UINT>{CF_UNICODETEXT, CF_TEXT}));
    EXPECT_EQ(ui.ReadClipboard(nullptr, CF_TEXT), AnsiZ("from elsewhere"));

    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(ui.ReadClipboardFormats(nullptr), std::vector<UINT>{});
    EXPECT_EQ(ui.ReadClipboard(nullptr, CF_UNICODETEXT), std::nullopt);
}

TEST_F(UiServiceTest, ClipboardRefusesWhatItCannotHoldAndWhileSomeoneHasItOpen)
{
    ASSERT_TRUE(ui.WriteClipboard(nullptr, {{CF_UNICODETEXT, Utf16Z(L"kept")}}));

    // A format with no name has no MIME type: nothing is written at all.
    EXPECT_FALSE(ui.WriteClipboard(nullptr, {{CF_UNICODETEXT, Utf16Z(L"lost")}, {0x7123, Bytes{1}}}));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(), L"kept");

    ASSERT_TRUE(::OpenClipboard(nullptr));
    EXPECT_EQ(ui.ReadClipboardFormats(nullptr), std::nullopt);
    EXPECT_EQ(ui.ReadClipboard(nullptr, CF_UNICODETEXT), std::nullopt);
    EXPECT_FALSE(ui.WriteClipboard(nullptr, {{CF_UNICODETEXT, Utf16Z(L"lost")}}));
    ::CloseClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(), L"kept");

    // Another thread may not touch the clipboard.
    bool written = true;
    std::optional<std::vector<UINT>> formats{std::vector<UINT>{}};
    std::thread worker([&] {
        written = ui.WriteClipboard(nullptr, {{CF_UNICODETEXT, Utf16Z(L"lost")}});
        formats = ui.ReadClipboardFormats(nullptr);
    });
    worker.join();
    EXPECT_FALSE(written);
    EXPECT_EQ(formats, std::nullopt);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(), L"kept");
}

TEST_F(UiServiceTest, WindowsMinimiseRestoreRaiseAndComeForward)
{
    CWnd a, b;
    MakeWindow(a, L"A", 20);
    MakeWindow(b, L"B", 260);
    EXPECT_EQ(ui.TopWindow(), b.m_hWnd);  // shown last

    ASSERT_TRUE(ui.ShowWindowAs(a.m_hWnd, platform::WindowShowKind::Minimize));
    EXPECT_TRUE(ui.IsWindowMinimized(a.m_hWnd));
    ASSERT_TRUE(ui.ShowWindowAs(a.m_hWnd, platform::WindowShowKind::Restore));
    EXPECT_FALSE(ui.IsWindowMinimized(a.m_hWnd));

    ASSERT_TRUE(ui.MakeForegroundWindow(b.m_hWnd));
    EXPECT_EQ(ui.ForegroundWindow(), b.m_hWnd);
    // Raised without activation: on top, the foreground stays.
    ASSERT_TRUE(ui.RaiseWindow(a.m_hWnd, false));
    EXPECT_EQ(ui.TopWindow(), a.m_hWnd);
    EXPECT_EQ(ui.ForegroundWindow(), b.m_hWnd);
    CRect before, after;
    b.GetWindowRect(&before);
    ASSERT_TRUE(ui.RaiseWindow(b.m_hWnd, true));
    b.GetWindowRect(&after);
    EXPECT_EQ(after, before);  // neither moved nor resized
    EXPECT_EQ(ui.TopWindow(), b.m_hWnd);
    EXPECT_EQ(ui.ForegroundWindow(), b.m_hWnd);

    // A hidden window raised is shown.
    a.ShowWindow(SW_HIDE);
    EXPECT_EQ(ui.TopWindow(), b.m_hWnd);
    ASSERT_TRUE(ui.RaiseWindow(a.m_hWnd, false));
    EXPECT_TRUE(a.IsWindowVisible());
    EXPECT_EQ(ui.TopWindow(), a.m_hWnd);

    EXPECT_TRUE(ui.FlashWindowUntilForeground(a.m_hWnd, 3));
    EXPECT_TRUE(ui.FlashWindowUntilForeground(b.m_hWnd, 3));  // already in front: nothing to flash

    // A destroyed window misses safely and leaves the stacking.
    HWND gone = a.m_hWnd;
    a.DestroyWindow();
    EXPECT_EQ(ui.TopWindow(), b.m_hWnd);
    EXPECT_FALSE(ui.ShowWindowAs(gone, platform::WindowShowKind::Show));
    EXPECT_FALSE(ui.IsWindowMinimized(gone));
    EXPECT_FALSE(ui.MakeForegroundWindow(gone));
    EXPECT_FALSE(ui.RaiseWindow(gone, true));
    EXPECT_FALSE(ui.FlashWindowUntilForeground(gone, 1));
    EXPECT_FALSE(ui.RaiseWindow(nullptr, false));
    b.DestroyWindow();
    EXPECT_EQ(ui.TopWindow(), nullptr);
}

TEST_F(UiServiceTest, WindowCallsFromAnotherThreadChangeNothing)
{
    CWnd w;
    MakeWindow(w, L"W", 20);
    HWND h = w.m_hWnd;
    bool shown = true, raised = true, forward = true;
    HWND foreground = h, top = h;
    std::thread worker([&] {
        shown = ui.ShowWindowAs(h, platform::WindowShowKind::Minimize);
        raised = ui.RaiseWindow(h, true);
        forward = ui.MakeForegroundWindow(h);
        foreground = ui.ForegroundWindow();
        top = ui.TopWindow();
    });
    worker.join();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(raised);
    EXPECT_FALSE(forward);
    EXPECT_EQ(foreground, nullptr);
    EXPECT_EQ(top, nullptr);
    EXPECT_FALSE(ui.IsWindowMinimized(h));
    w.DestroyWindow();
}

// Forwards to the layer's service and notes the windows that asked for attention.
class FlashRecorder final : public platform::IUiService {
public:
    explicit FlashRecorder(platform::IUiService& inner) : m_inner(inner) {}
    int MessageBox(std::wstring_view text, std::wstring_view caption, UINT type) override
    {
        return m_inner.MessageBox(text, caption, type);
    }
    std::optional<std::wstring> PickFile(platform::FileDialogKind kind, std::wstring_view title,
                                         std::wstring_view filter, std::wstring_view initialPath) override
    {
        return m_inner.PickFile(kind, title, filter, initialPath);
    }
    std::optional<std::wstring> PickFolder(std::wstring_view title, std::wstring_view initialPath) override
    {
        return m_inner.PickFolder(title, initialPath);
    }
    bool FlashWindowUntilForeground(HWND window, UINT count) override
    {
        flashed.push_back(window);
        return m_inner.FlashWindowUntilForeground(window, count);
    }
    std::vector<HWND> flashed;

private:
    platform::IUiService& m_inner;
};

TEST_F(UiServiceTest, FlashWindowInvertsTheCaptionAndAnswersTheStateBefore)
{
    CWnd a, b;
    MakeWindow(a, L"A", 20);
    MakeWindow(b, L"B", 260);
    ASSERT_TRUE(ui.MakeForegroundWindow(b.m_hWnd));
    ASSERT_TRUE(t::WaitFor([&] { return ::GetActiveWindow() == b.m_hWnd; }, 2000));
    FlashRecorder recorder(ui);
    platform::IUiService* before = platform::InstallUiService(&recorder);
    struct Step {
        CWnd* window;
        BOOL invert;
        BOOL drawnActiveBefore;
        std::size_t attentionCalls;  // so far
    };
    const Step steps[] = {
        {&a, TRUE, FALSE, 1},   // inactive caption; shown as active now, and the window asks for attention
        {&a, TRUE, TRUE, 1},    // back to inactive
        {&a, TRUE, FALSE, 2},
        {&a, FALSE, TRUE, 2},   // FALSE puts the real state back
        {&a, FALSE, FALSE, 2},
        {&b, TRUE, TRUE, 2},    // the active window needs no attention
        {&b, TRUE, FALSE, 2},
        {&b, FALSE, TRUE, 2},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(s.window->FlashWindow(s.invert), s.drawnActiveBefore);
        EXPECT_EQ(recorder.flashed.size(), s.attentionCalls);
    }
    EXPECT_EQ(recorder.flashed.front(), a.m_hWnd);
    CWnd none;
    EXPECT_FALSE(none.FlashWindow(TRUE)) << "no window";
    platform::InstallUiService(before);
    a.DestroyWindow();
    b.DestroyWindow();
}

}  // namespace
