// The remote file service end to end on 127.0.0.1: a file server rooted in
// a temporary folder, driven through socket storage paths and storage files
// (and a raw peer of our own where the server must misbehave).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "baselib/buffers/qorfile.h"
#include "netlink/protocol/socksettings.h"
#include "netlink/storage/filesocketprotocol.h"
#include "netlink/storage/filesocketserver.h"
#include "netlink/storage/qorstoragepath.h"
#include "netlink/storage/storagestream.h"
#include "platform/file.h"
#include "platform/textconv.h"
#include "proto_test_util.h"
#include "socket_test_util.h"

namespace {

namespace fs = std::filesystem;

constexpr DWORD kErrorAlreadyInitialized = 0x800704DF;
constexpr DWORD kErrorNotSupported = 0x80070032;
constexpr DWORD kErrorTimeout = 0x800705B4;
constexpr DWORD kErrorWriteFault = 0x8007001D;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

CString Wide(const std::string& text) { return CString(platform::Utf8ToWide(text).c_str()); }

std::string Pattern(size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed)) & 0xFF);
    return bytes;
}

// A file server of version `version` (3 normally; 2 plays an older server).
class TestFileSocket : public CFileSocket
{
public:
    TestFileSocket(CString root, CSockBase* socket, CMultiSockConnectManager* manager,
                   CCommandProcessorBase* fileProcessor, UINT version)
        : CFileSocket(std::move(root), socket, manager, fileProcessor), m_version(version)
    {
    }
    CSockProtocol* CreateDataSockProtocol() override { return new CFileSocketProtocol(this, m_version); }

private:
    UINT m_version;
};

class TestFileServer : public CFileSocketServer
{
public:
    TestFileServer(const CString& root, UINT version) : CFileSocketServer(root), m_version(version) {}

protected:
    CMultiSockDataManager* CreateSockDataManager(CSockBase* socket) override
    {
        return new TestFileSocket(GetStoragePath(), socket, this, GetFileProcessor(), m_version);
    }

private:
    UINT m_version;
};

class FileServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        socktest::Manager();
        char pattern[] = "/tmp/qor_filesock_XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        m_base = pattern;
        m_root = m_base / "root";
        fs::create_directories(m_root / "rec");
    }
    void TearDown() override
    {
        if (m_server)
            m_server->StopManager();
        m_server.reset();
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }

    void StartServer(UINT version = 3, bool fileProcessor = false)
    {
        m_server = new TestFileServer(Wide(m_root.string()), version);
        if (fileProcessor) {
            ASSERT_TRUE(m_server->CreateFileProcessor());
        }
        ASSERT_TRUE(m_server->Start(CSockAddr("127.0.0.1", 0)));
        ASSERT_TRUE(socktest::WaitUntil([&] { return m_server->GetListeningPort() != 0; }));
        m_port = m_server->GetListeningPort();
    }

    std::shared_ptr<CQorPath> PathOf(const wchar_t* folder)
    {
        return std::make_shared<CQorStoragePath>(CString(L"127.0.0.1"), m_port, CString(folder), 20000);
    }

    fs::path m_base;
    fs::path m_root;
    boost::intrusive_ptr<CFileSocketServer> m_server;
    WORD m_port = 0;
};

}  // namespace

