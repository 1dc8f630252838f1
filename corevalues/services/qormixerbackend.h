#pragma once
// The legacy mixer layer under the audio device manager: WinMM-shaped mixer
// records and one backend interface that the volume controls, the wave
// mixers and the diagnostics call in place of the WinMM mixer functions.
//
// A mixer is a device with destination lines (speakers, recording), each
// with source lines (wave output, microphone, CD, ...); every line has
// controls (volume, mute, recording-source switch), each holding one 4-byte
// value. Line ids: 0xFFFF0000 | destination for a destination line,
// (source << 16) | destination for a source line. Control ids are stable for
// a mixer across opens.
//
// The process-wide backend is ALSA's simple mixer (one mixer per sound
// card); tests install CQorMixerScriptedBackend with a topology of their own.
// A mixer opened with a window posts MM_MIXM_CONTROL_CHANGE (wParam the
// handle, lParam the control id) to it for every change of one of the
// mixer's controls, our own changes included.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace qor_xp_audio_device_manager {

using MMRESULT = UINT;
struct HMIXER__;
using HMIXER = HMIXER__*;

// The value a wave mixer holds while no mixer is open; backends never hand
// it (nor null) out.
inline HMIXER NoMixerHandle() { return reinterpret_cast<HMIXER>(static_cast<UINT_PTR>(0xFFFFFFFFu)); }

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT MIXERR_INVALLINE = 1024;
inline constexpr MMRESULT MIXERR_INVALCONTROL = 1025;
inline constexpr MMRESULT MIXERR_INVALVALUE = 1026;

inline constexpr UINT MM_MIXM_LINE_CHANGE = 0x3D0;
inline constexpr UINT MM_MIXM_CONTROL_CHANGE = 0x3D1;

inline constexpr DWORD MIXER_OBJECTF_HANDLE = 0x80000000u;
inline constexpr DWORD CALLBACK_WINDOW = 0x00010000u;

inline constexpr DWORD MIXER_GETLINEINFOF_DESTINATION = 0x0;
inline constexpr DWORD MIXER_GETLINEINFOF_SOURCE = 0x1;
inline constexpr DWORD MIXER_GETLINEINFOF_LINEID = 0x2;
inline constexpr DWORD MIXER_GETLINEINFOF_COMPONENTTYPE = 0x3;
inline constexpr DWORD MIXER_GETLINEINFOF_QUERYMASK = 0xF;

inline constexpr DWORD MIXERLINE_LINEF_ACTIVE = 0x1;
inline constexpr DWORD MIXERLINE_LINEF_SOURCE = 0x80000000u;

inline constexpr DWORD MIXERLINE_TARGETTYPE_UNDEFINED = 0;
inline constexpr DWORD MIXERLINE_TARGETTYPE_WAVEOUT = 1;
inline constexpr DWORD MIXERLINE_TARGETTYPE_WAVEIN = 2;
inline constexpr DWORD MIXERLINE_TARGETTYPE_MIDIOUT = 3;
inline constexpr DWORD MIXERLINE_TARGETTYPE_MIDIIN = 4;
inline constexpr DWORD MIXERLINE_TARGETTYPE_AUX = 5;

inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_SPEAKERS = 4;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_WAVEIN = 7;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_LINE = 0x1002;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE = 0x1003;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC = 0x1005;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT = 0x1008;

inline constexpr DWORD MIXERCONTROL_CONTROLF_UNIFORM = 0x1;
inline constexpr DWORD MIXERCONTROL_CONTROLF_MULTIPLE = 0x2;
inline constexpr DWORD MIXERCONTROL_CONTROLF_DISABLED = 0x80000000u;

inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_CUSTOM = 0x00000000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_BOOLEANMETER = 0x10010000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_SIGNEDMETER = 0x10020000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_PEAKMETER = 0x10020001;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_UNSIGNEDMETER = 0x10030000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_BOOLEAN = 0x20010000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_ONOFF = 0x20010001;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUTE = 0x20010002;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MONO = 0x20010003;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_LOUDNESS = 0x20010004;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_STEREOENH = 0x20010005;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_BASS_BOOST = 0x20012277;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_BUTTON = 0x21010000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_DECIBELS = 0x30040000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_SIGNED = 0x30020000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_UNSIGNED = 0x30030000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_PERCENT = 0x30050000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_SLIDER = 0x40020000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_PAN = 0x40020001;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_QSOUNDPAN = 0x40020002;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_FADER = 0x50030000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_BASS = 0x50030002;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_TREBLE = 0x50030003;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_EQUALIZER = 0x50030004;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_SINGLESELECT = 0x70010000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUX = 0x70010001;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MULTIPLESELECT = 0x71010000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MIXER = 0x71010001;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MICROTIME = 0x60030000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MILLITIME = 0x61030000;

