// The call-code tree window: a tree shown with the way to a code opened,
// folders added, codes added once per tree, subtrees copied and pasted,
// a folder renamed through its label (and moved to its sorted place with
// its subtree), removals by key; and, for a queue, which code the focus
// names and the colours of chosen codes and trees.
#include "platform/ui/tests/uitest.h"
#include "sharedcore/entities/callcodestreectrl.h"

namespace {

namespace t = platform::ui::testing;
using Node = CQorSharedTreeCallCodesNode;

class Notifier : public CQorCallCodesTreeCtrlNotifier
{
public:
    void OnTreeStructureChanged(UINT) override { ++changes; }
    void OnTreeKeyDown(UINT, UINT key) override { keys.push_back(key); }
    int changes = 0;
    std::vector<UINT> keys;
};

CCallCodeDesc Desc(int id, const wchar_t* name)
{
    return CCallCodeDesc(id, name);
}

// Outcomes: Sales (Won: Sale 7), Service (Solved 2), Callback 5 (leaf).
Node::Ptr MakeTree()
{
    Node::Ptr root(new Node(3, -1, -1));
    root->SetName(L"Outcomes");
    root->CreateChildNode(L"Sales")->CreateChildNode(L"Won")->AddCallCode(Desc(7, L"Sale"));
    root->CreateChildNode(L"Service")->AddCallCode(Desc(2, L"Solved"));
    root->AddCallCode(Desc(5, L"Callback"));
    PrepareStructure(*root);
    return root;
}

class CallCodesTreeTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"codes", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 400),
                                  nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_EDITLABELS, CRect(0, 0, 380, 380), &host, 42));
        tree.InitializeTree(1, &notifier);
    }
    void TearDown() override
    {
        tree.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    HTREEITEM Find(const wchar_t* text, HTREEITEM from = nullptr) const
    {
        for (HTREEITEM h = from ? from : tree.GetRootItem(); h; h = tree.GetNextItem(h))
            if (tree.GetItemText(h) == text)
                return h;
        return nullptr;
    }
    std::vector<CString> Children(HTREEITEM parent) const
    {
        std::vector<CString> names;
        for (HTREEITEM h = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
            names.push_back(tree.GetItemText(h));
        return names;
    }
    bool Expanded(HTREEITEM h) const { return (tree.GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }

    CWnd host;
    CQorCallCodesTreeCtrl tree;
    Notifier notifier;
};

TEST_F(CallCodesTreeTest, ShowingATreeOpensOnlyTheWayToTheCodeAsked)
{
    tree.DisplayTreeCallCodes(MakeTree(), 7, 1);
    EXPECT_EQ(notifier.changes, 1);
    HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ(tree.GetItemText(root), L"Outcomes");
    // Folders first, then codes, each by name.
    EXPECT_EQ(Children(root), (std::vector<CString>{L"Sales", L"Service", L"Callback"}));
    EXPECT_TRUE(Expanded(Find(L"Sales")));
    EXPECT_TRUE(Expanded(Find(L"Won")));
    EXPECT_FALSE(Expanded(Find(L"Service")));

    // Without the root its children stand at the top; the owner is not told.
    tree.DisplayTreeCallCodes(MakeTree(), -1, 0);
    EXPECT_EQ(notifier.changes, 1);
    EXPECT_EQ(Children(nullptr), (std::vector<CString>{L"Sales", L"Service", L"Callback"}));

    tree.DisplayTreeCallCodes(nullptr, -1, 1);
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.AddNodeChild(), 0);
    EXPECT_EQ(tree.AddCallCodes({Desc(9, L"Nine")}), 0);
    EXPECT_EQ(tree.Paste(), 0);
    EXPECT_EQ(tree.DeleteSelection(), 0);
}

TEST_F(CallCodesTreeTest, CodesAreAddedOncePerTreeAndFoldersTakeUniqueNames)
{
    Node::Ptr model = MakeTree();
    tree.DisplayTreeCallCodes(model, -1, 1);
    const int before = notifier.changes;
    tree.SelectItem(tree.GetRootItem());
    EXPECT_EQ(tree.AddCallCodes({Desc(9, L"Nine")}), 0) << "not on the root";

    tree.SelectItem(Find(L"Solved"));  // a code: its folder takes them
    EXPECT_EQ(tree.AddCallCodes({Desc(7, L"Sale"), Desc(2, L"Solved")}), 1);
    EXPECT_EQ(notifier.changes, before) << "every id was used: nothing changed";
    EXPECT_FALSE(tree.IsModified());
    EXPECT_EQ(tree.AddCallCodes({Desc(9, L"Nine"), Desc(7, L"Sale"), Desc(1, L"Another")}), 1);
    EXPECT_EQ(Children(Find(L"Service")), (std::vector<CString>{L"Another", L"Nine", L"Solved"}));
    EXPECT_EQ(notifier.changes, before + 1);
    EXPECT_TRUE(tree.IsModified());

    tree.SelectItem(Find(L"Service"));
    ASSERT_EQ(tree.AddNodeChild(), 1);
    tree.EndEditLabelNow(TRUE);
    ASSERT_EQ(tree.AddNodeSibling(), 1);  // beside the new folder, inside Service
    tree.EndEditLabelNow(TRUE);
    EXPECT_EQ(Children(Find(L"Service")),
              (std::vector<CString>{L"<Unknown>", L"<Unknown> 1", L"Another", L"Nine", L"Solved"}));
    EXPECT_EQ(model->GetChildNodes()[1]->GetChildNodes().GetSize(), 5);
}

TEST_F(CallCodesTreeTest, PastedSubtreesLeaveOutCodesTheTreeHas)
{
    Node::Ptr model = MakeTree();
    tree.DisplayTreeCallCodes(model, -1, 1);
    tree.SelectItem(Find(L"Sales"));
    ASSERT_EQ(tree.CopySelection(), 1);
    ASSERT_EQ(tree.GetClipboard().size(), 1u);
    tree.SelectItem(Find(L"Service"));
    ASSERT_EQ(tree.Paste(), 1);
    HTREEITEM pasted = Find(L"Sales", Find(L"Service"));
    ASSERT_TRUE(pasted);
    ASSERT_EQ(Children(pasted), (std::vector<CString>{L"Won"}));
    EXPECT_TRUE(Children(tree.GetChildItem(pasted)).empty()) << "Sale (7) is in the tree already";

    // A code straight onto the root: nothing added, yet a success.
    tree.SelectItem(Find(L"Callback"));
    ASSERT_EQ(tree.CutSelection(), 1);
    EXPECT_FALSE(Find(L"Callback"));
    tree.SelectItem(tree.GetRootItem());
    EXPECT_EQ(tree.Paste(), 1);
    EXPECT_FALSE(Find(L"Callback"));
    EXPECT_EQ(model->HasCallCodeID(5), 0);
}

TEST_F(CallCodesTreeTest, ARenamedFolderMovesToItsPlaceWithItsSubtree)
{
    Node::Ptr model = MakeTree();
    tree.DisplayTreeCallCodes(model, 7, 1);
    tree.SetFocus();
    tree.SelectItem(Find(L"Service"));
    t::Key(VK_F2);
    t::ProcessEvents();
    ASSERT_TRUE(tree.GetEditControl());
    tree.GetEditControl()->SetWindowText(L"Aftercare");
    t::Key(VK_RETURN);
    t::ProcessEvents();
    EXPECT_FALSE(tree.GetEditControl());
    EXPECT_EQ(Children(tree.GetRootItem()), (std::vector<CString>{L"Aftercare", L"Sales", L"Callback"}));
    EXPECT_EQ(model->GetChildNodes()[1]->GetName(), L"Aftercare");
    HTREEITEM moved = Find(L"Aftercare");
    EXPECT_EQ(tree.GetSelectedItem(), moved);
    EXPECT_EQ(Children(moved), (std::vector<CString>{L"Solved"}));
    EXPECT_TRUE(tree.IsModified());

    // A name a sibling has becomes unique; Delete removes the focused folder.
    tree.SelectItem(moved);
    t::Key(VK_F2);
    t::ProcessEvents();
    ASSERT_TRUE(tree.GetEditControl());
    tree.GetEditControl()->SetWindowText(L"Sales");
    t::Key(VK_RETURN);
    t::ProcessEvents();
    EXPECT_EQ(Children(tree.GetRootItem()), (std::vector<CString>{L"Sales", L"Sales 1", L"Callback"}));
    tree.SelectItem(Find(L"Sales 1"));
    t::Key(VK_DELETE);
    t::ProcessEvents();
    EXPECT_EQ(Children(tree.GetRootItem()), (std::vector<CString>{L"Sales", L"Callback"}));
    EXPECT_EQ(model->HasCallCodeID(2), 0);
    // Codes' labels are not edited; other keys reach the owner.
    tree.SelectItem(Find(L"Callback"));
    t::Key(VK_F2);
    t::ProcessEvents();
    EXPECT_FALSE(tree.GetEditControl());
    EXPECT_NE(std::find(notifier.keys.begin(), notifier.keys.end(), UINT(VK_F2)), notifier.keys.end());
}

TEST_F(CallCodesTreeTest, AQueuesCodesNameTheFocusedCodeAndDrawTheChosenOnes)
{
    CQorSharedQueueCallCodesPtr codes(new CQorSharedQueueCallCodes);
    codes->m_arrTreeCallCodes.Add(MakeTree());
    codes->m_arrCallCodes.Add(CQorSharedCallCodePtr(new CQorSharedCallCode(Desc(11, L"Wrong number"))));
    codes->m_arrCallCodes.Add(CQorSharedCallCodePtr(new CQorSharedCallCode(Desc(12, L"Busy"))));
    tree.DisplayQueueCallCodes(codes, 1, 1);
    EXPECT_EQ(Children(nullptr), (std::vector<CString>{L"Busy", L"Outcomes", L"Wrong number"}));
    // Below a tree's root, folders come first.
    EXPECT_EQ(Children(Find(L"Outcomes")), (std::vector<CString>{L"Sales", L"Service", L"Callback"}));
    EXPECT_EQ(tree.CanAddNodeChild(), 0);

    struct Case {
        const wchar_t* item;
        int id;
    } cases[] = {{L"Outcomes", -1}, {L"Sales", -1}, {L"Sale", 7}, {L"Callback", 5}, {L"Busy", 12}, {L"Wrong number", 11}};
    for (const Case& c : cases) {
        tree.SelectItem(Find(c.item));
        EXPECT_EQ(tree.GetSelectedQueueCallCodeID(), c.id) << CStringA(c.item).GetString();
    }
    tree.SelectItem(Find(L"Sale"));
    std::vector<CQorSharedTreeCallCodesNodePtr> trees;
    tree.GetSelectedQueueTreeCallCodes(trees);
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0]->GetTreeID(), 3);
    std::vector<CQorSharedCallCodePtr> roots;
    tree.GetSelectedQueueCallCodesRoot(roots);
    EXPECT_TRUE(roots.empty());

    tree.SelectItem(Find(L"Busy"));
    tree.SetSelectedQueueCallCodes({12, 7}, 1);
    tree.SetSelectedQueueTreeCallCodes({3});
    COLORREF text = 0, back = 0;
    ASSERT_TRUE(tree.GetQueueItemColors(Find(L"Busy"), text, back));
    EXPECT_EQ(text, RGB(200, 100, 0)) << "main: first id with the main flag";
    EXPECT_EQ(back, RGB(255, 255, 215));
    ASSERT_TRUE(tree.GetQueueItemColors(Find(L"Sale"), text, back));
    EXPECT_EQ(text, RGB(16, 136, 13));
    ASSERT_TRUE(tree.GetQueueItemColors(Find(L"Outcomes"), text, back));
    EXPECT_EQ(text, RGB(16, 136, 13));
    EXPECT_EQ(back, RGB(210, 255, 200));
    tree.SelectItem(Find(L"Solved"));  // selected below the chosen tree: colours exchanged
    ASSERT_TRUE(tree.GetQueueItemColors(Find(L"Outcomes"), text, back));
    EXPECT_EQ(text, RGB(210, 255, 200));
    EXPECT_FALSE(tree.GetQueueItemColors(Find(L"Wrong number"), text, back));
    tree.SetSelectedQueueCallCodes({12, 7}, 0);
    ASSERT_TRUE(tree.GetQueueItemColors(Find(L"Busy"), text, back));
    EXPECT_EQ(text, RGB(16, 136, 13)) << "no main flag: chosen colours";
}

}  // namespace

namespace {

TEST_F(CallCodesTreeTest, ControlKeysCopyAndPasteSubtrees)
{
    Node::Ptr model = MakeTree();
    tree.DisplayTreeCallCodes(model, -1, 1);
    tree.SetFocus();
    tree.SelectItem(Find(L"Won"));
    t::Key('C', false, true);
    t::ProcessEvents();
    ASSERT_EQ(tree.GetClipboard().size(), 1u);
    EXPECT_EQ(tree.GetClipboard()[0]->GetName(), L"Won");
    EXPECT_NE(tree.GetClipboard()[0].get(), model->GetChildNodes()[0]->GetChildNodes()[0].get()) << "a copy";
    tree.SelectItem(Find(L"Service"));
    t::Key('V', false, true);
    t::ProcessEvents();
    EXPECT_TRUE(Find(L"Won", Find(L"Service")));
    EXPECT_EQ(model->GetChildNodes()[1]->GetChildNodes().GetSize(), 2);
    // The clipboard stays: the same entry pastes again (a second, uniquely named folder).
    t::Key('V', false, true);
    t::ProcessEvents();
    EXPECT_TRUE(Find(L"Won 1"));
}

}  // namespace
