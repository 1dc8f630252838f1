#include "uiparts/propedit/idnameconvertor.h"

#include <utility>

// --- id and name

CStringIDNameValueConvertor::CStringIDNameValueConvertor(CQorValue* value) : m_value(value) {}

CStringIDNameValueConvertor::CStringIDNameValueConvertor(const CStringIDNameValueConvertor& other)
    : CStringDataConvertor(other), m_value(other.m_value)
{
}

CStringIDNameValueConvertor::CStringIDNameValueConvertor(CStringIDNameValueConvertor&& other) noexcept
    : CStringDataConvertor(other), m_value(std::move(other.m_value))
{
}

CStringIDNameValueConvertor& CStringIDNameValueConvertor::operator=(const CStringIDNameValueConvertor& other)
{
    CStringDataConvertor::operator=(other);
    m_value = other.m_value;
    return *this;
}

CStringIDNameValueConvertor& CStringIDNameValueConvertor::operator=(CStringIDNameValueConvertor&& other) noexcept
{
    CStringDataConvertor::operator=(other);
    m_value = std::move(other.m_value);
    return *this;
}

CStringIDNameValueConvertor::~CStringIDNameValueConvertor() = default;

BOOL CStringIDNameValueConvertor::SetValue(const boost::intrusive_ptr<CQorValue>& value)
{
    if (!value)
        return FALSE;
    m_value = value;
    return TRUE;
}

CString CStringIDNameValueConvertor::GetStringValue() { return m_value ? m_value->GetStringValue() : CString(); }

BOOL CStringIDNameValueConvertor::SetStringValue(const CString&) { return TRUE; }

BOOL CStringIDNameValueConvertor::SetStringValue(const CStringA&) { return FALSE; }

// --- numeric formatter

CNumericValueToString::CNumericValueToString()
    : m_convertor(nullptr), m_value(new CQorValueSimple(0.0, 0))
{
    m_convertor = new CStringSimpleValueConvertor(m_value.get());
    m_convertor->SetPrecision(2);
    m_convertor->SetDateTimeFormat(L"%H:%M:%S");
    m_convertor->SetNumbersDisplayFormat(NUMVAL_DISPLAY_GROUP_COMMA);
}

CNumericValueToString::CNumericValueToString(const CNumericValueToString& other)
    : CReferenceCount(), m_convertor(other.m_convertor), m_value(other.m_value)
{
}

CNumericValueToString& CNumericValueToString::operator=(const CNumericValueToString& other)
{
    if (this != &other) {
        m_convertor = other.m_convertor;
        m_value = other.m_value;
    }
    return *this;
}

CNumericValueToString::~CNumericValueToString() = default;

CString CNumericValueToString::GetString(double x) const
{
    // The sign stays outside the converter, so grouping never meets it.
    m_value->SetDoubleValue(x < 0 ? -x : x);
    const CString text = m_convertor->GetStringValue();
    return x < 0 ? CString(L"-") + text : text;
}

void CNumericValueToString::SetConvertType(const CQorValueType& type) { m_convertor->SetDataConvertType(type); }

void CNumericValueToString::SetDisplayProp(const CStringDataConvertorProp& prop) { m_convertor->SetDisplayProp(prop); }

void CNumericValueToString::SetNumbersDisplayFormat(NUMVAL_DISPLAY_FORMAT format)
{
    m_convertor->SetNumbersDisplayFormat(format);
}

void CNumericValueToString::SetPrecision(int precision) { m_convertor->SetPrecision(precision); }
