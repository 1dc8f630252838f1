#include "corevalues/services/qoraudiopulsebackend.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/textconv.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a change we made may take to come back as an event and still be
// recognised as ours.
constexpr auto kOwnChangeWindow = std::chrono::seconds(2);
constexpr int kConnectTimeoutMs = 5000;
constexpr int kOperationTimeoutMs = 5000;

CString Wide(const char* text) { return CString(platform::Utf8ToWide(text ? text : "")); }
std::string Narrow(const CString& text) { return platform::WideToUtf8(text.GetView()); }

float ToScalar(const pa_cvolume& volume)
{
    const double level = static_cast<double>(pa_cvolume_avg(&volume)) / static_cast<double>(PA_VOLUME_NORM);
    return static_cast<float>(std::clamp(level, 0.0, 1.0));
}

pa_volume_t FromScalar(float level)
{
    return static_cast<pa_volume_t>(std::lround(static_cast<double>(level) * PA_VOLUME_NORM));
}

struct Endpoint {
    uint32_t index = PA_INVALID_INDEX;
    CQorAudioDeviceDesc desc;
    BOOL mute = FALSE;
    float level = 1.0f;
    uint8_t channels = 2;
};

struct Stream {
    uint32_t index = PA_INVALID_INDEX;
    uint32_t device = PA_INVALID_INDEX;  // sink or source index
    bool capture = false;
    DWORD pid = 0;
    BOOL mute = FALSE;
    float level = 1.0f;
    uint8_t channels = 2;
};

struct OwnChange {
    GUID context;
    BOOL mute;
    float level;
    Clock::time_point until;
};

class CQorPulseAudioBackend : public CQorAudioBackend
{
public:
    CQorPulseAudioBackend() : m_external(QorCreateAudioEventContext()) {}
    ~CQorPulseAudioBackend() override { Close(); }

    bool Open();

