#include "corevalues/values/qorvalue.h"

#include "baselib/runtime/seexception.h"
#include "platform/archive.h"

// The shared null value exists before the library's other static objects.
const boost::intrusive_ptr<CQorValue> QOR_VALUE_NULL __attribute__((init_priority(200)))(new CQorValue());

CQorValue::~CQorValue() = default;

boost::intrusive_ptr<CQorValue> CQorValue::ConstructCQorValue()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValue());
}

CQorValue* CQorValue::Clone() const
{
    return new CQorValue(m_type);
}

void CQorValue::Clear() {}

int CQorValue::GetValueType() const
{
    return m_type.GetType();
}

CQorValueType CQorValue::GetFullType() const
{
    return m_type;
}

CQorError CQorValue::Serialize0(CArchive& /*ar*/)
{
    return CQorErrorOKClass();
}

CQorError CQorValue::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, BYTE(0), [&](BYTE) { return Serialize0(ar); });
}

int CQorValue::GetVersion4Sock()
{
    return 1;
}

int CQorValue::IsComposite() const
{
    return 0;
}

int CQorValue::Validate()
{
    return 1;
}

int CQorValue::IsArray() const
{
    return m_type.IsArray();
}

int CQorValue::GetNrElements() const
{
    return -1;
}

int CQorValue::SetNrElements(int /*n*/)
{
    return 0;
}

int CQorValue::SetElementAt(int /*index*/, const CQorValue& /*value*/)
{
    return 0;
}

boost::intrusive_ptr<CQorValue> CQorValue::GetElementAt(int /*index*/) const
{
    return {};
}

BYTE CQorValue::GetBYTEValue() const { return 0; }
char CQorValue::GetCharValue() const { return 0; }
WORD CQorValue::GetWORDValue() const { return 0; }
short CQorValue::GetShortValue() const { return 0; }
DWORD CQorValue::GetDWORDValue() const { return 0; }
int CQorValue::GetIntValue() const { return 0; }
std::int64_t CQorValue::GetInt64Value() const { return 0; }
std::uint64_t CQorValue::GetUInt64Value() const { return 0; }

CString CQorValue::GetStringValueW() const
{
    if (!IsArray())
        return CString();
    CString text(L"{");
    const int n = GetNrElements();
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += L";";
        boost::intrusive_ptr<CQorValue> element = GetElementAt(i);
        if (element)
            text += element->GetStringValueW();
        else
            text += L"null";
    }
    text += L"}";
    return text;
}

CStringA CQorValue::GetStringValueA() const
{
    CString wide = GetStringValueW();
    return CStringA(platform::WideToCodePage(wide.GetView(), CP_THREAD_ACP));
}

CString CQorValue::GetStringValue() const
{
    return GetStringValueW();
}

CQorTime CQorValue::GetTimeValue() const
{
    return CQorTime::GetCurrentTime();
}

bool CQorValue::GetBoolValue() const { return false; }
double CQorValue::GetDoubleValue() const { return 0.0; }
CTimeSpan CQorValue::GetTimeSpanValue() const { return CTimeSpan(0); }

int CQorValue::SupportAssignValue(const CQorValueType& t) const { return m_type.SupportAssignValue(t); }
int CQorValue::SupportConvertValue(const CQorValueType& t) const { return m_type.SupportConvertValue(t); }
int CQorValue::SupportCastOperator(const CQorValueType& t) const { return m_type.SupportCastOperator(t); }
int CQorValue::SupportAddOperators(const CQorValueType& t) const { return m_type.SupportAddOperators(t); }
int CQorValue::SupportSubOperators(const CQorValueType& t) const { return m_type.SupportSubOperators(t); }
int CQorValue::SupportMulDivOperators(const CQorValueType& t) const { return m_type.SupportMulDivOperators(t); }
int CQorValue::SupportIncDecOperators() const { return m_type.SupportIncDecOperators(); }
int CQorValue::SupportSignOperators() const { return m_type.SupportSignOperators(); }
int CQorValue::SupportEqualityOpertors(const CQorValueType& t) const { return m_type.SupportEqualityOpertors(t); }
int CQorValue::SupportRelationalOperators(const CQorValueType& t) const { return m_type.SupportRelationalOperators(t); }
int CQorValue::SupportLogicalOperators(const CQorValueType& t) const { return m_type.SupportLogicalOperators(t); }
int CQorValue::SupportLogicalNOTOperator() const { return m_type.SupportLogicalNOTOperator(); }
int CQorValue::SupportBitwiseOperators(const CQorValueType& t) const { return m_type.SupportBitwiseOperators(t); }
int CQorValue::SupportBitwiseNOTOperator() const { return m_type.SupportBitwiseNOTOperator(); }
int CQorValue::SupportShiftOperators(const CQorValueType& t) const { return m_type.SupportShiftOperators(t); }

int CQorValue::SetValue(const CString& /*text*/)
{
    return 0;
}

int CQorValue::SetValue(const CQorValue& other)
{
    if (!IsArray() || !other.IsArray())
        return 0;
    int n = other.GetNrElements();
    if (n < 0)
        n = 0;
    if (!SetNrElements(n))
        return 0;
    for (int i = 0; i < n; ++i) {
        boost::intrusive_ptr<CQorValue> element = other.GetElementAt(i);
        if (!element || !SetElementAt(i, *element))
            return 0;
    }
    return 1;
}