inline constexpr int MAXPNAMELEN = 32;
inline constexpr int MIXER_SHORT_NAME_CHARS = 16;
inline constexpr int MIXER_LONG_NAME_CHARS = 64;

struct MIXERCAPSA {
    char szPname[MAXPNAMELEN];
    DWORD fdwSupport;
    DWORD cDestinations;
};

struct MIXERLINEA {
    DWORD dwDestination;
    DWORD dwSource;
    DWORD dwLineID;
    DWORD fdwLine;
    DWORD dwComponentType;
    DWORD cChannels;
    DWORD cConnections;
    DWORD cControls;
    char szShortName[MIXER_SHORT_NAME_CHARS];
    char szName[MIXER_LONG_NAME_CHARS];
    struct {
        DWORD dwType;
        DWORD dwDeviceID;
        char szPname[MAXPNAMELEN];
    } Target;
};

struct MIXERCONTROLA {
    DWORD dwControlID;
    DWORD dwControlType;
    DWORD fdwControl;
    DWORD cMultipleItems;
    char szShortName[MIXER_SHORT_NAME_CHARS];
    char szName[MIXER_LONG_NAME_CHARS];
    struct {
        DWORD dwMinimum;
        DWORD dwMaximum;
    } Bounds;
};

// The shape of a mixer as a backend describes it.
struct CQorMixerControlDesc {
    DWORD id = 0;
    DWORD type = 0;
    DWORD flags = 0;
    DWORD minimum = 0;
    DWORD maximum = 0;
    DWORD value = 0;  // the starting value (scripted backend)
};

struct CQorMixerLineDesc {
    DWORD componentType = 0;
    DWORD targetType = MIXERLINE_TARGETTYPE_UNDEFINED;
    std::string name;
    std::vector<CQorMixerControlDesc> controls;
    std::vector<CQorMixerLineDesc> sources;  // of a destination line
};

struct CQorMixerDesc {
    std::string name;  // the product name
    std::vector<CQorMixerLineDesc> destinations;
};

// Line queries over a description, shared by the backends. `flags` is one
// of MIXER_GETLINEINFOF_* (the handle bit is ignored); the query reads
// dwDestination, dwSource, dwLineID or dwComponentType of `line` and fills
// the rest. A component type finds the first destination of that type, else
// the first source in destination order.
MMRESULT QorMixerGetLineInfo(const CQorMixerDesc& mixer, MIXERLINEA& line, DWORD flags);
// The first control of a type on a line.
MMRESULT QorMixerGetLineControl(const CQorMixerDesc& mixer, DWORD lineId, DWORD controlType,
                                MIXERCONTROLA& control);
const CQorMixerControlDesc* QorMixerFindControl(const CQorMixerDesc& mixer, DWORD controlId);
// Copies `text` into a fixed field, cut to fit with its terminator.
void QorMixerCopyName(char* field, size_t size, const std::string& text);

class IQorMixerBackend
{
public:
    virtual ~IQorMixerBackend();

    // --- mixers (mixerGetNumDevs, mixerGetDevCapsA, mixerOpen, mixerClose) ---
    virtual UINT GetNumDevs() = 0;
    virtual MMRESULT GetDevCaps(UINT mixerId, MIXERCAPSA& caps) = 0;
    // A null window: no notifications.
    virtual MMRESULT Open(UINT mixerId, HWND window, HMIXER& mixer) = 0;
    virtual MMRESULT Close(HMIXER mixer) = 0;
    // --- lines and controls through an open handle ---
    virtual MMRESULT GetLineInfo(HMIXER mixer, MIXERLINEA& line, DWORD flags) = 0;
    virtual MMRESULT GetLineControl(HMIXER mixer, DWORD lineId, DWORD controlType, MIXERCONTROLA& control) = 0;
    // One channel, no multiple items, one 4-byte value.
    virtual MMRESULT GetControlValue(HMIXER mixer, DWORD controlId, DWORD& value) = 0;
    virtual MMRESULT SetControlValue(HMIXER mixer, DWORD controlId, DWORD value) = 0;
    // --- wave devices (waveOutGetNumDevs/waveInGetNumDevs and their caps) ---
    virtual UINT GetWaveDeviceCount(bool output) = 0;
    // The product name, at most 31 bytes.
    virtual MMRESULT GetWaveDeviceName(bool output, UINT id, std::string& name) = 0;
};

