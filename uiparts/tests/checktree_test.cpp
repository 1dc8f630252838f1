// The check-box tree: toggling by the space bar carries the state to the
// subtree and to the selection, parents show the combined state.
#include <gtest/gtest.h>

#include "platform/ui/tests/uitest.h"
#include "uiparts/splitters/treectrlcheckboxes.h"

namespace {

namespace t = platform::ui::testing;

class CountingTree : public CTreeCtrlCheckBoxes
{
public:
    void OnItemsCheckStateChanged(const CArray<HTREEITEM>& items) override { reported = items.GetSize(); }
    INT_PTR reported = -1;
};

class CheckTreeTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 200),
                                  nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, CRect(0, 0, 240, 200), &host, 10));
        tree.InitializeControl();
        root = tree.InsertItem(L"Centre");
        a = tree.InsertItem(L"Group A", root);
        a1 = tree.InsertItem(L"Agent 1", a);
        a2 = tree.InsertItem(L"Agent 2", a);
        b = tree.InsertItem(L"Group B", root);
        tree.UncheckAllItems();
        tree.Expand(root, TVE_EXPAND);
        tree.Expand(a, TVE_EXPAND);
    }
    void TearDown() override
    {
        tree.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CWnd host;
    CountingTree tree;
    HTREEITEM root = nullptr, a = nullptr, a1 = nullptr, a2 = nullptr, b = nullptr;
};

TEST_F(CheckTreeTest, SpaceTogglesTheSubtreeAndParentsCombine)
{
    tree.SelectItem(a1);
    tree.SetFocus();
    t::Key(VK_SPACE);
    EXPECT_EQ(tree.GetCheckState(a1), TREECTRL_CHECK_CHECKED);
    EXPECT_EQ(tree.GetCheckState(a), TREECTRL_CHECK_PARTIAL);
    EXPECT_EQ(tree.GetCheckState(root), TREECTRL_CHECK_PARTIAL);
    EXPECT_TRUE(tree.IsItemChecked(a, TRUE));
    EXPECT_FALSE(tree.IsItemChecked(a, FALSE));

    tree.ToggleCheckState(a);
    EXPECT_EQ(tree.GetCheckState(a1), TREECTRL_CHECK_CHECKED);
    EXPECT_EQ(tree.GetCheckState(a2), TREECTRL_CHECK_CHECKED);
    EXPECT_EQ(tree.GetCheckState(root), TREECTRL_CHECK_PARTIAL);
    tree.ToggleCheckState(b);
    EXPECT_EQ(tree.GetCheckState(root), TREECTRL_CHECK_CHECKED);
    tree.ToggleCheckState(a);
    EXPECT_EQ(tree.GetCheckState(a2), TREECTRL_CHECK_UNCHECKED);
    EXPECT_EQ(tree.GetCheckState(root), TREECTRL_CHECK_PARTIAL);
}

TEST_F(CheckTreeTest, CheckingASelectedItemChecksTheWholeSelection)
{
    CRect ra, rb;
    tree.GetItemRect(a2, &ra, TRUE);
    tree.GetItemRect(b, &rb, TRUE);
    t::Click(tree.GetSafeHwnd(), POINT{ra.left + 2, (ra.top + ra.bottom) / 2});
    t::Click(tree.GetSafeHwnd(), POINT{rb.left + 2, (rb.top + rb.bottom) / 2}, false, true);
    ASSERT_EQ(tree.GetSelectedCount(), 2u);
    tree.CheckSelectedItems();
    EXPECT_EQ(tree.reported, 2);
    EXPECT_EQ(tree.GetCheckState(a2), TREECTRL_CHECK_CHECKED);
    EXPECT_EQ(tree.GetCheckState(b), TREECTRL_CHECK_CHECKED);
    EXPECT_EQ(tree.GetCheckState(a1), TREECTRL_CHECK_UNCHECKED);
    EXPECT_EQ(tree.GetCheckState(a), TREECTRL_CHECK_PARTIAL);
}

}  // namespace
