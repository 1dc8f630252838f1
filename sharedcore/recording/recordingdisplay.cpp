#include "sharedcore/recording/recordingdisplay.h"

#include <mutex>

#include "platform/ui/msgmap.h"
#include "platform/ui/resources.h"

namespace {

using platform::ui::DialogTemplate;

constexpr UINT IDD_VIDEO_CAPTURE_DISPLAY = 18185;
constexpr UINT IDD_PLAY_MESSAGE = 18192;
constexpr UINT IDC_PLAY_MESSAGE_CAPTION = 1001;
constexpr UINT IDS_PLAYER_FAILED = 18388;
constexpr int kMargin = 10;

DialogTemplate DisplayTemplate()
{
    DialogTemplate d;
    d.id = IDD_VIDEO_CAPTURE_DISPLAY;
    d.caption = L"Video Screen";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;
    d.cx = 350;
    d.cy = 214;
    return d;
}

DialogTemplate PlayMessageTemplate()
{
    DialogTemplate d;
    d.id = IDD_PLAY_MESSAGE;
    d.caption = L"Message";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | WS_THICKFRAME;
    d.cx = 311;
    d.cy = 100;
    d.items = {
        {.className = L"Edit", .id = static_cast<int>(IDC_PLAY_MESSAGE_CAPTION), .style = WS_BORDER | ES_CENTER | ES_READONLY | ES_AUTOHSCROLL,
         .x = 7, .y = 81, .cx = 297, .cy = 12},
    };
    return d;
}

const platform::ui::ResourceRegistrar g_templates(RECORDING_MODULE_NAME, [](HINSTANCE module) {
    platform::ui::RegisterDialog(module, DisplayTemplate());
    platform::ui::RegisterDialog(module, PlayMessageTemplate());
});

std::mutex g_makerLock;
CRecordingPlayerMaker g_maker;

std::unique_ptr<CRecordingPlayer> MakePlayer()
{
    std::lock_guard lock(g_makerLock);
    return g_maker ? g_maker() : nullptr;
}

// A fixed frame that no longer sizes: the audio-only windows.
void MakeFixedFrame(CWnd& window)
{
    window.ModifyStyle(WS_THICKFRAME | WS_MAXIMIZEBOX, DS_MODALFRAME);
}

}  // namespace

void SetRecordingPlayerMaker(CRecordingPlayerMaker maker)
{
    std::lock_guard lock(g_makerLock);
    g_maker = std::move(maker);
}

BOOL HasRecordingPlayer()
{
    std::lock_guard lock(g_makerLock);
    return g_maker ? TRUE : FALSE;
}

BOOL CDlgFileStorage::CanDisplayRecordings()
{
    return HasRecordingPlayer();
}

// ---- the recording display

BEGIN_MESSAGE_MAP(CDlgVideoCaptureDisplay, CZunNcwIconDialogBase)
    ON_WM_DESTROY()
    ON_MESSAGE(WMU_AVI_RECV_HEADER, &CDlgVideoCaptureDisplay::OnAviRecvHeader)
    ON_MESSAGE(WMU_AVI_RECV_FRAME, &CDlgVideoCaptureDisplay::OnAviRecvFrame)
    ON_MESSAGE(WMU_AVI_CLOSE, &CDlgVideoCaptureDisplay::OnAviClose)
END_MESSAGE_MAP()

CDlgVideoCaptureDisplay::CDlgVideoCaptureDisplay(const CString& caption, CWnd* parent, T_AUTORECORD_MODE mode)
    : CZunNcwIconDialogBase(IDD_VIDEO_CAPTURE_DISPLAY, parent), m_strCaption(caption), m_mode(mode)
{
    m_nIconID = IDI_FILE_STORAGE;
}

CDlgVideoCaptureDisplay::~CDlgVideoCaptureDisplay()
{
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.DestroyWindow();
    m_player.reset();
}

UINT CDlgVideoCaptureDisplay::SGetID()
{
    return IDD_VIDEO_CAPTURE_DISPLAY;
}

void CDlgVideoCaptureDisplay::PostNcDestroy()
{
    CZunNcwIconDialogBase::PostNcDestroy();
    // The window owns itself.
    delete this;
}

