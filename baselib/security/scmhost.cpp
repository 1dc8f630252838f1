// The service side of the service manager: a process started by systemd as
// a Type=notify unit serves controls that arrive as signals and reports its
// status with sd_notify.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <systemd/sd-daemon.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "baselib/security/scmapi.h"
#include "platform/lasterror.h"
#include "platform/winerror.h"

using namespace QorScm;

struct SERVICE_STATUS_HANDLE__ {
    int unused;
};

namespace {

constexpr DWORD kServiceEnded = 0xFFFFFFFF;
constexpr DWORD kControlParamChange = 6;

std::mutex g_lock;
bool g_running = false;
CString g_serviceName;
LPHANDLER_FUNCTION g_handler = nullptr;
bool g_readySent = false;
SERVICE_STATUS_HANDLE__ g_statusHandle{0};
std::atomic<int> g_writeFd{-1};
int g_rtMin = 0;
int g_rtCount = 0;

// Async-signal-safe: one write of the control code.
void WriteControl(DWORD code)
{
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const int saved = errno;
        ssize_t rc;
        do {
            rc = ::write(fd, &code, sizeof code);
        } while (rc < 0 && errno == EINTR);
        errno = saved;
    }
}

void OnSignal(int signal)
{
    DWORD code = 0;
    if (signal == SIGTERM || signal == SIGINT)
        code = SERVICE_CONTROL_STOP;
    else if (signal == SIGUSR1)
        code = SERVICE_CONTROL_PAUSE;
    else if (signal == SIGUSR2)
        code = SERVICE_CONTROL_CONTINUE;
    else if (signal == SIGHUP)
        code = kControlParamChange;
    else if (signal >= g_rtMin && signal < g_rtMin + g_rtCount)
        code = 128 + static_cast<DWORD>(signal - g_rtMin);
    if (code != 0)
        WriteControl(code);
}

struct SignalSet {
    std::vector<int> signals;
    std::vector<struct sigaction> previous;

    void Install()
    {
        g_rtMin = SIGRTMIN;
        g_rtCount = std::min(SIGRTMAX - SIGRTMIN + 1, 128);
        signals = {SIGTERM, SIGINT, SIGUSR1, SIGUSR2, SIGHUP};
        for (int i = 0; i < g_rtCount; ++i)
            signals.push_back(g_rtMin + i);
        previous.resize(signals.size());
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < signals.size(); ++i)
            ::sigaction(signals[i], &action, &previous[i]);
    }

    void Restore()
    {
        for (size_t i = 0; i < signals.size(); ++i)
            ::sigaction(signals[i], &previous[i], nullptr);
    }
};

DWORD Notify(const std::string& message)
{
    const int rc = sd_notify(0, message.c_str());
    if (rc < 0)
        return platform::Win32FromErrno(-rc);
    return rc == 0 ? ERROR_FAILED_SERVICE_CONTROLLER_CONNECT : 0;
}

}  // namespace

BOOL StartServiceCtrlDispatcherW(const SERVICE_TABLE_ENTRYW* table)
{
    if (table == nullptr || table[0].lpServiceName == nullptr || table[0].lpServiceProc == nullptr) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const char* socket = ::getenv("NOTIFY_SOCKET");
    if (socket == nullptr || *socket == 0) {
        ::SetLastError(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
        return FALSE;
    }
    int fds[2];
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_running) {
            ::SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
            return FALSE;
        }
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            ::SetLastError(platform::Win32FromErrno(errno));
            return FALSE;
        }
        g_running = true;
        g_serviceName = table[0].lpServiceName;
        g_handler = nullptr;
        g_readySent = false;
        g_writeFd.store(fds[1]);
    }
    SignalSet signals;
    signals.Install();

    std::wstring name(table[0].lpServiceName);
    LPSERVICE_MAIN_FUNCTIONW main = table[0].lpServiceProc;
    std::thread serviceThread([main, &name] {
        LPWSTR argv[] = {name.data(), nullptr};
        main(1, argv);
        WriteControl(kServiceEnded);
    });

    for (;;) {
        DWORD code = 0;
        const ssize_t rc = ::read(fds[0], &code, sizeof code);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc != static_cast<ssize_t>(sizeof code) || code == kServiceEnded)
            break;
        LPHANDLER_FUNCTION handler = nullptr;
        {
            std::lock_guard<std::mutex> guard(g_lock);
            handler = g_handler;
        }
        // Controls before the handler is registered have nobody to go to.
        if (handler != nullptr)
            handler(code);
    }
    serviceThread.join();
    signals.Restore();
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_writeFd.store(-1);
        g_running = false;
        g_handler = nullptr;
        g_serviceName.Empty();
    }
    ::close(fds[0]);
    ::close(fds[1]);
    ::SetLastError(0);
    return TRUE;
}

SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerW(LPCWSTR serviceName, LPHANDLER_FUNCTION handler)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_running || serviceName == nullptr || g_serviceName != serviceName) {
        ::SetLastError(ERROR_SERVICE_NOT_IN_EXE);
        return nullptr;
    }
    if (handler == nullptr) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    g_handler = handler;
    ::SetLastError(0);
    return &g_statusHandle;
}

BOOL SetServiceStatus(SERVICE_STATUS_HANDLE handle, LPSERVICE_STATUS status)
{
    if (handle != &g_statusHandle) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (status == nullptr || status->dwCurrentState < SERVICE_STOPPED || status->dwCurrentState > SERVICE_PAUSED) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string message;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (status->dwCurrentState == SERVICE_RUNNING && !g_readySent) {
            message += "READY=1\n";
            g_readySent = true;
        }
    }
    if (status->dwCurrentState == SERVICE_STOP_PENDING)
        message += "STOPPING=1\n";
    if ((status->dwCurrentState == SERVICE_START_PENDING || status->dwCurrentState == SERVICE_STOP_PENDING) &&
        status->dwWaitHint > 0)
        message += "EXTEND_TIMEOUT_USEC=" + std::to_string(static_cast<unsigned long long>(status->dwWaitHint) * 1000) +
                   "\n";
    message += "STATUS=" + FormatServiceStatusText(*status);
    const DWORD rc = Notify(message);
    ::SetLastError(rc);
    return rc == 0 ? TRUE : FALSE;
}

BOOL QorServicePostControl(DWORD control)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_running || control == kServiceEnded)
        return FALSE;
    WriteControl(control);
    return TRUE;
}
