// The store of automatic-recording bindings: the text form exchanged with
// the server, replacement per queue, agent and group, the views, single
// edits, removals with their database rows, and the run-time resolution
// (one rule per agent and queue) checked against an SQLite window-function
// query over random configurations.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "baselib/sysinfo/separators.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "testsupport/testdatabases.h"
#include "sharedcore/entities/agentgroups.h"
#include "sharedcore/recording/arrbindings.h"

namespace {

CAutoRecordRulePtr Rule(int id, int percent, bool active = true, int startOffsetDays = -1, int validDays = 3650)
{
    CQorTime start = CQorTime::GetCurrentTime();
    start.AddDays(startOffsetDays);
    return new CAutoRecord_Rule(id, L"r", 40 + id, start, validDays, 30, percent, AUTORECORD_MODE_AUDIO, active,
                                false, gRecordingFileTypeVOX);
}

CArrBindingPtr Bind(EN_BIND_ENTITY_TYPE type, int id, int rule, const CArrBindingPtr& reference = nullptr)
{
    return new CArrBinding(T_BindingEntity(id, type), rule, reference);
}

// The text with the four separators spelled as in the examples.
CString Text(const wchar_t* pattern)
{
    CString text(pattern);
    text.Replace(L"|", GetSeparator1W());
    text.Replace(L"^", GetSeparator2W());
    text.Replace(L"<", GetSeparator3W());
    text.Replace(L">", GetSeparator4W());
    return text;
}

CAgentsGroupsContainer Groups(const std::map<int, std::vector<int>>& members)
{
    CAgentsGroupsContainer groups;
    for (const auto& [group, agents] : members) {
        groups.insert(CAgentsGroup(group, L"g", 1));
        for (int agent : agents)
            groups.AddBinding(group, agent);
    }
    return groups;
}

int RuntimeRule(const CArrBindingsData& runtime, int queue, int agent)
{
    CArrBindingPtr b = runtime.GetSpecifiArrBind(queue, T_BindingEntity(agent, BIND_ENTITY_AGENT));
    return b ? b->m_ruleID : -1;
}

}  // namespace

TEST(ArrBindingsData, TextFormRoundTripsAndRefusesMalformedTexts)
{
    CArrBindingsData store;
    CSimpleArrBindingArray queue7;
    queue7.Add(Bind(BIND_ENTITY_AGENT, 12, 3));
    ASSERT_TRUE(store.SetArrBindings(queue7, T_BindingEntity(7, BIND_ENTITY_QUEUE)));
    CString text;
    ASSERT_TRUE(store.FormatMsgArrBindings(text, T_BindingEntity(7, BIND_ENTITY_QUEUE), nullptr));
    EXPECT_EQ(Text(L"7|0^12>1>3<"), text);
    ASSERT_TRUE(store.FormatMsgArrBindings(text, T_BindingEntity(9, BIND_ENTITY_QUEUE), nullptr));
    EXPECT_EQ(Text(L"9|0^"), text);
    EXPECT_FALSE(store.FormatMsgArrBindings(text, T_BindingEntity(12, BIND_ENTITY_AGENT), nullptr));

    const struct {
        const wchar_t* text;
        bool ok;
        int entityId;
        std::vector<std::pair<int, int>> bindings;  // (entity id, rule)
    } cases[] = {
        {L"7|0^12>1>3<4>2>5<", true, 7, {{12, 3}, {4, 5}}},
        {L"7|0^", true, 7, {}},
        {L"7|0^12>1<", false, 7, {}},
        {L"7^", false, -1, {}},
        {L"", false, -1, {}},
        {L"7|0^12>1>3<4>2<", false, 7, {{12, 3}}},  // the good one before stays
        {L" 7 | 0 ^ 12 > 1 > 3 <", true, 7, {{12, 3}}},
    };
    for (const auto& c : cases) {
        T_BindingEntity entity;
        CSimpleArrBindingArray list;
        EXPECT_EQ(c.ok, CArrBindingsData::DecodeMsgArrBindings(entity, list, Text(c.text)))
            << CStringA(c.text).GetString();
        EXPECT_EQ(c.entityId, entity.GetEntityID()) << CStringA(c.text).GetString();
        ASSERT_EQ(static_cast<int>(c.bindings.size()), list.GetCount()) << CStringA(c.text).GetString();
        for (int i = 0; i < list.GetCount(); ++i) {
            EXPECT_EQ(c.bindings[i].first, list.GetAt(i)->m_entity.GetEntityID());
            EXPECT_EQ(c.bindings[i].second, list.GetAt(i)->m_ruleID);
        }
    }
}

