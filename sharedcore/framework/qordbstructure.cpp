#include "sharedcore/framework/qordbstructure.h"

#include <algorithm>
#include <cwctype>
#include <locale>

#include "baselib/runtime/basiclogline.h"
#include "baselib/sysinfo/stringhelpers.h"
#include "baselib/sysinfo/utils.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

std::wstring Widen(const std::string& text)
{
    return qor::StringToWString(text, 0);
}

std::wstring Join(const std::vector<std::wstring>& parts, const wchar_t* separator)
{
    std::wstring text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

}  // namespace

std::string CQorDBStructure::To_key(const std::string& name)
{
    return To_key(Widen(name));
}

std::string CQorDBStructure::To_key(const std::wstring& name)
{
    std::wstring lower(name);
    for (auto& c : lower)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return qor::WStringToString(lower, 0);
}

void CQorDBStructure::AddValue(const std::string& table, const std::wstring& column, int value)
{
    AddSqlValue(table, column, std::to_wstring(value));
}

void CQorDBStructure::AddValue(const std::string& table, const std::wstring& column, std::int64_t value)
{
    AddSqlValue(table, column, std::to_wstring(value));
}

void CQorDBStructure::AddValue(const std::string& table, const std::wstring& column, const CString& value)
{
    AddSqlValue(table, column, DBS_ValueOfNameValue(value));
}

void CQorDBStructure::AddSqlValue(const std::string& table, const std::wstring& column, const std::wstring& sql)
{
    At(table).entries.emplace_back(column, sql);
}

void CQorDBStructure::SetTableIndex(const std::string& table, const std::wstring& keyColumn, int order)
{
    SetTableIndex(table, std::vector<std::wstring>{keyColumn}, order);
}

void CQorDBStructure::SetTableIndex(const std::string& table, const std::vector<std::wstring>& keyColumns, int order)
{
    Table& t = At(table);
    t.keys = keyColumns;
    t.order = order;
}

void CQorDBStructure::SetTableIndex(const std::wstring& table, const std::wstring& keyColumn, int order)
{
    SetTableIndex(qor::WStringToString(table, 0), keyColumn, order);
}

void CQorDBStructure::SetTableIndex(const std::wstring& table, const std::vector<std::wstring>& keyColumns, int order)
{
    SetTableIndex(qor::WStringToString(table, 0), keyColumns, order);
}

void CQorDBStructure::Append(CQorDBStructure&& other)
{
    for (auto& [key, source] : other.m_tables) {
        const bool isNew = m_tables.find(key) == m_tables.end();
        Table& target = m_tables[key];
        for (auto& entry : source.entries)
            target.entries.push_back(std::move(entry));
        for (auto& column : source.keys)
            target.keys.push_back(std::move(column));
        if (isNew || target.order == 0)
            target.order = source.order;
    }
    other.m_tables.clear();
}

CQorDBStructure& CQorDBStructure::operator-=(const CQorDBStructure& other)
{
    for (auto it = m_tables.begin(); it != m_tables.end();) {
        const auto found = other.m_tables.find(it->first);
        if (found != other.m_tables.end()) {
            auto& entries = it->second.entries;
            const auto& theirs = found->second.entries;
            entries.erase(std::remove_if(entries.begin(), entries.end(),
                                         [&](const Entry& e) {
                                             return std::find(theirs.begin(), theirs.end(), e) != theirs.end();
                                         }),
                          entries.end());
        }
        if (it->second.entries.empty())
            it = m_tables.erase(it);
        else
            ++it;
    }
    return *this;
}

std::vector<CQorDBStructure::KeyTriple> CQorDBStructure::GetIDs() const
{
    std::vector<KeyTriple> ids;
    for (const auto& [key, table] : m_tables) {
        for (const auto& column : table.keys) {
            std::wstring value;
            for (const auto& entry : table.entries) {
                if (entry.first == column) {
                    value = entry.second;
                    break;
                }
            }
            ids.push_back({key, {column, value}});
        }
    }
    return ids;
}

