// The do-not-call page: the database controls follow the engine choice, the
// stored database settings stay while another engine is chosen, and
// "Change..." edits a copy that is kept only after OK.
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgdncpage.h"

namespace {

namespace t = platform::ui::testing;

class ScriptedDNCPage : public CDlgDNCPage
{
public:
    using CDlgDNCPage::CDlgDNCPage;
    bool EditDatabase(CZunDBSettings& settings) override
    {
        m_offered = settings.GetServerConnection();
        if (!m_accept)
            return false;
        settings.SetServerConnection(DB_TYPE_MARIADB, L"DRIVER={MariaDB};SERVER=dnc;", L"u", L"p", CString());
        return true;
    }
    CString m_offered;
    bool m_accept = true;
};

TEST(DNCPageTest, TheDatabaseControlsFollowTheEngineAndChangeKeepsOnlyAnAcceptedEdit)
{
    t::SetMessageBoxHandler([](const t::MessageBoxRequest&) { return IDOK; });
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"sheet", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 300), nullptr, 0));
    CSystemSettings settings;
    settings.m_DNCSettings.m_DBSettings.SetServerConnection(DB_TYPE_MARIADB, L"DRIVER={MariaDB};SERVER=old;", L"a", L"b",
                                                            CString());
    // The page belongs to its window: DestroyWindow frees it.
    auto& page = *new ScriptedDNCPage(&settings, IDD_ZUN_SS_DNC, &host, false);
    ASSERT_TRUE(page.Create(IDD_ZUN_SS_DNC, &host));
    page.ShowWindow(SW_SHOW);
    CString text;
    page.GetDlgItemText(IDC_ZUN_DNC_CONNECTION, text);
    EXPECT_TRUE(text.IsEmpty()) << "the internal engine shows no connection";
    EXPECT_FALSE(page.GetDlgItem(IDC_ZUN_DNC_CHANGE)->IsWindowEnabled());

    auto* engine = static_cast<CComboBox*>(page.GetDlgItem(IDC_ZUN_DNC_ENGINE));
    engine->SetCurSel(2);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ZUN_DNC_ENGINE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(engine->m_hWnd));
    EXPECT_EQ(settings.m_DNCSettings.m_EngineType, CSystemSettingsDNC::engine2);
    EXPECT_TRUE(page.GetDlgItem(IDC_ZUN_DNC_CHANGE)->IsWindowEnabled());
    page.GetDlgItemText(IDC_ZUN_DNC_CONNECTION, text);
    EXPECT_EQ(text, CString(L"DRIVER={MariaDB};SERVER=old;"));

    page.m_accept = false;
    t::Click(page.GetDlgItem(IDC_ZUN_DNC_CHANGE)->m_hWnd);
    EXPECT_EQ(page.m_offered, CString(L"DRIVER={MariaDB};SERVER=old;"));
    EXPECT_EQ(settings.m_DNCSettings.m_DBSettings.GetServerConnection(), CString(L"DRIVER={MariaDB};SERVER=old;"));
    page.m_accept = true;
    t::Click(page.GetDlgItem(IDC_ZUN_DNC_CHANGE)->m_hWnd);
    EXPECT_EQ(settings.m_DNCSettings.m_DBSettings.GetServerConnection(), CString(L"DRIVER={MariaDB};SERVER=dnc;"));
    page.GetDlgItemText(IDC_ZUN_DNC_CONNECTION, text);
    EXPECT_EQ(text, CString(L"DRIVER={MariaDB};SERVER=dnc;"));

    page.SetDlgItemText(IDC_ZUN_DNC_MIN_SIZE, L"7");
    auto* fail = static_cast<CComboBox*>(page.GetDlgItem(IDC_ZUN_DNC_FAIL_ACTION));
    fail->SetCurSel(1);
    ASSERT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(settings.m_DNCSettings.m_dwMinDNCNoSize, 7);
    EXPECT_EQ(settings.m_DNCSettings.m_FailAction, CSystemSettingsDNC::failAction1);
    page.DestroyWindow();
    host.DestroyWindow();
    t::SetMessageBoxHandler(nullptr);
}

}  // namespace
