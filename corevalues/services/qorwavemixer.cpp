#include "corevalues/services/qorwavemixer.h"

#include <vector>

#include "corevalues/services/qoraudiodevicemanager.h"
#include "corevalues/services/qormixervolumecontrol.h"

namespace qor_xp_audio_device_manager {

namespace {

void Log(const wchar_t* function, DWORD level, const CString& message)
{
    CAudioDeviceManager::GetInstance().LogDirect(CString(function), level, message);
}

// The enabled mute controls of the mixer's recording destinations, in
// destination order; false when the mixer's capabilities cannot be read.
bool WaveInDestinationMutes(const CQorMixerBackendPtr& backend, HMIXER mixer, int mixerId,
                            std::vector<DWORD>& controls)
{
    controls.clear();
    MIXERCAPSA caps{};
    if (backend->GetDevCaps(static_cast<UINT>(mixerId), caps) != MMSYSERR_NOERROR)
        return false;
    for (DWORD i = 0; i < caps.cDestinations; ++i) {
        MIXERLINEA line{};
        line.dwDestination = i;
        if (backend->GetLineInfo(mixer, line, MIXER_GETLINEINFOF_DESTINATION | MIXER_OBJECTF_HANDLE) !=
                MMSYSERR_NOERROR ||
            line.Target.dwType != MIXERLINE_TARGETTYPE_WAVEIN)
            continue;
        MIXERCONTROLA control{};
        if (backend->GetLineControl(mixer, line.dwLineID, MIXERCONTROL_CONTROLTYPE_MUTE, control) !=
                MMSYSERR_NOERROR ||
            (control.fdwControl & MIXERCONTROL_CONTROLF_DISABLED))
            continue;
        controls.push_back(control.dwControlID);
    }
    return true;
}

}  // namespace

int GetDestinationCtrlID(HMIXER mixer, int mixerId)
{
    std::vector<DWORD> controls;
    WaveInDestinationMutes(GetQorMixerBackend(), mixer, mixerId, controls);
    return controls.empty() ? -1 : static_cast<int>(controls.front());
}

bool MuteWaveInDestinations(HMIXER mixer, int mixerId, DWORD value)
{
    const CQorMixerBackendPtr backend = GetQorMixerBackend();
    std::vector<DWORD> controls;
    WaveInDestinationMutes(backend, mixer, mixerId, controls);
    bool written = false;
    for (DWORD id : controls)
        if (backend->SetControlValue(mixer, id, value) == MMSYSERR_NOERROR)
            written = true;
    return written;
}

bool IsWaveInDestinationMuted(HMIXER mixer, int mixerId, DWORD& value)
{
    const CQorMixerBackendPtr backend = GetQorMixerBackend();
    std::vector<DWORD> controls;
    WaveInDestinationMutes(backend, mixer, mixerId, controls);
    bool read = false;
    for (DWORD id : controls) {
        DWORD current = 0;
        if (backend->GetControlValue(mixer, id, current) == MMSYSERR_NOERROR) {
            value = current;
            read = true;
        }
    }
    return read;
}

// ---------------------------------------------------------------------------

CWaveMixer::CWaveMixer(const std::string& name, HWND window, bool speaker)
    : m_hMixer(NoMixerHandle()),
      m_strDeviceName(QorMixerText(name)),
      m_bSpeaker(speaker),
      m_nMixerId(-1),
      m_backend(GetQorMixerBackend())
{
    for (DWORD target = MIXERLINE_TARGETTYPE_WAVEOUT; target <= MIXERLINE_TARGETTYPE_AUX; ++target)
        LOGDeviceList(target);

    m_nMixerId = CWin32AudioDeviceId::getMixerDeviceId(name);
    // A name that matches no mixer leaves the switch inert rather than
    // muting whatever mixer happens to come first.
    if (m_nMixerId < 0)
        return;
    HMIXER handle = nullptr;
    if (m_backend->Open(static_cast<UINT>(m_nMixerId), window, handle) != MMSYSERR_NOERROR)
        return;
    m_hMixer = handle;

    if (m_bSpeaker) {
        Remember(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, L"getMuteCtrlID CEnumDeviceType::DeviceTypeMasterVolume",
                 CAudioDeviceManager::GetInstance().getMuteCtrlID(m_nMixerId, CEnumDeviceType::DeviceTypeMasterVolume));
        Remember(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, L"getMuteCtrlID CEnumDeviceType::DeviceTypeWaveOut",
                 CWin32VolumeControl(m_nMixerId, CEnumDeviceType::DeviceTypeWaveOut).getMuteCtrlID());
    } else {
        Remember(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, L"GetDestinationCtrlID",
                 GetDestinationCtrlID(m_hMixer, m_nMixerId));
        // The wave-in control falls back to the microphone line itself.
        Remember(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, L"getMuteCtrlID CEnumDeviceType::DeviceTypeWaveIn",
                 CWin32VolumeControl(m_nMixerId, CEnumDeviceType::DeviceTypeWaveIn).getMuteCtrlID());
    }
}

void CWaveMixer::Remember(DWORD componentType, const wchar_t* lookup, int controlId)
{
    CString msg;
    msg.Format(L"%s ControlID: %d", lookup, controlId);
    Log(L"CWaveMixer", 0x8000, msg);
    if (controlId != -1)
        m_mapMuteControls[componentType] = static_cast<DWORD>(controlId);
}

CWaveMixer::~CWaveMixer()
{
    // No logging here: the manager may be going away with this mixer.
    if (m_hMixer != NoMixerHandle())
        m_backend->Close(m_hMixer);
}

bool CWaveMixer::isSpeakerMuted()
{
    Log(L"CWaveMixer", 0x8, CString(L"isSpeakerMuted"));
    auto master = m_mapMuteControls.find(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
    if (master == m_mapMuteControls.end())
        return false;
    DWORD value = 0;
    if (m_backend->GetControlValue(m_hMixer, master->second, value) != MMSYSERR_NOERROR)
        return false;
    if (value != 0)
        return true;
    auto wave = m_mapMuteControls.find(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
    if (wave == m_mapMuteControls.end())
        return false;
    if (m_backend->GetControlValue(m_hMixer, wave->second, value) != MMSYSERR_NOERROR)
        return false;
    CString msg;
    msg.Format(L"isSpeakerMuted: fValue: %d ControlID: %d", static_cast<int>(value), static_cast<int>(wave->second));
    Log(L"CWaveMixer", 0x8, msg);
    return value != 0;
}

bool CWaveMixer::isMicrophoneMuted()
{
    Log(L"CWaveMixer", 0x8, CString(L"isMicrophoneMuted"));
    DWORD value = 0;
    if (IsWaveInDestinationMuted(m_hMixer, m_nMixerId, value) && value != 0)
        return true;
    auto microphone = m_mapMuteControls.find(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    if (microphone == m_mapMuteControls.end())
        return false;
    if (m_backend->GetControlValue(m_hMixer, microphone->second, value) != MMSYSERR_NOERROR)
        return false;
    CString msg;
    msg.Format(L"isMicrophoneMuted: fValue: %d ControlID: %d", static_cast<int>(value),
               static_cast<int>(microphone->second));
    Log(L"CWaveMixer", 0x8, msg);
    return value != 0;
}

void CWaveMixer::MuteMixerControls(bool mute)
{
    const DWORD value = mute ? 1u : 0u;
    CString msg;
    msg.Format(L"Mute: %d", static_cast<int>(value));
    Log(L"MuteMixerControls", 0x8, msg);
    if (!m_bSpeaker)
        MuteWaveInDestinations(m_hMixer, m_nMixerId, value);
    for (const auto& [componentType, controlId] : m_mapMuteControls) {
        msg.Format(L"Mute: %d ControlID: %d", static_cast<int>(value), static_cast<int>(controlId));
        Log(L"MuteMixerControls", 0x8, msg);
        m_backend->SetControlValue(m_hMixer, controlId, value);
    }
}

UINT CWaveMixer::MuteMixerControl(DWORD controlId, bool& mute)
{
    const DWORD value = mute ? 1u : 0u;
    CString msg;
    msg.Format(L"ControlID: %d, Mute: %d", static_cast<int>(controlId), static_cast<int>(value));
    Log(L"MuteMixerControls", 0x8, msg);
    return m_backend->SetControlValue(m_hMixer, controlId, value);
}

bool CWaveMixer::OnMixerControlChange(DWORD controlId, HMIXER mixer)
{
    CString msg;
    msg.Format(L"ControlID: %d", static_cast<int>(controlId));
    Log(L"OnMixerControlChange", 0x8, msg);
    if (m_hMixer == NoMixerHandle() || mixer != m_hMixer)
        return false;
    for (const auto& [componentType, id] : m_mapMuteControls) {
        if (id != controlId)
            continue;
        msg.Format(L"Found control on device: %s, ControlID: %d, Speaker: %d", m_strDeviceName.GetString(),
                   static_cast<int>(controlId), m_bSpeaker ? 1 : 0);
        Log(L"OnMixerControlChange", 0x10, msg);
        return true;
    }
    return false;
}

}  // namespace qor_xp_audio_device_manager
