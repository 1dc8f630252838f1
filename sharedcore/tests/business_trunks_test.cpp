// Inbound routing rules: the rule record, the shared list with its edits and
// order, the trunk-change message, and the table on the centre database,
// also with two supervisors adding rules at once.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <thread>
#include <vector>

#include "baselib/sysinfo/separators.h"
#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "sharedcore/business/trunks.h"
#include "sharedcore/framework/zunutils.h"
#include "sharedcore/tests/entitiestest.h"
#include "testsupport/centredatabase.h"

namespace {

CQorTrunkBasePtr Rule(int id, int order)
{
    CQorTrunkBasePtr t(new CQorTrunkBase());
    t->m_ID = id;
    t->m_EvaluationOrder = static_cast<BYTE>(order);
    return t;
}

std::vector<int> Ids(CQorTrunkBaseArray& list)
{
    std::vector<int> ids;
    for (INT_PTR i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.GetTrunkByNdx(i)->m_ID);
    return ids;
}

CString Join(std::initializer_list<const wchar_t*> fields)
{
    CString body;
    for (const wchar_t* f : fields) {
        if (!body.IsEmpty() || f != *fields.begin())
            body += GetSeparator1W();
        body += f;
    }
    return body;
}

// A derived rule that writes itself as the supervisor's does.
class CDbTrunk : public CQorTrunkBase
{
public:
    explicit CDbTrunk(CQorDBConnection* db) : m_db(db) {}
    int InsertTrunkInDB() override { return InsertWithFreeID(m_db); }

private:
    CQorDBConnection* m_db;
};

class CDbTrunkArray : public CQorTrunkBaseArray
{
public:
    explicit CDbTrunkArray(CQorDBConnection* db) : m_db(db) {}
    CQorTrunkBase* AllocTrunk() override { return new CDbTrunk(m_db); }

private:
    CQorDBConnection* m_db;
};

}  // namespace

TEST(Trunks, RuleDefaultsMarkersAndPatterns)
{
    CQorTrunkBase t;
    EXPECT_FALSE(t.SatisfyDNISPattern(L"8001000"));  // no DNIS pattern matches nothing
    EXPECT_TRUE(t.SatisfyANIPattern(L"0123"));       // "*" matches everything
    EXPECT_TRUE(t.SatisfyANIPattern(L""));
    EXPECT_EQ(t.m_EvaluationOrder, 50);
    EXPECT_EQ(t.m_MaxSimultaneousCalls, -1);
    EXPECT_EQ(t.GetTimeTableText(), CString(L'0', 96));

    t.SetDNISString(L"800*, 9001");
    EXPECT_TRUE(t.SatisfyDNISPattern(L"8001234"));
    EXPECT_TRUE(t.SatisfyDNISPattern(L"9001"));
    EXPECT_FALSE(t.SatisfyDNISPattern(L"9002"));

    EXPECT_FALSE(t.IsPersonalCallsRule());
    t.SetPersonalCallsRule();
    t.SetExtensionCallsRule();
    EXPECT_TRUE(t.IsPersonalCallsRule());
    EXPECT_TRUE(t.IsExtensionCallRule());
    EXPECT_FALSE(CQorTrunkBase::IsPersonalCallsRuleDNIS(L"__personal_calls__"));
    EXPECT_EQ(CQorTrunkBase::GetPersonalCallsRuleDNISDisplay(), CString(L"Personal Calls"));
    EXPECT_EQ(CQorTrunkBase::GetExtensionCallsRuleANIDisplay(), CString(L"Extension Calls"));

    CQorTrunkBase copy(t);
    EXPECT_EQ(copy.GetDNISString(), t.GetDNISString());
    EXPECT_EQ(copy.GetRefCount(), 0);
}

