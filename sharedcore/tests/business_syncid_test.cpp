// Reserving id blocks through the one-row synchronisation table, also from
// two connections racing for it.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/business/syncidtable.h"
#include "sharedcore/framework/zunutils.h"
#include "businesstest.h"
#include "testsupport/centredatabase.h"

namespace {

CSyncIDTable Leads()
{
    return CSyncIDTable(CString(L"sync_leads_clients"), CString(L"slc_LastID"), CString(L"slc_Consumer"),
                        CString(L"slc_LastUpdate"));
}

CString Age()
{
    return CZunUtils::GetFormulaForDifferenceInSecs(DB_TYPE_MARIADB, L"slc_LastUpdate", L"{fn NOW()}");
}

}  // namespace

TEST(SyncIdTable, BlocksLocksAndTwoRacingImporters)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CShareFunctions::m_pfnExecuteSQL = &qortest::PlainExecute;
    CShareFunctions::m_pfnExecuteSQLRead = &qortest::PlainRead;
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    CSyncIDTable table = Leads();
    EXPECT_EQ(table.CheckSyncTable(db), 1);

    db.ExecuteSQL(L"UPDATE sync_leads_clients SET slc_LastID = 1000, slc_Consumer = NULL");
    int first = 0;
    CString unused, log;
    ASSERT_EQ(table.GetNewIDGetNewIDRightMargin(first, &db, 50, CString(L"import-A"), Age(), 3, unused, log, 10, 3), 1);
    EXPECT_EQ(first, 1001);
    EXPECT_NE(log.Find(L": SQL = 'UPDATE sync_leads_clients SET slc_LastID = slc_LastID + 50"), -1);

    // A fresh lock of someone else refuses every attempt; an old one is taken over.
    db.ExecuteSQL(L"UPDATE sync_leads_clients SET slc_Consumer = 'other', slc_LastUpdate = NOW()");
    EXPECT_EQ(table.GetNewIDGetNewIDRightMargin(first, &db, 5, CString(L"import-A"), Age(), 30, unused, log, 1, 3), 0);
    db.ExecuteSQL(L"UPDATE sync_leads_clients SET slc_LastUpdate = NOW() - INTERVAL 1 HOUR");
    ASSERT_EQ(table.GetNewIDGetNewIDRightMargin(first, &db, 5, CString(L"import-A"), Age(), 30, unused, log, 1, 3), 1);
    EXPECT_EQ(first, 1051);

    // Two importers at once: every id is handed out once.
    std::vector<int> a, b;
    auto run = [&](const wchar_t* owner, std::vector<int>& out) {
        CDatabase own;
        if (!own.OpenEx(connect.GetString(), CDatabase::noOdbcDialog))
            return;
        CSyncIDTable mine = Leads();
        for (int i = 0; i < 25; ++i) {
            int start = 0;
            CString u, l;
            if (mine.GetNewIDGetNewIDRightMargin(start, &own, 4, CString(owner), Age(), 30, u, l, 2, 500))
                for (int k = 0; k < 4; ++k)
                    out.push_back(start + k);
        }
        own.Close();
    };
    std::thread ta(run, L"import-A", std::ref(a)), tb(run, L"import-B", std::ref(b));
    ta.join();
    tb.join();
    ASSERT_EQ(a.size() + b.size(), 200u);
    std::set<int> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    EXPECT_EQ(all.size(), 200u);

    db.ExecuteSQL(L"INSERT INTO sync_leads_clients (slc_LastID) VALUES (1)");
    EXPECT_EQ(table.CheckSyncTable(db), 0);
    db.ExecuteSQL(L"DELETE FROM sync_leads_clients WHERE slc_LastID = 1");
    db.Close();
    CShareFunctions::m_pfnExecuteSQL = nullptr;
    CShareFunctions::m_pfnExecuteSQLRead = nullptr;
}
