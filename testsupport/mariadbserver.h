#pragma once
// A private MariaDB server for the tests and the benchmark: its own data
// folder, Unix socket and TCP port, started with an argument vector (no
// shell) and stopped or killed by its own process id only.
//
// Parallel test processes (ctest -j8) must never meet each other's server:
// readiness is the server's own socket answering while its process is alive
// (a TCP port can be taken by another process between choosing and binding
// it), and clients connect through that socket, so a port lost to another
// process at a restart costs nothing but a new port number.
//
// The initialised data folder is made once per user, under a file lock, in a
// private folder of the temporary directory, and copied for each server.
// Header-only so that the benchmark program can use it without the tests.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cstring.h"

extern char** environ;

namespace qortest {

inline const char* const kMariaDBServerProgram = "/usr/sbin/mariadbd";
inline const char* const kMariaDBInstallProgram = "/usr/bin/mariadb-install-db";
inline const char* const kMariaDBClientProgram = "/usr/bin/mariadb";
inline const char* const kMariaDBDriver = "/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so";
inline const char* const kSQLiteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Runs a program to its end with stdout and stderr appended to `logFile`;
// its exit code, or -1.
inline int RunProgram(const std::vector<std::string>& args, const std::string& logFile)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A loopback port that was free a moment ago.
inline int FreeLoopbackPort()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

inline bool UnixSocketAnswers(const std::string& path)
{
    sockaddr_un addr{};
    if (path.size() >= sizeof(addr.sun_path))
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(fd);
    return ok;
}

// A private ODBC configuration in `folder` naming the MariaDB and SQLite
// drivers; must run before the process makes its first ODBC environment.
inline void UsePrivateODBCConfiguration(const std::string& folder)
{
    std::ofstream(folder + "/odbcinst.ini") << "[MariaDB]\nDriver=" << kMariaDBDriver << "\n\n[SQLite3]\nDriver="
                                            << kSQLiteDriver << "\n";
    std::ofstream(folder + "/odbc.ini") << "";
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
}

// A new private folder under the temporary directory; empty on failure.
inline std::string MakePrivateTempFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
}

// The initialised data folder shared (read-only) by every server of this
// user; made once under a lock. Empty with `failure` set when it cannot be.
inline std::string MariaDBTemplateDataFolder(std::string& failure)
{
    namespace fs = std::filesystem;
    std::string base = (fs::temp_directory_path() / ("qor-dbaccess-mariadb-" + std::to_string(getuid()))).string();
    mkdir(base.c_str(), 0700);
    struct stat st{};
    if (lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 0077) != 0) {
        failure = "template folder " + base + " is not ours or not private";
        return {};
    }
    std::string lockPath = base + "/lock";
    int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        failure = "cannot open " + lockPath;
        return {};
    }
    flock(lockFd, LOCK_EX);
    std::string data = base + "/data";
    std::string done = base + "/ready";
    if (!fs::exists(done)) {
        std::error_code ec;
        fs::remove_all(data, ec);
        // A temporary folder of its own: installs that share /tmp collide on
        // the names of their temporary tables.
        const std::string tmp = base + "/tmp";
        fs::create_directories(tmp, ec);
        std::vector<std::string> args = {kMariaDBInstallProgram, "--no-defaults", "--datadir=" + data,
                                         "--tmpdir=" + tmp, "--auth-root-authentication-method=normal",
                                         "--skip-test-db"};
        if (getuid() == 0)
            args.push_back("--user=root");
        if (RunProgram(args, base + "/install.log") == 0)
            std::ofstream(done) << "ok\n";
        else
            failure = "mariadb-install-db failed, see " + base + "/install.log";
    }
    flock(lockFd, LOCK_UN);
    close(lockFd);
    return fs::exists(done) ? data : std::string();
}

class MariaDBServer
{
public:
    MariaDBServer() = default;
    ~MariaDBServer() { Stop(); }
    MariaDBServer(const MariaDBServer&) = delete;
    MariaDBServer& operator=(const MariaDBServer&) = delete;

