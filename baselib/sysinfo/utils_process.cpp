// CUtils: processes of this machine (from /proc), command lines quoted and
// split by one set of rules, process start without a shell, and the session
// questions that Windows answers with tokens and system metrics.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "platform/env.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

extern char** environ;

namespace {

CQorError Win32(DWORD code)
{
    return CQorError(static_cast<LONG>(code));
}

CQorError FromErrno(int err)
{
    return Win32(platform::Win32FromErrno(err));
}

// The bytes of a whole small /proc file; nullopt when it cannot be read.
std::optional<std::string> ReadProcFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
        // Command lines are the largest files read here; nothing needs more.
        if (bytes.size() > (1u << 20))
            break;
    }
    ::close(fd);
    return bytes;
}

std::string ProcPath(pid_t pid, const char* entry)
{
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

// The full path of the process's executable; nullopt when it cannot be read
// (another user's process, a kernel thread, a process that just ended).
std::optional<std::string> ExecutablePath(pid_t pid)
{
    std::string buffer(4096, '\0');
    const std::string link = ProcPath(pid, "exe");
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size())
        return std::nullopt;
    buffer.resize(static_cast<std::size_t>(n));
    // The kernel marks an executable replaced since the start.
    static const std::string deleted = " (deleted)";
    if (buffer.size() > deleted.size() && buffer.compare(buffer.size() - deleted.size(), deleted.size(), deleted) == 0)
        buffer.resize(buffer.size() - deleted.size());
    return buffer;
}

std::string FileNamePart(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct ProcessStatus
{
    char state = '?';
    bool haveUids = false;
    uid_t realUid = 0;
    uid_t effectiveUid = 0;
    std::string name;  // the kernel's (short) name
};

std::optional<ProcessStatus> ReadStatus(pid_t pid)
{
    const std::optional<std::string> text = ReadProcFile(ProcPath(pid, "status"));
    if (!text)
        return std::nullopt;
    ProcessStatus status;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos)
            end = text->size();
        const std::string line = text->substr(start, end - start);
        start = end + 1;
        if (line.rfind("Name:", 0) == 0) {
            std::size_t i = 5;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            status.name = line.substr(i);
        } else if (line.rfind("State:", 0) == 0) {
            std::size_t i = 6;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            if (i < line.size())
                status.state = line[i];
        } else if (line.rfind("Uid:", 0) == 0) {
            unsigned long real = 0;
            unsigned long effective = 0;
            if (std::sscanf(line.c_str() + 4, "%lu %lu", &real, &effective) == 2) {
                status.realUid = static_cast<uid_t>(real);
                status.effectiveUid = static_cast<uid_t>(effective);
                status.haveUids = true;
            }
        }
    }
    return status;
}

// The image name of a process: the executable's file name, else the file
// name of its first argument, else the kernel's name.
std::string ImageName(pid_t pid, const ProcessStatus& status)
{
    if (const std::optional<std::string> exe = ExecutablePath(pid))
        return FileNamePart(*exe);
    if (const std::optional<std::string> cmdline = ReadProcFile(ProcPath(pid, "cmdline"))) {
        const std::string first(cmdline->c_str());
        if (!first.empty())
            return FileNamePart(first);
    }
    return status.name;
}

bool IsEnded(const ProcessStatus& status)
{
    return status.state == 'Z' || status.state == 'X' || status.state == 'x';
}

bool NamesMatch(const std::string& imageUtf8, const CString& wanted)
{
    CString image(platform::Utf8ToWide(imageUtf8).c_str());
    return image.CompareNoCase(wanted) == 0;
}

// Every process id under /proc; false when /proc cannot be read.
bool EnumerateProcessIds(std::vector<pid_t>& ids, int* error)
{
    ids.clear();
    DIR* dir = ::opendir("/proc");
    if (dir == nullptr) {
        if (error)
            *error = errno;
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (*name < '1' || *name > '9')
            continue;
        char* end = nullptr;
        const long value = std::strtol(name, &end, 10);
        if (end != nullptr && *end == '\0' && value > 0 && value <= 0x7FFFFFFF)
            ids.push_back(static_cast<pid_t>(value));
    }
    ::closedir(dir);
    return true;
}

