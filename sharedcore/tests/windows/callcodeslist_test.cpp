// The call-code list: which codes it shows (deleted ones never, a filter
// anywhere in the name without regard to case), the highlight colours of
// chosen and main codes, the id column sorting as numbers through a real
// header click, and the selected ids.
#include "platform/ui/tests/uitest.h"
#include "sharedcore/entities/callcodeslistctrl.h"

namespace {

namespace t = platform::ui::testing;

CQorSharedCallCodePtr Code(int id, const wchar_t* name, int deleted = 0)
{
    CQorSharedCallCodePtr c(new CQorSharedCallCode(CCallCodeDesc(id, name)));
    c->SetIsDeleted(deleted);
    return c;
}

class CallCodesListTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"codes", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                  nullptr, 0));
        codes = {Code(10, L"Sale"), Code(9, L"Wrong number"), Code(3, L"Lost", 1), Code(12, L"Upsale done"),
                 nullptr, Code(2, L"Call back")};
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UiTest::TearDown();
    }
    template <class List>
    void Create(List& list, DWORD flags = QRLF_SORT)
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 280), &host, 100));
        list.InitializeCallCodes(CString(), flags);
    }
    template <class List>
    std::vector<CString> Names(List& list)
    {
        std::vector<CString> names;
        for (int i = 0; i < list.GetItemCount(); ++i)
            names.push_back(list.GetItemText(i, 0));
        return names;
    }

    CWnd host;
    std::vector<CQorSharedCallCodePtr> codes;
};

TEST_F(CallCodesListTest, DeletedCodesNeverShowAndTheFilterIgnoresCase)
{
    CQorCallCodesListCtrl<> list(0);
    Create(list);
    EXPECT_EQ(list.GetColumnCount(), 1);
    EXPECT_EQ(list.GetColumnName(0), L"Call Code Name");
    list.FillCallCodes(codes, 0, CString());
    EXPECT_EQ(Names(list), (std::vector<CString>{L"Sale", L"Wrong number", L"Upsale done", L"Call back"}));
    EXPECT_EQ(list.ItemID(1), 9);
    list.FillCallCodes(codes, 0, L"SAL");
    EXPECT_EQ(Names(list), (std::vector<CString>{L"Sale", L"Upsale done"}));
    list.FillCallCodes(codes, 0, L"lost");
    EXPECT_TRUE(Names(list).empty());
}

TEST_F(CallCodesListTest, ChosenCodesAndTheMainOneHaveTheirColours)
{
    struct Case {
        int options;
        std::vector<int> chosen;
        int id;
        BOOL coloured;
        COLORREF text, back;
    };
    const Case cases[] = {
        {0, {10, 9}, 10, FALSE, 0, 0},
        {CCLIST_HIGHLIGHT_MAIN, {}, 10, FALSE, 0, 0},
        {CCLIST_HIGHLIGHT_MAIN, {10, 9}, 9, FALSE, 0, 0},
        {CCLIST_HIGHLIGHT_MAIN | CCLIST_HIGHLIGHT, {10, 9}, 10, TRUE, kCallCodeMainText, kCallCodeMainBack},
        {CCLIST_HIGHLIGHT_MAIN | CCLIST_HIGHLIGHT, {10, 9}, 9, TRUE, kCallCodeChosenText, kCallCodeChosenBack},
        {CCLIST_HIGHLIGHT, {10, 9}, 10, TRUE, kCallCodeChosenText, kCallCodeChosenBack},
        {CCLIST_HIGHLIGHT, {10, 9}, 2, FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        CQorCallCodesListCtrl<> list(c.options);
        Create(list);
        list.FillCallCodes(codes, 0, CString());
        list.m_arrHighlighted = c.chosen;
        int item = -1;
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.ItemID(i) == c.id)
                item = i;
        ASSERT_GE(item, 0);
        COLORREF text = 1, back = 1;
        EXPECT_EQ(list.OnGetItemColors(item, text, back), c.coloured) << c.options << " id " << c.id;
        if (c.coloured) {
            EXPECT_EQ(text, c.text) << c.options << " id " << c.id;
            EXPECT_EQ(back, c.back) << c.options << " id " << c.id;
        }
        list.DestroyWindow();
    }
}

TEST_F(CallCodesListTest, TheIdColumnSortsAsNumbersOnAHeaderClick)
{
    CQorCallCodesListCtrl<> list(CCLIST_ID_COLUMN);
    Create(list);
    ASSERT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.GetColumnName(1), L"Code ID");
    list.FillCallCodes(codes, 1, CString());
    EXPECT_EQ(list.GetItemText(0, 1), L"10");

    CHeaderCtrl* header = list.QorGetHeaderCtrl();
    ASSERT_TRUE(header);
    CRect idHeader;
    header->GetItemRect(1, &idHeader);
    t::Click(header->m_hWnd, idHeader.CenterPoint());
    t::ProcessEvents();
    std::vector<int> ids;
    for (int i = 0; i < list.GetItemCount(); ++i)
        ids.push_back(list.ItemID(i));
    EXPECT_EQ(ids, (std::vector<int>{2, 9, 10, 12})) << "9 before 10";

    CRect nameHeader;
    header->GetItemRect(0, &nameHeader);
    t::Click(header->m_hWnd, nameHeader.CenterPoint());
    t::ProcessEvents();
    EXPECT_EQ(Names(list), (std::vector<CString>{L"Call back", L"Sale", L"Upsale done", L"Wrong number"}));

    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    list.GetSelectedCallCodeIDs(selected);
    EXPECT_EQ(selected, (std::vector<int>{10, 9}));
}

TEST_F(CallCodesListTest, TheSingleColumnListKeepsItsColumnAcrossTheWidth)
{
    CQorCallCodesListCtrl<CQorSingleColumnListCtrlT<CQorReportListCtrl>> list(CCLIST_HIGHLIGHT);
    Create(list);
    list.FillCallCodes(codes, 0, CString());
    list.MoveWindow(0, 0, 250, 200);
    t::ProcessEvents();
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(list.GetColumnWidth(0), client.Width() - 2);
}

}  // namespace
