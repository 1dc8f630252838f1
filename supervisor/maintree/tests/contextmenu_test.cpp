// The main tree's context menu through real right clicks against the server
// double: what each node offers, the questions before deleting, the PUT a
// removal sends, and the list beside the tree that follows the selection.
#include <QImage>

#include "maintreefixture.h"
#include "sharedcore/framework/zunconstants.h"
#include "supervisor/maintree/dlgagbindings.h"
#include "supervisor/maintree/dlgprojectbindings.h"
#include "supervisor/maintree/entitylists.h"
#include "supervisor/maintree/mtreelisthandler.h"

using namespace maintreetest;

TEST_F(MainTreeMenuTest, NodesWithoutAMenuShowNone)
{
    tree_.SetLayout(MTREE_LAYOUT_STATUS);
    const HTREEITEM root = tree_.GetRootItem();
    ASSERT_EQ(tree_.GetItemType(root), MTREE_STATUS_ROOT);
    t::ChooseInNextPopupMenu(ID_AGENT_PROPERTIES);
    t::RightClick(tree_.GetSafeHwnd(), Centre(root));
    t::ProcessEvents();
    EXPECT_EQ(t::PendingPopupMenuChoices(), 1u);
    t::ClearPopupMenuChoices();
}

TEST_F(MainTreeMenuTest, DeletingAQueueAsksFirstAndSelectsTheNextQueueWhateverTheAnswer)
{
    tree_.SetLayout(MTREE_LAYOUT_QUEUES);
    CDataManager& cache = CDataManager::GetInstance();
    const HTREEITEM queue = tree_.FindNode(MTREE_QUEUE, 9);
    ASSERT_TRUE(queue);
    HTREEITEM next = tree_.GetNextSiblingItem(queue);
    if (!next)
        next = tree_.GetPrevSiblingItem(queue);
    const int nextId = tree_.GetItemID(next);

    messageBoxAnswer = IDNO;
    QImage menu;
    t::SetPopupMenuShownHandler([&](const QImage& shown) { menu = shown; });
    Choose(queue, ID_QUEUE_DELETE);
    t::SetPopupMenuShownHandler({});
    ASSERT_FALSE(menu.isNull());
    menu.save(QString::fromStdString(OutputDir() + "/queue-context-menu.png"));
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(LastQuestion().find(L"delete the selected queue"), std::wstring::npos);
    EXPECT_EQ(messageBoxes.back().type & MB_YESNO, static_cast<UINT>(MB_YESNO));
    EXPECT_FALSE(cache.m_arrQueues.GetItemByID(9)->IsDeleted());
    EXPECT_EQ(tree_.GetItemID(tree_.GetSelectedItem()), nextId);

    messageBoxAnswer = IDYES;
    Choose(tree_.FindNode(MTREE_QUEUE, 9), ID_QUEUE_DELETE);
    EXPECT_TRUE(cache.m_arrQueues.GetItemByID(9)->IsDeleted());
    EXPECT_EQ(Rows(L"SELECT IsDeleted FROM Queues WHERE QueueID = 9")[0][0], CString(L"1"));
    EXPECT_EQ(tree_.GetItemID(tree_.GetSelectedItem()), nextId);

    // Restored for the other tests of this process.
    ASSERT_TRUE(cache.ToggleQueueDeleted(9, nullptr));
    EXPECT_EQ(Rows(L"SELECT IsDeleted FROM Queues WHERE QueueID = 9")[0][0], CString(L"0"));
}

TEST_F(MainTreeMenuTest, WithoutTheRemoveRightDeletingAQueueIsRefused)
{
    tree_.SetLayout(MTREE_LAYOUT_QUEUES);
    rights_->Revoke(15);
    // The item is greyed: choosing it does nothing at all.
    Choose(tree_.FindNode(MTREE_QUEUE, 9), ID_QUEUE_DELETE);
    EXPECT_TRUE(messageBoxes.empty());
    EXPECT_FALSE(CDataManager::GetInstance().m_arrQueues.GetItemByID(9)->IsDeleted());
}

