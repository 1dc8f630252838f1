#include "baselib/runtime/zunthreadstimer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sync.h"
#include "platform/thread.h"

const wchar_t* const THREAD_TIMES_ERROR_TEXT = L"Error getting ThreadTimes, probably handle not valid anymore!";
const wchar_t* const PROCESS_TIMES_ERROR_TEXT = L"Error getting ProcessTimes, probably handle not valid anymore!";

// Constant-initialised, so a registration during another library's load
// finds them ready.
boost::intrusive_ptr<CZunThreadsTimer> CZunThreadsTimer::m_pThis;
std::mutex CZunThreadsTimer::m_CSThis;

namespace {

struct CpuTimes {
    std::uint64_t kernelMs = 0;
    std::uint64_t userMs = 0;
};

// Kernel and user time from a /proc stat file (fields 15 and 14). The command
// name in parentheses may hold anything, so fields are counted after the last
// closing parenthesis.
bool ReadStatTimes(const char* path, CpuTimes& times)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof(buffer) - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    buffer[n] = '\0';
    const char* p = std::strrchr(buffer, ')');
    if (p == nullptr)
        return false;
    ++p;
    // Fields after the name start with field 3 (the state).
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    int field = 2;
    while (*p != '\0' && field < 15) {
        while (*p == ' ')
            ++p;
        if (*p == '\0')
            break;
        ++field;
        char* end = nullptr;
        if (field == 14 || field == 15) {
            const unsigned long long v = std::strtoull(p, &end, 10);
            if (end == p)
                return false;
            (field == 14 ? utime : stime) = v;
            p = end;
        } else {
            while (*p != ' ' && *p != '\0')
                ++p;
        }
    }
    if (field < 15)
        return false;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0)
        return false;
    times.userMs = utime * 1000u / static_cast<unsigned long long>(ticksPerSecond);
    times.kernelMs = stime * 1000u / static_cast<unsigned long long>(ticksPerSecond);
    return true;
}

}  // namespace

CZunThreadTimesTracker::CZunThreadTimesTracker(HANDLE thread, DWORD threadId, const wchar_t* name)
    : m_hThread(thread), m_dwThreadID(threadId), m_strName(name), m_kernelTid(0)
{
    if (threadId == ::GetCurrentThreadId())
        m_kernelTid = static_cast<int>(::gettid());
}

CZunThreadTimesTracker::CZunThreadTimesTracker(const CZunThreadTimesTracker& other)
    : CReferenceCount(),
      m_hThread(other.m_hThread),
      m_dwThreadID(other.m_dwThreadID),
      m_strName(other.m_strName),
      m_kernelTid(other.m_kernelTid)
{
}

CZunThreadTimesTracker& CZunThreadTimesTracker::operator=(const CZunThreadTimesTracker& other)
{
    m_hThread = other.m_hThread;
    m_dwThreadID = other.m_dwThreadID;
    m_strName = other.m_strName;
    m_kernelTid = other.m_kernelTid;
    return *this;
}

CZunThreadTimesTracker::~CZunThreadTimesTracker() = default;

CString CZunThreadTimesTracker::GetThreadTimes() const
{
    CpuTimes times;
    bool ok = false;
    try {
        // A closed handle, or a thread that has ended (its kernel id may be
        // reused), has no times to read. The pseudo handle names whoever asks,
        // so only the thread's own entry can tell for it.
        bool alive = true;
        if (m_hThread != ::GetCurrentThread()) {
            DWORD exitCode = 0;
            alive = ::GetExitCodeThread(m_hThread, &exitCode) && exitCode == STILL_ACTIVE;
        }
        if (alive && m_kernelTid > 0) {
            char path[64];
            std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", m_kernelTid);
            ok = ReadStatTimes(path, times);
        }
    } catch (...) {
        ok = false;
    }
    CString line;
    line.Format(L"Thread '%s' (ThreadID %u, handle 0x%08x) has times: Kernel %u.%03u s, User %u.%03u s, %s",
                m_strName.GetString(), m_dwThreadID,
                static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hThread)),
                static_cast<DWORD>(times.kernelMs / 1000), static_cast<DWORD>(times.kernelMs % 1000),
                static_cast<DWORD>(times.userMs / 1000), static_cast<DWORD>(times.userMs % 1000),
                ok ? L"" : THREAD_TIMES_ERROR_TEXT);
    return line;
}

CZunThreadsTimer::CZunThreadsTimer() = default;

CZunThreadsTimer::~CZunThreadsTimer() = default;

boost::intrusive_ptr<CZunThreadsTimer> CZunThreadsTimer::GetInstance()
{
    std::lock_guard<std::mutex> lock(m_CSThis);
    if (!m_pThis)
        m_pThis = new CZunThreadsTimer;
    return m_pThis;
}

void CZunThreadsTimer::AddThreadTracker(CZunThreadTimesTracker* tracker)
{
    if (tracker == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_CSThis);
    m_trackers.emplace_back(tracker);
}

std::size_t CZunThreadsTimer::GetTrackerCount() const
{
    std::lock_guard<std::mutex> lock(m_CSThis);
    return m_trackers.size();
}

CString CZunThreadsTimer::GetProcessTimes() const
{
    CpuTimes times;
    const bool ok = ReadStatTimes("/proc/self/stat", times);
    CString line;
    line.Format(L"Process has times: Kernel %u.%03u s, User %u.%03u s, %s",
                static_cast<DWORD>(times.kernelMs / 1000), static_cast<DWORD>(times.kernelMs % 1000),
                static_cast<DWORD>(times.userMs / 1000), static_cast<DWORD>(times.userMs % 1000),
                ok ? L"" : PROCESS_TIMES_ERROR_TEXT);
    return line;
}

int CZunThreadsTimer::LogThreadTimes(const CLogWriter& writer, DWORD level)
{
    std::vector<CString> lines;
    {
        std::lock_guard<std::mutex> lock(m_CSThis);
        lines.reserve(m_trackers.size());
        for (auto it = m_trackers.begin(); it != m_trackers.end();) {
            CString line = (*it)->GetThreadTimes();
            if (line.Find(THREAD_TIMES_ERROR_TEXT) >= 0)
                it = m_trackers.erase(it);
            else
                ++it;
            lines.push_back(std::move(line));
        }
    }
    const CString function(L"CZunThreadsTimer::LogThreadTimes");
    writer.LogDirect(function, level, GetProcessTimes());
    for (const CString& line : lines)
        writer.LogDirect(function, level, line);
    return 1;
}
