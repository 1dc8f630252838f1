#include "uiparts/propedit/uivaluetypes.h"

#include "corevalues/values/qorvalueconstructor.h"
#include "platform/archive.h"
#include "uiparts/look/qorcolors.h"

namespace {

// The form shared by the four kinds: the base value's part, then the kind's
// own version byte and body. A failure leaves what was read so far.
template <class Body>
CQorError SerializeUIValue(CQorValue& value, CArchive& ar, Body&& body)
{
    CQorError base = value.CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersioned(ar, 0, [&](BYTE) -> CQorError {
        body();
        return CQorErrorOKClass();
    });
}

}  // namespace

// --- 3000: text display

COLORREF CTextDispProp::GetBkColorLight() const { return QorShineColor(m_crBackground, 1.2, 1.2); }

COLORREF CTextDispProp::GetBkColorDark() const { return QorShineColor(m_crBackground, 1.0, 0.55); }

CQorValueTextDispProp::CQorValueTextDispProp() : CQorValueTextDispProp(CTextDispProp()) {}

CQorValueTextDispProp::CQorValueTextDispProp(const CTextDispProp& prop)
    : CQorValue(QOR_TYPEID_TEXT_DISP_PROP, 0), m_crBackground(prop.m_crBackground), m_crText(prop.m_crText)
{
}

CQorValueTextDispProp::CQorValueTextDispProp(COLORREF background, COLORREF text)
    : CQorValueTextDispProp(CTextDispProp(background, text))
{
}

CQorValueTextDispProp::CQorValueTextDispProp(const CQorValueTextDispProp& other)
    : CQorValue(other), m_crBackground(other.m_crBackground), m_crText(other.m_crText)
{
}

CQorValueTextDispProp& CQorValueTextDispProp::operator=(const CQorValueTextDispProp& other)
{
    if (this != &other) {
        m_crBackground = other.m_crBackground;
        m_crText = other.m_crText;
    }
    return *this;
}

CQorValueTextDispProp::~CQorValueTextDispProp() = default;

boost::intrusive_ptr<CQorValue> CQorValueTextDispProp::ConstructCQorValueTextDispProp()
{
    return new CQorValueTextDispProp();
}

void CQorValueTextDispProp::SetDispProp(const CTextDispProp& prop)
{
    m_crBackground = prop.m_crBackground;
    m_crText = prop.m_crText;
}

CQorValue* CQorValueTextDispProp::Clone() const { return new CQorValueTextDispProp(*this); }

CQorError CQorValueTextDispProp::SerializeQor(CArchive& ar)
{
    return SerializeUIValue(*this, ar, [&] {
        if (ar.IsStoring())
            ar << m_crBackground << m_crText;
        else
            ar >> m_crBackground >> m_crText;
    });
}

// --- 3001: rearrange handle

CQorValueRearrangeProp::CQorValueRearrangeProp(const boost::intrusive_ptr<CQorProperty>& property)
    : CQorValue(QOR_TYPEID_REARRANGE_PROP, 0), m_property(property)
{
}

CQorValueRearrangeProp::CQorValueRearrangeProp(const CQorValueRearrangeProp& other)
    : CQorValue(other), m_property(other.m_property)
{
}

CQorValueRearrangeProp& CQorValueRearrangeProp::operator=(const CQorValueRearrangeProp& other)
{
    m_property = other.m_property;
    return *this;
}

CQorValueRearrangeProp::~CQorValueRearrangeProp() = default;

boost::intrusive_ptr<CQorValue> CQorValueRearrangeProp::ConstructCQorValueRearrangeProp()
{
    boost::intrusive_ptr<CQorProperty> empty(
        new CQorProperty(QORPROPERTY_CLASS_PROPERTY, 0, -1, nullptr, nullptr, nullptr, 0, nullptr));
    return new CQorValueRearrangeProp(empty);
}

CQorValue* CQorValueRearrangeProp::Clone() const { return new CQorValueRearrangeProp(*this); }

CQorError CQorValueRearrangeProp::SerializeQor(CArchive& ar)
{
    return SerializeUIValue(*this, ar, [] {});
}

// --- 3002: colour

CQorValueColor::CQorValueColor() : CQorValueColor(0) {}

CQorValueColor::CQorValueColor(COLORREF color) : CQorValue(QOR_TYPEID_COLOR_VALUE, 0), m_color(color) {}

CQorValueColor::CQorValueColor(const CQorValueColor& other) : CQorValue(other), m_color(other.m_color) {}