TEST(ArrBindingsData, ReplacementPerQueueAgentAndGroup)
{
    CArrBindingsData store;
    CSimpleArrBindingArray list;
    CArrBindingPtr everywhere = Bind(BIND_ENTITY_AGENT, 3, 9);
    everywhere->SetViaAllQueues(true);
    list.Add(Bind(BIND_ENTITY_AGENT, 12, 3));
    list.Add(everywhere);
    ASSERT_TRUE(store.SetArrBindings(list, T_BindingEntity(5, BIND_ENTITY_QUEUE)));
    EXPECT_TRUE(store.GetSpecifiArrBind(ARR_ALL_QUEUES, T_BindingEntity(3, BIND_ENTITY_AGENT)));
    EXPECT_FALSE(store.GetSpecifiArrBind(5, T_BindingEntity(3, BIND_ENTITY_AGENT)));
    ASSERT_TRUE(store.SetArrBindings(CSimpleArrBindingArray(), T_BindingEntity(5, BIND_ENTITY_QUEUE)));
    EXPECT_TRUE(store.GetSpecifiArrBind(ARR_ALL_QUEUES, T_BindingEntity(3, BIND_ENTITY_AGENT)));
    EXPECT_FALSE(store.GetSpecifiArrBind(5, T_BindingEntity(12, BIND_ENTITY_AGENT)));

    // An agent's list names queues; a reference puts the group's binding back.
    CSimpleArrBindingArray agentList;
    agentList.Add(Bind(BIND_ENTITY_QUEUE, 5, 4));
    agentList.Add(Bind(BIND_ENTITY_QUEUE, 6, 7, Bind(BIND_ENTITY_GROUP, 2, 8)));
    ASSERT_TRUE(store.SetArrBindings(agentList, T_BindingEntity(12, BIND_ENTITY_AGENT)));
    EXPECT_EQ(4, store.GetSpecifiArrBind(5, T_BindingEntity(12, BIND_ENTITY_AGENT))->m_ruleID);
    EXPECT_EQ(8, store.GetSpecifiArrBind(6, T_BindingEntity(2, BIND_ENTITY_GROUP))->m_ruleID);
    EXPECT_FALSE(store.GetSpecifiArrBind(6, T_BindingEntity(12, BIND_ENTITY_AGENT)));

    // Agent -1: its keys are cleared, then the call fails.
    store.SetArrBindings(agentList, T_BindingEntity(-1, BIND_ENTITY_AGENT));
    EXPECT_FALSE(store.SetArrBindings(agentList, T_BindingEntity(-1, BIND_ENTITY_AGENT)));
    EXPECT_FALSE(store.SetArrBindings(agentList, T_BindingEntity(1, BIND_ENTITY_PROJECT)));
    EXPECT_FALSE(store.SetArrBindings(agentList, T_BindingEntity(ARR_INVALID_GROUP, BIND_ENTITY_GROUP)));
    EXPECT_FALSE(store.SetArrBindings(list, T_BindingEntity(-1, BIND_ENTITY_QUEUE)));

    CSimpleArrBindingArray groupList;
    groupList.Add(Bind(BIND_ENTITY_QUEUE, 5, 11));
    ASSERT_TRUE(store.SetArrBindings(groupList, T_BindingEntity(4, BIND_ENTITY_GROUP)));
    EXPECT_TRUE(store.ExistsGroupBindings(4));
    EXPECT_FALSE(store.ExistsGroupBindings(99));
    CUIntArray queues;
    store.GetConnectedQs(queues, 11);
    ASSERT_EQ(1, queues.GetSize());
    EXPECT_EQ(5u, queues[0]);
}

