// The call-code window against a deriving window that owns a call: codes
// entered by the buttons, double clicks and the entered list's menu, the
// "Finalize Call" rules of one and several codes, the pop-up rule of agent
// and program requests, the remembered two-pane size, and the folders that
// were open when the window was hidden.
#include <algorithm>
#include <map>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/entities/dlgcallcodes.h"

namespace {

namespace t = platform::ui::testing;
using Node = CQorSharedTreeCallCodesNode;

class CallWindow : public CDlgCallCodesBase
{
public:
    CallWindow()
    {
        for (auto [id, name] : {std::pair{7, L"Sale"}, {2, L"Solved"}, {5, L"Callback"}, {9, L"Busy"}})
            codes[id] = CQorSharedCallCodePtr(new CQorSharedCallCode(CCallCodeDesc(id, name)));
        Node::Ptr root(new Node(3, -1, -1));
        root->SetName(L"Outcomes");
        root->CreateChildNode(L"Sales")->CreateChildNode(L"Won")->AddCallCode(CCallCodeDesc(7, L"Sale"));
        root->AddCallCode(CCallCodeDesc(2, L"Solved"));
        PrepareStructure(*root);
        queue = new CQorSharedQueueCallCodes;
        queue->m_arrTreeCallCodes.Add(root);
        queue->m_arrCallCodes.Add(codes[9]);
    }
    const std::vector<int>& GetEnteredCallCodes() override { return entered; }
    void SetEnteredCallCodes(const std::vector<int>& ids) override { entered = ids; }
    CQorSharedCallCode* GetCallCodeByID(int id) override { return codes.count(id) ? codes[id].get() : nullptr; }
    int GetAllowMultipleCallCodes() override { return multiple; }
    int GetShowCallCodesTree() override { return showTree; }
    int GetShowTreeRoots() override { return 1; }
    int GetSaveTreeCallCodesExpandedStatus() override { return 1; }
    CQorSharedQueueCallCodes* GetQueueTreeCallCodes(int) override { return queue.get(); }
    void GetQueueCallCodesList(int, std::vector<CQorSharedCallCodePtr>& out, int) override
    {
        for (auto& [id, code] : codes)
            out.push_back(code);
    }
    CString GetQueueName(int) override { return L"Care"; }
    int CanFinalizeCall() override { return 1; }
    void EnterCallCode(const CString&, int id, int finalize, int) override
    {
        if (finalize)
            finalized.push_back(id);
        else if (std::find(entered.begin(), entered.end(), id) == entered.end())
            entered.push_back(id);
    }
    int RemoveEnteredCallCode(int id) override
    {
        auto it = std::find(entered.begin(), entered.end(), id);
        if (it == entered.end())
            return 0;
        entered.erase(it);
        return 1;
    }