    HRESULT ListDevices(EDataFlow flow, DWORD stateMask, std::vector<CQorAudioDeviceDesc>& devices) override
    {
        devices.clear();
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        for (const Endpoint& e : m_endpoints) {
            if ((flow == eAll || e.desc.m_flow == flow) && (e.desc.m_dwState & stateMask) != 0)
                devices.push_back(e.desc);
        }
        return S_OK;
    }
    HRESULT GetDefaultDevice(EDataFlow flow, ERole, CQorAudioDeviceDesc& device) override
    {
        device = CQorAudioDeviceDesc();
        if (flow == eAll)
            return E_INVALIDARG;
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        const std::string& name = flow == eRender ? m_defaultSink : m_defaultSource;
        const Endpoint* e = FindByName(Wide(name.c_str()));
        if (name.empty() || !e)
            return E_QOR_AUDIO_NOT_FOUND;
        device = e->desc;
        return S_OK;
    }
    HRESULT GetDevice(const CString& deviceId, CQorAudioDeviceDesc& device) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        const Endpoint* e = FindByName(deviceId);
        if (!e)
            return E_QOR_AUDIO_NOT_FOUND;
        device = e->desc;
        return S_OK;
    }
    HRESULT RegisterEndpointNotificationCallback(IMMNotificationClient* client) override
    {
        if (!client)
            return E_POINTER;
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        client->AddRef();
        m_clients.push_back(client);
        return S_OK;
    }
    HRESULT UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_cache);
            auto it = std::find(m_clients.begin(), m_clients.end(), client);
            if (it == m_clients.end())
                return E_QOR_AUDIO_NOT_FOUND;
            m_clients.erase(it);
        }
        client->Release();
        return S_OK;
    }

    HRESULT ActivateEndpointVolume(const CString& deviceId) override
    {
        CQorAudioDeviceDesc device;
        return GetDevice(deviceId, device);
    }
    HRESULT GetEndpointMute(const CString& deviceId, BOOL* mute) override
    {
        if (!mute)
            return E_POINTER;
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        const Endpoint* e = FindByName(deviceId);
        if (!e)
            return E_QOR_AUDIO_NOT_FOUND;
        *mute = e->mute;
        return S_OK;
    }
    HRESULT GetEndpointVolume(const CString& deviceId, float* level) override
    {
        if (!level)
            return E_POINTER;
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        const Endpoint* e = FindByName(deviceId);
        if (!e)
            return E_QOR_AUDIO_NOT_FOUND;
        *level = e->level;
        return S_OK;
    }
    HRESULT SetEndpointMute(const CString& deviceId, BOOL mute, const GUID& context) override
    {
        Endpoint e;
        if (!CopyEndpoint(deviceId, e))
            return E_QOR_AUDIO_NOT_FOUND;
        RememberOwnChange(EndpointKey(deviceId), context, mute, e.level);
        const std::string name = Narrow(deviceId);
        const bool render = e.desc.m_flow == eRender;
        return Run([&](pa_context_success_cb_t done, void* userdata) {
            return render ? pa_context_set_sink_mute_by_name(m_context, name.c_str(), mute ? 1 : 0, done, userdata)
                          : pa_context_set_source_mute_by_name(m_context, name.c_str(), mute ? 1 : 0, done,
                                                               userdata);
        });
    }
    HRESULT SetEndpointVolume(const CString& deviceId, float level, const GUID& context) override
    {
        if (!(level >= 0.0f && level <= 1.0f))
            return E_INVALIDARG;
        Endpoint e;
        if (!CopyEndpoint(deviceId, e))
            return E_QOR_AUDIO_NOT_FOUND;
        RememberOwnChange(EndpointKey(deviceId), context, e.mute, level);
        pa_cvolume volume;
        pa_cvolume_set(&volume, e.channels, FromScalar(level));
        const std::string name = Narrow(deviceId);
        const bool render = e.desc.m_flow == eRender;
        return Run([&](pa_context_success_cb_t done, void* userdata) {
            return render ? pa_context_set_sink_volume_by_name(m_context, name.c_str(), &volume, done, userdata)
                          : pa_context_set_source_volume_by_name(m_context, name.c_str(), &volume, done, userdata);
        });
    }
    HRESULT RegisterControlChangeNotify(const CString& deviceId, IAudioEndpointVolumeCallback* callback) override
    {
        if (!callback)
            return E_POINTER;
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        if (!FindByName(deviceId))
            return E_QOR_AUDIO_NOT_FOUND;
        callback->AddRef();
        m_volumeCallbacks.emplace_back(deviceId, callback);
        return S_OK;
    }
    HRESULT UnregisterControlChangeNotify(const CString& deviceId, IAudioEndpointVolumeCallback* callback) override
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_cache);
            auto it = std::find(m_volumeCallbacks.begin(), m_volumeCallbacks.end(),
                                std::make_pair(deviceId, callback));
            if (it == m_volumeCallbacks.end())
                return E_QOR_AUDIO_NOT_FOUND;
            m_volumeCallbacks.erase(it);
        }
        callback->Release();
        return S_OK;
    }

    HRESULT ActivateAudioClient(const CString& deviceId) override { return ActivateEndpointVolume(deviceId); }
    HRESULT ListSessions(const CString& deviceId, std::vector<CQorAudioSessionDesc>& sessions) override
    {
        sessions.clear();
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        const Endpoint* e = FindByName(deviceId);
        if (!e)
            return E_QOR_AUDIO_NOT_FOUND;
        const bool capture = e->desc.m_flow == eCapture;
        for (const Stream& s : m_streams) {
            if (s.capture == capture && s.device == e->index)
                sessions.push_back({SessionId(s), s.pid});
        }
        return S_OK;
    }
    HRESULT GetSessionMute(const CString& deviceId, const CString& sessionId, BOOL* mute) override
    {
        if (!mute)
            return E_POINTER;
        Stream s;
        if (!CopyStream(deviceId, sessionId, s))
            return E_QOR_AUDIO_NOT_FOUND;
        *mute = s.mute;
        return S_OK;
    }
    HRESULT GetSessionVolume(const CString& deviceId, const CString& sessionId, float* level) override
    {
        if (!level)
            return E_POINTER;
        Stream s;
        if (!CopyStream(deviceId, sessionId, s))
            return E_QOR_AUDIO_NOT_FOUND;
        *level = s.level;
        return S_OK;
    }
    HRESULT SetSessionMute(const CString& deviceId, const CString& sessionId, BOOL mute, const GUID& context) override
    {
        Stream s;
        if (!CopyStream(deviceId, sessionId, s))
            return E_QOR_AUDIO_NOT_FOUND;
        RememberOwnChange(sessionId, context, mute, s.level);
        return Run([&](pa_context_success_cb_t done, void* userdata) {
            return s.capture ? pa_context_set_source_output_mute(m_context, s.index, mute ? 1 : 0, done, userdata)
                             : pa_context_set_sink_input_mute(m_context, s.index, mute ? 1 : 0, done, userdata);
        });
    }
    HRESULT SetSessionVolume(const CString& deviceId, const CString& sessionId, float level,
                             const GUID& context) override
    {
        if (!(level >= 0.0f && level <= 1.0f))
            return E_INVALIDARG;
        Stream s;
        if (!CopyStream(deviceId, sessionId, s))
            return E_QOR_AUDIO_NOT_FOUND;
        RememberOwnChange(sessionId, context, s.mute, level);
        pa_cvolume volume;
        pa_cvolume_set(&volume, s.channels, FromScalar(level));
        return Run([&](pa_context_success_cb_t done, void* userdata) {
            return s.capture ? pa_context_set_source_output_volume(m_context, s.index, &volume, done, userdata)
                             : pa_context_set_sink_input_volume(m_context, s.index, &volume, done, userdata);
        });
    }
    HRESULT RegisterSessionNotification(const CString& deviceId, const CString& sessionId,
                                        IAudioSessionEvents* events) override
    {
        if (!events)
            return E_POINTER;
        Stream s;
        if (!CopyStream(deviceId, sessionId, s))
            return E_QOR_AUDIO_NOT_FOUND;
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        events->AddRef();
        m_sessionEvents.emplace_back(sessionId, events);
        return S_OK;
    }
    HRESULT UnregisterSessionNotification(const CString&, const CString& sessionId,
                                          IAudioSessionEvents* events) override
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_cache);
            auto it = std::find(m_sessionEvents.begin(), m_sessionEvents.end(), std::make_pair(sessionId, events));
            if (it == m_sessionEvents.end())
                return E_QOR_AUDIO_NOT_FOUND;
            m_sessionEvents.erase(it);
        }
        events->Release();
        return S_OK;
    }

