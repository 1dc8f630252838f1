#pragma once
// CWav2Wav: the suite's own converter between uncompressed PCM WAV files and
// raw VOX files (Dialogic/OKI 4-bit ADPCM, no header), with no outside
// program: PCM to PCM with a change of bit depth (8/16), channels (1/2) and
// sample rate, VOX to PCM WAV and PCM WAV to VOX. Each conversion either
// completes or leaves no output file; the reason of a failure is kept as a
// text (GetLastError).
//
// The sample-rate conversion picks the source frame at or before the exact
// position (no interpolation), stepping in millionths of a source frame with
// integer arithmetic only. The building blocks (rate table, resampler, ADPCM
// codec) are shared with the MP3 conversions of the toolbox.
#include <cstddef>

#include "platform/cstring.h"
#include "platform/wintypes.h"

namespace qoraudio {

// The supported sample rates, in table order.
inline constexpr DWORD kSupportedRates[10] = {6000, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
// Index of a rate in the table; -1 when it is not supported.
int RateIndex(DWORD rate);
// floor(10^6 * source rate / target rate), by table index.
DWORD RateStep(int sourceIndex, int targetIndex);

// One direction of the Dialogic/OKI ADPCM codec; both start at index 0 and
// sample 0. Samples are 12-bit (-2048..2047).
struct CVoxAdpcmState {
    SHORT index = 0;
    SHORT last = 0;

    // Decodes one 4-bit code and returns the new 12-bit sample.
    SHORT Decode(BYTE code);
    // Encodes one 12-bit sample and moves the state as the decoder would.
    BYTE Encode(int sample);
};

// Converts frames between channel counts, bit depths and rates. Bits are 8
// (unsigned) or 16 (signed); a target of 12 bits gives 12-bit mono int16
// samples for the VOX encoder. The position carries from one call of Run to
// the next, so a stream may be fed in blocks.
class CFrameResampler
{
public:
    // false when the conversion is not possible: source channels other than
    // 1 or 2, bits other than 8 or 16, a rate not in the table (unless
    // nothing changes at all), a 12-bit target that is not mono.
    bool Setup(WORD channelsIn, WORD bitsIn, DWORD rateIn, WORD channelsOut, WORD bitsOut, DWORD rateOut);
    // True when frames are copied unchanged.
    bool IsCopy() const { return m_copy; }
    DWORD Step() const { return m_step; }
    std::size_t InputFrameBytes() const { return m_inFrame; }
    std::size_t OutputFrameBytes() const { return m_outFrame; }
    // Converts source frames [0, n) of this block, from where the previous
    // call stopped, into at most maxOut target frames at `dst`; returns how
    // many were written (0 once the block is used up). Call again with the
    // same block to go on.
    std::size_t Run(const BYTE* src, std::size_t frames, BYTE* dst, std::size_t maxOut);
    // Ends a block of n frames: what the position passed it by is carried
    // into the next block.
    void EndBlock(std::size_t frames);
    // How many frames the resampler yields for n source frames from a fresh
    // start (n for a copy): ceil(n * 10^6 / step).
    ULONGLONG YieldCount(ULONGLONG frames) const;

private:
    void ConvertFrame(const BYTE* src, BYTE* dst) const;

    WORD m_cin = 1, m_bin = 16, m_cout = 1, m_bout = 16;
    bool m_copy = true;
    DWORD m_step = 1000000;
    std::size_t m_inFrame = 2, m_outFrame = 2;
    LONGLONG m_position = 0;
    DWORD m_fraction = 0;
};

// ceil(frames * targetRate / sourceRate) with a 64-bit product.
ULONGLONG OutputFrameCount(ULONGLONG frames, DWORD sourceRate, DWORD targetRate);

}  // namespace qoraudio

class CWav2Wav
{
public:
    CWav2Wav() = default;
    CWav2Wav(const CWav2Wav&) = default;
    CWav2Wav& operator=(const CWav2Wav&) = default;
    ~CWav2Wav() = default;

    // PCM WAV to PCM WAV with the given target format. Nonzero on success.
    BOOL Convert(const wchar_t* srcWav, const wchar_t* dstWav, WORD bitsPerSample, WORD channels, DWORD samplesPerSec);
    // Raw VOX to PCM WAV.
    BOOL ConvertVoxToWav(const wchar_t* srcVox, const wchar_t* dstWav, DWORD voxSamplesPerSec, WORD bitsPerSample,
                         WORD channels, DWORD wavSamplesPerSec);
    // PCM WAV to raw VOX at 6000 or 8000 Hz.
    BOOL ConvertWavToVox(const wchar_t* srcWav, const wchar_t* dstVox, DWORD voxSamplesPerSec);

    // Copies at most size - 2 characters of the last error text and always
    // terminates at buffer[size - 1]; buffer[0] is 0 without a text.
    void GetLastError(wchar_t* buffer, int size) const;
    const CString& GetLastErrorText() const { return m_error; }

private:
    BOOL Fail(const wchar_t* text);

    CString m_error;
};
