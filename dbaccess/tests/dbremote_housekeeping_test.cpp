#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <fstream>

#include "dbaccess/remote/housekeeping.h"
#include "dbremote_testutil.h"
#include "platform/fileshare.h"
#include "platform/timeutil.h"

using namespace dbremotetest;
namespace fs = std::filesystem;

namespace {

std::string Make(const CString& folder, const std::string& name, int daysOld)
{
    std::string path = Narrow(folder) + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
    ::chmod(path.c_str(), 0600);
    struct timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= static_cast<time_t>(daysOld) * 86400 + 3600;
    times[1] = times[0];
    ::utimes(path.c_str(), times);
    return path;
}

std::string Today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char day[32];
    std::strftime(day, sizeof(day), "%Y-%m-%d", &local);
    return day;
}

}  // namespace

TEST(DBRemoteHousekeeping, BackDatedFilesMoveButUnprocessedOpenAndControlFilesStay)
{
    CString folder = NewFolder("house");
    const std::string root = Narrow(folder);
    Make(folder, "Q_0000001.qordbfile", 30);                  // never read to its end
    Make(folder, "Q_0000002.0000012345.qordbfile_OK", 10);    // old and executed
    Make(folder, "Q_0000003.0000012346.qordbfile_OK", 0);     // executed today
    Make(folder, "Q_0000004.qordbcrash", 10);
    Make(folder, "Q_CONTROL.qordbcontrolfile", 30);
    std::string open = Make(folder, "Q_0000005.qordberrors", 10);
    Make(folder, "Other_0000001.qordbcrash", 30);             // another root
    Make(folder, "EXECUTED_OK/2000-01-01/Q_0000009.0000000001.qordbfile_OK", 20);
    Make(folder, "OLD/2000-01-01/Q_0000010.qordberrors", 20);
    DWORD error = 0;
    int fd = platform::OpenShared(open, platform::kShareAccessRead, platform::kShareRead,
                                  platform::OpenDisposition::OpenExisting, 0, &error);
    ASSERT_GE(fd, 0);

    CDBRemoteHousekeepingJob job;
    job.m_busy = std::make_shared<std::atomic<BYTE>>(1);
    job.m_folder = folder;
    job.m_root = L"Q";
    job.m_oldFilesDays = 7;
    job.m_goodFilesDays = 14;
    CDBRemoteHousekeeping::Run(job);
    ::close(fd);

    const std::string old = root + "/OLD/" + Today();
    const std::string executed = root + "/EXECUTED_OK/" + Today();
    EXPECT_TRUE(fs::exists(root + "/Q_0000001.qordbfile"));
    EXPECT_TRUE(fs::exists(old + "/Q_0000002.0000012345.qordbfile_OK"));
    EXPECT_TRUE(fs::exists(executed + "/Q_0000003.0000012346.qordbfile_OK"));
    EXPECT_TRUE(fs::exists(old + "/Q_0000004.qordbcrash"));
    EXPECT_TRUE(fs::exists(root + "/Q_CONTROL.qordbcontrolfile"));
    EXPECT_TRUE(fs::exists(root + "/Q_0000005.qordberrors"));
    EXPECT_TRUE(fs::exists(root + "/Other_0000001.qordbcrash"));
    // Purged: executed files older than the good-files days, wherever they are.
    EXPECT_FALSE(fs::exists(root + "/EXECUTED_OK/2000-01-01"));
    EXPECT_TRUE(fs::exists(root + "/OLD/2000-01-01/Q_0000010.qordberrors"));
    EXPECT_EQ(0, job.m_busy->load());
    struct stat st{};
    ASSERT_EQ(0, ::stat(old.c_str(), &st));
    EXPECT_EQ(0u, st.st_mode & 077u);
}

TEST(DBRemoteHousekeeping, StartsAtMostOnceAMinuteAndClearsItsFlag)
{
    CString folder = NewFolder("house_start");
    CDBRemoteHousekeeping housekeeping;
    // Not within the first minute of the listener.
    EXPECT_FALSE(housekeeping.StartMoveOldFiles(folder, L"Q", 7, 14, nullptr));
    housekeeping.SetLastStartTick(GetTickCount() - 61000);
    EXPECT_TRUE(housekeeping.StartMoveOldFiles(folder, L"Q", 7, 14, nullptr));
    EXPECT_FALSE(housekeeping.StartMoveOldFiles(folder, L"Q", 7, 14, nullptr));
    for (int i = 0; i < 5000 && housekeeping.IsBusy(); ++i)
        ::usleep(1000);
    EXPECT_FALSE(housekeeping.IsBusy());
    housekeeping.SetLastStartTick(GetTickCount() - 61000);
    EXPECT_TRUE(housekeeping.StartMoveOldFiles(folder, L"Q", 7, 14, nullptr));
    for (int i = 0; i < 5000 && housekeeping.IsBusy(); ++i)
        ::usleep(1000);
}
