#pragma once
// The recording vocabulary of the suite: recording types and sample formats
// with their display texts and Windows wave-format tags, the fixed 8 kHz
// mono format descriptors that converters and the tone detector pass around,
// the WAV header the system writes and reads (CQorWavHeader), the repair of
// a raw recording whose header space was never filled in, and the merge of
// two mono recordings into one stereo WAV file.
//
// WAV header layout (little-endian): "RIFF", size, "WAVE", "fmt ", fmt size
// (16 for PCM, 18 otherwise), the 16 format bytes, cbSize (2 bytes, only for
// tags other than PCM), "data", data size: 44 bytes for PCM, 46 otherwise.
#include "platform/cstring.h"
#include "platform/wintypes.h"

// Windows wave-format tags used by the suite.
inline constexpr WORD WAVE_FORMAT_PCM = 1;
inline constexpr WORD WAVE_FORMAT_ADPCM = 2;
inline constexpr WORD WAVE_FORMAT_ALAW = 6;
inline constexpr WORD WAVE_FORMAT_MULAW = 7;
inline constexpr WORD WAVE_FORMAT_OKI_ADPCM = 23;

#pragma pack(push, 1)
// The Windows format records, byte for byte (14, 16 and 18 bytes).
struct WAVEFORMAT {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
};
struct PCMWAVEFORMAT {
    WAVEFORMAT wf;
    WORD wBitsPerSample;
};
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

// The header record; cbSize is always held here, but is written to a file
// only for tags other than PCM.
struct WAV_PCM_FMT_HEADER {
    char riffId[4];
    DWORD riffSize;
    char waveId[4];
    char fmtId[4];
    DWORD fmtSize;
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
    char dataId[4];
    DWORD dataSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMAT) == 14 && sizeof(PCMWAVEFORMAT) == 16 && sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAV_PCM_FMT_HEADER) == 46);

enum RECORDING_TYPE : int {
    RECORDING_TYPE_SINGLE = 0,
    RECORDING_TYPE_DUAL = 1,
};

enum RECORDING_FORMAT : int {
    RECORDING_FORMAT_VOX = 0,
    RECORDING_FORMAT_PCM8 = 1,
    RECORDING_FORMAT_PCM16 = 2,
    RECORDING_FORMAT_ALAW = 3,
    RECORDING_FORMAT_ULAW = 4,
};

enum WAV_HEADER_RESULT : int {
    WAV_HEADER_OK = 0,
    WAV_HEADER_IO_ERROR = 1,
    WAV_HEADER_EXISTS = 2,
    WAV_HEADER_INVALID = 3,
};

// Display texts; any other value gives the library's empty string.
const CString& GetRecordingTypeString(RECORDING_TYPE type);
const CString& GetRecordingFormatString(RECORDING_FORMAT format);
// The Windows tag of a format; 0xFFFF for an unknown one.
WORD GetWindowsWavFormat(RECORDING_FORMAT format);
// 1 -> PCM8 (the bit depth is not looked at), 6 -> ALAW, 7 -> ULAW, 23 -> VOX;
// anything else -> (RECORDING_FORMAT)-1.
RECORDING_FORMAT GetQorRecFormat(WORD formatTag);

const PCMWAVEFORMAT& GetVOX_8000();
const PCMWAVEFORMAT& GetWAV_PCM16_8000_MONO();
const PCMWAVEFORMAT& GetWAV_PCM8_8000_MONO();
const PCMWAVEFORMAT& GetWAV_ALAW_8000_MONO();
const PCMWAVEFORMAT& GetWAV_ULAW_8000_MONO();

// "{{tag,channels,rate,x,x},bits}".
CString PCMWAVEFORMAT2String(const PCMWAVEFORMAT& format);

// Writes the header of the layout above into `out` (room for 46 bytes) and
// returns its length (44 for tag 1, 46 otherwise). Average bytes and block
// align are worked out from channels, rate and bits.
DWORD BuildWavHeaderBytes(BYTE* out, WORD formatTag, WORD channels, DWORD samplesPerSec, WORD bitsPerSample,
                          DWORD dataSize, DWORD riffSize);

class CQorWavHeader
{
public:
    CQorWavHeader();
    CQorWavHeader(const CQorWavHeader&) = default;
    CQorWavHeader& operator=(const CQorWavHeader&) = default;
    ~CQorWavHeader() = default;

    // Reads up to the first 1024 bytes of the file and searches them.
    WAV_HEADER_RESULT InitWavHeader(const CString& path);
    // Searches "RIFF", "WAVE", "fmt " and "data" in that order; chunks in
    // between are stepped over. Reads nothing outside the bytes given.
    WAV_HEADER_RESULT InitWavHeader(const BYTE* data, DWORD length);

    const WAV_PCM_FMT_HEADER& GetFMTHeader() const { return m_header; }
    DWORD GetDataSize() const { return m_header.dataSize; }
    DWORD GetDataOffset() const { return m_dataOffset; }
    // The header's format as a descriptor.
    PCMWAVEFORMAT GetPCMWaveFormat() const;

private:
    WAV_PCM_FMT_HEADER m_header;
    DWORD m_dataOffset;
};

// Fills in the header space at the start of a raw recording (the body of
// CUtils::EnsureWavHeader). WAV_HEADER_EXISTS when the file already has one.
WAV_HEADER_RESULT EnsureWavHeaderInFile(const wchar_t* path, DWORD samplesPerSec, WORD bitsPerSample, WORD channels,
                                        WORD formatTag);

// Writes a two-channel WAV from two raw mono recordings, the left one first
// (the body of CUtils::Simple2RAW2StereoWav). Nonzero on success; on failure
// `error` holds the reason and no output file is left.
BOOL MergeMonoToStereoWav(const wchar_t* leftPath, const wchar_t* rightPath, const wchar_t* wavPath,
                          DWORD samplesPerSec, WORD bitsPerSample, WORD formatTag, CString& error);
