#include "baselib/audio/wav2wav.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "baselib/audio/lebytes.h"
#include "baselib/audio/qorwavheader.h"
#include "baselib/audio/wavio.h"

using namespace qoraudio;

namespace qoraudio {

namespace {

constexpr SHORT kStepSizes[49] = {16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,   50,   55,   60,  66,  73,
                                  80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209, 230,  253,  279,  307, 337, 371,
                                  408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
constexpr SHORT kIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

int ReadSample(const BYTE* p, WORD bits) { return bits == 8 ? static_cast<int>(p[0]) : static_cast<SHORT>(GetLE16(p)); }

}  // namespace

int RateIndex(DWORD rate)
{
    for (int i = 0; i < 10; ++i)
        if (kSupportedRates[i] == rate)
            return i;
    return -1;
}

DWORD RateStep(int sourceIndex, int targetIndex)
{
    return static_cast<DWORD>(1000000ull * kSupportedRates[sourceIndex] / kSupportedRates[targetIndex]);
}

ULONGLONG OutputFrameCount(ULONGLONG frames, DWORD sourceRate, DWORD targetRate)
{
    if (sourceRate == 0)
        return 0;
    return (frames * targetRate + sourceRate - 1) / sourceRate;
}

SHORT CVoxAdpcmState::Decode(BYTE code)
{
    const int step = kStepSizes[index];
    int diff = step / 8;
    if (code & 1)
        diff += step / 4;
    if (code & 2)
        diff += step / 2;
    if (code & 4)
        diff += step;
    int value = (code & 8) ? last - diff : last + diff;
    value = std::clamp(value, -2048, 2047);
    last = static_cast<SHORT>(value);
    index = static_cast<SHORT>(std::clamp(index + kIndexAdjust[code & 7], 0, 48));
    return last;
}

BYTE CVoxAdpcmState::Encode(int sample)
{
    const int step = kStepSizes[index];
    int diff = sample - last;
    BYTE code = 0;
    if (diff < 0) {
        code = 8;
        diff = -diff;
    }
    if (diff >= step) {
        code |= 4;
        diff -= step;
    }
    if (diff >= step / 2) {
        code |= 2;
        diff -= step / 2;
    }
    if (diff >= step / 4)
        code |= 1;
    Decode(code);
    return code;
}

bool CFrameResampler::Setup(WORD channelsIn, WORD bitsIn, DWORD rateIn, WORD channelsOut, WORD bitsOut, DWORD rateOut)
{
    m_position = 0;
    m_fraction = 0;
    m_cin = channelsIn;
    m_bin = bitsIn;
    m_cout = channelsOut;
    m_bout = bitsOut;
    m_inFrame = static_cast<std::size_t>(channelsIn) * (bitsIn / 8);
    m_outFrame = static_cast<std::size_t>(channelsOut) * (bitsOut == 8 ? 1 : 2);
    m_copy = channelsIn == channelsOut && bitsIn == bitsOut && rateIn == rateOut;
    m_step = 1000000;
    if (m_copy)
        return m_inFrame != 0;
    if ((channelsIn != 1 && channelsIn != 2) || (bitsIn != 8 && bitsIn != 16))
        return false;
    if (bitsOut == 12 ? channelsOut != 1 : ((channelsOut != 1 && channelsOut != 2) || (bitsOut != 8 && bitsOut != 16)))
        return false;
    const int in = RateIndex(rateIn);
    const int out = RateIndex(rateOut);
    if (in < 0 || out < 0)
        return false;
    m_step = RateStep(in, out);
    return true;
}

ULONGLONG CFrameResampler::YieldCount(ULONGLONG frames) const
{
    if (m_copy)
        return frames;
    return (frames * 1000000ull + m_step - 1) / m_step;
}

void CFrameResampler::ConvertFrame(const BYTE* src, BYTE* dst) const
{
    const int bytesIn = m_bin / 8;
    auto convert = [this](int v) -> int {
        if (m_bin == 8) {
            if (m_bout == 8)
                return v;
            if (m_bout == 16)
                return (v - 128) * 256;
            return (v - 128) * 16;
        }
        if (m_bout == 8)
            return (v / 256 + 128) & 0xFF;
        if (m_bout == 16)
            return v;
        return v / 16;
    };
    auto store = [this](BYTE* p, int v) {
        if (m_bout == 8)
            p[0] = static_cast<BYTE>(v);
        else
            PutLE16(p, static_cast<WORD>(static_cast<SHORT>(v)));
    };
    const int outBytes = m_bout == 8 ? 1 : 2;
    if (m_cout == 1) {
        int v = ReadSample(src, m_bin);
        if (m_cin == 2)
            v = (v + ReadSample(src + bytesIn, m_bin)) / 2;
        store(dst, convert(v));
    } else if (m_cin == 1) {
        const int v = convert(ReadSample(src, m_bin));
        store(dst, v);
        store(dst + outBytes, v);
    } else {
        store(dst, convert(ReadSample(src, m_bin)));
        store(dst + outBytes, convert(ReadSample(src + bytesIn, m_bin)));
    }
}

std::size_t CFrameResampler::Run(const BYTE* src, std::size_t frames, BYTE* dst, std::size_t maxOut)
{
    const LONGLONG n = static_cast<LONGLONG>(frames);
    if (m_copy) {
        const std::size_t count =
            m_position >= n ? 0 : std::min(static_cast<std::size_t>(n - m_position), maxOut);
        if (count != 0)
            std::memcpy(dst, src + static_cast<std::size_t>(m_position) * m_inFrame, count * m_inFrame);
        m_position += static_cast<LONGLONG>(count);
        return count;
    }
    std::size_t produced = 0;
    while (m_position < n && produced < maxOut) {
        ConvertFrame(src + static_cast<std::size_t>(m_position) * m_inFrame, dst + produced * m_outFrame);
        ++produced;
        const ULONGLONG sum = static_cast<ULONGLONG>(m_fraction) + m_step;
        m_position += static_cast<LONGLONG>(sum / 1000000u);
        m_fraction = static_cast<DWORD>(sum % 1000000u);
    }
    return produced;
}

void CFrameResampler::EndBlock(std::size_t frames)
{
    const LONGLONG n = static_cast<LONGLONG>(frames);
    m_position = m_position >= n ? m_position - n : 0;
}

}  // namespace qoraudio

namespace {

enum class WavCheck { Ok, BadBits, NotWav, NotPcm };

struct WavInput {
    WORD tag = 0;
    WORD channels = 0;
    DWORD rate = 0;
    WORD bits = 0;
    const BYTE* data = nullptr;
    DWORD dataSize = 0;
};

// The PCM WAV input as the converter reads it: the format at its fixed
// offsets, the data chunk right after "fmt "; a file whose data chunk does
// not follow "fmt " directly has its chunks walked to find it. The data size
// is cut to the bytes present.
WavCheck ParseWav(const BYTE* bytes, std::size_t size, WavInput& input)
{
    if (size < 36)
        return WavCheck::NotWav;
    input.bits = GetLE16(bytes + 34);
    if (input.bits != 8 && input.bits != 16)
        return WavCheck::BadBits;
    if (!TagAt(bytes, "RIFF") || !TagAt(bytes + 8, "WAVE") || !TagAt(bytes + 12, "fmt "))
        return WavCheck::NotWav;
    input.tag = GetLE16(bytes + 20);
    if (input.tag != WAVE_FORMAT_PCM)
        return WavCheck::NotPcm;
    input.channels = GetLE16(bytes + 22);
    input.rate = GetLE32(bytes + 24);
    const DWORD fmtSize = GetLE32(bytes + 16);
    std::size_t at = 0;
    bool fixed = false;
    if (fmtSize == 16) {
        at = 36;
        fixed = true;
    } else if (fmtSize == 18 && size >= 38) {
        at = 38 + static_cast<std::size_t>(GetLE16(bytes + 36));
        fixed = true;
    }
    if (!fixed || at + 8 > size || !TagAt(bytes + at, "data")) {
        at = 20 + static_cast<std::size_t>(fmtSize) + (fmtSize & 1);
        for (;;) {
            if (at + 8 > size)
                return WavCheck::NotWav;
            if (TagAt(bytes + at, "data"))
                break;
            const ULONGLONG chunk = GetLE32(bytes + at + 4);
            at += 8 + static_cast<std::size_t>(chunk + (chunk & 1));
        }
    }
    const std::size_t present = size - (at + 8);
    input.dataSize = static_cast<DWORD>(std::min<ULONGLONG>(GetLE32(bytes + at + 4), present));
    input.data = bytes + at + 8;
    return WavCheck::Ok;
}

}  // namespace

BOOL CWav2Wav::Fail(const wchar_t* text)
{
    m_error = text;
    return FALSE;
}

void CWav2Wav::GetLastError(wchar_t* buffer, int size) const
{
    if (buffer == nullptr || size <= 0)
        return;
    buffer[0] = 0;
    if (!m_error.IsEmpty() && size > 2) {
        const int count = std::min(m_error.GetLength(), size - 2);
        std::wmemcpy(buffer, m_error.GetString(), static_cast<std::size_t>(count));
        buffer[count] = 0;
    }
    buffer[size - 1] = 0;
}

BOOL CWav2Wav::Convert(const wchar_t* srcWav, const wchar_t* dstWav, WORD bitsPerSample, WORD channels,
                       DWORD samplesPerSec)
{
    m_error.Empty();
    if (!srcWav || !*srcWav || !dstWav || !*dstWav)
        return Fail(L"One of wav paths is empty!");
    if (bitsPerSample != 8 && bitsPerSample != 16)
        return Fail(L"Only 8 or 16 bits per sample WAVs are supported!");
    if (channels != 1 && channels != 2)
        return Fail(L"Only 1 or 2 channels WAVs are supported!");
    if (RateIndex(samplesPerSec) < 0)
        return Fail(L"Target WAV sample rate is not supported!");
    CAudioInputFile in;
    if (!in.Open(srcWav))
        return Fail(L"Wav input file cannot be opened!");
    CAudioOutputFile out;
    if (!out.Create(dstWav))
        return Fail(L"Wav output file cannot be opened!");
    if (!in.Map())
        return out.Abandon(), Fail(L"Input file cannot be opened!");
    WavInput wav;
    switch (ParseWav(in.Data(), in.Size(), wav)) {
    case WavCheck::BadBits:
        return out.Abandon(), Fail(L"Input file is not 8 bit or 16 bit!");
    case WavCheck::NotWav:
        return out.Abandon(), Fail(L"Input file is not a .wav!");
    case WavCheck::NotPcm:
        return out.Abandon(), Fail(L"Input file is not an uncompressed PCM .wav!");
    case WavCheck::Ok:
        break;
    }
    CFrameResampler resampler;
    const bool supported = resampler.Setup(wav.channels, wav.bits, wav.rate, channels, bitsPerSample, samplesPerSec);
    // Frames are counted from the channels and bits, never from the header's
    // block align, so a lying header cannot make the converter read past
    // the data.
    const ULONGLONG frames = supported ? wav.dataSize / resampler.InputFrameBytes() : 0;
    const ULONGLONG outFrames = supported ? OutputFrameCount(frames, wav.rate, samplesPerSec) : 0;
    const ULONGLONG dataBytes = outFrames * resampler.OutputFrameBytes();
    if (dataBytes + 44 > 0xFFFFFFFFull)
        return out.Abandon(), Fail(L"Output file cannot be created!");
    BYTE header[46];
    const DWORD headerLength = BuildWavHeaderBytes(header, WAVE_FORMAT_PCM, channels, samplesPerSec, bitsPerSample,
                                                   static_cast<DWORD>(dataBytes), static_cast<DWORD>(dataBytes + 36));
    if (!out.Write(header, headerLength))
        return out.Abandon(), Fail(L"Output file cannot be created!");
    if (!supported)
        return out.Abandon(), Fail(L"Not supported input file!");

    const ULONGLONG yield = resampler.YieldCount(frames);
    const std::size_t frameOut = resampler.OutputFrameBytes();
    constexpr std::size_t kChunkFrames = 8192;
    std::vector<BYTE> chunk(kChunkFrames * frameOut);
    // The resampler yields into chunks; it stops by itself at the end of the
    // source, and never goes beyond the frames the header announced.
    ULONGLONG done = 0;
    while (done < outFrames) {
        const std::size_t want = static_cast<std::size_t>(std::min<ULONGLONG>(kChunkFrames, outFrames - done));
        const std::size_t got = resampler.Run(wav.data, static_cast<std::size_t>(frames), chunk.data(), want);
        if (got == 0)
            break;
        if (done + got == outFrames && yield != outFrames)
            std::memset(chunk.data() + (got - 1) * frameOut, bitsPerSample == 8 ? 128 : 0, frameOut);
        if (!out.Write(chunk.data(), got * frameOut))
            return out.Abandon(), Fail(L"Output file cannot be created!");
        done += got;
    }
    if (!out.Finish())
        return out.Abandon(), Fail(L"Output file cannot be created!");
    return TRUE;
}

BOOL CWav2Wav::ConvertVoxToWav(const wchar_t* srcVox, const wchar_t* dstWav, DWORD voxSamplesPerSec,
                               WORD bitsPerSample, WORD channels, DWORD wavSamplesPerSec)
{
    m_error.Empty();
    if (RateIndex(voxSamplesPerSec) < 0)
        return Fail(L"Target VOX sample rate is not supported!");
    if (bitsPerSample != 8 && bitsPerSample != 16)
        return Fail(L"Only 8 or 16 bits per sample WAVs are supported!");
    if (channels != 1 && channels != 2)
        return Fail(L"Only 1 or 2 channels WAVs are supported!");
    if (RateIndex(wavSamplesPerSec) < 0)
        return Fail(L"Target WAV sample rate is not supported!");
    if (!srcVox || !*srcVox || !dstWav || !*dstWav)
        return Fail(L"Vox path or Wav path is empty!");
    CAudioInputFile in;
    if (!in.Open(srcVox))
        return Fail(L"Vox file cannot be opened!");
    CAudioOutputFile out;
    if (!out.Create(dstWav))
        return Fail(L"Wav file cannot be created!");
    if (!in.Map())
        return out.Abandon(), Fail(L"Vox file cannot be opened!");
    const ULONGLONG samples = 2ull * in.Size();
    const WORD sampleBytes = bitsPerSample / 8;
    const ULONGLONG outFrames = OutputFrameCount(samples, voxSamplesPerSec, wavSamplesPerSec);
    const ULONGLONG dataBytes = outFrames * channels * sampleBytes;
    if (dataBytes + 44 > 0xFFFFFFFFull)
        return out.Abandon(), Fail(L"Cannot write to the wav file!");
    BYTE header[46];
    const DWORD headerLength = BuildWavHeaderBytes(header, WAVE_FORMAT_PCM, channels, wavSamplesPerSec, bitsPerSample,
                                                   static_cast<DWORD>(dataBytes), static_cast<DWORD>(dataBytes + 36));
    if (!out.Write(header, headerLength))
        return out.Abandon(), Fail(L"Cannot write to the wav file!");

    std::vector<BYTE> decoded;
    try {
        decoded.resize(static_cast<std::size_t>(samples * sampleBytes));
    } catch (const std::bad_alloc&) {
        return out.Abandon(), Fail(L"Cannot create wav file!");
    }
    CVoxAdpcmState codec;
    const BYTE* vox = in.Data();
    for (std::size_t i = 0; i < in.Size(); ++i) {
        const SHORT first = codec.Decode(static_cast<BYTE>(vox[i] >> 4));
        const SHORT second = codec.Decode(static_cast<BYTE>(vox[i] & 0x0F));
        if (bitsPerSample == 16) {
            PutLE16(&decoded[4 * i], static_cast<WORD>(static_cast<SHORT>(first * 16)));
            PutLE16(&decoded[4 * i + 2], static_cast<WORD>(static_cast<SHORT>(second * 16)));
        } else {
            decoded[2 * i] = static_cast<BYTE>(first / 16 + 128);
            decoded[2 * i + 1] = static_cast<BYTE>(second / 16 + 128);
        }
    }
    CFrameResampler resampler;
    if (!resampler.Setup(1, bitsPerSample, voxSamplesPerSec, channels, bitsPerSample, wavSamplesPerSec))
        return out.Abandon(), Fail(L"Not supported conversion!");
    const std::size_t frameOut = resampler.OutputFrameBytes();
    std::vector<BYTE> chunk(8192 * frameOut);
    ULONGLONG done = 0;
    while (done < outFrames) {
        const std::size_t want = static_cast<std::size_t>(std::min<ULONGLONG>(8192, outFrames - done));
        const std::size_t got = resampler.Run(decoded.data(), static_cast<std::size_t>(samples), chunk.data(), want);
        if (got == 0)
            break;
        if (!out.Write(chunk.data(), got * frameOut))
            return out.Abandon(), Fail(L"Cannot write to the wav file!");
        done += got;
    }
    // The header announced outFrames; a shorter yield is padded with silence.
    if (done < outFrames) {
        std::vector<BYTE> silence(static_cast<std::size_t>((outFrames - done) * frameOut), bitsPerSample == 8 ? 128 : 0);
        if (!out.Write(silence.data(), silence.size()))
            return out.Abandon(), Fail(L"Cannot write to the wav file!");
    }
    if (!out.Finish())
        return out.Abandon(), Fail(L"Cannot write to the wav file!");
    return TRUE;
}

BOOL CWav2Wav::ConvertWavToVox(const wchar_t* srcWav, const wchar_t* dstVox, DWORD voxSamplesPerSec)
{
    m_error.Empty();
    if (!srcWav || !*srcWav || !dstVox || !*dstVox)
        return Fail(L"Vox path or Wav path is empty!");
    CAudioInputFile in;
    if (!in.Open(srcWav))
        return Fail(L"Wav file cannot be opened!");
    CAudioOutputFile out;
    if (!out.Create(dstVox))
        return Fail(L"Vox file cannot be created!");
    if (!in.Map())
        return out.Abandon(), Fail(L"Input file cannot be opened!");
    WavInput wav;
    switch (ParseWav(in.Data(), in.Size(), wav)) {
    case WavCheck::BadBits:
        return out.Abandon(), Fail(L"Wav file is not 8 bit or 16 bit!");
    case WavCheck::NotWav:
        return out.Abandon(), Fail(L"File is not a .wav!");
    case WavCheck::NotPcm:
        return out.Abandon(), Fail(L"File is not an uncompressed PCM .wav!");
    case WavCheck::Ok:
        break;
    }
    if (RateIndex(wav.rate) < 0)
        return out.Abandon(), Fail(L"Wav sample rate not supported!");
    if (voxSamplesPerSec != 6000 && voxSamplesPerSec != 8000)
        return out.Abandon(), Fail(L"VOX supports only 6000 and 8000 Hz!");
    CFrameResampler resampler;
    if (!resampler.Setup(wav.channels, wav.bits, wav.rate, 1, 12, voxSamplesPerSec))
        return out.Abandon(), Fail(L"Not supported input file!");
    const ULONGLONG frames = wav.dataSize / resampler.InputFrameBytes();
    const ULONGLONG yield = resampler.YieldCount(frames);
    std::vector<BYTE> samples;
    try {
        samples.resize(static_cast<std::size_t>(yield * 2));
    } catch (const std::bad_alloc&) {
        return out.Abandon(), Fail(L"Cannot create vox file!");
    }
    const std::size_t got =
        yield == 0 ? 0 : resampler.Run(wav.data, static_cast<std::size_t>(frames), samples.data(), yield);
    // An odd last sample is dropped.
    const std::size_t bytes = got / 2;
    std::vector<BYTE> vox(bytes);
    CVoxAdpcmState codec;
    for (std::size_t i = 0; i < bytes; ++i) {
        const BYTE high = codec.Encode(static_cast<SHORT>(GetLE16(&samples[4 * i])));
        const BYTE low = codec.Encode(static_cast<SHORT>(GetLE16(&samples[4 * i + 2])));
        vox[i] = static_cast<BYTE>((high << 4) | low);
    }
    if ((bytes != 0 && !out.Write(vox.data(), bytes)) || !out.Finish())
        return out.Abandon(), Fail(L"Cannot create vox file!");
    return TRUE;
}
