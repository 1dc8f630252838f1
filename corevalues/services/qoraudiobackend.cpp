#include "corevalues/services/qoraudiobackend.h"

#include <algorithm>
#include <random>
#include <type_traits>

#include "corevalues/services/qoraudiopulsebackend.h"

namespace {

std::mutex g_backendLock;
CQorAudioBackendPtr* g_backend = nullptr;  // never destroyed: used during exit

float ClampLevel(float level)
{
    if (!(level >= 0.0f))  // NaN too
        return 0.0f;
    return level > 1.0f ? 1.0f : level;
}

// One field of the device or session find() returns, read under lock.
template <class Find, class Item, class T>
HRESULT ReadFound(std::recursive_mutex& lock, Find find, T Item::*field, T* out)
{
    if (!out)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> guard(lock);
    Item* item = find();
    if (!item)
        return E_QOR_AUDIO_NOT_FOUND;
    *out = item->*field;
    return S_OK;
}

// The same written: false when find() has nothing.
template <class Find, class Item, class T>
bool WriteFound(std::recursive_mutex& lock, Find find, T Item::*field, std::type_identity_t<T> value)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    Item* item = find();
    if (!item)
        return false;
    item->*field = value;
    return true;
}

}  // namespace

GUID QorCreateAudioEventContext()
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    const uint64_t a = generator();
    const uint64_t b = generator();
    GUID guid{};
    guid.Data1 = static_cast<DWORD>(a);
    guid.Data2 = static_cast<WORD>(a >> 32);
    guid.Data3 = static_cast<WORD>(((a >> 48) & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<BYTE>(b >> (8 * i));
    guid.Data4[0] = static_cast<BYTE>((guid.Data4[0] & 0x3F) | 0x80);
    return guid;
}

CQorAudioBackend::~CQorAudioBackend() = default;

CQorAudioBackendPtr GetQorAudioBackend()
{
    std::lock_guard<std::mutex> lock(g_backendLock);
    if (!g_backend)
        g_backend = new CQorAudioBackendPtr();
    if (!*g_backend)
        *g_backend = CreateQorPulseAudioBackend();
    return *g_backend;
}

void SetQorAudioBackend(const CQorAudioBackendPtr& backend)
{
    CQorAudioBackendPtr old;
    {
        std::lock_guard<std::mutex> lock(g_backendLock);
        if (!g_backend)
            g_backend = new CQorAudioBackendPtr();
        old = *g_backend;
        *g_backend = backend;
    }
    // `old` goes here, outside the lock.
}

EDataFlow QorFlowOfAudioDevice(RTC_AUDIO_DEVICE kind) { return kind == RTCAD_SPEAKER ? eRender : eCapture; }

HRESULT QorFindAudioDevice(CQorAudioBackend* backend, const CString& name, RTC_AUDIO_DEVICE kind,
                           CQorAudioDeviceDesc& device)
{
    device = CQorAudioDeviceDesc();
    if (!backend)
        return E_POINTER;
    const EDataFlow flow = QorFlowOfAudioDevice(kind);
    if (name == L"Default Device")
        return backend->GetDefaultDevice(flow, eConsole, device);
    std::vector<CQorAudioDeviceDesc> devices;
    const HRESULT hr = backend->ListDevices(flow, DEVICE_STATE_ACTIVE, devices);
    if (FAILED(hr))
        return hr;
    for (const CQorAudioDeviceDesc& candidate : devices) {
        if (candidate.m_strFriendlyName.Find(name) >= 0) {
            device = candidate;
            return S_OK;
        }
    }
    return S_FALSE;
}

// ---------------------------------------------------------------------------

CQorAudioScriptedBackend::CQorAudioScriptedBackend() : m_externalContext(QorCreateAudioEventContext()) {}

CQorAudioScriptedBackend::~CQorAudioScriptedBackend()
{
    // Whatever is still registered gets its references back.
    for (IMMNotificationClient* client : m_clients)
        client->Release();
    for (Device& device : m_devices) {
        for (IAudioEndpointVolumeCallback* callback : device.callbacks)
            callback->Release();
        for (Session& session : device.sessions)
            for (IAudioSessionEvents* events : session.events)
                events->Release();
    }
}

void CQorAudioScriptedBackend::FailStep(Step step, HRESULT result)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (result == S_OK)
        m_failures.erase(step);
    else
        m_failures[step] = result;
}

HRESULT CQorAudioScriptedBackend::Failure(Step step)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto it = m_failures.find(step);
    return it == m_failures.end() ? S_OK : it->second;
}

CQorAudioScriptedBackend::Device* CQorAudioScriptedBackend::FindDevice(const CString& deviceId)
{
    for (Device& device : m_devices) {
        if (device.desc.m_strId == deviceId)
            return &device;
    }
    return nullptr;
}

