#pragma once
// Test support: the contact-centre server double (tools/ccserver) as a real
// process on a loopback port, with its transcript in a private folder. The
// program is found in QOR_CCSERVER, else beside the test program. It is
// stopped (SIGTERM, then SIGKILL) by its own process id only, and dies with
// the test process.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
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

#include "testsupport/mariadbserver.h"

namespace qortest {

inline std::string CcServerProgram()
{
    if (const char* path = std::getenv("QOR_CCSERVER"); path != nullptr && *path != '\0')
        return path;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "ccserver").string();
}

class CcServer
{
public:
    CcServer() = default;
    ~CcServer() { Stop(); }
    CcServer(const CcServer&) = delete;
    CcServer& operator=(const CcServer&) = delete;

    // Starts the double with extra arguments on a free port; false (with the
    // reason) when it does not come up.
    bool Start(const std::vector<std::string>& extra, std::string& failure)
    {
        m_folder = MakePrivateTempFolder("qor-ccserver-");
        if (m_folder.empty()) {
            failure = "no private folder";
            return false;
        }
        const std::string program = CcServerProgram();
        if (access(program.c_str(), X_OK) != 0) {
            failure = program + " is missing";
            return false;
        }
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = FreeLoopbackPort();
            std::vector<std::string> args = {program, "--port", std::to_string(m_port), "--log", LogPath()};
            args.insert(args.end(), extra.begin(), extra.end());
            if (Launch(args))
                return true;
        }
        failure = "ccserver did not start, see " + LogPath();
        return false;
    }

    int Port() const { return m_port; }
    std::string LogPath() const { return m_folder + "/ccserver.log"; }
    std::string Folder() const { return m_folder; }
    std::string Transcript() const
    {
        std::ifstream in(LogPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Writes a file of the private folder (a password file, for instance).
    std::string WriteFile(const std::string& name, const std::string& content) const
    {
        const std::string path = m_folder + "/" + name;
        std::ofstream(path) << content << "\n";
        return path;
    }
    // Needs the folder before Start: made on first use.
    std::string PrepareFolder()
    {
        if (m_folder.empty())
            m_folder = MakePrivateTempFolder("qor-ccserver-");
        return m_folder;
    }

    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 300; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = 0;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    bool Launch(std::vector<std::string>& args)
    {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            return false;
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        pid_t pid = fork();
        if (pid == 0) {
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
                _exit(127);
            dup2(pipeFds[1], 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        if (pid < 0) {
            close(pipeFds[0]);
            return false;
        }
        std::string line;
        char c = 0;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
            line.push_back(c);
        close(pipeFds[0]);
        if (line.rfind("LISTENING ", 0) != 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return false;
        }
        m_pid = pid;
        return true;
    }

    std::string m_folder;
    int m_port = 0;
    pid_t m_pid = 0;
};

}  // namespace qortest

#define QOR_REQUIRE_CCSERVER(server, ...)                                   \
    qortest::CcServer server;                                               \
    {                                                                       \
        std::string failure_;                                               \
        if (!server.Start({__VA_ARGS__}, failure_))                         \
            FAIL() << "ccserver did not start: " << failure_;                \
    }
