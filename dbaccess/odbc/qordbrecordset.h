#pragma once
// CQorDBRecordset: the recordset of the database layer. Input parameters are
// CQorDBVariant values bound before execution; columns are fetched into
// variants on demand, long text and binary values in steps until complete.
#include <deque>
#include <string>
#include <vector>

#include "dbaccess/core/qordbvariant.h"
#include "platform/odbc/database.h"

class CLogWriter;

// A column as the database helpers of the suite describe it: its name, its
// table, its value kind as a variant type tag, and a size.
struct CQorFieldInfo
{
    CString m_strName;
    CString m_strTable;
    DWORD m_dwType = 0;
    DWORD m_dwSize = 0;
};

// The parameters of one statement and the length indicators they bind.
class CDBBindParams
{
public:
    // Binds every parameter in order (ODBC numbers 1, 2, ...); a failing
    // bind is logged and the next one is tried.
    void BindInputParameters(HSTMT hstmt, CLogWriter* log);

    std::vector<CQorDBVariantPtr> m_params;
    std::vector<SQLLEN> m_lengths;
    // The UTF-16 forms of wide-text parameters, alive until the next bind.
    std::deque<std::u16string> m_wide;
};

class CQorDBRecordset : public CRecordset
{
public:
    explicit CQorDBRecordset(CDatabase* pDatabase = nullptr);
    ~CQorDBRecordset() override;

    void SetInputParam(const std::vector<CQorDBVariantPtr>& params);
    void SetInputParam(std::vector<CQorDBVariantPtr>&& params);

    void DoFieldExchange(CFieldExchange* pFX) override;

    // type 0: the column's default C type. Throws CDBException*.
    void GetFieldValue(short index, CQorDBVariant& value, short type = 0);
    void GetFieldValue(const wchar_t* name, CQorDBVariant& value, short type = 0);
    // Case-insensitive; throws CDBException* 1026 when there is none.
    short GetFieldIndexByName(const wchar_t* name);

    void SetEOF() { m_bEOF = TRUE; }
    // Takes over a statement executed elsewhere (a catalogue call) as an
    // open forward-only result set and moves to its first row. Throws
    // CDBException*; the statement is freed by Close either way.
    int AttachHSTMT(void* hstmt);

    static int IsBinarySQLType(short sqlType);
    static int GetTextLenFix(short sqlType, SQLULEN precision);

private:
    CDBBindParams m_bind;
};
