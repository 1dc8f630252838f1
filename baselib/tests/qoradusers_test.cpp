// Directory users: CADUser, the search filter with its escaping, and
// FindUsers/SearchME against a real slapd on loopback whose schema carries
// the Active Directory attributes.
#include "baselib/security/qoradusers.h"

#include <gtest/gtest.h>
#include <ldap.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/security/qorerrordescriptionldap.h"
#include "baselib/security/qorldapconnection.h"
#include "baselib/security/qorlogonsettings.h"
#include "baselib/sysinfo/appversion.h"
#include "platform/textconv.h"
#include "platform/winerror.h"
#include "testsupport/recordingsink.h"
#include "testsupport/slapdserver.h"

namespace {

std::string Narrow(const CString& text)
{
    return platform::WideToUtf8(text.GetView());
}

CString Wide(const std::string& text)
{
    return CString(platform::Utf8ToWide(text));
}

TEST(ADUser, ADsPathAlsoStoresItsHostAsDomain)
{
    CADUser user;
    user.SetAt(L"adspath", L"LDAP://dc1.corp.example/CN=Jo,DC=corp");
    EXPECT_EQ(Narrow(user.GetValue(L"Domain")), "dc1.corp.example");
    EXPECT_EQ(Narrow(user.GetValue(L"adspath")), "LDAP://dc1.corp.example/CN=Jo,DC=corp");

    CADUser noSlashes;
    noSlashes.SetAt(L"ADsPath", L"CN=Jo,DC=corp");
    CADUser noEnd;
    noEnd.SetAt(L"ADsPath", L"LDAP://dc1.corp.example");
    CString value;
    EXPECT_FALSE(noSlashes.Lookup(L"Domain", value));
    EXPECT_FALSE(noEnd.Lookup(L"Domain", value));
    EXPECT_EQ(noEnd.GetCount(), 1);
}

TEST(ADUser, FormatArchiveAndCopy)
{
    CADUser user;
    user.SetAt(L"cn", L"J\u00f6");
    EXPECT_EQ(Narrow(user.Format()), "ADUserFields: \r\n\t [cn]: J\xc3\xb6\r\n\r\n");
    user.SetAt(L"mail", L"a@b;c@d");

    CSmartBuffer buffer;
    {
        CArchiveBuff ar(buffer, CArchive::store);
        ASSERT_TRUE(user.SerializeQor(ar).IsSuccess());
        ar.Close();
    }
    const unsigned char* bytes = buffer;
    ASSERT_GE(buffer.GetUsedSize(), 3);
    EXPECT_EQ(bytes[0], 0);  // version
    EXPECT_EQ(bytes[1], 2);  // MFC's 16-bit count
    EXPECT_EQ(bytes[2], 0);
    CADUser back;
    back.SetAt(L"stale", L"x");
    {
        CArchiveBuff ar(buffer, CArchive::load);
        ASSERT_TRUE(back.SerializeQor(ar).IsSuccess());
    }
    EXPECT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetValue(L"cn"), CString(L"J\u00f6"));
    EXPECT_EQ(Narrow(back.GetValue(L"mail")), "a@b;c@d");

    const CADUser copy(back);
    EXPECT_EQ(copy.Format(), back.Format());

    CSmartBuffer wrong;
    const unsigned char v1[] = {0x01, 0x00, 0x00};
    wrong.Write(v1, 3);
    CArchiveBuff ar(wrong, CArchive::load);
    EXPECT_EQ(Narrow(back.SerializeQor(ar).GetDisplayName()), "Unknown serialize version 1");
}

TEST(ADUsers, FilterHoldsTheEscapedTextTwice)
{
    const CString objects(L"(&(objectClass=user)(objectCategory=person))");
    EXPECT_EQ(Narrow(CQorADUsers::BuildFilter(L"", objects)), "(&(objectClass=user)(objectCategory=person))");
    EXPECT_EQ(Narrow(CQorADUsers::BuildFilter(L"jdoe", objects)),
              "(&(&(objectClass=user)(objectCategory=person))(|(cn=*jdoe*)(sAMAccountName=*jdoe*)))");
    EXPECT_EQ(Narrow(CQorADUsers::BuildFilter(L"*)(x=*", objects)),
              "(&(&(objectClass=user)(objectCategory=person))(|(cn=*\\2a\\29\\28x=\\2a*)"
              "(sAMAccountName=*\\2a\\29\\28x=\\2a*)))");
}