private:
    static CString EndpointKey(const CString& deviceId) { return L"endpoint:" + deviceId; }
    static CString SessionId(const Stream& s)
    {
        CString id;
        id.Format(L"%s:%u", s.capture ? L"source-output" : L"sink-input", s.index);
        return id;
    }

    Endpoint* FindByName(const CString& id)
    {
        for (Endpoint& e : m_endpoints) {
            if (e.desc.m_strId == id)
                return &e;
        }
        return nullptr;
    }
    Endpoint* FindByIndex(bool render, uint32_t index)
    {
        for (Endpoint& e : m_endpoints) {
            if (e.index == index && (e.desc.m_flow == eRender) == render)
                return &e;
        }
        return nullptr;
    }
    bool CopyEndpoint(const CString& id, Endpoint& out)
    {
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        const Endpoint* e = FindByName(id);
        if (!e)
            return false;
        out = *e;
        return true;
    }
    bool CopyStream(const CString& deviceId, const CString& sessionId, Stream& out)
    {
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        const Endpoint* e = FindByName(deviceId);
        if (!e)
            return false;
        for (const Stream& s : m_streams) {
            if (SessionId(s) == sessionId && s.device == e->index && s.capture == (e->desc.m_flow == eCapture)) {
                out = s;
                return true;
            }
        }
        return false;
    }

    void RememberOwnChange(const CString& key, const GUID& context, BOOL mute, float level)
    {
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        m_ownChanges[key] = OwnChange{context, mute, level, Clock::now() + kOwnChangeWindow};
    }
    // The context of a change that shows state (mute, level): ours when it
    // matches what one of our setters asked for a moment ago.
    GUID ContextOf(const CString& key, BOOL mute, float level)
    {
        const auto it = m_ownChanges.find(key);
        if (it == m_ownChanges.end())
            return m_external;
        const OwnChange own = it->second;
        if (Clock::now() > own.until) {
            m_ownChanges.erase(it);
            return m_external;
        }
        if ((own.mute != FALSE) == (mute != FALSE) && std::fabs(own.level - level) < 0.01f)
            return own.context;
        return m_external;
    }

    // Runs one operation on the sound server and waits for its answer.
    HRESULT Run(const std::function<pa_operation*(pa_context_success_cb_t, void*)>& start)
    {
        struct Result {
            pa_threaded_mainloop* loop;
            int done = 0;
            int success = 0;
        } result{m_loop};
        auto callback = [](pa_context*, int success, void* userdata) {
            auto* r = static_cast<Result*>(userdata);
            r->success = success;
            r->done = 1;
            pa_threaded_mainloop_signal(r->loop, 0);
        };
        // The interfaces are called on the loop's thread; a change made from
        // there would wait for that very thread.
        if (pa_threaded_mainloop_in_thread(m_loop))
            return E_UNEXPECTED;
        pa_threaded_mainloop_lock(m_loop);
        pa_operation* operation = start(callback, &result);
        if (!operation) {
            pa_threaded_mainloop_unlock(m_loop);
            return E_QOR_AUDIO_UNAVAILABLE;
        }
        WaitLocked([&] { return result.done != 0 || pa_operation_get_state(operation) != PA_OPERATION_RUNNING; },
                   kOperationTimeoutMs);
        if (!result.done)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
        pa_threaded_mainloop_unlock(m_loop);
        if (!result.done)
            return static_cast<HRESULT>(0x800705B4);  // time-out
        return result.success ? S_OK : E_FAIL;
    }

    // With the loop locked: waits until `ready` or the time is up. A timer
    // of the loop wakes the wait so that a silent server cannot hang it.
    template <class Ready>
    bool WaitLocked(Ready ready, int timeoutMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        struct Wake {
            pa_threaded_mainloop* loop;
        } wake{m_loop};
        pa_time_event* timer = nullptr;
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
        while (!ready()) {
            if (Clock::now() >= deadline)
                break;
            if (!timer) {
                timeval when;
                pa_gettimeofday(&when);
                pa_timeval_add(&when, 100 * 1000);
                timer = api->time_new(
                    api, &when,
                    [](pa_mainloop_api* a, pa_time_event* e, const struct timeval*, void* userdata) {
                        timeval next;
                        pa_gettimeofday(&next);
                        pa_timeval_add(&next, 100 * 1000);
                        a->time_restart(e, &next);
                        pa_threaded_mainloop_signal(static_cast<Wake*>(userdata)->loop, 0);
                    },
                    &wake);
            }
            pa_threaded_mainloop_wait(m_loop);
        }
        if (timer)
            api->time_free(timer);
        return ready();
    }

    void Close();
    void Subscribed(pa_subscription_event_type_t type, uint32_t index);
    void RequestServerInfo();
    void RequestEndpoint(bool render, uint32_t index);
    void RequestStream(bool capture, uint32_t index);
    void RequestAll();
    void UpdateEndpoint(bool render, uint32_t index, const char* name, const char* description, int mute,
                        const pa_cvolume& volume, bool isMonitor);
    void UpdateStream(bool capture, uint32_t index, uint32_t device, const pa_proplist* props, int mute,
                      const pa_cvolume& volume);
    void RemoveEndpoint(bool render, uint32_t index);
    void RemoveStream(bool capture, uint32_t index);

    template <class F>
    void ForClients(F&& call)
    {
        std::vector<IMMNotificationClient*> clients;
        {
            std::lock_guard<std::recursive_mutex> lock(m_cache);
            clients = m_clients;
            for (IMMNotificationClient* c : clients)
                c->AddRef();
        }
        for (IMMNotificationClient* c : clients) {
            call(c);
            c->Release();
        }
    }

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    GUID m_external;

    std::recursive_mutex m_cache;
    std::vector<Endpoint> m_endpoints;
    std::vector<Stream> m_streams;
    std::string m_defaultSink;
    std::string m_defaultSource;
    std::vector<IMMNotificationClient*> m_clients;
    std::vector<std::pair<CString, IAudioEndpointVolumeCallback*>> m_volumeCallbacks;
    std::vector<std::pair<CString, IAudioSessionEvents*>> m_sessionEvents;
    std::map<CString, OwnChange> m_ownChanges;
    int m_pending = 0;  // introspection answers still awaited during Open
};

