#include "corevalues/services/qoraudiodevice.h"

#include "corevalues/services/qoraudiodevicemanager.h"

namespace qor_xp_audio_device_manager {

CAudioDevice::CAudioDevice() = default;

CAudioDevice::CAudioDevice(const CAudioDeviceData& data) { updateAudioDevicePrivate(data); }

CAudioDevice::CAudioDevice(const CAudioDevice& other)
{
    if (other.m_pImpl)
        updateAudioDevicePrivate(other.m_pImpl->getData());
}

CAudioDevice& CAudioDevice::operator=(const CAudioDevice& other)
{
    if (this != &other) {
        if (other.m_pImpl)
            updateAudioDevicePrivate(other.m_pImpl->getData());
        else
            m_pImpl.reset();
    }
    return *this;
}

CAudioDevice::~CAudioDevice() = default;

std::string CAudioDevice::getName() const { return m_pImpl ? m_pImpl->getName() : std::string(); }

CAudioDeviceData CAudioDevice::getData() const { return m_pImpl ? m_pImpl->getData() : CAudioDeviceData(); }

void CAudioDevice::updateAudioDevicePrivate(const CAudioDeviceData& data)
{
    m_pImpl = std::make_unique<CWin32AudioDevice>(data);
}

CWin32AudioDevice::CWin32AudioDevice(const CAudioDeviceData& data) : m_data(data) {}

CWin32AudioDevice::~CWin32AudioDevice() = default;

std::string CWin32AudioDevice::getName() const { return m_data.empty() ? std::string() : m_data.front(); }

CAudioDeviceData CWin32AudioDevice::getData() const { return m_data; }

// ---------------------------------------------------------------------------

namespace {

int WaveDeviceId(bool output, const std::string& name)
{
    CAudioDeviceManager& log = CAudioDeviceManager::GetInstance();
    const wchar_t* lookup = output ? L"getWaveOutDeviceId" : L"getWaveInDeviceId";
    CString msg;
    msg.Format(L"deviceName: %s", QorMixerText(name).GetString());
    log.LogDirect(CString(lookup), 0x8, msg);

    const CQorMixerBackendPtr backend = GetQorMixerBackend();
    const UINT count = backend->GetWaveDeviceCount(output);
    msg.Format(L"nbDevices: %d", static_cast<int>(count));
    log.LogDirect(CString(output ? L"waveOutGetNumDevs" : L"waveInGetNumDevs"), 0x8, msg);
    if (count == 0)
        return -1;
    for (UINT id = 0; id < count; ++id) {
        std::string product;
        if (backend->GetWaveDeviceName(output, id, product) != MMSYSERR_NOERROR)
            continue;
        msg.Format(L"outcaps.szPname: %s", QorMixerText(product).GetString());
        log.LogDirect(CString(output ? L"waveOutGetDevCapsA" : L"waveInGetDevCapsA"), 0x8, msg);
        if (product == name)
            return static_cast<int>(id);
    }
    log.LogDirect(CString(lookup), 0x4, CString(L"Device not found"));
    return -1;
}

}  // namespace

int CWin32AudioDeviceId::getWaveOutDeviceId(const std::string& name) { return WaveDeviceId(true, name); }

int CWin32AudioDeviceId::getWaveInDeviceId(const std::string& name) { return WaveDeviceId(false, name); }

int CWin32AudioDeviceId::getMixerDeviceId(const std::string& name)
{
    const CQorMixerBackendPtr backend = GetQorMixerBackend();
    const UINT count = backend->GetNumDevs();
    for (UINT id = 0; id < count; ++id) {
        MIXERCAPSA caps{};
        if (backend->GetDevCaps(id, caps) == MMSYSERR_NOERROR && name == caps.szPname)
            return static_cast<int>(id);
    }
    return -1;
}

}  // namespace qor_xp_audio_device_manager