TEST_F(FileServiceTest, WritesReadsSeeksAndClosesAFile)
{
    StartServer();
    std::shared_ptr<CQorPath> path = PathOf(L"rec");
    std::shared_ptr<CQorFile> file;
    ASSERT_TRUE(path->OpenPathFile(file, CString(L"day1/a.wav"), CFile::modeCreate | CFile::modeReadWrite,
                                   COpenFileParams())
                    .IsSuccess());
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->IsOpen());
    EXPECT_EQ(CString(L"rec/day1/a.wav"), file->GetFileNameRelative());
    EXPECT_EQ(CString(L"qor://127.0.0.1:") + Wide(std::to_string(m_port)) + CString(L"/rec/day1/a.wav"),
              file->GetRealFilePath());
    EXPECT_EQ(CString(L"qor://127.0.0.1:") + Wide(std::to_string(m_port)), file->GetQorPath()->Display());

    const std::string data = Pattern(100000, 7);
    DWORD written = 0;
    ASSERT_TRUE(file->Write(data.data(), static_cast<DWORD>(data.size()), &written).IsSuccess());
    EXPECT_EQ(data.size(), written);
    EXPECT_TRUE(file->Write(nullptr, 0, nullptr).IsSuccess());
    LONGLONG size = 0;
    ASSERT_TRUE(file->GetFileSize(size).IsSuccess());
    EXPECT_EQ(100000, size);
    EXPECT_EQ(data, ReadAll(m_root / "rec" / "day1" / "a.wav"));

    // A read at another position than the server's seeks there first.
    ASSERT_TRUE(file->SetFilePointer(1000, CQorFile::FileBegin, nullptr).IsSuccess());
    std::vector<BYTE> buffer(5000);
    DWORD read = 0;
    ASSERT_TRUE(file->Read(buffer.data(), 5000, read).IsSuccess());
    ASSERT_EQ(5000u, read);
    EXPECT_EQ(0, std::memcmp(buffer.data(), data.data() + 1000, 5000));
    // Past the end: the bytes up to the end, then nothing.
    LONGLONG position = 0;
    ASSERT_TRUE(file->SetFilePointer(-10, CQorFile::FileEnd, &position).IsSuccess());
    EXPECT_EQ(99990, position);
    ASSERT_TRUE(file->Read(buffer.data(), 5000, read).IsSuccess());
    EXPECT_EQ(10u, read);
    ASSERT_TRUE(file->Read(buffer.data(), 5000, read).IsSuccess());
    EXPECT_EQ(0u, read);
    ASSERT_TRUE(file->GetFilePointer(position).IsSuccess());
    EXPECT_EQ(100000, position);

    // Overwriting in the middle.
    ASSERT_TRUE(file->SetFilePointer(10, CQorFile::FileBegin, nullptr).IsSuccess());
    ASSERT_TRUE(file->Write("XYZ", 3, &written).IsSuccess());
    EXPECT_EQ("XYZ", ReadAll(m_root / "rec" / "day1" / "a.wav").substr(10, 3));

    EXPECT_TRUE(CQorError(kErrorAlreadyInitialized) ==
                static_cast<long>(static_cast<CQorStorageFile*>(file.get())
                                      ->Open(CString(L"x"), CFile::modeRead, COpenFileParams())
                                      .GetCode()));
    EXPECT_TRUE(file->CloseFile(0).IsSuccess());
    EXPECT_FALSE(file->IsOpen());
    EXPECT_TRUE(fs::exists(m_root / "rec" / "day1" / "a.wav"));
    // Closed: every operation but close and an empty write reports it.
    EXPECT_EQ(static_cast<LONG>(EC_NotInit), file->Read(buffer.data(), 1, read).GetCode());
    EXPECT_EQ(static_cast<LONG>(EC_NotInit), file->Flush().GetCode());
    EXPECT_TRUE(file->CloseFile(0).IsSuccess());
}

// Files the service creates are the owner's alone whatever the umask, and
// no write goes past the server's cap (a peer could make a huge sparse file).
TEST_F(FileServiceTest, CreatedFilesAreTheOwnersAloneAndWritesStopAtTheCap)
{
    StartServer();
    m_server->SetMaxWriteEnd(1 << 20);
    const mode_t before = ::umask(022);
    std::shared_ptr<CQorFile> file;
    const CQorError opened = PathOf(L"rec")->OpenPathFile(file, CString(L"capped.bin"),
                                                           CFile::modeCreate | CFile::modeReadWrite, COpenFileParams());
    ::umask(before);
    ASSERT_TRUE(opened.IsSuccess());
    struct stat onDisk {};
    ASSERT_EQ(0, ::stat((m_root / "rec" / "capped.bin").c_str(), &onDisk));
    EXPECT_EQ(0600u, onDisk.st_mode & 0777u);

    const struct {
        LONGLONG at;
        DWORD size;
        bool taken;
    } cases[] = {
        {(1 << 20) - 10, 10, true},
        {(1 << 20) - 10, 11, false},
        {1 << 20, 1, false},
        {1LL << 40, 1, false},
    };
    const std::string bytes(16, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        ASSERT_TRUE(file->SetFilePointer(c.at, CQorFile::FileBegin, nullptr).IsSuccess());
        DWORD written = 0;
        EXPECT_EQ(c.taken, file->Write(bytes.data(), c.size, &written).IsSuccess());
    }
    EXPECT_TRUE(file->CloseFile(0).IsSuccess());
    EXPECT_EQ(static_cast<std::uintmax_t>(1 << 20), fs::file_size(m_root / "rec" / "capped.bin"));
}

// Silent peers filling every place are dropped at their deadline, and a
// real client gets in after them.
TEST_F(FileServiceTest, SilentPeersHoldNoPlaceBeyondTheirDeadline)
{
    m_server = new TestFileServer(Wide(m_root.string()), 3);
    m_server->SetMaxServerConnections(20);
    m_server->SetServerClientDeadlines(300, 0);
    ASSERT_TRUE(m_server->Start(CSockAddr("127.0.0.1", 0)));
    ASSERT_TRUE(socktest::WaitUntil([&] { return m_server->GetListeningPort() != 0; }));
    m_port = m_server->GetListeningPort();
    std::vector<int> silent;
    for (int i = 0; i < 25; ++i)
        silent.push_back(socktest::RawConnect(m_port));
    for (const int fd : silent) {
        EXPECT_TRUE(socktest::RawSeesClose(fd));
        ::close(fd);
    }
    std::shared_ptr<CQorFile> file;
    EXPECT_TRUE(PathOf(L"rec")
                    ->OpenPathFile(file, CString(L"after.bin"), CFile::modeCreate | CFile::modeReadWrite,
                                   COpenFileParams())
                    .IsSuccess());
    if (file)
        file->CloseFile(0);
}

