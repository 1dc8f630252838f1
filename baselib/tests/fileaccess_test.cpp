// CFileAccess on real files in temporary folders, the security attributes,
// the handle holders, and local and network paths on the local disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "baselib/buffers/fileaccess.h"
#include "baselib/paths/localpath.h"
#include "baselib/paths/networkpath.h"
#include "baselib/paths/networkshares.h"
#include "baselib/paths/qorpathutil.h"
#include "testsupport/files.h"
#include "platform/file.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

namespace {

using qortest::ReadAll;
using qortest::TempFolder;
using qortest::WriteAll;
namespace fs = std::filesystem;

constexpr LONG kNotInit = static_cast<LONG>(0xA0C80205u);

LONG Win32(DWORD code)
{
    return static_cast<LONG>(0x80070000u | code);
}

unsigned ModeOf(const fs::path& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

CString W(const TempFolder& dir, const std::string& relative)
{
    return CString(dir.Wide(relative).c_str());
}

TEST(FileAccess, OpenCreatesFoldersAndKnowsItsPaths)
{
    TempFolder dir;
    CFileAccess file;
    const CString path = W(dir, "a/b/c.wav");
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite, COpenFileParams()).IsSuccess());
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "a" / "b" / "c.wav"));
    EXPECT_NE(file.IsOpen(), 0);
    EXPECT_EQ(file.GetInitialFilePath(), path);
    EXPECT_EQ(file.GetRealFilePath(), path);
    EXPECT_EQ(file.GetFileNameRelative(), CString(L"c.wav"));
    std::shared_ptr<CQorPath> folder = file.GetQorPath();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->GetPathType(), CQorPath::PT_LOCAL);
    EXPECT_EQ(folder->Display(), W(dir, "a/b/"));

    // The descriptor form of the handle serves CFilePointer too.
    DWORD written = 0;
    ASSERT_TRUE(file.Write("0123456789", 10, &written).IsSuccess());
    CFilePointer pointer;
    ASSERT_TRUE(pointer.GetCurrentPosition(file.GetOSHandle()).IsSuccess());
    EXPECT_EQ(pointer.GetPosition(), 10);

    CSmartBufferPtr buffer(new CSmartBuffer());
    ASSERT_TRUE(file.ReadWholeFile(*buffer).IsSuccess());
    EXPECT_EQ(buffer->GetUsedSize(), 10);
    EXPECT_EQ(buffer->GetTotalAllocatedSize(), 4096);
    EXPECT_EQ(file.GetFileSize(), 10u);
}

