// Agent groups: the binding template and its two-sided index, the locked
// groups container with its membership questions, and the group and
// group-binding serializers with a round trip through the centre database.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/entities/agentgroups.h"
#include "entitiestest.h"
#include "testsupport/centredatabase.h"

namespace {

using qortest::Parse;
using qortest::Text;

const CAgentsGroupSerializator& S()
{
    return CAgentsGroupSerializator::g_Serializator;
}

CAgentsGroupsContainer ThreeGroups()
{
    CAgentsGroupsContainer c;
    c.insert(CAgentsGroup(1, L"Sales", 3));
    CAgentsGroup deleted(2, L"Old", -1);
    deleted.SetIsDeleted(true);
    c.insert(deleted);
    CAgentsGroup hidden(3, L"Hidden", -1);
    hidden.SetParentActive(false);
    c.insert(hidden);
    c.insert(CAgentsGroup(4, L"Support", -1));
    return c;
}

}  // namespace

TEST(BindingTemplate, SidesEqualityAndOrder)
{
    const CAgentsGroupBinding a(5, 7, {});
    CAgentsGroupBinding b(T_BindingEntity(7, BIND_ENTITY_AGENT), T_BindingEntity(5, BIND_ENTITY_GROUP), {});
    EXPECT_TRUE(a == b);
    b.setActive(false);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(b.getGroupID(), 5);
    EXPECT_EQ(b.getAgentID(), 7);
    const CAgentsGroupBinding project(T_BindingEntity(5, BIND_ENTITY_GROUP), T_BindingEntity(9, BIND_ENTITY_PROJECT), {});
    EXPECT_EQ(project.getAgentID(), 9);
    EXPECT_EQ(a.GetRefBindingGroupID(), NO_AGENTS_GROUP_ID);
    EXPECT_EQ(a.IsDirectBinding(), 1);

    CAgentsGroupBinding derived(9, 7, {});
    derived.SetReferencedBinding(CAgentsGroupBinding::Ptr(new CAgentsGroupBinding(5, 7, {})));
    EXPECT_EQ(derived.GetRefBindingGroupID(), 5);
    CAgentsGroupBinding moved(std::move(derived));
    EXPECT_EQ(moved.GetRefBindingGroupID(), 5);
    EXPECT_EQ(derived.IsDirectBinding(), 1) << "a move takes the reference over";

    EXPECT_TRUE(CAgentsGroupBinding(4, 7, {}) < CAgentsGroupBinding(5, 7, {}));
    EXPECT_TRUE(CAgentsGroupBinding(5, 6, {}) < CAgentsGroupBinding(5, 7, {}));
    EXPECT_FALSE(CAgentsGroupBinding(5, 7, {}) < CAgentsGroupBinding(5, 7, {}));

    CAgentsGroupBinding s;
    EXPECT_FALSE(s.setEntity(T_BindingEntity(1, BIND_ENTITY_QUEUE)));
    EXPECT_TRUE(s.setEntity(T_BindingEntity(8, BIND_ENTITY_GROUP)));
    EXPECT_TRUE(s.setOtherEntity(BIND_ENTITY_GROUP, T_BindingEntity(3, BIND_ENTITY_AGENT)));
    EXPECT_EQ(s.getOtherEntity(BIND_ENTITY_AGENT), T_BindingEntity(8, BIND_ENTITY_GROUP));
}

TEST(BindingTemplate, ContainerIndexesBothSides)
{
    using C = CBindingsContainerT<3, CAgentsGroupBindingsProps, CAgentsGroupBinding>;
    C c;
    EXPECT_FALSE(c.AddAgentBinding(-1, 1, {}, nullptr));
    EXPECT_FALSE(c.AddGroupBinding(NO_AGENTS_GROUP_ID, 1, {}));
    c.AddAgentBinding(7, 1, {}, nullptr);
    c.AddAgentBinding(8, 1, {}, nullptr);
    c.AddAgentBinding(7, 2, {}, nullptr);
    c.AddGroupBinding(5, 1, {});
    EXPECT_TRUE(c.ExistBinding(1, 7));
    EXPECT_TRUE(c.FindBinding(T_BindingEntity(7, BIND_ENTITY_AGENT), T_BindingEntity(2, BIND_ENTITY_PROJECT)));
    EXPECT_TRUE(c.FindBinding(T_BindingEntity(1, BIND_ENTITY_PROJECT), T_BindingEntity(5, BIND_ENTITY_GROUP)));
    EXPECT_FALSE(c.FindBinding(T_BindingEntity(5, BIND_ENTITY_GROUP), T_BindingEntity(1, BIND_ENTITY_PROJECT)));
    // A binding whose two sides are owners, or whose owner side is missing.
    EXPECT_FALSE(c.AddBinding(CAgentsGroupBinding(T_BindingEntity(1, BIND_ENTITY_PROJECT),
                                                  T_BindingEntity(2, BIND_ENTITY_PROJECT), {})));
    EXPECT_FALSE(c.AddBinding(CAgentsGroupBinding(5, 7, {})));

    // Removing an agent clears both maps; removing an owner leaves others.
    c.RemoveAllBindings(T_BindingEntity(7, BIND_ENTITY_AGENT));
    EXPECT_FALSE(c.ExistBinding(1, 7));
    EXPECT_FALSE(c.ExistBinding(2, 7));
    EXPECT_EQ(c.AgentOwners().count(7), 0u);
    EXPECT_EQ(c.OwnerAgents().count(2), 0u) << "an emptied inner map goes";
    c.RemoveAllBindings(T_BindingEntity(1, BIND_ENTITY_PROJECT));
    EXPECT_TRUE(c.OwnerAgents().empty());
    EXPECT_TRUE(c.GroupOwners().empty());
}