TEST_F(FileServiceTest, StatusTimesAndAttributesTravel)
{
    StartServer(3, true);
    WriteAll(m_root / "rec" / "s.bin", Pattern(1234, 1));
    std::shared_ptr<CQorFile> file;
    ASSERT_TRUE(PathOf(L"rec")->OpenPathFile(file, CString(L"s.bin"), CFile::modeReadWrite, COpenFileParams())
                    .IsSuccess());
    STATSTG stat{};
    ASSERT_TRUE(file->GetFileSTATSTG(stat).IsSuccess());
    EXPECT_EQ(1234u, stat.cbSize.QuadPart);
    EXPECT_EQ(nullptr, stat.pwcsName);

    DWORD attributes = 0;
    ASSERT_TRUE(file->GetFileAttributesW(attributes).IsSuccess());
    EXPECT_EQ(0u, attributes & FILE_ATTRIBUTE_DIRECTORY);

    // Only the access time is given: the others stay as they were.
    FILETIME creation{};
    FILETIME access{};
    FILETIME write{};
    ASSERT_TRUE(file->GetFileTimes(&creation, &access, &write).IsSuccess());
    FILETIME newAccess{};
    // 2020-01-01T00:00:00Z
    const ULONGLONG ticks = 132223104000000000ULL;
    newAccess.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    newAccess.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    ASSERT_TRUE(file->SetFileTimes(nullptr, &newAccess, nullptr).IsSuccess());
    FILETIME readAccess{};
    FILETIME readWrite{};
    ASSERT_TRUE(file->GetFileTimes(nullptr, &readAccess, &readWrite).IsSuccess());
    EXPECT_EQ(newAccess.dwLowDateTime, readAccess.dwLowDateTime);
    EXPECT_EQ(newAccess.dwHighDateTime, readAccess.dwHighDateTime);
    EXPECT_EQ(write.dwLowDateTime, readWrite.dwLowDateTime);
    struct stat onDisk {};
    ASSERT_EQ(0, ::stat((m_root / "rec" / "s.bin").c_str(), &onDisk));
    EXPECT_EQ(1577836800, onDisk.st_atime);

    CFileStatus status;
    ASSERT_TRUE(file->GetFileStatus(status).IsSuccess());
    EXPECT_EQ(1234u, status.m_size);
    EXPECT_EQ(file->GetRealFilePath(), CString(status.m_szFullName));

    ASSERT_TRUE(file->SetFileAttributesW(FILE_ATTRIBUTE_READONLY).IsSuccess());
    ASSERT_TRUE(file->GetFileAttributesW(attributes).IsSuccess());
    EXPECT_NE(0u, attributes & FILE_ATTRIBUTE_READONLY);
    file->CloseFile(0);
}

TEST_F(FileServiceTest, ConnectionsWorkSideBySideThroughTheFileProcessor)
{
    StartServer(3, true);
    ASSERT_NE(nullptr, m_server->GetFileProcessor());
    constexpr int kWriters = 4;
    std::vector<std::thread> writers;
    std::vector<CQorError> results(kWriters);
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            std::shared_ptr<CQorFile> file;
            const CString name = Wide("w" + std::to_string(w) + ".bin");
            CQorError error = PathOf(L"rec")->OpenPathFile(file, name, CFile::modeCreate | CFile::modeReadWrite,
                                                           COpenFileParams(nullptr, 30000));
            const std::string data = Pattern(20000, w);
            for (int chunk = 0; error.IsSuccess() && chunk < 10; ++chunk)
                error = file->Write(data.data() + chunk * 2000, 2000, nullptr);
            if (file)
                file->CloseFile(0);
            results[static_cast<size_t>(w)] = error;
        });
    }
    for (std::thread& t : writers)
        t.join();
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_TRUE(results[static_cast<size_t>(w)].IsSuccess()) << w;
        EXPECT_EQ(Pattern(20000, w), ReadAll(m_root / "rec" / ("w" + std::to_string(w) + ".bin"))) << w;
    }
}