TEST(FileAccess, CreateKeepsOrTruncatesAsAsked)
{
    TempFolder dir;
    WriteAll(dir.Path() / "f.txt", "content");
    {
        CFileAccess file;
        ASSERT_TRUE(file.Open(W(dir, "f.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite,
                              COpenFileParams())
                        .IsSuccess());
    }
    EXPECT_EQ(ReadAll(dir.Path() / "f.txt"), "content");
    {
        CFileAccess file;
        ASSERT_TRUE(file.Open(W(dir, "f.txt"), CFile::modeCreate | CFile::modeWrite, COpenFileParams()).IsSuccess());
    }
    EXPECT_EQ(ReadAll(dir.Path() / "f.txt"), "");

    CFileAccess missing;
    EXPECT_EQ(missing.Open(W(dir, "none.txt"), CFile::modeRead, COpenFileParams()).GetCode(), Win32(2));
    EXPECT_EQ(missing.IsOpen(), 0);
    EXPECT_TRUE(missing.GetQorPath() == nullptr);
}

TEST(FileAccess, ClosedFilesAnswerNotInitAndAccessIsEnforced)
{
    TempFolder dir;
    WriteAll(dir.Path() / "r.txt", "abc");
    CFileAccess file;
    BYTE buffer[8];
    DWORD read = 0;
    LONGLONG value = 0;
    FILETIME time{};
    DWORD attributes = 0;
    EXPECT_EQ(file.Read(buffer, 8, read).GetCode(), kNotInit);
    EXPECT_EQ(file.Write("x", 1, nullptr).GetCode(), kNotInit);
    EXPECT_EQ(file.Flush().GetCode(), kNotInit);
    EXPECT_EQ(file.GetFilePointer(value).GetCode(), kNotInit);
    EXPECT_EQ(file.GetFileSize(value).GetCode(), kNotInit);
    EXPECT_EQ(file.GetFileTimes(nullptr, nullptr, &time).GetCode(), kNotInit);
    EXPECT_EQ(file.GetFileAttributesW(attributes).GetCode(), kNotInit);
    EXPECT_TRUE(file.CloseFile(0).IsSuccess());

    ASSERT_TRUE(file.Open(W(dir, "r.txt"), CFile::modeRead | CFile::shareDenyWrite, COpenFileParams()).IsSuccess());
    EXPECT_TRUE(file.Write("x", 0, nullptr).IsSuccess());
    DWORD written = 7;
    EXPECT_EQ(file.Write("x", 1, &written).GetCode(), Win32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(written, 0u);
    ASSERT_TRUE(file.Read(buffer, 8, read).IsSuccess());
    EXPECT_EQ(read, 3u);
    ASSERT_TRUE(file.Read(buffer, 8, read).IsSuccess());  // the end is success
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(file.SetFilePointer(-1, CQorFile::FileBegin, nullptr).GetCode(), Win32(ERROR_NEGATIVE_SEEK));
    LONGLONG position = 0;
    ASSERT_TRUE(file.SetFilePointer(-1, CQorFile::FileEnd, &position).IsSuccess());
    EXPECT_EQ(position, 2);

    // Share modes hold between openers.
    CFileAccess writer;
    EXPECT_EQ(writer.Open(W(dir, "r.txt"), CFile::modeWrite | CFile::shareDenyNone, COpenFileParams()).GetCode(),
              Win32(ERROR_SHARING_VIOLATION));
    // And a file that does not share deleting is not deleted by name.
    EXPECT_EQ(CFileAccess::RemoveFile(W(dir, "r.txt")).GetCode(), Win32(ERROR_SHARING_VIOLATION));

    EXPECT_TRUE(file.CloseFile(0).IsSuccess());
    EXPECT_TRUE(file.CloseFile(0).IsSuccess());
    EXPECT_EQ(file.Read(buffer, 8, read).GetCode(), kNotInit);
}

TEST(FileAccess, DeletingOnCloseAndAfterMoves)
{
    TempFolder dir;
    {
        CFileAccess file;
        ASSERT_TRUE(file.Open(W(dir, "keep.txt"), CFile::modeCreate | CFile::modeWrite, COpenFileParams()).IsSuccess());
        ASSERT_TRUE(file.CloseFile(1).IsSuccess());
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "keep.txt"));

    {
        CFileAccess file;
        ASSERT_TRUE(file.Open(W(dir, "tmp.txt"),
                              CFile::modeCreate | CFile::modeWrite | CQorFile::modeDeleteOnClose | CQorFile::osTemporary,
                              COpenFileParams())
                        .IsSuccess());
        CFileAccess target(std::move(file));
        EXPECT_EQ(file.IsOpen(), 0);
        {
            // Destroying the moved-from object leaves the file alone.
            CFileAccess drop(std::move(file));
        }
        EXPECT_TRUE(fs::exists(dir.Path() / "tmp.txt"));
        EXPECT_NE(target.IsOpen(), 0);
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "tmp.txt"));

    // A null folder changes nothing: the open file stays open.
    CFileAccess file;
    ASSERT_TRUE(file.Open(W(dir, "x.txt"), CFile::modeCreate | CFile::modeWrite, COpenFileParams()).IsSuccess());
    EXPECT_EQ(file.Open(std::shared_ptr<CLocalPath>(), L"y.txt", CFile::modeRead, COpenFileParams()).GetCode(),
              static_cast<LONG>(E_INVALIDARG));
    EXPECT_NE(file.IsOpen(), 0);
    // A name that leaves its folder is refused the same way.
    auto folder = std::make_shared<CLocalPath>(W(dir, "sub"));
    EXPECT_EQ(file.Open(folder, L"../x.txt", CFile::modeRead, COpenFileParams()).GetCode(),
              Win32(ERROR_INVALID_NAME));
    EXPECT_NE(file.IsOpen(), 0);

    const HANDLE handle = file.DetachOSHandle();
    EXPECT_EQ(file.IsOpen(), 0);
    EXPECT_TRUE(file.GetRealFilePath().IsEmpty());
    CScopedFileHandle holder(handle);
    EXPECT_EQ(::fcntl(static_cast<int>(reinterpret_cast<std::intptr_t>(holder.Get())), F_GETFD) >= 0, true);
    holder.Close();
    EXPECT_EQ(holder.Get(), INVALID_HANDLE_VALUE);
}