    static bool Installed(std::string& failure)
    {
        if (access(kMariaDBServerProgram, X_OK) == 0 && access(kMariaDBDriver, R_OK) == 0)
            return true;
        failure = "mariadb-server or odbc-mariadb is not installed";
        return false;
    }

    // Copies the template data into `folder` (which must exist and be
    // private), starts the server and creates the database "qortest".
    bool Start(const std::string& folder, std::string& failure)
    {
        if (!Installed(failure))
            return false;
        std::string source = MariaDBTemplateDataFolder(failure);
        if (source.empty())
            return false;
        m_folder = folder;
        std::error_code ec;
        std::filesystem::copy(source, m_folder + "/data", std::filesystem::copy_options::recursive, ec);
        if (ec) {
            failure = "cannot copy the data folder: " + ec.message();
            return false;
        }
        if (!Launch()) {
            failure = "mariadbd did not come up, see " + m_folder + "/mariadb.err";
            return false;
        }
        RunProgram({kMariaDBClientProgram, "--no-defaults", "--protocol=socket", "--socket=" + SocketPath(), "-uroot",
                    "-e", "CREATE DATABASE IF NOT EXISTS qortest"},
                   m_folder + "/client.log");
        return true;
    }

    bool IsRunning() const { return m_pid != 0; }

    // Through the server's own socket; the password is ignored by a server
    // without grant tables but shows that logs and errors leave it out.
    CString ConnectString() const
    {
        if (m_folder.empty())
            return CString();
        CString text;
        text.Format(L"DRIVER={MariaDB};SERVER=localhost;SOCKET=%S;DATABASE=qortest;UID=root;PWD=secret;",
                    SocketPath().c_str());
        return text;
    }

    // SIGKILL, as a crash.
    void Kill()
    {
        if (m_pid == 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

    // Starts the killed server again on the same data and socket.
    bool Restart()
    {
        Kill();
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (Launch())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }

    // SIGTERM, then SIGKILL when it does not end in 15 s.
    void Stop()
    {
        if (m_pid == 0)
            return;
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 300; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = 0;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Kill();
    }

private:
    std::string SocketPath() const { return m_folder + "/mariadb.sock"; }

    // Starts the server with an argument vector. Started from the main
    // thread, it is killed by the kernel when this process dies, so that a
    // crashed or timed-out test leaves no server behind. (The signal follows
    // the thread that started it, so other threads do not ask for it.)
    static pid_t SpawnServer(std::vector<std::string>& args)
    {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const bool mainThread = static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
        const pid_t parent = ::getpid();
        pid_t pid = ::fork();
        if (pid == 0) {
            if (mainThread && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent))
                _exit(127);
            ::execve(argv[0], argv.data(), environ);
            _exit(127);
        }
        return pid;
    }

    // One start; a port taken by someone else makes the server exit, and the
    // next try takes another port.
    bool Launch()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (m_port == 0 || attempt > 0)
                m_port = FreeLoopbackPort();
            std::vector<std::string> args = {
                kMariaDBServerProgram, "--no-defaults", "--datadir=" + m_folder + "/data",
                "--socket=" + SocketPath(), "--port=" + std::to_string(m_port), "--bind-address=127.0.0.1",
                "--skip-grant-tables", "--pid-file=" + m_folder + "/mariadb.pid",
                "--log-error=" + m_folder + "/mariadb.err", "--skip-log-bin", "--innodb-buffer-pool-size=16M",
                "--skip-name-resolve", "--local-infile=1"};
            if (getuid() == 0)
                args.push_back("--user=root");
            pid_t pid = SpawnServer(args);
            if (pid <= 0)
                return false;
            for (int i = 0; i < 1200; ++i) {
                if (waitpid(pid, nullptr, WNOHANG) == pid) {
                    pid = 0;
                    break;
                }
                if (UnixSocketAnswers(SocketPath())) {
                    m_pid = pid;
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid != 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
        return false;
    }

    std::string m_folder;
    int m_port = 0;
    pid_t m_pid = 0;
};

}  // namespace qortest
