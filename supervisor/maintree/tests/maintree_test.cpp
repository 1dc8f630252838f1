// The main tree over the data cache loaded from the server double and the
// demonstration centre: each layout shows what the centre holds (the
// centre's tables are the oracle), queues list the agents that serve them
// (also through groups), a refill keeps expansion and selection, and a
// burst of change notices rebuilds the tree once.
#include "maintreefixture.h"

using namespace maintreetest;

TEST_F(MainTreeTest, TheQueuingLayoutShowsTheCentreAndQueuesListTheAgentsServingThem)
{
    tree_.SetLayout(MTREE_LAYOUT_QUEUING);
    const HTREEITEM root = tree_.GetRootItem();
    ASSERT_TRUE(root);
    EXPECT_EQ(tree_.GetItemText(root), L"Queuing");
    EXPECT_EQ(tree_.GetItemType(root), MTREE_STATUS_ROOT);
    EXPECT_EQ(ChildTexts(root), (std::vector<std::wstring>{L"Agents", L"Queues"}));

    // Agents and queues as the centre holds them, in text order.
    const HTREEITEM agents = Child(root, L"Agents");
    const HTREEITEM queues = Child(root, L"Queues");
    const auto agentNames = ChildTexts(agents);
    EXPECT_TRUE(std::is_sorted(agentNames.begin(), agentNames.end(),
                               [](const std::wstring& a, const std::wstring& b) { return CString(a.c_str()).CompareNoCase(b.c_str()) < 0; }));
    EXPECT_EQ(agentNames.size(), Rows(L"SELECT AgentID FROM Agents WHERE IsDeleted = 0").size());
    EXPECT_EQ(ChildSet(queues), Texts(Rows(L"SELECT QueueDescription FROM Queues")));
    EXPECT_TRUE(tree_.GetItemState(queues, TVIS_EXPANDED) & TVIS_EXPANDED);
    // A queue can be expanded exactly when it has bindings of agents or groups.
    for (HTREEITEM q = tree_.GetChildItem(queues); q; q = tree_.GetNextSiblingItem(q)) {
        qorBindings::BindingArray<CQueueBindingsContainer> bindings;
        const bool bound = qorBindings::GetBindings(*CBindingsManager::GetInstance().GetBindingsContainer(),
                                                    T_BindingEntity(tree_.GetItemID(q), BIND_ENTITY_QUEUE), bindings);
        EXPECT_EQ(tree_.ItemHasChildren(q) != FALSE, bound) << tree_.GetItemID(q);
    }

    // A queue served through group 1 and directly by agent 1001 lists the
    // group's agents once each; the placeholder is gone once expanded.
    const auto queueName = Rows(L"SELECT QueueDescription FROM Queues WHERE QueueID = 1");
    ASSERT_EQ(queueName.size(), 1u);
    HTREEITEM queue = Child(queues, queueName[0][0].GetString());
    ASSERT_TRUE(queue);
    EXPECT_EQ(ChildTexts(queue), (std::vector<std::wstring>{L"_FAKE"}));
    tree_.Expand(queue, TVE_EXPAND);
    std::set<int> shown;
    for (HTREEITEM c = tree_.GetChildItem(queue); c; c = tree_.GetNextSiblingItem(c)) {
        EXPECT_EQ(tree_.GetItemType(c), MTREE_QUEUE_AGENT);
        shown.insert(tree_.GetItemID(c));
    }
    std::set<int> expected;
    for (const auto& row : Rows(L"SELECT AGENTID FROM GroupsBindings WHERE GROUPID = 1 UNION "
                                L"SELECT EntityID FROM newAgentBindings WHERE QueueID = 1 AND EntityType = 1"))
        expected.insert(static_cast<int>(std::wcstol(row[0].GetString(), nullptr, 10)));
    EXPECT_EQ(shown, expected);
    // Expanding again rebuilds the same children.
    tree_.Expand(queue, TVE_COLLAPSE);
    tree_.Expand(queue, TVE_EXPAND);
    EXPECT_EQ(ChildTexts(queue).size(), expected.size());

    tree_.SelectItem(tree_.GetChildItem(queue));
    t::ProcessEvents();
    EXPECT_TRUE(t::SavePng(host_.GetSafeHwnd(), OutputDir() + "/queuing-layout.png"));
    // An agent under a queue is no binding entity of its own.
    EXPECT_EQ(tree_.GetSelectedEntity().GetEntityBindType(), BIND_ENTITY_NONE);
    tree_.SelectItem(queue);
    EXPECT_EQ(tree_.GetSelectedEntity(), T_BindingEntity(1, BIND_ENTITY_QUEUE));
    std::vector<CMTreeSelection> selection;
    tree_.GetSelection(selection);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0].m_nParentType, MTREE_QUEUES_FOLDER);
}

