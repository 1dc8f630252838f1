#include "uiparts/drawing/dlgbusy.h"

#include <memory>

#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

namespace {

void RegisterTemplate(HINSTANCE module)
{
    using platform::ui::DialogTemplate;
    DialogTemplate t;
    t.id = CDlgBusy::kTemplate;
    t.style = 0x80C000C8;
    t.caption = L"Brantis Data Updater";
    t.cx = 320;
    t.cy = 198;
    t.items = {
        {.className = L"Static", .text = L"Checking for the latest updates for your application...", .x = 7, .y = 7,
         .cx = 174, .cy = 8},
        {.className = L"Static", .text = L"Info text", .id = CDlgBusy::kInfoId, .x = 7, .y = 18, .cx = 306, .cy = 8},
        {.className = L"Static", .text = L"`", .id = CDlgBusy::kBusyId, .x = 7, .y = 30, .cx = 306, .cy = 11},
        {.className = L"Button", .text = L"&Details", .id = CDlgBusy::kDetailsButtonId, .style = WS_TABSTOP, .x = 7,
         .y = 45, .cx = 50, .cy = 13, .hidden = true},
        {.className = L"Edit", .id = CDlgBusy::kDetailsId,
         .style = ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, .x = 7, .y = 59, .cx = 306, .cy = 131},
    };
    platform::ui::RegisterDialog(module, t);
}

const platform::ui::ResourceRegistrar g_template("uiparts", &RegisterTemplate);

}  // namespace

CDlgBusy::CDlgBusy(UINT templateId, CWnd* parent) : CExtNCW<CQorResizableDialog>(templateId, parent, true)
{
    SetRegistryPath(L"DlgBusy");
    // Notifiers hold observers by reference; the dialog's owner deletes it.
    IncRefCount();
}

CDlgBusy::~CDlgBusy()
{
    if (m_pBusy) {
        m_pBusy->End();
        delete m_pBusy;
        m_pBusy = nullptr;
    }
}

BOOL CDlgBusy::OnInitDialog()
{
    m_pBusy = new CRwBusyProgressCtrl(10, 0);
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    m_pBusy->SetNumSteps(20);
    m_pBusy->Recalc();
    m_pBusy->SetSpeed(250);
    m_pBusy->SetRange(-100, 100);
    m_pBusy->Start();
    UpdateIcon();
    const int stored = static_cast<int>(ReadIntValue(QOR_STATE_SHOWDETAILS, 0));
    if ((stored != 0) != (m_bShowDetails != FALSE))
        Toggle();
    return TRUE;
}

void CDlgBusy::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    if (m_pBusy && !m_pBusy->GetSafeHwnd())
        DDX_Control(pDX, kBusyId, *m_pBusy);
    DDX_Text(pDX, kInfoId, m_info);
    DDX_Control(pDX, kDetailsId, m_detailsBox);
    DDX_Text(pDX, kDetailsId, m_details);
    DDX_Control(pDX, kDetailsButtonId, m_detailsButton);
}

void CDlgBusy::UpdateInfo(const CString& text)
{
    m_info = text;
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CDlgBusy::UpdateDetails(const CString& text, int append)
{
    if (!m_details.IsEmpty() && append)
        m_details += L"\r\n" + text;
    else
        m_details = text;
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CDlgBusy::Toggle()
{
    m_bShowDetails = !m_bShowDetails;
    if (m_detailsBox.GetSafeHwnd()) {
        CRect box;
        m_detailsBox.GetWindowRect(&box);
        CRect window;
        GetWindowRect(&window);
        const int h = box.Height();
        m_detailsBox.ShowWindow(m_bShowDetails ? SW_SHOW : SW_HIDE);
        SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + (m_bShowDetails ? h : -h),
                     SWP_NOMOVE | SWP_NOZORDER);
    }
    UpdateIcon();
}

void CDlgBusy::UpdateIcon()
{
    if (!m_detailsButton.GetSafeHwnd())
        return;
    m_detailsButton.SetAlign(8);
    m_detailsButton.SetIcon(5016u + (m_bShowDetails ? 1u : 0u));
}

bool CDlgBusy::MayClose() const { return m_pBusy == nullptr || !m_pBusy->IsRunning(); }

void CDlgBusy::OnOK()
{
    if (MayClose())
        CExtNCW<CQorResizableDialog>::OnOK();
}

void CDlgBusy::OnCancel()
{
    if (MayClose())
        CExtNCW<CQorResizableDialog>::OnCancel();
}

LRESULT CDlgBusy::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kMsgUpdateInfo:
    case kMsgUpdateDetails: {
        // The sender's text belongs to the dialog now.
        std::unique_ptr<CString> text(reinterpret_cast<CString*>(lParam));
        if (!text)
            return 0;
        if (message == kMsgUpdateInfo)
            UpdateInfo(*text);
        else
            UpdateDetails(*text, static_cast<int>(wParam));
        return 1;
    }
    case WM_CLOSE:
        if (!MayClose())
            return 0;
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == kDetailsButtonId && HIWORD(wParam) == BN_CLICKED) {
            Toggle();
            return 0;
        }
        break;
    case WM_DESTROY:
        if (m_pBusy) {
            m_pBusy->End();
            if (m_pBusy->GetSafeHwnd())
                m_pBusy->DestroyWindow();
        }
        WriteIntValue(QOR_STATE_SHOWDETAILS, m_bShowDetails ? 1 : 0);
        m_bShowDetails = TRUE;
        break;
    default: break;
    }
    return CExtNCW<CQorResizableDialog>::WindowProc(message, wParam, lParam);
}
