// Shared e-mail accounts: the password encrypted wherever it leaves the
// account (JSON, rows) and taken in either form, the text forms, and the
// table read into the collection.
#include <gtest/gtest.h>

#include "baselib/sysinfo/separators.h"
#include "sharedcore/entities/emailaccounts.h"
#include "entitiestest.h"
#include "testsupport/centredatabase.h"

using qortest::Text;

TEST(EmailAccounts, PasswordNeverLeavesInClear)
{
    CQorEmailAccount a;
    a.SetID(3);
    a.SetName(L"Reports");
    a.SetServerName(L"  smtp.example ");
    a.SetPort(587);
    a.SetUserName(L" bot ");
    a.SetPassword(L"  s3cret  ");
    a.SetMessageFrom(L"bot@example");
    EXPECT_STREQ(a.GetServerName().GetString(), L"smtp.example");
    EXPECT_STREQ(a.GetPasswordDecrypted().GetString(), L"s3cret");
    a.SetPassword(L"");
    EXPECT_STREQ(a.GetPasswordDecrypted().GetString(), L"s3cret") << "empty keeps the password";

    JSONVALUE out;
    ASSERT_TRUE(JsonFromValue(out, a));
    const std::string json = Text(out);
    EXPECT_EQ(json.find("s3cret"), std::string::npos) << json;
    CQorEmailAccount back;
    ASSERT_TRUE(JsonToValue(out, back));
    EXPECT_EQ(back, a) << "the encrypted form reads back to the clear password";
    for (const std::wstring& sql : CQorSharedEmailAccountsSerializator::g_Serializator.getDBInsert(a))
        EXPECT_EQ(sql.find(L"s3cret"), std::wstring::npos);
    CQorEmailAccount clearIn;
    clearIn.SetPassword(L"plain");
    EXPECT_STREQ(clearIn.GetPasswordDecrypted().GetString(), L"plain");

    CQorEmailAccount other = a;
    other.SetServerName(L"SMTP.example");
    EXPECT_TRUE(other != a);
}

TEST(EmailAccounts, TextForms)
{
    CQorEmailAccount a;
    a.SetID(7);
    a.SetPort(25);
    const CString s2 = GetSeparator2W();
    EXPECT_STREQ(a.FormatMessage().GetString(), (L"7" + s2 + L"25" + s2 + s2 + s2 + s2 + s2 + s2).GetString());
    CQorEmailAccount back;
    ASSERT_EQ(back.ParseMessage(a.FormatMessage()), 1);
    EXPECT_EQ(back, a);
    CQorEmailAccount untouched;
    EXPECT_EQ(untouched.ParseMessage(L"1" + s2 + L"2" + s2 + L"a" + s2 + L"b" + s2 + L"c" + s2 + L"d" + s2 + L"e"), 0);
    EXPECT_EQ(untouched, CQorEmailAccount());

    CQorEmailAccount first = a, second = a;
    first.SetName(L"first");
    second.SetName(L"second");
    CSharedEmailAccounts accounts;
    ASSERT_EQ(accounts.ParseMessage(first.FormatMessage() + GetSeparator1W() + second.FormatMessage()), 1);
    EXPECT_EQ(accounts.size(), 1u);
    EXPECT_STREQ(accounts.find_copy(7)->GetName().GetString(), L"second");
}

TEST(EmailAccountsDatabase, RoundTripOnTheCentreDatabase)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const qortest::CentreLiteralDialect dialect;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    CQorEmailAccount a;
    a.SetID(9701);
    a.SetName(L"O'Neil");
    a.SetServerName(L"smtp.example");
    a.SetPort(465);
    a.SetPassword(L"pa'ss");
    const auto& s = CQorSharedEmailAccountsSerializator::g_Serializator;
    qortest::RunSql(*db, s.getDBDelete(a));
    ASSERT_TRUE(qortest::RunSql(*db, s.getDBInsert(a)).IsSuccess());
    CSharedEmailAccounts accounts;
    ASSERT_TRUE(accounts.LoadFromDB(std::wstring(connect.GetString())).IsSuccess());
    const std::optional<CQorEmailAccount> got = accounts.find_copy(9701);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, a);
    ASSERT_TRUE(qortest::RunSql(*db, s.getDBDelete(a)).IsSuccess());
    db->Close();
}