TEST(ArrBindingsData, AgentViewViaGroupsAndSharedObjectsAfterACopy)
{
    CArrBindingsData store;
    CSimpleArrBindingArray q5;
    q5.Add(Bind(BIND_ENTITY_AGENT, 12, 3));
    q5.Add(Bind(BIND_ENTITY_GROUP, 4, 5));
    q5.Add(Bind(BIND_ENTITY_GROUP, 6, 7));
    store.SetArrBindings(q5, T_BindingEntity(5, BIND_ENTITY_QUEUE));
    const CAgentsGroupsContainer groups = Groups({{4, {1}}, {6, {2}}});  // 12 in neither
    CSimpleArrBindingArray view;
    ASSERT_TRUE(store.GetArrBindings(view, T_BindingEntity(12, BIND_ENTITY_AGENT), true, true, &groups));
    ASSERT_EQ(3, view.GetCount());
    std::map<int, int> referenceOfRule;
    for (int i = 0; i < view.GetCount(); ++i) {
        EXPECT_EQ(T_BindingEntity(5, BIND_ENTITY_QUEUE), view.GetAt(i)->m_entity);
        CArrBindingPtr ref = view.GetAt(i)->GetRefBinding();
        referenceOfRule[view.GetAt(i)->m_ruleID] = ref ? ref->m_entity.GetEntityID() : -1;
    }
    EXPECT_EQ((std::map<int, int>{{3, -1}, {5, 4}, {7, 6}}), referenceOfRule);
    CSimpleArrBindingArray none;
    none.Add(Bind(BIND_ENTITY_QUEUE, 1, 1));
    EXPECT_FALSE(store.GetArrBindings(none, T_BindingEntity(12, BIND_ENTITY_AGENT), true, true, nullptr));
    EXPECT_EQ(0, none.GetCount());

    // Copy queue 5 to 8: the same objects; an update on 8 shows on 5.
    CSimpleArrBindingArray copied;
    store.GetArrBindings(copied, T_BindingEntity(5, BIND_ENTITY_QUEUE), false, true, nullptr);
    store.SetArrBindings(copied, T_BindingEntity(8, BIND_ENTITY_QUEUE));
    boost::intrusive_ptr<CArrBindingOperation> update(new CArrBindingOperation(
        *Bind(BIND_ENTITY_AGENT, 12, 42), T_BindingEntity(8, BIND_ENTITY_QUEUE), BIND_OPCODE_UPDATE));
    store.ApplyArrOperation(update);
    EXPECT_EQ(42, store.GetSpecifiArrBind(5, T_BindingEntity(12, BIND_ENTITY_AGENT))->m_ruleID);

    boost::intrusive_ptr<CArrBindingOperation> remove(new CArrBindingOperation(
        *Bind(BIND_ENTITY_QUEUE, 8, 0), T_BindingEntity(12, BIND_ENTITY_AGENT), BIND_OPCODE_REMOVE));
    store.ApplyArrOperation(remove);
    EXPECT_FALSE(store.GetSpecifiArrBind(8, T_BindingEntity(12, BIND_ENTITY_AGENT)));
    EXPECT_TRUE(store.GetSpecifiArrBind(5, T_BindingEntity(12, BIND_ENTITY_AGENT)));
    boost::intrusive_ptr<CArrBindingOperation> add(new CArrBindingOperation(
        *Bind(BIND_ENTITY_AGENT, 13, 6), T_BindingEntity(9, BIND_ENTITY_QUEUE), BIND_OPCODE_ADD));
    store.ApplyArrOperation(add);
    EXPECT_EQ(6, store.GetSpecifiArrBind(9, T_BindingEntity(13, BIND_ENTITY_AGENT))->m_ruleID);
}

