#pragma once
// The legacy audio device manager: a process-wide singleton that lists the
// playback and recording mixers, keeps the user's preferred devices, changes
// level and mute of a device named by the caller and holds the speaker and
// microphone wave mixers of the soft phone. It is also the log writer of
// every class of this audio path; until a log is attached to it their
// diagnostics are dropped.
#include <atomic>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/referencecount.h"
#include "corevalues/services/qoraudiodevice.h"
#include "corevalues/services/qormixervolumecontrol.h"
#include "corevalues/services/qorwavemixer.h"
#include "platform/sync.h"

namespace qor_xp_audio_device_manager {

using CAudioDeviceList = std::vector<CAudioDevice>;

class CAudioDeviceManager : public virtual CReferenceCount, public CLogWriter
{
public:
    static CAudioDeviceManager& GetInstance();
    // Nonzero while the singleton exists.
    static int IsCreated();
    static void DestroySingleton();

    ~CAudioDeviceManager() override;

    // The sound-mapper preference, else wave device 0; the identifier field
    // reads "-1" when no mixer has that name.
    CAudioDevice getDefaultOutputDevice();
    CAudioDevice getDefaultInputDevice();
    // Store the preference; the result carries no meaning (always false).
    bool setDefaultOutputDevice(const CAudioDevice& device);
    bool setDefaultInputDevice(const CAudioDevice& device);

    // Replaces both lists from the mixers' wave-out and wave-in destinations.
    void initDeviceList();
    const CAudioDeviceList& getOutputDeviceList() const { return m_outputDevices; }
    const CAudioDeviceList& getInputDeviceList() const { return m_inputDevices; }

    // Requests on the first listed device of that exact name; a name that
    // matches none is ignored (false, level 0).
    void setOutputMute(const std::string& name, bool mute);
    bool isOutputMuted(const std::string& name);
    void setOutputLevel(const std::string& name, unsigned int level);
    int getOutputLevel(const std::string& name);
    void setInputMute(const std::string& name, bool mute);
    bool isInputMuted(const std::string& name);
    void setInputLevel(const std::string& name, unsigned int level);
    int getInputLevel(const std::string& name);

    // An empty name does nothing.
    void initSpeakerMixer(const std::string& name, HWND window);
    void initMicrophoneMixer(const std::string& name, HWND window);
    bool OnSpeakerMixerControlChange(DWORD controlId, HMIXER mixer);
    bool OnMicrophoneMixerControlChange(DWORD controlId, HMIXER mixer);
    void setSpeakerMute(bool mute);
    bool isSpeakerMuted();
    bool isSpeakerMuteEnabled();
    void setMicrophoneMute(bool mute);
    bool isMicrophoneMuted();
    bool isMicrophoneMuteEnabled();

    // The controls of the lines every device type would bind on that mixer,
    // into the manager's log; nothing without a manager or without a log.
    static void LogDevices(const std::string& name);

    // Control identifiers through a temporary volume control (-1 when none);
    // the mute look-ups answer only for master volume, wave out and wave in.
    int getMuteCtrlID(const std::string& name, CEnumDeviceType::DeviceType type);
    int getMuteCtrlID(int mixerId, CEnumDeviceType::DeviceType type);
    int getCtrlID(int mixerId, CEnumDeviceType::DeviceType type, DWORD controlType);

    // True when the singleton exists and its writer has a log: the
    // diagnostics cost nothing otherwise and never create a manager.
    static bool HasLog();

    // The wave mixers (null until set up).
    CWaveMixerPtr GetSpeakerMixer() const { return m_pSpeakerMixer; }
    CWaveMixerPtr GetMicrophoneMixer() const { return m_pMicrophoneMixer; }

private:
    CAudioDeviceManager();
    CAudioDeviceManager(const CAudioDeviceManager&) = delete;
    CAudioDeviceManager& operator=(const CAudioDeviceManager&) = delete;

    static CAudioDevice DefaultDevice(bool output);
    static void SetDefaultDevice(bool output, const CAudioDevice& device);
    const CAudioDevice* FindDevice(const CAudioDeviceList& list, const std::string& name) const;
    void FillList(CAudioDeviceList& list, DWORD targetType, const char* typeName);

    CAudioDeviceList m_outputDevices;
    CAudioDeviceList m_inputDevices;
    CWaveMixerPtr m_pSpeakerMixer;
    CWaveMixerPtr m_pMicrophoneMixer;

    static std::atomic<CAudioDeviceManager*> m_pInstance;
    static CCriticalSection m_csInstance;
};

// Every destination line of every mixer whose target type matches (1 wave
// out, 2 wave in, 3 MIDI out, 4 MIDI in, 5 auxiliary), with its controls,
// into the manager's log; nothing without a manager or without a log.
void LOGDeviceList(DWORD targetType);

}  // namespace qor_xp_audio_device_manager
