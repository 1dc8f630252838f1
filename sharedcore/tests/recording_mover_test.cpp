// The local storage mover on real folders: files (and sub-folders) move to
// the remote storage and leave nothing behind, writers' locks keep files in
// place, delete markers finish an earlier move without a new copy, a failing
// destination keeps everything, redundant folders are never emptied, old
// empty sub-folders go, one scan moves at most limit + 1 files, and a mover
// killed in the middle of a copy loses and duplicates nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "baselib/buffers/qorfile.h"
#include "baselib/paths/cloudpath.h"
#include "baselib/paths/localpath.h"
#include "baselib/paths/networkpath.h"
#include "baselib/paths/qorpathutil.h"
#include "testsupport/files.h"
#include "testsupport/smbserver.h"
#include "netlink/storage/filesocketserver.h"
#include "netlink/storage/qorstoragepath.h"
#include "netlink/socket/sockaddr.h"
#include "netlink/socket/wsamanager.h"
// The emulators are installed under the source tree's tools folder.
#ifndef QOR_EMULATORS_BIN
#define QOR_EMULATORS_BIN QOR_SOURCE_DIR "/tools/emulators/node_modules/.bin"
#endif
#include "testsupport/cloudemulators.h"
#include "corevalues/services/folderusage.h"
#include "corevalues/services/zunlogger.h"
#include "platform/file.h"
#include "platform/textconv.h"
#include "sharedcore/recording/filenamelocalstorable.h"
#include "sharedcore/recording/localstoragemng.h"
#include "sharedcore/tests/recordingtest.h"

extern char** environ;

namespace fs = std::filesystem;
using qortest::WaitFor;

namespace {

std::string Pattern(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    unsigned value = static_cast<unsigned>(seed) * 2654435761u + 1u;
    for (char& c : bytes) {
        value = value * 1103515245u + 12345u;
        c = static_cast<char>(value >> 16);
    }
    return bytes;
}

void Put(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    qortest::WriteAll(file, bytes);
}

CString Wide(const fs::path& path) { return CString(platform::Utf8ToWide(path.string()).c_str()); }

// Every regular file under `folder` but the manager's own marker files,
// relative, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code typeError;
        if (!entry.is_regular_file(typeError))
            continue;
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.path().extension() == ".qorfolder")
            continue;
        // A destination's writability check leaves a probe there for a moment.
        if (entry.path().filename().string().rfind("qor_check_writable", 0) == 0)
            continue;
        files[name] = qortest::ReadAll(entry.path());
    }
    return files;
}

// Equal file sets, reported by name (the contents are too long to print).
::testing::AssertionResult SameFiles(const std::map<std::string, std::string>& expected,
                                     const std::map<std::string, std::string>& actual)
{
    std::string report;
    for (const auto& [name, bytes] : expected) {
        auto found = actual.find(name);
        if (found == actual.end())
            report += " missing " + name;
        else if (found->second != bytes)
            report += " differs " + name;
    }
    for (const auto& entry : actual)
        if (!expected.count(entry.first))
            report += " extra " + entry.first;
    if (report.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << report;
}

std::size_t CountRecordings(const fs::path& folder)
{
    std::size_t count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".wav")
            ++count;
    return count;
}

std::string ReadThrough(const std::shared_ptr<CQorPath>& path, const CString& name)
{
    std::shared_ptr<CQorFile> file;
    if (path->OpenPathFile(file, name, CFile::modeRead, COpenFileParams()).IsFailed() || !file)
        return "<missing>";
    std::string bytes;
    BYTE chunk[65536];
    for (;;) {
        DWORD read = 0;
        if (file->Read(chunk, sizeof chunk, read).IsFailed() || read == 0)
            break;
        bytes.append(reinterpret_cast<const char*>(chunk), read);
    }
    file->CloseFile(0);
    return bytes;
}

CRecPathDataArray Checked(const std::shared_ptr<CQorPath>& path)
{
    CRecPathDataArray list;
    list.Add(path);
    list.RefreshPathData();
    return list;
}