TEST(ArrBindingsData, DatabaseLoadCheckInAndRemovals)
{
    QOR_REQUIRE_MARIADB(connect);
    CDatabase db;
    ASSERT_TRUE(CDatabaseOpenEx(db, connect.GetString(), 8).IsSuccess());
    for (const wchar_t* sql :
         {L"DROP TABLE IF EXISTS newAutoRecordRuleBindings",
          L"CREATE TABLE newAutoRecordRuleBindings (QueueID INT, EntityID INT, EntityType INT, RuleID INT)",
          L"CREATE TABLE IF NOT EXISTS SupervisorActions (ActionTimestamp DATETIME, SupervisorName VARCHAR(128), "
          L"ActionType INT, TableName VARCHAR(128), SQLString TEXT)"})
        ASSERT_TRUE(CDatabaseExecuteSQL(db, sql).IsSuccess());
    CArrBindingsData store;
    EXPECT_FALSE(store.CacheArrBindingsData(db, 0));
    for (const wchar_t* sql : {L"INSERT INTO newAutoRecordRuleBindings VALUES (5,12,1,3)",
                               L"INSERT INTO newAutoRecordRuleBindings VALUES (5,12,1,9)",
                               L"INSERT INTO newAutoRecordRuleBindings VALUES (5,4,2,3)",
                               L"INSERT INTO newAutoRecordRuleBindings VALUES (-200,12,1,3)",
                               L"INSERT INTO newAutoRecordRuleBindings VALUES (6,4,2,8)"})
        ASSERT_TRUE(CDatabaseExecuteSQL(db, sql).IsSuccess());
    ASSERT_TRUE(store.CacheArrBindingsData(db, 0));
    EXPECT_EQ(3, store.GetCount());  // queues 5, -200 and 6
    EXPECT_EQ(3, store.GetSpecifiArrBind(5, T_BindingEntity(12, BIND_ENTITY_AGENT))->m_ruleID);

    CUIntArray affected;
    ASSERT_TRUE(store.RemArrBindingsAssociatedWithRule(db, affected, 3, true, L"boss"));
    std::set<UINT> queues;
    for (INT_PTR i = 0; i < affected.GetSize(); ++i)
        queues.insert(affected[i]);
    EXPECT_EQ((std::set<UINT>{5, static_cast<UINT>(-200)}), queues);
    EXPECT_FALSE(store.IsRuleUsed(3));

    // Checking in group 4 writes its one remaining row back.
    ASSERT_TRUE(store.db_CheckIn_ArrBindings(db, T_BindingEntity(4, BIND_ENTITY_GROUP), L"boss"));
    CArrBindingsData reloaded;
    ASSERT_TRUE(reloaded.CacheArrBindingsData(db, 0));
    EXPECT_EQ(8, reloaded.GetSpecifiArrBind(6, T_BindingEntity(4, BIND_ENTITY_GROUP))->m_ruleID);
    // The row that lost to rule 3 at the first load is all that is left of
    // agent 12.
    EXPECT_EQ(9, reloaded.GetSpecifiArrBind(5, T_BindingEntity(12, BIND_ENTITY_AGENT))->m_ruleID);
    EXPECT_FALSE(store.db_CheckIn_ArrBindings(db, T_BindingEntity(77, BIND_ENTITY_QUEUE), L"boss"));
    ASSERT_TRUE(store.RemArrBindingsAssociatedWithQueue(db, 6, true, L"boss"));
    ASSERT_TRUE(reloaded.RemArrBindingsAssociatedWithAgent(db, 12, true, L"boss"));
    EXPECT_FALSE(store.CacheArrBindingsData(db, 0));  // nothing left

    // A row of queue -1 loads as it is, and no run-time store comes of it.
    ASSERT_TRUE(CDatabaseExecuteSQL(db, L"INSERT INTO newAutoRecordRuleBindings VALUES (-1,12,1,3)").IsSuccess());
    ASSERT_TRUE(store.CacheArrBindingsData(db, 0));
    CAutoRecordRuleArray rules;
    rules.AddItem(Rule(3, 50));
    EXPECT_FALSE(store.GenRTArrBindings(CAgentsGroupsContainer(), rules, false));
    CDatabaseClose(db);
}

