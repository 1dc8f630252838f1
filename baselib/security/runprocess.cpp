#include "baselib/security/runprocess.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/security/useraccount.h"
#include "baselib/security/utiluac.h"
#include "baselib/sysinfo/utils.h"
#include "platform/sync.h"

namespace {

constexpr LONG kTimeoutResult = static_cast<LONG>(0x80070102);

CQorError Win32Error(DWORD code)
{
    return CQorError(code);
}

// A child we no longer wait for is collected by a detached thread.
void ReapInBackground(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

CRunProcess::CRunProcess()
    : m_dwTimeout(INFINITE), m_pLogWriter(nullptr), m_dwExitCode(0)
{
}

CRunProcess::CRunProcess(const CString& module, const CString& command, DWORD timeout, CLogWriter* logWriter)
    : m_strModule(module), m_strCommand(command), m_dwTimeout(timeout), m_pLogWriter(logWriter), m_dwExitCode(0)
{
}

void CRunProcess::GetResults(const CRunProcess& other)
{
    m_dwExitCode = other.m_dwExitCode;
    m_result = other.m_result;
}

void CRunProcess::Log(const CString& function, DWORD level, const CString& message) const
{
    if (m_pLogWriter != nullptr)
        m_pLogWriter->LogDirect(function, level, message);
}

void CRunProcess::LogBegin(const CString& sourceName) const
{
    CString text;
    text.Format(L"Begin MODULE(%s) CMD(%s), timeout(%u)", m_strModule.GetString(), m_strCommand.GetString(),
                m_dwTimeout);
    Log(sourceName, LOG_LEVEL_INFO, text);
}

CString CRunProcess::BuildCommandLine() const
{
    if (m_strModule.IsEmpty())
        return m_strCommand;
    CString line;
    line.Format(L"\"%s\" %s", m_strModule.GetString(), m_strCommand.GetString());
    return line;
}

void CRunProcess::WaitFor(DWORD processId)
{
    const pid_t pid = static_cast<pid_t>(processId);
    if (m_dwTimeout == 0) {
        ReapInBackground(pid);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    bool ended = false;
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            ended = true;
            break;
        }
        if (r < 0 && errno != EINTR) {
            // Someone else collected the child (a SIGCHLD handler): its code is lost.
            CString text;
            text.Format(L"GetExitCodeProcess() error (%s)", CQorError(ERROR_INVALID_HANDLE).GetDisplayName().GetString());
            Log(L"GetExitCodeProcess", LOG_LEVEL_WARNING, text);
            return;
        }
        if (m_dwTimeout != INFINITE &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(m_dwTimeout))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (ended) {
        // A child ended by a signal reports 128 plus the signal number, as a
        // POSIX shell would.
        m_dwExitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                         : static_cast<DWORD>(128 + WTERMSIG(status));
        CString text;
        text.Format(L"GetExitCodeProcess() Exitcode (%u)", m_dwExitCode);
        Log(L"GetExitCodeProcess", LOG_LEVEL_DEBUG, text);
    } else {
        ReapInBackground(pid);
    }
    if (m_dwExitCode == STILL_ACTIVE)
        m_result = CQorError(kTimeoutResult);
}

void CRunProcess::Run(const CString& sourceName, int /*showWindow*/)
{
    m_result = CQorError();
    LogBegin(sourceName);
    const CString commandLine = BuildCommandLine();
    {
        CString text;
        text.Format(L"CreateProcess(%s, %s)", m_strModule.GetString(), commandLine.GetString());
        Log(L"CRunProcess::Run", LOG_LEVEL_DEBUG, text);
    }
    m_dwExitCode = STILL_ACTIVE;
    DWORD pid = 0;
    const CQorError started = CUtils::StartProcess(commandLine, pid);
    if (started.IsFailed()) {
        m_result = started;
        CString text;
        text.Format(L"CreateProcess() error (%s)", started.GetDisplayName().GetString());
        Log(L"CRunProcess::Run", LOG_LEVEL_ERROR, text);
        return;
    }
    CString text;
    text.Format(L"CreateProcess() OK, PID %u", pid);
    Log(L"CRunProcess::Run", LOG_LEVEL_DEBUG, text);
    WaitFor(pid);
}

void CRunProcess::RunAsDirect(const CString& sourceName, int /*showWindow*/)
{
    m_result = CQorError();
    LogBegin(sourceName);
    CUserAccount account;
    account.FromString(m_strAccount);
    CString text;
    text.Format(L"CreateProcessWithLogonW(%s, %s, %s, %s)", account.GetUser().GetString(),
                account.GetDomain().GetString(), L"", BuildCommandLine().GetString());
    Log(L"CRunProcess::RunAsDirect", LOG_LEVEL_DEBUG, text);
    // Starting a program under another account needs a privileged helper,
    // which this platform never runs.
    m_result = Win32Error(ERROR_NOT_SUPPORTED);
    text.Format(L"CreateProcessWithLogonW() error (%s)", m_result.GetDisplayName().GetString());
    Log(L"CRunProcess::RunAsDirect", LOG_LEVEL_ERROR, text);
}

void CRunProcess::RunAs(const CString& sourceName, int showWindow, int /*unused*/)
{
    if (IsCurrentUser(m_strAccount)) {
        Run(sourceName, showWindow);
        return;
    }
    m_result = Win32Error(ERROR_NOT_SUPPORTED);
    CString text;
    text.Format(L"CreateUserProfile() error (%s)", m_result.GetDisplayName().GetString());
    Log(L"CRunProcess::RunAs", LOG_LEVEL_ERROR, text);
}

void CRunProcess::RunElevated(const CString& sourceName, int showWindow)
{
    if (::geteuid() == 0) {
        // Already running with every right: "elevated" is the plain start.
        Run(sourceName, showWindow);
        return;
    }
    LogBegin(sourceName);
    m_result = CQorError();
    m_dwExitCode = STILL_ACTIVE;
    CString text;
    text.Format(L"ShellExecuteEx(%s, %s, %s)", L"runas", m_strModule.GetString(), m_strCommand.GetString());
    Log(L"CRunProcess::RunElevated", LOG_LEVEL_DEBUG, text);
    m_result = Win32Error(ERROR_ACCESS_DENIED);
    text.Format(L"ShellExecuteEx() error (%s)", m_result.GetDisplayName().GetString());
    Log(L"CRunProcess::RunElevated", LOG_LEVEL_ERROR, text);
}

void CRunProcess::RunAsElevated(const CString& sourceName, int showWindow, int /*unused*/)
{
    if (IsCurrentUser(m_strAccount)) {
        RunElevated(sourceName, showWindow);
        return;
    }
    LogBegin(sourceName);
    m_result = Win32Error(ERROR_NOT_SUPPORTED);
    CString text;
    text.Format(L"error (%s)", m_result.GetDisplayName().GetString());
    Log(L"CRunProcess::RunAsElevated", LOG_LEVEL_ERROR, text);
}

void CRunProcess::Register(int /*unused*/)
{
    // There is no COM server registry on this platform.
    LogBegin(L"CRunProcess::Register");
    m_result = Win32Error(ERROR_NOT_SUPPORTED);
    CString text;
    text.Format(L"error (%s)", m_result.GetDisplayName().GetString());
    Log(L"CRunProcess::Register", LOG_LEVEL_ERROR, text);
}