BOOL CDlgVideoCaptureDisplay::OnInitDialog()
{
    CZunNcwIconDialogBase::OnInitDialog();
    const bool audioOnly = m_mode == AUTORECORD_MODE_AUDIO;
    SetWindowText(!m_strCaption.IsEmpty() ? m_strCaption
                                          : CString(audioOnly ? L"Playing audio file" : L"Playing video file"));
    m_player = MakePlayer();
    if (m_player && !m_player->Create(audioOnly ? TRUE : FALSE, this))
        m_player.reset();
    CWnd* view = m_player ? m_player->GetWindow() : nullptr;
    if (audioOnly) {
        MakeFixedFrame(*this);
        ShowSizeGrip(FALSE);
        if (view) {
            CRect player, client, window;
            view->GetClientRect(&player);
            GetClientRect(&client);
            GetWindowRect(&window);
            SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - client.Height() + player.Height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (view) {
        CRect area;
        GetClientRect(&area);
        area.DeflateRect(kMargin, kMargin);
        view->MoveWindow(&area);
        view->ShowWindow(SW_SHOW);
        m_toolTip.Create(this, TTS_ALWAYSTIP);
        m_toolTip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 500);
        m_player->SetToolTip(&m_toolTip);
        m_toolTip.SendMessage(TTM_ACTIVATE, TRUE, 0);
        AddAnchor(view->GetSafeHwnd(), CSize(0, 0), CSize(100, 100));
    }
    EnableSaveRestore(audioOnly ? L"CDlgVideoCaptureDisplay_Audio_v1" : L"CDlgVideoCaptureDisplay_v1");
    return TRUE;
}

BOOL CDlgVideoCaptureDisplay::ShowDisplay(CWnd* parent, bool& wasOpen)
{
    wasOpen = GetSafeHwnd() != nullptr;
    if (wasOpen) {
        ShowWindow(SW_SHOW);
        BringWindowToTop();
        SetFocus();
        return TRUE;
    }
    return Create(IDD_VIDEO_CAPTURE_DISPLAY, parent);
}

BOOL CDlgVideoCaptureDisplay::Display(CWnd* parent)
{
    bool wasOpen = false;
    if (!ShowDisplay(parent, wasOpen))
        return FALSE;
    if (wasOpen && m_player)
        m_player->StopPlay();
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDlgVideoCaptureDisplay::Display(CWnd* parent, const std::shared_ptr<CQorFile>& video, const wchar_t* audio)
{
    bool wasOpen = false;
    if (!ShowDisplay(parent, wasOpen)) {
        AfxMessageBox(LoadRecordingString(IDS_PLAYER_FAILED, L"Failed to initialize real-time video player!\nThe "
                                                             L"viewer may not be correctly installed."),
                      MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (!m_player)
        return FALSE;
    if (wasOpen)
        m_player->StopPlay();
    if (!m_player->OpenFile(video, audio))
        return FALSE;
    m_player->ContinuePlay();
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDlgVideoCaptureDisplay::Display(CWnd* parent, const wchar_t* videoPath, const wchar_t* audio)
{
    bool wasOpen = false;
    if (!ShowDisplay(parent, wasOpen) || !m_player)
        return FALSE;
    if (wasOpen)
        m_player->StopPlay();
    if (!m_player->OpenFile(CString(videoPath ? videoPath : L""), audio))
        return FALSE;
    m_player->ContinuePlay();
    ShowWindow(SW_SHOW);
    return TRUE;
}

LRESULT CDlgVideoCaptureDisplay::OnAviRecvHeader(WPARAM, LPARAM lParam)
{
    if (lParam == 0 || !m_player)
        return 0;
    m_player->Initialize(reinterpret_cast<void*>(lParam));
    return 1;
}

LRESULT CDlgVideoCaptureDisplay::OnAviRecvFrame(WPARAM wParam, LPARAM)
{
    if (m_player)
        m_player->JumpToPosition(static_cast<DWORD>(wParam));
    return 1;
}

LRESULT CDlgVideoCaptureDisplay::OnAviClose(WPARAM, LPARAM)
{
    if (m_player)
        m_player->OnProductionCanceled(TRUE);
    return 1;
}

void CDlgVideoCaptureDisplay::OnCancel()
{
    if (m_player)
        m_player->StopPlay();
    if (m_pNotifyWnd && m_pNotifyWnd->GetSafeHwnd())
        m_pNotifyWnd->SendMessage(WMU_RECORDING_DISPLAY_CLOSED, reinterpret_cast<WPARAM>(GetSafeHwnd()), 0);
    DestroyWindow();
}

void CDlgVideoCaptureDisplay::DestroyMediaDialog()
{
    if (!m_player)
        return;
    m_player->DeleteMediaProducer();
    if (CWnd* view = m_player->GetWindow(); view && view->GetSafeHwnd())
        view->DestroyWindow();
    m_player.reset();
}

void CDlgVideoCaptureDisplay::OnDestroy()
{
    DestroyMediaDialog();
    CZunNcwIconDialogBase::OnDestroy();
}

// ---- the file storage dialog's display

void CDlgFileStorage::DisplayRecording(const std::shared_ptr<CQorFile>& video, const CString& audio,
                                       T_AUTORECORD_MODE mode)
{
    int wanted = mode;
    if (!video)
        wanted &= ~AUTORECORD_MODE_VIDEO;
    if (audio.IsEmpty())
        wanted &= ~AUTORECORD_MODE_AUDIO;
    if (wanted == AUTORECORD_MODE_INVALID || !CanDisplayRecordings())
        return;
    if (m_pDisplay == nullptr) {
        m_pDisplay = new CDlgVideoCaptureDisplay(LoadRecordingString(IDS_RECORDING_DISPLAY, L"Recording Display"), this,
                                                 static_cast<T_AUTORECORD_MODE>(wanted));
        m_pDisplay->SetNotifyWnd(this);
    }
    CDlgVideoCaptureDisplay* display = m_pDisplay;
    const bool created = display->GetSafeHwnd() == nullptr;
    if (!display->Display(this, video, audio.GetString())) {
        AfxMessageBox(LoadRecordingString(IDS_FAILED_TO_OPEN_MEDIA, L"Failed to open specific media file(s)!"),
                      MB_OK | MB_ICONERROR);
        // A display that never got a window is nobody's: it would not delete itself.
        if (created && display->GetSafeHwnd() == nullptr)
            delete display;
        m_pDisplay = nullptr;
    }
}

void CDlgFileStorage::DestroyRecordingDlg()
{
    if (m_pDisplay)
        m_pDisplay->SetNotifyWnd(nullptr);
    m_pDisplay = nullptr;
}

// ---- the message player

BEGIN_MESSAGE_MAP(CDlgPlayMessage, CDlgFileStorage)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgPlayMessage::CDlgPlayMessage(CWnd* parent) : CDlgFileStorage(IDD_PLAY_MESSAGE, parent) {}

CDlgPlayMessage::~CDlgPlayMessage()
{
    m_player.reset();
}

UINT CDlgPlayMessage::SGetID()
{
    return IDD_PLAY_MESSAGE;
}

BOOL CDlgPlayMessage::OnInitDialog()
{
    CZunNcwIconDialogBase::OnInitDialog();
    m_player = MakePlayer();
    if (m_player && !m_player->Create(TRUE, this))
        m_player.reset();
    MakeFixedFrame(*this);
    ShowSizeGrip(FALSE);
    CWnd* caption = GetDlgItem(IDC_PLAY_MESSAGE_CAPTION);
    if (CWnd* view = m_player ? m_player->GetWindow() : nullptr; view && caption) {
        CRect player, edit, client, window;
        view->GetClientRect(&player);
        caption->GetWindowRect(&edit);
        GetClientRect(&client);
        GetWindowRect(&window);
        const int frame = window.Height() - client.Height();
        SetWindowPos(nullptr, 0, 0, window.Width(), frame + player.Height() + edit.Height() + 15,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetClientRect(&client);
        client.DeflateRect(kMargin, kMargin);
        view->MoveWindow(client.left, client.top, client.Width(), player.Height());
        caption->MoveWindow(client.left, client.top + player.Height() + 5, client.Width(), edit.Height());
        AddAnchor(view->GetSafeHwnd(), CSize(0, 0), CSize(100, 100));
        AddAnchor(IDC_PLAY_MESSAGE_CAPTION, CSize(0, 100));
    }
    EnableSaveRestore(L"CDlgPlayMessage");
    return TRUE;
}

BOOL CDlgPlayMessage::PlayMessage(const CString& file, const CString& caption, CWnd* parent)
{
    if (!GetSafeHwnd() && !Create(IDD_PLAY_MESSAGE, parent))
        return FALSE;
    CString local = file;
    if (!local.IsEmpty())
        local = GetLocalFilePath(file, TRUE);
    if (m_player && m_player->OpenFile(CString(), local.GetString())) {
        SetDlgItemText(IDC_PLAY_MESSAGE_CAPTION, caption);
        ShowWindow(SW_SHOW);
        return TRUE;
    }
    AfxMessageBox(LoadRecordingString(IDS_FAILED_TO_OPEN_MEDIA, L"Failed to open specific media file(s)!"),
                  MB_OK | MB_ICONERROR);
    PostMessage(WM_CLOSE, 0, 0);
    return FALSE;
}

void CDlgPlayMessage::OnOK()
{
    CDlgFileStorage::OnOK();
    if (GetSafeHwnd())
        DestroyWindow();
}

void CDlgPlayMessage::OnCancel()
{
    CDlgFileStorage::OnCancel();
    if (GetSafeHwnd())
        DestroyWindow();
}

void CDlgPlayMessage::OnDestroy()
{
    if (m_player) {
        m_player->DeleteMediaProducer();
        if (CWnd* view = m_player->GetWindow(); view && view->GetSafeHwnd())
            view->DestroyWindow();
        m_player.reset();
    }
    CDlgFileStorage::OnDestroy();
}
