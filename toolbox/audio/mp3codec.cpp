#include "toolbox/audio/mp3codec.h"

#include <lame/lame.h>
#include <mad.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "baselib/audio/lebytes.h"
#include "baselib/audio/wavio.h"
#include "platform/textconv.h"

namespace qortoolbox {

namespace {

std::int16_t Scale(mad_fixed_t sample)
{
    sample += (1L << (MAD_F_FRACBITS - 16));
    if (sample >= MAD_F_ONE)
        sample = MAD_F_ONE - 1;
    else if (sample < -MAD_F_ONE)
        sample = -MAD_F_ONE;
    return static_cast<std::int16_t>(sample >> (MAD_F_FRACBITS + 1 - 16));
}

struct MadState {
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    MadState()
    {
        mad_stream_init(&stream);
        mad_frame_init(&frame);
        mad_synth_init(&synth);
    }
    ~MadState()
    {
        mad_synth_finish(&synth);
        mad_frame_finish(&frame);
        mad_stream_finish(&stream);
    }
};

struct PcmInput {
    unsigned rate = 0;
    unsigned channels = 0;
    std::vector<short> left;
    std::vector<short> right;
};

// A PCM WAV of 8 or 16 bits, its chunks walked to "fmt " and "data".
bool ReadWav(const std::uint8_t* data, std::size_t size, PcmInput& pcm)
{
    using namespace qoraudio;
    if (size < 12 || !TagAt(data, "RIFF") || !TagAt(data + 8, "WAVE"))
        return false;
    std::size_t at = 12;
    unsigned bits = 0;
    bool haveFormat = false;
    while (at + 8 <= size) {
        const std::uint64_t chunk = GetLE32(data + at + 4);
        if (TagAt(data + at, "fmt ")) {
            if (chunk < 16 || at + 8 + 16 > size || GetLE16(data + at + 8) != 1)
                return false;
            pcm.channels = GetLE16(data + at + 10);
            pcm.rate = GetLE32(data + at + 12);
            bits = GetLE16(data + at + 22);
            haveFormat = true;
        } else if (TagAt(data + at, "data")) {
            if (!haveFormat || (bits != 8 && bits != 16) || (pcm.channels != 1 && pcm.channels != 2))
                return false;
            const std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, size - at - 8));
            const std::size_t frameBytes = pcm.channels * bits / 8;
            const std::size_t frames = bytes / frameBytes;
            const std::uint8_t* p = data + at + 8;
            pcm.left.resize(frames);
            pcm.right.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                const std::uint8_t* f = p + i * frameBytes;
                auto sample = [bits](const std::uint8_t* s) {
                    return bits == 8 ? static_cast<short>((s[0] - 128) * 256) : static_cast<short>(GetLE16(s));
                };
                pcm.left[i] = sample(f);
                pcm.right[i] = pcm.channels == 2 ? sample(f + bits / 8) : pcm.left[i];
            }
            return true;
        }
        at += 8 + static_cast<std::size_t>(chunk + (chunk & 1));
    }
    return false;
}

bool ReadMp3(const std::uint8_t* data, std::size_t size, PcmInput& pcm)
{
    const Mp3DecodeResult result = DecodeMp3(data, size, [&pcm](const Mp3Block& block) {
        if (pcm.rate == 0) {
            pcm.rate = block.rate;
            pcm.channels = block.channels;
        }
        if (block.rate != pcm.rate)
            return false;
        pcm.left.insert(pcm.left.end(), block.left, block.left + block.frames);
        pcm.right.insert(pcm.right.end(), block.right, block.right + block.frames);
        return true;
    });
    return result == Mp3DecodeResult::Ok || result == Mp3DecodeResult::Stopped;
}

}  // namespace

