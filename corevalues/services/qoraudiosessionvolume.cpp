#include "corevalues/services/qoraudiosessionvolume.h"

#include <unistd.h>

#include "baselib/sysinfo/utils.h"

CQorAudioSessionVolume::CQorAudioSessionVolume(HWND window, RTC_AUDIO_DEVICE kind)
    : m_cRef(1), m_guidContext(QorCreateAudioEventContext()), m_hWnd(window), m_kind(kind)
{
}

// Only the interfaces are let go here; the registration is the owner's to end.
CQorAudioSessionVolume::~CQorAudioSessionVolume() = default;

BOOL CQorAudioSessionVolume::RegisterAudioSessionNotification(const CString& deviceName,
                                                              const CQorAudioBackendPtr& enumerator,
                                                              const CString& processName)
{
    UnregisterAudioSessionNotification();
    DWORD target = static_cast<DWORD>(::getpid());
    if (!processName.IsEmpty()) {
        CUIntArray ids;
        CUtils::ListAllProcesses(processName, ids);
        if (ids.GetSize() < 1)
            return FALSE;
        target = ids.GetAt(0);
    }
    if (!enumerator)
        return FALSE;
    CQorAudioDeviceDesc device;
    if (QorFindAudioDevice(enumerator.get(), deviceName, m_kind, device) != S_OK)
        return FALSE;
    if (FAILED(enumerator->ActivateAudioClient(device.m_strId)))
        return FALSE;
    std::vector<CQorAudioSessionDesc> sessions;
    if (FAILED(enumerator->ListSessions(device.m_strId, sessions)) || sessions.empty())
        return FALSE;
    for (const CQorAudioSessionDesc& session : sessions) {
        if (session.m_dwProcessId != target)
            continue;
        float probe = 0.0f;
        if (FAILED(enumerator->GetSessionVolume(device.m_strId, session.m_strSessionId, &probe)))
            return FALSE;
        m_pSimpleVolume = enumerator;
        m_pSessionControl = enumerator;
        m_strDeviceId = device.m_strId;
        m_strSessionId = session.m_strSessionId;
        enumerator->RegisterSessionNotification(m_strDeviceId, m_strSessionId, this);
        return TRUE;
    }
    return FALSE;
}

void CQorAudioSessionVolume::UnregisterAudioSessionNotification()
{
    if (m_pSessionControl) {
        m_pSessionControl->UnregisterSessionNotification(m_strDeviceId, m_strSessionId, this);
        m_pSessionControl.reset();
    }
    m_pSimpleVolume.reset();
    m_strDeviceId.Empty();
    m_strSessionId.Empty();
}

HRESULT CQorAudioSessionVolume::GetMute(BOOL* mute)
{
    if (!m_pSimpleVolume)
        return E_POINTER;
    return m_pSimpleVolume->GetSessionMute(m_strDeviceId, m_strSessionId, mute);
}

HRESULT CQorAudioSessionVolume::GetMasterVolume(float* level)
{
    if (!m_pSimpleVolume)
        return E_POINTER;
    return m_pSimpleVolume->GetSessionVolume(m_strDeviceId, m_strSessionId, level);
}

HRESULT CQorAudioSessionVolume::SetMute(BOOL mute)
{
    if (!m_pSimpleVolume)
        return E_POINTER;
    return m_pSimpleVolume->SetSessionMute(m_strDeviceId, m_strSessionId, mute, m_guidContext);
}

HRESULT CQorAudioSessionVolume::SetMasterVolume(float level)
{
    if (!m_pSimpleVolume)
        return E_POINTER;
    if (!(level >= 0.0f && level <= 1.0f))
        return E_INVALIDARG;
    return m_pSimpleVolume->SetSessionVolume(m_strDeviceId, m_strSessionId, level, m_guidContext);
}

HRESULT CQorAudioSessionVolume::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IAudioSessionEvents) {
        AddRef();
        *object = static_cast<IAudioSessionEvents*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CQorAudioSessionVolume::AddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG CQorAudioSessionVolume::Release()
{
    const LONG count = --m_cRef;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CQorAudioSessionVolume::OnDisplayNameChanged(LPCWSTR, const GUID*) { return S_OK; }
HRESULT CQorAudioSessionVolume::OnIconPathChanged(LPCWSTR, const GUID*) { return S_OK; }
HRESULT CQorAudioSessionVolume::OnChannelVolumeChanged(DWORD, float*, DWORD, const GUID*) { return S_OK; }
HRESULT CQorAudioSessionVolume::OnGroupingParamChanged(const GUID*, const GUID*) { return S_OK; }
HRESULT CQorAudioSessionVolume::OnStateChanged(AudioSessionState) { return S_OK; }
HRESULT CQorAudioSessionVolume::OnSessionDisconnected(AudioSessionDisconnectReason) { return S_OK; }

HRESULT CQorAudioSessionVolume::OnSimpleVolumeChanged(float volume, BOOL mute, const GUID* context)
{
    if (context && *context == m_guidContext)
        return S_OK;
    auto* payload = new AudioSessionVolume;
    payload->m_fVolume = volume;
    payload->m_bMute = mute;
    if (!::PostMessageW(m_hWnd, WM_QOR_AUDIO_SESSION_VOLUME_CHANGED, static_cast<WPARAM>(m_kind),
                        reinterpret_cast<LPARAM>(payload)))
        delete payload;
    return S_OK;
}
