// GetThreadTimes, GetProcessTimes and GetProcessHandleCount from /proc.
//
// The kernel counts CPU time in clock ticks (utime, stime) and the start of a
// task in ticks since boot (starttime, on the CLOCK_BOOTTIME scale). One source
// serves every reading of a thread, so successive readings never go back.
#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/lasterror.h"
#include "platform/thread.h"
#include "platform/timeutil.h"
#include "waitcore.h"

namespace {

struct TaskTimes {
    ULONGLONG creation = 0;  // FILETIME
    ULONGLONG kernel = 0;    // 100 ns units
    ULONGLONG user = 0;
};

ULONGLONG TicksTo100ns(ULONGLONG ticks)
{
    static const ULONGLONG hz = [] {
        long value = sysconf(_SC_CLK_TCK);
        return value > 0 ? static_cast<ULONGLONG>(value) : 100ull;
    }();
    return ticks / hz * platform::kFileTimeTicksPerSecond + ticks % hz * platform::kFileTimeTicksPerSecond / hz;
}

ULONGLONG Nanoseconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000000000ull + static_cast<ULONGLONG>(ts.tv_nsec);
}

// The FILETIME of a moment given in ticks since boot.
ULONGLONG FileTimeOfBootTicks(ULONGLONG ticks)
{
    const ULONGLONG real = Nanoseconds(CLOCK_REALTIME);
    const ULONGLONG sinceBoot = Nanoseconds(CLOCK_BOOTTIME);
    const ULONGLONG bootNs = real > sinceBoot ? real - sinceBoot : 0;
    return platform::kFileTimeUnixEpoch + bootNs / 100 + TicksTo100ns(ticks);
}

// Reads a /proc stat file; false (errno set) when it cannot be read or parsed.
bool ReadStat(const char* path, TaskTimes& times)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[1024];
    std::string text;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > 8192)
            break;
    }
    const int savedErrno = errno;
    close(fd);
    // The command name (field 2) is in parentheses and may hold anything;
    // the fields after the last ')' start with field 3.
    const std::string::size_type close = text.rfind(')');
    if (close == std::string::npos) {
        errno = text.empty() && savedErrno ? savedErrno : EIO;
        return false;
    }
    std::vector<ULONGLONG> fields;  // fields[0] is field 3 (the state, read as 0)
    const char* p = text.c_str() + close + 1;
    while (*p != 0 && fields.size() < 20) {
        while (*p == ' ')
            ++p;
        if (*p == 0 || *p == '\n')
            break;
        char* end = nullptr;
        const unsigned long long value = std::strtoull(p, &end, 10);
        fields.push_back(end != p ? static_cast<ULONGLONG>(value) : 0);
        while (*p != 0 && *p != ' ')
            ++p;
    }
    if (fields.size() < 20) {
        errno = EIO;
        return false;
    }
    times.user = TicksTo100ns(fields[11]);    // field 14, utime
    times.kernel = TicksTo100ns(fields[12]);  // field 15, stime
    times.creation = FileTimeOfBootTicks(fields[19]);  // field 22, starttime
    return true;
}

bool ReadTaskTimes(pid_t tid, TaskTimes& times)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(tid));
    return ReadStat(path, times);
}

void Store(FILETIME* out, ULONGLONG value) { *out = platform::UInt64ToFileTime(value); }

bool IsCurrentProcess(HANDLE process) { return process == ::GetCurrentProcess(); }

}  // namespace

namespace platform::detail {

void KeepThreadTimes(ThreadObject& self)
{
    TaskTimes times;
    const bool read = ReadTaskTimes(gettid(), times);
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    std::lock_guard lock(WaitMutex());
    if (self.timesKept)
        return;
    if (read) {
        if (self.keptCreation == 0)
            self.keptCreation = times.creation;
        self.keptKernel = times.kernel;
        self.keptUser = times.user;
    } else if (self.keptCreation == 0) {
        self.keptCreation = self.createdAt;
    }
    self.keptExit = platform::FileTimeToUInt64(now);
    self.timesKept = true;
}

}  // namespace platform::detail

BOOL GetThreadTimes(HANDLE thread, FILETIME* creationTime, FILETIME* exitTime, FILETIME* kernelTime,
                    FILETIME* userTime)
{
    using platform::detail::ThreadObject;
    if (!creationTime || !exitTime || !kernelTime || !userTime) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::KernelRef<ThreadObject> object = platform::ReferenceHandle<ThreadObject>(thread);
    if (!object)
        return FALSE;

    auto deliverKept = [&](const ThreadObject& o) {
        Store(creationTime, o.keptCreation);
        Store(exitTime, o.keptExit);
        Store(kernelTime, o.keptKernel);
        Store(userTime, o.keptUser);
        return TRUE;
    };

    pid_t tid;
    {
        std::lock_guard lock(platform::detail::WaitMutex());
        if (object->timesKept)
            return deliverKept(*object);
        tid = object->kernelTid;
        if (tid == 0) {
            // Made but not running yet.
            Store(creationTime, object->createdAt);
            Store(exitTime, 0);
            Store(kernelTime, 0);
            Store(userTime, 0);
            return TRUE;
        }
    }
    TaskTimes times;
    const bool read = ReadTaskTimes(tid, times);
    const int readErrno = errno;
    std::lock_guard lock(platform::detail::WaitMutex());
    // A thread records its times before it ends, so a reading taken while it
    // had not is of this thread (its id cannot have been reused yet).
    if (object->timesKept)
        return deliverKept(*object);
    if (!read) {
        platform::SetLastErrorFromErrno(readErrno);
        return FALSE;
    }
    // The creation time is fixed once known, so later readings agree with it
    // even if the wall clock is set meanwhile.
    if (object->keptCreation == 0)
        object->keptCreation = times.creation;
    Store(creationTime, object->keptCreation);
    Store(exitTime, 0);
    Store(kernelTime, times.kernel);
    Store(userTime, times.user);
    return TRUE;
}

BOOL GetProcessTimes(HANDLE process, FILETIME* creationTime, FILETIME* exitTime, FILETIME* kernelTime,
                     FILETIME* userTime)
{
    if (!creationTime || !exitTime || !kernelTime || !userTime) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsCurrentProcess(process)) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    TaskTimes times;
    if (!ReadStat("/proc/self/stat", times)) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    // Fixed at the first reading, as for threads.
    static std::once_flag once;
    static ULONGLONG creation = 0;
    std::call_once(once, [&] { creation = times.creation; });
    Store(creationTime, creation);
    Store(exitTime, 0);
    Store(kernelTime, times.kernel);
    Store(userTime, times.user);
    return TRUE;
}

BOOL GetProcessHandleCount(HANDLE process, LPDWORD handleCount)
{
    if (!handleCount) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsCurrentProcess(process)) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    const int own = dirfd(dir);
    DWORD count = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (std::atoi(entry->d_name) == own)
            continue;
        ++count;
    }
    closedir(dir);
    *handleCount = count;
    return TRUE;
}