bool CQorPulseAudioBackend::Open()
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Qor Supervisor");
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Qor Supervisor", props);
    pa_proplist_free(props);
    if (!m_context)
        return false;
    pa_context_set_state_callback(
        m_context,
        [](pa_context*, void* userdata) {
            pa_threaded_mainloop_signal(static_cast<CQorPulseAudioBackend*>(userdata)->m_loop, 0);
        },
        this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    if (pa_threaded_mainloop_start(m_loop) < 0)
        return false;

    pa_threaded_mainloop_lock(m_loop);
    const bool ready = WaitLocked(
        [this] {
            const pa_context_state_t state = pa_context_get_state(m_context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        kConnectTimeoutMs);
    if (!ready || pa_context_get_state(m_context) != PA_CONTEXT_READY) {
        pa_threaded_mainloop_unlock(m_loop);
        return false;
    }
    pa_context_set_subscribe_callback(
        m_context,
        [](pa_context*, pa_subscription_event_type_t type, uint32_t index, void* userdata) {
            static_cast<CQorPulseAudioBackend*>(userdata)->Subscribed(type, index);
        },
        this);
    if (pa_operation* op = pa_context_subscribe(
            m_context,
            static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                                PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT),
            nullptr, nullptr))
        pa_operation_unref(op);
    // The first picture of the devices, complete before anyone asks.
    RequestAll();
    WaitLocked([this] { return m_pending == 0; }, kConnectTimeoutMs);
    pa_threaded_mainloop_unlock(m_loop);
    return true;
}

void CQorPulseAudioBackend::Close()
{
    if (m_loop)
        pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_loop) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
    for (IMMNotificationClient* c : m_clients)
        c->Release();
    for (auto& entry : m_volumeCallbacks)
        entry.second->Release();
    for (auto& entry : m_sessionEvents)
        entry.second->Release();
    m_clients.clear();
    m_volumeCallbacks.clear();
    m_sessionEvents.clear();
}

