#include "sharedcore/dialogs/dlgagentlogin.h"

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ini.h"
#include "platform/timeutil.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dlgchangepassword.h"
#include "sharedcore/dialogs/logonhelpers.h"
#include "sharedcore/framework/zunappinterface.h"
#include "sharedcore/framework/zunutils.h"

namespace {

constexpr wchar_t kSection[] = L"LOCAL";

CString ReadIni(const wchar_t* key)
{
    wchar_t buffer[512] = {};
    ::GetPrivateProfileStringW(kSection, key, L"", buffer, 512, CCurrentAppVersion::GetInstance().GetIniFullPath());
    return buffer;
}

}  // namespace

// ------------------------------------------------------------ CAgentLoginData

void CAgentLoginData::LoadData()
{
    if (m_strAgentName.IsEmpty())
        m_strAgentName = ReadIni(L"LASTUSER");
    if (m_strDomain.IsEmpty())
        m_strDomain = ReadIni(L"ADDOMAIN");
    if (m_strExtension.IsEmpty())
        m_strExtension = ReadIni(L"LASTEXTENSION");
}

void CAgentLoginData::SaveData() const
{
    const CString ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
    ::WritePrivateProfileStringW(kSection, L"LASTUSER", m_strAgentName, ini);
    ::WritePrivateProfileStringW(kSection, L"LASTEXTENSION", m_strExtension, ini);
    ::WritePrivateProfileStringW(kSection, L"ADDOMAIN", m_strDomain, ini);
}

void CAgentLoginData::WipePassword()
{
    QorWipeString(m_strPassword);
}

// ------------------------------------------------------------ CComboBoxPauses

BEGIN_MESSAGE_MAP(CComboBoxPauses, CQorComboBox)
    ON_CONTROL_REFLECT(CBN_DROPDOWN, &CComboBoxPauses::OnDropDown)
END_MESSAGE_MAP()

void CComboBoxPauses::OnDropDown()
{
    if (auto* dialog = dynamic_cast<CDlgAgentLogin*>(GetParent()))
        dialog->OnPauseListDropDown();
}

// ------------------------------------------------------------ CDlgAgentLogin

CDlgAgentLogin* CDlgAgentLogin::gpOnlyInstance = nullptr;

CDlgAgentLogin::CDlgAgentLogin(CSystemSettingsAD& directory, const CEventTypeArray& events, CWnd* parent)
    : CExtNCW<CQorResizableDialog>(IDD_ZUN_AGENT_LOGIN, parent), m_comboPauses(events), m_directory(directory),
      m_events(events)
{
}

CDlgAgentLogin::~CDlgAgentLogin()
{
    m_data.Data().WipePassword();
    if (gpOnlyInstance == this)
        gpOnlyInstance = nullptr;
}

void CDlgAgentLogin::ShowLoginDialog(CSystemSettingsAD& directory, const CEventTypeArray& events,
                                     const CAgentLoginData& data, CWnd* parent)
{
    if (gpOnlyInstance == nullptr) {
        auto* dialog = new CDlgAgentLogin(directory, events, parent);
        dialog->m_data.SetData(data);
        gpOnlyInstance = dialog;
        if (!dialog->Create(IDD_ZUN_AGENT_LOGIN, parent)) {
            gpOnlyInstance = nullptr;
            delete dialog;
            return;
        }
        dialog->CenterWindow();
        dialog->ShowWindow(SW_SHOW);
        if (CWnd* focus = dialog->GetDlgItem(dialog->m_nInitialFocus))
            focus->SetFocus();
    }
    gpOnlyInstance->ShowWindow(SW_SHOW);
    gpOnlyInstance->BringWindowToTop();
}

void CDlgAgentLogin::OnReceivedPauseList()
{
    if (gpOnlyInstance != nullptr)
        gpOnlyInstance->m_comboPauses.SetReceived(true);
}