TEST(Trunks, TimeTableAnswersPerHalfHourAndWeekday)
{
    CQorTrunkBase t;
    t.m_AllTimeAvailable = 0;
    t.m_TimeTable[21] = 1 << 2;  // Tuesday 10:30-11:00
    t.m_TimeTable[0] = 1 << 0;   // Sunday 00:00-00:30
    struct Case {
        CQorTime when;
        int open;
    } cases[] = {
        {CQorTime(2026, 12, 15, 10, 45, 0), 1},  // a Tuesday
        {CQorTime(2026, 12, 15, 11, 0, 0), 0},
        {CQorTime(2026, 12, 16, 10, 45, 0), 0},  // Wednesday
        {CQorTime(2026, 12, 13, 0, 0, 0), 1},    // Sunday
        {CQorTime(2026, 12, 14, 0, 0, 0), 0},    // Monday
        {CQorTime(static_cast<std::int64_t>(-5)), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.CheckTimeAvailability(c.when), c.open) << c.when.GetTime();
    t.m_AllTimeAvailable = 1;
    EXPECT_EQ(t.CheckTimeAvailability(CQorTime(2026, 12, 16, 10, 45, 0)), 1);

    // Decoding: odd or empty text leaves the table empty, long text fills 48 bytes.
    t.SetTimeTableText(CString(L'f', 200));
    EXPECT_EQ(t.GetTimeTableText(), CString(L'f', 96));
    t.SetTimeTableText(L"abc");
    EXPECT_EQ(t.GetTimeTableText(), CString(L'0', 96));
}

TEST(Trunks, ListOrderIdsEditsAndHooks)
{
    CQorTrunkBaseArray list;
    int id = 0;
    for (auto [rid, order] : {std::pair{3, 70}, {9, 10}, {4, 50}})
        ASSERT_EQ(list.AddTrunk(Rule(rid, order), 0, id), 1);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(Ids(list), (std::vector<int>{9, 4, 3}));

    // A plain rule cannot write itself: a saving add changes nothing.
    EXPECT_EQ(list.AddTrunk(Rule(0, 1), 1, id), 0);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.UpdateTrunk(Rule(9, 99), 1), 0);
    EXPECT_EQ(list.GetTrunkByID(9)->m_EvaluationOrder, 10);

    // The list keeps its own object; updates reorder.
    CQorTrunkBasePtr changed = Rule(9, 99);
    changed->SetScriptName(L"night.lua");
    ASSERT_EQ(list.UpdateTrunk(changed, 0), 1);
    EXPECT_NE(list.GetTrunkByID(9).get(), changed.get());
    EXPECT_EQ(list.GetTrunkByID(9)->GetScriptName(), CString(L"night.lua"));
    EXPECT_EQ(Ids(list), (std::vector<int>{4, 3, 9}));
    EXPECT_EQ(list.UpdateTrunk(Rule(77, 1), 0), 0);

    // Two rules with one ID: the later position goes first.
    CQorTrunkBasePtr twin = Rule(4, 200);
    ASSERT_EQ(list.AddTrunk(twin, 0, id), 1);
    ASSERT_EQ(list.DeleteTrunk(4, 0), 1);
    ASSERT_EQ(list.GetTrunkByID(4)->m_EvaluationOrder, 50);
    EXPECT_EQ(list.DeleteTrunk(4, 1), 0);  // a plain rule refuses to delete itself
    EXPECT_EQ(list.DeleteTrunk(123, 0), 0);

    EXPECT_EQ(list.GetTrunkByNdx(-1), nullptr);
    EXPECT_EQ(list.GetTrunkByNdx(list.GetCount()), nullptr);

    CQorTrunkBaseArray shared(list);
    EXPECT_EQ(shared.GetTrunkByID(3).get(), list.GetTrunkByID(3).get());
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(Trunks, ChangeMessagesApplyWithoutTheDatabase)
{
    CQorTrunkBaseArray list;
    int id = 0;
    list.AddTrunk(Rule(5, 10), 0, id);
    list.AddTrunk(Rule(6, 20), 0, id);

    // An added rule from a peer, with a separator inside its script name.
    CQorTrunkBase peer;
    peer.m_ID = 12;
    peer.m_EvaluationOrder = 15;
    peer.m_AllTimeAvailable = 0;
    peer.m_TimeTable[3] = 0x7f;
    peer.m_QueueID = 7;
    peer.m_IsLate = 2;
    peer.SetDNISString(L"8003*");
    peer.SetPatternString(L"06*");
    peer.SetScriptName(CString(L"a") + GetSeparator1W() + L"b%=.lua");
    list.Modify(peer.FormatModifyMessage(TRUNK_MODIFY_ADDED));
    CQorTrunkBasePtr got = list.GetTrunkByID(12);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->GetScriptName(), peer.GetScriptName());
    EXPECT_EQ(got->GetDNISString(), CString(L"8003*"));
    EXPECT_EQ(got->GetPatternString(), CString(L"06*"));
    EXPECT_EQ(got->GetTimeTableText(), peer.GetTimeTableText());
    EXPECT_EQ(got->m_QueueID, 7);
    EXPECT_EQ(got->m_IsLate, 2);
    EXPECT_EQ(Ids(list), (std::vector<int>{5, 12, 6}));

    struct Case {
        const char* what;
        CString body;
        std::vector<int> ids;
        int order6;
        int isLate6;
    } cases[] = {
        {"too short", CString(L"3"), {5, 12, 6}, 20, 0},
        {"empty queue field",
         Join({L"3", L"6", L"1", L"0", L"1", L"30", L"1", L"*", L"", L"", L"-1", L"0"}), {5, 12, 6}, 20, 0},
        {"ends early", Join({L"3", L"6", L"1", L"0", L"1", L"30"}), {5, 12, 6}, 20, 0},
        {"late 7, order 300",
         Join({L"3", L"6", L"1", L"0", L"1", L" 300 ", L"1", L"*", L"2", L"", L"-1", L"7"}), {5, 12, 6}, 44, 0},
        {"late 3, order 1",
         Join({L"3", L"6", L"1", L"0", L"1", L"1", L"1", L"*", L"2", L"", L"-1", L"3"}), {6, 5, 12}, 1, 3},
        {"delete 5", Join({L"2", L"5"}), {6, 12}, 1, 3},
    };
    for (const Case& c : cases) {
        list.Modify(c.body);
        EXPECT_EQ(Ids(list), c.ids) << c.what;
        EXPECT_EQ(list.GetTrunkByID(6)->m_EvaluationOrder, c.order6) << c.what;
        EXPECT_EQ(list.GetTrunkByID(6)->m_IsLate, c.isLate6) << c.what;
    }
}

