#include "baselib/audio/dtmfdetector.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "baselib/audio/qoraudioutils.h"
#include "baselib/audio/soxconvert.h"
#include "baselib/buffers/fileaccess.h"
#include "platform/file.h"

namespace {

// Q15 coefficients: rows (T0..T3), columns (T4..T7), two other tones and
// eight check tones.
constexpr LONG kCoefficients[18] = {27860, 26745, 25529, 24216, 19747, 16384,  12773,  8967,   21319,
                                    29769, 32706, 32210, 31778, 31226, -1009, -12772, -22811, -30555};
constexpr char kKeypad[4][4] = {{'1', '2', '3', 'A'}, {'4', '5', '6', 'B'}, {'7', '8', '9', 'C'}, {'*', '0', '#', 'D'}};
constexpr LONG kEnergyGate = 33456;

LONG Wrap(long long v) { return static_cast<LONG>(static_cast<std::uint32_t>(static_cast<unsigned long long>(v))); }

// ((lo16(2v) * K + 0x4000) >> 15) + 2 * (hi16(2v) * K), in 32-bit arithmetic.
LONG MulQ15(LONG k, LONG v)
{
    const std::uint32_t doubled = static_cast<std::uint32_t>(v) << 1;
    const long long lo = static_cast<long long>(doubled & 0xFFFFu);
    const long long hi = static_cast<SHORT>(static_cast<std::uint16_t>(doubled >> 16));
    const LONG low = Wrap(lo * k + 0x4000) >> 15;
    return Wrap(static_cast<long long>(low) + 2 * Wrap(hi * k));
}

// Doublings that bring x (its complement when negative) to 2^30 or more.
int Norm(LONG x)
{
    if (x == -1)
        return 31;
    std::uint32_t v = static_cast<std::uint32_t>(x < 0 ? ~x : x);
    int n = 0;
    while (v < 0x40000000u) {
        v <<= 1;
        ++n;
    }
    return n;
}

}  // namespace

CGoertzelBlockDetector::CGoertzelBlockDetector() { std::memset(m_results, ' ', sizeof(m_results) - 1), m_results[64] = 0; }

char CGoertzelBlockDetector::JudgeBlock(const SHORT* block)
{
    ++m_blockCounter;
    m_ringIndex = 0;
    auto result = [this](char c) {
        m_results[m_ringIndex] = c;
        m_results[m_ringIndex + 1] = 0;
        return c;
    };
    LONG sum = 0;
    for (int i = 0; i < kFrameSize; ++i)
        sum = Wrap(static_cast<long long>(sum) + std::abs(static_cast<int>(block[i])));
    if (sum < kEnergyGate)
        return result(' ');

    int minNorm = 32;
    for (int i = 0; i < kFrameSize; ++i)
        if (block[i] != 0)
            minNorm = std::min(minNorm, Norm(block[i]));
    const int shift = minNorm - 16;
    for (int i = 0; i < kFrameSize; ++i) {
        const LONG x = block[i];
        const std::uint32_t shifted = shift >= 0 ? static_cast<std::uint32_t>(x) << shift
                                                 : static_cast<std::uint32_t>(x >> -shift);
        m_normalised[i] = static_cast<SHORT>(static_cast<std::uint16_t>(shifted));
    }

    LONG* T = m_energies;
    for (int f = 0; f < 18; ++f) {
        const LONG k = kCoefficients[f];
        LONG y1 = 0;
        LONG y2 = 0;
        for (int i = 0; i < kFrameSize; ++i) {
            const LONG t = Wrap(static_cast<long long>(MulQ15(k, y1)) - y2 + m_normalised[i]);
            y2 = y1;
            y1 = t;
        }
        const SHORT a = static_cast<SHORT>(y1 >> 10);
        const SHORT b = static_cast<SHORT>(y2 >> 10);
        const SHORT m = static_cast<SHORT>(MulQ15(k, a));
        T[f] = Wrap(static_cast<long long>(a) * a + static_cast<long long>(b) * b - static_cast<long long>(m) * b);
    }

    int row = 0;
    LONG best = std::max<LONG>(T[0], 0);
    for (int i = 1; i < 4; ++i)
        if (T[i] > best) {
            best = T[i];
            row = i;
        }
    int column = 4;
    best = std::max<LONG>(T[4], 0);
    for (int i = 5; i < 8; ++i)
        if (T[i] > best) {
            best = T[i];
            column = i;
        }
    const LONG R = T[row];
    const LONG C = T[column];
    long long total = 0;
    for (int i = 0; i < 10; ++i)
        total += T[i];
    LONG rest = Wrap(total - R - C) >> 3;
    if (rest == 0)
        rest = 1;
    if (R / rest < 6 || C / rest < 6 || R < (C >> 2) || C < (R >> 1) - (R >> 3))
        return result(' ');
    for (int i = 0; i < 18; ++i)
        if (T[i] == 0)
            T[i] = 1;
    for (int i = 10; i < 18; ++i)
        if (R / T[i] < 16 || C / T[i] < 16)
            return result(' ');
    for (int i = 0; i < 10; ++i) {
        if (T[i] == C || T[i] == R)
            continue;
        if (R / T[i] < 6)
            return result(' ');
        if (column == 4 ? C / T[i] < 2 : C / T[i] < 6)
            return result(' ');
    }
    return result(kKeypad[row][column - 4]);
}

