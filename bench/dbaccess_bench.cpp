// Rows per second through the database layer, side by side with raw ODBC,
// against one private MariaDB server that this program starts (as the tests
// do: own data folder, socket and port) and kills at exit. Writes: CQorDBWrite
// synchronous, asynchronous, and queued to a file then replayed, against a
// raw prepared-insert loop and LOAD DATA LOCAL INFILE of the same rows; the
// asynchronous writes against as many raw connections inserting at once as
// the layer used; all rows in one transaction through the layer (a statement
// list) against the raw loop in one transaction, so that the layer and not
// the disk's flush per commit is measured. Reads: CQorDBRead against raw
// bound columns. The ratios are printed at the end of the run (rows per
// second), and as "ratio <pair> <value>" lines; queuing to the file alone is a
// cost (a file write is not a database commit). Without mariadbd the
// benchmarks skip with the reason.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dbaccess/core/dbspecial.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "platform/odbc/odbcsql.h"
#include "dbaccess/ops/dbfile.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "testsupport/mariadbserver.h"
#include "platform/textconv.h"
#include "ratios.h"

namespace {
constexpr int kRows = 2000;

// The server of the run, started on first use.
class BenchDatabase
{
public:
    static BenchDatabase& Get()
    {
        static BenchDatabase database;
        return database;
    }

    // Empty with the reason in Failure() when there is no server.
    CString ConnectString()
    {
        if (!m_tried) {
            m_tried = true;
            Start();
        }
        return m_server.IsRunning() ? m_server.ConnectString() : CString();
    }
    const std::string& Failure() const { return m_failure; }
    const std::string& Folder() const { return m_folder; }

    // Rows per second of one benchmark, for the ratios.
    void Record(const std::string& name, double rows, double seconds)
    {
        auto& entry = m_rates[name];
        entry.first += rows;
        entry.second += seconds;
        PublishPairs();
    }

    // The physical connections the asynchronous writes used at most.
    int m_asyncConnections = 0;

    ~BenchDatabase()
    {
        PrintRatios();
        m_server.Kill();
        if (!m_folder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_folder, ec);
        }
    }

private:
    void Start()
    {
        if (!qortest::MariaDBServer::Installed(m_failure))
            return;
        m_folder = qortest::MakePrivateTempFolder("qor-dbaccess-bench-");
        if (m_folder.empty()) {
            m_failure = "no private temporary folder";
            return;
        }
        qortest::UsePrivateODBCConfiguration(m_folder);
        std::string data = m_folder + "/mariadb";
        mkdir(data.c_str(), 0700);
        m_server.Start(data, m_failure);
    }

    double Rate(const std::string& name) const
    {
        auto it = m_rates.find(name);
        return it == m_rates.end() || it->second.second <= 0 ? 0.0 : it->second.first / it->second.second;
    }

    void PrintRatios() const
    {
        if (m_rates.empty())
            return;
        std::printf("\nDatabase layer, rows per second against the same MariaDB:\n");
        for (const auto& [name, entry] : m_rates)
            std::printf("  %-34s %12.0f rows/s\n", name.c_str(), Rate(name));
        for (const Pair& pair : kPairs) {
            double a = Rate(pair.ours), b = Rate(pair.anchor);
            if (a > 0 && b > 0)
                std::printf("  ratio %-32s / %-34s = %6.3f\n", pair.ours, pair.anchor, a / b);
        }
        if (m_asyncConnections > 0)
            std::printf("  asynchronous writes used %d connections\n", m_asyncConnections);
    }

    struct Pair {
        const char* name;
        const char* ours;
        const char* anchor;
    };
    static constexpr Pair kPairs[] = {
        {"db-write", "CQorDBWrite sync", "raw prepared insert"},
        {"db-write-async", "CQorDBWrite async", "raw prepared insert, concurrent"},
        {"db-write-transaction", "CQorDBWrite one transaction", "raw prepared insert, one transaction"},
        {"db-write-queued", "CQorDBWrite queued+replayed", "raw prepared insert"},
        {"db-write-load-data", "CQorDBWrite sync", "LOAD DATA LOCAL INFILE"},
        {"db-read", "CQorDBRead", "raw bound columns"},
    };

