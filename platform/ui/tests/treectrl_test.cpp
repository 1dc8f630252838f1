// The tree-view control: item handles and walks, the caret and the
// TVIS_SELECTED states that multi-selection trees keep themselves, the
// notifications of the user's and the code's changes, check boxes, text
// callbacks and sorting.
#include <QClipboard>
#include <QGuiApplication>

#include <string>
#include <vector>

#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

class TreeParent : public CWnd {
public:
    struct Note {
        UINT code;
        UINT action;
        HTREEITEM oldItem;
        HTREEITEM newItem;
        bool operator==(const Note&) const = default;
    };
    std::vector<Note> notes;
    std::vector<UINT> codes;  // every code, in order
    std::vector<HTREEITEM> deleted;
    bool refuseSelChanging = false;
    bool keepEditedLabel = true;
    bool refuseBeginLabel = false;
    std::vector<std::wstring> endLabels;  // "<cancelled>" for a null text
    bool refuseExpanding = false;
    int dispInfoAsked = 0;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code == NM_CUSTOMDRAW)
            return CWnd::OnNotify(wParam, lParam, pResult);
        codes.push_back(hdr->code);
        switch (hdr->code) {
        case TVN_SELCHANGING:
        case TVN_SELCHANGED:
        case TVN_ITEMEXPANDING:
        case TVN_ITEMEXPANDED:
        case TVN_BEGINDRAG: {
            auto* nm = reinterpret_cast<NMTREEVIEW*>(lParam);
            notes.push_back({hdr->code, nm->action, nm->itemOld.hItem, nm->itemNew.hItem});
            if (hdr->code == TVN_SELCHANGING)
                *pResult = refuseSelChanging;
            if (hdr->code == TVN_ITEMEXPANDING)
                *pResult = refuseExpanding;
            return TRUE;
        }
        case TVN_BEGINLABELEDIT: *pResult = refuseBeginLabel; return TRUE;
        case TVN_ENDLABELEDIT: {
            auto* nm = reinterpret_cast<NMTVDISPINFO*>(lParam);
            endLabels.push_back(nm->item.pszText ? nm->item.pszText : L"<cancelled>");
            *pResult = keepEditedLabel;
            return TRUE;
        }
        case TVN_DELETEITEM:
            deleted.push_back(reinterpret_cast<NMTREEVIEW*>(lParam)->itemOld.hItem);
            return TRUE;
        case TVN_GETDISPINFO: {
            auto* nm = reinterpret_cast<NMTVDISPINFO*>(lParam);
            ++dispInfoAsked;
            if (nm->item.mask & TVIF_TEXT)
                wcsncpy(nm->item.pszText, (L"queue " + std::to_wstring(nm->item.lParam)).c_str(),
                        static_cast<std::size_t>(nm->item.cchTextMax));
            return TRUE;
        }
        default: return CWnd::OnNotify(wParam, lParam, pResult);
        }
    }
    void Clear()
    {
        notes.clear();
        codes.clear();
        deleted.clear();
    }
    std::size_t Index(UINT code) const
    {
        return static_cast<std::size_t>(std::find(codes.begin(), codes.end(), code) - codes.begin());
    }
};

using Note = TreeParent::Note;

class TreeCtrlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Trees", WS_POPUP | WS_VISIBLE, CRect(20, 20, 420, 420),
                                    nullptr, 0));
        t::ProcessEvents();
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        UiTest::TearDown();
    }
    // Sites > { North > { Agents }, South }, Queues
    void Make(CTreeCtrl& tree, DWORD style)
    {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_HASLINES | style,
                                CRect(10, 10, 390, 390), &parent, 60));
        sites = tree.InsertItem(L"Sites");
        north = tree.InsertItem(L"North", sites);
        agents = tree.InsertItem(L"Agents", north);
        south = tree.InsertItem(L"South", sites);
        queues = tree.InsertItem(L"Queues");
        t::ProcessEvents();
        parent.Clear();
    }
    POINT LabelPoint(CTreeCtrl& tree, HTREEITEM item)
    {
        CRect r;
        EXPECT_TRUE(tree.GetItemRect(item, &r, TRUE));
        return POINT{r.left + 3, r.CenterPoint().y};
    }
    TreeParent parent;
    HTREEITEM sites{}, north{}, agents{}, south{}, queues{};
};

