// The phone-name and lead-provider managers over the centre database: an
// entry the dialling tables use cannot be removed, and a save writes one
// audited statement per change, deletions first.
#include <gtest/gtest.h>

#include "cachetestserver.h"
#include "platform/odbc/database.h"
#include "supervisor/datacache/entitymanagers.h"

namespace {


std::vector<CString> Audits(const CString& connect, const wchar_t* table)
{
    CString sql;
    sql.Format(L"SELECT SQLString FROM SupervisorActions WHERE TableName = '%s' ORDER BY ActionTimestamp", table);
    std::vector<CString> texts;
    for (const auto& row : cachetest::SeedRows(connect, sql))
        texts.push_back(row[0]);
    return texts;
}

TEST(EntityManagers, PhoneNamesInUseStayAndASaveWritesOnlyWhatChanged)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    cachetest::PlainExecutors executors;
    db.ExecuteSQL(L"DROP TABLE IF EXISTS keep_phone_names");
    db.ExecuteSQL(L"CREATE TABLE keep_phone_names AS SELECT * FROM TBLPhoneNames");
    db.ExecuteSQL(L"INSERT INTO DIAL_ROUND_CFG (ROUND_CFG_ID, DIAL_ROUND_ID, PHONE_TYPE, PROGRAM_ID) VALUES (9400, 1, 2, 1)");
    db.ExecuteSQL(L"DELETE FROM SupervisorActions WHERE TableName LIKE '%PhoneNames%'");

    boost::intrusive_ptr<CPhoneTypeMng> names(new CPhoneTypeMng());
    ASSERT_TRUE(names->Load(&db));
    ASSERT_EQ(names->GetCount(), 3);
    EXPECT_FALSE(names->GetAt(3));
    EXPECT_FALSE(names->GetAt(-1));
    EXPECT_TRUE(names->CheckUsageOnDelete());

    // Mobile (2) is dialled: it stays, and the reason names it.
    CString message;
    EXPECT_FALSE(names->CanDelete(message, &db, 8, 2));
    EXPECT_EQ(message, L"PhoneName 'Mobile' is already used! You have to unbind it from DialRules!");
    message.Empty();
    EXPECT_FALSE(names->CanDelete(message, &db, 6, 2));  // the upper-case form reads the same
    EXPECT_TRUE(names->CanDelete(message, &db, 8, 3));
    EXPECT_FALSE(names->_idIsUsed(nullptr, 8, 2));

    // Only "Enable" ticked off on Work: one update.
    auto work = names->GetAt(2);
    ASSERT_EQ(work->GetName(), L"Work");
    work->SetDeleted(1);
    ASSERT_TRUE(names->Save(&db, L"SUP1"));
    std::vector<CString> audits = Audits(connect, L"TBLPhoneNames");
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].Left(6).MakeUpper(), L"UPDATE");
    EXPECT_EQ(cachetest::SeedRows(connect, L"SELECT PN_IsDeleted FROM TBLPhoneNames WHERE PN_ID = 3")[0][0], L"1");

    // Removed and added again under the same name: the delete goes first.
    ASSERT_TRUE(names->Load(&db));
    auto home = names->GetAt(0);
    EXPECT_EQ(names->Find(home), home);
    names->Remove(home);
    EXPECT_FALSE(names->Find(home));
    names->Remove(boost::intrusive_ptr<CSimpleDBEntity>(new CLeadProvider(1, L"Web form", 0)));  // not a phone name
    EXPECT_EQ(names->GetCount(), 2);
    ASSERT_TRUE(names->AddNew(L"Home"));
    ASSERT_TRUE(names->Save(&db, L"SUP1"));
    audits = Audits(connect, L"TBLPhoneNames");
    ASSERT_EQ(audits.size(), 3u);
    EXPECT_EQ(audits[1].Left(6).MakeUpper(), L"DELETE");
    EXPECT_EQ(audits[2].Left(6).MakeUpper(), L"INSERT");
    EXPECT_EQ(cachetest::SeedRows(connect, L"SELECT PN_ID FROM TBLPhoneNames WHERE PN_Name = 'Home'").size(), 1u);
    EXPECT_TRUE(cachetest::SeedRows(connect, L"SELECT PN_ID FROM TBLPhoneNames WHERE PN_ID = 1").empty());

    db.ExecuteSQL(L"DELETE FROM DIAL_ROUND_CFG WHERE ROUND_CFG_ID = 9400");
    db.ExecuteSQL(L"DELETE FROM TBLPhoneNames");
    db.ExecuteSQL(L"INSERT INTO TBLPhoneNames SELECT * FROM keep_phone_names");
    db.ExecuteSQL(L"DROP TABLE keep_phone_names");
    db.ExecuteSQL(L"DELETE FROM SupervisorActions WHERE TableName LIKE '%PhoneNames%'");
    db.Close();
}

TEST(EntityManagers, ALeadProviderOfALeadCannotBeRemoved)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    cachetest::PlainExecutors executors;
    db.ExecuteSQL(L"INSERT INTO LEADS_CLIENTS (ClientID, QueueID, ClientName, leads_provider) VALUES (9500, 6, 'Lead', 1)");
    boost::intrusive_ptr<CLeadProviderMng> providers(new CLeadProviderMng());
    ASSERT_TRUE(providers->Load(&db));
    ASSERT_EQ(providers->GetCount(), 2);
    CString message;
    EXPECT_FALSE(providers->CanDelete(message, &db, 8, 1));
    EXPECT_EQ(message, L"Leads Provider: 'Web form' is already used in predictive tables! Hence it cannot be deleted.");
    EXPECT_TRUE(providers->CanDelete(message, &db, 8, 2));
    // Used but not in the list: refused without a reason.
    providers->Remove(providers->GetAt(0));
    message.Empty();
    EXPECT_FALSE(providers->CanDelete(message, &db, 8, 1));
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_TRUE(providers->PrepareTable(&db));
    db.ExecuteSQL(L"DELETE FROM LEADS_CLIENTS WHERE ClientID = 9500");
    db.Close();
}

}  // namespace
