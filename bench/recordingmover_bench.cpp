// The local storage mover moving recordings to their storage (a local
// folder, an SMB share, Azure through azurite, S3 through s3rver), side by
// side with rclone copying the same files to the same place, one transfer
// at a time like the mover. The mover also reads every copy back before it
// deletes the local file; rclone checks sizes. Published: "ratio
// mover-<backend>" = the mover's MB/s / rclone's. 200 files of 5 MB by
// default; QOR_MOVER_BENCH_FILES sets another count for a quick run.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "baselib/paths/cloudpath.h"
#include "baselib/paths/localpath.h"
#include "baselib/paths/networkpath.h"
#include "testsupport/smbserver.h"
#ifndef QOR_EMULATORS_BIN
#define QOR_EMULATORS_BIN QOR_SOURCE_DIR "/tools/emulators/node_modules/.bin"
#endif
#include "bench/bench_program.h"
#include "platform/textconv.h"
#include "ratios.h"
#include "sharedcore/recording/localstoragemng.h"
#include "sharedcore/recording/recpathdata.h"
#include "testsupport/cloudemulators.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kFileBytes = 5 * 1000 * 1000;

int FileCount()
{
    const char* text = std::getenv("QOR_MOVER_BENCH_FILES");
    const int count = text ? std::atoi(text) : 200;
    return count > 0 ? count : 200;
}

CString Wide(const std::string& text) { return CString(platform::Utf8ToWide(text).c_str()); }

