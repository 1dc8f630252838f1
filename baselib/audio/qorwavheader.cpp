#include "baselib/audio/qorwavheader.h"

#include <algorithm>
#include <cstring>

#include "baselib/audio/lebytes.h"
#include "baselib/buffers/fileaccess.h"
#include "platform/file.h"

using namespace qoraudio;

namespace {

const CString g_empty;
const CString g_typeSingle(L"Single Channel");
const CString g_typeDual(L"Dual Channel");
const CString g_formatTexts[] = {
    CString(L"VOX (32 kbps)"),        CString(L"PCM 8bit (64 kbps)"),  CString(L"PCM 16bit (128 kbps)"),
    CString(L"ALAW 8bit (64 kbps)"), CString(L"ULAW 8bit (64 kbps)"),
};
constexpr WORD g_formatTags[] = {WAVE_FORMAT_OKI_ADPCM, WAVE_FORMAT_PCM, WAVE_FORMAT_PCM, WAVE_FORMAT_ALAW,
                                 WAVE_FORMAT_MULAW};

constexpr PCMWAVEFORMAT g_vox8000{{WAVE_FORMAT_OKI_ADPCM, 1, 8000, 8000, 1}, 8};
constexpr PCMWAVEFORMAT g_pcm16{{WAVE_FORMAT_PCM, 1, 8000, 16000, 2}, 16};
constexpr PCMWAVEFORMAT g_pcm8{{WAVE_FORMAT_PCM, 1, 8000, 8000, 1}, 8};
constexpr PCMWAVEFORMAT g_alaw{{WAVE_FORMAT_ALAW, 1, 8000, 8000, 1}, 8};
constexpr PCMWAVEFORMAT g_ulaw{{WAVE_FORMAT_MULAW, 1, 8000, 8000, 1}, 8};

constexpr UINT kReadHeaderFlags = CFile::modeRead | CFile::shareDenyWrite | CFile::modeNoTruncate | CFile::osSequentialScan;

// First position p >= from with p + 4 <= length holding `tag`; -1 when none.
long long FindTag(const BYTE* data, DWORD length, unsigned long long from, const char* tag)
{
    for (unsigned long long p = from; p + 4 <= length; ++p)
        if (TagAt(data + p, tag))
            return static_cast<long long>(p);
    return -1;
}

}  // namespace

const CString& GetRecordingTypeString(RECORDING_TYPE type)
{
    switch (type) {
    case RECORDING_TYPE_SINGLE:
        return g_typeSingle;
    case RECORDING_TYPE_DUAL:
        return g_typeDual;
    }
    return g_empty;
}

const CString& GetRecordingFormatString(RECORDING_FORMAT format)
{
    const int index = static_cast<int>(format);
    if (index < 0 || index > 4)
        return g_empty;
    return g_formatTexts[index];
}

WORD GetWindowsWavFormat(RECORDING_FORMAT format)
{
    const int index = static_cast<int>(format);
    if (index < 0 || index > 4)
        return 0xFFFF;
    return g_formatTags[index];
}

RECORDING_FORMAT GetQorRecFormat(WORD formatTag)
{
    switch (formatTag) {
    case WAVE_FORMAT_PCM:
        return RECORDING_FORMAT_PCM8;
    case WAVE_FORMAT_ALAW:
        return RECORDING_FORMAT_ALAW;
    case WAVE_FORMAT_MULAW:
        return RECORDING_FORMAT_ULAW;
    case WAVE_FORMAT_OKI_ADPCM:
        return RECORDING_FORMAT_VOX;
    default:
        return static_cast<RECORDING_FORMAT>(-1);
    }
}

const PCMWAVEFORMAT& GetVOX_8000() { return g_vox8000; }
const PCMWAVEFORMAT& GetWAV_PCM16_8000_MONO() { return g_pcm16; }
const PCMWAVEFORMAT& GetWAV_PCM8_8000_MONO() { return g_pcm8; }
const PCMWAVEFORMAT& GetWAV_ALAW_8000_MONO() { return g_alaw; }
const PCMWAVEFORMAT& GetWAV_ULAW_8000_MONO() { return g_ulaw; }

