// Password policies in the cache: the server's announcement is merged only;
// the supervisor's own edit is stored and announced, and never reported as
// saved when there is no database to store it in. The log-on's password
// check asks only a supervisor who typed his password and whose agent is
// cached, and a wrong or refused password ends with the supervisor told.
#include <gtest/gtest.h>

#include "supervisor/datacache/cacherest.h"

#include "cachetestserver.h"
#include "platform/odbc/database.h"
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

struct PasswordCheckCase {
    const char* name;
    bool mayAsk;
    bool agentCached;
    const wchar_t* typed;
    bool databaseReadable;
    bool passes;
    bool asksDatabase;
};

TEST(PasswordPolicies, TheLogOnCheckAsksOnlyWhereItMayAndRefusesAWrongPassword)
{
    constexpr int kAgent = 4711;
    const PasswordCheckCase cases[] = {
        {"typed and right", true, true, L"secret", true, true, true},
        {"typed and wrong", true, true, L"guess", true, false, true},
        {"given on the command line", false, true, L"guess", true, true, false},
        {"agent not cached", true, false, L"guess", true, true, false},
        {"password state unreadable", true, true, L"guess", false, true, true},
    };
    CDataManager& cache = CDataManager::GetInstance();
    std::vector<CString> shown;
    qorCache::SetInteractive(true);
    qorCache::SetMessageBox([&](const CString& text) { shown.push_back(text); });
    std::vector<int> sent;
    qorCache::SetServerMessageSender([&](int message, const CString&) { sent.push_back(message); });
    // The rights class names no cached policy: the unrestricted one applies.
    CAgentRights rights(77);
    rights.SetValue(33, 9);
    cache.m_agentRights.insert_or_assign(77, rights);
    for (const PasswordCheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        sent.clear();
        cache.GetAgents().Clear();
        if (c.agentCached) {
            CAgentPtr agent(new CAgent(kAgent, L"SUP9"));
            agent->SetAgentRightsID(77);
            cache.GetAgents().AddAgent(agent);
        }
        CPasswordInstance stored;
        stored.CurrentPasswordHash = CPasswordInstance::HashPassword(L"secret");
        stored.LastChangeTime = CQorTime::GetCurrentTime();
        int reads = 0;
        CString kept;
        CSupervisorPasswordCheck check;
        check.mayAsk = c.mayAsk;
        check.agentId = kAgent;
        check.loginName = L"SUP9";
        check.typedPassword = c.typed;
        check.readInstance = [&](int agentId, CPasswordInstance& instance) {
            ++reads;
            EXPECT_EQ(agentId, kAgent);
            instance = stored;
            return c.databaseReadable;
        };
        check.storePassword = [&](const CString& password) { kept = password; };

        EXPECT_EQ(cache.CheckSupervisorPassword(check), c.passes);
        EXPECT_EQ(reads > 0, c.asksDatabase);
        EXPECT_EQ(shown.size(), c.passes ? 0u : 1u);
        // An unchanged password is kept as typed and nothing is announced.
        EXPECT_EQ(kept, c.asksDatabase && c.databaseReadable && c.passes ? CString(c.typed) : CString());
        EXPECT_TRUE(sent.empty());
    }
    cache.GetAgents().Clear();
    cache.m_agentRights.erase(77);
    qorCache::SetServerMessageSender({});
    qorCache::SetMessageBox({});
}

}  // namespace
