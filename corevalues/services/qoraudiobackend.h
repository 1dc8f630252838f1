#pragma once
// The audio device layer under the endpoint watchers and volume controls:
// COM-shaped interfaces the soft-phone code is written against (endpoint
// notifications, endpoint volume callbacks, session events) and one device
// backend that enumerates endpoints, reads and sets volumes and calls the
// registered interfaces when something changes.
//
// The process-wide backend is PulseAudio (which also serves PipeWire
// systems); tests install CQorAudioScriptedBackend, whose topology they set
// up and change by hand. Backends call the registered interfaces on threads
// of their own (the scripted one on the thread that changes the script); the
// interfaces only allocate a record and post it to a window, and never call
// back into the backend from there.
#include <map>
#include <mutex>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/com.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// Which device a control is about; also wParam of the volume messages.
enum RTC_AUDIO_DEVICE : int {
    RTCAD_SPEAKER = 0,
    RTCAD_MICROPHONE = 1,
};

enum EDataFlow : int {
    eRender = 0,
    eCapture = 1,
    eAll = 2,
};

enum ERole : int {
    eConsole = 0,
    eMultimedia = 1,
    eCommunications = 2,
};

inline constexpr DWORD DEVICE_STATE_ACTIVE = 0x1;
inline constexpr DWORD DEVICE_STATE_DISABLED = 0x2;
inline constexpr DWORD DEVICE_STATE_NOTPRESENT = 0x4;
inline constexpr DWORD DEVICE_STATE_UNPLUGGED = 0x8;
inline constexpr DWORD DEVICE_STATEMASK_ALL = 0xF;

// HRESULT_FROM_WIN32(ERROR_NOT_FOUND): no such device or session.
inline constexpr HRESULT E_QOR_AUDIO_NOT_FOUND = static_cast<HRESULT>(0x80070490);
// A backend that cannot reach the sound system.
inline constexpr HRESULT E_QOR_AUDIO_UNAVAILABLE = static_cast<HRESULT>(0x88890004);  // AUDCLNT_E_DEVICE_INVALIDATED

struct PROPERTYKEY {
    GUID fmtid;
    DWORD pid;
};
// The friendly name of a device.
inline constexpr PROPERTYKEY PKEY_Device_FriendlyName = {
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};

// The start of a volume notification: exactly what message 2436 carries.
struct AUDIO_VOLUME_NOTIFICATION_DATA {
    GUID guidEventContext;
    BOOL bMuted;
    float fMasterVolume;
    UINT nChannels;
    float afChannelVolumes[1];
};
static_assert(sizeof(AUDIO_VOLUME_NOTIFICATION_DATA) == 32, "the posted copy is 32 bytes");

// Interface ids of our own: there is no COM registry behind them.
inline constexpr IID IID_IMMNotificationClient = {0x5A1E0001, 0x51F3, 0x4C0B, {0x9A, 0x10, 0, 0, 0, 0, 0, 1}};
inline constexpr IID IID_IAudioEndpointVolumeCallback = {0x5A1E0002, 0x51F3, 0x4C0B, {0x9A, 0x10, 0, 0, 0, 0, 0, 2}};
inline constexpr IID IID_IAudioSessionEvents = {0x5A1E0003, 0x51F3, 0x4C0B, {0x9A, 0x10, 0, 0, 0, 0, 0, 3}};

struct IMMNotificationClient : IUnknown {
    virtual HRESULT OnDeviceStateChanged(LPCWSTR deviceId, DWORD newState) = 0;
    virtual HRESULT OnDeviceAdded(LPCWSTR deviceId) = 0;
    virtual HRESULT OnDeviceRemoved(LPCWSTR deviceId) = 0;
    virtual HRESULT OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR defaultDeviceId) = 0;
    virtual HRESULT OnPropertyValueChanged(LPCWSTR deviceId, const PROPERTYKEY key) = 0;

protected:
    ~IMMNotificationClient() = default;
};

struct IAudioEndpointVolumeCallback : IUnknown {
    virtual HRESULT OnNotify(AUDIO_VOLUME_NOTIFICATION_DATA* data) = 0;

protected:
    ~IAudioEndpointVolumeCallback() = default;
};

enum AudioSessionState : int {
    AudioSessionStateInactive = 0,
    AudioSessionStateActive = 1,
    AudioSessionStateExpired = 2,
};

enum AudioSessionDisconnectReason : int {
    DisconnectReasonDeviceRemoval = 0,
    DisconnectReasonServerShutdown = 1,
    DisconnectReasonFormatChanged = 2,
    DisconnectReasonSessionLogoff = 3,
    DisconnectReasonSessionDisconnected = 4,
    DisconnectReasonExclusiveModeOverride = 5,
};

