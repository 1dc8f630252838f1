// Files and folder trees in temporary folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "platform/file.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

namespace {

namespace fs = std::filesystem;

class FilesFoldersTest : public ::testing::Test
{
protected:
    CString W(const std::string& relative = std::string()) const { return CString(m_temp.Wide(relative)); }
    fs::path P(const std::string& relative) const { return m_temp.Path() / relative; }

    void Make(const std::string& relative, const std::string& content = "x", int ageDays = 0)
    {
        fs::create_directories(P(relative).parent_path());
        qortest::WriteAll(P(relative), content);
        if (ageDays > 0)
            Age(relative, ageDays);
    }
    void Age(const std::string& relative, int days)
    {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - days * 86400 - 60;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(::utimensat(AT_FDCWD, P(relative).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    std::set<std::string> Relative(const CStringArray& list) const
    {
        std::set<std::string> names;
        const std::string root = m_temp.Path().string() + "/";
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            std::string s = platform::WideToUtf8(list[i].GetView());
            names.insert(s.rfind(root, 0) == 0 ? s.substr(root.size()) : s);
        }
        return names;
    }

    qortest::TempFolder m_temp;
};

TEST_F(FilesFoldersTest, ExistenceSizeAndTime)
{
    Make("file.txt", "12345");
    fs::create_directory(P("dir"));

    DWORD error = 0, attributes = 0;
    EXPECT_TRUE(CUtils::CheckFolderExists(W("dir"), &error, &attributes));
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CUtils::CheckFolderExists(W("file.txt")));
    EXPECT_FALSE(CUtils::CheckFolderExists(W("missing"), &error));
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);

    EXPECT_TRUE(CUtils::CheckFileExists(W("file.txt")));
    EXPECT_FALSE(CUtils::CheckFileExists(W("dir")));
    error = 77;
    EXPECT_FALSE(CUtils::CheckFileExists(L" " + W("file.txt"), &error));
    EXPECT_FALSE(CUtils::CheckFileExists(W("file.txt") + L" ", &error));
    EXPECT_EQ(error, 77u);  // refused before looking
    EXPECT_FALSE(CUtils::CheckFileExists(W("nope"), &error));
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(CUtils::GetFileSize(W("file.txt"), &error), 5u);
    EXPECT_EQ(CUtils::GetFileSize(W("missing"), &error), ~0ULL);
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);

