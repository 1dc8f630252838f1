#include "sharedcore/dialogs/dlgchangepassword.h"

#include "platform/ui/msgmap.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

CString Text(UINT id, const wchar_t* fallback)
{
    return LoadSharedCoreString(id, fallback);
}

// Wipes an edit's text (the control holds its own copy of what was typed).
void ClearField(CWnd& edit)
{
    if (edit.GetSafeHwnd())
        edit.SetWindowText(L"");
}

}  // namespace

COLORREF QorPasswordStrengthColor(double entropy)
{
    const long long whole = static_cast<long long>(entropy) % 65536;
    switch (whole / 15) {
    case 0:
        return RGB(255, 0, 0);
    case 1:
        return RGB(255, 176, 64);
    case 2:
        return RGB(255, 255, 0);
    case 3:
        return RGB(128, 255, 0);
    default:
        return whole < 0 ? RGB(255, 0, 0) : RGB(0, 255, 0);
    }
}

void QorWipeString(CString& text)
{
    const int length = text.GetLength();
    if (length > 0) {
        volatile wchar_t* p = text.GetBuffer(length);
        for (int i = 0; i < length; ++i)
            p[i] = 0;
        text.ReleaseBuffer(0);
    }
    text.Empty();
}

bool DoDlgChangePassword(CString password, const CPasswordPolicy& policy, CPasswordInstance instance,
                         CString& outPassword, CPasswordInstance& outInstance, CWnd* parent,
                         PASSWORD_VERIFY_RESULT mode)
{
    outPassword = password;
    outInstance = instance;
    QorWipeString(password);
    CDlgChangePassword dialog(mode, policy, instance, parent);
    const INT_PTR result = dialog.DoModal();
    if (result == IDCANCEL)
        return false;
    if (result == IDOK)
        dialog.GetChanges(outPassword, outInstance);
    return true;
}

bool DoVerifyChangePassword(CString password, const CPasswordPolicy& policy, CPasswordInstance instance,
                            CString& outPassword, CPasswordInstance& outInstance, CWnd* parent)
{
    outPassword = password;
    outInstance = instance;
    const PASSWORD_VERIFY_RESULT result = instance.VerifyPassword(password, policy);
    if (result == PASSWORD_VERIFY_WRONG) {
        QorWipeString(password);
        return false;
    }
    if (result == PASSWORD_VERIFY_EXPIRED || result == PASSWORD_VERIFY_CHANGE_REQUIRED)
        return DoDlgChangePassword(password, policy, instance, outPassword, outInstance, parent, result);
    QorWipeString(password);
    return true;
}

// ------------------------------------------------------------ CDlgChangePassword

BEGIN_MESSAGE_MAP(CDlgChangePassword, CQorResizableDialog)
    ON_EN_CHANGE(IDC_ZUN_PWD_CURRENT, &CDlgChangePassword::OnChangeCurrent)
    ON_EN_CHANGE(IDC_ZUN_PWD_NEW, &CDlgChangePassword::OnChangeNew)
    ON_EN_CHANGE(IDC_ZUN_PWD_CONFIRM, &CDlgChangePassword::OnChangeConfirm)
END_MESSAGE_MAP()

CDlgChangePassword::CDlgChangePassword(PASSWORD_VERIFY_RESULT mode, const CPasswordPolicy& policy,
                                       const CPasswordInstance& instance, CWnd* parent)
    : CQorResizableDialog(IDD_ZUN_CHANGE_PASSWORD, parent, true), m_nMode(mode), m_policy(policy), m_instance(instance)
{
}

CDlgChangePassword::~CDlgChangePassword()
{
    QorWipeString(m_strNewPassword);
}

