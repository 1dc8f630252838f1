#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/core/dbspecial.h"
#include "platform/timeutil.h"
#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/ops/dbfile.h"
#include "dbaccess/ops/dbread.h"
#include "dbtestutil.h"
#include "testsupport/testdatabases.h"

namespace fs = std::filesystem;

namespace {
CString NewFolder(const char* stem)
{
    static int counter = 0;
    std::string path = qortest::TempFolder() + "/" + stem + std::to_string(getpid()) + "_" + std::to_string(++counter);
    return CString(path.c_str());
}

boost::intrusive_ptr<CQorDBConnectionFile> OpenFileConnection(const CString& folder, const CString& connect)
{
    boost::intrusive_ptr<CQorDBConnectionFile> connection(new CQorDBConnectionFile());
    EXPECT_TRUE(connection->Open(nullptr, folder, L"series", connect, 0, 0).IsSuccess());
    return connection;
}

CQorError Queue(CQorDBConnectionFile& connection, const CString& sql, std::vector<CQorDBVariantPtr> params = {})
{
    boost::intrusive_ptr<CQorDBWrite> write = connection.CreateDBWrite(sql, params, CString(), 0);
    if (!write)
        return CQorError(static_cast<LONG>(EC_NotInit));
    CQorError result = write->Execute(nullptr, INT_MAX, 0);
    write->Close();
    return result;
}

std::vector<std::string> DataFiles(const CString& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(std::string(CStringA(folder).GetString()))) {
        if (entry.path().extension() == ".qordbfile")
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A connection straight to the database, with a table of unique keys made.
boost::intrusive_ptr<CQorDBConnection> OpenWithKeyTable(const CString& connect, const CString& table)
{
    boost::intrusive_ptr<CQorDBConnection> direct(new CQorDBConnection());
    direct->SetDefaultWaitForConnectionRelease(0);
    EXPECT_TRUE(direct->Open(0, nullptr, connect, 0).IsSuccess());
    boost::intrusive_ptr<CQorDBWrite> create =
        direct->CreateDBWrite(L"CREATE TABLE " + table + L" (k INT PRIMARY KEY)", CString(), 0);
    EXPECT_TRUE(create->Execute(nullptr, INT_MAX, 0).IsSuccess());
    create->Close();
    return direct;
}

// Rows, distinct keys, lowest and highest key of the table, once the
// database answers again.
std::vector<CString> KeyCounts(CQorDBConnection& direct, const CString& table)
{
    std::vector<CString> values;
    boost::intrusive_ptr<CQorDBRead> read;
    CQorError last;
    bool answered = qortest::WaitFor([&] {
        read = direct.CreateDBRead(L"SELECT COUNT(*), COUNT(DISTINCT k), MIN(k), MAX(k) FROM " + table, CString(), 0);
        last = read->Execute(nullptr, INT_MAX, 0);
        if (last.IsSuccess())
            return true;
        read->Close();
        return false;
    });
    EXPECT_TRUE(answered) << CStringA(last.GetDisplayName()).GetString();
    if (!answered)
        return values;
    values.resize(4);
    for (short i = 0; i < 4; ++i)
        read->GetFieldValue(i, values[static_cast<size_t>(i)]);
    read->Close();
    return values;
}

// What a reader of the series does: executes every unit against the
// database it names; a unit that fails because the database is down stays
// unflagged and is tried again on the next pass, any other failure is
// flagged and the units behind it go on.
struct Replayer
{
    CString folder;
    boost::intrusive_ptr<CQorDBFile> file;
    std::map<CString, boost::intrusive_ptr<CQorDBConnection>> connections;

    explicit Replayer(const CString& f) : folder(f), file(new CQorDBFile(0, f, L"series")) {}

    // Runs until no complete unit is left (or `limit` units ran); false when
    // the database was down.
    bool Pass(int& executed, int& failed, int limit = INT_MAX)
    {
        for (;;) {
            if (executed + failed >= limit)
                return true;
            if (!file->IsOpen() && file->OpenDBFile(L"replay", CString()).IsFailed())
                return true;
            CDBRemoteWriteUnit unit;
            CQorError read = file->ReadRemoteUnit(unit);
            if (read.IsFailed())
                return true;
            if (unit.IsEOF()) {
                // The file is done: move to the next one of the series.
                CString done = file->GetCurrentFilePath();
                file->CloseDBFile(L"replay");
                fs::rename(std::string(CStringA(done).GetString()),
                           std::string(CStringA(done).GetString()) + "_done");
                if (DataFiles(folder).empty())
                    return true;
                continue;
            }
            if (unit.IsExecuted())
                continue;  // applied before a restart
            boost::intrusive_ptr<CQorDBConnection>& connection = connections[unit.GetConnectionString()];
            if (!connection) {
                connection = new CQorDBConnection();
                connection->Open(0, nullptr, unit.GetConnectionString(), unit.GetConnectionOptions());
            }
            boost::intrusive_ptr<CSQLWriteDataArray> statements(new CSQLWriteDataArray());
            statements->Copy(unit.GetSQLToExecute());
            boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(statements, CString(), 0);
            CQorError result = write->Execute(nullptr, 2000, 0);
            // A statement that failed in the database is the unit's own
            // fault; anything else (no connection could be had) is tried again.
            bool down = write->IsDatabaseDown() != 0 || !(result.GetCode() == static_cast<LONG>(EC_DATABASE));
            write->Close();
            if (result.IsFailed() && down) {
                // Read the same unit again on the next pass.
                file->CloseDBFile(L"replay-down");
                return false;
            }
            EXPECT_TRUE(file->SetUnitFlags(result.IsSuccess() ? DBREMOTE_STATUS_SUCCEEDED : DBREMOTE_STATUS_FAILED)
                            .IsSuccess());
            result.IsSuccess() ? ++executed : ++failed;
            file->WriteControlIndex();
        }
    }
};
}  // namespace

TEST(DBFileSeries, WriterCreatesNumberedFilesRotatesAndEndsThem)
{
    CString folder = NewFolder("rotate");
    boost::intrusive_ptr<CQorDBConnectionFile> connection = OpenFileConnection(folder, L"DSN=x;PWD=secret");
    EXPECT_FALSE(connection->CreateDBRead(L"SELECT 1", CString(), 0));
    EXPECT_TRUE(connection->Open(0, nullptr, L"DSN=x", 0) == static_cast<LONG>(E_NOTIMPL));
    EXPECT_EQ(-1, connection->GetDisplayName().Find(L"secret"));

    // Files of another writer are never reused or truncated.
    fs::create_directories(std::string(CStringA(folder).GetString()));
    ::chmod(CStringA(folder).GetString(), 0700);
    std::ofstream(std::string(CStringA(folder).GetString()) + "/series_0000003.qordbfile") << "x";
    boost::intrusive_ptr<CQorDBFilePool> pool = CQorDBManager::GetInstance().GetDBFile(folder, L"series");
    pool->GetFile().SetMaxNrUnitsWritten(2);
    for (int i = 0; i < 5; ++i) {
        CString sql;
        sql.Format(L"INSERT INTO t VALUES (%d)", i);
        ASSERT_TRUE(Queue(*connection, sql).IsSuccess());
    }
    std::vector<std::string> files = DataFiles(folder);
    ASSERT_EQ(4u, files.size());
    EXPECT_EQ("series_0000003.qordbfile", files[0]);
    EXPECT_EQ("series_0000004.qordbfile", files[1]);
    EXPECT_EQ("series_0000006.qordbfile", files[3]);
    struct stat st{};
    ASSERT_EQ(0, ::stat((std::string(CStringA(folder).GetString()) + "/" + files[1]).c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);

    // A full file ends with two end units; the reader sees them in order.
    boost::intrusive_ptr<CQorDBFile> reader(new CQorDBFile(0, folder, L"series"));
    ASSERT_TRUE(reader->OpenDBFile(L"test", CUtils::ComputeIndexFileFullPath(folder, L"series", L"qordbfile", 4, 7))
                    .IsSuccess());
    EXPECT_TRUE(reader->SetUnitFlags(1) == static_cast<LONG>(5023)) << "nothing read yet";
    std::vector<DWORD> flags;
    std::vector<CString> sql;
    for (;;) {
        CDBRemoteWriteUnit unit;
        CQorError result = reader->ReadRemoteUnit(unit);
        if (result.IsFailed()) {
            EXPECT_TRUE(result == static_cast<LONG>(ERROR_HANDLE_EOF));
            break;
        }
        flags.push_back(unit.GetExecutionFlags());
        if (!unit.IsEOF())
            sql.push_back(unit.FormatDisplay());
    }
    EXPECT_EQ((std::vector<DWORD>{0, 0, 3, 3}), flags);
    EXPECT_EQ((std::vector<CString>{L"INSERT INTO t VALUES (0)", L"INSERT INTO t VALUES (1)"}), sql);
    EXPECT_EQ(1, reader->HasNewerFile());

    // A second reader of the same file is refused.
    boost::intrusive_ptr<CQorDBFile> second(new CQorDBFile(0, folder, L"series"));
    EXPECT_TRUE(second->OpenDBFile(L"test", reader->GetCurrentFilePath()).IsFailed());
    reader->CloseDBFile(L"test");

    connection->Close();
    EXPECT_TRUE(Queue(*connection, L"X").IsFailed()) << "a closed file connection makes no writes";
    pool->CloseFile(L"test");
}

TEST(DBFileSeries, FlagsAreWrittenInPlaceAndTheControlCounterIsWatched)
{
    CString folder = NewFolder("flags");
    boost::intrusive_ptr<CQorDBConnectionFile> connection = OpenFileConnection(folder, L"DSN=x");
    ASSERT_TRUE(Queue(*connection, L"A").IsSuccess());
    boost::intrusive_ptr<CQorDBFilePool> pool = CQorDBManager::GetInstance().GetDBFile(folder, L"series");
    std::string path = CStringA(connection->GetCurrentFilePath()).GetString();

    boost::intrusive_ptr<CQorDBFile> reader(new CQorDBFile(0, folder, L"series"));
    ASSERT_TRUE(reader->OpenDBFile(L"test", CString()).IsSuccess());
    CDBRemoteWriteUnit unit;
    ASSERT_TRUE(reader->ReadRemoteUnit(unit).IsSuccess());
    ASSERT_TRUE(reader->SetUnitFlags(DBREMOTE_STATUS_FAILED_DBDOWN).IsSuccess());
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 9u);
    EXPECT_EQ(6, bytes[5]);
    EXPECT_EQ(0, bytes[6]);

    // No control file yet: the check after a write reports it, but the unit
    // is stored and the write counts as successful.
    pool->GetFile().SetLastControlCheck(GetTickCount() - 20000);
    boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(L"B", CString(), 0);
    CQorError result = write->Execute(nullptr, INT_MAX, 0);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(1, write->IsSuccessful());
    write->Close();

    ASSERT_TRUE(reader->WriteControlIndex().IsSuccess());
    pool->GetFile().SetLastControlCheck(GetTickCount() - 20000);
    EXPECT_TRUE(Queue(*connection, L"C").IsSuccess()) << "the reader advanced the counter";
    pool->GetFile().SetLastControlCheck(GetTickCount() - 20000);
    EXPECT_TRUE(Queue(*connection, L"D") == static_cast<LONG>(ERROR_TIMEOUT)) << "the reader stalled";
    reader->CloseDBFile(L"test");
    pool->CloseFile(L"test");
}

TEST(DBFileSeries, FilesPlantedByOthersAreRefused)
{
    CString folder = NewFolder("open");
    fs::create_directories(std::string(CStringA(folder).GetString()));
    ::chmod(CStringA(folder).GetString(), 0777);
    boost::intrusive_ptr<CQorDBConnectionFile> connection = OpenFileConnection(folder, L"DSN=x");
    boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(L"A", CString(), 0);
    CQorError result = write->Execute(nullptr, INT_MAX, 0);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(1, QorIsDatabaseDown(result));
    EXPECT_EQ(0, write->IsSuccessful());
    write->Close();
    boost::intrusive_ptr<CQorDBFile> reader(new CQorDBFile(0, folder, L"series"));
    EXPECT_TRUE(reader->OpenDBFile(L"test", CString()).IsFailed());
}

TEST(DBFileSeries, AsyncFileWritesRunOnTheManagerAndNotify)
{
    qortest::EnsureDBManagerStarted();
    CString folder = NewFolder("async");
    boost::intrusive_ptr<CQorDBConnectionFile> connection = OpenFileConnection(folder, L"DSN=x");
    boost::intrusive_ptr<qortest::NoticeTarget> target(new qortest::NoticeTarget());
    boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(L"A", CString(), 0);
    ASSERT_TRUE(write->Execute(target, INT_MAX, 0).IsSuccess());
    std::vector<qortest::Notice> notices = target->WaitCount(1);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(MMID_DB_WRITENOTIFY, notices[0].id);
    EXPECT_EQ(1, write->IsSuccessful());
    write->Close();
    target->Stop();
    CQorDBManager::GetInstance().GetDBFile(folder, L"series")->CloseFile(L"test");
}

TEST(DBFileSeriesMariaDB, QueuedUnitsReplayInOrderWithNullsAndAPoisonUnit)
{
    QOR_REQUIRE_MARIADB(connect);
    boost::intrusive_ptr<CQorDBConnection> direct(new CQorDBConnection());
    ASSERT_TRUE(direct->Open(0, nullptr, connect, 0).IsSuccess());
    CString table;
    table.Format(L"replay_%d", static_cast<int>(getpid()));
    boost::intrusive_ptr<CQorDBWrite> create = direct->CreateDBWrite(
        L"CREATE TABLE " + table + L" (k INT PRIMARY KEY, seq INT AUTO_INCREMENT UNIQUE, note VARCHAR(20))",
        CString(), 0);
    ASSERT_TRUE(create->Execute(nullptr, INT_MAX, 0).IsSuccess());
    create->Close();

    CString folder = NewFolder("replay");
    boost::intrusive_ptr<CQorDBConnectionFile> connection = OpenFileConnection(folder, connect);
    const int count = 30;
    for (int k = 0; k < count; ++k) {
        std::vector<CQorDBVariantPtr> params = {new CQorDBVariant(static_cast<long>(k)),
                                                k % 3 == 0 ? new CQorDBVariant() : new CQorDBVariant(CString(L"n"))};
        ASSERT_TRUE(Queue(*connection, L"INSERT INTO " + table + L" (k, note) VALUES (?, ?)", params).IsSuccess());
        if (k == 10) {  // a unit that can never succeed
            ASSERT_TRUE(Queue(*connection, L"INSERT INTO no_such_table VALUES (1)").IsSuccess());
        }
    }
    CQorDBManager::GetInstance().GetDBFile(folder, L"series")->CloseFile(L"test");

    Replayer replayer(folder);
    int executed = 0, failed = 0;
    ASSERT_TRUE(replayer.Pass(executed, failed));
    EXPECT_EQ(count, executed);
    EXPECT_EQ(1, failed);

    boost::intrusive_ptr<CQorDBRead> read =
        direct->CreateDBRead(L"SELECT k, note FROM " + table + L" ORDER BY seq", CString(), 0);
    ASSERT_TRUE(read->Execute(nullptr, INT_MAX, 0).IsSuccess());
    int expected = 0;
    while (!read->IsEndOfData()) {
        LONG k = -1;
        int null = 0;
        read->GetFieldValueT(0, k, null, SQL_C_SLONG);
        EXPECT_EQ(expected, k);
        CString note;
        read->GetFieldValue(1, note, null);
        EXPECT_EQ(expected % 3 == 0 ? 1 : 0, null) << expected;
        ++expected;
        read->MoveNextNoEOF();
    }
    read->Close();
    EXPECT_EQ(count, expected);
}

TEST(DBFileSeriesMariaDB, OutsideTextTakesNoExecutionPathAsSQL)
{
    QOR_REQUIRE_MARIADB(connect);
    boost::intrusive_ptr<CQorDBConnection> direct(new CQorDBConnection());
    ASSERT_TRUE(direct->Open(0, nullptr, connect, 0).IsSuccess());
    CString table;
    table.Format(L"hostile_%d", static_cast<int>(getpid()));
    boost::intrusive_ptr<CQorDBWrite> create =
        direct->CreateDBWrite(L"CREATE TABLE " + table + L" (name VARCHAR(100))", CString(), 0);
    ASSERT_TRUE(create->Execute(nullptr, INT_MAX, 0).IsSuccess());
    create->Close();

    // Inlined, as the display form shows it, this text would end the
    // statement; bound, it is only a value.
    const CString hostile = L"x'); DROP TABLE " + table + L"; --";
    const CString insert = L"INSERT INTO " + table + L" VALUES (?)";
    // A direct write, a transactional write and a queued write replayed.
    boost::intrusive_ptr<CQorDBWrite> write =
        direct->CreateDBWrite(insert, {new CQorDBVariant(hostile)}, CString(), 0);
    EXPECT_NE(-1, write->GetDisplaySQLString().Find(hostile)) << "shown in place for logs";
    ASSERT_TRUE(write->Execute(nullptr, INT_MAX, 0).IsSuccess());
    write->Close();
    boost::intrusive_ptr<CSQLWriteDataArray> two(new CSQLWriteDataArray());
    two->Add(CSQLWriteData(insert, CQorDBVariantPtr(new CQorDBVariant(hostile))));
    two->Add(CSQLWriteData(insert, CQorDBVariantPtr(new CQorDBVariant(CStringA(hostile)))));
    write = direct->CreateDBWrite(two, CString(), 0);
    ASSERT_TRUE(write->Execute(nullptr, INT_MAX, 0).IsSuccess());
    write->Close();
    CString folder = NewFolder("hostile");
    boost::intrusive_ptr<CQorDBConnectionFile> connection = OpenFileConnection(folder, connect);
    ASSERT_TRUE(Queue(*connection, insert, {new CQorDBVariant(hostile)}).IsSuccess());
    CQorDBManager::GetInstance().GetDBFile(folder, L"series")->CloseFile(L"test");
    Replayer replayer(folder);
    int executed = 0, failed = 0;
    ASSERT_TRUE(replayer.Pass(executed, failed));
    EXPECT_EQ(1, executed);

    // A read with the text as its parameter finds the rows.
    boost::intrusive_ptr<CQorDBRead> read =
        direct->CreateDBRead(L"SELECT COUNT(*) FROM " + table + L" WHERE name = ?", CString(), 0);
    read->AddInputParam(hostile);
    ASSERT_TRUE(read->Execute(nullptr, INT_MAX, 0).IsSuccess()) << "the table is still there";
    CString count;
    read->GetFieldValue(0, count);
    read->Close();
    EXPECT_EQ(CString(L"4"), count);
}

TEST(DBFileSeriesMariaDB, UnitsSurviveAServerCrashAndAreAppliedOnce)
{
    qortest::PrivateMariaDB server;
    CString connect = server.ConnectString();
    if (connect.IsEmpty())
        GTEST_SKIP() << "MariaDB not available";
    boost::intrusive_ptr<CQorDBConnection> direct = OpenWithKeyTable(connect, L"crash");

    CString folder = NewFolder("crash");
    boost::intrusive_ptr<CQorDBConnectionFile> connection = OpenFileConnection(folder, connect);
    const int count = 40;
    for (int k = 0; k < count; ++k)
        ASSERT_TRUE(Queue(*connection, L"INSERT INTO crash VALUES (?)", {new CQorDBVariant(static_cast<long>(k))})
                        .IsSuccess());
    CQorDBManager::GetInstance().GetDBFile(folder, L"series")->CloseFile(L"test");

    int executed = 0, failed = 0;
    {
        Replayer first(folder);
        ASSERT_TRUE(first.Pass(executed, failed, 15));
        EXPECT_EQ(15, executed);
        server.Kill();
        EXPECT_FALSE(first.Pass(executed, failed)) << "the server is down";
        EXPECT_EQ(15, executed);
        EXPECT_EQ(0, failed);
        // The host goes away here: the next reader starts the file again.
    }
    ASSERT_TRUE(server.Restart());
    Replayer second(folder);
    bool done = false;
    ASSERT_TRUE(qortest::WaitFor([&] {
        done = second.Pass(executed, failed);
        return done && DataFiles(folder).empty();
    }));
    EXPECT_EQ(count, executed);
    EXPECT_EQ(0, failed);

    EXPECT_EQ((std::vector<CString>{L"40", L"40", L"0", L"39"}), KeyCounts(*direct, L"crash"));
}

TEST(DBFileSeriesMariaDB, KeysQueuedWhileTheServerIsKilledAndRestartedArriveOnce)
{
    qortest::PrivateMariaDB server;
    CString connect = server.ConnectString();
    if (connect.IsEmpty())
        GTEST_SKIP() << "MariaDB not available";
    boost::intrusive_ptr<CQorDBConnection> direct = OpenWithKeyTable(connect, L"live");

    // The writer keeps queuing while the reader follows the growing file and
    // the server dies and comes back under it.
    CString folder = NewFolder("live");
    boost::intrusive_ptr<CQorDBConnectionFile> connection = OpenFileConnection(folder, connect);
    const int count = 60;
    std::atomic<int> queued{0};
    std::atomic<bool> writerFailed{false};
    std::thread writer([&] {
        for (int k = 0; k < count; ++k) {
            if (Queue(*connection, L"INSERT INTO live VALUES (?)", {new CQorDBVariant(static_cast<long>(k))})
                    .IsFailed())
                writerFailed = true;
            ++queued;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        CQorDBManager::GetInstance().GetDBFile(folder, L"series")->CloseFile(L"test");
    });

    int executed = 0, failed = 0;
    bool killed = false, restarted = false;
    Replayer replayer(folder);
    bool finished = qortest::WaitFor([&] {
        // Ten units run before the crash, whatever the writer has queued.
        bool up = replayer.Pass(executed, failed, killed ? INT_MAX : 10);
        if (!killed && executed >= 10) {
            server.Kill();
            killed = true;
        } else if (killed && !restarted && !up) {
            restarted = server.Restart();
        }
        return queued.load() == count && executed + failed == count && DataFiles(folder).empty();
    });
    writer.join();
    ASSERT_TRUE(finished) << executed << " executed, " << failed << " failed";
    EXPECT_FALSE(writerFailed.load());
    EXPECT_TRUE(killed);
    EXPECT_TRUE(restarted);
    EXPECT_EQ(count, executed);
    EXPECT_EQ(0, failed);

    EXPECT_EQ((std::vector<CString>{L"60", L"60", L"0", L"59"}), KeyCounts(*direct, L"live"));
}

TEST(DBOpsPrivateMariaDB, ServerKilledDuringAQueryIsReportedAsDown)
{
    qortest::PrivateMariaDB server;
    CString connect = server.ConnectString();
    if (connect.IsEmpty())
        GTEST_SKIP() << "MariaDB not available";
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    ASSERT_TRUE(connection->Open(0, nullptr, connect, 0).IsSuccess());
    boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT SLEEP(20)", CString(), 60);
    std::thread killer([&] {
        // Whether the query has started or not, it cannot succeed.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        server.Kill();
    });
    CQorError result = read->Execute(nullptr, INT_MAX, 0);
    killer.join();
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(1, read->IsDatabaseDown());
    EXPECT_EQ(1, read->IsEndOfData());
    read->Close();
    boost::intrusive_ptr<CQorDBRead> verify = connection->CreateDBRead(GetSpecialSQLString(DB_SQL_SPECIAL_VERIFY_CONNECTION), CString(), 0);
    result = verify->Execute(nullptr, 0, 0);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(1, QorIsDatabaseDown(result));
    verify->Close();
}

TEST(DBFileSeries, AFullDiskIsReportedAndLeavesNoTornUnit)
{
    CString folder = NewFolder("full");
    boost::intrusive_ptr<CQorDBConnectionFile> connection = OpenFileConnection(folder, L"DSN=x");
    ASSERT_TRUE(Queue(*connection, L"FIRST").IsSuccess());

    // A file size limit plays the full disk: writes past it fail (EFBIG).
    struct rlimit saved{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 160;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
    CString big(L"INSERT ");
    for (int i = 0; i < 120; ++i)
        big += L"x";
    boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(big, CString(), 0);
    CQorError result = write->Execute(nullptr, INT_MAX, 0);
    write->Close();
    CQorError after = Queue(*connection, L"AFTER");
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(1, QorIsDatabaseDown(result));
    EXPECT_NE(-1, result.GetDisplayName().Find(L"cannot be written"));
    EXPECT_TRUE(after.IsSuccess()) << "small units go on";
    CQorDBManager::GetInstance().GetDBFile(folder, L"series")->CloseFile(L"test");

    // The reader walks every file to its end unit and never meets a torn unit.
    std::vector<CString> seen;
    for (const std::string& name : DataFiles(folder)) {
        boost::intrusive_ptr<CQorDBFile> reader(new CQorDBFile(0, folder, L"series"));
        ASSERT_TRUE(reader->OpenDBFile(L"test", CString((std::string(CStringA(folder).GetString()) + "/" + name).c_str()))
                        .IsSuccess());
        for (;;) {
            CDBRemoteWriteUnit unit;
            CQorError read = reader->ReadRemoteUnit(unit);
            if (read.IsFailed()) {
                EXPECT_TRUE(read == static_cast<LONG>(ERROR_HANDLE_EOF)) << name;
                break;
            }
            if (!unit.IsEOF())
                seen.push_back(unit.FormatDisplay());
        }
        reader->CloseDBFile(L"test");
    }
    EXPECT_EQ((std::vector<CString>{L"FIRST", L"AFTER"}), seen);
}

// A really full disk (a small tmpfs, where the machine lets us mount one):
// failed writes report it and leave no new empty files behind for the
// replay to take for crashed ones; once there is room, queuing goes on in
// the same file.
TEST(DBFileSeries, WritesOnAFullDiskLeaveNoEmptyFiles)
{
    const std::string mountPoint = CStringA(NewFolder("tmpfs")).GetString();
    fs::create_directories(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    const CString folder((mountPoint + "/queue").c_str());
    boost::intrusive_ptr<CQorDBConnectionFile> connection = OpenFileConnection(folder, L"DSN=x");
    ASSERT_TRUE(Queue(*connection, L"FIRST").IsSuccess());

    const std::string filler = mountPoint + "/filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, '\0');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())))
            out.flush();
    }
    // The data file's last page may still take a few units.
    int taken = 0;
    while (taken < 1000 && Queue(*connection, L"INSERT INTO t VALUES (1)").IsSuccess())
        ++taken;
    ASSERT_LT(taken, 1000);
    for (int i = 0; i < 50; ++i) {
        const CQorError failed = Queue(*connection, L"INSERT INTO t VALUES (1)");
        ASSERT_TRUE(failed.IsFailed()) << i;
        EXPECT_EQ(1, QorIsDatabaseDown(failed)) << CStringA(failed.GetDisplayName()).GetString();
    }
    EXPECT_EQ(1u, DataFiles(folder).size());

    fs::remove(filler);
    ASSERT_TRUE(Queue(*connection, L"AFTER").IsSuccess());
    CQorDBManager::GetInstance().GetDBFile(folder, L"series")->CloseFile(L"test");
    const std::vector<std::string> files = DataFiles(folder);
    ASSERT_EQ(1u, files.size());
    boost::intrusive_ptr<CQorDBFile> reader(new CQorDBFile(0, folder, L"series"));
    ASSERT_TRUE(reader->OpenDBFile(L"test", CString((mountPoint + "/queue/" + files[0]).c_str())).IsSuccess());
    std::vector<CString> seen;
    for (;;) {
        CDBRemoteWriteUnit unit;
        if (reader->ReadRemoteUnit(unit).IsFailed())
            break;
        if (!unit.IsEOF())
            seen.push_back(unit.FormatDisplay());
    }
    reader->CloseDBFile(L"test");
    ASSERT_EQ(static_cast<size_t>(taken) + 2, seen.size());
    EXPECT_EQ(CString(L"FIRST"), seen.front());
    EXPECT_EQ(CString(L"AFTER"), seen.back());
}