CString PCMWAVEFORMAT2String(const PCMWAVEFORMAT& format)
{
    CString text;
    text.Format(L"{{%d,%d,%d,x,x},%d}", static_cast<int>(format.wf.wFormatTag), static_cast<int>(format.wf.nChannels),
                static_cast<int>(format.wf.nSamplesPerSec), static_cast<int>(format.wBitsPerSample));
    return text;
}

DWORD BuildWavHeaderBytes(BYTE* out, WORD formatTag, WORD channels, DWORD samplesPerSec, WORD bitsPerSample,
                          DWORD dataSize, DWORD riffSize)
{
    const bool pcm = formatTag == WAVE_FORMAT_PCM;
    const DWORD blockAlign = static_cast<DWORD>(channels) * bitsPerSample / 8;
    std::memcpy(out, "RIFF", 4);
    PutLE32(out + 4, riffSize);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    PutLE32(out + 16, pcm ? 16 : 18);
    PutLE16(out + 20, formatTag);
    PutLE16(out + 22, channels);
    PutLE32(out + 24, samplesPerSec);
    PutLE32(out + 28, static_cast<DWORD>(static_cast<unsigned long long>(samplesPerSec) * blockAlign));
    PutLE16(out + 32, static_cast<WORD>(blockAlign));
    PutLE16(out + 34, bitsPerSample);
    DWORD at = 36;
    if (!pcm) {
        PutLE16(out + 36, 0);
        at = 38;
    }
    std::memcpy(out + at, "data", 4);
    PutLE32(out + at + 4, dataSize);
    return at + 8;
}

CQorWavHeader::CQorWavHeader() : m_dataOffset(0)
{
    std::memset(&m_header, 0, sizeof(m_header));
    std::memcpy(m_header.riffId, "RIFF", 4);
    std::memcpy(m_header.waveId, "WAVE", 4);
    std::memcpy(m_header.fmtId, "fmt ", 4);
    m_header.fmtSize = 16;
    m_header.wFormatTag = WAVE_FORMAT_PCM;
    std::memcpy(m_header.dataId, "data", 4);
}

PCMWAVEFORMAT CQorWavHeader::GetPCMWaveFormat() const
{
    PCMWAVEFORMAT format{};
    format.wf.wFormatTag = m_header.wFormatTag;
    format.wf.nChannels = m_header.nChannels;
    format.wf.nSamplesPerSec = m_header.nSamplesPerSec;
    format.wf.nAvgBytesPerSec = m_header.nAvgBytesPerSec;
    format.wf.nBlockAlign = m_header.nBlockAlign;
    format.wBitsPerSample = m_header.wBitsPerSample;
    return format;
}

WAV_HEADER_RESULT CQorWavHeader::InitWavHeader(const BYTE* data, DWORD length)
{
    m_dataOffset = 0;
    if (data == nullptr)
        return WAV_HEADER_INVALID;
    const long long riff = FindTag(data, length, 0, "RIFF");
    if (riff < 0 || static_cast<unsigned long long>(riff) + 8 > length)
        return WAV_HEADER_INVALID;
    m_header.riffSize = GetLE32(data + riff + 4);
    const long long wave = FindTag(data, length, static_cast<unsigned long long>(riff) + 8, "WAVE");
    if (wave < 0)
        return WAV_HEADER_INVALID;
    const long long fmt = FindTag(data, length, static_cast<unsigned long long>(wave) + 4, "fmt ");
    if (fmt < 0 || static_cast<unsigned long long>(fmt) + 24 > length)
        return WAV_HEADER_INVALID;
    const BYTE* f = data + fmt;
    const DWORD fmtSize = GetLE32(f + 4);
    unsigned long long next;
    if (fmtSize == 16) {
        next = static_cast<unsigned long long>(fmt) + 24;
    } else if (fmtSize == 18) {
        if (static_cast<unsigned long long>(fmt) + 26 > length)
            return WAV_HEADER_INVALID;
        m_header.cbSize = GetLE16(f + 24);
        next = static_cast<unsigned long long>(fmt) + (m_header.cbSize != 0 ? 26ull + m_header.cbSize : 24ull);
    } else {
        return WAV_HEADER_INVALID;
    }
    m_header.fmtSize = fmtSize;
    m_header.wFormatTag = GetLE16(f + 8);
    m_header.nChannels = GetLE16(f + 10);
    m_header.nSamplesPerSec = GetLE32(f + 12);
    m_header.nAvgBytesPerSec = GetLE32(f + 16);
    m_header.nBlockAlign = GetLE16(f + 20);
    m_header.wBitsPerSample = GetLE16(f + 22);
    const long long dataTag = FindTag(data, length, next, "data");
    if (dataTag < 0 || static_cast<unsigned long long>(dataTag) + 8 > length)
        return WAV_HEADER_INVALID;
    m_header.dataSize = GetLE32(data + dataTag + 4);
    m_dataOffset = static_cast<DWORD>(dataTag + 8);
    return WAV_HEADER_OK;
}

