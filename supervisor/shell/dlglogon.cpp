#include "supervisor/shell/dlglogon.h"

#include "platform/ui/resources.h"
#include "sharedcore/dialogs/dlgchangepassword.h"

namespace {

// Registered with every window: the program's resources may have been
// released by an earlier run in the same process.
void RegisterLogonTemplate()
{
    HINSTANCE module = platform::ui::RegisterResourceModule("supervisor");
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    platform::ui::DialogTemplate tmpl;
    tmpl.id = IDD_SUPERVISOR_LOGON;
    tmpl.caption = L"Supervisor Logon";
    tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    tmpl.cx = 200;
    tmpl.cy = 84;
    tmpl.items = {
        {.className = L"Static", .text = L"&Name:", .x = 7, .y = 9, .cx = 60, .cy = 8},
        {.className = L"Edit", .id = IDC_LOGON_NAME, .style = edit, .x = 70, .y = 7, .cx = 123, .cy = 12},
        {.className = L"Static", .text = L"&Password:", .x = 7, .y = 25, .cx = 60, .cy = 8},
        {.className = L"Edit", .id = IDC_LOGON_PASSWORD, .style = edit | ES_PASSWORD, .x = 70, .y = 23,
         .cx = 123, .cy = 12},
        {.className = L"Static", .text = L"&Extension:", .x = 7, .y = 41, .cx = 60, .cy = 8},
        {.className = L"Edit", .id = IDC_LOGON_EXTENSION, .style = edit, .x = 70, .y = 39, .cx = 123, .cy = 12},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 87,
         .y = 63, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 143, .y = 63,
         .cx = 50, .cy = 14},
    };
    platform::ui::RegisterDialog(module, tmpl);
}

}  // namespace

CDlgLogon::CDlgLogon(CWnd* parent) : CDialog(IDD_SUPERVISOR_LOGON, parent)
{
    RegisterLogonTemplate();
}

CDlgLogon::~CDlgLogon()
{
    QorWipeString(m_data.m_strPassword);
}

void CDlgLogon::SetInitial(const CString& name, const CString& extension)
{
    m_data.m_strName = name;
    m_data.m_strExtension = extension;
}

CSupervisorLogonData CDlgLogon::TakeData()
{
    CSupervisorLogonData taken = m_data;
    QorWipeString(m_data.m_strPassword);
    return taken;
}

void CDlgLogon::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOGON_NAME, m_data.m_strName);
    DDX_Text(pDX, IDC_LOGON_PASSWORD, m_data.m_strPassword);
    DDX_Text(pDX, IDC_LOGON_EXTENSION, m_data.m_strExtension);
}

BOOL CDlgLogon::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A known name: the user only has to type the password. A hidden window
    // would hand the focus to its first field once it shows.
    CenterWindow();
    ShowWindow(SW_SHOW);
    const int focus = m_data.m_strName.IsEmpty() ? IDC_LOGON_NAME : IDC_LOGON_PASSWORD;
    if (CWnd* control = GetDlgItem(focus))
        GotoDlgCtrl(control);
    return FALSE;
}

void CDlgLogon::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_data.m_strName.Trim();
    m_data.m_strExtension.Trim();
    if (m_data.m_strName.IsEmpty()) {
        QorWipeString(m_data.m_strPassword);
        if (CWnd* name = GetDlgItem(IDC_LOGON_NAME))
            name->SetFocus();
        return;
    }
    ClearPasswordField();
    EndDialog(IDOK);
}

void CDlgLogon::OnCancel()
{
    QorWipeString(m_data.m_strPassword);
    ClearPasswordField();
    EndDialog(IDCANCEL);
}

void CDlgLogon::ClearPasswordField()
{
    if (CWnd* field = GetDlgItem(IDC_LOGON_PASSWORD))
        field->SetWindowText(L"");
}
