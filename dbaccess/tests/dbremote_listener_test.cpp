#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <thread>

#include "baselib/runtime/commandprocessor.h"
#include "corevalues/values/qorvaluesimple.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/remote/listenersmanager.h"
#include "dbremote_testutil.h"
#include "dbtestutil.h"

using namespace dbremotetest;

namespace {

CString InsertSql(const CString& table, int key)
{
    CString sql;
    sql.Format(L"INSERT INTO %s (k) VALUES (%d)", table.GetString(), key);
    return sql;
}

int Count(const CString& connect, const CString& table)
{
    std::vector<CString> values = Column(connect, L"SELECT COUNT(*) FROM " + table);
    return values.empty() ? -1 : static_cast<int>(std::wcstol(values[0].GetString(), nullptr, 10));
}

// A folder of queued files and a SQLite table of keys the units insert.
struct KeyTable
{
    CString folder;
    CString connect;
    CString table = UniqueName(L"k");

    KeyTable(const char* stem, const wchar_t* keyType)
        : folder(NewFolder(stem)), connect(qortest::SQLiteConnectString(Narrow(UniqueName(L"kt")) + ".db"))
    {
        EXPECT_TRUE(Exec(connect, L"CREATE TABLE " + table + L" (k " + keyType + L")").IsSuccess());
    }

    std::vector<CDBRemoteWriteUnit> Inserts(int from, int to) const
    {
        std::vector<CDBRemoteWriteUnit> units;
        for (int i = from; i < to; ++i)
            units.push_back(MakeUnit(connect, {InsertSql(table, i)}));
        return units;
    }

    int Rows() const { return Count(connect, table); }
};

// A manager on a processor of its own, with short periods.
struct RunningManager
{
    boost::intrusive_ptr<CCommandProcessor> processor;
    CDBRemoteConnManagerPtr manager;

    RunningManager()
    {
        qortest::EnsureDBManagerStarted();
        processor = new CCommandProcessor(1, L"remote-test");
        EXPECT_TRUE(processor->StartProcessor(10000).IsSuccess());
        manager = new CDBRemoteConnManager();
        manager->SetCommandProcessor(processor);
        boost::intrusive_ptr<CQorPropertyBag> bag(new CQorPropertyBag(1, L"Remote"));
        bag->AddProperty(new CQorProperty(100, new CQorValueSimple(50u), L"wait"), 0x7FFFFFFF);
        bag->AddProperty(new CQorProperty(101, new CQorValueSimple(200u), L"search"), 0x7FFFFFFF);
        bag->AddSubSection(new CQorSectionConnListeners(0), 0x7FFFFFFF);
        EXPECT_EQ(1, manager->SetSettings(bag));
    }

    ~RunningManager()
    {
        manager->StopProcessing();
        // Let the stop run, then end the processor before the manager goes.
        qortest::WaitFor([&] { return processor->GetCommandsInQueue() == 0; }, std::chrono::seconds(10));
        processor->StopProcessor(10000);
        manager.reset();
    }

    void Add(const CString& folder, int dbDownTries = -1, int timeoutTries = 5)
    {
        EXPECT_TRUE(manager->AddLocation(folder, L"Q", L"Location", dbDownTries, timeoutTries, 20000, 7, 15, 14));
    }

    bool Copy(CDBRemoteRuntimeStatistics* runtime, CDBRemoteFileStatisticsArray* history)
    {
        return manager->CopyStatistics(0, runtime, nullptr, history);
    }
};

}  // namespace