WAV_HEADER_RESULT CQorWavHeader::InitWavHeader(const CString& path)
{
    CFileAccess file;
    if (file.Open(path, kReadHeaderFlags, COpenFileParams()).IsFailed())
        return WAV_HEADER_IO_ERROR;
    BYTE bytes[1024];
    DWORD read = 0;
    if (file.Read(bytes, sizeof(bytes), read).IsFailed())
        return WAV_HEADER_IO_ERROR;
    return InitWavHeader(bytes, read);
}

WAV_HEADER_RESULT EnsureWavHeaderInFile(const wchar_t* path, DWORD samplesPerSec, WORD bitsPerSample, WORD channels,
                                        WORD formatTag)
{
    if ((bitsPerSample != 8 && bitsPerSample != 16) || (channels != 1 && channels != 2))
        return WAV_HEADER_INVALID;
    const CString filePath(path ? path : L"");
    CQorWavHeader existing;
    switch (existing.InitWavHeader(filePath)) {
    case WAV_HEADER_OK:
        return WAV_HEADER_EXISTS;
    case WAV_HEADER_INVALID:
        break;
    default:
        return WAV_HEADER_IO_ERROR;
    }
    CFileAccess file;
    if (file.Open(filePath, CFile::modeReadWrite | CFile::shareDenyWrite | CFile::modeNoTruncate | CFile::osSequentialScan,
                  COpenFileParams())
            .IsFailed())
        return WAV_HEADER_IO_ERROR;
    LONGLONG fileSize = 0;
    if (file.GetFileSize(fileSize).IsFailed())
        return WAV_HEADER_IO_ERROR;
    const LONGLONG headerLength = formatTag == WAVE_FORMAT_PCM ? 44 : 46;
    if (fileSize < headerLength || fileSize > 0xFFFFFFFFll)
        return WAV_HEADER_INVALID;
    const LONGLONG dataSize = fileSize - headerLength;
    const LONGLONG blockAlign = static_cast<LONGLONG>(channels) * bitsPerSample / 8;
    if (fileSize % blockAlign != 0 || dataSize % blockAlign != 0)
        return WAV_HEADER_INVALID;
    BYTE header[46];
    const DWORD length = BuildWavHeaderBytes(header, formatTag, channels, samplesPerSec, bitsPerSample,
                                             static_cast<DWORD>(dataSize), static_cast<DWORD>(fileSize - 8));
    if (file.SeekToBegin().IsFailed())
        return WAV_HEADER_IO_ERROR;
    DWORD written = 0;
    if (file.Write(header, length, &written).IsFailed() || written != length)
        return WAV_HEADER_IO_ERROR;
    return WAV_HEADER_OK;
}