CQorAudioScriptedBackend::Session* CQorAudioScriptedBackend::FindSession(const CString& deviceId,
                                                                         const CString& sessionId)
{
    Device* device = FindDevice(deviceId);
    if (!device)
        return nullptr;
    for (Session& session : device->sessions) {
        if (session.desc.m_strSessionId == sessionId)
            return &session;
    }
    return nullptr;
}

template <class F>
void CQorAudioScriptedBackend::ForEachClient(F&& call)
{
    std::vector<IMMNotificationClient*> clients;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        clients = m_clients;
        for (IMMNotificationClient* client : clients)
            client->AddRef();
    }
    for (IMMNotificationClient* client : clients) {
        call(client);
        client->Release();
    }
}

void CQorAudioScriptedBackend::AddDevice(const CQorAudioDeviceDesc& desc, UINT channels)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        Device device;
        device.desc = desc;
        device.channels = channels == 0 ? 1 : channels;
        m_devices.push_back(device);
    }
    ForEachClient([&desc](IMMNotificationClient* client) { client->OnDeviceAdded(desc.m_strId); });
}

void CQorAudioScriptedBackend::RemoveDevice(const CString& deviceId)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        auto it = std::find_if(m_devices.begin(), m_devices.end(),
                               [&deviceId](const Device& d) { return d.desc.m_strId == deviceId; });
        if (it == m_devices.end())
            return;
        for (IAudioEndpointVolumeCallback* callback : it->callbacks)
            callback->Release();
        for (Session& session : it->sessions)
            for (IAudioSessionEvents* events : session.events)
                events->Release();
        m_devices.erase(it);
    }
    ForEachClient([&deviceId](IMMNotificationClient* client) { client->OnDeviceRemoved(deviceId); });
}

void CQorAudioScriptedBackend::SetDeviceState(const CString& deviceId, DWORD state)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        Device* device = FindDevice(deviceId);
        if (!device)
            return;
        device->desc.m_dwState = state;
    }
    ForEachClient([&](IMMNotificationClient* client) { client->OnDeviceStateChanged(deviceId, state); });
}

void CQorAudioScriptedBackend::SetDefaultDevice(EDataFlow flow, ERole role, const CString& deviceId)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_defaults[{flow, role}] = deviceId;
    }
    ForEachClient([&](IMMNotificationClient* client) {
        client->OnDefaultDeviceChanged(flow, role, deviceId.IsEmpty() ? nullptr : deviceId.GetString());
    });
}

void CQorAudioScriptedBackend::ChangeProperty(const CString& deviceId, const PROPERTYKEY& key)
{
    ForEachClient([&](IMMNotificationClient* client) { client->OnPropertyValueChanged(deviceId, key); });
}

void CQorAudioScriptedBackend::AddSession(const CString& deviceId, const CQorAudioSessionDesc& desc, float level,
                                          BOOL mute)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Device* device = FindDevice(deviceId);
    if (!device)
        return;
    Session session;
    session.desc = desc;
    session.level = ClampLevel(level);
    session.mute = mute;
    device->sessions.push_back(session);
}

void CQorAudioScriptedBackend::ExternalSetEndpointMute(const CString& deviceId, BOOL mute)
{
    SetEndpointMute(deviceId, mute, m_externalContext);
}

void CQorAudioScriptedBackend::ExternalSetEndpointVolume(const CString& deviceId, float level)
{
    SetEndpointVolume(deviceId, level, m_externalContext);
}

void CQorAudioScriptedBackend::ExternalSetSessionVolume(const CString& deviceId, const CString& sessionId,
                                                        float level, BOOL mute)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        Session* session = FindSession(deviceId, sessionId);
        if (!session)
            return;
        session->level = ClampLevel(level);
        session->mute = mute;
    }
    NotifySession(deviceId, sessionId, m_externalContext);
}

size_t CQorAudioScriptedBackend::EndpointClientCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_clients.size();
}

size_t CQorAudioScriptedBackend::VolumeCallbackCount(const CString& deviceId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Device* device = FindDevice(deviceId);
    return device ? device->callbacks.size() : 0;
}

size_t CQorAudioScriptedBackend::SessionEventsCount(const CString& deviceId, const CString& sessionId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Session* session = FindSession(deviceId, sessionId);
    return session ? session->events.size() : 0;
}

HRESULT CQorAudioScriptedBackend::ListDevices(EDataFlow flow, DWORD stateMask,
                                              std::vector<CQorAudioDeviceDesc>& devices)
{
    devices.clear();
    if (const HRESULT hr = Failure(Step::ListDevices); FAILED(hr))
        return hr;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (const Device& device : m_devices) {
        if ((flow == eAll || device.desc.m_flow == flow) && (device.desc.m_dwState & stateMask) != 0)
            devices.push_back(device.desc);
    }
    return S_OK;
}

