// The supervisor's log-on check against the demonstration centre: the name
// and PIN go in as parameters (a name carrying SQL finds nobody), old rows
// with a plain PIN still match, and the rights of the class are read.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/odbc/database.h"
#include "testsupport/centredatabase.h"
#include "supervisor/shell/supervisorlogon.h"

namespace {

TEST(SupervisorLogonQuery, NameAndPinAreParametersNeverText)
{
    const CString hash = QorSupervisorPinHash(L"secret");
    EXPECT_STREQ(hash.GetString(), L"5ebe2294ecd0e0f0");

    struct Case {
        SUPERVISOR_LOGON_KIND kind;
        const wchar_t* password;
        const wchar_t* hash;
        size_t params;
        const wchar_t* pinClause;
    };
    const Case cases[] = {
        {SUPERVISOR_LOGON_KIND::DATABASE, L"secret", L"", 3, L"AgentPin in (?,?)"},
        {SUPERVISOR_LOGON_KIND::DATABASE, L"", L"5ebe2294ecd0e0f0", 2, L"AgentPin = ?"},
        // A password as long as a hash is only compared hashed.
        {SUPERVISOR_LOGON_KIND::DATABASE, L"0123456789abcdef", L"", 2, L"AgentPin = ?"},
        {SUPERVISOR_LOGON_KIND::DIRECTORY, L"x", L"", 1, nullptr},
        {SUPERVISOR_LOGON_KIND::DIRECTORY_AUTOMATIC, L"", L"", 1, nullptr},
    };
    for (const Case& c : cases) {
        const CSupervisorLogonQuery q = QorBuildSupervisorLogonQuery(c.kind, L"o'Brien", c.password, c.hash);
        EXPECT_EQ(q.m_params.size(), c.params) << c.password;
        EXPECT_LT(q.m_sql.Find(L"Brien"), 0) << "the name is never in the text";
        if (c.password[0] != 0) {
            EXPECT_LT(q.m_sql.Find(c.password), 0) << "the password is never in the text";
        }
        if (c.pinClause) {
            EXPECT_GE(q.m_sql.Find(c.pinClause), 0) << q.m_sql.GetString();
        } else {
            EXPECT_LT(q.m_sql.Find(L"AgentPin"), 0);
        }
        EXPECT_STREQ(q.m_params[0]->GetAsDBString().GetString(), L"'O'BRIEN'");
    }
}

class SupervisorLogonDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QOR_REQUIRE_CENTRE_DB(connect);
        ASSERT_TRUE(m_db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    }
    CSupervisorLogonResult Find(const wchar_t* name, const wchar_t* password, const wchar_t* hash = L"")
    {
        CSupervisorLogonResult result;
        const CQorError error = QorFindSupervisor(
            m_db, QorBuildSupervisorLogonQuery(SUPERVISOR_LOGON_KIND::DATABASE, name, password, hash), result);
        EXPECT_TRUE(error.IsSuccess()) << error.GetDisplayName().GetString();
        return result;
    }
    CDatabase m_db;
};

TEST_F(SupervisorLogonDb, FindsTheSupervisorByNameAndPin)
{
    const CSupervisorLogonResult sup1 = Find(L"sup1", L"secret");
    EXPECT_EQ(sup1.m_nAgentID, 1);
    EXPECT_EQ(sup1.m_nRightsClassID, 1);
    EXPECT_EQ(Find(L"SUP1", L"", L"5ebe2294ecd0e0f0").m_nAgentID, 1) << "the hashed PIN of the command line";
    EXPECT_EQ(Find(L"SUP2", L"demo2").m_nRightsClassID, 2);
    // An agent whose class does not let it supervise has no class.
    const CSupervisorLogonResult agent = Find(L"AG01", L"agent");
    EXPECT_EQ(agent.m_nAgentID, 1001);
    EXPECT_EQ(agent.m_nRightsClassID, -1);

    for (const wchar_t* wrong : {L"Secret", L"", L"' OR '1'='1", L"5ebe2294ecd0e0f"})
        EXPECT_EQ(Find(L"SUP1", wrong).m_nAgentID, -1) << wrong;
    EXPECT_EQ(Find(L"SUP1' OR '1'='1", L"secret").m_nAgentID, -1);
    EXPECT_EQ(Find(L"nobody", L"secret").m_nAgentID, -1);
}

TEST_F(SupervisorLogonDb, ReadsTheRightsTheClassGrants)
{
    std::vector<int> full, monitoring, none;
    ASSERT_TRUE(QorReadSupervisorRights(m_db, 1, full).IsSuccess());
    ASSERT_TRUE(QorReadSupervisorRights(m_db, 2, monitoring).IsSuccess());
    ASSERT_TRUE(QorReadSupervisorRights(m_db, 77, none).IsSuccess());
    EXPECT_EQ(full.size(), 55u);
    EXPECT_EQ(monitoring, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(std::count(full.begin(), full.end(), 54), 1);
}

}  // namespace
