// The CRM test window: each button hands the typed texts on exactly as
// typed (empty ones too), Enter navigates and the window stays open.
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgcrmtest.h"

namespace {

namespace t = platform::ui::testing;

struct RecordingTester : CCRMTestBase {
    void Navigate(const CString& url) override { calls.push_back(L"navigate " + url); }
    void SendToSocket(const CString& ip, const CString& port, const CString& command) override
    {
        calls.push_back(L"send " + ip + L"|" + port + L"|" + command);
    }
    void LaunchProgram(const CString& commandLine) override { calls.push_back(L"launch " + commandLine); }
    std::vector<CString> calls;
};

class CRMTestDialogTest : public UiTest
{
};

TEST_F(CRMTestDialogTest, TextsGoOnAsTypedAndEnterNavigates)
{
    RecordingTester tester;
    CDlgCRMTest dialog(&tester, CDlgCRMTest::SGetID(), nullptr);
    ASSERT_TRUE(dialog.Create(CDlgCRMTest::SGetID(), nullptr));
    dialog.ShowWindow(SW_SHOW);
    dialog.SetDlgItemText(IDC_ZUN_CRM_URL, L" http://crm/?ani=555 ");
    dialog.SetDlgItemText(IDC_ZUN_CRM_IP, L"10.0.0.5");
    dialog.SetDlgItemText(IDC_ZUN_CRM_COMMAND, L"POP 555");
    dialog.SetDlgItemText(IDC_ZUN_CRM_PROGRAM, L"/usr/bin/crm --ani 555");
    t::Click(dialog.GetDlgItem(IDC_ZUN_CRM_NAVIGATE)->GetSafeHwnd());
    t::Click(dialog.GetDlgItem(IDC_ZUN_CRM_SEND)->GetSafeHwnd());
    t::Click(dialog.GetDlgItem(IDC_ZUN_CRM_LAUNCH)->GetSafeHwnd());
    dialog.GetDlgItem(IDC_ZUN_CRM_PORT)->SetFocus();
    t::Key(VK_RETURN);
    EXPECT_EQ(tester.calls, (std::vector<CString>{L"navigate  http://crm/?ani=555 ", L"send 10.0.0.5||POP 555",
                                                  L"launch /usr/bin/crm --ani 555", L"navigate  http://crm/?ani=555 "}));
    EXPECT_TRUE(dialog.IsWindowVisible()) << "Enter keeps it open";
    dialog.DestroyWindow();
}

}  // namespace
