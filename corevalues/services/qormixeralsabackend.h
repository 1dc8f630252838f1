#pragma once
// The mixer backend over ALSA's simple mixer. Every sound card is one mixer
// (in card order), named by the card's name; every card with a playback
// (capture) PCM device is one wave-out (wave-in) device of the same name.
//
// A card's simple elements become two destination lines:
// - speakers (wave-out target): its own controls from the first of
//   "Master", "Speaker", "Headphone", "PCM", "Front" with playback
//   controls; every other element with playback controls is a source line
//   ("PCM" wave output, "CD" compact disc, "...Mic..." microphone, "Line"
//   line, others undefined);
// - recording (wave-in target): its own controls from "Capture"; every other
//   element with capture controls is a source line, typed the same way.
// A volume becomes a volume control with the bounds 0 .. (max - min) of the
// element's raw range, a switch a mute control (value 1 when the switch is
// off); an exclusive capture switch (a capture-source group) is a MUX
// control instead (value 1 when selected). Reads and writes use the first
// channel and write all channels alike.
#include <map>
#include <string>
#include <vector>

#include "corevalues/services/qormixerbackend.h"

namespace qor_xp_audio_device_manager {

struct CQorAlsaMixerElement {
    std::string name;
    unsigned index = 0;
    bool playbackVolume = false;
    bool playbackSwitch = false;
    bool captureVolume = false;
    bool captureSwitch = false;
    bool captureExclusive = false;  // the capture switch selects a source
    long playbackMin = 0;
    long playbackMax = 0;
    long captureMin = 0;
    long captureMax = 0;
};

enum class EQorAlsaBinding : int {
    PlaybackVolume = 0,
    PlaybackMute = 1,
    CaptureVolume = 2,
    CaptureMute = 3,
    CaptureSelect = 4,
};

struct CQorAlsaControlBinding {
    size_t element = 0;  // index into the element list
    EQorAlsaBinding binding = EQorAlsaBinding::PlaybackVolume;
    long rawMin = 0;
    DWORD range = 0;  // raw max - raw min, 0 for a switch
};

// The lines and controls of a card's elements (in the mixer's element
// order); control id = element index * 8 + binding.
CQorMixerDesc QorBuildAlsaMixerTopology(const std::string& productName,
                                        const std::vector<CQorAlsaMixerElement>& elements,
                                        std::map<DWORD, CQorAlsaControlBinding>& bindings);

// A raw ALSA level as a control value of the range, and back; both clamp.
DWORD QorAlsaRawToValue(long raw, long rawMin, DWORD range);
long QorAlsaValueToRaw(DWORD value, long rawMin, DWORD range);

CQorMixerBackendPtr CreateQorAlsaMixerBackend();

}  // namespace qor_xp_audio_device_manager
