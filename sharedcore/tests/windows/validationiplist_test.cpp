// The VoIP address ranges list: rows shown as ranges or single addresses,
// edits refused unless they read as a forward range, unknown actions made
// "Deny", and the rows read back as the model's ranges.
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/editvalidationiplist.h"

namespace {

class ValidationIPListTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"voip", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                  nullptr, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 380, 280), &host, 9));
    }
    void TearDown() override
    {
        list.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CWnd host;
    CEditValidationIPList list;
};

TEST_F(ValidationIPListTest, RangesShowReadBackAndRefuseWhatIsNotARange)
{
    CVoipValidationIPList ranges;
    ranges.RemoveAll();
    ranges.AddItem(CVoipValidationIPItem(0x0A000001, 0x0A0000FF, 1));
    ranges.AddItem(CVoipValidationIPItem(0xC0A80105, 0xC0A80105, 0));
    list.SetData(ranges);
    list.SetData(ranges);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2) << "set twice, still two columns";
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"10.0.0.1-10.0.0.255"));
    EXPECT_EQ(list.GetItemText(0, 1), CString(L"Allow"));
    EXPECT_EQ(list.GetItemText(1, 0), CString(L"192.168.1.5")) << "one address, no dash";

    struct Case {
        int column;
        const wchar_t* typed;
        bool accepted;
        const wchar_t* stored;
    };
    for (const Case& c : {Case{0, L"10.0.0.9-10.0.0.1", false, nullptr}, Case{0, L"10.0.0", false, nullptr},
                          Case{0, L"10.0.0.1 - 10.0.0.9", true, nullptr}, Case{0, L"1.2.3.4", true, nullptr},
                          Case{1, L"Maybe", true, L"Deny"}, Case{1, L"Allow", true, L"Allow"}}) {
        CString text = c.typed;
        EXPECT_EQ(list.OnCellEditComplete(0, c.column, text) != FALSE, c.accepted) << CStringA(c.typed).GetString();
        if (c.stored) {
            EXPECT_EQ(text, CString(c.stored));
        }
    }

    list.CListCtrl::SetItemText(1, 1, L"Allow");
    const int row = list.InsertItem(2, L"10.0.0.1-10.0.0.255");
    list.CListCtrl::SetItemText(row, 1, L"Allow");  // the same range again
    CVoipValidationIPList back;
    EXPECT_TRUE(list.GetData(back)) << "edits happened";
    ASSERT_EQ(back.GetItems().size(), 2u);
    EXPECT_EQ(back.GetItems()[1], CVoipValidationIPItem(0xC0A80105, 0xC0A80105, 1));
}

}  // namespace
