#pragma once
// The "LDAP Profiles" settings page: one tab per directory profile of the
// sheet's copy of the record; profiles are added, renamed, edited and
// removed, and a bind against the selected one can be tried. A profile the
// agents name as their domain keeps its name and cannot be removed.
#include "baselib/security/ldapprofile.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/exttabs.h"
#include "uilists/widgets/dlgsettings.h"

class CDlgLDAPProfiles;

// The profiles' tab strip: moving the selection saves the page into the
// profile being left and loads the one selected, while the flag is set.
class CLDAPProfileTabFlatWnd : public CExtTabWnd
{
public:
    explicit CLDAPProfileTabFlatWnd(CDlgLDAPProfiles* page) : m_pPage(page) {}
    bool OnTabWndSelectionChange(LONG oldIndex, LONG newIndex, bool preSelectionTest) override;

    bool m_bExchangeOnSelChange = true;

private:
    CDlgLDAPProfiles* m_pPage;
};

class CDlgLDAPProfiles : public CDlgQorSettingsPageBase
{
public:
    CDlgLDAPProfiles(CLDAPProfilesArray& profiles, UINT templateId, CWnd* parent, bool readOnly);

    // Another profile object of the list has that profile's name (no case).
    int VerifyProfileNameExists(const CLDAPProfile& profile) const;
    // Some profile has that name (no case).
    int VerifyProfileNameExists(const CString& name) const;
    // The agents use that name as their domain (no case).
    static int VerifyProfileNameIsUsed(const CString& name);
    void EnableControls(int enable);
    CLDAPProfileTabFlatWnd& GetTabs() { return m_tabs; }

    // The directory domains the centre's agents use; the application fills
    // it before the sheet opens.
    static CStringArray m_aUsedLDAPProfiles;

    void OnBnClickedNewProfile();
    void OnBnClickedDeleteProfile();
    void OnEnKillfocusLDAPProfileName();
    void OnBnClickedCheckLDAPUseSSL();
    void OnBnClickedButtonBind();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The bind a test runs (the directory in the application).
    virtual CQorError Bind(const CString& user, const CString& password, const CLDAPProfile& profile);
    CLDAPProfile* SelectedProfile();
    CString TabText(const CLDAPProfile& profile) const;
    DECLARE_MESSAGE_MAP()

    CLDAPProfilesArray& m_profiles;
    CLDAPProfileTabFlatWnd m_tabs;
    CComboBox m_authType;
    CToolTipCtrl m_tips;
    bool m_bInitialized = false;
};
