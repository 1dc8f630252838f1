#include "corevalues/values/qorvalueidname.h"

#include <new>

#include "platform/archive.h"

CQorValueIDName::CQorValueIDName(int id, const CString& name)
    : CQorValue(CQorValueType(QOR_TYPEID_ID_NAME)), m_strName(name), m_nID(id)
{
}

CQorValueIDName::CQorValueIDName(const CQorValueIDName& other)
    : CQorValue(other), m_strName(other.m_strName), m_nID(other.m_nID)
{
}

CQorValueIDName& CQorValueIDName::operator=(const CQorValueIDName& other)
{
    if (this != &other) {
        CQorValue::operator=(other);
        m_strName = other.m_strName;
        m_nID = other.m_nID;
    }
    return *this;
}

CQorValueIDName::~CQorValueIDName() = default;

boost::intrusive_ptr<CQorValue> CQorValueIDName::ConstructCQorValueIDName()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueIDName());
}

CQorValueIDName* CQorValueIDName::Clone() const
{
    return new (std::nothrow) CQorValueIDName(*this);
}

BYTE CQorValueIDName::GetBYTEValue() const { return static_cast<BYTE>(m_nID & 0xFF); }
char CQorValueIDName::GetCharValue() const { return static_cast<char>(m_nID & 0xFF); }
WORD CQorValueIDName::GetWORDValue() const { return static_cast<WORD>(m_nID & 0xFFFF); }
short CQorValueIDName::GetShortValue() const { return static_cast<short>(m_nID & 0xFFFF); }
DWORD CQorValueIDName::GetDWORDValue() const { return static_cast<DWORD>(m_nID); }
int CQorValueIDName::GetIntValue() const { return m_nID; }
std::int64_t CQorValueIDName::GetInt64Value() const { return m_nID; }
std::uint64_t CQorValueIDName::GetUInt64Value() const
{
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(m_nID));
}
CString CQorValueIDName::GetStringValueW() const { return m_strName; }
CQorTime CQorValueIDName::GetTimeValue() const { return CQorTime(static_cast<std::int64_t>(m_nID)); }
bool CQorValueIDName::GetBoolValue() const { return m_nID != 0; }
double CQorValueIDName::GetDoubleValue() const { return static_cast<double>(m_nID); }
CTimeSpan CQorValueIDName::GetTimeSpanValue() const { return CTimeSpan(static_cast<std::int64_t>(m_nID)); }

namespace {
bool IsSimpleClass(const CQorValueType& t)
{
    return t.GetType() == static_cast<int>(QOR_TYPEID_SIMPLE);
}
}  // namespace

int CQorValueIDName::SupportCastOperator(const CQorValueType& t) const
{
    return IsSimpleClass(t) ? 1 : 0;
}

int CQorValueIDName::SupportEqualityOpertors(const CQorValueType& t) const
{
    return (t == CQorValueType(QOR_TYPEID_ID_NAME) || IsSimpleClass(t)) ? 1 : 0;
}

int CQorValueIDName::SupportRelationalOperators(const CQorValueType& t) const
{
    return SupportEqualityOpertors(t);
}

int CQorValueIDName::IsEqualValue(const CQorValue& other) const
{
    if (GetFullType() != other.GetFullType())
        return 0;
    const auto* idName = dynamic_cast<const CQorValueIDName*>(&other);
    if (idName == nullptr)
        return 0;
    return (m_nID == idName->m_nID && m_strName == idName->m_strName) ? 1 : 0;
}

int CQorValueIDName::IsLessThanValue(const CQorValue&) const { return 0; }
int CQorValueIDName::IsLessThanOrEqualValue(const CQorValue&) const { return 0; }
int CQorValueIDName::IsGreaterThanValue(const CQorValue&) const { return 0; }
int CQorValueIDName::IsGreaterThanOrEqualValue(const CQorValue&) const { return 0; }

CQorError CQorValueIDName::SerializeQor(CArchive& ar)
{
    CQorError base = CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersioned(ar, GetCurrentSerializeVersion(), [&](BYTE) { return Serialize0(ar); });
}

CQorError CQorValueIDName::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nID;
        ar << m_strName;
    } else {
        int id = 0;
        CString name;
        ar >> id;
        ar >> name;
        m_nID = id;
        m_strName = name;
    }
    return CQorErrorOKClass();
}
