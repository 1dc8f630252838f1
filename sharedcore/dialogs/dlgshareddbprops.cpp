#include "sharedcore/dialogs/dlgshareddbprops.h"

#include "baselib/sysinfo/appversion.h"
#include "platform/odbc/database.h"
#include "platform/ui/msgmap.h"
#include "platform/uiservice.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

// An ODBC value in braces, a closing brace doubled, so that no character of
// it can end the value or start another keyword.
CString Braced(const CString& value)
{
    CString escaped = value;
    escaped.Replace(L"}", L"}}");
    return L"{" + escaped + L"}";
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSharedDbProps, CExtNCW<CQorResizableDialog>)
    ON_CBN_SELCHANGE(IDC_ZUN_DB_TYPE, &CDlgSharedDbProps::OnCbnSelchangeComboSelectdatabase)
    ON_EN_CHANGE(IDC_ZUN_DB_DRIVER, &CDlgSharedDbProps::OnEditChange)
    ON_EN_CHANGE(IDC_ZUN_DB_UID, &CDlgSharedDbProps::OnEditChange)
    ON_EN_CHANGE(IDC_ZUN_DB_PASSWORD, &CDlgSharedDbProps::OnEditChange)
END_MESSAGE_MAP()

CDlgSharedDbProps::CDlgSharedDbProps(CZunDBSettings settings, CWnd* parent, int writeToIni)
    : CExtNCW<CQorResizableDialog>(IDD_ZUN_DB_PROPS, parent), m_settings(std::move(settings)), m_nWriteToIni(writeToIni)
{
}

ENUM_DB_TYPES CDlgSharedDbProps::GetSelectedDBType() const
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ZUN_DB_TYPE));
    if (combo == nullptr || combo->GetCurSel() < 0)
        return m_settings.GetDBType();
    return static_cast<ENUM_DB_TYPES>(combo->GetItemData(combo->GetCurSel()));
}

BOOL CDlgSharedDbProps::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ZUN_DB_TYPE));
    // MariaDB is the centre database here, beside the two of the original.
    for (ENUM_DB_TYPES type : {DB_TYPE_MSSQL, DB_TYPE_ORACLE, DB_TYPE_MARIADB})
        combo->SetItemData(combo->AddString(GetDataBaseFromType(type)), static_cast<DWORD_PTR>(type));
    combo->EnableWindow(TRUE);
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<ENUM_DB_TYPES>(combo->GetItemData(i)) == m_settings.GetDBType())
            combo->SetCurSel(i);
    const CString connection = m_settings.GetServerConnection();
    SetDlgItemText(IDC_ZUN_DB_DRIVER,
                   connection.IsEmpty() ? CZunDBSettings::GetDefaultConnectionString(m_settings.GetDBType()) : connection);
    CString user, password;
    m_settings.GetServerCredentials(user, password);
    SetDlgItemText(IDC_ZUN_DB_UID, user);
    SetDlgItemText(IDC_ZUN_DB_PASSWORD, kPasswordPlaceholder);
    m_nInitialised = 1;
    m_nModified = 0;
    return TRUE;
}

void CDlgSharedDbProps::OnCbnSelchangeComboSelectdatabase()
{
    SetDlgItemText(IDC_ZUN_DB_DRIVER, CZunDBSettings::GetDefaultConnectionString(GetSelectedDBType()));
    m_nModified = 1;
}

void CDlgSharedDbProps::OnEditChange()
{
    if (m_nInitialised)
        m_nModified = 1;
}

CString CDlgSharedDbProps::TestConnectionString(const CString& driver, const CString& user, const CString& password)
{
    CString text = driver;
    CZunDBSettings::DeleteEmbeddedUIDPWD(text);
    CZunDBSettings::EnsureSemicolonEnd(text);
    return text + L"UID=" + Braced(user) + L";PWD=" + Braced(password) + L";";
}

bool CDlgSharedDbProps::CanConnect(const CString& connection, CString& error)
{
    CDatabase database;
    try {
        database.OpenEx(connection, CDatabase::noOdbcDialog);
        database.Close();
        return true;
    } catch (CDBException* e) {
        error = e->m_strError;
        e->Delete();
        return false;
    }
}

void CDlgSharedDbProps::OnOK()
{
    CString driver, user, password;
    GetDlgItemText(IDC_ZUN_DB_DRIVER, driver);
    GetDlgItemText(IDC_ZUN_DB_UID, user);
    GetDlgItemText(IDC_ZUN_DB_PASSWORD, password);
    if (password.CompareNoCase(kPasswordPlaceholder) == 0) {
        CString storedUser;
        m_settings.GetServerCredentials(storedUser, password);
    }
    CString error;
    if (!CanConnect(TestConnectionString(driver, user, password), error)) {
        AfxMessageBox(error.IsEmpty() ? CString(L"The database connection failed.") : error, MB_OK | MB_ICONERROR);
        GetSharedCoreLog().LogDirect(L"CDlgSharedDbProps::OnOK", 2, L"The test connection failed.");
        return;
    }
    CString connection = driver;
    CZunDBSettings::DeleteEmbeddedUIDPWD(connection);
    m_settings.SetServerConnection(GetSelectedDBType(), connection, user, password, CString());
    if (m_nWriteToIni)
        m_settings.SaveToIni(CCurrentAppVersion::GetInstance().GetIniFullPath(), L"DATABASEFMT");
    EndDialog(IDOK);
}
