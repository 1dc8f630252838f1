// LDAP profiles, their archive form, the LDAP error description, and the
// credential checks against a real slapd on loopback (ldaps and StartTLS with
// a test CA).
#include "baselib/security/ldapprofile.h"

#include <gtest/gtest.h>
#include <ldap.h>

#include <string>
#include <vector>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/security/qorldapconnection.h"
#include "baselib/security/qorlogonsettings.h"
#include "platform/textconv.h"
#include "testsupport/recordingsink.h"
#include "testsupport/slapdserver.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Used(const CSmartBuffer& b)
{
    const unsigned char* p = b;
    return p ? Bytes(p + b.GetReadPointer(), p + b.GetUsedSize()) : Bytes();
}

boost::intrusive_ptr<CSmartBuffer> BufferOf(const Bytes& bytes)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer());
    if (!bytes.empty())
        buffer->Write(bytes.data(), static_cast<int>(bytes.size()));
    return buffer;
}

std::string Narrow(const CString& text)
{
    return platform::WideToUtf8(text.GetView());
}

// A one-character wide archive string.
void AppendChar(Bytes& b, char c)
{
    b.insert(b.end(), {0xFF, 0xFE, 0xFF, 0x01, static_cast<unsigned char>(c), 0x00});
}

TEST(LdapErrorDescription, DisplaysNumberAndTextAndIsSuccessOnlyForZero)
{
    const CQorError invalid = LDAP_ERROR(49);
    EXPECT_EQ(invalid.GetCode(), static_cast<LONG>(0xA0C80213u));
    EXPECT_TRUE(invalid.IsFailed());
    EXPECT_EQ(Narrow(invalid.GetDisplayName()), "LDAP err 0x31, 'Invalid credentials'");
    EXPECT_TRUE(LDAP_ERROR(0).IsSuccess());
    // Client-side failures carry the Windows numbers and OpenLDAP's texts.
    EXPECT_EQ(LdapNumberFromOpenLdap(LDAP_SERVER_DOWN), 0x51u);
    EXPECT_EQ(LdapNumberFromOpenLdap(LDAP_CONNECT_ERROR), 0x5bu);
    EXPECT_EQ(Narrow(LDAP_ERROR(0x51).GetDisplayName()), "LDAP err 0x51, 'Can't contact LDAP server'");
    EXPECT_TRUE(LDAP_ERROR(49) == LDAP_ERROR(49));
    EXPECT_FALSE(LDAP_ERROR(49) == LDAP_ERROR(50));
    EXPECT_EQ(LdapNumberOf(LDAP_ERROR(32)), 32u);
    EXPECT_EQ(LdapNumberOf(CQorError(L"text")), 0u);
}

TEST(LdapProfile, ArchiveFormIsVersionOneWithTheTypeAfterThePrincipal)
{
    CLDAPProfilesArray list;
    list.Add(CLDAPProfile(L"P", 1, L"h", 636, L"x", 1158));
    const auto buffer = list.SaveLDAPProfiles();
    ASSERT_TRUE(buffer);
    Bytes expected = {0x00, 0x01, 0x00, 0x00, 0x00, 0x01};
    AppendChar(expected, 'P');
    expected.insert(expected.end(), {0x01, 0x00, 0x00, 0x00});
    AppendChar(expected, 'h');
    expected.insert(expected.end(), {0x7C, 0x02});
    AppendChar(expected, 'x');
    expected.insert(expected.end(), {0x86, 0x04, 0x00, 0x00});
    EXPECT_EQ(Used(*buffer), expected);

    CLDAPProfilesArray back;
    EXPECT_TRUE(back.LoadLDAPProfiles(buffer.get()));
    EXPECT_TRUE(back == list);
    EXPECT_EQ(buffer->GetReadPointer(), buffer->GetUsedSize());
}