// A tree whose program takes Ctrl+C for a command of its own.
class CopyingTree : public CTreeCtrl {
public:
    int copies = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN && wParam == 'C' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
            ++copies;
            return 0;
        }
        return CTreeCtrl::WindowProc(message, wParam, lParam);
    }
};

TEST_F(TreeCtrlTest, CtrlCGoesToTheProgramAndTheViewCopiesNothing)
{
    CopyingTree tree;
    Make(tree, 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    tree.SetFocus();
    tree.SelectItem(north);
    t::Key('C', false, true);
    EXPECT_EQ(tree.copies, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    tree.DestroyWindow();
}

TEST_F(TreeCtrlTest, ItemsAndWalks)
{
    CTreeCtrl tree;
    Make(tree, 0);
    EXPECT_EQ(tree.GetCount(), 5u);
    EXPECT_EQ(tree.GetRootItem(), sites);
    EXPECT_EQ(tree.GetNextSiblingItem(sites), queues);
    EXPECT_EQ(tree.GetPrevSiblingItem(queues), sites);
    EXPECT_EQ(tree.GetChildItem(sites), north);
    EXPECT_EQ(tree.GetParentItem(agents), north);
    EXPECT_EQ(tree.GetParentItem(sites), nullptr);
    EXPECT_TRUE(tree.ItemHasChildren(sites));
    EXPECT_FALSE(tree.ItemHasChildren(south));
    // Collapsed: only the top level is visible.
    EXPECT_EQ(tree.GetNextVisibleItem(sites), queues);
    tree.Expand(sites, TVE_EXPAND);
    EXPECT_EQ(tree.GetNextVisibleItem(sites), north);
    EXPECT_EQ(tree.GetLastVisibleItem(), queues);

    HTREEITEM first = tree.InsertItem(L"Alpha", TVI_ROOT, TVI_FIRST);
    EXPECT_EQ(tree.GetRootItem(), first);
    HTREEITEM after = tree.InsertItem(L"Middle", north, TVI_LAST);
    HTREEITEM sorted = tree.InsertItem(L"Bravo", north, TVI_SORT);
    EXPECT_EQ(tree.GetChildItem(north), agents);
    EXPECT_EQ(tree.GetNextSiblingItem(agents), sorted);
    EXPECT_EQ(tree.GetNextSiblingItem(sorted), after);

    // Sorted insertion without regard to case, equal texts in insertion
    // order; a renamed item is placed by its new text afterwards.
    HTREEITEM box = tree.InsertItem(L"Box");
    std::vector<HTREEITEM> order;
    for (const wchar_t* text : {L"delta", L"Alpha", L"charlie", L"bravo", L"Delta", L"echo", L"alpha"})
        order.push_back(tree.InsertItem(text, box, TVI_SORT));
    std::vector<std::wstring> texts;
    for (HTREEITEM c = tree.GetChildItem(box); c; c = tree.GetNextSiblingItem(c))
        texts.push_back(tree.GetItemText(c).GetString());
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Alpha", L"alpha", L"bravo", L"charlie", L"delta", L"Delta", L"echo"}));
    tree.SetItemText(order[5], L"aaa");
    HTREEITEM zulu = tree.InsertItem(L"Zulu", box, TVI_SORT);
    EXPECT_EQ(tree.GetNextSiblingItem(order[3]), order[2]) << "existing items keep their places";
    EXPECT_EQ(tree.GetNextSiblingItem(order[5]), zulu);
    ASSERT_TRUE(tree.DeleteItem(box));

    // Deleting a branch reports every item in it; its handles go stale.
    parent.Clear();
    ASSERT_TRUE(tree.DeleteItem(north));
    EXPECT_EQ(parent.deleted.size(), 4u);
    EXPECT_EQ(parent.deleted.back(), north);
    EXPECT_FALSE(tree.DeleteItem(agents));
    EXPECT_EQ(tree.GetItemText(agents), CString());
    EXPECT_EQ(tree.GetChildItem(sites), south);
    ASSERT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetRootItem(), nullptr);
}

TEST_F(TreeCtrlTest, CaretAndSelectedStatesByWindowsRules)
{
    CTreeCtrl tree;
    Make(tree, TVS_SHOWSELALWAYS);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<Note> expected;
    };
    std::vector<Case> cases = {
        {"the code selects an item",
         [&] { tree.SelectItem(queues); },
         {{TVN_SELCHANGING, TVC_UNKNOWN, nullptr, queues}, {TVN_SELCHANGED, TVC_UNKNOWN, nullptr, queues}}},
        {"selecting the caret again says nothing", [&] { tree.SelectItem(queues); }, {}},
        {"TVIS_SELECTED on another item only marks it",
         [&] { tree.SetItemState(sites, TVIS_SELECTED, TVIS_SELECTED); },
         {}},
        {"the caret moves and takes TVIS_SELECTED along",
         [&] { tree.SelectItem(south); },  // inside a collapsed branch: it opens on the first expansion
         {{TVN_SELCHANGING, TVC_UNKNOWN, queues, south},
          {TVN_ITEMEXPANDING, TVE_EXPAND, nullptr, sites},
          {TVN_ITEMEXPANDED, TVE_EXPAND, nullptr, sites},
          {TVN_SELCHANGED, TVC_UNKNOWN, queues, south}}},
    };
    for (const Case& c : cases) {
        parent.Clear();
        c.act();
        EXPECT_EQ(parent.notes, c.expected) << c.what;
    }
    EXPECT_EQ(tree.GetSelectedItem(), south);
    EXPECT_EQ(tree.GetItemState(south, TVIS_SELECTED), TVIS_SELECTED);
    EXPECT_EQ(tree.GetItemState(queues, TVIS_SELECTED), 0u);
    EXPECT_EQ(tree.GetItemState(sites, TVIS_SELECTED), TVIS_SELECTED) << "a marked item keeps its mark";

    parent.refuseSelChanging = true;
    EXPECT_FALSE(tree.SelectItem(queues));
    EXPECT_EQ(tree.GetSelectedItem(), south);
    parent.refuseSelChanging = false;

    // The user: a click selects by mouse and NM_CLICK follows; keys by keyboard after TVN_KEYDOWN.
    parent.Clear();
    t::Click(tree.m_hWnd, LabelPoint(tree, north));
    EXPECT_EQ(tree.GetSelectedItem(), north);
    ASSERT_FALSE(parent.notes.empty());
    EXPECT_EQ(parent.notes.back(), (Note{TVN_SELCHANGED, TVC_BYMOUSE, south, north}));
    EXPECT_LT(parent.Index(TVN_SELCHANGED), parent.Index(NM_CLICK));
    EXPECT_NE(parent.Index(NM_CLICK), parent.codes.size());

    parent.Clear();
    t::Key(VK_DOWN);
    EXPECT_EQ(tree.GetSelectedItem(), south);
    EXPECT_EQ(parent.notes.back(), (Note{TVN_SELCHANGED, TVC_BYKEYBOARD, north, south}));
    EXPECT_LT(parent.Index(TVN_KEYDOWN), parent.Index(TVN_SELCHANGING));

    // Collapsing the branch that holds the caret moves it up to the branch.
    t::Key(VK_UP);
    t::Key(VK_UP);
    EXPECT_EQ(tree.GetSelectedItem(), sites);
    tree.SelectItem(south);
    tree.Expand(sites, TVE_COLLAPSE);
    EXPECT_EQ(tree.GetSelectedItem(), sites);
}

