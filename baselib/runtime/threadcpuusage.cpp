#include "baselib/runtime/threadcpuusage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "baselib/runtime/qortime.h"
#include "platform/lasterror.h"
#include "platform/thread.h"
#include "platform/timeutil.h"

namespace {

constexpr DWORD kExpiryMs = 300000;  // five minutes
constexpr DWORD kWaitTimeoutMs = 1000;

DWORD KernelThreadId()
{
    return static_cast<DWORD>(::syscall(SYS_gettid));
}

// The cycle runs at background priority where the thread can enter that
// mode, else at the lowest priority, and goes back afterwards.
class BackgroundPriorityScope
{
public:
    BackgroundPriorityScope()
    {
        HANDLE self = ::GetCurrentThread();
        if (::SetThreadPriority(self, THREAD_MODE_BACKGROUND_BEGIN)) {
            m_background = true;
            return;
        }
        m_previous = ::GetThreadPriority(self);
        if (m_previous != THREAD_PRIORITY_ERROR_RETURN && m_previous != THREAD_PRIORITY_LOWEST)
            m_lowered = ::SetThreadPriority(self, THREAD_PRIORITY_LOWEST) != FALSE;
    }
    ~BackgroundPriorityScope()
    {
        HANDLE self = ::GetCurrentThread();
        if (m_background)
            ::SetThreadPriority(self, THREAD_MODE_BACKGROUND_END);
        else if (m_lowered)
            ::SetThreadPriority(self, m_previous);
    }
    BackgroundPriorityScope(const BackgroundPriorityScope&) = delete;
    BackgroundPriorityScope& operator=(const BackgroundPriorityScope&) = delete;

private:
    bool m_background = false;
    bool m_lowered = false;
    int m_previous = THREAD_PRIORITY_NORMAL;
};

struct TaskTimes {
    std::uint64_t user = 0;       // 100 ns units
    std::uint64_t kernel = 0;     // 100 ns units
    std::uint64_t startTicks = 0; // clock ticks after boot
};

std::uint64_t ClockTicksPerSecond()
{
    static const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? static_cast<std::uint64_t>(ticks) : 100u;
}

// utime (field 14), stime (15) and starttime (22) of a task's stat file. The
// command name in parentheses may hold anything, so fields are counted after
// the last closing parenthesis. 0 or a Win32 error.
DWORD ReadTaskStat(int taskFolder, TaskTimes& times)
{
    const int fd = ::openat(taskFolder, "stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return platform::Win32FromErrno(errno);
    char buffer[1024];
    ssize_t n;
    do {
        n = ::read(fd, buffer, sizeof buffer - 1);
    } while (n < 0 && errno == EINTR);
    const int readErrno = errno;
    ::close(fd);
    if (n < 0)
        return platform::Win32FromErrno(readErrno);
    buffer[n] = '\0';
    const char* p = std::strrchr(buffer, ')');
    if (p == nullptr)
        return ERROR_INVALID_DATA;
    ++p;
    std::uint64_t utime = 0;
    std::uint64_t stime = 0;
    std::uint64_t start = 0;
    int field = 2;
    while (field < 22) {
        while (*p == ' ')
            ++p;
        if (*p == '\0')
            return ERROR_INVALID_DATA;
        ++field;
        char* end = nullptr;
        const unsigned long long value = std::strtoull(p, &end, 10);
        if (field == 14 || field == 15 || field == 22) {
            if (end == p)
                return ERROR_INVALID_DATA;
            (field == 14 ? utime : field == 15 ? stime : start) = value;
        }
        while (*p != ' ' && *p != '\0')
            ++p;
    }
    const std::uint64_t hz = ClockTicksPerSecond();
    times.user = utime * 10000000u / hz;
    times.kernel = stime * 10000000u / hz;
    times.startTicks = start;
    return 0;
}

// The moment the system booted, in file-time units: the wall clock minus the
// time since boot.
std::uint64_t BootFileTime()
{
    timespec real{};
    timespec boot{};
    ::clock_gettime(CLOCK_REALTIME, &real);
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    const std::int64_t realUnits = static_cast<std::int64_t>(real.tv_sec) * 10000000 + real.tv_nsec / 100;
    const std::int64_t bootUnits = static_cast<std::int64_t>(boot.tv_sec) * 10000000 + boot.tv_nsec / 100;
    return platform::kFileTimeUnixEpoch + static_cast<std::uint64_t>(realUnits - bootUnits);
}

bool TaskExists(DWORD threadId)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%u", threadId);
    return ::access(path, F_OK) == 0;
}

CString ErrorText(DWORD error)
{
    return CQorError(error).GetDisplayName();
}

}  // namespace

