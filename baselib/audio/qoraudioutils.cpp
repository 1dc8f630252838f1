#include "baselib/audio/qoraudioutils.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "baselib/audio/qorwavheader.h"
#include "baselib/audio/soxconvert.h"
#include "baselib/audio/wav2wav.h"
#include "baselib/buffers/fileaccess.h"
#include "platform/knownfolders.h"
#include "platform/paths.h"
#include "platform/textconv.h"

namespace {

std::mutex g_soxFolderLock;
CString g_soxFolder;

CString ConverterError(const CWav2Wav& converter)
{
    wchar_t text[261];
    converter.GetLastError(text, 261);
    return CString(text);
}

// The file name without folder and extension.
CString FileStem(const CString& path)
{
    const std::wstring& s = path.GetStdString();
    const std::size_t slash = s.find_last_of(L"/\\");
    std::wstring name = slash == std::wstring::npos ? s : s.substr(slash + 1);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return CString(name);
}

}  // namespace

CString CreateUniqueAudioTempFile(const CString& folder, const CString& stem, const CString& suffix)
{
    auto native = platform::ToNativePath(folder.GetStdString());
    if (!native || native->empty())
        return CString();
    std::string pattern = platform::WideToUtf8(*native);
    if (pattern.back() != '/')
        pattern += '/';
    pattern += platform::WideToUtf8(stem.GetStdString()) + ".XXXXXX" + platform::WideToUtf8(suffix.GetStdString());
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(platform::WideToUtf8(suffix.GetStdString()).size()));
    if (fd < 0)
        return CString();
    ::close(fd);
    return CString(platform::Utf8ToWide(pattern));
}

void CQorAudioUtils::SetSOXFolder(const CString& folder)
{
    std::lock_guard<std::mutex> lock(g_soxFolderLock);
    g_soxFolder = folder;
}

CString CQorAudioUtils::GetSOXFolder()
{
    std::lock_guard<std::mutex> lock(g_soxFolderLock);
    return g_soxFolder;
}

WORD CQorAudioUtils::GetBitsPerSample(CSOXConvertEncoding encoding)
{
    switch (encoding) {
    case SOX_ENCODING_PCM8:
        return 8;
    case SOX_ENCODING_PCM16:
        return 16;
    default:
        return 0xFFFF;
    }
}

bool CQorAudioUtils::GetEncodingFormat(CSOXConvertEncoding encoding, WORD channels, DWORD rate, PCMWAVEFORMAT& format)
{
    static constexpr WORD tags[] = {WAVE_FORMAT_PCM, WAVE_FORMAT_PCM, WAVE_FORMAT_ALAW, WAVE_FORMAT_MULAW};
    static constexpr WORD bits[] = {8, 16, 8, 8};
    const int index = static_cast<int>(encoding);
    if (index < 0 || index > 3)
        return false;
    format = PCMWAVEFORMAT{};
    format.wf.wFormatTag = tags[index];
    format.wf.nChannels = channels;
    format.wf.nSamplesPerSec = rate;
    format.wBitsPerSample = bits[index];
    return true;
}

BOOL CQorAudioUtils::Wav2WavConvert(const wchar_t* src, const wchar_t* dst, CSOXConvertEncoding encoding,
                                    WORD channels, DWORD rate, CString& error)
{
    error.Empty();
    PCMWAVEFORMAT format;
    if (GetEncodingFormat(encoding, channels, rate, format)) {
        CSOXConvert sox(GetSOXFolder());
        if (sox.WAV2WAV(src ? src : L"", dst ? dst : L"", format))
            return TRUE;
    }
    const WORD bits = GetBitsPerSample(encoding);
    if (bits == 0xFFFF) {
        error = L"Invalid format!!!";
        return FALSE;
    }
    CWav2Wav converter;
    if (converter.Convert(src, dst, bits, channels, rate))
        return TRUE;
    error = ConverterError(converter);
    return FALSE;
}

BOOL CQorAudioUtils::Vox2WavConvert(const wchar_t* src, const wchar_t* dst, DWORD voxRate,
                                    CSOXConvertEncoding encoding, WORD channels, DWORD wavRate, CString& error)
{
    error.Empty();
    PCMWAVEFORMAT format;
    if (voxRate == 8000 && GetEncodingFormat(encoding, channels, wavRate, format)) {
        CSOXConvert sox(GetSOXFolder());
        if (sox.VOX2WAV(src ? src : L"", dst ? dst : L"", format))
            return TRUE;
        error = sox.GetConvertError();
    }
    const WORD bits = GetBitsPerSample(encoding);
    if (bits == 0xFFFF) {
        error = L"Invalid format!!!";
        return FALSE;
    }
    CWav2Wav converter;
    if (converter.ConvertVoxToWav(src, dst, voxRate, bits, channels, wavRate))
        return TRUE;
    error = ConverterError(converter);
    return FALSE;
}

BOOL CQorAudioUtils::Wav2VoxConvert(const wchar_t* src, const wchar_t* dst, DWORD voxRate, CString& error)
{
    error.Empty();
    if (voxRate == 8000) {
        CSOXConvert sox(GetSOXFolder());
        if (sox.WAV2VOX(src ? src : L"", dst ? dst : L""))
            return TRUE;
    }
    CWav2Wav converter;
    if (converter.ConvertWavToVox(src, dst, voxRate))
        return TRUE;
    error = ConverterError(converter);
    return FALSE;
}

BOOL CQorAudioUtils::Vox2VoxConvert(const wchar_t* src, const wchar_t* dst, DWORD srcVoxRate, DWORD dstVoxRate,
                                    CString& error)
{
    error.Empty();
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length > MAX_PATH) {
        error = L"Cannot get temp path!";
        return FALSE;
    }
    // A private, unpredictable name: the temporary folder is shared.
    const CString temp = CreateUniqueAudioTempFile(folder, FileStem(src ? src : L""), L".wav");
    if (temp.IsEmpty()) {
        error = L"Cannot get temp path!";
        return FALSE;
    }
    CWav2Wav converter;
    const BOOL ok = converter.ConvertVoxToWav(src, temp, srcVoxRate, 8, 1, dstVoxRate) &&
                    converter.ConvertWavToVox(temp, dst, dstVoxRate);
    CFileAccess::RemoveFile(temp);
    if (ok)
        return TRUE;
    error = ConverterError(converter);
    return FALSE;
}
