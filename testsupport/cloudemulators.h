#pragma once
// The Azure blob emulator (azurite-blob) and the S3 emulator (s3rver),
// started on a free loopback port with a temporary (owner-only) data
// folder, and ended when the holder or the test process goes. Both are
// node programs installed from the npm registry into tools/emulators.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "baselib/paths/qorstorageparams.h"

namespace cloudtest {

inline int FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(s);
    return ntohs(addr.sin_port);
}

// Whether process `pid` itself listens on the loopback port: a port that
// another test process's emulator holds does not count.
inline bool ListensOn(pid_t pid, int port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", static_cast<unsigned>(port));
    std::string inode;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, node;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> node;
        if (local == wanted && state == "0A") {
            inode = node;
            break;
        }
    }
    if (inode.empty())
        return false;
    const std::string target = "socket:[" + inode + "]";
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(fd.path(), linkError).string() == target)
            return true;
    }
    return false;
}

// The node program from PATH, or empty.
inline std::string NodeProgram()
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/node";
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

class Emulator
{
public:
    // `program` is the file name under the emulators' .bin folder; `arguments`
    // makes the argument list for a port. A port that another process took
    // between our choice and the emulator's bind is tried again with another.
    bool Start(const std::string& program, const std::function<std::vector<std::string>(int)>& arguments,
               std::string& why)
    {
        const std::string path = std::string(QOR_EMULATORS_BIN) + "/" + program;
        m_node = NodeProgram();
        if (m_node.empty()) {
            why = "node is not installed";
            return false;
        }
        if (!std::filesystem::exists(path)) {
            why = path + " is not installed (scripts/install-deps)";
            return false;
        }
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int port = FreePort();
            if (StartOnce(path, program, port, arguments(port), why))
                return true;
        }
        return false;
    }

    // A short grace for a clean end; an emulator that waits for idle
    // keep-alive connections to close is ended outright (its data folder
    // goes anyway).
    void Stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_pid = 0;
    }

    ~Emulator() { Stop(); }

    int Port() const { return m_port; }

private:
    bool StartOnce(const std::string& path, const std::string& program, int port,
                   const std::vector<std::string>& arguments, std::string& why)
    {
        std::vector<std::string> args{"node", path};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child < 0) {
            why = "the emulator could not be started";
            return false;
        }
        if (child == 0) {
            // The emulator ends with the test process, even one that crashed.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(127);
            // Their start-up chatter stays out of the test output.
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0)
                ::dup2(null, STDOUT_FILENO);
            ::execv(m_node.c_str(), argv.data());
            ::_exit(127);
        }
        m_pid = child;
        m_port = port;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                why = program + " ended before it listened";
                return false;
            }
            if (ListensOn(m_pid, port))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        why = program + " did not listen within 90 s";
        Stop();
        return false;
    }

    std::string m_node;
    pid_t m_pid = 0;
    int m_port = 0;
};

// A temporary folder removed with its content.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorcloudXXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The emulators' documented development account.
inline constexpr const wchar_t* kAzuriteAccount = L"devstoreaccount1";
inline constexpr const wchar_t* kAzuriteKey =
    L"Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw==";

// The emulators of one test process, each started on its first use and
// ended when the process ends. Every process has its own (ctest runs each
// test in a process of its own, many at a time).
class Emulators
{
public:
    static Emulators& Get()
    {
        static Emulators instance;
        return instance;
    }

    bool AzureUp()
    {
        if (!m_azureTried) {
            m_azureTried = true;
            m_azureUp = m_azure.Start(
                "azurite-blob",
                [this](int port) {
                    return std::vector<std::string>{"--blobHost", "127.0.0.1", "--blobPort", std::to_string(port),
                                                    "--location", m_azureData.Path(), "--silent",
                                                    "--skipApiVersionCheck", "--loose"};
                },
                m_azureWhy);
        }
        return m_azureUp;
    }
    bool S3Up()
    {
        if (!m_s3Tried) {
            m_s3Tried = true;
            m_s3Up = m_s3.Start(
                "s3rver",
                [this](int port) {
                    return std::vector<std::string>{"--address", "127.0.0.1", "--port", std::to_string(port),
                                                    "--directory", m_s3Data.Path(), "--silent"};
                },
                m_s3Why);
        }
        return m_s3Up;
    }
    const std::string& AzureWhy() const { return m_azureWhy; }
    const std::string& S3Why() const { return m_s3Why; }

    CQorAzConnection AzureConnection(const CString& container) const
    {
        CQorAzConnection c;
        c.PutContainerName(container);
        std::wstring cs = L"DefaultEndpointsProtocol=http;AccountName=";
        cs += kAzuriteAccount;
        cs += L";AccountKey=";
        cs += kAzuriteKey;
        cs += L";BlobEndpoint=http://127.0.0.1:" + std::to_wstring(m_azure.Port()) + L"/" + kAzuriteAccount + L";";
        c.PutStorageConnectionString(cs);
        return c;
    }

    CQorAwsConnection S3Connection(const CString& bucket) const
    {
        CQorAwsConnection c;
        c.PutContainerName(bucket);
        c.Set(KEY_AccessKey, L"S3RVER");
        c.Set(KEY_SecretKey, L"S3RVER");
        c.Set(KEY_ServiceURL, L"http://127.0.0.1:" + std::to_wstring(m_s3.Port()));
        c.Set(KEY_ForcePathStyle, L"true");
        return c;
    }

private:
    Emulators() = default;

    TempFolder m_azureData, m_s3Data;
    Emulator m_azure, m_s3;
    bool m_azureTried = false, m_s3Tried = false;
    bool m_azureUp = false, m_s3Up = false;
    std::string m_azureWhy, m_s3Why;
};

}  // namespace cloudtest
