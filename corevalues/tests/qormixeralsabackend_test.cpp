#include "corevalues/services/qormixeralsabackend.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

using namespace qor_xp_audio_device_manager;

CQorAlsaMixerElement Element(const char* name, bool pvol, bool psw, bool cvol, bool csw, bool exclusive = false,
                             long min = 0, long max = 100, unsigned index = 0)
{
    CQorAlsaMixerElement e;
    e.name = name;
    e.index = index;
    e.playbackVolume = pvol;
    e.playbackSwitch = psw;
    e.captureVolume = cvol;
    e.captureSwitch = csw;
    e.captureExclusive = exclusive;
    e.playbackMin = e.captureMin = min;
    e.playbackMax = e.captureMax = max;
    return e;
}

DWORD Id(size_t element, EQorAlsaBinding binding) { return static_cast<DWORD>(element * 8 + static_cast<size_t>(binding)); }

// The elements of a typical laptop codec, in the simple mixer's order.
std::vector<CQorAlsaMixerElement> LaptopCodec()
{
    return {
        Element("Headphone", true, true, false, false),             // 0
        Element("Master", true, true, false, false, false, 0, 87),  // 1
        Element("PCM", true, false, false, false, false, 0, 255),   // 2
        Element("Mic", true, true, false, true, true),              // 3
        Element("CD", true, true, false, false),                    // 4
        Element("Capture", false, false, true, true, false, 0, 63), // 5
        Element("Internal Mic", false, false, true, false),         // 6
        Element("Beep", false, false, false, false),                // 7: nothing to offer
    };
}