struct IAudioSessionEvents : IUnknown {
    virtual HRESULT OnDisplayNameChanged(LPCWSTR name, const GUID* context) = 0;
    virtual HRESULT OnIconPathChanged(LPCWSTR path, const GUID* context) = 0;
    virtual HRESULT OnSimpleVolumeChanged(float volume, BOOL mute, const GUID* context) = 0;
    virtual HRESULT OnChannelVolumeChanged(DWORD count, float* volumes, DWORD changed, const GUID* context) = 0;
    virtual HRESULT OnGroupingParamChanged(const GUID* grouping, const GUID* context) = 0;
    virtual HRESULT OnStateChanged(AudioSessionState state) = 0;
    virtual HRESULT OnSessionDisconnected(AudioSessionDisconnectReason reason) = 0;

protected:
    ~IAudioSessionEvents() = default;
};

// A fresh random event-context GUID (version 4).
GUID QorCreateAudioEventContext();

struct CQorAudioDeviceDesc {
    CString m_strId;            // stable id of the endpoint
    CString m_strFriendlyName;  // what the user sees
    EDataFlow m_flow = eRender;
    DWORD m_dwState = DEVICE_STATE_ACTIVE;
};

struct CQorAudioSessionDesc {
    CString m_strSessionId;
    DWORD m_dwProcessId = 0;
};

class CQorAudioBackend : public virtual CReferenceCount
{
public:
    ~CQorAudioBackend() override;

    // --- endpoints ---
    // The endpoints of a flow (eAll: both) whose state has a bit of the mask,
    // in the sound system's order.
    virtual HRESULT ListDevices(EDataFlow flow, DWORD stateMask, std::vector<CQorAudioDeviceDesc>& devices) = 0;
    // E_QOR_AUDIO_NOT_FOUND when the flow has no default endpoint.
    virtual HRESULT GetDefaultDevice(EDataFlow flow, ERole role, CQorAudioDeviceDesc& device) = 0;
    virtual HRESULT GetDevice(const CString& deviceId, CQorAudioDeviceDesc& device) = 0;
    // The registered client is kept with a reference until unregistered.
    virtual HRESULT RegisterEndpointNotificationCallback(IMMNotificationClient* client) = 0;
    virtual HRESULT UnregisterEndpointNotificationCallback(IMMNotificationClient* client) = 0;

    // --- endpoint volume ---
    // S_OK when the endpoint has a volume control that can be used.
    virtual HRESULT ActivateEndpointVolume(const CString& deviceId) = 0;
    virtual HRESULT GetEndpointMute(const CString& deviceId, BOOL* mute) = 0;
    virtual HRESULT GetEndpointVolume(const CString& deviceId, float* level) = 0;
    // Changes notify every registered callback of the endpoint, carrying
    // `context` so that the one who made the change can recognise it.
    virtual HRESULT SetEndpointMute(const CString& deviceId, BOOL mute, const GUID& context) = 0;
    virtual HRESULT SetEndpointVolume(const CString& deviceId, float level, const GUID& context) = 0;
    virtual HRESULT RegisterControlChangeNotify(const CString& deviceId, IAudioEndpointVolumeCallback* callback) = 0;
    virtual HRESULT UnregisterControlChangeNotify(const CString& deviceId, IAudioEndpointVolumeCallback* callback) = 0;

    // --- sessions ---
    // S_OK when streams can be opened on the endpoint.
    virtual HRESULT ActivateAudioClient(const CString& deviceId) = 0;
    // The endpoint's sessions in the sound system's order.
    virtual HRESULT ListSessions(const CString& deviceId, std::vector<CQorAudioSessionDesc>& sessions) = 0;
    virtual HRESULT GetSessionMute(const CString& deviceId, const CString& sessionId, BOOL* mute) = 0;
    virtual HRESULT GetSessionVolume(const CString& deviceId, const CString& sessionId, float* level) = 0;
    virtual HRESULT SetSessionMute(const CString& deviceId, const CString& sessionId, BOOL mute,
                                   const GUID& context) = 0;
    virtual HRESULT SetSessionVolume(const CString& deviceId, const CString& sessionId, float level,
                                     const GUID& context) = 0;
    virtual HRESULT RegisterSessionNotification(const CString& deviceId, const CString& sessionId,
                                                IAudioSessionEvents* events) = 0;
    virtual HRESULT UnregisterSessionNotification(const CString& deviceId, const CString& sessionId,
                                                  IAudioSessionEvents* events) = 0;
};

using CQorAudioBackendPtr = boost::intrusive_ptr<CQorAudioBackend>;

// The process-wide backend, made on first use (PulseAudio) unless one was
// installed. Null only when none can be made.
CQorAudioBackendPtr GetQorAudioBackend();
// Installs a backend (null: back to the default on next use).
void SetQorAudioBackend(const CQorAudioBackendPtr& backend);

// The device lookup of the volume controls: "Default Device" is the console
// default of the kind's flow; any other name picks the first active endpoint
// whose friendly name contains it (case-sensitive). S_FALSE when none does.
HRESULT QorFindAudioDevice(CQorAudioBackend* backend, const CString& name, RTC_AUDIO_DEVICE kind,
                           CQorAudioDeviceDesc& device);
