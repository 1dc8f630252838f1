#include "sharedcore/dialogs/dlgvoipsupervisorlogon.h"

#include "baselib/runtime/basiclogline.h"
#include "baselib/security/ldapprofile.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dlgchangepassword.h"
#include "sharedcore/dialogs/logonhelpers.h"
#include "sharedcore/entities/agentsettings.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunutils.h"

namespace {

const wchar_t kSource[] = L"CDlgVoIPSupervisorLogon::ValidateCredentials";

const wchar_t kSelectSupervisor[] =
    L"SELECT AgentID, AgentGroup, SupervisorRightsClasses2.RightsClassID FROM agents LEFT JOIN "
    L"SupervisorRightsClasses2 ON (Agents.SupervisorRights=SupervisorRightsClasses2.RightsClassID) and propid = 1 "
    L"and propvalue = 1 WHERE {fn UCASE(AgentName)} = ? AND IsDeleted = 0";

CQorDBVariantPtr Text(const CString& value)
{
    return CQorDBVariantPtr(new CQorDBVariant(value));
}

void Log(DWORD level, const CString& text)
{
    GetSharedCoreLog().LogDirect(kSource, level, text);
}

}  // namespace

CSupervisorCredentialQuery QorBuildSupervisorCredentialQuery(const CString& user, const CString& password,
                                                             bool directoryUser)
{
    CString upper(user);
    upper.MakeUpper();
    CSupervisorCredentialQuery query;
    query.m_sql = kSelectSupervisor;
    query.m_params.push_back(Text(upper));
    if (directoryUser)
        return query;
    // A typed text as long as a hash is never taken for a plain-text PIN.
    const CString hash = AGENT_SETTINGS::HashPasswordW(password);
    const int hashLength = CString(AGENT_SETTINGS::HashPassword(L"sample")).GetLength();
    if (password.GetLength() == hashLength) {
        query.m_sql += L" AND AgentPin = ?";
        query.m_params.push_back(Text(hash));
    } else {
        query.m_sql += L" AND AgentPin in (?,?)";
        query.m_params.push_back(Text(hash));
        query.m_params.push_back(Text(password));
    }
    return query;
}

BEGIN_MESSAGE_MAP(CDlgVoIPSupervisorLogon, CExtNCW<CQorResizableDialog>)
END_MESSAGE_MAP()

CDlgVoIPSupervisorLogon::CDlgVoIPSupervisorLogon(CSystemSettingsAD& directory, CWnd* parent)
    : CExtNCW<CQorResizableDialog>(IDD_ZUN_VOIP_SUPERVISOR_LOGON, parent), m_directory(directory)
{
}

CDlgVoIPSupervisorLogon::~CDlgVoIPSupervisorLogon()
{
    QorWipeString(m_strPassword);
}

void CDlgVoIPSupervisorLogon::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_LOGIN_NAME, m_editName);
    DDX_Control(pDX, IDC_ZUN_LOGIN_DOMAIN, m_comboDomain);
    DDX_Text(pDX, IDC_ZUN_LOGIN_NAME, m_strUserName);
    DDX_Text(pDX, IDC_ZUN_LOGIN_PASSWORD, m_strPassword);
    DDX_CBString(pDX, IDC_ZUN_LOGIN_DOMAIN, m_strDomain);
}

BOOL CDlgVoIPSupervisorLogon::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    if (m_directory.GetUsesActiveDirectory()) {
        const CString domain = QorComputerDnsDomain();
        if (!domain.IsEmpty())
            m_comboDomain.AddString(domain);
        const CLDAPProfilesArray& profiles = m_directory.GetLDAPProfiles();
        for (int i = 0; i < profiles.GetSize(); ++i)
            m_comboDomain.AddString(profiles[i].GetProfileName());
    } else {
        m_strDomain.Empty();
        m_comboDomain.SetWindowText(L"");
        for (int id : {IDC_ZUN_LOGIN_DOMAIN_LABEL, IDC_ZUN_LOGIN_DOMAIN})
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(SW_HIDE);
    }
    QorSetupAgentNameEdit(m_editName);
    return TRUE;
}

