// The shell services: global memory blocks, the clipboard (text and
// registered formats), tray icons and their callback messages, and the file,
// folder and colour choosers answered by the test hooks.
#include <QClipboard>
#include <QGuiApplication>

#include <cstring>
#include <string>
#include <vector>

#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

using ShellTest = UiTest;

TEST_F(ShellTest, GlobalBlocksFixedMoveableAndTooBig)
{
    HGLOBAL fixed = ::GlobalAlloc(GPTR, 16);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(::GlobalLock(fixed), static_cast<void*>(fixed));  // a fixed block is its memory
    EXPECT_EQ(::GlobalSize(fixed), 16u);
    auto* bytes = static_cast<unsigned char*>(::GlobalLock(fixed));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    ::GlobalUnlock(fixed);
    EXPECT_EQ(::GlobalFree(fixed), nullptr);

    HGLOBAL moveable = ::GlobalAlloc(GHND, 4);
    ASSERT_NE(moveable, nullptr);
    std::memcpy(::GlobalLock(moveable), "abc", 4);
    ::GlobalUnlock(moveable);
    HGLOBAL grown = ::GlobalReAlloc(moveable, 4096, GMEM_MOVEABLE);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(::GlobalSize(grown), 4096u);
    EXPECT_STREQ(static_cast<const char*>(::GlobalLock(grown)), "abc");
    ::GlobalUnlock(grown);
    EXPECT_EQ(::GlobalFree(grown), nullptr);

    ::SetLastError(0);
    EXPECT_EQ(::GlobalAlloc(GMEM_MOVEABLE, (SIZE_T(1) << 30) + 1), nullptr);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

HGLOBAL TextBlock(const std::wstring& text)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(::GlobalLock(h), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(h);
    return h;
}

std::wstring TextOf(HANDLE h)
{
    auto* p = static_cast<const wchar_t*>(::GlobalLock(static_cast<HGLOBAL>(h)));
    std::wstring s = p ? p : L"";
    ::GlobalUnlock(static_cast<HGLOBAL>(h));
    return s;
}

TEST_F(ShellTest, ClipboardTextRoundTrip)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    EXPECT_FALSE(::OpenClipboard(nullptr));  // one opener at a time
    ASSERT_TRUE(::EmptyClipboard());
    ASSERT_NE(::SetClipboardData(CF_UNICODETEXT, TextBlock(L"Grüße\tan alle")), nullptr);
    ASSERT_TRUE(::CloseClipboard());

    // Other programs see plain text.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(), L"Grüße\tan alle");

    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_UNICODETEXT));
    HANDLE h = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(TextOf(h), L"from elsewhere");
    HANDLE narrow = ::GetClipboardData(CF_TEXT);
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(static_cast<const char*>(::GlobalLock(static_cast<HGLOBAL>(narrow))), "from elsewhere");
    ::GlobalUnlock(static_cast<HGLOBAL>(narrow));
    ::CloseClipboard();
    EXPECT_EQ(::GetClipboardData(CF_UNICODETEXT), nullptr);  // closed
}

TEST_F(ShellTest, RegisteredFormatsKeepTheirBytes)
{
    UINT rows = ::RegisterClipboardFormat(L"Qor Test Rows");
    EXPECT_GE(rows, 0xC000u);
    EXPECT_EQ(::RegisterClipboardFormat(L"Qor Test Rows"), rows);
    UINT other = ::RegisterClipboardFormat(L"Qor Test Other");
    EXPECT_NE(other, rows);
    wchar_t name[64] = L"";
    EXPECT_EQ(::GetClipboardFormatNameW(rows, name, 64), 13);
    EXPECT_STREQ(name, L"Qor Test Rows");

    const unsigned char payload[] = {1, 0, 2, 0, 0xFF, 7};
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, sizeof payload);
    std::memcpy(::GlobalLock(h), payload, sizeof payload);
    ::GlobalUnlock(h);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ASSERT_NE(::SetClipboardData(rows, h), nullptr);
    ::SetClipboardData(CF_UNICODETEXT, TextBlock(L"rows as text"));
    ::CloseClipboard();

    ASSERT_TRUE(::OpenClipboard(nullptr));
    EXPECT_TRUE(::IsClipboardFormatAvailable(rows));
    EXPECT_FALSE(::IsClipboardFormatAvailable(other));
    HANDLE back = ::GetClipboardData(rows);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(::GlobalSize(static_cast<HGLOBAL>(back)), sizeof payload);
    EXPECT_EQ(std::memcmp(::GlobalLock(static_cast<HGLOBAL>(back)), payload, sizeof payload), 0);
    ::GlobalUnlock(static_cast<HGLOBAL>(back));
    EXPECT_EQ(::GetClipboardData(other), nullptr);
    EXPECT_EQ(TextOf(::GetClipboardData(CF_UNICODETEXT)), L"rows as text");
    // Listed as the UI service lists them: the Unicode text first.
    std::vector<UINT> listed;
    for (UINT f = ::EnumClipboardFormats(0); f; f = ::EnumClipboardFormats(f))
        listed.push_back(f);
    EXPECT_EQ(listed, (std::vector<UINT>{CF_UNICODETEXT, CF_TEXT, rows}));
    EXPECT_EQ(::CountClipboardFormats(), 3);
    ::CloseClipboard();
}