TEST(FileAccess, TimesStatusAndAttributes)
{
    TempFolder dir;
    WriteAll(dir.Path() / "t.bin", std::string(1234, 'x'));
    CFileAccess file;
    ASSERT_TRUE(file.Open(W(dir, "t.bin"), CFile::modeReadWrite, COpenFileParams()).IsSuccess());

    // 2021-06-01 12:00:00 UTC as a file time.
    const FILETIME when = platform::FileTimeFromTimeT(1622548800);
    ASSERT_TRUE(file.SetFileLastWriteTime(when).IsSuccess());
    FILETIME back{};
    ASSERT_TRUE(file.GetFileLastWriteTime(back).IsSuccess());
    EXPECT_EQ(back.dwLowDateTime, when.dwLowDateTime);
    EXPECT_EQ(back.dwHighDateTime, when.dwHighDateTime);
    // A zero time changes nothing.
    const FILETIME zero{};
    ASSERT_TRUE(file.SetFileTimes(nullptr, &zero, &zero).IsSuccess());
    ASSERT_TRUE(file.GetFileTimes(nullptr, nullptr, &back).IsSuccess());
    EXPECT_EQ(back.dwLowDateTime, when.dwLowDateTime);

    CFileStatus status;
    ASSERT_TRUE(file.GetFileStatus(status).IsSuccess());
    EXPECT_EQ(status.m_size, 1234u);
    EXPECT_EQ(status.m_mtime.GetTime(), 1622548800);
    EXPECT_NE(status.m_ctime.GetTime(), 0);
    EXPECT_EQ(CString(status.m_szFullName), file.GetRealFilePath());

    tagSTATSTG stat{};
    ASSERT_TRUE(file.GetFileSTATSTG(stat).IsSuccess());
    EXPECT_EQ(stat.cbSize.QuadPart, 1234u);

    DWORD attributes = 0;
    ASSERT_TRUE(file.GetFileAttributesW(attributes).IsSuccess());
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u);
    ASSERT_TRUE(file.SetFileAttributesW(FILE_ATTRIBUTE_READONLY).IsSuccess());
    EXPECT_EQ(ModeOf(dir.Path() / "t.bin") & 0222, 0u);
    ASSERT_TRUE(file.GetFileAttributesW(attributes).IsSuccess());
    EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
    ASSERT_TRUE(file.SetFileAttributesW(FILE_ATTRIBUTE_NORMAL).IsSuccess());
    EXPECT_NE(ModeOf(dir.Path() / "t.bin") & 0200, 0u);
    // Setting the attributes left the time alone.
    ASSERT_TRUE(file.GetFileLastWriteTime(back).IsSuccess());
    EXPECT_EQ(back.dwLowDateTime, when.dwLowDateTime);
}

TEST(FileAccess, WindowsFormPathsMeetTheDiskAtTheDriveRoot)
{
    TempFolder dir;
    const char* old = std::getenv("QOR_DRIVES_DIR");
    const std::string saved = old ? old : "";
    ::setenv("QOR_DRIVES_DIR", dir.Path().c_str(), 1);
    {
        CFileAccess file;
        ASSERT_TRUE(file.Open(L"C:\\Rec\\2024\\a.wav", CFile::modeCreate | CFile::modeWrite, COpenFileParams())
                        .IsSuccess());
        EXPECT_EQ(file.GetInitialFilePath(), CString(L"C:\\Rec\\2024\\a.wav"));
        EXPECT_EQ(file.GetRealFilePath(), W(dir, "c/Rec/2024/a.wav"));
        EXPECT_EQ(file.GetFileNameRelative(), CString(L"a.wav"));
    }
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "c" / "Rec" / "2024" / "a.wav"));
    if (old)
        ::setenv("QOR_DRIVES_DIR", saved.c_str(), 1);
    else
        ::unsetenv("QOR_DRIVES_DIR");
}

