#include "corevalues/services/qormixervolumecontrol.h"

#include <gtest/gtest.h>

#include "corevalues/tests/qormixer_test_util.h"

namespace {

using namespace qormixertest;
using DT = CEnumDeviceType;

TEST(EnumDeviceTypeTest, NamesAndComponentTypes)
{
    const struct {
        DT::DeviceType type;
        const char* name;
        DWORD component;
    } rows[] = {
        {DT::DeviceTypeMasterVolume, "DeviceTypeMasterVolume", MIXERLINE_COMPONENTTYPE_DST_SPEAKERS},
        {DT::DeviceTypeWaveOut, "DeviceTypeWaveOut", MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT},
        {DT::DeviceTypeWaveIn, "DeviceTypeWaveIn", MIXERLINE_COMPONENTTYPE_DST_WAVEIN},
        {DT::DeviceTypeCDOut, "DeviceTypeCDOut", MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC},
        {DT::DeviceTypeMicrophoneOut, "DeviceTypeMicrophoneOut", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
        {DT::DeviceTypeMicrophoneIn, "DeviceTypeMicrophoneIn", MIXERLINE_COMPONENTTYPE_DST_WAVEIN},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DT::toString(row.type), row.name);
        EXPECT_EQ(DT::toDeviceType(row.name), row.type) << row.name;
        EXPECT_EQ(DT::ComponentTypeOf(row.type), row.component) << row.name;
    }
    EXPECT_EQ(DT::toString(static_cast<DT::DeviceType>(7)), "");
    EXPECT_EQ(DT::toString(static_cast<DT::DeviceType>(-1)), "");
    EXPECT_EQ(DT::toString(DT::DeviceTypeWaveIn), "DeviceTypeWaveIn") << "the table is unchanged";
    EXPECT_EQ(DT::toDeviceType("devicetypewavein"), DT::DeviceTypeMasterVolume);
    EXPECT_EQ(DT::toDeviceType(""), DT::DeviceTypeMasterVolume);
    EXPECT_EQ(DT::ComponentTypeOf(static_cast<DT::DeviceType>(9)), MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC);
}

TEST(EnumDeviceTypeTest, ComponentTypeTexts)
{
    EXPECT_EQ(DT::ComponentType2String(4), L"MIXERLINE_COMPONENTTYPE_DST_SPEAKERS");
    EXPECT_EQ(DT::ComponentType2String(7), L"MIXERLINE_COMPONENTTYPE_DST_WAVEIN");
    EXPECT_EQ(DT::ComponentType2String(0x1003), L"MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE");
    EXPECT_EQ(DT::ComponentType2String(0x1005), L"MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC");
    EXPECT_EQ(DT::ComponentType2String(0x1008), L"MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT");
    EXPECT_EQ(DT::ComponentType2String(0x1002), L"");
}

class VolumeControlTest : public MixerTest
{
protected:
    // A mixer whose speakers have one volume control of the given range.
    UINT AddSpeakers(DWORD minimum, DWORD maximum, DWORD value)
    {
        CQorMixerDesc mixer;
        mixer.name = "Range";
        mixer.destinations.push_back(Line(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERLINE_TARGETTYPE_WAVEOUT,
                                          "Speakers", {Volume(kMasterVolume, value, minimum, maximum)}));
        return m_backend->AddMixer(mixer);
    }
};

TEST_F(VolumeControlTest, LevelsAreWholePercentsOfTheRange)
{
    const struct {
        DWORD minimum, maximum, value;
        int level;
    } reads[] = {
        {0, 65535, 32767, 50},
        {0, 65535, 655, 1},  // 0.9995 + 0.5
        {0, 65535, 0, 0},
        {0, 65535, 65535, 100},
        {100, 200, 150, 50},
        {100, 200, 100, 0},
        // Values the mixer should not hold count as the nearer bound.
        {100, 200, 50, 0},
        {100, 200, 0xFFFFFFFF, 100},
        {0, 0xFFFFFFFF, 0xFFFFFFFF, 100},
        // A control without a range has level 0.
        {5, 5, 5, 0},
    };
    for (const auto& row : reads) {
        SCOPED_TRACE(testing::Message() << row.minimum << ".." << row.maximum << " value " << row.value);
        m_backend = std::make_shared<CQorMixerScriptedBackend>();
        SetQorMixerBackend(m_backend);
        AddSpeakers(row.minimum, row.maximum, row.value);
        CWin32VolumeControl control(0, DT::DeviceTypeMasterVolume);
        ASSERT_TRUE(control.isValid());
        EXPECT_EQ(control.getLevel(), row.level);
    }
}

TEST_F(VolumeControlTest, SetLevelIsClampedAndDoesNotOverflow)
{
    const struct {
        DWORD minimum, maximum;
        unsigned level;
        DWORD written;
    } writes[] = {
        {0, 65535, 50, 32767},
        {100, 200, 0, 100},
        {100, 200, 100, 200},
        {100, 200, 150, 200},        // above 100 %: the maximum
        {100, 200, 0xFFFFFFFFu, 200},
        {0, 0xFFFFFFFF, 100, 0xFFFFFFFF},  // the product needs more than 32 bits
        {0, 0xFFFFFFFF, 50, 0x7FFFFFFF},
        {7, 7, 60, 7},
    };
    for (const auto& row : writes) {
        SCOPED_TRACE(testing::Message() << row.minimum << ".." << row.maximum << " level " << row.level);
        m_backend = std::make_shared<CQorMixerScriptedBackend>();
        SetQorMixerBackend(m_backend);
        AddSpeakers(row.minimum, row.maximum, row.minimum);
        CWin32VolumeControl control(0, DT::DeviceTypeMasterVolume);
        ASSERT_TRUE(control.setLevel(row.level));
        EXPECT_EQ(m_backend->Value(0, kMasterVolume), row.written);
    }
}

TEST_F(VolumeControlTest, LevelReadFailureGivesMinusOne)
{
    m_backend->AddMixer(SoundCard());
    m_backend->FailControlRead(0, kMasterVolume, MMSYSERR_ERROR);
    CWin32VolumeControl control(0, DT::DeviceTypeMasterVolume);
    ASSERT_TRUE(control.isValid());
    EXPECT_EQ(control.getLevel(), -1);
}

TEST_F(VolumeControlTest, MuteAndRecordingSourceSwitches)
{
    m_backend->AddMixer(SoundCard());
    CWin32VolumeControl speakers(0, DT::DeviceTypeMasterVolume);
    ASSERT_TRUE(speakers.isValid());
    EXPECT_FALSE(speakers.isMuted());
    EXPECT_TRUE(speakers.setMute(true));
    EXPECT_TRUE(speakers.isMuted());
    EXPECT_EQ(m_backend->Value(0, kMasterMute), 1u);
    EXPECT_TRUE(speakers.setMute(false));
    EXPECT_EQ(m_backend->Value(0, kMasterMute), 0u);
    // The speakers have no recording-source switch.
    EXPECT_FALSE(speakers.selectAsRecordDevice());
    EXPECT_FALSE(speakers.isSelectedAsRecordDevice());

    CWin32VolumeControl recording(0, DT::DeviceTypeWaveIn);
    ASSERT_TRUE(recording.isValid());
    EXPECT_EQ(recording.GetMixerLine().dwComponentType, MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
    EXPECT_FALSE(recording.isSelectedAsRecordDevice());
    EXPECT_TRUE(recording.selectAsRecordDevice());
    EXPECT_TRUE(recording.isSelectedAsRecordDevice());
    EXPECT_EQ(m_backend->Value(0, kRecMux), 1u);

    m_backend->FailControlWrite(0, kRecMute, MIXERR_INVALVALUE);
    EXPECT_FALSE(recording.setMute(true));
}

TEST_F(VolumeControlTest, EveryDeviceTypeBindsItsLine)
{
    m_backend->AddMixer(SoundCard());
    const struct {
        DT::DeviceType type;
        DWORD component;
        int volume;
    } rows[] = {
        {DT::DeviceTypeMasterVolume, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, kMasterVolume},
        {DT::DeviceTypeWaveOut, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, kWaveVolume},
        {DT::DeviceTypeWaveIn, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, kRecVolume},
        {DT::DeviceTypeCDOut, MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, kCdVolume},
        {DT::DeviceTypeMicrophoneOut, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, kMicOutVolume},
        {DT::DeviceTypeMicrophoneIn, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, kMicInVolume},
    };
    for (const auto& row : rows) {
        CWin32VolumeControl control(0, row.type);
        SCOPED_TRACE(DT::toString(row.type));
        ASSERT_TRUE(control.isValid());
        EXPECT_EQ(control.GetMixerLine().dwComponentType, row.component);
        EXPECT_EQ(control.getCtrlID(MIXERCONTROL_CONTROLTYPE_VOLUME), row.volume);
    }
    EXPECT_EQ(m_backend->OpenHandleCount(), 0u);
}

TEST_F(VolumeControlTest, WaveInFallsBackToTheMicrophoneSource)
{
    CQorMixerDesc mixer;
    mixer.name = "USB Headset";
    mixer.destinations.push_back(
        Line(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_TARGETTYPE_WAVEIN, "Capture", {Mute(kRecMute)},
             {Line(MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, 0, "CD", {Volume(kCdInVolume)}),
              Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 0, "Mic", {Volume(kMicInVolume), Mute(kMicInMute)})}));
    m_backend->AddMixer(mixer);

    CWin32VolumeControl control(0, DT::DeviceTypeWaveIn);
    ASSERT_TRUE(control.isValid());
    EXPECT_EQ(control.GetMixerLine().dwComponentType, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    EXPECT_EQ(control.getMuteCtrlID(), static_cast<int>(kMicInMute));
    EXPECT_TRUE(control.setLevel(100));
    EXPECT_EQ(m_backend->Value(0, kMicInVolume), 65535u);
    EXPECT_EQ(m_backend->OpenHandleCount(), 1u) << "only the bound control's mixer stays open";
}

TEST_F(VolumeControlTest, MicrophoneFallbackNeverBindsAnotherSource)
{
    // No microphone among the recording sources: the CD line, which has a
    // volume, must not stand in for it.
    CQorMixerDesc mixer;
    mixer.name = "Line In Only";
    mixer.destinations.push_back(Line(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_TARGETTYPE_WAVEIN, "Capture",
                                      {Mute(kRecMute)},
                                      {Line(MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, 0, "CD", {Volume(kCdInVolume)})}));
    m_backend->AddMixer(mixer);

    CWin32VolumeControl control(0, DT::DeviceTypeWaveIn);
    EXPECT_FALSE(control.isValid());
    EXPECT_FALSE(control.setLevel(50));
    EXPECT_EQ(m_backend->TakeWrites().size(), 0u);
    EXPECT_EQ(m_backend->OpenHandleCount(), 0u);
}

TEST_F(VolumeControlTest, OnlyWaveInHasASecondAttempt)
{
    CQorMixerDesc mixer;
    mixer.name = "Mute Only";
    mixer.destinations.push_back(Line(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERLINE_TARGETTYPE_WAVEOUT,
                                      "Speakers", {Mute(kMasterMute)}));
    m_backend->AddMixer(mixer);
    CWin32VolumeControl control(0, DT::DeviceTypeMasterVolume);
    EXPECT_FALSE(control.isValid()) << "a line without a volume control does not bind";
    EXPECT_EQ(control.getMuteCtrlID(), -1);
}

TEST_F(VolumeControlTest, AMixerThatCannotBeOpenedGivesAnInvalidControl)
{
    m_backend->AddMixer(SoundCard());
    m_backend->FailOpen(0, MMSYSERR_NODRIVER);
    CWin32VolumeControl control(0, DT::DeviceTypeWaveIn);
    EXPECT_FALSE(control.isValid());
    EXPECT_EQ(control.getLevel(), 0);
    EXPECT_EQ(control.getMuteCtrlID(), -1);
    EXPECT_EQ(control.getCtrlID(MIXERCONTROL_CONTROLTYPE_VOLUME), -1);
    EXPECT_FALSE(control.setMute(true));
    EXPECT_FALSE(control.isMuted());
    EXPECT_FALSE(control.setLevel(10));
    EXPECT_EQ(m_backend->OpenHandleCount(), 0u);
}

TEST_F(VolumeControlTest, DisabledMuteHasNoMuteIdButStillAControlId)
{
    CQorMixerDesc mixer = SoundCard();
    mixer.destinations[0].controls[1].flags |= MIXERCONTROL_CONTROLF_DISABLED;
    m_backend->AddMixer(mixer);
    CWin32VolumeControl control(0, DT::DeviceTypeMasterVolume);
    ASSERT_TRUE(control.isValid());
    EXPECT_EQ(control.getMuteCtrlID(), -1);
    EXPECT_EQ(control.getCtrlID(MIXERCONTROL_CONTROLTYPE_MUTE), static_cast<int>(kMasterMute));
    EXPECT_EQ(control.getCtrlID(MIXERCONTROL_CONTROLTYPE_BASS), -1);
}

TEST_F(VolumeControlTest, ConstructorsFindTheMixerByExactName)
{
    m_backend->AddMixer(SoundCard("First Card"));
    m_backend->AddMixer(SoundCard("Second Card"));

    CWin32VolumeControl byName("Second Card", DT::DeviceTypeMasterVolume);
    ASSERT_TRUE(byName.isValid());
    EXPECT_TRUE(byName.setMute(true));
    EXPECT_EQ(m_backend->Value(1, kMasterMute), 1u);
    EXPECT_EQ(m_backend->Value(0, kMasterMute), 0u);

    // A name that matches no mixer binds nothing; it never means mixer 0.
    for (const char* name : {"second card", "Second", ""}) {
        CWin32VolumeControl control(name, DT::DeviceTypeMasterVolume);
        EXPECT_FALSE(control.isValid()) << name;
        EXPECT_FALSE(control.setMute(true)) << name;
    }
    EXPECT_EQ(m_backend->Value(0, kMasterMute), 0u);

    CVolumeControl fromDevice(CAudioDevice({"Second Card", "1", "DeviceTypeWaveIn"}));
    ASSERT_TRUE(fromDevice.isValid());
    EXPECT_TRUE(fromDevice.setLevel(0));
    EXPECT_EQ(m_backend->Value(1, kRecVolume), 0u);
    EXPECT_EQ(fromDevice.getLevel(), 0);
    EXPECT_EQ(fromDevice.getMuteCtrlID(), static_cast<int>(kRecMute));

    // The identifier field is not used; missing fields count as empty.
    CVolumeControl staleId(CAudioDevice({"Second Card", "0", "DeviceTypeMasterVolume"}));
    EXPECT_TRUE(staleId.setMute(false));
    EXPECT_EQ(m_backend->Value(1, kMasterMute), 0u);
    CVolumeControl noFields{CAudioDevice()};
    EXPECT_FALSE(noFields.isValid());
    EXPECT_EQ(noFields.getLevel(), 0);
    EXPECT_EQ(noFields.getMuteCtrlID(), -1);
}

TEST_F(VolumeControlTest, BuildingAControlCreatesTheManager)
{
    ASSERT_EQ(CAudioDeviceManager::IsCreated(), 0);
    CWin32VolumeControl control(0, DT::DeviceTypeMasterVolume);
    EXPECT_NE(CAudioDeviceManager::IsCreated(), 0);
}

TEST_F(VolumeControlTest, DiagnosticsOfBindingAndFailure)
{
    m_backend->AddMixer(SoundCard());
    auto sink = AttachLog();
    {
        CWin32VolumeControl control(0, DT::DeviceTypeMasterVolume);
    }
    auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].GetSourceFunction(), L"initVolumeControl");
    EXPECT_EQ(lines[0].GetLogLevel(), 0x8u);
    EXPECT_EQ(lines[0].GetFormattedMessage(), L"deviceId: 0, deviceType: DeviceTypeMasterVolume");
    EXPECT_TRUE(lines[0].GetLogSource().IsEmpty());
    EXPECT_EQ(lines[1].GetSourceFunction(), L"CWin32VolumeControl");
    EXPECT_EQ(lines[1].GetLogLevel(), 0x4u);
    EXPECT_EQ(lines[1].GetFormattedMessage(),
              L"createMixerControl succeeded  for LineID: -65536, ControlType: 1342373889, ControlID: 1");

