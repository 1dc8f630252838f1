// Password policies in the cache: the server's announcement is merged only;
// the supervisor's own edit is stored and announced, and never reported as
// saved when there is no database to store it in.
#include <gtest/gtest.h>

#include "cachetestserver.h"
#include "dbaccess/odbc/database.h"
#include "supervisor/datacache/cachedb.h"
#include "supervisor/datacache/datamanager.h"

namespace {

TEST(PasswordPolicies, AnnouncedSetsAreMergedAndOwnEditsStoredAndAnnounced)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    db.ExecuteSQL(L"DROP TABLE IF EXISTS keep_cache_pp");
    db.ExecuteSQL(L"CREATE TABLE keep_cache_pp AS SELECT * FROM PasswordPolicies");
    db.ExecuteSQL(L"DELETE FROM PasswordPolicies");

    CDataManager& cache = CDataManager::GetInstance();
    cache.m_passwordPolicies = CZunPasswordPolicyArray();
    std::vector<CZunPasswordPolicyArray> announced;
    cache.SetPasswordPoliciesAnnouncer([&](CSmartBuffer& encoded) {
        CZunPasswordPolicyArray decoded;
        EXPECT_TRUE(decoded.FromSmartBuffer(encoded).IsSuccess());
        announced.push_back(decoded);
    });

    // From the server: merged, neither stored nor sent back.
    CZunPasswordPolicyArray fromServer;
    fromServer.AddItem(CZunPasswordPolicyPtr(new CZunPasswordPolicy(3, L"Strict", CPasswordPolicy(30, 90, 10, 3, true))));
    ASSERT_TRUE(cache.SavePasswordPolicies(fromServer, false));
    EXPECT_EQ(cache.GetPasswordPolicy(3), CPasswordPolicy(30, 90, 10, 3, true));
    EXPECT_EQ(cache.GetPasswordPolicy(42), CPasswordPolicy::NO_RESTRICTION());
    EXPECT_TRUE(cachetest::SeedRows(connect, L"SELECT PP_ID FROM PasswordPolicies").empty());
    EXPECT_TRUE(announced.empty());

    // An edit with nowhere to store it is not a save.
    CZunPasswordPolicyArray edited(cache.m_passwordPolicies);
    edited.AddItem(CZunPasswordPolicyPtr(new CZunPasswordPolicy(4, L"Night", CPasswordPolicy(0, 30, 6, 0, false))));
    qorCache::SetDatabase(nullptr);
    EXPECT_FALSE(cache.SavePasswordPolicies(edited, true));
    EXPECT_FALSE(cache.m_passwordPolicies.GetItemByID(4));
    EXPECT_TRUE(announced.empty());

    qorCache::SetDatabase(&db);
    ASSERT_TRUE(cache.SavePasswordPolicies(edited, true));
    EXPECT_EQ(cache.GetPasswordPolicy(4), CPasswordPolicy(0, 30, 6, 0, false));
    CZunPasswordPolicyArray stored;
    ASSERT_TRUE(stored.LoadFromDatabase(db).IsSuccess());
    ASSERT_TRUE(stored.GetItemByID(4));
    EXPECT_EQ(stored.GetItemByID(4)->GetName(), L"Night");
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_TRUE(announced[0].GetItemByID(3));
    EXPECT_TRUE(announced[0].GetItemByID(4));

    qorCache::SetDatabase(nullptr);
    cache.SetPasswordPoliciesAnnouncer({});
    cache.m_passwordPolicies = CZunPasswordPolicyArray();
    db.ExecuteSQL(L"DELETE FROM PasswordPolicies");
    db.ExecuteSQL(L"INSERT INTO PasswordPolicies SELECT * FROM keep_cache_pp");
    db.ExecuteSQL(L"DROP TABLE keep_cache_pp");
    db.Close();
}

}  // namespace
