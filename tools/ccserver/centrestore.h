#pragma once
// The double's way into the centre database: one ODBC connection (unixODBC),
// used by one thread at a time. Statements take every value as a bound
// parameter; table and column names come only from the schema itself.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct CStoreColumn {
    std::string name;
    bool numeric = false;
};

struct CStoreResult {
    std::vector<CStoreColumn> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
};

class CCentreStore
{
public:
    CCentreStore();
    ~CCentreStore();
    CCentreStore(const CCentreStore&) = delete;
    CCentreStore& operator=(const CCentreStore&) = delete;

    // The connection string is never logged.
    bool Connect(const std::string& connectionString, std::string& failure);
    bool IsConnected() const { return m_dbc != nullptr; }

    // Runs the statement with the parameters bound as text; false with the
    // driver's message on failure.
    bool Query(const std::string& sql, const std::vector<std::optional<std::string>>& params, CStoreResult& result,
               std::string& failure);
    // The affected rows, or -1.
    long Execute(const std::string& sql, const std::vector<std::optional<std::string>>& params, std::string& failure);
    // The table's columns as the database names them (empty: no such table).
    std::vector<CStoreColumn> Columns(const std::string& table);

private:
    void* m_env = nullptr;
    void* m_dbc = nullptr;
    std::mutex m_lock;
    std::map<std::string, std::vector<CStoreColumn>> m_columns;
};