TEST(LdapProfile, VersionZeroProfileReadsAsSimpleBindAndIsWrittenAsVersionOne)
{
    Bytes v0 = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
    AppendChar(v0, 'P');
    v0.insert(v0.end(), {0x00, 0x00, 0x00, 0x00});
    AppendChar(v0, 'h');
    v0.insert(v0.end(), {0x85, 0x01});
    AppendChar(v0, 'x');
    CLDAPProfilesArray list;
    ASSERT_TRUE(list.LoadLDAPProfiles(BufferOf(v0).get()));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].GetAuthType(), 128);
    EXPECT_EQ(list[0].GetLDAPPort(), 389);
    const auto saved = list.SaveLDAPProfiles();
    const Bytes bytes = Used(*saved);
    ASSERT_EQ(bytes.size(), v0.size() + 4);
    EXPECT_EQ(bytes[5], 1);  // the profile's version
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0x80, 0, 0, 0}));
}

TEST(LdapProfile, LoadFailuresLeaveAnEmptyList)
{
    struct Case {
        const char* name;
        Bytes bytes;
        const char* text;  // expected error text, null = any
    };
    Bytes badProfile = {0x00, 0x02, 0x00, 0x00, 0x00, 0x01};
    AppendChar(badProfile, 'P');
    badProfile.insert(badProfile.end(), {0, 0, 0, 0});
    AppendChar(badProfile, 'h');
    badProfile.insert(badProfile.end(), {0x85, 0x01});
    AppendChar(badProfile, 'x');
    badProfile.insert(badProfile.end(), {0x80, 0, 0, 0, 0x02});  // second profile: version 2
    const std::vector<Case> cases = {
        {"count 1001", {0x00, 0xE9, 0x03, 0x00, 0x00}, "Too many profiles: 1001"},
        {"negative count", {0x00, 0xFF, 0xFF, 0xFF, 0xFF}, "Too many profiles: -1"},
        {"list version 1", {0x01, 0x00, 0x00, 0x00, 0x00}, "Unknown serialize version 1"},
        {"profile version 2", badProfile, "Unknown serialize version 2"},
        {"cut short", {0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0xFF}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLDAPProfilesArray list;
        list.Add(CLDAPProfile());
        EXPECT_FALSE(list.LoadLDAPProfiles(BufferOf(c.bytes).get()));
        EXPECT_EQ(list.GetCount(), 0);

        CLDAPProfilesArray direct;
        auto buffer = BufferOf(c.bytes);
        CArchiveBuff ar(buffer, CArchive::load);
        const CQorError error = direct.SerializeQor(ar);
        EXPECT_TRUE(error.IsFailed());
        if (c.text) {
            EXPECT_EQ(Narrow(error.GetDisplayName()), c.text);
        }
        EXPECT_EQ(direct.GetCount(), 0);
    }
}

TEST(LdapProfile, ThousandProfilesLoadAndNullBufferGivesEmptyList)
{
    CLDAPProfilesArray many;
    for (int i = 0; i < 1000; ++i) {
        CString name;
        name.Format(L"p%d", i);
        many.Add(CLDAPProfile(name, i % 2, L"server", 389, L"uid=__UID__", 128));
    }
    CLDAPProfilesArray back;
    EXPECT_TRUE(back.LoadLDAPProfiles(many.SaveLDAPProfiles().get()));
    EXPECT_EQ(back.GetCount(), 1000);
    EXPECT_TRUE(back.LoadLDAPProfiles(nullptr));
    EXPECT_EQ(back.GetCount(), 0);
}

TEST(LdapProfile, NamesMatchIgnoringCaseButEqualityKeepsCase)
{
    CLDAPProfilesArray list;
    list.Add(CLDAPProfile(L"Corp", 0, L"a", 389, L"", 128));
    list.Add(CLDAPProfile(L"Other", 0, L"b", 389, L"", 128));
    CLDAPProfile found;
    EXPECT_TRUE(list.Find(L"CORP", found));
    EXPECT_EQ(found.GetLDAPServer(), CString(L"a"));
    EXPECT_FALSE(list.Find(L"none", found));
    EXPECT_FALSE(CLDAPProfile(L"Corp", 0, L"a", 389, L"", 128) == CLDAPProfile(L"corp", 0, L"a", 389, L"", 128));
    CLDAPProfilesArray copy(list);
    EXPECT_TRUE(copy == list);
    EXPECT_TRUE(copy.RemoveByName(L"other"));
    EXPECT_FALSE(copy.RemoveByName(L"other"));
    EXPECT_FALSE(copy == list);
    EXPECT_EQ(copy.GetCount(), 1);
}

TEST(LdapProfile, BindNameEscapesTheUserInDistinguishedNamesOnly)
{
    const CLDAPProfile dn(L"p", 0, L"dc1.corp.example", 389, L"uid=__UID__,ou=people,dc=example,dc=com", 128);
    EXPECT_EQ(Narrow(dn.GetBindName(L"a,b+c")), "uid=a\\,b\\+c,ou=people,dc=example,dc=com");
    const CLDAPProfile upn(L"p", 0, L"dc1", 389, L"__UID__@corp.example", 128);
    EXPECT_EQ(Narrow(upn.GetBindName(L"a+b")), "a+b@corp.example");
    const CLDAPProfile negotiate(L"p", 0, L"corp.example:3269 other", 389, L"ignored", 1158);
    EXPECT_EQ(Narrow(negotiate.GetBindName(L"jdoe")), "jdoe@corp.example");
    EXPECT_EQ(Narrow(negotiate.GetBindName(L"CORP\\jdoe")), "CORP\\jdoe");
}

TEST(LdapEscaping, FilterAndDistinguishedNameValues)
{
    struct Case {
        const wchar_t* in;
        const char* filter;
        const char* dn;
    };
    const Case cases[] = {
        {L"plain", "plain", "plain"},
        {L"*)(uid=*", "\\2a\\29\\28uid=\\2a", "*)(uid\\=*"},
        {L"a\\b", "a\\5cb", "a\\\\b"},
        {L"#lead and trail ", "#lead and trail ", "\\#lead and trail\\ "},
        {L" x", " x", "\\ x"},
        {L"\"q\";<>", "\"q\";<>", "\\\"q\\\"\\;\\<\\>"},
        {L"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(Narrow(LdapEscapeFilterValue(c.in)), c.filter);
        EXPECT_EQ(Narrow(LdapEscapeDNValue(c.in)), c.dn);
    }
    EXPECT_EQ(Narrow(LdapEscapeFilterValue(CString(L"a\0b", 3))), "a\\00b");
}

TEST(LdapEscaping, ServerTextBecomesUrisAndRejectsForeignCharacters)
{
    EXPECT_EQ(LdapServerUris(L"dc1.example.com", 389, false), "ldap://dc1.example.com:389");
    EXPECT_EQ(LdapServerUris(L"a b:1636", 636, true), "ldaps://a:636 ldaps://b:1636");
    EXPECT_EQ(LdapServerUris(L"::1", 389, false), "ldap://[::1]:389");
    EXPECT_EQ(LdapServerUris(L"[::1]:10389", 389, false), "ldap://[::1]:10389");
    EXPECT_EQ(LdapServerUris(L"evil/dc=x??sub", 389, false), "");
    EXPECT_EQ(LdapServerUris(L"a@b", 389, false), "");
}

// ------------------------------------------------------------ against slapd

class LdapBindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qortest::SlapdServer& server = qortest::SlapdServer::Shared();
        if (!server.Available())
            GTEST_SKIP() << "no test directory: " << server.Reason();
        m_server = &server;
        CQorLogonSettings settings;
        settings.m_strLdapCACertFile = CString(platform::Utf8ToWide(server.CAFile()));
        settings.m_nLdapTimeoutSec = 10;
        CQorLogonSettings::Set(settings);
        m_sink.reset(new qortest::RecordingSink());
        m_log.SetWriterLog(m_sink.get());
    }
    void TearDown() override { CQorLogonSettings::Set(CQorLogonSettings()); }

    CLDAPProfile Profile(bool ssl, const wchar_t* host = L"127.0.0.1") const
    {
        return CLDAPProfile(L"Corp", ssl ? 1 : 0, host,
                            static_cast<USHORT>(ssl ? m_server->TlsPort() : m_server->Port()),
                            L"uid=__UID__,ou=people,dc=example,dc=com", 128);
    }

    void ExpectNoPasswordLogged(const char* password) const
    {
        for (const CBasicLogLine& line : m_sink->Lines()) {
            EXPECT_EQ(Narrow(line.GetFormattedMessage()).find(password), std::string::npos)
                << Narrow(line.GetFormattedMessage());
        }
    }

    qortest::SlapdServer* m_server = nullptr;
    boost::intrusive_ptr<qortest::RecordingSink> m_sink;
    CLogWriter m_log;
};

