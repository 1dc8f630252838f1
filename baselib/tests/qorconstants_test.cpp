// Process-wide constants of the base library and the pass phrase setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "baselib/runtime/qorconstants.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "platform/ini.h"
#include "platform/msgqueue.h"

namespace {

TEST(QorConstants, TextValues)
{
    const struct {
        const wchar_t* actual;
        const wchar_t* expected;
    } cases[] = {
        {GENERIC_COMMAND_PROCESSOR_NAME, L"CommandProcessor"},
        {STRING_SPACE_W, L" "},
        {PLACEHOLDER_STRING_EMPTY, L"STRING_EMPTY"},
        {pszCurrentUser, L"Current User"},
        {AD_cn, L"cn"},
        {AD_name, L"name"},
        {AD_distinguishedName, L"distinguishedName"},
        {AD_displayName, L"displayName"},
        {AD_sAMAccountName, L"sAMAccountName"},
        {AD_userPrincipalName, L"userPrincipalName"},
        {AD_ADsPath, L"ADsPath"},
        {AD_Domain, L"Domain"},
        {AD_VALUE_PAIR_END, L"\u00BA"},
        {QOR_SH_COMMAND, L"QOR_SH_COMMAND"},
        {QOR_SH_RESPONSE, L"QOR_SH_RESPONSE"},
        {QOR_SH_TOOL_PID, L"QOR_SH_TOOL_PID"},
        {QOR_SH_TOOL_BUFFER, L"QOR_SH_TOOL_BUFFER"},
        {VAL_DEFAULT_DEVICE, L"Default Device"},
        {VAL_UNSUPPORTED_DEVICE, L"Unsupported Device"},
        {VAL_SOFT_PHONE_PROCESS, L"phoneserverCOM4.exe"},
        {FILE_EXTENSION_VOX, L".vox"},
        {FILE_EXTENSION_WAV, L".wav"},
        {FILE_EXTENSION_MP3, L".mp3"},
        {FILE_EXTENSION_AVI, L".avi"},
        {FILE_EXTENSION_TMP, L".tmp"},
        {SYSCPINFO_NAME, L"SYSCPINFO"},
        {APPCPINFO_NAME, L"APPCPINFO"},
        {THREADCPINFO_NAME, L"THREADCPINFO"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.actual, c.expected);
    EXPECT_STREQ(STRING_SPACE_A, " ");
}

TEST(QorConstants, SettingsPathAndSeparatorsAgree)
{
    EXPECT_EQ(CString(REG_PATH_BRANTISDATA_NEW), CString(L"Software\\") + REG_KEY_BRANTISDATA_NEW);
    EXPECT_EQ(CString(REG_KEY_BRANTISDATA_NEW), CString(L"Brantis Data"));
    const wchar_t wide[4] = {L'\u00A6', L'\u00BA', L'\u00AB', L'\u00BB'};
    const unsigned char narrow[4] = {0xA6, 0xBA, 0xAB, 0xBB};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(NETMSG_SEPARATOR_ALL_W[i].GetLength(), 1);
        ASSERT_EQ(NETMSG_SEPARATOR_ALL_A[i].GetLength(), 1);
        EXPECT_EQ(NETMSG_SEPARATOR_ALL_W[i][0], wide[i]);
        EXPECT_EQ(static_cast<unsigned char>(NETMSG_SEPARATOR_ALL_A[i][0]), narrow[i]);
        // The narrow form is the same character in the ANSI code page.
        EXPECT_EQ(CString(NETMSG_SEPARATOR_ALL_A[i]), NETMSG_SEPARATOR_ALL_W[i]);
    }
}

TEST(QorConstants, NameTables)
{
    EXPECT_STREQ(GetADsTypeText(0), L"ADSTYPE_INVALID: The data type is not valid");
    EXPECT_STREQ(GetADsTypeText(7), L"ADSTYPE_INTEGER:The data is of an integer value");
    EXPECT_STREQ(GetADsTypeText(26), L"ADSTYPE_UNKNOWN: The data is of an undefined type");
    EXPECT_STREQ(GetADsTypeText(28), L"ADSTYPE_DN_WITH_STRING: The data is of ADS_DN_WITH_STRING used for mapping a "
                                     L"distinguished name to a nonvarying string value");
    for (int type = 0; type <= 28; ++type)
        EXPECT_EQ(std::wstring(GetADsTypeText(type)).rfind(L"ADSTYPE_", 0), 0u) << type;

    const wchar_t* statuses[] = {L"LUA_OK",     L"LUA_YIELD",   L"LUA_ERRRUN", L"LUA_ERRSYNTAX",
                                 L"LUA_ERRMEM", L"LUA_ERRGCMM", L"LUA_ERRERR", L"LUA_ERRFILE"};
    for (int status = 0; status < 8; ++status)
        EXPECT_STREQ(GetLuaStatusName(status), statuses[status]);
    const wchar_t* types[] = {L"LUA_TNONE",  L"LUA_TNIL",      L"LUA_TBOOLEAN",  L"LUA_TLIGHTUSERDATA",
                              L"LUA_TNUMBER", L"LUA_TSTRING",  L"LUA_TTABLE",    L"LUA_TFUNCTION",
                              L"LUA_TUSERDATA", L"LUA_TTHREAD", L"LUA_NUMTAGS"};
    for (int type = -1; type <= 9; ++type)
        EXPECT_STREQ(GetLuaTypeName(type), types[type + 1]);

    for (int outside : {-100, -1, 29, 1000})
        EXPECT_STREQ(GetADsTypeText(outside), L"");
    for (int outside : {-1, 8})
        EXPECT_STREQ(GetLuaStatusName(outside), L"");
    for (int outside : {-2, 10})
        EXPECT_STREQ(GetLuaTypeName(outside), L"");
}

TEST(QorConstants, RegisteredMessagesAndSystemValues)
{
    const UINT service = GetServiceStatusChangeMessage();
    const UINT installer = GetInstallerMessage();
    EXPECT_GE(service, 0xC000u);
    EXPECT_GE(installer, 0xC000u);
    EXPECT_NE(service, installer);
    EXPECT_EQ(service, ::RegisterWindowMessageW(L"WM_SERVICE_STATUS_CHANGE_MSG"));
    EXPECT_EQ(installer, ::RegisterWindowMessageW(L"WM_INSTALLER_MESSAGE"));

    EXPECT_GE(GetQorNumberOfProcessors(), 1u);
    const DWORD granularity = GetQorAllocationGranularity();
    EXPECT_GE(granularity, 4096u);
    EXPECT_EQ(granularity & (granularity - 1), 0u);
    EXPECT_TRUE(IsQorBackgroundModeAvailable());
}

// The settings folder and the environment are the test's own.
class PassPhraseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Save("QOR_APPDATA_DIR", m_savedAppData);
        Save(PROFILE_BIN_PASSPHRASE_VARIABLE, m_savedPhrase);
        ::setenv("QOR_APPDATA_DIR", m_folder.Path().c_str(), 1);
        ::unsetenv(PROFILE_BIN_PASSPHRASE_VARIABLE);
    }
    void TearDown() override
    {
        Restore("QOR_APPDATA_DIR", m_savedAppData);
        Restore(PROFILE_BIN_PASSPHRASE_VARIABLE, m_savedPhrase);
    }

    void WriteIniPhrase(const wchar_t* phrase)
    {
        std::filesystem::create_directories(m_folder.Path() / "Brantis Data");
        ASSERT_TRUE(::WritePrivateProfileStringW(PROFILE_BIN_PASSPHRASE_SECTION, PROFILE_BIN_PASSPHRASE_KEY, phrase,
                                                 GetProfileBinPassPhraseIniPath().GetString()));
    }

    qortest::TempFolder m_folder;