    const FILETIME stamp = platform::FileTimeFromTimeT(1700000000);
    ASSERT_TRUE(CUtils::SetFileLastWriteTime(W("file.txt"), stamp).IsSuccess());
    EXPECT_EQ(CUtils::GetFileLastWriteTime(W("file.txt")), platform::FileTimeToUInt64(stamp));
    struct stat st {};
    ASSERT_EQ(::stat(P("file.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1700000000);
    EXPECT_EQ(CUtils::GetFileLastWriteTime(W("missing"), &error), ~0ULL);
    EXPECT_EQ(CUtils::SetFileLastWriteTime(W("missing"), stamp).GetCode(),
              static_cast<LONG>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));
}

TEST_F(FilesFoldersTest, ListingsByAge)
{
    Make("old.log", "x", 10);
    Make("new.log");
    Make("sub/old2.log", "x", 10);
    Make("sub/deeper/old3.log", "x", 40);
    Age("sub/deeper", 40);
    Age("sub", 5);

    CStringArray files;
    files.Add(L"stale entry");
    CUtils::GetAllFilesFromFolder(W(), files, FALSE, 0);
    EXPECT_EQ(Relative(files), (std::set<std::string>{"old.log"}));  // new.log was written just now

    CUtils::GetAllFilesFromFolder(W(), files, FALSE, 7);
    EXPECT_EQ(Relative(files), (std::set<std::string>{"old.log"}));

    files.RemoveAll();
    CUtils::GetAllFilesFromFolder(W(), files, TRUE, 7);
    EXPECT_EQ(Relative(files), (std::set<std::string>{"old.log", "sub/old2.log", "sub/deeper/old3.log"}));
    files.RemoveAll();
    CUtils::GetAllFilesFromFolder(W(), files, TRUE, 30);
    EXPECT_EQ(Relative(files), (std::set<std::string>{"sub/deeper/old3.log"}));
    // Days are clamped to 1825.
    files.RemoveAll();
    CUtils::GetAllFilesFromFolder(W(), files, TRUE, 100000);
    EXPECT_EQ(files.GetSize(), 0);

    CStringArray folders;
    CUtils::GetAllFoldersFromFolder(W(), folders, TRUE, 1);
    EXPECT_EQ(Relative(folders), (std::set<std::string>{"sub", "sub/deeper"}));
    CUtils::GetAllFoldersFromFolder(W(), folders, FALSE, 30);
    EXPECT_EQ(Relative(folders), (std::set<std::string>{}));
}

TEST_F(FilesFoldersTest, WalksDoNotFollowLinks)
{
    qortest::TempFolder outside;
    qortest::WriteAll(outside.Path() / "precious.txt", "keep");
    Make("tree/file.txt", "x", 10);
    fs::create_directory_symlink(outside.Path(), P("tree/link"));

    CStringArray files;
    CUtils::GetAllFilesFromFolder(W("tree"), files, TRUE, 0);
    EXPECT_EQ(Relative(files), (std::set<std::string>{"tree/file.txt"}));

    CUtils::DeleteFolder(W("tree"));
    EXPECT_FALSE(fs::exists(P("tree")));
    EXPECT_EQ(qortest::ReadAll(outside.Path() / "precious.txt"), "keep");

    // A link given as the folder itself is removed, not its target's content.
    fs::create_directory_symlink(outside.Path(), P("alias"));
    CUtils::DeleteFolder(W("alias"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(P("alias"))));
    EXPECT_TRUE(fs::exists(outside.Path() / "precious.txt"));
}

TEST_F(FilesFoldersTest, DeleteFileHonoursReadOnlyAndOpenFiles)
{
    Make("ro.txt");
    ::chmod(P("ro.txt").c_str(), 0444);
    EXPECT_FALSE(CUtils::DeleteFileW(W("ro.txt"), FALSE));
    EXPECT_EQ(::GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::exists(P("ro.txt")));
    EXPECT_TRUE(CUtils::DeleteFileW(W("ro.txt"), TRUE));
    EXPECT_FALSE(fs::exists(P("ro.txt")));

    EXPECT_FALSE(CUtils::DeleteFileW(W("missing.txt"), FALSE));
    EXPECT_EQ(::GetLastError(), ERROR_FILE_NOT_FOUND);
    fs::create_directory(P("dir"));
    EXPECT_FALSE(CUtils::DeleteFileW(W("dir"), TRUE));

    // An opener that does not share deletion keeps the file, as on Windows.
    Make("open.txt");
    {
        CFile open(W("open.txt"), CFile::modeRead | CFile::shareExclusive);
        EXPECT_FALSE(CUtils::DeleteFileW(W("open.txt"), TRUE));
        EXPECT_EQ(::GetLastError(), ERROR_SHARING_VIOLATION);
    }
    EXPECT_TRUE(CUtils::DeleteFileW(W("open.txt"), FALSE));
}

TEST_F(FilesFoldersTest, DeleteEmptyFoldersKeepsFoldersWithFiles)
{
    fs::create_directories(P("root/a/b/c"));
    fs::create_directories(P("root/keep/inner"));
    Make("root/keep/inner/file.txt");
    fs::create_directories(P("root/keep/empty"));

    EXPECT_FALSE(CUtils::DeleteEmptyFolders(W("root"), FALSE));
    EXPECT_TRUE(fs::exists(P("root")));
    EXPECT_FALSE(fs::exists(P("root/a")));
    EXPECT_FALSE(fs::exists(P("root/keep/empty")));
    EXPECT_TRUE(fs::exists(P("root/keep/inner/file.txt")));

    fs::create_directories(P("gone/x/y"));
    EXPECT_TRUE(CUtils::DeleteEmptyFolders(W("gone"), TRUE));
    EXPECT_FALSE(fs::exists(P("gone")));
    EXPECT_FALSE(CUtils::DeleteEmptyFolders(W("root"), TRUE));
}

TEST_F(FilesFoldersTest, DeleteAllFilesAndFolders)
{
    Make("logs/a.log", "x", 10);
    Make("logs/b.log");
    Make("logs/old/c.log", "x", 10);
    Make("logs/ro.log", "x", 10);
    ::chmod(P("logs/ro.log").c_str(), 0400);

    CUtils::DeleteAllFilesFromFolder(W("logs"), TRUE, FALSE, 3);
    EXPECT_FALSE(fs::exists(P("logs/a.log")));
    EXPECT_TRUE(fs::exists(P("logs/b.log")));
    EXPECT_FALSE(fs::exists(P("logs/old")));  // emptied, then removed
    EXPECT_TRUE(fs::exists(P("logs/ro.log")));
    CUtils::DeleteAllFilesFromFolder(W("logs"), TRUE, TRUE, 3);
    EXPECT_FALSE(fs::exists(P("logs/ro.log")));

    Make("tree/x/y/z.txt");
    Make("tree/r.txt");
    ::chmod(P("tree/x/y").c_str(), 0500);
    CUtils::DeleteFolder(W("tree"));
    EXPECT_FALSE(fs::exists(P("tree")));
}

TEST_F(FilesFoldersTest, CopyAndMoveSingleFiles)
{
    Make("a.txt", "alpha");
    ::chmod(P("a.txt").c_str(), 0640);
    Make("b.txt", "beta");

    EXPECT_EQ(CUtils::CopyFileW(W("a.txt"), W("b.txt"), TRUE).GetCode(),
              static_cast<LONG>(HRESULT_FROM_WIN32(ERROR_FILE_EXISTS)));
    EXPECT_EQ(qortest::ReadAll(P("b.txt")), "beta");
    ASSERT_TRUE(CUtils::CopyFileW(W("a.txt"), W("b.txt"), FALSE).IsSuccess());
    EXPECT_EQ(qortest::ReadAll(P("b.txt")), "alpha");
    ASSERT_TRUE(CUtils::CopyFileW(W("a.txt"), W("c.txt"), TRUE).IsSuccess());
    EXPECT_EQ(fs::status(P("c.txt")).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(CUtils::GetFileLastWriteTime(W("c.txt")), CUtils::GetFileLastWriteTime(W("a.txt")));

    // Copying a file onto itself must not empty it.
    EXPECT_TRUE(CUtils::CopyFileW(W("a.txt"), W("a.txt"), FALSE).IsFailed());
    EXPECT_EQ(qortest::ReadAll(P("a.txt")), "alpha");
    EXPECT_TRUE(CUtils::CopyFileW(W("missing"), W("d.txt"), FALSE).IsFailed());

    EXPECT_EQ(CUtils::MoveFileExW(W("a.txt"), W("b.txt"), 0).GetCode(),
              static_cast<LONG>(HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS)));
    ASSERT_TRUE(CUtils::MoveFileExW(W("a.txt"), W("b.txt"), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                    .IsSuccess());
    EXPECT_FALSE(fs::exists(P("a.txt")));
    EXPECT_EQ(qortest::ReadAll(P("b.txt")), "alpha");
    EXPECT_EQ(CUtils::MoveFileExW(W("a.txt"), W("e.txt"), 0).GetCode(),
              static_cast<LONG>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));
    fs::create_directory(P("dir"));
    EXPECT_TRUE(CUtils::MoveFileExW(W("b.txt"), W("dir"), MOVEFILE_REPLACE_EXISTING).IsFailed());
    EXPECT_TRUE(fs::exists(P("b.txt")));
}

TEST_F(FilesFoldersTest, CopyFolderMergesAndMoveRemovesTheSource)
{
    Make("src/one.txt", "1");
    Make("src/sub/two.txt", "2");
    fs::create_directories(P("src/emptysub"));
    Make("dst/one.txt", "old");
    Make("dst/other.txt", "kept");

    CUtils::CopyFolder(W("src"), W("dst"), FALSE);
    EXPECT_EQ(qortest::ReadAll(P("dst/one.txt")), "1");
    EXPECT_EQ(qortest::ReadAll(P("dst/sub/two.txt")), "2");
    EXPECT_EQ(qortest::ReadAll(P("dst/other.txt")), "kept");
    EXPECT_TRUE(fs::is_directory(P("dst/emptysub")));
    EXPECT_TRUE(fs::exists(P("src/sub/two.txt")));

    // Into an existing folder: merged file by file, then the source goes.
    CUtils::CopyFolder(W("src"), W("dst"), TRUE);
    EXPECT_FALSE(fs::exists(P("src")));
    EXPECT_EQ(qortest::ReadAll(P("dst/sub/two.txt")), "2");

    // To a new place: moved in one step.
    CUtils::CopyFolder(W("dst"), W("moved"), TRUE);
    EXPECT_FALSE(fs::exists(P("dst")));
    EXPECT_EQ(qortest::ReadAll(P("moved/other.txt")), "kept");

    // A missing source or a file does nothing.
    CUtils::CopyFolder(W("missing"), W("x"), FALSE);
    EXPECT_FALSE(fs::exists(P("x")));
    Make("plain.txt");
    CUtils::CopyFolder(W("plain.txt"), W("y"), TRUE);
    EXPECT_FALSE(fs::exists(P("y")));
    EXPECT_TRUE(fs::exists(P("plain.txt")));
}

TEST_F(FilesFoldersTest, CompressionIsReportedWhereUnsupported)
{
    Make("c.bin", "data");
    CFile file(W("c.bin"), CFile::modeReadWrite);
    const CQorError result = CUtils::SetFileCompressed(file.m_hFile);
    // Compression exists on some file systems only; elsewhere it is refused
    // plainly, never claimed.
    if (result.IsFailed()) {
        EXPECT_EQ(result.GetCode(), static_cast<LONG>(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)));
    }
    EXPECT_EQ(CUtils::SetFileCompressed(nullptr).GetCode(), static_cast<LONG>(HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE)));
    EXPECT_EQ(CUtils::SetFileCompressed(INVALID_HANDLE_VALUE).GetCode(),
              static_cast<LONG>(HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE)));
}

}  // namespace
