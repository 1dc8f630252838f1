#include "corevalues/services/qormixervolumecontrol.h"

#include <cstring>

#include "corevalues/services/qoraudiodevicemanager.h"
#include "platform/textconv.h"

namespace qor_xp_audio_device_manager {

namespace {

constexpr DWORD kNone = 0xFFFFFFFFu;

const char* const kTypeNames[] = {
    "DeviceTypeMasterVolume", "DeviceTypeWaveOut",       "DeviceTypeWaveIn",
    "DeviceTypeCDOut",        "DeviceTypeMicrophoneOut", "DeviceTypeMicrophoneIn",
};

void Log(const wchar_t* function, DWORD level, const CString& message)
{
    CAudioDeviceManager::GetInstance().LogDirect(CString(function), level, message);
}

}  // namespace

CString QorMixerText(const std::string& text) { return CString(platform::CodePageToWide(text, CP_ACP).c_str()); }

// ---------------------------------------------------------------------------

std::string CEnumDeviceType::toString(DeviceType type)
{
    const int value = static_cast<int>(type);
    return value >= 0 && value <= 5 ? kTypeNames[value] : std::string();
}

CEnumDeviceType::DeviceType CEnumDeviceType::toDeviceType(const std::string& name)
{
    for (int value = 0; value <= 5; ++value)
        if (name == kTypeNames[value])
            return static_cast<DeviceType>(value);
    return DeviceTypeMasterVolume;
}

CString CEnumDeviceType::ComponentType2String(DWORD componentType)
{
    switch (componentType) {
    case MIXERLINE_COMPONENTTYPE_DST_SPEAKERS:
        return CString(L"MIXERLINE_COMPONENTTYPE_DST_SPEAKERS");
    case MIXERLINE_COMPONENTTYPE_DST_WAVEIN:
        return CString(L"MIXERLINE_COMPONENTTYPE_DST_WAVEIN");
    case MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE:
        return CString(L"MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE");
    case MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC:
        return CString(L"MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC");
    case MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT:
        return CString(L"MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT");
    default:
        return CString();
    }
}

DWORD CEnumDeviceType::ComponentTypeOf(DeviceType type)
{
    switch (type) {
    case DeviceTypeMasterVolume:
        return MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    case DeviceTypeWaveOut:
        return MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
    case DeviceTypeWaveIn:
    case DeviceTypeMicrophoneIn:
        return MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    case DeviceTypeMicrophoneOut:
        return MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
    case DeviceTypeCDOut:
    default:
        return MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
    }
}

// ---------------------------------------------------------------------------

CWin32VolumeControl::CWin32VolumeControl(const CAudioDevice& device)
{
    const CAudioDeviceData data = device.getData();
    const std::string name = data.size() > 0 ? data[0] : std::string();
    const CEnumDeviceType::DeviceType type =
        data.size() > 2 ? CEnumDeviceType::toDeviceType(data[2]) : CEnumDeviceType::DeviceTypeMasterVolume;
    init();
    construct(CWin32AudioDeviceId::getMixerDeviceId(name), type);
}

CWin32VolumeControl::CWin32VolumeControl(const std::string& mixerName, CEnumDeviceType::DeviceType type)
{
    init();
    construct(CWin32AudioDeviceId::getMixerDeviceId(mixerName), type);
}

CWin32VolumeControl::CWin32VolumeControl(int mixerId, CEnumDeviceType::DeviceType type)
{
    init();
    construct(mixerId, type);
}

CWin32VolumeControl::~CWin32VolumeControl() { close(); }

void CWin32VolumeControl::construct(int mixerId, CEnumDeviceType::DeviceType type)
{
    m_backend = GetQorMixerBackend();
    m_hMixer = nullptr;
    m_bValid = false;
    const UINT id = static_cast<UINT>(mixerId);
    if (initVolumeControl(id, type) == MMSYSERR_NOERROR) {
        m_bValid = true;
        return;
    }
    if (m_hMixer) {
        m_backend->Close(m_hMixer);
        m_hMixer = nullptr;
    }
    if (type != CEnumDeviceType::DeviceTypeWaveIn)
        return;
    init();
    if (initVolumeControl(id, CEnumDeviceType::DeviceTypeMicrophoneIn) == MMSYSERR_NOERROR) {
        m_bValid = true;
        return;
    }
    if (m_hMixer) {
        m_backend->Close(m_hMixer);
        m_hMixer = nullptr;
    }
}

void CWin32VolumeControl::init()
{
    std::memset(&m_mixerLine, 0, sizeof(m_mixerLine));
    m_mixerLine.dwLineID = kNone;
    std::memset(&m_mixerControl, 0, sizeof(m_mixerControl));
    m_mixerControl.dwControlID = kNone;
    m_requestLineID = kNone;
    m_requestControlType = kNone;
}

MMRESULT CWin32VolumeControl::initVolumeControl(UINT mixerId, CEnumDeviceType::DeviceType type)
{
    const wchar_t* fn = L"initVolumeControl";
    const int id = static_cast<int>(mixerId);
    const CString typeName = QorMixerText(CEnumDeviceType::toString(type));
    CString msg;
    msg.Format(L"deviceId: %d, deviceType: %s", id, typeName.GetString());
    Log(fn, 0x8, msg);

    MMRESULT result = m_backend->Open(mixerId, nullptr, m_hMixer);
    if (result != MMSYSERR_NOERROR) {
        msg.Format(L"mixerOpen failed for deviceId: %d, deviceType: %s", id, typeName.GetString());
        Log(fn, 0x4, msg);
        m_hMixer = nullptr;
        return result;
    }
    MIXERCAPSA caps{};
    result = m_backend->GetDevCaps(mixerId, caps);
    if (result != MMSYSERR_NOERROR) {
        msg.Format(L"mixerGetDevCapsA failed for deviceId: %d, deviceType: %s", id, typeName.GetString());
        Log(fn, 0x4, msg);
        return result;
    }
    const DWORD componentType = CEnumDeviceType::ComponentTypeOf(type);
    result = createMixerLine(componentType);
    if (result != MMSYSERR_NOERROR) {
        msg.Format(L"createMixerLine failed for deviceId: %d, deviceType: %s ComponentType: %s(%d)", id,
                   typeName.GetString(), CEnumDeviceType::ComponentType2String(componentType).GetString(),
                   static_cast<int>(componentType));
        Log(fn, 0x4, msg);
        return result;
    }
    if (type == CEnumDeviceType::DeviceTypeMicrophoneIn) {
        Log(fn, 0x8, CString(L"createSecondMixerLine(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);"));
        result = createSecondMixerLine(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
        if (result != MMSYSERR_NOERROR) {
            msg.Format(L"createSecondMixerLine failed for deviceId: %d, deviceType: %s ComponentType: %d "
                       L"(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE)",
                       id, typeName.GetString(), static_cast<int>(componentType));
            Log(fn, 0x4, msg);
            return result;
        }
    }
    result = createMixerControl(MIXERCONTROL_CONTROLTYPE_VOLUME);
    if (result != MMSYSERR_NOERROR) {
        msg.Format(L"createMixerControl failed for deviceId: %d, deviceType: %s ComponentType: %d "
                   L"(MIXERCONTROL_CONTROLTYPE_VOLUME)",
                   id, typeName.GetString(), static_cast<int>(m_mixerLine.dwComponentType));
        Log(fn, 0x4, msg);
        return result;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT CWin32VolumeControl::createMixerLine(DWORD componentType)
{
    MIXERLINEA line{};
    line.dwComponentType = componentType;
    const MMRESULT result =
        m_backend->GetLineInfo(m_hMixer, line, MIXER_GETLINEINFOF_COMPONENTTYPE | MIXER_OBJECTF_HANDLE);
    if (result == MMSYSERR_NOERROR)
        m_mixerLine = line;
    return result;
}

MMRESULT CWin32VolumeControl::createSecondMixerLine(DWORD componentType)
{
    // Only a source of the asked type binds: another source of the
    // destination (the CD line, say) must never stand in for it.
    const DWORD count = m_mixerLine.cConnections;
    const DWORD destination = m_mixerLine.dwDestination;
    for (DWORD source = 0; source < count; ++source) {
        MIXERLINEA line{};
        line.dwDestination = destination;
        line.dwSource = source;
        if (m_backend->GetLineInfo(m_hMixer, line, MIXER_GETLINEINFOF_SOURCE | MIXER_OBJECTF_HANDLE) ==
                MMSYSERR_NOERROR &&
            line.dwComponentType == componentType) {
            m_mixerLine = line;
            return MMSYSERR_NOERROR;
        }
    }
    return MIXERR_INVALLINE;
}

MMRESULT CWin32VolumeControl::createMixerControl(DWORD controlType)
{
    m_requestLineID = m_mixerLine.dwLineID;
    m_requestControlType = controlType;
    MIXERCONTROLA control{};
    const MMRESULT result = m_backend->GetLineControl(m_hMixer, m_requestLineID, controlType, control);
    if (result != MMSYSERR_NOERROR) {
        std::memset(&m_mixerControl, 0, sizeof(m_mixerControl));
        m_mixerControl.dwControlID = kNone;
        return result;
    }
    m_mixerControl = control;
    CString msg;
    msg.Format(L"createMixerControl succeeded  for LineID: %d, ControlType: %d, ControlID: %d",
               static_cast<int>(m_mixerLine.dwLineID), static_cast<int>(controlType),
               static_cast<int>(m_mixerControl.dwControlID));
    Log(L"CWin32VolumeControl", 0x4, msg);
    return MMSYSERR_NOERROR;
}

bool CWin32VolumeControl::close()
{
    if (!m_bValid || !m_hMixer)
        return false;
    const bool closed = m_backend->Close(m_hMixer) == MMSYSERR_NOERROR;
    m_hMixer = nullptr;
    return closed;
}

MMRESULT CWin32VolumeControl::readValue(DWORD& value)
{
    return m_backend->GetControlValue(m_hMixer, m_mixerControl.dwControlID, value);
}

MMRESULT CWin32VolumeControl::writeValue(DWORD value)
{
    return m_backend->SetControlValue(m_hMixer, m_mixerControl.dwControlID, value);
}

int CWin32VolumeControl::getLevel()
{
    if (!m_bValid)
        return 0;
    DWORD value = 0;
    if (createMixerControl(MIXERCONTROL_CONTROLTYPE_VOLUME) != MMSYSERR_NOERROR || readValue(value) != MMSYSERR_NOERROR)
        return -1;
    const DWORD minimum = m_mixerControl.Bounds.dwMinimum;
    const DWORD maximum = m_mixerControl.Bounds.dwMaximum;
    // A control without a range has no level to speak of; a value outside
    // the bounds counts as the nearer bound.
    if (maximum <= minimum)
        return 0;
    if (value < minimum)
        value = minimum;
    if (value > maximum)
        value = maximum;
    const float level = static_cast<float>(value - minimum) * 100.0f / static_cast<float>(maximum - minimum) + 0.5f;
    const int percent = static_cast<int>(level);
    return percent > 100 ? 100 : percent;
}

bool CWin32VolumeControl::setLevel(unsigned int level)
{
    if (!m_bValid || createMixerControl(MIXERCONTROL_CONTROLTYPE_VOLUME) != MMSYSERR_NOERROR)
        return false;
    const DWORD minimum = m_mixerControl.Bounds.dwMinimum;
    const DWORD maximum = m_mixerControl.Bounds.dwMaximum;
    if (maximum < minimum)
        return false;
    if (level > 100)
        level = 100;
    const unsigned long long span = static_cast<unsigned long long>(maximum - minimum);
    const DWORD value = minimum + static_cast<DWORD>(span * level / 100u);
    return writeValue(value) == MMSYSERR_NOERROR;
}

bool CWin32VolumeControl::writeSwitch(DWORD controlType, DWORD value)
{
    if (!m_bValid || createMixerControl(controlType) != MMSYSERR_NOERROR)
        return false;
    return writeValue(value) == MMSYSERR_NOERROR;
}

bool CWin32VolumeControl::readSwitch(DWORD controlType)
{
    if (!m_bValid || createMixerControl(controlType) != MMSYSERR_NOERROR)
        return false;
    DWORD value = 0;
    return readValue(value) == MMSYSERR_NOERROR && value != 0;
}

bool CWin32VolumeControl::setMute(bool mute) { return writeSwitch(MIXERCONTROL_CONTROLTYPE_MUTE, mute ? 1u : 0u); }

bool CWin32VolumeControl::isMuted() { return readSwitch(MIXERCONTROL_CONTROLTYPE_MUTE); }

bool CWin32VolumeControl::selectAsRecordDevice() { return writeSwitch(MIXERCONTROL_CONTROLTYPE_MUX, 1u); }

bool CWin32VolumeControl::isSelectedAsRecordDevice() { return readSwitch(MIXERCONTROL_CONTROLTYPE_MUX); }

int CWin32VolumeControl::getMuteCtrlID()
{
    if (!m_bValid || createMixerControl(MIXERCONTROL_CONTROLTYPE_MUTE) != MMSYSERR_NOERROR)
        return -1;
    if (m_mixerControl.fdwControl & MIXERCONTROL_CONTROLF_DISABLED)
        return -1;
    return static_cast<int>(m_mixerControl.dwControlID);
}

int CWin32VolumeControl::getCtrlID(DWORD controlType)
{
    if (!m_bValid || createMixerControl(controlType) != MMSYSERR_NOERROR)
        return -1;
    return static_cast<int>(m_mixerControl.dwControlID);
}

// ---------------------------------------------------------------------------

CVolumeControl::CVolumeControl(const CAudioDevice& device) : m_pImpl(new CWin32VolumeControl(device)) {}

CVolumeControl::~CVolumeControl() { delete m_pImpl; }

bool CVolumeControl::setLevel(unsigned int level) { return m_pImpl ? m_pImpl->setLevel(level) : false; }
int CVolumeControl::getLevel() { return m_pImpl ? m_pImpl->getLevel() : 0; }
bool CVolumeControl::setMute(bool mute) { return m_pImpl ? m_pImpl->setMute(mute) : false; }
bool CVolumeControl::isMuted() { return m_pImpl ? m_pImpl->isMuted() : false; }
bool CVolumeControl::isValid() const { return m_pImpl ? m_pImpl->isValid() : false; }
int CVolumeControl::getMuteCtrlID() { return m_pImpl ? m_pImpl->getMuteCtrlID() : -1; }

}  // namespace qor_xp_audio_device_manager