CQorValueColor& CQorValueColor::operator=(const CQorValueColor& other)
{
    m_color = other.m_color;
    return *this;
}

CQorValueColor::~CQorValueColor() = default;

boost::intrusive_ptr<CQorValue> CQorValueColor::ConstructCQorValueColor() { return new CQorValueColor(); }

CQorValue* CQorValueColor::Clone() const { return new CQorValueColor(*this); }

CQorError CQorValueColor::SerializeQor(CArchive& ar)
{
    return SerializeUIValue(*this, ar, [&] {
        if (ar.IsStoring())
            ar << m_color;
        else
            ar >> m_color;
    });
}

DWORD CQorValueColor::GetDWORDValue() const { return m_color; }

int CQorValueColor::GetIntValue() const { return static_cast<int>(m_color); }

CString CQorValueColor::GetStringValueW() const
{
    CString text;
    text.Format(L"%d:%d:%d", static_cast<int>(m_color & 0xFF), static_cast<int>((m_color >> 8) & 0xFF),
                static_cast<int>((m_color >> 16) & 0xFF));
    return text;
}

CStringA CQorValueColor::GetStringValueA() const { return CStringA(GetStringValueW()); }

double CQorValueColor::GetDoubleValue() const { return static_cast<double>(m_color); }

int CQorValueColor::SupportCastOperator(const CQorValueType& t) const
{
    if (t == QOR_TYPE_DWORD || t == QOR_TYPE_INT || t == QOR_TYPE_STRINGA || t == QOR_TYPE_STRINGW ||
        t == QOR_TYPE_DOUBLE || t == QOR_TYPE_PERCENT)
        return 1;
    return CQorValue::SupportCastOperator(t);
}

int CQorValueColor::SupportAssignValue(const CQorValueType& t) const { return t.SupportCastOperator(QOR_TYPE_DWORD); }

int CQorValueColor::SetValue(const CQorValue& other)
{
    if (!SupportAssignValue(other.GetFullType()))
        return 0;
    m_color = other.GetDWORDValue();
    return 1;
}

// --- 3003: chart parameter

CQorValueChartParameter::CQorValueChartParameter() : CQorValue(QOR_TYPEID_CHART_PARAMETER, 0) {}

CQorValueChartParameter::CQorValueChartParameter(const CChartParameterInfo& info)
    : CQorValue(QOR_TYPEID_CHART_PARAMETER, 0), m_info(info)
{
}

CQorValueChartParameter::CQorValueChartParameter(const CQorValueChartParameter& other)
    : CQorValue(other), m_info(other.m_info)
{
}

CQorValueChartParameter& CQorValueChartParameter::operator=(const CQorValueChartParameter& other)
{
    if (this != &other)
        m_info = other.m_info;
    return *this;
}

CQorValueChartParameter::~CQorValueChartParameter() = default;

boost::intrusive_ptr<CQorValue> CQorValueChartParameter::ConstructCQorValueChartParameter()
{
    return new CQorValueChartParameter();
}

CQorValue* CQorValueChartParameter::Clone() const { return new CQorValueChartParameter(*this); }

CQorError CQorValueChartParameter::SerializeQor(CArchive& ar)
{
    return SerializeUIValue(*this, ar, [&] {
        if (ar.IsStoring()) {
            ar << m_info.m_strName << m_info.m_strCaption << m_info.m_dScale << m_info.m_crColor;
        } else {
            ar >> m_info.m_strName >> m_info.m_strCaption >> m_info.m_dScale >> m_info.m_crColor;
        }
    });
}

void QorRegisterUIValueTypes(CQorValueConstructor& registry)
{
    registry.RegisterValueTypeConstruct(CQorValueType(QOR_TYPEID_TEXT_DISP_PROP, 0),
                                        &CQorValueTextDispProp::ConstructCQorValueTextDispProp, L"Text Display");
    registry.RegisterValueTypeConstruct(CQorValueType(QOR_TYPEID_REARRANGE_PROP, 0),
                                        &CQorValueRearrangeProp::ConstructCQorValueRearrangeProp, L"Rearrange");
    registry.RegisterValueTypeConstruct(CQorValueType(QOR_TYPEID_COLOR_VALUE, 0),
                                        &CQorValueColor::ConstructCQorValueColor, L"Color Value");
    registry.RegisterValueTypeConstruct(CQorValueType(QOR_TYPEID_CHART_PARAMETER, 0),
                                        &CQorValueChartParameter::ConstructCQorValueChartParameter,
                                        L"Chart Parameter");
}
