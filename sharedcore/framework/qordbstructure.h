#pragma once
// CQorDBStructure: the database form of an entity, and the SQL made from it.
// Tables are keyed by their lower-cased name; each holds its (column, SQL
// value text) entries in the order added, its key columns and an order that
// places it among the others in a select.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "sharedcore/framework/zunenums.h"

class CQorDBStructure
{
public:
    using Entry = std::pair<std::wstring, std::wstring>;  // column, SQL value text
    // (table key, (key column, value text))
    using KeyTriple = std::pair<std::string, std::pair<std::wstring, std::wstring>>;

    struct Table
    {
        std::vector<Entry> entries;
        std::vector<std::wstring> keys;
        int order = 0;
    };

    // The key of a table name: lower-cased by the current locale's rules.
    static std::string To_key(const std::string& name);
    static std::string To_key(const std::wstring& name);

    // Adds a column with a value: a number as its decimal text, a text as an
    // N'...' literal.
    void AddValue(const std::string& table, const std::wstring& column, int value);
    void AddValue(const std::string& table, const std::wstring& column, std::int64_t value);
    void AddValue(const std::string& table, const std::wstring& column, const CString& value);
    // Adds a column whose SQL text is given as it is (a literal, a function).
    void AddSqlValue(const std::string& table, const std::wstring& column, const std::wstring& sql);

    void SetTableIndex(const std::string& table, const std::wstring& keyColumn, int order);
    void SetTableIndex(const std::string& table, const std::vector<std::wstring>& keyColumns, int order);
    void SetTableIndex(const std::wstring& table, const std::wstring& keyColumn, int order);
    void SetTableIndex(const std::wstring& table, const std::vector<std::wstring>& keyColumns, int order);

    // Per table (made when missing) the other's entries and key columns go
    // after the existing ones; a table new here takes the other's order.
    void Append(CQorDBStructure&& other);
    // Removes every entry the other's same table holds with the same column
    // and value; tables left without entries go.
    CQorDBStructure& operator-=(const CQorDBStructure& other);

    std::vector<KeyTriple> GetIDs() const;
    std::vector<std::wstring> getInsert() const;
    std::vector<std::wstring> getUpdate(const std::vector<KeyTriple>& keys) const;
    std::vector<std::wstring> getDelete() const;
    // A select over the tables in their order, each further table joined on
    // the key columns (by position): FULL OUTER JOIN, or for MariaDB a LEFT
    // JOIN from the first table. Empty without tables.
    std::wstring select(ENUM_DB_TYPES type) const;

    std::vector<Entry> GetTableStructure(const std::string& tableKey) const;
    const std::map<std::string, Table>& GetTables() const { return m_tables; }
    bool IsEmpty() const { return m_tables.empty(); }

private:
    Table& At(const std::string& table) { return m_tables[To_key(table)]; }

    std::map<std::string, Table> m_tables;
};

std::wstring DBS_NameOfNameValue(const std::wstring& name);
std::wstring DBS_NameOfNameValue(const std::string& name);
std::wstring DBS_ValueOfNameValue(const CString& value);

// 1 on success; otherwise logs "Error '<error>', SQL: '<sql>'" as an error
// under the source and answers 0.
int CheckDBResult(const CString& source, const CQorError& error, const CString& sql);