HRESULT CQorAudioScriptedBackend::GetDefaultDevice(EDataFlow flow, ERole role, CQorAudioDeviceDesc& device)
{
    device = CQorAudioDeviceDesc();
    if (const HRESULT hr = Failure(Step::GetDefaultDevice); FAILED(hr))
        return hr;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto it = m_defaults.find({flow, role});
    if (it == m_defaults.end() || it->second.IsEmpty())
        return E_QOR_AUDIO_NOT_FOUND;
    Device* found = FindDevice(it->second);
    if (!found)
        return E_QOR_AUDIO_NOT_FOUND;
    device = found->desc;
    return S_OK;
}

HRESULT CQorAudioScriptedBackend::GetDevice(const CString& deviceId, CQorAudioDeviceDesc& device)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Device* found = FindDevice(deviceId);
    if (!found)
        return E_QOR_AUDIO_NOT_FOUND;
    device = found->desc;
    return S_OK;
}

HRESULT CQorAudioScriptedBackend::RegisterEndpointNotificationCallback(IMMNotificationClient* client)
{
    if (!client)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    client->AddRef();
    m_clients.push_back(client);
    return S_OK;
}

HRESULT CQorAudioScriptedBackend::UnregisterEndpointNotificationCallback(IMMNotificationClient* client)
{
    IMMNotificationClient* removed = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        auto it = std::find(m_clients.begin(), m_clients.end(), client);
        if (it == m_clients.end())
            return E_QOR_AUDIO_NOT_FOUND;
        removed = *it;
        m_clients.erase(it);
    }
    removed->Release();
    return S_OK;
}

HRESULT CQorAudioScriptedBackend::ActivateEndpointVolume(const CString& deviceId)
{
    if (const HRESULT hr = Failure(Step::ActivateEndpointVolume); FAILED(hr))
        return hr;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return FindDevice(deviceId) ? S_OK : E_QOR_AUDIO_NOT_FOUND;
}

HRESULT CQorAudioScriptedBackend::GetEndpointMute(const CString& deviceId, BOOL* mute)
{
    return ReadFound(m_lock, [&] { return FindDevice(deviceId); }, &Device::mute, mute);
}

HRESULT CQorAudioScriptedBackend::GetEndpointVolume(const CString& deviceId, float* level)
{
    return ReadFound(m_lock, [&] { return FindDevice(deviceId); }, &Device::level, level);
}

HRESULT CQorAudioScriptedBackend::SetEndpointMute(const CString& deviceId, BOOL mute, const GUID& context)
{
    if (!WriteFound(m_lock, [&] { return FindDevice(deviceId); }, &Device::mute, mute ? TRUE : FALSE))
        return E_QOR_AUDIO_NOT_FOUND;
    NotifyEndpoint(deviceId, context);
    return S_OK;
}

HRESULT CQorAudioScriptedBackend::SetEndpointVolume(const CString& deviceId, float level, const GUID& context)
{
    if (!(level >= 0.0f && level <= 1.0f))
        return E_INVALIDARG;
    if (!WriteFound(m_lock, [&] { return FindDevice(deviceId); }, &Device::level, level))
        return E_QOR_AUDIO_NOT_FOUND;
    NotifyEndpoint(deviceId, context);
    return S_OK;
}

void CQorAudioScriptedBackend::NotifyEndpoint(const CString& deviceId, const GUID& context)
{
    AUDIO_VOLUME_NOTIFICATION_DATA data{};
    std::vector<IAudioEndpointVolumeCallback*> callbacks;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        Device* device = FindDevice(deviceId);
        if (!device)
            return;
        data.guidEventContext = context;
        data.bMuted = device->mute;
        data.fMasterVolume = device->level;
        data.nChannels = device->channels;
        data.afChannelVolumes[0] = device->level;
        callbacks = device->callbacks;
        for (IAudioEndpointVolumeCallback* callback : callbacks)
            callback->AddRef();
    }
    for (IAudioEndpointVolumeCallback* callback : callbacks) {
        AUDIO_VOLUME_NOTIFICATION_DATA copy = data;
        callback->OnNotify(&copy);
        callback->Release();
    }
}

HRESULT CQorAudioScriptedBackend::RegisterControlChangeNotify(const CString& deviceId,
                                                              IAudioEndpointVolumeCallback* callback)
{
    if (!callback)
        return E_POINTER;
    if (const HRESULT hr = Failure(Step::RegisterControlChangeNotify); FAILED(hr))
        return hr;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Device* device = FindDevice(deviceId);
    if (!device)
        return E_QOR_AUDIO_NOT_FOUND;
    callback->AddRef();
    device->callbacks.push_back(callback);
    return S_OK;
}