TEST_F(LdapBindTest, GoodPasswordBindsOverLdapsAndStartTls)
{
    for (const bool ssl : {true, false}) {
        SCOPED_TRACE(ssl ? "ldaps" : "StartTLS");
        const CQorError result = LDAPBind(L"alice", L"alicepw", Profile(ssl), &m_log);
        EXPECT_TRUE(result.IsSuccess()) << Narrow(result.GetDisplayName());
        EXPECT_EQ(LdapNumberOf(result), 0u);
    }
    EXPECT_TRUE(m_sink->Lines().empty());
}

TEST_F(LdapBindTest, WrongAndEmptyPasswordsAreInvalidCredentials)
{
    const CQorError wrong = LDAPBind(L"alice", L"wrong-secret", Profile(true), &m_log);
    EXPECT_EQ(LdapNumberOf(wrong), 49u);
    ASSERT_FALSE(m_sink->Lines().empty());
    EXPECT_EQ(Narrow(m_sink->Lines().back().GetFormattedMessage()),
              "ldap_bind_sW() or ldap_simple_bind_sW() err: LDAP err 0x31, 'Invalid credentials'");
    EXPECT_EQ(Narrow(m_sink->Lines().back().GetSourceFunction()), "LDAPBind");
    ExpectNoPasswordLogged("wrong-secret");

    // An empty password never reaches the server (which would take it as an
    // anonymous bind): a profile whose server is down still answers 49.
    CLDAPProfile down = Profile(true);
    down.SetLDAPPort(1);
    EXPECT_EQ(LdapNumberOf(LDAPBind(L"alice", L"", Profile(true), &m_log)), 49u);
    EXPECT_EQ(LdapNumberOf(LDAPBind(L"alice", L"", down, &m_log)), 49u);
    // Nor does an empty user name, which is not even logged.
    const size_t lines = m_sink->Lines().size();
    EXPECT_EQ(LdapNumberOf(LDAPBind(L"", L"x", down, &m_log)), 49u);
    EXPECT_EQ(m_sink->Lines().size(), lines);
}

