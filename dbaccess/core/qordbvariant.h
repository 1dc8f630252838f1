#pragma once
// CQorDBVariant: the typed value of the database layer (a fetched column, a
// bound parameter, a parameter stored in a queued-SQL file). The ODBC
// variant with a reference count, a 64-bit integer and binary values in a
// CSmartBuffer.
#include <functional>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/odbc/database.h"

class CArchive;

inline constexpr DWORD QOR_DBVT_INT64 = 101;

class CQorDBVariant : public CDBVariant, public virtual CReferenceCount
{
public:
    CQorDBVariant() noexcept;
    explicit CQorDBVariant(int value);
    explicit CQorDBVariant(unsigned char value);
    explicit CQorDBVariant(short value);
    // The Windows `long` of the calling code (32-bit LONG); a 64-bit `long`
    // keeps its low 32 bits.
    explicit CQorDBVariant(long value);
    explicit CQorDBVariant(float value);
    explicit CQorDBVariant(double value);
    explicit CQorDBVariant(long long value);
    explicit CQorDBVariant(const CQorTime& value);
    explicit CQorDBVariant(boost::intrusive_ptr<CSmartBuffer> value);
    explicit CQorDBVariant(const CStringA& value);
    explicit CQorDBVariant(const CString& value);
    explicit CQorDBVariant(const std::string& value);
    explicit CQorDBVariant(const std::wstring& value);
    CQorDBVariant(const CQorDBVariant& other);
    CQorDBVariant(CQorDBVariant&& other) noexcept;
    CQorDBVariant& operator=(const CQorDBVariant& other);
    CQorDBVariant& operator=(CQorDBVariant&& other) noexcept;
    ~CQorDBVariant() override;

    void Clear();

    boost::intrusive_ptr<CSmartBuffer> GetBinaryValue();
    void SetBinaryValue(boost::intrusive_ptr<CSmartBuffer> buffer);

    // The display form for logs and error texts; never executed.
    CString GetAsDBString() const;

    virtual CQorError SerializeQor(CArchive& ar);
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    static CQorError ConstructFromArchive(CArchive& ar, boost::intrusive_ptr<CQorDBVariant>& out);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    boost::intrusive_ptr<CSmartBuffer> m_buffer;
};

using CQorDBVariantPtr = boost::intrusive_ptr<CQorDBVariant>;

// The layer's archive forms: a version byte 0, then the body. Loading any
// other version fails with "Unknown serialize version %d" and reads nothing
// more; exceptions of the archive become errors carrying their text.
CQorError QorSerializeVersion0(CArchive& ar, const std::function<CQorError()>& body);

int CDBVariant2String(const CQorDBVariant& v, CString& out);
int CDBVariant2Time(const CQorDBVariant& v, CQorTime& out);
int CDBVariant2int(const CQorDBVariant& v, int& out);
int CDBVariant2long(const CQorDBVariant& v, LONG& out);
int CDBVariant2BYTE(const CQorDBVariant& v, BYTE& out);
int CDBVariant2char(const CQorDBVariant& v, char& out);
int CDBVariant2WORD(const CQorDBVariant& v, WORD& out);
int CDBVariant2short(const CQorDBVariant& v, short& out);
int CDBVariant2DWORD(const CQorDBVariant& v, DWORD& out);
int CDBVariant2double(const CQorDBVariant& v, double& out);
CString CDBVariant2StringDef(const CQorDBVariant& v, const CString& def);
CQorTime CDBVariant2TimeDef(const CQorDBVariant& v, const CQorTime& def);
int CDBVariant2intDef(const CQorDBVariant& v, int def);
LONG CDBVariant2longDef(const CQorDBVariant& v, LONG def);
BYTE CDBVariant2BYTEDef(const CQorDBVariant& v, BYTE def);
char CDBVariant2charDef(const CQorDBVariant& v, char def);
WORD CDBVariant2WORDDef(const CQorDBVariant& v, WORD def);
short CDBVariant2shortDef(const CQorDBVariant& v, short def);
DWORD CDBVariant2DWORDDef(const CQorDBVariant& v, DWORD def);
double CDBVariant2doubleDef(const CQorDBVariant& v, double def);

// Conversions with a NULL flag: true and null 0 for a value, true and null 1
// for SQL NULL (the target untouched), false and null 1 when the value
// cannot be converted.
bool ConvertDBVariant(const CQorDBVariant& v, CString& out, int& null);
bool ConvertDBVariant(const CQorDBVariant& v, CStringA& out, int& null);
bool ConvertDBVariant(const CQorDBVariant& v, BYTE& out, int& null);
bool ConvertDBVariant(const CQorDBVariant& v, char& out, int& null);
bool ConvertDBVariant(const CQorDBVariant& v, WORD& out, int& null);
bool ConvertDBVariant(const CQorDBVariant& v, short& out, int& null);
bool ConvertDBVariant(const CQorDBVariant& v, DWORD& out, int& null);
bool ConvertDBVariant(const CQorDBVariant& v, LONG& out, int& null);
bool ConvertDBVariant(const CQorDBVariant& v, double& out, int& null);
bool ConvertDBVariant(const CQorDBVariant& v, CQorTime& out, int& null);
bool ConvertDBVariant(const CQorDBVariant& v, boost::intrusive_ptr<CSmartBuffer>& out, int& null);

enum QOR_SQLDATA_TYPE : int {
    QOR_SQLDATA_OTHER = 0,
    QOR_SQLDATA_INTEGER = 1,
    QOR_SQLDATA_REAL = 2,
};
QOR_SQLDATA_TYPE GetQorSQLDataType(short sqlType);

// The SQL with each "?" replaced by its parameter's display form; for logs.
CString FormatDisplay(const CString& sql, const std::vector<CQorDBVariantPtr>& params);