    sink = AttachLog();
    m_backend->FailOpen(0, MMSYSERR_NODRIVER);
    {
        CWin32VolumeControl control(0, DT::DeviceTypeWaveIn);
    }
    EXPECT_EQ(Messages(*sink, L"initVolumeControl"),
              (std::vector<std::wstring>{L"deviceId: 0, deviceType: DeviceTypeWaveIn",
                                         L"mixerOpen failed for deviceId: 0, deviceType: DeviceTypeWaveIn",
                                         L"deviceId: 0, deviceType: DeviceTypeMicrophoneIn",
                                         L"mixerOpen failed for deviceId: 0, deviceType: DeviceTypeMicrophoneIn"}));

    sink = AttachLog();
    m_backend->FailOpen(0, MMSYSERR_NOERROR);
    {
        CWin32VolumeControl control(0, static_cast<DT::DeviceType>(3));
        CWin32VolumeControl missing(0, DT::DeviceTypeMicrophoneOut);
    }
    m_backend->FailDevCaps(0, MMSYSERR_ERROR);
    {
        CWin32VolumeControl control(0, DT::DeviceTypeWaveOut);
    }
    const auto messages = Messages(*sink, L"initVolumeControl");
    EXPECT_EQ(messages.back(), L"mixerGetDevCapsA failed for deviceId: 0, deviceType: DeviceTypeWaveOut");
}

