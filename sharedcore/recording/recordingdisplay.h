#pragma once
// The recording displays: CDlgVideoCaptureDisplay plays an audio recording,
// a screen recording or both, or shows a live screen stream fed through
// window messages 0x8001-0x8003; CDlgPlayMessage plays one recorded message
// with a caption under it, fetching the file from the server first.
//
// Both play through the screen player library's media player. That library
// installs a maker with SetRecordingPlayerMaker; until one is installed the
// displays open nothing and the dialogs keep their Play commands off.
#include <functional>
#include <memory>

#include "baselib/buffers/qorfile.h"
#include "platform/ui/commctrl.h"
#include "sharedcore/framework/zunenums.h"
#include "sharedcore/recording/dlgfilestorage.h"
#include "uiparts/dialogs/qorresizabledialog.h"

// What the displays use of the media player.
class CRecordingPlayer
{
public:
    virtual ~CRecordingPlayer() = default;
    // The player as a child window of `parent`, small (audio only) or full,
    // in display mode 1.
    virtual BOOL Create(BOOL small, CWnd* parent) = 0;
    virtual CWnd* GetWindow() = 0;
    virtual void SetToolTip(CToolTipCtrl* tip) = 0;
    // An empty video or a null audio path plays only the other.
    virtual BOOL OpenFile(const std::shared_ptr<CQorFile>& video, const wchar_t* audio) = 0;
    virtual BOOL OpenFile(const CString& videoPath, const wchar_t* audio) = 0;
    virtual BOOL StopPlay() = 0;
    virtual BOOL ContinuePlay() = 0;
    virtual void DeleteMediaProducer() = 0;
    // A live AVI stream (an IAVIFile the sender added a reference to).
    virtual BOOL Initialize(void* aviFile) = 0;
    virtual void JumpToPosition(DWORD position) = 0;
    virtual void OnProductionCanceled(BOOL canceled) = 0;
};

using CRecordingPlayerMaker = std::function<std::unique_ptr<CRecordingPlayer>()>;
void SetRecordingPlayerMaker(CRecordingPlayerMaker maker);
BOOL HasRecordingPlayer();

inline constexpr UINT WMU_AVI_RECV_HEADER = 0x8001;
inline constexpr UINT WMU_AVI_RECV_FRAME = 0x8002;
inline constexpr UINT WMU_AVI_CLOSE = 0x8003;

class CDlgVideoCaptureDisplay : public CZunNcwIconDialogBase
{
public:
    CDlgVideoCaptureDisplay(const CString& caption, CWnd* parent, T_AUTORECORD_MODE mode);
    ~CDlgVideoCaptureDisplay() override;

    static UINT SGetID();
    void SetNotifyWnd(CWnd* window) { m_pNotifyWnd = window; }

    // Shows the display without opening anything (live use).
    BOOL Display(CWnd* parent);
    BOOL Display(CWnd* parent, const std::shared_ptr<CQorFile>& video, const wchar_t* audio);
    BOOL Display(CWnd* parent, const wchar_t* videoPath, const wchar_t* audio);

    LRESULT OnAviRecvHeader(WPARAM wParam, LPARAM lParam);
    LRESULT OnAviRecvFrame(WPARAM wParam, LPARAM lParam);
    LRESULT OnAviClose(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void PostNcDestroy() override;
    void OnDestroy();
    void DestroyMediaDialog();
    DECLARE_MESSAGE_MAP()

private:
    // Shown and on top when it exists, else created; `wasOpen` tells which.
    BOOL ShowDisplay(CWnd* parent, bool& wasOpen);

    CString m_strCaption;
    CWnd* m_pNotifyWnd = nullptr;
    std::unique_ptr<CRecordingPlayer> m_player;
    CToolTipCtrl m_toolTip;
    T_AUTORECORD_MODE m_mode;
};

class CDlgPlayMessage : public CDlgFileStorage
{
public:
    explicit CDlgPlayMessage(CWnd* parent = nullptr);
    ~CDlgPlayMessage() override;

    static UINT SGetID();
    BOOL PlayMessage(const CString& file, const CString& caption, CWnd* parent);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CRecordingPlayer> m_player;
};