TEST_F(MainTreeMenuTest, OnTheQueuesFolderTheCommandsOfOneQueueAreGreyedWhileTheWizardsRunForNoQueue)
{
    tree_.SetLayout(MTREE_LAYOUT_QUEUES);
    const HTREEITEM folder = tree_.FindNode(MTREE_QUEUES_FOLDER, -1);
    for (UINT command : {ID_QUEUE_PROPERTIES, ID_QUEUE_DELETE, ID_QUEUE_QUERY_CLIENTS, ID_QUEUE_COPY, ID_QUEUE_BINDINGS,
                         ID_QUEUE_AUTO_RECORD_BINDINGS})
        Choose(folder, command);
    EXPECT_TRUE(messageBoxes.empty());
    EXPECT_TRUE(opened_.empty());
    Choose(folder, ID_QUEUE_IMPORT_CLIENTS);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].first, static_cast<UINT>(ID_QUEUE_IMPORT_CLIENTS));
    EXPECT_EQ(opened_[0].second, T_BindingEntity(-1, BIND_ENTITY_QUEUE));
}

TEST_F(MainTreeMenuTest, TakingAnAgentOutOfAQueueAsksWithBothNamesAndSendsOnePut)
{
    HTREEITEM queue1 = tree_.FindNode(MTREE_QUEUE, 1);
    tree_.Expand(queue1, TVE_EXPAND);
    const CString agentName = CDataManager::GetInstance().GetAgents().GetItemByID(1001)->GetDisplayName(
        tree_.GetEnvironment().displayType);

    // Without the bindings right: refused, nothing sent.
    rights_->Revoke(21);
    Choose(tree_.FindNode(MTREE_QUEUE_AGENT, 1001, queue1), ID_ENTITY_REMOVE);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(LastQuestion(), L"You do not have permission to use this functionality!");
    EXPECT_TRUE(puts_.empty());

    rights_->Grant(21);
    messageBoxAnswer = IDYES;
    Choose(tree_.FindNode(MTREE_QUEUE_AGENT, 1001, queue1), ID_ENTITY_REMOVE);
    ASSERT_EQ(messageBoxes.size(), 2u);
    EXPECT_EQ(LastQuestion(), std::wstring(L"Are you sure you want to delete Agent \"") + agentName.GetString() +
                                  L"\" from Queue \"Care General\"?");
    ASSERT_EQ(puts_.size(), 1u);
    EXPECT_EQ(puts_[0].first, L"v1/Agents/1001/bindings");
    EXPECT_EQ(puts_[0].second, "{\"Deleted\":[{\"Entity\":{\"ID\":1,\"Type\":0},\"Skill\":8,\"IsManualOutgoing\":0}]}");
    EXPECT_FALSE(Bound(1001, 1));

    // Bound again as it was, for the other tests of this process.
    EXPECT_EQ(CBindingsManager::GetInstance().AddBinding(CQueueBindingPtr(new CQueueBinding(
                  T_BindingEntity(1, BIND_ENTITY_QUEUE), T_BindingEntity(1001, BIND_ENTITY_AGENT), CQueueBindingsProps(8, 0)))),
              1);
    EXPECT_TRUE(Bound(1001, 1));
}

TEST_F(MainTreeMenuTest, AgentMenusFollowTheSupervisorsProjectFilter)
{
    CDlgNewAgBindingsContainer& editors = CDlgNewAgBindingsContainer::GetInstance();
    const HTREEITEM agent = tree_.FindNode(MTREE_AGENT, 1011);
    Choose(agent, ID_AGENT_QUEUE_BINDINGS);
    Choose(agent, ID_AGENT_AUTO_RECORD_BINDINGS);
    Choose(agent, ID_AGENT_CHAT);
    ASSERT_TRUE(editors.FindEditor(T_BindingEntity(1011, BIND_ENTITY_AGENT)));
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].first, static_cast<UINT>(ID_AGENT_AUTO_RECORD_BINDINGS));
    EXPECT_EQ(opened_[0].second, T_BindingEntity(1011, BIND_ENTITY_AGENT));
    ASSERT_EQ(chats_.size(), 1u);
    EXPECT_EQ(chats_[0], std::make_pair(static_cast<UINT>(ID_AGENT_CHAT), 1011));

    // Outside the filter the bindings, recording rules and chat are gone.
    CDataManager::GetInstance().m_arrInSelectedProjects.RemoveAll();
    for (UINT command : {ID_AGENT_QUEUE_BINDINGS, ID_PROJECT_BINDINGS, ID_AGENT_AUTO_RECORD_BINDINGS, ID_AGENT_CHAT})
        Choose(tree_.FindNode(MTREE_AGENT, 1011), command);
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_EQ(chats_.size(), 1u);
    EXPECT_EQ(editors.GetEditorCount(), 1u);
    CDlgNewAgBindingsContainer::Close();
}

