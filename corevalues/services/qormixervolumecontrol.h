#pragma once
// Volume controls of the legacy audio path: one object binds one line of a
// mixer (master output, wave output, recording input, microphone, ...) and
// gives its level in percent, its mute switch and its recording-source
// switch. Diagnostics go through the audio device manager's writer.
#include <string>

#include "corevalues/services/qoraudiodevice.h"
#include "corevalues/services/qormixerbackend.h"
#include "platform/cstring.h"

namespace qor_xp_audio_device_manager {

class CEnumDeviceType
{
public:
    enum DeviceType : int {
        DeviceTypeMasterVolume = 0,
        DeviceTypeWaveOut = 1,
        DeviceTypeWaveIn = 2,
        DeviceTypeCDOut = 3,
        DeviceTypeMicrophoneOut = 4,
        DeviceTypeMicrophoneIn = 5,
    };

    // The enumerator's name; empty outside 0 to 5.
    static std::string toString(DeviceType type);
    // The type of that exact name; DeviceTypeMasterVolume when none.
    static DeviceType toDeviceType(const std::string& name);
    static CString ComponentType2String(DWORD componentType);
    // The component type of the line a type looks up (the destination for
    // DeviceTypeMicrophoneIn); other values look up the compact disc line.
    static DWORD ComponentTypeOf(DeviceType type);
};

class IVolumeControl
{
public:
    virtual ~IVolumeControl() {}
    virtual bool setLevel(unsigned int level) = 0;
    virtual int getLevel() = 0;
    virtual bool setMute(bool mute) = 0;
    virtual bool isMuted() = 0;
    virtual bool isValid() const = 0;
    virtual int getMuteCtrlID() = 0;
};

// The mixer implementation. It owns its mixer handle (open from a successful
// binding until destruction) and is not copied.
class CWin32VolumeControl : public IVolumeControl
{
public:
    // The mixer of the device's name (field 1) and the type of its type name
    // (field 3); missing fields count as empty.
    explicit CWin32VolumeControl(const CAudioDevice& device);
    CWin32VolumeControl(const std::string& mixerName, CEnumDeviceType::DeviceType type);
    CWin32VolumeControl(int mixerId, CEnumDeviceType::DeviceType type);
    ~CWin32VolumeControl() override;
    CWin32VolumeControl(const CWin32VolumeControl&) = delete;
    CWin32VolumeControl& operator=(const CWin32VolumeControl&) = delete;

    // Levels in percent: set clamps to 100; get gives 0 when not valid and
    // -1 when the level cannot be read.
    bool setLevel(unsigned int level) override;
    int getLevel() override;
    bool setMute(bool mute) override;
    bool isMuted() override;
    bool isValid() const override { return m_bValid; }
    // -1 when not valid, without a mute control or with a disabled one.
    int getMuteCtrlID() override;

    bool selectAsRecordDevice();
    bool isSelectedAsRecordDevice();
    // The line's control of that type (disabled ones too), or -1.
    int getCtrlID(DWORD controlType);

    // The line the control is bound to (for diagnostics and tests).
    const MIXERLINEA& GetMixerLine() const { return m_mixerLine; }

private:
    void construct(int mixerId, CEnumDeviceType::DeviceType type);
    void init();
    MMRESULT initVolumeControl(UINT mixerId, CEnumDeviceType::DeviceType type);
    MMRESULT createMixerLine(DWORD componentType);
    MMRESULT createSecondMixerLine(DWORD componentType);
    MMRESULT createMixerControl(DWORD controlType);
    bool close();
    // The value of the current control.
    MMRESULT readValue(DWORD& value);
    MMRESULT writeValue(DWORD value);
    // A mute or selector control of the line: written, or read as set.
    bool writeSwitch(DWORD controlType, DWORD value);
    bool readSwitch(DWORD controlType);

    CQorMixerBackendPtr m_backend;
    HMIXER m_hMixer = nullptr;
    MIXERLINEA m_mixerLine;
    MIXERCONTROLA m_mixerControl;
    // The last line-controls request: line and control type.
    DWORD m_requestLineID = 0xFFFFFFFFu;
    DWORD m_requestControlType = 0xFFFFFFFFu;
    bool m_bValid = false;
};

// A short-lived handle owning one implementation.
class CVolumeControl : public IVolumeControl
{
public:
    explicit CVolumeControl(const CAudioDevice& device);
    ~CVolumeControl() override;
    CVolumeControl(const CVolumeControl&) = delete;
    CVolumeControl& operator=(const CVolumeControl&) = delete;

    bool setLevel(unsigned int level) override;
    int getLevel() override;
    bool setMute(bool mute) override;
    bool isMuted() override;
    bool isValid() const override;
    int getMuteCtrlID() override;

private:
    CWin32VolumeControl* m_pImpl;
};

// The wide form of narrow (ANSI) text, for log lines.
CString QorMixerText(const std::string& text);

}  // namespace qor_xp_audio_device_manager