// Everything below runs on the loop's thread (or with the loop locked).

void CQorPulseAudioBackend::RequestAll()
{
    RequestServerInfo();
    ++m_pending;
    if (pa_operation* op = pa_context_get_sink_info_list(
            m_context,
            [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
                auto* self = static_cast<CQorPulseAudioBackend*>(userdata);
                if (eol) {
                    --self->m_pending;
                    pa_threaded_mainloop_signal(self->m_loop, 0);
                    return;
                }
                self->UpdateEndpoint(true, info->index, info->name, info->description, info->mute, info->volume,
                                     false);
            },
            this))
        pa_operation_unref(op);
    else
        --m_pending;
    ++m_pending;
    if (pa_operation* op = pa_context_get_source_info_list(
            m_context,
            [](pa_context*, const pa_source_info* info, int eol, void* userdata) {
                auto* self = static_cast<CQorPulseAudioBackend*>(userdata);
                if (eol) {
                    --self->m_pending;
                    pa_threaded_mainloop_signal(self->m_loop, 0);
                    return;
                }
                self->UpdateEndpoint(false, info->index, info->name, info->description, info->mute, info->volume,
                                     info->monitor_of_sink != PA_INVALID_INDEX);
            },
            this))
        pa_operation_unref(op);
    else
        --m_pending;
    ++m_pending;
    if (pa_operation* op = pa_context_get_sink_input_info_list(
            m_context,
            [](pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
                auto* self = static_cast<CQorPulseAudioBackend*>(userdata);
                if (eol) {
                    --self->m_pending;
                    pa_threaded_mainloop_signal(self->m_loop, 0);
                    return;
                }
                self->UpdateStream(false, info->index, info->sink, info->proplist, info->mute, info->volume);
            },
            this))
        pa_operation_unref(op);
    else
        --m_pending;
    ++m_pending;
    if (pa_operation* op = pa_context_get_source_output_info_list(
            m_context,
            [](pa_context*, const pa_source_output_info* info, int eol, void* userdata) {
                auto* self = static_cast<CQorPulseAudioBackend*>(userdata);
                if (eol) {
                    --self->m_pending;
                    pa_threaded_mainloop_signal(self->m_loop, 0);
                    return;
                }
                self->UpdateStream(true, info->index, info->source, info->proplist, info->mute, info->volume);
            },
            this))
        pa_operation_unref(op);
    else
        --m_pending;
}