TEST(DBRemoteManager, SettingsAreClampedAndWrittenBack)
{
    const struct { DWORD wait, search, keptWait, keptSearch; } cases[] = {
        {0, 100, 1, 200}, {70000, 700000, 60000, 600000}, {500, 2000, 500, 2000}};
    for (const auto& c : cases) {
        CDBRemoteConnManagerPtr manager(new CDBRemoteConnManager());
        boost::intrusive_ptr<CQorPropertyBag> bag(new CQorPropertyBag(1, L"Remote"));
        bag->AddProperty(new CQorProperty(100, new CQorValueSimple(static_cast<unsigned int>(c.wait)), L"w"),
                         0x7FFFFFFF);
        bag->AddProperty(new CQorProperty(101, new CQorValueSimple(static_cast<unsigned int>(c.search)), L"s"),
                         0x7FFFFFFF);
        manager->SetSettings(bag);
        EXPECT_EQ(c.keptWait, manager->GetWaitTimeout());
        EXPECT_EQ(c.keptSearch, manager->GetSearchTimeout());
    }
    CDBRemoteConnManagerPtr manager(new CDBRemoteConnManager());
    EXPECT_EQ(0, manager->SetSettings(nullptr));
    EXPECT_EQ(0, manager->GetSettings(nullptr));
    boost::intrusive_ptr<CQorPropertyBag> bag(new CQorPropertyBag(1, L"Remote"));
    bag->AddProperty(new CQorProperty(55, new CQorValueSimple(1), L"stale"), 0x7FFFFFFF);
    ASSERT_EQ(1, manager->GetSettings(bag));
    DWORD value = 0;
    EXPECT_TRUE(bag->GetDWORDValue(100, value));
    EXPECT_EQ(500u, value);
    EXPECT_TRUE(bag->GetDWORDValue(101, value));
    EXPECT_EQ(2000u, value);
    EXPECT_EQ(nullptr, bag->FindProperty(55));
    ASSERT_NE(nullptr, dynamic_cast<CQorSectionConnListeners*>(bag->FindSubSection(0)));
}

TEST(DBRemoteManager, LocationsAreReplacedOnlyWhenFolderOrRootChange)
{
    CDBRemoteConnManagerPtr manager(new CDBRemoteConnManager());
    auto location = [](const wchar_t* folder, const wchar_t* root, const wchar_t* name, DWORD errorTimeout) {
        CQorValueConnListenSettingsPtr settings(new CQorValueConnListenSettings());
        settings->SetFolder(folder);
        settings->SetFileRoot(root);
        settings->SetErrorTimeout(errorTimeout);
        boost::intrusive_ptr<CQorProperty> property(new CQorProperty(1, settings.get(), name));
        return property;
    };
    auto settingsWith = [](std::vector<boost::intrusive_ptr<CQorProperty>> properties) {
        boost::intrusive_ptr<CQorPropertyBag> bag(new CQorPropertyBag(1, L"Remote"));
        boost::intrusive_ptr<CQorSectionConnListeners> section(new CQorSectionConnListeners(0));
        for (auto& p : properties)
            section->AddProperty(p.get(), 0x7FFFFFFF);
        section->AddProperty(new CQorProperty(9, new CQorValueSimple(1), L"not a location"), 0x7FFFFFFF);
        bag->AddSubSection(section.get(), 0x7FFFFFFF);
        return bag;
    };
    // The same location twice (letter case aside) runs one listener.
    EXPECT_EQ(1, manager->SetSettings(settingsWith({location(L"/q/a", L"Calls", L"A", 1000),
                                                    location(L"/Q/A", L"CALLS", L"A2", 1000),
                                                    location(L"/q/b", L"Calls", L"B", 1000)})));
    ASSERT_EQ(2, manager->GetNbLocations());
    EXPECT_EQ(CString(L"A"), manager->GetLocationName(0));
    CDBRemoteConnListenerPtr first = manager->GetListener(0);
    CDBRemoteConnListenerPtr second = manager->GetListener(1);

    // A new name and error timeout keep the listener; a new root replaces it.
    manager->SetSettings(settingsWith({location(L"/q/a", L"Calls", L"Renamed", 3000),
                                       location(L"/q/b", L"Agents", L"B", 1000)}));
    ASSERT_EQ(2, manager->GetNbLocations());
    EXPECT_EQ(first, manager->GetListener(0));
    EXPECT_EQ(CString(L"Renamed"), manager->GetLocationName(0));
    EXPECT_EQ(3000u, manager->GetListener(0)->GetSettings().GetErrorTimeout());
    EXPECT_NE(second, manager->GetListener(1));
    EXPECT_EQ(CString(L"Agents"), manager->GetListener(1)->GetSettings().GetFileRoot());

    manager->SetLocationName(1, L"Other");
    EXPECT_EQ(CString(L"Other"), manager->GetLocationName(1));
    for (int bad : {-1, 2}) {
        EXPECT_EQ(CString(L"<Unknown>"), manager->GetLocationName(bad));
        EXPECT_EQ(nullptr, manager->GetRTStatistics(bad));
        EXPECT_EQ(nullptr, manager->GetLocationStatistics(bad));
        EXPECT_EQ(nullptr, manager->GetHistoryStatistics(bad));
    }
    EXPECT_NE(nullptr, manager->GetRTStatistics(1));

    // Without a locations section every listener goes.
    boost::intrusive_ptr<CQorPropertyBag> empty(new CQorPropertyBag(1, L"Remote"));
    manager->SetSettings(empty);
    EXPECT_EQ(0, manager->GetNbLocations());
    // Without a processor nothing starts.
    EXPECT_EQ(0, manager->StartProcessing());
}