TEST_F(FileServiceTest, PathRequestsRemoveFreeSpaceInfoAndAccess)
{
    StartServer();
    std::shared_ptr<CQorPath> path = PathOf(L"rec");
    WriteAll(m_root / "rec" / "gone.txt", "x");
    EXPECT_TRUE(path->DeletePathFile(CString(L"gone.txt")).IsSuccess());
    EXPECT_FALSE(fs::exists(m_root / "rec" / "gone.txt"));
    const CQorError missing = path->DeletePathFile(CString(L"gone.txt"));
    EXPECT_TRUE(missing.IsFailed());
    EXPECT_TRUE(missing.IsWin32());

    DWORD megabytes = 0;
    ASSERT_TRUE(path->GetAvailableSizeMB(megabytes).IsSuccess());
    EXPECT_GT(megabytes, 0u);

    CPathInfo info;
    ASSERT_TRUE(path->GetPathInfo(info).IsSuccess());
    EXPECT_TRUE(info.m_readable);
    EXPECT_TRUE(info.m_writable);
    EXPECT_GT(info.m_availableMB, 0u);

    CQorError error;
    EXPECT_TRUE(path->IsPathAccesible(1, error));
    EXPECT_TRUE(error.IsSuccess());
    EXPECT_TRUE(path->IsPathAccesible(0, error));

    // A server whose root is a file cannot offer its storage.
    m_server->StopManager();
    m_server.reset();
    fs::remove_all(m_root);
    WriteAll(m_root, "not a folder");
    StartServer();
    EXPECT_FALSE(PathOf(L"rec")->IsPathAccesible(1, error));
    EXPECT_TRUE(error.IsFailed());
}

TEST_F(FileServiceTest, DeleteOnCloseAndTheCloseFlagRemoveTheFile)
{
    StartServer();
    std::shared_ptr<CQorFile> file;
    ASSERT_TRUE(PathOf(L"rec")
                    ->OpenPathFile(file, CString(L"tmp.bin"),
                                   CFile::modeCreate | CFile::modeReadWrite | CQorFile::modeDeleteOnClose,
                                   COpenFileParams())
                    .IsSuccess());
    EXPECT_TRUE(fs::exists(m_root / "rec" / "tmp.bin"));
    EXPECT_TRUE(file->CloseFile(0).IsSuccess());
    EXPECT_FALSE(fs::exists(m_root / "rec" / "tmp.bin"));

    ASSERT_TRUE(PathOf(L"")->OpenPathFile(file, CString(L"other.bin"), CFile::modeCreate | CFile::modeReadWrite,
                                          COpenFileParams())
                    .IsSuccess());
    EXPECT_TRUE(fs::exists(m_root / "other.bin"));
    EXPECT_TRUE(file->CloseFile(1).IsSuccess());
    EXPECT_FALSE(fs::exists(m_root / "other.bin"));
}

TEST_F(FileServiceTest, NamesOutsideTheRootAreRefused)
{
    StartServer();
    WriteAll(m_base / "outside.txt", "secret");
    fs::create_directories(m_base / "elsewhere");
    fs::create_symlink(m_base / "elsewhere", m_root / "rec" / "link");
    const wchar_t withNul[] = {L'a', L'\0', L'b', 0};
    const CString names[] = {
        CString(L"..\\outside.txt"),      CString(L"../outside.txt"),        CString(L"rec/../../outside.txt"),
        CString(L"..\\..\\..\\etc\\passwd"), CString(L"\\\\server\\share\\x"), CString(L"//server/share/x"),
        CString(L"C:\\outside.txt"),      CString(L"rec\\link\\planted.txt"), CString(L"\\..\\outside.txt"),
        CString(L"//tmp/planted.txt"),
    };
    // Names as a peer may send them, past any joining a client does.
    for (const CString& name : names) {
        SCOPED_TRACE(CStringA(name).GetString());
        CStorageStreamRef opener(new CStorageStream());
        EXPECT_TRUE(opener
                        ->AttachToFile(CString(L"127.0.0.1"), m_port, name.GetString(),
                                       CFile::modeCreate | CFile::modeReadWrite, 20000)
                        .IsFailed());
        CStorageStreamRef remover(new CStorageStream());
        EXPECT_TRUE(remover->RemoveFile(CString(L"127.0.0.1"), m_port, name, 20000).IsFailed());
    }
    // A NUL inside a name is refused, not cut short.
    WriteAll(m_root / "a", "kept");
    CStorageStreamRef remover(new CStorageStream());
    EXPECT_TRUE(remover->RemoveFile(CString(L"127.0.0.1"), m_port, CString(withNul, 3), 20000).IsFailed());
    EXPECT_EQ("kept", ReadAll(m_root / "a"));
    fs::remove(m_root / "a");

    // Through paths: a folder that climbs out is no way round it either.
    std::shared_ptr<CQorFile> file;
    EXPECT_TRUE(PathOf(L"rec")
                    ->OpenPathFile(file, CString(L"..\\..\\outside.txt"), CFile::modeReadWrite, COpenFileParams())
                    .IsFailed());
    EXPECT_TRUE(PathOf(L"..")
                    ->OpenPathFile(file, CString(L"outside.txt"), CFile::modeReadWrite, COpenFileParams())
                    .IsFailed());
    EXPECT_FALSE(file);
    EXPECT_TRUE(PathOf(L"..")->DeletePathFile(CString(L"outside.txt")).IsFailed());
    DWORD megabytes = 0;
    EXPECT_TRUE(PathOf(L"..\\..")->GetAvailableSizeMB(megabytes).IsFailed());
    CPathInfo info;
    EXPECT_TRUE(PathOf(L"../..")->GetPathInfo(info).IsFailed());

    EXPECT_EQ("secret", ReadAll(m_base / "outside.txt"));
    EXPECT_TRUE(fs::is_empty(m_base / "elsewhere"));
    EXPECT_FALSE(fs::exists("/tmp/planted.txt"));
    std::vector<fs::path> created;
    for (const auto& entry : fs::recursive_directory_iterator(m_root))
        if (entry.path() != m_root / "rec" && entry.path() != m_root / "rec" / "link")
            created.push_back(entry.path());
    EXPECT_TRUE(created.empty()) << created.front();
}