TEST(Trunks, TableLoadStatementsAndRacingSupervisors)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CentreLiteralDialect dialect;
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    db.ExecuteSQL(L"DELETE FROM Trunks");
    db.ExecuteSQL(L"INSERT INTO Trunks (ID, QueueID, DNIS, DigitalTrunk, ScriptName, Pattern, AllTimeAvailable, "
                  L"TimeTable, EvaluationOrder, Enabled, MaxSimultaneousCalls, IsLate) VALUES "
                  L"(1, 1, '  8001000', 5, 'in.lua', ' 06* ', 0, '00ff', 70, 1, NULL, 9), "
                  L"(2, 2, '8001001', 0, NULL, NULL, 0, NULL, NULL, NULL, 12, 1)");

    CQorTrunkBaseArray list;
    ASSERT_EQ(list.CacheFromDB(db), 1);
    ASSERT_EQ(Ids(list), (std::vector<int>{2, 1}));
    CQorTrunkBasePtr first = list.GetTrunkByID(1);
    EXPECT_EQ(first->GetDNISString(), CString(L"8001000"));
    EXPECT_EQ(first->GetPatternString(), CString(L"06*"));
    EXPECT_EQ(first->m_MaxSimultaneousCalls, INT_MAX);
    EXPECT_EQ(first->m_IsLate, 0);
    EXPECT_EQ(first->m_DigitalTrunk, 1);
    EXPECT_EQ(first->m_TimeTable[1], 0xff);
    CQorTrunkBasePtr second = list.GetTrunkByID(2);
    EXPECT_EQ(second->GetPatternString(), CString(L"*"));
    EXPECT_EQ(second->m_EvaluationOrder, 50);
    // The NULL table of the second row does not inherit the first row's hours.
    EXPECT_EQ(second->GetTimeTableText(), CString(L'0', 96));

    // The statement texts run as written, apostrophes included.
    CQorTrunkBase t;
    t.m_ID = 40;
    t.SetScriptName(L"o'clock.lua");
    t.SetDNISString(L"7'00");
    db.ExecuteSQL(t.GetInsertSQL().GetString());
    t.m_QueueID = 8;
    t.SetPatternString(L"1'2");
    db.ExecuteSQL(t.GetUpdateSQL().GetString());
    ASSERT_EQ(list.CacheFromDB(db), 1);
    ASSERT_TRUE(list.GetTrunkByID(40));
    EXPECT_EQ(list.GetTrunkByID(40)->GetScriptName(), CString(L"o'clock.lua"));
    EXPECT_EQ(list.GetTrunkByID(40)->GetPatternString(), CString(L"1'2"));
    EXPECT_EQ(list.GetTrunkByID(40)->m_QueueID, 8);
    db.ExecuteSQL(t.GetDeleteSQL().GetString());
    ASSERT_EQ(list.CacheFromDB(db), 1);
    EXPECT_FALSE(list.GetTrunkByID(40));

    // Two supervisors, each with its own list and connection, add rules at
    // once: every rule gets its own ID and its own row.
    std::vector<int> a, b;
    auto supervisor = [&](std::vector<int>& ids) {
        boost::intrusive_ptr<CQorDBConnection> conn(new CQorDBConnection());
        CZunUtils::SetDBConnectionPhysicalSettings(*conn);
        if (conn->Open(0, nullptr, connect, 8).IsFailed())
            return;
        CDbTrunkArray rules(conn.get());
        for (int i = 0; i < 15; ++i) {
            CQorTrunkBasePtr r(new CQorTrunkBase());
            r->SetDNISString(L"555");
            int newId = 0;
            if (rules.AddTrunk(r, 1, newId))
                ids.push_back(newId);
        }
        conn->Close();
    };
    std::thread one([&] { supervisor(a); });
    std::thread two([&] { supervisor(b); });
    one.join();
    two.join();
    ASSERT_EQ(a.size(), 15u);
    ASSERT_EQ(b.size(), 15u);
    std::set<int> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    EXPECT_EQ(all.size(), 30u);
    ASSERT_EQ(list.CacheFromDB(db), 1);
    for (int id : all)
        EXPECT_TRUE(list.GetTrunkByID(id)) << id;
    db.ExecuteSQL(L"DELETE FROM Trunks WHERE DNIS = '555'");
}
