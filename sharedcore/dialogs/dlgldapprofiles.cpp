#include "sharedcore/dialogs/dlgldapprofiles.h"

#include "platform/ui/msgmap.h"
#include "platform/ui/profuis.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgchangepassword.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

constexpr USHORT kLdapPort = 389;
constexpr USHORT kLdapsPort = 636;
constexpr int kProfileControls[] = {IDC_ZUN_LDAP_NAME,      IDC_ZUN_LDAP_SSL,      IDC_ZUN_LDAP_SERVER,
                                    IDC_ZUN_LDAP_PORT,      IDC_ZUN_LDAP_PRINCIPAL, IDC_ZUN_LDAP_TEST_USER,
                                    IDC_ZUN_LDAP_TEST_PASSWORD, IDC_ZUN_LDAP_TEST_BIND, IDC_ZUN_LDAP_AUTH};

CString DefaultProfileName()
{
    return LoadSharedCoreString(IDS_ZUN_LDAP_PROFILE, L"LDAP Profile");
}

}  // namespace

CStringArray CDlgLDAPProfiles::m_aUsedLDAPProfiles;

// ------------------------------------------------------------ tab strip

bool CLDAPProfileTabFlatWnd::OnTabWndSelectionChange(LONG oldIndex, LONG newIndex, bool preSelectionTest)
{
    if (!CExtTabWnd::OnTabWndSelectionChange(oldIndex, newIndex, preSelectionTest))
        return false;
    if (preSelectionTest) {
        SetFocus();
        // A profile whose fields do not save keeps the selection.
        return !m_bExchangeOnSelChange || oldIndex < 0 || m_pPage->UpdateData(TRUE);
    }
    if (m_bExchangeOnSelChange)
        m_pPage->UpdateData(FALSE);
    return true;
}

// ------------------------------------------------------------ page

BEGIN_MESSAGE_MAP(CDlgLDAPProfiles, CDlgQorSettingsPageBase)
    ON_BN_CLICKED(IDC_ZUN_LDAP_NEW, &CDlgLDAPProfiles::OnBnClickedNewProfile)
    ON_BN_CLICKED(IDC_ZUN_LDAP_DELETE, &CDlgLDAPProfiles::OnBnClickedDeleteProfile)
    ON_EN_KILLFOCUS(IDC_ZUN_LDAP_NAME, &CDlgLDAPProfiles::OnEnKillfocusLDAPProfileName)
    ON_BN_CLICKED(IDC_ZUN_LDAP_SSL, &CDlgLDAPProfiles::OnBnClickedCheckLDAPUseSSL)
    ON_BN_CLICKED(IDC_ZUN_LDAP_TEST_BIND, &CDlgLDAPProfiles::OnBnClickedButtonBind)
END_MESSAGE_MAP()

CDlgLDAPProfiles::CDlgLDAPProfiles(CLDAPProfilesArray& profiles, UINT templateId, CWnd* parent, bool readOnly)
    : CDlgQorSettingsPageBase(templateId, parent, readOnly), m_profiles(profiles), m_tabs(this)
{
}

int CDlgLDAPProfiles::VerifyProfileNameExists(const CLDAPProfile& profile) const
{
    for (int i = 0; i < m_profiles.GetSize(); ++i) {
        const CLDAPProfile& other = m_profiles[i];
        if (&other != &profile && other.GetProfileName().CompareNoCase(profile.GetProfileName()) == 0)
            return TRUE;
    }
    return FALSE;
}

int CDlgLDAPProfiles::VerifyProfileNameExists(const CString& name) const
{
    for (int i = 0; i < m_profiles.GetSize(); ++i)
        if (m_profiles[i].GetProfileName().CompareNoCase(name) == 0)
            return TRUE;
    return FALSE;
}

int CDlgLDAPProfiles::VerifyProfileNameIsUsed(const CString& name)
{
    for (INT_PTR i = 0; i < m_aUsedLDAPProfiles.GetSize(); ++i)
        if (m_aUsedLDAPProfiles[i].CompareNoCase(name) == 0)
            return TRUE;
    return FALSE;
}

void CDlgLDAPProfiles::EnableControls(int enable)
{
    for (int id : kProfileControls)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable && !m_bReadOnly ? TRUE : FALSE);
}

