#include "dbaccess/core/dbspecial.h"

#include "baselib/runtime/qormessageids.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "dbaccess/core/dbvaluetypes.h"

namespace {
const wchar_t* const kSpecialTexts[] = {L"", L"~%=+[]{}?", L"SHOW TABLES"};

// Load-time registrations of the library: the names of its message ids and
// its value types, in place before any of its code runs (the remote
// listeners' types register beside their classes, at the same time).
struct DBAccessRegistrar
{
    DBAccessRegistrar()
    {
        static const struct {
            UINT id;
            const wchar_t* name;
        } names[] = {
            {MMID_DB_READNOTIFY, L"MMID_DB_READNOTIFY"},
            {MMID_DB_WRITENOTIFY, L"MMID_DB_WRITENOTIFY"},
            {MMID_DB_OPEN, L"MMID_DB_OPEN"},
            {MMID_DB_CLOSE, L"MMID_DB_CLOSE"},
            {MMID_DBOPERATION_STATISTICS, L"MMID_DBOPERATION_STATISTICS"},
            {MMID_DB_EXECUTE, L"MMID_DB_EXECUTE"},
            {MMID_DBINSTANCE_STATISTICS, L"MMID_DBINSTANCE_STATISTICS"},
            {MMID_DBFILE_PROBLEM, L"MMID_DBFILE_PROBLEM"},
            {MMID_REMOTEDB_LISTEN_START, L"MMID_REMOTEDB_LISTEN_START"},
            {MMID_REMOTEDB_LISTEN_STOP, L"MMID_REMOTEDB_LISTEN_STOP"},
            {MMID_REMOTEDB_LISTENER_CHANGED, L"MMID_REMOTEDB_LISTENER_CHANGED"},
            {MMID_REMOTEDB_LISTENER_ADDED, L"MMID_REMOTEDB_LISTENER_ADDED"},
            {MMID_REMOTEDB_TIMER_CHANGED, L"MMID_REMOTEDB_TIMER_CHANGED"},
            {MMID_REMOTEDBLISTENER_FAKE_TIMER_WAIT_READ, L"MMID_REMOTEDBLISTENER_FAKE_TIMER_WAIT_READ"},
        };
        CQorMessageIDs& ids = CQorMessageIDs::GetInstance();
        for (const auto& entry : names)
            ids.RegisterMessageName(entry.id, entry.name);
        CQorValueConstructor& values = CQorValueConstructor::GetInstance();
        values.RegisterValueTypeConstruct(CQorValueType(QOR_TYPEID_DB_CONNECTION_STRING),
                                          &CQorValueDBConnectionString::ConstructCQorValueDBConnectionString,
                                          CString(L"Database Connection String"));
        values.RegisterValueTypeConstruct(CQorValueType(QOR_TYPEID_DB_QUERY_EDIT),
                                          &CQorValueDBQueryEdit::ConstructCQorValueDBQueryEdit,
                                          CString(L"Database Query Editor"));
    }
};

const DBAccessRegistrar g_registrar __attribute__((init_priority(400)));
}  // namespace

DB_SQL_SPECIAL_TYPE GetSpecialSQLType(const CString& sql)
{
    for (int i = 0; i < 3; ++i)
        if (sql == kSpecialTexts[i])
            return static_cast<DB_SQL_SPECIAL_TYPE>(i);
    return DB_SQL_SPECIAL_NONE;
}

CString GetSpecialSQLString(DB_SQL_SPECIAL_TYPE type)
{
    if (type == DB_SQL_SPECIAL_VERIFY_CONNECTION || type == DB_SQL_SPECIAL_SHOW_TABLES)
        return CString(kSpecialTexts[type]);
    return CString();
}
