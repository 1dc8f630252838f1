// The reconnecting SQL executors against the centre database: a statement
// that fails while the database answers fails at once; a connection the
// server killed is reopened by the reconnect thread and the statement runs;
// with no waiting allowed (report mode) or no thread, nothing waits.
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/odbc/database.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "platform/ui/testing.h"
#include "platform/ui/wnd.h"
#include "testsupport/centredatabase.h"
#include "supervisor/shell/reconnectmanager.h"

namespace t = platform::ui::testing;

namespace {

int ConnectionId(CDatabase& db)
{
    CQorDBRecordset rs(&db);
    rs.Open(CRecordset::forwardOnly, L"SELECT CONNECTION_ID()", CRecordset::readOnly);
    CQorDBVariant value;
    rs.GetFieldValue(static_cast<short>(0), value);
    return CDBVariant2intDef(value, -1);
}

// A window that takes the "connection lost" message as the main frame does.
class LostWindow : public CWnd
{
public:
    int lost = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WMS_DB_CONNECTION_LOST) {
            ++lost;
            CReconnectManager::GetInstance().SetReconnectAllowed(true);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ReconnectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QOR_REQUIRE_CENTRE_DB(connect);
        m_connect = connect;
        ASSERT_TRUE(m_db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
        ASSERT_TRUE(m_admin.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
        ASSERT_TRUE(m_window.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        CReconnectManager& manager = CReconnectManager::GetInstance();
        manager.SetConnectionSource([this] { return m_connect; });
        manager.SetRetryInterval(std::chrono::milliseconds(100));
        manager.SetWaitLimit(std::chrono::milliseconds(15000));
        manager.SetGivenUp(false);
        manager.SetNoWaiting(false);
        manager.SetReconnectAllowed(false);
    }
    void TearDown() override
    {
        CReconnectManager::GetInstance().StopReconnectThread();
        if (m_window.GetSafeHwnd())
            m_window.DestroyWindow();
    }
    void KillMain()
    {
        CString kill;
        kill.Format(L"KILL %d", ConnectionId(m_db));
        m_admin.ExecuteSQL(kill.GetString());
    }

    CString m_connect;
    CDatabase m_db;
    CDatabase m_admin;
    LostWindow m_window;
};

TEST_F(ReconnectTest, AFailingStatementOnALiveDatabaseFailsAtOnce)
{
    CReconnectManager& manager = CReconnectManager::GetInstance();
    ASSERT_TRUE(manager.Initialize(m_window.GetSafeHwnd(), ::GetCurrentThreadId()));
    EXPECT_EQ(manager.EnsureExecuteSQLCommand(&m_db, L"UPDATE NoSuchTable SET x = 1", L"test", FALSE), 0);
    EXPECT_EQ(m_window.lost, 0);
    EXPECT_EQ(manager.GetPendingCount(), 0u);
    EXPECT_EQ(manager.EnsureExecuteSQLCommand(&m_db, L"UPDATE Agents SET Details = Details WHERE AgentID = -5",
                                              L"test", FALSE),
              1);
}

TEST_F(ReconnectTest, AKilledConnectionIsReopenedAndTheStatementRuns)
{
    CReconnectManager& manager = CReconnectManager::GetInstance();
    ASSERT_TRUE(manager.Initialize(m_window.GetSafeHwnd(), ::GetCurrentThreadId()));
    KillMain();
    // From another thread the window is told by a posted message.
    auto result = std::async(std::launch::async, [&] {
        return manager.EnsureExecuteSQLCommand(&m_db, L"UPDATE Agents SET Details = Details WHERE AgentID = -5",
                                               L"test", FALSE);
    });
    EXPECT_TRUE(t::WaitFor([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                           20000));
    EXPECT_EQ(result.get(), 1);
    EXPECT_EQ(m_window.lost, 1);
    EXPECT_TRUE(m_db.IsOpen());

    // On the user-interface thread the message is sent and the wait keeps
    // the window working.
    KillMain();
    CQorDBRecordset rs(&m_db);
    EXPECT_EQ(manager.EnsureExecuteSQLRead(&rs, L"SELECT AgentName FROM Agents WHERE AgentID = 1"), 1);
    EXPECT_EQ(m_window.lost, 2);
}

TEST_F(ReconnectTest, NothingWaitsInReportModeAfterGivingUpOrWithoutTheThread)
{
    CReconnectManager& manager = CReconnectManager::GetInstance();
    struct Case {
        const char* what;
        bool thread;
        bool noWaiting;
        bool givenUp;
    };
    for (const Case c : {Case{"no thread", false, false, false}, Case{"report mode", true, true, false},
                         Case{"given up", true, false, true}}) {
        manager.StopReconnectThread();
        if (c.thread) {
            ASSERT_TRUE(manager.Initialize(m_window.GetSafeHwnd(), ::GetCurrentThreadId()));
        }
        manager.SetNoWaiting(c.noWaiting);
        manager.SetGivenUp(c.givenUp);
        KillMain();
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(manager.EnsureExecuteSQLCommand(&m_db, L"UPDATE Agents SET Details = Details WHERE AgentID = -5",
                                                  L"test", FALSE),
                  0)
            << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2)) << c.what;
        EXPECT_EQ(m_window.lost, 0) << c.what;
        m_db.Close();
        ASSERT_TRUE(m_db.OpenEx(m_connect.GetString(), CDatabase::noOdbcDialog));
    }
}

}  // namespace
