#pragma once
// The process-wide cache of column information (maximum length and value
// type) that SQL builders and editors ask by table and column name, read
// from the centre database's getDBFieldschema procedure on a miss.
#include "dbaccess/odbc/qordbrecordset.h"
#include "platform/cstring.h"
#include "sharedcore/serverlink/syncarray.h"

class CQorFieldInfoArray : public CSyncArray<CQorFieldInfo, const CQorFieldInfo&>
{
public:
    // The cached record (names compared without case), else read and
    // cached; an empty record when the database has no answer (asked again
    // next time).
    CQorFieldInfo GetInfo(const CString& table, const CString& column);
    // Reads one column's information on a connection of its own opened with
    // the shared core's connection string.
    static CQorFieldInfo ReadInfo(const CString& table, const CString& column, bool* ok);
    // The same with a given connection string.
    static CQorFieldInfo ReadInfo(const CString& connection, const CString& table, const CString& column, bool* ok);
    // The value type code of a type name the server reports (0 unknown).
    static DWORD TypeFromName(const CString& typeName);
    void Clear() { RemoveAll(); }

    static CQorFieldInfoArray m_Instance;

protected:
    void UpdateInfo(const CQorFieldInfo& info);
};