TEST_F(MainTreeTest, GroupsAndProjectsLayoutsEqualTheSeed)
{
    tree_.SetLayout(MTREE_LAYOUT_GROUPS);
    HTREEITEM root = tree_.GetRootItem();
    EXPECT_EQ(tree_.GetItemText(root), L"Groups");
    const auto groups = ChildTexts(root);
    EXPECT_EQ(std::set<std::wstring>(groups.begin(), groups.end()),
              Texts(Rows(L"SELECT GROUPNAME FROM Groups WHERE IsDeleted = 0")));
    EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
    t::ProcessEvents();
    EXPECT_TRUE(t::SavePng(host_.GetSafeHwnd(), OutputDir() + "/groups-layout.png"));

    tree_.SetLayout(MTREE_LAYOUT_ADMIN_PROJECTS);
    root = tree_.GetRootItem();
    EXPECT_EQ(tree_.GetItemText(root), L"Projects");
    EXPECT_EQ(ChildSet(root), Texts(Rows(L"SELECT Name FROM tblProjects")));
    for (const auto& row : Rows(L"SELECT tblProjectID, Name FROM tblProjects")) {
        const int id = static_cast<int>(std::wcstol(row[0].GetString(), nullptr, 10));
        HTREEITEM project = Child(root, row[1].GetString());
        ASSERT_TRUE(project) << CStringA(row[1]).GetString();
        EXPECT_EQ(ChildTexts(project), (std::vector<std::wstring>{L"Agents", L"Queues"}));
        CString sql;
        sql.Format(L"SELECT QueueDescription FROM Queues WHERE ProjectID = %d", id);
        EXPECT_EQ(ChildSet(Child(project, L"Queues")), Texts(cachetest::SeedRows(connect_, sql)));
        // The project's agents: through its groups and directly.
        HTREEITEM agentsFolder = Child(project, L"Agents");
        tree_.Expand(agentsFolder, TVE_EXPAND);
        sql.Format(L"SELECT gb.AGENTID FROM tblProjectsBindings pb JOIN GroupsBindings gb ON gb.GROUPID = pb.ObjectID "
                   L"WHERE pb.ObjectType = 2 AND pb.ProjectID = %d UNION SELECT ObjectID FROM tblProjectsBindings "
                   L"WHERE ObjectType = 1 AND ProjectID = %d",
                   id, id);
        std::set<int> expected, shown;
        for (const auto& r : cachetest::SeedRows(connect_, sql))
            expected.insert(static_cast<int>(std::wcstol(r[0].GetString(), nullptr, 10)));
        for (HTREEITEM c = tree_.GetChildItem(agentsFolder); c; c = tree_.GetNextSiblingItem(c))
            shown.insert(tree_.GetItemID(c));
        EXPECT_EQ(shown, expected) << id;
    }
    tree_.Expand(root, TVE_EXPAND);
    t::ProcessEvents();
    EXPECT_TRUE(t::SavePng(host_.GetSafeHwnd(), OutputDir() + "/projects-layout.png"));
}

