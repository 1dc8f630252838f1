// The queue binding editors through real clicks against the server double:
// one editor per entity in the host, an addition seen by every open editor,
// Apply as one PUT of the entity's bindings resource, properties and
// removal, and the right that guards them.
#include "maintreefixture.h"
#include "supervisor/bindings/dlgbindalreadybound.h"
#include "supervisor/maintree/dlgagbindings.h"
#include "supervisor/maintree/dlgagentbindingswiz.h"
#include "supervisor/maintree/dlgprojectbindings.h"
#include "uiparts/controls/dlgstringfilter.h"

using namespace maintreetest;

namespace {

class BindingsEditorTest : public MainTreeMenuTest
{
protected:
    void TearDown() override
    {
        CDlgNewAgBindingsContainer::Close();
        CDlgNewProjectBindingsContainer::Close();
        CDlgNewPauseBindingsContainer::Close();
        CDlgNewAgentsGroupBindingsContainer::Close();
        MainTreeMenuTest::TearDown();
    }
    static CDlgAgBindings* Editor(const T_BindingEntity& entity)
    {
        return CDlgNewAgBindingsContainer::GetInstance().FindEditor(entity);
    }
    // The entity's queue bindings editor, opened; null when none opened.
    static CDlgAgBindings* Open(const T_BindingEntity& entity)
    {
        return CDlgNewAgBindingsContainer::GetInstance().ShowBindingsDlg(entity) == IDOK ? Editor(entity) : nullptr;
    }
    static void ClickRow(CListCtrl& list, int row, bool control = false)
    {
        CRect rect;
        ASSERT_TRUE(list.GetItemRect(row, &rect, LVIR_BOUNDS));
        t::Click(list.GetSafeHwnd(), rect.CenterPoint(), false, control);
        t::ProcessEvents();
    }
    static void ClickRowOf(CListCtrl& list, int row) { ClickRow(list, row); }

    static void ClickButton(CDlgBindingsBase& editor, int id)
    {
        CWnd* button = editor.GetDlgItem(id);
        ASSERT_TRUE(button);
        t::Click(button->GetSafeHwnd());
        t::ProcessEvents();
    }
    static int RowOf(const std::vector<T_BindingEntity>& rows, const T_BindingEntity& entity)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == entity)
                return static_cast<int>(i);
        return -1;
    }
    static int BindingRow(const CDlgAgBindings& editor, const T_BindingEntity& other)
    {
        const auto& rows = editor.GetBindingsShown();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->getOtherEntity(editor.GetEntity().GetEntityBindType()) == other)
                return static_cast<int>(i);
        return -1;
    }
    bool Outbound(int agent, int queue)
    {
        CString sql;
        sql.Format(L"SELECT IsManualOutgoing FROM newAgentBindings WHERE QueueID = %d AND EntityID = %d AND EntityType = 1",
                   queue, agent);
        const auto rows = Rows(sql.GetString());
        return !rows.empty() && rows[0][0] == L"1";
    }
};

class DeniedBindingsEditorTest : public BindingsEditorTest
{
protected:
    std::vector<std::string> Extra() const override { return {"--deny-write", "queues.bindings"}; }
};

const T_BindingEntity kQueue1(1, BIND_ENTITY_QUEUE);
const T_BindingEntity kAgent1011(1011, BIND_ENTITY_AGENT);

}  // namespace

