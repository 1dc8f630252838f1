// The directory profiles page: one tab per profile, new names numbered past
// the ones taken (without case), renames and removals refused for names the
// agents use or names taken, the SSL switch moving the standard ports, and
// the test bind showing its outcome without keeping the password.
#include <filesystem>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgldapprofiles.h"

namespace {

namespace t = platform::ui::testing;

class ScriptedProfiles : public CDlgLDAPProfiles
{
public:
    using CDlgLDAPProfiles::CDlgLDAPProfiles;
    CQorError Bind(const CString& user, const CString& password, const CLDAPProfile& profile) override
    {
        m_user = user;
        m_server = profile.GetLDAPServer();
        m_passwordSeen = !password.IsEmpty();
        return m_answer;
    }
    CString m_user, m_server;
    bool m_passwordSeen = false;
    CQorError m_answer;
};

class LDAPProfilesTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"sheet", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 560),
                                  nullptr, 0));
        CDlgLDAPProfiles::m_aUsedLDAPProfiles.RemoveAll();
    }
    void TearDown() override
    {
        if (page != nullptr && page->GetSafeHwnd())
            page->DestroyWindow();
        host.DestroyWindow();
        CDlgLDAPProfiles::m_aUsedLDAPProfiles.RemoveAll();
        UiTest::TearDown();
    }
    void Add(const wchar_t* name, const wchar_t* server = L"dc1.example.org", USHORT port = 389)
    {
        profiles.Add(CLDAPProfile(name, 0, server, port, L"CN=__UID__,DC=example,DC=org", CLDAPProfile::AUTH_SIMPLE));
    }
    void Open(bool readOnly = false)
    {
        // The page belongs to its window: DestroyWindow frees it.
        page = new ScriptedProfiles(profiles, IDD_ZUN_SS_LDAP_PROFILES, &host, readOnly);
        ASSERT_TRUE(page->Create(IDD_ZUN_SS_LDAP_PROFILES, &host));
        page->ShowWindow(SW_SHOW);
    }
    CString Text(int id)
    {
        CString text;
        page->GetDlgItemText(id, text);
        return text;
    }
    void Click(int id) { t::Click(page->GetDlgItem(id)->GetSafeHwnd()); }
    // Types a new profile name and leaves the edit, as a user does.
    void Rename(const wchar_t* name)
    {
        page->SetDlgItemText(IDC_ZUN_LDAP_NAME, name);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ZUN_LDAP_NAME, EN_KILLFOCUS),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(IDC_ZUN_LDAP_NAME)->GetSafeHwnd()));
    }
    void SelectTab(int index) { page->GetTabs().SelectionSet(index, true, true); }

    CWnd host;
    CLDAPProfilesArray profiles;
    ScriptedProfiles* page = nullptr;
};

