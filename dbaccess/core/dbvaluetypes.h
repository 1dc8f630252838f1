#pragma once
// Values of the value system that hold database settings in property bags:
// an ODBC connection string (type 101) and a query with its connection,
// time-out and editor flags (type 102).
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorvalue.h"

inline constexpr int QOR_TYPEID_DB_CONNECTION_STRING = 101;
inline constexpr int QOR_TYPEID_DB_QUERY_EDIT = 102;

class CQorValueDBConnectionString : public CQorValue
{
public:
    explicit CQorValueDBConnectionString(const CString& connection = CString());
    CQorValueDBConnectionString(const CQorValueDBConnectionString& other);
    CQorValueDBConnectionString& operator=(const CQorValueDBConnectionString& other);
    ~CQorValueDBConnectionString() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueDBConnectionString();

    CQorValue* Clone() const override;
    void Clear() override;
    CQorError SerializeQor(CArchive& ar) override;
    CString GetStringValueW() const override;
    int SupportAssignValue(const CQorValueType& t) const override;
    int SupportEqualityOpertors(const CQorValueType& t) const override;
    using CQorValue::SetValue;
    int SetValue(const CQorValue& other) override;
    int IsEqualValue(const CQorValue& other) const override;

    CString GetConnectionString() const { return m_connection; }
    void SetConnectionString(const CString& connection) { m_connection = connection; }

    static BYTE GetCurrentSerializeVersion() { return 0; }
    CQorError Serialize0(CArchive& ar);

private:
    CString m_connection;
};

class CQorValueDBQueryEdit : public CQorValue
{
public:
    explicit CQorValueDBQueryEdit(const CString& connection = CString(), DWORD flags = 0);
    CQorValueDBQueryEdit(const CQorValueDBQueryEdit& other);
    CQorValueDBQueryEdit& operator=(const CQorValueDBQueryEdit& other);
    ~CQorValueDBQueryEdit() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueDBQueryEdit();

    CQorValue* Clone() const override;
    void Clear() override;
    CQorError SerializeQor(CArchive& ar) override;
    CString GetStringValueW() const override;
    int SupportEqualityOpertors(const CQorValueType& t) const override;
    int IsEqualValue(const CQorValue& other) const override;

    // With a nonzero argument the password is left out.
    CString GetConnectionString(int withoutPassword) const;
    void SetConnectionString(const CString& connection) { m_connection = connection; }
    CString GetQuery() const { return m_query; }
    void SetQuery(const CString& query) { m_query = query; }
    DWORD GetQueryTimeout() const { return m_queryTimeout; }
    void SetQueryTimeout(DWORD seconds) { m_queryTimeout = seconds; }
    DWORD GetFlags() const { return m_flags; }
    void SetFlags(DWORD flags) { m_flags = flags; }

    static BYTE GetCurrentSerializeVersion() { return 0; }
    CQorError Serialize0(CArchive& ar);

private:
    CString m_connection;
    CString m_query;
    DWORD m_queryTimeout = 15;
    DWORD m_flags = 0;
};
