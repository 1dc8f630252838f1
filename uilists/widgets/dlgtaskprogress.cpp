#include "uilists/widgets/dlgtaskprogress.h"

#include <algorithm>

#include "baselib/runtime/qormessageids.h"
#include "corevalues/services/qortaskprogress.h"
#include "platform/msgqueue.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/resources.h"
#include "platform/ui/app.h"

const UINT WM_PROCESS_NOTIFICATION = ::RegisterWindowMessage(L"_PROCESS_NOTIFICATION_");

namespace {

void RegisterTemplate(HINSTANCE module)
{
    platform::ui::DialogTemplate t;
    t.id = QOR_IDD_TASK_PROGRESS;
    t.caption = L"Working...";
    t.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT;
    t.cx = 232;
    t.cy = 112;
    t.items = {
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 183, .y = 92, .cx = 43,
         .cy = 14},
        {.className = L"Static", .text = L"Task Info", .id = static_cast<int>(QOR_IDC_TASK_PROGRESS_LABEL), .x = 20,
         .y = 7, .cx = 206, .cy = 8},
        {.className = L"msctls_progress32", .id = static_cast<int>(QOR_IDC_TASK_PROGRESS_BAR), .style = PBS_SMOOTH,
         .x = 7, .y = 20, .cx = 219, .cy = 12},
        {.className = L"Edit", .id = static_cast<int>(QOR_IDC_TASK_PROGRESS_DETAILS),
         .style = ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, .x = 7, .y = 36, .cx = 219, .cy = 52},
    };
    platform::ui::RegisterDialog(module, t);
}

const platform::ui::ResourceRegistrar g_template("uilists", &RegisterTemplate);

}  // namespace

// --- the base: bar, steps, pump, cancel and the thread hand-over

CDlgTaskProgressBase::CDlgTaskProgressBase(UINT templateId, CWnd* parent)
    : CExtNCW<CQorResizableDialog>(templateId, parent, true)
{
    // The window owns one reference until it is gone.
    IncRefCount();
}

CDlgTaskProgressBase::~CDlgTaskProgressBase() = default;

void CDlgTaskProgressBase::PostNcDestroy()
{
    CExtNCW<CQorResizableDialog>::PostNcDestroy();
    DecRefCount();
}

void CDlgTaskProgressBase::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    if (!m_progress.GetSafeHwnd())
        DDX_Control(pDX, QOR_IDC_TASK_PROGRESS_BAR, m_progress);
}

void CDlgTaskProgressBase::OnCancel()
{
    if (m_bCancelShown)
        m_bCanceled = true;
}

