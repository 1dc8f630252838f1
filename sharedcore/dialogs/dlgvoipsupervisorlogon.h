#pragma once
// "Supervisor Login": before a user without supervisor rights changes the
// VoIP module's settings, a supervisor's name and password are checked
// against the directory (when a domain is given) and against the centre's
// agents table. Three failures end the window with Cancel.
#include <vector>

#include "dbaccess/core/qordbvariant.h"
#include "platform/ui/extwrappers.h"
#include "platform/ui/profuis.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/entities/zundbholder.h"
#include "sharedcore/settings/settingsgroups.h"
#include "uiparts/controls/qorcombobox.h"
#include "uiparts/dialogs/qorresizabledialog.h"

// The statement that finds a supervisor by name (and, for a user the
// directory did not check, by PIN) with the rights class granting property 1;
// every outside value is a bound parameter.
struct CSupervisorCredentialQuery
{
    CString m_sql;
    std::vector<CQorDBVariantPtr> m_params;
};
CSupervisorCredentialQuery QorBuildSupervisorCredentialQuery(const CString& user, const CString& password,
                                                             bool directoryUser);

class CDlgVoIPSupervisorLogon : public CExtNCW<CQorResizableDialog>
{
public:
    inline static constexpr int kMaxAttempts = 3;

    CDlgVoIPSupervisorLogon(CSystemSettingsAD& directory, CWnd* parent);
    ~CDlgVoIPSupervisorLogon() override;
    static UINT SGetID() { return IDD_ZUN_VOIP_SUPERVISOR_LOGON; }

    int GetFailedAttempts() const { return m_nFailedAttempts; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    // Non-zero when the typed supervisor may log on.
    int ValidateCredentials();
    void WipeTyped();
    DECLARE_MESSAGE_MAP()

    CString m_strUserName;
    CString m_strPassword;
    CString m_strDomain;
    int m_nFailedAttempts = 0;
    CSystemSettingsAD& m_directory;
    CExtEditMasked m_editName;
    CQorComboBox m_comboDomain;
    CZunDBHolder m_dbHolder;
};
