#pragma once
// Mute and level of a whole endpoint (the agent's speaker or microphone),
// following changes made elsewhere: a change that did not come from this
// object's own setters is posted to the window as message 2436.
#include <atomic>

#include "baselib/runtime/referencecount.h"
#include "corevalues/services/qoraudiobackend.h"
#include "platform/msgqueue.h"

// wParam: the RTC_AUDIO_DEVICE kind; lParam: a new AUDIO_VOLUME_NOTIFICATION_DATA
// (32 bytes) that the window deletes.
inline constexpr UINT WM_QOR_AUDIO_ENDPOINT_VOLUME_CHANGED = 2436;

class CAudioEndpointVolumeCallback : public IAudioEndpointVolumeCallback
{
public:
    CAudioEndpointVolumeCallback(const GUID& ownerContext, HWND window, RTC_AUDIO_DEVICE kind);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // E_INVALIDARG for a null notification; otherwise S_OK, posting a copy
    // unless the change carries the owner's context or there is no window.
    HRESULT OnNotify(AUDIO_VOLUME_NOTIFICATION_DATA* data) override;

protected:
    virtual ~CAudioEndpointVolumeCallback();

private:
    CAudioEndpointVolumeCallback(const CAudioEndpointVolumeCallback&) = delete;
    CAudioEndpointVolumeCallback& operator=(const CAudioEndpointVolumeCallback&) = delete;

    std::atomic<LONG> m_cRef;
    GUID m_guidContext;
    HWND m_hWnd;
    RTC_AUDIO_DEVICE m_kind;
};

class CQorAudioEndpointVolume : public CReferenceCount
{
public:
    CQorAudioEndpointVolume();
    ~CQorAudioEndpointVolume() override;
    CQorAudioEndpointVolume(const CQorAudioEndpointVolume&) = delete;
    CQorAudioEndpointVolume& operator=(const CQorAudioEndpointVolume&) = delete;

    // Finds the device by name ("Default Device" or part of a friendly
    // name) and kind through `enumerator`, and watches its volume for
    // `window`. `foundName`, when given, receives the device's friendly name.
    BOOL RegisterControlChangeNotify(const CString& deviceName, RTC_AUDIO_DEVICE kind, HWND window,
                                     const CQorAudioBackendPtr& enumerator, CString* foundName);
    void UnregisterControlChangeNotify();

    // E_POINTER (0x80004003) while no endpoint is held.
    HRESULT GetMute(BOOL* mute);
    HRESULT GetMasterVolumeLevelScalar(float* level);
    HRESULT GetMasterVolume(float* level) { return GetMasterVolumeLevelScalar(level); }
    HRESULT SetMute(BOOL mute);
    // 0.0 to 1.0; anything else is E_INVALIDARG.
    HRESULT SetMasterVolumeLevelScalar(float level);
    HRESULT SetMasterVolume(float level) { return SetMasterVolumeLevelScalar(level); }

    const GUID& GetEventContext() const { return m_guidContext; }

private:
    GUID m_guidContext;
    CQorAudioBackendPtr m_pEndpointVolume;  // with m_strDeviceId: the endpoint's volume control
    CString m_strDeviceId;
    CAudioEndpointVolumeCallback* m_pCallback = nullptr;
};
