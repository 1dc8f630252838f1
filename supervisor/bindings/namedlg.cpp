#include "supervisor/bindings/namedlg.h"

#include "platform/ui/resources.h"

namespace {

void RegisterTemplate()
{
    static const bool done = [] {
        HINSTANCE module = platform::ui::RegisterResourceModule("supervisor");
        platform::ui::DialogTemplate tmpl;
        tmpl.id = IDD_NAME_DIALOG;
        tmpl.caption = L"Supervisor - Insert a Name for Saving";
        tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        tmpl.cx = 201;
        tmpl.cy = 49;
        tmpl.items = {
            {.className = L"Static", .text = L"Name:", .x = 8, .y = 7, .cx = 24, .cy = 8},
            {.className = L"Edit", .id = IDC_NAME_EDIT, .style = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, .x = 34, .y = 5,
             .cx = 95, .cy = 15},
            {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 144, .y = 5,
             .cx = 50, .cy = 14},
            {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 144, .y = 20, .cx = 50,
             .cy = 14},
        };
        platform::ui::RegisterDialog(module, tmpl);
        return true;
    }();
    (void)done;
}

}  // namespace

CNameDlg::CNameDlg(CWnd*) : CDialog(IDD_NAME_DIALOG, nullptr)
{
    RegisterTemplate();
}

void CNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME_EDIT, m_strName);
}

void CNameDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(m_strName.IsEmpty() ? IDCANCEL : IDOK);
}
