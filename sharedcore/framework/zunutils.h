#pragma once
// CZunUtils: the shared core's static helpers: forwards to the application
// interface (each with a fixed answer when the process has no application
// object), the database settings of the application, SQL formulas per
// database type, and text tests.
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "sharedcore/framework/zunenums.h"

class CCallBacks;
class CDatabase;
class CQorGenericCommandLineInfo;
class CSQLWriteDataArray;
class CQorDBConnection;
class CZunAppInterface;
class CZunDBSettings;
struct DIAL_DATA;
struct T_ZunServer;

// One column as the database describes it.
struct CDBColumnDesc
{
    CString m_name;
    int m_dataType = 0;
    int m_size = 0;
    int m_decimalDigits = 0;
    int m_nullable = 0;
};

// One server address of the command line.
struct CZunServerAddress
{
    CString m_ip;
    int m_port = 0;
};

class CZunUtils
{
public:
    CZunUtils() = delete;

    // The application interface, or null without an application object.
    static CZunAppInterface* GetAppInterface();

    // ---- forwards
    static int GetAgentID();
    static CString GetAgentName();
    static int IsSupervisor();
    static BOOL IsLoggedIn();
    static CString GetDomain();
    static ENUM_AGENT_STATUS GetServerAgentStatus();
    static CString GetQueueNameFromID(int queueId);
    static int GetQueueIDFromName(const CString& name);
    static CString GetAgentDisplayName(int agentId);
    static int IsQueueBinded(int queueId);
    static ZUN_AGENT_DISPLAY_TYPE GetAgentDisplayType();
    static void SetAgentDisplayType(ZUN_AGENT_DISPLAY_TYPE type);
    static CString GetAgentStateStringEx(ENUM_AGENT_STATUS status);
    static CString GetEventName(int eventId);
    static void GetAgentStatusColorsEx(int status, DWORD& text, DWORD& back);
    static int IsDialPadCommandAllowed();
    static int GetCurrentCallQueue();
    static void AutoDialNumber(const DIAL_DATA& data);
    static void SendMessage2Agent(int agentId);
    static void SendAddCallBack(const boost::intrusive_ptr<CCallBacks>& callBack);
    static void SendUpdateCallBack(const boost::intrusive_ptr<CCallBacks>& callBack);
    static void SendUnblockCallback(int callBackId);
    static void SendCallBackRequest(int callBackId, int onQueue);
    static void SendDeleteCallBack(int callBackId);
    static BOOL IsAppClosing();

    // ---- database (the application's database settings)
    static CString GetFullServerConnectionString();
    static BOOL GetServerDBSettings(CZunDBSettings& settings);
    static ENUM_DB_TYPES GetDBType();
    static int GetDBTimeout();
    // Opens a new connection with the full connection string and runs the
    // statements in order as one write; the open error or the write's result.
    static CQorError DbWrite(const std::vector<std::wstring>& statements);
    static CQorError DbWrite(const boost::intrusive_ptr<CSQLWriteDataArray>& statements);
    static void SetDBConnectionPhysicalSettings(CQorDBConnection& connection);
    // Oracle's driver is not asked for its catalogue: an Oracle database is
    // read through its own view (GetOracleTableColumns).
    static BOOL GetTableColumns(CDatabase& db, const CString& table, CArray<CDBColumnDesc>& columns);
    // The columns of the table from USER_TAB_COLUMNS, in column order, with
    // Oracle's type names given as ODBC SQL types.
    static BOOL GetOracleTableColumns(CDatabase& db, const CString& table, CArray<CDBColumnDesc>& columns);
    static int ExistTable(void* hdbc, const wchar_t* table);
    static BOOL ExistTable(CDatabase& db, const CString& table);
    // The database's offset from UTC in whole hours (local minus UTC, by 20
    // minutes away from zero, within -23..23); TRUE when the database answered.
    static int GetDBGMTOffset(ENUM_DB_TYPES type, CDatabase& db, int& hours);
    // Hours from the two clocks (seconds since the epoch, as read).
    static int ComputeGMTOffsetHours(std::int64_t utcSeconds, std::int64_t localSeconds);

    // ---- SQL formulas
    static CString GetFormulaForDifferenceInSecs(ENUM_DB_TYPES type, const CString& from, const CString& to);
    static CString GetFormulaForUTCDBTime(ENUM_DB_TYPES type);
    // The database type is the application's (GetDBType).
    static CString GetFormulaForTimeStampADDSeconds(const CString& time, const CString& seconds);
    static CString GetFormulaForTimeStampADDSeconds(const CString& time, int seconds);
    static CString GetFormulaForTimeStampADDSeconds(ENUM_DB_TYPES type, const CString& time, const CString& seconds);
    // The query that reads the database's UTC and local clocks.
    static CString GetSQLForGMTOffset(ENUM_DB_TYPES type);

    // ---- text
    static BOOL IsNumericString(const wchar_t* text);
    static BOOL IsNumericDouble(const wchar_t* text);
    static BOOL IsZunEntityNotAllowableCharacter(wchar_t ch);
    static BOOL IsZunEntityAllowableCharacter(wchar_t ch);
    static BOOL IsAgentNameAllowableCharacter(wchar_t ch);
    static CString GetCleanQueueName(const CString& name);
    // "DB_TYPE_MSSQL" 2, "DB_TYPE_ORACLE" 6, "DB_TYPE_MARIADB" 8, else 0.
    static ENUM_DB_TYPES String2DBType(const CString& text);
    static CString ComputeADUserName(const CString& name, const CString& domain);
    static BOOL IsADUser(const CString& login);

    // ---- command line
    // "ZUNIP": addresses split at ',' and ';', each IPv4 with an optional
    // ":port"; without a port "ZUNPORT" (0..65535), and 0 becomes 11211.
    // TRUE exactly when ZUNIP was given and not empty (the list is then
    // replaced, also by an empty one).
    static BOOL GetCommandLineServerConnection(const CQorGenericCommandLineInfo& info,
                                               std::vector<CZunServerAddress>& servers);
    static BOOL ParseServerConnection(const CString& zunip, const CString& zunport,
                                      std::vector<CZunServerAddress>& servers);
    // The same list as the program's server description: one active
    // interface per address (T_NetInterf::InitFromIP).
    static BOOL GetCommandLineServerConnection(const CQorGenericCommandLineInfo& info, T_ZunServer& server);
    static void ServersToDescription(const std::vector<CZunServerAddress>& servers, T_ZunServer& server);

    // ---- start-up
    // Merges "_override.ini" of the program's folder into the ini file
    // (sections and keys of the override win); FALSE when there is none.
    static BOOL OverrideIniSettings(const CString& iniPath);
    // The application's profile file, when it has one.
    static BOOL OverrideIniSettings();
    static void SetOracleEnvForUnicode();

    // ---- UI
    // A message box with the shared core's string; the button pressed.
    static int AfxMessage(UINT id, UINT type = 0, UINT help = 0xFFFFFFFF);
};

// ".xls" files open with the new Excel driver while set; 0 at load.
void SetUseNewExcelDriver(int use);
int GetUseNewExcelDriver();
// The value and property types of the shared core: there are none to add.
void RegisterZunSharePropertyTypes();

// The statement limited to its first n rows: TOP for SQL Server, ROWNUM for
// Oracle, LIMIT for MariaDB; empty for other types, an empty text or (SQL
// Server, MariaDB) a statement that is not a SELECT.
CString GetDBSpecificSQLLimit(ENUM_DB_TYPES type, const CString& sql, int n);