BOOL MergeMonoToStereoWav(const wchar_t* leftPath, const wchar_t* rightPath, const wchar_t* wavPath,
                          DWORD samplesPerSec, WORD bitsPerSample, WORD formatTag, CString& error)
{
    error.Empty();
    if (samplesPerSec != 6000 && samplesPerSec != 8000) {
        error = L"Only 6000 or 8000 samples per second are supported!";
        return FALSE;
    }
    if (bitsPerSample != 8 && bitsPerSample != 16) {
        error = L"Only 8 or 16 bits per sample are supported!";
        return FALSE;
    }
    if (!leftPath || !*leftPath || !rightPath || !*rightPath || !wavPath || !*wavPath) {
        error = L"PCM path or Wav path is empty!";
        return FALSE;
    }
    constexpr UINT readFlags = CFile::modeRead | CFile::shareDenyWrite | CFile::osSequentialScan;
    CFileAccess left;
    if (left.Open(leftPath, readFlags, COpenFileParams()).IsFailed()) {
        error = L"PCM left file cannot be opened!";
        return FALSE;
    }
    CFileAccess right;
    if (right.Open(rightPath, readFlags, COpenFileParams()).IsFailed()) {
        error = L"PCM right file cannot be opened!";
        return FALSE;
    }
    CFileAccess out;
    if (out.Open(wavPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite | CFile::osSequentialScan,
                 COpenFileParams())
            .IsFailed()) {
        error = L"Wav file cannot be created!";
        return FALSE;
    }
    auto fail = [&](const wchar_t* text) {
        error = text;
        out.CloseFile(1);
        return FALSE;
    };
    LONGLONG leftSize = 0;
    LONGLONG rightSize = 0;
    if (left.GetFileSize(leftSize).IsFailed())
        return fail(L"Cannot read from the PCM left file!");
    if (right.GetFileSize(rightSize).IsFailed())
        return fail(L"Cannot read from the PCM right file!");
    const LONGLONG bytesPerSample = bitsPerSample / 8;
    const LONGLONG headerLength = formatTag == WAVE_FORMAT_PCM ? 44 : 46;
    const LONGLONG dataSize = 2 * bytesPerSample * (std::min(leftSize, rightSize) / bytesPerSample);
    if (dataSize + headerLength > 0xFFFFFFFFll)
        return fail(L"Cannot write to the wav file!");
    BYTE header[46];
    const DWORD length = BuildWavHeaderBytes(header, formatTag, 2, samplesPerSec, bitsPerSample,
                                             static_cast<DWORD>(dataSize),
                                             static_cast<DWORD>(dataSize + headerLength - 8));
    DWORD written = 0;
    if (out.Write(header, length, &written).IsFailed() || written != length)
        return fail(L"Cannot write to the wav file!");

    constexpr DWORD kBlock = 8192;
    std::unique_ptr<BYTE[]> l(new BYTE[kBlock]);
    std::unique_ptr<BYTE[]> r(new BYTE[kBlock]);
    std::unique_ptr<BYTE[]> frames(new BYTE[2 * kBlock]);
    for (;;) {
        DWORD readLeft = 0;
        DWORD readRight = 0;
        if (left.Read(l.get(), kBlock, readLeft).IsFailed())
            return fail(L"Cannot read from the PCM left file!");
        if (right.Read(r.get(), kBlock, readRight).IsFailed())
            return fail(L"Cannot read from the PCM right file!");
        const DWORD m = std::min(readLeft, readRight);
        DWORD produced = 0;
        if (bitsPerSample == 16) {
            for (DWORD i = 0; i + 1 < m; i += 2) {
                BYTE* frame = frames.get() + produced;
                frame[0] = l[i];
                frame[1] = l[i + 1];
                frame[2] = r[i];
                frame[3] = r[i + 1];
                produced += 4;
            }
        } else {
            for (DWORD i = 0; i < m; ++i) {
                frames[produced++] = l[i];
                frames[produced++] = r[i];
            }
        }
        if (produced != 0) {
            written = 0;
            if (out.Write(frames.get(), produced, &written).IsFailed() || written != produced)
                return fail(L"Cannot write to the wav file!");
        }
        if (m != kBlock)
            break;
    }
    if (out.CloseFile(0).IsFailed()) {
        error = L"Cannot write to the wav file!";
        CFileAccess::RemoveFile(wavPath);
        return FALSE;
    }
    return TRUE;
}