    std::map<int, CQorSharedCallCodePtr> codes;
    CQorSharedQueueCallCodesPtr queue;
    std::vector<int> entered;
    std::vector<int> finalized;
    int multiple = 1;
    int showTree = 0;
};

class CallCodesDialogTest : public UiTest
{
protected:
    void Open(CallWindow& w)
    {
        ASSERT_TRUE(w.Create(CDlgCallCodesBase::SGetID(), nullptr));
        w.SetQueueID(4);
        ASSERT_EQ(w.DisplayWindow(1, L"test"), 1);
        t::ProcessEvents();
    }
    static bool FinalizeEnabled(CallWindow& w) { return w.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE; }
    static std::vector<CString> Entered(CallWindow& w)
    {
        std::vector<CString> names;
        for (int i = 0; i < w.GetEnteredList().GetItemCount(); ++i)
            names.push_back(w.GetEnteredList().GetItemText(i, 0));
        return names;
    }
    static void Select(CQorCallCodesListCtrl<CQorSingleColumnListCtrlT<CQorReportListCtrl>>& list, int id)
    {
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.ItemID(i) == id)
                list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
};

TEST_F(CallCodesDialogTest, SeveralCodesAreEnteredRemovedAndReordered)
{
    CallWindow w;
    Open(w);
    CString title;
    w.GetWindowText(title);
    EXPECT_EQ(title, L"Call Codes on Queue: \"Care\"");
    CRect add;
    w.GetDlgItem(IDC_QOR_CC_ADD)->GetClientRect(&add);
    EXPECT_EQ(t::ToolTipAt(w.GetDlgItem(IDC_QOR_CC_ADD)->m_hWnd, add.CenterPoint()), L"Add selected codes in list");
    EXPECT_FALSE(FinalizeEnabled(w)) << "nothing entered";
    w.FinalizeCall(L"test");
    EXPECT_TRUE(w.finalized.empty());
    EXPECT_TRUE(w.IsWindowVisible());

    for (int id : {7, 2, 5}) {
        w.GetAvailableList().SetItemState(-1, 0, LVIS_SELECTED);
        Select(w.GetAvailableList(), id);
        t::Click(w.GetDlgItem(IDC_QOR_CC_ADD)->m_hWnd);
        t::ProcessEvents();
    }
    EXPECT_EQ(w.entered, (std::vector<int>{7, 2, 5}));
    EXPECT_EQ(Entered(w), (std::vector<CString>{L"Sale", L"Solved", L"Callback"}));
    EXPECT_TRUE(FinalizeEnabled(w));
    COLORREF text = 0, back = 0;
    ASSERT_TRUE(w.GetEnteredList().OnGetItemColors(0, text, back));
    EXPECT_EQ(text, RGB(200, 100, 0)) << "the main code";

    // "Set Main" on the third makes it first; on the first changes nothing.
    CRect third;
    w.GetEnteredList().GetItemRect(2, &third, LVIR_BOUNDS);
    t::ChooseInNextPopupMenu(QOR_CC_MENU_SET_MAIN);
    t::RightClick(w.GetEnteredList().m_hWnd, third.CenterPoint());
    t::ProcessEvents();
    EXPECT_EQ(w.entered, (std::vector<int>{5, 2, 7}));
    CRect first;
    w.GetEnteredList().GetItemRect(0, &first, LVIR_BOUNDS);
    t::ChooseInNextPopupMenu(QOR_CC_MENU_SET_MAIN);
    t::RightClick(w.GetEnteredList().m_hWnd, first.CenterPoint());
    t::ProcessEvents();
    EXPECT_EQ(w.entered, (std::vector<int>{5, 2, 7}));

    // "<-" on the last selects the new last.
    w.GetEnteredList().SetItemState(-1, 0, LVIS_SELECTED);
    w.GetEnteredList().SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    t::Click(w.GetDlgItem(IDC_QOR_CC_REMOVE)->m_hWnd);
    t::ProcessEvents();
    EXPECT_EQ(w.entered, (std::vector<int>{5, 2}));
    EXPECT_TRUE(w.GetEnteredList().GetItemState(1, LVIS_SELECTED));

    t::Click(w.GetDlgItem(IDOK)->m_hWnd);
    t::ProcessEvents();
    EXPECT_EQ(w.finalized, (std::vector<int>{5}));
    w.DestroyWindow();
}

TEST_F(CallCodesDialogTest, OneCodeFromTheTreeFinalizesOnlyOnACode)
{
    CallWindow w;
    w.multiple = 0;
    w.showTree = 1;
    Open(w);
    EXPECT_FALSE(w.GetEnteredList().IsWindowVisible());
    CQorCallCodesTreeCtrl& tree = w.GetTree();
    ASSERT_TRUE(tree.IsWindowVisible());
    auto find = [&](const wchar_t* text) {
        for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextItem(h))
            if (tree.GetItemText(h) == text)
                return h;
        return static_cast<HTREEITEM>(nullptr);
    };
    for (const wchar_t* text : {L"Outcomes", L"Sales"}) {
        tree.SelectItem(find(text));
        t::ProcessEvents();
        EXPECT_FALSE(FinalizeEnabled(w)) << CStringA(text).GetString();
    }
    tree.SelectItem(find(L"Solved"));
    t::ProcessEvents();
    EXPECT_TRUE(FinalizeEnabled(w));
    w.FinalizeCall(L"test");
    EXPECT_EQ(w.finalized, (std::vector<int>{2}));

