#pragma once
// The soft phone's speaker or microphone as one mute switch over the mute
// controls of a mixer: the master and wave-output lines for the speaker; the
// recording destinations and the microphone line for the microphone. The
// mixer is opened with the client's window, which then receives
// MM_MIXM_CONTROL_CHANGE for every control change; OnMixerControlChange
// tells whether one concerns this switch.
#include <map>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/referencecount.h"
#include "corevalues/services/qormixerbackend.h"
#include "platform/cstring.h"

namespace qor_xp_audio_device_manager {

class CWaveMixer : public virtual CReferenceCount, public CLogWriter
{
public:
    // A mixer that cannot be opened (or a name that matches no mixer) leaves
    // an inert switch: nothing muted, nothing enabled, nothing recognised.
    CWaveMixer(const std::string& name, HWND window, bool speaker);
    ~CWaveMixer() override;
    CWaveMixer(const CWaveMixer&) = delete;
    CWaveMixer& operator=(const CWaveMixer&) = delete;

    bool isSpeakerMuted();
    bool isMicrophoneMuted();
    // True when at least one mute control was found.
    bool isMuteEnabled() const { return !m_mapMuteControls.empty(); }
    void MuteMixerControls(bool mute);
    UINT MuteMixerControl(DWORD controlId, bool& mute);
    bool OnMixerControlChange(DWORD controlId, HMIXER mixer);

    // From a line's component type to its mute control.
    const std::map<DWORD, DWORD>& GetMuteControls() const { return m_mapMuteControls; }
    HMIXER GetMixerHandle() const { return m_hMixer; }
    int GetMixerId() const { return m_nMixerId; }

private:
    // Logs a mute control found during construction and keeps it (-1: none).
    void Remember(DWORD componentType, const wchar_t* lookup, int controlId);

    HMIXER m_hMixer;
    std::map<DWORD, DWORD> m_mapMuteControls;
    CString m_strDeviceName;
    bool m_bSpeaker;
    int m_nMixerId;
    CQorMixerBackendPtr m_backend;
};

using CWaveMixerPtr = boost::intrusive_ptr<CWaveMixer>;

// The enabled mute controls of the recording (wave-in) destinations of a
// mixer, through its open handle.
// The first one's identifier, or -1.
int GetDestinationCtrlID(HMIXER mixer, int mixerId);
// Writes the value to each; true when at least one write succeeded.
bool MuteWaveInDestinations(HMIXER mixer, int mixerId, DWORD value);
// Reads each; true when at least one read succeeded, with the value of the
// last successful read.
bool IsWaveInDestinationMuted(HMIXER mixer, int mixerId, DWORD& value);

}  // namespace qor_xp_audio_device_manager
