#include "supervisor/bindings/dlgbindalreadybound.h"

#include "baselib/sysinfo/utils.h"
#include "platform/ui/resources.h"

namespace {

void RegisterTemplate()
{
    static const bool done = [] {
        HINSTANCE module = platform::ui::RegisterResourceModule("supervisor");
        platform::ui::DialogTemplate tmpl;
        tmpl.id = IDD_BIND_ALREADY_BOUND;
        tmpl.caption = L"Some agents are already bound. Please Choose Binding Type";
        tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        tmpl.cx = 230;
        tmpl.cy = 110;
        tmpl.items = {
            {.className = L"Button", .text = L"Binding type", .style = BS_GROUPBOX, .x = 7, .y = 7, .cx = 216, .cy = 42},
            {.className = L"Button", .text = L"Single queue", .id = IDC_BIND_SINGLE_QUEUE,
             .style = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, .x = 15, .y = 19, .cx = 120, .cy = 10},
            {.className = L"Button", .text = L"Multiple queues", .id = IDC_BIND_MULTIPLE_QUEUES,
             .style = BS_AUTORADIOBUTTON, .x = 15, .y = 33, .cx = 120, .cy = 10},
            {.className = L"Static", .text = L"* Use Database->General Settings dialog to change  this setting", .x = 7,
             .y = 55, .cx = 216, .cy = 8},
            {.className = L"Button", .text = L"Show dialog next time", .id = IDC_BIND_SHOW_NEXT_TIME,
             .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 7, .y = 69, .cx = 150, .cy = 10},
            {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 117, .y = 89,
             .cx = 50, .cy = 14},
            {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 173, .y = 89, .cx = 50,
             .cy = 14},
        };
        platform::ui::RegisterDialog(module, tmpl);
        return true;
    }();
    (void)done;
}

}  // namespace

CDlgBindAlreadyBoundAgs::CDlgBindAlreadyBoundAgs(int singleAgent)
    : CDialog(IDD_BIND_ALREADY_BOUND, nullptr), m_nSingleAgent(singleAgent)
{
    RegisterTemplate();
}

BOOL& CDlgBindAlreadyBoundAgs::ShowQuestion()
{
    static BOOL show = FALSE;
    return show;
}

void CDlgBindAlreadyBoundAgs::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_BIND_SINGLE_QUEUE, m_nBindingType);
}

BOOL CDlgBindAlreadyBoundAgs::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_nSingleAgent ? CUtils::LoadStringFromResource(6089, L"Agent is already bound.Please choose binding type.")
                                 : CUtils::LoadStringFromResource(6090, L"Some agents are already bound.Please choose binding type."));
    CheckDlgButton(IDC_BIND_SHOW_NEXT_TIME, ShowQuestion() ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CDlgBindAlreadyBoundAgs::TakeShowQuestion()
{
    ShowQuestion() = IsDlgButtonChecked(IDC_BIND_SHOW_NEXT_TIME) == BST_CHECKED;
}

void CDlgBindAlreadyBoundAgs::OnOK()
{
    TakeShowQuestion();
    if (!UpdateData(TRUE))
        return;
    EndDialog(m_nBindingType);
}

void CDlgBindAlreadyBoundAgs::OnCancel()
{
    TakeShowQuestion();
    EndDialog(IDCANCEL);
}

LRESULT CDlgBindAlreadyBoundAgs::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        OnCancel();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
