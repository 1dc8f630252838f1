#include "corevalues/services/qorwavemixer.h"

#include <gtest/gtest.h>

#include "corevalues/tests/qoraudio_test_util.h"
#include "corevalues/tests/qormixer_test_util.h"

namespace {

using namespace qormixertest;

using Writes = std::vector<std::pair<DWORD, DWORD>>;  // control, value

Writes ControlWrites(CQorMixerScriptedBackend& backend)
{
    Writes writes;
    for (const auto& w : backend.TakeWrites())
        writes.emplace_back(w.controlId, w.value);
    return writes;
}

// A headset whose recording destination has only a mute, so the microphone
// control binds the microphone source line; `recordings` wave-in
// destinations, each with its own mute (ids 20, 21, ...).
CQorMixerDesc Headset(int recordings = 1)
{
    CQorMixerDesc mixer;
    mixer.name = "USB Headset";
    for (int i = 0; i < recordings; ++i) {
        std::vector<CQorMixerLineDesc> sources;
        if (i == 0)
            sources.push_back(Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 0, "Mic",
                                   {Volume(kMicInVolume), Mute(kMicInMute)}));
        mixer.destinations.push_back(Line(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_TARGETTYPE_WAVEIN,
                                          "Capture " + std::to_string(i), {Mute(20 + static_cast<DWORD>(i))},
                                          std::move(sources)));
    }
    return mixer;
}

class WaveMixerTest : public MixerTest
{
protected:
    qoraudiotest::PostTarget m_window;
};

TEST_F(WaveMixerTest, SpeakerMixerMutesMasterThenWaveOutput)
{
    m_backend->AddMixer(SoundCard("Other Card"));
    m_backend->AddMixer(SoundCard());
    CWaveMixerPtr mixer(new CWaveMixer("Realtek HD Audio", m_window.Window(), true));
    EXPECT_EQ(mixer->GetMixerId(), 1);
    EXPECT_TRUE(mixer->isMuteEnabled());
    EXPECT_EQ(mixer->GetMuteControls(), (std::map<DWORD, DWORD>{{4, kMasterMute}, {0x1008, kWaveMute}}));
    m_backend->TakeWrites();

    mixer->MuteMixerControls(true);
    EXPECT_EQ(ControlWrites(*m_backend), (Writes{{kMasterMute, 1}, {kWaveMute, 1}}));
    EXPECT_TRUE(mixer->isSpeakerMuted());
    mixer->MuteMixerControls(false);
    EXPECT_EQ(ControlWrites(*m_backend), (Writes{{kMasterMute, 0}, {kWaveMute, 0}}));
    EXPECT_FALSE(mixer->isSpeakerMuted());
    for (const auto& w : m_backend->TakeWrites())
        EXPECT_EQ(w.mixerId, 1u) << "only the named mixer is touched";

    // The wave output alone also counts once the master reads clear.
    m_backend->ExternalSetValue(1, kWaveMute, 1);
    EXPECT_TRUE(mixer->isSpeakerMuted());
    m_backend->FailControlRead(1, kWaveMute, MMSYSERR_ERROR);
    EXPECT_FALSE(mixer->isSpeakerMuted());
    m_backend->FailControlRead(1, kMasterMute, MMSYSERR_ERROR);
    m_backend->ExternalSetValue(1, kMasterMute, 1);
    EXPECT_FALSE(mixer->isSpeakerMuted()) << "a failed read is not muted";
}

TEST_F(WaveMixerTest, SpeakerWithoutEnabledMasterMute)
{
    CQorMixerDesc card = SoundCard();
    card.destinations[0].controls[1].flags |= MIXERCONTROL_CONTROLF_DISABLED;
    m_backend->AddMixer(card);
    CWaveMixerPtr mixer(new CWaveMixer("Realtek HD Audio", m_window.Window(), true));
    EXPECT_TRUE(mixer->isMuteEnabled());
    EXPECT_EQ(mixer->GetMuteControls(), (std::map<DWORD, DWORD>{{0x1008, kWaveMute}}));
    m_backend->TakeWrites();
    mixer->MuteMixerControls(true);
    EXPECT_EQ(ControlWrites(*m_backend), (Writes{{kWaveMute, 1}}));
    EXPECT_FALSE(mixer->isSpeakerMuted()) << "without a master mute the speaker is never muted";
}

TEST_F(WaveMixerTest, MicrophoneMixerOnASoundCard)
{
    m_backend->AddMixer(SoundCard());
    CWaveMixerPtr mixer(new CWaveMixer("Realtek HD Audio", m_window.Window(), false));
    // The recording destination has a volume, so it is also the wave-in line.
    EXPECT_EQ(mixer->GetMuteControls(), (std::map<DWORD, DWORD>{{7, kRecMute}, {0x1003, kRecMute}}));
    m_backend->TakeWrites();
    mixer->MuteMixerControls(true);
    EXPECT_EQ(ControlWrites(*m_backend), (Writes{{kRecMute, 1}, {kRecMute, 1}, {kRecMute, 1}}));
    EXPECT_TRUE(mixer->isMicrophoneMuted());
}