void CQorPulseAudioBackend::RequestServerInfo()
{
    ++m_pending;
    pa_operation* op = pa_context_get_server_info(
        m_context,
        [](pa_context*, const pa_server_info* info, void* userdata) {
            auto* self = static_cast<CQorPulseAudioBackend*>(userdata);
            --self->m_pending;
            pa_threaded_mainloop_signal(self->m_loop, 0);
            if (!info)
                return;
            std::string oldSink, oldSource;
            const std::string newSink = info->default_sink_name ? info->default_sink_name : "";
            const std::string newSource = info->default_source_name ? info->default_source_name : "";
            {
                std::lock_guard<std::recursive_mutex> lock(self->m_cache);
                oldSink = self->m_defaultSink;
                oldSource = self->m_defaultSource;
                self->m_defaultSink = newSink;
                self->m_defaultSource = newSource;
            }
            // PulseAudio has one default per direction: every role follows it.
            auto announce = [self](EDataFlow flow, const std::string& id) {
                const CString wide = Wide(id.c_str());
                for (ERole role : {eConsole, eMultimedia, eCommunications})
                    self->ForClients([&](IMMNotificationClient* c) {
                        c->OnDefaultDeviceChanged(flow, role, wide.IsEmpty() ? nullptr : wide.GetString());
                    });
            };
            if (oldSink != newSink)
                announce(eRender, newSink);
            if (oldSource != newSource)
                announce(eCapture, newSource);
        },
        this);
    if (op)
        pa_operation_unref(op);
    else
        --m_pending;
}

void CQorPulseAudioBackend::RequestEndpoint(bool render, uint32_t index)
{
    pa_operation* op = nullptr;
    if (render) {
        op = pa_context_get_sink_info_by_index(
            m_context, index,
            [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
                if (!eol && info)
                    static_cast<CQorPulseAudioBackend*>(userdata)->UpdateEndpoint(
                        true, info->index, info->name, info->description, info->mute, info->volume, false);
            },
            this);
    } else {
        op = pa_context_get_source_info_by_index(
            m_context, index,
            [](pa_context*, const pa_source_info* info, int eol, void* userdata) {
                if (!eol && info)
                    static_cast<CQorPulseAudioBackend*>(userdata)->UpdateEndpoint(
                        false, info->index, info->name, info->description, info->mute, info->volume,
                        info->monitor_of_sink != PA_INVALID_INDEX);
            },
            this);
    }
    if (op)
        pa_operation_unref(op);
}