using CQorMixerBackendPtr = std::shared_ptr<IQorMixerBackend>;

// The process-wide backend (ALSA unless one was installed); never null.
CQorMixerBackendPtr GetQorMixerBackend();
// Installs a backend; null puts the default back on next use.
void SetQorMixerBackend(CQorMixerBackendPtr backend);

// A mixer backend whose mixers and wave devices the caller describes; for
// tests and for machines without sound hardware. Every call is counted, and
// every value written is recorded in order.
class CQorMixerScriptedBackend : public IQorMixerBackend
{
public:
    CQorMixerScriptedBackend();
    ~CQorMixerScriptedBackend() override;

    // Returns the mixer's identifier.
    UINT AddMixer(const CQorMixerDesc& mixer);
    void AddWaveDevice(bool output, const std::string& name);
    // Failures to inject (MMSYSERR_NOERROR clears).
    void FailOpen(UINT mixerId, MMRESULT result);
    void FailDevCaps(UINT mixerId, MMRESULT result);
    void FailControlRead(UINT mixerId, DWORD controlId, MMRESULT result);
    void FailControlWrite(UINT mixerId, DWORD controlId, MMRESULT result);

    DWORD Value(UINT mixerId, DWORD controlId);
    // A change made by another program: posted to the windows of the open
    // handles of that mixer.
    void ExternalSetValue(UINT mixerId, DWORD controlId, DWORD value);

    struct Write {
        UINT mixerId;
        DWORD controlId;
        DWORD value;
    };
    std::vector<Write> TakeWrites();
    size_t CallCount();
    size_t OpenHandleCount();

    UINT GetNumDevs() override;
    MMRESULT GetDevCaps(UINT mixerId, MIXERCAPSA& caps) override;
    MMRESULT Open(UINT mixerId, HWND window, HMIXER& mixer) override;
    MMRESULT Close(HMIXER mixer) override;
    MMRESULT GetLineInfo(HMIXER mixer, MIXERLINEA& line, DWORD flags) override;
    MMRESULT GetLineControl(HMIXER mixer, DWORD lineId, DWORD controlType, MIXERCONTROLA& control) override;
    MMRESULT GetControlValue(HMIXER mixer, DWORD controlId, DWORD& value) override;
    MMRESULT SetControlValue(HMIXER mixer, DWORD controlId, DWORD value) override;
    UINT GetWaveDeviceCount(bool output) override;
    MMRESULT GetWaveDeviceName(bool output, UINT id, std::string& name) override;

private:
    struct Mixer {
        CQorMixerDesc desc;
        std::map<DWORD, DWORD> values;
        MMRESULT openFailure = MMSYSERR_NOERROR;
        MMRESULT capsFailure = MMSYSERR_NOERROR;
        std::map<DWORD, MMRESULT> readFailures;
        std::map<DWORD, MMRESULT> writeFailures;
    };
    struct Handle {
        UINT mixerId;
        HWND window;
    };
    struct Post {
        HWND window;
        HMIXER handle;
        DWORD controlId;
    };

    Handle* FindHandle(HMIXER mixer);
    // The posts of a change, made after the lock is released.
    std::vector<Post> ChangePosts(UINT mixerId, DWORD controlId);
    static void Deliver(const std::vector<Post>& posts);

    std::mutex m_lock;
    std::vector<Mixer> m_mixers;
    std::vector<std::string> m_waveOut;
    std::vector<std::string> m_waveIn;
    std::map<UINT_PTR, Handle> m_handles;
    UINT_PTR m_nextHandle = 0x1000;
    std::vector<Write> m_writes;
    size_t m_calls = 0;
};

}  // namespace qor_xp_audio_device_manager
