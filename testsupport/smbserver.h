#pragma once
// A private Samba server for the network-share tests: smbd in the
// foreground with a temporary configuration, its own lock, state, cache and
// private folders, listening on a free loopback port. Shares:
//  - "calls" and "other": temporary folders, read-write;
//  - "ro": a temporary folder, read-only.
// One account, User() "recuser" with Password(), mapped to the user running
// the tests. Network names reach it as "\\127.0.0.1@<port>\<share>".
//
// smbd switches to the account's user for every session, which needs root:
// Available() is false (with a reason) when the tests do not run as root,
// when samba is not installed, or when the server does not come up. Started
// once per test process on first use and stopped at exit.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/files.h"

namespace qortest {

class SmbServer
{
public:
    static SmbServer& Shared()
    {
        static SmbServer server;
        return server;
    }

    bool Available() const { return m_pid > 0; }
    const std::string& Reason() const { return m_reason; }
    int Port() const { return m_port; }
    static const char* User() { return "recuser"; }
    static const char* Password() { return "Rec0rd!ngs"; }
    // The folder behind a share.
    fs::path ShareFolder(const std::string& share) const { return m_folder.Path() / ("share_" + share); }
    // "\\127.0.0.1@<port>" and "\\127.0.0.1@<port>\<share>".
    std::wstring Server() const { return L"\\\\127.0.0.1@" + std::to_wstring(m_port); }
    std::wstring Share(const std::wstring& share) const { return Server() + L"\\" + share; }
    std::string LogText() const { return ReadAll(m_folder.Path() / "smbd.out"); }

    ~SmbServer()
    {
        if (m_pid <= 0)
            return;
        // smbd leads a process group of its own with its helpers and the
        // per-client servers: the group goes together.
        ::kill(-m_pid, SIGTERM);
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 100 && !ended; ++i) {
            ended = ::waitpid(m_pid, &status, WNOHANG) == m_pid;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(-m_pid, SIGKILL);
        if (!ended)
            ::waitpid(m_pid, &status, 0);
        // Killed members may still be on their way out and write a last log
        // line: remove the folder until it stays removed.
        for (int i = 0; i < 40; ++i) {
            std::error_code ignored;
            fs::remove_all(m_folder.Path(), ignored);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!fs::exists(m_folder.Path(), ignored))
                break;
        }
    }

private:
    SmbServer() { Start(); }

    static bool CanConnect(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return ok;
    }