TEST(ArrBindingsRuntime, DirectBindingsBeatGroupsAndReferencesNameTheGroup)
{
    CAutoRecordRuleArray rules;
    rules.AddItem(Rule(1, 10));
    rules.AddItem(Rule(2, 100));
    rules.AddItem(Rule(3, 10, false));
    rules.AddItem(Rule(4, 50));
    rules.AddItem(Rule(5, 80));
    const CAgentsGroupsContainer groups = Groups({{4, {12, -1}}, {6, {12}}});
    CArrBindingsData store;
    CSimpleArrBindingArray q5;
    q5.Add(Bind(BIND_ENTITY_AGENT, 12, 1));
    q5.Add(Bind(BIND_ENTITY_GROUP, 4, 2));
    store.SetArrBindings(q5, T_BindingEntity(5, BIND_ENTITY_QUEUE));
    boost::intrusive_ptr<CArrBindingsData> runtime = store.GenRTArrBindings(groups, rules, true);
    ASSERT_TRUE(runtime);
    EXPECT_EQ(1, RuntimeRule(*runtime, 5, 12));
    EXPECT_EQ(-1, RuntimeRule(*runtime, 5, -1));

    q5.RemoveAll();
    q5.Add(Bind(BIND_ENTITY_AGENT, 12, 3));  // inactive
    q5.Add(Bind(BIND_ENTITY_GROUP, 4, 2));
    store.SetArrBindings(q5, T_BindingEntity(5, BIND_ENTITY_QUEUE));
    runtime = store.GenRTArrBindings(groups, rules, true);
    CArrBindingPtr got = runtime->GetSpecifiArrBind(5, T_BindingEntity(12, BIND_ENTITY_AGENT));
    ASSERT_TRUE(got);
    EXPECT_EQ(2, got->m_ruleID);
    ASSERT_TRUE(got->GetRefBinding());
    EXPECT_EQ(T_BindingEntity(4, BIND_ENTITY_GROUP), got->GetRefBinding()->m_entity);

    // Complete view: the direct one in use, both groups listed as losers.
    q5.RemoveAll();
    q5.Add(Bind(BIND_ENTITY_AGENT, 12, 1));
    q5.Add(Bind(BIND_ENTITY_GROUP, 4, 4));
    q5.Add(Bind(BIND_ENTITY_GROUP, 6, 5));
    store.SetArrBindings(q5, T_BindingEntity(5, BIND_ENTITY_QUEUE));
    CSimpleArrBindingArray complete;
    ASSERT_TRUE(store.GenCompleteRTArrBindings_ForAg(complete, 12, groups, rules));
    ASSERT_EQ(3, complete.GetCount());
    EXPECT_EQ(1, complete.GetAt(0)->m_ruleID);
    EXPECT_TRUE(complete.GetAt(0)->IsInUse());
    EXPECT_EQ(4, complete.GetAt(1)->m_ruleID);
    EXPECT_FALSE(complete.GetAt(1)->IsInUse());
    EXPECT_EQ(5, complete.GetAt(2)->m_ruleID);
    EXPECT_FALSE(complete.GetAt(2)->IsInUse());

    // A queue the configured store lacks adds no list; queue -1 fails all.
    CArrBindingsData fresh;
    EXPECT_TRUE(store.genRTArrBindings_forQ(fresh, 77, groups, rules, false));
    EXPECT_EQ(0, fresh.GetCount());
}

