#pragma once
// CSyncIDTable: importing programs reserve blocks of ids through a one-row
// table holding the last id handed out and a lock (owner, time). A claim
// advances the id and takes the lock in one statement; the owner read back
// tells whether the claim won; the winner releases the lock.
#include "platform/cstring.h"

class CDatabase;
class CQorTime;

class CSyncIDTable
{
public:
    CSyncIDTable(const CString& table, const CString& idColumn, const CString& ownerColumn, const CString& timeColumn);

    // Reserves `count` ids: 1 and the first of them, or 0 after `attempts`
    // failed tries (each followed by a pause of pauseMs to 2 x pauseMs).
    int GetNewIDGetNewIDRightMargin(int& firstId, CDatabase* db, int count, const CString& owner,
                                    const CString& ageExpression, int ageLimit, CString& unused, CString& log,
                                    int pauseMs, int attempts);
    // 1 when the table holds exactly one row.
    int CheckSyncTable(CDatabase& db);

protected:
    int OneStepGetNewIDRightMargin(int& lastId, CDatabase* db, int count, const CString& owner,
                                   const CString& ageExpression, int ageLimit, CString& unused, CString& log);
    int ExecuteSQL(CDatabase& db, const CString& sql, CString& log);
    static CString GetTimestampString(const CQorTime& time);
    static CString GetDBTimestampString(const CQorTime& time);

private:
    CString m_table;
    CString m_idColumn;
    CString m_ownerColumn;
    CString m_timeColumn;
};
