// 100,000 call-code-like rows read into entities with the serializer's DBTo,
// against a raw ODBC read of the same rows into bound columns, on a private
// MariaDB server that this benchmark starts.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "platform/odbc/odbcsql.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "testsupport/mariadbserver.h"
#include "ratios.h"
#include "sharedcore/entities/qorserializator.h"

namespace {

constexpr int kRows = 100000;
constexpr const char* kPair = "entity_dbto_rows_vs_raw_bound_read";

struct BenchCallCode
{
    int id = -1;
    CString name;
    int parent = -1;
    bool deleted = false;
    int project = -1;
};

class BenchCallCodeSerializator : public CQorSerializatorObj<BenchCallCode>
{
public:
    BenchCallCodeSerializator()
    {
        using C = BenchCallCode;
        Register(std::make_shared<CQorSerializatorMember<int, C>>(0, "ID", L"bench_codes", L"CodeID", &C::id));
        Register(std::make_shared<CQorSerializatorMember<CString, C>>(0, "Name", L"bench_codes", L"Name", &C::name));
        Register(std::make_shared<CQorSerializatorMember<int, C>>(0, "Parent", L"bench_codes", L"ParentID", &C::parent));
        Register(std::make_shared<CQorSerializatorMember<bool, C>>(0, "IsDeleted", L"bench_codes", L"IsDeleted",
                                                                   &C::deleted));
        Register(std::make_shared<CQorSerializatorMember<int, C>>(0, "Project", L"bench_codes", L"ProjectID",
                                                                  &C::project));
    }
};

// One server for the whole run, filled once.
class CodesDatabase
{
public:
    static CodesDatabase& Get()
    {
        static CodesDatabase db;
        return db;
    }
    const CString& ConnectString() const { return m_connect; }
    const std::string& Failure() const { return m_failure; }

    ~CodesDatabase()
    {
        m_server.Kill();
        if (!m_folder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_folder, ec);
        }
    }

private:
    CodesDatabase()
    {
        if (!qortest::MariaDBServer::Installed(m_failure))
            return;
        m_folder = qortest::MakePrivateTempFolder("qor-entity-bench-");
        if (m_folder.empty()) {
            m_failure = "no private temporary folder";
            return;
        }
        // Another benchmark of this program may have set the ODBC
        // configuration already; it names the same drivers.
        if (std::getenv("ODBCSYSINI") == nullptr)
            qortest::UsePrivateODBCConfiguration(m_folder);
        const std::string data = m_folder + "/mariadb";
        mkdir(data.c_str(), 0700);
        if (!m_server.Start(data, m_failure))
            return;
        const CString connect = m_server.ConnectString();
        boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
        if (db->Open(0, nullptr, connect, 0).IsFailed()) {
            m_failure = "cannot open the connection";
            return;
        }
        const std::vector<std::wstring> fill = {
            L"CREATE TABLE bench_codes (CodeID INT PRIMARY KEY, Name NVARCHAR(60), ParentID INT, IsDeleted TINYINT, "
            L"ProjectID INT)",
            L"INSERT INTO bench_codes SELECT seq, CONCAT('Call code ', seq), seq DIV 10, seq % 2, seq % 7 "
            L"FROM seq_1_to_100000"};
        boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(fill, CString(), 0);
        const bool filled = write && write->Execute(nullptr, INT_MAX, 0).IsSuccess();
        if (write)
            write->Close();
        db->Close();
        if (!filled) {
            m_failure = "cannot fill the table";
            return;
        }
        m_connect = connect;
    }

    qortest::MariaDBServer m_server;
    std::string m_folder;
    std::string m_failure;
    CString m_connect;
};

const BenchCallCodeSerializator g_codes;

void RecordSeconds(benchmark::State& state, std::chrono::steady_clock::time_point start, bool ours)
{
    if (state.error_occurred() || state.iterations() == 0)
        return;
    qorbench::RecordSide(kPair, ours,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                             static_cast<double>(state.iterations()));
}

void BM_EntityDBTo_CallCodes100000(benchmark::State& state)
{
    const CString connect = CodesDatabase::Get().ConnectString();
    if (connect.IsEmpty()) {
        state.SkipWithError(("no MariaDB server: " + CodesDatabase::Get().Failure()).c_str());
        return;
    }
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    if (db->Open(0, nullptr, connect, 0).IsFailed()) {
        state.SkipWithError("cannot open the connection");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        boost::intrusive_ptr<CQorDBRead> read =
            db->CreateDBRead(L"SELECT CodeID, Name, ParentID, IsDeleted, ProjectID FROM bench_codes", CString(), 0);
        std::vector<BenchCallCode> codes;
        codes.reserve(kRows);
        CQorError e = read->Execute(nullptr, INT_MAX, 0);
        while (e.IsSuccess() && !read->IsEndOfData()) {
            codes.emplace_back();
            e = g_codes.DBTo(&codes.back(), read.get());
            if (e.IsSuccess())
                e = read->MoveNextNoEOF();
        }
        read->Close();
        if (e.IsFailed() || codes.size() != static_cast<std::size_t>(kRows)) {
            state.SkipWithError("the read failed");
            break;
        }
        benchmark::DoNotOptimize(codes.data());
    }
    RecordSeconds(state, start, true);
    state.SetItemsProcessed(state.iterations() * kRows);
    db->Close();
}

void BM_EntityDBTo_CallCodes100000_RawBound(benchmark::State& state)
{
    const CString connect = CodesDatabase::Get().ConnectString();
    if (connect.IsEmpty()) {
        state.SkipWithError(("no MariaDB server: " + CodesDatabase::Get().Failure()).c_str());
        return;
    }
    CDatabase raw;
    if (!raw.OpenEx(connect, CDatabase::noOdbcDialog)) {
        state.SkipWithError("cannot open the raw connection");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, raw.m_hdbc, &stmt);
        std::u16string sql = QorToSQLWide(L"SELECT CodeID, Name, ParentID, IsDeleted, ProjectID FROM bench_codes");
        SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
        SQLINTEGER id = 0, parent = 0, deleted = 0, project = 0;
        SQLWCHAR name[61];
        SQLLEN lengths[5] = {};
        SQLBindCol(stmt, 1, SQL_C_SLONG, &id, 0, &lengths[0]);
        SQLBindCol(stmt, 2, SQL_C_WCHAR, name, sizeof(name), &lengths[1]);
        SQLBindCol(stmt, 3, SQL_C_SLONG, &parent, 0, &lengths[2]);
        SQLBindCol(stmt, 4, SQL_C_SLONG, &deleted, 0, &lengths[3]);
        SQLBindCol(stmt, 5, SQL_C_SLONG, &project, 0, &lengths[4]);
        int rows = 0;
        while (SQL_SUCCEEDED(SQLFetch(stmt)))
            ++rows;
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        if (rows != kRows) {
            state.SkipWithError("the raw read failed");
            break;
        }
    }
    RecordSeconds(state, start, false);
    state.SetItemsProcessed(state.iterations() * kRows);
    raw.Close();
}

}  // namespace

BENCHMARK(BM_EntityDBTo_CallCodes100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EntityDBTo_CallCodes100000_RawBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
