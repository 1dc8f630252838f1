// Recording conversion side by side: the suite's own converter (resampling
// 8 kHz PCM to 6 kHz plus VOX encoding, in process) against the sox program
// and against libsox in process, doing the same conversion of the same ten
// minutes of audio. Both report
// "audio_x" = seconds of audio converted per second of wall time; their
// ratio is the speed-up, printed at the end as "audio-vox-sox" and
// "audio-vox-libsox".
#include <benchmark/benchmark.h>
#include <sox.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "baselib/audio/qorwavheader.h"
#include "baselib/audio/wav2wav.h"
#include "platform/textconv.h"
#include "ratios.h"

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

// The seconds per conversion of the benchmark that started at `start`, as one
// side of the pairs.
void RecordAudioSide(const benchmark::State& state, std::chrono::steady_clock::time_point start, bool ours,
                     std::initializer_list<const char*> pairs)
{
    if (state.error_occurred() || state.iterations() == 0)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    for (const char* pair : pairs)
        qorbench::RecordSide(pair, ours, seconds);
}

void BM_OwnConverterWavToVox6000(benchmark::State& state)
{
    AudioFixture& f = Fixture();
    const std::wstring in = platform::Utf8ToWide(f.wav);
    const std::wstring out = platform::Utf8ToWide(f.folder + "/own.vox");
    CWav2Wav converter;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!converter.ConvertWavToVox(in.c_str(), out.c_str(), 6000))
            state.SkipWithError("conversion failed");
    RecordAudioSide(state, start, true, {"audio-vox-sox", "audio-vox-libsox"});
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
    const auto start = std::chrono::steady_clock::now();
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
    RecordAudioSide(state, start, false, {"audio-vox-sox"});
    state.counters["audio_x"] = benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoxProgramWavToVox6000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same conversion through libsox in this process: input, rate, output.
bool LibsoxConvert(const std::string& in, const std::string& out)
{
    sox_format_t* input = sox_open_read(in.c_str(), nullptr, nullptr, nullptr);
    if (input == nullptr)
        return false;
    sox_signalinfo_t signal = input->signal;
    signal.rate = 6000;
    signal.channels = 1;
    sox_encodinginfo_t encoding{};
    encoding.encoding = SOX_ENCODING_OKI_ADPCM;
    encoding.bits_per_sample = 4;
    sox_format_t* output = sox_open_write(out.c_str(), &signal, &encoding, "vox", nullptr, nullptr);
    if (output == nullptr) {
        sox_close(input);
        return false;
    }
    sox_effects_chain_t* chain = sox_create_effects_chain(&input->encoding, &output->encoding);
    sox_signalinfo_t interim = input->signal;
    char* inputArg[] = {reinterpret_cast<char*>(input)};
    char* outputArg[] = {reinterpret_cast<char*>(output)};
    bool ok = true;
    auto add = [&](const char* name, int argc, char** argv) {
        sox_effect_t* effect = sox_create_effect(sox_find_effect(name));
        ok = ok && effect != nullptr && sox_effect_options(effect, argc, argv) == SOX_SUCCESS &&
             sox_add_effect(chain, effect, &interim, &output->signal) == SOX_SUCCESS;
        std::free(effect);
    };
    add("input", 1, inputArg);
    add("rate", 0, nullptr);
    add("output", 1, outputArg);
    ok = ok && sox_flow_effects(chain, nullptr, nullptr) == SOX_SUCCESS;
    sox_delete_effects_chain(chain);
    sox_close(output);
    sox_close(input);
    return ok;
}

void BM_LibsoxWavToVox6000(benchmark::State& state)
{
    AudioFixture& f = Fixture();
    if (sox_init() != SOX_SUCCESS) {
        state.SkipWithError("libsox cannot start");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!LibsoxConvert(f.wav, f.folder + "/libsox.vox")) {
            state.SkipWithError("libsox conversion failed");
            break;
        }
    RecordAudioSide(state, start, false, {"audio-vox-libsox"});
    sox_quit();
    state.counters["audio_x"] = benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibsoxWavToVox6000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