bool CDlgTaskProgressBase::PumpMessages()
{
    if (!m_bPumpAllowed)
        return false;
    m_bPumpAllowed = FALSE;
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        CWinApp* app = AfxGetApp();
        if (app == nullptr || !app->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    m_bPumpAllowed = TRUE;
    return true;
}

void CDlgTaskProgressBase::KillAutoStepTimer()
{
    if (m_nTimer != 0 && GetSafeHwnd())
        KillTimer(m_nTimer);
    m_nTimer = 0;
}

void CDlgTaskProgressBase::StartAutoStepTimer(int autoStep)
{
    if (autoStep && GetSafeHwnd())
        m_nTimer = SetTimer(QOR_TASK_PROGRESS_TIMER, 200, nullptr);
}

int CDlgTaskProgressBase::PrepareProgress(const CString&, const CString&)
{
    KillAutoStepTimer();
    return 1;
}

int CDlgTaskProgressBase::StartProgress(int steps, int autoStep)
{
    m_bCanceled = false;
    if (!m_progress.GetSafeHwnd())
        return 0;
    m_nSteps = steps < 2 ? 1 : steps;
    m_progress.SetRange32(0, 100);
    m_progress.SetPos(0);
    m_progress.UpdateWindow();
    StartAutoStepTimer(autoStep);
    return 1;
}

int CDlgTaskProgressBase::SetProgressStep(int step, const CString&)
{
    if (!m_progress.GetSafeHwnd())
        return 0;
    // A step that arrives while the dialog is pumping (steps posted by a
    // worker queue up) still moves the bar; only the pump does not nest.
    const int position = static_cast<int>(step * 100.0 / m_nSteps + 0.5);
    if (m_progress.GetPos() != position) {
        m_progress.SetPos(position);
        m_progress.UpdateWindow();
    }
    PumpMessages();
    return IsCanceled() ? 0 : 1;
}

int CDlgTaskProgressBase::CheckRunning()
{
    PumpMessages();
    return IsCanceled() ? 0 : 1;
}

int CDlgTaskProgressBase::StopProgress()
{
    if (m_bPumpAllowed && m_progress.GetSafeHwnd())
        m_progress.SetPos(0);
    KillAutoStepTimer();
    return 1;
}

int CDlgTaskProgressBase::SetProgressWarning(const CString&)
{
    return 1;
}

void CDlgTaskProgressBase::OnAutoStep()
{
    if (!m_progress.GetSafeHwnd())
        return;
    m_nSteps = std::max(m_nSteps, 1);
    int lower = 0, upper = 0;
    m_progress.GetRange(lower, upper);
    const float unit = static_cast<float>(upper) / static_cast<float>(m_nSteps);
    const int current = m_progress.GetPos();
    const int next = (static_cast<int>(current / unit + 0.5f) + 1) % (m_nSteps + 1);
    m_progress.SetPos(static_cast<int>(unit * next + 0.5f));
    m_progress.UpdateWindow();
}

BOOL CDlgTaskProgressBase::HandleNotification(const boost::intrusive_ptr<CQorCommand>& command)
{
    // A destroy in the middle of the call must not delete this object.
    boost::intrusive_ptr<CDlgTaskProgressBase> self(this);
    const auto* data = dynamic_cast<const CQorTaskProgressData*>(command->GetCommandData());
    switch (command->GetCommandID()) {
    case MMID_TASK_PROGRESS_PREPARE:
        return PrepareProgress(data ? data->GetTaskName() : CString(), data ? data->GetCurrentDesc() : CString());
    case MMID_TASK_PROGRESS_START:
        return StartProgress(data ? data->GetTaskStepData() : 1, data ? data->GetTaskAutoStep() : 0);
    case MMID_TASK_PROGRESS_END:
        StopProgress();
        return 1;
    case MMID_TASK_PROGRESS_SETSTEP:
        return data ? SetProgressStep(data->GetTaskStepData(), data->GetCurrentDesc()) : CheckRunning();
    case MMID_TASK_PROGRESS_DESTROY:
        if (GetSafeHwnd())
            DestroyWindow();
        return 0;
    case MMID_TASK_PROGRESS_WARNING:
        return SetProgressWarning(data ? data->GetCurrentDesc() : CString());
    default:
        return 0;
    }
}

BOOL CDlgTaskProgressBase::ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (!command)
        return 0;
    HWND window = GetSafeHwnd();
    if (window != nullptr && ::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId()) {
        // The window's thread handles it; the worker is told at once whether
        // the user has cancelled, so its next step stops.
        intrusive_ptr_add_ref(command.get());
        if (!::PostMessage(window, WM_PROCESS_NOTIFICATION, 0, reinterpret_cast<LPARAM>(command.get())))
            intrusive_ptr_release(command.get());
        return IsCanceled() ? 0 : 1;
    }
    return HandleNotification(command);
}

LRESULT CDlgTaskProgressBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PROCESS_NOTIFICATION && lParam != 0) {
        boost::intrusive_ptr<CQorCommand> command(reinterpret_cast<CQorCommand*>(lParam), false);
        return HandleNotification(command);
    }
    if (message == WM_TIMER && m_nTimer != 0 && static_cast<UINT_PTR>(wParam) == m_nTimer) {
        OnAutoStep();
        return 0;
    }
    if (message == WM_DESTROY)
        KillAutoStepTimer();
    return CExtNCW<CQorResizableDialog>::WindowProc(message, wParam, lParam);
}

// --- the dialog

CDlgTaskProgress::CDlgTaskProgress(CWnd* parent) : CDlgTaskProgressBase(QOR_IDD_TASK_PROGRESS, parent) {}

CDlgTaskProgress::~CDlgTaskProgress() = default;

void CDlgTaskProgress::DoDataExchange(CDataExchange* pDX)
{
    CDlgTaskProgressBase::DoDataExchange(pDX);
    if (!m_label.GetSafeHwnd())
        DDX_Control(pDX, QOR_IDC_TASK_PROGRESS_LABEL, m_label);
    if (!m_details.GetSafeHwnd())
        DDX_Control(pDX, QOR_IDC_TASK_PROGRESS_DETAILS, m_details);
    DDX_Text(pDX, QOR_IDC_TASK_PROGRESS_LABEL, m_strTask);
    DDX_Text(pDX, QOR_IDC_TASK_PROGRESS_DETAILS, m_strDetails);
}

void CDlgTaskProgress::SetTitle(const CString& title)
{
    m_strTitle = title;
    if (GetSafeHwnd() && !title.IsEmpty())
        SetWindowText(title);
}

