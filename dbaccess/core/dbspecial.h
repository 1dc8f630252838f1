#pragma once
// The database layer's message ids and the special SQL texts: requests that
// a read recognises and answers itself instead of sending them to the
// database.
#include "platform/cstring.h"
#include "platform/wintypes.h"

inline constexpr UINT MMID_DB_READNOTIFY = 1010001;
inline constexpr UINT MMID_DB_WRITENOTIFY = 1010002;
inline constexpr UINT MMID_DB_OPEN = 1010003;
inline constexpr UINT MMID_DB_CLOSE = 1010004;
inline constexpr UINT MMID_DBOPERATION_STATISTICS = 1010006;
inline constexpr UINT MMID_DB_EXECUTE = 1010007;
inline constexpr UINT MMID_DBINSTANCE_STATISTICS = 1010008;
inline constexpr UINT MMID_DBFILE_PROBLEM = 1010009;
inline constexpr UINT MMID_REMOTEDB_LISTEN_START = 1010010;
inline constexpr UINT MMID_REMOTEDB_LISTEN_STOP = 1010011;
inline constexpr UINT MMID_REMOTEDB_LISTENER_CHANGED = 1010012;
inline constexpr UINT MMID_REMOTEDB_LISTENER_ADDED = 1010013;
inline constexpr UINT MMID_REMOTEDB_TIMER_CHANGED = 1010014;
inline constexpr UINT MMID_REMOTEDBLISTENER_FAKE_TIMER_WAIT_READ = 1010015;

enum DB_SQL_SPECIAL_TYPE : int {
    DB_SQL_SPECIAL_NONE = 0,
    DB_SQL_SPECIAL_VERIFY_CONNECTION = 1,
    DB_SQL_SPECIAL_SHOW_TABLES = 2,
};

// Exact, case-sensitive comparison; 0 for anything else.
DB_SQL_SPECIAL_TYPE GetSpecialSQLType(const CString& sql);
// The text of 1 and 2; empty for any other value.
CString GetSpecialSQLString(DB_SQL_SPECIAL_TYPE type);