TEST(DBRemoteListener, QueuedUnitsRunOneAfterAnotherAndTheFileIsMovedAside)
{
    KeyTable keys("listen", L"INTEGER PRIMARY KEY");
    const CString& folder = keys.folder;
    WriteSeriesFile(folder, L"Q", keys.Inserts(0, 200));

    RunningManager running;
    running.Add(folder);
    EXPECT_TRUE(qortest::WaitFor([&] { return FilesWithExtension(folder, "qordbfile_OK").size() == 1; }));
    EXPECT_EQ(200, keys.Rows());
    CDBRemoteRuntimeStatistics runtime;
    CDBRemoteFileStatisticsArray history;
    ASSERT_TRUE(running.Copy(&runtime, &history));
    ASSERT_EQ(1, history.GetSize());
    EXPECT_EQ(DBREMOTE_CLOSE_OK, history[0].m_nCloseResult);
    EXPECT_EQ(200, history[0].m_nQueriesRun);
    EXPECT_EQ(0, history[0].m_nQueryErrors);

    // A file that arrives later is found by the search.
    WriteSeriesFile(folder, L"Q", keys.Inserts(200, 210));
    EXPECT_TRUE(qortest::WaitFor([&] { return FilesWithExtension(folder, "qordbfile_OK").size() == 2; }));
    EXPECT_EQ(210, keys.Rows());
}

TEST(DBRemoteListener, AHostStoppedInTheMiddleSkipsTheUnitsAlreadyDone)
{
    // No key: a unit run twice would show as a second row.
    KeyTable keys("restart", L"INTEGER");
    const CString& folder = keys.folder;
    const CString& connect = keys.connect;
    const CString& table = keys.table;
    WriteSeriesFile(folder, L"Q", keys.Inserts(0, 300));
    {
        RunningManager running;
        running.Add(folder);
        EXPECT_TRUE(qortest::WaitFor([&] { return Count(connect, table) >= 10; }));
        // Starting again while running goes on with the open file.
        EXPECT_EQ(1, running.manager->StartProcessing());
        EXPECT_TRUE(qortest::WaitFor([&] { return Count(connect, table) >= 20; }));
        // The running manager is stopped and destroyed in the middle.
    }
    const int before = Count(connect, table);
    {
        RunningManager running;
        running.Add(folder);
        EXPECT_TRUE(qortest::WaitFor([&] { return FilesWithExtension(folder, "qordbfile_OK").size() == 1; }));
    }
    EXPECT_EQ(300, Count(connect, table)) << "before restart: " << before;
    std::vector<CString> distinct = Column(connect, L"SELECT COUNT(DISTINCT k) FROM " + table);
    ASSERT_EQ(1u, distinct.size());
    EXPECT_EQ(CString(L"300"), distinct[0]);
}

TEST(DBRemoteFault, APoisonUnitDoesNotBlockTheUnitsBehindIt)
{
    QOR_REQUIRE_MARIADB(connect);
    CString folder = NewFolder("poison");
    CString table = UniqueName(L"p");
    ASSERT_TRUE(Exec(connect, L"CREATE TABLE " + table + L" (k INT PRIMARY KEY)").IsSuccess());
    WriteSeriesFile(folder, L"Q",
                    {MakeUnit(connect, {InsertSql(table, 1)}), MakeUnit(connect, {L"INSERT INTO no_such_table VALUES (1)"}),
                     MakeUnit(connect, {InsertSql(table, 1)}),  // a duplicate key
                     MakeUnit(connect, {}), MakeUnit(L"DRIVER=/tmp/planted.so;SERVER=x", {InsertSql(table, 3)}),
                     MakeUnit(connect, {InsertSql(table, 2)})});
    RunningManager running;
    running.Add(folder);
    EXPECT_TRUE(qortest::WaitFor([&] { return FilesWithExtension(folder, "qordberrors").size() == 1; }));
    EXPECT_EQ(2, Count(connect, table));
    std::vector<std::string> errors = FilesWithExtension(folder, "qordberrors");
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ((std::vector<DWORD>{1, 2, 2, 2, 2, 1, 3}), UnitFlags(folder + L"/" + CString(errors[0].c_str())));
}