std::vector<std::wstring> CQorDBStructure::getInsert() const
{
    std::vector<std::wstring> statements;
    for (const auto& [key, table] : m_tables) {
        std::vector<std::wstring> columns, values;
        for (const auto& entry : table.entries) {
            columns.push_back(entry.first);
            values.push_back(entry.second);
        }
        statements.push_back(L"insert into " + Widen(key) + L" (" + Join(columns, L",") + L") values (" +
                             Join(values, L",") + L")");
    }
    return statements;
}

std::vector<std::wstring> CQorDBStructure::getUpdate(const std::vector<KeyTriple>& keys) const
{
    std::vector<std::wstring> statements;
    for (const auto& [key, table] : m_tables) {
        if (table.entries.empty())
            continue;
        std::vector<std::wstring> where;
        for (const auto& triple : keys) {
            if (triple.first == key)
                where.push_back(triple.second.first + L"=" + triple.second.second);
        }
        if (where.empty())
            continue;
        std::vector<std::wstring> sets;
        for (const auto& entry : table.entries)
            sets.push_back(entry.first + L"=" + entry.second);
        statements.push_back(L"update " + Widen(key) + L" set " + Join(sets, L",") + L" where " +
                             Join(where, L" and "));
    }
    return statements;
}

std::vector<std::wstring> CQorDBStructure::getDelete() const
{
    std::vector<std::wstring> statements;
    const std::vector<KeyTriple> ids = GetIDs();
    for (const auto& [key, table] : m_tables) {
        std::vector<std::wstring> where;
        for (const auto& triple : ids) {
            if (triple.first == key)
                where.push_back(triple.second.first + L"=" + triple.second.second);
        }
        if (!where.empty())
            statements.push_back(L"delete from " + Widen(key) + L" where " + Join(where, L" and "));
    }
    return statements;
}

std::wstring CQorDBStructure::select(ENUM_DB_TYPES type) const
{
    if (m_tables.empty())
        return std::wstring();
    std::vector<std::pair<std::string, const Table*>> ordered;
    for (const auto& [key, table] : m_tables)
        ordered.emplace_back(key, &table);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
    std::vector<std::wstring> columns;
    for (const auto& [key, table] : ordered) {
        for (const auto& entry : table->entries)
            columns.push_back(Widen(key) + L"." + entry.first);
    }
    std::wstring sql = L"SELECT " + (columns.empty() ? std::wstring(L"*") : Join(columns, L",")) + L" FROM " +
                       Widen(ordered.front().first);
    const std::wstring join = type == DB_TYPE_MARIADB ? L" LEFT JOIN " : L" FULL OUTER JOIN ";
    const Table& first = *ordered.front().second;
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        const Table& table = *ordered[i].second;
        std::vector<std::wstring> on;
        const std::size_t n = std::min(first.keys.size(), table.keys.size());
        for (std::size_t k = 0; k < n; ++k)
            on.push_back(Widen(ordered.front().first) + L"." + first.keys[k] + L"=" + Widen(ordered[i].first) +
                         L"." + table.keys[k]);
        sql += join + Widen(ordered[i].first);
        if (!on.empty())
            sql += L" ON " + Join(on, L" AND ");
    }
    return sql;
}

std::vector<CQorDBStructure::Entry> CQorDBStructure::GetTableStructure(const std::string& tableKey) const
{
    const auto found = m_tables.find(tableKey);
    return found == m_tables.end() ? std::vector<Entry>() : found->second.entries;
}

std::wstring DBS_NameOfNameValue(const std::wstring& name)
{
    return name;
}

std::wstring DBS_NameOfNameValue(const std::string& name)
{
    return Widen(name);
}

std::wstring DBS_ValueOfNameValue(const CString& value)
{
    return std::wstring(CUtils::encodeForDB_v2(value).GetString());
}

int CheckDBResult(const CString& source, const CQorError& error, const CString& sql)
{
    if (error.IsSuccess())
        return 1;
    CString text;
    text.Format(L"Error '%s', SQL: '%s'", error.GetDisplayName().GetString(), sql.GetString());
    GetSharedCoreLog().LogDirect(source, L"CheckDBResult", LOG_LEVEL_ERROR, text);
    return 0;
}
