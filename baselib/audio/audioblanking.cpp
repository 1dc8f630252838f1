#include "baselib/audio/audioblanking.h"

#include <algorithm>
#include <vector>

#include "baselib/audio/lebytes.h"
#include "baselib/buffers/file2buff.h"
#include "baselib/buffers/fileaccess.h"
#include "platform/file.h"
#include "platform/winerror.h"

namespace {

enum class Kind { Unsupported, Bytes8, Pcm16, Vox };

Kind KindOf(const PCMWAVEFORMAT& format, BYTE& silence)
{
    switch (format.wf.wFormatTag) {
    case WAVE_FORMAT_PCM:
        if (format.wBitsPerSample == 8) {
            silence = 0x80;
            return Kind::Bytes8;
        }
        if (format.wBitsPerSample == 16) {
            silence = 0;
            return Kind::Pcm16;
        }
        return Kind::Unsupported;
    case WAVE_FORMAT_ALAW:
        silence = 0xD5;
        return Kind::Bytes8;
    case WAVE_FORMAT_MULAW:
        silence = 0xFF;
        return Kind::Bytes8;
    case WAVE_FORMAT_OKI_ADPCM:
        return Kind::Vox;
    default:
        return Kind::Unsupported;
    }
}

// The frames [first, last] of each range, clipped to `frames` and kept
// after the previous range; stops after the range that reaches the end.
template <class Visit>
void ForEachRange(const CDTMFPositionArray& ranges, long long frames, Visit visit)
{
    long long floor = 0;
    for (INT_PTR i = 0; i < ranges.GetSize() && frames > 0; ++i) {
        const CDTMFPosition& range = ranges[i];
        const long long first = std::max<long long>(range.GetStartPosition(), floor);
        const long long last =
            std::min<long long>(static_cast<long long>(range.GetStartPosition()) + range.GetSizeInSamples() - 1,
                                frames - 1);
        if (range.GetSizeInSamples() <= 0 || first > last)
            continue;
        visit(first, last);
        floor = last + 1;
        if (last >= frames - 1)
            break;
    }
}

void FillVox(BYTE* bytes, long long count)
{
    for (long long i = 0; i < count; ++i)
        bytes[i] = (i % 2 == 0) ? 0x80 : 0x08;
}

}  // namespace

CQorError ProcessAudioBufferSilenceSampleRanges(BYTE* data, DWORD length, const CDTMFPositionArray& ranges,
                                                const PCMWAVEFORMAT& format, RECORDING_CHANNEL channel)
{
    if (ranges.GetSize() == 0)
        return CQorErrorOKClass();
    BYTE silence = 0;
    const Kind kind = KindOf(format, silence);
    if (kind == Kind::Unsupported)
        return CQorError(E_NOTIMPL);
    if (data == nullptr && length != 0)
        return CQorError(E_INVALIDARG);
    if (kind == Kind::Vox) {
        // Two samples per byte: ranges become byte ranges.
        long long floor = 0;
        for (INT_PTR i = 0; i < ranges.GetSize() && length > 0; ++i) {
            const CDTMFPosition& range = ranges[i];
            if (range.GetSizeInSamples() <= 0)
                continue;
            const long long start = range.GetStartPosition();
            const long long first = std::max<long long>(start / 2, floor);
            const long long last =
                std::min<long long>((start + range.GetSizeInSamples() - 1) / 2, static_cast<long long>(length) - 1);
            if (first > last)
                continue;
            FillVox(data + first, last - first + 1);
            floor = last + 1;
            if (last >= static_cast<long long>(length) - 1)
                break;
        }
        return CQorErrorOKClass();
    }
    const int channels = format.wf.nChannels;
    if (channels == 0)
        return CQorError(E_INVALIDARG);
    const int sampleBytes = kind == Kind::Pcm16 ? 2 : 1;
    const long long frames = static_cast<long long>(length) / channels / sampleBytes;
    const int offset = (channels == 2 && channel != RECORDING_CHANNEL_FIRST) ? 1 : 0;
    ForEachRange(ranges, frames, [&](long long first, long long last) {
        for (long long j = first; j <= last; ++j) {
            BYTE* sample = data + (offset + j * channels) * sampleBytes;
            if (sampleBytes == 2)
                qoraudio::PutLE16(sample, 0);
            else
                *sample = silence;
        }
    });
    return CQorErrorOKClass();
}