void CQorPulseAudioBackend::RequestStream(bool capture, uint32_t index)
{
    pa_operation* op = nullptr;
    if (!capture) {
        op = pa_context_get_sink_input_info(
            m_context, index,
            [](pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
                if (!eol && info)
                    static_cast<CQorPulseAudioBackend*>(userdata)->UpdateStream(false, info->index, info->sink,
                                                                               info->proplist, info->mute,
                                                                               info->volume);
            },
            this);
    } else {
        op = pa_context_get_source_output_info(
            m_context, index,
            [](pa_context*, const pa_source_output_info* info, int eol, void* userdata) {
                if (!eol && info)
                    static_cast<CQorPulseAudioBackend*>(userdata)->UpdateStream(true, info->index, info->source,
                                                                               info->proplist, info->mute,
                                                                               info->volume);
            },
            this);
    }
    if (op)
        pa_operation_unref(op);
}

void CQorPulseAudioBackend::Subscribed(pa_subscription_event_type_t type, uint32_t index)
{
    const unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const unsigned kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    switch (facility) {
    case PA_SUBSCRIPTION_EVENT_SINK:
    case PA_SUBSCRIPTION_EVENT_SOURCE: {
        const bool render = facility == PA_SUBSCRIPTION_EVENT_SINK;
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE)
            RemoveEndpoint(render, index);
        else
            RequestEndpoint(render, index);
        break;
    }
    case PA_SUBSCRIPTION_EVENT_SINK_INPUT:
    case PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT: {
        const bool capture = facility == PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT;
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE)
            RemoveStream(capture, index);
        else
            RequestStream(capture, index);
        break;
    }
    case PA_SUBSCRIPTION_EVENT_SERVER:
        RequestServerInfo();
        break;
    default:
        break;
    }
}

void CQorPulseAudioBackend::UpdateEndpoint(bool render, uint32_t index, const char* name, const char* description,
                                           int mute, const pa_cvolume& volume, bool isMonitor)
{
    // A monitor source only echoes a sink: no capture device of its own.
    if (isMonitor || !name)
        return;
    bool added = false, renamed = false, volumeChanged = false;
    Endpoint now;
    std::vector<IAudioEndpointVolumeCallback*> callbacks;
    AUDIO_VOLUME_NOTIFICATION_DATA data{};
    {
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        Endpoint* e = FindByIndex(render, index);
        if (!e) {
            m_endpoints.push_back(Endpoint());
            e = &m_endpoints.back();
            added = true;
        }
        const CString friendly = Wide(description && *description ? description : name);
        renamed = !added && e->desc.m_strFriendlyName != friendly;
        const float level = ToScalar(volume);
        volumeChanged = !added && ((e->mute != FALSE) != (mute != 0) || std::fabs(e->level - level) > 0.0001f);
        e->index = index;
        e->desc.m_strId = Wide(name);
        e->desc.m_strFriendlyName = friendly;
        e->desc.m_flow = render ? eRender : eCapture;
        e->desc.m_dwState = DEVICE_STATE_ACTIVE;
        e->mute = mute ? TRUE : FALSE;
        e->level = level;
        e->channels = volume.channels ? volume.channels : 1;
        now = *e;
        if (volumeChanged) {
            data.guidEventContext = ContextOf(EndpointKey(now.desc.m_strId), now.mute, now.level);
            data.bMuted = now.mute;
            data.fMasterVolume = now.level;
            data.nChannels = now.channels;
            data.afChannelVolumes[0] = static_cast<float>(
                std::clamp(static_cast<double>(volume.values[0]) / PA_VOLUME_NORM, 0.0, 1.0));
            for (auto& entry : m_volumeCallbacks) {
                if (entry.first == now.desc.m_strId) {
                    entry.second->AddRef();
                    callbacks.push_back(entry.second);
                }
            }
        }
    }
    if (added)
        ForClients([&](IMMNotificationClient* c) { c->OnDeviceAdded(now.desc.m_strId); });
    if (renamed)
        ForClients([&](IMMNotificationClient* c) {
            c->OnPropertyValueChanged(now.desc.m_strId, PKEY_Device_FriendlyName);
        });
    for (IAudioEndpointVolumeCallback* cb : callbacks) {
        AUDIO_VOLUME_NOTIFICATION_DATA copy = data;
        cb->OnNotify(&copy);
        cb->Release();
    }
}

