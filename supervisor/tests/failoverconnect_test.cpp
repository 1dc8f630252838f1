// A server found by the fail-over search: reported on the search's own
// thread, it becomes the server the program uses and keeps, and the program
// connects and logs on there.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/textconv.h"
#include "platform/ui/testing.h"
#include "supervisor/shell/mainframe.h"
#include "supervisor/shell/superapp.h"
#include "testsupport/ccserver.h"
#include "testsupport/centredatabase.h"
#include "testsupport/mariadbserver.h"

namespace t = platform::ui::testing;

namespace {

TEST(SupervisorFailOver, AServerTheSearchFoundIsConnectedToAndKept)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--db", platform::WideToUtf8(connect.GetString())}, failure)) << failure;
    t::SetMessageBoxHandler([](const t::MessageBoxRequest&) { return IDOK; });

    // Started towards a port where nobody listens.
    CSuperApp app;
    const std::wstring nowhere = L"/ZUNIP=127.0.0.1:" + std::to_wstring(qortest::FreeLoopbackPort());
    const wchar_t* argv[] = {L"Supervisor", L"/USUP1", L"/Psecret", nowhere.c_str()};
    app.SetCommandLine(4, argv);
    ASSERT_TRUE(app.InitInstance());
    t::ProcessEvents(300);
    EXPECT_EQ(server.Transcript().find("recv 157"), std::string::npos);

    T_ZunServerNIC found;
    found.m_name = L"Backup";
    T_NetInterf nic;
    nic.InitFromIP(CString(L"127.0.0.1"), server.Port(), 1);
    found.m_interfaces.push_back(nic);
    std::thread search([&] { app.FailOver_OnConnect(found); });
    search.join();

    EXPECT_TRUE(t::WaitFor([&] { return server.Transcript().find("recv 301") != std::string::npos; }, 30000))
        << server.Transcript();
    const T_ZunServer used = app.GetServerDescription();
    EXPECT_STREQ(used.m_desc.m_name.GetString(), L"Backup");
    ASSERT_EQ(used.m_desc.m_interfaces.size(), 1u);
    EXPECT_EQ(used.m_desc.m_interfaces[0].Data.Port, server.Port());

    if (CMainFrame* frame = app.GetMainFrame())
        frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
    t::SetMessageBoxHandler({});
}

}  // namespace
