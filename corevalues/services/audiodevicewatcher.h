#pragma once
// Endpoint notifications for the soft phone: CMMNotificationClient turns
// every endpoint event of the audio backend into a window message carrying
// a new MMDeviceInfo (the window deletes it); CAudioDeviceWatcher owns the
// registration for the process.
#include <atomic>

#include "baselib/runtime/referencecount.h"
#include "corevalues/services/qoraudiobackend.h"
#include "platform/msgqueue.h"
#include "platform/sync.h"

// Messages to the target window: wParam 0, lParam a new MMDeviceInfo.
inline constexpr UINT WM_QOR_AUDIO_DEFAULT_DEVICE_CHANGED = 2431;  // flow, role, id ("" when none)
inline constexpr UINT WM_QOR_AUDIO_DEVICE_ADDED = 2432;            // id
inline constexpr UINT WM_QOR_AUDIO_DEVICE_REMOVED = 2433;          // id
inline constexpr UINT WM_QOR_AUDIO_DEVICE_STATE_CHANGED = 2434;    // id, state
inline constexpr UINT WM_QOR_AUDIO_PROPERTY_CHANGED = 2435;        // id, property key

struct MMDeviceInfo {
    int m_dataFlow = 0;
    int m_role = 0;
    CString m_strDeviceId;
    DWORD m_dwState = 0;
    PROPERTYKEY m_key{};
};

class CMMNotificationClient : public IMMNotificationClient
{
public:
    explicit CMMNotificationClient(HWND window);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT OnDeviceStateChanged(LPCWSTR deviceId, DWORD newState) override;
    HRESULT OnDeviceAdded(LPCWSTR deviceId) override;
    HRESULT OnDeviceRemoved(LPCWSTR deviceId) override;
    HRESULT OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR defaultDeviceId) override;
    HRESULT OnPropertyValueChanged(LPCWSTR deviceId, const PROPERTYKEY key) override;

    HWND GetWindow() const { return m_hWnd; }

protected:
    virtual ~CMMNotificationClient();

private:
    CMMNotificationClient(const CMMNotificationClient&) = delete;
    CMMNotificationClient& operator=(const CMMNotificationClient&) = delete;

    // A record the window will not get (it is gone) is freed here.
    void Post(UINT message, MMDeviceInfo* info);

    std::atomic<LONG> m_cRef;
    HWND m_hWnd;
};

class CAudioDeviceWatcher : public CReferenceCount
{
public:
    static CAudioDeviceWatcher& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

    // One registration at a time: a second one returns S_OK and changes
    // nothing. A null client makes one of the watcher's own for `window`.
    HRESULT RegisterEndpointNotificationCallback(HWND window, CMMNotificationClient* client);
    // S_OK when nothing was registered.
    HRESULT UnregisterEndpointNotificationCallback();
    // The backend the registration uses (null when none); the volume
    // controls take it as their device enumerator.
    CQorAudioBackendPtr GetEnumerator() const;

    ~CAudioDeviceWatcher() override;

protected:
    CAudioDeviceWatcher();

private:
    CQorAudioBackendPtr m_pEnumerator;
    CMMNotificationClient* m_pClient = nullptr;
    BOOL m_bClientOwnedByCaller = FALSE;

    static CAudioDeviceWatcher* m_pInstance;
    static CCriticalSection m_csInstance;
};

// The friendly name of an endpoint, "null device" when it cannot be read.
CString GetDeviceName(const wchar_t* deviceId);
