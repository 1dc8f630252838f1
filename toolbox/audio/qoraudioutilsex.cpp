#include "toolbox/audio/qoraudioutilsex.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "baselib/audio/lebytes.h"
#include "baselib/audio/qoraudioutils.h"
#include "baselib/audio/qorwavheader.h"
#include "baselib/audio/wav2wav.h"
#include "baselib/audio/wavio.h"
#include "baselib/buffers/fileaccess.h"
#include "platform/knownfolders.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "toolbox/audio/mp3codec.h"

namespace {

constexpr int kMessageLength = 259;

int Fail(CString& error, const CString& text)
{
    error = text.GetLength() > kMessageLength ? text.Left(kMessageLength) : text;
    return FALSE;
}

bool Empty(const wchar_t* path) { return path == nullptr || *path == 0; }

CString ConverterError(const CWav2Wav& converter) { return converter.GetLastErrorText(); }

// A private temporary WAV named after the input: its name without folder,
// cut before the last dot (a name without a dot gives an empty stem).
CString TemporaryWav(const wchar_t* input, CString& error)
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length > MAX_PATH) {
        Fail(error, L"Cannot get temp path!");
        return CString();
    }
    std::wstring name(input ? input : L"");
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    const std::size_t dot = name.rfind(L'.');
    name = dot == std::wstring::npos ? std::wstring() : name.substr(0, dot);
    const CString temp = CreateUniqueAudioTempFile(folder, CString(name), L".wav");
    if (temp.IsEmpty())
        Fail(error, L"Cannot get temp path!");
    return temp;
}

std::string NativeArgument(const wchar_t* path)
{
    auto native = platform::ToNativePath(path ? path : L"");
    return platform::WideToUtf8(native ? *native : std::wstring(path ? path : L""));
}

int RunLame(const wchar_t* src, const wchar_t* dst, WORD bitRate, WORD mode, const wchar_t* kind, CString& error)
{
    error.Empty();
    CFileAccess::RemoveFile(dst ? dst : L"");
    std::vector<std::string> args;
    args.push_back("lameu");
    std::string modeOption = "-m";
    switch (mode) {
    case 1:
        modeOption += 'm';
        break;
    case 2:
        modeOption += 's';
        break;
    case 3:
        modeOption += 'd';
        break;
    case 4:
        modeOption += 'j';
        break;
    default:
        break;
    }
    args.push_back(modeOption);
    args.push_back("-b" + std::to_string(bitRate));
    args.push_back(NativeArgument(src));
    args.push_back(NativeArgument(dst));
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (qortoolbox::LameFrontEndMain(static_cast<int>(args.size()), argv.data()) == 0)
        return TRUE;
    CString text;
    text.Format(L"Lame error converting %s %s to mp3 %s with OutBitsPerSample = %d and OutChannels = %d.", kind,
                src ? src : L"", dst ? dst : L"", static_cast<int>(bitRate), static_cast<int>(mode));
    return Fail(error, text);
}

}  // namespace

