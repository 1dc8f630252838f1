// The VoIP supervisor log-on over the centre database: who may log on (name
// and PIN, a hashed or a plain-text PIN, the rights class granting
// supervision, deleted agents, quotes), the domain row, empty fields, and
// three failures ending the window.
#include "platform/odbc/database.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgvoipsupervisorlogon.h"
#include "sharedcore/entities/agentsettings.h"
#include "sharedcore/framework/appdbsettings.h"
#include "testsupport/centredatabase.h"

namespace {

namespace t = platform::ui::testing;

class CentreApp : public CQorAppCommon
{
public:
    CentreApp() : CQorAppCommon(L"VoIPSupervisorLogonTest") {}
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
};

CString Quoted(const CString& text)
{
    CString q(text);
    q.Replace(L"'", L"''");
    return L"'" + q + L"'";
}

class VoIPSupervisorLogonTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        QOR_REQUIRE_CENTRE_DB(connect);
        m_app = std::make_unique<CentreApp>();
        m_app->SetServerConnection(DB_TYPE_MARIADB, connect, L"root", L"", L"");
        ASSERT_TRUE(m_db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
        Clean();
        m_db.ExecuteSQL(L"INSERT INTO SupervisorRightsClasses2 (RightsClassID, PropId, PropValue) VALUES "
                        L"(901, 1, 1), (902, 1, 0), (902, 2, 1)");
        const CString hash = AGENT_SETTINGS::HashPasswordW(L"s3cret");
        m_hashLength = hash.GetLength();
        const CString hashLike(L'a', m_hashLength);
        struct Agent {
            int id;
            const wchar_t* name;
            CString pin;
            int rights;
            int deleted;
        } agents[] = {
            {9001, L"VSUP", hash, 901, 0},            // hashed PIN, may supervise
            {9002, L"VPLAIN", L"o'k", 901, 0},        // PIN still in plain text
            {9003, L"VNORIGHT", hash, 902, 0},        // rights class without supervision
            {9004, L"VGONE", hash, 901, 1},           // deleted
            {9005, L"O'NEIL", hash, 901, 0},          // a quote in the name
            {9006, L"VLONG", hashLike, 901, 0},       // a plain PIN as long as a hash
        };
        for (const Agent& a : agents) {
            CString sql;
            sql.Format(L"INSERT INTO Agents (AgentID, AgentName, AgentPin, IsDeleted, SupervisorRights) VALUES "
                       L"(%d, %s, %s, %d, %d)",
                       a.id, Quoted(a.name).GetString(), Quoted(a.pin).GetString(), a.deleted, a.rights);
            m_db.ExecuteSQL(sql.GetString());
        }
    }
    void TearDown() override
    {
        if (m_db.IsOpen())
            Clean();
        m_app.reset();
        UiTest::TearDown();
    }
    void Clean()
    {
        m_db.ExecuteSQL(L"DELETE FROM Agents WHERE AgentID BETWEEN 9001 AND 9099");
        m_db.ExecuteSQL(L"DELETE FROM SupervisorRightsClasses2 WHERE RightsClassID IN (901, 902)");
    }

    // Types name and password, presses OK, and ends the window with Cancel
    // when OK was refused (a message says so); the dialog's result.
    INT_PTR TryOnce(const wchar_t* name, const wchar_t* password)
    {
        CDlgVoIPSupervisorLogon dialog(m_directory, nullptr);
        t::OnNextModal([&](CWnd* d) {
            d->GetDlgItem(IDC_ZUN_LOGIN_NAME)->SetFocus();
            t::TypeText(name);
            d->GetDlgItem(IDC_ZUN_LOGIN_PASSWORD)->SetFocus();
            t::TypeText(password);
            t::Click(d->GetDlgItem(IDOK)->m_hWnd);
            t::ProcessEvents();
            if (!messageBoxes.empty())
                t::Click(d->GetDlgItem(IDCANCEL)->m_hWnd);
        });
        return dialog.DoModal();
    }

    std::unique_ptr<CentreApp> m_app;
    CDatabase m_db;
    CSystemSettingsAD m_directory;
    int m_hashLength = 0;
};