TEST(AgentsGroupsContainer, MembershipQuestions)
{
    CAgentsGroupsContainer c = ThreeGroups();
    EXPECT_FALSE(c.AddBinding(99, 7)) << "no such group";
    EXPECT_FALSE(c.AddBinding(1, -1));
    for (int g : {1, 2, 3})
        EXPECT_TRUE(c.AddBinding(g, 7)) << g;
    EXPECT_TRUE(c.RemoveBinding(1, 8)) << "never bound is no error";
    EXPECT_FALSE(c.ExistGroup(2, false));
    EXPECT_TRUE(c.ExistGroup(2, true));
    EXPECT_STREQ(c.GetWorkforceGroupsNames(7).GetString(), L"Sales");
    EXPECT_TRUE(c.AddBinding(4, 7));
    const CString names = c.GetWorkforceGroupsNames(7);
    EXPECT_TRUE(names == L"Sales, Support" || names == L"Support, Sales") << names.GetString();
    EXPECT_EQ(c.find_copyByName(CString(L"sUPPORT"))->GetGroupID(), 4);

    // A copy answers the same and never shares binding objects.
    CAgentsGroupsContainer copy(c);
    EXPECT_TRUE(copy.ExistBinding(4, 7));
    EXPECT_TRUE(copy.RemoveBinding(4, 7));
    EXPECT_TRUE(c.ExistBinding(4, 7));
    copy = c;
    EXPECT_TRUE(copy.ExistBinding(4, 7));

    // erase alone keeps the bindings (names skip the missing group);
    // RemoveGroup drops both.
    c.erase(4);
    std::vector<int> ids;
    c.GetWorkforceGroupsIDs(7, ids);
    EXPECT_NE(std::find(ids.begin(), ids.end(), 4), ids.end());
    EXPECT_STREQ(c.GetWorkforceGroupsNames(7).GetString(), L"Sales");
    EXPECT_TRUE(c.RemoveGroup(1));
    c.GetWorkforceGroupsIDs(7, ids);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 1), ids.end());

    // SetBindings takes the source's bindings of one agent.
    CAgentsGroupsContainer::BindingsPtr source(new CAgentsGroupBindingsContainer());
    source->AddAgentBinding(9, 3, {}, nullptr);
    source->AddAgentBinding(10, 3, {}, nullptr);
    copy.SetBindings(T_BindingEntity(9, BIND_ENTITY_AGENT), source);
    EXPECT_TRUE(copy.ExistBinding(3, 9));
    EXPECT_FALSE(copy.ExistBinding(3, 10));
}

TEST(AgentsGroupSerializator, JsonPermissionsAndSql)
{
    CAgentsGroup g(12, L"Sales \"EU\"", 3);
    g.SetParentActive(false);
    JSONVALUE out;
    ASSERT_TRUE(JsonFromValue(out, g));
    EXPECT_EQ(Text(out), "{\"ID\":12,\"Name\":\"Sales \\\"EU\\\"\",\"PrjID\":3,\"State\":1,\"Accesible\":false}");
    CAgentsGroup back;
    ASSERT_TRUE(JsonToValue(out, back));
    EXPECT_EQ(back, g);

    // IsDeleted is no JSON member: refused, the others still applied.
    EXPECT_FALSE(S().JsonTo(&back, Parse("{\"IsDeleted\":1,\"Name\":\"N\"}")));
    EXPECT_STREQ(back.GetGroupName().GetString(), L"N");

    CSupervisorRights plain;
    JSONVALUE image;
    S().JsonFromPermissions(plain, image);
    EXPECT_EQ(Text(image), "{\"ID\":{\"permissions\":1},\"Name\":{\"permissions\":1},\"PrjID\":{\"permissions\":1},"
                           "\"State\":{\"permissions\":1},\"Accesible\":{\"permissions\":3}}");
    std::vector<std::string> denied;
    S().JsonCheckWritePermissions(plain, Parse("{\"Name\":\"x\",\"Accesible\":true}"), denied);
    EXPECT_EQ(denied, std::vector<std::string>{"Name"});

    EXPECT_EQ(S().GetSqlInsert(g).size(), 1u);
    CAgentsGroup deleted = g, other = g;
    deleted.SetState(CAgentsGroup::STATE_DELETED);
    other.SetState(static_cast<CAgentsGroup::State>(5));
    other.SetParentActive(true);
    const std::vector<std::wstring> update = S().GetSqlUpdateFromDifferences(deleted, g);
    ASSERT_EQ(update.size(), 1u);
    EXPECT_NE(update[0].find(L"IsDeleted"), std::wstring::npos);
    EXPECT_NE(update[0].find(L"GROUPID"), std::wstring::npos);
    EXPECT_TRUE(S().GetSqlUpdateFromDifferences(other, g).empty());
}