    // The folders open when hidden are opened again by the next window.
    tree.Expand(find(L"Outcomes"), TVE_EXPAND);
    tree.Expand(find(L"Sales"), TVE_EXPAND);
    tree.Expand(find(L"Won"), TVE_EXPAND);
    w.HideWindow(0, L"test");
    EXPECT_EQ(w.GetVisibleItems().GetSize(), 2);
    w.DestroyWindow();

    CallWindow again;
    again.multiple = 0;
    again.showTree = 1;
    ASSERT_EQ(again.GetVisibleItems().GetSize(), 2);
    Open(again);
    CQorCallCodesTreeCtrl& reopened = again.GetTree();
    HTREEITEM won = nullptr;
    for (HTREEITEM h = reopened.GetRootItem(); h; h = reopened.GetNextItem(h))
        if (reopened.GetItemText(h) == L"Won")
            won = h;
    ASSERT_TRUE(won);
    EXPECT_TRUE(reopened.GetItemState(won, TVIS_EXPANDED) & TVIS_EXPANDED);
    again.DestroyWindow();
}

TEST_F(CallCodesDialogTest, TheAgentsHideHoldsBackProgramPopUpsAndTheSizeIsKept)
{
    CallWindow w;
    w.multiple = 0;
    Open(w);
    CRect shown;
    w.GetWindowRect(&shown);
    w.HideWindow(1, L"agent");
    EXPECT_FALSE(w.IsWindowVisible());
    EXPECT_EQ(w.DisplayWindow(0, L"program"), 0);
    EXPECT_FALSE(w.IsWindowVisible());
    EXPECT_EQ(w.DisplayWindow(1, L"agent"), 1);
    t::ProcessEvents();
    EXPECT_TRUE(w.IsWindowVisible());
    CRect again;
    w.GetWindowRect(&again);
    EXPECT_EQ(again.Width(), shown.Width()) << "hide stores two panes, show takes one";
    for (int i = 0; i < 3; ++i) {
        w.HideWindow(0, L"cycle");
        w.DisplayWindow(1, L"cycle");
        t::ProcessEvents();
    }
    w.GetWindowRect(&again);
    EXPECT_EQ(again.Width(), shown.Width());
    w.DestroyWindow();

    CallWindow later;  // the agent's choice is remembered
    EXPECT_EQ(later.IsPopupWindow(), 1);
}

}  // namespace

namespace {

TEST_F(CallCodesDialogTest, DoubleClicksEnterAndRemoveCodes)
{
    CallWindow w;
    w.showTree = 1;
    Open(w);
    CQorCallCodesTreeCtrl& tree = w.GetTree();
    HTREEITEM solved = nullptr, sales = nullptr, outcomes = nullptr;
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextItem(h)) {
        if (tree.GetItemText(h) == L"Solved")
            solved = h;
        if (tree.GetItemText(h) == L"Sales")
            sales = h;
        if (tree.GetItemText(h) == L"Outcomes")
            outcomes = h;
    }
    ASSERT_TRUE(solved && sales && outcomes);
    // Whether the folder shows open depends on what an earlier window of
    // this process left open: open it here, so both rows can be clicked.
    tree.Expand(outcomes, TVE_EXPAND);
    t::ProcessEvents();
    CRect rect;
    tree.GetItemRect(sales, &rect, TRUE);
    t::DoubleClick(tree.m_hWnd, rect.CenterPoint());  // a folder only opens or closes
    t::ProcessEvents();
    EXPECT_TRUE(w.entered.empty());
    tree.GetItemRect(solved, &rect, TRUE);
    t::DoubleClick(tree.m_hWnd, rect.CenterPoint());
    t::ProcessEvents();
    EXPECT_EQ(w.entered, (std::vector<int>{2}));
    ASSERT_EQ(w.GetEnteredList().GetItemCount(), 1);
    w.GetEnteredList().GetItemRect(0, &rect, LVIR_BOUNDS);
    t::DoubleClick(w.GetEnteredList().m_hWnd, rect.CenterPoint());
    t::ProcessEvents();
    EXPECT_TRUE(w.entered.empty());
    EXPECT_EQ(w.GetEnteredList().GetItemCount(), 0);
    w.DestroyWindow();
}

}  // namespace
