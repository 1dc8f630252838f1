#pragma once
// Device records of the legacy audio path and the look-ups that turn a
// device's product name into a mixer or wave device identifier.
#include <memory>
#include <string>
#include <vector>

namespace qor_xp_audio_device_manager {

// The fields of a device: [name, mixer identifier as decimal text, device
// type name].
using CAudioDeviceData = std::vector<std::string>;

class CWin32AudioDevice;

// A device is a value: copies copy the fields. A default device has none.
class CAudioDevice
{
public:
    CAudioDevice();
    explicit CAudioDevice(const CAudioDeviceData& data);
    CAudioDevice(const CAudioDevice& other);
    CAudioDevice& operator=(const CAudioDevice& other);
    virtual ~CAudioDevice();

    // The first field; empty for a device without fields.
    virtual std::string getName() const;
    // A copy of the fields; empty for a device without fields.
    virtual CAudioDeviceData getData() const;

private:
    void updateAudioDevicePrivate(const CAudioDeviceData& data);

    std::unique_ptr<CWin32AudioDevice> m_pImpl;
};

class CWin32AudioDevice : public CAudioDevice
{
public:
    explicit CWin32AudioDevice(const CAudioDeviceData& data);
    ~CWin32AudioDevice() override;
    std::string getName() const override;
    CAudioDeviceData getData() const override;

private:
    CAudioDeviceData m_data;
};

// Identifiers by product name, compared exactly (case-sensitive bytes).
// Each gives -1 when the system has no such device, and -1 (logged as "Device
// not found" by the wave look-ups) when no device has that name: a name that
// matches nothing never stands for device 0.
class CWin32AudioDeviceId
{
public:
    static int getWaveOutDeviceId(const std::string& name);
    static int getWaveInDeviceId(const std::string& name);
    static int getMixerDeviceId(const std::string& name);
};

}  // namespace qor_xp_audio_device_manager
