#include "uilists/widgets/dlgprintcustom.h"

#include "platform/ui/resources.h"
#include "platform/ui/winuser.h"

namespace {

void RegisterTemplate(HINSTANCE module)
{
    platform::ui::DialogTemplate t = platform::ui::StandardPrintDialogTemplate(QOR_IDD_PRINT_CUSTOM);
    t.items.push_back({.className = L"Button", .text = L"Rescale document to printer paper",
                       .id = static_cast<int>(QOR_IDC_PRINT_RESCALE), .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 18,
                       .y = 166, .cx = 127, .cy = 10});
    platform::ui::RegisterDialog(module, t);
}

const platform::ui::ResourceRegistrar g_template("uilists", &RegisterTemplate);

}  // namespace

CDlgPrintCustom::CDlgPrintCustom(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : CPrintDialog(printSetupOnly, flags, parent)
{
    m_pd.lpPrintTemplateName = MAKEINTRESOURCEW(QOR_IDD_PRINT_CUSTOM);
    m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
    m_pd.Flags &= ~PD_SHOWHELP;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
}

CDlgPrintCustomReportList::CDlgPrintCustomReportList(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : CDlgPrintCustom(printSetupOnly, flags, parent)
{
}

void CDlgPrintCustomReportList::DoDataExchange(CDataExchange* pDX)
{
    CDlgPrintCustom::DoDataExchange(pDX);
    DDX_Check(pDX, static_cast<int>(QOR_IDC_PRINT_RESCALE), m_bRescale);
}

BOOL CDlgPrintCustomReportList::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == QOR_IDC_PRINT_RESCALE && HIWORD(wParam) == BN_CLICKED) {
        // Taken at once: the caller reads it after the dialog.
        UpdateData(TRUE);
        return TRUE;
    }
    return CDlgPrintCustom::OnCommand(wParam, lParam);
}
