#pragma once
// Reads: one query (or a special request) run once on a reserved physical
// connection; the caller then walks the rows forward and reads the columns
// as variants, texts, times or buffers, in any order when the prefetch is on.
#include <map>
#include <memory>

#include "dbaccess/ops/dboperation.h"

class CQorDBRead : public CQorDBOperation
{
public:
    CQorError Close() override;
    CString GetDisplaySQLString() override;
    CString GetLogSQLString() override;

    const CString& GetSQLString() const { return m_sql; }
    int IsEndOfData();
    CQorError MoveNextNoEOF();
    short GetFieldCount();
    CQorError GetFieldInfo(short index, CODBCFieldInfo& info, int fix);
    CQorError GetFieldIndexByName(const wchar_t* name, short& index);
    CQorError GetFieldValue(short index, CQorDBVariant& value, short type);
    // NULL empties the text.
    CQorError GetFieldValue(short index, CString& text);
    CQorError GetFieldValue(short index, CString& text, int& null);
    CQorError GetFieldValue(short index, CStringA& text, int& null);
    CQorError GetFieldValue(short index, CQorTime& time, int& null);
    CQorError GetFieldValue(short index, boost::intrusive_ptr<CSmartBuffer>& buffer, int& null);
    // Other targets: read with the C type of T, converted; DISP_E_TYPEMISMATCH
    // when the value does not convert.
    template <typename T>
    CQorError GetFieldValueT(short index, T& value, int& null, short cType);

    void EnablePrefetch(bool enable) { m_prefetch = enable; }
    void SetPrefetchInfo(const std::map<short, short>& info);
    CQorError FetchData(short index, short type);

protected:
    friend class CQorDBConnection;
    CQorDBRead(int check, CQorDBConnectionData data, const CString& sql, const CString& queue, DWORD timeout);
    ~CQorDBRead() override;

    CQorError ExecuteInternal() override;
    void NotifyCompletion() override;
    bool CheckFetchData(short index, CQorDBVariant& value);
    CQorError _getFieldValue(short index, CQorDBVariant& value, short type);

private:
    // Reads the column with `cType` and converts it; NULL sets `null`, a
    // value that does not convert is E_NOTIMPL.
    template <typename T>
    CQorError GetConvertedFieldValue(short index, T& value, int& null, short cType)
    {
        null = 0;
        CQorDBVariant variant;
        CQorError result = GetFieldValue(index, variant, cType);
        if (result.IsFailed())
            return result;
        if (!ConvertDBVariant(variant, value, null))
            return CQorError(static_cast<LONG>(E_NOTIMPL));
        return CQorErrorOKClass();
    }
    bool Ready();
    CQorError MakeError(CDBException* e, const CString& source, const CString& text);
    CQorError OpenRecordset(HDBC hdbc);

    std::unique_ptr<CQorDBRecordset> m_recordset;
    std::map<short, short> m_prefetchInfo;
    bool m_prefetch = false;
    std::map<short, CQorDBVariant> m_prefetched;
    short m_lastPrefetched = -1;
    CString m_sql;
};

template <typename T>
CQorError CQorDBRead::GetFieldValueT(short index, T& value, int& null, short cType)
{
    CQorDBVariant variant;
    CQorError result = GetFieldValue(index, variant, cType);
    if (result.IsFailed())
        variant.Clear();
    T converted = value;
    if (ConvertDBVariant(variant, converted, null)) {
        if (null == 0)
            value = converted;
        return result;
    }
    null = 1;
    return CQorError(static_cast<LONG>(0x80020005));
}