CQorError ProcessAudioFileSilenceSampleRanges(const CString& path, const CDTMFPositionArray& ranges,
                                              const PCMWAVEFORMAT& rawFormat, RECORDING_CHANNEL channel)
{
    if (ranges.GetSize() == 0)
        return CQorErrorOKClass();
    CQorWavHeader header;
    PCMWAVEFORMAT format = rawFormat;
    DWORD dataOffset = 0;
    DWORD dataSize = 0;
    switch (header.InitWavHeader(path)) {
    case WAV_HEADER_OK:
    case WAV_HEADER_EXISTS:
        format = header.GetPCMWaveFormat();
        dataOffset = header.GetDataOffset();
        dataSize = header.GetDataSize();
        // A header without a frame size describes no samples to blank.
        if (format.wf.nBlockAlign == 0 || format.wf.nChannels == 0)
            return CQorError(ERROR_INVALID_DATA);
        break;
    case WAV_HEADER_INVALID:
        break;
    default:
        return CQorError(static_cast<LONG>(0x8007001E));
    }
    BYTE silence = 0;
    const Kind kind = KindOf(format, silence);

    CFile2BuffWrite mapping;
    if (mapping.InitFile2Buff(path, CFile2Buff::kWholeFile,
                              CFile::modeReadWrite | CFile::shareDenyWrite | CFile::osRandomAccess)
            .IsSuccess()) {
        BYTE* bytes = static_cast<BYTE*>(mapping.GetWriteBuffer());
        const DWORD size = mapping.GetBufferSize();
        const DWORD after = dataOffset <= size ? size - dataOffset : 0;
        const DWORD length = dataSize == 0 ? after : std::min(dataSize, after);
        return ProcessAudioBufferSilenceSampleRanges(bytes + std::min(dataOffset, size), length, ranges, format,
                                                     channel);
    }

    // Files that cannot be mapped (on a share, or empty) are blanked through
    // reads and writes of each range.
    CFileAccess file;
    CQorError error = file.Open(path, CFile::modeReadWrite | CFile::shareDenyWrite | CFile::modeNoTruncate |
                                          CFile::osRandomAccess,
                                COpenFileParams());
    if (error.IsFailed())
        return error;
    error = file.SetFilePointer(dataOffset, CQorFile::FileBegin, nullptr);
    if (error.IsFailed())
        return error;
    LONGLONG position = 0;
    LONGLONG fileSize = 0;
    if ((error = file.GetFilePointer(position)).IsFailed() || (error = file.GetFileSize(fileSize)).IsFailed())
        return error;
    if (kind == Kind::Unsupported)
        return CQorError(E_NOTIMPL);
    const long long available = std::max<long long>(0, fileSize - position);
    long long frames;
    long long frameBytes;
    if (kind == Kind::Vox) {
        frames = available;  // bytes: two samples each
        frameBytes = 1;
    } else {
        if (format.wf.nChannels == 0)
            return CQorError(E_INVALIDARG);
        frameBytes = static_cast<long long>(format.wf.nChannels) * (kind == Kind::Pcm16 ? 2 : 1);
        frames = available / frameBytes;
    }
    CDTMFPositionArray byteRanges;
    if (kind == Kind::Vox) {
        // Byte ranges of the samples, so the walk below treats VOX bytes as
        // frames; the pattern starts again with 0x80 at each range.
        for (INT_PTR i = 0; i < ranges.GetSize(); ++i) {
            const CDTMFPosition& r = ranges[i];
            if (r.GetSizeInSamples() <= 0)
                continue;
            const int first = r.GetStartPosition() / 2;
            const int last = (r.GetStartPosition() + r.GetSizeInSamples() - 1) / 2;
            byteRanges.Add(CDTMFPosition(r.GetDTMF(), first, last - first + 1));
        }
    }
    const CDTMFPositionArray& walk = kind == Kind::Vox ? byteRanges : ranges;
    ForEachRange(walk, frames, [&](long long first, long long last) {
        if (error.IsFailed())
            return;
        std::vector<BYTE> block;
        try {
            block.resize(static_cast<std::size_t>((last - first + 1) * frameBytes));
        } catch (const std::bad_alloc&) {
            error = CQorError(E_OUTOFMEMORY);
            return;
        }
        const LONGLONG at = position + first * frameBytes;
        DWORD done = 0;
        if (kind != Kind::Vox) {
            // Read first, so that the other channel of a stereo file keeps
            // its samples.
            if ((error = file.SetFilePointer(at, CQorFile::FileBegin, nullptr)).IsFailed() ||
                (error = file.Read(block.data(), static_cast<DWORD>(block.size()), done)).IsFailed())
                return;
            if (done != block.size()) {
                error = CQorError(ERROR_READ_FAULT);
                return;
            }
            PCMWAVEFORMAT blockFormat = format;
            CDTMFPositionArray all;
            all.Add(CDTMFPosition(' ', 0, static_cast<int>(last - first + 1)));
            error = ProcessAudioBufferSilenceSampleRanges(block.data(), static_cast<DWORD>(block.size()), all,
                                                          blockFormat, channel);
            if (error.IsFailed())
                return;
        } else {
            FillVox(block.data(), static_cast<long long>(block.size()));
        }
        if ((error = file.SetFilePointer(at, CQorFile::FileBegin, nullptr)).IsFailed())
            return;
        error = file.Write(block.data(), static_cast<DWORD>(block.size()), &done);
    });
    return error;
}
