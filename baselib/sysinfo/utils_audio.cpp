// Recording durations and the conversions CUtils fronts for the recording
// storage and the capture engine.
#include <cwctype>

#include "baselib/audio/qoraudioutils.h"
#include "baselib/audio/qorwavefile.h"
#include "baselib/audio/qorwavheader.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/sysinfo/utils.h"

namespace {

bool HasExtension(const CString& path, const wchar_t* extension)
{
    const int dot = path.ReverseFind(L'.');
    return dot >= 0 && path.Mid(dot).CompareNoCase(extension) == 0;
}

}  // namespace

ULONGLONG CUtils::GetAudioFileDuration(const CString& path, int voxSampleRate)
{
    if (HasExtension(path, FILE_EXTENSION_WAV))
        return GetWaveDuration(path);
    if (HasExtension(path, FILE_EXTENSION_VOX))
        return GetVoxDuration(path, voxSampleRate);
    return QOR_NO_DURATION;
}

ULONGLONG CUtils::GetWaveDuration(const CString& path)
{
    CQorWaveFile file;
    if (FAILED(file.Open(path, nullptr, WAVEFILE_READ)))
        return QOR_NO_DURATION;
    const WAVEFORMATEX* format = file.GetFormat();
    if (format == nullptr)
        return QOR_NO_DURATION;
    const ULONGLONG perSecond =
        static_cast<ULONGLONG>(format->nChannels) * format->wBitsPerSample * format->nSamplesPerSec;
    // A header without channels, bits or rate has no playing time rather
    // than a division by zero.
    if (perSecond == 0)
        return QOR_NO_DURATION;
    return file.GetSize() * 8000 / perSecond;
}

ULONGLONG CUtils::GetVoxDuration(const CString& path, int sampleRate)
{
    if (sampleRate <= 0)
        return QOR_NO_DURATION;
    DWORD error = 0;
    const ULONGLONG size = GetFileSize(path, &error);
    if (size == QOR_NO_DURATION)
        return QOR_NO_DURATION;
    return size * 8000 / (static_cast<ULONGLONG>(sampleRate) * 4);
}

BOOL CUtils::SimpleVox2Wav(const wchar_t* voxPath, const wchar_t* wavPath, DWORD sampleRate, WORD bits, CString& error)
{
    return CQorAudioUtils::Vox2WavConvert(voxPath, wavPath, sampleRate,
                                          bits == 8 ? SOX_ENCODING_PCM8 : SOX_ENCODING_PCM16, 1, sampleRate, error);
}

BOOL CUtils::Simple2RAW2StereoWav(const wchar_t* leftPath, const wchar_t* rightPath, const wchar_t* wavPath,
                                  DWORD sampleRate, WORD bits, WORD format, CString& error)
{
    CString message;
    const BOOL ok = MergeMonoToStereoWav(leftPath, rightPath, wavPath, sampleRate, bits, format, message);
    if (!ok)
        error = message.Left(1023);
    return ok;
}

WAV_HEADER_RESULT CUtils::EnsureWavHeader(const wchar_t* path, DWORD sampleRate, WORD bits, WORD channels, WORD format)
{
    return EnsureWavHeaderInFile(path, sampleRate, bits, channels, format);
}