EDataFlow QorFlowOfAudioDevice(RTC_AUDIO_DEVICE kind);

// A backend whose devices and sessions are set by the caller; for tests and
// for machines without a sound system.
class CQorAudioScriptedBackend : public CQorAudioBackend
{
public:
    CQorAudioScriptedBackend();
    ~CQorAudioScriptedBackend() override;

    // Operations that can be made to fail.
    enum class Step {
        ListDevices,
        GetDefaultDevice,
        ActivateEndpointVolume,
        RegisterControlChangeNotify,
        ActivateAudioClient,
        ListSessions,
    };
    void FailStep(Step step, HRESULT result);  // S_OK clears

    // --- the script: each change notifies like the sound system would ---
    void AddDevice(const CQorAudioDeviceDesc& device, UINT channels = 2);
    void RemoveDevice(const CString& deviceId);
    void SetDeviceState(const CString& deviceId, DWORD state);
    // Empty id: the flow has no default any more.
    void SetDefaultDevice(EDataFlow flow, ERole role, const CString& deviceId);
    void ChangeProperty(const CString& deviceId, const PROPERTYKEY& key);
    void AddSession(const CString& deviceId, const CQorAudioSessionDesc& session, float level = 1.0f,
                    BOOL mute = FALSE);
    // A change made by another program: its own event context.
    void ExternalSetEndpointMute(const CString& deviceId, BOOL mute);
    void ExternalSetEndpointVolume(const CString& deviceId, float level);
    void ExternalSetSessionVolume(const CString& deviceId, const CString& sessionId, float level, BOOL mute);

    size_t EndpointClientCount();
    size_t VolumeCallbackCount(const CString& deviceId);
    size_t SessionEventsCount(const CString& deviceId, const CString& sessionId);

    HRESULT ListDevices(EDataFlow flow, DWORD stateMask, std::vector<CQorAudioDeviceDesc>& devices) override;
    HRESULT GetDefaultDevice(EDataFlow flow, ERole role, CQorAudioDeviceDesc& device) override;
    HRESULT GetDevice(const CString& deviceId, CQorAudioDeviceDesc& device) override;
    HRESULT RegisterEndpointNotificationCallback(IMMNotificationClient* client) override;
    HRESULT UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override;
    HRESULT ActivateEndpointVolume(const CString& deviceId) override;
    HRESULT GetEndpointMute(const CString& deviceId, BOOL* mute) override;
    HRESULT GetEndpointVolume(const CString& deviceId, float* level) override;
    HRESULT SetEndpointMute(const CString& deviceId, BOOL mute, const GUID& context) override;
    HRESULT SetEndpointVolume(const CString& deviceId, float level, const GUID& context) override;
    HRESULT RegisterControlChangeNotify(const CString& deviceId, IAudioEndpointVolumeCallback* callback) override;
    HRESULT UnregisterControlChangeNotify(const CString& deviceId, IAudioEndpointVolumeCallback* callback) override;
    HRESULT ActivateAudioClient(const CString& deviceId) override;
    HRESULT ListSessions(const CString& deviceId, std::vector<CQorAudioSessionDesc>& sessions) override;
    HRESULT GetSessionMute(const CString& deviceId, const CString& sessionId, BOOL* mute) override;
    HRESULT GetSessionVolume(const CString& deviceId, const CString& sessionId, float* level) override;
    HRESULT SetSessionMute(const CString& deviceId, const CString& sessionId, BOOL mute, const GUID& context) override;
    HRESULT SetSessionVolume(const CString& deviceId, const CString& sessionId, float level,
                             const GUID& context) override;
    HRESULT RegisterSessionNotification(const CString& deviceId, const CString& sessionId,
                                        IAudioSessionEvents* events) override;
    HRESULT UnregisterSessionNotification(const CString& deviceId, const CString& sessionId,
                                          IAudioSessionEvents* events) override;

private:
    struct Session {
        CQorAudioSessionDesc desc;
        float level = 1.0f;
        BOOL mute = FALSE;
        std::vector<IAudioSessionEvents*> events;
    };
    struct Device {
        CQorAudioDeviceDesc desc;
        BOOL mute = FALSE;
        float level = 1.0f;
        UINT channels = 2;
        std::vector<IAudioEndpointVolumeCallback*> callbacks;
        std::vector<Session> sessions;
    };

    HRESULT Failure(Step step);
    Device* FindDevice(const CString& deviceId);
    Session* FindSession(const CString& deviceId, const CString& sessionId);
    // Called without the lock held.
    void NotifyEndpoint(const CString& deviceId, const GUID& context);
    void NotifySession(const CString& deviceId, const CString& sessionId, const GUID& context);
    template <class F>
    void ForEachClient(F&& call);

    std::recursive_mutex m_lock;
    std::vector<Device> m_devices;
    std::map<std::pair<int, int>, CString> m_defaults;  // (flow, role) -> id
    std::vector<IMMNotificationClient*> m_clients;
    std::map<Step, HRESULT> m_failures;
    GUID m_externalContext;
};
