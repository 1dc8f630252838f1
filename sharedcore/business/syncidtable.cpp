#include "sharedcore/business/syncidtable.h"

#include <cstdlib>
#include <thread>

#include "baselib/runtime/qortime.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/sharefunctions.h"

CSyncIDTable::CSyncIDTable(const CString& table, const CString& idColumn, const CString& ownerColumn,
                           const CString& timeColumn)
    : m_table(table), m_idColumn(idColumn), m_ownerColumn(ownerColumn), m_timeColumn(timeColumn)
{
}

CString CSyncIDTable::GetTimestampString(const CQorTime& time)
{
    return time.Format(L"%Y-%m-%d %H:%M:%S");
}

CString CSyncIDTable::GetDBTimestampString(const CQorTime& time)
{
    return L"{ts '" + GetTimestampString(time) + L"'}";
}

int CSyncIDTable::ExecuteSQL(CDatabase& db, const CString& sql, CString& log)
{
    const CString now = GetTimestampString(CQorTime::GetCurrentTime());
    log += L"\n" + now + L": SQL = '" + sql + L"'";
    if (CShareFunctions::ExecuteSQL(&db, sql, CString(L"CSyncIDTable::ExecuteSQL"), 0) == 1)
        return 1;
    log += L"\n" + now + L": Error with SQL = '" + sql + L"'";
    return 0;
}

int CSyncIDTable::OneStepGetNewIDRightMargin(int& lastId, CDatabase* db, int count, const CString& owner,
                                             const CString& ageExpression, int ageLimit, CString&, CString& log)
{
    lastId = -1;
    if (db == nullptr)
        return 0;
    CString quoted = owner;
    quoted.Replace(L"'", L"''");
    CString claim;
    claim.Format(L"UPDATE %s SET %s = %s + %d, %s = '%s', %s = {fn NOW()} WHERE %s IS NULL OR %s > %d",
                 m_table.GetString(), m_idColumn.GetString(), m_idColumn.GetString(), count,
                 m_ownerColumn.GetString(), quoted.GetString(), m_timeColumn.GetString(), m_ownerColumn.GetString(),
                 ageExpression.GetString(), ageLimit);
    if (!ExecuteSQL(*db, claim, log))
        return 0;
    CString read;
    read.Format(L"SELECT %s,%s from %s", m_ownerColumn.GetString(), m_idColumn.GetString(), m_table.GetString());
    log += L"\n" + read;
    CQorDBRecordset rs(db);
    if (CShareFunctions::ExecuteSQLRead(rs, read) != 1)
        return 0;
    CString holder;
    CRecordsetGetFieldValue(rs, 0, holder);
    LONG id = 0;
    int null = 0;
    if (rs.IsEOF() || CRecordsetGetFieldValue(rs, 1, id, null).IsFailed() || null)
        id = count + 1;
    CRecordsetClose(rs);
    lastId = static_cast<int>(id);
    if (holder.Compare(owner.GetString()) != 0)
        return 0;
    CString release;
    release.Format(L"UPDATE %s SET %s = NULL, %s = %d", m_table.GetString(), m_ownerColumn.GetString(),
                   m_idColumn.GetString(), lastId);
    return ExecuteSQL(*db, release, log);
}

int CSyncIDTable::GetNewIDGetNewIDRightMargin(int& firstId, CDatabase* db, int count, const CString& owner,
                                              const CString& ageExpression, int ageLimit, CString& unused,
                                              CString& log, int pauseMs, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        int lastId = -1;
        if (OneStepGetNewIDRightMargin(lastId, db, count, owner, ageExpression, ageLimit, unused, log)) {
            firstId = lastId - count + 1;
            return 1;
        }
        // Between the pause and twice the pause (a random share out of 32767,
        // whatever the C library's own range is).
        const int share = std::rand() % 32768;
        const int pause = pauseMs + static_cast<int>(static_cast<long long>(share) * pauseMs / 32767);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
    return 0;
}

int CSyncIDTable::CheckSyncTable(CDatabase& db)
{
    CQorDBRecordset rs(&db);
    if (CShareFunctions::ExecuteSQLRead(rs, L"SELECT COUNT(*) from " + m_table) != 1)
        return 0;
    LONG n = 0;
    int null = 0;
    const bool one = !rs.IsEOF() && CRecordsetGetFieldValue(rs, 0, n, null).IsSuccess() && !null && n == 1;
    CRecordsetClose(rs);
    return one ? 1 : 0;
}
