// The queue binding editors through real clicks against the server double:
// one editor per entity in the host, an addition seen by every open editor,
// Apply as one PUT of the entity's bindings resource, properties and
// removal, and the right that guards them.
#include "maintreefixture.h"
#include "supervisor/maintree/dlgagbindings.h"
#include "supervisor/maintree/dlgprojectbindings.h"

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
    static void ClickRow(CListCtrl& list, int row, bool control = false)
    {
        CRect rect;
        ASSERT_TRUE(list.GetItemRect(row, &rect, LVIR_BOUNDS));
        t::Click(list.GetSafeHwnd(), rect.CenterPoint(), false, control);
        t::ProcessEvents();
    }
    static void ClickRowOf(CListCtrl& list, int row) { ClickRow(list, row); }
    static void ClickButton(CDlgAgBindings& editor, int id)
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
    EXPECT_EQ(puts_[0].second, "{\"Inserted\":[{\"Entity\":{\"ID\":1011,\"Type\":1},\"Skill\":5,\"IsManualOutgoing\":0}]}");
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
    EXPECT_EQ(puts_[1].second, "{\"Inserted\":[{\"Entity\":{\"ID\":1011,\"Type\":1},\"Skill\":5,\"IsManualOutgoing\":1}]}");
    EXPECT_TRUE(Outbound(1011, 1));

    // Removed and saved with OK, which closes the editor.
    ClickRow(queueEditor->GetBindingsList(), BindingRow(*queueEditor, kAgent1011));
    ClickButton(*queueEditor, IDC_BIND_REMOVE);
    EXPECT_EQ(BindingRow(*queueEditor, kAgent1011), -1);
    ClickButton(*queueEditor, IDOK);
    ASSERT_EQ(puts_.size(), 3u);
    EXPECT_EQ(puts_[2].second, "{\"Deleted\":[{\"Entity\":{\"ID\":1011,\"Type\":1},\"Skill\":5,\"IsManualOutgoing\":1}]}");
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
