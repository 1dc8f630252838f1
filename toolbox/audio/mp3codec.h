#pragma once
// The MP3 codecs of the audio conversions: decoding through libmad and the
// LAME encoder's front end, called in the same process with an argument
// vector as its command line would be.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace qortoolbox {

// One decoded block: `frames` frames of 16-bit samples, left and right
// (right == left for a mono MP3), at `rate`.
struct Mp3Block {
    const std::int16_t* left;
    const std::int16_t* right;
    std::size_t frames;
    unsigned rate;
    unsigned channels;
};

enum class Mp3DecodeResult { Ok, NoAudio, DecoderError, Stopped };

// Decodes a whole MP3 image; frames the decoder can skip are skipped. The
// sink returns false to stop early (a normal end: Stopped). NoAudio when
// not a single frame could be decoded.
Mp3DecodeResult DecodeMp3(const std::uint8_t* data, std::size_t size, const std::function<bool(const Mp3Block&)>& sink);

// The LAME front end: argv[0] the program name, then options ("-m" with the
// mode letter m, s, d or j directly after it; "-b" with the bit rate in
// kbit/s directly after it), the input (a PCM WAV of 8 or 16 bits, or an MP3)
// and the output path. Returns 0 on success; anything else is a failure
// (bad options, unreadable input, encoder error, output not written).
int LameFrontEndMain(int argc, char** argv);

}  // namespace qortoolbox
