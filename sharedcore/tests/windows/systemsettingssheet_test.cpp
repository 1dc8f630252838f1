// The system-settings sheet: its pages in their fixed order with their
// captions, hidden and read-only entries, the edited copy that OK fills while
// the caller's record stays untouched, and the fail-over actions it returns.
#include <filesystem>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgfailoverpage.h"
#include "sharedcore/dialogs/dlgsystemsettings.h"

namespace {

namespace t = platform::ui::testing;

class SystemSettingsSheetTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        settings.m_FailoverSettings.m_strFailoverCluster = L"north";
        settings.m_FailoverSettings.m_wMainServerID = 1;
        CFailOverServerDesc active, idle;
        active.SetID(1);
        active.SetName(L"alpha");
        active.SetState(FAILOVER_STATE_ACTIVE);
        idle.SetID(2);
        idle.SetName(L"beta");
        settings.m_FailoverSettings.m_arrServers.Add(active);
        settings.m_FailoverSettings.m_arrServers.Add(idle);
    }
    static std::vector<CString> Captions(CDlgSystemSettings& sheet)
    {
        std::vector<CString> captions;
        for (int i = 0; i < sheet.GetPageList().GetCount(); ++i) {
            CString text;
            sheet.GetPageList().GetItemText(i, text);
            captions.push_back(text);
        }
        return captions;
    }
    static bool AllDisabled(CWnd* page)
    {
        for (CWnd* child = page->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
            if (child->IsWindowEnabled())
                return false;
        return true;
    }
    // Switches to a page through the navigation list, as a click does.
    static void Select(CDlgSystemSettings& sheet, int index)
    {
        sheet.GetPageList().SetCurSel(index);
        sheet.SendMessage(WM_COMMAND, MAKEWPARAM(QOR_IDC_SETTINGS_LIST, LBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(sheet.GetPageList().GetSafeHwnd()));
    }

    CSystemSettings settings;
};

TEST_F(SystemSettingsSheetTest, PagesComeInTableOrderAndHiddenOnesAreLeftOut)
{
    CDlgSystemSettings sheet(FALSE, settings, nullptr, 0);
    ASSERT_TRUE(sheet.Create(CDlgSystemSettings::GetID(), nullptr));
    CString title;
    sheet.GetWindowText(title);
    EXPECT_EQ(title, CString(L"System Settings"));
    EXPECT_NE(sheet.GetIcon(TRUE), nullptr) << "the settings icon";
    const std::vector<CString> all = Captions(sheet);
    const std::vector<CString> expected = {
        L"General",           L"Server Settings",    L"Failover",          L"Call Distribution",
        L"Do Not Call",       L"Telephony Settings", L"Server Log Settings", L"Video Settings",  L"Embeded SoftPhone",
        L"Workforce Settings", L"Agent State",       L"LDAP Profiles"};
    EXPECT_EQ(all, expected);
    EXPECT_EQ(sheet.GetCurrentPage(), 0);
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    Select(sheet, 2);
    EXPECT_TRUE(t::SavePng(sheet.GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/system-settings-sheet.png"));
    sheet.DestroyWindow();

    CDlgSystemSettings fewer(FALSE, settings, nullptr, 0);
    fewer.SetPageVisible(DSS_PAGE_SERVER, false);
    fewer.SetPageVisible(DSS_PAGE_DNC, false);
    EXPECT_FALSE(fewer.IsPageVisible(DSS_PAGE_DNC));
    EXPECT_TRUE(fewer.IsPageVisible(DSS_PAGE_FAILOVER));
    ASSERT_TRUE(fewer.Create(CDlgSystemSettings::GetID(), nullptr));
    const std::vector<CString> shown = Captions(fewer);
    EXPECT_EQ(shown.size(), expected.size() - 2);
    EXPECT_EQ(shown[1], CString(L"Failover"));
    fewer.DestroyWindow();

    // Only the directory page's caption comes from the string table.
    EXPECT_EQ(sheet.GetPageCaption(DSS_PAGE_LDAP_PROFILES), CString(L"LDAP Profiles"));
    EXPECT_EQ(sheet.GetPageCaption(DSS_PAGE_RTC), CString(L"Embeded SoftPhone"));
    EXPECT_EQ(sheet.AllocPage(static_cast<DlgSystemSettingsPageID>(12)), nullptr);
}

TEST_F(SystemSettingsSheetTest, ReadOnlySheetsAndEntriesDisableTheirPages)
{
    CDlgSystemSettings locked(TRUE, settings, nullptr, 0);
    ASSERT_TRUE(locked.Create(CDlgSystemSettings::GetID(), nullptr));
    ASSERT_GT(locked.GetPageCount(), 0);
    for (int i = 0; i < locked.GetPageCount(); ++i)
        EXPECT_TRUE(AllDisabled(locked.GetPage(i))) << i;
    locked.DestroyWindow();

    CDlgSystemSettings sheet(FALSE, settings, nullptr, 0);
    sheet.SetPageReadOnly(DSS_PAGE_TELEPHONY, true);
    EXPECT_TRUE(sheet.IsPageReadOnly(DSS_PAGE_TELEPHONY));
    ASSERT_TRUE(sheet.Create(CDlgSystemSettings::GetID(), nullptr));
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        CString caption;
        sheet.GetPageList().GetItemText(i, caption);
        EXPECT_EQ(AllDisabled(sheet.GetPage(i)), caption == L"Telephony Settings") << CStringA(caption).GetString();
    }
    sheet.DestroyWindow();
}

TEST_F(SystemSettingsSheetTest, OkFillsTheEditedCopyAndTheActionsWhileTheCallersRecordStays)
{
    const CSystemSettings original(settings);
    CDlgSystemSettings sheet(FALSE, settings, nullptr, 0);
    CArray<WORD, WORD> remove;
    WORD activate = 7;
    sheet.GetFOActions(remove, activate);
    EXPECT_EQ(remove.GetSize(), 0);
    EXPECT_EQ(activate, 0) << "nothing before OK";

    t::OnNextModal([&](CWnd* dialog) {
        auto* s = static_cast<CDlgSystemSettings*>(dialog);
        CWnd* telephony = s->GetPage(5);
        ASSERT_NE(telephony, nullptr);
        telephony->SetDlgItemText(1158, L"5550100");
        // A bad heartbeat on the fail-over page holds the sheet there.
        CWnd* failover = s->GetPage(2);
        failover->SetDlgItemText(IDC_ZUN_FO_HEARTBEAT, L"0.5");
        t::Click(s->GetDlgItem(IDOK)->GetSafeHwnd());
        EXPECT_TRUE(s->GetSafeHwnd() && s->IsWindowVisible());
        EXPECT_EQ(s->GetCurrentPage(), 2);
        failover->SetDlgItemText(IDC_ZUN_FO_HEARTBEAT, L"4");
        t::Click(s->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(messageBoxes.size(), 1u) << "the heartbeat's range message";
    EXPECT_EQ(sheet.GetEditedSystemSettings().m_TelephonySettings.m_strFAXCallerID, CString(L"5550100"));
    EXPECT_EQ(sheet.GetEditedSystemSettings().m_FailoverSettings.m_nFailoverTimer, 4000);
    EXPECT_TRUE(settings == original) << "the caller's record is never touched";
    sheet.GetFOActions(remove, activate);
    EXPECT_EQ(remove.GetSize(), 0);
    EXPECT_EQ(activate, 0);
}

TEST_F(SystemSettingsSheetTest, ActionsOfATriedOkSurviveACancel)
{
    CDlgSystemSettings sheet(FALSE, settings, nullptr, 0);
    messageBoxAnswer = IDNO;
    t::OnNextModal([&](CWnd* dialog) {
        auto* s = static_cast<CDlgSystemSettings*>(dialog);
        auto* failover = dynamic_cast<CDlgFailOverPage*>(s->GetPage(2));
        ASSERT_NE(failover, nullptr);
        failover->GetServerList().ToggleRemoval(1);
        failover->GetServerList().ToggleActivation(0);
        failover->GetServerList().ToggleActivation(0);
        t::Click(s->GetDlgItem(IDOK)->GetSafeHwnd());  // the removal question is answered No
        EXPECT_EQ(s->GetCurrentPage(), 2);
        t::Click(s->GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    ASSERT_EQ(messageBoxes.size(), 1u);
    CArray<WORD, WORD> remove;
    WORD activate = 9;
    sheet.GetFOActions(remove, activate);
    ASSERT_EQ(remove.GetSize(), 1);
    EXPECT_EQ(remove[0], 2);
    EXPECT_EQ(activate, 0);
}

}  // namespace