void CDlgAgentLogin::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_LOGIN_NAME, m_editName);
    DDX_Control(pDX, IDC_ZUN_LOGIN_PASSWORD, m_editPassword);
    DDX_Control(pDX, IDC_ZUN_LOGIN_PAUSE, m_comboPauses);
    DDX_Control(pDX, IDC_ZUN_LOGIN_DOMAIN, m_comboDomain);
    CAgentLoginData& data = m_data.Data();
    DDX_Text(pDX, IDC_ZUN_LOGIN_NAME, data.m_strAgentName);
    DDX_Text(pDX, IDC_ZUN_LOGIN_PASSWORD, data.m_strPassword);
    DDX_Text(pDX, IDC_ZUN_LOGIN_EXTENSION, data.m_strExtension);
    DDX_CBString(pDX, IDC_ZUN_LOGIN_DOMAIN, data.m_strDomain);
    if (pDX->m_bSaveAndValidate && !pDX->m_bFail) {
        const int selected = m_comboPauses.GetCurSel();
        data.m_nLogonPause = selected >= 0 ? static_cast<int>(m_comboPauses.GetItemData(selected)) : 0;
    }
}

void CDlgAgentLogin::LoadPausesInCombo()
{
    m_comboPauses.ResetContent();
    m_events.for_each([this](int id, const CEventType& event) {
        if (event.IsEventTypeDeleted())
            return;
        const int index = m_comboPauses.AddString(event.GetName());
        m_comboPauses.SetItemData(index, static_cast<DWORD_PTR>(id));
    });
}

BOOL CDlgAgentLogin::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    LoadPausesInCombo();
    if (m_directory.GetUsesActiveDirectory()) {
        const CString domain = QorComputerDnsDomain();
        if (!domain.IsEmpty())
            m_comboDomain.AddString(domain);
    }
    const CLDAPProfilesArray& profiles = m_directory.GetLDAPProfiles();
    for (int i = 0; i < profiles.GetSize(); ++i)
        m_comboDomain.AddString(profiles[i].GetProfileName());
    const bool directory = m_directory.GetUsesActiveDirectory() || profiles.GetSize() > 0;
    if (!directory)
        m_data.Data().m_strDomain.Empty();
    for (int id : {IDC_ZUN_LOGIN_DOMAIN_LABEL, IDC_ZUN_LOGIN_DOMAIN})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(directory ? SW_SHOW : SW_HIDE);

    QorSetupAgentNameEdit(m_editName);
    UpdateData(FALSE);
    m_nInitialFocus = m_data.Data().m_strAgentName.IsEmpty() ? IDC_ZUN_LOGIN_NAME : IDC_ZUN_LOGIN_PASSWORD;
    GetDlgItem(m_nInitialFocus)->SetFocus();
    return FALSE;  // the focus is set
}

void CDlgAgentLogin::OnPauseListDropDown()
{
    if (!UpdateData(TRUE))
        return;
    const CAgentLoginData& data = m_data.Data();
    const CString user = CZunUtils::ComputeADUserName(data.m_strAgentName, data.m_strDomain);
    CZunAppInterface* app = CZunUtils::GetAppInterface();
    if (app == nullptr || !app->SendPauseListRequest(user))
        return;
    m_comboPauses.SetReceived(false);
    const HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    const DWORD start = ::GetTickCount();
    while (!m_comboPauses.IsReceived() && static_cast<DWORD>(::GetTickCount() - start) < s_dwPauseWaitMs)
        CUtils::Sleep_DispatchMsg(50);
    if (m_comboPauses.IsReceived())
        LoadPausesInCombo();
    ::SetCursor(previous);
}

void CDlgAgentLogin::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CAgentLoginData& data = m_data.Data();
    data.m_strAgentName.Trim();
    if (data.m_strAgentName.IsEmpty()) {
        m_editName.SetFocus();
        return;
    }
    if (data.m_strPassword.IsEmpty()) {
        m_editPassword.SetFocus();
        return;
    }
    data.m_strExtension.Trim();
    data.m_strDomain.Trim();
    if (CZunAppInterface* app = CZunUtils::GetAppInterface())
        app->OnLoginDialogOK(data);
    // The password has been handed on; neither the record nor the field keeps it.
    data.WipePassword();
    m_editPassword.SetWindowText(L"");
    Close(IDOK);
}

void CDlgAgentLogin::OnCancel()
{
    m_data.Data().WipePassword();
    m_editPassword.SetWindowText(L"");
    Close(IDCANCEL);
}

void CDlgAgentLogin::Close(int result)
{
    (void)result;
    gpOnlyInstance = nullptr;
    DestroyWindow();
}

void CDlgAgentLogin::PostNcDestroy()
{
    CExtNCW<CQorResizableDialog>::PostNcDestroy();
    if (m_bAutoDelete)
        delete this;
}
