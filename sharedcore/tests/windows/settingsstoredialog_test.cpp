// The store's settings dialog: a read-only or cancelled dialog changes
// nothing, a failed save is shown and keeps the held record.
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgsystemsettings.h"
#include "sharedcore/settings/zunsystemsettings.h"

namespace {

namespace t = platform::ui::testing;

class SettingsStoreDialogTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // A record the sheet accepts as it is: a named cluster with its
        // active server.
        CSystemSettings settings;
        settings.m_FailoverSettings.m_strFailoverCluster = L"north";
        settings.m_FailoverSettings.m_wMainServerID = 1;
        CFailOverServerDesc active;
        active.SetID(1);
        active.SetName(L"alpha");
        active.SetState(FAILOVER_STATE_ACTIVE);
        settings.m_FailoverSettings.m_arrServers.Add(active);
        store.SetSystemSettings(settings);
    }
    // Edits the fax caller id on the telephony page and ends with `button`.
    void ScriptDialog(const wchar_t* fax, int button)
    {
        t::OnNextModal([fax, button](CWnd* dialog) {
            auto* sheet = static_cast<CDlgSystemSettings*>(dialog);
            if (CWnd* telephony = sheet->GetPage(5))
                telephony->SetDlgItemText(1158, fax);
            CWnd* pressed = sheet->GetDlgItem(button);
            t::Click(pressed->GetSafeHwnd());
            t::ProcessEvents();
            // A click that a loaded machine delivered before the sheet was
            // laid out must not leave the test waiting forever: the button's
            // own command ends it then.
            if (sheet->ContinueModal())
                sheet->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(pressed->GetSafeHwnd()));
        });
    }
    CZunSystemSettings store;
};

}  // namespace

TEST_F(SettingsStoreDialogTest, ReadOnlyOrCancelledChangesNothing)
{
    // A read-only sheet offers no OK; even one ending with OK saves nothing.
    t::OnNextModal([](CWnd* dialog) { dynamic_cast<CDialog*>(dialog)->EndDialog(IDOK); });
    EXPECT_FALSE(store.ShowSettingsDialog(true, false, CString(L"SUP1")));
    ScriptDialog(L"222", IDCANCEL);
    EXPECT_FALSE(store.ShowSettingsDialog(false, false, CString(L"SUP1")));
    EXPECT_TRUE(store.GetTelephonySettings().m_strFAXCallerID.IsEmpty());
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(SettingsStoreDialogTest, AFailedSaveIsShownAndKeepsTheHeldRecord)
{
    // Not initialised: the save cannot reach a database.
    ScriptDialog(L"5550100", IDOK);
    EXPECT_TRUE(store.ShowSettingsDialog(false, false, CString(L"SUP1")));
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text.find(L"Database error:\n'"), 0u);
    EXPECT_TRUE(store.GetTelephonySettings().m_strFAXCallerID.IsEmpty());

    // Nothing edited: nothing to save, nothing shown.
    messageBoxes.clear();
    t::OnNextModal([](CWnd* dialog) { t::Click(dialog->GetDlgItem(IDOK)->GetSafeHwnd()); });
    EXPECT_TRUE(store.ShowSettingsDialog(false, false, CString(L"SUP1")));
    EXPECT_TRUE(messageBoxes.empty());
}