private:
    static void Save(const char* name, std::optional<std::string>& slot)
    {
        const char* value = std::getenv(name);
        if (value != nullptr)
            slot = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot)
    {
        if (slot)
            ::setenv(name, slot->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::optional<std::string> m_savedAppData;
    std::optional<std::string> m_savedPhrase;
};

TEST_F(PassPhraseTest, BuiltInValueIsTheDefault)
{
    const CStringA phrase = GetProfileBinPassPhrase();
    EXPECT_EQ(phrase, CStringA("pwrtqe&;uy#]{731bvkxfo+~+zzh58"));
    ASSERT_EQ(phrase.GetLength(), 30);
    for (int i = 0; i < phrase.GetLength(); ++i)
        EXPECT_TRUE(phrase[i] > 0x20 && phrase[i] < 0x7F) << i;
    EXPECT_EQ(GetProfileBinPassPhraseIniPath(),
              CString(m_folder.Wide().c_str()) + L"/Brantis Data/baselib.ini");
}

TEST_F(PassPhraseTest, IniKeyThenEnvironmentOverride)
{
    WriteIniPhrase(L"from the settings file");
    EXPECT_EQ(GetProfileBinPassPhrase(), CStringA("from the settings file"));

    ::setenv(PROFILE_BIN_PASSPHRASE_VARIABLE, "from the environment", 1);
    EXPECT_EQ(GetProfileBinPassPhrase(), CStringA("from the environment"));

    // Empty values count as not set.
    ::setenv(PROFILE_BIN_PASSPHRASE_VARIABLE, "", 1);
    EXPECT_EQ(GetProfileBinPassPhrase(), CStringA("from the settings file"));
    WriteIniPhrase(L"");
    EXPECT_EQ(GetProfileBinPassPhrase(), CStringA("pwrtqe&;uy#]{731bvkxfo+~+zzh58"));
}

}  // namespace
