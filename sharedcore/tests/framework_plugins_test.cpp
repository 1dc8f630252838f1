#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/wnd.h"
#include "sharedcore/framework/qorapplicationmanager.h"
#include "sharedcore/framework/zunconstants.h"
#include "testsupport/centredatabase.h"

namespace {

namespace fs = std::filesystem;

int Counter(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : 0;
}

class PluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unsetenv("QOR_TEST_PLUGIN_DECLINE");
        setenv("QOR_TEST_PLUGIN_LOADS", "0", 1);
        setenv("QOR_TEST_PLUGIN_UNLOADS", "0", 1);
        setenv("QOR_TEST_PLUGIN_COMMANDS", "0", 1);
    }
};

TEST_F(PluginTest, LoadDispatchAndUnload)
{
    CQorApplicationManager manager;
    EXPECT_FALSE(manager.LoadAdditionalModule(L"testplugin.dll"));
    manager.AddPluginFolder(QOR_TEST_PLUGIN_DIR);
    ASSERT_TRUE(manager.LoadAdditionalModule(L"sharedcore_testplugin.dll"));
    EXPECT_EQ(manager.GetModuleCount(), 1);
    EXPECT_EQ(Counter("QOR_TEST_PLUGIN_LOADS"), 1);
    EXPECT_TRUE(manager.IsCommandRegistered(MIN_APPMANAGER_COMMAND_ID));
    EXPECT_TRUE(manager.DispatchCommand(MIN_APPMANAGER_COMMAND_ID));
    EXPECT_FALSE(manager.DispatchCommand(MIN_APPMANAGER_COMMAND_ID + 1));
    EXPECT_EQ(Counter("QOR_TEST_PLUGIN_COMMANDS"), 1);
    // Loading it again keeps the one instance.
    EXPECT_TRUE(manager.LoadAdditionalModule(L"sharedcore_testplugin.so"));
    EXPECT_EQ(manager.GetModuleCount(), 1);

    ASSERT_TRUE(manager.UnloadAdditionalModule(L"sharedcore_testplugin.dll"));
    EXPECT_EQ(Counter("QOR_TEST_PLUGIN_UNLOADS"), 1);
    EXPECT_FALSE(manager.IsCommandRegistered(MIN_APPMANAGER_COMMAND_ID));
    EXPECT_EQ(manager.GetModuleCount(), 0);

    // Destroying the manager unloads what is left.
    {
        CQorApplicationManager other;
        other.AddPluginFolder(QOR_TEST_PLUGIN_DIR);
        ASSERT_TRUE(other.LoadAdditionalModule(L"sharedcore_testplugin.so"));
    }
    EXPECT_EQ(Counter("QOR_TEST_PLUGIN_UNLOADS"), 2);
}

TEST_F(PluginTest, AZeroEntryAnswerUnloadsTheModule)
{
    setenv("QOR_TEST_PLUGIN_DECLINE", "1", 1);
    CQorApplicationManager manager;
    manager.AddPluginFolder(QOR_TEST_PLUGIN_DIR);
    EXPECT_FALSE(manager.LoadAdditionalModule(L"sharedcore_testplugin.so"));
    EXPECT_EQ(Counter("QOR_TEST_PLUGIN_LOADS"), 1);
    EXPECT_EQ(manager.GetModuleCount(), 0);
    EXPECT_FALSE(manager.IsCommandRegistered(MIN_APPMANAGER_COMMAND_ID));
    EXPECT_EQ(Counter("QOR_TEST_PLUGIN_UNLOADS"), 0);
}

TEST_F(PluginTest, OnlyFromTheProgramOrAConfiguredFolder)
{
    const fs::path source = fs::path(QOR_TEST_PLUGIN_DIR) / "sharedcore_testplugin.so";
    const fs::path folder = fs::path(qortest::TempFolder()) / "cwdplugins";
    fs::create_directories(folder);
    fs::copy_file(source, folder / "sharedcore_testplugin.so", fs::copy_options::overwrite_existing);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    {
        CQorApplicationManager manager;
        EXPECT_FALSE(manager.LoadAdditionalModule(L"sharedcore_testplugin.so"));
        EXPECT_FALSE(manager.LoadAdditionalModule(L"./sharedcore_testplugin.so"));
        const CString absolute = CString(CStringA((folder / "sharedcore_testplugin.so").string().c_str()));
        EXPECT_FALSE(manager.LoadAdditionalModule(absolute));
        EXPECT_EQ(Counter("QOR_TEST_PLUGIN_LOADS"), 0);

        // A configured folder is allowed, but not a file others may change.
        manager.AddPluginFolder(CString(CStringA(folder.string().c_str())));
        chmod((folder / "sharedcore_testplugin.so").c_str(), 0664);
        EXPECT_FALSE(manager.LoadAdditionalModule(absolute));
        chmod((folder / "sharedcore_testplugin.so").c_str(), 0644);
        chmod(folder.c_str(), 0777);
        EXPECT_FALSE(manager.LoadAdditionalModule(absolute));
        chmod(folder.c_str(), 0755);
        EXPECT_TRUE(manager.LoadAdditionalModule(absolute));
        // A name escaping the folder is refused.
        EXPECT_FALSE(manager.LoadAdditionalModule(L"../cwdplugins/../../etc/passwd"));
    }
    fs::current_path(before);
}

TEST(ApplicationManagerCommands, RangeAndUpdates)
{
    CQorApplicationManager manager;
    EXPECT_FALSE(manager.RegisterCommand(MIN_APPMANAGER_COMMAND_ID - 1, [] {}));
    EXPECT_FALSE(manager.RegisterCommand(MAX_APPMANAGER_COMMAND_ID + 1, [] {}));
    int enabled = -1;
    EXPECT_TRUE(manager.RegisterUpdateCommandUI(MAX_APPMANAGER_COMMAND_ID, [&](CCmdUI* ui) { enabled = ui->m_nID; }));
    CCmdUI ui;
    ui.m_nID = MAX_APPMANAGER_COMMAND_ID;
    EXPECT_TRUE(manager.DispatchUpdateCommandUI(&ui));
    EXPECT_EQ(enabled, static_cast<int>(MAX_APPMANAGER_COMMAND_ID));
    ui.m_nID = 1;
    EXPECT_FALSE(manager.DispatchUpdateCommandUI(&ui));
    EXPECT_FALSE(manager.DispatchUpdateCommandUI(nullptr));
}

}  // namespace