void CQorPulseAudioBackend::RemoveEndpoint(bool render, uint32_t index)
{
    CString id;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        auto it = std::find_if(m_endpoints.begin(), m_endpoints.end(), [&](const Endpoint& e) {
            return e.index == index && (e.desc.m_flow == eRender) == render;
        });
        if (it == m_endpoints.end())
            return;
        id = it->desc.m_strId;
        m_endpoints.erase(it);
    }
    ForClients([&](IMMNotificationClient* c) { c->OnDeviceRemoved(id); });
}

void CQorPulseAudioBackend::UpdateStream(bool capture, uint32_t index, uint32_t device, const pa_proplist* props,
                                         int mute, const pa_cvolume& volume)
{
    std::vector<IAudioSessionEvents*> listeners;
    float level = ToScalar(volume);
    BOOL muted = mute ? TRUE : FALSE;
    GUID context{};
    {
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        Stream* s = nullptr;
        for (Stream& candidate : m_streams) {
            if (candidate.index == index && candidate.capture == capture)
                s = &candidate;
        }
        const bool added = !s;
        if (added) {
            m_streams.push_back(Stream());
            s = &m_streams.back();
        }
        const bool changed =
            !added && ((s->mute != FALSE) != (muted != FALSE) || std::fabs(s->level - level) > 0.0001f);
        s->index = index;
        s->device = device;
        s->capture = capture;
        s->mute = muted;
        s->level = level;
        s->channels = volume.channels ? volume.channels : 1;
        if (const char* pid = props ? pa_proplist_gets(props, PA_PROP_APPLICATION_PROCESS_ID) : nullptr)
            s->pid = static_cast<DWORD>(std::strtoul(pid, nullptr, 10));
        if (changed) {
            const CString sessionId = SessionId(*s);
            context = ContextOf(sessionId, muted, level);
            for (auto& entry : m_sessionEvents) {
                if (entry.first == sessionId) {
                    entry.second->AddRef();
                    listeners.push_back(entry.second);
                }
            }
        }
    }
    for (IAudioSessionEvents* e : listeners) {
        e->OnSimpleVolumeChanged(level, muted, &context);
        e->Release();
    }
}

void CQorPulseAudioBackend::RemoveStream(bool capture, uint32_t index)
{
    std::vector<IAudioSessionEvents*> listeners;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cache);
        auto it = std::find_if(m_streams.begin(), m_streams.end(),
                               [&](const Stream& s) { return s.index == index && s.capture == capture; });
        if (it == m_streams.end())
            return;
        const CString sessionId = SessionId(*it);
        for (auto& entry : m_sessionEvents) {
            if (entry.first == sessionId) {
                entry.second->AddRef();
                listeners.push_back(entry.second);
            }
        }
        m_streams.erase(it);
    }
    for (IAudioSessionEvents* e : listeners) {
        e->OnSessionDisconnected(DisconnectReasonSessionDisconnected);
        e->Release();
    }
}

}  // namespace

CQorAudioBackendPtr CreateQorPulseAudioBackend()
{
    boost::intrusive_ptr<CQorPulseAudioBackend> backend(new CQorPulseAudioBackend);
    if (!backend->Open())
        return nullptr;
    return backend;
}
