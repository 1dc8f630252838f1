// Update transfer throughput: a 100 MB file from our update manager to our
// update client over loopback (signed manifest, chunks, installation),
// against a plain socket copy of the same bytes into a file in the same run.
// The two do unlike work (ours also hashes, checks the signature and syncs
// the installed file), so the figures are costs, not a ratio: printed at the
// end as "cost update-transfer-100mb" and "cost plain-copy-100mb" in seconds.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "autoupdate/client/qorappupdatemng.h"
#include "autoupdate/common/qorupdater.h"
#include "autoupdate/manager/qorupdatemanager.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/qorcommand.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/observer.h"
#include "netlink/socket/wsamanager.h"
#include "platform/textconv.h"
#include "ratios.h"

namespace {

constexpr std::size_t kFileSize = 100u * 1024u * 1024u;

CString Wide(const std::filesystem::path& path) { return CString(platform::Utf8ToWide(path.string()).c_str()); }

std::string KeyPem(EVP_PKEY* key, bool isPrivate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (isPrivate)
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return text;
}

unsigned short FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class EndWaiter : public CObserver
{
public:
    BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        if (command->GetCommandID() == SOCK_MSG_UPDATE_END)
            m_done = true;
        return TRUE;
    }
    using CObserver::ProcessNotification;
    std::atomic<bool> m_done{false};
};

// The plain copy: one loopback connection, the bytes written into a file.
double PlainCopySeconds(const std::filesystem::path& source, const std::filesystem::path& target)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener, 1);
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const auto start = std::chrono::steady_clock::now();
    std::thread sender([&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        std::ifstream in(source, std::ios::binary);
        std::vector<char> buffer(1 << 20);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            std::size_t n = static_cast<std::size_t>(in.gcount()), sent = 0;
            while (sent < n) {
                const ssize_t w = ::send(fd, buffer.data() + sent, n - sent, MSG_NOSIGNAL);
                if (w <= 0)
                    break;
                sent += static_cast<std::size_t>(w);
            }
        }
        ::close(fd);
    });
    const int peer = ::accept(listener, nullptr, nullptr);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::recv(peer, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            break;
        out.write(buffer.data(), n);
    }
    out.close();
    sender.join();
    ::close(peer);
    ::close(listener);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_UpdateTransfer100MB(benchmark::State& state)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("qorupd-bench-" + std::to_string(::getpid()));
    const std::filesystem::path source = root / "source";
    const std::filesystem::path install = root / "install";
    std::filesystem::create_directories(source);
    std::filesystem::create_directories(install);
    {
        std::ofstream out(source / "big.bin", std::ios::binary);
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 31);
        for (std::size_t i = 0; i < kFileSize / block.size(); ++i)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    CWSAManager& sockets = CWSAManager::GetInstance();
    if (!sockets.IsUp())
        sockets.StartProcessor(20000);
    CStringArray roots;
    roots.Add(Wide(install));
    roots.Add(CUtils::GetTempFolder());
    QorSetUpdatePathRoots(roots);
    CUpdateApplication::SetCounterFilePath(Wide(root / "UpdateApplication.ini"));
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    const std::string privatePem = KeyPem(key, true);
    const std::string publicPem = KeyPem(key, false);
    EVP_PKEY_free(key);

    double updateSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        const unsigned short port = FreePort();
        boost::intrusive_ptr<CCommandProcessor> managerProcessor(new CCommandProcessor(0, L"BenchManager"));
        managerProcessor->StartProcessor(20000);
        boost::intrusive_ptr<CQorUpdateManager> manager(new CQorUpdateManager());
        manager->SetCommandProcessor(managerProcessor);
        manager->SetSigningKey(privatePem);
        CQorUpdateData data;
        data.AddSocket(L"127.0.0.1", port);
        boost::intrusive_ptr<CUpdateApplication> app(new CUpdateApplication());
        app->SetApplicationName(L"Bench");
        app->SetSourceFolder(Wide(source));
        boost::intrusive_ptr<CFileModule> module(new CFileModule(1, L"big"));
        module->SetModulePath(Wide(install));
        module->SetModuleFile(L"big.bin");
        module->SetUAC(pszCurrentUser);
        app->AddFileModule(module);
        data.AddApplication(app);
        boost::intrusive_ptr<CQorPropertyBag> settings(new CQorPropertyBag(0, L"settings"));
        data.Save(GetQorUpdaterDataBag(settings.get()));
        std::atomic<bool> ready{false};
        ExecuteOnProcessor(managerProcessor.get(), [&] {
            manager->InitInstance(settings.get(), CString());
            ready = true;
        });
        while (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        boost::intrusive_ptr<CCommandProcessor> clientProcessor(new CCommandProcessor(0, L"BenchClient"));
        clientProcessor->StartProcessor(20000);
        boost::intrusive_ptr<CQorAppUpdateMng> client(new CQorAppUpdateMng());
        CUpdateClientSecurity security;
        security.m_strPublicKeyPem = publicPem;
        client->SetSecurity(security);
        client->SetCommandProcessor(clientProcessor);
        boost::intrusive_ptr<EndWaiter> waiter(new EndWaiter());
        client->AddObserver(waiter.get());
        std::filesystem::remove(install / "big.bin");

        const auto start = std::chrono::steady_clock::now();
        client->CheckUpdates(L"127.0.0.1", port, L"Bench", false);
        while (!waiter->m_done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        updateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        ExecuteOnProcessor(clientProcessor.get(), [client] { client->ExitInstance(); });
        client->RemoveObserver(waiter.get());
        client->SetCommandProcessor(nullptr);
        clientProcessor->StopProcessor(20000);
        ExecuteOnProcessor(managerProcessor.get(), [manager] { manager->ExitInstance(); });
        managerProcessor->StopProcessor(20000);
        manager->SetCommandProcessor(nullptr);

        plainSeconds = PlainCopySeconds(source / "big.bin", root / "plain.bin");
    }
    state.counters["update_s"] = updateSeconds;
    state.counters["plain_s"] = plainSeconds;
    qorbench::PublishCost("update-transfer-100mb", updateSeconds, "s");
    qorbench::PublishCost("plain-copy-100mb", plainSeconds, "s");
    std::printf("update transfer of 100 MB: %.3f s, plain socket copy: %.3f s\n", updateSeconds, plainSeconds);
    QorSetUpdatePathRoots(CStringArray());
    CUpdateApplication::SetCounterFilePath(CString());
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

}  // namespace

BENCHMARK(BM_UpdateTransfer100MB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