TEST(FileAccess, SecurityAttributesGiveNewFilesTheirModes)
{
    EXPECT_NE(CSecurityAttributes::g_ForEveryone.GetSecurityAttributes(), nullptr);
    TempFolder dir;
    CSecurityAttributes owner;
    ASSERT_TRUE(owner.InitializeSecurityAttributesForOwner().IsSuccess());
    {
        CFileAccess file;
        ASSERT_TRUE(file.Open(W(dir, "secret/accounts.bin"), CFile::modeCreate | CFile::modeWrite,
                              COpenFileParams(owner.GetSecurityAttributes()))
                        .IsSuccess());
    }
    EXPECT_EQ(ModeOf(dir.Path() / "secret" / "accounts.bin"), 0600u);
    EXPECT_EQ(ModeOf(dir.Path() / "secret"), 0700u);
    {
        CFileAccess file;
        ASSERT_TRUE(file.Open(W(dir, "shared.bin"), CFile::modeCreate | CFile::modeWrite,
                              COpenFileParams(CSecurityAttributes::g_ForEveryone.GetSecurityAttributes()))
                        .IsSuccess());
    }
    EXPECT_EQ(ModeOf(dir.Path() / "shared.bin"), 0664u);

    // Granting everyone access never makes anything world-writable.
    WriteAll(dir.Path() / "g.txt", "x");
    ::chmod((dir.Path() / "g.txt").c_str(), 0600);
    ASSERT_TRUE(CFileAccess::FilePermissionGrantAll(W(dir, "g.txt")).IsSuccess());
    EXPECT_EQ(ModeOf(dir.Path() / "g.txt"), 0664u);
    ASSERT_TRUE(CFileAccess::FilePermissionGrantAll(dir.Wide("secret").c_str()).IsSuccess());
    EXPECT_EQ(ModeOf(dir.Path() / "secret"), 0775u);
    EXPECT_EQ(CFileAccess::FilePermissionGrantAll(W(dir, "missing")).GetCode(), Win32(2));

    owner.Clear();
    EXPECT_EQ(owner.GetSecurityAttributes(), nullptr);
}

TEST(FileAccess, AppendPathToStringJoinsWithOneSeparator)
{
    const struct {
        const wchar_t* path;
        const wchar_t* more;
        const wchar_t* result;
    } cases[] = {{L"C:\\Rec", L"a.wav", L"C:\\Rec\\a.wav"},
                 {L"C:\\Rec\\", L"\\a.wav", L"C:\\Rec\\a.wav"},
                 {L"/var/rec", L"a.wav", L"/var/rec/a.wav"},
                 {L"/var/rec/", L"a.wav", L"/var/rec/a.wav"},
                 {L"", L"a.wav", L"a.wav"},
                 {L"/var/rec", L"", L"/var/rec"}};
    for (const auto& c : cases) {
        CString path(c.path);
        EXPECT_TRUE(AppendPathToString(path, c.more));
        EXPECT_EQ(path, CString(c.result)) << c.path << L" + " << c.more;
    }
    CString longPath(std::wstring(250, L'a').c_str());
    EXPECT_FALSE(AppendPathToString(longPath, L"bbbbbbbbbbbbbbb"));
    EXPECT_EQ(longPath.GetLength(), 250);
}

