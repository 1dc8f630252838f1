#pragma once
// CShareFunctions: the small chores against the centre database that every
// library shares: single statements and reads through installable executors
// (the application installs reconnecting ones), row counts and single
// values, next ids from the id generator, database files for imports,
// statement lists in one operation, lead call-code repairs, and the default
// rows a new database needs.
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CDatabase;
class CListCtrl;
class CQorDBRecordset;

// 1 ran, 0 failed with the database reachable, -1 database down, -2 no
// executor installed.
using SQL_EXECUTE_RETURN = int;

enum FILE_DB_TYPE : int {
    FILE_DB_NONE = 0,
    FILE_DB_ACCESS = 1,
    FILE_DB_EXCEL_OLD = 2,
    FILE_DB_CSV = 3,
    FILE_DB_FILE_DSN = 4,
    FILE_DB_EXCEL_NEW = 5,
};

enum ENUM_DB_NEXT_ID : int {
    NEXT_ID_AGENT = 1,
    NEXT_ID_QUEUE = 2,
    NEXT_ID_CUSTOM_TOOL = 3,
    NEXT_ID_AUTO_RECORD_RULE = 4,
    NEXT_ID_DIAL_RULE = 5,
    NEXT_ID_RULE_ROUND = 6,
    NEXT_ID_ROUND_CFG = 7,
    NEXT_ID_LEAD_PROVIDER = 8,
    NEXT_ID_PHONE_TYPE = 9,
    NEXT_ID_PROJECT = 10,
    NEXT_ID_PROJECT_BINDING = 11,
    NEXT_ID_EVENT_BINDING = 12,
    NEXT_ID_EVENT = 13,
    NEXT_ID_GROUP = 14,
    NEXT_ID_AGENT_RIGHTS = 15,
    NEXT_ID_CALL_CODE = 16,
    NEXT_ID_TREE_CALL_CODE = 17,
    NEXT_ID_SUPERVISOR_RIGHTS = 18,
    NEXT_ID_SHARED_EMAIL = 19,
    NEXT_ID_SCHEDULED_TASK = 20,
};

extern const wchar_t CONNECTION_ACCESS[];
extern const wchar_t CONNECTION_EXCEL_OLD[];
extern const wchar_t CONNECTION_EXCEL_NEW[];
extern const wchar_t CONNECTION_CSV[];
extern const wchar_t CONNECTION_FILE_DSN[];

class CShareFunctions
{
public:
    using ExecuteSQLFn = SQL_EXECUTE_RETURN (*)(CDatabase* db, const CString& sql, const CString& source, int showMessage);
    using ExecuteSQLReadFn = SQL_EXECUTE_RETURN (*)(CQorDBRecordset& rs, const CString& sql);
    static ExecuteSQLFn m_pfnExecuteSQL;
    static ExecuteSQLReadFn m_pfnExecuteSQLRead;

    static SQL_EXECUTE_RETURN ExecuteSQL(CDatabase* db, const CString& sql, const CString& source, int showMessage);
    static SQL_EXECUTE_RETURN ExecuteSQLRead(CQorDBRecordset& rs, const CString& sql);

    // An open database passes at once; otherwise it is opened on the
    // application's connection.
    static bool ActivellyCheckZunDatabase(CDatabase& db, const CString& source);
    static bool ActivellyCheckZunDatabase(CDatabase* db, const CString& source);

    static BOOL GetSingleLongValue(LONG& value, CDatabase* db, const wchar_t* sql);
    static BOOL GetNoRecordsFromTableForCondition(LONG& count, CDatabase* db, const wchar_t* table,
                                                  const wchar_t* condition);
    static BOOL SelectSingle_INT_Value(LONG& value, CDatabase* db, const wchar_t* column, const wchar_t* table,
                                       const wchar_t* condition);

    // A fresh id from the id generator (SP_GET_NEXT_ID). Without one from
    // the procedure the key is seeded from the table's maximum and the
    // procedure asked again, so concurrent callers never share an id.
    static BOOL GetNextId(ENUM_DB_NEXT_ID key, CDatabase* db, int& id);
    static bool GetNextId(ENUM_DB_NEXT_ID key, const wchar_t* connect, int& id);
    // The column's maximum plus one (1 for an empty table).
    static BOOL GetNextIDFomTable(CDatabase* db, int& id, const CString& table, const CString& column);
    // The id column, table and description of a key; FALSE for no row.
    static BOOL GetNextIdRow(int key, CString& column, CString& table, CString& description);

    // The tables and the columns of a table of a data source, through the
    // ODBC catalogue, in the driver's order.
    static BOOL GetAllTables(CStringArray& tables, void* hdbc);
    // With a list, it is emptied and shows the catalogue's 18 columns, a row
    // per table column.
    static BOOL GetAllColumns(const wchar_t* table, CStringArray& columns, void* hdbc, CListCtrl* list = nullptr);
    // Opens the data source ("ODBC;" removed from the text, which then holds
    // what the database reports); without a text the driver manager asks.
    // A failure is logged with the connection text's values masked.
    static BOOL OpenDatabase(CString& connect, CDatabase& db, int allowDialog, int readOnly);

    // Opens a database file (Access, Excel, text, file DSN) through its
    // driver; a missing file or an unknown kind is refused with a message.
    static BOOL OpenFileDatabase(const wchar_t* path, CDatabase& db, int allowDialog, int readOnly);

    static FILE_DB_TYPE GetFileDBType(const wchar_t* path);
    static CString GetFileDBConnection(FILE_DB_TYPE type, const wchar_t* path);

    static BOOL UpdatePredictiveClientsForDialingRule(CDatabase* db, int queueId);
    static BOOL DBWriteArraySQL(const CStringArray& statements);
    static BOOL UpdateLeadCallCodeAllQueues(CDatabase* db, const int& callCode);
    static BOOL UpdateMissingLeadCallCode(CDatabase* db, int callCode, int queueId);

    // ---- default rows of a new database
    static constexpr int DEFAULT_DIAL_RULE_ID = 111111111;
    static constexpr int DEFAULT_RULE_ROUND_ID = 111111111;
    static constexpr int DEFAULT_SINGLE_VALUE = 111111111;
    static constexpr int DEFAULT_OPERATION_TYPE = 1;
    static constexpr int DEFAULT_DIALER_ORDER = 1;
    static constexpr int DEFAULT_MANDATORY_PROGRAM = 1;
    static constexpr int DEFAULT_PROGRAM_START_HOUR = 80000;
    static constexpr int DEFAULT_PROGRAM_END_HOUR = 200000;

    static int VerifyExistANDCreate_IdGenerator_Default_Settings(CDatabase* db);
    static int VerifyANDCreateDefaultDialingRulesSettings(CDatabase* db);
    static int VerifyExistANDCreate_PhoneNames_DefaultSettings(CDatabase* db);
    static int VerifyExistANDCreate_Programs_Default_Settings(CDatabase* db);
    static int VerifyExistANDCreate_DialRule_DefaultSettings(CDatabase* db);
    static int VerifyExistANDCreate_AgentsRights_Default_Settings(CDatabase* db);
    static int VerifyExistANDCreate_SupervisorRights_Default_Settings(CDatabase* db);

protected:
    static bool Exists(CDatabase* db, const wchar_t* table, const CString& condition);
    static bool Run(CDatabase* db, const CString& sql, const wchar_t* source);
};
