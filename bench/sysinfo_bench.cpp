// The text and file helpers of CUtils side by side with the libraries a
// reader would reach for, on the same input in the same run:
//  - server-link field escaping (ShellEncodeNETMSG, then ShellDecodeNETMSG)
//    against the same six substitutions made with Boost's replace_all (the
//    escapes as libcurl writes them), checked to give the same text;
//  - wide text to UTF-8, to UTF-16LE and to Windows-1252 and back (CUtils and
//    the platform's conversions) against glibc's iconv from and to WCHAR_T;
//  - CRC-32 of a 16-MiB file (ComputeFileCRC, CRC-32/BZIP2 bit order) against
//    zlib's crc32 over the file read in 64-KiB blocks (the reflected CRC-32:
//    the values differ, the work is the same).
//
// Reported per pair: ours and theirs in MB of input per second, and ours /
// theirs as "ratio" (above 1 means ours is faster).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <curl/curl.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <boost/algorithm/string/replace.hpp>

#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "platform/textconv.h"
#include "ratios.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs both sides once per iteration and reports their rates and the ratio;
// the iteration's time is ours.
void Compare(benchmark::State& state, const char* pairName, double bytesPerRun, const std::function<void()>& ours,
             const std::function<void()>& theirs)
{
    qorbench::RatioPair pair(pairName);
    double oursSeconds = 0;
    double theirSeconds = 0;
    for (auto _ : state) {
        const double o = Seconds(ours);
        const double t = Seconds(theirs);
        pair.Add(o, t);
        theirSeconds += t;
        oursSeconds += o;
        state.SetIterationTime(o);
    }
    const double megabytes = bytesPerRun * static_cast<double>(state.iterations()) / 1e6;
    state.counters["ours_MB_per_s"] = oursSeconds > 0 ? megabytes / oursSeconds : 0;
    state.counters["theirs_MB_per_s"] = theirSeconds > 0 ? megabytes / theirSeconds : 0;
    state.counters["ratio"] = oursSeconds > 0 ? theirSeconds / oursSeconds : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(megabytes * 1e6));
}

// ---- server-link fields ----------------------------------------------------

const std::vector<std::wstring>& Fields()
{
    static const std::vector<std::wstring> fields = [] {
        const std::vector<std::wstring> samples = {
            L"1042",
            L"Agent 42",
            L"Paused: lunch break",
            L"queue=Sales&Support",
            L"discount 15% \u00bbspecial\u00ab",
            L"Zo\u00eb \u00c5str\u00f6m",
            L"group\u00a6member\u00baextra",
            L"C:\\Recordings\\2026\\12\\call_000123.wav",
            L"2026-12-17 10:30:57",
            L"sip:agent42@pbx.example.com",
        };
        std::vector<std::wstring> all;
        for (int i = 0; i < 200; ++i)
            all.insert(all.end(), samples.begin(), samples.end());
        return all;
    }();
    return fields;
}

double FieldBytes()
{
    double bytes = 0;
    for (const std::wstring& f : Fields())
        bytes += static_cast<double>(platform::WideToUtf8(f).size());
    return bytes;
}

// The anchor of the field escaping: the same six substitutions ('%', '=' and
// the four separators, each by the percent form of its UTF-8 bytes as libcurl
// writes it, in lower case), made with Boost's replace_all, one pass per substitution, in the
// same order as ours; undone in the order ours undoes them.
class AnchorEscapes
{
public:
    explicit AnchorEscapes(CURL* curl)
    {
        const std::wstring plain[6] = {L"%", L"=", GetSeparator1W().GetString(), GetSeparator2W().GetString(),
                                       GetSeparator3W().GetString(), GetSeparator4W().GetString()};
        for (int i = 0; i < 6; ++i) {
            const std::string utf8 = platform::WideToUtf8(plain[i]);
            char* escaped = curl_easy_escape(curl, utf8.data(), static_cast<int>(utf8.size()));
            m_plain[i] = plain[i];
            m_escaped[i] = escaped ? platform::Utf8ToWide(escaped) : std::wstring();
            curl_free(escaped);
            // The server link writes the hexadecimal digits in lower case.
            for (wchar_t& c : m_escaped[i])
                c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
        }
    }
    std::wstring Encode(std::wstring text) const
    {
        for (int i = 0; i < 6; ++i)
            boost::algorithm::replace_all(text, m_plain[i], m_escaped[i]);
        return text;
    }
    std::wstring Decode(std::wstring text) const
    {
        for (const int i : {2, 3, 4, 5, 1, 0})
            boost::algorithm::replace_all(text, m_escaped[i], m_plain[i]);
        return text;
    }

private:
    std::wstring m_plain[6];
    std::wstring m_escaped[6];
};

void BM_NetmsgFields_vs_SameRulesReplaceAll(benchmark::State& state)
{
    std::vector<CString> wide;
    std::vector<std::wstring> plain;
    for (const std::wstring& f : Fields()) {
        wide.emplace_back(f);
        plain.push_back(f);
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        state.SkipWithError("curl_easy_init failed");
        return;
    }
    const AnchorEscapes anchor(curl);
    curl_easy_cleanup(curl);
    // Both sides must write the same bytes, or the pair compares unlike work.
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const std::wstring ours = CUtils::ShellEncodeNETMSG(wide[i]).GetString();
        if (ours != anchor.Encode(plain[i]) || anchor.Decode(ours) != plain[i]) {
            state.SkipWithError("the anchor does not escape as ours does");
            return;
        }
    }
    Compare(
        state, "netmsg-escape", FieldBytes(),
        [&] {
            for (const CString& f : wide) {
                CString decoded = CUtils::ShellDecodeNETMSG(CUtils::ShellEncodeNETMSG(f));
                benchmark::DoNotOptimize(decoded.GetLength());
            }
        },
        [&] {
            for (const std::wstring& f : plain) {
                const std::wstring decoded = anchor.Decode(anchor.Encode(f));
                benchmark::DoNotOptimize(decoded.size());
            }
        });
}
BENCHMARK(BM_NetmsgFields_vs_SameRulesReplaceAll)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// ---- text conversion ---------------------------------------------------

// One iconv conversion of whole buffers, output sized for the worst case.
class Iconv
{
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (Ok())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    std::string Convert(const void* input, std::size_t bytes, std::size_t maxOutput)
    {
        std::string out(maxOutput, '\0');
        char* in = const_cast<char*>(static_cast<const char*>(input));
        char* to = out.data();
        std::size_t inLeft = bytes;
        std::size_t outLeft = out.size();
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        iconv(m_cd, &in, &inLeft, &to, &outLeft);
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t m_cd;
};

std::wstring SampleText(bool westernOnly)
{
    std::wstring s;
    for (int i = 0; i < 2048; ++i)
        s += westernOnly ? L"Agent 42 paused \u00e9t\u00e9 \u20ac Gr\u00f6\u00dfe; "
                         : L"Agent 42 paused \u00e9t\u00e9 \u20ac \u0141\u00f3d\u017a \U0001F4DE; ";
    return s;
}

enum class Target { Utf8, Utf16LE, Cp1252 };

void ConversionPair(benchmark::State& state, Target target)
{
    const std::wstring text = SampleText(target == Target::Cp1252);
    const CString wide(text.c_str());
    const char* name = target == Target::Utf8 ? "UTF-8" : (target == Target::Utf16LE ? "UTF-16LE" : "WINDOWS-1252");
    Iconv out(name, "WCHAR_T");
    Iconv back("WCHAR_T", name);
    if (!out.Ok() || !back.Ok()) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    const std::size_t chars = text.size();
    Compare(
        state, target == Target::Utf8 ? "utf8" : (target == Target::Utf16LE ? "utf16le" : "cp1252"),
        static_cast<double>(chars * sizeof(wchar_t)),
        [&] {
            switch (target) {
            case Target::Utf8: {
                CStringA bytes = CUtils::UTF16toUTF8(wide);
                benchmark::DoNotOptimize(CUtils::UTF8toUTF16(bytes).GetLength());
                break;
            }
            case Target::Utf16LE: {
                std::string bytes = platform::WideToUtf16LE(text);
                benchmark::DoNotOptimize(platform::Utf16LEToWide(bytes.data(), bytes.size()).size());
                break;
            }
            case Target::Cp1252: {
                CStringA bytes = CUtils::String2StringA(wide, 1252);
                benchmark::DoNotOptimize(CUtils::StringA2String(bytes, 1252).GetLength());
                break;
            }
            }
        },
        [&] {
            std::string bytes = out.Convert(text.data(), chars * sizeof(wchar_t), chars * 4);
            std::string wideBack = back.Convert(bytes.data(), bytes.size(), chars * sizeof(wchar_t));
            benchmark::DoNotOptimize(wideBack.size());
        });
}

void BM_WideUtf8_vs_Iconv(benchmark::State& state) { ConversionPair(state, Target::Utf8); }
void BM_WideUtf16LE_vs_Iconv(benchmark::State& state) { ConversionPair(state, Target::Utf16LE); }
void BM_WideCp1252_vs_Iconv(benchmark::State& state) { ConversionPair(state, Target::Cp1252); }
BENCHMARK(BM_WideUtf8_vs_Iconv)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideUtf16LE_vs_Iconv)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideCp1252_vs_Iconv)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// ---- file CRC-32 -----------------------------------------------------------

constexpr std::size_t kFileBytes = 16u << 20;

// A 16-MiB file of varied bytes in a folder of its own, removed afterwards.
class CrcFile
{
public:
    CrcFile()
    {
        char pattern[] = "/tmp/qor_bench_crc_XXXXXX";
        if (::mkdtemp(pattern))
            m_folder = pattern;
        m_path = m_folder / "data.bin";
        std::string bytes(kFileBytes, '\0');
        std::uint32_t x = 2463534242u;
        for (char& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<char>(x);
        }
        std::ofstream(m_path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~CrcFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

void BM_FileCrc_vs_ZlibCrc32(benchmark::State& state)
{
    CrcFile file;
    const CString path(platform::Utf8ToWide(file.Path().string()).c_str());
    const std::string native = file.Path().string();
    Compare(
        state, "file-crc", static_cast<double>(kFileBytes),
        [&] {
            DWORD crc = 0;
            CUtils::ComputeFileCRC(path, crc);
            benchmark::DoNotOptimize(crc);
        },
        [&] {
            const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
            std::vector<unsigned char> block(65536);
            uLong crc = crc32(0L, Z_NULL, 0);
            ssize_t n;
            while (fd >= 0 && (n = ::read(fd, block.data(), block.size())) > 0)
                crc = crc32(crc, block.data(), static_cast<uInt>(n));
            if (fd >= 0)
                ::close(fd);
            benchmark::DoNotOptimize(crc);
        });
}
BENCHMARK(BM_FileCrc_vs_ZlibCrc32)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
