// The agent log-on window: one window at most, initial focus, the domain row
// only with a directory, characters refused in the agent name, deleted
// pauses never listed, the pause list waiting for the server's answer, what
// OK and Cancel hand on, and the ini keeping name, extension and domain but
// never the password.
#include <fstream>
#include <sstream>

#include <QTimer>

#include "baselib/sysinfo/appversion.h"
#include "platform/ui/app.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgagentlogin.h"
#include "sharedcore/framework/zunappinterface.h"

namespace {

namespace t = platform::ui::testing;

class LogonApp : public CWinApp, public CZunAppInterface
{
public:
    LogonApp() : CWinApp(L"agent login tests") {}
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
    int GetAgentID() override { return -1; }
    bool SendPauseListRequest(CString user) override
    {
        m_requests.push_back(user);
        if (m_answer) {
            // The answer comes later, through the message loop.
            m_events->insertEvent(CEventType(30, L"Training", false));
            QTimer::singleShot(20, [] { CDlgAgentLogin::OnReceivedPauseList(); });
        }
        return m_send;
    }
    void OnLoginDialogOK(const CAgentLoginData& data) override { m_confirmed.push_back(data); }
    std::vector<CString> m_requests;
    std::vector<CAgentLoginData> m_confirmed;
    bool m_send = true;
    bool m_answer = true;
    CEventTypeArray* m_events = nullptr;
};

class AgentLoginTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        events.insertEvent(CEventType(10, L"Lunch", false));
        events.insertEvent(CEventType(11, L"Gone", true));
        events.insertEvent(CEventType(12, L"Coffee", false));
        app.m_events = &events;
    }
    void TearDown() override
    {
        if (CDlgAgentLogin* open = CDlgAgentLogin::GetOpenDialog())
            open->DestroyWindow();
        UiTest::TearDown();
    }
    CDlgAgentLogin& Open(const CAgentLoginData& data)
    {
        CDlgAgentLogin::ShowLoginDialog(directory, events, data, nullptr);
        return *CDlgAgentLogin::GetOpenDialog();
    }
    static CComboBox* Pauses(CWnd& d) { return static_cast<CComboBox*>(d.GetDlgItem(IDC_ZUN_LOGIN_PAUSE)); }
    LogonApp app;
    CSystemSettingsAD directory;
    CEventTypeArray events;
};

TEST_F(AgentLoginTest, OneWindowAtMostAndTheStoredNameMovesTheFocusToThePassword)
{
    CAgentLoginData first;
    first.m_strAgentName = L"AG01";
    CDlgAgentLogin& dialog = Open(first);
    CAgentLoginData second;
    second.m_strAgentName = L"AG02";
    CDlgAgentLogin::ShowLoginDialog(directory, events, second, nullptr);
    EXPECT_EQ(CDlgAgentLogin::GetOpenDialog(), &dialog);
    CString name;
    dialog.GetDlgItemText(IDC_ZUN_LOGIN_NAME, name);
    EXPECT_EQ(name, CString(L"AG01"));
    EXPECT_EQ(::GetFocus(), dialog.GetDlgItem(IDC_ZUN_LOGIN_PASSWORD)->m_hWnd);
    // Without a directory the domain row is hidden.
    EXPECT_FALSE(dialog.GetDlgItem(IDC_ZUN_LOGIN_DOMAIN)->IsWindowVisible());
    EXPECT_FALSE(dialog.GetDlgItem(IDC_ZUN_LOGIN_DOMAIN_LABEL)->IsWindowVisible());
}

TEST_F(AgentLoginTest, TheAgentNameRefusesSeparatorsAndFileNameCharacters)
{
    CDlgAgentLogin& dialog = Open(CAgentLoginData());
    CWnd* name = dialog.GetDlgItem(IDC_ZUN_LOGIN_NAME);
    name->SetFocus();
    t::TypeText(L"ab;c@d/e*f");
    CString typed;
    name->GetWindowText(typed);
    EXPECT_EQ(typed.Find(L';'), -1);
    EXPECT_EQ(typed.Find(L'@'), -1);
    EXPECT_EQ(typed.Find(L'/'), -1);
    EXPECT_EQ(typed.Left(2), CString(L"ab"));
}