TEST_F(TreeCtrlTest, ExpansionNotifiesTheUserAndTheFirstExpandOnly)
{
    CTreeCtrl tree;
    Make(tree, 0);
    ASSERT_TRUE(tree.Expand(sites, TVE_EXPAND));
    EXPECT_EQ(parent.notes.size(), 2u);
    EXPECT_EQ(tree.GetItemState(sites, TVIS_EXPANDED | TVIS_EXPANDEDONCE), TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    parent.Clear();
    tree.Expand(sites, TVE_COLLAPSE);
    tree.Expand(sites, TVE_EXPAND);
    EXPECT_TRUE(parent.notes.empty()) << "TVM_EXPAND after the first expansion says nothing";

    // The user's double click on a label toggles with notifications, which may refuse.
    parent.Clear();
    t::DoubleClick(tree.m_hWnd, LabelPoint(tree, north));
    EXPECT_EQ(tree.GetItemState(north, TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_NE(parent.Index(TVN_ITEMEXPANDING), parent.codes.size());
    EXPECT_LT(parent.Index(NM_DBLCLK), parent.Index(TVN_ITEMEXPANDING));
    parent.refuseExpanding = true;
    t::DoubleClick(tree.m_hWnd, LabelPoint(tree, north));
    EXPECT_EQ(tree.GetItemState(north, TVIS_EXPANDED), TVIS_EXPANDED) << "refused collapse";
    parent.refuseExpanding = false;
    t::Key(VK_LEFT);  // the caret (north) collapses
    EXPECT_EQ(tree.GetItemState(north, TVIS_EXPANDED), 0u);
}

// Items inserted one after another (as a program fills a branch) are where
// they belong in the view at once, before the event loop runs again: their
// rectangles, hit tests and clicks, also when the only child is replaced and
// when everything is deleted in the middle of such a run.
TEST_F(TreeCtrlTest, ItemsInsertedInARunAreInTheViewAtOnce)
{
    CTreeCtrl tree;
    Make(tree, 0);
    HTREEITEM placeholder = tree.InsertItem(L"...", queues);
    t::ProcessEvents();
    ASSERT_TRUE(tree.Expand(queues, TVE_EXPAND));
    ASSERT_TRUE(tree.DeleteItem(placeholder));
    HTREEITEM q3 = tree.InsertItem(L"Q3", queues, TVI_SORT);
    HTREEITEM q1 = tree.InsertItem(L"Q1", queues, TVI_SORT);
    HTREEITEM q2 = tree.InsertItem(L"Q2", queues, TVI_SORT);
    HTREEITEM a = tree.InsertItem(L"A", q2);
    tree.SetItemState(q2, TVIS_EXPANDED, TVIS_EXPANDED);
    EXPECT_EQ(tree.GetItemState(queues, TVIS_EXPANDED), 0u) << "its last child deleted, as on Windows";
    tree.Expand(queues, TVE_EXPAND);
    HTREEITEM order[] = {queues, q1, q2, a, q3};
    int lastTop = -1;
    for (HTREEITEM item : order) {
        CRect r;
        ASSERT_TRUE(tree.GetItemRect(item, &r, TRUE));
        EXPECT_GT(r.top, lastTop);
        lastTop = r.top;
    }
    EXPECT_EQ(tree.GetCount(), 9u);
    TVHITTESTINFO ht{};
    ht.pt = LabelPoint(tree, q2);
    EXPECT_EQ(tree.HitTest(&ht), q2);
    t::Click(tree.m_hWnd, LabelPoint(tree, q3));
    EXPECT_EQ(tree.GetSelectedItem(), q3);

    // The only child replaced, then the next run deleted whole.
    ASSERT_TRUE(tree.DeleteItem(a));
    HTREEITEM b = tree.InsertItem(L"B", q2);
    tree.Expand(q2, TVE_EXPAND);
    CRect rb;
    ASSERT_TRUE(tree.GetItemRect(b, &rb, TRUE));
    ht.pt = LabelPoint(tree, b);
    EXPECT_EQ(tree.HitTest(&ht), b);
    tree.InsertItem(L"C", tree.InsertItem(L"Fresh"));
    ASSERT_TRUE(tree.DeleteAllItems());
    HTREEITEM fresh = tree.InsertItem(L"Fresh");
    HTREEITEM c = tree.InsertItem(L"C", fresh);
    tree.Expand(fresh, TVE_EXPAND);
    t::ProcessEvents();
    EXPECT_EQ(tree.GetCount(), 2u);
    t::Click(tree.m_hWnd, LabelPoint(tree, c));
    EXPECT_EQ(tree.GetSelectedItem(), c);
}

TEST_F(TreeCtrlTest, CheckBoxesToggleOnTheStateImage)
{
    CTreeCtrl tree;
    Make(tree, TVS_CHECKBOXES);
    EXPECT_FALSE(tree.GetCheck(queues));
    EXPECT_EQ(tree.GetItemState(queues, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    CRect r;
    tree.GetItemRect(queues, &r, FALSE);
    TVHITTESTINFO ht{};
    CRect label;
    tree.GetItemRect(queues, &label, TRUE);
    ht.pt = POINT{label.left - 8, label.CenterPoint().y};
    ASSERT_EQ(tree.HitTest(&ht), queues);
    EXPECT_EQ(ht.flags, TVHT_ONITEMSTATEICON);
    t::Click(tree.m_hWnd, ht.pt);
    EXPECT_TRUE(tree.GetCheck(queues));
    t::Key(VK_SPACE);
    EXPECT_TRUE(tree.GetCheck(queues)) << "the space bar acts on the caret, which is none";
    tree.SelectItem(queues);
    t::Key(VK_SPACE);
    EXPECT_FALSE(tree.GetCheck(queues));
    ASSERT_TRUE(tree.SetCheck(sites));
    EXPECT_TRUE(tree.GetCheck(sites));
}

int ByDataDescending(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }

TEST_F(TreeCtrlTest, TextCallbacksAndSorting)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 300), &parent, 61));
    for (LPARAM id : {3, 1, 2})
        tree.InsertItem(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACK, 0, 0, 0, 0, id, TVI_ROOT, TVI_LAST);
    HTREEITEM first = tree.GetRootItem();
    EXPECT_EQ(tree.GetItemText(first), CString(L"queue 3"));
    parent.dispInfoAsked = 0;
    (void)t::Grab(tree.m_hWnd);
    EXPECT_GE(parent.dispInfoAsked, 3) << "painting asks for the texts";

    TVSORTCB sort{TVI_ROOT, &ByDataDescending, 0};
    ASSERT_TRUE(tree.SortChildrenCB(&sort));
    std::vector<DWORD_PTR> order;
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
        order.push_back(tree.GetItemData(h));
    EXPECT_EQ(order, (std::vector<DWORD_PTR>{3, 2, 1}));
}

TEST_F(TreeCtrlTest, SortingMovesTheExpandedBranchesWithTheirItems)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(10, 10, 300, 300), &parent, 62));
    // "b" expanded, "a" and "c" collapsed; sorting puts "a" where "b" was.
    HTREEITEM b = tree.InsertItem(L"b");
    HTREEITEM bChild = tree.InsertItem(L"b child", b);
    HTREEITEM a = tree.InsertItem(L"a");
    HTREEITEM aChild = tree.InsertItem(L"a child", a);
    HTREEITEM c = tree.InsertItem(L"c");
    tree.InsertItem(L"c child", c);
    tree.Expand(b, TVE_EXPAND);
    tree.SelectItem(bChild);
    t::ProcessEvents();
    ASSERT_TRUE(tree.SortChildren(TVI_ROOT));
    t::ProcessEvents();
    EXPECT_EQ(tree.GetRootItem(), a);
    EXPECT_TRUE(tree.GetItemState(b, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_FALSE(tree.GetItemState(a, TVIS_EXPANDED) & TVIS_EXPANDED);
    // What the view shows follows: b's child is drawn under b, a's is hidden.
    CRect bRect, childRect, hidden;
    ASSERT_TRUE(tree.GetItemRect(b, &bRect, FALSE));
    ASSERT_TRUE(tree.GetItemRect(bChild, &childRect, FALSE)) << "b's child is shown";
    EXPECT_EQ(childRect.top, bRect.bottom);
    EXPECT_FALSE(tree.GetItemRect(aChild, &hidden, FALSE)) << "a stays collapsed";
    EXPECT_EQ(tree.GetSelectedItem(), bChild);
    tree.SetFocus();
    t::Key(VK_UP);
    EXPECT_EQ(tree.GetSelectedItem(), b) << "the caret moves from where the selection is shown";
}

TEST_F(TreeCtrlTest, TheTreeKeepsTheTooltipControlItIsGiven)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 300), &parent, 63));
    CToolTipCtrl tips, other;
    ASSERT_TRUE(tips.Create(&parent));
    ASSERT_TRUE(other.Create(&parent));
    EXPECT_EQ(tree.SendMessage(TVM_GETTOOLTIPS), 0);
    EXPECT_EQ(tree.SendMessage(TVM_SETTOOLTIPS, reinterpret_cast<WPARAM>(tips.m_hWnd)), 0) << "none before";
    EXPECT_EQ(tree.SendMessage(TVM_SETTOOLTIPS, reinterpret_cast<WPARAM>(other.m_hWnd)),
              reinterpret_cast<LRESULT>(tips.m_hWnd));
    EXPECT_EQ(tree.SendMessage(TVM_GETTOOLTIPS), reinterpret_cast<LRESULT>(other.m_hWnd));
}