TEST(LocalPath, AccessTestsCreateTheFolderAndFillThePathInfo)
{
    TempFolder dir;
    CLocalPath path(W(dir, "rec/2024"));
    CQorError error;
    // Even the read test makes a missing folder.
    EXPECT_EQ(path.IsPathAccesible(0, error), 1);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "rec" / "2024"));
    EXPECT_EQ(path.IsPathAccesible(1, error), 1);

    CPathInfo info;
    ASSERT_TRUE(path.GetPathInfo(info).IsSuccess());
    EXPECT_EQ(info.m_readable, 1);
    EXPECT_EQ(info.m_writable, 1);
    EXPECT_GT(info.m_availableMB, 0u);

    // A file standing where the folder should be: nothing works, and the
    // text names both tests.
    WriteAll(dir.Path() / "blocked", "x");
    CLocalPath blocked(W(dir, "blocked"));
    CPathInfo none;
    none.m_availableMB = 77;
    const CQorError result = blocked.GetPathInfo(none);
    EXPECT_EQ(none.m_readable, 0);
    EXPECT_EQ(none.m_writable, 0);
    EXPECT_EQ(none.m_availableMB, 0u);
    EXPECT_EQ(result.GetDisplayName().Find(L"errWritable:'"), 0) << result.GetDisplayName().GetString();
    EXPECT_NE(result.GetDisplayName().Find(L"errReadable:'"), -1);
    EXPECT_EQ(blocked.IsPathAccesible(0, error), 0);
    EXPECT_EQ(error.GetCode(), Win32(ERROR_DIRECTORY));

    DWORD megabytes = 12345;
    EXPECT_EQ(CLocalPath(W(dir, "missing/folder")).GetAvailableSizeMB(megabytes).GetCode(), Win32(3));
    EXPECT_EQ(megabytes, 12345u);
}

TEST(LocalPath, OpensAndDeletesFilesInsideItsFolderOnly)
{
    TempFolder dir;
    auto path = std::make_shared<CLocalPath>(W(dir, "rec"));
    std::shared_ptr<CQorFile> file;
    ASSERT_TRUE(path->OpenPathFile(file, L"2024\\a.wav", CFile::modeCreate | CFile::modeWrite, COpenFileParams())
                    .IsSuccess());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetFileNameRelative(), CString(L"2024\\a.wav"));
    EXPECT_EQ(file->GetInitialFilePath(), CString(L"2024\\a.wav"));
    EXPECT_EQ(file->GetQorPath()->Display(), W(dir, "rec"));
    EXPECT_NE(file->GetQorPath(), path);  // a new path of its own
    file.reset();
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "rec" / "2024" / "a.wav"));

    std::shared_ptr<CQorFile> missing = std::make_shared<CFileAccess>();
    EXPECT_EQ(path->OpenPathFile(missing, L"none.wav", CFile::modeRead, COpenFileParams()).GetCode(), Win32(2));
    EXPECT_FALSE(missing);

    WriteAll(dir.Path() / "outside.wav", "x");
    std::shared_ptr<CQorFile> escape;
    EXPECT_EQ(path->OpenPathFile(escape, L"..\\outside.wav", CFile::modeRead, COpenFileParams()).GetCode(),
              Win32(ERROR_INVALID_NAME));
    EXPECT_EQ(path->DeletePathFile(L"../outside.wav").GetCode(), Win32(ERROR_INVALID_NAME));
    EXPECT_EQ(path->DeletePathFile(L"/etc/hostname").GetCode(), Win32(ERROR_INVALID_NAME));
    EXPECT_TRUE(fs::exists(dir.Path() / "outside.wav"));

    ASSERT_TRUE(path->DeletePathFile(L"2024\\a.wav").IsSuccess());
    EXPECT_EQ(path->DeletePathFile(L"2024\\a.wav").GetCode(), Win32(2));

    // A file name bound to the folder opens through it and then holds the
    // opened file's path; a failed open keeps the old one.
    WriteAll(dir.Path() / "rec" / "b.wav", "bb");
    boost::intrusive_ptr<CFileName2> name(new CFileName2(path, L"b.wav"));
    std::shared_ptr<CQorFile> opened;
    ASSERT_TRUE(name->OpenFile(opened, CFile::modeRead, COpenFileParams()).IsSuccess());
    EXPECT_EQ(name->GetPath(), opened->GetQorPath());
    boost::intrusive_ptr<CFileName2> gone(new CFileName2(path, L"gone.wav"));
    std::shared_ptr<CQorFile> none = std::make_shared<CFileAccess>();
    EXPECT_EQ(gone->OpenFile(none, CFile::modeRead, COpenFileParams()).GetCode(), Win32(2));
    EXPECT_FALSE(none);
    EXPECT_EQ(gone->GetPath(), path);
    opened.reset();
    ASSERT_TRUE(name->DeleteFileW().IsSuccess());
    EXPECT_FALSE(fs::exists(dir.Path() / "rec" / "b.wav"));
}

