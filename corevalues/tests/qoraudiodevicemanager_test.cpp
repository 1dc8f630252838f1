#include "corevalues/services/qoraudiodevicemanager.h"

#include <gtest/gtest.h>

#include "corevalues/tests/qoraudio_test_util.h"
#include "corevalues/tests/qormixer_test_util.h"

namespace {

using namespace qormixertest;
using DT = CEnumDeviceType;
using Fields = CAudioDeviceData;

std::vector<Fields> FieldsOf(const CAudioDeviceList& list)
{
    std::vector<Fields> fields;
    for (const CAudioDevice& device : list)
        fields.push_back(device.getData());
    return fields;
}

std::wstring ReadUserText(const wchar_t* value)
{
    wchar_t text[300] = {};
    DWORD size = sizeof(text);
    if (::RegGetValue(HKEY_CURRENT_USER, L"Software\\Microsoft\\Multimedia\\Sound Mapper", value, RRF_RT_REG_SZ,
                      nullptr, text, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return text;
}

void WriteUserText(const wchar_t* value, const std::wstring& text)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyEx(HKEY_CURRENT_USER, L"Software\\Microsoft\\Multimedia\\Sound Mapper", 0, nullptr, 0,
                               KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueEx(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
}

// --- device records and identifiers ---

TEST(AudioDeviceTest, FieldsAreCopiedWithTheDevice)
{
    const CAudioDevice empty;
    EXPECT_EQ(empty.getName(), "");
    EXPECT_TRUE(empty.getData().empty());
    EXPECT_EQ(CAudioDevice(Fields{}).getName(), "");

    CAudioDevice device({"Speakers", "0", "DeviceTypeMasterVolume"});
    CAudioDevice copy(device);
    EXPECT_EQ(copy.getName(), "Speakers");
    EXPECT_EQ(copy.getData(), (Fields{"Speakers", "0", "DeviceTypeMasterVolume"}));
    copy = CAudioDevice({"Mic", "1", "DeviceTypeWaveIn"});
    EXPECT_EQ(device.getName(), "Speakers") << "copies do not share their fields";
    copy = empty;
    EXPECT_TRUE(copy.getData().empty());
    CAudioDevice& self = device;
    device = self;
    EXPECT_EQ(device.getName(), "Speakers");
}

class AudioDeviceIdTest : public MixerTest
{
};

TEST_F(AudioDeviceIdTest, MixerIdentifierByExactName)
{
    EXPECT_EQ(CWin32AudioDeviceId::getMixerDeviceId("Realtek HD Audio"), -1) << "no mixer at all";
    m_backend->AddMixer(SoundCard("Realtek HD Audio"));
    m_backend->AddMixer(SoundCard("USB Headset"));
    m_backend->AddMixer(SoundCard("USB Headset"));
    EXPECT_EQ(CWin32AudioDeviceId::getMixerDeviceId("Realtek HD Audio"), 0);
    EXPECT_EQ(CWin32AudioDeviceId::getMixerDeviceId("USB Headset"), 1) << "the first of the same name";
    for (const char* name : {"usb headset", "USB", "", "USB Headset "})
        EXPECT_EQ(CWin32AudioDeviceId::getMixerDeviceId(name), -1) << "'" << name << "' is no mixer";
    m_backend->FailDevCaps(0, MMSYSERR_ERROR);
    EXPECT_EQ(CWin32AudioDeviceId::getMixerDeviceId("Realtek HD Audio"), -1);
}

TEST_F(AudioDeviceIdTest, WaveIdentifiersAndTheirDiagnostics)
{
    ASSERT_EQ(CAudioDeviceManager::IsCreated(), 0);
    EXPECT_EQ(CWin32AudioDeviceId::getWaveOutDeviceId("Speakers"), -1);
    EXPECT_NE(CAudioDeviceManager::IsCreated(), 0) << "the look-up logs through a new manager";

    m_backend->AddWaveDevice(true, "Speakers (Realtek)");
    m_backend->AddWaveDevice(true, "Headset Earphone");
    m_backend->AddWaveDevice(false, "Headset Microphone");
    auto sink = AttachLog();
    EXPECT_EQ(CWin32AudioDeviceId::getWaveOutDeviceId("Headset Earphone"), 1);
    EXPECT_EQ(CWin32AudioDeviceId::getWaveInDeviceId("Headset Microphone"), 0);
    EXPECT_EQ(CWin32AudioDeviceId::getWaveInDeviceId("Headset Earphone"), -1) << "no match is no device";
    EXPECT_EQ(CWin32AudioDeviceId::getWaveOutDeviceId("headset earphone"), -1);

    std::vector<std::wstring> lines;
    for (const auto& line : sink->Lines()) {
        EXPECT_TRUE(line.GetLogSource().IsEmpty());
        lines.push_back(std::wstring(line.GetSourceFunction().GetString()) + L"|" +
                        std::to_wstring(line.GetLogLevel()) + L"|" + line.GetFormattedMessage().GetString());
    }
    const std::vector<std::wstring> expected = {
        L"getWaveOutDeviceId|8|deviceName: Headset Earphone",
        L"waveOutGetNumDevs|8|nbDevices: 2",
        L"waveOutGetDevCapsA|8|outcaps.szPname: Speakers (Realtek)",
        L"waveOutGetDevCapsA|8|outcaps.szPname: Headset Earphone",
        L"getWaveInDeviceId|8|deviceName: Headset Microphone",
        L"waveInGetNumDevs|8|nbDevices: 1",
        L"waveInGetDevCapsA|8|outcaps.szPname: Headset Microphone",
        L"getWaveInDeviceId|8|deviceName: Headset Earphone",
        L"waveInGetNumDevs|8|nbDevices: 1",
        L"waveInGetDevCapsA|8|outcaps.szPname: Headset Microphone",
        L"getWaveInDeviceId|4|Device not found",
        L"getWaveOutDeviceId|8|deviceName: headset earphone",
        L"waveOutGetNumDevs|8|nbDevices: 2",
        L"waveOutGetDevCapsA|8|outcaps.szPname: Speakers (Realtek)",
        L"waveOutGetDevCapsA|8|outcaps.szPname: Headset Earphone",
        L"getWaveOutDeviceId|4|Device not found",
    };
    EXPECT_EQ(lines, expected);
}

// --- the singleton ---

TEST_F(AudioDeviceIdTest, SingletonLifecycle)
{
    EXPECT_EQ(CAudioDeviceManager::IsCreated(), 0);
    m_backend->AddMixer(SoundCard());
    CAudioDeviceManager& first = CAudioDeviceManager::GetInstance();
    EXPECT_NE(CAudioDeviceManager::IsCreated(), 0);
    EXPECT_EQ(&CAudioDeviceManager::GetInstance(), &first);
    first.initDeviceList();
    first.initSpeakerMixer("Realtek HD Audio", nullptr);
    EXPECT_EQ(first.getOutputDeviceList().size(), 1u);
    EXPECT_EQ(m_backend->OpenHandleCount(), 1u);

    CAudioDeviceManager::DestroySingleton();
    EXPECT_EQ(CAudioDeviceManager::IsCreated(), 0);
    EXPECT_EQ(m_backend->OpenHandleCount(), 0u) << "the wave mixer closed with the manager";
    CAudioDeviceManager::DestroySingleton();  // twice is harmless

    CAudioDeviceManager& second = CAudioDeviceManager::GetInstance();
    EXPECT_TRUE(second.getOutputDeviceList().empty());
    EXPECT_TRUE(second.getInputDeviceList().empty());
    EXPECT_FALSE(second.isSpeakerMuteEnabled());
    EXPECT_EQ(second.GetWriterLog(), nullptr) << "a new manager starts without a log";
}

// --- the manager ---

class AudioDeviceManagerTest : public MixerTest
{
protected:
    CAudioDeviceManager& Manager() { return CAudioDeviceManager::GetInstance(); }
    qoraudiotest::PostTarget m_window;
};

TEST_F(AudioDeviceManagerTest, OneCardGivesOneOutputAndOneInput)
{
    m_backend->AddMixer(SoundCard());
    Manager().initDeviceList();
    EXPECT_EQ(FieldsOf(Manager().getOutputDeviceList()),
              (std::vector<Fields>{{"Realtek HD Audio", "0", "DeviceTypeMasterVolume"}}));
    EXPECT_EQ(FieldsOf(Manager().getInputDeviceList()),
              (std::vector<Fields>{{"Realtek HD Audio", "0", "DeviceTypeWaveIn"}}));
    EXPECT_EQ(m_backend->OpenHandleCount(), 0u);
}

TEST_F(AudioDeviceManagerTest, DeviceListsFollowTheMixersDestinations)
{
    CQorMixerDesc twoOutputs = SoundCard("Dock");
    twoOutputs.destinations.push_back(twoOutputs.destinations[0]);  // a second wave-out destination
    m_backend->AddMixer(SoundCard("USB Headset"));
    m_backend->AddMixer(twoOutputs);
    m_backend->AddMixer(SoundCard("USB Headset"));
    m_backend->AddMixer(SoundCard("Broken"));
    m_backend->FailDevCaps(3, MMSYSERR_ERROR);
    CQorMixerDesc midi;
    midi.name = "MIDI Only";
    midi.destinations.push_back(Line(0, MIXERLINE_TARGETTYPE_MIDIOUT, "Synth", {Volume(1)}));
    m_backend->AddMixer(midi);

    Manager().initDeviceList();
    EXPECT_EQ(FieldsOf(Manager().getOutputDeviceList()),
              (std::vector<Fields>{{"USB Headset", "0", "DeviceTypeMasterVolume"},
                                   {"Dock", "1", "DeviceTypeMasterVolume"},
                                   {"Dock", "1", "DeviceTypeMasterVolume"},
                                   {"USB Headset", "0", "DeviceTypeMasterVolume"}}));
    EXPECT_EQ(FieldsOf(Manager().getInputDeviceList()),
              (std::vector<Fields>{{"USB Headset", "0", "DeviceTypeWaveIn"},
                                   {"Dock", "1", "DeviceTypeWaveIn"},
                                   {"USB Headset", "0", "DeviceTypeWaveIn"}}));

    // A second call replaces the lists.
    m_backend = std::make_shared<CQorMixerScriptedBackend>();
    SetQorMixerBackend(m_backend);
    Manager().initDeviceList();
    EXPECT_TRUE(Manager().getOutputDeviceList().empty());
    EXPECT_TRUE(Manager().getInputDeviceList().empty());
}

TEST_F(AudioDeviceManagerTest, RequestsByDeviceName)
{
    m_backend->AddMixer(SoundCard("Other"));
    m_backend->AddMixer(SoundCard());
    Manager().initDeviceList();
    m_backend->TakeWrites();
    const std::string name = "Realtek HD Audio";

    EXPECT_EQ(Manager().getOutputLevel(name), 50);
    Manager().setOutputLevel(name, 100);
    EXPECT_EQ(m_backend->Value(1, kMasterVolume), 65535u);
    Manager().setOutputLevel(name, 250);  // clamped
    EXPECT_EQ(Manager().getOutputLevel(name), 100);
    Manager().setOutputMute(name, true);
    EXPECT_TRUE(Manager().isOutputMuted(name));
    EXPECT_EQ(m_backend->Value(1, kMasterMute), 1u);

    EXPECT_EQ(Manager().getInputLevel(name), 1);
    Manager().setInputLevel(name, 50);
    EXPECT_EQ(m_backend->Value(1, kRecVolume), 32767u);
    Manager().setInputMute(name, true);
    EXPECT_TRUE(Manager().isInputMuted(name));
    EXPECT_EQ(m_backend->Value(1, kRecMute), 1u);
    for (const auto& w : m_backend->TakeWrites())
        EXPECT_EQ(w.mixerId, 1u);

    // Names that match no listed device are ignored.
    for (const std::string& other : {std::string("realtek hd audio"), std::string("Realtek"), std::string()}) {
        Manager().setOutputLevel(other, 10);
        Manager().setOutputMute(other, false);
        Manager().setInputLevel(other, 10);
        Manager().setInputMute(other, false);
        EXPECT_FALSE(Manager().isOutputMuted(other));
        EXPECT_FALSE(Manager().isInputMuted(other));
        EXPECT_EQ(Manager().getOutputLevel(other), 0);
        EXPECT_EQ(Manager().getInputLevel(other), 0);
    }
    EXPECT_TRUE(m_backend->TakeWrites().empty());
    EXPECT_EQ(m_backend->OpenHandleCount(), 0u);
}

TEST_F(AudioDeviceManagerTest, RequestsBeforeTheListIsMadeDoNothing)
{
    m_backend->AddMixer(SoundCard());
    Manager().setOutputMute("Realtek HD Audio", true);
    EXPECT_FALSE(Manager().isOutputMuted("Realtek HD Audio"));
    EXPECT_EQ(Manager().getOutputLevel("Realtek HD Audio"), 0);
    EXPECT_TRUE(m_backend->TakeWrites().empty());
}

TEST_F(AudioDeviceManagerTest, LevelOfAListedDeviceWhoseMixerFails)
{
    m_backend->AddMixer(SoundCard());
    Manager().initDeviceList();
    m_backend->FailControlRead(0, kMasterVolume, MMSYSERR_ERROR);
    EXPECT_EQ(Manager().getOutputLevel("Realtek HD Audio"), -1);
    m_backend->FailOpen(0, MMSYSERR_NODRIVER);
    EXPECT_EQ(Manager().getOutputLevel("Realtek HD Audio"), 0) << "a control that is not valid";
}

TEST_F(AudioDeviceManagerTest, DefaultDevicesFromTheSoundMapper)
{
    // Nothing stored and no wave device: an empty name, no mixer.
    EXPECT_EQ(Manager().getDefaultOutputDevice().getData(), (Fields{"", "-1", "DeviceTypeMasterVolume"}));
    EXPECT_EQ(Manager().getDefaultInputDevice().getData(), (Fields{"", "-1", "DeviceTypeWaveIn"}));

    m_backend->AddMixer(SoundCard("Speakers Card"));
    m_backend->AddWaveDevice(true, "Speakers Card");
    m_backend->AddWaveDevice(false, "Mic Card");
    EXPECT_EQ(Manager().getDefaultOutputDevice().getData(), (Fields{"Speakers Card", "0", "DeviceTypeMasterVolume"}));
    EXPECT_EQ(Manager().getDefaultInputDevice().getData(), (Fields{"Mic Card", "-1", "DeviceTypeWaveIn"}));

    WriteUserText(L"Playback", L"USB Headset");
    WriteUserText(L"Record", L"");
    EXPECT_EQ(Manager().getDefaultOutputDevice().getName(), "USB Headset");
    EXPECT_EQ(Manager().getDefaultInputDevice().getName(), "Mic Card") << "an empty preference falls back";

    // A stored preference longer than the system allows is cut.
    WriteUserText(L"Playback", std::wstring(400, L'x'));
    EXPECT_EQ(Manager().getDefaultOutputDevice().getName(), std::string(255, 'x'));
}

TEST_F(AudioDeviceManagerTest, SettingDefaultDevicesStoresThePreference)
{
    EXPECT_FALSE(Manager().setDefaultOutputDevice(CAudioDevice({"USB Headset", "1", "DeviceTypeMasterVolume"})));
    EXPECT_EQ(ReadUserText(L"Playback"), L"USB Headset");
    EXPECT_EQ(ReadUserText(L"UserPlayback"), L"USB Headset");
    EXPECT_EQ(ReadUserText(L"Record"), L"<missing>");
    EXPECT_EQ(ReadUserText(L"UserRecord"), L"<missing>") << "the other direction keeps its choice";
    EXPECT_EQ(Manager().getDefaultOutputDevice().getName(), "USB Headset");

    // The setup's device count is copied, with its type, once it exists.
    HKEY machine = nullptr;
    ASSERT_EQ(::RegCreateKeyEx(HKEY_LOCAL_MACHINE,
                               L"SYSTEM\\CurrentControlSet\\Control\\MediaResources\\SetupPreferredAudioDevices", 0,
                               nullptr, 0, KEY_WRITE, nullptr, &machine, nullptr),
              ERROR_SUCCESS);
    const DWORD count = 3;
    ::RegSetValueEx(machine, L"SetupPreferredAudioDevicesCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                    sizeof(count));
    ::RegCloseKey(machine);

    EXPECT_FALSE(Manager().setDefaultInputDevice(CAudioDevice({"Mic Card", "0", "DeviceTypeWaveIn"})));
    EXPECT_EQ(ReadUserText(L"Record"), L"Mic Card");
    EXPECT_EQ(ReadUserText(L"UserRecord"), L"Mic Card");
    EXPECT_EQ(ReadUserText(L"Playback"), L"USB Headset");
    DWORD type = 0;
    DWORD copied = 0;
    DWORD size = sizeof(copied);
    EXPECT_EQ(::RegGetValue(HKEY_CURRENT_USER, L"Software\\Microsoft\\Multimedia\\Sound Mapper",
                            L"SetupPreferredAudioDevicesCount", RRF_RT_REG_DWORD, &type, &copied, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(copied, 3u);
    EXPECT_EQ(Manager().getDefaultInputDevice().getName(), "Mic Card");
}

TEST_F(AudioDeviceManagerTest, SoftPhoneMuteButtonsAndNotifications)
{
    m_backend->AddMixer(SoundCard());
    auto sink = AttachLog();
    ASSERT_EQ(CAudioDeviceManager::IsCreated(), 1);
    Manager().initDeviceList();
    Manager().initSpeakerMixer("Realtek HD Audio", m_window.Window());
    Manager().initMicrophoneMixer("Realtek HD Audio", m_window.Window());
    ASSERT_TRUE(Manager().GetSpeakerMixer());
    EXPECT_EQ(Manager().GetSpeakerMixer()->GetLogWriterName(), L"SpeakerMixer");
    EXPECT_EQ(Manager().GetMicrophoneMixer()->GetLogWriterName(), L"MicrophoneMixer");
    EXPECT_EQ(Manager().GetSpeakerMixer()->GetWriterLog(), sink.get());
    EXPECT_TRUE(Manager().isSpeakerMuteEnabled());
    EXPECT_TRUE(Manager().isMicrophoneMuteEnabled());
    EXPECT_FALSE(Manager().isSpeakerMuted());
    m_window.Take();

    // The tool bar's button, then the window's refresh on the notification.
    Manager().setMicrophoneMute(true);
    EXPECT_TRUE(Manager().isMicrophoneMuted());
    EXPECT_FALSE(Manager().isSpeakerMuted());
    m_backend->ExternalSetValue(0, kMasterMute, 1);
    int recognised = 0;
    for (const auto& posted : m_window.Take()) {
        ASSERT_EQ(posted.message, MM_MIXM_CONTROL_CHANGE);
        const auto id = static_cast<DWORD>(posted.lParam);
        const auto handle = reinterpret_cast<HMIXER>(posted.wParam);
        if (Manager().OnSpeakerMixerControlChange(id, handle) || Manager().OnMicrophoneMixerControlChange(id, handle))
            ++recognised;
    }
    // The microphone's three writes and the master mute reach both open
    // mixers (six and two posts); each is recognised by its own mixer only.
    EXPECT_EQ(recognised, 4);
    EXPECT_TRUE(Manager().isSpeakerMuted());
    Manager().setSpeakerMute(false);
    EXPECT_FALSE(Manager().isSpeakerMuted());
    EXPECT_EQ(m_backend->Value(0, kMasterMute), 0u);

    // A second set-up replaces the mixer and closes the old one.
    Manager().initSpeakerMixer("Realtek HD Audio", m_window.Window());
    EXPECT_EQ(m_backend->OpenHandleCount(), 2u);
}

TEST_F(AudioDeviceManagerTest, WithoutMixersTheButtonsDoNothing)
{
    m_backend->AddMixer(SoundCard());
    Manager().initSpeakerMixer("", m_window.Window());
    Manager().initMicrophoneMixer("", m_window.Window());
    EXPECT_FALSE(Manager().GetSpeakerMixer());
    EXPECT_FALSE(Manager().isSpeakerMuteEnabled());
    EXPECT_FALSE(Manager().isMicrophoneMuteEnabled());
    Manager().setSpeakerMute(true);
    Manager().setMicrophoneMute(true);
    EXPECT_FALSE(Manager().isSpeakerMuted());
    EXPECT_FALSE(Manager().isMicrophoneMuted());
    EXPECT_FALSE(Manager().OnSpeakerMixerControlChange(kMasterMute, nullptr));
    EXPECT_FALSE(Manager().OnMicrophoneMixerControlChange(kRecMute, nullptr));
    EXPECT_TRUE(m_backend->TakeWrites().empty());
    EXPECT_EQ(m_backend->CallCount(), 0u) << "an empty name does not even look";
}

// --- diagnostics and control look-ups ---

TEST_F(AudioDeviceManagerTest, ControlLookUps)
{
    m_backend->AddMixer(SoundCard());
    EXPECT_EQ(Manager().getMuteCtrlID("Realtek HD Audio", DT::DeviceTypeMasterVolume), static_cast<int>(kMasterMute));
    EXPECT_EQ(Manager().getMuteCtrlID(0, DT::DeviceTypeWaveOut), static_cast<int>(kWaveMute));
    EXPECT_EQ(Manager().getMuteCtrlID(0, DT::DeviceTypeWaveIn), static_cast<int>(kRecMute));
    EXPECT_EQ(Manager().getMuteCtrlID("No Card", DT::DeviceTypeMasterVolume), -1);
    const size_t calls = m_backend->CallCount();
    EXPECT_EQ(Manager().getMuteCtrlID(0, DT::DeviceTypeCDOut), -1);
    EXPECT_EQ(Manager().getMuteCtrlID("Realtek HD Audio", DT::DeviceTypeMicrophoneIn), -1);
    EXPECT_EQ(m_backend->CallCount(), calls) << "other types answer at once";
    EXPECT_EQ(Manager().getCtrlID(0, DT::DeviceTypeCDOut, MIXERCONTROL_CONTROLTYPE_MUTE), static_cast<int>(kCdMute));
    EXPECT_EQ(Manager().getCtrlID(0, DT::DeviceTypeWaveIn, MIXERCONTROL_CONTROLTYPE_MUX), static_cast<int>(kRecMux));
    EXPECT_EQ(Manager().getCtrlID(0, DT::DeviceTypeWaveIn, MIXERCONTROL_CONTROLTYPE_BASS), -1);
    EXPECT_EQ(m_backend->OpenHandleCount(), 0u);
}

TEST_F(AudioDeviceManagerTest, DumpsNeedAManagerWithALog)
{
    m_backend->AddMixer(SoundCard());
    CAudioDeviceManager::LogDevices("Realtek HD Audio");
    LOGDeviceList(MIXERLINE_TARGETTYPE_WAVEOUT);
    EXPECT_EQ(CAudioDeviceManager::IsCreated(), 0) << "the dumps create no manager";
    Manager();
    CAudioDeviceManager::LogDevices("Realtek HD Audio");
    LOGDeviceList(MIXERLINE_TARGETTYPE_WAVEIN);
    EXPECT_EQ(m_backend->CallCount(), 0u);
}

TEST_F(AudioDeviceManagerTest, LogDevicesListsTheControlsOfEachType)
{
    CQorMixerDesc card = SoundCard();
    // No CD line anywhere.
    card.destinations[0].sources.erase(card.destinations[0].sources.begin() + 1);
    card.destinations[1].sources.erase(card.destinations[1].sources.begin());
    m_backend->AddMixer(card);
    auto sink = AttachLog();
    CAudioDeviceManager::LogDevices("Realtek HD Audio");

    std::vector<std::wstring> dump;
    for (const auto& line : sink->Lines()) {
        if (line.GetSourceFunction() != L"CAudioDeviceManager")
            continue;
        dump.push_back(std::to_wstring(line.GetLogLevel()) + L"|" + line.GetFormattedMessage().GetString());
    }
    const std::vector<std::wstring> expected = {
        L"4096|DeviceID: 0, Name: Realtek HD Audio, Type: DeviceTypeMasterVolume, ",
        L"16|MIXERCONTROL_CONTROLTYPE_MUTE=2",
        L"16|MIXERCONTROL_CONTROLTYPE_VOLUME=1",
        L"4096|DeviceID: 0, Name: Realtek HD Audio, Type: DeviceTypeWaveOut, ",
        L"16|MIXERCONTROL_CONTROLTYPE_MUTE=4",
        L"16|MIXERCONTROL_CONTROLTYPE_VOLUME=3",
        L"4096|DeviceID: 0, Name: Realtek HD Audio, Type: DeviceTypeWaveIn, ",
        L"16|MIXERCONTROL_CONTROLTYPE_MUTE=10",
        L"16|MIXERCONTROL_CONTROLTYPE_VOLUME=9",
        L"16|MIXERCONTROL_CONTROLTYPE_MUX=11",
        L"4096|DeviceID: 0, Name: Realtek HD Audio, Type: DeviceTypeCDOut, ",  // binds nothing
        L"4096|DeviceID: 0, Name: Realtek HD Audio, Type: DeviceTypeMicrophoneOut, ",
        L"16|MIXERCONTROL_CONTROLTYPE_MUTE=8",
        L"16|MIXERCONTROL_CONTROLTYPE_VOLUME=7",
        L"4096|DeviceID: 0, Name: Realtek HD Audio, Type: DeviceTypeMicrophoneIn, ",
        L"16|MIXERCONTROL_CONTROLTYPE_MUTE=13",
        L"16|MIXERCONTROL_CONTROLTYPE_VOLUME=12",
    };
    EXPECT_EQ(dump, expected);

    // Each control line follows the request's own line.
    const auto lines = sink->Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].GetLogLevel() != 0x10 || lines[i].GetSourceFunction() != L"CAudioDeviceManager")
            continue;
        ASSERT_GT(i, 0u);
        EXPECT_TRUE(lines[i - 1].GetFormattedMessage().Find(L"createMixerControl succeeded  for LineID") == 0);
    }
    EXPECT_EQ(m_backend->OpenHandleCount(), 0u);
}

TEST_F(AudioDeviceManagerTest, LogDevicesWithoutMixers)
{
    auto sink = AttachLog();
    CAudioDeviceManager::LogDevices("Realtek HD Audio");
    std::vector<std::wstring> headers;
    for (const auto& line : sink->Lines())
        if (line.GetSourceFunction() == L"CAudioDeviceManager")
            headers.emplace_back(line.GetFormattedMessage().GetString());
    ASSERT_EQ(headers.size(), 6u);
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(headers[static_cast<size_t>(type)],
                  L"DeviceID: -1, Name: Realtek HD Audio, Type: " +
                      platform::CodePageToWide(DT::toString(static_cast<DT::DeviceType>(type)), CP_ACP) + L", ");
    EXPECT_EQ(Messages(*sink, L"initVolumeControl").size(), 6u * 2 + 2) << "with the microphone's second try";
}

TEST_F(AudioDeviceManagerTest, LogDeviceListByTargetType)
{
    m_backend->AddMixer(SoundCard());
    m_backend->AddMixer(SoundCard("Second"));
    m_backend->FailOpen(1, MMSYSERR_NODRIVER);
    auto sink = AttachLog();
    LOGDeviceList(MIXERLINE_TARGETTYPE_MIDIOUT);
    EXPECT_TRUE(sink->Lines().empty());

    LOGDeviceList(MIXERLINE_TARGETTYPE_WAVEIN);
    std::vector<std::wstring> dump;
    for (const auto& line : sink->Lines()) {
        EXPECT_EQ(line.GetSourceFunction(), L"LOGDeviceList");
        dump.push_back(std::to_wstring(line.GetLogLevel()) + L"|" + line.GetFormattedMessage().GetString());
    }
    EXPECT_EQ(dump, (std::vector<std::wstring>{
                        L"4|deviceid[0] targetType 2 LineName: Recording Control",
                        L"8|controltype[7] 536936450 ControlID: 10 LineID: -65535",
                        L"8|controltype[21] 1342373889 ControlID: 9 LineID: -65535",
                        L"8|controltype[26] 1879113729 ControlID: 11 LineID: -65535",
                    }));
    EXPECT_EQ(m_backend->OpenHandleCount(), 0u);
}

}  // namespace