TEST_F(TreeCtrlTest, DeletingTheCaretSelectsANeighbour)
{
    CTreeCtrl tree;
    Make(tree, 0);
    tree.SelectItem(north);
    parent.Clear();
    ASSERT_TRUE(tree.DeleteItem(north));
    EXPECT_EQ(tree.GetSelectedItem(), south) << "the next sibling";
    ASSERT_FALSE(parent.notes.empty());
    EXPECT_EQ(parent.notes.back(), (Note{TVN_SELCHANGED, TVC_UNKNOWN, north, south}));
    ASSERT_TRUE(tree.DeleteItem(south));
    EXPECT_EQ(tree.GetSelectedItem(), sites) << "no sibling left: the parent";
    ASSERT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

TEST_F(TreeCtrlTest, ScrollMessagesMoveTheFirstVisibleItem)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 110), &parent, 62));
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 40; ++i)
        items.push_back(tree.InsertItem((L"Agent " + std::to_wstring(i)).c_str()));
    t::ProcessEvents();
    EXPECT_EQ(tree.GetFirstVisibleItem(), items[0]);
    tree.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(tree.GetFirstVisibleItem(), items[1]);
    tree.SendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_NE(tree.GetFirstVisibleItem(), items[1]);
    tree.SendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(tree.GetFirstVisibleItem(), items[0]);
}

