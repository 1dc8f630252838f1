#include "centrestore.h"

#include <algorithm>

#include <sql.h>
#include <sqlext.h>

namespace {

std::string Diagnostic(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLCHAR state[8] = {0};
    SQLCHAR text[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof(text), &length)))
        return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(text);
    return "unknown database error";
}

bool IsNumericType(SQLSMALLINT type)
{
    switch (type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT:
        return true;
    default:
        return false;
    }
}

// Prepares, binds and executes; null on failure.
SQLHSTMT Run(SQLHDBC dbc, const std::string& sql, const std::vector<std::optional<std::string>>& params,
             std::vector<SQLLEN>& lengths, std::string& failure)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) {
        failure = Diagnostic(SQL_HANDLE_DBC, dbc);
        return SQL_NULL_HSTMT;
    }
    if (!SQL_SUCCEEDED(SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS))) {
        failure = Diagnostic(SQL_HANDLE_STMT, stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return SQL_NULL_HSTMT;
    }
    lengths.assign(params.size(), 0);
    for (size_t i = 0; i < params.size(); ++i) {
        const std::optional<std::string>& value = params[i];
        lengths[i] = value ? static_cast<SQLLEN>(value->size()) : SQL_NULL_DATA;
        SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                         value ? std::max<SQLULEN>(1, value->size()) : 1, 0,
                         value ? const_cast<char*>(value->data()) : nullptr, 0, &lengths[i]);
    }
    const SQLRETURN rc = SQLExecute(stmt);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        failure = Diagnostic(SQL_HANDLE_STMT, stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return SQL_NULL_HSTMT;
    }
    return stmt;
}

}  // namespace

CCentreStore::CCentreStore() = default;

CCentreStore::~CCentreStore()
{
    if (m_dbc != nullptr) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
    if (m_env != nullptr)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

bool CCentreStore::Connect(const std::string& connectionString, std::string& failure)
{
    std::lock_guard lock(m_lock);
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        failure = "no ODBC environment";
        return false;
    }
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.c_str())),
                                          SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        failure = Diagnostic(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return false;
    }
    m_env = env;
    m_dbc = dbc;
    std::vector<SQLLEN> lengths;
    std::string ignored;
    if (SQLHSTMT stmt = Run(m_dbc, "SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')", {}, lengths, ignored))
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return true;
}

bool CCentreStore::Query(const std::string& sql, const std::vector<std::optional<std::string>>& params,
                         CStoreResult& result, std::string& failure)
{
    std::lock_guard lock(m_lock);
    result = CStoreResult();
    if (m_dbc == nullptr) {
        failure = "no database";
        return false;
    }
    std::vector<SQLLEN> lengths;
    SQLHSTMT stmt = Run(m_dbc, sql, params, lengths, failure);
    if (stmt == SQL_NULL_HSTMT)
        return false;
    SQLSMALLINT count = 0;
    SQLNumResultCols(stmt, &count);
    for (SQLSMALLINT c = 1; c <= count; ++c) {
        SQLCHAR name[256] = {0};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(stmt, static_cast<SQLUSMALLINT>(c), name, sizeof(name), &nameLength, &type, &size, &digits,
                       &nullable);
        result.columns.push_back({reinterpret_cast<char*>(name), IsNumericType(type)});
    }
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        std::vector<std::optional<std::string>> row;
        for (SQLSMALLINT c = 1; c <= count; ++c) {
            std::string value;
            char chunk[4096];
            SQLLEN got = 0;
            bool isNull = false;
            for (;;) {
                const SQLRETURN rc = SQLGetData(stmt, static_cast<SQLUSMALLINT>(c), SQL_C_CHAR, chunk, sizeof(chunk), &got);
                if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(rc))
                    break;
                if (got == SQL_NULL_DATA) {
                    isNull = true;
                    break;
                }
                const size_t n = (got == SQL_NO_TOTAL || got >= static_cast<SQLLEN>(sizeof(chunk))) ? sizeof(chunk) - 1
                                                                                                   : static_cast<size_t>(got);
                value.append(chunk, n);
                if (rc == SQL_SUCCESS)
                    break;
            }
            row.push_back(isNull ? std::nullopt : std::optional<std::string>(value));
        }
        result.rows.push_back(std::move(row));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return true;
}

long CCentreStore::Execute(const std::string& sql, const std::vector<std::optional<std::string>>& params,
                           std::string& failure)
{
    std::lock_guard lock(m_lock);
    if (m_dbc == nullptr) {
        failure = "no database";
        return -1;
    }
    std::vector<SQLLEN> lengths;
    SQLHSTMT stmt = Run(m_dbc, sql, params, lengths, failure);
    if (stmt == SQL_NULL_HSTMT)
        return -1;
    SQLLEN rows = 0;
    SQLRowCount(stmt, &rows);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return static_cast<long>(rows);
}

std::vector<CStoreColumn> CCentreStore::Columns(const std::string& table)
{
    {
        std::lock_guard lock(m_lock);
        auto it = m_columns.find(table);
        if (it != m_columns.end())
            return it->second;
    }
    CStoreResult result;
    std::string failure;
    // The table name is one of the double's own resource tables, never
    // outside text.
    if (!Query("SELECT * FROM " + table + " WHERE 1 = 0", {}, result, failure))
        return {};
    std::lock_guard lock(m_lock);
    m_columns[table] = result.columns;
    return result.columns;
}