    // Whether process `pid` holds the listening socket of loopback `port`: a
    // port picked free can be taken by another test's server before ours
    // binds it, and a connection alone would then reach that server.
    static bool ListensOn(pid_t pid, int port)
    {
        std::ifstream table("/proc/net/tcp");
        char local[16];
        std::snprintf(local, sizeof(local), "0100007F:%04X", port);
        std::vector<std::string> inodes;
        std::string line;
        std::getline(table, line);  // the heading
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, address, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> address >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            if (address == local && state == "0A")
                inodes.push_back("socket:[" + inode + "]");
        }
        if (inodes.empty())
            return false;
        std::error_code error;
        const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
        for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
            std::error_code linkError;
            const std::string target = std::filesystem::read_symlink(entry.path(), linkError).string();
            if (!linkError && std::find(inodes.begin(), inodes.end(), target) != inodes.end())
                return true;
        }
        return false;
    }

    static int FreePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        int port = -1;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(fd);
        return port;
    }

    // Runs a program with `input` on its standard input.
    static int RunWithInput(const std::vector<std::string>& args, const std::string& input, std::string& output)
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            return -1;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return -1;
        }
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        pid_t pid = -1;
        const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        if (rc != 0) {
            ::close(in[1]);
            ::close(out[0]);
            return -1;
        }
        if (::write(in[1], input.data(), input.size()) < 0) {
            // The program reports what it missed.
        }
        ::close(in[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Start()
    {
        const char* smbd = "/usr/sbin/smbd";
        const char* smbpasswd = "/usr/bin/smbpasswd";
        if (::access(smbd, X_OK) != 0 || ::access(smbpasswd, X_OK) != 0) {
            m_reason = "samba is not installed";
            return;
        }
        if (::geteuid() != 0) {
            m_reason = "smbd needs root to change to the share user";
            return;
        }
        std::string unixUser = "root";
        if (passwd* me = ::getpwuid(::geteuid()))
            unixUser = me->pw_name;
        const fs::path dir = m_folder.Path();
        const std::string d = dir.string();
        for (const char* sub : {"lock", "state", "private", "cache", "pid", "ncalrpc", "log", "share_calls",
                                "share_other", "share_ro"})
            fs::create_directories(dir / sub);
        WriteAll(dir / "usermap", unixUser + " = " + User() + "\n");

        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = FreePort();
            if (m_port <= 0)
                continue;
            WriteAll(dir / "smb.conf", "[global]\n"
                                       "  workgroup = QORTEST\n"
                                       "  server role = standalone server\n"
                                       "  security = user\n"
                                       "  map to guest = never\n"
                                       "  interfaces = 127.0.0.1\n"
                                       "  bind interfaces only = yes\n"
                                       "  smb ports = " + std::to_string(m_port) + "\n"
                                       "  disable netbios = yes\n"
                                       "  server min protocol = SMB2\n"
                                       "  lock directory = " + d + "/lock\n"
                                       "  state directory = " + d + "/state\n"
                                       "  private dir = " + d + "/private\n"
                                       "  cache directory = " + d + "/cache\n"
                                       "  pid directory = " + d + "/pid\n"
                                       "  ncalrpc dir = " + d + "/ncalrpc\n"
                                       "  log file = " + d + "/log/log.%m\n"
                                       "  passdb backend = tdbsam:" + d + "/private/passdb.tdb\n"
                                       "  username map = " + d + "/usermap\n"
                                       "  load printers = no\n"
                                       "  printing = bsd\n"
                                       "  printcap name = /dev/null\n"
                                       "  disable spoolss = yes\n"
                                       "[calls]\n  path = " + d + "/share_calls\n  read only = no\n"
                                       "[other]\n  path = " + d + "/share_other\n  read only = no\n"
                                       "[ro]\n  path = " + d + "/share_ro\n  read only = yes\n");
            if (attempt == 0) {
                std::string output;
                const std::string pw = std::string(Password()) + "\n" + Password() + "\n";
                if (RunWithInput({smbpasswd, "-c", d + "/smb.conf", "-s", "-a", unixUser}, pw, output) != 0) {
                    m_reason = "smbpasswd failed: " + output;
                    return;
                }
            }
            std::vector<std::string> args = {smbd, "--foreground", "--no-process-group", "-s", d + "/smb.conf"};
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            const std::string log = d + "/smbd.out";
            posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
            // A process group of its own: smbd signals its whole group when
            // it stops, which must not reach the tests.
            posix_spawnattr_t attributes;
            posix_spawnattr_init(&attributes);
            posix_spawnattr_setpgroup(&attributes, 0);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
            pid_t pid = -1;
            const int rc = ::posix_spawn(&pid, smbd, &actions, &attributes, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            posix_spawnattr_destroy(&attributes);
            if (rc != 0) {
                m_reason = "cannot start smbd";
                return;
            }
            for (int i = 0; i < 200; ++i) {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    pid = -1;
                    break;
                }
                if (CanConnect(m_port) && ListensOn(pid, m_port)) {
                    m_pid = pid;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid > 0) {
                ::kill(-pid, SIGKILL);
                int status = 0;
                ::waitpid(pid, &status, 0);
            }
            m_reason = "smbd did not come up: " + ReadAll(dir / "smbd.out");
        }
    }

    TempFolder m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_reason;
};

}  // namespace qortest