TEST_F(TreeCtrlTest, LabelsAreEditedInPlace)
{
    CTreeCtrl tree;
    Make(tree, TVS_EDITLABELS);
    CEdit* edit = tree.EditLabel(queues);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(tree.GetEditControl(), edit);
    EXPECT_EQ(::GetFocus(), edit->m_hWnd);
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text, CString(L"Queues"));
    t::TypeText(L"Skills");  // replaces the selected text
    t::Key(VK_RETURN);
    EXPECT_EQ(tree.GetEditControl(), nullptr);
    EXPECT_EQ(parent.endLabels, std::vector<std::wstring>{L"Skills"});
    EXPECT_EQ(tree.GetItemText(queues), CString(L"Skills"));

    // Escape cancels; an answer of FALSE keeps the old text.
    ASSERT_NE(tree.EditLabel(queues), nullptr);
    t::TypeText(L"Other");
    t::Key(VK_ESCAPE);
    parent.keepEditedLabel = false;
    ASSERT_NE(tree.EditLabel(queues), nullptr);
    t::TypeText(L"Refused");
    tree.EndEditLabelNow(FALSE);
    EXPECT_EQ(parent.endLabels, (std::vector<std::wstring>{L"Skills", L"<cancelled>", L"Refused"}));
    EXPECT_EQ(tree.GetItemText(queues), CString(L"Skills"));

    // A nonzero answer to TVN_BEGINLABELEDIT refuses the editing.
    parent.refuseBeginLabel = true;
    EXPECT_EQ(tree.EditLabel(queues), nullptr);
    EXPECT_EQ(tree.GetEditControl(), nullptr);
    EXPECT_EQ(parent.endLabels.size(), 3u);
}