// Live processes of that image name.
bool FindByImageName(const CString& imageName, std::vector<pid_t>& found, int* error)
{
    found.clear();
    std::vector<pid_t> ids;
    if (!EnumerateProcessIds(ids, error))
        return false;
    for (const pid_t pid : ids) {
        const std::optional<ProcessStatus> status = ReadStatus(pid);
        if (!status || IsEnded(*status))
            continue;
        if (NamesMatch(ImageName(pid, *status), imageName))
            found.push_back(pid);
    }
    return true;
}

// The caller's own processes: the target's real and effective user are the
// caller's real user, so that neither another user's process nor one that
// runs with raised rights is ever touched.
bool IsOwnProcess(const ProcessStatus& status)
{
    return status.haveUids && status.realUid == ::getuid() && status.effectiveUid == ::getuid();
}

class FdCloser
{
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int m_fd;
};

// Waits for the end of the process behind the pidfd; true when it ended.
bool WaitForEnd(int pidfd, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        DWORD remaining = 0;
        if (timeoutMs == INFINITE) {
            remaining = 1000;
        } else {
            const DWORD elapsed = ::GetTickCount() - start;
            if (elapsed >= timeoutMs)
                remaining = 0;
            else
                remaining = timeoutMs - elapsed;
        }
        pollfd p{};
        p.fd = pidfd;
        p.events = POLLIN;
        const int wait = remaining > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(remaining);
        const int r = ::poll(&p, 1, wait);
        if (r > 0)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
        if (r == 0 && timeoutMs != INFINITE)
            return false;
    }
}

bool KillOne(pid_t pid, DWORD timeoutMs)
{
    // The pidfd pins the process: the checks below and the signal reach the
    // same process even if the number is reused meanwhile.
    const int pidfd = ::pidfd_open(pid, 0);
    if (pidfd < 0) {
        ::SetLastError(platform::Win32FromErrno(errno == ESRCH ? ESRCH : errno));
        return false;
    }
    FdCloser closer(pidfd);
    const std::optional<ProcessStatus> status = ReadStatus(pid);
    if (!status) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (IsEnded(*status))
        return true;
    if (!IsOwnProcess(*status)) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (::pidfd_send_signal(pidfd, SIGKILL, nullptr, 0) != 0) {
        if (errno == ESRCH)
            return true;  // it ended on its own meanwhile
        ::SetLastError(platform::Win32FromErrno(errno));
        return false;
    }
    if (!WaitForEnd(pidfd, timeoutMs)) {
        ::SetLastError(WAIT_TIMEOUT);
        return false;
    }
    return true;
}

bool NeedsQuotes(const CString& argument)
{
    if (argument.IsEmpty())
        return true;
    for (int i = 0; i < argument.GetLength(); ++i) {
        const wchar_t c = argument[i];
        if (c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'"')
            return true;
    }
    return false;
}

std::string NativeProgram(const CString& program)
{
    // A bare name is looked up in PATH by posix_spawnp; anything with a
    // separator is a path.
    if (program.Find(L'/') < 0 && program.Find(L'\\') < 0)
        return platform::WideToUtf8(program.GetView());
    const std::optional<std::wstring> native = platform::ToNativePath(program.GetView());
    if (!native)
        return std::string();
    return platform::WideToUtf8(*native);
}

}  // namespace

BOOL CUtils::IsProcessRunning(const CString& imageName, CQorError& error)
{
    error = CQorError();
    std::vector<pid_t> found;
    int err = 0;
    if (!FindByImageName(imageName, found, &err)) {
        error = FromErrno(err);
        return FALSE;
    }
    return found.empty() ? FALSE : TRUE;
}

