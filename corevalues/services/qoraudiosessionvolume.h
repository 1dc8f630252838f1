#pragma once
// Mute and level of this process's own audio session on an endpoint (or
// of another process, named), following changes made elsewhere: a change
// that did not come from this object is posted to the window as message 2437.
#include <atomic>

#include "corevalues/services/qoraudiobackend.h"
#include "platform/msgqueue.h"

// wParam: the RTC_AUDIO_DEVICE kind; lParam: a new AudioSessionVolume that
// the window deletes.
inline constexpr UINT WM_QOR_AUDIO_SESSION_VOLUME_CHANGED = 2437;

struct AudioSessionVolume {
    float m_fVolume = 0.0f;  // 0.0 to 1.0
    BOOL m_bMute = FALSE;
};

class CQorAudioSessionVolume : public IAudioSessionEvents
{
public:
    CQorAudioSessionVolume(HWND window, RTC_AUDIO_DEVICE kind);

    // The session of this process, or with `processName` of the first
    // running process of that name, on the device found by name and kind.
    // Several sessions of the process: the first in the backend's order.
    BOOL RegisterAudioSessionNotification(const CString& deviceName, const CQorAudioBackendPtr& enumerator,
                                          const CString& processName);
    // The owner calls it before the last Release.
    void UnregisterAudioSessionNotification();

    // E_POINTER (0x80004003) while no session is held.
    HRESULT GetMute(BOOL* mute);
    HRESULT GetMasterVolume(float* level);
    HRESULT SetMute(BOOL mute);
    // 0.0 to 1.0; anything else is E_INVALIDARG.
    HRESULT SetMasterVolume(float level);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT OnDisplayNameChanged(LPCWSTR name, const GUID* context) override;
    HRESULT OnIconPathChanged(LPCWSTR path, const GUID* context) override;
    HRESULT OnSimpleVolumeChanged(float volume, BOOL mute, const GUID* context) override;
    HRESULT OnChannelVolumeChanged(DWORD count, float* volumes, DWORD changed, const GUID* context) override;
    HRESULT OnGroupingParamChanged(const GUID* grouping, const GUID* context) override;
    HRESULT OnStateChanged(AudioSessionState state) override;
    HRESULT OnSessionDisconnected(AudioSessionDisconnectReason reason) override;

    const GUID& GetEventContext() const { return m_guidContext; }

protected:
    virtual ~CQorAudioSessionVolume();

private:
    CQorAudioSessionVolume(const CQorAudioSessionVolume&) = delete;
    CQorAudioSessionVolume& operator=(const CQorAudioSessionVolume&) = delete;

    std::atomic<LONG> m_cRef;
    CQorAudioBackendPtr m_pSimpleVolume;   // with the ids: the session's volume control
    CQorAudioBackendPtr m_pSessionControl;  // set while registered for the session's events
    CString m_strDeviceId;
    CString m_strSessionId;
    GUID m_guidContext;
    HWND m_hWnd;
    RTC_AUDIO_DEVICE m_kind;
};
