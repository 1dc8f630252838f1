// Rights classes: the generic class, supervisor and workforce rights with
// their dependency rules and built-in classes, agent rights with their packed
// words, descriptions and chat targets.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "sharedcore/framework/zunenums.h"
#include "sharedcore/settings/agentrights.h"
#include "sharedcore/settings/supervisorrights.h"

namespace {

std::vector<int> Granted(const CZunRights& rights, int from, int to)
{
    std::vector<int> ids;
    for (int id = from; id <= to; ++id)
        if (rights.GetValue(id) != 0)
            ids.push_back(id);
    return ids;
}

CZunRights MakeClass(int id, const wchar_t* name, std::initializer_list<std::pair<int, int>> rights)
{
    RIGHTS arr;
    for (auto [right, value] : rights)
        arr.AddItem(CRightPropertyPtr(new CRightProperty(right, value, true)));
    CZunRights c(id, CString(name));
    c.SetRightsArr(arr);
    return c;
}

}  // namespace

TEST(ZunRights, MissingRightsCopiesTransfersAndEquality)
{
    CZunRights a = MakeClass(7, L"Team", {{1, 1}, {2, 0}});
    EXPECT_EQ(a.GetValue(99), 0);
    a.SetValue(99, 5);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a.GetItemByPos(2), nullptr);
    EXPECT_EQ(a.GetItemByPos(-1), nullptr);

    CZunRights copy;
    copy = a;
    copy.SetValue(1, 0);
    EXPECT_EQ(a.GetValue(1), 1) << "a copy owns its own rights";
    EXPECT_NE(copy, a);
    copy.SetValue(1, 1);
    EXPECT_EQ(copy, a);

    CZunRights moved(std::move(copy));
    EXPECT_EQ(moved, a);
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(copy.GetID(), 7);
    EXPECT_EQ(copy.GetName(), CString(L"Team"));

    EXPECT_NE(MakeClass(7, L"Team", {{2, 0}, {1, 1}}), a) << "order matters";
    EXPECT_NE(MakeClass(7, L"team", {{1, 1}, {2, 0}}), a) << "names compare with case";

    RIGHTS dup;
    dup.AddItem(CRightPropertyPtr(new CRightProperty(3, 1, true)));
    dup.Add(CRightPropertyPtr(new CRightProperty(3, 0, true)));
    CZunRights c;
    c.SetRightsArr(dup);
    EXPECT_EQ(c.GetCount(), 1);
    EXPECT_EQ(c.GetValue(3), 1);

    CStringArray groups;
    groups.Add(CString(L"stale"));
    c.GetGroupOrder(groups);
    ASSERT_EQ(groups.GetSize(), 1);
    EXPECT_EQ(groups[0], CString(L"General"));
}

TEST(ZunRights, DescriptionsAndOptions)
{
    CRightsUI ui;
    ui.AddDescriptions(TRightsDesc{5, L"Five", L"G", true, L""});
    EXPECT_EQ(ui.GetRightsDesc(5).m_strOptions, CString(L"No;Yes"));
    ui.AddDescriptions(TRightsDesc{5, L"Again", L"G", true, L"A;B"});
    EXPECT_EQ(ui.GetRightsDesc(5).m_strName, CString(L"Again"));
    EXPECT_EQ(ui.GetRightsDesc(6).m_nID, -1);
    EXPECT_FALSE(ui.IsValidRight(6));

    CRightOptionArray options;
    ASSERT_EQ(ParseRightOptions(CString(L"No;Yes;Calls Only"), options), 3);
    EXPECT_EQ(options[2].m_nValue, 2);
    ASSERT_EQ(ParseRightOptions(CString(L"Basic:10;Strict:20"), options), 2);
    EXPECT_EQ(options[1].m_strText, CString(L"Strict"));
    EXPECT_EQ(options[1].m_nValue, 20);
    EXPECT_FALSE(CZunRightsError().IsEmpty());
}

