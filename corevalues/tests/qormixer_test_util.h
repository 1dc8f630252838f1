#pragma once
// The legacy mixer tests: a scripted mixer backend installed for the test,
// the registry in a temporary folder, the manager destroyed afterwards, and
// the mixer topologies the tests build on.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/files.h"
#include "testsupport/recordingsink.h"
#include "corevalues/services/qoraudiodevicemanager.h"
#include "corevalues/services/qormixerbackend.h"
#include "platform/registry.h"

namespace qormixertest {

using namespace qor_xp_audio_device_manager;

inline CQorMixerControlDesc Control(DWORD id, DWORD type, DWORD value = 0, DWORD minimum = 0, DWORD maximum = 1,
                                    DWORD flags = MIXERCONTROL_CONTROLF_UNIFORM)
{
    CQorMixerControlDesc c;
    c.id = id;
    c.type = type;
    c.flags = flags;
    c.minimum = minimum;
    c.maximum = maximum;
    c.value = value;
    return c;
}

inline CQorMixerControlDesc Volume(DWORD id, DWORD value = 0, DWORD minimum = 0, DWORD maximum = 65535)
{
    return Control(id, MIXERCONTROL_CONTROLTYPE_VOLUME, value, minimum, maximum);
}

inline CQorMixerControlDesc Mute(DWORD id, DWORD value = 0, DWORD flags = MIXERCONTROL_CONTROLF_UNIFORM)
{
    return Control(id, MIXERCONTROL_CONTROLTYPE_MUTE, value, 0, 1, flags);
}

inline CQorMixerLineDesc Line(DWORD componentType, DWORD targetType, const std::string& name,
                              std::vector<CQorMixerControlDesc> controls,
                              std::vector<CQorMixerLineDesc> sources = {})
{
    CQorMixerLineDesc line;
    line.componentType = componentType;
    line.targetType = targetType;
    line.name = name;
    line.controls = std::move(controls);
    line.sources = std::move(sources);
    return line;
}

// Control ids of the sound card below.
enum : DWORD {
    kMasterVolume = 1,
    kMasterMute = 2,
    kWaveVolume = 3,
    kWaveMute = 4,
    kCdVolume = 5,
    kCdMute = 6,
    kMicOutVolume = 7,
    kMicOutMute = 8,
    kRecVolume = 9,
    kRecMute = 10,
    kRecMux = 11,
    kMicInVolume = 12,
    kMicInMute = 13,
    kCdInVolume = 14,
};

// A sound card as the legacy mixer shows one: speakers (master volume and
// mute) with wave output, CD and microphone sources; recording (volume,
// mute, source selector) with microphone and CD sources.
inline CQorMixerDesc SoundCard(const std::string& name = "Realtek HD Audio")
{
    CQorMixerDesc mixer;
    mixer.name = name;
    mixer.destinations.push_back(Line(
        MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERLINE_TARGETTYPE_WAVEOUT, "Speakers",
        {Volume(kMasterVolume, 32767), Mute(kMasterMute)},
        {Line(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERLINE_TARGETTYPE_WAVEOUT, "Wave",
              {Volume(kWaveVolume, 65535), Mute(kWaveMute)}),
         Line(MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, MIXERLINE_TARGETTYPE_UNDEFINED, "CD",
              {Volume(kCdVolume), Mute(kCdMute)}),
         Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, MIXERLINE_TARGETTYPE_UNDEFINED, "Microphone",
              {Volume(kMicOutVolume), Mute(kMicOutMute, 1)})}));
    mixer.destinations.push_back(Line(
        MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_TARGETTYPE_WAVEIN, "Recording Control",
        {Volume(kRecVolume, 655), Mute(kRecMute), Control(kRecMux, MIXERCONTROL_CONTROLTYPE_MUX)},
        {Line(MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, MIXERLINE_TARGETTYPE_UNDEFINED, "CD",
              {Volume(kCdInVolume)}),
         Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, MIXERLINE_TARGETTYPE_UNDEFINED, "Microphone",
              {Volume(kMicInVolume), Mute(kMicInMute)})}));
    return mixer;
}

// The backend, a registry of its own and a manager torn down afterwards.
class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("QOR_REGISTRY_DIR"))
            m_savedRegistryDir = old;
        ::setenv("QOR_REGISTRY_DIR", (m_folder.Path() / "reg").c_str(), 1);
        platform::RegistryDropCache();
        CAudioDeviceManager::DestroySingleton();
        m_backend = std::make_shared<CQorMixerScriptedBackend>();
        SetQorMixerBackend(m_backend);
    }

    void TearDown() override
    {
        CAudioDeviceManager::DestroySingleton();
        EXPECT_EQ(m_backend->OpenHandleCount(), 0u) << "every mixer opened was closed";
        SetQorMixerBackend(nullptr);
        if (m_savedRegistryDir)
            ::setenv("QOR_REGISTRY_DIR", m_savedRegistryDir->c_str(), 1);
        else
            ::unsetenv("QOR_REGISTRY_DIR");
        platform::RegistryDropCache();
    }

    // Attaches a recording sink to the manager (creating it).
    boost::intrusive_ptr<qortest::RecordingSink> AttachLog()
    {
        boost::intrusive_ptr<qortest::RecordingSink> sink(new qortest::RecordingSink);
        CAudioDeviceManager::GetInstance().SetWriterLog(sink.get());
        return sink;
    }

    // The messages logged under a source function, in order.
    static std::vector<std::wstring> Messages(const qortest::RecordingSink& sink, const wchar_t* function = nullptr)
    {
        std::vector<std::wstring> messages;
        for (const CBasicLogLine& line : sink.Lines())
            if (!function || line.GetSourceFunction() == function)
                messages.emplace_back(line.GetFormattedMessage().GetString());
        return messages;
    }

    qortest::TempFolder m_folder;
    std::optional<std::string> m_savedRegistryDir;
    std::shared_ptr<CQorMixerScriptedBackend> m_backend;
};

}  // namespace qormixertest
