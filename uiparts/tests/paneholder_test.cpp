// The pane holder: a grid of panes in a container whose columns and rows
// hide and show again, panes keeping their own ids towards the dialog.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/splitters/dlgsplitter.h"
#include "uiparts/tests/printers.h"

namespace {

namespace t = platform::ui::testing;

class Grid : public CDlgPaneHolder
{
public:
    Grid(int rows, int columns, int panes) : CDlgPaneHolder(10000, nullptr, true), count(panes)
    {
        m_nRows = rows;
        m_nColumns = columns;
    }
    BOOL PreparePanes() override
    {
        for (int i = 0; i < count; ++i) {
            auto button = std::make_unique<CButton>();
            CString text;
            text.Format(L"Pane %d", i);
            button->Create(text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 40, 20), this, 700 + i);
            m_panes.Add(button.get());
            owned.push_back(std::move(button));
        }
        return TRUE;
    }
    void ReleasePanes() override { m_panes.RemoveAll(); }
    UINT lastCommand = 0;
    std::vector<std::unique_ptr<CButton>> owned;
    int count;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        lastCommand = LOWORD(wParam);
        return CDlgPaneHolder::OnCommand(wParam, lParam);
    }
};

class PaneHolderTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200),
                                  nullptr, 0));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CWnd host;
};

TEST_F(PaneHolderTest, HiddenColumnsGiveTheirCellsToTheRest)
{
    Grid grid(2, 3, 6);
    ASSERT_TRUE(grid.Create(&host));
    grid.MoveWindow(0, 0, 400, 200);
    grid.ShowWindow(SW_SHOW);
    QOR::CPaneContainer& c = grid.GetContainer();
    ASSERT_NE(c.GetSafeHwnd(), nullptr);
    EXPECT_EQ(grid.owned[1]->GetDlgCtrlID(), 0xE901);

    grid.HideColumn(1);
    EXPECT_FALSE(grid.IsColumnVisible(1));
    EXPECT_EQ(grid.owned[0]->GetDlgCtrlID(), 0xE900);
    EXPECT_EQ(grid.owned[2]->GetDlgCtrlID(), 0xE901);
    EXPECT_EQ(grid.owned[1]->GetDlgCtrlID(), 0xE902);
    EXPECT_EQ(grid.owned[4]->GetDlgCtrlID(), 0xE912);
    EXPECT_FALSE(grid.owned[1]->IsWindowVisible());
    EXPECT_TRUE(grid.owned[2]->IsWindowVisible());

    // A click on a pane reaches the dialog under the pane's own id.
    t::Click(grid.owned[2]->GetSafeHwnd());
    EXPECT_EQ(grid.lastCommand, 702u);

    grid.ToggleColumn(1);
    EXPECT_TRUE(grid.IsColumnVisible(1));
    EXPECT_EQ(grid.owned[1]->GetDlgCtrlID(), 0xE901);
    EXPECT_TRUE(grid.owned[1]->IsWindowVisible());

    // Hiding 2 then 0, then showing 0: visible 0, 1 and hidden 2.
    grid.HideColumn(2);
    grid.HideColumn(0);
    grid.HideColumn(1);  // the last shown column stays
    EXPECT_TRUE(grid.IsColumnVisible(1));
    grid.ShowColumn(0);
    EXPECT_EQ(c.GetVisibleColumns(), (std::vector<int>{0, 1}));
    t::SavePng(grid.GetSafeHwnd(), ::testing::TempDir() + "pane-holder.png");
    grid.DestroyWindow();
}

TEST_F(PaneHolderTest, AWrongPaneCountBuildsNothing)
{
    Grid grid(2, 2, 3);
    grid.Create(&host);
    EXPECT_EQ(grid.GetContainer().GetSafeHwnd(), nullptr);
    EXPECT_FALSE(grid.IsColumnVisible(0));
    if (grid.GetSafeHwnd())
        grid.DestroyWindow();
}

}  // namespace
