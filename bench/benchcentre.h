#pragma once
// A private demonstration centre for benchmarks: MariaDB loaded by
// tools/ccdb (with optional extra statements run before the server starts)
// and tools/ccserver over it on a loopback port, started once per instance
// and stopped with it; plus the small process helpers they use.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/odbc/database.h"
#include "platform/cstring.h"

extern char** environ;

namespace qorbench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline pid_t Spawn(std::vector<std::string> args, const fs::path& output)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

inline void Stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    pid = -1;
}

// A loopback port free a moment ago.
inline int FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0)
        ::close(s);
    return port;
}

// Waits for a line holding `text` in the file after `offset`; false after
// the time-out.
inline bool WaitForText(const fs::path& file, size_t offset, const std::string& text, int timeoutMs)
{
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
        const std::string content = ReadFile(file);
        if (content.size() > offset && content.find(text, offset) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The demonstration centre, its server double and a scratch folder, once
// per process.
struct Centre {
    fs::path work;
    fs::path bin;
    fs::path serverLog;
    int port = 0;
    pid_t server = -1;
    std::string failure;
    std::string connect;  // the centre database's ODBC connection string

    // extraSql runs on the loaded centre before the server double starts.
    explicit Centre(const std::vector<std::wstring>& extraSql = {})
    {
        bin = fs::read_symlink("/proc/self/exe").parent_path();
        char pattern[] = "/tmp/qor-startup-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            failure = "no scratch folder";
            return;
        }
        work = pattern;
        // The ODBC driver under the name the centre's connection string uses.
        std::string driver;
        for (const auto& entry : fs::directory_iterator("/usr/lib"))
            if (fs::exists(entry.path() / "odbc/libmaodbc.so"))
                driver = (entry.path() / "odbc/libmaodbc.so").string();
        if (driver.empty()) {
            failure = "the MariaDB ODBC driver is missing";
            return;
        }
        fs::create_directories(work / "odbc");
        std::ofstream(work / "odbc/odbcinst.ini") << "[MariaDB]\nDriver=" << driver << "\n";
        ::setenv("ODBCSYSINI", (work / "odbc").c_str(), 1);
        const std::string script = (fs::path(QOR_SOURCE_DIR) / "tools" / "ccdb" / "ccdb-start").string();
        const pid_t db = Spawn({script, (work / "db").string(), "--port", std::to_string(FreePort()), "--owner-pid",
                                std::to_string(::getpid())},
                               work / "ccdb.out");
        int status = 0;
        if (db <= 0 || ::waitpid(db, &status, 0) != db || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failure = "ccdb-start failed: " + ReadFile(work / "ccdb.out");
            return;
        }
        std::istringstream lines(ReadFile(work / "ccdb.out"));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("DRIVER=", 0) == 0)
                connect = line;
        if (!extraSql.empty()) {
            CDatabase db;
            try {
                db.OpenEx(CString(connect.c_str()).GetString(), CDatabase::noOdbcDialog);
                for (const std::wstring& sql : extraSql)
                    db.ExecuteSQL(sql.c_str());
                db.Close();
            } catch (CDBException* e) {
                failure = "the extra centre rows were refused";
                e->Delete();
                return;
            }
        }
        serverLog = work / "ccserver.log";
        port = FreePort();
        server = Spawn({(bin / "ccserver").string(), "--port", std::to_string(port), "--db", connect, "--log",
                        serverLog.string()},
                       work / "ccserver.out");
        if (!WaitForText(work / "ccserver.out", 0, "LISTENING ", 20000)) {
            failure = "the server double did not start: " + ReadFile(work / "ccserver.out");
            return;
        }
        for (const char* folder : {"a", "l", "p", "r"})
            fs::create_directories(work / folder);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QOR_APPDATA_DIR", (work / "a").c_str(), 1);
        ::setenv("QOR_LOCALAPPDATA_DIR", (work / "l").c_str(), 1);
        ::setenv("QOR_PROGRAMDATA_DIR", (work / "p").c_str(), 1);
        ::setenv("QOR_REGISTRY_DIR", (work / "r").c_str(), 1);
    }
    ~Centre()
    {
        Stop(server);
        std::error_code ignored;
        fs::remove_all(work / "odbc", ignored);
    }
};

inline Centre& TheCentre()
{
    static Centre centre;
    return centre;
}

inline size_t WriteBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The paths a program fetched, in order, from the double's log lines
// "note rest GET <path> 200" after `offset`, up to the line holding
// `stopMarker` (none: to the end; the long poll left out).
inline std::vector<std::string> FetchedPaths(const std::string& log, size_t offset, const std::string& stopMarker)
{
    std::vector<std::string> paths;
    std::istringstream lines(log.substr(offset));
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("rest GET ");
        if (at == std::string::npos)
            continue;
        std::istringstream fields(line.substr(at + 9));
        std::string path, code;
        fields >> path >> code;
        if (code == "200" && path != "v1/notifications")
            paths.push_back(path);
        if (!stopMarker.empty() && line.find(stopMarker) != std::string::npos)
            break;
    }
    return paths;
}

}  // namespace qorbench
