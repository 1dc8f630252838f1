// "Return to IVR": a given free label is requested at once; sending again
// releases the first label; cancelling releases the held one; the host's
// allocation message ends the dialog with the label kept in use.
#include "platform/ui/listctrl.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgaftercall.h"
#include "sharedcore/framework/zunruntimeparams.h"

namespace {

namespace t = platform::ui::testing;

class AfterCallTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        CLabelMap& map = CLabelMap::GetInstance();
        map.Clear();
        map.SetSender([this](const CString& resource, bool request) { sent.push_back((request ? L"+" : L"-") + resource); });
        map.AddLabel(L"L2", {L"B"});
        map.AddLabel(L"L1", {L"A"});
        map.AddLabel(L"BUSY", {L"C"});
        map.UseLabel(L"BUSY", L"");
        sent.clear();
    }
    void TearDown() override
    {
        CLabelMap::GetInstance().SetSender(nullptr);
        CLabelMap::GetInstance().Clear();
        UiTest::TearDown();
    }
    static CListCtrl* List(CWnd* d) { return static_cast<CListCtrl*>(d->GetDlgItem(IDC_ZUN_AFTER_CALL_LABELS)); }
    std::vector<CString> sent;
};

TEST_F(AfterCallTest, AGivenFreeLabelIsRequestedAndTheAllocationEndsTheDialog)
{
    CDlgAfterCall dialog(IDD_ZUN_AFTER_CALL, nullptr);
    t::OnNextModal([&](CWnd* d) {
        ASSERT_TRUE(t::WaitFor([&] { return !dialog.GetHeldLabel().IsEmpty(); }));
        EXPECT_EQ(dialog.GetHeldLabel(), CString(L"L2"));
        EXPECT_TRUE(d->GetDlgItem(IDC_ZUN_AFTER_CALL_ABORT)->IsWindowEnabled());
        // The free labels, sorted: L1 only now.
        ASSERT_EQ(List(d)->GetItemCount(), 1);
        EXPECT_EQ(List(d)->GetItemText(0, 0), CString(L"L1"));
        d->SendMessage(WMU_AFTER_CALL_RESOURCE_ALLOCATED);
    });
    EXPECT_EQ(dialog.Display(L"L2", L"extra"), IDOK);
    EXPECT_EQ(sent, std::vector<CString>{L"+B"});
    EXPECT_EQ(CLabelMap::GetInstance().GetLabelState(L"L2"), CLabelMap::LABEL_WAITING);
    EXPECT_EQ(CLabelMap::GetInstance().GetLabelExtra(L"L2"), CString(L"extra"));
}

TEST_F(AfterCallTest, SendingAgainReleasesTheFirstLabelAndCancelReleasesTheHeldOne)
{
    CDlgAfterCall dialog(IDD_ZUN_AFTER_CALL, nullptr);
    t::OnNextModal([&](CWnd* d) {
        CListCtrl* list = List(d);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), -1) << "BUSY is not free: nothing selected, nothing asked";
        EXPECT_TRUE(sent.empty());
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);  // L1
        t::Click(d->GetDlgItem(IDC_ZUN_AFTER_CALL_SEND)->m_hWnd);
        ASSERT_EQ(list->GetItemCount(), 1);
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);  // L2
        t::Click(d->GetDlgItem(IDC_ZUN_AFTER_CALL_SEND)->m_hWnd);
        EXPECT_EQ(dialog.GetHeldLabel(), CString(L"L2"));
        t::Key(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.Display(L"BUSY", L""), IDCANCEL);
    EXPECT_EQ(sent, (std::vector<CString>{L"+A", L"-A", L"+B", L"-B"}));
    EXPECT_EQ(CLabelMap::GetInstance().GetLabelState(L"L1"), CLabelMap::LABEL_FREE);
    EXPECT_EQ(CLabelMap::GetInstance().GetLabelState(L"L2"), CLabelMap::LABEL_FREE);
}

}  // namespace
