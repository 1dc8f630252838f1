// The main tree's context menu through real right clicks against the server
// double: what each node offers, the questions before deleting, the PUT a
// removal sends, and the list beside the tree that follows the selection.
#include <QImage>

#include <functional>

#include "maintreefixture.h"
#include "baselib/sysinfo/appversion.h"
#include "platform/ini.h"
#include "supervisor/maintree/dlgcolumnsorder.h"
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

namespace {

// The list pane beside the tree, showing the list of a node clicked there.
class EntityListTest : public MainTreeMenuTest
{
protected:
    void TearDown() override
    {
        MListCtrl::GetEnvironment().queueStatus = nullptr;
        if (pane_.GetSafeHwnd())
            pane_.DestroyWindow();
        MainTreeMenuTest::TearDown();
    }
    MListCtrl* ShowListOf(HTREEITEM node, int width = 900)
    {
        host_.MoveWindow(0, 0, width, Height());
        if (!pane_.GetSafeHwnd() && !pane_.CreatePane(&host_, CRect(300, 0, width, Height()), 30000, &tree_))
            return nullptr;
        if (!node)
            return nullptr;
        tree_.EnsureVisible(node);
        t::Click(tree_.GetSafeHwnd(), Centre(node));
        t::ProcessEvents();
        return pane_.GetCurrentList();
    }
    // The next lists start from the default columns again.
    static void ForgetColumns(const MListCtrl& list)
    {
        ::WritePrivateProfileString(L"VISUAL", list.GetColumnsKey().GetString(), nullptr,
                                    CCurrentAppVersion::GetInstance().GetIniFullPath().GetString());
    }
    static int RowOfId(const MListCtrl& list, int id)
    {
        for (int row = 0; row < list.GetRowCount(); ++row)
            if (list.GetItemID(row) == id)
                return row;
        return -1;
    }

    CEntityListsPane pane_;
};

}  // namespace

TEST_F(EntityListTest, TheAgentsListGoesByNameAndItsStatusColumnHoldsItsText)
{
    // The selected projects' agents held against their names' order.
    CDataManager& cache = CDataManager::GetInstance();
    cache.m_arrInSelectedProjects.RemoveAll();
    for (int id = 1010; id >= 1001; --id)
        cache.m_arrInSelectedProjects.AddItem(cache.GetAgents().GetItemByID(id));
    MListCtrl* list = ShowListOf(tree_.FindNode(MTREE_AGENTS_FOLDER, -1));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetListState(), LIST_STATE_AGENTS);
    ASSERT_GT(list->GetRowCount(), 5);
    for (int row = 1; row < list->GetRowCount(); ++row)
        EXPECT_LE(list->GetCellText(row - 1, 1000).CompareNoCase(list->GetCellText(row, 1000)), 0)
            << "row " << row << ": " << CStringA(list->GetCellText(row, 1000)).GetString();

    const auto& columns = list->m_arrVisibleColumns;
    const auto status = std::find(columns.begin(), columns.end(), 1002);
    ASSERT_NE(status, columns.end());
    EXPECT_GT(list->GetColumnWidth(static_cast<int>(status - columns.begin())), list->GetStringWidth(L"Available") + 8);
    // Each row shows its agent's picture, as the tree does.
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 0;
    ASSERT_TRUE(list->GetItem(&item));
    EXPECT_EQ(item.iImage, AgentImage(list->GetAgent(0).get()));
    EXPECT_GE(item.iImage, 13);
    t::SavePng(host_.GetSafeHwnd(), OutputDir() + "/agents-list.png");
}