class LocalStorageMover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_local = m_tmp.Path() / "local";
        m_remote = m_tmp.Path() / "remote";
        fs::create_directories(m_local);
        fs::create_directories(m_remote);
    }
    // A pass still running would go on into the next test's folders.
    void TearDown() override { Manager().StopProcessing(5000); }

    static CLocalStorageMng& Manager() { return CLocalStorageMng::GetInstance(); }
    // Running, so that scans may enter their folders; the scan timer is far
    // off, the test drives the scans.
    static void Run() { ASSERT_TRUE(Manager().StartProcessingLocalStorage(3600000).IsSuccess()); }
    CString LocalFolder() const { return Wide(m_local); }
    std::shared_ptr<CQorPath> RemotePath() const { return std::make_shared<CLocalPath>(Wide(m_remote)); }

    // The local folder bound to a destination whose state is known now.
    void Bind(const std::shared_ptr<CQorPath>& destination, bool check = true)
    {
        CRecPathDataArray remote;
        if (check)
            remote = Checked(destination);
        else
            remote.Add(destination);
        ASSERT_TRUE(Manager().SetRemoteStorage(L"Audio", LocalFolder(), remote, 0));
    }

    qortest::TempFolder m_tmp;
    fs::path m_local;
    fs::path m_remote;
};

}  // namespace

TEST_F(LocalStorageMover, ScanMovesFilesAndSubFoldersAndVerifiesEachCopy)
{
    Run();
    Bind(RemotePath());
    const std::map<std::string, std::string> expected = {
        {"a.wav", Pattern(10, 1)},
        {"day1/b.wav", Pattern(3 * 1048576 + 17, 2)},  // more than one copy chunk
        {"day1/x/c.wav", Pattern(0, 3)},
    };
    for (const auto& [name, bytes] : expected)
        Put(m_local / name, bytes);
    const auto localTime = fs::last_write_time(m_local / "day1/b.wav");

    EXPECT_EQ(3, Manager().scanLocalStorages(100));
    EXPECT_TRUE(SameFiles(expected, Files(m_remote)));
    EXPECT_TRUE(Files(m_local).empty());
    // Times travel as FILETIME, in steps of 100 ns.
    std::error_code error;
    const auto copiedTime = fs::last_write_time(m_remote / "day1/b.wav", error);
    EXPECT_LT(std::chrono::abs(copiedTime - localTime), std::chrono::microseconds(1));
    // Fresh sub-folders stay even when empty.
    EXPECT_TRUE(fs::exists(m_local / "day1/x"));
    EXPECT_EQ(0, Manager().scanLocalStorages(100));
}

TEST_F(LocalStorageMover, StoreFileSplitsAtTheLaterSeparator)
{
    Bind(RemotePath());
    Put(m_local / "a/b/c.wav", "abc");
    EXPECT_EQ(bool3_true, Manager().StoreFile(LocalFolder(), L"a/b\\c.wav"));  // no processor: moved at once
    EXPECT_EQ("abc", qortest::ReadAll(m_remote / "a/b/c.wav"));
    EXPECT_FALSE(fs::exists(m_local / "a/b/c.wav"));
    // A folder bound to nothing moves nothing.
    EXPECT_EQ(bool3_false, Manager().StoreFile(Wide(m_tmp.Path() / "elsewhere"), L"c.wav"));
}

TEST_F(LocalStorageMover, AWritersLockKeepsTheFileUntilTheNameIsReleased)
{
    CRecPathDataArray local = Checked(std::make_shared<CLocalPath>(LocalFolder()));
    ASSERT_TRUE(Manager().SetLocalStorage(L"Audio", local, Checked(RemotePath()), 0));
    boost::intrusive_ptr<CFileName2> name(Manager().OpenFile(L"Audio", L"call\\1.wav", TRUE), false);
    ASSERT_TRUE(name);
    ASSERT_NE(nullptr, dynamic_cast<CFileNameLocalStorable*>(name.get()));
    std::shared_ptr<CQorFile> file;
    ASSERT_TRUE(name->OpenFile(file, CFile::modeCreate | CFile::modeWrite, COpenFileParams()).IsSuccess());
    DWORD written = 0;
    ASSERT_TRUE(file->Write("voice", 5, &written).IsSuccess());
    file->CloseFile(0);

    EXPECT_EQ(0, Manager().scanLocalStorages(100));
    EXPECT_TRUE(fs::exists(m_local / "call/1.wav"));
    EXPECT_FALSE(fs::exists(m_remote / "call/1.wav"));

    name.reset();  // unlocks and hands the file over
    EXPECT_EQ("voice", qortest::ReadAll(m_remote / "call/1.wav"));
    EXPECT_FALSE(fs::exists(m_local / "call/1.wav"));
    EXPECT_FALSE(fs::exists(m_local / "call/1.wav.lock"));
}

