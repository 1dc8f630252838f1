#include "corevalues/services/audiodevicewatcher.h"

#include <cstdlib>
#include <mutex>

CMMNotificationClient::CMMNotificationClient(HWND window) : m_cRef(1), m_hWnd(window) {}

CMMNotificationClient::~CMMNotificationClient() = default;

HRESULT CMMNotificationClient::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMMNotificationClient) {
        AddRef();
        *object = static_cast<IMMNotificationClient*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CMMNotificationClient::AddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG CMMNotificationClient::Release()
{
    const LONG count = --m_cRef;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

void CMMNotificationClient::Post(UINT message, MMDeviceInfo* info)
{
    if (!::PostMessageW(m_hWnd, message, 0, reinterpret_cast<LPARAM>(info)))
        delete info;
}

HRESULT CMMNotificationClient::OnDeviceStateChanged(LPCWSTR deviceId, DWORD newState)
{
    auto* info = new MMDeviceInfo;
    info->m_strDeviceId = deviceId ? deviceId : L"";
    info->m_dwState = newState;
    Post(WM_QOR_AUDIO_DEVICE_STATE_CHANGED, info);
    return S_OK;
}

HRESULT CMMNotificationClient::OnDeviceAdded(LPCWSTR deviceId)
{
    auto* info = new MMDeviceInfo;
    info->m_strDeviceId = deviceId ? deviceId : L"";
    Post(WM_QOR_AUDIO_DEVICE_ADDED, info);
    return S_OK;
}

HRESULT CMMNotificationClient::OnDeviceRemoved(LPCWSTR deviceId)
{
    auto* info = new MMDeviceInfo;
    info->m_strDeviceId = deviceId ? deviceId : L"";
    Post(WM_QOR_AUDIO_DEVICE_REMOVED, info);
    return S_OK;
}

HRESULT CMMNotificationClient::OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR defaultDeviceId)
{
    auto* info = new MMDeviceInfo;
    info->m_dataFlow = flow;
    info->m_role = role;
    info->m_strDeviceId = defaultDeviceId ? defaultDeviceId : L"";
    Post(WM_QOR_AUDIO_DEFAULT_DEVICE_CHANGED, info);
    return S_OK;
}

HRESULT CMMNotificationClient::OnPropertyValueChanged(LPCWSTR deviceId, const PROPERTYKEY key)
{
    auto* info = new MMDeviceInfo;
    info->m_strDeviceId = deviceId ? deviceId : L"";
    info->m_key = key;
    Post(WM_QOR_AUDIO_PROPERTY_CHANGED, info);
    return S_OK;
}

// ---------------------------------------------------------------------------

CAudioDeviceWatcher* CAudioDeviceWatcher::m_pInstance = nullptr;
CCriticalSection CAudioDeviceWatcher::m_csInstance;

CAudioDeviceWatcher::CAudioDeviceWatcher() = default;

CAudioDeviceWatcher::~CAudioDeviceWatcher() { UnregisterEndpointNotificationCallback(); }

CAudioDeviceWatcher& CAudioDeviceWatcher::GetInstance()
{
    CSingleLock lock(&m_csInstance, TRUE);
    if (!m_pInstance) {
        m_pInstance = new CAudioDeviceWatcher();
        m_pInstance->IncRefCount();
        static std::once_flag registered;
        std::call_once(registered, [] { std::atexit(&CAudioDeviceWatcher::DestroySingleton); });
    }
    return *m_pInstance;
}

BOOL CAudioDeviceWatcher::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return m_pInstance ? TRUE : FALSE;
}

void CAudioDeviceWatcher::DestroySingleton()
{
    CAudioDeviceWatcher* instance = nullptr;
    {
        CSingleLock lock(&m_csInstance, TRUE);
        instance = m_pInstance;
        m_pInstance = nullptr;
    }
    if (instance)
        instance->DecRefCount();
}

HRESULT CAudioDeviceWatcher::RegisterEndpointNotificationCallback(HWND window, CMMNotificationClient* client)
{
    if (m_pEnumerator)
        return S_OK;
    CQorAudioBackendPtr backend = GetQorAudioBackend();
    if (!backend)
        return E_QOR_AUDIO_UNAVAILABLE;
    m_pEnumerator = backend;
    if (client) {
        m_pClient = client;
        m_bClientOwnedByCaller = TRUE;
    } else {
        m_pClient = new CMMNotificationClient(window);
        m_bClientOwnedByCaller = FALSE;
    }
    m_pEnumerator->RegisterEndpointNotificationCallback(m_pClient);
    return S_OK;
}

HRESULT CAudioDeviceWatcher::UnregisterEndpointNotificationCallback()
{
    HRESULT result = S_OK;
    if (m_pEnumerator && m_pClient) {
        result = m_pEnumerator->UnregisterEndpointNotificationCallback(m_pClient);
        if (!m_bClientOwnedByCaller)
            m_pClient->Release();
    }
    m_pClient = nullptr;
    m_pEnumerator.reset();
    m_bClientOwnedByCaller = FALSE;
    return result;
}

CQorAudioBackendPtr CAudioDeviceWatcher::GetEnumerator() const { return m_pEnumerator; }

CString GetDeviceName(const wchar_t* deviceId)
{
    CString name(L"null device");
    CQorAudioBackendPtr backend = GetQorAudioBackend();
    if (!backend || !deviceId)
        return name;
    CQorAudioDeviceDesc device;
    if (backend->GetDevice(CString(deviceId), device) == S_OK)
        name = device.m_strFriendlyName;
    return name;
}