HRESULT CQorAudioScriptedBackend::UnregisterControlChangeNotify(const CString& deviceId,
                                                                IAudioEndpointVolumeCallback* callback)
{
    IAudioEndpointVolumeCallback* removed = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        Device* device = FindDevice(deviceId);
        if (!device)
            return E_QOR_AUDIO_NOT_FOUND;
        auto it = std::find(device->callbacks.begin(), device->callbacks.end(), callback);
        if (it == device->callbacks.end())
            return E_QOR_AUDIO_NOT_FOUND;
        removed = *it;
        device->callbacks.erase(it);
    }
    removed->Release();
    return S_OK;
}

HRESULT CQorAudioScriptedBackend::ActivateAudioClient(const CString& deviceId)
{
    if (const HRESULT hr = Failure(Step::ActivateAudioClient); FAILED(hr))
        return hr;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return FindDevice(deviceId) ? S_OK : E_QOR_AUDIO_NOT_FOUND;
}

HRESULT CQorAudioScriptedBackend::ListSessions(const CString& deviceId, std::vector<CQorAudioSessionDesc>& sessions)
{
    sessions.clear();
    if (const HRESULT hr = Failure(Step::ListSessions); FAILED(hr))
        return hr;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Device* device = FindDevice(deviceId);
    if (!device)
        return E_QOR_AUDIO_NOT_FOUND;
    for (const Session& session : device->sessions)
        sessions.push_back(session.desc);
    return S_OK;
}

HRESULT CQorAudioScriptedBackend::GetSessionMute(const CString& deviceId, const CString& sessionId, BOOL* mute)
{
    return ReadFound(m_lock, [&] { return FindSession(deviceId, sessionId); }, &Session::mute, mute);
}

HRESULT CQorAudioScriptedBackend::GetSessionVolume(const CString& deviceId, const CString& sessionId, float* level)
{
    return ReadFound(m_lock, [&] { return FindSession(deviceId, sessionId); }, &Session::level, level);
}

HRESULT CQorAudioScriptedBackend::SetSessionMute(const CString& deviceId, const CString& sessionId, BOOL mute,
                                                 const GUID& context)
{
    if (!WriteFound(m_lock, [&] { return FindSession(deviceId, sessionId); }, &Session::mute, mute ? TRUE : FALSE))
        return E_QOR_AUDIO_NOT_FOUND;
    NotifySession(deviceId, sessionId, context);
    return S_OK;
}

HRESULT CQorAudioScriptedBackend::SetSessionVolume(const CString& deviceId, const CString& sessionId, float level,
                                                   const GUID& context)
{
    if (!(level >= 0.0f && level <= 1.0f))
        return E_INVALIDARG;
    if (!WriteFound(m_lock, [&] { return FindSession(deviceId, sessionId); }, &Session::level, level))
        return E_QOR_AUDIO_NOT_FOUND;
    NotifySession(deviceId, sessionId, context);
    return S_OK;
}

void CQorAudioScriptedBackend::NotifySession(const CString& deviceId, const CString& sessionId, const GUID& context)
{
    float level = 0.0f;
    BOOL mute = FALSE;
    std::vector<IAudioSessionEvents*> events;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        Session* session = FindSession(deviceId, sessionId);
        if (!session)
            return;
        level = session->level;
        mute = session->mute;
        events = session->events;
        for (IAudioSessionEvents* e : events)
            e->AddRef();
    }
    for (IAudioSessionEvents* e : events) {
        e->OnSimpleVolumeChanged(level, mute, &context);
        e->Release();
    }
}

HRESULT CQorAudioScriptedBackend::RegisterSessionNotification(const CString& deviceId, const CString& sessionId,
                                                              IAudioSessionEvents* events)
{
    if (!events)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Session* session = FindSession(deviceId, sessionId);
    if (!session)
        return E_QOR_AUDIO_NOT_FOUND;
    events->AddRef();
    session->events.push_back(events);
    return S_OK;
}

HRESULT CQorAudioScriptedBackend::UnregisterSessionNotification(const CString& deviceId, const CString& sessionId,
                                                                IAudioSessionEvents* events)
{
    IAudioSessionEvents* removed = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        Session* session = FindSession(deviceId, sessionId);
        if (!session)
            return E_QOR_AUDIO_NOT_FOUND;
        auto it = std::find(session->events.begin(), session->events.end(), events);
        if (it == session->events.end())
            return E_QOR_AUDIO_NOT_FOUND;
        removed = *it;
        session->events.erase(it);
    }
    removed->Release();
    return S_OK;
}