TEST_F(VoIPSupervisorLogonTest, OnlyASupervisorWithTheRightPinLogsOn)
{
    struct Case {
        const wchar_t* name;
        CString password;
        bool accepted;
        const char* why;
    } cases[] = {
        {L"VSUP", L"s3cret", true, "hashed PIN"},
        {L"vsup", L"s3cret", true, "names compare in upper case"},
        {L"VSUP", L"wrong", false, "wrong password"},
        {L"VPLAIN", L"o'k", true, "plain-text PIN, quote included"},
        {L"VNORIGHT", L"s3cret", false, "rights class without supervision"},
        {L"VGONE", L"s3cret", false, "deleted agent"},
        {L"O'NEIL", L"s3cret", true, "a quote in the name"},
        {L"VSUP", L"' OR '1'='1", false, "a quote cannot change the query"},
        {L"NOBODY", L"s3cret", false, "unknown name"},
    };
    for (const Case& c : cases) {
        messageBoxes.clear();
        const INT_PTR result = TryOnce(c.name, c.password);
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL) << c.why;
        if (!c.accepted) {
            ASSERT_EQ(messageBoxes.size(), 1u) << c.why << ": " << CStringA(messageBoxes[0].text.c_str()).GetString();
            EXPECT_EQ(messageBoxes[0].text, L"Login as Supervisor failed!\nPlease provide a valid user name and password.");
        } else {
            EXPECT_TRUE(messageBoxes.empty()) << c.why;
        }
    }
    // A typed text as long as a hash is only ever compared as a hash.
    messageBoxes.clear();
    EXPECT_EQ(TryOnce(L"VLONG", CString(L'a', m_hashLength)), IDCANCEL);
}

TEST_F(VoIPSupervisorLogonTest, EmptyFieldsAreNotCountedAndTheThirdFailureEndsWithCancel)
{
    CDlgVoIPSupervisorLogon dialog(m_directory, nullptr);
    t::OnNextModal([&](CWnd* d) {
        t::Click(d->GetDlgItem(IDOK)->m_hWnd);  // nothing typed
        ASSERT_EQ(messageBoxes.size(), 1u);
        EXPECT_EQ(messageBoxes[0].text, L"Please fill in the Supervisor name and the password!");
        EXPECT_EQ(messageBoxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
        EXPECT_EQ(dialog.GetFailedAttempts(), 0);
        d->GetDlgItem(IDC_ZUN_LOGIN_NAME)->SetFocus();
        t::TypeText(L"VSUP");
        for (int attempt = 1; attempt <= 3; ++attempt) {
            d->GetDlgItem(IDC_ZUN_LOGIN_PASSWORD)->SetFocus();
            t::TypeText(L"nope");
            t::Click(d->GetDlgItem(IDOK)->m_hWnd);
            t::ProcessEvents();
            CString typed;
            if (attempt < 3) {
                d->GetDlgItem(IDC_ZUN_LOGIN_PASSWORD)->GetWindowText(typed);
                EXPECT_TRUE(typed.IsEmpty()) << "the typed password is wiped after each check";
                EXPECT_EQ(dialog.GetFailedAttempts(), attempt);
            }
        }
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(messageBoxes.size(), 5u);
    EXPECT_EQ(messageBoxes[3].text, L"Login as Supervisor failed!\nPlease provide a valid user name and password.");
    EXPECT_EQ(messageBoxes[4].text, L"Maximum number of trials reached! Please contact your administrator");
}

TEST_F(VoIPSupervisorLogonTest, WithoutActiveDirectoryTheDomainRowIsHiddenEvenWithProfiles)
{
    CLDAPProfile profile;
    profile.SetProfileName(L"CORP");
    m_directory.m_arrLDAPProfiles.Add(profile);
    for (int useDirectory : {0, 1}) {
        m_directory.SetUsesActiveDirectory(useDirectory != 0);
        CDlgVoIPSupervisorLogon dialog(m_directory, nullptr);
        t::OnNextModal([&](CWnd* d) {
            EXPECT_EQ(d->GetDlgItem(IDC_ZUN_LOGIN_DOMAIN)->IsWindowVisible() != FALSE, useDirectory != 0);
            EXPECT_EQ(d->GetDlgItem(IDC_ZUN_LOGIN_DOMAIN_LABEL)->IsWindowVisible() != FALSE, useDirectory != 0);
            auto* combo = static_cast<CComboBox*>(d->GetDlgItem(IDC_ZUN_LOGIN_DOMAIN));
            if (useDirectory) {
                EXPECT_GE(combo->FindStringExact(-1, L"CORP"), 0) << "the profiles are offered";
            }
            t::Click(d->GetDlgItem(IDCANCEL)->m_hWnd);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

TEST(VoIPSupervisorQuery, DirectoryUsersSkipThePinAndEveryValueIsBound)
{
    const CSupervisorCredentialQuery directory = QorBuildSupervisorCredentialQuery(L"ann@corp", L"x'y", true);
    EXPECT_EQ(directory.m_params.size(), 1u);
    EXPECT_EQ(directory.m_sql.Find(L"AgentPin"), -1);
    EXPECT_EQ(directory.m_sql.Find(L"corp"), -1) << "values are parameters, never text of the statement";

    const CString hash = AGENT_SETTINGS::HashPasswordW(L"pw");
    const CSupervisorCredentialQuery plain = QorBuildSupervisorCredentialQuery(L"ann", L"pw", false);
    EXPECT_EQ(plain.m_params.size(), 3u) << "the hash or the typed text";
    const CSupervisorCredentialQuery hashLong = QorBuildSupervisorCredentialQuery(L"ann", CString(L'z', hash.GetLength()), false);
    EXPECT_EQ(hashLong.m_params.size(), 2u) << "only the hash";
}

}  // namespace