TEST_F(BindingsEditorTest, AnAgentAddedInTheQueuesEditorIsSeenByTheAgentsEditorAndAppliedAsOnePut)
{
    Choose(tree_.FindNode(MTREE_QUEUE, 1), ID_QUEUE_BINDINGS);
    CDlgAgBindings* queueEditor = Editor(kQueue1);
    ASSERT_TRUE(queueEditor);
    ASSERT_EQ(CDlgNewAgBindingsContainer::GetInstance().ShowBindingsDlg(kAgent1011), IDOK);
    CDlgAgBindings* agentEditor = Editor(kAgent1011);
    ASSERT_TRUE(agentEditor);
    // Asked again, the open editor is brought forward, not doubled.
    Choose(tree_.FindNode(MTREE_QUEUE, 1), ID_QUEUE_BINDINGS);
    EXPECT_EQ(CDlgNewAgBindingsContainer::GetInstance().GetEditorCount(), 2u);
    EXPECT_EQ(BindingRow(*queueEditor, kAgent1011), -1);

    const int row = RowOf(queueEditor->GetElemsShown(), kAgent1011);
    ASSERT_GE(row, 0);
    queueEditor->GetElemsList().EnsureVisible(row, FALSE);
    ClickRow(queueEditor->GetElemsList(), row);
    ClickButton(*queueEditor, IDC_BIND_ADD);
    EXPECT_GE(BindingRow(*queueEditor, kAgent1011), 0);
    EXPECT_TRUE(queueEditor->IsModified());
    EXPECT_TRUE(queueEditor->GetDlgItem(IDC_BIND_APPLY)->IsWindowEnabled());
    EXPECT_GE(BindingRow(*agentEditor, kQueue1), 0);
    EXPECT_TRUE(puts_.empty());
    t::SavePng(queueEditor->GetSafeHwnd(), OutputDir() + "/queue-bindings-editor.png");

    ClickButton(*queueEditor, IDC_BIND_APPLY);
    ASSERT_EQ(puts_.size(), 1u);
    EXPECT_EQ(puts_[0].first, L"v1/Queues/1/bindings");
    // The new binding takes the agent's own skill.
    EXPECT_EQ(puts_[0].second, "{\"Inserted\":[{\"Entity\":{\"ID\":1011,\"Type\":1},\"Skill\":2,\"IsManualOutgoing\":0}]}");
    EXPECT_TRUE(Bound(1011, 1));
    EXPECT_FALSE(queueEditor->IsModified());
    EXPECT_FALSE(queueEditor->GetDlgItem(IDC_BIND_APPLY)->IsWindowEnabled());
    // The agent's editor holds the same: nothing left for it to send.
    ClickButton(*agentEditor, IDC_BIND_APPLY_ALL);
    EXPECT_EQ(puts_.size(), 1u);
    EXPECT_FALSE(agentEditor->IsModified());

    // Set as outbound from the bindings list's menu, then applied.
    const int bound = BindingRow(*queueEditor, kAgent1011);
    ClickRow(queueEditor->GetBindingsList(), bound);
    CRect rect;
    queueEditor->GetBindingsList().GetItemRect(bound, &rect, LVIR_BOUNDS);
    t::ChooseInNextPopupMenu(ID_BINDING_SET_OUTBOUND);
    t::RightClick(queueEditor->GetBindingsList().GetSafeHwnd(), rect.CenterPoint());
    t::ProcessEvents();
    ClickButton(*queueEditor, IDC_BIND_APPLY);
    ASSERT_EQ(puts_.size(), 2u);
    EXPECT_EQ(puts_[1].second, "{\"Inserted\":[{\"Entity\":{\"ID\":1011,\"Type\":1},\"Skill\":2,\"IsManualOutgoing\":1}]}");
    EXPECT_TRUE(Outbound(1011, 1));

    // Removed and saved with OK, which closes the editor.
    ClickRow(queueEditor->GetBindingsList(), BindingRow(*queueEditor, kAgent1011));
    ClickButton(*queueEditor, IDC_BIND_REMOVE);
    EXPECT_EQ(BindingRow(*queueEditor, kAgent1011), -1);
    ClickButton(*queueEditor, IDOK);
    ASSERT_EQ(puts_.size(), 3u);
    EXPECT_EQ(puts_[2].second, "{\"Deleted\":[{\"Entity\":{\"ID\":1011,\"Type\":1},\"Skill\":2,\"IsManualOutgoing\":1}]}");
    EXPECT_FALSE(Bound(1011, 1));
    EXPECT_FALSE(Editor(kQueue1));
    EXPECT_EQ(CDlgNewAgBindingsContainer::GetInstance().GetEditorCount(), 1u);
}

TEST_F(BindingsEditorTest, WithoutTheBindingsRightNoEditorOpens)
{
    rights_->Revoke(21);
    Choose(tree_.FindNode(MTREE_QUEUE, 1), ID_QUEUE_BINDINGS);
    EXPECT_TRUE(messageBoxes.empty());  // greyed: nothing chosen
    EXPECT_EQ(CDlgNewAgBindingsContainer::GetInstance().ShowBindingsDlg(kQueue1), 0);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"You do not have permission to use this functionality!");
    EXPECT_EQ(CDlgNewAgBindingsContainer::GetInstance().GetEditorCount(), 0u);
}

