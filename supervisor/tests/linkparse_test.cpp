// The texts of the server's log-on messages as the supervisor reads them:
// the database connection string (159), the log-on answer (40) and the
// log-on data (237).
#include <gtest/gtest.h>

#include "baselib/security/qorcipher.h"
#include "netlink/protocol/socksettings.h"
#include "platform/textconv.h"
#include "sharedcore/framework/zunkeys.h"
#include "supervisor/shell/connectsocket.h"

namespace {

CString Encrypt(const QOR_KEY_ENC<8>& key, const char* plain)
{
    CStringA hex;
    EXPECT_TRUE(QorEncryptDataStrDES(key.key, CStringA(plain), hex));
    return CString(platform::Utf8ToWide(hex.GetString()).c_str());
}

TEST(SupervisorLinkTexts, DatabaseConnectionStringPlainEncryptedAndOracle)
{
    CDBConnectStringInfo info;
    ASSERT_TRUE(QorParseDBConnectString(
        L"0|DRIVER={MariaDB};SERVER=localhost;DATABASE=ccdemo;UID=root|0|Db-Secret-7x|8|0|0|11556|0|2|239.1.2.3|77",
        info));
    EXPECT_STREQ(info.m_strConnect.GetString(), L"DRIVER={MariaDB};SERVER=localhost;DATABASE=ccdemo;UID=root;");
    EXPECT_STREQ(info.m_strUser.GetString(), L"root");
    EXPECT_STREQ(info.m_strPassword.GetString(), L"Db-Secret-7");
    EXPECT_EQ(info.m_nDBType, 8);
    EXPECT_EQ(info.m_nBroadcastPort, 11556);
    EXPECT_EQ(info.m_nNetType, 2);
    EXPECT_STREQ(info.m_strMulticast.GetString(), L"239.1.2.3");
    EXPECT_EQ(info.m_dwLast, 77u);
    EXPECT_TRUE(info.m_strSchema.IsEmpty());

    // A password field of one character is an empty password.
    ASSERT_TRUE(QorParseDBConnectString(L"0|DSN=x|0|x|8|0|0|1|0|2|g|0", info));
    EXPECT_TRUE(info.m_strPassword.IsEmpty());

    // Encrypted when it holds no bar.
    ASSERT_TRUE(QorParseDBConnectString(Encrypt(DBSTRING_ENCRYPT_KEY, "0|DSN=enc|0|pwx|8|0|0|9|0|1|g|5"), info));
    EXPECT_STREQ(info.m_strConnect.GetString(), L"DSN=enc;");
    EXPECT_STREQ(info.m_strPassword.GetString(), L"pw");
    EXPECT_EQ(info.m_nBroadcastPort, 9);

    // The Oracle form carries the schema at 5 and needs 13 fields.
    ASSERT_TRUE(QorParseDBConnectString(L"0|DSN=o|0|pwx|6|SCHEMA1|0|0|11556|0|1|g|3", info));
    EXPECT_STREQ(info.m_strSchema.GetString(), L"SCHEMA1");
    EXPECT_EQ(info.m_nBroadcastPort, 11556);
    EXPECT_EQ(info.m_nNetType, 1);
    EXPECT_EQ(info.m_dwLast, 3u);
    EXPECT_FALSE(QorParseDBConnectString(L"0|DSN=o|0|pwx|6|SCHEMA1|0|0|11556|0|1|g", info));

    // Too few fields, or a text that does not decrypt.
    EXPECT_FALSE(QorParseDBConnectString(L"0|DSN=x|0|x|8|0|0|1|0|2|g", info));
    EXPECT_FALSE(QorParseDBConnectString(L"0123abcd", info));
    EXPECT_FALSE(QorParseDBConnectString(L"", info));
}

TEST(SupervisorLinkTexts, ServerFlagsReadOnlyTheFieldsPresent)
{
    CServerFlags flags;
    QorParseServerFlags(L"1|0|0|0||0|4294967295", flags);
    EXPECT_EQ(flags.m_nFieldCount, 7);
    EXPECT_TRUE(flags.m_strUpdateHost.IsEmpty()) << "an address of fewer than two characters is empty";
    EXPECT_FALSE(flags.m_bHasRights);

    QorParseServerFlags(L"1|0|0|0||\"10.0.0.5 \"", flags);
    EXPECT_STREQ(flags.m_strUpdateHost.GetString(), L"10.0.0.5");
    EXPECT_EQ(flags.m_nUpdatePort, 0);

    QorParseServerFlags(L"1|0|0|0||0|0|255", flags);
    EXPECT_TRUE(flags.m_bHasRights);
    EXPECT_EQ(flags.m_dwRights, 255u);
    EXPECT_FALSE(flags.m_bHasViewRights);
    EXPECT_FALSE(flags.m_bHasEncrypt);
    EXPECT_FALSE(flags.m_bHasRestCredential);

    CString full;
    full.Format(L"1|0|0|0|| 'h' |80|7|8|1|1|%s|1", Encrypt(KEY_SOCK_ENCRYPT, "c3VwOnJlc3Q=").GetString());
    QorParseServerFlags(full, flags);
    EXPECT_STREQ(flags.m_strUpdateHost.GetString(), L"'h'");
    EXPECT_EQ(flags.m_nUpdatePort, 80);
    EXPECT_EQ(flags.m_dwViewRights, 8u);
    EXPECT_EQ(flags.m_nMonitoring, 1);
    EXPECT_EQ(flags.m_nEncrypt, 1);
    ASSERT_TRUE(flags.m_bHasRestCredential);
    EXPECT_STREQ(flags.m_strRestCredential.GetString(), "c3VwOnJlc3Q=");
    EXPECT_EQ(flags.m_nHttps, 1);

    QorParseServerFlags(L"1|0|0|0||0|0|7|8|1|0|nothex|0", flags);
    EXPECT_FALSE(flags.m_bHasRestCredential);
    EXPECT_TRUE(flags.m_bRestCredentialFailed);
}

TEST(SupervisorLinkTexts, LoginDataNeedsThreeFields)
{
    CLoginData data;
    EXPECT_FALSE(QorParseLoginData(L"1\u00a6100", data));
    ASSERT_TRUE(QorParseLoginData(L"1\u00a6100\u00a60", data));
    EXPECT_EQ(data.m_nFailOverState, 1);
    EXPECT_STREQ(data.m_strExtension.GetString(), L"100");
    EXPECT_TRUE(data.m_strCluster.IsEmpty());
    ASSERT_TRUE(QorParseLoginData(L"2\u00a6\u00a61\u00a6North", data));
    EXPECT_STREQ(data.m_strCluster.GetString(), L"North");
    EXPECT_EQ(data.m_nVoIP, 1);
}

}  // namespace