CLDAPProfile* CDlgLDAPProfiles::SelectedProfile()
{
    if (!m_tabs.GetSafeHwnd())
        return nullptr;
    const LONG selected = m_tabs.SelectionGet();
    return selected >= 0 && selected < m_profiles.GetSize() ? &m_profiles[selected] : nullptr;
}

CString CDlgLDAPProfiles::TabText(const CLDAPProfile& profile) const
{
    return profile.GetProfileName().IsEmpty() ? DefaultProfileName() : profile.GetProfileName();
}

BOOL CDlgLDAPProfiles::OnInitDialog()
{
    CDlgQorSettingsPageBase::OnInitDialog();
    AddAnchor(IDC_ZUN_LDAP_NEW, CSize(100, 0));
    AddAnchor(IDC_ZUN_LDAP_DELETE, CSize(100, 0));
    m_tips.Create(this);
    for (const auto& b : {std::pair<int, UINT>{IDC_ZUN_LDAP_NEW, IDI_ZUN_LDAP_NEW}, {IDC_ZUN_LDAP_DELETE, IDI_ZUN_LDAP_DELETE}})
        if (auto* button = static_cast<CButton*>(GetDlgItem(b.first))) {
            button->SetIcon(platform::ui::LoadIconResource(b.second, 16, 16));
            m_tips.AddTool(button, b.first == IDC_ZUN_LDAP_NEW ? L"New" : L"Delete");
        }

    CRect place(0, 0, 100, 20);
    if (CWnd* holder = GetDlgItem(IDC_ZUN_LDAP_TAB_PLACE)) {
        holder->GetWindowRect(&place);
        ScreenToClient(&place);
    }
    m_tabs.Create(this, place, IDC_ZUN_LDAP_TABS);
    m_tabs.m_bExchangeOnSelChange = false;
    for (int i = 0; i < m_profiles.GetSize(); ++i)
        m_tabs.ItemInsert(TabText(m_profiles[i]));
    AddAnchor(m_tabs.GetSafeHwnd(), CSize(0, 0), CSize(100, 0));
    if (m_profiles.GetSize() > 0)
        m_tabs.SelectionSet(0, true, true);
    m_tabs.m_bExchangeOnSelChange = true;
    AddAnchor(IDC_ZUN_LDAP_TEST_GROUP, CSize(0, 0), CSize(100, 100));
    AddAnchor(IDC_ZUN_LDAP_TEST_RESULT, CSize(0, 0), CSize(100, 100));

    m_authType.ResetContent();
    m_authType.SetItemData(m_authType.AddString(L"Simple Authentication (for AD servers requires SSL)"),
                           CLDAPProfile::AUTH_SIMPLE);
    m_authType.SetItemData(m_authType.AddString(L"GSS Negotiate Authentication"), CLDAPProfile::AUTH_NEGOTIATE);

    m_bInitialized = true;
    UpdateData(FALSE);
    EnableControls(m_profiles.GetSize() > 0);
    return TRUE;
}

void CDlgLDAPProfiles::DoDataExchange(CDataExchange* pDX)
{
    CDlgQorSettingsPageBase::DoDataExchange(pDX);
    if (!m_authType.GetSafeHwnd())
        DDX_Control(pDX, IDC_ZUN_LDAP_AUTH, m_authType);
    CLDAPProfile* profile = m_bInitialized ? SelectedProfile() : nullptr;
    if (profile == nullptr)
        return;
    CString name = profile->GetProfileName(), server = profile->GetLDAPServer(), principal = profile->GetPrincipal();
    int useSSL = profile->GetUseSSL();
    int port = profile->GetLDAPPort();
    DDX_Text(pDX, IDC_ZUN_LDAP_NAME, name);
    DDX_Check(pDX, IDC_ZUN_LDAP_SSL, useSSL);
    DDX_Text(pDX, IDC_ZUN_LDAP_SERVER, server);
    DDX_Text(pDX, IDC_ZUN_LDAP_PORT, port);
    // A port is 16 bits: a larger number is refused rather than cut.
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxInt(pDX, port, 1, 65535);
    DDX_Text(pDX, IDC_ZUN_LDAP_PRINCIPAL, principal);
    if (!pDX->m_bSaveAndValidate) {
        m_authType.SetCurSel(-1);
        for (int i = 0; i < m_authType.GetCount(); ++i)
            if (static_cast<int>(m_authType.GetItemData(i)) == profile->GetAuthType())
                m_authType.SetCurSel(i);
        return;
    }
    if (pDX->m_bFail)
        return;
    const int selected = m_authType.GetCurSel();
    profile->SetProfileName(name);
    profile->SetUseSSL(useSSL);
    profile->SetLDAPServer(server);
    profile->SetLDAPPort(static_cast<USHORT>(port));
    profile->SetPrincipal(principal);
    profile->SetAuthType(selected >= 0 ? static_cast<int>(m_authType.GetItemData(selected)) : -1);
}

