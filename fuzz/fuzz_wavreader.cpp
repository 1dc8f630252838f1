// WAV images read from untrusted bytes: the header search, the chunk reader
// of CQorWaveFile, the converter's own WAV input and the blanking of the
// data the header describes. Nothing may crash, read outside the bytes or
// allocate more than they back; a header found must lie inside them.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "baselib/audio/audioblanking.h"
#include "baselib/audio/qorwavefile.h"
#include "baselib/audio/qorwavheader.h"
#include "baselib/audio/wav2wav.h"
#include "platform/textconv.h"

namespace {

struct Scratch {
    std::string folder;
    Scratch()
    {
        char pattern[] = "/tmp/qor_fuzz_wav_XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        folder = pattern;
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::wstring Path(const char* name) const { return platform::Utf8ToWide(folder + "/" + name); }
};

const Scratch& Folder()
{
    static Scratch scratch;
    return scratch;
}

void WriteInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Folder().folder + "/in.wav";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    CQorWavHeader header;
    const WAV_HEADER_RESULT result = header.InitWavHeader(data, static_cast<DWORD>(size));
    if (result == WAV_HEADER_OK && header.GetDataOffset() > size)
        std::abort();

    // Blanking what the header describes, on a copy of the bytes.
    if (result == WAV_HEADER_OK && header.GetDataOffset() <= size) {
        std::vector<BYTE> copy(data, data + size);
        CDTMFPositionArray ranges;
        ranges.Add(CDTMFPosition('1', 3, 40));
        ranges.Add(CDTMFPosition('2', 100, 1 << 20));
        const DWORD length = static_cast<DWORD>(size - header.GetDataOffset());
        ProcessAudioBufferSilenceSampleRanges(copy.data() + header.GetDataOffset(),
                                              std::min(length, header.GetDataSize()), ranges, header.GetPCMWaveFormat(),
                                              RECORDING_CHANNEL_SECOND);
    }

    WriteInput(data, size);
    const std::wstring input = Folder().Path("in.wav");
    {
        CQorWaveFile file;
        if (file.Open(input.c_str(), nullptr, WAVEFILE_READ) == 0) {
            if (file.GetFormat() == nullptr || file.GetSize() > size)
                std::abort();
            BYTE buffer[4096];
            DWORD read = 0;
            ULONGLONG total = 0;
            while (file.Read(buffer, sizeof(buffer), &read) == 0 && read != 0)
                total += read;
            if (total != file.GetSize())
                std::abort();
        }
    }
    CWav2Wav converter;
    converter.Convert(input.c_str(), Folder().Path("out.wav").c_str(), 16, 2, 16000);
    converter.ConvertWavToVox(input.c_str(), Folder().Path("out.vox").c_str(), 6000);
    return 0;
}
