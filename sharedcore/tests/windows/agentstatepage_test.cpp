// The agent-state page: one row per state of the record in its order, the
// name shown in the state's colours, and colours edited in place through the
// colour chooser or a finished cell edit.
#include "platform/ui/shell.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgagentstate.h"

namespace {

namespace t = platform::ui::testing;

class AgentStatePageTest : public UiTest
{
protected:
    void TearDown() override
    {
        t::SetColorPickerHandler(nullptr);
        UiTest::TearDown();
    }
};

TEST_F(AgentStatePageTest, RowsFollowTheRecordAndColoursAreEditedInPlace)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"sheet", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    CSystemSettings settings;
    ASSERT_GT(settings.m_ASSettings.GetSize(), 1);
    const CSystemSettings original(settings);
    // The page belongs to its window: DestroyWindow frees it.
    auto& page = *new CDlgAgentState(&settings, IDD_ZUN_SS_AGENT_STATE, &host, false);
    ASSERT_TRUE(page.Create(IDD_ZUN_SS_AGENT_STATE, &host));
    page.ShowWindow(SW_SHOW);
    CAgentStateListCtrl& list = page.GetList();
    EXPECT_TRUE(list.IsWindowVisible());
    ASSERT_EQ(list.GetItemCount(), settings.m_ASSettings.GetSize());
    for (int i = 0; i < list.GetItemCount(); ++i) {
        EXPECT_EQ(list.GetItemText(i, 0), settings.m_ASSettings.GetAt(i)->GetName());
        EXPECT_EQ(list.GetItemText(i, 1), CString(L"..."));
    }

    // The chooser starts from the state's background colour.
    COLORREF offered = 0;
    t::SetColorPickerHandler([&](COLORREF initial) -> std::optional<COLORREF> {
        offered = initial;
        return RGB(1, 2, 3);
    });
    CRect cell;
    list.GetSubItemRect(1, 1, LVIR_BOUNDS, cell);
    t::DoubleClick(list.m_hWnd, cell.CenterPoint());
    EXPECT_EQ(offered, static_cast<COLORREF>(original.m_ASSettings.GetAt(1)->GetBkColor()));
    EXPECT_EQ(settings.m_ASSettings.GetAt(1)->GetBkColor(), static_cast<DWORD>(RGB(1, 2, 3)));
    COLORREF text = 0, back = 0;
    ASSERT_TRUE(list.OnGetSubItemColors(1, 0, text, back));
    EXPECT_EQ(back, RGB(1, 2, 3)) << "the name cell shows the new colours";

    // A finished edit of the text colour: its decimal text.
    EXPECT_TRUE(list.OnCellEditComplete(0, 2, L"16711680"));
    EXPECT_EQ(settings.m_ASSettings.GetAt(0)->GetTextColor(), 16711680u);
    EXPECT_FALSE(list.OnCellEditComplete(0, 2, L"blue"));
    EXPECT_FALSE(list.OnCellEditComplete(0, 0, L"5"));
    EXPECT_EQ(list.GetCurrentColor(0, 0), -1);
    // The record the sheet was given is another copy.
    EXPECT_NE(original.m_ASSettings.GetAt(0)->GetTextColor(), 16711680u);
    page.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace
