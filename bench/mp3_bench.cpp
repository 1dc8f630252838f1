// MP3 encoding side by side: our in-process encoder (libmp3lame behind the
// command-line options the callers pass) against the lame program encoding
// the same minute of 44.1 kHz stereo at the same bit rate. Every iteration
// encodes with both in turn; the measured time is ours. Reported: seconds of
// audio encoded per second of wall time by each ("ours_audio_x",
// "lame_audio_x") and ours / lame as "ratio" (above 1 means ours is faster).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "baselib/audio/qorwavheader.h"
#include "bench/bench_program.h"
#include "platform/textconv.h"
#include "toolbox/audio/qoraudioutilsex.h"
#include "ratios.h"

namespace {

constexpr int kSeconds = 60;

struct Mp3Fixture {
    std::string folder;
    std::string wav;
    Mp3Fixture()
    {
        char pattern[] = "/tmp/qor_mp3_bench_XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        folder = pattern;
        wav = folder + "/in.wav";
        const std::size_t frames = static_cast<std::size_t>(kSeconds) * 44100;
        std::string data(frames * 4, '\0');
        for (std::size_t i = 0; i < frames; ++i) {
            const auto s = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 44100));
            for (int c = 0; c < 2; ++c) {
                data[4 * i + 2 * c] = static_cast<char>(s & 0xFF);
                data[4 * i + 2 * c + 1] = static_cast<char>((s >> 8) & 0xFF);
            }
        }
        BYTE header[46];
        const DWORD length = BuildWavHeaderBytes(header, 1, 2, 44100, 16, static_cast<DWORD>(data.size()),
                                                 static_cast<DWORD>(data.size() + 36));
        std::ofstream out(wav, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), length);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    ~Mp3Fixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Mp3Fixture& Fixture()
{
    static Mp3Fixture fixture;
    return fixture;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Seconds to encode, or a negative value on failure.
double RunOurs(const Mp3Fixture& f)
{
    const std::wstring in = platform::Utf8ToWide(f.wav);
    const std::wstring out = platform::Utf8ToWide(f.folder + "/own.mp3");
    CString error;
    const auto start = Clock::now();
    if (!CQorAudioUtilsEx::Wav2MP3Convert(in.c_str(), out.c_str(), 128, CQorAudioUtilsEx::MP3_MODE_JOINT, error))
        return -1;
    return Seconds(start);
}

double RunLame(const Mp3Fixture& f)
{
    const auto start = Clock::now();
    if (!qorbench::RunProgram({"lame", "--quiet", "-b", "128", "-m", "j", f.wav, f.folder + "/lame.mp3"}))
        return -1;
    return Seconds(start);
}

void BM_Mp3Encode_vs_LameProgram(benchmark::State& state)
{
    Mp3Fixture& f = Fixture();
    double ours = 0;
    double theirs = 0;
    qorbench::RatioPair pair("mp3-lame");
    for (auto _ : state) {
        const double o = RunOurs(f);
        const double t = RunLame(f);
        if (o < 0 || t < 0) {
            state.SkipWithError(o < 0 ? "our encoder failed" : "lame failed");
            return;
        }
        pair.Add(o, t);
        ours += o;
        theirs += t;
        state.SetIterationTime(o);
    }
    const double audio = static_cast<double>(kSeconds) * static_cast<double>(state.iterations());
    state.counters["ours_audio_x"] = audio / ours;
    state.counters["lame_audio_x"] = audio / theirs;
    state.counters["ratio"] = theirs / ours;
}
BENCHMARK(BM_Mp3Encode_vs_LameProgram)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
