// The update check dialog with the real updater: addresses it does not
// try, an update server that refuses (the update fails and the program is
// told to close), and the updater's progress texts and end messages while a
// check waits on a server that accepted the connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "autoupdate/client/qorappupdatemng.h"
#include "autoupdate/common/applicationprotocol.h"
#include "autoupdate/common/qorupdater.h"
#include "messageboxes.h"
#include "netlink/protocol/sockmessage.h"
#include "platform/textconv.h"
#include "platform/ui/testing.h"
#include "supervisor/shell/dlgupdate.h"
#include "supervisor/shell/mainframe.h"
#include "supervisor/shell/superapp.h"
#include "testsupport/ccserver.h"
#include "testsupport/centredatabase.h"
#include "tools/updatemanager/updatemanagerdouble.h"

namespace t = platform::ui::testing;

namespace {

constexpr UINT kInfoLabel = 1033;

class UpdateDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t::SetUnscriptedModalHandler([](CWnd* dialog) {
            ADD_FAILURE() << "an update dialog opened";
            static_cast<CDialog*>(dialog)->EndDialog(IDABORT);
        });
        CQorAppUpdateMng::GetInstance().SetReconnectInterval(40);
    }
    void TearDown() override { t::SetUnscriptedModalHandler({}); }
    std::vector<std::wstring> Boxes() { return m_boxes.Texts(); }

    CMessageBoxRecorder m_boxes;
};

// A loopback port nothing listens on.
WORD ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A message of the protocol with its fields filled in; without `fill`, a
// message that carries no values at all.
boost::intrusive_ptr<CQorCommand> Notification(UINT id, std::function<void(CSockMessage*)> fill = {})
{
    boost::intrusive_ptr<CSockMessage> message(fill ? CApplicationProtocol::GetCmdMessage(id, 5, 1)
                                                    : new CSockMessage(id));
    if (fill && message)
        fill(message.get());
    return boost::intrusive_ptr<CQorCommand>(new CQorCommand(id, message.get()));
}

struct AddressCase {
    const wchar_t* address;
    WORD port;
};

TEST_F(UpdateDialog, AnAddressItCannotTryShowsNothing)
{
    const AddressCase cases[] = {{L"", 8001}, {L"0.0.0.0", 8001}, {L"updates.example.org", 8001}, {L"127.0.0.1", 0}};
    for (const AddressCase& c : cases)
        EXPECT_EQ(CDlgUpdate::RunUpdate(c.address, c.port, qorupdater::pszSupervisor, nullptr), 0)
            << CStringA(c.address).GetString();
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(UpdateDialog, ARefusingUpdateServerFailsTheUpdateAndSaysTheProgramCloses)
{
    t::OnNextModal([](CWnd*) {});
    EXPECT_EQ(CDlgUpdate::RunUpdate(L"127.0.0.1", ClosedPort(), qorupdater::pszSupervisor, nullptr),
              CDlgUpdate::RESULT_FAILED);
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{L"Application update process failed. The application will now "
                                                  L"close.\nPlease contact your administrator."}));
}