    void PublishPairs() const
    {
        for (const Pair& pair : kPairs) {
            double a = Rate(pair.ours), b = Rate(pair.anchor);
            if (a > 0 && b > 0)
                qorbench::PublishRatio(pair.name, a / b);
        }
        const double queuing = Rate("CQorDBWriteFile queuing only");
        if (queuing > 0)
            qorbench::PublishCost("db-queue-to-file", 1e6 / queuing, "us/row");
    }

    qortest::MariaDBServer m_server;
    bool m_tried = false;
    std::string m_failure;
    std::string m_folder;
    std::map<std::string, std::pair<double, double>> m_rates;
};

// Times the body of one iteration for the ratios.
class RowTimer
{
public:
    RowTimer(const char* name, int rows) : m_name(name), m_rows(rows), m_start(std::chrono::steady_clock::now()) {}
    ~RowTimer()
    {
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
        BenchDatabase::Get().Record(m_name, m_rows, elapsed.count());
    }
    void SetRows(int rows) { m_rows = rows; }

private:
    const char* m_name;
    int m_rows;
    std::chrono::steady_clock::time_point m_start;
};

boost::intrusive_ptr<CQorDBConnection> Open(benchmark::State& state)
{
    CString connect = BenchDatabase::Get().ConnectString();
    if (connect.IsEmpty()) {
        state.SkipWithError(("no MariaDB server: " + BenchDatabase::Get().Failure()).c_str());
        return nullptr;
    }
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    if (connection->Open(0, nullptr, connect, 0).IsFailed()) {
        state.SkipWithError("cannot open the connection");
        return nullptr;
    }
    return connection;
}

bool Exec(CQorDBConnection& connection, const CString& sql)
{
    boost::intrusive_ptr<CQorDBWrite> write = connection.CreateDBWrite(sql, CString(), 0);
    bool ok = write->Execute(nullptr, INT_MAX, 0).IsSuccess();
    write->Close();
    return ok;
}

void Reset(CQorDBConnection& connection)
{
    Exec(connection, L"CREATE TABLE IF NOT EXISTS bench_rows (k INT PRIMARY KEY, v VARCHAR(40))");
    Exec(connection, L"TRUNCATE TABLE bench_rows");
}

int CountRows(CQorDBConnection& connection)
{
    boost::intrusive_ptr<CQorDBRead> read = connection.CreateDBRead(L"SELECT COUNT(*) FROM bench_rows", CString(), 0);
    LONG count = -1;
    int null = 0;
    if (read->Execute(nullptr, INT_MAX, 0).IsSuccess())
        read->GetFieldValueT(0, count, null, SQL_C_SLONG);
    read->Close();
    return static_cast<int>(count);
}

std::vector<CQorDBVariantPtr> RowParams(int k)
{
    return {new CQorDBVariant(static_cast<long>(k)), new CQorDBVariant(CString(L"value"))};
}

// A raw ODBC connection on the same server.
class RawConnection
{
public:
    explicit RawConnection(const CString& extra = CString())
    {
        try {
            m_open = m_db.OpenEx(BenchDatabase::Get().ConnectString() + extra, CDatabase::noOdbcDialog) != 0;
        } catch (CException* e) {
            e->Delete();
        }
    }
    bool IsOpen() const { return m_open; }
    CDatabase& Database() { return m_db; }

private:
    CDatabase m_db;
    bool m_open = false;
};

// Rows [first, end) through one prepared insert on a raw connection; with
// `transaction` all of them in one transaction.
void RawInsertRows(RawConnection& raw, int first, int end, bool transaction)
{
    SQLHDBC dbc = raw.Database().m_hdbc;
    if (transaction)
        SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    std::u16string sql = QorToSQLWide(L"INSERT INTO bench_rows VALUES (?, ?)");
    SQLPrepareW(stmt, reinterpret_cast<SQLWCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
    SQLINTEGER k = 0;
    char value[] = "value";
    SQLLEN length = SQL_NTS;
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &k, 0, nullptr);
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, value, 0, &length);
    for (k = first; k < end; ++k)
        SQLExecute(stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (transaction) {
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
        SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    }
}