void CDlgTaskProgress::GetDialogPosition(CPoint& point) const
{
    if (!GetSafeHwnd())
        return;
    CRect r;
    GetWindowRect(&r);
    point = r.TopLeft();
}

void CDlgTaskProgress::SetShowCancel(BOOL show)
{
    m_bShowCancel = show;
    m_bCancelShown = show;
    PositionControls();
}

void CDlgTaskProgress::SetShowDetails(BOOL show)
{
    m_bShowDetails = show;
    PositionControls();
}

void CDlgTaskProgress::ShrinkFor(CWnd& control, BOOL show, BOOL& shrunk)
{
    if (!control.GetSafeHwnd())
        return;
    control.ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (static_cast<bool>(show) != static_cast<bool>(shrunk))
        return;
    // Shorter by the control's height when it goes, taller when it comes back.
    CRect box, window;
    control.GetWindowRect(&box);
    GetWindowRect(&window);
    const int delta = show ? box.Height() : -box.Height();
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + delta, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    shrunk = !show;
}

void CDlgTaskProgress::PositionControls()
{
    if (!GetSafeHwnd())
        return;
    SetMinTrackSize(CSize(0, 100));
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        ShrinkFor(*cancel, m_bShowCancel, m_bCancelShrunk);
    ShrinkFor(m_details, m_bShowDetails, m_bDetailsShrunk);
}

void CDlgTaskProgress::PositionWindow()
{
    if (!GetSafeHwnd())
        return;
    CRect r;
    GetWindowRect(&r);
    const int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    int x = m_ptPosition.x, y = m_ptPosition.y;
    if (x < 0 || x + r.Width() >= cx)
        x = -1;
    if (y < 0 || y + r.Height() >= cy)
        y = -1;
    if (x <= 0 || y <= 0)
        CenterWindow(GetParent());
    else
        SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CDlgTaskProgress::OnInitDialog()
{
    if (!CDlgTaskProgressBase::OnInitDialog())
        return FALSE;
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    AddAnchor(QOR_IDC_TASK_PROGRESS_BAR, CSize(0, 0), CSize(100, 0));
    AddAnchor(QOR_IDC_TASK_PROGRESS_LABEL, CSize(0, 0), CSize(100, 0));
    AddAnchor(QOR_IDC_TASK_PROGRESS_DETAILS, CSize(0, 0), CSize(100, 100));
    AddAnchor(IDCANCEL, CSize(100, 100), CSize(100, 100));
    PositionControls();
    if (m_bContinuous) {
        m_bCanceled = false;
        if (m_progress.GetSafeHwnd()) {
            m_progress.ModifyStyle(PBS_SMOOTH, 0);
            m_progress.SetRange32(0, 10);
            m_nSteps = 10;
            m_progress.SetPos(0);
            m_progress.UpdateWindow();
        }
    }
    return TRUE;
}

int CDlgTaskProgress::PrepareProgress(const CString& taskName, const CString& description)
{
    KillAutoStepTimer();
    if (!GetSafeHwnd()) {
        CWinThread* thread = AfxGetThread();
        CWnd* parent = thread ? thread->m_pMainWnd : nullptr;
        if (!Create(QOR_IDD_TASK_PROGRESS, parent))
            return 0;
        ShowSizeGrip(FALSE);
        PositionWindow();
    }
    ShowWindow(SW_SHOW);
    m_strTask = taskName + L" ...";
    m_strDetails = description;
    UpdateData(FALSE);
    UpdateWindow();
    return 1;
}

int CDlgTaskProgress::StartProgress(int steps, int autoStep)
{
    if (!m_bContinuous)
        return CDlgTaskProgressBase::StartProgress(steps, autoStep);
    KillAutoStepTimer();
    StartAutoStepTimer(autoStep);
    m_nSteps = 10;
    if (m_progress.GetSafeHwnd()) {
        m_progress.SetRange32(0, 10);
        m_progress.SetPos(0);
        m_progress.UpdateWindow();
    }
    return 1;
}

int CDlgTaskProgress::SetProgressStep(int step, const CString& description)
{
    if (m_bContinuous) {
        if (m_progress.GetSafeHwnd()) {
            m_progress.SetPos((m_progress.GetPos() + 1) % 11);
            m_progress.UpdateWindow();
        }
        PumpMessages();
        if (IsCanceled() || !GetSafeHwnd())
            return 0;
    } else if (!CDlgTaskProgressBase::SetProgressStep(step, description)) {
        return 0;
    }
    m_strDetails = description;
    if (GetSafeHwnd()) {
        UpdateData(FALSE);
        UpdateWindow();
    }
    return 1;
}