TEST_F(WaveMixerTest, MicrophoneMutedByItsRecordingDestination)
{
    m_backend->AddMixer(Headset());
    CWaveMixerPtr mixer(new CWaveMixer("USB Headset", m_window.Window(), false));
    EXPECT_EQ(mixer->GetMuteControls(), (std::map<DWORD, DWORD>{{7, 20}, {0x1003, kMicInMute}}));
    EXPECT_FALSE(mixer->isMicrophoneMuted());

    m_backend->ExternalSetValue(0, 20, 1);
    EXPECT_TRUE(mixer->isMicrophoneMuted()) << "the destination's mute counts while the line is clear";
    m_backend->ExternalSetValue(0, 20, 0);
    m_backend->ExternalSetValue(0, kMicInMute, 1);
    EXPECT_TRUE(mixer->isMicrophoneMuted());

    m_backend->TakeWrites();
    mixer->MuteMixerControls(false);
    EXPECT_EQ(ControlWrites(*m_backend), (Writes{{20, 0}, {20, 0}, {kMicInMute, 0}}));
    EXPECT_FALSE(mixer->isMicrophoneMuted());
}

TEST_F(WaveMixerTest, WithTwoRecordingDestinationsTheLastReadDecides)
{
    m_backend->AddMixer(Headset(2));
    CWaveMixerPtr mixer(new CWaveMixer("USB Headset", m_window.Window(), false));
    EXPECT_EQ(mixer->GetMuteControls().at(7), 20u) << "the first destination's mute";

    DWORD value = 7;
    EXPECT_TRUE(IsWaveInDestinationMuted(mixer->GetMixerHandle(), 0, value));
    EXPECT_EQ(value, 0u);
    m_backend->ExternalSetValue(0, 20, 1);
    EXPECT_TRUE(IsWaveInDestinationMuted(mixer->GetMixerHandle(), 0, value));
    EXPECT_EQ(value, 0u) << "the second destination was read last";
    EXPECT_FALSE(mixer->isMicrophoneMuted()) << "the microphone line decides";
    m_backend->ExternalSetValue(0, kMicInMute, 1);
    EXPECT_TRUE(mixer->isMicrophoneMuted());

    // A destination whose read fails leaves the value of the last good one.
    m_backend->FailControlRead(0, 21, MMSYSERR_ERROR);
    EXPECT_TRUE(IsWaveInDestinationMuted(mixer->GetMixerHandle(), 0, value));
    EXPECT_EQ(value, 1u);

    m_backend->TakeWrites();
    m_backend->FailControlWrite(0, 20, MMSYSERR_ERROR);
    EXPECT_TRUE(MuteWaveInDestinations(mixer->GetMixerHandle(), 0, 1));
    EXPECT_EQ(ControlWrites(*m_backend), (Writes{{21, 1}}));
    m_backend->FailControlWrite(0, 21, MMSYSERR_ERROR);
    EXPECT_FALSE(MuteWaveInDestinations(mixer->GetMixerHandle(), 0, 1));
}

TEST_F(WaveMixerTest, RecordingDestinationWalk)
{
    CQorMixerDesc mixer = Headset(2);
    mixer.destinations[0].controls[0].flags |= MIXERCONTROL_CONTROLF_DISABLED;
    mixer.destinations.insert(mixer.destinations.begin(),
                              Line(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERLINE_TARGETTYPE_WAVEOUT, "Speakers",
                                   {Mute(kMasterMute)}));
    m_backend->AddMixer(mixer);
    HMIXER handle = nullptr;
    ASSERT_EQ(m_backend->Open(0, nullptr, handle), MMSYSERR_NOERROR);
    EXPECT_EQ(GetDestinationCtrlID(handle, 0), 21) << "disabled and playback mutes are skipped";
    EXPECT_EQ(GetDestinationCtrlID(handle, 5), -1) << "no such mixer";
    DWORD value = 9;
    EXPECT_FALSE(IsWaveInDestinationMuted(handle, 5, value));
    EXPECT_FALSE(MuteWaveInDestinations(handle, 5, 1));
    m_backend->FailDevCaps(0, MMSYSERR_ERROR);
    EXPECT_EQ(GetDestinationCtrlID(handle, 0), -1);
    m_backend->Close(handle);
}

