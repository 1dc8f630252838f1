// File locks and folder markers between this process and helper processes.
// A helper is this test program started again with QOR_LOCKTEST_MODE set: it
// takes a lock or a folder marker before main runs, says "ok" or "no" on its
// standard output and keeps the claim until its standard input closes, or
// until it is killed.
#include "corevalues/services/filelock.h"
#include "corevalues/services/folderusage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/fileshare.h"
#include "qorlog_test_util.h"

using namespace qorlogtest;

namespace {

int RunHelperIfAsked()
{
    const char* mode = std::getenv("QOR_LOCKTEST_MODE");
    if (!mode)
        return 0;
    const char* path = std::getenv("QOR_LOCKTEST_PATH");
    const char* arg = std::getenv("QOR_LOCKTEST_ARG");
    if (!path || !arg)
        ::_exit(3);
    bool ok = false;
    std::unique_ptr<CFileLocker> locker;
    std::unique_ptr<CFolderUsage> usage;
    if (std::strcmp(mode, "lock") == 0) {
        locker = std::make_unique<CFileLocker>(CString(platform::Utf8ToWide(path)), 0,
                                               static_cast<CFileLocker::SHARE_TYPE>(std::atoi(arg)), TRUE);
        ok = locker->HasLock() != FALSE;
    } else if (std::strcmp(mode, "folder") == 0) {
        usage = std::make_unique<CFolderUsage>(CString(platform::Utf8ToWide(arg)),
                                               CString(platform::Utf8ToWide(path)), TRUE);
        ok = usage->HasLocker() != FALSE;
    }
    if (::write(1, ok ? "ok\n" : "no\n", 3) != 3)
        ::_exit(4);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    locker.reset();
    usage.reset();
    ::_exit(ok ? 0 : 1);
}

const int g_helperMode = RunHelperIfAsked();

std::string SelfPath()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

class CHelper
{
public:
    CHelper(const std::string& mode, const std::string& path, const std::string& arg)
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "QOR_LOCKTEST_", 13) != 0)
                env.emplace_back(*e);
        env.push_back("QOR_LOCKTEST_MODE=" + mode);
        env.push_back("QOR_LOCKTEST_PATH=" + path);
        env.push_back("QOR_LOCKTEST_ARG=" + arg);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string self = SelfPath();
        char* argv[] = {const_cast<char*>(self.c_str()), nullptr};
        if (::posix_spawn(&m_pid, self.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            m_pid = -1;
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
        // The helper answers once it holds (or failed to take) its claim.
        pollfd p {m_out, POLLIN, 0};
        if (m_pid > 0 && ::poll(&p, 1, 60000) == 1) {
            char answer[3] = {};
            if (::read(m_out, answer, 3) == 3)
                m_ready = std::string(answer, 2) == "ok";
        }
    }
    ~CHelper()
    {
        if (m_pid > 0)
            Kill();
        if (m_out >= 0)
            ::close(m_out);
    }
    bool Ready() const { return m_ready; }
    pid_t Pid() const { return m_pid; }
    // Lets the helper release its claim and end; its exit code.
    int Release()
    {
        ::close(m_in);
        m_in = -1;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        if (m_in >= 0)
            ::close(m_in);
        m_in = -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    bool m_ready = false;
};

// ---------------------------------------------------------------- CFileLocker

TEST(FileLockerTest, AnyTwoLockersOfOnePathExcludeEachOtherAcrossProcesses)
{
    TempDir dir;
    const std::string target = dir.File("server.ini");
    const CString wideTarget = dir.W("server.ini");
    for (int held : {0, 1}) {
        for (int wanted : {0, 1}) {
            SCOPED_TRACE(std::to_string(held) + "/" + std::to_string(wanted));
            CHelper helper("lock", target, std::to_string(held));
            ASSERT_TRUE(helper.Ready());
            CFileLocker locker(wideTarget, 0, static_cast<CFileLocker::SHARE_TYPE>(wanted), TRUE);
            EXPECT_FALSE(locker.HasLock());
            // Not ours: releasing deletes nothing while the helper holds it.
            EXPECT_TRUE(locker.UnLockFile());
            EXPECT_TRUE(Exists(target + ".lock"));
            EXPECT_EQ(0, helper.Release());
            EXPECT_FALSE(Exists(target + ".lock"));
            EXPECT_TRUE(locker.LockFile());
            EXPECT_EQ(0600u, Mode(target + ".lock"));
            EXPECT_TRUE(locker.UnLockFile());
            EXPECT_FALSE(Exists(target + ".lock"));
        }
    }
}

TEST(FileLockerTest, AWaitingLockerGetsTheLockWhenTheHolderReleases)
{
    TempDir dir;
    const std::string target = dir.File("call.wav");
    CHelper helper("lock", target, "0");
    ASSERT_TRUE(helper.Ready());
    std::thread releaser([&helper] { helper.Release(); });
    CFileLocker locker(dir.W("call.wav"), 120000, CFileLocker::SHARE_READ, TRUE);
    releaser.join();
    EXPECT_TRUE(locker.HasLock());
}

TEST(FileLockerTest, AKilledHoldersLockFileIsTakenOverAndRemoved)
{
    TempDir dir;
    const std::string target = dir.File("call.wav");
    CHelper helper("lock", target, "0");
    ASSERT_TRUE(helper.Ready());
    helper.Kill();
    // The file stays behind; its lock went with the process.
    EXPECT_TRUE(Exists(target + ".lock"));
    CFileLocker locker(dir.W("call.wav"), 0, CFileLocker::SHARE_EXCLUSIVE, TRUE);
    EXPECT_TRUE(locker.HasLock());
    // A second locker of this process is refused too.
    CFileLocker second(dir.W("call.wav"), 0, CFileLocker::SHARE_EXCLUSIVE, TRUE);
    EXPECT_FALSE(second.HasLock());
    locker.UnLockFile();
    EXPECT_FALSE(Exists(target + ".lock"));
}

TEST(FileLockerTest, InvalidShareTypesAndEmptyPathsTouchNothing)
{
    TempDir dir;
    CFileLocker bad(dir.W("a.txt"), 0, static_cast<CFileLocker::SHARE_TYPE>(2), TRUE);
    EXPECT_FALSE(bad.HasLock());
    EXPECT_FALSE(bad.LockFile());
    EXPECT_FALSE(Exists(dir.File("a.txt.lock")));
    EXPECT_EQ(dir.W("a.txt.lock"), bad.GetLockerFileName());
    EXPECT_EQ(CString(L".lock"), CFileLocker::GetFileExt());

    CFileLocker empty(CString(), 0, CFileLocker::SHARE_EXCLUSIVE, TRUE);
    EXPECT_FALSE(empty.HasLock());
    EXPECT_FALSE(empty.LockFile());
    EXPECT_TRUE(empty.UnLockFile());
    EXPECT_EQ(CString(), empty.GetLockerFileName());

    CFileLocker held(dir.W("b.txt"), 0, CFileLocker::SHARE_EXCLUSIVE, TRUE);
    ASSERT_TRUE(held.HasLock());
    // A copy holds no lock of its own and cannot take the held one.
    CFileLocker copy(held);
    EXPECT_FALSE(copy.HasLock());
    EXPECT_FALSE(copy.LockFile());
    EXPECT_TRUE(held.UnLockFile());
    EXPECT_FALSE(held.HasLock());
    EXPECT_TRUE(held.UnLockFile());
    EXPECT_FALSE(Exists(dir.File("b.txt.lock")));
}

// ---------------------------------------------------------------- CFolderUsage

std::vector<std::pair<std::string, DWORD>> Users(const CString& folder)
{
    CFolderUsage::CFolderUsageArray users;
    CFolderUsage::GetFolderUsage(folder, users);
    std::vector<std::pair<std::string, DWORD>> out;
    for (INT_PTR i = 0; i < users.GetSize(); ++i)
        out.emplace_back(Narrow(users[i].user), users[i].pid);
    return out;
}

TEST(FolderUsageTest, AnotherProcessesMarkerIsListedUntilItEnds)
{
    TempDir dir;
    {
        CHelper helper("folder", dir.Path(), "ZunLocalFolder");
        ASSERT_TRUE(helper.Ready());
        const std::string marker = dir.File("1." + std::to_string(helper.Pid()) + ".ZunLocalFolder.qorfolder");
        EXPECT_TRUE(Exists(marker));
        EXPECT_EQ((std::vector<std::pair<std::string, DWORD>>{{"ZunLocalFolder", static_cast<DWORD>(helper.Pid())}}),
                  Users(dir.W()));
        EXPECT_TRUE(CFolderUsage::IsFolderUsedBy(dir.W(), CString(L"zunlocalfolder")));
        EXPECT_FALSE(CFolderUsage::IsFolderUsedBy(dir.W(), CString(L"QorStorageFolder")));
        EXPECT_EQ(0, helper.Release());
        EXPECT_FALSE(Exists(marker));
    }
    {
        CHelper helper("folder", dir.Path(), "QorStorageFolder");
        ASSERT_TRUE(helper.Ready());
        const std::string marker = dir.File("1." + std::to_string(helper.Pid()) + ".QorStorageFolder.qorfolder");
        helper.Kill();
        // Left behind by the killed process: removed by the next listing.
        EXPECT_TRUE(Exists(marker));
        EXPECT_TRUE(Users(dir.W()).empty());
        EXPECT_FALSE(Exists(marker));
    }
}

TEST(FolderUsageTest, OnlyHeldMarkersOfTheFirstNamingSchemeAreListed)
{
    TempDir dir;
    // Held like a live user holds a marker; only a well-formed one is listed.
    std::vector<int> held;
    for (const char* name : {"2.100.U.qorfolder", "1.100.qorfolder", "1.77.Some.User.qorfolder"}) {
        held.push_back(platform::OpenShared(dir.File(name), platform::kShareAccessRead | platform::kShareAccessWrite,
                                            platform::kShareRead, platform::OpenDisposition::OpenAlways, 0, nullptr));
        ASSERT_GE(held.back(), 0);
    }
    // Not held: stale, removed.
    WriteBytes(dir.File("1.200.Gone.qorfolder"), {});
    WriteBytes(dir.File("2.300.Old.qorfolder"), {});
    WriteBytes(dir.File("other.txt"), {});

    CFolderUsage::CFolderUsageArray users;
    CFolderUsage::CFolderUsageData first;
    first.user = L"kept";
    users.Add(first);
    CFolderUsage::GetFolderUsage(dir.W(), users);
    ASSERT_EQ(2, users.GetSize());
    EXPECT_EQ(CString(L"kept"), users[0].user);
    EXPECT_EQ(CString(L"Some.User"), users[1].user);
    EXPECT_EQ(77u, users[1].pid);

    for (const char* name : {"2.100.U.qorfolder", "1.100.qorfolder", "1.77.Some.User.qorfolder", "other.txt"})
        EXPECT_TRUE(Exists(dir.File(name))) << name;
    for (const char* name : {"1.200.Gone.qorfolder", "2.300.Old.qorfolder"})
        EXPECT_FALSE(Exists(dir.File(name))) << name;
    for (int fd : held)
        ::close(fd);
}

TEST(FolderUsageTest, OwnMarkerLifecycleAndRefusedNames)
{
    TempDir dir;
    CFolderUsage usage(CString(L"ZunLocalFolder"), dir.W(), FALSE);
    EXPECT_FALSE(usage.HasLocker());
    ASSERT_TRUE(usage.UseFolder());
    EXPECT_TRUE(usage.UseFolder());
    const std::string marker = dir.File("1." + std::to_string(::getpid()) + ".ZunLocalFolder.qorfolder");
    EXPECT_EQ(CString(platform::Utf8ToWide(marker)), usage.GetLockerFileName());
    EXPECT_TRUE(Exists(marker));
    EXPECT_EQ(0u, Mode(marker) & 0022u);
    EXPECT_EQ((std::vector<std::pair<std::string, DWORD>>{{"ZunLocalFolder", static_cast<DWORD>(::getpid())}}),
              Users(dir.W()));
    CFolderUsage copy(usage);
    EXPECT_FALSE(copy.HasLocker());
    EXPECT_TRUE(usage.ReleaseFolder());
    EXPECT_FALSE(usage.HasLocker());
    EXPECT_FALSE(Exists(marker));
    EXPECT_TRUE(usage.ReleaseFolder());
    EXPECT_EQ(CString(L".qorfolder"), CFolderUsage::GetFileExt());

    CFolderUsage missing(CString(L"U"), dir.W("missing"), TRUE);
    EXPECT_FALSE(missing.HasLocker());
    EXPECT_TRUE(Users(dir.W("missing")).empty());
    CFolderUsage escaping(CString(L"../x"), dir.W(), TRUE);
    EXPECT_FALSE(escaping.HasLocker());
}

TEST(FolderUsageTest, ALiveListerNeverKeepsAUserFromItsFolder)
{
    // A lister takes a marker it finds unheld for a moment, also the one a
    // user has just created and is about to hold.
    TempDir dir;
    std::atomic<bool> stop{false};
    std::atomic<int> listings{0};
    std::thread lister([&] {
        while (!stop) {
            Users(dir.W());
            ++listings;
        }
    });
    while (listings == 0)
        std::this_thread::yield();
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        CFolderUsage usage(CString(L"QorStorageFolder"), dir.W(), TRUE);
        refused += usage.HasLocker() ? 0 : 1;
    }
    stop = true;
    lister.join();
    EXPECT_EQ(0, refused);
}

}  // namespace