TEST_F(MainTreeMenuTest, ProjectBindingsOnTheAgentsFolderOpenAllAgentsAndChatOnAProjectsAgentsGoesToEverybody)
{
    CDlgNewProjectBindingsContainer& editors = CDlgNewProjectBindingsContainer::GetInstance();
    Choose(tree_.FindNode(MTREE_AGENTS_FOLDER, -1), ID_PROJECT_BINDINGS);
    EXPECT_TRUE(editors.FindEditor(T_BindingEntity(-1, BIND_ENTITY_GROUP)));

    tree_.SetLayout(MTREE_LAYOUT_PROJECTS);
    const HTREEITEM project = tree_.FindNode(MTREE_PROJECT, 1);
    ASSERT_TRUE(project);
    tree_.Expand(project, TVE_EXPAND);
    Choose(tree_.FindNode(MTREE_PROJECT_AGENTS, 1), ID_AGENT_CHAT);
    ASSERT_EQ(chats_.size(), 1u);
    EXPECT_EQ(chats_[0].second, -1);
    Choose(tree_.FindNode(MTREE_PROJECT_AGENTS, 1), ID_AGENT_IDENTITIES);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].second, T_BindingEntity(-1, BIND_ENTITY_AGENT));
    Choose(tree_.FindNode(MTREE_PROJECT_AGENTS, 1), ID_PROJECT_BINDINGS);
    EXPECT_TRUE(editors.FindEditor(T_BindingEntity(1, BIND_ENTITY_PROJECT)));
    EXPECT_EQ(editors.GetEditorCount(), 2u);
    CDlgNewProjectBindingsContainer::Close();
    EXPECT_EQ(editors.GetEditorCount(), 0u);
}

TEST_F(MainTreeMenuTest, TheGroupAllAgentsCannotBeDeleted)
{
    EXPECT_EQ(MTreeListHandler(&tree_, nullptr).HandleGroupCommand(-1, ID_GROUP_DELETE), 0);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(LastQuestion(), std::wstring(L"You are not allowed to delete '") + GROUP_NAME_ALL_AGENT.GetString() +
                                  L"' group!");
    rights_->Revoke(8);
    EXPECT_EQ(MTreeListHandler(&tree_, nullptr).HandleGroupCommand(3, ID_GROUP_DELETE), 0);
    EXPECT_EQ(LastQuestion(), L"You do not have permission to use this functionality!");
}