TEST_F(LocalStorageMover, OpenFileFallsBackToTheRemoteStorageAndElseGivesNothing)
{
    CRecPathDataArray unwritable;
    unwritable.Add(std::make_shared<CLocalPath>(LocalFolder()));  // never checked: not writable
    ASSERT_TRUE(Manager().SetLocalStorage(L"Audio", unwritable, Checked(RemotePath()), 0));
    boost::intrusive_ptr<CFileName2> name(Manager().OpenFile(L"Audio", L"r.wav", TRUE), false);
    ASSERT_TRUE(name);
    EXPECT_EQ(nullptr, dynamic_cast<CFileNameLocalStorable*>(name.get()));
    EXPECT_TRUE(CQorPathUtil::SamePath(name->GetPath(), RemotePath()));
    EXPECT_EQ(nullptr, Manager().OpenFile(L"Video", L"r.wav", TRUE));
}

TEST_F(LocalStorageMover, ADeleteMarkerFinishesAnEarlierMoveWithoutANewCopy)
{
    Run();
    Bind(RemotePath());
    Put(m_local / "done.wav", "copied before");
    Put(m_local / "done.wav.fordelete", "");
    EXPECT_EQ(1, Manager().scanLocalStorages(100));
    EXPECT_FALSE(fs::exists(m_local / "done.wav"));
    EXPECT_FALSE(fs::exists(m_local / "done.wav.fordelete"));
    EXPECT_FALSE(fs::exists(m_remote / "done.wav"));
}

TEST_F(LocalStorageMover, AFailingDestinationKeepsEveryFile)
{
    Run();
    // A destination below a plain file can never be made.
    qortest::WriteAll(m_tmp.Path() / "plain", "x");
    Bind(std::make_shared<CLocalPath>(Wide(m_tmp.Path() / "plain" / "remote")));
    Put(m_local / "a.wav", "a");
    Put(m_local / "sub/b.wav", "b");
    EXPECT_EQ(0, Manager().scanLocalStorages(100));
    EXPECT_EQ(2u, Files(m_local).size());
    EXPECT_TRUE(Files(m_remote).empty());
}

TEST_F(LocalStorageMover, AFolderAStorageServiceServesIsNeverEmptied)
{
    // The service marks the folder before the mover runs: the mover's own
    // first pass may come at any time after it starts.
    CFolderUsage service(FOLDER_USAGE_QORSTORAGE, LocalFolder(), TRUE);
    ASSERT_TRUE(service.HasLocker());
    Run();
    Bind(RemotePath());
    Put(m_local / "a.wav", "a");
    EXPECT_EQ(0, Manager().scanLocalStorages(100));
    EXPECT_EQ(0, Manager().scanLocalStorages(100));  // trusted for a minute
    EXPECT_TRUE(fs::exists(m_local / "a.wav"));
    std::string arrived;
    for (const auto& [name, bytes] : Files(m_remote))
        arrived += name + " ";
    EXPECT_TRUE(arrived.empty()) << arrived;
}

TEST_F(LocalStorageMover, OldSubFoldersWithoutRecordingsAreRemoved)
{
    Run();
    Bind(RemotePath());
    Put(m_local / "old/x.wav.lock", "");
    Put(m_local / "old/y.tmp", "");
    Put(m_local / "oldwithfile/z.wav", "z");
    fs::create_directories(m_local / "fresh");
    const auto twoDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(49);
    fs::last_write_time(m_local / "old", twoDaysAgo);
    fs::last_write_time(m_local / "oldwithfile", twoDaysAgo);
    fs::last_write_time(m_local, twoDaysAgo);

    EXPECT_EQ(1, Manager().scanLocalStorages(100));
    EXPECT_FALSE(fs::exists(m_local / "old"));
    EXPECT_TRUE(fs::exists(m_local / "oldwithfile"));  // it held a file when it was listed
    EXPECT_TRUE(fs::exists(m_local / "fresh"));
    EXPECT_TRUE(fs::exists(m_local));  // the root folder itself is never removed
    EXPECT_EQ("z", qortest::ReadAll(m_remote / "oldwithfile/z.wav"));
}