// A dialog holding an editable tree: it keeps every edited label and counts
// the OK and Cancel commands.
class TreeDialog : public CDialog {
public:
    int oks = 0;
    int cancels = 0;
    std::vector<std::wstring> endLabels;
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NMTVDISPINFO*>(lParam);
        if (nm->hdr.code != TVN_ENDLABELEDIT)
            return CDialog::OnNotify(wParam, lParam, pResult);
        endLabels.push_back(nm->item.pszText ? nm->item.pszText : L"<cancelled>");
        *pResult = TRUE;
        return TRUE;
    }
};

TEST_F(TreeCtrlTest, EnterAndEscapeInALabelEditDoNotEndTheDialog)
{
    platform::ui::DialogTemplate d;
    d.caption = L"Properties";
    d.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
    d.cx = 200;
    d.cy = 150;
    d.items = {
        {.className = WC_TREEVIEW, .id = 1001, .style = TVS_EDITLABELS | TVS_HASBUTTONS | WS_TABSTOP | WS_BORDER,
         .x = 7, .y = 7, .cx = 186, .cy = 110},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 89, .y = 129,
         .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 143,
         .y = 129, .cx = 50, .cy = 14},
    };
    TreeDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(&d));
    auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(1001));
    ASSERT_NE(tree, nullptr);
    HTREEITEM item = tree->InsertItem(L"Agent");
    t::ProcessEvents();

    ASSERT_NE(tree->EditLabel(item), nullptr);
    t::TypeText(L"Supervisor");
    t::Key(VK_RETURN);
    ASSERT_NE(tree->EditLabel(item), nullptr);
    t::TypeText(L"Other");
    t::Key(VK_ESCAPE);
    EXPECT_EQ(dlg.endLabels, (std::vector<std::wstring>{L"Supervisor", L"<cancelled>"}));
    EXPECT_EQ(tree->GetItemText(item), CString(L"Supervisor"));
    EXPECT_EQ(dlg.oks, 0);
    EXPECT_EQ(dlg.cancels, 0);

    // Without an edit the keys are the dialog's again.
    t::Key(VK_RETURN);
    EXPECT_EQ(dlg.oks, 1);
    dlg.DestroyWindow();
}

