// The archiving pieces both logs share, on real files: which archives a sweep
// deletes, when a pass may hold a file, and that passes take turns.
#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "baselib/runtime/logarchiver.h"
#include "testsupport/files.h"
#include "platform/fileshare.h"
#include "platform/winerror.h"

namespace {

using qortest::TempFolder;
using qortest::WriteAll;
namespace fs = std::filesystem;

constexpr std::int64_t kDay = 86400;

void SetModified(const fs::path& path, std::int64_t when)
{
    const timeval times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
    ::lutimes(path.c_str(), times);
}

// An open of a writer that refuses to share deleting, as a live log's is.
class Writer
{
public:
    explicit Writer(const fs::path& path)
        : m_fd(platform::OpenShared(path.string(), platform::kShareAccessRead | platform::kShareAccessWrite,
                                    platform::kShareRead | platform::kShareWrite,
                                    platform::OpenDisposition::OpenExisting, 0, nullptr))
    {
    }
    ~Writer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    bool Open() const { return m_fd >= 0; }

private:
    int m_fd;
};

TEST(LogArchiver, SweepDeletesOnlyListedFreeRegularArchivesPastTheDaysToKeep)
{
    TempFolder dir;
    const std::int64_t now = 1718400000;
    struct Case {
        const char* name;
        std::int64_t age;
        bool listed;
        bool deleted;
    };
    const Case cases[] = {
        {"old.zip", 11 * kDay, true, true},
        {"edge.zip", 10 * kDay, true, true},  // whole days reached
        {"young.zip", 10 * kDay - 1, true, false},
        {"future.zip", -5 * kDay, true, false},
        {"held.zip", 30 * kDay, true, false},  // a writer still has it
        {"unlisted.zip", 30 * kDay, false, false},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) {
        WriteAll(dir.Path() / c.name, c.name);
        SetModified(dir.Path() / c.name, now - c.age);
        if (c.listed)
            names.emplace_back(c.name);
    }
    // Links and folders are never taken, whatever their age or target.
    WriteAll(dir.Path() / "target", "t");
    SetModified(dir.Path() / "target", now - 40 * kDay);
    fs::create_symlink(dir.Path() / "target", dir.Path() / "link.zip");
    SetModified(dir.Path() / "link.zip", now - 40 * kDay);
    fs::create_directory(dir.Path() / "folder.zip");
    SetModified(dir.Path() / "folder.zip", now - 40 * kDay);
    names.insert(names.end(), {"link.zip", "folder.zip", "missing.zip"});

    const Writer writer(dir.Path() / "held.zip");
    ASSERT_TRUE(writer.Open());

    // No days to keep: nothing goes.
    CLogArchiver::DeleteExpired(dir.Path().string(), names, now, 0);
    for (const Case& c : cases)
        EXPECT_TRUE(fs::exists(dir.Path() / c.name)) << c.name;

    CLogArchiver::DeleteExpired(dir.Path().string(), names, now, 10);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(dir.Path() / c.name), !c.deleted) << c.name;
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.zip"));
    EXPECT_TRUE(fs::exists(dir.Path() / "target"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "folder.zip"));
}

TEST(LogArchiver, HeldFileKeepsWritersOutAndIsRefusedWhileOneWrites)
{
    TempFolder dir;
    const fs::path free = dir.Path() / "free.log";
    const fs::path live = dir.Path() / "live.log";
    WriteAll(free, "a");
    WriteAll(live, "b");
    WriteAll(dir.Path() / "target.log", "c");
    fs::create_symlink(dir.Path() / "target.log", dir.Path() / "link.log");

    {
        const CHeldLogFile hold(free.string());
        ASSERT_TRUE(hold.Held());
        // While held, neither a writer nor a second pass gets the file.
        EXPECT_FALSE(Writer(free).Open());
        EXPECT_FALSE(CHeldLogFile(free.string()).Held());
        EXPECT_EQ(platform::CheckShareForDelete(free.string()), static_cast<DWORD>(ERROR_SUCCESS));
    }
    EXPECT_TRUE(Writer(free).Open());  // released with the hold

    const Writer writer(live);
    ASSERT_TRUE(writer.Open());
    EXPECT_FALSE(CHeldLogFile(live.string()).Held());
    EXPECT_FALSE(CHeldLogFile((dir.Path() / "link.log").string()).Held());
    EXPECT_FALSE(CHeldLogFile((dir.Path() / "missing.log").string()).Held());
    EXPECT_FALSE(CHeldLogFile(std::string()).Held());
}

TEST(LogArchiver, PassesOfOneArchiverTakeTurnsAndArchiversAreIndependent)
{
    CLogArchiver first;
    CLogArchiver second;
    {
        const CLogArchiver::CTurn working(first);
        ASSERT_TRUE(working.Held());
        EXPECT_FALSE(CLogArchiver::CTurn(first).Held());
        EXPECT_TRUE(CLogArchiver::CTurn(second).Held());
    }
    EXPECT_TRUE(CLogArchiver::CTurn(first).Held());

    for (int i = 0; i < 50; ++i) {
        const DWORD delay = CLogArchiver::DrawDelay(600000, 600010);
        EXPECT_GE(delay, 600000u);
        EXPECT_LE(delay, 600010u);
    }
    EXPECT_EQ(CLogArchiver::DrawDelay(5, 5), 5u);
    EXPECT_EQ(CLogArchiver::DrawDelay(9, 3), 9u);
}

}  // namespace