C16bit8KhzDTMFDetector::C16bit8KhzDTMFDetector() : m_detector(new CGoertzelBlockDetector()) {}

C16bit8KhzDTMFDetector::~C16bit8KhzDTMFDetector() = default;

void C16bit8KhzDTMFDetector::Reset()
{
    m_detector.reset(new CGoertzelBlockDetector());
    m_frames.RemoveAll();
    m_blockCount = 0;
}

void C16bit8KhzDTMFDetector::KeepDetecting(const short* samples, int count)
{
    if (samples == nullptr)
        return;
    int used = 0;
    while (used < count) {
        const int take = std::min(count - used, CGoertzelBlockDetector::kFrameSize - m_blockCount);
        std::memcpy(m_block + m_blockCount, samples + used, static_cast<std::size_t>(take) * sizeof(SHORT));
        m_blockCount += take;
        used += take;
        if (m_blockCount == CGoertzelBlockDetector::kFrameSize) {
            const char digit = m_detector->JudgeBlock(m_block);
            if (digit != ' ')
                m_frames.Add(CGoertzelFrame(m_detector->GetBlockCounter(), digit));
            m_blockCount = 0;
        }
    }
}

void C16bit8KhzDTMFDetector::GetDTMFPositionArray(CDTMFPositionArray& positions) const
{
    positions.RemoveAll();
    constexpr int F = CGoertzelBlockDetector::kFrameSize;
    const INT_PTR count = m_frames.GetSize();
    INT_PTR i = 0;
    while (i < count) {
        const LONG first = m_frames[i].m_block;
        const char digit = m_frames[i].m_digit;
        LONG last = first;
        INT_PTR j = i + 1;
        while (j < count && m_frames[j].m_block <= last + 1) {
            last = m_frames[j].m_block;
            ++j;
        }
        const int start = std::max(0, (first - 1) * F);
        const int end = j < count ? (last + 2) * F : (last + 1) * F;
        positions.Add(CDTMFPosition(digit, start, end - start));
        i = j;
    }
}

CQorError GoertzelDetectDTMFIn16bit8KhzBuffer(const short* samples, int count, CDTMFPositionArray& positions)
{
    C16bit8KhzDTMFDetector detector;
    detector.KeepDetecting(samples, count);
    detector.GetDTMFPositionArray(positions);
    return CQorErrorOKClass();
}