void CDlgChangePassword::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_PWD_CURRENT, m_editCurrent);
    DDX_Control(pDX, IDC_ZUN_PWD_NEW, m_editNew);
    DDX_Control(pDX, IDC_ZUN_PWD_CONFIRM, m_editConfirm);
    DDX_Control(pDX, IDC_ZUN_PWD_CURRENT_STATE, m_labelCurrent);
    DDX_Control(pDX, IDC_ZUN_PWD_NEW_STATE, m_labelNew);
    DDX_Control(pDX, IDC_ZUN_PWD_STRENGTH, m_labelStrength);
    DDX_Control(pDX, IDC_ZUN_PWD_CONFIRM_STATE, m_labelConfirm);
}

BOOL CDlgChangePassword::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    if (m_nMode == PASSWORD_VERIFY_EXPIRED)
        SetWindowText(Text(IDS_ZUN_PWD_EXPIRED, L"Change Password - password has expired!"));
    else if (m_nMode == PASSWORD_VERIFY_CHANGE_REQUIRED)
        SetWindowText(Text(IDS_ZUN_PWD_FIRST_LOGIN, L"Change Password - first login!"));
    m_strTooShort = Text(IDS_ZUN_PWD_TOO_SHORT, L"Too short!");
    m_strTooSimple = Text(IDS_ZUN_PWD_TOO_SIMPLE, L"Too simple!");
    m_strNoMatch = Text(IDS_ZUN_PWD_NO_MATCH, L"No match!");
    m_strReused = Text(IDS_ZUN_PWD_REUSED, L"Reused too soon!");
    // OK does nothing until the fields are filled correctly.
    m_labelCurrent.SetWindowText(m_strNoMatch);
    m_labelNew.SetWindowText(m_strTooShort);
    return TRUE;
}

CString CDlgChangePassword::Field(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return text;
}

CString CDlgChangePassword::StateText(int id) const
{
    return Field(id);
}

void CDlgChangePassword::OnChangeCurrent()
{
    CString typed = Field(IDC_ZUN_PWD_CURRENT);
    const CStringA hash = CPasswordInstance::HashPassword(typed);
    QorWipeString(typed);
    m_labelCurrent.SetWindowText(hash != m_instance.CurrentPasswordHash ? m_strNoMatch : CString());
}

void CDlgChangePassword::CheckConfirmation()
{
    CString typed = Field(IDC_ZUN_PWD_NEW), confirm = Field(IDC_ZUN_PWD_CONFIRM);
    m_labelConfirm.SetWindowText(confirm != typed ? m_strNoMatch : CString());
    QorWipeString(typed);
    QorWipeString(confirm);
}

void CDlgChangePassword::OnChangeNew()
{
    CString typed = Field(IDC_ZUN_PWD_NEW);
    const double entropy = CPasswordInstance::GetPasswordEntropy(typed, 0, nullptr);
    m_labelStrength.SetBkColor(QorPasswordStrengthColor(entropy));
    m_labelStrength.Invalidate();
    CString state;
    if (typed.GetLength() < m_policy.GetMinimumPasswordLen())
        state = m_strTooShort;
    else if (entropy < m_policy.GetMinimumEntropy())
        state = m_strTooSimple;
    else if (m_instance.IsPasswordInHistory(typed, m_policy))
        state = m_strReused;
    QorWipeString(typed);
    m_labelNew.SetWindowText(state);
    if (state.IsEmpty())
        CheckConfirmation();
}

void CDlgChangePassword::OnChangeConfirm()
{
    CheckConfirmation();
}

void CDlgChangePassword::OnOK()
{
    if (!Field(IDC_ZUN_PWD_CURRENT_STATE).IsEmpty() || !Field(IDC_ZUN_PWD_NEW_STATE).IsEmpty() ||
        !Field(IDC_ZUN_PWD_CONFIRM_STATE).IsEmpty())
        return;
    CString typed = Field(IDC_ZUN_PWD_NEW);
    switch (m_instance.SetNewPassword(typed, 0, m_policy)) {
    case PASSWORD_SET_OK:
        m_strNewPassword = typed;
        QorWipeString(typed);
        ClearField(m_editCurrent);
        ClearField(m_editNew);
        ClearField(m_editConfirm);
        EndDialog(IDOK);
        return;
    case PASSWORD_SET_IN_HISTORY:
        m_labelNew.SetWindowText(m_strReused);
        break;
    case PASSWORD_SET_TOO_SHORT:
        m_labelNew.SetWindowText(m_strTooShort);
        break;
    default:
        m_labelNew.SetWindowText(m_strTooSimple);
        break;
    }
    QorWipeString(typed);
}