void BM_RawPreparedInsert(benchmark::State& state)
{
    boost::intrusive_ptr<CQorDBConnection> connection = Open(state);
    if (!connection)
        return;
    RawConnection raw;
    for (auto _ : state) {
        state.PauseTiming();
        Reset(*connection);
        state.ResumeTiming();
        RowTimer timer("raw prepared insert", kRows);
        RawInsertRows(raw, 0, kRows, false);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawPreparedInsertOneTransaction(benchmark::State& state)
{
    boost::intrusive_ptr<CQorDBConnection> connection = Open(state);
    if (!connection)
        return;
    RawConnection raw;
    for (auto _ : state) {
        state.PauseTiming();
        Reset(*connection);
        state.ResumeTiming();
        RowTimer timer("raw prepared insert, one transaction", kRows);
        RawInsertRows(raw, 0, kRows, true);
    }
    if (CountRows(*connection) != kRows)
        state.SkipWithError("the transaction did not insert every row");
    state.SetItemsProcessed(state.iterations() * kRows);
}

// As many raw connections as the asynchronous writes used, inserting their
// shares of the rows at the same time.
void BM_RawPreparedInsertConcurrent(benchmark::State& state)
{
    boost::intrusive_ptr<CQorDBConnection> connection = Open(state);
    if (!connection)
        return;
    const int count = std::max(1, BenchDatabase::Get().m_asyncConnections);
    std::vector<std::unique_ptr<RawConnection>> raws;
    for (int i = 0; i < count; ++i)
        raws.push_back(std::make_unique<RawConnection>());
    for (auto _ : state) {
        state.PauseTiming();
        Reset(*connection);
        state.ResumeTiming();
        RowTimer timer("raw prepared insert, concurrent", kRows);
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&raws, i, count] {
                RawInsertRows(*raws[static_cast<std::size_t>(i)], kRows * i / count, kRows * (i + 1) / count, false);
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    if (CountRows(*connection) != kRows)
        state.SkipWithError("the connections did not insert every row");
    state.counters["connections"] = count;
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawLoadDataInfile(benchmark::State& state)
{
    boost::intrusive_ptr<CQorDBConnection> connection = Open(state);
    if (!connection)
        return;
    std::string path = BenchDatabase::Get().Folder() + "/rows.txt";
    {
        std::ofstream out(path);
        for (int k = 0; k < kRows; ++k)
            out << k << "\tvalue\n";
    }
    // The driver refuses local files unless the connection allows them.
    RawConnection raw;
    CString sql;
    sql.Format(L"LOAD DATA LOCAL INFILE '%S' INTO TABLE bench_rows", path.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        Reset(*connection);
        state.ResumeTiming();
        RowTimer timer("LOAD DATA LOCAL INFILE", kRows);
        CQorError result = CDatabaseExecuteSQL(raw.Database(), sql);
        if (result.IsFailed()) {
            timer.SetRows(0);
            state.SkipWithError(CStringA(result.GetDisplayName()).GetString());
            break;
        }
    }
    if (CountRows(*connection) != kRows)
        state.SkipWithError("LOAD DATA LOCAL INFILE did not load every row");
    state.SetItemsProcessed(state.iterations() * kRows);
}

// All rows as one statement list, which the layer runs in one transaction.
void BM_DBWriteOneTransaction(benchmark::State& state)
{
    boost::intrusive_ptr<CQorDBConnection> connection = Open(state);
    if (!connection)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        Reset(*connection);
        state.ResumeTiming();
        RowTimer timer("CQorDBWrite one transaction", kRows);
        boost::intrusive_ptr<CSQLWriteDataArray> statements(new CSQLWriteDataArray());
        for (int k = 0; k < kRows; ++k)
            statements->Add(CSQLWriteData(L"INSERT INTO bench_rows VALUES (?, ?)", RowParams(k)));
        boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(statements, CString(), 0);
        if (write->Execute(nullptr, INT_MAX, 0).IsFailed()) {
            timer.SetRows(0);
            state.SkipWithError("the transaction failed");
        }
        write->Close();
    }
    if (CountRows(*connection) != kRows)
        state.SkipWithError("the transaction did not insert every row");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_DBWriteSync(benchmark::State& state)
{
    boost::intrusive_ptr<CQorDBConnection> connection = Open(state);
    if (!connection)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        Reset(*connection);
        state.ResumeTiming();
        RowTimer timer("CQorDBWrite sync", kRows);
        for (int k = 0; k < kRows; ++k) {
            boost::intrusive_ptr<CQorDBWrite> write =
                connection->CreateDBWrite(L"INSERT INTO bench_rows VALUES (?, ?)", RowParams(k), CString(), 0);
            write->Execute(nullptr, INT_MAX, 0);
            write->Close();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Counts the write notices on its processor.
class CountingTarget : public CCommandTarget
{
public:
    std::atomic<int> m_count{0};

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        if (command->GetCommandID() != MMID_DB_WRITENOTIFY)
            return FALSE;
        ++m_count;
        return TRUE;
    }
};

void BM_DBWriteAsync(benchmark::State& state)
{
    boost::intrusive_ptr<CQorDBConnection> connection = Open(state);
    if (!connection)
        return;
    CQorDBManager& manager = CQorDBManager::GetInstance();
    if (!manager.IsUp())
        manager.StartProcessor(10000);
    boost::intrusive_ptr<CCommandProcessor> processor(new CCommandProcessor(1, L"bench"));
    processor->StartProcessor(10000);
    boost::intrusive_ptr<CountingTarget> target(new CountingTarget());
    target->SetCommandProcessor(processor);
    for (auto _ : state) {
        state.PauseTiming();
        Reset(*connection);
        target->m_count = 0;
        state.ResumeTiming();
        RowTimer timer("CQorDBWrite async", kRows);
        std::vector<boost::intrusive_ptr<CQorDBWrite>> writes;
        writes.reserve(kRows);
        for (int k = 0; k < kRows; ++k) {
            boost::intrusive_ptr<CQorDBWrite> write =
                connection->CreateDBWrite(L"INSERT INTO bench_rows VALUES (?, ?)", RowParams(k), CString(), 0);
            write->Execute(target, INT_MAX, 0);
            writes.push_back(write);
        }
        while (target->m_count.load() < kRows)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (auto& write : writes)
            write->Close();
    }
    // The connections the layer opened for the writes, for the raw anchor.
    boost::intrusive_ptr<CQorDBInstancePool> pool = manager.GetDBInstancePool(QorMakeDBPoolKey(BenchDatabase::Get().ConnectString(), 0));
    if (pool)
        BenchDatabase::Get().m_asyncConnections = std::max(BenchDatabase::Get().m_asyncConnections, pool->GetInstanceCount());
    state.SetItemsProcessed(state.iterations() * kRows);
    target->SetCommandProcessor(nullptr);
    processor->StopProcessor(10000);
}

// Replays a queued series as a reader does: every unit of every data file
// executed in order through the layer, its flags set, the control advanced.
int Replay(const CString& folder, CQorDBConnection& connection)
{
    int rows = 0;
    boost::intrusive_ptr<CQorDBFile> file(new CQorDBFile(0, folder, L"bench"));
    while (file->OpenDBFile(L"bench", CString()).IsSuccess()) {
        CDBRemoteWriteUnit unit;
        while (file->ReadRemoteUnit(unit).IsSuccess() && !unit.IsEOF()) {
            boost::intrusive_ptr<CSQLWriteDataArray> statements(new CSQLWriteDataArray());
            statements->Copy(unit.GetSQLToExecute());
            boost::intrusive_ptr<CQorDBWrite> write = connection.CreateDBWrite(statements, CString(), 0);
            bool ok = write->Execute(nullptr, INT_MAX, 0).IsSuccess();
            write->Close();
            file->SetUnitFlags(ok ? DBREMOTE_STATUS_SUCCEEDED : DBREMOTE_STATUS_FAILED);
            rows += ok ? 1 : 0;
        }
        file->WriteControlIndex();
        CString done = file->GetCurrentFilePath();
        file->CloseDBFile(L"bench");
        std::remove(CStringA(done).GetString());
    }
    return rows;
}

void BM_DBWriteQueuedReplayed(benchmark::State& state)
{
    boost::intrusive_ptr<CQorDBConnection> connection = Open(state);
    if (!connection)
        return;
    CString folder((BenchDatabase::Get().Folder() + "/queued").c_str());
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Reset(*connection);
        CString series;
        series.Format(L"%s%d", folder.GetString(), ++iteration);
        boost::intrusive_ptr<CQorDBConnectionFile> queued(new CQorDBConnectionFile());
        queued->Open(nullptr, series, L"bench", BenchDatabase::Get().ConnectString(), 0, 0);
        state.ResumeTiming();
        RowTimer timer("CQorDBWrite queued+replayed", kRows);
        {
            RowTimer queuing("CQorDBWriteFile queuing only", kRows);
            for (int k = 0; k < kRows; ++k) {
                boost::intrusive_ptr<CQorDBWrite> write =
                    queued->CreateDBWrite(L"INSERT INTO bench_rows VALUES (?, ?)", RowParams(k), CString(), 0);
                write->Execute(nullptr, INT_MAX, 0);
                write->Close();
            }
            CQorDBManager::GetInstance().GetDBFile(series, L"bench")->CloseFile(L"bench");
        }
        // The reader syncs each unit's flags to disk before the next unit,
        // so that a unit is never applied twice after a crash.
        int replayed = Replay(series, *connection);
        if (replayed != kRows) {
            timer.SetRows(0);
            state.SkipWithError("not every queued row was replayed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawBoundRead(benchmark::State& state)
{
    boost::intrusive_ptr<CQorDBConnection> connection = Open(state);
    if (!connection)
        return;
    RawConnection raw;
    for (auto _ : state) {
        RowTimer timer("raw bound columns", 0);
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, raw.Database().m_hdbc, &stmt);
        std::u16string sql = QorToSQLWide(L"SELECT k, v FROM bench_rows");
        SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
        SQLINTEGER k = 0;
        SQLWCHAR v[41];
        SQLLEN kLength = 0, vLength = 0;
        SQLBindCol(stmt, 1, SQL_C_SLONG, &k, 0, &kLength);
        SQLBindCol(stmt, 2, SQL_C_WCHAR, v, sizeof(v), &vLength);
        int rows = 0;
        while (SQL_SUCCEEDED(SQLFetch(stmt)))
            ++rows;
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        timer.SetRows(rows);
        state.SetItemsProcessed(state.items_processed() + rows);
    }
}

void BM_DBRead(benchmark::State& state)
{
    boost::intrusive_ptr<CQorDBConnection> connection = Open(state);
    if (!connection)
        return;
    for (auto _ : state) {
        RowTimer timer("CQorDBRead", 0);
        boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT k, v FROM bench_rows", CString(), 0);
        read->Execute(nullptr, INT_MAX, 0);
        int rows = 0;
        while (!read->IsEndOfData()) {
            CString v;
            int null = 0;
            LONG k = 0;
            read->GetFieldValueT(0, k, null, SQL_C_SLONG);
            read->GetFieldValue(1, v, null);
            read->MoveNextNoEOF();
            ++rows;
        }
        read->Close();
        timer.SetRows(rows);
        state.SetItemsProcessed(state.items_processed() + rows);
    }
}
}  // namespace

// The reads run last, on the rows the last write left.
BENCHMARK(BM_RawPreparedInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RawLoadDataInfile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DBWriteSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DBWriteAsync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RawPreparedInsertConcurrent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RawPreparedInsertOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DBWriteOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DBWriteQueuedReplayed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RawBoundRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_DBRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
