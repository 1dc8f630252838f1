#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "platform/lasterror.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/timeutil.h"

namespace {

using platform::FileTimeToUInt64;

struct Times {
    ULONGLONG creation = 0, exit = 0, kernel = 0, user = 0;
    ULONGLONG Cpu() const { return kernel + user; }
};

bool ReadThread(HANDLE thread, Times& t)
{
    FILETIME c, e, k, u;
    if (!GetThreadTimes(thread, &c, &e, &k, &u))
        return false;
    t = Times{FileTimeToUInt64(c), FileTimeToUInt64(e), FileTimeToUInt64(k), FileTimeToUInt64(u)};
    return true;
}

bool ReadProcess(Times& t)
{
    FILETIME c, e, k, u;
    if (!GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u))
        return false;
    t = Times{FileTimeToUInt64(c), FileTimeToUInt64(e), FileTimeToUInt64(k), FileTimeToUInt64(u)};
    return true;
}

ULONGLONG Now()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return FileTimeToUInt64(now);
}

// One clock tick of the kernel's accounting, in 100 ns, with room to spare.
const ULONGLONG kTickSlack = 2 * platform::kFileTimeTicksPerSecond / static_cast<ULONGLONG>(sysconf(_SC_CLK_TCK));

// Spins until the calling thread's own reading shows CPU time (at most ten
// seconds of wall time), and returns the last reading.
Times BurnUntilCounted()
{
    Times t;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    volatile ULONGLONG sink = 0;
    do {
        for (int i = 0; i < 200000; ++i)
            sink = sink + static_cast<ULONGLONG>(i);
        EXPECT_TRUE(ReadThread(GetCurrentThread(), t));
    } while (t.Cpu() == 0 && std::chrono::steady_clock::now() < giveUp);
    return t;
}

struct BurnResult {
    Times seenBySelf;
};

DWORD BurnThread(LPVOID param)
{
    static_cast<BurnResult*>(param)->seenBySelf = BurnUntilCounted();
    return 0;
}

TEST(ThreadTimes, EndedThreadKeepsItsTimes)
{
    const ULONGLONG before = Now();
    BurnResult result;
    HANDLE thread = CreateThread(nullptr, 0, &BurnThread, &result, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    const ULONGLONG after = Now();

    Times ended;
    ASSERT_TRUE(ReadThread(thread, ended));
    EXPECT_GT(result.seenBySelf.Cpu(), 0u);
    // Nothing the thread saw of itself is lost when it ends.
    EXPECT_GE(ended.user, result.seenBySelf.user);
    EXPECT_GE(ended.kernel, result.seenBySelf.kernel);
    EXPECT_EQ(result.seenBySelf.exit, 0u);  // while it ran
    // Creation (in the kernel's tick steps) and exit bracket the run.
    EXPECT_GE(ended.creation + kTickSlack, before);
    EXPECT_LE(ended.creation, ended.exit);
    EXPECT_LE(ended.exit, after);
    EXPECT_EQ(ended.creation, result.seenBySelf.creation);

    // Later readings give the same values.
    Times again;
    ASSERT_TRUE(ReadThread(thread, again));
    EXPECT_EQ(again.creation, ended.creation);
    EXPECT_EQ(again.exit, ended.exit);
    EXPECT_EQ(again.Cpu(), ended.Cpu());
    CloseHandle(thread);
}

TEST(ThreadTimes, LiveThreadReadingsNeverGoBack)
{
    Times first = BurnUntilCounted();
    Times second = BurnUntilCounted();
    EXPECT_EQ(second.creation, first.creation);
    EXPECT_GE(second.user, first.user);
    EXPECT_GE(second.kernel, first.kernel);
    EXPECT_EQ(second.exit, 0u);
    EXPECT_LE(second.creation, Now());

    // Another thread reads the same values through a real handle.
    HANDLE self = OpenThread(THREAD_QUERY_INFORMATION, FALSE, GetCurrentThreadId());
    ASSERT_NE(self, nullptr);
    Times viaHandle;
    ASSERT_TRUE(ReadThread(self, viaHandle));
    EXPECT_EQ(viaHandle.creation, first.creation);
    EXPECT_GE(viaHandle.Cpu(), second.Cpu());
    CloseHandle(self);
}

DWORD Nothing(LPVOID) { return 0; }

TEST(ThreadTimes, SuspendedThreadHasACreationTimeAndNoCpu)
{
    const ULONGLONG before = Now();
    HANDLE thread = CreateThread(nullptr, 0, &Nothing, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    Times t;
    ASSERT_TRUE(ReadThread(thread, t));
    EXPECT_GE(t.creation + kTickSlack, before);
    EXPECT_LE(t.creation, Now());
    EXPECT_EQ(t.exit, 0u);
    ResumeThread(thread);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(ReadThread(thread, t));
    EXPECT_NE(t.exit, 0u);
    CloseHandle(thread);
}

TEST(ThreadTimes, RejectsWhatIsNoThreadAndNullOutputs)
{
    FILETIME c, e, k, u;
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    struct Case {
        HANDLE handle;
        FILETIME* creation;
        DWORD error;
    } cases[] = {
        {event, &c, ERROR_INVALID_HANDLE},
        {nullptr, &c, ERROR_INVALID_HANDLE},
        {reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x7FFF1234)), &c, ERROR_INVALID_HANDLE},
        {GetCurrentThread(), nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const Case& cs : cases) {
        ::SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(GetThreadTimes(cs.handle, cs.creation, &e, &k, &u));
        EXPECT_EQ(::GetLastError(), cs.error);
    }
    CloseHandle(event);

    ::SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GetProcessTimes(GetCurrentThread(), &c, &e, &k, &u));
    EXPECT_EQ(::GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(GetProcessTimes(GetCurrentProcess(), &c, &e, nullptr, &u));
    EXPECT_EQ(::GetLastError(), ERROR_INVALID_PARAMETER);
    DWORD count = 0;
    EXPECT_FALSE(GetProcessHandleCount(GetCurrentThread(), &count));
    EXPECT_EQ(::GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(GetProcessHandleCount(GetCurrentProcess(), nullptr));
}

TEST(ProcessTimes, CountsTheProcessSinceItStarted)
{
    Times first;
    ASSERT_TRUE(ReadProcess(first));
    const Times burnt = BurnUntilCounted();
    Times second;
    ASSERT_TRUE(ReadProcess(second));
    EXPECT_EQ(second.creation, first.creation);
    EXPECT_EQ(second.exit, 0u);
    EXPECT_GT(second.Cpu(), 0u);
    EXPECT_GE(second.user, first.user);
    EXPECT_GE(second.kernel, first.kernel);
    // The process began before any of its threads and before now.
    EXPECT_LE(second.creation, burnt.creation + kTickSlack);
    EXPECT_LE(second.creation, Now());
}

// Open descriptors counted without reading /proc.
DWORD ProbeOpenDescriptors()
{
    DWORD count = 0;
    for (int fd = 0; fd < 65536; ++fd)
        if (fcntl(fd, F_GETFD) != -1)
            ++count;
    return count;
}

TEST(ProcessTimes, HandleCountIsTheNumberOfOpenDescriptors)
{
    DWORD count = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &count));
    EXPECT_EQ(count, ProbeOpenDescriptors());

    std::vector<int> opened;
    for (int i = 0; i < 3; ++i)
        opened.push_back(open("/dev/null", O_RDONLY | O_CLOEXEC));
    DWORD more = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &more));
    EXPECT_EQ(more, ProbeOpenDescriptors());
    EXPECT_EQ(more, count + 3);
    for (int fd : opened)
        close(fd);
}

}  // namespace
