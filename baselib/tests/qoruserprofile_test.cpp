// Account logons through PAM: a private service file in a temporary PAM
// configuration folder (pam_start_confdir) whose stack is pam_matrix, so
// logons succeed and fail for real without root or system configuration.
#include "baselib/security/qoruserprofile.h"

#include <glob.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "baselib/runtime/logwriter.h"
#include "baselib/security/ldapprofile.h"
#include "baselib/security/qorlogonsettings.h"
#include "testsupport/files.h"
#include "platform/textconv.h"
#include "testsupport/recordingsink.h"

namespace {

std::string Narrow(const CString& text)
{
    return platform::WideToUtf8(text.GetView());
}

std::string PamMatrixModule()
{
    glob_t found{};
    std::string path;
    if (::glob("/usr/lib/*/pam_wrapper/pam_matrix.so", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        path = found.gl_pathv[0];
    ::globfree(&found);
    return path;
}

std::string CurrentUserName()
{
    passwd* me = ::getpwuid(::geteuid());
    return me ? me->pw_name : std::string();
}

std::vector<std::string> EnvOf(const CQorUserProfile& profile)
{
    std::vector<std::string> env;
    for (char** p = profile.GetEnv(); p != nullptr && *p != nullptr; ++p)
        env.emplace_back(*p);
    return env;
}

class UserProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string module = PamMatrixModule();
        if (module.empty())
            GTEST_SKIP() << "pam_matrix (libpam-wrapper) is not installed";
        const std::string passdb = (m_folder.Path() / "passdb").string();
        m_me = CurrentUserName();
        qortest::WriteAll(m_folder.Path() / "passdb", "pamuser:pam-secret:qortest\n"
                                                      "diruser@corp.example:dir-secret:qortest\n"
                                                      "other:other-secret:elsewhere\n" +
                                                          m_me + ":me-secret:qortest\n");
        std::string stack;
        for (const char* type : {"auth", "account", "password", "session"})
            stack += std::string(type) + " required " + module + " passdb=" + passdb + "\n";
        qortest::WriteAll(m_folder.Path() / "qortest", stack);
        CQorLogonSettings settings;
        settings.m_strPamService = L"qortest";
        settings.m_strPamConfDir = CString(platform::Utf8ToWide(m_folder.Path().string()));
        CQorLogonSettings::Set(settings);
        m_sink.reset(new qortest::RecordingSink());
        m_log.SetWriterLog(m_sink.get());
    }
    void TearDown() override { CQorLogonSettings::Set(CQorLogonSettings()); }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> lines;
        for (const CBasicLogLine& line : m_sink->Lines())
            lines.push_back(Narrow(line.GetFormattedMessage()));
        return lines;
    }

