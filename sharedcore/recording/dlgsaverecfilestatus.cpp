#include "sharedcore/recording/dlgsaverecfilestatus.h"

#include "platform/msgqueue.h"
#include "platform/ui/app.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/resources.h"

namespace {

using platform::ui::DialogTemplate;

DialogTemplate StatusTemplate()
{
    DialogTemplate d;
    d.id = IDD_SAVE_REC_FILE_STATUS;
    d.caption = L"Save Recorded Conversations Status:";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
    d.cx = 268;
    d.cy = 71;
    d.items = {
        {.className = L"Static", .id = static_cast<int>(IDC_SAVE_REC_STATUS), .style = SS_LEFT, .x = 7, .y = 7, .cx = 254, .cy = 10},
        {.className = L"msctls_progress32", .id = static_cast<int>(IDC_SAVE_REC_PROGRESS), .style = PBS_SMOOTH, .x = 7, .y = 22, .cx = 254, .cy = 12},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 109, .y = 47, .cx = 50, .cy = 14},
    };
    return d;
}

const platform::ui::ResourceRegistrar g_templates(RECORDING_MODULE_NAME, [](HINSTANCE module) {
    platform::ui::RegisterDialog(module, StatusTemplate());
});

}  // namespace


CDlgSaveRecFileStatus::CDlgSaveRecFileStatus(const CString& status, UINT iconId, CWnd* parent)
    : CZunNcwIconDialogBase(IDD_SAVE_REC_FILE_STATUS, parent), m_strStatus(status)
{
    m_nIconID = iconId;
}

CDlgSaveRecFileStatus::~CDlgSaveRecFileStatus() = default;

void CDlgSaveRecFileStatus::DoDataExchange(CDataExchange* pDX)
{
    CZunNcwIconDialogBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SAVE_REC_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_SAVE_REC_STATUS, m_label);
}

BOOL CDlgSaveRecFileStatus::OnInitDialog()
{
    CZunNcwIconDialogBase::OnInitDialog();
    m_label.SetWindowText(m_strStatus);
    return TRUE;
}

void CDlgSaveRecFileStatus::SetStatus(const CString& text)
{
    m_strStatus = text;
    if (m_label.GetSafeHwnd())
        m_label.SetWindowText(text);
}

LRESULT CDlgSaveRecFileStatus::SendToBar(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_progress.GetSafeHwnd() ? m_progress.SendMessage(message, wParam, lParam) : 0;
}

void CDlgSaveRecFileStatus::SetProgressRange(int low, int high)
{
    SendToBar(PBM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
}

void CDlgSaveRecFileStatus::SetProgressStep(int step)
{
    SendToBar(PBM_SETSTEP, static_cast<WPARAM>(step), 0);
}

void CDlgSaveRecFileStatus::SetProgressPos(int pos)
{
    SendToBar(PBM_SETPOS, static_cast<WPARAM>(pos), 0);
}

int CDlgSaveRecFileStatus::ProgressStepIt()
{
    return static_cast<int>(SendToBar(PBM_STEPIT, 0, 0));
}

void CDlgSaveRecFileStatus::GetTransferedFiles(CStringArray& files) const
{
    files.RemoveAll();
    files.Copy(m_transferred);
}

void CDlgSaveRecFileStatus::DispatchWndMessages()
{
    HWND self = GetSafeHwnd();
    MSG msg;
    while (self && ContinueModal() && ::PeekMessage(&msg, self, 0, 0, PM_REMOVE)) {
        CWinApp* app = AfxGetApp();
        if (app == nullptr || !app->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}