TEST_F(LdapBindTest, UserNameIsEscapedIntoThePrincipal)
{
    // Unescaped, "uid=dave,jr,ou=people,..." names no entry.
    const CQorError result = LDAPBind(L"dave,jr", L"davepw", Profile(true), &m_log);
    EXPECT_TRUE(result.IsSuccess()) << Narrow(result.GetDisplayName());
}

TEST_F(LdapBindTest, CertificateForAnotherHostOrFromAnUnknownCAIsRefused)
{
    const CQorError mismatch = LDAPBind(L"alice", L"alicepw", Profile(true, L"127.0.0.2"), &m_log);
    EXPECT_TRUE(mismatch.IsFailed());
    EXPECT_NE(LdapNumberOf(mismatch), 49u);
    EXPECT_NE(LdapNumberOf(mismatch), 0u);
    // Refused in the TLS handshake, before any bind.
    ASSERT_FALSE(m_sink->Lines().empty());
    EXPECT_EQ(Narrow(m_sink->Lines().back().GetFormattedMessage()).rfind("ldap_connect() err:", 0), 0u)
        << Narrow(m_sink->Lines().back().GetFormattedMessage());

    CQorLogonSettings settings;
    settings.m_strLdapCACertFile = CString(platform::Utf8ToWide(m_server->OtherCAFile()));
    CQorLogonSettings::Set(settings);
    EXPECT_TRUE(LDAPBind(L"alice", L"alicepw", Profile(true), &m_log).IsFailed());
    ExpectNoPasswordLogged("alicepw");
}