void CDlgVoIPSupervisorLogon::WipeTyped()
{
    QorWipeString(m_strPassword);
    if (CWnd* password = GetDlgItem(IDC_ZUN_LOGIN_PASSWORD))
        password->SetWindowText(L"");
}

void CDlgVoIPSupervisorLogon::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_strUserName.IsEmpty() || m_strPassword.IsEmpty()) {
        AfxMessageBox(LoadSharedCoreString(IDS_ZUN_VOIP_LOGON_EMPTY, L"Please fill in the Supervisor name and the password!"),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    const int valid = ValidateCredentials();
    // The typed password is not kept past its check, whatever the outcome.
    WipeTyped();
    if (valid) {
        CExtNCW<CQorResizableDialog>::OnOK();
        return;
    }
    AfxMessageBox(LoadSharedCoreString(IDS_ZUN_VOIP_LOGON_FAILED,
                                       L"Login as Supervisor failed!\nPlease provide a valid user name and password."),
                  MB_OK | MB_ICONERROR);
    if (++m_nFailedAttempts >= kMaxAttempts) {
        AfxMessageBox(LoadSharedCoreString(IDS_ZUN_VOIP_LOGON_TOO_MANY,
                                           L"Maximum number of trials reached! Please contact your administrator"),
                      MB_OK | MB_ICONERROR);
        EndDialog(IDCANCEL);
    }
}

void CDlgVoIPSupervisorLogon::OnCancel()
{
    WipeTyped();
    CExtNCW<CQorResizableDialog>::OnCancel();
}

int CDlgVoIPSupervisorLogon::ValidateCredentials()
{
    const CString user = m_strDomain.IsEmpty() ? m_strUserName : CZunUtils::ComputeADUserName(m_strUserName, m_strDomain);
    int directoryUser = 0;
    const CQorError checked =
        ValidateUserCredential(m_directory.GetLDAPProfiles(), user, m_strPassword, directoryUser, &GetSharedCoreLog());
    if (checked.IsFailed()) {
        CString text;
        text.Format(L"Validate Active Directory user %s failed: %s", user.GetString(), checked.GetDisplayName().GetString());
        Log(LOG_LEVEL_ERROR, text);
        AfxMessageBox(checked.GetDisplayName(), MB_OK | MB_ICONERROR);
        return 0;
    }
    CDatabase* db = m_dbHolder.GetDatabase(kSource, 60);
    if (db == nullptr) {
        Log(LOG_LEVEL_ERROR, L"pdb is null.");
        return 0;
    }
    const CSupervisorCredentialQuery query = QorBuildSupervisorCredentialQuery(user, m_strPassword, directoryUser != 0);
    int granted = 0;
    try {
        CQorDBRecordset rs(db);
        rs.SetInputParam(query.m_params);
        if (!rs.Open(CRecordset::forwardOnly, query.m_sql.GetString(), CRecordset::readOnly | CRecordset::executeDirect)) {
            Log(LOG_LEVEL_INFO, L"Cannot execute query for supervisor login!");
            return 0;
        }
        if (!rs.IsEOF()) {
            CQorDBVariant id, rights;
            rs.GetFieldValue(static_cast<short>(0), id);
            rs.GetFieldValue(static_cast<short>(2), rights);
            granted = CDBVariant2intDef(id, 0) != 0 && rights.m_dwType != DBVT_NULL;
        }
        rs.Close();
    } catch (CMemoryException* e) {
        Log(LOG_LEVEL_INFO, L"Validate supervisor credentials FAILED - Mem exception");
        e->Delete();
        return 0;
    } catch (CException* e) {
        wchar_t message[512] = {};
        e->GetErrorMessage(message, 512);
        Log(LOG_LEVEL_INFO, CString(L"Validate supervisor credentials FAILED - exception") + message);
        e->Delete();
        return 0;
    }
    return granted;
}
