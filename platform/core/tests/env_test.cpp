#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/env.h"
#include "platform/knownfolders.h"
#include "platform/lasterror.h"

namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    ~ScopedEnv()
    {
        for (const auto& [name, old] : saved_) {
            if (old)
                setenv(name.c_str(), old->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, const std::string& value)
    {
        Remember(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name)
    {
        Remember(name);
        unsetenv(name.c_str());
    }

private:
    void Remember(const std::string& name)
    {
        if (saved_.count(name))
            return;
        const char* v = getenv(name.c_str());
        saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

const char* const kOverrides[] = {
    "QOR_APPDATA_DIR",  "QOR_LOCALAPPDATA_DIR", "QOR_PROGRAMDATA_DIR",  "QOR_TEMP_DIR",
    "QOR_USERPROFILE_DIR", "QOR_DOCUMENTS_DIR", "QOR_WINDOWS_DIR",      "QOR_SYSTEM_DIR",
    "QOR_PROGRAMFILES_DIR", "QOR_COMMONPROGRAMFILES_DIR",
};

class EnvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qor-env-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        for (const char* name : kOverrides)
            env_.Unset(name);
        env_.Set("QOR_APPDATA_DIR", dir_ + "/roaming");
        env_.Set("QOR_LOCALAPPDATA_DIR", dir_ + "/local");
        env_.Set("QOR_PROGRAMDATA_DIR", dir_ + "/programdata");
        env_.Set("QOR_TEMP_DIR", dir_ + "/tmp");
        env_.Set("QOR_WINDOWS_DIR", dir_ + "/windows");
        env_.Set("QOR_TEST_VALUE", "value");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

    std::string dir_;
    ScopedEnv env_;
};

TEST_F(EnvTest, ExpansionFollowsWindowsRules)
{
    struct Case {
        std::wstring in;
        std::wstring out;
    } cases[] = {
        {L"%APPDATA%\\Brantis Data", W(dir_) + L"/roaming\\Brantis Data"},
        {L"%appdata%", W(dir_) + L"/roaming"},
        {L"%LocalAppData%", W(dir_) + L"/local"},
        {L"%ProgramData%|%CommonAppData%|%ALLUSERSPROFILE%",
         W(dir_) + L"/programdata|" + W(dir_) + L"/programdata|" + W(dir_) + L"/programdata"},
        {L"%TEMP%%TMP%", W(dir_) + L"/tmp" + W(dir_) + L"/tmp"},
        {L"%WINDIR%;%SystemRoot%", W(dir_) + L"/windows;" + W(dir_) + L"/windows"},
        {L"%SystemDirectory%\\regsvr32.exe", W(dir_) + L"/windows/System32\\regsvr32.exe"},
        {L"%qor_test_value%", L"value"},  // process variables match without regard to case
        {L"%NoSuchVariable%\\x", L"%NoSuchVariable%\\x"},
        {L"%COMSPEC%", L"%COMSPEC%"},
        {L"50%", L"50%"},
        {L"%%", L"%%"},
        {L"a%b", L"a%b"},
        // An unknown name keeps both signs and scanning resumes after them.
        {L"%NoSuch%QOR_TEST_VALUE%", L"%NoSuch%QOR_TEST_VALUE%"},
        {L"%QOR_TEST_VALUE%%QOR_TEST_VALUE%", L"valuevalue"},
        {L"x%QOR_TEST_VALUE%", L"xvalue"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ExpandEnvironment(c.in), c.out) << std::string(c.in.begin(), c.in.end());
}

TEST_F(EnvTest, FolderVariablesWinOverTheProcessEnvironment)
{
    env_.Set("APPDATA", "/somewhere/else");
    env_.Set("TEMP", "/elsewhere");
    EXPECT_EQ(platform::ExpandEnvironment(L"%APPDATA%"), W(dir_) + L"/roaming");
    EXPECT_EQ(platform::ExpandEnvironment(L"%TEMP%"), W(dir_) + L"/tmp");
}

TEST_F(EnvTest, ExpandEnvironmentStringsReportsSizeAndTruncates)
{
    // "xvalue" needs 7 characters with the NUL.
    wchar_t buf[16];
    EXPECT_EQ(ExpandEnvironmentStrings(L"x%QOR_TEST_VALUE%", nullptr, 0), 7u);
    EXPECT_EQ(ExpandEnvironmentStrings(L"x%QOR_TEST_VALUE%", buf, 7), 7u);
    EXPECT_STREQ(buf, L"xvalue");
    std::wmemset(buf, L'#', 16);
    EXPECT_EQ(ExpandEnvironmentStrings(L"x%QOR_TEST_VALUE%", buf, 4), 7u);
    EXPECT_STREQ(buf, L"xva");
    EXPECT_EQ(ExpandEnvironmentStringsW(L"%Unknown%", buf, 16), 10u);
    EXPECT_STREQ(buf, L"%Unknown%");
    SetLastError(0);
    EXPECT_EQ(ExpandEnvironmentStrings(nullptr, buf, 16), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(EnvTest, GetAndSetEnvironmentVariable)
{
    wchar_t buf[8];
    EXPECT_EQ(GetEnvironmentVariable(L"Qor_Test_Value", buf, 8), 5u);
    EXPECT_STREQ(buf, L"value");
    EXPECT_EQ(GetEnvironmentVariable(L"QOR_TEST_VALUE", buf, 5), 6u) << "too small: size needed with the NUL";
    EXPECT_EQ(GetEnvironmentVariable(L"QOR_TEST_VALUE", nullptr, 0), 6u);

    EXPECT_EQ(GetEnvironmentVariable(L"QOR_TEST_MISSING", buf, 8), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);

    env_.Unset("QOR_TEST_NEW");
    ASSERT_TRUE(SetEnvironmentVariable(L"QOR_TEST_NEW", L"n\u00e9w"));
    EXPECT_STREQ(getenv("QOR_TEST_NEW"), "n\xc3\xa9w");
    EXPECT_EQ(GetEnvironmentVariable(L"qor_test_new", buf, 8), 3u);
    EXPECT_STREQ(buf, L"n\u00e9w");

    // Another spelling updates the existing variable rather than adding one.
    ASSERT_TRUE(SetEnvironmentVariable(L"Qor_Test_New", L"2"));
    EXPECT_STREQ(getenv("QOR_TEST_NEW"), "2");
    EXPECT_EQ(getenv("Qor_Test_New"), nullptr);

    ASSERT_TRUE(SetEnvironmentVariable(L"QOR_TEST_NEW", L""));
    SetLastError(ERROR_GEN_FAILURE);
    EXPECT_EQ(GetEnvironmentVariable(L"QOR_TEST_NEW", buf, 8), 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "an empty value is not a missing one";

    ASSERT_TRUE(SetEnvironmentVariable(L"QOR_TEST_NEW", nullptr));
    EXPECT_EQ(getenv("QOR_TEST_NEW"), nullptr);
    EXPECT_FALSE(SetEnvironmentVariable(L"A=B", L"x"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(EnvTest, KnownFolderDefaultsFollowXdg)
{
    for (const char* name : kOverrides)
        env_.Unset(name);
    env_.Set("HOME", dir_ + "/home");
    env_.Unset("XDG_CONFIG_HOME");
    env_.Unset("XDG_DATA_HOME");
    env_.Unset("XDG_DOCUMENTS_DIR");
    env_.Unset("TMPDIR");
    using platform::KnownFolderId;
    std::wstring home = W(dir_) + L"/home";
    struct Case {
        KnownFolderId id;
        std::wstring path;
    } defaults[] = {
        {KnownFolderId::AppData, home + L"/.config"},
        {KnownFolderId::LocalAppData, home + L"/.local/share/qor/LocalAppData"},
        {KnownFolderId::ProgramData, home + L"/.local/share/qor/ProgramData"},
        {KnownFolderId::Temp, L"/tmp"},
        {KnownFolderId::UserProfile, home},
        {KnownFolderId::Documents, home + L"/Documents"},
        {KnownFolderId::Windows, home + L"/.local/share/qor/Windows"},
        {KnownFolderId::System, home + L"/.local/share/qor/Windows/System32"},
        {KnownFolderId::ProgramFiles, home + L"/.local/share/qor/ProgramFiles"},
        {KnownFolderId::CommonProgramFiles, home + L"/.local/share/qor/ProgramFiles/Common Files"},
    };
    for (const auto& c : defaults)
        EXPECT_EQ(platform::KnownFolder(c.id), c.path) << static_cast<int>(c.id);

    env_.Set("XDG_CONFIG_HOME", dir_ + "/cfg/");
    env_.Set("XDG_DATA_HOME", dir_ + "/data");
    env_.Set("TMPDIR", dir_ + "/t");
    EXPECT_EQ(platform::KnownFolder(KnownFolderId::AppData), W(dir_) + L"/cfg");
    EXPECT_EQ(platform::KnownFolder(KnownFolderId::ProgramData), W(dir_) + L"/data/qor/ProgramData");
    EXPECT_EQ(platform::KnownFolder(KnownFolderId::Temp), W(dir_) + L"/t");

    // Relative values are not folders and are ignored.
    env_.Set("XDG_CONFIG_HOME", "relative/cfg");
    env_.Set("QOR_LOCALAPPDATA_DIR", "relative");
    EXPECT_EQ(platform::KnownFolder(KnownFolderId::AppData), home + L"/.config");
    EXPECT_EQ(platform::KnownFolder(KnownFolderId::LocalAppData), W(dir_) + L"/data/qor/LocalAppData");

    // Every folder has its own override.
    for (const auto& c : defaults) {
        std::wstring var = platform::KnownFolderOverrideVariable(c.id);
        std::string name(var.begin(), var.end());
        env_.Set(name, dir_ + "/o/" + name);
        EXPECT_EQ(platform::KnownFolder(c.id), W(dir_) + L"/o/" + var);
        env_.Unset(name);
    }
}

TEST_F(EnvTest, ShGetFolderPathReportsAndCreates)
{
    wchar_t path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_FALSE)
        << "valid folder that does not exist yet";
    EXPECT_EQ(std::wstring(path), W(dir_) + L"/programdata");

    mode_t old = umask(0);
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    umask(old);
    EXPECT_EQ(std::wstring(path), W(dir_) + L"/roaming");
    struct stat st {};
    ASSERT_EQ(stat((dir_ + "/roaming").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_OK);

    EXPECT_EQ(SHGetFolderPath(nullptr, 0x0013 /* network neighbourhood */, nullptr, 0, path), E_INVALIDARG);

    env_.Set("QOR_PROGRAMDATA_DIR", "/" + std::string(MAX_PATH, 'x'));
    EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, path),
              HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(EnvTest, GetTempPathEndsWithSeparator)
{
    std::wstring expected = W(dir_) + L"/tmp/";
    wchar_t buf[MAX_PATH];
    EXPECT_EQ(GetTempPath(MAX_PATH, buf), expected.size());
    EXPECT_EQ(std::wstring(buf), expected);
    EXPECT_EQ(GetTempPathW(3, buf), expected.size() + 1);
    EXPECT_EQ(GetTempPath(0, nullptr), expected.size() + 1);
}

TEST(NamesNoCase, ComparesLikeWindows)
{
    EXPECT_TRUE(platform::NamesEqualNoCase(L"Software", L"SOFTWARE"));
    EXPECT_TRUE(platform::NamesEqualNoCase(L"\u00e9t\u00e9", L"\u00c9T\u00c9"));
    EXPECT_FALSE(platform::NamesEqualNoCase(L"abc", L"abcd"));
    EXPECT_LT(platform::CompareNamesNoCase(L"apple", L"Banana"), 0);
    EXPECT_GT(platform::CompareNamesNoCase(L"b", L"A"), 0);
    EXPECT_LT(platform::CompareNamesNoCase(L"ab", L"ABC"), 0);
}

}  // namespace