TEST_F(WaveMixerTest, ControlChangesFromTheOpenMixer)
{
    m_backend->AddMixer(SoundCard());
    auto sink = AttachLog();
    CWaveMixerPtr mixer(new CWaveMixer("Realtek HD Audio", m_window.Window(), true));
    m_window.Take();

    // Another program mutes the wave output: the window hears of it.
    m_backend->ExternalSetValue(0, kWaveMute, 1);
    const auto posted = m_window.Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, MM_MIXM_CONTROL_CHANGE);
    const auto handle = reinterpret_cast<HMIXER>(posted[0].wParam);
    EXPECT_EQ(handle, mixer->GetMixerHandle());
    EXPECT_EQ(static_cast<DWORD>(posted[0].lParam), kWaveMute);
    EXPECT_TRUE(mixer->OnMixerControlChange(kWaveMute, handle));
    EXPECT_FALSE(mixer->OnMixerControlChange(kCdMute, handle)) << "not one of its controls";
    EXPECT_FALSE(mixer->OnMixerControlChange(kWaveMute, reinterpret_cast<HMIXER>(0x1234)))
        << "another mixer's handle";

    std::vector<std::wstring> found;
    for (const auto& line : sink->Lines())
        if (line.GetSourceFunction() == L"OnMixerControlChange" && line.GetLogLevel() == 0x10)
            found.emplace_back(line.GetFormattedMessage().GetString());
    EXPECT_EQ(found, (std::vector<std::wstring>{L"Found control on device: Realtek HD Audio, ControlID: 4, Speaker: 1"}));

    // Our own mute is told to the window too.
    mixer->MuteMixerControls(true);
    EXPECT_EQ(m_window.Take().size(), 2u);
}

TEST_F(WaveMixerTest, MuteMixerControlWritesOneControl)
{
    m_backend->AddMixer(SoundCard());
    CWaveMixerPtr mixer(new CWaveMixer("Realtek HD Audio", nullptr, true));
    bool mute = true;
    EXPECT_EQ(mixer->MuteMixerControl(kCdMute, mute), MMSYSERR_NOERROR);
    EXPECT_EQ(m_backend->Value(0, kCdMute), 1u);
    m_backend->FailControlWrite(0, kCdMute, MIXERR_INVALVALUE);
    mute = false;
    EXPECT_EQ(mixer->MuteMixerControl(kCdMute, mute), MIXERR_INVALVALUE);
    EXPECT_EQ(mixer->MuteMixerControl(999, mute), MIXERR_INVALCONTROL);
}

TEST_F(WaveMixerTest, UnknownNameOrUnopenableMixerIsInert)
{
    m_backend->AddMixer(SoundCard());
    const struct {
        const char* name;
        bool failOpen;
    } rows[] = {{"No Such Card", false}, {"realtek hd audio", false}, {"Realtek HD Audio", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_backend->FailOpen(0, row.failOpen ? MMSYSERR_NODRIVER : MMSYSERR_NOERROR);
        for (bool speaker : {true, false}) {
            CWaveMixerPtr mixer(new CWaveMixer(row.name, m_window.Window(), speaker));
            EXPECT_FALSE(mixer->isMuteEnabled());
            EXPECT_EQ(mixer->GetMixerHandle(), NoMixerHandle());
            mixer->MuteMixerControls(true);
            EXPECT_FALSE(mixer->isSpeakerMuted());
            EXPECT_FALSE(mixer->isMicrophoneMuted());
            EXPECT_FALSE(mixer->OnMixerControlChange(kMasterMute, NoMixerHandle()));
        }
        EXPECT_EQ(m_backend->TakeWrites().size(), 0u) << "mixer 0 is never muted for a name it does not have";
    }
    EXPECT_EQ(m_backend->OpenHandleCount(), 0u);
}

TEST_F(WaveMixerTest, ConstructionDiagnostics)
{
    m_backend->AddMixer(SoundCard());
    auto sink = AttachLog();
    CWaveMixerPtr speaker(new CWaveMixer("Realtek HD Audio", nullptr, true));
    CWaveMixerPtr microphone(new CWaveMixer("Realtek HD Audio", nullptr, false));
    std::vector<std::wstring> messages;
    for (const auto& line : sink->Lines())
        if (line.GetSourceFunction() == L"CWaveMixer" && line.GetLogLevel() == 0x8000)
            messages.emplace_back(line.GetFormattedMessage().GetString());
    EXPECT_EQ(messages, (std::vector<std::wstring>{
                            L"getMuteCtrlID CEnumDeviceType::DeviceTypeMasterVolume ControlID: 2",
                            L"getMuteCtrlID CEnumDeviceType::DeviceTypeWaveOut ControlID: 4",
                            L"GetDestinationCtrlID ControlID: 10",
                            L"getMuteCtrlID CEnumDeviceType::DeviceTypeWaveIn ControlID: 10",
                        }));
    // Each construction dumps the wave-out and wave-in destinations.
    EXPECT_EQ(Messages(*sink, L"LOGDeviceList").size(), 2u * ((1 + 2) + (1 + 3)));
}

}  // namespace
