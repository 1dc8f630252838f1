#include "baselib/runtime/timechangewatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/lasterror.h"

void On_WM_TIMECHANGE(CLOGGER* logger)
{
    const CString writer(L"WM_TIMECHANGE");
    const CString function(L"On_WM_TIMECHANGE");
    auto now = [] {
        try {
            return CQorTime::GetCurrentTime().Format(L"%F %T");
        } catch (const CHResultException&) {
            return CString();
        }
    };
    if (logger != nullptr) {
        CString text;
        text.Format(L"Call _tzset from WM_TIMECHANGE, time: %s", now().GetString());
        logger->LogDirect(writer, function, LOG_LEVEL_WARNING, text);
    }
    ::tzset();
    if (logger != nullptr) {
        CString text;
        text.Format(L"Called _tzset from WM_TIMECHANGE, resulting time: %s", now().GetString());
        logger->LogDirect(writer, function, LOG_LEVEL_WARNING, text);
    }
}

namespace {

// A realtime timer far in the future whose only purpose is to be cancelled
// when someone sets the clock.
bool ArmCancelOnSet(int timerFd)
{
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(0x7FFFFFFF);
    return ::timerfd_settime(timerFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CTimeChangeWatcher::CTimeChangeWatcher(HWND target, std::string zoneFile)
    : m_target(target), m_zoneFile(std::move(zoneFile))
{
}

CTimeChangeWatcher::~CTimeChangeWatcher()
{
    Stop();
}

CQorError CTimeChangeWatcher::Start()
{
    if (m_thread.joinable())
        return CQorErrorOKClass();

    // The zone file is usually a symbolic link that tools replace as a whole,
    // so its folder is watched for the name.
    int inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd >= 0) {
        const std::string folder = FolderOf(m_zoneFile);
        if (::inotify_add_watch(inotifyFd, folder.c_str(),
                                IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM) <
            0) {
            ::close(inotifyFd);
            inotifyFd = -1;
        }
    }
    int savedErrno = errno;
    int timerFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd < 0) {
        savedErrno = errno;
    } else if (!ArmCancelOnSet(timerFd)) {
        savedErrno = errno;
        ::close(timerFd);
        timerFd = -1;
    }
    if (inotifyFd < 0 && timerFd < 0) {
        const DWORD code = platform::Win32FromErrno(savedErrno);
        return CQorError(code != 0 ? code : ERROR_NOT_SUPPORTED);
    }

    const int stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd < 0) {
        const CQorError code(platform::Win32FromErrno(errno));
        if (inotifyFd >= 0)
            ::close(inotifyFd);
        if (timerFd >= 0)
            ::close(timerFd);
        return CQorError(code);
    }
    m_stopFd = stopFd;
    m_thread = std::thread(&CTimeChangeWatcher::Run, this, inotifyFd, timerFd, stopFd);
    return CQorErrorOKClass();
}

void CTimeChangeWatcher::Stop()
{
    if (!m_thread.joinable())
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_stopFd, &one, sizeof one);
    m_thread.join();
    ::close(m_stopFd);
    m_stopFd = -1;
}

void CTimeChangeWatcher::Post()
{
    ++m_posts;
    ::PostMessageW(m_target, WM_TIMECHANGE, 0, 0);
}

void CTimeChangeWatcher::Run(int inotifyFd, int timerFd, int stopFd)
{
    const std::string name = NameOf(m_zoneFile);
    pollfd fds[3] = {{stopFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}, {timerFd, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 3, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents != 0)
            break;
        bool changed = false;
        if (fds[1].revents & POLLIN) {
            // Several events of one replacement make one announcement.
            alignas(inotify_event) char buffer[4096];
            for (;;) {
                const ssize_t n = ::read(inotifyFd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                for (ssize_t off = 0; off + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + off);
                    const ssize_t size = static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                    if (off + size > n)
                        break;
                    if (event->len > 0 && name == event->name)
                        changed = true;
                    off += size;
                }
            }
        }
        if (fds[2].revents & (POLLIN | POLLERR)) {
            std::uint64_t expirations = 0;
            const ssize_t n = ::read(timerFd, &expirations, sizeof expirations);
            if (n < 0 && errno == ECANCELED) {
                changed = true;
                ArmCancelOnSet(timerFd);
            } else if (n > 0) {
                ArmCancelOnSet(timerFd);
            }
        }
        if (changed)
            Post();
    }
    if (inotifyFd >= 0)
        ::close(inotifyFd);
    if (timerFd >= 0)
        ::close(timerFd);
}