TEST_F(LocalStorageMover, OneScanMovesAtMostTheLimitPlusOne)
{
    Run();
    Bind(RemotePath());
    for (int i = 0; i < 150; ++i)
        Put(m_local / ("f" + std::to_string(i) + ".wav"), std::to_string(i));
    EXPECT_EQ(101, Manager().scanLocalStorages(100));
    EXPECT_EQ(49, Manager().scanLocalStorages(100));
    EXPECT_EQ(150u, Files(m_remote).size());
}

TEST_F(LocalStorageMover, RunningManagerMovesStoredFilesAndScansOnItsTimer)
{
    Bind(RemotePath());
    ASSERT_TRUE(Manager().StartProcessingLocalStorage(50).IsSuccess());
    EXPECT_EQ(CQorError(EC_InitFailed), Manager().StartProcessingLocalStorage(50));
    // The binding made before the start now runs on the path processor.
    Put(m_local / "timer.wav", "t");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(m_remote / "timer.wav") && !fs::exists(m_local / "timer.wav"); }));
    Put(m_local / "stored.wav", "s");
    EXPECT_EQ(bool3_true, Manager().StoreFile(LocalFolder(), L"stored.wav"));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(m_remote / "stored.wav") && !fs::exists(m_local / "stored.wav"); }));
    Manager().StopProcessing(1000);
    EXPECT_FALSE(Manager().IsRunning());
    EXPECT_EQ(bool3_false, Manager().StoreFile(LocalFolder(), L"stored.wav"));  // nothing bound any more
}

TEST_F(LocalStorageMover, FolderKeysIgnoreCaseAndTrailingSeparators)
{
    Run();
    for (const wchar_t* text : {L"D:\\Rec\\", L"d:\\rec", L"D:/REC//"})
        EXPECT_EQ(CString(L"d:\\rec"), CLocalStorageMng::FolderKey(text)) << CStringA(text).GetString();
    // Two storages naming one folder: the folder stays with the first.
    Bind(RemotePath());
    const fs::path other = m_tmp.Path() / "other";
    fs::create_directories(other);
    ASSERT_TRUE(Manager().SetRemoteStorage(L"Video", LocalFolder() + L"/",
                                           Checked(std::make_shared<CLocalPath>(Wide(other))), 0));
    Put(m_local / "a.wav", "a");
    EXPECT_EQ(1, Manager().scanLocalStorages(100));
    EXPECT_TRUE(fs::exists(other / "a.wav"));
    EXPECT_FALSE(fs::exists(m_remote / "a.wav"));
}

namespace {

const char kChildVariable[] = "QOR_RECORDING_MOVER_CHILD";

pid_t SpawnMover(const fs::path& local, const fs::path& remote)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back(std::string(kChildVariable) + "=" + local.string() + "|" + remote.string());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=LocalStorageMoverChild.MovesUntilKilled";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    return pid;
}

}  // namespace