// A window that records the tray's callback messages.
class TrayOwner : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> calls;
    LRESULT OnTray(WPARAM w, LPARAM l)
    {
        calls.emplace_back(w, l);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
constexpr UINT WM_TRAY = WM_APP + 7;
BEGIN_MESSAGE_MAP(TrayOwner, CWnd)
    ON_MESSAGE(WM_TRAY, &TrayOwner::OnTray)
END_MESSAGE_MAP()

TEST_F(ShellTest, TrayIconsAreAddedChangedClickedAndRemoved)
{
    TrayOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Tray owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    NOTIFYICONDATA nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = owner.m_hWnd;
    nid.uID = 3;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = WM_TRAY;
    nid.hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
    ASSERT_NE(nid.hIcon, nullptr);
    wcscpy(nid.szTip, L"Agent running");
    ASSERT_TRUE(::Shell_NotifyIcon(NIM_ADD, &nid));
    EXPECT_FALSE(::Shell_NotifyIcon(NIM_ADD, &nid));  // already there

    auto icons = platform::ui::TrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].tip, L"Agent running");
    EXPECT_EQ(icons[0].callbackMessage, WM_TRAY);

    nid.uFlags = NIF_INFO;
    wcscpy(nid.szInfo, L"Backup finished");
    wcscpy(nid.szInfoTitle, L"Agent");
    nid.dwInfoFlags = NIIF_INFO;
    ASSERT_TRUE(::Shell_NotifyIcon(NIM_MODIFY, &nid));
    icons = platform::ui::TrayIcons();
    EXPECT_EQ(icons[0].tip, L"Agent running");  // not in uFlags: kept
    EXPECT_EQ(icons[0].balloon, L"Backup finished");
    EXPECT_EQ(icons[0].balloonTitle, L"Agent");

    // The callback is posted: it arrives once messages are dispatched.
    EXPECT_TRUE(platform::ui::SimulateTrayEvent(owner.m_hWnd, 3, WM_RBUTTONUP));
    EXPECT_TRUE(owner.calls.empty());
    ASSERT_TRUE(t::WaitFor([&] { return !owner.calls.empty(); }));
    EXPECT_EQ(owner.calls[0], (std::pair<WPARAM, LPARAM>{3, WM_RBUTTONUP}));
    EXPECT_FALSE(platform::ui::SimulateTrayEvent(owner.m_hWnd, 4, WM_RBUTTONUP));

    ASSERT_TRUE(::Shell_NotifyIcon(NIM_DELETE, &nid));
    EXPECT_TRUE(platform::ui::TrayIcons().empty());
    EXPECT_FALSE(::Shell_NotifyIcon(NIM_MODIFY, &nid));
    owner.DestroyWindow();
}

// The callback window as tray owners make it: no style of its own, the
// desktop as parent, never shown.
TEST_F(ShellTest, AHiddenWindowUnderTheDesktopReceivesTrayCallbacks)
{
    TrayOwner owner;
    ASSERT_TRUE(owner.Create(nullptr, L"QorTray Hidden Window", 0, CRect(0, 0, 100, 20), CWnd::GetDesktopWindow(), 1024));
    EXPECT_FALSE(owner.IsWindowVisible());
    EXPECT_EQ(owner.GetParent(), nullptr);  // a top-level window
    CRect screen;
    CWnd::GetDesktopWindow()->GetWindowRect(&screen);
    EXPECT_EQ(screen.Width(), ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(screen.Height(), ::GetSystemMetrics(SM_CYSCREEN));
    NOTIFYICONDATAW nid{};
    nid.cbSize = 956;
    nid.hWnd = owner.m_hWnd;
    nid.uID = 1;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
    nid.uCallbackMessage = WM_TRAY;
    nid.hIcon = ::LoadIcon(nullptr, IDI_INFORMATION);
    std::wstring longText(300, L'x');
    wcsncpy(nid.szTip, longText.c_str(), 127);
    wcsncpy(nid.szInfo, longText.c_str(), 255);
    nid.uTimeout = 8000;
    nid.dwInfoFlags = NIIF_INFO | NIIF_NOSOUND;
    ASSERT_TRUE(::Shell_NotifyIcon(NIM_ADD, &nid));
    auto icons = platform::ui::TrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].tip.size(), 127u);
    EXPECT_EQ(icons[0].balloon.size(), 255u);
    EXPECT_EQ(icons[0].balloonTimeout, 8000u);
    platform::ui::SimulateTrayEvent(owner.m_hWnd, 1, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(t::WaitFor([&] { return !owner.calls.empty(); }));
    EXPECT_EQ(owner.calls[0], (std::pair<WPARAM, LPARAM>{1, WM_LBUTTONDBLCLK}));
    ASSERT_TRUE(::Shell_NotifyIcon(NIM_DELETE, &nid));
    owner.DestroyWindow();
}