TEST(SupervisorRights, LayoutAndSetValueRules)
{
    CSupervisorRights s(9, CString(L"Nine"));
    EXPECT_EQ(s.GetCount(), 88);
    EXPECT_EQ(s.GetItemByPos(0)->GetID(), 1001);
    EXPECT_EQ(s.GetItemByPos(33)->GetID(), 1);
    EXPECT_EQ(CWorkforceRights().GetCount(), 33);

    struct Case {
        int id, value;
        bool deps;
        std::vector<int> supervisorGranted;  // 1..55 afterwards
        int stored;
    };
    const Case cases[] = {
        {12, 5, false, {12}, 1},
        {51, 1, true, {51}, 1},
        {50, 2, true, {1, 12, 50}, 2},
        {44, 1, true, {1, 43, 44}, 1},
        {20, 1, true, {1, 19, 20}, 1},
        {46, 1, true, {1, 46, 47}, 1},
        {9, 1, true, {1, 9, 13}, 1},
    };
    for (const Case& c : cases) {
        CSupervisorRights r;
        r.SetValue(c.id, c.value, c.deps);
        EXPECT_EQ(r.GetValue(c.id), c.stored) << c.id;
        EXPECT_EQ(Granted(r, 1, 55), c.supervisorGranted) << c.id;
        EXPECT_TRUE(Granted(r, 1001, 1033).empty()) << c.id;
    }

    CSupervisorRights wfm;
    wfm.SetValue(1005, 7, true);
    EXPECT_EQ(wfm.GetValue(1005), 7);
    EXPECT_TRUE(Granted(wfm, 1, 55).empty());

    CSupervisorRights view;
    view.SetValue(50, 2, true);
    EXPECT_EQ(view.CanViewScreen(), CSupervisorRights::canViewScreenCallsOnly);
    EXPECT_TRUE(view.IsSupervisor());
}

TEST(SupervisorRights, DenialRules)
{
    CSupervisorRights power = CSupervisorRights::ConstructDefPowerSupervisorRights();
    power.SetValue(43, 0, true);
    EXPECT_EQ(power.GetValue(44), 0);
    EXPECT_EQ(power.GetValue(1), 1);

    power = CSupervisorRights::ConstructDefPowerSupervisorRights();
    power.SetValue(13, 0, true);
    for (int id : {9, 21, 22, 29, 31, 37})
        EXPECT_EQ(power.GetValue(id), 0) << id;
    EXPECT_EQ(power.GetValue(12), 1);
    EXPECT_EQ(power.GetValue(1), 1);

    power = CSupervisorRights::ConstructDefPowerSupervisorRights();
    power.SetValue(38, 0, true);
    EXPECT_EQ(power.GetValue(41) + power.GetValue(42), 0);

    power = CSupervisorRights::ConstructDefPowerSupervisorRights();
    power.SetValue(1, 0, false);
    EXPECT_EQ(Granted(power, 1, 55).size(), 54u) << "without dependencies only right 1 changes";

    power = CSupervisorRights::ConstructDefPowerSupervisorRights();
    power.SetValue(1, 0, true);
    EXPECT_EQ(power.GetID(), 4);
    EXPECT_EQ(power.GetName(), CString(L"Power Supervisor"));
    EXPECT_TRUE(Granted(power, 1, 55).empty());
    EXPECT_EQ(Granted(power, 1001, 1033), (std::vector<int>{1017, 1018, 1019, 1021, 1023, 1025, 1030}));
    EXPECT_EQ(power.GetCount(), 88);
}

TEST(SupervisorRights, BuiltinClasses)
{
    const std::vector<int> supWfm{1016, 1017, 1018, 1019, 1020, 1021, 1023, 1024,
                                  1025, 1026, 1027, 1028, 1029, 1032, 1033};
    const CSupervisorRights agent = CSupervisorRights::ConstructDefAgentRights();
    EXPECT_EQ(agent.GetID(), 0);
    EXPECT_EQ(agent.GetName(), CString(L"Agent Only"));
    EXPECT_TRUE(Granted(agent, 1, 55).empty());
    EXPECT_EQ(Granted(agent, 1001, 1033), (std::vector<int>{1017, 1018, 1019, 1021, 1023, 1025, 1030}));

    const CSupervisorRights regular = CSupervisorRights::ConstructDefRegularSupervisorRights();
    EXPECT_EQ(regular.GetID(), 2);
    EXPECT_EQ(Granted(regular, 1, 55),
              (std::vector<int>{1, 12, 16, 17, 18, 19, 20, 23, 26, 27, 30, 31, 38, 39, 40, 43, 48, 49, 50}));
    EXPECT_EQ(regular.GetValue(50), 1);
    EXPECT_EQ(Granted(regular, 1001, 1033), supWfm);

    const CSupervisorRights report = CSupervisorRights::ConstructDefReportSupervisorRights();
    EXPECT_EQ(report.GetName(), CString(L"Report Supervisor"));
    EXPECT_EQ(Granted(report, 1, 55), (std::vector<int>{1, 12, 38, 39, 40, 41, 42, 43, 44}));
    EXPECT_EQ(Granted(report, 1001, 1033), supWfm);

    const CSupervisorRights power = CSupervisorRights::ConstructDefPowerSupervisorRights();
    EXPECT_EQ(Granted(power, 1, 55).size(), 55u);
    EXPECT_EQ(power.GetValue(50), 1);
    EXPECT_EQ(Granted(power, 1001, 1033).size(), 33u);

    EXPECT_TRUE(CSupervisorRights::IsBuiltinRightClass(0));
    EXPECT_TRUE(CSupervisorRights::IsBuiltinRightClass(99));
    EXPECT_FALSE(CSupervisorRights::IsBuiltinRightClass(-1));
    EXPECT_FALSE(CSupervisorRights::IsBuiltinRightClass(100));
}

