// Recording conversion side by side: the suite's own converter (resampling
// 8 kHz PCM to 6 kHz plus VOX encoding, in process) against the sox program
// doing the same conversion of the same ten minutes of audio. Both report
// "audio_x" = seconds of audio converted per second of wall time; their
// ratio is the speed-up.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "baselib/audio/qorwavheader.h"
#include "baselib/audio/wav2wav.h"
#include "platform/textconv.h"

extern char** environ;

namespace {

constexpr int kSeconds = 600;

struct AudioFixture {
    std::string folder;
    std::string wav;
    AudioFixture()
    {
        char pattern[] = "/tmp/qor_audio_bench_XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        folder = pattern;
        wav = folder + "/in.wav";
        std::string data(static_cast<std::size_t>(kSeconds) * 8000 * 2, '\0');
        for (std::size_t i = 0; i < data.size() / 2; ++i) {
            const auto s = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 8000));
            data[2 * i] = static_cast<char>(s & 0xFF);
            data[2 * i + 1] = static_cast<char>((s >> 8) & 0xFF);
        }
        BYTE header[46];
        const DWORD length = BuildWavHeaderBytes(header, 1, 1, 8000, 16, static_cast<DWORD>(data.size()),
                                                 static_cast<DWORD>(data.size() + 36));
        std::ofstream out(wav, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), length);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    ~AudioFixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

AudioFixture& Fixture()
{
    static AudioFixture fixture;
    return fixture;
}

void BM_OwnConverterWavToVox6000(benchmark::State& state)
{
    AudioFixture& f = Fixture();
    const std::wstring in = platform::Utf8ToWide(f.wav);
    const std::wstring out = platform::Utf8ToWide(f.folder + "/own.vox");
    CWav2Wav converter;
    for (auto _ : state)
        if (!converter.ConvertWavToVox(in.c_str(), out.c_str(), 6000))
            state.SkipWithError("conversion failed");
    state.counters["audio_x"] = benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OwnConverterWavToVox6000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoxProgramWavToVox6000(benchmark::State& state)
{
    AudioFixture& f = Fixture();
    const std::string out = f.folder + "/sox.vox";
    std::string args[] = {"sox", f.wav, "-t", "vox", "-e", "oki-adpcm", "-r", "6000", "-c", "1", out};
    char* argv[12];
    for (int i = 0; i < 11; ++i)
        argv[i] = args[i].data();
    argv[11] = nullptr;
    for (auto _ : state) {
        pid_t pid = 0;
        if (::posix_spawnp(&pid, "sox", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("sox cannot be started");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("sox failed");
    }
    state.counters["audio_x"] = benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoxProgramWavToVox6000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