Mp3DecodeResult DecodeMp3(const std::uint8_t* data, std::size_t size, const std::function<bool(const Mp3Block&)>& sink)
{
    // The decoder reads a few bytes past the last frame: give it zeros there.
    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(size + MAD_BUFFER_GUARD);
    } catch (const std::bad_alloc&) {
        return Mp3DecodeResult::DecoderError;
    }
    if (size != 0)
        std::memcpy(buffer.data(), data, size);
    std::unique_ptr<MadState> mad(new (std::nothrow) MadState());
    if (!mad)
        return Mp3DecodeResult::DecoderError;
    mad_stream_buffer(&mad->stream, buffer.data(), buffer.size());
    std::vector<std::int16_t> left, right;
    std::size_t decoded = 0;
    for (;;) {
        if (mad_frame_decode(&mad->frame, &mad->stream) != 0) {
            if (MAD_RECOVERABLE(mad->stream.error))
                continue;
            if (mad->stream.error == MAD_ERROR_BUFLEN)
                break;
            return Mp3DecodeResult::DecoderError;
        }
        mad_synth_frame(&mad->synth, &mad->frame);
        const mad_pcm& pcm = mad->synth.pcm;
        left.resize(pcm.length);
        right.resize(pcm.length);
        for (unsigned i = 0; i < pcm.length; ++i) {
            left[i] = Scale(pcm.samples[0][i]);
            right[i] = pcm.channels == 2 ? Scale(pcm.samples[1][i]) : left[i];
        }
        ++decoded;
        if (!sink(Mp3Block{left.data(), right.data(), pcm.length, pcm.samplerate, pcm.channels}))
            return Mp3DecodeResult::Stopped;
    }
    return decoded == 0 ? Mp3DecodeResult::NoAudio : Mp3DecodeResult::Ok;
}

int LameFrontEndMain(int argc, char** argv)
{
    int mode = -1;
    int bitrate = 128;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg.size() >= 2 && arg[0] == '-') {
            if (arg[1] == 'm') {
                if (arg.size() != 3)
                    return 1;
                switch (arg[2]) {
                case 'm':
                    mode = MONO;
                    break;
                case 's':
                    mode = STEREO;
                    break;
                case 'd':
                    mode = DUAL_CHANNEL;
                    break;
                case 'j':
                    mode = JOINT_STEREO;
                    break;
                default:
                    return 1;
                }
            } else if (arg[1] == 'b') {
                char* end = nullptr;
                const long value = std::strtol(arg.c_str() + 2, &end, 10);
                if (arg.size() == 2 || *end != 0 || value < 8 || value > 320)
                    return 1;
                bitrate = static_cast<int>(value);
            } else {
                return 1;
            }
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2)
        return 1;

    qoraudio::CAudioInputFile in;
    if (!in.Open(CString(platform::Utf8ToWide(files[0]))) || !in.Map())
        return 2;
    PcmInput pcm;
    const bool read = (in.Size() >= 4 && std::memcmp(in.Data(), "RIFF", 4) == 0) ? ReadWav(in.Data(), in.Size(), pcm)
                                                                                 : ReadMp3(in.Data(), in.Size(), pcm);
    in.Close();
    if (!read || pcm.rate == 0)
        return 2;

    lame_global_flags* lame = lame_init();
    if (lame == nullptr)
        return 3;
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> guard(lame, lame_close);
    lame_set_in_samplerate(lame, static_cast<int>(pcm.rate));
    lame_set_num_channels(lame, static_cast<int>(pcm.channels));
    if (mode >= 0)
        lame_set_mode(lame, static_cast<MPEG_mode>(mode));
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, bitrate);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0)
        return 3;

    qoraudio::CAudioOutputFile out;
    if (!out.Create(CString(platform::Utf8ToWide(files[1]))))
        return 4;
    constexpr std::size_t kChunk = 8192;
    std::vector<unsigned char> mp3(kChunk * 5 / 4 + 7200);
    for (std::size_t at = 0; at < pcm.left.size(); at += kChunk) {
        const int n = static_cast<int>(std::min(kChunk, pcm.left.size() - at));
        const int bytes = lame_encode_buffer(lame, pcm.left.data() + at, pcm.right.data() + at, n, mp3.data(),
                                             static_cast<int>(mp3.size()));
        if (bytes < 0 || (bytes > 0 && !out.Write(mp3.data(), static_cast<std::size_t>(bytes)))) {
            out.Abandon();
            return 5;
        }
    }
    const int bytes = lame_encode_flush(lame, mp3.data(), static_cast<int>(mp3.size()));
    if (bytes < 0 || (bytes > 0 && !out.Write(mp3.data(), static_cast<std::size_t>(bytes))) || !out.Finish()) {
        out.Abandon();
        return 5;
    }
    return 0;
}

}  // namespace qortoolbox