int CQorValue::SetValueConvert(const CQorValue& /*other*/)
{
    return 0;
}

int CQorValue::AddValue(const CQorValue& other)
{
    if (!IsArray())
        return 0;
    if (!other.IsArray())
        return SetElementAt(GetNrElements(), other);
    const int m = other.GetNrElements();
    if (m <= 0)
        return 1;
    const int n = GetNrElements() < 0 ? 0 : GetNrElements();
    // Both counts are ints; their sum must stay one.
    if (n > 0x7FFFFFFF - m)
        return 0;
    if (!SetNrElements(n + m))
        return 0;
    for (int i = 0; i < m; ++i) {
        boost::intrusive_ptr<CQorValue> element = other.GetElementAt(i);
        if (element)
            SetElementAt(n + i, *element);
    }
    return 1;
}

int CQorValue::SubstractValue(const CQorValue&) { return 0; }
int CQorValue::MultiplyValue(const CQorValue&) { return 0; }
int CQorValue::DivideValue(const CQorValue&) { return 0; }
int CQorValue::ModuloValue(const CQorValue&) { return 0; }
int CQorValue::IncrementValue() { return 0; }
int CQorValue::DecrementValue() { return 0; }
int CQorValue::MinusValue() { return 0; }
int CQorValue::PlusValue() { return 0; }

int CQorValue::IsEqualValue(const CQorValue& other) const
{
    if (GetFullType() != other.GetFullType())
        return 0;
    if (!IsArray())
        return 1;
    if (!other.IsArray())
        return 0;
    const int n = GetNrElements();
    if (n != other.GetNrElements())
        return 0;
    for (int i = 0; i < n; ++i) {
        boost::intrusive_ptr<CQorValue> mine = GetElementAt(i);
        boost::intrusive_ptr<CQorValue> theirs = other.GetElementAt(i);
        // Two empty slots are equal; an empty slot never equals a value.
        if (!mine || !theirs) {
            if (mine || theirs)
                return 0;
            continue;
        }
        if (!mine->IsEqualValue(*theirs))
            return 0;
    }
    return 1;
}

int CQorValue::IsLessThanValue(const CQorValue&) const { return 0; }
int CQorValue::IsLessThanOrEqualValue(const CQorValue&) const { return 0; }

int CQorValue::IsGreaterThanValue(const CQorValue& other) const
{
    return IsLessThanOrEqualValue(other) ? 0 : 1;
}

int CQorValue::IsGreaterThanOrEqualValue(const CQorValue& other) const
{
    return IsLessThanValue(other) ? 0 : 1;
}

int CQorValue::LogicalORValue(const CQorValue& other) const
{
    return (GetBoolValue() || other.GetBoolValue()) ? 1 : 0;
}

int CQorValue::LogicalANDValue(const CQorValue& other) const
{
    return (GetBoolValue() && other.GetBoolValue()) ? 1 : 0;
}

int CQorValue::LogicalNOTValue() const
{
    return GetBoolValue() ? 0 : 1;
}

int CQorValue::BitwiseORValue(const CQorValue&) { return 0; }
int CQorValue::BitwiseANDValue(const CQorValue&) { return 0; }
int CQorValue::BitwiseXORValue(const CQorValue&) { return 0; }
int CQorValue::BitwiseNOTValue() { return 0; }
int CQorValue::LeftShiftValue(const CQorValue&) { return 0; }
int CQorValue::RightShiftValue(const CQorValue&) { return 0; }

boost::intrusive_ptr<CQorValue> QorCloneValue(const CQorValue& value)
{
    CQorValue* clone = value.Clone();
    if (clone == nullptr)
        return QOR_VALUE_NULL;
    return boost::intrusive_ptr<CQorValue>(clone);
}

// --- archive convention helpers

CQorError QorUnknownSerializeVersion(int version)
{
    CString text;
    text.Format(L"Unknown serialize version %d", version);
    return CQorError(text);
}

CQorError QorSerializeExceptionResult(CException* e)
{
    CExceptionDeleter deleter(e);
    CString text = GetExceptionErrorString(e);
    if (text.IsEmpty())
        text = L"Serialization failed";
    return CQorError(text);
}

CQorError QorSerializeExceptionResult(const std::exception& e)
{
    CString text(e.what());
    if (text.IsEmpty())
        text = L"Serialization failed";
    return CQorError(text);
}

DWORD_PTR QorReadCheckedCount(CArchive& ar, ULONGLONG minBytesEach)
{
    const DWORD_PTR count = ar.ReadCount();
    ar.CheckAvailable(count, minBytesEach == 0 ? 1 : minBytesEach);
    return count;
}

namespace {
thread_local int t_archiveDepth = 0;
}

CQorArchiveDepthGuard::CQorArchiveDepthGuard() noexcept
{
    ++t_archiveDepth;
}

CQorArchiveDepthGuard::~CQorArchiveDepthGuard()
{
    --t_archiveDepth;
}

bool CQorArchiveDepthGuard::Exceeded() const noexcept
{
    return t_archiveDepth > QOR_MAX_ARCHIVE_DEPTH;
}

CQorError CQorArchiveDepthGuard::DepthError()
{
    CString text;
    text.Format(L"Serialized data nested deeper than %d levels", QOR_MAX_ARCHIVE_DEPTH);
    return CQorError(text);
}