TEST_F(MainTreeTest, ARefillKeepsExpansionSelectionAndCoalescesABurstOfChanges)
{
    tree_.SetLayout(MTREE_LAYOUT_QUEUING);
    const HTREEITEM root = tree_.GetRootItem();
    const HTREEITEM agents = Child(root, L"Agents");
    tree_.Expand(agents, TVE_COLLAPSE);
    HTREEITEM queue = tree_.FindNode(MTREE_QUEUE, 1);
    ASSERT_TRUE(queue);
    tree_.Expand(queue, TVE_EXPAND);
    HTREEITEM agent = tree_.FindNode(MTREE_QUEUE_AGENT, 1005, queue);
    ASSERT_TRUE(agent);
    tree_.SelectItem(agent);

    const unsigned fills = tree_.GetFillCount();
    for (int i = 0; i < 200; ++i)
        tree_.OnDataRefresh();
    ASSERT_TRUE(t::WaitFor([&] { return tree_.GetFillCount() > fills; }));
    t::ProcessEvents(100);
    EXPECT_EQ(tree_.GetFillCount(), fills + 1);

    // The same nodes are expanded and selected in the new tree.
    queue = tree_.FindNode(MTREE_QUEUE, 1);
    ASSERT_TRUE(queue);
    EXPECT_TRUE(tree_.GetItemState(queue, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_FALSE(tree_.GetItemState(Child(tree_.GetRootItem(), L"Agents"), TVIS_EXPANDED) & TVIS_EXPANDED);
    const HTREEITEM selected = tree_.GetSelectedItem();
    EXPECT_EQ(tree_.GetItemType(selected), MTREE_QUEUE_AGENT);
    EXPECT_EQ(tree_.GetItemID(selected), 1005);
    EXPECT_EQ(tree_.GetParentItem(selected), queue);

    // Asked for a node that is gone, the refill falls back to its parent.
    tree_.RefillTree(MTREE_QUEUE_AGENT, 999999, MTREE_QUEUE, 1);
    EXPECT_EQ(tree_.GetSelectedItem(), tree_.FindNode(MTREE_QUEUE, 1));
}

TEST_F(MainTreeDragTest, DroppingAnAgentOnAQueueBindsItWithOnePutAndSelectsItThere)
{
    // Agent 1011 serves queues 2 and 3 through group 2, not queue 1.
    ASSERT_FALSE(Bound(1011, 1));
    DragNode(tree_.FindNode(MTREE_AGENT, 1011), tree_.FindNode(MTREE_QUEUE, 1));
    ASSERT_EQ(puts_.size(), 1u);
    EXPECT_EQ(puts_[0].first, L"v1/Agents/1011/bindings");
    const int skill = std::clamp(Skill(1011), 1, 10);
    EXPECT_EQ(puts_[0].second, "{\"Inserted\":[{\"Entity\":{\"ID\":1,\"Type\":0},\"Skill\":" + std::to_string(skill) +
                                   ",\"IsManualOutgoing\":0}]}");
    EXPECT_TRUE(Bound(1011, 1));
    ASSERT_TRUE(CBindingsManager::GetInstance().GetBinding(1011, 1));
    const HTREEITEM selected = tree_.GetSelectedItem();
    EXPECT_EQ(tree_.GetItemType(selected), MTREE_QUEUE_AGENT);
    EXPECT_EQ(tree_.GetItemID(selected), 1011);
    EXPECT_EQ(tree_.GetItemID(tree_.GetParentItem(selected)), 1);
    EXPECT_EQ(beeps_, 0);

    // Dragged out of the queue onto the agents folder: unbound again.
    DragNode(selected, tree_.FindNode(MTREE_AGENTS_FOLDER, -1));
    ASSERT_EQ(puts_.size(), 2u);
    EXPECT_EQ(puts_[1].second, "{\"Deleted\":[{\"Entity\":{\"ID\":1,\"Type\":0},\"Skill\":" + std::to_string(skill) +
                                   ",\"IsManualOutgoing\":0}]}");
    EXPECT_FALSE(Bound(1011, 1));
    EXPECT_FALSE(CBindingsManager::GetInstance().GetBinding(1011, 1));

    // Only through its group: the agent cannot be dragged out of queue 2.
    HTREEITEM queue2 = tree_.FindNode(MTREE_QUEUE, 2);
    tree_.Expand(queue2, TVE_EXPAND);
    DragNode(tree_.FindNode(MTREE_QUEUE_AGENT, 1011, queue2), tree_.FindNode(MTREE_AGENTS_FOLDER, -1));
    EXPECT_EQ(puts_.size(), 2u);
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(MainTreeDragTest, MovingADirectBindingBetweenQueuesSendsDeletedAndInsertedAndMovesBack)
{
    HTREEITEM queue1 = tree_.FindNode(MTREE_QUEUE, 1);
    tree_.Expand(queue1, TVE_EXPAND);
    DragNode(tree_.FindNode(MTREE_QUEUE_AGENT, 1001, queue1), tree_.FindNode(MTREE_QUEUE, 4));
    ASSERT_EQ(puts_.size(), 1u);
    EXPECT_EQ(puts_[0].first, L"v1/Agents/1001/bindings");
    EXPECT_EQ(puts_[0].second, "{\"Deleted\":[{\"Entity\":{\"ID\":1,\"Type\":0},\"Skill\":8,\"IsManualOutgoing\":0}],"
                               "\"Inserted\":[{\"Entity\":{\"ID\":4,\"Type\":0},\"Skill\":8,\"IsManualOutgoing\":0}]}");
    EXPECT_FALSE(Bound(1001, 1));
    EXPECT_TRUE(Bound(1001, 4));
    EXPECT_EQ(tree_.GetItemID(tree_.GetParentItem(tree_.GetSelectedItem())), 4);
    // And back, for the other tests of this process.
    DragNode(tree_.GetSelectedItem(), tree_.FindNode(MTREE_QUEUE, 1));
    EXPECT_TRUE(Bound(1001, 1));
    EXPECT_FALSE(Bound(1001, 4));
}

TEST_F(MainTreeDragTest, WithoutTheBindingsRightADropIsRefusedWithTheMessage)
{
    canManage_ = false;
    DragNode(tree_.FindNode(MTREE_AGENT, 1011), tree_.FindNode(MTREE_QUEUE, 1));
    EXPECT_TRUE(puts_.empty());
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"You do not have permission to use this functionality!");
    EXPECT_EQ(beeps_, 1);
    EXPECT_FALSE(Bound(1011, 1));
}

TEST_F(MainTreeDeniedDragTest, AChangeTheServerRefusesChangesNothing)
{
    DragNode(tree_.FindNode(MTREE_AGENT, 1011), tree_.FindNode(MTREE_QUEUE, 1));
    ASSERT_EQ(puts_.size(), 1u);
    EXPECT_FALSE(Bound(1011, 1));
    EXPECT_FALSE(CBindingsManager::GetInstance().GetBinding(1011, 1));
    HTREEITEM queue1 = tree_.FindNode(MTREE_QUEUE, 1);
    tree_.Expand(queue1, TVE_EXPAND);
    EXPECT_FALSE(tree_.FindNode(MTREE_QUEUE_AGENT, 1011, queue1) &&
                 tree_.GetParentItem(tree_.FindNode(MTREE_QUEUE_AGENT, 1011, queue1)) == queue1);
}

TEST_F(MainTreeDragTest, WithTheQuestionOnAnAgentServingAnotherQueueIsBoundOnlyForMultipleQueues)
{
    CDlgBindAlreadyBoundAgs::ShowQuestion() = TRUE;
    // Agent 1011 serves queues 2 and 3 through its group.
    struct Step {
        int button;     // IDOK or IDCANCEL
        bool multiple;  // "Multiple queues" chosen
        bool keepAsking;
        bool bound;
    };
    for (const Step& step : {Step{IDOK, false, true, false}, Step{IDCANCEL, true, false, false}}) {
        t::OnNextModal([&](CWnd* dialog) {
            CString caption;
            dialog->GetWindowText(caption);
            EXPECT_EQ(caption, L"Agent is already bound.Please choose binding type.");
            EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_BIND_SINGLE_QUEUE), static_cast<UINT>(BST_CHECKED));
            EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_BIND_SHOW_NEXT_TIME), static_cast<UINT>(BST_CHECKED));
            if (step.multiple) {
                t::Click(dialog->GetDlgItem(IDC_BIND_MULTIPLE_QUEUES)->GetSafeHwnd());
                t::Click(dialog->GetDlgItem(IDC_BIND_SHOW_NEXT_TIME)->GetSafeHwnd());
            }
            t::Click(dialog->GetDlgItem(step.button)->GetSafeHwnd());
        });
        DragNode(tree_.FindNode(MTREE_AGENT, 1011), tree_.FindNode(MTREE_QUEUE, 1));
        EXPECT_EQ(Bound(1011, 1), step.bound);
        EXPECT_EQ(bool(CDlgBindAlreadyBoundAgs::ShowQuestion()), step.keepAsking) << "the check box holds even on Cancel";
        EXPECT_TRUE(puts_.empty());
    }
    // Switched off: bound without asking; then unbound again.
    DragNode(tree_.FindNode(MTREE_AGENT, 1011), tree_.FindNode(MTREE_QUEUE, 1));
    EXPECT_TRUE(Bound(1011, 1));
    HTREEITEM queue1 = tree_.FindNode(MTREE_QUEUE, 1);
    tree_.Expand(queue1, TVE_EXPAND);
    DragNode(tree_.FindNode(MTREE_QUEUE_AGENT, 1011, queue1), tree_.FindNode(MTREE_AGENTS_FOLDER, -1));
    EXPECT_FALSE(Bound(1011, 1));
    CDlgBindAlreadyBoundAgs::ShowQuestion() = FALSE;
}

