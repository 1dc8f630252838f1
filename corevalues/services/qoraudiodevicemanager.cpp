#include "corevalues/services/qoraudiodevicemanager.h"

#include <cstdlib>
#include <mutex>

#include "platform/registry.h"
#include "platform/textconv.h"

namespace qor_xp_audio_device_manager {

namespace {

// The user's preferred devices, where the sound mapper keeps them.
constexpr const wchar_t* kSoundMapperKey = L"Software\\Microsoft\\Multimedia\\Sound Mapper\\";
constexpr const wchar_t* kSetupPreferredKey =
    L"SYSTEM\\CurrentControlSet\\Control\\MediaResources\\SetupPreferredAudioDevices\\";
constexpr const wchar_t* kSetupPreferredCount = L"SetupPreferredAudioDevicesCount";
// The longest preference read back, in bytes.
constexpr size_t kMaxPreferenceBytes = 255;

struct ControlTypeName {
    DWORD type;
    const wchar_t* name;
};

// Every control type the diagnostics ask a line for, in the order of their
// printed index.
constexpr ControlTypeName kControlTypes[] = {
    {MIXERCONTROL_CONTROLTYPE_CUSTOM, L"MIXERCONTROL_CONTROLTYPE_CUSTOM"},
    {MIXERCONTROL_CONTROLTYPE_BOOLEANMETER, L"MIXERCONTROL_CONTROLTYPE_BOOLEANMETER"},
    {MIXERCONTROL_CONTROLTYPE_SIGNEDMETER, L"MIXERCONTROL_CONTROLTYPE_SIGNEDMETER"},
    {MIXERCONTROL_CONTROLTYPE_PEAKMETER, L"MIXERCONTROL_CONTROLTYPE_PEAKMETER"},
    {MIXERCONTROL_CONTROLTYPE_UNSIGNEDMETER, L"MIXERCONTROL_CONTROLTYPE_UNSIGNEDMETER"},
    {MIXERCONTROL_CONTROLTYPE_BOOLEAN, L"MIXERCONTROL_CONTROLTYPE_BOOLEAN"},
    {MIXERCONTROL_CONTROLTYPE_ONOFF, L"MIXERCONTROL_CONTROLTYPE_ONOFF"},
    {MIXERCONTROL_CONTROLTYPE_MUTE, L"MIXERCONTROL_CONTROLTYPE_MUTE"},
    {MIXERCONTROL_CONTROLTYPE_MONO, L"MIXERCONTROL_CONTROLTYPE_MONO"},
    {MIXERCONTROL_CONTROLTYPE_LOUDNESS, L"MIXERCONTROL_CONTROLTYPE_LOUDNESS"},
    {MIXERCONTROL_CONTROLTYPE_STEREOENH, L"MIXERCONTROL_CONTROLTYPE_STEREOENH"},
    {MIXERCONTROL_CONTROLTYPE_BASS_BOOST, L"MIXERCONTROL_CONTROLTYPE_BASS_BOOST"},
    {MIXERCONTROL_CONTROLTYPE_BUTTON, L"MIXERCONTROL_CONTROLTYPE_BUTTON"},
    {MIXERCONTROL_CONTROLTYPE_DECIBELS, L"MIXERCONTROL_CONTROLTYPE_DECIBELS"},
    {MIXERCONTROL_CONTROLTYPE_SIGNED, L"MIXERCONTROL_CONTROLTYPE_SIGNED"},
    {MIXERCONTROL_CONTROLTYPE_UNSIGNED, L"MIXERCONTROL_CONTROLTYPE_UNSIGNED"},
    {MIXERCONTROL_CONTROLTYPE_PERCENT, L"MIXERCONTROL_CONTROLTYPE_PERCENT"},
    {MIXERCONTROL_CONTROLTYPE_SLIDER, L"MIXERCONTROL_CONTROLTYPE_SLIDER"},
    {MIXERCONTROL_CONTROLTYPE_PAN, L"MIXERCONTROL_CONTROLTYPE_PAN"},
    {MIXERCONTROL_CONTROLTYPE_QSOUNDPAN, L"MIXERCONTROL_CONTROLTYPE_QSOUNDPAN"},
    {MIXERCONTROL_CONTROLTYPE_FADER, L"MIXERCONTROL_CONTROLTYPE_FADER"},
    {MIXERCONTROL_CONTROLTYPE_VOLUME, L"MIXERCONTROL_CONTROLTYPE_VOLUME"},
    {MIXERCONTROL_CONTROLTYPE_BASS, L"MIXERCONTROL_CONTROLTYPE_BASS"},
    {MIXERCONTROL_CONTROLTYPE_TREBLE, L"MIXERCONTROL_CONTROLTYPE_TREBLE"},
    {MIXERCONTROL_CONTROLTYPE_EQUALIZER, L"MIXERCONTROL_CONTROLTYPE_EQUALIZER"},
    {MIXERCONTROL_CONTROLTYPE_SINGLESELECT, L"MIXERCONTROL_CONTROLTYPE_SINGLESELECT"},
    {MIXERCONTROL_CONTROLTYPE_MUX, L"MIXERCONTROL_CONTROLTYPE_MUX"},
    {MIXERCONTROL_CONTROLTYPE_MULTIPLESELECT, L"MIXERCONTROL_CONTROLTYPE_MULTIPLESELECT"},
    {MIXERCONTROL_CONTROLTYPE_MIXER, L"MIXERCONTROL_CONTROLTYPE_MIXER"},
    {MIXERCONTROL_CONTROLTYPE_MICROTIME, L"MIXERCONTROL_CONTROLTYPE_MICROTIME"},
    {MIXERCONTROL_CONTROLTYPE_MILLITIME, L"MIXERCONTROL_CONTROLTYPE_MILLITIME"},
};
static_assert(sizeof(kControlTypes) / sizeof(kControlTypes[0]) == 31);

const char* const kPlaybackType = "DeviceTypeMasterVolume";
const char* const kRecordingType = "DeviceTypeWaveIn";

CAudioDevice MakeDevice(const std::string& name, const char* typeName)
{
    return CAudioDevice({name, std::to_string(CWin32AudioDeviceId::getMixerDeviceId(name)), typeName});
}

// The text of a REG_SZ value, or nothing.
std::string ReadPreference(const wchar_t* valueName)
{
    HKEY key = nullptr;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, kSoundMapperKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::string();
    DWORD type = 0;
    DWORD size = 0;
    std::string name;
    if (::RegQueryValueEx(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
        size > 0) {
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        DWORD read = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        if (::RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &read) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            text.resize(wcsnlen(text.c_str(), text.size()));
            name = platform::WideToCodePage(text, CP_ACP);
            if (name.size() > kMaxPreferenceBytes)
                name.resize(kMaxPreferenceBytes);
        }
    }
    ::RegCloseKey(key);
    return name;
}

void WriteText(HKEY key, const wchar_t* valueName, const std::wstring& text)
{
    ::RegSetValueEx(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

HKEY CreateSoundMapperKey()
{
    HKEY key = nullptr;
    if (::RegCreateKeyEx(HKEY_CURRENT_USER, kSoundMapperKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                         &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// The device-count hint the system's setup left, copied to the user's key.
void CopySetupPreferredCount()
{
    HKEY machine = nullptr;
    if (::RegOpenKeyEx(HKEY_LOCAL_MACHINE, kSetupPreferredKey, 0, KEY_READ, &machine) != ERROR_SUCCESS)
        return;
    DWORD type = 0;
    DWORD count = 0;
    DWORD size = sizeof(count);
    const bool read = ::RegQueryValueEx(machine, kSetupPreferredCount, nullptr, &type,
                                        reinterpret_cast<LPBYTE>(&count), &size) == ERROR_SUCCESS &&
                      size == sizeof(count);
    ::RegCloseKey(machine);
    if (!read)
        return;
    if (HKEY user = CreateSoundMapperKey()) {
        ::RegSetValueEx(user, kSetupPreferredCount, 0, type, reinterpret_cast<const BYTE*>(&count), sizeof(count));
        ::RegCloseKey(user);
    }
}

void LogThroughManager(const wchar_t* function, DWORD level, const CString& message)
{
    CAudioDeviceManager::GetInstance().LogDirect(CString(function), level, message);
}

}  // namespace

std::atomic<CAudioDeviceManager*> CAudioDeviceManager::m_pInstance{nullptr};
CCriticalSection CAudioDeviceManager::m_csInstance;

CAudioDeviceManager::CAudioDeviceManager() = default;

CAudioDeviceManager::~CAudioDeviceManager()
{
    m_outputDevices.clear();
    m_inputDevices.clear();
    m_pMicrophoneMixer.reset();
    m_pSpeakerMixer.reset();
}

CAudioDeviceManager& CAudioDeviceManager::GetInstance()
{
    if (CAudioDeviceManager* instance = m_pInstance.load(std::memory_order_acquire))
        return *instance;
    CSingleLock lock(&m_csInstance, TRUE);
    CAudioDeviceManager* instance = m_pInstance.load(std::memory_order_acquire);
    if (!instance) {
        instance = new CAudioDeviceManager();
        instance->IncRefCount();
        m_pInstance.store(instance, std::memory_order_release);
        // One hook serves every manager the process makes.
        static std::once_flag registered;
        std::call_once(registered, [] { std::atexit(&CAudioDeviceManager::DestroySingleton); });
    }
    return *instance;
}

int CAudioDeviceManager::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return m_pInstance.load(std::memory_order_acquire) ? 1 : 0;
}

void CAudioDeviceManager::DestroySingleton()
{
    CAudioDeviceManager* instance = nullptr;
    {
        CSingleLock lock(&m_csInstance, TRUE);
        instance = m_pInstance.exchange(nullptr, std::memory_order_acq_rel);
    }
    // Released outside the lock: the wave mixers close their mixers here.
    if (instance)
        instance->DecRefCount();
}

bool CAudioDeviceManager::HasLog()
{
    CAudioDeviceManager* instance = nullptr;
    {
        CSingleLock lock(&m_csInstance, TRUE);
        instance = m_pInstance.load(std::memory_order_acquire);
    }
    return instance && instance->GetWriterLog() != nullptr;
}

// --- default devices ---

CAudioDevice CAudioDeviceManager::DefaultDevice(bool output)
{
    std::string name = ReadPreference(output ? L"Playback" : L"Record");
    if (name.empty()) {
        std::string first;
        if (GetQorMixerBackend()->GetWaveDeviceName(output, 0, first) == MMSYSERR_NOERROR)
            name = first;
    }
    return MakeDevice(name, output ? kPlaybackType : kRecordingType);
}

CAudioDevice CAudioDeviceManager::getDefaultOutputDevice() { return DefaultDevice(true); }

CAudioDevice CAudioDeviceManager::getDefaultInputDevice() { return DefaultDevice(false); }

void CAudioDeviceManager::SetDefaultDevice(bool output, const CAudioDevice& device)
{
    const std::wstring name = platform::CodePageToWide(device.getName(), CP_ACP);
    if (HKEY key = CreateSoundMapperKey()) {
        // Each direction keeps its own per-user choice: setting the playback
        // device never names it as the recording device.
        WriteText(key, output ? L"Playback" : L"Record", name);
        WriteText(key, output ? L"UserPlayback" : L"UserRecord", name);
        ::RegCloseKey(key);
    }
    CopySetupPreferredCount();
}

bool CAudioDeviceManager::setDefaultOutputDevice(const CAudioDevice& device)
{
    SetDefaultDevice(true, device);
    return false;
}

bool CAudioDeviceManager::setDefaultInputDevice(const CAudioDevice& device)
{
    SetDefaultDevice(false, device);
    return false;
}

// --- device lists ---

void CAudioDeviceManager::FillList(CAudioDeviceList& list, DWORD targetType, const char* typeName)
{
    list.clear();
    const CQorMixerBackendPtr backend = GetQorMixerBackend();
    std::vector<std::string> names;
    const UINT count = backend->GetNumDevs();
    for (UINT mixerId = 0; mixerId < count; ++mixerId) {
        MIXERCAPSA caps{};
        if (backend->GetDevCaps(mixerId, caps) != MMSYSERR_NOERROR)
            continue;
        for (DWORD i = 0; i < caps.cDestinations; ++i) {
            HMIXER mixer = nullptr;
            if (backend->Open(mixerId, nullptr, mixer) != MMSYSERR_NOERROR)
                continue;
            MIXERLINEA line{};
            line.dwDestination = i;
            if (backend->GetLineInfo(mixer, line, MIXER_GETLINEINFOF_DESTINATION | MIXER_OBJECTF_HANDLE) ==
                    MMSYSERR_NOERROR &&
                line.Target.dwType == targetType)
                names.emplace_back(caps.szPname);
            backend->Close(mixer);
        }
    }
    for (const std::string& name : names)
        list.push_back(MakeDevice(name, typeName));
}

void CAudioDeviceManager::initDeviceList()
{
    FillList(m_outputDevices, MIXERLINE_TARGETTYPE_WAVEOUT, kPlaybackType);
    FillList(m_inputDevices, MIXERLINE_TARGETTYPE_WAVEIN, kRecordingType);
}

const CAudioDevice* CAudioDeviceManager::FindDevice(const CAudioDeviceList& list, const std::string& name) const
{
    for (const CAudioDevice& device : list)
        if (device.getName() == name)
            return &device;
    return nullptr;
}

// --- requests by device name ---

namespace {

// A request on a short-lived control of the device, or `otherwise` when the
// name matched no listed device.
template <class Result, class Request>
Result OnDevice(const CAudioDevice* device, Result otherwise, Request request)
{
    if (!device)
        return otherwise;
    CVolumeControl control(*device);
    return request(control);
}

}  // namespace

void CAudioDeviceManager::setOutputMute(const std::string& name, bool mute)
{
    OnDevice(FindDevice(m_outputDevices, name), false, [mute](CVolumeControl& c) { return c.setMute(mute); });
}

bool CAudioDeviceManager::isOutputMuted(const std::string& name)
{
    return OnDevice(FindDevice(m_outputDevices, name), false, [](CVolumeControl& c) { return c.isMuted(); });
}

void CAudioDeviceManager::setOutputLevel(const std::string& name, unsigned int level)
{
    OnDevice(FindDevice(m_outputDevices, name), false, [level](CVolumeControl& c) { return c.setLevel(level); });
}

int CAudioDeviceManager::getOutputLevel(const std::string& name)
{
    return OnDevice(FindDevice(m_outputDevices, name), 0, [](CVolumeControl& c) { return c.getLevel(); });
}

void CAudioDeviceManager::setInputMute(const std::string& name, bool mute)
{
    OnDevice(FindDevice(m_inputDevices, name), false, [mute](CVolumeControl& c) { return c.setMute(mute); });
}

bool CAudioDeviceManager::isInputMuted(const std::string& name)
{
    return OnDevice(FindDevice(m_inputDevices, name), false, [](CVolumeControl& c) { return c.isMuted(); });
}

void CAudioDeviceManager::setInputLevel(const std::string& name, unsigned int level)
{
    OnDevice(FindDevice(m_inputDevices, name), false, [level](CVolumeControl& c) { return c.setLevel(level); });
}

int CAudioDeviceManager::getInputLevel(const std::string& name)
{
    return OnDevice(FindDevice(m_inputDevices, name), 0, [](CVolumeControl& c) { return c.getLevel(); });
}

// --- wave mixers ---

void CAudioDeviceManager::initSpeakerMixer(const std::string& name, HWND window)
{
    if (name.empty())
        return;
    LogDevices(name);
    m_pSpeakerMixer = new CWaveMixer(name, window, true);
    m_pSpeakerMixer->SetWriterLog(GetWriterLog());
    m_pSpeakerMixer->SetLogWriterName(CString(L"SpeakerMixer"));
}

void CAudioDeviceManager::initMicrophoneMixer(const std::string& name, HWND window)
{
    if (name.empty())
        return;
    LogDevices(name);
    m_pMicrophoneMixer = new CWaveMixer(name, window, false);
    m_pMicrophoneMixer->SetWriterLog(GetWriterLog());
    m_pMicrophoneMixer->SetLogWriterName(CString(L"MicrophoneMixer"));
}

bool CAudioDeviceManager::OnSpeakerMixerControlChange(DWORD controlId, HMIXER mixer)
{
    return m_pSpeakerMixer ? m_pSpeakerMixer->OnMixerControlChange(controlId, mixer) : false;
}

bool CAudioDeviceManager::OnMicrophoneMixerControlChange(DWORD controlId, HMIXER mixer)
{
    return m_pMicrophoneMixer ? m_pMicrophoneMixer->OnMixerControlChange(controlId, mixer) : false;
}

void CAudioDeviceManager::setSpeakerMute(bool mute)
{
    if (m_pSpeakerMixer)
        m_pSpeakerMixer->MuteMixerControls(mute);
}

bool CAudioDeviceManager::isSpeakerMuted() { return m_pSpeakerMixer ? m_pSpeakerMixer->isSpeakerMuted() : false; }

bool CAudioDeviceManager::isSpeakerMuteEnabled() { return m_pSpeakerMixer && m_pSpeakerMixer->isMuteEnabled(); }

void CAudioDeviceManager::setMicrophoneMute(bool mute)
{
    if (m_pMicrophoneMixer)
        m_pMicrophoneMixer->MuteMixerControls(mute);
}

bool CAudioDeviceManager::isMicrophoneMuted()
{
    return m_pMicrophoneMixer ? m_pMicrophoneMixer->isMicrophoneMuted() : false;
}

bool CAudioDeviceManager::isMicrophoneMuteEnabled()
{
    return m_pMicrophoneMixer && m_pMicrophoneMixer->isMuteEnabled();
}

// --- control look-ups ---

namespace {

bool HasMuteLookup(CEnumDeviceType::DeviceType type)
{
    return type == CEnumDeviceType::DeviceTypeMasterVolume || type == CEnumDeviceType::DeviceTypeWaveOut ||
           type == CEnumDeviceType::DeviceTypeWaveIn;
}

}  // namespace

int CAudioDeviceManager::getMuteCtrlID(const std::string& name, CEnumDeviceType::DeviceType type)
{
    return HasMuteLookup(type) ? CWin32VolumeControl(name, type).getMuteCtrlID() : -1;
}

int CAudioDeviceManager::getMuteCtrlID(int mixerId, CEnumDeviceType::DeviceType type)
{
    return HasMuteLookup(type) ? CWin32VolumeControl(mixerId, type).getMuteCtrlID() : -1;
}

int CAudioDeviceManager::getCtrlID(int mixerId, CEnumDeviceType::DeviceType type, DWORD controlType)
{
    return CWin32VolumeControl(mixerId, type).getCtrlID(controlType);
}

// --- diagnostics ---

void CAudioDeviceManager::LogDevices(const std::string& name)
{
    if (!HasLog())
        return;
    const int mixerId = CWin32AudioDeviceId::getMixerDeviceId(name);
    for (int value = CEnumDeviceType::DeviceTypeMasterVolume; value <= CEnumDeviceType::DeviceTypeMicrophoneIn;
         ++value) {
        const auto type = static_cast<CEnumDeviceType::DeviceType>(value);
        CWin32VolumeControl control(mixerId, type);
        CString msg;
        msg.Format(L"DeviceID: %d, Name: %s, Type: %s, ", mixerId, QorMixerText(name).GetString(),
                   QorMixerText(CEnumDeviceType::toString(type)).GetString());
        LogThroughManager(L"CAudioDeviceManager", 0x1000, msg);
        if (!control.isValid())
            continue;
        for (const ControlTypeName& entry : kControlTypes) {
            const int id = control.getCtrlID(entry.type);
            if (id == -1)
                continue;
            msg.Format(L"%s=%d", entry.name, id);
            LogThroughManager(L"CAudioDeviceManager", 0x10, msg);
        }
    }
}

void LOGDeviceList(DWORD targetType)
{
    if (!CAudioDeviceManager::HasLog())
        return;
    const CQorMixerBackendPtr backend = GetQorMixerBackend();
    const UINT count = backend->GetNumDevs();
    for (UINT mixerId = 0; mixerId < count; ++mixerId) {
        MIXERCAPSA caps{};
        if (backend->GetDevCaps(mixerId, caps) != MMSYSERR_NOERROR)
            continue;
        for (DWORD i = 0; i < caps.cDestinations; ++i) {
            MIXERLINEA line{};
            line.dwDestination = i;
            HMIXER mixer = nullptr;
            if (backend->Open(mixerId, nullptr, mixer) != MMSYSERR_NOERROR)
                continue;
            if (backend->GetLineInfo(mixer, line, MIXER_GETLINEINFOF_DESTINATION | MIXER_OBJECTF_HANDLE) ==
                    MMSYSERR_NOERROR &&
                line.Target.dwType == targetType) {
                CString msg;
                msg.Format(L"deviceid[%d] targetType %d LineName: %s", static_cast<int>(mixerId),
                           static_cast<int>(targetType), QorMixerText(line.szName).GetString());
                LogThroughManager(L"LOGDeviceList", 0x4, msg);
                for (int j = 0; j < 31; ++j) {
                    MIXERCONTROLA control{};
                    if (backend->GetLineControl(mixer, line.dwLineID, kControlTypes[j].type, control) !=
                        MMSYSERR_NOERROR)
                        continue;
                    msg.Format(L"controltype[%d] %d ControlID: %d LineID: %d", j,
                               static_cast<int>(kControlTypes[j].type), static_cast<int>(control.dwControlID),
                               static_cast<int>(line.dwLineID));
                    LogThroughManager(L"LOGDeviceList", 0x8, msg);
                }
            }
            backend->Close(mixer);
        }
    }
}

}  // namespace qor_xp_audio_device_manager
