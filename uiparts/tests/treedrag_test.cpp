// Dragging selected items inside the multi-select tree: the drop reaches
// the derived tree with every selected item, a refused target and a
// disabled tree drop nothing, and Escape cancels a running drag.
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/splitters/treectrlmultiselect.h"

namespace {

namespace t = platform::ui::testing;

// Takes drops on any item that is not itself dragged.
class MovingTree : public CTreeCtrlMultiSelect {
public:
    struct Drop {
        std::vector<HTREEITEM> items;
        HTREEITEM target;
    };
    int DragDropCanDrop(CArray<HTREEITEM>& items, HTREEITEM target, int, int) override
    {
        if (!IsDragDropEnabled() || target == nullptr)
            return 0;
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            if (items[i] == target)
                return 0;
        return 1;
    }
    void DragDropOnDrop(CArray<HTREEITEM>& items, HTREEITEM target, int, int) override
    {
        drops.push_back({std::vector<HTREEITEM>(items.GetData(), items.GetData() + items.GetSize()), target});
    }
    std::vector<Drop> drops;
};

class TreeDragTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 300), nullptr, 0);
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_SHOWSELALWAYS, CRect(0, 0, 240, 300), &host, 31));
        for (const wchar_t* name : {L"Agents", L"Queues", L"Skills", L"Sites"})
            items.push_back(tree.InsertItem(name));
        tree.EnableDragDrop(1);
    }
    void TearDown() override
    {
        tree.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CPoint Centre(HTREEITEM item)
    {
        CRect r;
        tree.GetItemRect(item, &r, TRUE);
        return CPoint(r.left + 4, r.CenterPoint().y);
    }
    CWnd host;
    MovingTree tree;
    std::vector<HTREEITEM> items;
};

TEST_F(TreeDragTest, DraggingTheSelectionDropsAllOfItOnTheTarget)
{
    t::Click(tree.GetSafeHwnd(), Centre(items[0]));
    t::Click(tree.GetSafeHwnd(), Centre(items[1]), false, true);
    ASSERT_EQ(tree.GetSelectedCount(), 2u);

    t::Drag(tree.GetSafeHwnd(), Centre(items[1]), Centre(items[3]));
    ASSERT_EQ(tree.drops.size(), 1u);
    EXPECT_EQ(tree.drops[0].items, (std::vector<HTREEITEM>{items[0], items[1]}));
    EXPECT_EQ(tree.drops[0].target, items[3]);
    EXPECT_EQ(tree.GetSelectedCount(), 2u) << "a drag keeps the selection";
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);

    // Onto one of the dragged items: refused.
    t::Drag(tree.GetSafeHwnd(), Centre(items[1]), Centre(items[0]));
    EXPECT_EQ(tree.drops.size(), 1u);

    // Drag and drop switched off: no drag starts.
    tree.EnableDragDrop(0);
    t::Drag(tree.GetSafeHwnd(), Centre(items[1]), Centre(items[2]));
    EXPECT_EQ(tree.drops.size(), 1u);
}

TEST_F(TreeDragTest, EscapeCancelsARunningDrag)
{
    const HWND hwnd = tree.GetSafeHwnd();
    const CPoint from = Centre(items[2]);
    const CPoint over = Centre(items[0]);
    tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, from.y + 20));
    ASSERT_TRUE(tree.IsDragging());
    EXPECT_EQ(::GetCapture(), hwnd);
    tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, over.y));
    EXPECT_EQ(tree.GetDropHilightItem(), items[0]) << "the target is marked";
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_QOR_TREE_DROP)));

    MSG escape{hwnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(tree.PreTranslateMessage(&escape));
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_NE(::GetCapture(), hwnd);
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(over.x, over.y));
    EXPECT_TRUE(tree.drops.empty());
}

}  // namespace