BOOL CUtils::ListAllProcesses(const CString& imageName, CUIntArray& processIds)
{
    processIds.RemoveAll();
    std::vector<pid_t> found;
    if (!FindByImageName(imageName, found, nullptr))
        return FALSE;
    for (const pid_t pid : found)
        processIds.Add(static_cast<UINT>(pid));
    return TRUE;
}

BOOL CUtils::KillProcess(DWORD processId, DWORD timeoutMs)
{
    if (processId == 0 || processId > 0x7FFFFFFFu) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return KillOne(static_cast<pid_t>(processId), timeoutMs) ? TRUE : FALSE;
}

BOOL CUtils::KillProcess(const CString& image, BOOL killSelf, CString* error, DWORD timeoutMs)
{
    const int slash = std::max(image.ReverseFind(L'\\'), image.ReverseFind(L'/'));
    const CString imageName = slash >= 0 ? image.Mid(slash + 1) : image;

    // With a folder the process must run exactly that executable file.
    std::optional<std::string> wantedPath;
    if (slash >= 0) {
        const std::optional<std::wstring> native = platform::ToNativePath(image.GetView());
        if (!native)
            return TRUE;  // no file of that name can run here
        wantedPath = platform::WideToUtf8(*native);
    }

    std::vector<pid_t> candidates;
    if (!FindByImageName(imageName, candidates, nullptr))
        return FALSE;

    const pid_t self = ::getpid();
    std::vector<pid_t> targets;
    bool selfMatches = false;
    for (const pid_t pid : candidates) {
        const std::optional<ProcessStatus> status = ReadStatus(pid);
        if (!status || !IsOwnProcess(*status))
            continue;
        if (wantedPath) {
            const std::optional<std::string> exe = ExecutablePath(pid);
            if (!exe || *exe != *wantedPath)
                continue;
        }
        if (pid == self)
            selfMatches = true;
        else
            targets.push_back(pid);
    }

    auto fail = [&](pid_t pid) {
        if (error)
            error->Format(L"Fail to kill process: '%s' with PID=%d(0x%04X)", imageName.GetString(),
                          static_cast<int>(pid), static_cast<unsigned>(pid));
        return FALSE;
    };
    for (const pid_t pid : targets) {
        if (!KillOne(pid, timeoutMs))
            return fail(pid);
    }
    if (killSelf && selfMatches) {
        // TerminateProcess on the own process: exit code 1, nothing run.
        ::_exit(1);
    }
    return TRUE;
}

CString CUtils::FormatCommandline(const CArray<CString>& arguments, bool /*unused*/)
{
    CString line;
    for (INT_PTR a = 0; a < arguments.GetSize(); ++a) {
        const CString& argument = arguments[a];
        if (a > 0)
            line += L' ';
        if (!NeedsQuotes(argument)) {
            line += argument;
            continue;
        }
        line += L'"';
        const int length = argument.GetLength();
        for (int i = 0;; ++i) {
            int backslashes = 0;
            while (i < length && argument[i] == L'\\') {
                ++backslashes;
                ++i;
            }
            if (i == length) {
                // Doubled, so that the closing quote stays a quote.
                for (int k = 0; k < backslashes * 2; ++k)
                    line += L'\\';
                break;
            }
            if (argument[i] == L'"') {
                for (int k = 0; k < backslashes * 2 + 1; ++k)
                    line += L'\\';
                line += L'"';
            } else {
                for (int k = 0; k < backslashes; ++k)
                    line += L'\\';
                line += argument[i];
            }
        }
        line += L'"';
    }
    return line;
}

