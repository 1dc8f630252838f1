#pragma once
// Helpers of the audio tests: synthetic tones, WAV images, little-endian
// field reads.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "baselib/audio/qorwavheader.h"
#include "testsupport/files.h"

namespace qortest {

inline std::vector<std::int16_t> Tone(double f1, double f2, double amplitude, int count, int rate = 8000,
                                      int offset = 0)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i + offset) / rate;
        double v = amplitude * std::sin(2 * M_PI * f1 * t);
        if (f2 > 0)
            v += amplitude * std::sin(2 * M_PI * f2 * t);
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
    return samples;
}

inline std::string Bytes16(const std::vector<std::int16_t>& samples)
{
    std::string bytes(samples.size() * 2, '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = static_cast<char>(samples[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>((samples[i] >> 8) & 0xFF);
    }
    return bytes;
}

inline std::string WavImage(WORD tag, WORD channels, DWORD rate, WORD bits, const std::string& data)
{
    BYTE header[46];
    const DWORD length = BuildWavHeaderBytes(header, tag, channels, rate, bits, static_cast<DWORD>(data.size()),
                                             static_cast<DWORD>(data.size() + (tag == 1 ? 36 : 38)));
    return std::string(reinterpret_cast<const char*>(header), length) + data;
}

inline std::uint32_t Le32(const std::string& b, std::size_t at)
{
    return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8) |
           (static_cast<std::uint8_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24);
}
inline std::uint16_t Le16(const std::string& b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
inline std::int16_t S16(const std::string& b, std::size_t at) { return static_cast<std::int16_t>(Le16(b, at)); }

inline std::vector<std::int16_t> Samples16(const std::string& b, std::size_t from = 0)
{
    std::vector<std::int16_t> out;
    for (std::size_t i = from; i + 1 < b.size(); i += 2)
        out.push_back(S16(b, i));
    return out;
}

}  // namespace qortest