void CDlgLDAPProfiles::OnBnClickedNewProfile()
{
    m_tabs.m_bExchangeOnSelChange = false;
    if (SelectedProfile() != nullptr && !UpdateData(TRUE)) {
        m_tabs.m_bExchangeOnSelChange = true;
        return;
    }
    const CString base = DefaultProfileName();
    CString name;
    for (int n = 1;; ++n) {
        name.Format(L"%s %d", base.GetString(), n);
        if (!VerifyProfileNameExists(name))
            break;
    }
    const int index = m_profiles.Add(CLDAPProfile(name, 0, CString(), kLdapPort, CString(), CLDAPProfile::AUTH_SIMPLE));
    m_tabs.ItemInsert(name);
    m_tabs.SelectionSet(index, true, true);
    UpdateData(FALSE);
    m_tabs.m_bExchangeOnSelChange = true;
    EnableControls(TRUE);
}

void CDlgLDAPProfiles::OnBnClickedDeleteProfile()
{
    const LONG selected = m_tabs.SelectionGet();
    if (SelectedProfile() == nullptr)
        return;
    if (VerifyProfileNameIsUsed(m_profiles[selected].GetProfileName())) {
        AfxMessageBox(L"Profile cannot be deleted, is used for some agents!", MB_ICONERROR);
        return;
    }
    m_tabs.m_bExchangeOnSelChange = false;
    m_tabs.ItemRemove(selected, 1, true);
    m_profiles.RemoveAt(selected);
    const int count = m_profiles.GetSize();
    if (count > 0)
        m_tabs.SelectionSet(selected < count ? selected : count - 1, true, true);
    else
        m_tabs.SelectionSet(-1, false, true);
    m_tabs.m_bExchangeOnSelChange = true;
    EnableControls(count > 0);
    UpdateData(FALSE);
}

void CDlgLDAPProfiles::OnEnKillfocusLDAPProfileName()
{
    CLDAPProfile* profile = SelectedProfile();
    if (profile == nullptr)
        return;
    const CLDAPProfile before = *profile;
    if (!UpdateData(TRUE))
        return;
    const CString& name = profile->GetProfileName();
    if (name == before.GetProfileName())
        return;
    if (name.IsEmpty() || VerifyProfileNameIsUsed(before.GetProfileName()) || VerifyProfileNameExists(*profile)) {
        profile->SetProfileName(before.GetProfileName());
        SetDlgItemText(IDC_ZUN_LDAP_NAME, before.GetProfileName());
        UpdateData(FALSE);
        return;
    }
    m_tabs.ItemTextSet(m_tabs.SelectionGet(), name, true);
}

void CDlgLDAPProfiles::OnBnClickedCheckLDAPUseSSL()
{
    CLDAPProfile* profile = SelectedProfile();
    if (profile == nullptr || !UpdateData(TRUE))
        return;
    if (profile->GetUseSSL() && profile->GetLDAPPort() == kLdapPort)
        profile->SetLDAPPort(kLdapsPort);
    else if (!profile->GetUseSSL() && profile->GetLDAPPort() == kLdapsPort)
        profile->SetLDAPPort(kLdapPort);
    UpdateData(FALSE);
}

CQorError CDlgLDAPProfiles::Bind(const CString& user, const CString& password, const CLDAPProfile& profile)
{
    return LDAPBind(user, password, profile, &GetSharedCoreLog());
}

void CDlgLDAPProfiles::OnBnClickedButtonBind()
{
    CLDAPProfile* profile = SelectedProfile();
    if (profile == nullptr || !UpdateData(TRUE))
        return;
    CString user, password;
    GetDlgItemText(IDC_ZUN_LDAP_TEST_USER, user);
    GetDlgItemText(IDC_ZUN_LDAP_TEST_PASSWORD, password);
    const CQorError result = Bind(user, password, *profile);
    QorWipeString(password);
    SetDlgItemText(IDC_ZUN_LDAP_TEST_RESULT, result.IsSuccess() ? CString(L"LDAPBind OK!") : result.GetDisplayName());
}
