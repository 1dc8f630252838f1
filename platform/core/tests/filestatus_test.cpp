#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"

namespace fs = std::filesystem;

namespace {

class FileStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qor-fstat-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    std::string MakeFile(const std::string& name, const std::string& content)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::wstring Wide(const std::string& s) { return platform::Utf8ToWide(s); }

    std::string dir_;
};

TEST_F(FileStatusTest, NamedFileReportsSizeTimesAttributesAndFullName)
{
    const std::string path = MakeFile("report.txt", "hello");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);

    // A relative detour through a folder is resolved in the full name.
    fs::create_directory(dir_ + "/sub");
    const std::wstring detour = Wide(dir_ + "/sub/../report.txt");
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(detour.c_str(), status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(std::wstring(status.m_szFullName), Wide(path));
    EXPECT_EQ(status.m_attribute, static_cast<BYTE>(CFile::archive));
    EXPECT_EQ(status.m_mtime.GetTime(), st.st_mtim.tv_sec);
    EXPECT_EQ(status.m_atime.GetTime(), st.st_atim.tv_sec);
    EXPECT_NE(status.m_ctime.GetTime(), 0);
    EXPECT_LE(status.m_ctime.GetTime(), status.m_mtime.GetTime() + 1);

    ASSERT_TRUE(CFile::GetStatus(Wide(dir_ + "/sub").c_str(), status));
    EXPECT_EQ(status.m_attribute, static_cast<BYTE>(CFile::directory));
    EXPECT_EQ(status.m_size, 0u);
}

TEST_F(FileStatusTest, AttributeBitsFollowModeAndName)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool directory;
        BYTE expected;
    } cases[] = {
        {"plain.txt", 0644, false, CFile::archive},
        {"locked.txt", 0444, false, CFile::archive | CFile::readOnly},
        {".hidden", 0600, false, CFile::archive | CFile::hidden},
        {".hiddenfolder", 0700, true, CFile::directory | CFile::hidden},
        {"readonlyfolder", 0500, true, CFile::directory | CFile::readOnly},
    };
    for (const Case& c : cases) {
        const std::string path = dir_ + "/" + c.name;
        if (c.directory)
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        else
            MakeFile(c.name, "x");
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        CFileStatus status;
        ASSERT_TRUE(CFile::GetStatus(Wide(path).c_str(), status)) << c.name;
        EXPECT_EQ(status.m_attribute, c.expected) << c.name;
        chmod(path.c_str(), c.directory ? 0700 : 0600);
    }
}

TEST_F(FileStatusTest, FailuresSetTheLastErrorAndNeverCutTheName)
{
    CFileStatus status;
    ::SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CFile::GetStatus(Wide(dir_ + "/missing.txt").c_str(), status));
    EXPECT_EQ(::GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(status.m_szFullName[0], L'\0');
    EXPECT_FALSE(CFile::GetStatus(L"", status));
    EXPECT_EQ(::GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(CFile::GetStatus(nullptr, status));

    // A full name longer than m_szFullName holds: FALSE, not a cut name.
    std::string deep = dir_;
    while (deep.size() < static_cast<std::size_t>(MAX_PATH) + 10) {
        deep += "/" + std::string(60, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    const std::string longPath = deep + "/f.txt";
    std::ofstream(longPath) << "abc";
    EXPECT_FALSE(CFile::GetStatus(Wide(longPath).c_str(), status));
    EXPECT_EQ(::GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(status.m_szFullName[0], L'\0');

    // The same file open: its status is there, without the name.
    CFile file;
    ASSERT_TRUE(file.Open(Wide(longPath).c_str(), CFile::modeRead));
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, 3u);
    EXPECT_EQ(status.m_szFullName[0], L'\0');
}

TEST_F(FileStatusTest, OpenFileStatusComesFromTheDescriptor)
{
    const std::wstring path = Wide(dir_ + "/open.bin");
    CFile file;
    CFileStatus status;
    ::SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(file.GetStatus(status));  // not open
    EXPECT_EQ(::GetLastError(), ERROR_INVALID_HANDLE);

    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("0123456789", 10);
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, 10u);
    EXPECT_EQ(std::wstring(status.m_szFullName), path);
    EXPECT_EQ(status.m_attribute, static_cast<BYTE>(CFile::archive));
    EXPECT_NE(status.m_mtime.GetTime(), 0);

    // After a rename the descriptor still reports the file it has open.
    ASSERT_EQ(::rename((dir_ + "/open.bin").c_str(), (dir_ + "/moved.bin").c_str()), 0);
    file.Write("ab", 2);
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, 12u);
    file.Close();

    CMemFile memory;
    memory.Write("abc", 3);
    ASSERT_TRUE(memory.GetStatus(status));
    EXPECT_EQ(status.m_size, 3u);
    EXPECT_EQ(status.m_mtime.GetTime(), 0);
    EXPECT_EQ(status.m_ctime.GetTime(), 0);
    EXPECT_EQ(status.m_attribute, static_cast<BYTE>(CFile::normal));
    EXPECT_EQ(status.m_szFullName[0], L'\0');
    // The static form is still there for a memory file's callers.
    EXPECT_TRUE(CMemFile::GetStatus(Wide(dir_ + "/moved.bin").c_str(), status));
}

TEST_F(FileStatusTest, SetStatusSetsTheTimesThatAreGiven)
{
    const std::string path = MakeFile("times.txt", "x");
    const std::wstring wide = Wide(path);
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(wide.c_str(), status));
    const std::int64_t originalAccess = status.m_atime.GetTime();

    const CTime modified(1580610245);  // 2020-02-02 02:24:05 UTC
    status.m_mtime = modified;
    status.m_atime = CTime();  // 0: left alone
    status.m_size = 999;       // not a time: ignored
    CFile::SetStatus(wide.c_str(), status);

    CFileStatus after;
    ASSERT_TRUE(CFile::GetStatus(wide.c_str(), after));
    EXPECT_EQ(after.m_mtime, modified);
    EXPECT_EQ(after.m_atime.GetTime(), originalAccess);
    EXPECT_EQ(after.m_size, 1u);

    after.m_atime = CTime(1500000000);
    after.m_mtime = CTime();
    CFile::SetStatus(wide.c_str(), after);
    ASSERT_TRUE(CFile::GetStatus(wide.c_str(), status));
    EXPECT_EQ(status.m_atime.GetTime(), 1500000000);
    EXPECT_EQ(status.m_mtime, modified);

    try {
        CFile::SetStatus(Wide(dir_ + "/missing.txt").c_str(), status);
        ADD_FAILURE() << "a missing file must raise";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e->m_lOsError, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
        e->Delete();
    }
}

}  // namespace
