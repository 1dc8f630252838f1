#include "uilists/reportlist/listdescs.h"

#include <algorithm>

CListColumnDesc::CListColumnDesc(const CString& name) : m_strColumnName(name) {}

CListColumnDesc::CListColumnDesc(const CListColumnDesc& other)
    : CReferenceCount(),
      m_strColumnName(other.m_strColumnName),
      m_eColumnType(other.m_eColumnType),
      m_nColumnWidth(other.m_nColumnWidth),
      m_nColumnOrder(other.m_nColumnOrder)
{
}

CListColumnDesc& CListColumnDesc::operator=(const CListColumnDesc& other)
{
    m_strColumnName = other.m_strColumnName;
    m_eColumnType = other.m_eColumnType;
    m_nColumnWidth = other.m_nColumnWidth;
    m_nColumnOrder = other.m_nColumnOrder;
    return *this;
}

CListColumnDesc::~CListColumnDesc() = default;

void CListColumnDesc::Validate()
{
    m_nColumnWidth = std::clamp(m_nColumnWidth, REPORTLIST_MIN_COLUMN_WIDTH, REPORTLIST_MAX_COLUMN_WIDTH);
}

CListParamDesc::CListParamDesc(const CString& name, const CRTParameterDescPtr& desc) : m_strParamName(name)
{
    if (desc)
        m_paramDesc = *desc;
    Initialize();
}

CListParamDesc::CListParamDesc(const CString& name, const boost::intrusive_ptr<CQorValue>& defaultValue)
    : m_paramDesc(defaultValue), m_strParamName(name)
{
    Initialize();
}

CListParamDesc::CListParamDesc(const CListParamDesc& other) : CReferenceCount()
{
    *this = other;
}

CListParamDesc& CListParamDesc::operator=(const CListParamDesc& other)
{
    if (this == &other)
        return *this;
    m_paramDesc = other.m_paramDesc;
    m_strParamName = other.m_strParamName;
    m_nJustify = other.m_nJustify;
    m_bShowDefaultValue = other.m_bShowDefaultValue;
    m_dwDisplayMode = other.m_dwDisplayMode;
    m_bColumnVisible = other.m_bColumnVisible;
    return *this;
}

CListParamDesc::~CListParamDesc() = default;

void CListParamDesc::Initialize()
{
    m_nJustify = 0;
    m_bShowDefaultValue = TRUE;
    m_dwDisplayMode = REPORTLIST_DISPLAY_TEXT;
    m_bColumnVisible = TRUE;
    Validate();
}

void CListParamDesc::Validate()
{
    if (m_paramDesc.m_strDisplayName.IsEmpty())
        m_paramDesc.m_strDisplayName = m_strParamName;
}

BOOL CListParamDesc::MustDisplayLine(REPORTLIST_LINE_TYPE type) const
{
    const DWORD lines = m_paramDesc.m_dwSupportedAutoLines;
    switch (type) {
    case REPORTLIST_LINE_MINIMUM:
        return (lines & REPORTLIST_AUTO_MINIMUM) ? TRUE : FALSE;
    case REPORTLIST_LINE_MAXIMUM:
        return (lines & REPORTLIST_AUTO_MAXIMUM) ? TRUE : FALSE;
    case REPORTLIST_LINE_TOTAL:
        return (lines & REPORTLIST_AUTO_TOTAL) ? TRUE : FALSE;
    case REPORTLIST_LINE_AVERAGE:
        return (lines & REPORTLIST_AUTO_AVERAGE) ? TRUE : FALSE;
    default:
        return TRUE;
    }
}

CQorValueType CListParamDesc::GetDisplayType() const
{
    CQorValueType type = m_paramDesc.GetParameterType(0);
    if (type == CQorValueType() && m_paramDesc.GetDefaultValue())
        type = m_paramDesc.GetDefaultValue()->GetFullType();
    return type;
}