TEST(SupervisorRights, NamesGroupsAndDescriptions)
{
    EXPECT_EQ(GetRightDefaultName(1), CString(L"Is Supervisor"));
    EXPECT_EQ(GetRightDefaultName(55), CString(L"Use Task Scheduler"));
    for (int id : {0, 56, 1004})
        EXPECT_TRUE(GetRightDefaultName(id).IsEmpty()) << id;
    EXPECT_EQ(GetRightGroupName(12345), CString(L"General"));

    CStringArray groups;
    GetSRCGroupOrder(groups);
    GetSRCGroupOrder(groups);
    ASSERT_EQ(groups.GetSize(), 16);
    EXPECT_EQ(groups[1], CString(L"Manage Projects"));
    EXPECT_EQ(groups[7], CString(L"Workforce"));
    CSupervisorRights s;
    s.GetGroupOrder(groups);
    EXPECT_EQ(groups.GetSize(), 8);

    const CRightsUI& ui = CSupervisorRightsUI::GetInstance();
    EXPECT_EQ(ui.GetDescriptions().size(), 88u);
    EXPECT_TRUE(ui.IsValidRight(1004));
    EXPECT_EQ(ui.GetRightsDesc(8).m_strName, CString(L"Add/Remove/Edit Users"));
    EXPECT_EQ(ui.GetRightsDesc(54).m_strName, CString(L"Add/Edit/Remove Projects"));
    EXPECT_EQ(ui.GetRightsDesc(1033).m_strName, CString(L"Self Schedule"));
    EXPECT_EQ(ui.GetRightsDesc(1012).m_strName, CString(L"Use Agents Rostering Tool"));
    EXPECT_EQ(ui.GetRightsDesc(50).m_strOptions, CString(L"No;Yes;Calls Only"));
    EXPECT_EQ(ui.GetRightsDesc(44).m_strGroup, CString(L"Manage Reports"));
    EXPECT_FALSE(ui.GetRightsDesc(1003).m_bVisible);
}

TEST(WorkforceRights, TextForm)
{
    CWorkforceRights agent;
    agent.FillDefAgentRights();
    const CString text = agent.FormatMessageW(CString(L","));
    CStringArray fields;
    CUtils::SplitString(text, CString(L","), fields);
    ASSERT_EQ(fields.GetSize(), 33);
    std::set<int> ones;
    for (int i = 0; i < 33; ++i)
        if (fields[i] == L"1")
            ones.insert(i + 1);
    EXPECT_EQ(ones, (std::set<int>{17, 18, 19, 21, 23, 25, 30}));

    CWorkforceRights back;
    EXPECT_TRUE(back.ParseMessage(text, CString(L",")));
    for (int id = 1001; id <= 1033; ++id)
        EXPECT_EQ(back.GetValue(id), agent.GetValue(id)) << id;

    CWorkforceRights partial;
    EXPECT_FALSE(partial.ParseMessage(CString(), CString(L",")));
    EXPECT_FALSE(partial.ParseMessage(CString(L"1,0,2,0,0,0,0,0,0,1"), CString(L",")));
    EXPECT_EQ(partial.GetValue(1001), 1);
    EXPECT_EQ(partial.GetValue(1003), 1) << "a field 2 sets its right to 1";
    EXPECT_EQ(partial.GetValue(1010), 1);
    EXPECT_TRUE(partial.CanDisplayGeneralSettings());
    const CWfmRightsInterface& view = partial;
    EXPECT_TRUE(view.CanDisplayStaffDesigner());
    EXPECT_FALSE(view.CanDisplayShiftDesigner());
}

