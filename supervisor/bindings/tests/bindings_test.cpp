// Queue binding records, container operations, run-time expansion through
// groups, and the pending-operation sets with their REST bodies.
#include <gtest/gtest.h>

#include "supervisor/bindings/bindingoperations.h"
#include "supervisor/bindings/bindingsmanager.h"

namespace {

const T_BindingEntity Q(int id) { return T_BindingEntity(id, BIND_ENTITY_QUEUE); }
const T_BindingEntity A(int id) { return T_BindingEntity(id, BIND_ENTITY_AGENT); }
const T_BindingEntity G(int id) { return T_BindingEntity(id, BIND_ENTITY_GROUP); }

CQueueBinding Bind(const T_BindingEntity& queue, const T_BindingEntity& member, int skill, int manual = 0)
{
    return CQueueBinding(queue, member, CQueueBindingsProps(skill, manual));
}

std::string Text(const JSONVALUE& v) { return Json::FastWrite(v); }

JSONVALUE Parse(const char* text)
{
    JSONVALUE v;
    EXPECT_TRUE(Json::FromString(std::string(text), v)) << text;
    return v;
}

// Groups 1 (active), 2 (active), 3 (inactive); memberships as given.
CAgentsGroupsContainer Groups(std::initializer_list<std::pair<int, int>> members)
{
    CAgentsGroupsContainer groups;
    for (int id : {1, 2, 3}) {
        CAgentsGroup g(id, L"G" + CString(std::to_wstring(id).c_str()));
        if (id == 3)
            g.SetState(CAgentsGroup::STATE_DELETED);
        groups.insert(g);
    }
    for (const auto& [group, agent] : members)
        groups.AddBinding(group, agent);
    return groups;
}

int SkillOf(const CQueueBindingsContainer& c, int queue, int agent)
{
    auto b = c.GetBinding(queue, agent);
    return b ? b->GetSkill() : -1;
}

}  // namespace

TEST(QueueBindings, PropertiesClampTheSkillWhereCopiedAndCompareAsDocumented)
{
    CQueueBindingsProps p;
    EXPECT_EQ(p.GetSkill(), 5);
    EXPECT_EQ(p.GetIsManualOutgoing(), 0);
    struct Case { int in; int out; };
    for (const Case c : {Case{-3, 1}, Case{0, 1}, Case{1, 1}, Case{7, 7}, Case{10, 10}, Case{11, 10}}) {
        CQueueBindingsProps source(c.in, 1, false);
        CQueueBindingsProps target;
        target.SetBindProps(source);
        EXPECT_EQ(target.GetSkill(), c.out) << c.in;
        EXPECT_EQ(target.GetIsManualOutgoing(), 1);
    }
    EXPECT_TRUE(CQueueBindingsProps(3, 1) < CQueueBindingsProps(4, 0));
    EXPECT_FALSE(CQueueBindingsProps(4, 1) < CQueueBindingsProps(4, 0));
    EXPECT_TRUE(CQueueBindingsProps(4, 1) != CQueueBindingsProps(4, 0));
}

TEST(QueueBindings, JsonFormRelativeToTheOwnerBothWays)
{
    const CQueueBinding b = Bind(Q(7), A(12), 8, 1);
    struct Case { EN_BIND_ENTITY_TYPE owner; const char* json; };
    for (const Case& c : {Case{BIND_ENTITY_QUEUE, R"({"Entity":{"ID":12,"Type":1},"Skill":8,"IsManualOutgoing":1})"},
                          Case{BIND_ENTITY_AGENT, R"({"Entity":{"ID":7,"Type":0},"Skill":8,"IsManualOutgoing":1})"},
                          Case{BIND_ENTITY_NONE,
                               R"({"Entities":[{"ID":7,"Type":0},{"ID":12,"Type":1}],"Skill":8,"IsManualOutgoing":1})"}}) {
        JSONVALUE v;
        ASSERT_TRUE(JsonFromValue(v, b, c.owner));
        EXPECT_EQ(Text(v), c.json) << c.owner;
        CQueueBinding back;
        const T_BindingEntity owner = c.owner == BIND_ENTITY_QUEUE ? Q(7) : c.owner == BIND_ENTITY_AGENT ? A(12) : T_BindingEntity();
        ASSERT_TRUE(JsonToValue(v, back, owner)) << c.json;
        EXPECT_EQ(back.GetQID(), 7);
        EXPECT_EQ(back.GetAgID(), 12);
        EXPECT_EQ(back.GetSkill(), 8);
        EXPECT_EQ(back.GetIsManualOutgoing(), 1);
    }
    // A group serving a queue; a skill out of range is held in 1..10.
    CQueueBinding g;
    ASSERT_TRUE(JsonToValue(Parse(R"({"Entity":{"ID":3,"Type":2},"Skill":40})"), g, Q(2)));
    EXPECT_EQ(g.GetMember(), G(3));
    EXPECT_EQ(g.GetAgID(), -1);
    EXPECT_EQ(g.GetSkill(), 10);
    // Refused: no member side, a queue bound to a queue, a text skill.
    CQueueBinding refused;
    for (const char* bad : {R"({"Skill":3})", R"({"Entity":{"ID":3,"Type":0}})", R"({"Entity":{"ID":3,"Type":1},"Skill":"x"})",
                            R"([1])"})
        EXPECT_FALSE(JsonToValue(Parse(bad), refused, Q(2))) << bad;
}

