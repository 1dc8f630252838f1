// The database properties dialog: templates per type, the stored password
// standing behind its placeholder, the test connection built from the
// driver text and the two edits (values brace-quoted), a failed test keeping
// the dialog open, and a real test connection to MariaDB.
#include "testsupport/testdatabases.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgshareddbprops.h"

namespace {

namespace t = platform::ui::testing;

class RecordingDbProps : public CDlgSharedDbProps
{
public:
    using CDlgSharedDbProps::CDlgSharedDbProps;
    bool CanConnect(const CString& connection, CString& error) override
    {
        m_tested.push_back(connection);
        if (!m_accept)
            error = L"Access denied";
        return m_accept;
    }
    std::vector<CString> m_tested;
    bool m_accept = true;
};

CZunDBSettings Stored()
{
    CZunDBSettings s;
    s.SetServerConnection(DB_TYPE_MSSQL, CString(), L"dnc", L"st;ored}pw", CString());
    return s;
}

class DbPropsTest : public UiTest {};

TEST_F(DbPropsTest, TheTestStringReplacesTheDriversOwnCredentialsAndQuotesTheValues)
{
    EXPECT_EQ(CDlgSharedDbProps::TestConnectionString(L"DRIVER={X};UID=a;PWD=b;SERVER=s", L"u", L"p;w}"),
              CString(L"DRIVER={X};SERVER=s;UID={u};PWD={p;w}}};"));
    EXPECT_EQ(CDlgSharedDbProps::TestConnectionString(L"DSN=centre", L"u", L""), CString(L"DSN=centre;UID={u};PWD={};"));
}

TEST_F(DbPropsTest, TemplatesPlaceholderAndAFailedTestThatKeepsTheDialogOpen)
{
    RecordingDbProps dialog(Stored(), nullptr, 0);
    t::OnNextModal([&](CWnd* d) {
        CString text;
        d->GetDlgItemText(IDC_ZUN_DB_DRIVER, text);
        EXPECT_EQ(text, CString(L"DRIVER={SQL Server};SERVER=__SERVER_ID__;DATABASE=__DATABASE__;"));
        d->GetDlgItemText(IDC_ZUN_DB_PASSWORD, text);
        EXPECT_EQ(text, CString(CDlgSharedDbProps::kPasswordPlaceholder)) << "the stored password is never shown";
        // The type change puts the new type's template in place.
        auto* type = static_cast<CComboBox*>(d->GetDlgItem(IDC_ZUN_DB_TYPE));
        for (int i = 0; i < type->GetCount(); ++i)
            if (type->GetItemData(i) == static_cast<DWORD_PTR>(DB_TYPE_MARIADB))
                type->SetCurSel(i);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ZUN_DB_TYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(type->m_hWnd));
        d->GetDlgItemText(IDC_ZUN_DB_DRIVER, text);
        EXPECT_EQ(text, CZunDBSettings::GetDefaultConnectionString(DB_TYPE_MARIADB));
        d->SetDlgItemText(IDC_ZUN_DB_DRIVER, L"DRIVER={MariaDB};SERVER=db1;UID=old;PWD=old");
        dialog.m_accept = false;
        t::Click(d->GetDlgItem(IDOK)->m_hWnd);
        ASSERT_TRUE(::IsWindow(d->m_hWnd));
        dialog.m_accept = true;
        t::Click(d->GetDlgItem(IDOK)->m_hWnd);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(dialog.m_tested.size(), 2u);
    EXPECT_EQ(dialog.m_tested[1], CString(L"DRIVER={MariaDB};SERVER=db1;UID={dnc};PWD={st;ored}}pw};"))
        << "the untouched placeholder stands for the stored password";
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"Access denied");
    const CZunDBSettings saved = dialog.GetDBSettings();
    EXPECT_EQ(saved.GetDBType(), DB_TYPE_MARIADB);
    EXPECT_EQ(saved.GetServerConnection(), CString(L"DRIVER={MariaDB};SERVER=db1;"));
    CString user, password;
    saved.GetServerCredentials(user, password);
    EXPECT_EQ(user, CString(L"dnc"));
    EXPECT_EQ(password, CString(L"st;ored}pw"));
}

TEST_F(DbPropsTest, ARealTestConnectionSucceedsOrSaysWhy)
{
    QOR_REQUIRE_MARIADB(connect);
    CDlgSharedDbProps dialog(CZunDBSettings(), nullptr, 0);
    CString error;
    CString good = connect;
    EXPECT_TRUE(dialog.CanConnect(good, error)) << CStringA(error).GetString();
    // Nothing listens on port 1.
    EXPECT_FALSE(dialog.CanConnect(
        CDlgSharedDbProps::TestConnectionString(L"DRIVER={MariaDB};SERVER=127.0.0.1;PORT=1", L"nobody", L"wrong"), error));
    EXPECT_FALSE(error.IsEmpty());
}

}  // namespace