TEST_F(AgentLoginTest, DeletedPausesAreNeverListedAndTheListWaitsForTheServersAnswer)
{
    CAgentLoginData data;
    data.m_strAgentName = L"AG01";
    directory.m_arrLDAPProfiles.Add(CLDAPProfile());
    directory.m_arrLDAPProfiles[0].SetProfileName(L"corp");
    CDlgAgentLogin& dialog = Open(data);
    EXPECT_TRUE(dialog.GetDlgItem(IDC_ZUN_LOGIN_DOMAIN)->IsWindowVisible());
    ASSERT_EQ(Pauses(dialog)->GetCount(), 2);
    dialog.SetDlgItemText(IDC_ZUN_LOGIN_DOMAIN, L"corp");
    dialog.OnPauseListDropDown();
    EXPECT_EQ(app.m_requests, std::vector<CString>{L"AG01@corp"});
    EXPECT_EQ(Pauses(dialog)->GetCount(), 3) << "refilled with the pause the answer brought";
    // No answer within the wait: the list stays as it was.
    app.m_answer = false;
    CDlgAgentLogin::s_dwPauseWaitMs = 200;
    events.insertEvent(CEventType(31, L"Meeting", false));
    dialog.OnPauseListDropDown();
    EXPECT_EQ(Pauses(dialog)->GetCount(), 3);
    CDlgAgentLogin::s_dwPauseWaitMs = 5000;
}

TEST_F(AgentLoginTest, OkNeedsANameAndAPasswordAndHandsOnTrimmedData)
{
    CDlgAgentLogin& dialog = Open(CAgentLoginData());
    dialog.SetDlgItemText(IDC_ZUN_LOGIN_NAME, L"   ");
    dialog.SetDlgItemText(IDC_ZUN_LOGIN_PASSWORD, L"secret");
    dialog.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(CDlgAgentLogin::GetOpenDialog(), &dialog);
    EXPECT_EQ(::GetFocus(), dialog.GetDlgItem(IDC_ZUN_LOGIN_NAME)->m_hWnd);
    dialog.SetDlgItemText(IDC_ZUN_LOGIN_NAME, L" AG07 ");
    dialog.SetDlgItemText(IDC_ZUN_LOGIN_PASSWORD, L"");
    dialog.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(::GetFocus(), dialog.GetDlgItem(IDC_ZUN_LOGIN_PASSWORD)->m_hWnd);
    dialog.SetDlgItemText(IDC_ZUN_LOGIN_PASSWORD, L"  ");
    dialog.SetDlgItemText(IDC_ZUN_LOGIN_EXTENSION, L" 2001 ");
    Pauses(dialog)->SetCurSel(-1);
    dialog.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(CDlgAgentLogin::GetOpenDialog(), nullptr);
    ASSERT_EQ(app.m_confirmed.size(), 1u);
    const CAgentLoginData& confirmed = app.m_confirmed[0];
    EXPECT_EQ(confirmed.m_strAgentName, CString(L"AG07"));
    EXPECT_EQ(confirmed.m_strPassword, CString(L"  ")) << "a password of spaces is taken as typed";
    EXPECT_EQ(confirmed.m_strExtension, CString(L"2001"));
    EXPECT_TRUE(confirmed.m_strDomain.IsEmpty());
    EXPECT_EQ(confirmed.m_nLogonPause, 0);

    // Cancel tells nobody.
    Open(CAgentLoginData()).SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(CDlgAgentLogin::GetOpenDialog(), nullptr);
    EXPECT_EQ(app.m_confirmed.size(), 1u);
}

TEST_F(AgentLoginTest, TheIniKeepsNameExtensionAndDomainButNeverThePassword)
{
    CAgentLoginData data;
    data.m_strAgentName = L"AG09";
    data.m_strExtension = L"2009";
    data.m_strDomain = L"corp";
    data.m_strPassword = L"TopSecret123";
    data.SaveData();
    CAgentLoginData read;
    read.m_strExtension = L"keep";
    read.LoadData();
    EXPECT_EQ(read.m_strAgentName, CString(L"AG09"));
    EXPECT_EQ(read.m_strExtension, CString(L"keep")) << "only empty fields are read";
    EXPECT_EQ(read.m_strDomain, CString(L"corp"));
    std::ifstream ini(CStringA(CCurrentAppVersion::GetInstance().GetIniFullPath()).GetString(), std::ios::binary);
    std::stringstream bytes;
    bytes << ini.rdbuf();
    const std::string content = bytes.str();
    EXPECT_EQ(content.find("TopSecret"), std::string::npos);
    std::string wide;
    for (char c : std::string("TopSecret")) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    EXPECT_EQ(content.find(wide), std::string::npos);
    data.WipePassword();
    EXPECT_TRUE(data.m_strPassword.IsEmpty());
}

}  // namespace