TEST_F(EntityListTest, TheColumnChooserTicksAndOrdersTheVisibleColumns)
{
    MListCtrl* list = ShowListOf(tree_.FindNode(MTREE_QUEUE, 1));
    ASSERT_TRUE(list);
    const std::vector<int> before = list->m_arrVisibleColumns;
    ASSERT_EQ(std::find(before.begin(), before.end(), 25), before.end());
    ASSERT_GE(before.size(), 2u);

    auto openChooser = [&](std::function<void(CDlgColumnsOrder&)> act) {
        t::OnNextModal([act](CWnd* dialog) {
            auto* chooser = dynamic_cast<CDlgColumnsOrder*>(dialog);
            ASSERT_TRUE(chooser);
            act(*chooser);
        });
        CRect heading;
        list->GetHeaderCtrl()->GetItemRect(0, &heading);
        t::ChooseInNextPopupMenu(1);
        t::RightClick(list->GetHeaderCtrl()->GetSafeHwnd(), heading.CenterPoint());
        t::ProcessEvents();
    };
    auto rowOf = [](CDlgColumnsOrder& chooser, int id) {
        const std::vector<int> order = chooser.GetOrder();
        return static_cast<int>(std::find(order.begin(), order.end(), id) - order.begin());
    };
    auto clickBox = [](CListCtrl& rows, int item) {
        CRect rect;
        ASSERT_TRUE(rows.GetItemRect(item, &rect, LVIR_BOUNDS));
        t::Click(rows.GetSafeHwnd(), CPoint(rect.left + 6, rect.CenterPoint().y));
    };

    // "Project Name" ticked and moved to the top; the second visible
    // column unticked.
    openChooser([&](CDlgColumnsOrder& chooser) {
        CListCtrl& rows = chooser.GetColumnsList();
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(chooser.GetOrder()[i], before[i]) << "the visible columns first, in order";
            EXPECT_TRUE(rows.GetCheck(static_cast<int>(i)));
        }
        rows.EnsureVisible(rowOf(chooser, 25), FALSE);
        clickBox(rows, rowOf(chooser, 25));
        rows.SetItemState(rowOf(chooser, 25), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        for (size_t step = 0; step < chooser.GetOrder().size() && rowOf(chooser, 25) > 0; ++step)
            t::Click(chooser.GetDlgItem(IDC_COLUMN_UP)->GetSafeHwnd());
        ASSERT_EQ(rowOf(chooser, 25), 0);
        EXPECT_TRUE(rows.GetCheck(0)) << "the tick moves with the row";
        clickBox(rows, rowOf(chooser, before[1]));
        t::SavePng(chooser.GetSafeHwnd(), OutputDir() + "/column-chooser.png");
        t::Click(chooser.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    std::vector<int> expected = before;
    expected.erase(expected.begin() + 1);
    expected.insert(expected.begin(), 25);
    EXPECT_EQ(list->m_arrVisibleColumns, expected);
    ASSERT_TRUE(t::WaitFor([&] { return list->GetHeaderCtrl()->GetItemCount() == static_cast<int>(expected.size()); }));
    EXPECT_EQ(list->GetCellText(0, 25), CDataManager::GetInstance().GetProjectName(1));

    // Nothing ticked keeps the list's first column; Cancel changes nothing.
    openChooser([&](CDlgColumnsOrder& chooser) {
        CListCtrl& rows = chooser.GetColumnsList();
        for (int item = 0; item < rows.GetItemCount(); ++item)
            rows.SetCheck(item, FALSE);
        t::Click(chooser.GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    EXPECT_EQ(list->m_arrVisibleColumns, expected);
    openChooser([&](CDlgColumnsOrder& chooser) {
        CListCtrl& rows = chooser.GetColumnsList();
        for (int item = 0; item < rows.GetItemCount(); ++item)
            rows.SetCheck(item, FALSE);
        t::Click(chooser.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    EXPECT_EQ(list->m_arrVisibleColumns, std::vector<int>{list->m_arrAvailableColumns.front()});
    ForgetColumns(*list);
}

TEST_F(EntityListTest, QueueRowsShowTheirLiveCountersAndWaitingClientsAsAGauge)
{
    // 20 waiting (5 of them on predictive calls) in queue 1, 3 in queue 2,
    // none in queue 3; no broadcast yet for the others.
    auto& env = MListCtrl::GetEnvironment();
    env.queueStatus = [](int queueId, CQueueStatusForBroadcast& status) {
        const int waiting[] = {0, 20, 3, 0};
        if (queueId < 1 || queueId > 3)
            return false;
        status = CQueueStatusForBroadcast();
        status.m_nQueueID = queueId;
        status.m_ClinQueue = static_cast<WORD>(waiting[queueId]);
        status.m_PClients = queueId == 1 ? 5 : 0;
        status.m_AgBusy = static_cast<WORD>(queueId);
        status.m_SL = 0.5f * static_cast<float>(queueId);
        return true;
    };
    MListCtrl* list = ShowListOf(tree_.FindNode(MTREE_QUEUES_FOLDER, -1), 1100);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetListState(), LIST_STATE_QUEUES);
    auto rowOf = [&](int queueId) { return RowOfId(*list, queueId); };

    struct Cell {
        int queue;
        int column;
        const wchar_t* text;
    };
    for (const Cell& c : {Cell{1, 5, L"20 (5)"}, Cell{1, 6, L"15"}, Cell{1, 16, L"20"}, Cell{3, 5, L""}, Cell{3, 16, L""},
                          Cell{2, 1, L"2"}, Cell{2, 3, L"1.00"}, Cell{4, 1, L""}, Cell{4, 3, L""}}) {
        SCOPED_TRACE(::testing::Message() << "queue " << c.queue << " column " << c.column);
        EXPECT_EQ(list->GetCellText(rowOf(c.queue), c.column), CString(c.text));
    }

    // "Clients Waiting Total" shown: its cells are gauges of up to 15.
    CRect heading;
    list->GetHeaderCtrl()->GetItemRect(0, &heading);
    t::ChooseInNextPopupMenu(16 + 1000);
    t::RightClick(list->GetHeaderCtrl()->GetSafeHwnd(), heading.CenterPoint());
    ASSERT_TRUE(t::WaitFor([&] { return list->m_arrVisibleColumns.back() == 16 &&
                                        list->GetHeaderCtrl()->GetItemCount() ==
                                            static_cast<int>(list->m_arrVisibleColumns.size()); }));
    t::ProcessEvents();
    const int gaugeColumn = static_cast<int>(list->m_arrVisibleColumns.size()) - 1;
    const QImage image = t::Grab(list->GetSafeHwnd());
    auto filled = [&](int queueId) {
        CRect cell;
        EXPECT_TRUE(list->GetSubItemRect(rowOf(queueId), gaugeColumn, LVIR_BOUNDS, cell));
        int red = 0;
        for (int x = cell.left; x < cell.right; ++x)
            if (image.pixelColor(x, cell.CenterPoint().y) == QColor(255, 100, 100))
                ++red;
        return static_cast<double>(red) / cell.Width();
    };
    EXPECT_GT(filled(1), 0.9) << "20 fills the cell";
    EXPECT_NEAR(filled(2), 0.2, 0.08) << "3 fills a fifth";
    EXPECT_EQ(filled(3), 0.0) << "0 leaves the frame";
    t::SavePng(host_.GetSafeHwnd(), OutputDir() + "/queue-gauges.png");

    // Sorting by "Agents Busy" orders by the count: none, 1, 2, 3.
    ASSERT_EQ(list->m_arrVisibleColumns[1], 1);
    ASSERT_TRUE(list->GetHeaderCtrl()->GetItemRect(1, &heading));
    t::Click(list->GetHeaderCtrl()->GetSafeHwnd(), heading.CenterPoint());
    t::ProcessEvents();
    EXPECT_LT(rowOf(4), rowOf(1));
    EXPECT_LT(rowOf(1), rowOf(2));
    EXPECT_LT(rowOf(2), rowOf(3));
    ForgetColumns(*list);
}
