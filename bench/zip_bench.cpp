// Zip writing side by side: our zip writer against the zip program (`zip -9`)
// and against minizip in process, each writing one archive of the same files
// at level 9: log-like text that compresses well and 16-bit PCM recordings
// that do not. Every iteration writes the three archives in turn; the
// measured time is ours. Reported per benchmark: megabytes of input per
// second of each, ours / theirs as "ratio_zip" and "ratio_minizip" (above 1
// means ours is faster), and our archive's size over theirs as "size_zip"
// and "size_minizip". Our writer syncs the archive to disk when it closes it;
// the others leave it in the page cache, so the ratios include that sync.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_program.h"
#include "platform/textconv.h"
#include "zipper/qorziparchive.h"
#include "ratios.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTextFiles = 8;
constexpr std::size_t kTextBytes = 1 << 20;
constexpr int kAudioFiles = 4;
constexpr std::size_t kAudioBytes = 2 << 20;
constexpr int kLevel = 9;

struct ZipFixture {
    fs::path folder;
    std::vector<std::string> files;
    double megabytes = 0;

    ZipFixture()
    {
        char pattern[] = "/tmp/qor_zip_bench_XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        folder = pattern;
        std::uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int i = 0; i < kTextFiles; ++i) {
            std::string text;
            char line[160];
            while (text.size() < kTextBytes) {
                const int n = std::snprintf(line, sizeof(line),
                                            "12:%02u:%02u\t%u\tInfo\tAgentMonitor\t%u\tOnAgentStateChanged\tAgent %u "
                                            "changed state to %s on queue %u\r\n",
                                            next() % 60, next() % 60, next(), next() % 9000, next() % 5000,
                                            next() % 2 ? "Talking" : "Wrap-up", next() % 40);
                text.append(line, static_cast<std::size_t>(n));
            }
            text.resize(kTextBytes);
            Write("agent" + std::to_string(i) + ".log", text);
        }
        for (int i = 0; i < kAudioFiles; ++i) {
            std::string pcm(kAudioBytes, '\0');
            for (std::size_t s = 0; s + 1 < pcm.size(); s += 2) {
                const double t = static_cast<double>(s / 2) / 8000.0;
                const int noise = static_cast<int>(next() % 2001) - 1000;
                const auto v = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * (300 + 50 * i) * t) + noise);
                pcm[s] = static_cast<char>(v & 0xFF);
                pcm[s + 1] = static_cast<char>((v >> 8) & 0xFF);
            }
            Write("call" + std::to_string(i) + ".pcm", pcm);
        }
        megabytes = static_cast<double>(kTextFiles * kTextBytes + kAudioFiles * kAudioBytes) / 1e6;
    }
    ~ZipFixture()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / "in" / name;
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        files.push_back(path.string());
    }
};

ZipFixture& Fixture()
{
    static ZipFixture fixture;
    return fixture;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Seconds to write the archive, or a negative value on failure.
double RunOurs(const ZipFixture& f, const fs::path& archive)
{
    const auto start = Clock::now();
    CQorZipArchive zip;
    if (!zip.CreateArchive(platform::Utf8ToWide(archive.string()).c_str(), L""))
        return -1;
    for (const std::string& file : f.files)
        if (!zip.AddFile(platform::Utf8ToWide(file).c_str(), kLevel))
            return -1;
    if (!zip.CloseArchive())
        return -1;
    return Seconds(start);
}

double RunZipProgram(const ZipFixture& f, const fs::path& archive)
{
    std::error_code ignored;
    fs::remove(archive, ignored);  // zip would add to an existing archive
    std::vector<std::string> args = {"zip", "-q", "-9", "-j", archive.string()};
    args.insert(args.end(), f.files.begin(), f.files.end());
    const auto start = Clock::now();
    if (!qorbench::RunProgram(std::move(args)))
        return -1;
    return Seconds(start);
}

double RunMinizip(const ZipFixture& f, const fs::path& archive)
{
    const auto start = Clock::now();
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return -1;
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
    for (const std::string& file : f.files) {
        const std::string name = fs::path(file).filename().string();
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, kLevel, 0) !=
            ZIP_OK) {
            ok = false;
            break;
        }
        std::FILE* in = std::fopen(file.c_str(), "rb");
        if (!in) {
            ok = false;
            break;
        }
        std::size_t n = 0;
        while (ok && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
            ok = zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(n)) == ZIP_OK;
        std::fclose(in);
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
        if (!ok)
            break;
    }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    return ok ? Seconds(start) : -1;
}

double SizeOf(const fs::path& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<double>(size);
}

void BM_ZipWrite_vs_ZipProgram_vs_Minizip(benchmark::State& state)
{
    ZipFixture& f = Fixture();
    const fs::path ours = f.folder / "ours.zip";
    const fs::path program = f.folder / "program.zip";
    const fs::path mini = f.folder / "minizip.zip";
    double oursTime = 0, programTime = 0, miniTime = 0;
    qorbench::RatioPair toProgram("zip-program");
    qorbench::RatioPair toMinizip("zip-minizip");
    for (auto _ : state) {
        const double o = RunOurs(f, ours);
        const double p = RunZipProgram(f, program);
        const double m = RunMinizip(f, mini);
        if (o < 0 || p < 0 || m < 0) {
            state.SkipWithError(o < 0 ? "our writer failed" : p < 0 ? "zip failed" : "minizip failed");
            return;
        }
        toProgram.Add(o, p);
        toMinizip.Add(o, m);
        oursTime += o;
        programTime += p;
        miniTime += m;
        state.SetIterationTime(o);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_MB_per_s"] = f.megabytes * runs / oursTime;
    state.counters["zip_MB_per_s"] = f.megabytes * runs / programTime;
    state.counters["minizip_MB_per_s"] = f.megabytes * runs / miniTime;
    state.counters["ratio_zip"] = programTime / oursTime;
    state.counters["ratio_minizip"] = miniTime / oursTime;
    const double ourSize = SizeOf(ours);
    state.counters["size_zip"] = SizeOf(program) > 0 ? ourSize / SizeOf(program) : 0;
    state.counters["size_minizip"] = SizeOf(mini) > 0 ? ourSize / SizeOf(mini) : 0;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.megabytes * 1e6));
}
BENCHMARK(BM_ZipWrite_vs_ZipProgram_vs_Minizip)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