TEST(ArrBindingsRuntime, TheDecisionFollowsTheRuleOfTheQueueOrAllQueues)
{
    CAutoRecordRuleArray rules;
    rules.AddItem(Rule(1, 0));
    rules.AddItem(Rule(2, 100));
    CArrBindingsData runtime;
    CSimpleArrBindingArray list;
    list.Add(Bind(BIND_ENTITY_AGENT, 12, 1));
    runtime.SetArrBindings(list, T_BindingEntity(5, BIND_ENTITY_QUEUE));
    list.RemoveAll();
    list.Add(Bind(BIND_ENTITY_AGENT, 13, 2));
    runtime.SetArrBindings(list, T_BindingEntity(ARR_ALL_QUEUES, BIND_ENTITY_QUEUE));

    T_AUTORECORD_MODE mode = AUTORECORD_MODE_VIDEO;
    int transferred = 0;
    int keep = -5;
    CRecordingFileType type(RECORDING_TYPE_DUAL, RECORDING_FORMAT_PCM16);
    EXPECT_EQ(-1, runtime.ConversationMonitored(12, 5, mode, transferred, keep, type, rules));
    EXPECT_EQ(AUTORECORD_MODE_INVALID, mode);
    EXPECT_EQ(1, transferred);
    EXPECT_EQ(-5, keep);  // untouched
    for (int queue : {5, 9, -1}) {
        EXPECT_EQ(42, runtime.ConversationMonitored(13, queue, mode, transferred, keep, type, rules)) << queue;
        EXPECT_EQ(AUTORECORD_MODE_AUDIO, mode);
        EXPECT_EQ(0, transferred);
        EXPECT_EQ(30, keep);
        EXPECT_EQ(gRecordingFileTypeVOX, type);
    }
    EXPECT_EQ(-1, runtime.ConversationMonitored(99, 5, mode, transferred, keep, type, rules));
}

