#include "corevalues/services/qoraudioendpointvolume.h"

CAudioEndpointVolumeCallback::CAudioEndpointVolumeCallback(const GUID& ownerContext, HWND window,
                                                           RTC_AUDIO_DEVICE kind)
    : m_cRef(1), m_guidContext(ownerContext), m_hWnd(window), m_kind(kind)
{
}

CAudioEndpointVolumeCallback::~CAudioEndpointVolumeCallback() = default;

HRESULT CAudioEndpointVolumeCallback::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IAudioEndpointVolumeCallback) {
        AddRef();
        *object = static_cast<IAudioEndpointVolumeCallback*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CAudioEndpointVolumeCallback::AddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG CAudioEndpointVolumeCallback::Release()
{
    const LONG count = --m_cRef;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CAudioEndpointVolumeCallback::OnNotify(AUDIO_VOLUME_NOTIFICATION_DATA* data)
{
    if (!data)
        return E_INVALIDARG;
    if (!m_hWnd || data->guidEventContext == m_guidContext)
        return S_OK;
    auto* copy = new AUDIO_VOLUME_NOTIFICATION_DATA(*data);
    if (!::PostMessageW(m_hWnd, WM_QOR_AUDIO_ENDPOINT_VOLUME_CHANGED, static_cast<WPARAM>(m_kind),
                        reinterpret_cast<LPARAM>(copy)))
        delete copy;
    return S_OK;
}

// ---------------------------------------------------------------------------

CQorAudioEndpointVolume::CQorAudioEndpointVolume() : m_guidContext(QorCreateAudioEventContext()) {}

CQorAudioEndpointVolume::~CQorAudioEndpointVolume() { UnregisterControlChangeNotify(); }

BOOL CQorAudioEndpointVolume::RegisterControlChangeNotify(const CString& deviceName, RTC_AUDIO_DEVICE kind,
                                                          HWND window, const CQorAudioBackendPtr& enumerator,
                                                          CString* foundName)
{
    UnregisterControlChangeNotify();
    if (!enumerator)
        return FALSE;
    CQorAudioDeviceDesc device;
    if (QorFindAudioDevice(enumerator.get(), deviceName, kind, device) != S_OK)
        return FALSE;
    if (FAILED(enumerator->ActivateEndpointVolume(device.m_strId)))
        return FALSE;
    m_pEndpointVolume = enumerator;
    m_strDeviceId = device.m_strId;
    if (!m_pCallback)
        m_pCallback = new CAudioEndpointVolumeCallback(m_guidContext, window, kind);
    // On failure the control stays usable until the next (un)registration.
    if (FAILED(m_pEndpointVolume->RegisterControlChangeNotify(m_strDeviceId, m_pCallback)))
        return FALSE;
    if (foundName)
        *foundName = device.m_strFriendlyName;
    return TRUE;
}

void CQorAudioEndpointVolume::UnregisterControlChangeNotify()
{
    if (m_pCallback) {
        if (m_pEndpointVolume)
            m_pEndpointVolume->UnregisterControlChangeNotify(m_strDeviceId, m_pCallback);
        m_pCallback->Release();
        m_pCallback = nullptr;
    }
    m_pEndpointVolume.reset();
    m_strDeviceId.Empty();
}

HRESULT CQorAudioEndpointVolume::GetMute(BOOL* mute)
{
    if (!m_pEndpointVolume)
        return E_POINTER;
    return m_pEndpointVolume->GetEndpointMute(m_strDeviceId, mute);
}

HRESULT CQorAudioEndpointVolume::GetMasterVolumeLevelScalar(float* level)
{
    if (!m_pEndpointVolume)
        return E_POINTER;
    return m_pEndpointVolume->GetEndpointVolume(m_strDeviceId, level);
}

HRESULT CQorAudioEndpointVolume::SetMute(BOOL mute)
{
    if (!m_pEndpointVolume)
        return E_POINTER;
    return m_pEndpointVolume->SetEndpointMute(m_strDeviceId, mute, m_guidContext);
}

HRESULT CQorAudioEndpointVolume::SetMasterVolumeLevelScalar(float level)
{
    if (!m_pEndpointVolume)
        return E_POINTER;
    if (!(level >= 0.0f && level <= 1.0f))
        return E_INVALIDARG;
    return m_pEndpointVolume->SetEndpointVolume(m_strDeviceId, level, m_guidContext);
}