namespace {

CQorError DetectFromOpenFile(const CFileAccess& file, CDTMFPositionArray& positions)
{
    LONGLONG position = 0;
    LONGLONG size = 0;
    CQorError error = file.GetFilePointer(position);
    if (error.IsFailed())
        return error;
    error = file.GetFileSize(size);
    if (error.IsFailed())
        return error;
    constexpr DWORD kPiece = 65536;
    std::vector<SHORT> piece(kPiece / 2);
    C16bit8KhzDTMFDetector detector;
    for (;;) {
        DWORD read = 0;
        error = file.Read(reinterpret_cast<BYTE*>(piece.data()), kPiece, read);
        if (error.IsFailed())
            return error;
        detector.KeepDetecting(piece.data(), static_cast<int>(read / 2));
        if (read < kPiece)
            break;
    }
    detector.GetDTMFPositionArray(positions);
    return CQorErrorOKClass();
}

constexpr UINT kReadFlags = CFile::modeRead | CFile::shareDenyWrite | CFile::modeNoTruncate | CFile::osSequentialScan;

}  // namespace

CQorError GoertzelDetectDTMFInFile(const CString& path, const PCMWAVEFORMAT& rawFormat, CDTMFPositionArray& positions)
{
    positions.RemoveAll();
    CQorWavHeader header;
    PCMWAVEFORMAT format = rawFormat;
    DWORD dataOffset = 0;
    bool wav = false;
    switch (header.InitWavHeader(path)) {
    case WAV_HEADER_OK:
    case WAV_HEADER_EXISTS:
        format = header.GetPCMWaveFormat();
        dataOffset = header.GetDataOffset();
        wav = true;
        break;
    case WAV_HEADER_INVALID:
        break;
    default:
        return CQorError(static_cast<LONG>(0x8007001E));
    }
    if (format.wf.wFormatTag == WAVE_FORMAT_PCM && format.wBitsPerSample == 16 && format.wf.nChannels == 1 &&
        format.wf.nSamplesPerSec == 8000) {
        CFileAccess file;
        CQorError error = file.Open(path, kReadFlags, COpenFileParams());
        if (error.IsFailed())
            return error;
        error = file.SetFilePointer(dataOffset, CQorFile::FileBegin, nullptr);
        if (error.IsFailed())
            return error;
        return DetectFromOpenFile(file, positions);
    }

    const std::wstring& text = path.GetStdString();
    const std::size_t slash = text.find_last_of(L"/\\");
    const CString folder(slash == std::wstring::npos ? std::wstring(L".") : text.substr(0, slash + 1));
    std::wstring stem = slash == std::wstring::npos ? text : text.substr(slash + 1);
    const std::size_t dot = stem.rfind(L'.');
    if (dot != std::wstring::npos)
        stem.erase(dot);
    const CString temp = CreateUniqueAudioTempFile(folder, CString(stem + L".goertzel.raw"), L".tmp");
    if (temp.IsEmpty())
        return CQorError(CString(L"Cannot create the temporary file of the tone detection"));
    CSOXConvert sox(CQorAudioUtils::GetSOXFolder());
    BOOL converted;
    if (wav)
        converted = sox.WAV2RAW(path, temp, GetWAV_PCM16_8000_MONO());
    else if (rawFormat.wf.wFormatTag == WAVE_FORMAT_OKI_ADPCM)
        converted = sox.VOX2RAW(path, temp, GetWAV_PCM16_8000_MONO());
    else
        converted = sox.RAW2RAW(path, rawFormat, temp, GetWAV_PCM16_8000_MONO());
    if (!converted) {
        CFileAccess::RemoveFile(temp);
        // An empty text would read as success.
        return CQorError(sox.GetConvertError().IsEmpty() ? CString(L"SOX conversion failed") : sox.GetConvertError());
    }
    CQorError result;
    {
        CFileAccess file;
        result = file.Open(temp, kReadFlags, COpenFileParams());
        if (result.IsSuccess())
            result = DetectFromOpenFile(file, positions);
    }
    CFileAccess::RemoveFile(temp);
    return result;
}