TEST_F(BindingsEditorTest, AProjectsEditorBindsAnAgentOnlyOnceTheServerTookItAndLeavesGroupRowsToTheGroup)
{
    auto projectRow = [this](int agent) {
        CString sql;
        sql.Format(L"SELECT COUNT(*) FROM tblProjectsBindings WHERE ProjectID = 2 AND ObjectID = %d AND ObjectType = 1",
                   agent);
        return Rows(sql.GetString())[0][0] == L"1";
    };
    ASSERT_FALSE(projectRow(1011));
    tree_.SetLayout(MTREE_LAYOUT_PROJECTS);
    Choose(tree_.FindNode(MTREE_PROJECT, 2), ID_PROJECT_BINDINGS);
    CDlgProjectBindings* editor = CDlgNewProjectBindingsContainer::GetInstance().FindEditor(T_BindingEntity(2, BIND_ENTITY_PROJECT));
    ASSERT_TRUE(editor);

    const int row = RowOf(editor->GetElemsShown(), kAgent1011);
    ASSERT_GE(row, 0);
    editor->GetElemsList().EnsureVisible(row, FALSE);
    CRect rect;
    ASSERT_TRUE(editor->GetElemsList().GetItemRect(row, &rect, LVIR_BOUNDS));
    t::DoubleClick(editor->GetElemsList().GetSafeHwnd(), rect.CenterPoint());
    t::ProcessEvents();
    EXPECT_TRUE(editor->IsModified());
    EXPECT_FALSE(projectRow(1011));  // nothing sent before Apply
    t::Click(editor->GetDlgItem(IDC_BIND_APPLY)->GetSafeHwnd());
    t::ProcessEvents();
    EXPECT_TRUE(projectRow(1011));
    EXPECT_FALSE(editor->IsModified());

    // Taken off again with Remove and OK.
    int bound = -1;
    for (size_t i = 0; i < editor->GetBindingsShown().size(); ++i)
        if (editor->GetBindingsShown()[i]->getOtherEntity(BIND_ENTITY_PROJECT) == kAgent1011)
            bound = static_cast<int>(i);
    ASSERT_GE(bound, 0);
    ClickRowOf(editor->GetBindingsList(), bound);
    t::Click(editor->GetDlgItem(IDC_BIND_REMOVE)->GetSafeHwnd());
    t::Click(editor->GetDlgItem(IDOK)->GetSafeHwnd());
    t::ProcessEvents();
    EXPECT_FALSE(projectRow(1011));
    EXPECT_EQ(CDlgNewProjectBindingsContainer::GetInstance().GetEditorCount(), 0u);

    // An agent's projects through its group are listed but stay the group's.
    ASSERT_EQ(CDlgNewProjectBindingsContainer::GetInstance().ShowBindingsDlg(kAgent1011), IDOK);
    CDlgProjectBindings* agentEditor =
        CDlgNewProjectBindingsContainer::GetInstance().FindEditor(kAgent1011);
    ASSERT_TRUE(agentEditor);
    ASSERT_FALSE(agentEditor->GetBindingsShown().empty());
    for (size_t i = 0; i < agentEditor->GetBindingsShown().size(); ++i)
        agentEditor->GetBindingsList().SetItemState(static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
    t::Click(agentEditor->GetDlgItem(IDC_BIND_REMOVE)->GetSafeHwnd());
    t::ProcessEvents();
    EXPECT_FALSE(agentEditor->IsModified());
}

TEST_F(BindingsEditorTest, AnAgentsPausesAndGroupsAreEditedFromItsMenuAndReachTheServerOnApply)
{
    ASSERT_TRUE(CDataManager::GetInstance().m_pauses.LoadFromServer(nullptr));
    auto count = [this](const wchar_t* sql) { return Rows(sql)[0][0]; };
    struct Case {
        const char* name;
        UINT command;
        T_BindingEntity added;
        const wchar_t* countSql;
    };
    const Case cases[] = {
        {"pause", ID_PAUSE_BINDINGS, T_BindingEntity(4, BIND_ENTITY_PAUSE),
         L"SELECT COUNT(*) FROM tblEventBindings WHERE EventID = 4 AND ObjectID = 1011 AND ObjectType = 1"},
        {"group", ID_GROUP_BINDINGS, T_BindingEntity(6, BIND_ENTITY_GROUP),
         L"SELECT COUNT(*) FROM GroupsBindings WHERE GROUPID = 6 AND AGENTID = 1011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(count(c.countSql), CString(L"0"));
        Choose(tree_.FindNode(MTREE_AGENT, 1011), c.command);
        CDlgBindingsBase* editor = c.command == ID_PAUSE_BINDINGS
                                       ? static_cast<CDlgBindingsBase*>(
                                             CDlgNewPauseBindingsContainer::GetInstance().FindEditor(kAgent1011))
                                       : CDlgNewAgentsGroupBindingsContainer::GetInstance().FindEditor(kAgent1011);
        ASSERT_TRUE(editor);
        const int row = RowOf(editor->GetElemsShown(), c.added);
        ASSERT_GE(row, 0);
        editor->GetElemsList().EnsureVisible(row, FALSE);
        ClickRow(editor->GetElemsList(), row);
        t::Click(editor->GetDlgItem(IDC_BIND_ADD)->GetSafeHwnd());
        t::ProcessEvents();
        EXPECT_TRUE(editor->IsModified());
        EXPECT_EQ(count(c.countSql), CString(L"0"));
        t::Click(editor->GetDlgItem(IDC_BIND_APPLY)->GetSafeHwnd());
        t::ProcessEvents();
        EXPECT_EQ(count(c.countSql), CString(L"1"));
        EXPECT_FALSE(editor->IsModified());

        // Taken off again with Remove and OK, which closes the editor.
        CListCtrl& bindings = editor->GetBindingsList();
        int bound = -1;
        for (int i = 0; i < bindings.GetItemCount(); ++i)
            if (bindings.GetItemText(i, 1) == CDataManager::GetInstance().GetEntityName(c.added).c_str())
                bound = i;
        ASSERT_GE(bound, 0);
        ClickRow(bindings, bound);
        t::Click(editor->GetDlgItem(IDC_BIND_REMOVE)->GetSafeHwnd());
        t::Click(editor->GetDlgItem(IDOK)->GetSafeHwnd());
        t::ProcessEvents();
        EXPECT_EQ(count(c.countSql), CString(L"0"));
    }
    EXPECT_EQ(CDlgNewPauseBindingsContainer::GetInstance().GetEditorCount(), 0u);
    EXPECT_EQ(CDlgNewAgentsGroupBindingsContainer::GetInstance().GetEditorCount(), 0u);
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(DeniedBindingsEditorTest, AnApplyTheServerRefusesKeepsTheEditAndChangesNothing)
{
    ASSERT_EQ(CDlgNewAgBindingsContainer::GetInstance().ShowBindingsDlg(kQueue1), IDOK);
    CDlgAgBindings* editor = Editor(kQueue1);
    ASSERT_TRUE(editor);
    const int row = RowOf(editor->GetElemsShown(), kAgent1011);
    ASSERT_GE(row, 0);
    editor->GetElemsList().EnsureVisible(row, FALSE);
    ClickRow(editor->GetElemsList(), row);
    ClickButton(*editor, IDC_BIND_ADD);
    ClickButton(*editor, IDC_BIND_APPLY);
    ASSERT_EQ(puts_.size(), 1u);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"The bindings could not be saved. Nothing was changed.");
    EXPECT_TRUE(editor->IsModified());
    EXPECT_TRUE(editor->GetDlgItem(IDC_BIND_APPLY)->IsWindowEnabled());
    EXPECT_GE(BindingRow(*editor, kAgent1011), 0);
    EXPECT_FALSE(Bound(1011, 1));
    EXPECT_FALSE(CBindingsManager::GetInstance().GetBinding(1011, 1));
}

namespace {

// Pixels of a row's painted text close to a colour.
int PixelsOfColour(CListCtrl& list, int row, COLORREF colour)
{
    CRect rect;
    if (!list.GetItemRect(row, &rect, LVIR_BOUNDS))
        return 0;
    const QImage image = t::Grab(list.GetSafeHwnd());
    int found = 0;
    for (int y = std::max(0, static_cast<int>(rect.top)); y < std::min(image.height(), static_cast<int>(rect.bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(rect.left)); x < std::min(image.width(), static_cast<int>(rect.right)); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - GetRValue(colour)) + std::abs(pixel.green() - GetGValue(colour)) +
                    std::abs(pixel.blue() - GetBValue(colour)) <
                24)
                ++found;
        }
    return found;
}

CString ShownName(CDlgBindingsBase& editor, size_t row)
{
    return CString(CDataManager::GetInstance().GetEntityName(editor.GetElemsShown()[row]).c_str());
}

}  // namespace

TEST_F(BindingsEditorTest, RowsArePaintedByHowTheyAreBoundAndAnAgentFollowsItsGroupsEdits)
{
    const T_BindingEntity agent(1001, BIND_ENTITY_AGENT), group(1, BIND_ENTITY_GROUP);
    const T_BindingEntity queue1(1, BIND_ENTITY_QUEUE), queue10(10, BIND_ENTITY_QUEUE), queue5(5, BIND_ENTITY_QUEUE);
    CDlgAgBindings* editor = Open(agent);
    ASSERT_TRUE(editor);
    CString title;
    editor->GetWindowText(title);
    EXPECT_EQ(title.Find(L"generate RT"), -1) << "no timing before the first edit";
    t::ProcessEvents();

    // Queue 1 is the agent's own (green), queue 10 comes with group 1 (blue,
    // the group named); in the list to bind, queue 1 is greyed, queue 10 not.
    struct Row {
        T_BindingEntity queue;
        COLORREF binding;
        COLORREF elem;
        bool viaGroup;
    };
    for (const Row& row : {Row{queue1, BINDROW_DIRECT, ELEMROW_BOUND, false}, Row{queue10, BINDROW_VIA_GROUP, ELEMROW_FREE, true}}) {
        SCOPED_TRACE(row.queue.GetEntityID());
        const int bound = BindingRow(*editor, row.queue);
        ASSERT_GE(bound, 0);
        EXPECT_EQ(editor->GetRowColour(editor->GetBindingsList(), bound), row.binding);
        EXPECT_EQ(editor->GetBindingsList().GetItemText(bound, 2).IsEmpty(), !row.viaGroup);
        const int elem = RowOf(editor->GetElemsShown(), row.queue);
        ASSERT_GE(elem, 0);
        editor->GetElemsList().EnsureVisible(elem, FALSE);
        EXPECT_EQ(editor->GetRowColour(editor->GetElemsList(), elem), row.elem);
        EXPECT_GT(PixelsOfColour(editor->GetElemsList(), elem, row.elem), 5);
    }
    t::SavePng(editor->GetSafeHwnd(), OutputDir() + "/agent-bindings-colours.png");

    // Queue 5 added to group 1 in the group's editor reaches the agent's
    // preview at once, through the group, and marks it modified.
    CDlgAgBindings* groupEditor = Open(group);
    ASSERT_TRUE(groupEditor);
    const int row = RowOf(groupEditor->GetElemsShown(), queue5);
    ASSERT_GE(row, 0);
    groupEditor->GetElemsList().EnsureVisible(row, FALSE);
    ClickRow(groupEditor->GetElemsList(), row);
    ClickButton(*groupEditor, IDC_BIND_ADD);
    const int viaGroup = BindingRow(*editor, queue5);
    ASSERT_GE(viaGroup, 0);
    EXPECT_EQ(editor->GetRowColour(editor->GetBindingsList(), viaGroup), BINDROW_VIA_GROUP);
    EXPECT_TRUE(editor->IsModified());
    editor->GetWindowText(title);
    EXPECT_NE(title.Find(L" - generate RT in "), -1) << title.GetString();
    EXPECT_TRUE(puts_.empty());
}

TEST_F(BindingsEditorTest, HeadersSortTypingFiltersAndControlASelectsAll)
{
    CDlgAgBindings* editor = Open(kQueue1);
    ASSERT_TRUE(editor);
    CBindingNotifyListCtrl& list = editor->GetElemsList();
    ASSERT_GT(editor->GetElemsShown().size(), 10u);
    auto clickHeader = [&](int column) {
        CHeaderCtrl* header = list.GetHeaderCtrl();
        ASSERT_TRUE(header);
        CRect rect;
        ASSERT_TRUE(header->GetItemRect(column, &rect));
        t::Click(header->GetSafeHwnd(), rect.CenterPoint());
        t::ProcessEvents();
    };
    auto sortedByName = [&](bool ascending) {
        for (size_t i = 1; i < editor->GetElemsShown().size(); ++i) {
            const int order = ShownName(*editor, i - 1).CompareNoCase(ShownName(*editor, i));
            if (ascending ? order > 0 : order < 0)
                return false;
        }
        return true;
    };
    clickHeader(1);
    EXPECT_TRUE(sortedByName(true));
    EXPECT_EQ(list.GetItemText(0, 1), ShownName(*editor, 0)) << "the rows follow the order";
    clickHeader(1);
    EXPECT_TRUE(sortedByName(false));

    // Typing into the list opens the filter box with the letter; the rest
    // goes into the box and the list keeps the matching rows.
    ClickRow(list, 0);
    t::TypeText(L"c");
    CDlgStringFilter* box = list.GetFilterDlg();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetFilterString(), CString(L"c"));
    t::TypeText(L"are");
    ASSERT_TRUE(t::WaitFor([&] { return editor->GetElemsShown().size() == 2u; }, 5000))
        << editor->GetElemsShown().size();
    for (size_t i = 0; i < editor->GetElemsShown().size(); ++i)
        EXPECT_NE(ShownName(*editor, i).Find(L"Care"), -1) << ShownName(*editor, i).GetString();
    EXPECT_EQ(list.GetItemCount(), 2);

    list.SetFocus();
    t::Key('A', false, true);
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    EXPECT_EQ(list.GetFilterDlg(), box) << "Ctrl+A opens no new filter";
    EXPECT_EQ(box->GetFilterString(), CString(L"care"));

    // Cleared, every row is back.
    t::Click(box->GetDlgItem(RES_T_IDC_STRING_FILTER_CLEAR)->GetSafeHwnd());
    t::ProcessEvents();
    EXPECT_GT(editor->GetElemsShown().size(), 10u);
    EXPECT_FALSE(list.GetFilterDlg());
}

