#pragma once
// A thin layer of our own over unixODBC in the shape of MFC's ODBC classes,
// as much of it as the database access layer uses: CDatabase (a connection),
// CRecordset (a forward-only result set), CDBVariant (a fetched or bound
// value) and CDBException. Like MFC, failures are thrown as CDBException*;
// the database access layer's helpers catch them and return CQorError.
//
// ODBC is used with the 2.x behaviour, as MFC does, so date and time columns
// report SQL_DATE/SQL_TIME/SQL_TIMESTAMP (9, 10, 11) and come back as
// TIMESTAMP_STRUCT values.
#include <vector>

#include "platform/odbc/odbcsql.h"
#include "platform/cstring.h"
#include "platform/exceptions.h"

class CDatabase;

class CDBException : public CException
{
public:
    CDBException(RETCODE retCode, const CString& error, const CString& stateNativeOrigin);
    ~CDBException() override;
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    RETCODE m_nRetCode;
    CString m_strError;
    CString m_strStateNativeOrigin;
};

// MFC's own return codes beside the ODBC ones.
enum : RETCODE {
    AFX_SQL_ERROR_FIELD_NOT_FOUND = 1026,
    AFX_SQL_ERROR_API_CONFORMANCE = 1000,
};

// Throws a CDBException* with the diagnostics of the statement (or, when it
// is null, of the database's connection).
[[noreturn]] void AfxThrowDBException(RETCODE retCode, CDatabase* db, HSTMT hstmt);

// MFC's long binary: a block of bytes. Only platform code fills one.
class CLongBinary
{
public:
    std::vector<BYTE> m_data;
    SQLULEN m_dwDataLength = 0;
};

enum : DWORD {
    DBVT_NULL = 0,
    DBVT_BOOL = 1,
    DBVT_UCHAR = 2,
    DBVT_SHORT = 3,
    DBVT_LONG = 4,
    DBVT_SINGLE = 5,
    DBVT_DOUBLE = 6,
    DBVT_DATE = 7,
    DBVT_STRING = 8,
    DBVT_BINARY = 9,
    DBVT_ASTRING = 10,
    DBVT_WSTRING = 11,
};

// MFC's variant: a type tag and an 8-byte value slot. `long` is 32-bit here
// as on Windows (LONG).
class CDBVariant
{
public:
    CDBVariant() noexcept;
    CDBVariant(const CDBVariant&) = delete;
    CDBVariant& operator=(const CDBVariant&) = delete;
    virtual ~CDBVariant();

    // Frees what the tag owns and leaves DBVT_NULL.
    void Clear();

    DWORD m_dwType;
    union {
        BOOL m_boolVal;
        unsigned char m_chVal;
        short m_iVal;
        LONG m_lVal;
        float m_fltVal;
        double m_dblVal;
        TIMESTAMP_STRUCT* m_pdate;
        CString* m_pstring;
        CLongBinary* m_pbinary;
        CStringA* m_pstringA;
        CString* m_pstringW;
        long long m_i64Val;  // the 64-bit integer of the derived variant
    };
};

class CDatabase
{
public:
    enum DbOpenOptions : DWORD {
        openExclusive = 0x0001,
        openReadOnly = 0x0002,
        useCursorLib = 0x0004,
        noOdbcDialog = 0x0008,
        forceOdbcDialog = 0x0010,
    };

    CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;
    virtual ~CDatabase();