TEST(AgentsGroupBindingSerializator, FixedAndFreeForms)
{
    const CAgentsGroupBinding b(3, 7, {});
    JSONVALUE fixed;
    ASSERT_TRUE(JsonFromValue(fixed, b, BIND_ENTITY_GROUP));
    EXPECT_EQ(Text(fixed), "{\"Entity\":{\"Type\":1,\"ID\":7}}");
    JSONVALUE free;
    ASSERT_TRUE(JsonFromValue(free, b, BIND_ENTITY_NONE));
    EXPECT_EQ(Text(free), "{\"Entities\":[{\"ID\":3,\"Type\":2},{\"ID\":7,\"Type\":1}]}");

    CAgentsGroupBinding read;
    ASSERT_TRUE(JsonToValue(free, read, T_BindingEntity()));
    EXPECT_EQ(read.getGroupID(), 3);
    EXPECT_EQ(read.getAgentID(), 7);
    // With a fixed group, an empty body stores the fixed side and succeeds.
    CAgentsGroupBinding empty;
    ASSERT_TRUE(JsonToValue(Parse("{}"), empty, T_BindingEntity(11, BIND_ENTITY_GROUP)));
    EXPECT_EQ(empty.getGroupID(), 11);
    CAgentsGroupBinding fromFixed;
    ASSERT_TRUE(JsonToValue(fixed, fromFixed, T_BindingEntity(3, BIND_ENTITY_GROUP)));
    EXPECT_EQ(fromFixed.getAgentID(), 7);

    const CAgentsGroupBindingSerializator s{T_BindingEntity()};
    const std::vector<std::wstring> ins = s.getDBInsert(b);
    ASSERT_EQ(ins.size(), 1u);
    EXPECT_NE(ins[0].find(L"GROUPID"), std::wstring::npos);
    EXPECT_NE(ins[0].find(L"AGENTID"), std::wstring::npos);
}

namespace {

template <class T, class Ser>
CQorError ReadAll(CQorDBConnection& db, const CString& sql, const Ser& s, std::vector<T>& rows)
{
    boost::intrusive_ptr<CQorDBRead> read = db.CreateDBRead(sql, CString(), 0);
    CQorError e = read->Execute(nullptr, INT_MAX, 0);
    while (e.IsSuccess() && !read->IsEndOfData()) {
        T row;
        e = s.DBTo(&row, read.get());
        rows.push_back(row);
        if (e.IsSuccess())
            e = read->MoveNextNoEOF();
    }
    read->Close();
    return e;
}

}  // namespace

TEST(AgentsGroupSerializatorDatabase, RoundTripOnTheCentreDatabase)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const qortest::CentreLiteralDialect dialect;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    CAgentsGroup g(9701, L"O'Neil's \\ team", 2);
    qortest::RunSql(*db, S().getDBDelete(g));
    ASSERT_TRUE(qortest::RunSql(*db, S().getDBInsert(g)).IsSuccess());
    CAgentsGroup edited = g;
    edited.SetIsDeleted(true);
    ASSERT_TRUE(qortest::RunSql(*db, S().GetSqlUpdateFromDifferences(edited, g)).IsSuccess());
    std::vector<CAgentsGroup> rows;
    ASSERT_TRUE(ReadAll(*db, L"SELECT * FROM groups WHERE GROUPID = 9701", S(), rows).IsSuccess());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], edited);

    const CAgentsGroupBindingSerializator bs{T_BindingEntity()};
    const CAgentsGroupBinding b(9701, 1001, {});
    ASSERT_TRUE(qortest::RunSql(*db, bs.getDBInsert(b)).IsSuccess());
    std::vector<CAgentsGroupBinding> bindings;
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(L"SELECT * FROM groupsbindings WHERE GROUPID = 9701", CString(), 0);
    ASSERT_TRUE(read->Execute(nullptr, INT_MAX, 0).IsSuccess());
    ASSERT_FALSE(read->IsEndOfData());
    CAgentsGroupBinding readBack(NO_AGENTS_GROUP_ID, -1, {});
    ASSERT_TRUE(bs.DBTo(&readBack, read.get()).IsSuccess());
    read->Close();
    EXPECT_EQ(readBack, b);
    ASSERT_TRUE(qortest::RunSql(*db, bs.getDBDelete(b)).IsSuccess());
    ASSERT_TRUE(qortest::RunSql(*db, S().getDBDelete(g)).IsSuccess());

    // The demonstration centre's groups read whole.
    rows.clear();
    ASSERT_TRUE(ReadAll(*db, L"SELECT * FROM groups", S(), rows).IsSuccess());
    EXPECT_GE(rows.size(), 6u);
    db->Close();
}