TEST_F(LdapBindTest, PlainBindOnlyWhenStartTlsFailsAndTheSettingAllowsIt)
{
    CQorLogonSettings settings;  // StartTLS cannot succeed: the server's CA is not trusted
    settings.m_strLdapCACertFile = CString(platform::Utf8ToWide(m_server->OtherCAFile()));
    CQorLogonSettings::Set(settings);
    const CQorError refused = LDAPBind(L"alice", L"alicepw", Profile(false), &m_log);
    EXPECT_TRUE(refused.IsFailed());
    bool named = false;
    for (const CBasicLogLine& line : m_sink->Lines())
        named = named || Narrow(line.GetFormattedMessage()).rfind("ldap_start_tls_s() err:", 0) == 0;
    EXPECT_TRUE(named);

    settings.m_bLdapAllowPlainBind = TRUE;
    CQorLogonSettings::Set(settings);
    const CQorError plain = LDAPBind(L"alice", L"alicepw", Profile(false), &m_log);
    EXPECT_TRUE(plain.IsSuccess()) << Narrow(plain.GetDisplayName());
    ExpectNoPasswordLogged("alicepw");
}

TEST_F(LdapBindTest, UnreachableServerAndBadServerText)
{
    CLDAPProfile down = Profile(false);
    down.SetLDAPPort(1);
    EXPECT_EQ(LdapNumberOf(LDAPBind(L"alice", L"alicepw", down, &m_log)), 0x51u);
    ASSERT_FALSE(m_sink->Lines().empty());
    EXPECT_EQ(Narrow(m_sink->Lines().back().GetFormattedMessage()).rfind("ldap_connect() err: LDAP err 0x51", 0), 0u);

    CLDAPProfile bad = Profile(false, L"127.0.0.1/??base");
    EXPECT_EQ(LdapNumberOf(LDAPBind(L"alice", L"alicepw", bad, &m_log)), 0x59u);
    EXPECT_EQ(Narrow(m_sink->Lines().back().GetFormattedMessage()).rfind("ldap_initW(127.0.0.1/??base,", 0), 0u);
}

TEST_F(LdapBindTest, ValidateUserCredentialChoosesTheProfileByDomain)
{
    CLDAPProfilesArray profiles;
    profiles.Add(Profile(true));
    int isDirectory = -1;
    EXPECT_TRUE(ValidateUserCredential(profiles, L"alice@CORP", L"alicepw", isDirectory, &m_log).IsSuccess());
    EXPECT_EQ(isDirectory, 1);
    EXPECT_EQ(LdapNumberOf(ValidateUserCredential(profiles, L"alice@corp", L"bad", isDirectory, &m_log)), 49u);
    EXPECT_EQ(isDirectory, 1);

    // Not two parts: not a directory account, nothing is checked.
    for (const wchar_t* account : {L"alice", L"a@b@c", L""}) {
        isDirectory = -1;
        EXPECT_TRUE(ValidateUserCredential(profiles, account, L"bad", isDirectory, &m_log).IsSuccess());
        EXPECT_EQ(isDirectory, 0);
    }

    // "@" with a profile of empty name: LDAPBind with an empty user.
    CLDAPProfilesArray unnamed;
    CLDAPProfile empty = Profile(true);
    empty.SetProfileName(L"");
    unnamed.Add(empty);
    isDirectory = -1;
    EXPECT_EQ(LdapNumberOf(ValidateUserCredential(unnamed, L"@", L"x", isDirectory, &m_log)), 49u);
    EXPECT_EQ(isDirectory, 1);
}

}  // namespace