TEST(BindingsContainer, StoresEachPairOnceAndForgetsEmptyKeys)
{
    CQueueBindingsContainer c;
    ASSERT_TRUE(c.AddBinding(Bind(Q(1), A(10), 3)));
    ASSERT_TRUE(c.AddBinding(Bind(A(10), Q(1), 6)));  // either order; the later one stays
    EXPECT_EQ(SkillOf(c, 1, 10), 6);
    EXPECT_EQ(c.OwnerAgents().at(1).size(), 1u);

    // Never stored: agent -1, group -100000, a queue bound to a queue.
    EXPECT_FALSE(c.AddBinding(Bind(Q(1), A(-1), 3)));
    EXPECT_FALSE(c.AddBinding(Bind(Q(1), G(NO_AGENTS_GROUP_ID), 3)));
    EXPECT_FALSE(c.AddBinding(Bind(Q(1), Q(2), 3)));

    qorBindings::RemoveBinding(c, Bind(Q(1), A(10), 0));
    EXPECT_TRUE(c.OwnerAgents().empty());
    EXPECT_TRUE(c.AgentOwners().empty());
    qorBindings::BindingArray<CQueueBindingsContainer> out;
    EXPECT_FALSE(qorBindings::GetBindings(c, Q(1), out));

    // A group cannot be a member of a group.
    CAgentsGroupBindingsContainer membership;
    EXPECT_FALSE(membership.AddBinding(CAgentsGroupBinding(G(1), G(2), {})));
    EXPECT_TRUE(membership.AddBinding(CAgentsGroupBinding(1, 5, {})));
}

