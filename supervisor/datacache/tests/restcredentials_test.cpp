// The REST credentials: the typed password while the secret is its hash,
// the server's secret once it handed one out, UTF-8 names, one line of
// base64 however long, and when log-on data count as complete.
#include <gtest/gtest.h>

#include "baselib/security/sslhelpers.h"
#include "supervisor/datacache/restcredentials.h"

namespace {

std::string Decoded(const std::string& base64)
{
    return base64_decodestring(base64);
}

TEST(RestCredentials, PasswordUntilTheServerGivesASecret)
{
    CRestCredentials credentials;
    credentials.SetUserName(L"Zoë");
    credentials.SetRestPassword(L"secret");
    EXPECT_EQ(Decoded(credentials.GetRestBasicAuth()), "Zo\xc3\xab:secret");
    credentials.SetServerSecret("c2VydmVyLWdpdmVu");
    EXPECT_EQ(Decoded(credentials.GetRestBasicAuth()), "Zo\xc3\xab:c2VydmVyLWdpdmVu");
    credentials.SetRestPassword(L"");
    EXPECT_EQ(Decoded(credentials.GetRestBasicAuth()), "Zo\xc3\xab:");

    credentials.SetRestPassword(CString(L'x', 80));
    const std::string longOne = credentials.GetRestBasicAuth();
    EXPECT_EQ(longOne.find('\n'), std::string::npos);
    EXPECT_EQ(longOne.find('\r'), std::string::npos);
    EXPECT_EQ(longOne.size() % 4, 0u);
}

TEST(RestCredentials, LoginDataAreCompleteWithANameAndAPasswordOrSecret)
{
    CRestCredentials credentials;
    credentials.SetUserName(L"SUP1");
    credentials.SetServerSecret("given");
    EXPECT_EQ(credentials.HasLoginCredentials(), 0);  // not logged in
    credentials.SetLoggedIn(true);
    EXPECT_EQ(credentials.HasLoginCredentials(), 1);  // no password, a secret
    credentials.SetUserName(L"");
    EXPECT_EQ(credentials.HasLoginCredentials(), 0);
    credentials.SetUserName(L"SUP1");
    credentials.SetLoggedIn(false);
    credentials.SetCommandLineLogin(true);
    EXPECT_EQ(credentials.HasLoginCredentials(), 1);
}

}  // namespace
