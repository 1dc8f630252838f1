#pragma once
// Helpers of the file, archive and text-log tests: a temporary folder, whole
// file reads, and outside programs (unzip, python3) run with an argument
// vector, their output captured.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/textconv.h"

extern char** environ;

namespace qortest {

namespace fs = std::filesystem;

class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/qor_files_XXXXXX";
        if (::mkdtemp(pattern))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return m_path; }
    std::wstring Wide(const std::string& relative = std::string()) const
    {
        return platform::Utf8ToWide((relative.empty() ? m_path : m_path / relative).string());
    }

private:
    fs::path m_path;
};

inline std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lines of a text file split at CR LF; a line feed without its carriage return
// is kept inside the line, so that the tests see it.
inline std::vector<std::string> CrLfLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

struct ProgramResult {
    int exitCode = -1;
    std::string output;
};

inline ProgramResult RunProgram(const std::vector<std::string>& args)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("LC_ALL=", 0) != 0 && entry.rfind("PYTHONIOENCODING=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("LC_ALL=C.UTF-8");
    env.push_back("PYTHONIOENCODING=utf-8");
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    ProgramResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        result.output = "cannot start " + args[0];
        return result;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Python's zipfile reads the archive, checks every CRC and prints each entry
// as "name<TAB>content"; the exit code is 0 only if all of it worked.
inline ProgramResult ReadZipWithPython(const fs::path& archive)
{
    static const char* kScript = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    if z.testzip() is not None:
        sys.exit(2)
    for i in z.infolist():
        sys.stdout.write(i.filename + '\t' + z.read(i).decode('utf-8', 'replace'))
)";
    return RunProgram({"python3", "-c", kScript, archive.string()});
}

}  // namespace qortest