// A tree that paints double-buffered: the control paints into its memory
// DC through WM_PAINT with the DC, which is then copied to the screen.
class BufferedTree : public CTreeCtrl {
public:
    int paints = 0;
    void OnPaint()
    {
        ++paints;
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(&client, RGB(255, 255, 0));
        DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(memory.m_hDC), 0);
        memory.FillSolidRect(CRect(0, 0, 4, 4), RGB(255, 0, 255));  // a mark of the buffer
        dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    }
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BufferedTree, CTreeCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

TEST_F(TreeCtrlTest, ASubclassPaintsTheTreeThroughItsOwnBuffer)
{
    BufferedTree tree;
    ASSERT_TRUE(tree.CreateEx(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | TVS_SHOWSELALWAYS, CRect(10, 10, 300, 200),
                              &parent, 63));
    tree.InsertItem(L"Sites");
    HTREEITEM item = tree.InsertItem(L"Queues");
    tree.SelectItem(item);
    QImage image = t::Grab(tree.m_hWnd);
    EXPECT_GT(tree.paints, 0);
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
    // The window image has the non-client edge around the client area.
    CRect window, client;
    tree.GetWindowRect(&window);
    tree.GetClientRect(&client);
    tree.ClientToScreen(&client);
    QPoint edge(client.left - window.left, client.top - window.top);
    QColor selected = image.pixelColor(QPoint(label.left + 1, label.top + 1) + edge);
    EXPECT_EQ(image.pixelColor(QPoint(1, 1) + edge), QColor(255, 0, 255)) << "the buffer reached the screen";
    EXPECT_NE(selected, QColor(255, 255, 0)) << "the control painted into the buffer";
    EXPECT_NE(selected, QColor(255, 255, 255)) << "the caret is drawn selected";
}

TEST_F(TreeCtrlTest, DraggingAnItemBeginsADrag)
{
    CTreeCtrl tree;
    Make(tree, 0);
    POINT p = LabelPoint(tree, queues);
    t::Drag(tree.m_hWnd, p, POINT{p.x + 20, p.y + 20});
    ASSERT_FALSE(parent.notes.empty());
    EXPECT_EQ(parent.notes.back(), (Note{TVN_BEGINDRAG, 0, nullptr, queues}));
    EXPECT_EQ(parent.Index(NM_CLICK), parent.codes.size()) << "no click after a drag";
}

}  // namespace