TEST_F(MainTreeTest, TheRecacheLoadsTheQueueBindingsTheTreeShows)
{
    CBindingsManager& bindings = CBindingsManager::GetInstance();
    JSONVALUE none(rapidjson::kArrayType);
    ASSERT_TRUE(bindings.LoadFromJson(none, -1));
    tree_.SetLayout(MTREE_LAYOUT_QUEUING);
    EXPECT_EQ(tree_.GetChildItem(tree_.FindNode(MTREE_QUEUE, 1)), nullptr) << "no bindings, no expand button";

    bool ran = false;
    for (const qorCache::CRecacheStep& step : qorCache::CRestRecache::Steps(CDataManager::GetInstance(), nullptr))
        if (step.name && CString(step.name) == L"Loading Queue Bindings") {
            ASSERT_TRUE(step.load(nullptr));
            ran = true;
        }
    ASSERT_TRUE(ran);
    EXPECT_FALSE(bindings.GetBindingsContainer()->OwnerGroups().empty());
    ASSERT_TRUE(t::WaitFor([&] {
        t::ProcessEvents(50);
        tree_.OnRefreshTimer();
        return tree_.GetChildItem(tree_.FindNode(MTREE_QUEUE, 1)) != nullptr;
    }));
}

TEST(NameDialog, OkGivesTheNameAsTypedAndAnEmptyNameClosesAsCancel)
{
    struct Case {
        const wchar_t* typed;
        int result;
    };
    for (const Case& c : {Case{L"Morning shift", IDOK}, Case{L"   ", IDOK}, Case{L"", IDCANCEL}}) {
        t::OnNextModal([&](CWnd* dialog) {
            CString caption;
            dialog->GetWindowText(caption);
            EXPECT_EQ(caption, L"Supervisor - Insert a Name for Saving");
            dialog->GetDlgItem(IDC_NAME_EDIT)->SetFocus();
            t::TypeText(c.typed);
            t::Click(dialog->GetDlgItem(IDOK)->GetSafeHwnd());
        });
        CNameDlg dialog;
        EXPECT_EQ(dialog.DoModal(), c.result) << CStringA(c.typed).GetString();
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.m_strName, c.typed);
        }
    }
}