// --- CThreadInfo.

CThreadInfo::CThreadInfo(DWORD threadId)
    : m_dwThreadID(threadId),
      m_hThread(-1),
      m_ftCreation{0, 0},
      m_ullLastKernel(0),
      m_ullLastUser(0),
      m_clock(true),
      m_ullLastElapsed(0),
      m_dwLastSeen(0),
      m_dwSamplesTaken(0),
      m_dwSamplesAtLastReport(0)
{
}

CThreadInfo::~CThreadInfo()
{
    if (m_hThread >= 0)
        ::close(m_hThread);  // a failure to close is of no consequence here
}

DWORD CThreadInfo::Open()
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%u", m_dwThreadID);
    const int fd = ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return platform::Win32FromErrno(errno);
    if (m_hThread >= 0)
        ::close(m_hThread);
    m_hThread = fd;
    return 0;
}

DWORD CThreadInfo::Update(BYTE samples, DWORD tickNow)
{
    const std::uint64_t elapsed = m_clock.ContinuouslyGetMicroseconds();
    TaskTimes times;
    const DWORD error = m_hThread >= 0 ? ReadTaskStat(m_hThread, times) : ERROR_INVALID_HANDLE;
    if (error != 0)
        return error;

    const std::uint64_t hz = ClockTicksPerSecond();
    m_ftCreation = platform::UInt64ToFileTime(BootFileTime() + times.startTicks * 10000000u / hz);
    // Totals only grow; a smaller reading (never expected) counts as no growth.
    const std::uint64_t kernelGrowth = times.kernel >= m_ullLastKernel ? times.kernel - m_ullLastKernel : 0;
    const std::uint64_t userGrowth = times.user >= m_ullLastUser ? times.user - m_ullLastUser : 0;
    m_ullLastKernel = times.kernel;
    m_ullLastUser = times.user;

    // 100 ns units against microseconds: ×10 gives percent of one processor.
    // Two readings within the same microsecond have no interval to measure.
    if (m_ullLastElapsed != 0 && elapsed > m_ullLastElapsed) {
        const std::uint64_t percent = (kernelGrowth + userGrowth) * 10u / (elapsed - m_ullLastElapsed);
        const std::size_t limit = std::clamp<std::size_t>(samples, 10, 255);
        if (m_window.size() > limit)
            m_window.pop_front();
        m_window.push_back(static_cast<DWORD>(std::min<std::uint64_t>(percent, 0xFFFFFFFFu)));
        ++m_dwSamplesTaken;
    }
    m_ullLastElapsed = elapsed != 0 ? elapsed : 1;
    m_dwLastSeen = tickNow;
    return 0;
}

bool CThreadInfo::LogCPUUsage(const CLogWriter& writer, BYTE threshold)
{
    if (m_window.size() <= 9)
        return false;
    if (m_dwSamplesTaken - m_dwSamplesAtLastReport < m_window.size() / 2)
        return false;
    m_dwSamplesAtLastReport = m_dwSamplesTaken;

    std::uint64_t sum = 0;
    for (const DWORD value : m_window)
        sum += value;
    const std::size_t average = static_cast<std::size_t>(sum / m_window.size());
    if (average <= threshold)
        return false;

    CString created;
    try {
        created = CQorTime(m_ftCreation).Format(L"%Y-%m-%d %H:%M:%S");
    } catch (...) {
        created.Empty();
    }
    CString text;
    text.Format(L"ThreadID %u, handle 0x%08x, Created: '%s', has an average CPU usage of %zu%% over the last samples!",
                m_dwThreadID, static_cast<DWORD>(m_hThread), created.GetString(), average);
    writer.LogDirect(L"CThreadInfo::LogCPUUsage", LOG_LEVEL_WARNING, text);
    return true;
}

// --- CThreadCPUUsage.

CThreadCPUUsage::CThreadCPUUsage(const CLogWriter& writer)
    : CCommandProcessor(TRUE, L"CThreadCPUUsage", kWaitTimeoutMs, FALSE),
      m_pWriter(&writer),
      m_threads(8),
      m_threshold(25),
      m_samples(60)
{
    m_threads.max_load_factor(1.0f);
}

CThreadCPUUsage::~CThreadCPUUsage()
{
    // The thread runs the cycle on this object's members until it has ended.
    if (IsUp())
        StopProcessor(60000);
    WaitForThreadEnd();
}

