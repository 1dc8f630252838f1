// The application's command line: every argument reaches the parser, and
// the shell command it chose is carried out as the framework does.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "uitest.h"

namespace {

// A parser record of the framework's shape: what ParseCommandLine handed it.
struct Record {
    int m_nShellCommand = 0;
    CString m_strFileName;
    std::vector<std::wstring> params;  // flags prefixed with '/'
};

void ParseCommandLineArgs(Record& info, int argc, const wchar_t* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        std::wstring p = argv[i];
        bool flag = !p.empty() && (p[0] == L'-' || p[0] == L'/');
        info.params.push_back(flag ? L"/" + p.substr(1) : p);
        if (!flag && info.m_strFileName.IsEmpty()) {
            info.m_strFileName = p.c_str();
            info.m_nShellCommand = 1;
        }
    }
}

class ParsingApp : public CWinApp {
public:
    ParsingApp() : CWinApp(L"Parsing") {}
    Record record;
    BOOL InitInstance() override
    {
        ParseCommandLine(record);
        return FALSE;
    }
};

TEST(CommandLineTest, EveryArgumentAfterTheProgramReachesTheParser)
{
    struct Case {
        std::vector<std::string> argv;
        std::vector<std::wstring> params;
        const wchar_t* file;
    };
    const Case cases[] = {
        {{"supervisor"}, {}, L""},
        {{"supervisor", "report.qor"}, {L"report.qor"}, L"report.qor"},
        {{"supervisor", "/silent", "-mode=2", "a b.qor"}, {L"/silent", L"/mode=2", L"a b.qor"}, L"a b.qor"},
        {{"supervisor", "ünïcode"}, {L"ünïcode"}, L"ünïcode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.size());
        std::vector<std::string> storage = c.argv;
        std::vector<char*> argv;
        for (std::string& a : storage)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ParsingApp app;
        AfxWinMain(static_cast<int>(storage.size()), argv.data());
        EXPECT_EQ(app.record.params, c.params);
        EXPECT_STREQ(app.record.m_strFileName.GetString(), c.file);
        ASSERT_EQ(app.GetCommandLineArgCount(), static_cast<int>(c.params.size()));
        EXPECT_EQ(app.GetCommandLineArg(app.GetCommandLineArgCount()), nullptr);
    }
}

// The main window records the commands it is sent.
class Main : public CWnd {
public:
    std::vector<UINT> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// An application whose documents are stand-ins: opening a file answers
// whether it "exists", and File New through the command map makes the main
// window.
class ShellApp : public CWinApp {
public:
    ShellApp() : CWinApp(L"Shell") {}
    ~ShellApp() override
    {
        // Not as the main window: closing that would end the test program.
        m_pMainWnd = nullptr;
        if (main.m_hWnd)
            main.DestroyWindow();
    }
    Main main;
    CDocument doc;
    std::vector<std::wstring> opened;
    int newCommands = 0;
    bool routeNew = true;

    CDocument* OpenDocumentFile(LPCWSTR name) override
    {
        opened.emplace_back(name ? name : L"");
        if (!name || std::wstring(name) != L"exists.qor")
            return nullptr;
        MakeMain();
        return &doc;
    }
    void OnNew()
    {
        ++newCommands;
        if (routeNew)
            MakeMain();
    }
    void MakeMain()
    {
        if (!main.m_hWnd)
            main.CreateEx(0, AfxRegisterWndClass(0), L"Main", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0);
        m_pMainWnd = &main;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ShellApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, &ShellApp::OnNew)
END_MESSAGE_MAP()

class ShellCommandTest : public UiTest {};

TEST_F(ShellCommandTest, EachShellCommandDoesWhatTheFrameworkDoes)
{
    struct Case {
        const char* name;
        int command;
        const wchar_t* file;
        bool routeNew;
        BOOL result;
        int newCommands;
        std::vector<std::wstring> opened;
        bool mainWindow;
        bool hidden;
        std::vector<UINT> commandsToMain;
    };
    const Case cases[] = {
        {"new through the command map", 0, L"", true, TRUE, 1, {}, true, false, {}},
        {"new that makes no main window fails", 0, L"", false, FALSE, 1, {}, false, false, {}},
        {"open an existing file", 1, L"exists.qor", true, TRUE, 0, {L"exists.qor"}, true, false, {}},
        {"open a missing file fails", 1, L"missing.qor", true, FALSE, 0, {L"missing.qor"}, false, false, {}},
        {"print opens, prints and ends", 2, L"exists.qor", true, FALSE, 0, {L"exists.qor"}, true, true,
         {ID_FILE_PRINT_DIRECT}},
        {"print to a missing file ends without printing", 3, L"missing.qor", true, FALSE, 0, {L"missing.qor"}, false,
         true, {}},
        {"DDE starts hidden", 4, L"", true, TRUE, 0, {}, false, true, {}},
        {"register ends the program", 5, L"", true, FALSE, 0, {}, false, false, {}},
        {"unregister ends the program", 6, L"", true, FALSE, 0, {}, false, false, {}},
        {"restart starts as new", 7, L"", true, TRUE, 1, {}, true, false, {}},
        {"nothing", -1, L"", true, TRUE, 0, {}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellApp app;
        app.routeNew = c.routeNew;
        Record record;
        record.m_nShellCommand = c.command;
        record.m_strFileName = c.file;
        EXPECT_EQ(app.ProcessShellCommand(record), c.result);
        EXPECT_EQ(app.newCommands, c.newCommands);
        EXPECT_EQ(app.opened, c.opened);
        EXPECT_EQ(app.m_pMainWnd != nullptr, c.mainWindow);
        EXPECT_EQ(app.m_nCmdShow == SW_HIDE, c.hidden);
        EXPECT_EQ(app.main.commands, c.commandsToMain);
    }
}

}  // namespace