TEST(AlsaMixerTopologyTest, ElementsBecomeSpeakerAndRecordingLines)
{
    std::map<DWORD, CQorAlsaControlBinding> bindings;
    const CQorMixerDesc mixer = QorBuildAlsaMixerTopology("HDA Intel PCH", LaptopCodec(), bindings);
    EXPECT_EQ(mixer.name, "HDA Intel PCH");
    ASSERT_EQ(mixer.destinations.size(), 2u);

    const CQorMixerLineDesc& speakers = mixer.destinations[0];
    EXPECT_EQ(speakers.componentType, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
    EXPECT_EQ(speakers.targetType, MIXERLINE_TARGETTYPE_WAVEOUT);
    ASSERT_EQ(speakers.controls.size(), 2u) << "Master's volume and switch";
    EXPECT_EQ(speakers.controls[0].id, Id(1, EQorAlsaBinding::PlaybackVolume));
    EXPECT_EQ(speakers.controls[0].type, MIXERCONTROL_CONTROLTYPE_VOLUME);
    EXPECT_EQ(speakers.controls[0].maximum, 87u);
    EXPECT_EQ(speakers.controls[1].id, Id(1, EQorAlsaBinding::PlaybackMute));
    EXPECT_EQ(speakers.controls[1].type, MIXERCONTROL_CONTROLTYPE_MUTE);
    const std::vector<std::pair<std::string, DWORD>> playbackSources = {
        {"Headphone", 0x1000},
        {"PCM", MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT},
        {"Mic", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
        {"CD", MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC},
    };
    ASSERT_EQ(speakers.sources.size(), playbackSources.size());
    for (size_t i = 0; i < playbackSources.size(); ++i) {
        EXPECT_EQ(speakers.sources[i].name, playbackSources[i].first);
        EXPECT_EQ(speakers.sources[i].componentType, playbackSources[i].second);
    }
    EXPECT_EQ(speakers.sources[1].targetType, MIXERLINE_TARGETTYPE_WAVEOUT);

    const CQorMixerLineDesc& recording = mixer.destinations[1];
    EXPECT_EQ(recording.componentType, MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
    EXPECT_EQ(recording.targetType, MIXERLINE_TARGETTYPE_WAVEIN);
    ASSERT_EQ(recording.controls.size(), 2u) << "Capture's volume and switch";
    EXPECT_EQ(recording.controls[1].type, MIXERCONTROL_CONTROLTYPE_MUTE);
    ASSERT_EQ(recording.sources.size(), 2u);
    EXPECT_EQ(recording.sources[0].name, "Mic");
    ASSERT_EQ(recording.sources[0].controls.size(), 1u);
    EXPECT_EQ(recording.sources[0].controls[0].type, MIXERCONTROL_CONTROLTYPE_MUX) << "an exclusive capture switch";
    EXPECT_EQ(recording.sources[0].controls[0].id, Id(3, EQorAlsaBinding::CaptureSelect));
    EXPECT_EQ(recording.sources[1].componentType, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);

    // Every control has its binding, and every id is unique.
    EXPECT_EQ(bindings.size(), 13u);  // 2 + 2 + 1 + (2 + 1) + 2 + 2 + 1
    EXPECT_EQ(bindings.at(Id(2, EQorAlsaBinding::PlaybackVolume)).range, 255u);
    EXPECT_EQ(bindings.at(Id(3, EQorAlsaBinding::CaptureSelect)).binding, EQorAlsaBinding::CaptureSelect);

    // The line queries of the volume controls find what they look for.
    MIXERLINEA line{};
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
    ASSERT_EQ(QorMixerGetLineInfo(mixer, line, MIXER_GETLINEINFOF_COMPONENTTYPE | MIXER_OBJECTF_HANDLE),
              MMSYSERR_NOERROR);
    EXPECT_STREQ(line.szName, "PCM");
    MIXERCONTROLA control{};
    ASSERT_EQ(QorMixerGetLineControl(mixer, line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, control),
              MMSYSERR_NOERROR);
    EXPECT_EQ(control.dwControlID, Id(2, EQorAlsaBinding::PlaybackVolume));
    EXPECT_EQ(control.Bounds.dwMaximum, 255u);
    EXPECT_EQ(QorMixerGetLineControl(mixer, line.dwLineID, MIXERCONTROL_CONTROLTYPE_MUTE, control),
              MIXERR_INVALCONTROL);
}

TEST(AlsaMixerTopologyTest, MasterFallbacksAndMissingDirections)
{
    std::map<DWORD, CQorAlsaControlBinding> bindings;
    // No Master: the speaker element is the destination's own; indexed
    // elements are sources with the index in their name.
    const CQorMixerDesc noMaster = QorBuildAlsaMixerTopology(
        std::string(40, 'n'),
        {Element("PCM", true, false, false, false), Element("Speaker", true, true, false, false),
         Element("PCM", true, false, false, false, false, 0, 100, 1)},
        bindings);
    EXPECT_EQ(noMaster.name.size(), 31u) << "a product name has at most 31 characters";
    ASSERT_EQ(noMaster.destinations.size(), 1u) << "no capture element, no recording line";
    EXPECT_EQ(noMaster.destinations[0].controls[0].id, Id(1, EQorAlsaBinding::PlaybackVolume));
    ASSERT_EQ(noMaster.destinations[0].sources.size(), 2u);
    EXPECT_EQ(noMaster.destinations[0].sources[1].name, "PCM 1");

    const CQorMixerDesc captureOnly =
        QorBuildAlsaMixerTopology("USB Mic", {Element("Mic", false, false, true, true)}, bindings);
    ASSERT_EQ(captureOnly.destinations.size(), 1u);
    EXPECT_EQ(captureOnly.destinations[0].componentType, MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
    EXPECT_TRUE(captureOnly.destinations[0].controls.empty()) << "no Capture element";
    ASSERT_EQ(captureOnly.destinations[0].sources.size(), 1u);
    EXPECT_EQ(captureOnly.destinations[0].sources[0].controls[1].type, MIXERCONTROL_CONTROLTYPE_MUTE);

    EXPECT_TRUE(QorBuildAlsaMixerTopology("Silent", {}, bindings).destinations.empty());
    EXPECT_TRUE(bindings.empty());
}

TEST(AlsaMixerTopologyTest, RawLevelsMapIntoTheRangeAndBack)
{
    const struct {
        long raw, rawMin;
        DWORD range, value;
    } toValue[] = {
        {0, 0, 87, 0},         {87, 0, 87, 87},      {100, 0, 87, 87},  {-5, 0, 87, 0},
        {-65, -65, 65, 0},     {0, -65, 65, 65},     {-30, -65, 65, 35},
        {LONG_MAX, LONG_MIN, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& row : toValue)
        EXPECT_EQ(QorAlsaRawToValue(row.raw, row.rawMin, row.range), row.value) << row.raw << " from " << row.rawMin;

    const struct {
        DWORD value;
        long rawMin;
        DWORD range;
        long raw;
    } toRaw[] = {
        {0, 0, 87, 0}, {87, 0, 87, 87}, {1000, 0, 87, 87}, {0xFFFFFFFFu, -65, 65, 0}, {35, -65, 65, -30},
    };
    for (const auto& row : toRaw)
        EXPECT_EQ(QorAlsaValueToRaw(row.value, row.rawMin, row.range), row.raw) << row.value;

    // Element ranges too wide for a control value are capped.
    std::map<DWORD, CQorAlsaControlBinding> bindings;
    const CQorMixerDesc wide = QorBuildAlsaMixerTopology(
        "Wide", {Element("Master", true, false, false, false, false, LONG_MIN, LONG_MAX)}, bindings);
    EXPECT_EQ(wide.destinations[0].controls[0].maximum, 0xFFFFFFFFu);
    const CQorMixerDesc inverted = QorBuildAlsaMixerTopology(
        "Inverted", {Element("Master", true, false, false, false, false, 10, 5)}, bindings);
    EXPECT_EQ(inverted.destinations[0].controls[0].maximum, 0u);
}

// The real sound system: whatever cards the machine has (often none in CI).
TEST(AlsaMixerBackendTest, CardsAnswerConsistently)
{
    const CQorMixerBackendPtr backend = CreateQorAlsaMixerBackend();
    ASSERT_TRUE(backend);
    const UINT count = backend->GetNumDevs();
    MIXERCAPSA caps{};
    HMIXER handle = nullptr;
    EXPECT_EQ(backend->GetDevCaps(count, caps), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(backend->Open(count, nullptr, handle), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(backend->Close(reinterpret_cast<HMIXER>(0x42)), MMSYSERR_INVALHANDLE);
    DWORD value = 0;
    EXPECT_EQ(backend->GetControlValue(reinterpret_cast<HMIXER>(0x42), 0, value), MMSYSERR_INVALHANDLE);
    std::string name;
    EXPECT_EQ(backend->GetWaveDeviceName(true, backend->GetWaveDeviceCount(true), name), MMSYSERR_BADDEVICEID);
    if (count == 0)
        GTEST_SKIP() << "no sound card";

    ASSERT_EQ(backend->GetDevCaps(0, caps), MMSYSERR_NOERROR);
    ASSERT_EQ(backend->Open(0, nullptr, handle), MMSYSERR_NOERROR);
    for (DWORD d = 0; d < caps.cDestinations; ++d) {
        MIXERLINEA line{};
        line.dwDestination = d;
        ASSERT_EQ(backend->GetLineInfo(handle, line, MIXER_GETLINEINFOF_DESTINATION), MMSYSERR_NOERROR);
        MIXERCONTROLA control{};
        if (backend->GetLineControl(handle, line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, control) ==
            MMSYSERR_NOERROR) {
            ASSERT_EQ(backend->GetControlValue(handle, control.dwControlID, value), MMSYSERR_NOERROR);
            EXPECT_LE(value, control.Bounds.dwMaximum);
        }
    }
    EXPECT_EQ(backend->Close(handle), MMSYSERR_NOERROR);
}

}  // namespace
