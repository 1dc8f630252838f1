#include "baselib/buffers/qorarchive.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "baselib/security/secretwipe.h"
#include "baselib/sysinfo/appversion.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/winerror.h"
#include "zipper/qorziparchive.h"

extern char** environ;

namespace {

constexpr LONG kTimeoutError = static_cast<LONG>(0x800705B4u);
// A password longer than this is not handed to 7-Zip's prompt.
constexpr std::size_t kMaxPasswordBytes = 4096;
// How long an ended 7-Zip may take to go after SIGTERM before SIGKILL.
constexpr int kTerminateGraceMs = 2000;

std::mutex g_programLock;
CString& DefaultProgram()
{
    static auto* program = new CString();
    return *program;
}

std::optional<std::string> NativeOf(const CString& path)
{
    const std::optional<std::wstring> native = platform::ToNativePath(path.GetView());
    if (!native)
        return std::nullopt;
    return platform::NativePathBytes(*native);
}

bool IsExecutable(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// 7-Zip's own program: next to the module, else on the PATH.
CString FindProgram()
{
    const CString& module = CCurrentAppVersion::GetInstance().GetModuleFullPath();
    const std::wstring& text = module.GetStdString();
    const std::size_t slash = text.find_last_of(L"\\/");
    CString beside;
    if (slash != std::wstring::npos) {
        beside = CString(text.substr(0, slash + 1)) + L"7za/7za";
        if (const std::optional<std::string> native = NativeOf(beside); native && IsExecutable(*native))
            return beside;
    }
    const char* path = std::getenv("PATH");
    const std::string search = path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
    for (const char* name : {"7za", "7z", "7zz"}) {
        std::size_t start = 0;
        while (start <= search.size()) {
            std::size_t end = search.find(':', start);
            if (end == std::string::npos)
                end = search.size();
            const std::string folder = search.substr(start, end - start);
            if (!folder.empty() && folder[0] == '/') {
                const std::string candidate = folder + "/" + name;
                if (IsExecutable(candidate))
                    return CString(platform::Utf8ToWide(candidate));
            }
            start = end + 1;
        }
    }
    // Not found: the spawn reports the missing program.
    return beside.IsEmpty() ? CString(L"7za") : beside;
}

// A path as one argument that 7-Zip cannot read as a switch ("-...") or a
// list file ("@...").
std::string PathArgument(const CString& path)
{
    std::optional<std::string> native = NativeOf(path);
    std::string arg = native ? *native : platform::WideToUtf8(path.GetView());
    if (!arg.empty() && (arg[0] == '-' || arg[0] == '@'))
        arg = "./" + arg;
    return arg;
}

// The command line as error texts show it: the program and the paths
// quoted, switches as they are.
CString DisplayOf(const CString& program, const std::vector<CString>& arguments)
{
    CString text;
    text.Format(L"\"%s\"", program.GetString());
    for (const CString& argument : arguments) {
        const bool plain = argument == L"a" || (!argument.IsEmpty() && argument[0] == L'-');
        if (plain)
            text += L" " + argument;
        else
            text += L" \"" + argument + L"\"";
    }
    return text;
}

bool FileHasBytes(const CString& path)
{
    const std::optional<std::string> native = NativeOf(path);
    struct stat st {};
    return native && ::stat(native->c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

bool FileExists(const CString& path)
{
    const std::optional<std::string> native = NativeOf(path);
    struct stat st {};
    return native && ::lstat(native->c_str(), &st) == 0;
}

void DeleteArchiveFile(const CString& path)
{
    if (const std::optional<std::string> native = NativeOf(path))
        ::unlink(native->c_str());
}

// Waits for the child up to timeoutMs (INFINITE: without limit). True with
// its status when it ended.
bool WaitForChild(pid_t pid, DWORD timeoutMs, int& status)
{
    if (timeoutMs == INFINITE) {
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR)
                return false;
        }
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (pidfd >= 0)
                ::close(pidfd);
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        if (pidfd >= 0) {
            struct pollfd p {
                pidfd, POLLIN, 0
            };
            ::poll(&p, 1, static_cast<int>(left < 1000 ? left + 1 : 1000));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(left < 20 ? left + 1 : 20));
        }
    }
    if (pidfd >= 0)
        ::close(pidfd);
    return false;
}

// Ends a child that outlived its time-out, and its process group (it leads
// one of its own), then reaps it.
void EndChild(pid_t pid)
{
    ::kill(-pid, SIGTERM);
    ::kill(pid, SIGTERM);
    int status = 0;
    if (!WaitForChild(pid, kTerminateGraceMs, status)) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace

// ------------------------------------------------------------ CQorArchive

CQorArchive::CQorArchive(CString const& archivePath, ARC_TYPE type, CString const& password)
    : m_archivePath(archivePath), m_type(type), m_password(password)
{
}

CQorArchive::~CQorArchive()
{
    if (m_zip)
        m_zip->CloseArchive();
    qorsecret::Wipe(m_password);
}

CQorError CQorArchive::AddFile(CString const& filePath, ARC_COMPRESSION level, DWORD timeout) const
{
    if (!m_checkedPreexisting) {
        m_checkedPreexisting = true;
        m_preexisting = FileHasBytes(m_archivePath);
    }
    if (!m_zip) {
        C7ZA_Archive sevenZip(m_archivePath, m_type, m_password, CString());
        CQorError result = sevenZip.AddFile(filePath, level, timeout);
        if (result.IsSuccess()) {
            m_sevenZipWrote = true;
            return result;
        }
        if (m_type == ARC_TYPE_7Z || result.GetCode() == kTimeoutError)
            return result;
        // The zip writer creates its archive anew: it must not replace what
        // 7-Zip wrote, or what was there before.
        if (m_sevenZipWrote || m_preexisting)
            return result;
    }
    return AddWithZipWriter(filePath, level);
}

CQorError CQorArchive::AddWithZipWriter(CString const& filePath, ARC_COMPRESSION level) const
{
    try {
        if (!m_zip) {
            auto zip = std::make_unique<CQorZipArchive>();
            if (!zip->CreateArchive(m_archivePath, m_password)) {
                const DWORD error = ::GetLastError();
                zip->CloseArchive();
                // A file that another writer holds is not ours to delete.
                if (error != ERROR_SHARING_VIOLATION) {
                    DeleteArchiveFile(m_archivePath);
                    if (zip->CreateArchive(m_archivePath, m_password))
                        m_zip = std::move(zip);
                }
                if (!m_zip) {
                    CString text;
                    text.Format(L"CQorZipArchive::CreateArchive(%s) failed!", m_archivePath.GetString());
                    return CQorError(text);
                }
            } else {
                m_zip = std::move(zip);
            }
        }
        if (!m_zip->AddFile(filePath, static_cast<int>(level))) {
            // A file that could not be read leaves the archive open for the
            // next file; a failed write has finished it with the entries
            // before (the writer closes it then).
            CString text;
            text.Format(L"CQorZipArchive::AddFile(%s) failed!", filePath.GetString());
            return CQorError(text);
        }
    } catch (const std::exception&) {
        return CQorError(L"CQorZipArchive exception!");
    }
    return CQorErrorOKClass();
}

CQorError CQorArchive::AddFiles(std::vector<CString> const& files, ARC_COMPRESSION level, DWORD timeout,
                                bool stopOnFirstError) const
{
    CQorError last = CQorErrorOKClass();
    for (const CString& file : files) {
        CQorError result = AddFile(file, level, timeout);
        if (result.IsFailed()) {
            if (stopOnFirstError)
                return result;
            last = std::move(result);
        }
    }
    return last;
}

CQorError CQorArchive::AddFiles(CStringArray const& files, ARC_COMPRESSION level, DWORD timeout,
                                bool stopOnFirstError) const
{
    std::vector<CString> list;
    list.reserve(static_cast<std::size_t>(files.GetSize()));
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
        list.push_back(files[i]);
    return AddFiles(list, level, timeout, stopOnFirstError);
}

CQorError CQorArchive::Close()
{
    if (!m_zip)
        return CQorErrorOKClass();
    const int finished = m_zip->CloseArchive();
    const DWORD error = ::GetLastError();
    m_zip.reset();
    if (!finished)
        return CQorError(static_cast<LONG>(error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT));
    return CQorErrorOKClass();
}

// ------------------------------------------------------------ C7ZA_Archive

C7ZA_Archive::C7ZA_Archive(CString const& archivePath, CQorArchive::ARC_TYPE type, CString const& password,
                           CString const& programPath)
    : m_archivePath(archivePath), m_type(type), m_password(password), m_programPath(programPath)
{
    if (m_programPath.IsEmpty())
        m_programPath = GetDefaultProgramPath();
}

C7ZA_Archive::~C7ZA_Archive()
{
    qorsecret::Wipe(m_password);
}

void C7ZA_Archive::SetDefaultProgramPath(CString const& path)
{
    std::lock_guard<std::mutex> guard(g_programLock);
    DefaultProgram() = path;
}

CString C7ZA_Archive::GetDefaultProgramPath()
{
    {
        std::lock_guard<std::mutex> guard(g_programLock);
        if (!DefaultProgram().IsEmpty())
            return DefaultProgram();
    }
    return FindProgram();
}

CString C7ZA_Archive::GetArchiveTypeOptions(int level) const
{
    CString options;
    if (m_type == CQorArchive::ARC_TYPE_7Z)
        options.Format(L"-t7z -mx=%d", level);
    else
        options.Format(L"-tzip -mcu=on -mx=%d", level);
    return options;
}

CString C7ZA_Archive::GetArchiveTypeString() const
{
    return m_type == CQorArchive::ARC_TYPE_7Z ? CString(L"7z") : CString(L"zip");
}

CString C7ZA_Archive::GetReturnErrorString(DWORD exitCode)
{
    switch (exitCode) {
    case 0: return CString();
    case 1:
        return L"7ZA: Warning (Non fatal error(s)). For example, one or more files were locked by some other "
               L"application, so they were not compressed.";
    case 2: return L"7ZA: Fatal error";
    case 7: return L"7ZA: Command line error";
    case 8: return L"7ZA: Not enough memory for operation";
    case 255: return L"7ZA: User stopped the process";
    default: return L"7ZA: Unknown error";
    }
}

CQorError C7ZA_Archive::AddFile(CString const& filePath, CQorArchive::ARC_COMPRESSION level, DWORD timeout)
{
    std::vector<CString> arguments;
    arguments.emplace_back(L"a");
    arguments.emplace_back(platform::Utf8ToWide(PathArgument(m_archivePath)));
    if (!m_password.IsEmpty())
        arguments.emplace_back(L"-p");  // the value comes through the prompt
    arguments.emplace_back(platform::Utf8ToWide(PathArgument(filePath)));
    const CString options = GetArchiveTypeOptions(static_cast<int>(level));
    int start = 0;
    while (start < options.GetLength()) {
        int end = options.Find(L' ', start);
        if (end < 0)
            end = options.GetLength();
        if (end > start)
            arguments.push_back(options.Mid(start, end - start));
        start = end + 1;
    }

    const bool existedBefore = FileExists(m_archivePath);
    DWORD exitCode = 0;
    CQorError result = Run(arguments, timeout, exitCode);
    if (result.IsSuccess())
        return result;
    if (exitCode == kStillActive)
        return CQorError(kTimeoutError);
    if (exitCode == 2) {
        // A partial archive of this run goes; one that held files before
        // stays (7-Zip leaves it as it was when an update fails).
        if (!existedBefore)
            DeleteArchiveFile(m_archivePath);
        result = Run(arguments, timeout, exitCode);
        if (result.IsFailed() && exitCode == kStillActive)
            return CQorError(kTimeoutError);
    }
    return result;
}

CQorError C7ZA_Archive::Run(std::vector<CString> const& arguments, DWORD timeout, DWORD& exitCode)
{
    exitCode = 0xFFFFFFFFu;
    const CString display = DisplayOf(m_programPath, arguments);
    auto startFailure = [&](DWORD error) {
        CString text;
        text.Format(L"CreateProcess(%s) - error '%s'", display.GetString(),
                    CQorError(static_cast<LONG>(error)).GetDisplayName().GetString());
        return CQorError(text);
    };

    const std::optional<std::string> program = NativeOf(m_programPath);
    if (!program)
        return startFailure(ERROR_FILE_NOT_FOUND);
    std::vector<std::string> args;
    args.push_back(*program);
    for (const CString& argument : arguments)
        args.push_back(platform::WideToUtf8(argument.GetView()));
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Standard input carries the password for the prompt (twice, for a
    // prompt that asks to verify it), written before the process starts so
    // that nothing can block or break the pipe.
    qorsecret::CSecretUtf8 secret(m_password);
    int input[2] = {-1, -1};
    if (::pipe2(input, O_CLOEXEC) != 0)
        return startFailure(platform::Win32FromErrno(errno));
    if (!m_password.IsEmpty()) {
        const std::string& bytes = secret.Bytes();
        if (bytes.size() > kMaxPasswordBytes) {
            ::close(input[0]);
            ::close(input[1]);
            return startFailure(ERROR_INVALID_PARAMETER);
        }
        std::string lines;
        lines.reserve(2 * bytes.size() + 2);
        lines.append(bytes).append("\n").append(bytes).append("\n");
        const ssize_t written = ::write(input[1], lines.data(), lines.size());
        qorsecret::Wipe(lines);
        if (written < 0) {
            const int err = errno;
            ::close(input[0]);
            ::close(input[1]);
            return startFailure(platform::Win32FromErrno(err));
        }
    }
    ::close(input[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: no controlling terminal, so the prompt reads
    // standard input, and the whole group can be ended.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program->c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(input[0]);
    if (rc != 0)
        return startFailure(platform::Win32FromErrno(rc));
    // Below normal priority, as archiving is background work.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 10);

    exitCode = kStillActive;
    int status = 0;
    if (!WaitForChild(pid, timeout, status)) {
        EndChild(pid);
        CString text;
        text.Format(L"CreateProcess(%s) - timeout %u ms ", display.GetString(), static_cast<unsigned>(timeout));
        return CQorError(text);
    }
    if (WIFEXITED(status))
        exitCode = static_cast<DWORD>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
    const CString error = GetReturnErrorString(exitCode);
    if (error.IsEmpty())
        return CQorErrorOKClass();
    CString text;
    text.Format(L"CreateProcess(%s) - error '%s'", display.GetString(), error.GetString());
    return CQorError(text);
}
