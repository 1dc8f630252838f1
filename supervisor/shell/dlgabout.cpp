#include "supervisor/shell/dlgabout.h"

#include <ctime>

#include "baselib/sysinfo/appversion.h"
#include "platform/ui/resources.h"

namespace {

void RegisterAboutTemplate()
{
    static const bool done = [] {
        HINSTANCE module = platform::ui::RegisterResourceModule("supervisor");
        platform::ui::DialogTemplate tmpl;
        tmpl.id = IDD_SUPERVISOR_ABOUT;
        tmpl.cx = 242;
        tmpl.cy = 129;
        tmpl.caption = L"About Supervisor";
        tmpl.items = {
            {.text = L"Supervisor Application", .x = 40, .y = 10, .cx = 190, .cy = 10},
            {.text = L"", .id = IDC_ABOUT_VERSION, .x = 40, .y = 24, .cx = 190, .cy = 10},
            {.text = L"The contact-centre supervisor: live agent and queue states, configuration and reports.",
             .x = 40, .y = 40, .cx = 190, .cy = 30},
            {.className = L"Button", .text = L"&OK", .id = IDOK, .style = WS_TABSTOP | BS_DEFPUSHBUTTON, .x = 96,
             .y = 104, .cx = 50, .cy = 14},
        };
        platform::ui::RegisterDialog(module, tmpl);
        return true;
    }();
    (void)done;
}

}  // namespace

CDlgAbout::CDlgAbout(CWnd* parent) : CDialog(IDD_SUPERVISOR_ABOUT, parent)
{
    RegisterAboutTemplate();
}

CString CDlgAbout::FormatVersionLine(const CString& version, time_t written)
{
    CString when;
    std::tm local {};
    if (localtime_r(&written, &local) != nullptr) {
        char text[128] = {0};
        // The long date and time of the locale ("%#c" of the original).
        if (std::strftime(text, sizeof text, "%c", &local) != 0)
            when = CString(text);
    }
    CString line;
    line.Format(L"%s - %s", version.GetString(), when.GetString());
    return line;
}

BOOL CDlgAbout::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CCurrentAppVersion& app = CCurrentAppVersion::GetInstance();
    SetDlgItemText(IDC_ABOUT_VERSION,
                   FormatVersionLine(app.GetFileVersion(), static_cast<time_t>(app.GetLastWriteTime().GetTime())));
    return TRUE;
}

void ShowAboutBox(CWnd* parent)
{
    CDlgAbout dialog(parent);
    dialog.DoModal();
}