    // Connects with the connection string as it is; the driver is never
    // allowed to prompt. Throws CDBException* on failure.
    virtual BOOL OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions = 0);
    virtual void Close();
    BOOL IsOpen() const { return m_hdbc != SQL_NULL_HDBC; }
    // "ODBC;" and the complete connection string the driver reported.
    const CString& GetConnect() const { return m_strConnect; }
    // The server's id of this connection where a time-out ends a statement
    // with KILL QUERY (MariaDB, MySQL), else 0.
    unsigned long long GetServerSession() const { return m_serverSession; }

    // Runs one statement; the statement's parameters come from
    // BindParameters. An update that touched no rows (SQL_NO_DATA) succeeds.
    void ExecuteSQL(LPCTSTR lpszSQL);
    // Hook called with the fresh statement before every ExecuteSQL.
    virtual void BindParameters(HSTMT hstmt);

    // Seconds; 0 means no limit. Applied to every statement.
    void SetQueryTimeout(DWORD seconds) { m_dwQueryTimeout = seconds; }
    DWORD GetQueryTimeout() const { return m_dwQueryTimeout; }
    void SetLoginTimeout(DWORD seconds) { m_dwLoginTimeout = seconds; }

    BOOL CanTransact() const { return IsOpen(); }
    BOOL BeginTrans();
    BOOL CommitTrans();
    BOOL Rollback();

    // Statement set-up shared with the recordsets.
    void OnSetOptions(HSTMT hstmt);

    static HENV GetEnvironment();

    HDBC m_hdbc;

protected:
    CString m_strConnect;
    DWORD m_dwQueryTimeout = 15;
    DWORD m_dwLoginTimeout = 15;
    BOOL m_bTransactionPending = FALSE;
    unsigned long long m_serverSession = 0;
};

// Column information of a result set.
struct CODBCFieldInfo
{
    CString m_strName;
    SWORD m_nSQLType = 0;
    SQLULEN m_nPrecision = 0;
    SWORD m_nScale = 0;
    SWORD m_nNullability = 0;
};

class CRecordset;

// The parameter-binding step of a recordset's field exchange; the only one
// this layer has (columns are read with GetFieldValue).
class CFieldExchange
{
public:
    enum RFX_Operation { BindParam = 0 };
    UINT m_nOperation = BindParam;
    HSTMT m_hstmt = SQL_NULL_HSTMT;
    CRecordset* m_prs = nullptr;
    UINT m_nParams = 0;
};

class CRecordset
{
public:
    enum OpenType { dynaset = 0, snapshot = 1, forwardOnly = 2, dynamic = 3 };
    enum OpenOptions : DWORD {
        none = 0,
        readOnly = 0x0004,
        executeDirect = 0x2000,
    };

    explicit CRecordset(CDatabase* pDatabase = nullptr);
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;
    virtual ~CRecordset();

    // Executes the SQL (parameters bound through DoFieldExchange) and moves
    // to the first row. Only forward-only result sets are made; any other
    // open type is opened forward-only too. Throws CDBException*.
    virtual BOOL Open(UINT nOpenType, LPCTSTR lpszSQL, DWORD dwOptions = none);
    virtual void Close();
    BOOL IsOpen() const { return m_hstmt != SQL_NULL_HSTMT; }
    BOOL IsEOF() const { return m_bEOF; }
    BOOL IsBOF() const { return m_bBOF; }
    void MoveNext();

    short GetODBCFieldCount() const { return static_cast<short>(m_fields.size()); }
    void GetODBCFieldInfo(short index, CODBCFieldInfo& info) const;
    const CString& GetSQL() const { return m_strSQL; }
    CDatabase* GetDatabase() const { return m_pDatabase; }

    // MFC's default C type for a column's SQL type: NUMERIC, DECIMAL and
    // BIGINT come back as narrow text, dates as timestamps.
    static short GetDefaultFieldType(short sqlType);

    virtual void DoFieldExchange(CFieldExchange* pFX);
    virtual void ThrowDBException(RETCODE retCode, HSTMT hstmt = SQL_NULL_HSTMT);

    HSTMT m_hstmt;
    UINT m_nParams = 0;

protected:
    // Reads the column descriptions of the executed statement.
    void AllocAndCacheFieldInfo();
    void Fetch();

    CDatabase* m_pDatabase;
    CString m_strSQL;
    std::vector<CODBCFieldInfo> m_fields;
    BOOL m_bEOF = TRUE;
    BOOL m_bBOF = TRUE;
};

// Text between CString and ODBC's UTF-16.
std::u16string QorToSQLWide(const CString& text);
CString QorFromSQLWide(const SQLWCHAR* text, SQLLEN units);
