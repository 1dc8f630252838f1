// The updater's tests write their settings, logs and data under temporary
// folders, never under the user's own.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class UserFoldersEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorupd-home-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_home = pattern;
        for (const char* variable : {"QOR_APPDATA_DIR", "QOR_LOCALAPPDATA_DIR", "QOR_PROGRAMDATA_DIR"})
            ::setenv(variable, m_home.c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!m_home.empty())
            std::filesystem::remove_all(m_home, ec);
    }

private:
    std::string m_home;
};

const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new UserFoldersEnvironment());

}  // namespace
