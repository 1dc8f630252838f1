#include "dbaccess/core/dbvaluetypes.h"

#include "dbaccess/core/qordbvariant.h"
#include "platform/odbc/connectstring.h"
#include "platform/archive.h"

namespace {
template <typename Value>
CQorError SerializeWithVersion(Value& value, CArchive& ar)
{
    CQorError base = value.CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersion0(ar, [&] { return value.Serialize0(ar); });
}
}  // namespace

// ---------------------------------------------------------------- connection string

CQorValueDBConnectionString::CQorValueDBConnectionString(const CString& connection)
    : CQorValue(QOR_TYPEID_DB_CONNECTION_STRING, 0), m_connection(connection)
{
}

CQorValueDBConnectionString::CQorValueDBConnectionString(const CQorValueDBConnectionString& other)
    : CQorValue(other), m_connection(other.m_connection)
{
}

CQorValueDBConnectionString& CQorValueDBConnectionString::operator=(const CQorValueDBConnectionString& other)
{
    CQorValue::operator=(other);
    m_connection = other.m_connection;
    return *this;
}

CQorValueDBConnectionString::~CQorValueDBConnectionString() = default;

boost::intrusive_ptr<CQorValue> CQorValueDBConnectionString::ConstructCQorValueDBConnectionString()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueDBConnectionString());
}

CQorValue* CQorValueDBConnectionString::Clone() const { return new CQorValueDBConnectionString(*this); }
void CQorValueDBConnectionString::Clear() { m_connection.Empty(); }
CString CQorValueDBConnectionString::GetStringValueW() const { return m_connection; }
CQorError CQorValueDBConnectionString::SerializeQor(CArchive& ar) { return SerializeWithVersion(*this, ar); }

CQorError CQorValueDBConnectionString::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_connection;
    } else {
        CString text;
        ar >> text;
        m_connection = text;
    }
    return CQorErrorOKClass();
}

int CQorValueDBConnectionString::SupportAssignValue(const CQorValueType& t) const
{
    return t.SupportCastOperator(QOR_TYPE_STRING) ? 1 : 0;
}

int CQorValueDBConnectionString::SupportEqualityOpertors(const CQorValueType& t) const
{
    return t.GetType() == QOR_TYPEID_DB_CONNECTION_STRING ? 1 : 0;
}

int CQorValueDBConnectionString::SetValue(const CQorValue& other)
{
    if (!SupportAssignValue(other.GetFullType()))
        return 0;
    m_connection = other.GetStringValue();
    return 1;
}

int CQorValueDBConnectionString::IsEqualValue(const CQorValue& other) const
{
    if (!CQorValue::IsEqualValue(other))
        return 0;
    auto* value = dynamic_cast<const CQorValueDBConnectionString*>(&other);
    return value != nullptr && m_connection.CompareNoCase(value->m_connection) == 0 ? 1 : 0;
}

// ---------------------------------------------------------------- query editor

CQorValueDBQueryEdit::CQorValueDBQueryEdit(const CString& connection, DWORD flags)
    : CQorValue(QOR_TYPEID_DB_QUERY_EDIT, 0), m_connection(connection), m_flags(flags)
{
}

CQorValueDBQueryEdit::CQorValueDBQueryEdit(const CQorValueDBQueryEdit& other)
    : CQorValue(other),
      m_connection(other.m_connection),
      m_query(other.m_query),
      m_queryTimeout(other.m_queryTimeout),
      m_flags(other.m_flags)
{
}

CQorValueDBQueryEdit& CQorValueDBQueryEdit::operator=(const CQorValueDBQueryEdit& other)
{
    CQorValue::operator=(other);
    m_connection = other.m_connection;
    m_query = other.m_query;
    m_queryTimeout = other.m_queryTimeout;
    m_flags = other.m_flags;
    return *this;
}

CQorValueDBQueryEdit::~CQorValueDBQueryEdit() = default;

boost::intrusive_ptr<CQorValue> CQorValueDBQueryEdit::ConstructCQorValueDBQueryEdit()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueDBQueryEdit());
}

CQorValue* CQorValueDBQueryEdit::Clone() const { return new CQorValueDBQueryEdit(*this); }

void CQorValueDBQueryEdit::Clear()
{
    m_connection.Empty();
    m_query.Empty();
    m_flags = 0;
    m_queryTimeout = 15;
}

CString CQorValueDBQueryEdit::GetStringValueW() const { return m_query; }
CQorError CQorValueDBQueryEdit::SerializeQor(CArchive& ar) { return SerializeWithVersion(*this, ar); }

CQorError CQorValueDBQueryEdit::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_connection << m_query << m_queryTimeout << m_flags;
    } else {
        CString connection;
        CString query;
        DWORD timeout = 0;
        DWORD flags = 0;
        ar >> connection >> query >> timeout >> flags;
        m_connection = connection;
        m_query = query;
        m_queryTimeout = timeout;
        m_flags = flags;
    }
    return CQorErrorOKClass();
}

int CQorValueDBQueryEdit::SupportEqualityOpertors(const CQorValueType& t) const
{
    return t.GetType() == QOR_TYPEID_DB_QUERY_EDIT ? 1 : 0;
}

int CQorValueDBQueryEdit::IsEqualValue(const CQorValue& other) const
{
    if (!CQorValue::IsEqualValue(other))
        return 0;
    auto* value = dynamic_cast<const CQorValueDBQueryEdit*>(&other);
    return value != nullptr && m_connection.CompareNoCase(value->m_connection) == 0 &&
                   m_query.CompareNoCase(value->m_query) == 0 && m_queryTimeout == value->m_queryTimeout &&
                   m_flags == value->m_flags
               ? 1
               : 0;
}

CString CQorValueDBQueryEdit::GetConnectionString(int withoutPassword) const
{
    return withoutPassword ? GetConnectionStringWithoutPassword(m_connection) : m_connection;
}