TEST(BindingsContainer, GetBindingsListsAgentsBeforeGroupsAndAppends)
{
    CQueueBindingsContainer c;
    c.AddBinding(Bind(Q(1), G(2), 4));
    c.AddBinding(Bind(Q(1), A(10), 3));
    c.AddBinding(Bind(Q(2), A(10), 9));
    qorBindings::BindingArray<CQueueBindingsContainer> out;
    ASSERT_TRUE(qorBindings::GetBindings(c, Q(1), out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->GetMember(), A(10));
    EXPECT_EQ(out[1]->GetMember(), G(2));
    ASSERT_TRUE(qorBindings::GetBindings(c, A(10), out));
    EXPECT_EQ(out.size(), 4u);

    // An agent with its groups: its own bindings, then those of group 2,
    // whether or not the group is active.
    const CAgentsGroupsContainer groups = Groups({{2, 10}});
    qorBindings::BindingArray<CQueueBindingsContainer> withGroups;
    qorBindings::GetBindingsWithGroups(c, groups, A(10), withGroups);
    ASSERT_EQ(withGroups.size(), 3u);
    EXPECT_EQ(withGroups[2]->GetMember(), G(2));
}

TEST(BindingsContainer, ApplyOperationAddsRemovesAndUpdates)
{
    CQueueBindingsContainer c;
    EXPECT_TRUE(qorBindings::ApplyOperation(c, BIND_OPCODE_UPDATE, Bind(Q(1), A(4), 2)));  // missing: added
    EXPECT_EQ(SkillOf(c, 1, 4), 2);
    auto stored = c.GetBinding(1, 4);
    qorBindings::ApplyOperation(c, BIND_OPCODE_UPDATE, Bind(Q(1), A(4), 12, 1));
    EXPECT_EQ(c.GetBinding(1, 4), stored);  // the same object, new values, skill held in range
    EXPECT_EQ(stored->GetSkill(), 10);
    EXPECT_EQ(stored->GetIsManualOutgoing(), 1);
    qorBindings::ApplyOperation(c, BIND_OPCODE_REMOVE, Bind(A(4), Q(1), 0));
    EXPECT_FALSE(c.GetBinding(1, 4));
    EXPECT_TRUE(qorBindings::ApplyOperation(c, 17, Bind(Q(1), A(4), 2)));
    EXPECT_FALSE(c.GetBinding(1, 4));
}

TEST(RunTimeBindings, DirectWinsHigherGroupSkillWinsInactiveGroupsFollowTheFlag)
{
    // Agent 10: direct skill 3 on queue 1, also through group 1 (skill 9).
    // Agent 20: through groups 1 (skill 9 on queue 1) and 2 (skills 4 and 7
    // on queue 2). Agent 30: only through the inactive group 3 on queue 3.
    CQueueBindingsContainer c;
    c.AddBinding(Bind(Q(1), A(10), 3));
    c.AddBinding(Bind(Q(1), G(1), 9));
    c.AddBinding(Bind(Q(2), G(1), 4));
    c.AddBinding(Bind(Q(2), G(2), 7));
    c.AddBinding(Bind(Q(3), G(3), 6));
    const CAgentsGroupsContainer groups = Groups({{1, 10}, {1, 20}, {2, 20}, {3, 30}});

    struct Case {
        const char* name;
        std::optional<T_BindingEntity> entity;
        bool inactive;
        std::vector<std::tuple<int, int, int, int>> expected;  // queue, agent, skill, group (-100000 direct)
    };
    const std::vector<Case> cases = {
        {"all", std::nullopt, false, {{1, 10, 3, NO_AGENTS_GROUP_ID}, {1, 20, 9, 1}, {2, 10, 4, 1}, {2, 20, 7, 2}}},
        {"all with inactive", std::nullopt, true,
         {{1, 10, 3, NO_AGENTS_GROUP_ID}, {1, 20, 9, 1}, {2, 10, 4, 1}, {2, 20, 7, 2}, {3, 30, 6, 3}}},
        {"queue 2", Q(2), false, {{2, 10, 4, 1}, {2, 20, 7, 2}}},
        {"queue 3", Q(3), false, {}},
        {"queue 3 with inactive", Q(3), true, {{3, 30, 6, 3}}},
        // An agent's own expansion takes every group it belongs to.
        {"agent 30", A(30), false, {{3, 30, 6, 3}}},
        {"agent 10", A(10), false, {{1, 10, 3, NO_AGENTS_GROUP_ID}, {2, 10, 4, 1}}},
    };
    for (const Case& k : cases) {
        auto rt = qorBindings::GenRTBindings_ForEntity(c, groups, k.entity ? &*k.entity : nullptr, k.inactive);
        ASSERT_TRUE(rt) << k.name;
        size_t count = 0;
        for (const auto& [queue, agents] : rt->OwnerAgents())
            count += agents.size();
        EXPECT_EQ(count, k.expected.size()) << k.name;
        EXPECT_TRUE(rt->OwnerGroups().empty()) << k.name;
        for (const auto& [queue, agent, skill, group] : k.expected) {
            auto b = rt->GetBinding(queue, agent);
            ASSERT_TRUE(b) << k.name << " " << queue << "/" << agent;
            EXPECT_EQ(b->GetSkill(), skill) << k.name << " " << queue << "/" << agent;
            EXPECT_EQ(b->GetRefBindingGroupID(), group) << k.name << " " << queue << "/" << agent;
        }
    }
    // The source is not changed.
    EXPECT_EQ(c.OwnerAgents().size(), 1u);
}

TEST(BindingOperations, AddKeepsOnePairWhateverItsOrientation)
{
    CAgentBindingOperationsT ops;
    ops.AddInserted(Bind(A(5), Q(1), 3));
    ops.AddInserted(Bind(Q(1), A(5), 8));
    ASSERT_EQ(ops.m_arrInserted.size(), 1u);
    EXPECT_EQ(ops.m_arrInserted[0].GetSkill(), 8);
}

TEST(BindingOperations, BodiesWholeAndSplitByEntity)
{
    CAgentBindingOperationsT ops;
    JSONVALUE untouched;
    EXPECT_TRUE(ops.ToJson(untouched, BIND_ENTITY_AGENT));
    EXPECT_TRUE(untouched.IsNull());
    EXPECT_EQ(ops.ToText(BIND_ENTITY_AGENT), "");

    ops.AddDeleted(Bind(Q(1), A(5), 8, 1));
    EXPECT_EQ(ops.ToText(BIND_ENTITY_AGENT), R"({"Deleted":[{"Entity":{"ID":1,"Type":0},"Skill":8,"IsManualOutgoing":1}]})");
    ops.AddInserted(Bind(Q(2), A(5), 8, 1));
    ops.AddInserted(Bind(Q(2), A(3), 4));
    EXPECT_EQ(ops.ToText(BIND_ENTITY_QUEUE),
              R"({"Deleted":[{"Entity":{"ID":5,"Type":1},"Skill":8,"IsManualOutgoing":1}],)"
              R"("Inserted":[{"Entity":{"ID":5,"Type":1},"Skill":8,"IsManualOutgoing":1},)"
              R"({"Entity":{"ID":3,"Type":1},"Skill":4,"IsManualOutgoing":0}]})");

    std::map<int, JSONVALUE> split;
    ASSERT_TRUE(ops.SplitByEntity(split, BIND_ENTITY_AGENT));
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split.begin()->first, 3);
    EXPECT_EQ(Text(split[3]), R"({"Inserted":[{"Entity":{"ID":2,"Type":0},"Skill":4,"IsManualOutgoing":0}]})");
    EXPECT_EQ(Text(split[5]), R"({"Deleted":[{"Entity":{"ID":1,"Type":0},"Skill":8,"IsManualOutgoing":1}],)"
                              R"("Inserted":[{"Entity":{"ID":2,"Type":0},"Skill":8,"IsManualOutgoing":1}]})");
}