void CDlgChangePassword::GetChanges(CString& password, CPasswordInstance& instance) const
{
    password = m_strNewPassword;
    instance = m_instance;
}

// ------------------------------------------------------------ CPasswordDlg

BEGIN_MESSAGE_MAP(CPasswordDlg, CExtNCW<CQorResizableDialog>)
    ON_EN_CHANGE(IDC_ZUN_PWD_NEW, &CPasswordDlg::OnChangeNew)
    ON_EN_CHANGE(IDC_ZUN_PWD_CONFIRM, &CPasswordDlg::OnChangeConfirm)
END_MESSAGE_MAP()

CPasswordDlg::CPasswordDlg(const CString& caption, CWnd* parent)
    : CExtNCW<CQorResizableDialog>(IDD_ZUN_ENTER_PASSWORD, parent), m_strCaption(caption)
{
}

CPasswordDlg::~CPasswordDlg()
{
    QorWipeString(m_strPassword);
}

void CPasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_PWD_NEW, m_editNew);
    DDX_Control(pDX, IDC_ZUN_PWD_CONFIRM, m_editConfirm);
    DDX_Control(pDX, IDC_ZUN_PWD_NEW_STATE, m_labelNew);
    DDX_Control(pDX, IDC_ZUN_PWD_STRENGTH, m_labelStrength);
    DDX_Control(pDX, IDC_ZUN_PWD_CONFIRM_STATE, m_labelConfirm);
}

BOOL CPasswordDlg::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    m_strNoMatch = Text(IDS_ZUN_PWD_NO_MATCH, L"No match!");
    m_strTooShort = Text(IDS_ZUN_PWD_TOO_SHORT, L"Too short!");
    m_labelNew.SetWindowText(m_strTooShort);
    return TRUE;
}

CString CPasswordDlg::StateText(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return text;
}

void CPasswordDlg::OnChangeNew()
{
    CString typed, confirm;
    GetDlgItemText(IDC_ZUN_PWD_NEW, typed);
    GetDlgItemText(IDC_ZUN_PWD_CONFIRM, confirm);
    m_labelStrength.SetBkColor(QorPasswordStrengthColor(CPasswordInstance::GetPasswordEntropy(typed, 0, nullptr)));
    m_labelStrength.Invalidate();
    if (typed.IsEmpty()) {
        m_labelNew.SetWindowText(m_strTooShort);
    } else {
        m_labelNew.SetWindowText(L"");
        m_labelConfirm.SetWindowText(confirm != typed ? m_strNoMatch : CString());
    }
    QorWipeString(typed);
    QorWipeString(confirm);
}

void CPasswordDlg::OnChangeConfirm()
{
    CString typed, confirm;
    GetDlgItemText(IDC_ZUN_PWD_NEW, typed);
    GetDlgItemText(IDC_ZUN_PWD_CONFIRM, confirm);
    m_labelConfirm.SetWindowText(confirm != typed ? m_strNoMatch : CString());
    QorWipeString(typed);
    QorWipeString(confirm);
}

void CPasswordDlg::OnOK()
{
    if (!StateText(IDC_ZUN_PWD_NEW_STATE).IsEmpty() || !StateText(IDC_ZUN_PWD_CONFIRM_STATE).IsEmpty())
        return;
    GetDlgItemText(IDC_ZUN_PWD_NEW, m_strPassword);
    ClearField(m_editNew);
    ClearField(m_editConfirm);
    EndDialog(IDOK);
}