bool CThreadCPUUsage::SetParameters(BYTE threshold, BYTE samples)
{
    bool changed = false;
    if (m_threshold.load() != threshold) {
        m_threshold.exchange(threshold);
        changed = true;
    }
    if (m_samples.load() != samples) {
        m_samples.exchange(samples);
        changed = true;
    }
    return changed;
}

std::vector<DWORD> CThreadCPUUsage::GetTrackedThreadIds() const
{
    std::vector<DWORD> ids;
    ids.reserve(m_threads.size());
    for (const auto& [id, info] : m_threads)
        ids.push_back(id);
    return ids;
}

DWORD CThreadCPUUsage::GetTickNow() const
{
    return ::GetTickCount();
}

void CThreadCPUUsage::TimeoutProcessing()
{
    const BYTE threshold = m_threshold.load();
    const BYTE samples = m_samples.load();
    m_ownThreadId = KernelThreadId();
    BackgroundPriorityScope priority;
    UpdateCPUUsages(std::max<BYTE>(samples, 10));
    RemoveExpired();
    LogCPUUsage(std::clamp<BYTE>(threshold, 5, 90));
}

DWORD CThreadCPUUsage::UpdateCPUUsages(BYTE samples)
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
        return platform::Win32FromErrno(errno);
    std::vector<DWORD> ids;
    errno = 0;
    while (const dirent* entry = ::readdir(tasks)) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && id != 0 && id <= 0xFFFFFFFFul)
            ids.push_back(static_cast<DWORD>(id));
    }
    const int readErrno = errno;
    ::closedir(tasks);
    if (ids.empty())
        return readErrno != 0 ? platform::Win32FromErrno(readErrno) : static_cast<DWORD>(ERROR_NO_MORE_FILES);

    for (const DWORD id : ids) {
        const DWORD error = UpdateCPUUsage(id, samples);
        // A thread that ended between the listing and its reading is gone,
        // not failing; it drops out with the other expired records.
        if (error != 0 && TaskExists(id)) {
            CString text;
            text.Format(L"ThreadID %u - UpdateCPUUsage() error '%s'", id, ErrorText(error).GetString());
            m_pWriter->LogDirect(L"CThreadCPUUsage::UpdateCPUUsages", LOG_LEVEL_WARNING, text);
        }
    }
    return 0;
}

DWORD CThreadCPUUsage::UpdateCPUUsage(DWORD threadId, BYTE samples)
{
    const DWORD now = GetTickNow();
    auto it = m_threads.find(threadId);
    if (it == m_threads.end()) {
        auto info = std::make_unique<CThreadInfo>(threadId);
        const DWORD error = info->Open();
        if (error != 0)
            return error;
        info->m_dwLastSeen = now;
        it = m_threads.emplace(threadId, std::move(info)).first;
    }
    return it->second->Update(samples, now);
}

void CThreadCPUUsage::RemoveExpired()
{
    const DWORD now = GetTickNow();
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if (static_cast<DWORD>(now - it->second->m_dwLastSeen) > kExpiryMs)
            it = m_threads.erase(it);
        else
            ++it;
    }
}

bool CThreadCPUUsage::GetProcessHandleCount(DWORD& count, DWORD& error)
{
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr) {
        error = platform::Win32FromErrno(errno);
        return false;
    }
    const int own = ::dirfd(fds);
    DWORD n = 0;
    while (const dirent* entry = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd != own)
            ++n;
    }
    ::closedir(fds);
    count = n;
    error = 0;
    return true;
}

void CThreadCPUUsage::LogCPUUsage(BYTE threshold)
{
    const DWORD now = GetTickNow();
    if (!m_countsLogged || static_cast<DWORD>(now - m_lastCountsTick) > kExpiryMs) {
        m_countsLogged = true;
        m_lastCountsTick = now;
        const CString function(L"CThreadCPUUsage::LogCPUUsage");
        CString text;
        text.Format(L"We have %zu threads", m_threads.size());
        m_pWriter->LogDirect(function, LOG_LEVEL_DEBUG, text);
        DWORD handles = 0;
        DWORD error = 0;
        if (GetProcessHandleCount(handles, error)) {
            text.Format(L"We have %u handles", handles);
            m_pWriter->LogDirect(function, LOG_LEVEL_DEBUG, text);
        } else {
            text.Format(L"GetProcessHandleCount() error '%s'", ErrorText(error).GetString());
            m_pWriter->LogDirect(function, LOG_LEVEL_WARNING, text);
        }
    }

    for (auto& [id, info] : m_threads) {
        if (id == m_ownThreadId)
            continue;
        if (info->LogCPUUsage(*m_pWriter, threshold))
            break;
    }
}