TEST(ADUsers, DataAndValuesOfEntries)
{
    CQorADUsers users;
    auto* user = new CADUser();
    user->SetAt(L"sAMAccountName", L"jdoe");
    user->SetAt(L"cn", L"John");
    user->SetAt(L"mail", L"ignored@x");
    users.Add(user);
    EXPECT_EQ(users.GetData(0), CString(L"cn=John\u00basAMAccountName=jdoe\u00ba"));
    EXPECT_TRUE(users.GetData(1).IsEmpty());
    EXPECT_TRUE(users.GetData(-1).IsEmpty());
    EXPECT_EQ(Narrow(users.GetValue(L"mail", 0)), "ignored@x");
    EXPECT_TRUE(users.GetValue(L"mail", 3).IsEmpty());
    EXPECT_TRUE(users.GetValue(L"none", 0).IsEmpty());
    users.Clear();
    EXPECT_EQ(users.GetSize(), 0);
}

// ------------------------------------------------------------ against slapd

class DirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qortest::SlapdServer& server = qortest::SlapdServer::Shared();
        if (!server.Available())
            GTEST_SKIP() << "no test directory: " << server.Reason();
        m_server = &server;
        m_settings.m_strDirectoryURI = Wide("ldaps://127.0.0.1:" + std::to_string(server.TlsPort()));
        m_settings.m_strLdapCACertFile = Wide(server.CAFile());
        m_settings.m_nLdapTimeoutSec = 10;
        CQorLogonSettings::Set(m_settings);
        m_sink.reset(new qortest::RecordingSink());
    }
    void TearDown() override { CQorLogonSettings::Set(CQorLogonSettings()); }

    std::set<std::string> Names(const CQorADUsers& users) const
    {
        std::set<std::string> names;
        for (INT_PTR i = 0; i < users.GetSize(); ++i)
            names.insert(Narrow(users.GetValue(L"sAMAccountName", static_cast<int>(i))));
        return names;
    }

    qortest::SlapdServer* m_server = nullptr;
    CQorLogonSettings m_settings;
    boost::intrusive_ptr<qortest::RecordingSink> m_sink;
};

TEST_F(DirectoryTest, VerboseSearchConvertsValuesByTheirSyntax)
{
    CQorADUsers users;
    CQorADData request(L"lic");
    const CQorError result = users.FindUsers(request, m_sink);
    ASSERT_TRUE(result.IsSuccess()) << Narrow(result.GetDisplayName());
    // "Alice's Printer" matches the text but is no user object.
    ASSERT_EQ(users.GetSize(), 1);
    const CADUser& alice = *users[0];
    EXPECT_EQ(Narrow(alice.GetValue(L"sAMAccountName")), "alice");
    EXPECT_EQ(Narrow(alice.GetValue(L"displayName")), "Alice E.");
    EXPECT_EQ(Narrow(alice.GetValue(L"mail")), "alice@example.com;a.example@example.com");
    EXPECT_EQ(Narrow(alice.GetValue(L"logonCount")), "4294967295");  // integer: unsigned 32-bit
    EXPECT_EQ(Narrow(alice.GetValue(L"accountExpires")), "-5");       // large integer: signed
    EXPECT_EQ(Narrow(alice.GetValue(L"whenCreated")), "UTC:2024-01-02 03:04:05");
    EXPECT_EQ(Narrow(alice.GetValue(L"objectGUID")), "{03020100-0504-0706-0809-0A0B0C0D0E0F}");
    CString value;
    EXPECT_FALSE(alice.Lookup(L"isCriticalSystemObject", value));  // Boolean: not stored
    EXPECT_FALSE(alice.Lookup(L"userPassword", value));
    const std::string dn = "uid=alice,ou=people,dc=example,dc=com";
    const std::string host = "127.0.0.1:" + std::to_string(m_server->TlsPort());
    EXPECT_EQ(Narrow(alice.GetValue(L"distinguishedName")), dn);
    EXPECT_EQ(Narrow(alice.GetValue(L"name")), "alice");
    EXPECT_EQ(Narrow(alice.GetValue(L"ADsPath")), "LDAP://" + host + "/" + dn);
    EXPECT_EQ(Narrow(alice.GetValue(L"Domain")), host);
    EXPECT_TRUE(request.GetError().IsEmpty());
}

