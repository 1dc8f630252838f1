#pragma once
// Passwords: verifying a typed password against an account's instance and
// policy (with a forced change when it expired or must change at first
// login), the change dialog that tests the policy while the user types, and
// the plain two-field entry dialog. Typed passwords are never logged; the
// fields and the dialogs' copies are wiped once the dialogs end.
#include "platform/ui/extwrappers.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/entities/passwordinstance.h"
#include "uiparts/dialogs/qorresizabledialog.h"

bool DoVerifyChangePassword(CString password, const CPasswordPolicy& policy, CPasswordInstance instance,
                            CString& outPassword, CPasswordInstance& outInstance, CWnd* parent);
bool DoDlgChangePassword(CString password, const CPasswordPolicy& policy, CPasswordInstance instance,
                         CString& outPassword, CPasswordInstance& outInstance, CWnd* parent,
                         PASSWORD_VERIFY_RESULT mode);

// The strength colour of an entropy: 15-bit levels from red to green.
COLORREF QorPasswordStrengthColor(double entropy);
// Overwrites a password's characters before the text is emptied.
void QorWipeString(CString& text);

class CDlgChangePassword : public CQorResizableDialog
{
public:
    CDlgChangePassword(PASSWORD_VERIFY_RESULT mode, const CPasswordPolicy& policy, const CPasswordInstance& instance,
                       CWnd* parent);
    ~CDlgChangePassword() override;
    static UINT SGetID() { return IDD_ZUN_CHANGE_PASSWORD; }

    void GetChanges(CString& password, CPasswordInstance& instance) const;
    // The text a state label shows now.
    CString StateText(int id) const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnChangeCurrent();
    void OnChangeNew();
    void OnChangeConfirm();
    void CheckConfirmation();
    CString Field(int id) const;
    DECLARE_MESSAGE_MAP()

    PASSWORD_VERIFY_RESULT m_nMode;
    const CPasswordPolicy& m_policy;
    CPasswordInstance m_instance;
    CString m_strNewPassword;
    CString m_strTooShort, m_strTooSimple, m_strNoMatch, m_strReused;
    CExtEdit m_editCurrent, m_editNew, m_editConfirm;
    CExtLabel m_labelCurrent, m_labelNew, m_labelStrength, m_labelConfirm;
};

class CPasswordDlg : public CExtNCW<CQorResizableDialog>
{
public:
    CPasswordDlg(const CString& caption, CWnd* parent);
    ~CPasswordDlg() override;
    static UINT SGetID() { return IDD_ZUN_ENTER_PASSWORD; }

    CString GetPassword() const { return m_strPassword; }
    CString StateText(int id) const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnChangeNew();
    void OnChangeConfirm();
    DECLARE_MESSAGE_MAP()

    CString m_strCaption;
    CString m_strPassword;
    CString m_strNoMatch, m_strTooShort;
    CExtEdit m_editNew, m_editConfirm;
    CExtLabel m_labelNew, m_labelStrength, m_labelConfirm;
};