TEST(FileSocketResolve, ResolvesUnderTheRootOnly)
{
    char pattern[] = "/tmp/qor_resolve_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string root = pattern;
    const CString wideRoot = Wide(root);
    const struct {
        const wchar_t* name;
        bool ok;
        const char* expect;
    } cases[] = {
        {L"", true, ""},           {L"\\a.wav", true, "/a.wav"}, {L"a\\b.wav", true, "/a/b.wav"},
        {L"a/./b", true, "/a/b"},  {L"..", false, nullptr},      {L"a\\..\\b", false, nullptr},
        {L"\\\\x", false, nullptr}, {L"C:\\x", false, nullptr},  {L"/etc", true, "/etc"},
        {L"//etc", false, nullptr},
    };
    for (const auto& c : cases) {
        CString path;
        const CQorError error = CFileSocket::ResolveName(wideRoot, CString(c.name), path);
        EXPECT_EQ(c.ok, error.IsSuccess()) << CStringA(c.name).GetString();
        if (c.ok && error.IsSuccess()) {
            EXPECT_EQ(Wide(root + c.expect), path) << CStringA(c.name).GetString();
        }
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

TEST_F(FileServiceTest, RequestsWithoutAnOpenFileAnswer1006)
{
    StartServer();
    CStorageStreamRef stream(new CStorageStream());
    ASSERT_TRUE(stream->AttachToFile(CString(L"127.0.0.1"), m_port, L"rec\\x.bin", CFile::modeCreate | CFile::modeReadWrite,
                                     20000)
                    .IsSuccess());
    EXPECT_EQ(3, stream->GetServerVersion());
    ASSERT_TRUE(stream->CloseFile().IsSuccess());
    // The second close is answered too.
    ASSERT_TRUE(stream->CloseFile().IsSuccess());
    BYTE byte = 0;
    ULONG read = 99;
    EXPECT_EQ(1006, stream->Read(&byte, 1, &read));
    EXPECT_EQ(0u, read);
    ULONG written = 99;
    EXPECT_EQ(1006, stream->Write("a", 1, &written));
    EXPECT_EQ(0u, written);
    DWORD attributes = 0;
    EXPECT_EQ(CQorError(static_cast<DWORD>(1006)).GetCode(), stream->GetFileAttributesW(attributes, 20000).GetCode());
}

TEST_F(FileServiceTest, ReadsAreCappedAndAnsweredWithFewerBytes)
{
    StartServer();
    // A small frame limit makes the cap small: 20000 - 4096 bytes a reply.
    QorSetSockMaxFrameSize(20000);
    WriteAll(m_root / "big.bin", Pattern(50000, 3));
    std::shared_ptr<CQorFile> file;
    ASSERT_TRUE(PathOf(L"")->OpenPathFile(file, CString(L"big.bin"), CFile::modeRead, COpenFileParams()).IsSuccess());
    std::vector<BYTE> buffer(40000);
    DWORD read = 0;
    const CQorError error = file->Read(buffer.data(), 40000, read);
    QorSetSockMaxFrameSize(0);
    ASSERT_TRUE(error.IsSuccess());
    EXPECT_EQ(20000u - 4096u, read);
    EXPECT_EQ(0, std::memcmp(buffer.data(), Pattern(50000, 3).data(), read));
    file->CloseFile(0);
}

TEST_F(FileServiceTest, TheCachedFileServesRepeatedReadsAndForgetsWhatItWrites)
{
    StartServer();
    WriteAll(m_root / "c.bin", Pattern(8192, 5));
    std::shared_ptr<CQorFile> file;
    ASSERT_TRUE(PathOf(L"")
                    ->OpenPathFile(file, CString(L"c.bin"), CFile::modeReadWrite | CQorStoragePath::modeReadCache,
                                   COpenFileParams())
                    .IsSuccess());
    auto* stream = dynamic_cast<CStorageStreamCached*>(static_cast<CQorStorageFile*>(file.get())->GetStream());
    ASSERT_NE(nullptr, stream);
    ASSERT_TRUE(stream->IsCacheOpen());

    std::vector<BYTE> first(4096);
    DWORD read = 0;
    ASSERT_TRUE(file->Read(first.data(), 4096, read).IsSuccess());
    ASSERT_EQ(4096u, read);
    EXPECT_EQ(1, stream->GetCachedBlockCount());

    // Changed behind the stream's back: the same block comes from the cache.
    WriteAll(m_root / "c.bin", std::string(8192, 'Z'));
    ASSERT_TRUE(file->SeekToBegin().IsSuccess());
    std::vector<BYTE> again(4096);
    ASSERT_TRUE(file->Read(again.data(), 4096, read).IsSuccess());
    EXPECT_EQ(first, again);
    // Another length at the same place asks the server.
    ASSERT_TRUE(file->SeekToBegin().IsSuccess());
    ASSERT_TRUE(file->Read(again.data(), 1024, read).IsSuccess());
    EXPECT_EQ('Z', again[0]);

    // A write through the stream drops the blocks it overlaps.
    ASSERT_TRUE(file->SeekToBegin().IsSuccess());
    ASSERT_TRUE(file->Read(first.data(), 4096, read).IsSuccess());
    ASSERT_TRUE(file->SetFilePointer(100, CQorFile::FileBegin, nullptr).IsSuccess());
    ASSERT_TRUE(file->Write("abc", 3, nullptr).IsSuccess());
    ASSERT_TRUE(file->SeekToBegin().IsSuccess());
    ASSERT_TRUE(file->Read(again.data(), 4096, read).IsSuccess());
    EXPECT_EQ('a', again[100]);
    EXPECT_EQ('Z', again[0]);
    file->CloseFile(0);
}

TEST_F(FileServiceTest, AnOlderServerAgreesOnVersion2)
{
    StartServer(2);
    std::shared_ptr<CQorPath> path = PathOf(L"rec");
    CPathInfo info;
    EXPECT_EQ(static_cast<LONG>(kErrorNotSupported), path->GetPathInfo(info).GetCode());
    // The probe check: made and removed in the folder checked.
    CQorError error;
    EXPECT_TRUE(path->IsPathAccesible(1, error)) << CStringA(error.GetDisplayName()).GetString();
    EXPECT_TRUE(path->IsPathAccesible(0, error)) << CStringA(error.GetDisplayName()).GetString();
    EXPECT_TRUE(fs::is_empty(m_root / "rec"));
    // A folder that is not there yet is made by the probe, which goes again.
    EXPECT_TRUE(PathOf(L"missing")->IsPathAccesible(1, error));
    EXPECT_TRUE(fs::is_empty(m_root / "missing"));
    // A folder that is a file cannot hold the probe.
    WriteAll(m_root / "plain", "x");
    EXPECT_FALSE(PathOf(L"plain")->IsPathAccesible(1, error));
    EXPECT_TRUE(error.IsFailed());

    // Version 2 still reads and writes.
    std::shared_ptr<CQorFile> file;
    ASSERT_TRUE(path->OpenPathFile(file, CString(L"v2.bin"), CFile::modeCreate | CFile::modeReadWrite,
                                   COpenFileParams())
                    .IsSuccess());
    ASSERT_TRUE(file->Write("hello", 5, nullptr).IsSuccess());
    file->CloseFile(0);
    EXPECT_EQ("hello", ReadAll(m_root / "rec" / "v2.bin"));
}

TEST_F(FileServiceTest, RefusedAndSilentServers)
{
    std::shared_ptr<CQorPath> path =
        std::make_shared<CQorStoragePath>(CString(L"127.0.0.1"), socktest::ClosedPort(), CString(L"rec"), 5000);
    std::shared_ptr<CQorFile> file;
    const CQorError refused = path->OpenPathFile(file, CString(L"x"), CFile::modeRead, COpenFileParams());
    EXPECT_TRUE(refused.IsFailed());
    EXPECT_FALSE(file);
    CQorError error;
    EXPECT_FALSE(path->IsPathAccesible(1, error));
    EXPECT_TRUE(error.IsFailed());

    // A peer that accepts and never says it is ready.
    unsigned short port = 0;
    const int listener = socktest::RawListen(port);
    CStorageStreamRef stream(new CStorageStream());
    DWORD result = 0;
    const CQorError silent = stream->IsAccesible(CString(L"127.0.0.1"), port, CString(), 1, result, 300);
    EXPECT_EQ(static_cast<LONG>(kErrorTimeout), silent.GetCode());
    EXPECT_EQ(0u, result);
    ::close(listener);
}

namespace {

using socktest::Bytes;

// Reads one framed body from a raw peer (empty when none came).
Bytes RawFrame(int fd)
{
    const Bytes prefix = socktest::RawRecv(fd, 4);
    if (prefix.size() != 4)
        return {};
    const std::uint32_t total = prefix[0] | (prefix[1] << 8) | (prefix[2] << 16) | (static_cast<std::uint32_t>(prefix[3]) << 24);
    return socktest::RawRecv(fd, total - 4);
}

Bytes FrameOf(CSockMessage* message)
{
    const Bytes body = prototest::BodyOf(message);
    const std::uint32_t total = static_cast<std::uint32_t>(body.size() + 4);
    Bytes out;
    out.reserve(total);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(total >> (8 * i)));
    for (std::uint8_t b : body)
        out.push_back(b);
    return out;
}

std::uint32_t IdOf(const Bytes& body)
{
    return body.size() < 4 ? 0 : body[0] | (body[1] << 8) | (body[2] << 16) | (static_cast<std::uint32_t>(body[3]) << 24);
}

}  // namespace

TEST(StorageStreamPeer, ALateReplyIsNeverTakenForTheNextRequest)
{
    socktest::Manager();
    unsigned short port = 0;
    const int listener = socktest::RawListen(port);
    std::thread peer([&] {
        const int fd = socktest::RawAccept(listener);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(PROTOCOL_MSG_VERSION, IdOf(RawFrame(fd)));
        boost::intrusive_ptr<CSockMessage> ready(filemsg::Make(CFileSocketProtocol::FILEMSG_READY));
        ready->AddValue(3);
        filemsg::AddBuffer(ready.get(), CFileSocketProtocol::MakeVersionRecord());
        socktest::RawSend(fd, FrameOf(ready.get()));
        EXPECT_EQ(CFileSocketProtocol::FILEMSG_OPEN, IdOf(RawFrame(fd)));
        boost::intrusive_ptr<CSockMessage> opened(filemsg::Make(CFileSocketProtocol::FILEMSG_OPEN_RES));
        CSTATSTG stat;
        stat.cbSize.QuadPart = 10;
        filemsg::AddBuffer(opened.get(), stat.SaveToBuff());
        opened->AddValue(static_cast<DWORD>(0));
        // No closing text: the reply counts as complete without it.
        socktest::RawSend(fd, FrameOf(opened.get()));
        EXPECT_EQ(CFileSocketProtocol::FILEMSG_READ, IdOf(RawFrame(fd)));
        // The client gives up and closes; the answer comes too late.
        EXPECT_TRUE(socktest::RawSeesClose(fd));
        ::close(fd);
    });
    CStorageStreamRef stream(new CStorageStream());
    ASSERT_TRUE(stream->AttachToFile(CString(L"127.0.0.1"), port, L"f", CFile::modeRead, 30000).IsSuccess());
    stream->SetTimeout(300);
    STATSTG stat{};
    ASSERT_EQ(S_OK, stream->Stat(&stat, STATFLAG_NONAME));
    EXPECT_EQ(10u, stat.cbSize.QuadPart);
    BYTE buffer[4] = {};
    ULONG read = 0;
    EXPECT_EQ(static_cast<HRESULT>(kErrorTimeout), stream->Read(buffer, 4, &read));
    EXPECT_EQ(0u, read);
    EXPECT_FALSE(stream->IsConnected());
    // Nothing of the first request can answer the second.
    EXPECT_EQ(static_cast<HRESULT>(EC_NotInit), stream->Read(buffer, 4, &read));
    peer.join();
    ::close(listener);
}

TEST(StorageStreamPeer, ReplyResults)
{
    EXPECT_TRUE(CStorageStream::ReplyResult(0, CString(L"ignored")).IsSuccess());
    EXPECT_EQ(static_cast<LONG>(0x80070057), CStorageStream::ReplyResult(87, CString()).GetCode());
    EXPECT_EQ(static_cast<LONG>(0x800703EE), CStorageStream::ReplyResult(1006, CString(L"x")).GetCode());
    const CQorError text = CStorageStream::ReplyResult(0xA0C80205, CString(L"server said no"));
    EXPECT_EQ(CString(L"server said no"), text.GetDisplayName());
    EXPECT_EQ(static_cast<LONG>(EC_NotInit), CStorageStream::ReplyResult(0xA0C80205, CString()).GetCode());
}

TEST(StorageStreamPeer, ComShapeOfTheStream)
{
    CStorageStreamRef stream(new CStorageStream());
    void* out = nullptr;
    ASSERT_EQ(S_OK, stream->QueryInterface(IID_IStream, &out));
    static_cast<IStream*>(out)->Release();
    EXPECT_EQ(E_NOINTERFACE, stream->QueryInterface(IID{1, 2, 3, {4}}, &out));
    EXPECT_EQ(E_INVALIDARG, stream->Stat(nullptr, 0));
    EXPECT_EQ(E_NOTIMPL, stream->Clone(nullptr));
    // Without a server version nothing is asked.
    BYTE byte = 0;
    EXPECT_EQ(static_cast<HRESULT>(kErrorNotSupported), stream->Read(&byte, 1, nullptr));
    EXPECT_EQ(static_cast<LONG>(kErrorNotSupported), stream->CloseFile().GetCode());
    LARGE_INTEGER move{};
    move.QuadPart = 5;
    ULARGE_INTEGER position{};
    EXPECT_EQ(S_OK, stream->Seek(move, STREAM_SEEK_CUR, &position));
    EXPECT_EQ(S_OK, stream->Seek(move, STREAM_SEEK_CUR, &position));
    EXPECT_EQ(10u, position.QuadPart);
}

namespace {

// A raw file server of the test's own: accepts one connection, takes the
// version message, says it is ready, then answers each request with what
// `answer` makes of its id (nothing sent for a null message) until the
// client closes.
class RawFilePeer
{
public:
    using Answer = std::function<CSockMessage*(std::uint32_t id)>;

    explicit RawFilePeer(Answer answer) : m_answer(std::move(answer))
    {
        m_listener = socktest::RawListen(m_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~RawFilePeer()
    {
        m_thread.join();
        ::close(m_listener);
    }
    unsigned short Port() const { return m_port; }

private:
    void Run()
    {
        const int fd = socktest::RawAccept(m_listener);
        if (fd < 0)
            return;
        RawFrame(fd);
        boost::intrusive_ptr<CSockMessage> ready(filemsg::Make(CFileSocketProtocol::FILEMSG_READY));
        ready->AddValue(3);
        filemsg::AddBuffer(ready.get(), CFileSocketProtocol::MakeVersionRecord());
        socktest::RawSend(fd, FrameOf(ready.get()));
        for (;;) {
            const Bytes request = RawFrame(fd);
            if (request.empty())
                break;
            boost::intrusive_ptr<CSockMessage> reply(m_answer(IdOf(request)));
            if (reply)
                socktest::RawSend(fd, FrameOf(reply.get()));
        }
        ::close(fd);
    }

    Answer m_answer;
    unsigned short m_port = 0;
    int m_listener = -1;
    std::thread m_thread;
};

CSockMessage* OpenedReply()
{
    CSockMessage* opened = filemsg::Make(CFileSocketProtocol::FILEMSG_OPEN_RES);
    CSTATSTG stat;
    filemsg::AddBuffer(opened, stat.SaveToBuff());
    opened->AddValue(static_cast<DWORD>(0));
    opened->AddValue(CString(), 1);
    return opened;
}

}  // namespace

TEST(StorageStreamPeer, AReplyOfAnotherIdAbortsAndCloses)
{
    socktest::Manager();
    RawFilePeer peer([](std::uint32_t id) -> CSockMessage* {
        if (id == CFileSocketProtocol::FILEMSG_OPEN)
            return OpenedReply();
        // Answers a read with a close reply.
        CSockMessage* wrong = filemsg::Make(CFileSocketProtocol::FILEMSG_CLOSE_RES);
        wrong->AddValue(static_cast<DWORD>(0));
        wrong->AddValue(CString(), 1);
        return wrong;
    });
    CStorageStreamRef stream(new CStorageStream());
    ASSERT_TRUE(stream->AttachToFile(CString(L"127.0.0.1"), peer.Port(), L"f", CFile::modeRead, 20000).IsSuccess());
    BYTE buffer[4] = {};
    EXPECT_EQ(static_cast<HRESULT>(0x800703E3), stream->Read(buffer, 4, nullptr));
    EXPECT_FALSE(stream->IsConnected());
}

TEST(StorageStreamPeer, AShortWriteIsAWriteFault)
{
    socktest::Manager();
    RawFilePeer peer([](std::uint32_t id) -> CSockMessage* {
        if (id == CFileSocketProtocol::FILEMSG_OPEN)
            return OpenedReply();
        CSockMessage* written = filemsg::Make(CFileSocketProtocol::FILEMSG_WRITE_RES);
        written->AddValue(static_cast<DWORD>(2));
        written->AddValue(static_cast<DWORD>(0));
        written->AddValue(CString(), 1);
        return written;
    });
    CQorStorageFile file(CString(L"127.0.0.1"), peer.Port());
    ASSERT_TRUE(file.Open(CString(L"f"), CFile::modeReadWrite, COpenFileParams(nullptr, 20000)).IsSuccess());
    DWORD written = 0;
    EXPECT_EQ(static_cast<LONG>(kErrorWriteFault), file.Write("abcdef", 6, &written).GetCode());
    EXPECT_EQ(2u, written);
    LONGLONG position = 0;
    ASSERT_TRUE(file.GetFilePointer(position).IsSuccess());
    EXPECT_EQ(2, position);
    // The peer has no close reply: closing still succeeds once it times out.
    file.CloseFile(0);
}