TEST_F(VolumeControlTest, DiagnosticsOfMissingLinesAndControls)
{
    CQorMixerDesc mixer;
    mixer.name = "Sparse";
    mixer.destinations.push_back(Line(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_TARGETTYPE_WAVEIN, "Capture",
                                      {Mute(kRecMute)}));
    m_backend->AddMixer(mixer);
    auto sink = AttachLog();
    {
        CWin32VolumeControl cd(0, DT::DeviceTypeCDOut);
        CWin32VolumeControl in(0, DT::DeviceTypeWaveIn);
    }
    EXPECT_EQ(
        Messages(*sink, L"initVolumeControl"),
        (std::vector<std::wstring>{
            L"deviceId: 0, deviceType: DeviceTypeCDOut",
            L"createMixerLine failed for deviceId: 0, deviceType: DeviceTypeCDOut ComponentType: "
            L"MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC(4101)",
            L"deviceId: 0, deviceType: DeviceTypeWaveIn",
            L"createMixerControl failed for deviceId: 0, deviceType: DeviceTypeWaveIn ComponentType: 7 "
            L"(MIXERCONTROL_CONTROLTYPE_VOLUME)",
            L"deviceId: 0, deviceType: DeviceTypeMicrophoneIn",
            L"createSecondMixerLine(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);",
            L"createSecondMixerLine failed for deviceId: 0, deviceType: DeviceTypeMicrophoneIn ComponentType: 7 "
            L"(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE)",
        }));
}

}  // namespace
