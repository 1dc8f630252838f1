// The workforce page: the "Change..." buttons follow the own-database checks
// while the stored connections stay shown, "Change..." keeps only an accepted
// edit, and the query parameters are edited in a pop-up that writes them
// back only on OK (a later row of the same name wins).
#include <filesystem>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgworkforcepage.h"

namespace {

namespace t = platform::ui::testing;

class ScriptedWorkforcePage : public CDlgWorkforcePage
{
public:
    using CDlgWorkforcePage::CDlgWorkforcePage;
    bool EditDatabase(CZunDBSettings& settings) override
    {
        m_offered = settings.GetServerConnection();
        if (!m_accept)
            return false;
        settings.SetServerConnection(DB_TYPE_MARIADB, L"DRIVER={MariaDB};SERVER=wfm2;", L"u", L"p", CString());
        return true;
    }
    CString m_offered;
    bool m_accept = true;
};

class WorkforcePageTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"sheet", WS_POPUP | WS_VISIBLE, CRect(20, 20, 720, 520),
                                  nullptr, 0));
        params.WfmDbSettings.UseOwnDbSettings = 0;
        params.WfmDbSettings.DbSettings.SetServerConnection(DB_TYPE_MARIADB, L"DRIVER={MariaDB};SERVER=wfm;", L"a",
                                                            L"b", CString());
        params.ExtDbSettings.UseOwnDbSettings = 1;
        params.QueryParams.m_params.SetAt(L"site", L"north");
        params.QueryParams.m_params.SetAt(L"days", L"7");
    }
    void TearDown() override
    {
        if (page != nullptr && page->GetSafeHwnd())
            page->DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    void Open()
    {
        // The page belongs to its window: DestroyWindow frees it.
        page = new ScriptedWorkforcePage(&params, IDD_ZUN_SS_WORKFORCE, &host, false);
        ASSERT_TRUE(page->Create(IDD_ZUN_SS_WORKFORCE, &host));
        page->ShowWindow(SW_SHOW);
    }
    CString Text(int id)
    {
        CString text;
        page->GetDlgItemText(id, text);
        return text;
    }
    bool Enabled(int id) { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    void Click(int id) { t::Click(page->GetDlgItem(id)->GetSafeHwnd()); }

    CWnd host;
    CZunWorkforceServerParams params;
    ScriptedWorkforcePage* page = nullptr;
};

TEST_F(WorkforcePageTest, ChangeButtonsFollowTheChecksAndKeepOnlyAcceptedEdits)
{
    Open();
    EXPECT_TRUE(Enabled(IDC_ZUN_WFM_CHANGE_DB));
    EXPECT_FALSE(Enabled(IDC_ZUN_WFM_CHANGE_EXT_DB));
    EXPECT_EQ(Text(IDC_ZUN_WFM_DB_CONNECTION), CString(L"DRIVER={MariaDB};SERVER=wfm;"));

    Click(IDC_ZUN_WFM_USE_OWN_DB);
    EXPECT_EQ(params.WfmDbSettings.UseOwnDbSettings, 1);
    EXPECT_FALSE(Enabled(IDC_ZUN_WFM_CHANGE_DB));
    EXPECT_EQ(Text(IDC_ZUN_WFM_DB_CONNECTION), CString(L"DRIVER={MariaDB};SERVER=wfm;")) << "still shown";
    Click(IDC_ZUN_WFM_USE_OWN_DB);
    Click(IDC_ZUN_WFM_USE_OWN_EXT_DB);
    EXPECT_TRUE(Enabled(IDC_ZUN_WFM_CHANGE_EXT_DB));

    page->m_accept = false;
    Click(IDC_ZUN_WFM_CHANGE_DB);
    EXPECT_EQ(page->m_offered, CString(L"DRIVER={MariaDB};SERVER=wfm;"));
    EXPECT_EQ(params.WfmDbSettings.DbSettings.GetServerConnection(), CString(L"DRIVER={MariaDB};SERVER=wfm;"));
    page->m_accept = true;
    Click(IDC_ZUN_WFM_CHANGE_EXT_DB);
    EXPECT_EQ(params.ExtDbSettings.DbSettings.GetServerConnection(), CString(L"DRIVER={MariaDB};SERVER=wfm2;"));
    EXPECT_EQ(Text(IDC_ZUN_WFM_EXT_DB_CONNECTION), CString(L"DRIVER={MariaDB};SERVER=wfm2;"));
    EXPECT_EQ(params.WfmDbSettings.DbSettings.GetServerConnection(), CString(L"DRIVER={MariaDB};SERVER=wfm;"));

    page->SetDlgItemText(IDC_ZUN_WFM_STATUS_INTERVAL, L"45");
    page->SetDlgItemText(IDC_ZUN_WFM_QUERY_TIMEOUT, L"90");
    Click(IDC_ZUN_WFM_USE_SERVER_GMT);
    ASSERT_TRUE(page->UpdateData(TRUE));
    EXPECT_EQ(params.ExtStatusCheckInterval, 45);
    EXPECT_EQ(params.QueryTimeout, 90);
    EXPECT_EQ(params.UseServerGMTOffset, 1);
}

TEST_F(WorkforcePageTest, QueryParametersAreEditedInAPopupThatSavesOnlyOnOk)
{
    Open();
    Click(IDC_ZUN_WFM_QUERY_PARAMS);
    CPopupWindowHolder* popup = page->GetQueryPopup();
    ASSERT_NE(popup, nullptr);
    CRect button, placed;
    page->GetDlgItem(IDC_ZUN_WFM_QUERY_PARAMS)->GetWindowRect(&button);
    popup->GetWindowRect(&placed);
    EXPECT_EQ(placed.left, button.left);
    EXPECT_EQ(placed.top, button.bottom + 1) << "opens below the button";
    auto& list = page->GetQueryList();
    EXPECT_EQ(list.GetParent(), popup);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"days")) << "sorted by name";
    EXPECT_EQ(list.GetItemText(1, 1), CString(L"north"));
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(popup->GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/workforce-query-parameters.png"));

    // Cancel keeps the map as it was.
    list.CListCtrl::SetItemText(0, 1, L"30");
    t::Click(popup->GetDlgItem(IDCANCEL)->GetSafeHwnd());
    EXPECT_EQ(page->GetQueryPopup(), nullptr);
    CString value;
    ASSERT_TRUE(params.QueryParams.m_params.Lookup(L"days", value));
    EXPECT_EQ(value, CString(L"7"));
    EXPECT_EQ(list.GetParent(), page) << "the list came home";

    // OK writes the rows; a later row of the same name wins, an unnamed row names nothing.
    Click(IDC_ZUN_WFM_QUERY_PARAMS);
    popup = page->GetQueryPopup();
    ASSERT_NE(popup, nullptr);
    for (const auto& [name, text] : {std::pair<const wchar_t*, const wchar_t*>{L"site", L"south"}, {L"", L"x"}}) {
        const int row = list.InsertItem(list.GetItemCount(), name);
        list.CListCtrl::SetItemText(row, 1, text);
    }
    t::Click(popup->GetDlgItem(IDOK)->GetSafeHwnd());
    EXPECT_EQ(page->GetQueryPopup(), nullptr);
    EXPECT_EQ(params.QueryParams.m_params.GetCount(), 2);
    ASSERT_TRUE(params.QueryParams.m_params.Lookup(L"site", value));
    EXPECT_EQ(value, CString(L"south"));
}

TEST_F(WorkforcePageTest, LosingTheFocusClosesThePopupAndChangesNothing)
{
    Open();
    Click(IDC_ZUN_WFM_QUERY_PARAMS);
    ASSERT_NE(page->GetQueryPopup(), nullptr);
    page->GetQueryList().CListCtrl::SetItemText(0, 1, L"99");
    t::ProcessEvents();
    page->GetDlgItem(IDC_ZUN_WFM_QUERY_TIMEOUT)->SetFocus();
    EXPECT_TRUE(t::WaitFor([&] { return page->GetQueryPopup() == nullptr; }));
    CString value;
    ASSERT_TRUE(params.QueryParams.m_params.Lookup(L"days", value));
    EXPECT_EQ(value, CString(L"7"));
    // A page that goes with its pop-up open takes the pop-up with it.
    Click(IDC_ZUN_WFM_QUERY_PARAMS);
    ASSERT_NE(page->GetQueryPopup(), nullptr);
    page->DestroyWindow();
    page = nullptr;
}

}  // namespace
