#include "uilists/reportlist/rtparamdesc.h"

#include "corevalues/values/qorvalueconstructor.h"

CRTParameterDesc::CRTParameterDesc(const boost::intrusive_ptr<CQorValue>& defaultValue)
    : m_pDefaultValue(defaultValue)
{
}

CRTParameterDesc::CRTParameterDesc(const CRTParameterDesc& other) : CReferenceCount()
{
    *this = other;
}

CRTParameterDesc& CRTParameterDesc::operator=(const CRTParameterDesc& other)
{
    if (this == &other)
        return *this;
    m_strDisplayName = other.m_strDisplayName;
    m_strDescription = other.m_strDescription;
    m_nAverageMode = other.m_nAverageMode;
    m_dwSupportedAutoLines = other.m_dwSupportedAutoLines;
    m_crChartColor = other.m_crChartColor;
    m_parameterType = other.m_parameterType;
    m_pDefaultValue = other.m_pDefaultValue ? boost::intrusive_ptr<CQorValue>(other.m_pDefaultValue->Clone())
                                            : boost::intrusive_ptr<CQorValue>();
    return *this;
}

CRTParameterDesc::~CRTParameterDesc() = default;

void CRTParameterDesc::SetParameterType(const CQorValueType& type)
{
    if (type == m_parameterType)
        return;
    if (m_pDefaultValue && m_pDefaultValue->SupportCastOperator(type))
        m_parameterType = type;
}

CQorValueType CRTParameterDesc::GetParameterType(int flag) const
{
    if (flag == 0 && m_parameterType == CQorValueType() && m_pDefaultValue)
        return m_pDefaultValue->GetFullType();
    return m_parameterType;
}

void CRTParameterDesc::SetDefaultType(const CQorValueType& type)
{
    if (m_pDefaultValue && m_pDefaultValue->GetFullType() == type)
        return;
    boost::intrusive_ptr<CQorValue> value = CQorValueConstructor::GetInstance().ConstructValue(type);
    if (value && m_pDefaultValue && value->SupportAssignValue(m_pDefaultValue->GetFullType()))
        value->SetValue(*m_pDefaultValue);
    m_pDefaultValue = value;
}
