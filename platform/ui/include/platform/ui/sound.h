#pragma once
// Where PlaySound's samples go (winuser.h declares PlaySound). The default
// output is the ALSA "default" device (a sound server's, where one runs);
// a program or a test may install its own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform::ui {

struct SoundFormat {
    int channels = 0;
    int samplesPerSecond = 0;
    int bitsPerSample = 0;  // 8 (unsigned), 16, 24 or 32 (signed little-endian)
    bool floatSamples = false;  // 32-bit IEEE samples
    int BytesPerFrame() const { return channels * (bitsPerSample / 8); }
};

// One opened output. Write blocks until the device took the frames (false
// when the device failed); Drain waits for the written frames to be heard;
// Drop discards what was not heard yet.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual bool Write(const std::uint8_t* frames, std::size_t frameCount) = 0;
    virtual void Drain() = 0;
    virtual void Drop() = 0;
};

// Opens an output for the format; null when no device can play it.
using SoundOutputFactory = std::function<std::unique_ptr<SoundOutput>(const SoundFormat&)>;
// Installs the factory PlaySound opens outputs with; null restores the
// default. A sound still playing keeps the output it opened.
void SetSoundOutputFactory(SoundOutputFactory factory);

// The format and sample bytes of a RIFF/WAVE image of `size` bytes; false
// for anything else (other encodings, chunks running past the end).
bool ParseWave(const std::uint8_t* image, std::size_t size, SoundFormat& format, const std::uint8_t*& samples,
               std::size_t& sampleBytes);

}  // namespace platform::ui