// The body of the mover process that the kill test starts; skipped when the
// test program runs normally.
TEST(LocalStorageMoverChild, MovesUntilKilled)
{
    const char* spec = std::getenv(kChildVariable);
    if (spec == nullptr)
        GTEST_SKIP() << "runs only as the kill test's mover process";
    const std::string text(spec);
    const fs::path local = text.substr(0, text.find('|'));
    const fs::path remote = text.substr(text.find('|') + 1);
    CRecPathDataArray destination = Checked(std::make_shared<CLocalPath>(Wide(remote)));
    ASSERT_TRUE(CLocalStorageMng::GetInstance().SetRemoteStorage(L"Audio", Wide(local), destination, 0));
    ASSERT_TRUE(CLocalStorageMng::GetInstance().StartProcessingLocalStorage(3600000).IsSuccess());
    // Ends with the test process that started it, whatever happens there.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (;;) {
        if (CLocalStorageMng::GetInstance().scanLocalStorages(100) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST_F(LocalStorageMover, AMoverKilledMidCopyLosesAndDuplicatesNothing)
{
    Run();
    std::map<std::string, std::string> expected;
    for (int i = 0; i < 6; ++i)
        expected["big" + std::to_string(i) + ".wav"] = Pattern(24 * 1048576 + i, 100 + i);
    for (int i = 0; i < 20; ++i)
        expected["day/s" + std::to_string(i) + ".wav"] = Pattern(4096 + i, i);

    bool caughtMidCopy = false;
    for (int attempt = 0; attempt < 5 && !caughtMidCopy; ++attempt) {
        fs::remove_all(m_remote);
        fs::create_directories(m_remote);
        for (const auto& [name, bytes] : expected)
            if (!fs::exists(m_local / name))
                Put(m_local / name, bytes);
        const pid_t child = SpawnMover(m_local, m_remote);
        ASSERT_GT(child, 0);
        // Killed and reaped however this attempt ends.
        struct Reaper {
            pid_t pid;
            ~Reaper()
            {
                ::kill(pid, SIGKILL);
                int status = 0;
                ::waitpid(pid, &status, 0);
            }
        } reaper{child};
        // Kill it while a destination file is only partly written.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!caughtMidCopy && std::chrono::steady_clock::now() < end) {
            std::error_code error;
            // Files come and go while the mover works: the walk never throws.
            for (fs::recursive_directory_iterator it(m_remote, error), end; !error && it != end; it.increment(error)) {
                const fs::directory_entry& entry = *it;
                std::error_code sizeError;
                const auto name = entry.path().lexically_relative(m_remote).string();
                auto found = expected.find(name);
                if (found == expected.end() || !entry.is_regular_file(sizeError))
                    continue;
                const auto size = entry.file_size(sizeError);
                if (!sizeError && size > 0 && size < found->second.size()) {
                    ::kill(child, SIGKILL);
                    caughtMidCopy = true;
                    break;
                }
            }
            if (CountRecordings(m_local) == 0)
                break;  // it finished before a partial copy was seen
        }
    }
    EXPECT_TRUE(caughtMidCopy) << "the mover always finished before it could be killed";

    // Restarted: everything arrives exactly once, nothing stays behind.
    Bind(RemotePath());
    for (int pass = 0; pass < 10 && Manager().scanLocalStorages(100) > 0; ++pass) {
    }
    const std::map<std::string, std::string> arrived = Files(m_remote);
    EXPECT_EQ(expected.size(), arrived.size());
    for (const auto& [name, bytes] : expected) {
        auto found = arrived.find(name);
        ASSERT_NE(found, arrived.end()) << name;
        EXPECT_TRUE(found->second == bytes) << name << " differs";
    }
    const std::map<std::string, std::string> left = Files(m_local);
    std::string leftNames;
    for (const auto& entry : left)
        leftNames += entry.first + " ";
    EXPECT_TRUE(left.empty()) << leftNames;
}

namespace {

// One destination kind: makes the path (empty, with the reason, when its
// back end is not available here).
struct Destination {
    const char* name;
    std::shared_ptr<CQorPath> (*make)(const fs::path& scratch, std::string& why);
};

boost::intrusive_ptr<CFileSocketServer>& StorageServer()
{
    static boost::intrusive_ptr<CFileSocketServer> server;
    return server;
}

std::shared_ptr<CQorPath> StorageServerPath(const fs::path& scratch, std::string& why)
{
    fs::create_directories(scratch / "served" / "rec");
    CWSAManager& sockets = CWSAManager::GetInstance();
    if (!sockets.IsUp() && sockets.StartProcessor(60000).IsFailed()) {
        why = "the socket layer did not start";
        return nullptr;
    }
    boost::intrusive_ptr<CFileSocketServer>& server = StorageServer();
    if (server)
        server->StopManager();
    server = new CFileSocketServer(Wide(scratch / "served"));
    if (!server->Start(CSockAddr("127.0.0.1", 0)) ||
        !WaitFor([&] { return server->GetListeningPort() != 0; })) {
        why = "the storage server did not listen";
        return nullptr;
    }
    return std::make_shared<CQorStoragePath>(CString(L"127.0.0.1"), server->GetListeningPort(), CString(L"rec"),
                                             20000);
}

std::shared_ptr<CQorPath> SmbPath(const fs::path&, std::string& why)
{
    qortest::SmbServer& smb = qortest::SmbServer::Shared();
    if (!smb.Available()) {
        why = smb.Reason();
        return nullptr;
    }
    boost::intrusive_ptr<CUserAccount> account =
        new CUserAccount(CString(), CString(qortest::SmbServer::User()), CString(qortest::SmbServer::Password()));
    const std::wstring share = smb.Share(L"calls") + L"\\mover" + std::to_wstring(::getpid());
    return std::make_shared<CNetworkPath>(CString(share.c_str()), account.get());
}

std::shared_ptr<CQorPath> AzurePath(const fs::path&, std::string& why)
{
    if (!cloudtest::Emulators::Get().AzureUp()) {
        why = cloudtest::Emulators::Get().AzureWhy();
        return nullptr;
    }
    CAzureConnection connection(L"mover");
    connection.GetAZConnection() = cloudtest::Emulators::Get().AzureConnection(L"mover");
    return std::make_shared<CAzurePath>(connection);
}

std::shared_ptr<CQorPath> S3Path(const fs::path&, std::string& why)
{
    if (!cloudtest::Emulators::Get().S3Up()) {
        why = cloudtest::Emulators::Get().S3Why();
        return nullptr;
    }
    CAwsConnection connection(L"mover");
    connection.GetConnection() = cloudtest::Emulators::Get().S3Connection(L"mover");
    return std::make_shared<CAwsPath>(connection);
}

class MoverBackEnd : public LocalStorageMover, public ::testing::WithParamInterface<Destination>
{
};

}  // namespace

// The same move to every kind of destination, read back through the
// destination's own path.
TEST_P(MoverBackEnd, MovesRecordingsAndTheyReadBackWhole)
{
    std::string why;
    std::shared_ptr<CQorPath> destination = GetParam().make(m_tmp.Path(), why);
    if (!destination)
        GTEST_SKIP() << GetParam().name << " not available: " << why;
    Manager().SetWriterLog(qortest::StderrLogIfAsked());
    if (CLOGGER* log = qortest::StderrLogIfAsked())
        CZunLogger::GetInstance().AddSink(log);
    CRecPathDataArray checked = Checked(destination);
    ASSERT_TRUE(checked[0].IsWritable()) << CStringA(checked[0].GetDisplay()).GetString();
    // Recordings go only where the reserve fits.
    if (!checked[0].IsRightForRecord(512))
        GTEST_SKIP() << GetParam().name << " reports only " << checked[0].GetPathFreeSpaceMB() << " MB free";
    ASSERT_TRUE(Manager().SetRemoteStorage(L"Audio", LocalFolder(), checked, 0));
    Run();
    const std::string tag = std::to_string(::getpid());
    const std::map<std::string, std::string> expected = {
        {"a" + tag + ".wav", Pattern(1000, 1)},
        {"day" + tag + "/b.wav", Pattern(2 * 1048576 + 5, 2)},
        {"day" + tag + "/c.vox", Pattern(0, 3)},
    };
    for (const auto& [name, bytes] : expected)
        Put(m_local / name, bytes);
    EXPECT_EQ(3, Manager().scanLocalStorages(100));
    EXPECT_EQ(0u, CountRecordings(m_local));
    for (const auto& [name, bytes] : expected) {
        CString remoteName(platform::Utf8ToWide(name).c_str());
        remoteName.Replace(L'/', L'\\');
        EXPECT_TRUE(ReadThrough(destination, remoteName) == bytes) << name;
        destination->DeletePathFile(remoteName);
    }
    if (StorageServer()) {
        StorageServer()->StopManager();
        StorageServer().reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Destinations, MoverBackEnd,
                         ::testing::Values(Destination{"StorageServer", &StorageServerPath}, Destination{"Smb", &SmbPath},
                                           Destination{"Azure", &AzurePath}, Destination{"S3", &S3Path}),
                         [](const ::testing::TestParamInfo<Destination>& info) { return std::string(info.param.name); });