// The files of one run, under `folder`, in day folders as recordings lie.
void MakeFiles(const fs::path& folder, int count)
{
    std::string bytes(kFileBytes, '\0');
    for (int i = 0; i < count; ++i) {
        for (std::size_t b = 0; b < bytes.size(); b += 4096)
            bytes[b] = static_cast<char>(i + static_cast<int>(b));
        const fs::path file = folder / ("day" + std::to_string(i % 4)) / ("call" + std::to_string(i) + ".wav");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

std::size_t CountFiles(const fs::path& folder)
{
    std::size_t count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".wav")
            ++count;
    return count;
}

// A program's standard output (no shell).
std::string Output(std::vector<std::string> args)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while (rc == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (rc == 0)
        ::waitpid(pid, nullptr, 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// One place both sides copy to: our path, and rclone's remote (configured
// through environment variables) with a folder of its own.
struct Target {
    std::shared_ptr<CQorPath> ours;
    std::string rcloneRemote;
    std::string why;  // when the back end is not available
};

using TargetMaker = std::function<Target(const fs::path& scratch)>;

Target LocalTarget(const fs::path& scratch)
{
    fs::create_directories(scratch / "ours");
    return {std::make_shared<CLocalPath>(Wide((scratch / "ours").string())), (scratch / "rclone").string(), {}};
}

Target SmbTarget(const fs::path&)
{
    qortest::SmbServer& smb = qortest::SmbServer::Shared();
    if (!smb.Available())
        return {nullptr, {}, smb.Reason()};
    boost::intrusive_ptr<CUserAccount> account =
        new CUserAccount(CString(), CString(qortest::SmbServer::User()), CString(qortest::SmbServer::Password()));
    const std::wstring share = smb.Share(L"calls") + L"\\ours";
    ::setenv("RCLONE_CONFIG_QORSMB_TYPE", "smb", 1);
    ::setenv("RCLONE_CONFIG_QORSMB_HOST", "127.0.0.1", 1);
    ::setenv("RCLONE_CONFIG_QORSMB_PORT", std::to_string(smb.Port()).c_str(), 1);
    ::setenv("RCLONE_CONFIG_QORSMB_USER", qortest::SmbServer::User(), 1);
    ::setenv("RCLONE_CONFIG_QORSMB_PASS", Output({"rclone", "obscure", qortest::SmbServer::Password()}).c_str(), 1);
    return {std::make_shared<CNetworkPath>(CString(share.c_str()), account.get()), "qorsmb:calls/rclone", {}};
}

std::string Base64(const unsigned char* bytes, int length)
{
    std::string text(static_cast<std::size_t>(4 * ((length + 2) / 3)) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, length);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::string Escape(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// An account shared-access query for the emulator's development account.
std::string AccountSas()
{
    const std::string account = platform::WideToUtf8(cloudtest::kAzuriteAccount);
    const std::string key64 = platform::WideToUtf8(cloudtest::kAzuriteKey);
    std::vector<unsigned char> key(key64.size());
    const int keyLength = EVP_DecodeBlock(key.data(), reinterpret_cast<const unsigned char*>(key64.data()),
                                          static_cast<int>(key64.size()));
    const std::string permissions = "rwdlacup", services = "b", types = "sco", expiry = "2099-01-01T00:00:00Z",
                      protocol = "https,http", version = "2018-11-09";
    const std::string toSign = account + "\n" + permissions + "\n" + services + "\n" + types + "\n\n" + expiry +
                               "\n\n" + protocol + "\n" + version + "\n";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // The decoded key carries up to two pad bytes at its end.
    const int padding = key64.size() >= 2 ? (key64[key64.size() - 1] == '=') + (key64[key64.size() - 2] == '=') : 0;
    HMAC(EVP_sha256(), key.data(), keyLength - padding, reinterpret_cast<const unsigned char*>(toSign.data()),
         toSign.size(), digest, &digestLength);
    return "sv=" + version + "&ss=" + services + "&srt=" + types + "&sp=" + permissions + "&se=" + Escape(expiry) +
           "&spr=" + Escape(protocol) + "&sig=" + Escape(Base64(digest, static_cast<int>(digestLength)));
}

Target AzureTarget(const fs::path&)
{
    cloudtest::Emulators& emulators = cloudtest::Emulators::Get();
    if (!emulators.AzureUp())
        return {nullptr, {}, emulators.AzureWhy()};
    CAzureConnection connection(L"bench");
    connection.GetAZConnection() = emulators.AzureConnection(L"bench");
    const std::string text = platform::WideToUtf8(connection.GetAZConnection().GetStorageConnectionString());
    const std::string key = "BlobEndpoint=";
    const std::size_t at = text.find(key);
    const std::string endpoint =
        at == std::string::npos ? "" : text.substr(at + key.size(), text.find(';', at) - at - key.size());
    // rclone reaches an emulator on another port than the usual one only
    // through a shared-access URL.
    ::setenv("RCLONE_CONFIG_QORAZ_TYPE", "azureblob", 1);
    ::setenv("RCLONE_CONFIG_QORAZ_SAS_URL", (endpoint + "?" + AccountSas()).c_str(), 1);
    return {std::make_shared<CAzurePath>(connection), "qoraz:rclone", {}};
}

Target S3Target(const fs::path&)
{
    cloudtest::Emulators& emulators = cloudtest::Emulators::Get();
    if (!emulators.S3Up())
        return {nullptr, {}, emulators.S3Why()};
    CAwsConnection connection(L"bench");
    connection.GetConnection() = emulators.S3Connection(L"bench");
    // A custom certificate bundle makes rclone refuse plain-HTTP endpoints.
    ::unsetenv("AWS_CA_BUNDLE");
    ::setenv("RCLONE_CONFIG_QORS3_TYPE", "s3", 1);
    ::setenv("RCLONE_CONFIG_QORS3_PROVIDER", "Other", 1);
    ::setenv("RCLONE_CONFIG_QORS3_ACCESS_KEY_ID", "S3RVER", 1);
    ::setenv("RCLONE_CONFIG_QORS3_SECRET_ACCESS_KEY", "S3RVER", 1);
    ::setenv("RCLONE_CONFIG_QORS3_ENDPOINT",
             platform::WideToUtf8(connection.GetConnection().Get(KEY_ServiceURL)).c_str(), 1);
    ::setenv("RCLONE_CONFIG_QORS3_FORCE_PATH_STYLE", "true", 1);
    return {std::make_shared<CAwsPath>(connection), "qors3:rclone", {}};
}

double Seconds(const std::function<bool()>& work, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The mover's whole job: every file to the target, each read back, the
// local files gone.
bool MoveAll(const Target& target, const fs::path& local, int count)
{
    CLocalStorageMng& manager = CLocalStorageMng::GetInstance();
    CRecPathDataArray destination;
    destination.Add(target.ours);
    destination.RefreshPathData();
    if (!manager.SetRemoteStorage(L"Audio", Wide(local.string()), destination, 0) ||
        manager.StartProcessingLocalStorage(3600000).IsFailed())
        return false;
    for (int pass = 0; pass < 4 && CountFiles(local) != 0; ++pass)
        manager.scanLocalStorages(count + 10);
    manager.StopProcessing(0);
    return CountFiles(local) == 0;
}

void RunBackEnd(benchmark::State& state, const char* name, const TargetMaker& make)
{
    cloudtest::TempFolder scratch;
    const fs::path root(scratch.Path());
    Target target = make(root);
    if (!target.ours) {
        state.SkipWithError((std::string(name) + " not available: " + target.why).c_str());
        return;
    }
    const int count = FileCount();
    const double megabytes = static_cast<double>(count) * kFileBytes / 1e6;
    qorbench::RatioPair pair(std::string("mover-") + name);
    double oursTime = 0, rcloneTime = 0;
    for (auto _ : state) {
        const fs::path local = root / "local";
        fs::remove_all(local);
        MakeFiles(local, count);
        bool ok = false;
        const double ours = Seconds([&] { return MoveAll(target, local, count); }, ok);
        if (!ok) {
            state.SkipWithError("the mover left files behind");
            return;
        }
        fs::remove_all(local);
        MakeFiles(local, count);
        const double rclone = Seconds(
            [&] {
                return qorbench::RunProgram({"rclone", "copy", local.string(), target.rcloneRemote, "--transfers", "1",
                                             "--checkers", "1", "-q"});
            },
            ok);
        if (!ok) {
            state.SkipWithError("rclone failed");
            return;
        }
        fs::remove_all(local);
        qorbench::RunProgram({"rclone", "purge", target.rcloneRemote, "-q"});
        pair.Add(ours, rclone);
        oursTime += ours;
        rcloneTime += rclone;
        state.SetIterationTime(ours);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["mover_MB_per_s"] = megabytes * runs / oursTime;
    state.counters["rclone_MB_per_s"] = megabytes * runs / rcloneTime;
    state.counters["ratio"] = rcloneTime / oursTime;
}

void BM_Mover_vs_Rclone_Local(benchmark::State& state) { RunBackEnd(state, "local", &LocalTarget); }
void BM_Mover_vs_Rclone_Smb(benchmark::State& state) { RunBackEnd(state, "smb", &SmbTarget); }
void BM_Mover_vs_Rclone_Azure(benchmark::State& state) { RunBackEnd(state, "azure", &AzureTarget); }
void BM_Mover_vs_Rclone_S3(benchmark::State& state) { RunBackEnd(state, "s3", &S3Target); }

BENCHMARK(BM_Mover_vs_Rclone_Local)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mover_vs_Rclone_Smb)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mover_vs_Rclone_Azure)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mover_vs_Rclone_S3)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