int CUtils::SplitCommandline(const CString& commandLine, CArray<CString>& arguments)
{
    arguments.RemoveAll();
    const int n = commandLine.GetLength();
    int i = 0;
    for (;;) {
        while (i < n && (commandLine[i] == L' ' || commandLine[i] == L'\t'))
            ++i;
        if (i >= n)
            break;
        CString argument;
        bool quoted = false;
        while (i < n) {
            const wchar_t c = commandLine[i];
            if (!quoted && (c == L' ' || c == L'\t'))
                break;
            if (c == L'\\') {
                int backslashes = 0;
                while (i < n && commandLine[i] == L'\\') {
                    ++backslashes;
                    ++i;
                }
                if (i < n && commandLine[i] == L'"') {
                    for (int k = 0; k < backslashes / 2; ++k)
                        argument += L'\\';
                    if (backslashes % 2 == 1) {
                        argument += L'"';
                        ++i;
                    }
                    // An even run leaves the quote to open or close a part.
                } else {
                    for (int k = 0; k < backslashes; ++k)
                        argument += L'\\';
                }
                continue;
            }
            if (c == L'"') {
                if (quoted && i + 1 < n && commandLine[i + 1] == L'"') {
                    argument += L'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            argument += c;
            ++i;
        }
        arguments.Add(argument);
    }
    return static_cast<int>(arguments.GetSize());
}

CQorError CUtils::StartProcess(const CString& program, const CArray<CString>& arguments, DWORD& processId)
{
    processId = 0;
    if (program.IsEmpty())
        return CQorError(E_INVALIDARG);
    const std::string path = NativeProgram(program);
    if (path.empty())
        return Win32(::GetLastError() != 0 ? ::GetLastError() : ERROR_BAD_PATHNAME);

    std::vector<std::string> storage;
    storage.reserve(static_cast<std::size_t>(arguments.GetSize()) + 1);
    storage.push_back(path);
    for (INT_PTR i = 0; i < arguments.GetSize(); ++i)
        storage.push_back(platform::WideToUtf8(arguments[i].GetView()));
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (std::string& s : storage) {
        if (s.find('\0') != std::string::npos)
            return CQorError(E_INVALIDARG);  // cannot travel in an argument vector
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);

    const bool search = path.find('/') == std::string::npos;
    pid_t pid = 0;
    const int rc = search ? ::posix_spawnp(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ)
                          : ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0)
        return FromErrno(rc);
    processId = static_cast<DWORD>(pid);
    return CQorError();
}

CQorError CUtils::StartProcess(const CString& commandLine, DWORD& processId)
{
    processId = 0;
    CArray<CString> parts;
    if (SplitCommandline(commandLine, parts) == 0)
        return CQorError(E_INVALIDARG);
    const CString program = parts[0];
    parts.RemoveAt(0);
    return StartProcess(program, parts, processId);
}

LUID CUtils::GetCurrentAuthenticationID()
{
    LUID id{0, 0};
    const std::optional<std::string> text = ReadProcFile("/proc/self/sessionid");
    if (!text)
        return id;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text->c_str(), &end, 10);
    // (unsigned)-1 is the kernel's "no session".
    if (end != text->c_str() && value != 0xFFFFFFFFull && value <= 0xFFFFFFFFull)
        id.LowPart = static_cast<DWORD>(value);
    return id;
}

BOOL CUtils::EnableLowFragmentationHeap()
{
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

CQorError CUtils::ShutdownBlockReasonCreate(HWND /*window*/, const wchar_t* /*reason*/)
{
    return CQorError(EC_NotInit);
}

CQorError CUtils::ShutdownBlockReasonDestroy(HWND /*window*/)
{
    return CQorError(EC_NotInit);
}

BOOL CUtils::IsRemoteSession()
{
    for (const wchar_t* name : {L"SSH_CONNECTION", L"SSH_CLIENT", L"SSH_TTY", L"XRDP_SESSION"}) {
        const std::optional<std::wstring> value = platform::GetProcessEnvironment(name);
        if (value && !value->empty())
            return TRUE;
    }
    // An X display "host:n" lives on another machine; ":n" and "unix:n" are
    // local.
    const std::optional<std::wstring> display = platform::GetProcessEnvironment(L"DISPLAY");
    if (display && !display->empty()) {
        const std::size_t colon = display->find(L':');
        if (colon != std::wstring::npos && colon > 0) {
            const std::wstring host = display->substr(0, colon);
            if (host != L"unix" && host != L"localhost" && host.rfind(L"/", 0) != 0)
                return TRUE;
        }
    }
    return FALSE;
}