TEST(BindingOperations, FromJsonReadsListsObjectsAndRefusesTheRest)
{
    CAgentBindingOperationsT ops;
    EXPECT_FALSE(ops.FromJson(Parse(R"({"Other":[]})"), Q(4)));
    EXPECT_TRUE(ops.IsEmpty());
    ASSERT_TRUE(ops.FromJson(Parse(R"({"Deleted":{"Entity":{"ID":3,"Type":1}},)"
                                   R"("Inserted":[{"Entity":{"ID":5,"Type":1},"Skill":2},{"Entity":{"ID":6,"Type":2}}]})"),
                             Q(4)));
    ASSERT_EQ(ops.m_arrDeleted.size(), 1u);
    EXPECT_EQ(ops.m_arrDeleted[0].GetAgID(), 3);
    ASSERT_EQ(ops.m_arrInserted.size(), 2u);
    EXPECT_EQ(ops.m_arrInserted[1].GetMember(), G(6));
    EXPECT_EQ(ops.m_arrInserted[1].GetQID(), 4);
    // A single object replaces the list.
    ASSERT_TRUE(ops.FromJson(Parse(R"({"Inserted":{"Entity":{"ID":9,"Type":1}}})"), Q(4)));
    ASSERT_EQ(ops.m_arrInserted.size(), 1u);
    EXPECT_EQ(ops.m_arrInserted[0].GetAgID(), 9);
    EXPECT_FALSE(ops.FromJson(Parse(R"({"Inserted":[{"Entity":{"ID":9,"Type":0}}]})"), Q(4)));
}

TEST(BindingOperations, DiffOfOneEntityAndOfEverything)
{
    CProjectBindingsContainer loaded, edited;
    auto pb = [](int project, const T_BindingEntity& member, int key) {
        CProjectsBindingsProps props;
        props.m_nBindID = key;
        return CQorProjectBinding(T_BindingEntity(project, BIND_ENTITY_PROJECT), member, props);
    };
    loaded.AddBinding(pb(1, A(10), 1));  // kept
    loaded.AddBinding(pb(1, A(11), 2));  // removed
    loaded.AddBinding(pb(1, G(3), 3));   // changed
    loaded.AddBinding(pb(2, A(12), 4));  // another project, removed
    edited.AddBinding(pb(1, A(10), 1));
    edited.AddBinding(pb(1, G(3), 7));
    edited.AddBinding(pb(1, A(13), -1));  // new

    CProjectBindingsOperations one;
    one.Diff(edited, loaded, T_BindingEntity(1, BIND_ENTITY_PROJECT));
    ASSERT_EQ(one.m_arrDeleted.size(), 1u);
    EXPECT_EQ(one.m_arrDeleted[0].GetEntityID(), 11);
    ASSERT_EQ(one.m_arrInserted.size(), 2u);

    CProjectBindingsOperations all;
    all.DiffAll(edited, loaded);
    EXPECT_EQ(all.m_arrDeleted.size(), 2u);
    EXPECT_EQ(all.m_arrInserted.size(), 2u);
}