TEST(NetworkPathOffline, WithoutAccountItIsALocalFolderAndConnectsNothing)
{
    TempFolder dir;
    CNetworkPath path(W(dir, "share"), nullptr);
    CQorError error;
    EXPECT_EQ(path.IsPathAccesible(1, error), 1);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "share"));
    EXPECT_TRUE(qornet::EnumConnections().empty());
    EXPECT_EQ(path.EnsureNetworkUser().GetCode(), Win32(ERROR_BAD_ARGUMENTS));
    EXPECT_EQ(path.Display(), W(dir, "share"));

    const struct {
        const wchar_t* folder;
        const wchar_t* share;
        const wchar_t* server;
    } cases[] = {{L"\\\\srv\\calls\\2024", L"\\\\srv\\calls", L"\\\\srv"},
                 {L"\\\\srv\\calls", L"\\\\srv\\calls", L"\\\\srv"},
                 {L"\\\\srv", L"\\\\srv", L"\\\\srv"},
                 {L"\\\\srv\\calls\\x\\y", L"\\\\srv\\calls", L"\\\\srv"}};
    for (const auto& c : cases) {
        CNetworkPath p(c.folder, nullptr);
        EXPECT_EQ(p.GetShareResource(), CString(c.share)) << c.folder;
        EXPECT_EQ(p.GetServerResource(), CString(c.server)) << c.folder;
    }

    // Copies share the account, a move takes it over.
    boost::intrusive_ptr<CUserAccount> account = new CUserAccount(L"d", L"u", L"p");
    CNetworkPath owner(L"\\\\srv\\calls", account.get());
    const LONG before = account->GetRefCount();
    CNetworkPath copy(owner);
    EXPECT_EQ(account->GetRefCount(), before + 1);
    EXPECT_EQ(copy.GetUser(), account);
    CNetworkPath moved(std::move(copy));
    EXPECT_EQ(account->GetRefCount(), before + 1);
    EXPECT_FALSE(copy.GetUser());
    EXPECT_EQ(moved.Display(), CString(L"<u@d>\\\\srv\\calls"));
}

TEST(NetworkNames, ParseServerPortShareAndRest)
{
    qornet::CUncName unc;
    ASSERT_TRUE(qornet::ParseUncName(L"\\\\RecSrv@4450\\Calls\\2024\\a.wav", unc));
    EXPECT_EQ(unc.server, L"RecSrv");
    EXPECT_EQ(unc.port, 4450u);
    EXPECT_EQ(unc.share, L"Calls");
    EXPECT_EQ(unc.rest, L"2024/a.wav");
    ASSERT_TRUE(qornet::ParseUncName(L"//srv/share/", unc));
    EXPECT_EQ(unc.share, L"share");
    EXPECT_TRUE(unc.rest.empty());
    ASSERT_TRUE(qornet::ParseUncName(L"\\\\?\\UNC\\srv\\share\\x", unc));
    EXPECT_EQ(unc.server, L"srv");
    EXPECT_EQ(unc.rest, L"x");
    for (const wchar_t* bad : {L"", L"\\srv", L"C:\\x", L"/var/rec", L"\\\\", L"\\\\@445\\x", L"\\\\srv@0\\x",
                               L"\\\\srv@70000\\x", L"\\\\srv@12a\\x", L"\\\\.\\pipe\\x", L"\\\\?\\C:\\x"})
        EXPECT_FALSE(qornet::ParseUncName(bad, unc)) << bad;
    EXPECT_EQ(qornet::ServerKey(L"\\\\RecSrv\\calls"), L"recsrv");
    EXPECT_EQ(qornet::ServerKey(L"\\\\RecSrv@445"), L"recsrv@445");
    EXPECT_NE(qornet::ServerKey(L"\\\\rec"), qornet::ServerKey(L"\\\\recsrv\\calls"));
}

}  // namespace