// Random configurations: for every agent and queue, the run-time rule is
// the one an SQLite window function ranks first: a useful direct binding,
// else the useful group binding with the highest percentage (ties: the
// group met first in the container).
TEST(ArrBindingsRuntime, PrecedenceMatchesAWindowFunctionOracle)
{
    CDatabase oracle;
    ASSERT_TRUE(oracle.OpenEx(qortest::SQLiteConnectString("arr_oracle.db").GetString(), CDatabase::noOdbcDialog));
    CDatabaseExecuteSQL(oracle, L"DROP TABLE IF EXISTS candidates");
    ASSERT_TRUE(CDatabaseExecuteSQL(oracle, L"CREATE TABLE candidates (queue INT, agent INT, direct INT, useful INT, "
                                            L"percent INT, ord INT, rule INT)")
                    .IsSuccess());
    std::mt19937 random(20261217);
    for (int round = 0; round < 25; ++round) {
        CDatabaseExecuteSQL(oracle, L"DELETE FROM candidates");
        CAutoRecordRuleArray rules;
        std::map<int, bool> useful;
        for (int id = 1; id <= 12; ++id) {
            const int kind = static_cast<int>(random() % 5);  // 0 inactive, 1 expired, 2 later, else good
            const int percent = static_cast<int>(random() % 4) * 25;
            rules.AddItem(Rule(id, percent, kind != 0, kind == 2 ? 2 : -3, kind == 1 ? 1 : 3650));
            useful[id] = kind >= 3;
        }
        std::map<int, std::vector<int>> members;
        for (int group = 1; group <= 4; ++group)
            for (int agent = 1; agent <= 6; ++agent)
                if (random() % 2)
                    members[group].push_back(agent);
        const CAgentsGroupsContainer groups = Groups(members);
        std::map<int, int> groupOrder;
        for (int group : groups.GetGroupIDs())
            groupOrder[group] = static_cast<int>(groupOrder.size());

        CArrBindingsData store;
        for (int queue : {5, 6, 7}) {
            CSimpleArrBindingArray list;
            for (int agent = 1; agent <= 6; ++agent)
                if (random() % 3 == 0)
                    list.Add(Bind(BIND_ENTITY_AGENT, agent, 1 + static_cast<int>(random() % 12)));
            for (int group = 1; group <= 4; ++group)
                if (random() % 2)
                    list.Add(Bind(BIND_ENTITY_GROUP, group, 1 + static_cast<int>(random() % 12)));
            store.SetArrBindings(list, T_BindingEntity(queue, BIND_ENTITY_QUEUE));
            for (int i = 0; i < list.GetCount(); ++i) {
                const CArrBindingPtr& b = list.GetAt(i);
                const int rule = b->m_ruleID;
                const int percent = rules.GetItemByID(rule)->GetRecordProcent();
                auto insert = [&](int agent, int direct, int ord) {
                    CString sql;
                    sql.Format(L"INSERT INTO candidates VALUES (%d,%d,%d,%d,%d,%d,%d)", queue, agent, direct,
                               useful[rule] ? 1 : 0, percent, ord, rule);
                    ASSERT_TRUE(CDatabaseExecuteSQL(oracle, sql.GetString()).IsSuccess());
                };
                if (b->m_entity.GetEntityBindType() == BIND_ENTITY_AGENT)
                    insert(b->m_entity.GetEntityID(), 1, 0);
                else
                    for (int agent : members[b->m_entity.GetEntityID()])
                        insert(agent, 0, groupOrder[b->m_entity.GetEntityID()]);
            }
        }
        CQorDBRecordset rs(&oracle);
        ASSERT_TRUE(CRecordsetOpen(rs, 2,
                                   L"SELECT queue, agent, rule FROM (SELECT queue, agent, rule, ROW_NUMBER() OVER "
                                   L"(PARTITION BY queue, agent ORDER BY direct DESC, percent DESC, ord ASC) AS pos "
                                   L"FROM candidates WHERE useful = 1) WHERE pos = 1",
                                   8196)
                        .IsSuccess());
        std::map<std::pair<int, int>, int> expected;
        while (!rs.IsEOF()) {
            LONG queue = 0, agent = 0, rule = 0;
            int null = 0;
            CRecordsetGetFieldValue(rs, 0, queue, null);
            CRecordsetGetFieldValue(rs, 1, agent, null);
            CRecordsetGetFieldValue(rs, 2, rule, null);
            expected[{queue, agent}] = rule;
            CRecordsetMoveNext(rs);
        }
        CRecordsetClose(rs);

        for (int agent = 1; agent <= 6; ++agent) {
            CArrBindingsData runtime;
            ASSERT_TRUE(store.GenRTArrBindings_ForEntity(runtime, T_BindingEntity(agent, BIND_ENTITY_AGENT), groups,
                                                         rules, false));
            for (int queue : {5, 6, 7}) {
                auto found = expected.find({queue, agent});
                const int want = found == expected.end() ? -1 : found->second;
                const int got = RuntimeRule(runtime, queue, agent);
                // Equal percentages of different rules tie; the rule met
                // first must win, and the oracle orders by that too.
                EXPECT_EQ(want, got) << "round " << round << " queue " << queue << " agent " << agent;
            }
        }
        // The whole-store generation picks the same percentage (among
        // equally good groups it keeps the one met later in its walk).
        boost::intrusive_ptr<CArrBindingsData> all = store.GenRTArrBindings(groups, rules, false);
        ASSERT_TRUE(all);
        for (const auto& [key, rule] : expected) {
            const int got = RuntimeRule(*all, key.first, key.second);
            ASSERT_NE(-1, got) << "round " << round;
            EXPECT_EQ(rules.GetItemByID(rule)->GetRecordProcent(), rules.GetItemByID(got)->GetRecordProcent())
                << "round " << round << " queue " << key.first << " agent " << key.second;
        }
    }
    oracle.Close();
}