TEST(BindingsManager, RunTimeSkillsOfAQueueFollowFilterAndUsableAgents)
{
    CBindingsManager manager;
    const CAgentsGroupsContainer groups = Groups({{1, 10}, {1, 20}, {1, 30}});
    manager.SetGroups(&groups);
    manager.SetAgentUsable([](int agent) { return agent != 30; });  // 30 is deleted
    manager.ApplyBindingOperation(CQueueBindingOperation(Bind(Q(5), G(1), 6), BIND_OPCODE_ADD));
    std::map<int, int> skills = {{99, 1}};
    ASSERT_TRUE(manager.GetRTMapAgIDToSkill(skills, 5, nullptr));
    EXPECT_EQ(skills, (std::map<int, int>{{10, 6}, {20, 6}}));
    const std::map<int, int> filter = {{77, 0}};
    ASSERT_TRUE(manager.GetRTMapAgIDToSkill(skills, 5, &filter));
    EXPECT_TRUE(skills.empty());
}

TEST(BindingsManager, AChangeReachesTheCacheOnlyAfterTheServerAcceptedIt)
{
    CBindingsManager manager;
    std::vector<std::pair<std::wstring, std::string>> sent;
    bool accept = false;
    manager.SetSaver([&](const std::wstring& path, const std::string& body) {
        sent.emplace_back(path, body);
        return accept;
    });
    int told = 0;
    manager.SetOperationHook([&](const CQueueBindingOperation&) { ++told; });

    CQueueBindingPtr binding(new CQueueBinding(Bind(Q(1), A(8), 8, 1)));
    EXPECT_EQ(manager.AddBinding(binding), 0);
    EXPECT_FALSE(manager.GetBinding(8, 1));
    EXPECT_EQ(told, 0);
    accept = true;
    EXPECT_EQ(manager.AddBinding(binding), 1);
    ASSERT_TRUE(manager.GetBinding(8, 1));
    EXPECT_EQ(told, 1);

    EXPECT_EQ(manager.MoveBinding(manager.GetBinding(8, 1), 2), 1);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].first, L"v1/Agents/8/bindings");
    EXPECT_EQ(sent[2].second, R"({"Deleted":[{"Entity":{"ID":1,"Type":0},"Skill":8,"IsManualOutgoing":1}],)"
                              R"("Inserted":[{"Entity":{"ID":2,"Type":0},"Skill":8,"IsManualOutgoing":1}]})");
    EXPECT_FALSE(manager.GetBinding(8, 1));
    ASSERT_TRUE(manager.GetBinding(8, 2));
    EXPECT_EQ(manager.GetBinding(8, 2)->GetSkill(), 8);

    accept = false;
    EXPECT_EQ(manager.RemoveBinding(manager.GetBinding(8, 2)), 0);
    EXPECT_TRUE(manager.GetBinding(8, 2));
    EXPECT_EQ(manager.AddBinding(nullptr), 0);
    EXPECT_EQ(sent.size(), 4u);

    // A group's change goes to the group's queues resource.
    accept = true;
    EXPECT_EQ(manager.AddBinding(CQueueBindingPtr(new CQueueBinding(Bind(Q(3), G(4), 5)))), 1);
    EXPECT_EQ(sent.back().first, L"v1/Agents/Groups/4/queues");
}

TEST(BindingsManager, LoadsGroupedAndSingleQueueBodiesAndKeepsTheCacheOnABadOne)
{
    CBindingsManager manager;
    ASSERT_TRUE(manager.LoadFromJson(Parse(R"([{"Entity":{"ID":1,"Type":0},"Bindings":[{"Entity":{"ID":7,"Type":1},"Skill":8}]},)"
                                           R"({"Entity":{"ID":2,"Type":0},"Bindings":[{"Entity":{"ID":3,"Type":2},"Skill":4}]}])"),
                                     -1));
    EXPECT_EQ(manager.GetBinding(7, 1)->GetSkill(), 8);
    ASSERT_TRUE(manager.LoadFromJson(Parse(R"([{"Entity":{"ID":9,"Type":1},"Skill":2}])"), 1));
    EXPECT_FALSE(manager.GetBinding(7, 1));
    EXPECT_TRUE(manager.GetBinding(9, 1));
    EXPECT_TRUE(qorBindings::GetBinding(*manager.GetBindingsContainer(), Q(2), G(3)));
    const auto before = manager.GetChangeCounter();
    EXPECT_FALSE(manager.LoadFromJson(Parse(R"([{"Entity":{"ID":9,"Type":0}}])"), 1));
    EXPECT_FALSE(manager.LoadFromJson(Parse(R"({"x":1})"), -1));
    EXPECT_TRUE(manager.GetBinding(9, 1));
    EXPECT_EQ(manager.GetChangeCounter(), before);
}
