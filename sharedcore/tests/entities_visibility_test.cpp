// What a user may see: projects through direct and group bindings, agents
// and groups of projects, as a table of cases over one small centre.
#include <gtest/gtest.h>

#include <set>

#include "sharedcore/entities/visibility.h"
#include "sharedcore/entities/zundbholder.h"
#include "sharedcore/framework/appdbsettings.h"
#include "testsupport/centredatabase.h"

namespace {

std::set<int> Sorted(const CCommonCCData::IDs& ids)
{
    return std::set<int>(ids.begin(), ids.end());
}

// Projects 1 (in use), 2 (in use), 3 (deleted); project 9 is bound but not
// held. Groups 10 (active, own project 2), 11 (deleted), 12 (inaccessible),
// 13 (active, no own project). Agents: 100 in group 10, 101 in 11, 102 in
// 12, 103 in 13, 104 alone.
struct Centre
{
    CAgentsGroupsContainer groups;
    CProjectsArrayBase projects;

    Centre()
    {
        projects.insert(CQorProject(1, L"One"));
        projects.insert(CQorProject(2, L"Two"));
        CQorProject deleted(3, L"Three");
        deleted.SetIsDeleted(true);
        projects.insert(deleted);
        groups.insert(CAgentsGroup(10, L"Sales", 2));
        CAgentsGroup g11(11, L"Old", -1);
        g11.SetIsDeleted(true);
        groups.insert(g11);
        CAgentsGroup g12(12, L"Hidden", -1);
        g12.SetParentActive(false);
        groups.insert(g12);
        groups.insert(CAgentsGroup(13, L"Care", -1));
        for (auto [g, a] : {std::pair{10, 100}, {11, 101}, {12, 102}, {13, 103}})
            groups.AddBinding(g, a);
        auto& b = *projects.GetBindings();
        b.AddAgentBinding(104, 1, {}, nullptr);
        b.AddAgentBinding(104, 9, {}, nullptr);
        b.AddAgentBinding(104, 3, {}, nullptr);
        b.AddGroupBinding(13, 1, {});
        b.AddGroupBinding(11, 1, {});
        b.AddGroupBinding(12, 2, {});
        b.AddGroupBinding(10, 2, {});
    }
};

}  // namespace

TEST(Visibility, ProjectsOfUsersAndGroups)
{
    const Centre c;
    struct Case
    {
        int user;
        bool all;
        std::set<int> projects;
    };
    for (const Case& k : {Case{-1, false, {1, 2}}, Case{-1, true, {1, 2, 3}}, Case{104, false, {1, 3}},
                          Case{104, true, {1, 3, 9}}, Case{103, false, {1}}, Case{101, true, {}},
                          Case{102, true, {}}, Case{100, false, {2}}})
        EXPECT_EQ(Sorted(CCommonCCData::GetProjects_usr(k.user, c.groups, c.projects, k.all)), k.projects)
            << k.user << " all " << k.all;

    EXPECT_EQ(Sorted(CCommonCCData::GetProjects_grp(10, c.groups, c.projects, false)), (std::set<int>{2}));
    EXPECT_EQ(Sorted(CCommonCCData::GetProjects_grp(13, c.groups, c.projects, false)), (std::set<int>{1}));
    EXPECT_TRUE(CCommonCCData::GetProjects_grp(99, c.groups, c.projects, true).empty());
}

TEST(Visibility, AgentsAndGroupsOfProjects)
{
    const Centre c;
    EXPECT_TRUE(CCommonCCData::GetVisibleAgents_usr(-1, c.groups, c.projects).empty());
    EXPECT_EQ(Sorted(CCommonCCData::GetVisibleAgents_usr(999, c.groups, c.projects)), (std::set<int>{999}));
    // 104 sees project 1 (and deleted 3): itself, and group 13's agent;
    // deleted group 11 adds nothing.
    EXPECT_EQ(Sorted(CCommonCCData::GetVisibleAgents_usr(104, c.groups, c.projects)), (std::set<int>{103, 104}));
    EXPECT_EQ(Sorted(CCommonCCData::GetAgents_prj(2, c.groups, c.projects)), (std::set<int>{100}));

    EXPECT_EQ(Sorted(CCommonCCData::GetGroupsLocal_prj(2, c.groups, c.projects, false)), (std::set<int>{10}));
    EXPECT_EQ(Sorted(CCommonCCData::GetVisibleGroups_prj(1, c.groups, c.projects, false)), (std::set<int>{13}));
    EXPECT_EQ(Sorted(CCommonCCData::GetVisibleGroups_prj(1, c.groups, c.projects, true)), (std::set<int>{11, 13}));
    EXPECT_EQ(Sorted(CCommonCCData::GetAgents_grp(11, c.groups)), (std::set<int>{101})) << "a deleted group still lists";
    EXPECT_TRUE(CCommonCCData::GetAgents_grp(99, c.groups).empty());
}

namespace {

class HolderApp : public CQorAppCommon
{
public:
    HolderApp() : CQorAppCommon(L"DBHolderTest") {}
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
};

}  // namespace

TEST(Visibility, TheConnectionHolderOpensOnDemandAndOnlyOnce)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    HolderApp app;
    app.SetServerConnection(DB_TYPE_MARIADB, connect, L"root", L"", L"");
    CZunDBHolder holder;
    CDatabase* db = holder.GetDatabase(L"HolderTest", 60);
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->IsOpen());
    EXPECT_EQ(db->GetQueryTimeout(), 60u);
    // Already open: the same connection, the settings not asked again.
    app.SetServerConnection(DB_TYPE_MARIADB, L"DRIVER={No such driver}", L"root", L"", L"");
    EXPECT_EQ(holder.GetDatabase(L"HolderTest", 30), db);
    EXPECT_TRUE(holder.CloseDatabase());
    EXPECT_FALSE(holder.InitDatabase(L"HolderTest"));
    EXPECT_EQ(holder.GetDatabase(L"HolderTest", 60), nullptr);
}