TEST(AgentRights, CatalogueAndWords)
{
    const CZunAgentRights fresh;
    EXPECT_EQ(fresh.GetCount(), 33);
    EXPECT_EQ(Granted(fresh, 1, 33), std::vector<int>{32});
    EXPECT_EQ(fresh.GetRights(), 0x1F1F00u) << "every denied bit, no allowed bit";
    EXPECT_EQ(fresh.GetViewRights(), 0x5FFFu);

    CZunAgentRights word;
    word.SetRights(0x1);
    for (int id : {13, 14, 15, 16, 17, 19, 20, 22, 12, 24, 25})
        EXPECT_EQ(word.GetValue(id), 0) << id;
    for (int id : {26, 27, 28, 30, 18, 21})
        EXPECT_EQ(word.GetValue(id), 1) << id;

    struct Bit {
        DWORD mask;
        int right;
        int valueWhenSet;
    };
    const Bit bits[] = {{0x2, 12, 1},       {0x4, 25, 1},       {0x8, 24, 1},        {0x100, 14, 0},
                        {0x1000, 13, 0},    {0x100000, 18, 0},  {0x200000, 26, 1},   {0x1000000, 30, 1}};
    for (const Bit& b : bits) {
        CZunAgentRights r;
        r.SetRights(b.mask);
        EXPECT_EQ(r.GetValue(b.right), b.valueWhenSet) << std::hex << b.mask;
        r.SetRights(0);
        EXPECT_EQ(r.GetValue(b.right), 1 - b.valueWhenSet) << std::hex << b.mask;
    }

    CZunAgentRights view;
    view.SetValue(33, 4);
    view.SetViewRights(0xFFFFFFFF);
    EXPECT_TRUE(Granted(view, 1, 32).empty());
    EXPECT_EQ(view.GetViewRights(), 0xDFFFu);
    view.SetViewRights(0);
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 23, 29, 31, 32})
        EXPECT_EQ(view.GetValue(id), 1) << id;
    EXPECT_EQ(view.GetValue(12), 0) << "outside the view table";
    EXPECT_EQ(view.GetPasswordPolicyID(), 4);

    const CAgentRights def = CAgentRights::ConstructDefAgentRights();
    EXPECT_EQ(def.GetID(), 0);
    EXPECT_EQ(def.GetName(), CString(L"Default"));
    EXPECT_EQ(def.GetRights(), 0x1200008u);
    EXPECT_EQ(def.GetViewRights(), 0u);
    EXPECT_EQ(def.GetPasswordPolicyID(), 1);

    CStringArray groups;
    fresh.GetGroupOrder(groups);
    ASSERT_EQ(groups.GetSize(), 4);
    EXPECT_EQ(groups[1], CString(L"Allow Individual Chat with"));
    EXPECT_EQ(groups[3], CString(L"View"));
}

TEST(AgentRights, ClassesToolsDescriptionsAndChat)
{
    CAgentRights a(3), b(3);
    a.SetName(CString(L"Desk"));
    b.SetName(CString(L"Desk"));
    a.AddCustomTool({L"Wiki", L"http://w", 1});
    a.AddCustomTool({L"CRM", L"http://c", 1});
    b.AddCustomTool({L"CRM", L"http://c", 1});
    b.AddCustomTool({L"Wiki", L"http://w", 1});
    EXPECT_EQ(a, b) << "tool order does not matter";
    b.SetName(CString(L"desk"));
    EXPECT_NE(a, b);
    CAgentRights copy = a;
    copy.SetValue(1, 1);
    EXPECT_NE(copy, a);

    const CRightsUI& ui = CAgentRightsUI::GetInstance();
    EXPECT_EQ(ui.GetDescriptions().size(), 33u);
    EXPECT_EQ(ui.GetRightsDesc(18).m_strName, CString(L"Everybody"));
    EXPECT_EQ(ui.GetRightsDesc(33).m_strName, CString(L"Password Policy"));
    EXPECT_EQ(ui.GetRightsDesc(13).m_strGroup, CString(L"Allow Individual Chat with"));
    EXPECT_EQ(ui.GetRightsDesc(1).m_strOptions, CString(L"No;Yes"));
    EXPECT_EQ(ui.GetRightsDesc(34).m_nID, -1);

    struct Chat {
        int target;
        int right;
    };
    const Chat chats[] = {{CHAT_TARGET_AGENT, 16}, {CHAT_TARGET_AGENT, 17}, {CHAT_TARGET_AGENT, 13},
                          {CHAT_TARGET_SUPERVISOR, 15}, {CHAT_TARGET_OWN_SUPERVISOR, 14}, {CHAT_TARGET_QUEUE, 20},
                          {CHAT_TARGET_DOMAIN, 22}, {CHAT_TARGET_EVERYBODY, 18}};
    for (const Chat& c : chats) {
        boost::intrusive_ptr<CZunRights> rights(new CZunAgentRights());
        EXPECT_FALSE(CanChatWithTarget(c.target, rights)) << c.target;
        rights->SetValue(c.right, 1);
        EXPECT_TRUE(CanChatWithTarget(c.target, rights)) << c.target << "/" << c.right;
    }
    boost::intrusive_ptr<CZunRights> all(new CAgentRights(CAgentRights::ConstructDefAgentRights()));
    EXPECT_FALSE(CanChatWithTarget(999, all));
    EXPECT_FALSE(CanChatWithTarget(CHAT_TARGET_EVERYBODY, nullptr));

    EXPECT_TRUE(CZunAgentRightsEx::GetInstance().GetCount() == 33);
    EXPECT_TRUE(CZunAgentRightsEx::IsCreated());
}