TEST_F(BindingsEditorTest, OpenBindingsFromEitherListOpensTheOtherEntitysEditor)
{
    const T_BindingEntity agent(1001, BIND_ENTITY_AGENT), group(6, BIND_ENTITY_GROUP);
    CDlgAgBindings* editor = Open(kQueue1);
    ASSERT_TRUE(editor);

    const int bound = BindingRow(*editor, agent);
    ASSERT_GE(bound, 0);
    CRect rect;
    ASSERT_TRUE(editor->GetBindingsList().GetItemRect(bound, &rect, LVIR_BOUNDS));
    t::ChooseInNextPopupMenu(ID_BINDING_OPEN);
    t::RightClick(editor->GetBindingsList().GetSafeHwnd(), rect.CenterPoint());
    t::ProcessEvents();
    EXPECT_TRUE(Editor(agent));

    const int row = RowOf(editor->GetElemsShown(), group);
    ASSERT_GE(row, 0);
    editor->GetElemsList().EnsureVisible(row, FALSE);
    ASSERT_TRUE(editor->GetElemsList().GetItemRect(row, &rect, LVIR_BOUNDS));
    t::ChooseInNextPopupMenu(2);
    t::RightClick(editor->GetElemsList().GetSafeHwnd(), rect.CenterPoint());
    t::ProcessEvents();
    EXPECT_TRUE(Editor(group));
    EXPECT_EQ(CDlgNewAgBindingsContainer::GetInstance().GetEditorCount(), 3u);
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(BindingsEditorTest, AGlobalGroupIsLockedWithoutTheRightToChangeThem)
{
    constexpr int kGlobal = 90;
    CDataManager& cache = CDataManager::GetInstance();
    cache.m_groups.insert(CAgentsGroup(kGlobal, L"Everyone Global", -1));
    const T_BindingEntity global(kGlobal, BIND_ENTITY_GROUP);
    struct Case {
        const char* name;
        bool right;
        size_t messages;
        bool bound;
    };
    for (const Case& c : {Case{"without the right", false, 1, false}, Case{"with the right", true, 0, true}}) {
        SCOPED_TRACE(c.name);
        messageBoxes.clear();
        if (c.right)
            rights_->Grant(54);
        else
            rights_->Revoke(54);
        EXPECT_EQ(IsEntityLocked(global), !c.right);
        CDlgAgBindings* editor = Open(kQueue1);
        ASSERT_TRUE(editor);
        const int row = RowOf(editor->GetElemsShown(), global);
        ASSERT_GE(row, 0);
        editor->GetElemsList().EnsureVisible(row, FALSE);
        ClickRow(editor->GetElemsList(), row);
        ClickButton(*editor, IDC_BIND_ADD);
        ASSERT_EQ(messageBoxes.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(messageBoxes[0].text, L"You do not have permission to use this functionality!");
        }
        EXPECT_EQ(BindingRow(*editor, global) >= 0, c.bound);
        EXPECT_EQ(editor->IsModified(), c.bound);
        ClickButton(*editor, IDCANCEL);
    }
    cache.m_groups.RemoveGroup(kGlobal);
    EXPECT_TRUE(puts_.empty());
}

TEST_F(BindingsEditorTest, AProjectEditorFollowsOtherSupervisorsSavesUntilItHoldsEditsOfItsOwn)
{
    const T_BindingEntity project(2, BIND_ENTITY_PROJECT);
    const T_BindingEntity other(1012, BIND_ENTITY_AGENT), own(1013, BIND_ENTITY_AGENT);
    ASSERT_TRUE(Rows(L"SELECT ObjectID FROM tblProjectsBindings WHERE ProjectID = 2 AND ObjectType = 1 AND ObjectID IN "
                     L"(1012, 1013)")
                    .empty());
    ASSERT_EQ(CDlgNewProjectBindingsContainer::GetInstance().ShowBindingsDlg(project), IDOK);
    CDlgProjectBindings* editor = CDlgNewProjectBindingsContainer::GetInstance().FindEditor(project);
    ASSERT_TRUE(editor);
    auto shows = [&](const T_BindingEntity& agent) {
        for (const auto& binding : editor->GetBindingsShown())
            if (binding->getOtherEntity(BIND_ENTITY_PROJECT) == agent)
                return true;
        return false;
    };
    // Another supervisor's save, read back by the data cache as after the
    // server's notice.
    auto otherSupervisorSaves = [&](bool insert) {
        CProjectBindingsOperations operations;
        const CQorProjectBinding binding(project, other, CProjectsBindingsProps());
        if (insert)
            operations.AddInserted(binding);
        else
            operations.AddDeleted(binding);
        std::map<int, JSONVALUE> bodies;
        ASSERT_TRUE(operations.SplitByEntity(bodies, BIND_ENTITY_PROJECT));
        ASSERT_TRUE(qorCache::RestPut(bodies[2], L"v1/projects/2/bindings", nullptr, nullptr));
        ASSERT_TRUE(CDataManager::GetInstance().m_arrProjects.LoadBindingsFromServer(2, nullptr));
    };
    ASSERT_FALSE(shows(other));
    otherSupervisorSaves(true);
    ASSERT_TRUE(t::WaitFor([&] { return shows(other); }, 5000)) << "the clean editor follows on its own";
    EXPECT_FALSE(editor->IsModified());

    // With an edit of its own the editor keeps its view.
    const int row = RowOf(editor->GetElemsShown(), own);
    ASSERT_GE(row, 0);
    editor->GetElemsList().EnsureVisible(row, FALSE);
    CRect rect;
    ASSERT_TRUE(editor->GetElemsList().GetItemRect(row, &rect, LVIR_BOUNDS));
    t::DoubleClick(editor->GetElemsList().GetSafeHwnd(), rect.CenterPoint());
    t::ProcessEvents();
    ASSERT_TRUE(editor->IsModified());
    otherSupervisorSaves(false);
    editor->CheckDataChanged();
    EXPECT_TRUE(shows(own));
    EXPECT_TRUE(shows(other)) << "not reloaded over an unsaved edit";

    // Saved, it sends only its own edit and then follows the cache again.
    ClickButton(*editor, IDC_BIND_APPLY);
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(Rows(L"SELECT ObjectID FROM tblProjectsBindings WHERE ProjectID = 2 AND ObjectType = 1 AND ObjectID IN "
                   L"(1012, 1013)"),
              (std::vector<std::vector<CString>>{{L"1013"}}));
    ASSERT_TRUE(CDataManager::GetInstance().m_arrProjects.LoadBindingsFromServer(2, nullptr));
    editor->CheckDataChanged();
    EXPECT_FALSE(shows(other));
    EXPECT_TRUE(shows(own));
}

TEST_F(BindingsEditorTest, TakingAMemberOffAProjectListsWhatGoesWithItAndAsksFirst)
{
    struct Case {
        const char* name;
        T_BindingEntity project;
        T_BindingEntity member;
        const wchar_t* listed;  // null: nothing goes with it, no question
        int answer;
        bool removed;
    };
    const Case cases[] = {
        {"a group with queues of the project, No", T_BindingEntity(1, BIND_ENTITY_PROJECT),
         T_BindingEntity(1, BIND_ENTITY_GROUP), L"\tgroup 'Care Tier 1' on queue 'Care General'\n", IDNO, false},
        {"the same, Yes", T_BindingEntity(1, BIND_ENTITY_PROJECT), T_BindingEntity(1, BIND_ENTITY_GROUP),
         L"\tgroup 'Care Tier 1' on queue 'After Hours'\n", IDYES, true},
        {"an agent with nothing in the project", T_BindingEntity(3, BIND_ENTITY_PROJECT),
         T_BindingEntity(1, BIND_ENTITY_AGENT), nullptr, IDYES, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messageBoxes.clear();
        messageBoxAnswer = c.answer;
        ASSERT_EQ(CDlgNewProjectBindingsContainer::GetInstance().ShowBindingsDlg(c.project), IDOK);
        CDlgProjectBindings* editor = CDlgNewProjectBindingsContainer::GetInstance().FindEditor(c.project);
        ASSERT_TRUE(editor);
        auto rowOf = [&] {
            for (size_t i = 0; i < editor->GetBindingsShown().size(); ++i)
                if (editor->GetBindingsShown()[i]->getOtherEntity(BIND_ENTITY_PROJECT) == c.member)
                    return static_cast<int>(i);
            return -1;
        };
        const int row = rowOf();
        ASSERT_GE(row, 0);
        ClickRow(editor->GetBindingsList(), row);
        ClickButton(*editor, IDC_BIND_REMOVE);
        if (c.listed) {
            ASSERT_EQ(messageBoxes.size(), 1u);
            const std::wstring text = messageBoxes[0].text;
            EXPECT_EQ(text.rfind(L"The following bindings will be removed: \n\n", 0), 0u) << text;
            EXPECT_NE(text.find(c.listed), std::wstring::npos) << CStringA(text.c_str()).GetString();
            EXPECT_NE(text.find(L"\nDo you want to continue?"), std::wstring::npos);
        } else {
            EXPECT_TRUE(messageBoxes.empty());
        }
        EXPECT_EQ(rowOf() == -1, c.removed);
        EXPECT_EQ(editor->IsModified(), c.removed);
        ClickButton(*editor, IDCANCEL);
    }
    EXPECT_TRUE(puts_.empty());
}

TEST_F(BindingsEditorTest, ExpandingGroupsShowsTheAgentsTheyBringAndCollapsingHidesThemAgain)
{
    struct Case {
        const char* name;
        T_BindingEntity entity;
        T_BindingEntity broughtAgent;
        const wchar_t* group;
    };
    const Case cases[] = {
        {"queue", kQueue1, T_BindingEntity(1002, BIND_ENTITY_AGENT), L"Care Tier 1"},
        {"project", T_BindingEntity(2, BIND_ENTITY_PROJECT), T_BindingEntity(1021, BIND_ENTITY_AGENT), L"Inbound Sales"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(OpenEntityBindings(c.entity), IDOK);
        CDlgBindingsBase* editor =
            c.entity.GetEntityBindType() == BIND_ENTITY_QUEUE
                ? static_cast<CDlgBindingsBase*>(Editor(c.entity))
                : CDlgNewProjectBindingsContainer::GetInstance().FindEditor(c.entity);
        ASSERT_TRUE(editor);
        CBindingNotifyListCtrl& list = editor->GetBindingsList();
        auto rowOf = [&]() -> int {
            const CString name(CDataManager::GetInstance().GetEntityName(c.broughtAgent).c_str());
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (list.GetItemText(row, 1) == name)
                    return row;
            return -1;
        };
        auto toggle = [&] {
            CRect rect;
            ASSERT_TRUE(list.GetItemRect(0, &rect, LVIR_BOUNDS));
            t::ChooseInNextPopupMenu(ID_BINDING_TOGGLE_GROUPS);
            t::RightClick(list.GetSafeHwnd(), rect.CenterPoint());
            t::ProcessEvents();
        };
        EXPECT_EQ(rowOf(), -1) << "collapsed at first";
        toggle();
        EXPECT_TRUE(editor->IsExpandingGroups());
        const int row = rowOf();
        ASSERT_GE(row, 0);
        EXPECT_EQ(list.GetItemText(row, 2), CString(c.group));
        EXPECT_EQ(editor->GetRowColour(list, row), BINDROW_VIA_GROUP);
        t::SavePng(editor->GetSafeHwnd(), OutputDir() + "/expanded-" + c.name + "-bindings.png");
        toggle();
        EXPECT_EQ(rowOf(), -1);
        EXPECT_FALSE(editor->IsModified());
        ClickButton(*editor, IDCANCEL);
    }
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(BindingsEditorTest, ANewAgentJoinsTheProjectsTickedInTheWizardFirst)
{
    constexpr int kNewAgent = 1012;
    constexpr int kGlobal = 91;
    CDataManager& cache = CDataManager::GetInstance();
    cache.m_groups.insert(CAgentsGroup(kGlobal, L"Night Shift", -1));
    int propertiesShown = 0;
    EntityCommandServices().agentProperties = [&](int mode, int& agentId, int, bool& changed) {
        ++propertiesShown;
        EXPECT_EQ(mode, 1);
        agentId = kNewAgent;
        changed = true;
        return IDOK;
    };
    auto bound = [this] {
        return !Rows(L"SELECT ObjectID FROM tblProjectsBindings WHERE ProjectID = 3 AND ObjectType = 1 AND ObjectID = 1012")
                    .empty();
    };
    ASSERT_FALSE(bound());
    auto clickBox = [](CListCtrl& list, int item) {
        CRect rect;
        ASSERT_TRUE(list.GetItemRect(item, &rect, LVIR_BOUNDS));
        t::Click(list.GetSafeHwnd(), CPoint(rect.left + 6, rect.CenterPoint().y));
    };

    // Cancelled after ticking: no agent dialog, nothing bound.
    t::OnNextModal([&](CWnd* dialog) {
        auto* wizard = dynamic_cast<CDlgAgentBindingsWiz*>(dialog);
        ASSERT_TRUE(wizard);
        clickBox(wizard->GetProjectsList(), 0);
        t::Click(wizard->GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    Choose(tree_.FindNode(MTREE_AGENTS_FOLDER, -1), ID_AGENT_NEW);
    EXPECT_EQ(propertiesShown, 0);

    t::OnNextModal([&](CWnd* dialog) {
        auto* wizard = dynamic_cast<CDlgAgentBindingsWiz*>(dialog);
        ASSERT_TRUE(wizard);
        CListCtrl& projects = wizard->GetProjectsList();
        ASSERT_EQ(projects.GetItemCount(), 3);
        for (int item = 1; item < projects.GetItemCount(); ++item)
            EXPECT_LE(projects.GetItemText(item - 1, 0).CompareNoCase(projects.GetItemText(item, 0)), 0);
        ASSERT_EQ(wizard->GetGroupsList().GetItemCount(), 1) << "only groups of no project";
        EXPECT_EQ(wizard->GetGroupsList().GetItemText(0, 0), CString(L"Night Shift"));
        CWnd* ok = wizard->GetDlgItem(IDOK);
        EXPECT_FALSE(ok->IsWindowEnabled()) << "nothing ticked";
        clickBox(wizard->GetGroupsList(), 0);
        EXPECT_TRUE(ok->IsWindowEnabled());
        clickBox(wizard->GetGroupsList(), 0);
        EXPECT_FALSE(ok->IsWindowEnabled());
        int collections = -1;
        for (int item = 0; item < projects.GetItemCount(); ++item)
            if (projects.GetItemText(item, 0) == L"Collections")
                collections = item;
        ASSERT_GE(collections, 0);
        clickBox(projects, collections);
        EXPECT_TRUE(ok->IsWindowEnabled());
        t::SavePng(wizard->GetSafeHwnd(), OutputDir() + "/agent-bindings-wizard.png");
        t::Click(ok->GetSafeHwnd());
    });
    Choose(tree_.FindNode(MTREE_AGENTS_FOLDER, -1), ID_AGENT_NEW);
    EXPECT_EQ(propertiesShown, 1);
    EXPECT_TRUE(bound());
    cache.m_groups.RemoveGroup(kGlobal);
    EntityCommandServices().agentProperties = nullptr;
}

TEST_F(BindingsEditorTest, AddingAgentsThatServeOtherQueuesAsksOnceHowToBindThem)
{
    const T_BindingEntity unbound(1011, BIND_ENTITY_AGENT), servesQueue4(1021, BIND_ENTITY_AGENT);
    CDlgBindAlreadyBoundAgs::ShowQuestion() = TRUE;
    struct Case {
        const char* name;
        int radio;
        bool boundAgentAdded;
    };
    for (const Case& c : {Case{"single queue", IDC_BIND_SINGLE_QUEUE, false},
                          Case{"multiple queues", IDC_BIND_MULTIPLE_QUEUES, true}}) {
        SCOPED_TRACE(c.name);
        CDlgAgBindings* editor = Open(kQueue1);
        ASSERT_TRUE(editor);
        for (const T_BindingEntity& agent : {unbound, servesQueue4}) {
            const int row = RowOf(editor->GetElemsShown(), agent);
            ASSERT_GE(row, 0);
            editor->GetElemsList().EnsureVisible(row, FALSE);
            ClickRow(editor->GetElemsList(), row, agent == servesQueue4);
        }
        int asked = 0;
        t::OnNextModal([&](CWnd* dialog) {
            ++asked;
            CString caption;
            dialog->GetWindowText(caption);
            EXPECT_EQ(caption, CString(L"Some agents are already bound.Please choose binding type."));
            t::Click(dialog->GetDlgItem(c.radio)->GetSafeHwnd());
            t::Click(dialog->GetDlgItem(IDOK)->GetSafeHwnd());
        });
        ClickButton(*editor, IDC_BIND_ADD);
        EXPECT_EQ(asked, 1);
        EXPECT_GE(BindingRow(*editor, unbound), 0);
        EXPECT_EQ(BindingRow(*editor, servesQueue4) >= 0, c.boundAgentAdded);
        ClickButton(*editor, IDCANCEL);
    }
    CDlgBindAlreadyBoundAgs::ShowQuestion() = FALSE;
    EXPECT_TRUE(puts_.empty());
}

TEST_F(BindingsEditorTest, AQueueDeletedWhileTheEditorIsOpenLeavesItsRowsAtTheNextCheck)
{
    const T_BindingEntity agent(1001, BIND_ENTITY_AGENT), queue10(10, BIND_ENTITY_QUEUE);
    CDlgAgBindings* editor = Open(agent);
    ASSERT_TRUE(editor);
    ASSERT_GE(BindingRow(*editor, queue10), 0);
    // Saved, and read back as after the server's notice.
    ASSERT_TRUE(CDataManager::GetInstance().ToggleQueueDeleted(10, nullptr));
    CDataManager::GetInstance().Touch(DATA_STAMP_QUEUES);
    EXPECT_TRUE(t::WaitFor([&] { return BindingRow(*editor, queue10) == -1; }, 5000));
    EXPECT_EQ(editor->GetEntityBindState(queue10), 2) << "still counted as bound through the group";
    ASSERT_TRUE(CDataManager::GetInstance().ToggleQueueDeleted(10, nullptr));
    CDataManager::GetInstance().Touch(DATA_STAMP_QUEUES);
    EXPECT_TRUE(t::WaitFor([&] { return BindingRow(*editor, queue10) >= 0; }, 5000));
    EXPECT_FALSE(editor->IsModified());
}
