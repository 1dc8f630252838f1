// The Supervisor started without credentials: the log-on window asks for
// them, a refused password says so and asks again with the name kept, the
// accepted one logs on with the typed extension, and Cancel ends the program.
// Typed with real keys against the server double and the centre database.
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "testsupport/ccserver.h"
#include "platform/textconv.h"
#include "platform/ui/testing.h"
#include "testsupport/centredatabase.h"
#include "supervisor/shell/dlglogon.h"
#include "supervisor/shell/mainframe.h"
#include "supervisor/shell/superapp.h"

namespace t = platform::ui::testing;

namespace {

class SupervisorLogonDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DropQuitRequest();
        t::SetMessageBoxHandler([this](const t::MessageBoxRequest& request) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_boxes.push_back(request.text);
            return IDOK;
        });
        t::SetUnscriptedModalHandler([](CWnd* dialog) {
            ADD_FAILURE() << "an unscripted modal window opened";
            if (auto* d = dynamic_cast<CDialog*>(dialog))
                d->EndDialog(IDABORT);
        });
    }
    void TearDown() override
    {
        std::string shown;
        for (const std::wstring& box : m_boxes)
            shown += platform::WideToUtf8(box) + "\n";
        EXPECT_EQ(t::PendingModalActions(), 0u) << "the log-on window did not show as often as expected; boxes:\n"
                                                << shown;
        t::ClearModalActions();
        t::SetUnscriptedModalHandler({});
        t::SetMessageBoxHandler({});
        DropQuitRequest();
    }
    // A program closed earlier in this process asked the thread to quit, and
    // Qt then ends every new event loop at once; the log-on window's modal
    // loop must not take that request as its own. Leaving an application
    // loop clears the request.
    static void DropQuitRequest()
    {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            if (message.message == WM_QUIT)
                break;
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    int BoxesWith(const wchar_t* text)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        int count = 0;
        for (const std::wstring& box : m_boxes)
            count += box.find(text) != std::wstring::npos ? 1 : 0;
        return count;
    }
    // The program with the server's address only: no name, no password.
    bool StartWithoutCredentials(CSuperApp& app, const CString& connect, std::string& failure)
    {
        const std::vector<std::string> args = {"--db", platform::WideToUtf8(connect.GetString()), "--scenario",
                                               "--seed", "7", "--tick-ms", "150"};
        if (!m_server.Start(args, failure))
            return false;
        m_zunip = L"/ZUNIP=127.0.0.1:" + std::to_wstring(m_server.Port());
        const wchar_t* argv[] = {L"Supervisor", m_zunip.c_str()};
        app.SetCommandLine(2, argv);
        return app.InitInstance() != FALSE;
    }
    static CString Text(CWnd* dialog, int id)
    {
        CString text;
        dialog->GetDlgItemText(id, text);
        return text;
    }

    qortest::CcServer m_server;
    std::wstring m_zunip;
    std::mutex m_lock;
    std::vector<std::wstring> m_boxes;
};

TEST_F(SupervisorLogonDialog, ARefusedPasswordAsksAgainAndTheAcceptedOneLogsOnWithTheTypedExtension)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    t::OnNextModal([](CWnd* dialog) {
        EXPECT_EQ(::GetFocus(), dialog->GetDlgItem(IDC_LOGON_NAME)->m_hWnd) << "no name known yet";
        t::TypeText(L" SUP1 ");
        t::Key(VK_TAB);
        t::TypeText(L"wrong");
        t::Click(dialog->GetDlgItem(IDOK)->m_hWnd);
    });
    t::OnNextModal([this](CWnd* dialog) {
        EXPECT_EQ(BoxesWith(L"Wrong name or passwd"), 1);
        EXPECT_EQ(Text(dialog, IDC_LOGON_NAME), CString(L"SUP1")) << "the trimmed name is offered again";
        EXPECT_TRUE(Text(dialog, IDC_LOGON_PASSWORD).IsEmpty());
        EXPECT_EQ(::GetFocus(), dialog->GetDlgItem(IDC_LOGON_PASSWORD)->m_hWnd);
        t::TypeText(L"secret");
        t::Key(VK_TAB);
        t::TypeText(L"2001");
        // For a person to look at: the window as the user filled it.
        std::filesystem::create_directories(SUPERVISOR_TEST_OUTPUT_DIR);
        t::SavePng(dialog->GetSafeHwnd(), std::string(SUPERVISOR_TEST_OUTPUT_DIR) + "/supervisor-logon.png");
        t::Key(VK_RETURN);
    });
    CSuperApp app;
    std::string failure;
    ASSERT_TRUE(StartWithoutCredentials(app, connect, failure)) << failure;
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(t::WaitFor(
        [&] {
            CString caption;
            frame->GetWindowText(caption);
            return caption.Find(L"Login: SUP1") >= 0;
        },
        20000))
        << m_server.Transcript();
    EXPECT_TRUE(t::WaitFor([&] { return m_server.Transcript().find("recv 39") != std::string::npos; }, 5000));
    const std::string transcript = m_server.Transcript();
    EXPECT_NE(transcript.find("2001|60|SUP1|"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("wrong"), std::string::npos) << "the refused password never reaches the server";
    EXPECT_EQ(BoxesWith(L"Wrong name or passwd"), 1);
    EXPECT_EQ(BoxesWith(L"You Canceled"), 0);
    frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
}

TEST_F(SupervisorLogonDialog, CancelEndsTheProgramWithoutLoggingOn)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    t::OnNextModal([](CWnd*) {
        t::TypeText(L"SUP1");
        t::Key(VK_ESCAPE);
    });
    CSuperApp app;
    std::string failure;
    ASSERT_TRUE(StartWithoutCredentials(app, connect, failure)) << failure;
    ASSERT_NE(app.GetMainFrame(), nullptr);
    const HWND frame = app.GetMainFrame()->GetSafeHwnd();
    EXPECT_TRUE(t::WaitFor([&] { return BoxesWith(L"You Canceled while trying to log in") == 1; }, 20000))
        << m_server.Transcript();
    EXPECT_TRUE(t::WaitFor([&] { return !::IsWindow(frame); }, 5000)) << "the main window closes";
    EXPECT_EQ(m_server.Transcript().find("recv 39"), std::string::npos) << m_server.Transcript();
    app.ExitInstance();
}

}  // namespace