TEST_F(UpdateDialog, ProgressTextsShowAndTheEndDecidesTheResult)
{
    updatedouble::ManagerDouble manager;
    CDlgUpdate* first = nullptr;
    t::OnNextModal([&](CWnd* window) {
        auto* dialog = dynamic_cast<CDlgUpdate*>(window);
        ASSERT_NE(dialog, nullptr);
        first = dialog;
        // A progress text, then details replaced and appended.
        dialog->ProcessNotification(Notification(24, [](CSockMessage* m) { SetFieldString(m, 1, L"Connecting"); }));
        dialog->ProcessNotification(Notification(25, [](CSockMessage* m) {
            SetFieldBool(m, 2, false);
            SetFieldString(m, 1, L"first");
        }));
        dialog->ProcessNotification(Notification(25, [](CSockMessage* m) {
            SetFieldBool(m, 2, true);
            SetFieldString(m, 1, L"second");
        }));
        ASSERT_TRUE(t::WaitFor([&] {
            CString info;
            dialog->GetDlgItemText(kInfoLabel, info);
            return info == L"Connecting" && dialog->GetDetails() == L"first\r\nsecond";
        }));
        std::filesystem::create_directories(SUPERVISOR_TEST_OUTPUT_DIR);
        EXPECT_TRUE(t::SavePng(dialog->GetSafeHwnd(), std::string(SUPERVISOR_TEST_OUTPUT_DIR) + "/supervisor-update.png"));
        // A close request while the busy indicator runs is ignored.
        dialog->PostMessage(WM_CLOSE);
        t::ProcessEvents(50);
        EXPECT_TRUE(::IsWindow(dialog->GetSafeHwnd()));
        // Update done, program asked to close.
        dialog->ProcessNotification(Notification(SOCK_MSG_UPDATE_END, [](CSockMessage* m) {
            SetFieldBool(m, 1, true);
            SetFieldBool(m, 3, true);
        }));
    });
    EXPECT_EQ(CDlgUpdate::RunUpdate(L"127.0.0.1", manager.Port(), qorupdater::pszSupervisor, nullptr),
              CDlgUpdate::RESULT_CLOSE);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(CDlgUpdate::GetInstance(), first);

    // The same dialog again, its result reset: an end without booleans is a
    // failure; one that succeeded without asking anything is nothing to do.
    struct EndCase {
        std::function<void(CSockMessage*)> fill;
        int result;
    };
    const EndCase ends[] = {{{}, CDlgUpdate::RESULT_FAILED},
                            {[](CSockMessage* m) { SetFieldBool(m, 1, true); }, CDlgUpdate::RESULT_NOTHING}};
    for (const EndCase& end : ends) {
        t::OnNextModal([&](CWnd* window) {
            EXPECT_EQ(window, first);
            EXPECT_EQ(first->GetResult(), CDlgUpdate::RESULT_NOTHING);
            first->ProcessNotification(Notification(SOCK_MSG_UPDATE_END, end.fill));
        });
        EXPECT_EQ(CDlgUpdate::RunUpdate(L"127.0.0.1", manager.Port(), qorupdater::pszSupervisor, nullptr),
                  end.result);
    }
    EXPECT_EQ(Boxes().size(), 1u);
    // Notifications without a window change nothing.
    EXPECT_EQ(first->ProcessNotification(Notification(SOCK_MSG_UPDATE_END)), 1);
    EXPECT_EQ(first->GetResult(), CDlgUpdate::RESULT_NOTHING);
    CDlgUpdate::DeleteInstance();
    EXPECT_EQ(CDlgUpdate::GetInstance(), nullptr);
}

TEST_F(UpdateDialog, AnUpdateServerOfferedAtLogOnThatFailsClosesTheProgram)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    std::string failure;
    const std::string offered = "127.0.0.1:" + std::to_string(ClosedPort());
    ASSERT_TRUE(server.Start({"--db", platform::WideToUtf8(connect.GetString()), "--update-server", offered}, failure))
        << failure;
    CSuperApp app;
    const std::wstring zunip = L"/ZUNIP=127.0.0.1:" + std::to_wstring(server.Port());
    const wchar_t* argv[] = {L"Supervisor", L"/USUP1", L"/Psecret", zunip.c_str()};
    app.SetCommandLine(4, argv);
    bool checked = false;
    t::OnNextModal([&](CWnd* window) { checked = dynamic_cast<CDlgUpdate*>(window) != nullptr; });
    ASSERT_TRUE(app.InitInstance());
    const HWND frame = app.GetMainFrame() != nullptr ? app.GetMainFrame()->GetSafeHwnd() : nullptr;
    ASSERT_NE(frame, nullptr);
    // The log-on is acknowledged with the update server; the check fails,
    // says so, and the main window closes before the user's data is asked for.
    ASSERT_TRUE(t::WaitFor([&] { return !::IsWindow(frame); }, 20000)) << server.Transcript();
    EXPECT_TRUE(checked);
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{L"Application update process failed. The application will now "
                                                  L"close.\nPlease contact your administrator."}));
    EXPECT_NE(server.Transcript().find("send 40 "), std::string::npos);
    EXPECT_EQ(server.Transcript().find("recv 246"), std::string::npos);
    app.ExitInstance();
    CDlgUpdate::DeleteInstance();
    // The closed program asked the thread to quit; leaving an application
    // loop clears that, so later event loops of this process run.
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message == WM_QUIT)
            break;
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

}  // namespace