    void ExpectNotLogged(const std::string& secret) const
    {
        for (const std::string& line : Messages())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    qortest::TempFolder m_folder;
    std::string m_me;
    boost::intrusive_ptr<qortest::RecordingSink> m_sink;
    CLogWriter m_log;
};

TEST_F(UserProfileTest, RightPasswordLogsOnWithoutProfile)
{
    CQorUserProfile profile(&m_log);
    const CQorError result = profile.Logon(L"pamuser", L"", L"pam-secret", true);
    ASSERT_TRUE(result.IsSuccess()) << Narrow(result.GetDisplayName());
    EXPECT_NE(profile.GetToken(), nullptr);
    EXPECT_TRUE(profile.IsLoggedOn());
    EXPECT_EQ(profile.GetEnv(), nullptr);
    EXPECT_FALSE(profile.HasUPD());
    EXPECT_TRUE(profile.GetUPD().IsEmpty());
    EXPECT_EQ(Narrow(profile.GetUserName()), "pamuser");
    const std::vector<std::string> lines = Messages();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Begin User(pamuser) Domain()");
    EXPECT_EQ(lines[1], "LogonUserW(pamuser, )");
    EXPECT_EQ(Narrow(m_sink->Lines()[0].GetSourceFunction()), "CQorUserProfile::Logon");
    EXPECT_EQ(m_sink->Lines()[0].GetLogLevel(), LOG_LEVEL_INFO);

    profile.Logoff();
    EXPECT_EQ(profile.GetToken(), nullptr);
    EXPECT_TRUE(profile.GetUserPassword().IsEmpty());
    EXPECT_TRUE(profile.GetUserName().IsEmpty());
}

TEST_F(UserProfileTest, FailuresAreLogonFailureAndKeepTheGivenValues)
{
    struct Case {
        const wchar_t* user;
        const wchar_t* password;
    };
    const Case cases[] = {
        {L"pamuser", L"wrong-secret"},
        {L"nobody-here", L"pam-secret"},
        {L"pamuser", L""},        // refused before PAM is asked
        {L"other", L"other-secret"},  // right password, but not allowed for this service
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.user));
        CQorUserProfile profile(&m_log);
        const CQorError result = profile.Logon(c.user, L"", c.password, false);
        EXPECT_TRUE(result.IsFailed());
        EXPECT_EQ(result.GetCode(), static_cast<LONG>(c.user == std::wstring(L"other") ? 0x8007052Fu : 0x8007052Eu))
            << Narrow(result.GetDisplayName());
        EXPECT_EQ(profile.GetToken(), nullptr);
        EXPECT_FALSE(profile.IsLoggedOn());
        EXPECT_EQ(profile.GetEnv(), nullptr);
        EXPECT_EQ(profile.GetUserName(), CString(c.user));
        EXPECT_EQ(profile.GetUserPassword(), CString(c.password));
        EXPECT_EQ(m_sink->Lines().back().GetLogLevel(), LOG_LEVEL_WARNING);
        EXPECT_EQ(Narrow(m_sink->Lines().back().GetFormattedMessage()).rfind("error (", 0), 0u);
    }
    ExpectNotLogged("wrong-secret");
    ExpectNotLogged("pam-secret");
    ExpectNotLogged("other-secret");
}

TEST_F(UserProfileTest, LocalhostSuffixMeansTheLocalComputerAndDomainsGoToPam)
{
    CQorUserProfile profile(&m_log);
    ASSERT_TRUE(profile.Logon(L"pamuser@LocalHost", L"CORP", L"pam-secret", true).IsSuccess());
    EXPECT_EQ(Narrow(profile.GetUserName()), "pamuser");
    EXPECT_EQ(Narrow(profile.GetUserDomain()), ".");
    const std::vector<std::string> lines = Messages();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Begin User(pamuser@LocalHost) Domain(CORP)");
    EXPECT_EQ(lines[1], "LogonUserW(pamuser, .)");

    // Another domain reaches PAM as user@domain.
    EXPECT_EQ(Narrow(CQorUserProfile::PamUserName(L"diruser", L"corp.example")), "diruser@corp.example");
    EXPECT_EQ(Narrow(CQorUserProfile::PamUserName(L"u", L".")), "u");
    EXPECT_EQ(Narrow(CQorUserProfile::PamUserName(L"u", L"localhost")), "u");
    EXPECT_TRUE(profile.Logon(L"diruser", L"corp.example", L"dir-secret", true).IsSuccess());
    EXPECT_TRUE(profile.Logon(L"diruser", L"", L"dir-secret", true).IsFailed());
}