class ChooserTest : public ShellTest {
protected:
    void TearDown() override
    {
        t::SetFilePickerHandler(nullptr);
        t::SetFolderPickerHandler(nullptr);
        t::SetColorPickerHandler(nullptr);
        ShellTest::TearDown();
    }
};

TEST_F(ChooserTest, SaveDialogsAddTheDefaultExtension)
{
    std::vector<t::FilePickRequest> asked;
    std::optional<std::wstring> answer = L"/tmp/out/report";
    t::SetFilePickerHandler([&](const t::FilePickRequest& r) {
        asked.push_back(r);
        return answer;
    });
    CFileDialog save(FALSE, L"csv", L"data.csv", OFN_OVERWRITEPROMPT, L"CSV files (*.csv)|*.csv|All files (*.*)|*.*||");
    ASSERT_EQ(save.DoModal(), IDOK);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].filter, L"CSV files (*.csv)|*.csv|All files (*.*)|*.*||");
    EXPECT_EQ(asked[0].initialPath, L"data.csv");
    EXPECT_EQ(save.GetPathName(), L"/tmp/out/report.csv");
    EXPECT_EQ(save.GetFileName(), L"report.csv");
    EXPECT_EQ(save.GetFileExt(), L"csv");
    EXPECT_EQ(save.GetFileTitle(), L"report");

    // An extension the user typed stays; opening never adds one.
    answer = L"/tmp/out/report.txt";
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), L"/tmp/out/report.txt");
    answer = L"/tmp/in/plain";
    CFileDialog open(TRUE, L"csv");
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), L"/tmp/in/plain");
    EXPECT_FALSE(asked.back().save);

    answer.reset();
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(open.GetPathName(), L"");
}

TEST_F(ChooserTest, OpenFileNameReportsOffsets)
{
    t::SetFilePickerHandler([](const t::FilePickRequest& r) -> std::optional<std::wstring> {
        EXPECT_EQ(r.filter, L"Logs|*.log||");
        EXPECT_EQ(r.title, L"Pick a log");
        return std::wstring(L"/var/log/agent");
    });
    wchar_t file[260] = L"";
    wchar_t title[64] = L"";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = L"Logs\0*.log\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = 260;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = 64;
    ofn.lpstrTitle = L"Pick a log";
    ofn.lpstrDefExt = L"log";
    ASSERT_TRUE(::GetSaveFileName(&ofn));
    EXPECT_STREQ(file, L"/var/log/agent.log");
    EXPECT_EQ(ofn.nFileOffset, 9);
    EXPECT_EQ(ofn.nFileExtension, 15);
    EXPECT_STREQ(title, L"agent.log");

    // A buffer too small fails.
    wchar_t tiny[8] = L"";
    ofn.lpstrFile = tiny;
    ofn.nMaxFile = 8;
    EXPECT_FALSE(::GetSaveFileName(&ofn));
}

TEST_F(ChooserTest, FolderAndColourChoosers)
{
    t::SetFolderPickerHandler([](const std::wstring&, const std::wstring& initial) -> std::optional<std::wstring> {
        EXPECT_EQ(initial, L"/srv");
        return std::wstring(L"/srv/backups");
    });
    CFolderPickerDialog folder(L"/srv");
    ASSERT_EQ(folder.DoModal(), IDOK);
    EXPECT_EQ(folder.GetPathName(), L"/srv/backups");

    std::vector<COLORREF> initial;
    std::optional<COLORREF> answer = RGB(1, 2, 3);
    t::SetColorPickerHandler([&](COLORREF c) {
        initial.push_back(c);
        return answer;
    });
    CColorDialog colour(RGB(200, 100, 50), CC_FULLOPEN);
    ASSERT_EQ(colour.DoModal(), IDOK);
    EXPECT_EQ(colour.GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(initial, std::vector<COLORREF>{RGB(200, 100, 50)});
    answer.reset();
    EXPECT_EQ(colour.DoModal(), IDCANCEL);
    EXPECT_EQ(colour.GetColor(), RGB(1, 2, 3));
}

}  // namespace
