// The lines view: cell texts (blocking, call status, signalling, call time),
// rows added in line order with the selection kept, changed fields repainting
// only their cells, the row menu's board entries, the read-only form, and the
// DNIS and ANI histories beside the program's ini file.
#include <filesystem>

#include "platform/timeutil.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgviewlines.h"

namespace {

namespace t = platform::ui::testing;

CLineInputStateBasePtr Line(int number, int lineStatus = 1, int blocked = 0, int board = 0, int callStatus = 0)
{
    CLineInputStateBasePtr s(new CLineInputStateBase);
    s->m_nLineNumber = number;
    s->m_strLineName.Format(L"dxxx%d", number);
    s->m_nLineStatus = lineStatus;
    s->m_blockStatus.m_bBlocked = blocked;
    s->m_blockStatus.m_nBoardCode = board;
    s->m_nCallStatus = callStatus;
    s->m_dwCallStartTick = ::GetTickCount();
    return s;
}

TEST(LinesCells, StatusCallAndSignallingTexts)
{
    CViewLinesListCtrl list;
    struct Case {
        CLineInputStateBasePtr state;
        UINT column;
        const wchar_t* text;
    };
    CLineInputStateBasePtr inCall = Line(3, 5, 0, 0, 2);
    inCall->m_dwCallStartTick = ::GetTickCount() - 65500;
    CLineInputStateBasePtr isdn = Line(4);
    isdn->m_nSignalingProtocol = 5;
    isdn->m_nProtocolValue = 16;
    CLineInputStateBasePtr other = Line(5);
    other->m_nSignalingProtocol = 2;
    other->m_nProtocolValue = 7;
    CLineInputStateBasePtr vox = Line(6);
    vox->m_nVOXChannel = 12;
    const Case cases[] = {
        {Line(1, 1, 0, 965), ZUN_LINE_COL_STATUS, L"blk brd"},
        {Line(1, 1, 1, 965), ZUN_LINE_COL_STATUS, L"blk brd+line"},
        {Line(1, 1, 1, 0), ZUN_LINE_COL_STATUS, L"blk"},
        {Line(1, 1, 0, 0), ZUN_LINE_COL_STATUS, L"idle"},
        {Line(1, 4, 1, 965), ZUN_LINE_COL_STATUS, L"inscr"},
        {Line(1, 42), ZUN_LINE_COL_STATUS, L"unk"},
        {Line(1), ZUN_LINE_COL_CALL_STATUS, L""},
        {Line(1), ZUN_LINE_COL_TIME, L""},
        {Line(1), ZUN_LINE_COL_VOX, L""},
        {vox, ZUN_LINE_COL_VOX, L"12"},
        {Line(1, 1, 0, 0, 9), ZUN_LINE_COL_CALL_STATUS, L"TS_Unknown"},
        {inCall, ZUN_LINE_COL_CALL_STATUS, L"Connected"},
        {inCall, ZUN_LINE_COL_TIME, L"1:05"},
        {isdn, ZUN_LINE_COL_SIGNALIZATION, L"ISDN 16"},
        {other, ZUN_LINE_COL_SIGNALIZATION, L"PROTO 2 -> 7"},
        {Line(17), ZUN_LINE_COL_NO, L"17"},
        {nullptr, ZUN_LINE_COL_NO, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.GetCellDataText(c.column, c.state), CString(c.text)) << "column " << c.column;
}

class TestLinesView : public CDlgViewLinesBase
{
public:
    explicit TestLinesView(int manage) : CDlgViewLinesBase(nullptr), m_manage(manage) {}
    int CanManageLines() override { return m_manage; }
    void OnPopupCommand(int command, int item) override { m_commands.emplace_back(command, item); }
    void DialLines() override { ++m_dials; }
    void RightClickRow(int row)
    {
        CRect cell;
        GetList().GetItemRect(row, cell, LVIR_BOUNDS);
        t::RightClick(GetList().m_hWnd, CPoint(cell.left + 10, cell.CenterPoint().y));
    }
    int m_manage;
    int m_dials = 0;
    std::vector<std::pair<int, int>> m_commands;
};

class LinesViewTest : public UiTest
{
protected:
    void TearDown() override
    {
        if (view && ::IsWindow(view->m_hWnd))
            view->DestroyWindow();  // deletes the view
        UiTest::TearDown();
    }
    TestLinesView* Open(int manage)
    {
        view = new TestLinesView(manage);
        EXPECT_TRUE(view->Create(IDD_ZUN_VIEW_LINES, nullptr));
        view->ShowWindow(SW_SHOW);
        return view;
    }
    TestLinesView* view = nullptr;
};

TEST_F(LinesViewTest, NewLinesComeInLineOrderAndChangesRepaintOnlyTheirCells)
{
    Open(1);
    CViewLinesListCtrl& list = view->GetList();
    view->UpdateLineState(Line(5));
    view->UpdateLineState(Line(1));
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    view->UpdateLineState(Line(3));
    view->UpdateLineState(Line(-1));
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"1"));
    EXPECT_EQ(list.GetItemText(1, 0), CString(L"3"));
    EXPECT_EQ(list.GetItemText(2, 0), CString(L"5"));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2) << "line 5 stays selected";

    CLineInputStateBasePtr changed = Line(3, 1, 0, 0, 2);
    changed->m_strScriptCommand = L"PlayFile";
    EXPECT_EQ(list.UpdateLineState(changed), 1);
    EXPECT_EQ(list.LastRepaintedColumns(),
              (std::vector<UINT>{ZUN_LINE_COL_SCRIPT_COMMAND, ZUN_LINE_COL_CALL_STATUS, ZUN_LINE_COL_TIME}));
    EXPECT_EQ(list.GetItemText(1, ZUN_LINE_COL_CALL_STATUS), CString(L"Connected"));
    // In a call with nothing else changed: only the time.
    EXPECT_EQ(list.UpdateLineState(changed), 1);
    EXPECT_EQ(list.LastRepaintedColumns(), (std::vector<UINT>{ZUN_LINE_COL_TIME}));
    // A row of another line is refused.
    CLineInputStateBasePtr row;
    ASSERT_TRUE(list.GetListItem(0, row));
    EXPECT_EQ(list.UpdateLineState(changed, row, 0), 0);

    list.StartRefreshTimer();
    EXPECT_TRUE(list.IsRefreshTimerRunning());
    view->RemoveAll();
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(LinesViewTest, TheRowMenuOffersTheBoardCommandOfTheBoardState)
{
    Open(1);
    CViewLinesListCtrl& list = view->GetList();
    view->UpdateLineState(Line(1, 1, 0, 966));
    view->UpdateLineState(Line(2, 1, 0, 965));
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    t::ChooseInNextPopupMenu(ZUN_LINE_CMD_BLOCK_BOARD);
    view->RightClickRow(0);
    list.SetItemState(0, 0, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    t::ChooseInNextPopupMenu(ZUN_LINE_CMD_BLOCK_BOARD);  // not offered for 965
    view->RightClickRow(1);
    t::ChooseInNextPopupMenu(ZUN_LINE_CMD_UNBLOCK_BOARD);
    view->RightClickRow(1);
    EXPECT_EQ(view->m_commands, (std::vector<std::pair<int, int>>{{ZUN_LINE_CMD_BLOCK_BOARD, 0},
                                                                  {ZUN_LINE_CMD_UNBLOCK_BOARD, 1}}));
}

TEST_F(LinesViewTest, WithoutTheRightToManageOnlyTheListWorksAndNoMenuOpens)
{
    Open(0);
    view->UpdateLineState(Line(1));
    view->GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(view->GetList().IsWindowEnabled());
    for (int id : {IDC_ZUN_LINES_DIAL, IDC_ZUN_LINES_DNIS, IDC_ZUN_LINES_SCRIPT, IDC_ZUN_LINES_VIEW_SCRIPT})
        EXPECT_FALSE(view->GetDlgItem(id)->IsWindowEnabled()) << id;
    view->RightClickRow(0);  // an unscripted menu would fail the test
    EXPECT_TRUE(view->m_commands.empty());
}

TEST_F(LinesViewTest, DialledNumbersAreCleanedAndKeptInTheHistoriesUnlessTooShortOrAnAgent)
{
    Open(1);
    std::filesystem::remove(std::filesystem::path(CStringA(view->GetDNISHistory().GetFileName()).GetString()));
    const INT_PTR before = view->GetDNISHistory().GetSize();
    struct Case {
        const wchar_t* typed;
        const wchar_t* kept;
    };
    const Case cases[] = {{L"55'5/0\"1%", L"55501"}, {L"7", nullptr}, {L"AG01", nullptr}, {L"8001", L"8001"}};
    for (const Case& c : cases) {
        CWnd* dnis = view->GetDlgItem(IDC_ZUN_LINES_DNIS);
        dnis->SetWindowText(c.typed);
        dnis->SetFocus();
        view->GetDlgItem(IDC_ZUN_LINES_ANI)->SetFocus();  // leaving the field cleans it
        t::ProcessEvents();
        t::Click(view->GetDlgItem(IDC_ZUN_LINES_DIAL)->m_hWnd);
        const CLastNumbers& history = view->GetDNISHistory();
        if (c.kept)
            EXPECT_EQ(history[history.GetSize() - 1], CString(c.kept));
        else
            EXPECT_NE(history[history.GetSize() - 1], CString(c.typed));
    }
    EXPECT_EQ(view->m_dials, 4);
    EXPECT_EQ(view->GetDNISHistory().GetSize(), before + 2);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(CStringA(view->GetDNISHistory().GetFileName()).GetString())));
}

}  // namespace
