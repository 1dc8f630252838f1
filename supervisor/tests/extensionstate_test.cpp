// The extensions window of the supervisor: a relayed extension-state
// broadcast names its extension, so the window lists it by name and its
// ring, reset and unregister commands reach the server with that name.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/testing.h"
#include "supervisor/shell/extensionstate.h"
#include "supervisor/shell/serverviewers.h"
#include "supervisor/shell/superapp.h"

namespace t = platform::ui::testing;

namespace {

struct CommandCase {
    int command;
    ENUM_NETWORK_MESSAGES message;
};

TEST(SupervisorExtensions, ABroadcastExtensionIsListedByNameAndItsCommandsNameIt)
{
    // The windows ask the application for the user's rights.
    CSuperApp app;
    CServerViewers& viewers = CServerViewers::GetInstance();
    std::vector<std::pair<int, std::wstring>> sent;
    viewers.SetSender([&](ENUM_NETWORK_MESSAGES message, const CString& body) {
        sent.emplace_back(message, body.GetString());
        return true;
    });
    const CExtensionStateBase base(2001, 1, L"L3", 4, L"", 0, L"AG01", 1);
    const CExtensionState sip(base, L"201", 102, L"sip:201@10.0.0.7", L"");
    for (int encrypted : {0, 1}) {
        CSockMessagePtr message = CExtensionStateBase::FormatExtensionState(sip, encrypted);
        CExtensionState read;
        ASSERT_TRUE(read.LoadFromBag(message.get())) << encrypted;
        EXPECT_EQ(read.GetExtension(), CString(L"201"));
        EXPECT_EQ(read.GetType(), 102);
        EXPECT_EQ(read.GetConnect(), CString(L"sip:201@10.0.0.7"));
        EXPECT_EQ(read.GetAgentName(), CString(L"AG01"));
    }
    // Another broadcast is not an extension state.
    CExtensionState other;
    EXPECT_FALSE(other.LoadFromBag(nullptr));

    ASSERT_TRUE(viewers.OnBroadcast(CExtensionStateBase::FormatExtensionState(sip, 0).get()));
    ASSERT_EQ(viewers.GetExtensionStates().GetSize(), 1);
    EXPECT_EQ(viewers.GetExtensionStates()[0]->GetExtension(), CString(L"201"));

    ASSERT_TRUE(viewers.Show(CServerViewers::EXTENSIONS, nullptr));
    CDlgExtensionState* view = viewers.GetExtensionsView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(t::WaitFor([&] { return view->GetList().GetItemCount() == 1; }));
    EXPECT_EQ(view->GetList().GetItemText(0, 0), CString(L"201"));
    EXPECT_EQ(view->GetList().GetItemText(0, 1), CString(L"Sip Registrar"));
    std::filesystem::create_directories(SUPERVISOR_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(view->GetSafeHwnd(), std::string(SUPERVISOR_TEST_OUTPUT_DIR) + "/supervisor-extensions.png"));

    const CommandCase commands[] = {{ZUN_EXT_CMD_RING, NETMSG_USER_RING_EXTENSION},
                                    {ZUN_EXT_CMD_RESET, NETMSG_USER_RESET_EXTENSION},
                                    {ZUN_EXT_CMD_UNREGISTER, NETMSG_UNREGISTER_EXTENSION}};
    for (const CommandCase& c : commands)
        view->OnPopupCommand(c.command, 0);
    // A row that is not there sends nothing.
    view->OnPopupCommand(ZUN_EXT_CMD_RING, 5);
    EXPECT_EQ(sent, (std::vector<std::pair<int, std::wstring>>{{NETMSG_USER_RING_EXTENSION, L"201"},
                                                                {NETMSG_USER_RESET_EXTENSION, L"201"},
                                                                {NETMSG_UNREGISTER_EXTENSION, L"201"}}));
    viewers.OnConnectionDown();
    viewers.SetSender({});
    viewers.DestroyAll();
}

}  // namespace