int CQorAudioUtilsEx::MP32WavConvert(const wchar_t* src, const wchar_t* dst, WORD bitsPerSample, WORD channels,
                                     DWORD samplesPerSec, CString& error)
{
    error.Empty();
    if (Empty(src) || Empty(dst))
        return Fail(error, L"MP3 or wav path is empty!");
    if (bitsPerSample != 8 && bitsPerSample != 16)
        return Fail(error, L"Only 8 or 16 bits per sample WAVs are supported!");
    if (channels != 1 && channels != 2)
        return Fail(error, L"Only 1 or 2 channels WAVs are supported!");
    if (qoraudio::RateIndex(samplesPerSec) < 0)
        return Fail(error, L"Target WAV sample rate is not supported!");
    qoraudio::CAudioInputFile in;
    if (!in.Open(src))
        return Fail(error, L"MP3 input file cannot be opened!");
    qoraudio::CAudioOutputFile out;
    if (!out.Create(dst))
        return Fail(error, L"Wav output file cannot be opened!");
    if (!in.Map())
        return out.Abandon(), Fail(error, L"MP3 input file cannot be opened!");
    BYTE header[46];
    const DWORD headerLength = BuildWavHeaderBytes(header, WAVE_FORMAT_PCM, channels, samplesPerSec, bitsPerSample, 0, 0);
    if (!out.Write(header, headerLength))
        return out.Abandon(), Fail(error, L"Output file cannot be written!");

    qoraudio::CFrameResampler resampler;
    unsigned currentRate = 0;
    bool writeFailed = false;
    std::vector<BYTE> frames16;
    std::vector<BYTE> converted;
    const auto result = qortoolbox::DecodeMp3(in.Data(), in.Size(), [&](const qortoolbox::Mp3Block& block) {
        if (block.rate != currentRate) {
            if (!resampler.Setup(channels, 16, block.rate, channels, bitsPerSample, samplesPerSec))
                return false;
            currentRate = block.rate;
        }
        // The first output channel is the MP3's left one, a second the right
        // one (the left again for a mono MP3).
        frames16.resize(block.frames * channels * 2);
        for (std::size_t i = 0; i < block.frames; ++i) {
            qoraudio::PutLE16(&frames16[i * channels * 2], static_cast<WORD>(block.left[i]));
            if (channels == 2)
                qoraudio::PutLE16(&frames16[i * 4 + 2], static_cast<WORD>(block.right[i]));
        }
        const std::size_t room = static_cast<std::size_t>(resampler.YieldCount(block.frames)) + 2;
        converted.resize(room * resampler.OutputFrameBytes());
        const std::size_t got = resampler.Run(frames16.data(), block.frames, converted.data(), room);
        resampler.EndBlock(block.frames);
        if (!out.Write(converted.data(), got * resampler.OutputFrameBytes())) {
            writeFailed = true;
            return false;
        }
        return true;
    });
    if (result == qortoolbox::Mp3DecodeResult::DecoderError || result == qortoolbox::Mp3DecodeResult::NoAudio)
        return out.Abandon(), Fail(error, L"MP3 decode error!");
    // A full disk is a failure, not an early normal end.
    if (writeFailed)
        return out.Abandon(), Fail(error, L"Output file cannot be written!");
    const ULONGLONG size = out.Position();
    BYTE field[4];
    qoraudio::PutLE32(field, static_cast<DWORD>(size - 8));
    bool ok = size <= 0xFFFFFFFFull && out.WriteAt(4, field, 4);
    qoraudio::PutLE32(field, static_cast<DWORD>(size - 44));
    ok = ok && out.WriteAt(40, field, 4) && out.Finish();
    if (!ok)
        return out.Abandon(), Fail(error, L"Output file cannot be written!");
    return TRUE;
}

int CQorAudioUtilsEx::MP32VoxConvert(const wchar_t* src, const wchar_t* dst, DWORD voxSamplesPerSec, CString& error)
{
    error.Empty();
    const CString temp = TemporaryWav(src, error);
    if (temp.IsEmpty())
        return FALSE;
    // The temporary file has a private name nobody else can find, so it is
    // removed whatever the outcome.
    int ok = MP32WavConvert(src, temp, 16, 1, voxSamplesPerSec, error);
    if (ok) {
        CWav2Wav converter;
        ok = converter.ConvertWavToVox(temp, dst, voxSamplesPerSec);
        if (!ok)
            Fail(error, ConverterError(converter));
    }
    CFileAccess::RemoveFile(temp);
    return ok;
}

int CQorAudioUtilsEx::Vox2MP3Convert(const wchar_t* src, const wchar_t* dst, DWORD voxSamplesPerSec, WORD bitRate,
                                     WORD mode, CString& error)
{
    error.Empty();
    const CString temp = TemporaryWav(src, error);
    if (temp.IsEmpty())
        return FALSE;
    CWav2Wav converter;
    int ok = converter.ConvertVoxToWav(src, temp, voxSamplesPerSec, 16, 1, 8000);
    if (!ok)
        Fail(error, ConverterError(converter));
    else
        ok = Wav2MP3Convert(temp, dst, bitRate, mode, error);
    CFileAccess::RemoveFile(temp);
    return ok;
}

int CQorAudioUtilsEx::Wav2MP3Convert(const wchar_t* src, const wchar_t* dst, WORD bitRate, WORD mode, CString& error)
{
    return RunLame(src, dst, bitRate, mode, L"wav", error);
}

int CQorAudioUtilsEx::MP32MP3Convert(const wchar_t* src, const wchar_t* dst, WORD bitRate, WORD mode, CString& error)
{
    return RunLame(src, dst, bitRate, mode, L"mp3", error);
}

int CQorAudioUtilsEx::NAudio_Wav2WavConvert(const wchar_t* src, const wchar_t* dst, WORD bitsPerSample, WORD channels,
                                            DWORD samplesPerSec, CString& error)
{
    error.Empty();
    if (bitsPerSample == 0xFFFF)
        return Fail(error, L"Invalid format!!!");
    CWav2Wav converter;
    if (converter.Convert(src, dst, bitsPerSample, channels, samplesPerSec))
        return TRUE;
    return Fail(error, L"WAV conversion is not available on this platform for this file: " + ConverterError(converter));
}
