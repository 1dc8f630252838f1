// CUtils numbered index files on a real folder.
#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "platform/textconv.h"

namespace {

namespace fs = std::filesystem;

class UtilsIndexFiles : public testing::Test
{
protected:
    CString Folder() const { return CString(m_folder.Wide().c_str()); }

    void Touch(const std::string& name, long long ageSeconds = 0)
    {
        const fs::path path = m_folder.Path() / name;
        qortest::WriteAll(path, "x");
        if (ageSeconds != 0) {
            const std::time_t when = std::time(nullptr) - static_cast<std::time_t>(ageSeconds);
            utimbuf times{when, when};
            ASSERT_EQ(::utime(path.c_str(), &times), 0);
        }
    }

    std::string Expected(const std::string& name) const { return (m_folder.Path() / name).string(); }

    static std::string Utf8(const CString& text) { return platform::WideToUtf8(text.GetView()); }

    qortest::TempFolder m_folder;
};

TEST(UtilsIndexFileNames, NamesOfNumbers)
{
    EXPECT_EQ(CUtils::ComputeIndexFileFullPath(L"C:\\q", L"stmt", L"dat", 42, 6), CString(L"C:\\q\\stmt_000042.dat"));
    EXPECT_EQ(CUtils::ComputeIndexFileFullPath(L"/var/q", L"stmt", L"dat", 7, 4), CString(L"/var/q/stmt_0007.dat"));
    // Wider than the width: written in full.
    EXPECT_EQ(CUtils::ComputeIndexFileFullPath(L"/q", L"p", L"x", 123456, 3), CString(L"/q/p_123456.x"));
    // The texts are data, never format directives.
    EXPECT_EQ(CUtils::ComputeIndexFileFullPath(L"/q%d", L"p%s", L"%n", 1, 2), CString(L"/q%d/p%s_01.%n"));
    EXPECT_EQ(CUtils::ComputeIndexFileFullPath(L"/q", L"p", L"x", 5, -3), CString(L"/q/p_5.x"));
}

TEST_F(UtilsIndexFiles, EmptySeriesStartsAtZero)
{
    Touch("other_000001.dat");
    Touch("stmt_000001.txt");
    EXPECT_EQ(Utf8(CUtils::FindFirstIndexFile(Folder(), L"stmt", L"dat", 6)), Expected("stmt_000000.dat"));
    EXPECT_EQ(Utf8(CUtils::FindNewIndexFile(Folder(), L"stmt", L"dat", 6)), Expected("stmt_000000.dat"));
    EXPECT_FALSE(CUtils::FindNewerIndexFile(Folder(), L"stmt", L"dat", L"stmt_000000.dat", 6));
    // A folder that does not exist is an empty series.
    EXPECT_EQ(Utf8(CUtils::FindNewIndexFile(Folder() + L"/missing", L"stmt", L"dat", 6)),
              Expected("missing/stmt_000000.dat"));
}

TEST_F(UtilsIndexFiles, LowestNextAndNewer)
{
    Touch("stmt_000009.dat");
    Touch("stmt_000003.dat");
    fs::create_directory(m_folder.Path() / "stmt_000005.dat");  // folders count as well
    EXPECT_EQ(Utf8(CUtils::FindFirstIndexFile(Folder(), L"stmt", L"dat", 6)), Expected("stmt_000003.dat"));
    EXPECT_EQ(Utf8(CUtils::FindNewIndexFile(Folder(), L"stmt", L"dat", 6)), Expected("stmt_000010.dat"));

    const CString current = CUtils::ComputeIndexFileFullPath(Folder(), L"stmt", L"dat", 5, 6);
    EXPECT_TRUE(CUtils::FindNewerIndexFile(Folder(), L"stmt", L"dat", current, 6));
    EXPECT_FALSE(CUtils::FindNewerIndexFile(Folder(), L"stmt", L"dat", L"stmt_000009.dat", 6));
    // No dot (or no number before it): every file of the series is newer.
    EXPECT_TRUE(CUtils::FindNewerIndexFile(Folder(), L"stmt", L"dat", L"nodot", 6));
    EXPECT_TRUE(CUtils::FindNewerIndexFile(Folder(), L"stmt", L"dat", L"ab.dat", 6));
}

TEST_F(UtilsIndexFiles, OlderThanDays)
{
    Touch("stmt_000001.dat", 10 * 86400);
    Touch("stmt_000002.dat", 2 * 86400);
    Touch("stmt_000003.dat", 60);
    Touch("stmt_000004.dat");  // now
    Touch("junk_000001.dat", 10 * 86400);

    auto older = [&](int days) {
        CStringArray out;
        out.Add(L"stale");
        CUtils::FindFilesOlderThan(out, Folder(), L"stmt", L"dat", days);
        std::vector<std::string> names;
        for (INT_PTR i = 0; i < out.GetSize(); ++i)
            names.push_back(Utf8(out[i]));
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(older(5), (std::vector<std::string>{Expected("stmt_000001.dat")}));
    EXPECT_EQ(older(1), (std::vector<std::string>{Expected("stmt_000001.dat"), Expected("stmt_000002.dat")}));
    EXPECT_EQ(older(0), (std::vector<std::string>{Expected("stmt_000001.dat"), Expected("stmt_000002.dat"),
                                                  Expected("stmt_000003.dat")}));
    EXPECT_EQ(older(-4), older(0));
    // Clamped to 1825 days: a file older than that is still listed.
    Touch("stmt_000005.dat", 1830LL * 86400);
    EXPECT_EQ(older(5000), (std::vector<std::string>{Expected("stmt_000005.dat")}));
}

}  // namespace
