#pragma once
// CQorAudioUtilsEx: conversions of recordings between MP3, uncompressed PCM
// WAV and VOX (Dialogic 4-bit ADPCM), file to file. MP3 is encoded by the
// LAME encoder's front end in this process and decoded by libmad; WAV and
// VOX go through the suite's own converter. Every function empties `error`
// first and returns FALSE with an English message on failure; files a
// conversion created are removed when it fails.
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CQorAudioUtilsEx
{
public:
    // MP3 channel modes.
    static constexpr WORD MP3_MODE_MONO = 1;
    static constexpr WORD MP3_MODE_STEREO = 2;
    static constexpr WORD MP3_MODE_DUAL = 3;
    static constexpr WORD MP3_MODE_JOINT = 4;

    static int MP32WavConvert(const wchar_t* src, const wchar_t* dst, WORD bitsPerSample, WORD channels,
                              DWORD samplesPerSec, CString& error);
    static int MP32VoxConvert(const wchar_t* src, const wchar_t* dst, DWORD voxSamplesPerSec, CString& error);
    static int Vox2MP3Convert(const wchar_t* src, const wchar_t* dst, DWORD voxSamplesPerSec, WORD bitRate,
                              WORD mode, CString& error);
    static int Wav2MP3Convert(const wchar_t* src, const wchar_t* dst, WORD bitRate, WORD mode, CString& error);
    static int MP32MP3Convert(const wchar_t* src, const wchar_t* dst, WORD bitRate, WORD mode, CString& error);
    // WAV to WAV with another sample format. The outside COM converter of the
    // original platform does not exist here: the suite's own PCM converter
    // does the work, and what it cannot convert fails with its reason.
    static int NAudio_Wav2WavConvert(const wchar_t* src, const wchar_t* dst, WORD bitsPerSample, WORD channels,
                                     DWORD samplesPerSec, CString& error);
};
