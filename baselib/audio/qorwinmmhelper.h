#pragma once
// Sound devices of the machine: their names for playback and recording, a
// device found again by a stored name, the check that a device was
// unplugged, and the audio codec (compression manager) drivers.
//
// Devices come from an audio backend (IQorAudioDeviceBackend). It lists the
// active endpoints of a direction with their friendly names (the endpoint
// listing) and the legacy wave devices by number (product names of at most
// 31 characters). baselib's own backend reads the ALSA card and PCM tables
// under /proc/asound without linking any audio library; a program with a
// sound server (PulseAudio) installs a richer backend with
// SetQorAudioDeviceBackend. Codec drivers do not exist on this platform: the
// driver functions list nothing and report "not available on this platform".
#include <memory>
#include <vector>

#include "baselib/runtime/qorconstants.h"
#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CLogWriter;
class CComVariant;

enum RTC_AUDIO_DEVICE : int {
    RTCAD_SPEAKER = 0,
    RTCAD_MICROPHONE = 1,
};

enum ERole : int {
    eConsole = 0,
    eMultimedia = 1,
    eCommunications = 2,
};

using MMRESULT = UINT;
inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;

// VAL_DEFAULT_DEVICE ("Default Device", qorconstants.h) as a device name
// stands for the default endpoint of the console role.

// One endpoint: its id (for ALSA "hw:card,device") and friendly name.
struct CQorAudioEndpoint {
    CString id;
    CString name;
};

class IQorAudioDeviceBackend
{
public:
    virtual ~IQorAudioDeviceBackend();
    // The active endpoints of a direction, in the system's order. false when
    // the listing itself cannot be had (an empty list is a listing).
    virtual bool ListEndpoints(RTC_AUDIO_DEVICE flow, std::vector<CQorAudioEndpoint>& endpoints) = 0;
    // The default endpoint of a direction and role; false when there is none.
    virtual bool GetDefaultEndpoint(RTC_AUDIO_DEVICE flow, ERole role, CQorAudioEndpoint& endpoint) = 0;
    // The legacy wave devices: their number and the product name of one.
    virtual UINT GetWaveDeviceCount(RTC_AUDIO_DEVICE flow) = 0;
    virtual MMRESULT GetWaveDeviceName(RTC_AUDIO_DEVICE flow, UINT id, CString& name) = 0;
};

// The ALSA tables under `root` (default "/proc/asound"): "cards" and "pcm".
// An endpoint is named "<pcm name> (<card name>)"; the default endpoint is
// the first one of its direction. Without the tables the listing fails.
class CQorProcAsoundBackend : public IQorAudioDeviceBackend
{
public:
    explicit CQorProcAsoundBackend(const CString& root = CString(L"/proc/asound"));
    bool ListEndpoints(RTC_AUDIO_DEVICE flow, std::vector<CQorAudioEndpoint>& endpoints) override;
    bool GetDefaultEndpoint(RTC_AUDIO_DEVICE flow, ERole role, CQorAudioEndpoint& endpoint) override;
    UINT GetWaveDeviceCount(RTC_AUDIO_DEVICE flow) override;
    MMRESULT GetWaveDeviceName(RTC_AUDIO_DEVICE flow, UINT id, CString& name) override;

private:
    CString m_root;
};

// The process-wide backend (the /proc/asound one until another is set; a
// null pointer puts that one back).
void SetQorAudioDeviceBackend(std::shared_ptr<IQorAudioDeviceBackend> backend);
std::shared_ptr<IQorAudioDeviceBackend> GetQorAudioDeviceBackend();

using HACMDRIVERID = void*;

class CACMdeviceDesc
{
public:
    CACMdeviceDesc() = default;
    CACMdeviceDesc(const CString& name, HACMDRIVERID id, BOOL enabled) : m_strName(name), m_hID(id), m_bEnabled(enabled) {}
    CACMdeviceDesc(const CACMdeviceDesc&) = default;
    CACMdeviceDesc(CACMdeviceDesc&&) = default;
    CACMdeviceDesc& operator=(const CACMdeviceDesc&) = default;
    CACMdeviceDesc& operator=(CACMdeviceDesc&&) = default;

    CString m_strName;
    HACMDRIVERID m_hID = nullptr;
    BOOL m_bEnabled = 1;
};

class CQorWinMMHelper
{
public:
    CQorWinMMHelper() = default;
    CQorWinMMHelper(const CQorWinMMHelper&) = default;
    CQorWinMMHelper& operator=(const CQorWinMMHelper&) = default;
    virtual ~CQorWinMMHelper();

    // The endpoint listing when asked for and it can be had (even empty);
    // otherwise the legacy wave devices, a failing one reported and skipped.
    void FillAudioInDeviceNames(CStringArray& names, CLogWriter* writer, BOOL useCoreAudio);
    void FillAudioOutDeviceNames(CStringArray& names, CLogWriter* writer, BOOL useCoreAudio);
    // Index of the first listed name containing `name` (its first 31
    // characters without the endpoint listing); -1 when none.
    int GetAudioDeviceID(const CString& name, RTC_AUDIO_DEVICE type, CLogWriter* writer, BOOL useCoreAudio);
    // The endpoint whose friendly name contains `name` (VAL_DEFAULT_DEVICE:
    // the default endpoint of the console role). S_OK, S_FALSE when none
    // matches, or the failure of the listing.
    HRESULT GetAudioDevice(const CString& name, RTC_AUDIO_DEVICE type, CQorAudioEndpoint& device);
    CString GetDefaultAudioDevice(RTC_AUDIO_DEVICE type, ERole role);
    CString GetDefaultAudioDeviceID(RTC_AUDIO_DEVICE type, ERole role);

    // Codec drivers: not available on this platform. The lists stay empty
    // and the failure is reported through the writer.
    void FillACMDriverNames(CStringArray& names, CLogWriter* writer);
    void FillACMDriverData(CArray<CACMdeviceDesc, const CACMdeviceDesc&>& drivers, CLogWriter* writer);
    void SetACMDriverOrder(const CArray<CACMdeviceDesc, const CACMdeviceDesc&>& drivers, CLogWriter* writer);
};

// The friendly name of an endpoint.
CString GetDeviceName(const CQorAudioEndpoint& device);
// TRUE unless a listed device of that direction contains `name`; any type
// other than 0 and 1 counts as removed.
BOOL IsDeviceRemoved(RTC_AUDIO_DEVICE type, const CString& name, CLogWriter* writer);
// The listed name equal to `name` ignoring case, else the longest one that
// contains it (ignoring case); empty when none.
CString GetAudioDevice(RTC_AUDIO_DEVICE type, const CString& name);
// A list of names as an automation value: a one-dimensional array (lower
// bound 0) of VARIANTs, each a BSTR. Pack replaces what the variant held; it
// gives S_FALSE when the array cannot be made. Unpack appends every BSTR
// element to `strings` (others are skipped); a variant that is no array of
// VARIANTs leaves `strings` as it was and gives S_OK; an array without
// elements data or bounds gives S_FALSE.
HRESULT Pack(const CStringArray& strings, CComVariant& variant);
HRESULT Unpack(const CComVariant& variant, CStringArray& strings);
// Logs a multimedia result other than 0: "WinMM error: %s" with its text,
// else "SYS error: %s" with the system's text.
void MMReportError(MMRESULT code, CLogWriter* writer);
