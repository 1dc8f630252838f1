#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "baselib/sysinfo/qorcominitializer.h"
#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "platform/lasterror.h"
#include "platform/msgqueue.h"
#include "platform/winerror.h"
#include "testsupport/recordingsink.h"
#include "ui_service_double.h"

namespace {

using qortest::TempFolder;
using qortest::UiServiceDouble;

// ---- folder picker ------------------------------------------------------

TEST(UtilsShell, DefaultServiceCancelsThePickers)
{
    CString folder(L"/srv/keep");
    EXPECT_FALSE(CUtils::BrowseForFolder(folder, L"Recordings", BIF_USENEWUI));
    EXPECT_FALSE(CUtils::BrowseForFolder(folder, nullptr, L"/srv", L"Recordings"));
    EXPECT_EQ(folder, CString(L"/srv/keep"));
    CString path(L"/srv/keep.txt");
    EXPECT_FALSE(CUtils::BrowseForFile(path, TRUE, L"Open", 0, L"All|*.*||", nullptr, nullptr));
    EXPECT_EQ(path, CString(L"/srv/keep.txt"));
}

TEST(UtilsShell, BrowseForFolderOpensAtTheFolderAndTakesThePick)
{
    UiServiceDouble ui;
    ui.folderAnswer = L"/data/recordings";
    CString folder(L"/data/old");
    EXPECT_TRUE(CUtils::BrowseForFolder(folder, L"Recording folder", BIF_USENEWUI));
    EXPECT_EQ(folder, CString(L"/data/recordings"));
    ASSERT_EQ(ui.folderRequests.size(), 1u);
    EXPECT_EQ(ui.folderRequests[0].title, L"Recording folder");
    EXPECT_EQ(ui.folderRequests[0].initialPath, L"/data/old");

    // A pick without a path leaves the folder as it was.
    ui.folderAnswer = L"";
    EXPECT_TRUE(CUtils::BrowseForFolder(folder, nullptr, 0));
    EXPECT_EQ(folder, CString(L"/data/recordings"));

    ui.folderAnswer.reset();
    EXPECT_FALSE(CUtils::BrowseForFolder(folder, L"t", 0));
    EXPECT_EQ(folder, CString(L"/data/recordings"));
}

TEST(UtilsShell, TheCallbackPreselectsTheFolder)
{
    UiServiceDouble ui;
    ui.folderAnswer = L"/picked";

    // With its data: the path the data points at.
    CString folder(L"/current");
    const wchar_t* start = L"/srv/start";
    EXPECT_TRUE(CUtils::BrowseForFolder(folder, L"t", 0, &CUtils::QorBrowseFolderProc,
                                        reinterpret_cast<LPARAM>(start)));
    // Without data: the folder's own text.
    CString second(L"/srv/second");
    EXPECT_TRUE(CUtils::BrowseForFolder(second, L"t", 0, &CUtils::QorBrowseFolderProc, 0));
    ASSERT_EQ(ui.folderRequests.size(), 2u);
    EXPECT_EQ(ui.folderRequests[0].initialPath, L"/srv/start");
    EXPECT_EQ(ui.folderRequests[1].initialPath, L"/srv/second");
}

struct CallbackLog {
    static std::vector<UINT> messages;
    static std::vector<LPARAM> data;
    static int Callback(HWND browser, UINT message, LPARAM, LPARAM value)
    {
        messages.push_back(message);
        data.push_back(value);
        EXPECT_TRUE(::IsWindow(browser));
        return 0;
    }
};
std::vector<UINT> CallbackLog::messages;
std::vector<LPARAM> CallbackLog::data;

TEST(UtilsShell, ACallbackThatSelectsNothingKeepsTheFolder)
{
    UiServiceDouble ui;
    ui.folderAnswer = L"/picked";
    CallbackLog::messages.clear();
    CallbackLog::data.clear();
    CString folder(L"/current");
    EXPECT_TRUE(CUtils::BrowseForFolder(folder, L"t", 0, &CallbackLog::Callback, 42));
    EXPECT_EQ(CallbackLog::messages, (std::vector<UINT>{BFFM_INITIALIZED}));
    EXPECT_EQ(CallbackLog::data, (std::vector<LPARAM>{42}));
    ASSERT_EQ(ui.folderRequests.size(), 1u);
    EXPECT_EQ(ui.folderRequests[0].initialPath, L"/current");
}

TEST(UtilsShell, QorBrowseFolderProcAnswersOnlyInitialisation)
{
    struct Seen {
        UINT message = 0;
        WPARAM wParam = 0;
        std::wstring path;
    } seen;
    HWND browser = platform::CreateMessageWindow(
        [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_DESTROY || message == WM_NCDESTROY)
                return 0;
            auto* s = reinterpret_cast<Seen*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
            s->message = message;
            s->wParam = wParam;
            s->path = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
            return 0;
        },
        reinterpret_cast<LONG_PTR>(&seen));
    EXPECT_EQ(CUtils::QorBrowseFolderProc(browser, BFFM_SELCHANGED, 0, reinterpret_cast<LPARAM>(L"/x")), 0);
    EXPECT_EQ(seen.message, 0u);
    EXPECT_EQ(CUtils::QorBrowseFolderProc(browser, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(L"/x")), 0);
    EXPECT_EQ(seen.message, BFFM_SETSELECTIONW);
    EXPECT_EQ(seen.wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(seen.path, L"/x");
    ::DestroyWindow(browser);
}

TEST(UtilsShell, BrowseForFolderOnAMultithreadedThreadStillOpens)
{
    UiServiceDouble ui;
    ui.folderAnswer = L"/picked";
    BOOL result = FALSE;
    CString folder(L"/start");
    std::thread worker([&] {
        CQorCOMInitializer com(COINIT_MULTITHREADED, L"test", nullptr);
        result = CUtils::BrowseForFolder(folder, L"t", BIF_USENEWUI);
    });
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(folder, CString(L"/picked"));
    EXPECT_EQ(ui.folderRequests.size(), 1u);
}

TEST(UtilsShell, SecondFormOpensAtTheInitialFolder)
{
    UiServiceDouble ui;
    ui.folderAnswer = L"/picked";
    CString folder;
    int image = 5;
    EXPECT_TRUE(CUtils::BrowseForFolder(folder, nullptr, L"/srv/exports", L"Export folder", 0, &image));
    EXPECT_EQ(folder, CString(L"/picked"));
    EXPECT_EQ(image, -1);
    ASSERT_EQ(ui.folderRequests.size(), 1u);
    EXPECT_EQ(ui.folderRequests[0].initialPath, L"/srv/exports");
    EXPECT_EQ(ui.folderRequests[0].title, L"Export folder");
}

// ---- file picker --------------------------------------------------------

TEST(UtilsShell, BrowseForFileAsksAndCompletesTheName)
{
    struct Case {
        const char* name;
        BOOL open;
        const wchar_t* entryPath;
        const wchar_t* fileName;
        const wchar_t* defaultExtension;
        const wchar_t* answer;
        std::wstring initial;
        const wchar_t* result;
    } cases[] = {
        {"save adds the extension", FALSE, L"/srv", L"leads.csv", L".txt", L"/srv/report", L"/srv/leads.csv",
         L"/srv/report.txt"},
        {"extension without dot", FALSE, L"", L"a.txt", L"txt", L"/srv/report", L"a.txt", L"/srv/report.txt"},
        {"save keeps a given extension", FALSE, L"/srv", nullptr, L".txt", L"/srv/r.csv", L"/srv", L"/srv/r.csv"},
        {"a dot in a folder is no extension", FALSE, L"", nullptr, L".txt", L"/srv/v1.2/r", L"", L"/srv/v1.2/r.txt"},
        {"open never adds", TRUE, L"/srv", nullptr, L".txt", L"/srv/README", L"/srv", L"/srv/README"},
        {"no default extension", FALSE, L"", nullptr, nullptr, L"/srv/r", L"", L"/srv/r"},
    };
    for (const Case& c : cases) {
        UiServiceDouble ui;
        ui.fileAnswer = c.answer;
        CString path(c.entryPath);
        EXPECT_TRUE(CUtils::BrowseForFile(path, c.open, L"Leads", 0, L"Text (*.txt)|*.txt||", c.defaultExtension,
                                          c.fileName))
            << c.name;
        EXPECT_EQ(path, CString(c.result)) << c.name;
        ASSERT_EQ(ui.fileRequests.size(), 1u) << c.name;
        EXPECT_EQ(ui.fileRequests[0].kind,
                  c.open ? platform::FileDialogKind::Open : platform::FileDialogKind::Save)
            << c.name;
        EXPECT_EQ(ui.fileRequests[0].initialPath, c.initial) << c.name;
        EXPECT_EQ(ui.fileRequests[0].title, L"Leads") << c.name;
        EXPECT_EQ(ui.fileRequests[0].filter, L"Text (*.txt)|*.txt||") << c.name;
    }
}

// ---- shortcuts ----------------------------------------------------------

std::string Slurp(const std::wstring& path) { return qortest::ReadAll(platform::WideToUtf8(path)); }

TEST(UtilsShell, CreateShortcutWritesADesktopEntry)
{
    TempFolder temp;
    ASSERT_TRUE(CUtils::CreateShortcut(L"/opt/qor/Supervisor", L"", temp.Wide("Supervisor.lnk").c_str(),
                                       L"Contact-centre supervisor"));
    EXPECT_FALSE(qortest::fs::exists(temp.Path() / "Supervisor.lnk"));
    const std::wstring file = temp.Wide("Supervisor.desktop");
    EXPECT_EQ(Slurp(file), "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Supervisor\n"
                           "Comment=Contact-centre supervisor\n"
                           "Exec=\"/opt/qor/Supervisor\"\n"
                           "Terminal=false\n");
    struct stat st {};
    ASSERT_EQ(::stat(platform::WideToUtf8(file).c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_FALSE(st.st_mode & S_IWOTH);
}

TEST(UtilsShell, CreateShortcutQuotesEveryArgument)
{
    TempFolder temp;
    const std::wstring link = temp.Wide("Monitor.desktop");
    ASSERT_TRUE(CUtils::CreateShortcut(L"/opt/qor app/Supervisor", L"/min \"C:\\Program Files\\x\" 100% $HOME `id`",
                                       link.c_str(), L"two\nlines\\"));
    // Each argument quoted ('"', '`', '$', '\' escaped, '%' doubled), then
    // backslashes escaped once more for the value; the comment stays one line.
    EXPECT_EQ(Slurp(link), "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Monitor\n"
                           "Comment=two lines\\\\\n"
                           "Exec=\"/opt/qor app/Supervisor\" \"/min\" \"C:\\\\\\\\Program Files\\\\\\\\x\" \"100%%\" "
                           "\"\\\\$HOME\" \"\\\\`id\\\\`\"\n"
                           "Terminal=false\n");
}

TEST(UtilsShell, CreateShortcutRefusesWhatItCannotWrite)
{
    TempFolder temp;
    ::SetLastError(0);
    EXPECT_FALSE(CUtils::CreateShortcut(L"", L"", temp.Wide("a.desktop").c_str(), L""));
    EXPECT_EQ(::GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(CUtils::CreateShortcut(L"/bin/true", L"", L"", L""));
    EXPECT_FALSE(CUtils::CreateShortcut(L"/opt/a=b/run", L"", temp.Wide("b.desktop").c_str(), L""));
    EXPECT_EQ(::GetLastError(), ERROR_INVALID_NAME);
    EXPECT_FALSE(CUtils::CreateShortcut(L"/bin/true", L"", temp.Wide("missing/c.desktop").c_str(), L""));
    EXPECT_NE(::GetLastError(), 0u);
    EXPECT_TRUE(qortest::fs::is_empty(temp.Path()));
}

// ---- inventory file -----------------------------------------------------

TEST(UtilsShell, DumpSystemInfoAsksForAFileAndWritesTheReport)
{
    TempFolder temp;
    UiServiceDouble ui;
    ui.fileAnswer = temp.Wide("inventory");
    ASSERT_TRUE(CUtils::DumpSystemInfoWithUI(nullptr));
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(ui.fileRequests[0].title, L"");
    EXPECT_EQ(ui.fileRequests[0].filter, L"Txt files (*.txt)|*.txt||");
    EXPECT_EQ(ui.fileRequests[0].initialPath, L"SystemInfo.txt");

    const std::string bytes = qortest::ReadAll(temp.Path() / "inventory.txt");
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.find("\r\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        ASSERT_EQ(bytes[at - 1], '\r') << "a bare line feed at " << at;
}

TEST(UtilsShell, DumpSystemInfoReportsAFileThatCannotBeMade)
{
    TempFolder temp;
    UiServiceDouble ui;
    ui.fileAnswer = temp.Wide("missing/inventory.txt");
    boost::intrusive_ptr<qortest::RecordingSink> sink(new qortest::RecordingSink());
    EXPECT_FALSE(CUtils::DumpSystemInfoWithUI(sink));
    std::vector<CBasicLogLine> errors;
    for (const CBasicLogLine& line : sink->Lines())
        if (line.GetLogSource() == L"CUtils::DumpSystemInfoWithUI")
            errors.push_back(line);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].GetLogLevel(), LOG_LEVEL_ERROR);
    EXPECT_FALSE(errors[0].GetFormattedMessage().IsEmpty());

    // Without a logger only the result tells.
    EXPECT_FALSE(CUtils::DumpSystemInfoWithUI(nullptr));
    EXPECT_TRUE(qortest::fs::is_empty(temp.Path()));
}

TEST(UtilsShell, DumpSystemInfoCancelled)
{
    UiServiceDouble ui;
    EXPECT_FALSE(CUtils::DumpSystemInfoWithUI(nullptr));
    EXPECT_EQ(ui.fileRequests.size(), 1u);
}

}  // namespace
