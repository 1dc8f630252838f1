#pragma once
// CQorAudioUtils: the conversion facade the rest of the system calls. sox is
// tried first and the suite's own converter (CWav2Wav) second; a function
// returns nonzero as soon as one way succeeded. The error text is emptied at
// the start of every call.
#include "platform/cstring.h"
#include "platform/wintypes.h"

struct PCMWAVEFORMAT;

enum CSOXConvertEncoding : int {
    SOX_ENCODING_PCM8 = 0,
    SOX_ENCODING_PCM16 = 1,
    SOX_ENCODING_ALAW = 2,
    SOX_ENCODING_ULAW = 3,
};

class CQorAudioUtils
{
public:
    // 8 for PCM8, 16 for PCM16, 0xFFFF for anything else.
    static WORD GetBitsPerSample(CSOXConvertEncoding encoding);
    // The descriptor of an encoding at the given channels and rate (average
    // bytes and block align 0); false for an unknown encoding.
    static bool GetEncodingFormat(CSOXConvertEncoding encoding, WORD channels, DWORD rate, PCMWAVEFORMAT& format);

    // Own converter only: VOX to an 8-bit WAV at the target rate in a
    // private temporary file, then to VOX.
    static BOOL Vox2VoxConvert(const wchar_t* src, const wchar_t* dst, DWORD srcVoxRate, DWORD dstVoxRate,
                               CString& error);
    static BOOL Vox2WavConvert(const wchar_t* src, const wchar_t* dst, DWORD voxRate, CSOXConvertEncoding encoding,
                               WORD channels, DWORD wavRate, CString& error);
    static BOOL Wav2VoxConvert(const wchar_t* src, const wchar_t* dst, DWORD voxRate, CString& error);
    static BOOL Wav2WavConvert(const wchar_t* src, const wchar_t* dst, CSOXConvertEncoding encoding, WORD channels,
                               DWORD rate, CString& error);

    // Where sox is looked for by the facade (empty: the default places).
    // Tests and installations with sox elsewhere set it.
    static void SetSOXFolder(const CString& folder);
    static CString GetSOXFolder();
};

// A new empty file, owner-only, in `folder` (a trailing separator allowed)
// named stem + "." + six random characters + suffix. Empty on failure.
CString CreateUniqueAudioTempFile(const CString& folder, const CString& stem, const CString& suffix);