TEST(DBRemoteFault, UnitsQueuedWhileTheServerIsKilledAndRestartedRunExactlyOnce)
{
    qortest::PrivateMariaDB server;
    CString connect = server.ConnectString();
    if (connect.IsEmpty())
        GTEST_SKIP() << "MariaDB not available";
    CString folder = NewFolder("fault");
    CString table = UniqueName(L"f");
    // No key: a unit whose commit reached the server but whose answer was
    // lost, if sent again, would show as a second row.
    ASSERT_TRUE(Exec(connect, L"CREATE TABLE " + table + L" (k INT NOT NULL)").IsSuccess());
    RunningManager running;
    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink(getenv("DBREMOTE_PRINT") != nullptr));
    running.manager->SetWriterLog(sink.get());
    CQorDBManager::GetInstance().SetWriterLog(sink.get());
    running.Add(folder);
    constexpr int kUnits = 300;
    std::thread writer([&] {
        boost::intrusive_ptr<CQorDBFile> file(new CQorDBFile(1, folder, L"Q"));
        file->SetMaxNrUnitsWritten(40);
        for (int i = 0; i < kUnits; ++i) {
            CDBRemoteWriteUnit unit = MakeUnit(connect, {InsertSql(table, i)});
            EXPECT_TRUE(file->WriteRemoteUnit(unit).IsSuccess());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        file->CloseDBFile(L"test");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.Kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(server.Restart());
    writer.join();
    EXPECT_TRUE(qortest::WaitFor([&] { return Count(connect, table) == kUnits; }, std::chrono::seconds(120)))
        << Count(connect, table);
    std::vector<CString> distinct = Column(connect, L"SELECT COUNT(DISTINCT k) FROM " + table);
    ASSERT_EQ(1u, distinct.size());
    EXPECT_EQ(kUnits, static_cast<int>(std::wcstol(distinct[0].GetString(), nullptr, 10)));
    if (HasFailure()) {
        for (const auto& entry : std::filesystem::directory_iterator(Narrow(folder))) {
            std::string name = entry.path().filename().string();
            std::string flags;
            if (entry.is_regular_file())
                for (DWORD f : UnitFlags(CString(entry.path().c_str())))
                    flags += std::to_string(f);
            fprintf(stderr, "%s %s\n", name.c_str(), flags.c_str());
        }
        std::vector<CString> keys = Column(connect, L"SELECT k FROM " + table + L" ORDER BY k");
        int expect = 0;
        for (const CString& k : keys) {
            int v = static_cast<int>(std::wcstol(k.GetString(), nullptr, 10));
            while (expect < v)
                fprintf(stderr, "missing %d\n", expect++);
            expect = v + 1;
        }
    }
}

TEST(DBRemoteListener, AnUnreadableUnitIsGivenUpAfterTheErrorTimeoutAndTheRestStillRuns)
{
    KeyTable keys("broken", L"INTEGER PRIMARY KEY");
    const CString& folder = keys.folder;
    std::vector<CDBRemoteWriteUnit> units = keys.Inserts(1, 4);
    CDBRemoteWriteUnit first = units[0];
    CString path = WriteSeriesFile(folder, L"Q", units);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(first.SaveToBytes(bytes).IsSuccess());
    int fd = ::open(Narrow(path).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const BYTE bad = 0x7F;  // the second unit's version byte
    ASSERT_EQ(1, ::pwrite(fd, &bad, 1, static_cast<off_t>(bytes.size() + 4)));
    ::close(fd);

    RunningManager running;
    EXPECT_TRUE(running.manager->AddLocation(folder, L"Q", L"Broken", -1, 5, 300, 7, 15, 14));
    EXPECT_TRUE(qortest::WaitFor([&] { return FilesWithExtension(folder, "qordbfile_OK").size() == 1; }));
    EXPECT_EQ(1u, FilesWithExtension(folder, "qordbcrash").size());
    EXPECT_EQ((std::vector<CString>{L"1", L"3"}), Column(keys.connect, L"SELECT k FROM " + keys.table + L" ORDER BY k"));
}

TEST(DBRemoteListener, AReaderWaitingOnAnOpenFileSignalsThatItIsAlive)
{
    KeyTable keys("alive", L"INTEGER");
    const CString& folder = keys.folder;
    boost::intrusive_ptr<CQorDBFile> writer;
    WriteSeriesFile(folder, L"Q", keys.Inserts(1, 2), true, &writer);
    RunningManager running;
    running.Add(folder);
    const std::string control = Narrow(CQorDBFile::GetDBControlFileFullPath(folder, L"Q"));
    EXPECT_TRUE(qortest::WaitFor([&] { return std::filesystem::exists(control); }, std::chrono::seconds(12)));
    EXPECT_EQ(1, keys.Rows());
    // The file is still being written: it keeps its name.
    EXPECT_EQ(1u, FilesWithExtension(folder, "qordbfile").size());
    writer->CloseDBFile(L"test");
    EXPECT_TRUE(qortest::WaitFor([&] { return FilesWithExtension(folder, "qordbfile_OK").size() == 1; }));
}

TEST(DBRemoteFault, ADatabaseThatStaysDownUsesUpTheConfiguredTries)
{
    qortest::PrivateMariaDB server;
    CString connect = server.ConnectString();
    if (connect.IsEmpty())
        GTEST_SKIP() << "MariaDB not available";
    CString folder = NewFolder("down");
    CString table = UniqueName(L"d");
    ASSERT_TRUE(Exec(connect, L"CREATE TABLE " + table + L" (k INT PRIMARY KEY)").IsSuccess());
    server.Kill();
    WriteSeriesFile(folder, L"Q", {MakeUnit(connect, {InsertSql(table, 1)}), MakeUnit(connect, {InsertSql(table, 2)})});
    RunningManager running;
    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink());
    running.manager->SetWriterLog(sink.get());
    running.Add(folder, 3);
    EXPECT_TRUE(qortest::WaitFor([&] { return FilesWithExtension(folder, "qordberrors").size() == 1; }));
    // Three database-down results for each unit, two resends each.
    EXPECT_EQ(6, sink->Count(L"DATABASE IS DOWN ("));
    EXPECT_EQ(2, sink->Count(L"(3 from 3)"));
    EXPECT_EQ(4, sink->Count(L"DATABASE IS DOWN, force a resend!"));
    std::vector<std::string> errors = FilesWithExtension(folder, "qordberrors");
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ((std::vector<DWORD>{6, 6, 3}), UnitFlags(folder + L"/" + CString(errors[0].c_str())));
}

// The host of the next test: runs a location in a process of its own until
// it is killed. Skipped unless that test starts it.
TEST(DBRemoteHostChild, RunsUntilKilled)
{
    const char* folder = getenv("DBREMOTE_CHILD_FOLDER");
    const char* connect = getenv("DBREMOTE_CHILD_CONNECT");
    if (folder == nullptr || connect == nullptr)
        GTEST_SKIP() << "only run as the child of a fault test";
    RunningManager running;
    running.Add(CString(folder));
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

// Every unit of a file ran, and then the host died before it wrote a single
// flag (the widest window between a commit and its flag): the restarted
// host finds each unit in the database's record and runs none again.
TEST(DBRemoteFault, UnitsThatRanBeforeTheirFlagsWereWrittenDoNotRunAgain)
{
    // No key: a unit run twice would show as a second row.
    KeyTable keys("unflagged", L"INTEGER");
    constexpr int kUnits = 50;
    const CString path = WriteSeriesFile(keys.folder, L"Q", keys.Inserts(0, kUnits));
    // A record from long ago goes when the listener first uses the table.
    ASSERT_TRUE(Exec(keys.connect, L"CREATE TABLE qor_executed_units (unit_key CHAR(32) NOT NULL PRIMARY KEY, "
                                   L"executed_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP)")
                    .IsSuccess());
    ASSERT_TRUE(Exec(keys.connect, L"INSERT INTO qor_executed_units VALUES "
                                   L"('0123456789abcdef0123456789abcdef', '2001-01-01 00:00:00')")
                    .IsSuccess());
    {
        RunningManager running;
        running.Add(keys.folder);
        ASSERT_TRUE(qortest::WaitFor([&] { return FilesWithExtension(keys.folder, "qordbfile_OK").size() == 1; }));
    }
    ASSERT_EQ(kUnits, keys.Rows());
    EXPECT_EQ(std::vector<CString>{CString(L"50")}, Column(keys.connect, L"SELECT COUNT(*) FROM qor_executed_units"));
    // The file as the dead host left it: renamed back, no unit flagged.
    const CString done = keys.folder + L"/" + CString(FilesWithExtension(keys.folder, "qordbfile_OK")[0].c_str());
    ASSERT_EQ(0, std::rename(Narrow(done).c_str(), Narrow(path).c_str()));
    {
        boost::intrusive_ptr<CQorDBFile> file(new CQorDBFile(0, keys.folder, CString()));
        ASSERT_TRUE(file->OpenDBFile(L"test", path).IsSuccess());
        for (int i = 0; i < kUnits; ++i) {
            CDBRemoteWriteUnit unit(DWORD(0));
            ASSERT_TRUE(file->ReadRemoteUnit(unit).IsSuccess());
            ASSERT_TRUE(file->SetUnitFlags(0).IsSuccess());
        }
        file->CloseDBFile(L"test");
    }
    {
        RunningManager running;
        running.Add(keys.folder);
        EXPECT_TRUE(qortest::WaitFor([&] { return FilesWithExtension(keys.folder, "qordbfile_OK").size() == 1; }));
    }
    EXPECT_EQ(kUnits, keys.Rows());
    const std::vector<DWORD> flags =
        UnitFlags(keys.folder + L"/" + CString(FilesWithExtension(keys.folder, "qordbfile_OK")[0].c_str()));
    ASSERT_EQ(static_cast<size_t>(kUnits + 1), flags.size());
    EXPECT_EQ(kUnits, std::count(flags.begin(), flags.end(), DWORD{1})) << "each is recorded as succeeded";
}

TEST(DBRemoteFault, AHostKilledInTheMiddleOfAFileSkipsTheUnitsItDid)
{
    // No key: a unit run twice would show as a second row.
    KeyTable keys("killed", L"INTEGER");
    constexpr int kUnits = 400;
    WriteSeriesFile(keys.folder, L"Q", keys.Inserts(0, kUnits));

    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    // The child's own temporary folder lies inside ours, so that it goes
    // with ours although the child never cleans up.
    const std::string childTemp = qortest::TempFolder() + "/child" + std::to_string(getpid());
    std::filesystem::create_directories(childTemp);
    std::vector<std::string> settings = {"DBREMOTE_CHILD_FOLDER=" + Narrow(keys.folder),
                                         "DBREMOTE_CHILD_CONNECT=" + Narrow(keys.connect), "TMPDIR=" + childTemp};
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "TMPDIR=", 7) != 0)
            envp.push_back(*e);
    for (std::string& setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=DBRemoteHostChild.RunsUntilKilled";
    char* argv[] = {self, filter.data(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, self, nullptr, nullptr, argv, envp.data());
    ASSERT_EQ(0, spawned);
    const bool started = qortest::WaitFor([&] { return keys.Rows() >= 50; }, std::chrono::seconds(60));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(started);
    const int before = keys.Rows();
    ASSERT_LT(before, kUnits);
    EXPECT_EQ(1u, FilesWithExtension(keys.folder, "qordbfile").size());

    {
        // A unit caught between its commit and the flag of its result is
        // found in the database's record and not run again.
        RunningManager running;
        running.Add(keys.folder, 2);
        EXPECT_TRUE(qortest::WaitFor([&] {
            return FilesWithExtension(keys.folder, "qordbfile").empty();
        }));
    }
    EXPECT_EQ(kUnits, keys.Rows()) << "before the restart: " << before;
    std::vector<CString> distinct = Column(keys.connect, L"SELECT COUNT(DISTINCT k) FROM " + keys.table);
    ASSERT_EQ(1u, distinct.size());
    EXPECT_EQ(CString(L"400"), distinct[0]);
    std::vector<std::string> done = FilesWithExtension(keys.folder, "qordbfile_OK");
    ASSERT_EQ(1u, done.size());
    std::vector<DWORD> flags = UnitFlags(keys.folder + L"/" + CString(done[0].c_str()));
    ASSERT_EQ(static_cast<size_t>(kUnits + 1), flags.size());
    EXPECT_EQ(0, std::count_if(flags.begin(), flags.end(), [](DWORD f) { return f != 1 && f != 3; }));
}