TEST_F(DirectoryTest, BriefSearchKeepsNameAndDistinguishedNameOnly)
{
    CQorADUsers users;
    CQorADData request(L"bob");
    request.SetVerbose(0);
    ASSERT_TRUE(users.FindUsers(request, m_sink).IsSuccess());
    ASSERT_EQ(users.GetSize(), 1);
    EXPECT_EQ(users[0]->GetCount(), 2);
    EXPECT_EQ(Narrow(users[0]->GetValue(L"distinguishedName")), "uid=bob,ou=people,dc=example,dc=com");
    EXPECT_EQ(Narrow(users[0]->GetValue(L"name")), "bob");
}

TEST_F(DirectoryTest, SearchTextIsEscapedAndAnEmptyTextFindsEveryUserPastTheSizeLimit)
{
    struct Case {
        const wchar_t* text;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {L"*", {"carol"}},        // a literal asterisk, not "everything"
        {L"(Star)", {"carol"}},   // parentheses match themselves
        {L"dave,jr", {}},
        {L"Junior", {"davejr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        CQorADUsers users;
        CQorADData request(c.text);
        const CQorError result = users.FindUsers(request, m_sink);
        EXPECT_EQ(Names(users), c.names);
        EXPECT_EQ(result.IsSuccess(), !c.names.empty()) << Narrow(result.GetDisplayName());
    }

    CQorADUsers all;
    CQorADData everything;
    ASSERT_TRUE(all.FindUsers(everything, m_sink).IsSuccess());
    std::set<std::string> expected = {"alice", "bob", "carol", "davejr"};
    if (!m_server->CurrentUser().empty())
        expected.insert(m_server->CurrentUser());
    // The server stops plain searches after 2 entries; paging gets them all.
    EXPECT_EQ(Names(all), expected);
}

TEST_F(DirectoryTest, NothingFoundTellsTheRequestAndTheLog)
{
    CQorADUsers users;
    CQorADData request(L"*)(objectClass=*");
    const CQorError result = users.FindUsers(request, m_sink);
    EXPECT_EQ(Narrow(result.GetDisplayName()), "User object cannot be found!");
    EXPECT_EQ(Narrow(request.GetError()), "FindUsers() - User object cannot be found.");
    ASSERT_FALSE(m_sink->Lines().empty());
    EXPECT_EQ(Narrow(m_sink->Lines().back().GetFormattedMessage()), "FindUsers() - User object cannot be found.");
    EXPECT_EQ(Narrow(m_sink->Lines().back().GetSourceFunction()), "CQorADUsers::FindUsers");
    EXPECT_EQ(m_sink->Lines().back().GetLogLevel(), LOG_LEVEL_ERROR);

    CQorADData tooLong(CString(L'x', 300));
    EXPECT_EQ(users.FindUsers(tooLong, m_sink), CQorError(E_INVALIDARG));
}

TEST_F(DirectoryTest, BindsWithTheRequestCredentials)
{
    CQorADUsers users;
    CQorADData request(L"carol");
    request.SetUserName(L"uid=bob,ou=people,dc=example,dc=com");
    request.SetPassword(L"bobpw");
    const CQorError ok = users.FindUsers(request, m_sink);
    EXPECT_TRUE(ok.IsSuccess()) << Narrow(ok.GetDisplayName());
    EXPECT_EQ(Names(users), (std::set<std::string>{"carol"}));

    for (const wchar_t* password : {L"bad-secret", L""}) {
        request.SetPassword(password);
        const CQorError failed = users.FindUsers(request, m_sink);
        EXPECT_EQ(LdapNumberOf(failed), 49u);
        EXPECT_EQ(users.GetSize(), 0);
        EXPECT_EQ(Narrow(m_sink->Lines().back().GetFormattedMessage()),
                  "Cannot bind to LDAP://rootDSE. Error: 'LDAP err 0x31, 'Invalid credentials''");
    }
    for (const CBasicLogLine& line : m_sink->Lines())
        EXPECT_EQ(Narrow(line.GetFormattedMessage()).find("secret"), std::string::npos);
}

TEST_F(DirectoryTest, SearchRootComesFromTheSettingOrTheServer)
{
    CQorLogonSettings settings = m_settings;
    settings.m_strDirectoryBaseDN = L"ou=nowhere,dc=example,dc=com";
    CQorLogonSettings::Set(settings);
    CQorADUsers users;
    CQorADData request(L"alice");
    EXPECT_EQ(LdapNumberOf(users.FindUsers(request, m_sink)), static_cast<ULONG>(LDAP_NO_SUCH_OBJECT));

    settings.m_strDirectoryBaseDN = L"ou=people,dc=example,dc=com";
    CQorLogonSettings::Set(settings);
    EXPECT_TRUE(users.FindUsers(request, m_sink).IsSuccess());

    settings.m_strDirectoryURI = L"ldaps://127.0.0.1:1";
    CQorLogonSettings::Set(settings);
    EXPECT_EQ(LdapNumberOf(users.FindUsers(request, m_sink)), 0x51u);
    EXPECT_EQ(Narrow(m_sink->Lines().back().GetFormattedMessage()).rfind("Cannot bind to LDAP://rootDSE.", 0), 0u);
}

TEST_F(DirectoryTest, SearchMeFindsTheProgramUserAndMergesIntoTheEntry)
{
    if (m_server->CurrentUser().empty())
        GTEST_SKIP() << "the current user has no name";
    const CString me = CCurrentAppVersion::GetInstance().GetCurrentUser();
    if (Narrow(me) != m_server->CurrentUser())
        GTEST_SKIP() << "the program's user name differs from the login name";
    CQorADUsers users;
    CADUser entry;
    entry.SetAt(L"kept", L"1");
    const CQorError result = users.SearchME(L"", L"", entry, m_sink);
    ASSERT_TRUE(result.IsSuccess()) << Narrow(result.GetDisplayName());
    EXPECT_EQ(Narrow(entry.GetValue(L"sAMAccountName")), m_server->CurrentUser());
    EXPECT_EQ(Narrow(entry.GetValue(L"kept")), "1");

    CADUser untouched;
    untouched.SetAt(L"kept", L"2");
    EXPECT_TRUE(users.SearchME(L"nobody-at-all@example.com", L"", untouched, m_sink).IsFailed());
    EXPECT_EQ(untouched.GetCount(), 1);
}

TEST_F(DirectoryTest, PagedSearchCollectsEveryPage)
{
    CQorLdapConnection connection(m_settings);
    ASSERT_EQ(connection.Initialize("ldap://127.0.0.1:" + std::to_string(m_server->Port())), LDAP_SUCCESS);
    ASSERT_EQ(connection.SetProtocolVersion(), LDAP_SUCCESS);
    ASSERT_EQ(connection.SetSecurityOptions(), LDAP_SUCCESS);
    CString failedCall;
    ASSERT_EQ(connection.Connect(false, failedCall), LDAP_SUCCESS) << Narrow(failedCall);
    EXPECT_TRUE(connection.IsTLS());  // StartTLS
    for (const int pageSize : {0, 1, 2, 500}) {
        SCOPED_TRACE(pageSize);
        int count = 0;
        const int rc = connection.Search(qortest::SlapdServer::PeopleDN(), LDAP_SCOPE_ONELEVEL, "(objectClass=user)",
                                         {"uid"}, pageSize, [&count](LDAPMessage*) { ++count; });
        if (pageSize == 0) {
            EXPECT_EQ(rc, LDAP_SIZELIMIT_EXCEEDED);
            EXPECT_EQ(count, 2);
        } else {
            EXPECT_EQ(rc, LDAP_SUCCESS);
            EXPECT_GE(count, 4);
        }
    }
}

}  // namespace