TEST_F(LDAPProfilesTest, TabsFollowTheProfilesAndSwitchingSavesTheOneLeft)
{
    Add(L"north");
    Add(L"south", L"dc2.example.org");
    Open();
    auto& tabs = page->GetTabs();
    ASSERT_EQ(tabs.ItemGetCount(), 2);
    EXPECT_EQ(tabs.ItemTextGet(1), CString(L"south"));
    EXPECT_EQ(tabs.SelectionGet(), 0);
    EXPECT_EQ(Text(IDC_ZUN_LDAP_SERVER), CString(L"dc1.example.org"));
    EXPECT_EQ(Text(IDC_ZUN_LDAP_AUTH), CString(L"Simple Authentication (for AD servers requires SSL)"));

    page->SetDlgItemText(IDC_ZUN_LDAP_SERVER, L"dc9.example.org");
    SelectTab(1);
    EXPECT_EQ(profiles[0].GetLDAPServer(), CString(L"dc9.example.org")) << "the profile left was saved";
    EXPECT_EQ(Text(IDC_ZUN_LDAP_SERVER), CString(L"dc2.example.org"));

    // A port beyond 16 bits is refused, not cut, and the selection stays.
    page->SetDlgItemText(IDC_ZUN_LDAP_PORT, L"70000");
    SelectTab(0);
    EXPECT_EQ(tabs.SelectionGet(), 1);
    EXPECT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(profiles[1].GetLDAPPort(), 389);

    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    page->SetDlgItemText(IDC_ZUN_LDAP_PORT, L"389");
    EXPECT_TRUE(t::SavePng(host.GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/ldap-profiles-page.png"));
}

TEST_F(LDAPProfilesTest, NewNamesTakeTheFirstFreeNumberWithoutCase)
{
    Add(L"LDAP Profile 1");
    Add(L"ldap profile 3");
    Open();
    // The two buttons are icons with their names as tool tips.
    for (const auto& [id, tip] : {std::pair<int, std::wstring>{IDC_ZUN_LDAP_NEW, L"New"}, {IDC_ZUN_LDAP_DELETE, L"Delete"}}) {
        auto* button = static_cast<CButton*>(page->GetDlgItem(id));
        EXPECT_NE(button->GetIcon(), nullptr);
        EXPECT_EQ(t::ToolTipAt(button->m_hWnd), tip);
    }
    Click(IDC_ZUN_LDAP_NEW);
    ASSERT_EQ(profiles.GetSize(), 3);
    EXPECT_EQ(profiles[2].GetProfileName(), CString(L"LDAP Profile 2"));
    EXPECT_EQ(profiles[2].GetLDAPPort(), 389);
    EXPECT_EQ(profiles[2].GetAuthType(), CLDAPProfile::AUTH_SIMPLE);
    EXPECT_EQ(page->GetTabs().SelectionGet(), 2);
    EXPECT_EQ(Text(IDC_ZUN_LDAP_NAME), CString(L"LDAP Profile 2"));
    Click(IDC_ZUN_LDAP_NEW);
    EXPECT_EQ(profiles[3].GetProfileName(), CString(L"LDAP Profile 4"));
}

TEST_F(LDAPProfilesTest, RenamesAndRemovalsRespectTheAgentsAndTheOtherNames)
{
    Add(L"north");
    Add(L"south");
    Add(L"west");
    CDlgLDAPProfiles::m_aUsedLDAPProfiles.Add(L"NORTH");
    Open();

    Rename(L"SOUTH");
    EXPECT_EQ(profiles[0].GetProfileName(), CString(L"north")) << "another profile has that name";
    EXPECT_EQ(Text(IDC_ZUN_LDAP_NAME), CString(L"north"));
    Rename(L"east");
    EXPECT_EQ(profiles[0].GetProfileName(), CString(L"north")) << "the agents use the old name";
    // Its other fields can still be edited.
    page->SetDlgItemText(IDC_ZUN_LDAP_SERVER, L"dc5.example.org");
    ASSERT_TRUE(page->UpdateData(TRUE));
    EXPECT_EQ(profiles[0].GetLDAPServer(), CString(L"dc5.example.org"));
    Click(IDC_ZUN_LDAP_DELETE);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, std::wstring(L"Profile cannot be deleted, is used for some agents!"));
    EXPECT_EQ(profiles.GetSize(), 3);

    SelectTab(1);
    Rename(L"");
    EXPECT_EQ(profiles[1].GetProfileName(), CString(L"south")) << "an empty name is undone";
    Rename(L"east");
    EXPECT_EQ(profiles[1].GetProfileName(), CString(L"east"));
    EXPECT_EQ(page->GetTabs().ItemTextGet(1), CString(L"east"));

    // Removing the last tab selects the one before; removing the first, the new first.
    SelectTab(2);
    Click(IDC_ZUN_LDAP_DELETE);
    ASSERT_EQ(profiles.GetSize(), 2);
    EXPECT_EQ(page->GetTabs().SelectionGet(), 1);
    EXPECT_EQ(Text(IDC_ZUN_LDAP_NAME), CString(L"east"));
    CDlgLDAPProfiles::m_aUsedLDAPProfiles.RemoveAll();
    SelectTab(0);
    Click(IDC_ZUN_LDAP_DELETE);
    ASSERT_EQ(profiles.GetSize(), 1);
    EXPECT_EQ(page->GetTabs().SelectionGet(), 0);
    EXPECT_EQ(Text(IDC_ZUN_LDAP_NAME), CString(L"east"));
    Click(IDC_ZUN_LDAP_DELETE);
    EXPECT_EQ(profiles.GetSize(), 0);
    EXPECT_FALSE(page->GetDlgItem(IDC_ZUN_LDAP_NAME)->IsWindowEnabled());
    EXPECT_FALSE(page->GetDlgItem(IDC_ZUN_LDAP_TEST_BIND)->IsWindowEnabled());
    EXPECT_TRUE(page->UpdateData(TRUE)) << "with no profile the exchange touches none";
}

TEST_F(LDAPProfilesTest, TheSSLSwitchMovesOnlyTheStandardPorts)
{
    struct Case {
        USHORT port;
        bool sslAfter;
        USHORT expected;
    };
    for (const Case& c : {Case{389, true, 636}, Case{1389, true, 1389}, Case{636, false, 389}, Case{390, false, 390}}) {
        profiles.RemoveAll();
        Add(L"north", L"dc1", c.port);
        profiles[0].SetUseSSL(c.sslAfter ? 0 : 1);
        Open();
        Click(IDC_ZUN_LDAP_SSL);
        EXPECT_EQ(profiles[0].GetUseSSL() != 0, c.sslAfter);
        EXPECT_EQ(profiles[0].GetLDAPPort(), c.expected) << c.port;
        EXPECT_EQ(Text(IDC_ZUN_LDAP_PORT), CString(std::to_wstring(c.expected).c_str()));
        page->DestroyWindow();
        page = nullptr;
    }
}

TEST_F(LDAPProfilesTest, TheTestBindShowsItsOutcome)
{
    Add(L"north");
    Open();
    page->SetDlgItemText(IDC_ZUN_LDAP_TEST_USER, L"ann");
    page->SetDlgItemText(IDC_ZUN_LDAP_TEST_PASSWORD, L"s3cret");
    page->SetDlgItemText(IDC_ZUN_LDAP_SERVER, L"dc7.example.org");
    Click(IDC_ZUN_LDAP_TEST_BIND);
    EXPECT_EQ(page->m_user, CString(L"ann"));
    EXPECT_TRUE(page->m_passwordSeen);
    EXPECT_EQ(page->m_server, CString(L"dc7.example.org")) << "the controls are saved first";
    EXPECT_EQ(Text(IDC_ZUN_LDAP_TEST_RESULT), CString(L"LDAPBind OK!"));
    page->m_answer = CQorError(static_cast<LONG>(0x80070005));
    Click(IDC_ZUN_LDAP_TEST_BIND);
    EXPECT_FALSE(Text(IDC_ZUN_LDAP_TEST_RESULT).IsEmpty());
    EXPECT_NE(Text(IDC_ZUN_LDAP_TEST_RESULT), CString(L"LDAPBind OK!"));
}

TEST_F(LDAPProfilesTest, AReadOnlyPageEnablesNothing)
{
    Add(L"north");
    Open(true);
    for (int id : {IDC_ZUN_LDAP_NAME, IDC_ZUN_LDAP_NEW, IDC_ZUN_LDAP_DELETE, IDC_ZUN_LDAP_TEST_BIND, IDC_ZUN_LDAP_AUTH})
        EXPECT_FALSE(page->GetDlgItem(id)->IsWindowEnabled()) << id;
}

}  // namespace
