#include "testdatabases.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace fs = std::filesystem;

namespace qortest {
namespace {

const char* const kMariaDBDriver = "/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so";
const char* const kSQLiteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

std::string g_temp;
std::mutex g_lock;
bool g_tried = false;
pid_t g_server = 0;
int g_port = 0;
std::string g_failure;

int Run(const std::vector<std::string>& args, const std::string& logFile)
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

int FreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

bool PortAnswers(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(fd);
    return ok;
}

// The initialised data folder shared (read-only) by every test process of
// this user; made once under a lock.
std::string TemplateDataFolder(std::string& failure)
{
    std::string base = (fs::temp_directory_path() / ("qor-dbaccess-mariadb-" + std::to_string(getuid()))).string();
    mkdir(base.c_str(), 0700);
    struct stat st{};
    if (lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 0077) != 0) {
        failure = "template folder " + base + " is not ours or not private";
        return {};
    }
    std::string lockPath = base + "/lock";
    int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    if (lockFd < 0) {
        failure = "cannot open " + lockPath;
        return {};
    }
    flock(lockFd, LOCK_EX);
    std::string data = base + "/data";
    std::string done = base + "/ready";
    if (!fs::exists(done)) {
        fs::remove_all(data);
        std::vector<std::string> args = {"/usr/bin/mariadb-install-db", "--no-defaults", "--datadir=" + data,
                                         "--auth-root-authentication-method=normal", "--skip-test-db"};
        if (getuid() == 0)
            args.push_back("--user=root");
        if (Run(args, base + "/install.log") == 0)
            std::ofstream(done) << "ok\n";
        else
            failure = "mariadb-install-db failed, see " + base + "/install.log";
    }
    flock(lockFd, LOCK_UN);
    close(lockFd);
    return fs::exists(done) ? data : std::string();
}

void StartMariaDB()
{
    if (access("/usr/sbin/mariadbd", X_OK) != 0 || access(kMariaDBDriver, R_OK) != 0) {
        g_failure = "mariadb-server or odbc-mariadb is not installed";
        return;
    }
    std::string source = TemplateDataFolder(g_failure);
    if (source.empty())
        return;
    std::string data = g_temp + "/mariadb";
    std::error_code ec;
    fs::copy(source, data, fs::copy_options::recursive, ec);
    if (ec) {
        g_failure = "cannot copy the data folder: " + ec.message();
        return;
    }
    for (int attempt = 0; attempt < 3 && g_server == 0; ++attempt) {
        int port = FreePort();
        std::vector<std::string> args = {"/usr/sbin/mariadbd", "--no-defaults", "--datadir=" + data,
                                         "--socket=" + g_temp + "/mariadb.sock", "--port=" + std::to_string(port),
                                         "--bind-address=127.0.0.1", "--skip-grant-tables",
                                         "--pid-file=" + g_temp + "/mariadb.pid",
                                         "--log-error=" + g_temp + "/mariadb.err", "--skip-log-bin",
                                         "--innodb-buffer-pool-size=16M", "--skip-name-resolve"};
        if (getuid() == 0)
            args.push_back("--user=root");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            g_failure = "cannot start mariadbd";
            return;
        }
        for (int i = 0; i < 300; ++i) {
            if (PortAnswers(port)) {
                g_server = pid;
                g_port = port;
                break;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (g_server == 0 && pid != 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    if (g_server == 0) {
        g_failure = "mariadbd did not come up, see " + g_temp + "/mariadb.err";
        return;
    }
    // The tests' own database.
    std::string client = "/usr/bin/mariadb";
    Run({client, "--no-defaults", "--protocol=socket", "--socket=" + g_temp + "/mariadb.sock", "-uroot", "-e",
         "CREATE DATABASE IF NOT EXISTS qortest"},
        g_temp + "/client.log");
}

void StopMariaDB()
{
    if (g_server == 0)
        return;
    kill(g_server, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(g_server, nullptr, WNOHANG) == g_server) {
            g_server = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(g_server, SIGKILL);
    waitpid(g_server, nullptr, 0);
    g_server = 0;
}

class DatabaseEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "qor-dbaccess-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr)
            return;
        g_temp = buffer.data();
        std::ofstream(g_temp + "/odbcinst.ini") << "[MariaDB]\nDriver=" << kMariaDBDriver << "\n\n[SQLite3]\nDriver="
                                                << kSQLiteDriver << "\n";
        std::ofstream(g_temp + "/odbc.ini") << "";
        // Before the first ODBC environment is made.
        setenv("ODBCSYSINI", g_temp.c_str(), 1);
        setenv("ODBCINI", (g_temp + "/odbc.ini").c_str(), 1);
    }

    void TearDown() override
    {
        StopMariaDB();
        if (!g_temp.empty()) {
            std::error_code ec;
            fs::remove_all(g_temp, ec);
        }
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new DatabaseEnvironment);

}  // namespace

std::string TempFolder()
{
    return g_temp;
}

CString MariaDBConnectString()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_tried) {
        g_tried = true;
        StartMariaDB();
    }
    if (g_server == 0)
        return CString();
    CString text;
    text.Format(L"DRIVER={MariaDB};SERVER=127.0.0.1;PORT=%d;DATABASE=qortest;UID=root;PWD=secret;", g_port);
    return text;
}

std::string MariaDBFailure()
{
    return g_failure;
}

CString SQLiteConnectString(const std::string& fileName)
{
    CString text;
    text.Format(L"DRIVER={SQLite3};Database=%S;", (g_temp + "/" + fileName).c_str());
    return text;
}

}  // namespace qortest