TEST_F(MainTreeMenuTest, TheListBesideTheTreeFollowsTheSelectionAndRunsItsMenuCommands)
{
    host_.MoveWindow(0, 0, 900, Height());
    CEntityListsPane pane;
    ASSERT_TRUE(pane.CreatePane(&host_, CRect(300, 0, 900, Height()), 30000, &tree_));
    auto select = [&](HTREEITEM item) {
        ASSERT_TRUE(item);
        tree_.EnsureVisible(item);
        t::Click(tree_.GetSafeHwnd(), Centre(item));
        t::ProcessEvents();
    };
    auto rowIds = [&] {
        std::set<int> ids;
        for (int row = 0; row < pane.GetCurrentList()->GetRowCount(); ++row)
            ids.insert(pane.GetCurrentList()->GetItemID(row));
        return ids;
    };

    // An agent: the queues it serves, directly or through its groups.
    select(tree_.FindNode(MTREE_AGENT, 1011));
    ASSERT_TRUE(pane.GetCurrentList());
    EXPECT_EQ(pane.GetCurrentList()->GetListState(), LIST_STATE_AGENT_QUEUES);
    std::set<int> expected;
    for (const auto& row : Rows(L"SELECT QueueID FROM newAgentBindings WHERE (EntityType = 1 AND EntityID = 1011) OR "
                                L"(EntityType = 2 AND EntityID IN (SELECT GROUPID FROM GroupsBindings WHERE AGENTID = "
                                L"1011))"))
        expected.insert(static_cast<int>(std::wcstol(row[0].GetString(), nullptr, 10)));
    EXPECT_EQ(rowIds(), expected);
    EXPECT_EQ(pane.GetCurrentList()->GetCellText(0, 1000),
              CDataManager::GetInstance().GetAgents().GetItemByID(1011)->GetDisplayName(ZUN_AGENT_DISPLAY_AD_NAME));

    // A queue: that queue alone.
    select(tree_.FindNode(MTREE_QUEUE, 1));
    EXPECT_EQ(pane.GetCurrentList()->GetListState(), LIST_STATE_QUEUE);
    EXPECT_EQ(rowIds(), std::set<int>{1});
    EXPECT_EQ(pane.GetCurrentList()->GetCellText(0, 0), CString(L"Care General"));

    // The column menu of a right click on a heading shows a hidden column;
    // the last visible one cannot be hidden.
    MListCtrl* list = pane.GetCurrentList();
    CHeaderCtrl* header = list->GetHeaderCtrl();
    ASSERT_TRUE(header);
    const std::vector<int> before = list->m_arrVisibleColumns;
    ASSERT_EQ(std::find(before.begin(), before.end(), 25), before.end());
    CRect heading;
    header->GetItemRect(0, &heading);
    t::ChooseInNextPopupMenu(25 + 1000);
    t::RightClick(header->GetSafeHwnd(), heading.CenterPoint());
    t::ProcessEvents();
    ASSERT_TRUE(t::WaitFor([&] { return header->GetItemCount() == static_cast<int>(before.size()) + 1; }));
    EXPECT_EQ(list->m_arrVisibleColumns.back(), 25);
    EXPECT_EQ(list->GetCellText(0, 25), CDataManager::GetInstance().GetProjectName(1));
    // Chosen again, it is hidden again.
    header = list->GetHeaderCtrl();
    header->GetItemRect(0, &heading);
    t::ChooseInNextPopupMenu(25 + 1000);
    t::RightClick(header->GetSafeHwnd(), heading.CenterPoint());
    t::ProcessEvents();
    ASSERT_TRUE(t::WaitFor([&] { return list->GetHeaderCtrl()->GetItemCount() == static_cast<int>(before.size()); }));
    EXPECT_EQ(list->m_arrVisibleColumns, before);

    // The queue deleted from the list's menu, after the question.
    t::SavePng(host_.GetSafeHwnd(), OutputDir() + "/tree-and-list.png");
    CRect rect;
    ASSERT_TRUE(list->GetItemRect(0, &rect, LVIR_BOUNDS));
    messageBoxAnswer = IDYES;
    t::ChooseInNextPopupMenu(ID_QUEUE_DELETE);
    t::RightClick(list->GetSafeHwnd(), rect.CenterPoint());
    ASSERT_TRUE(t::WaitFor([] { return CDataManager::GetInstance().m_arrQueues.GetItemByID(1)->IsDeleted(); }));
    EXPECT_NE(LastQuestion().find(L"delete the selected queue"), std::wstring::npos);
    EXPECT_EQ(Rows(L"SELECT IsDeleted FROM Queues WHERE QueueID = 1")[0][0], CString(L"1"));
    ASSERT_TRUE(CDataManager::GetInstance().ToggleQueueDeleted(1, nullptr));

    // An agent's queue row offers the supervision items instead of "Remove".
    select(tree_.FindNode(MTREE_AGENT, 1001));
    list = pane.GetCurrentList();
    ASSERT_EQ(list->GetListState(), LIST_STATE_AGENT_QUEUES);
    ASSERT_GT(list->GetRowCount(), 0);
    ASSERT_TRUE(list->GetItemRect(0, &rect, LVIR_BOUNDS));
    const size_t asked = messageBoxes.size();
    t::ChooseInNextPopupMenu(ID_ENTITY_REMOVE);
    t::RightClick(list->GetSafeHwnd(), rect.CenterPoint());
    t::ProcessEvents();
    EXPECT_EQ(messageBoxes.size(), asked);
    EXPECT_TRUE(puts_.empty());
}
