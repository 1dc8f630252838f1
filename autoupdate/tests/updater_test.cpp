// The updater engine's entry: switching on and off, and switching on again.
#include <gtest/gtest.h>

#include "autoupdate/client/qorappupdatemng.h"
#include "autoupdate/client/updater.h"
#include "autoupdate/tests/autoupdate_test_util.h"
#include "baselib/sysinfo/appversion.h"
#include "corevalues/services/qorlog.h"
#include "baselib/runtime/commandprocessor.h"
#include "netlink/socket/wsamanager.h"

TEST(UpdaterEntry, OnOffAndOnAgainRewiresTheClient)
{
    EXPECT_EQ(CUpdater::ExitInstance(), 0);
    EXPECT_EQ(CUpdater::InitInstance(1, 0, nullptr, nullptr), 1);
    EXPECT_EQ(CUpdater::m_bInit, 1);
    ASSERT_TRUE(CQorAppUpdateMng::IsCreated());
    CQorAppUpdateMng& client = CQorAppUpdateMng::GetInstance();
    CCommandProcessorBase* first = client.GetCommandProcessor();
    ASSERT_NE(first, nullptr);
    // The client runs on a processor of its own, not the socket manager's.
    EXPECT_NE(first, static_cast<CCommandProcessorBase*>(&CWSAManager::GetInstance()));
    EXPECT_TRUE(first->IsUp());
    EXPECT_NE(client.GetWriterLog(), nullptr);
    EXPECT_NE(CQorAppUpdateMng::WM_UPDATE_RESPONSE, 0u);
    // A second call changes nothing.
    EXPECT_EQ(CUpdater::InitInstance(1, 0, nullptr, nullptr), 1);
    EXPECT_EQ(client.GetCommandProcessor(), first);

    EXPECT_EQ(CUpdater::ExitInstance(), 1);
    EXPECT_EQ(client.GetCommandProcessor(), nullptr);
    EXPECT_EQ(client.GetWriterLog(), nullptr);
    EXPECT_EQ(CUpdater::ExitInstance(), 0);

    // On again: the same client gets a processor and a log again.
    EXPECT_EQ(CUpdater::InitInstance(1, 0, nullptr, nullptr), 1);
    EXPECT_NE(client.GetCommandProcessor(), nullptr);
    EXPECT_TRUE(client.GetCommandProcessor()->IsUp());
    EXPECT_NE(client.GetWriterLog(), nullptr);
    EXPECT_TRUE(client.GetProtocol());
    EXPECT_EQ(CUpdater::ExitInstance(), 1);
    // The engine's own log went to the user's folders (temporary ones here).
    const char* home = std::getenv("QOR_APPDATA_DIR");
    ASSERT_NE(home, nullptr);
    const CString settings = CCurrentAppVersion::GetInstance().GetCurrentUserSettingsPath();
    EXPECT_EQ(settings.Find(CString(platform::Utf8ToWide(home).c_str())), 0) << updtest::Narrow(settings);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(updtest::Narrow(settings)) / "LOGS"));
}
