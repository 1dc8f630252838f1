#pragma once
// Queued write units: one write of a file connection in storable form (its
// connection string and options, its statements, and the execution flags a
// reader records in place), appended to and read from the queued-SQL data
// files.
#include "dbaccess/ops/dbwrite.h"

class CFile;

enum DBREMOTE_STATUS : DWORD {
    DBREMOTE_STATUS_UNKNOWN = 0,
    DBREMOTE_STATUS_SUCCEEDED = 1,
    DBREMOTE_STATUS_FAILED = 2,
    DBREMOTE_STATUS_EOF = 3,
    DBREMOTE_STATUS_MANUAL_SUCCEEDED = 4,
    DBREMOTE_STATUS_MANUAL_FAILED = 5,
    DBREMOTE_STATUS_FAILED_DBDOWN = 6,
};

CString QorGetDBRemoteStatusName(DBREMOTE_STATUS status);

using CSQLWriteDataList = CArray<CSQLWriteData, const CSQLWriteData&>;

class CDBRemoteWriteUnitData
{
public:
    CDBRemoteWriteUnitData() = default;
    CDBRemoteWriteUnitData(const CDBRemoteWriteUnitData& other);
    CDBRemoteWriteUnitData& operator=(const CDBRemoteWriteUnitData& other);
    ~CDBRemoteWriteUnitData() = default;
    CString FormatDisplay() const;

    DWORD m_flags = 0;
    CString m_connection;
    CString m_connectionDisplay;
    CSQLWriteDataList m_statements;
};

class CDBRemoteWriteUnit
{
public:
    explicit CDBRemoteWriteUnit(DWORD flags = 0);
    // The write's connection string, options and statements; flags 0.
    explicit CDBRemoteWriteUnit(CQorDBWrite* write);
    virtual ~CDBRemoteWriteUnit() = default;

    int IsEOF() const { return m_flags == DBREMOTE_STATUS_EOF ? 1 : 0; }
    void SetEOF() { m_flags = DBREMOTE_STATUS_EOF; }
    int IsExecuted() const { return m_flags != 0 ? 1 : 0; }
    DWORD GetExecutionFlags() const { return m_flags; }
    void SetExecutionFlags(DWORD flags) { m_flags = flags; }
    const CString& GetConnectionString() const { return m_connection; }
    void SetConnectionString(const CString& connection);
    CString GetConnectionStringDisplay();
    DWORD GetConnectionOptions() const { return m_options; }
    const CSQLWriteDataList& GetSQLToExecute() const { return m_statements; }
    void SetSQLToExecute(const CSQLWriteDataList& statements);
    CString FormatDisplay() const;
    void GetUnitData(CDBRemoteWriteUnitData& data);

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);
    static BYTE GetCurrentQorSerializeVersion() { return 2; }
    static int GetFlagsIndexFromBeginningOfWriteBuffer() { return 5; }

    // Appends the unit (its size, then its bytes) at the file's position.
    CQorError WriteToFile(CFile& file);
    // Reads one whole unit at the file's position; on any failure the
    // position goes back to the unit's start so that it is read again later.
    CQorError ReadFromFile(CFile& file);

    // The serialized unit as it goes to a file, size first.
    CQorError SaveToBytes(std::vector<BYTE>& out);
    CQorError LoadFromBytes(const BYTE* data, size_t size);

private:
    CQorError LoadStatementsInline(CArchive& ar, DWORD count);

    DWORD m_flags = 0;
    CString m_connection;
    DWORD m_options = 0;
    CString m_connectionDisplay;
    CSQLWriteDataList m_statements;
    DWORD m_tick;
};