TEST_F(UserProfileTest, ProfileOpensTheSessionAndBuildsTheEnvironment)
{
    if (m_me.empty())
        GTEST_SKIP() << "the current user has no name";
    passwd* me = ::getpwnam(m_me.c_str());
    ASSERT_NE(me, nullptr);
    const std::string home = me->pw_dir;
    {
        CQorUserProfile profile(&m_log);
        const CQorError result = profile.Logon(CString(platform::Utf8ToWide(m_me)), L".", L"me-secret", false);
        ASSERT_TRUE(result.IsSuccess()) << Narrow(result.GetDisplayName());
        EXPECT_TRUE(profile.HasUPD());
        EXPECT_EQ(Narrow(profile.GetUPD()), home);
        const std::vector<std::string> env = EnvOf(profile);
        auto has = [&env](const std::string& pair) {
            for (const std::string& e : env)
                if (e == pair)
                    return true;
            return false;
        };
        EXPECT_TRUE(has("USER=" + m_me));
        EXPECT_TRUE(has("LOGNAME=" + m_me));
        EXPECT_TRUE(has("HOME=" + home));
        // Set by the session module of the test stack.
        EXPECT_TRUE(has("HOMEDIR=/home/" + m_me));
        for (const std::string& e : env)
            EXPECT_EQ(e.find("me-secret"), std::string::npos);
        const std::vector<std::string> lines = Messages();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "LoadUserProfileW(" + m_me + ") OK"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "CreateEnvironmentBlock() OK"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "GetUserProfileDirectory() returned (" + home + ")"),
                  lines.end());

        // A second logon releases the first one before it starts.
        m_sink.reset(new qortest::RecordingSink());
        m_log.SetWriterLog(m_sink.get());
        ASSERT_TRUE(profile.Logon(L"pamuser", L"", L"pam-secret", false).IsSuccess());
        const std::vector<std::string> again = Messages();
        ASSERT_GE(again.size(), 3u);
        EXPECT_EQ(again[0], "DestroyEnvironmentBlock OK");
        EXPECT_EQ(again[1], "UnloadUserProfile() OK");
        EXPECT_EQ(again[2], "Begin User(pamuser) Domain()");
        // pamuser has no home on this computer: no profile directory.
        EXPECT_FALSE(profile.HasUPD());
        EXPECT_NE(profile.GetEnv(), nullptr);
    }
    ExpectNotLogged("me-secret");
    ExpectNotLogged("pam-secret");
}

TEST_F(UserProfileTest, LogoffOfAFreshProfileDoesNothing)
{
    CQorUserProfile profile(&m_log);
    profile.Logoff();
    EXPECT_TRUE(m_sink->Lines().empty());
    EXPECT_EQ(profile.GetToken(), nullptr);
}

TEST_F(UserProfileTest, CredentialCheckFallsBackToTheAccountLogon)
{
    CLDAPProfilesArray profiles;
    profiles.Add(CLDAPProfile(L"Directory", 1, L"127.0.0.1", 1, L"uid=__UID__", 128));
    int isDirectory = -1;
    EXPECT_TRUE(ValidateUserCredential(profiles, L"diruser@corp.example", L"dir-secret", isDirectory, &m_log)
                    .IsSuccess());
    EXPECT_EQ(isDirectory, 1);
    EXPECT_EQ(ValidateUserCredential(profiles, L"diruser@corp.example", L"bad", isDirectory, &m_log).GetCode(),
              static_cast<LONG>(0x8007052Eu));
    // "@": two empty parts and no profile of empty name: an account logon of
    // an empty user, which fails.
    isDirectory = -1;
    EXPECT_TRUE(ValidateUserCredential(profiles, L"@", L"x", isDirectory, &m_log).IsFailed());
    EXPECT_EQ(isDirectory, 1);
    // Without profiles every two-part account is an account logon (with profile).
    EXPECT_TRUE(ValidateUserCredential(L"pamuser@localhost", L"pam-secret", isDirectory, &m_log).IsSuccess());
    EXPECT_TRUE(ValidateUserCredential(L"diruser@corp.example", L"dir-secret", isDirectory, &m_log).IsSuccess());
    EXPECT_EQ(isDirectory, 1);
    EXPECT_TRUE(ValidateUserCredential(L"plain", L"x", isDirectory, &m_log).IsSuccess());
    EXPECT_EQ(isDirectory, 0);
    ExpectNotLogged("dir-secret");
}

}  // namespace
