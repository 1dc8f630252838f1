#pragma once
// One column and one parameter of a custom report list.
#include <boost/intrusive_ptr.hpp>

#include "uilists/reportlist/reportdefs.h"
#include "uilists/reportlist/rtparamdesc.h"

inline constexpr int REPORTLIST_MIN_COLUMN_WIDTH = 10;
inline constexpr int REPORTLIST_MAX_COLUMN_WIDTH = 800;

inline constexpr DWORD REPORTLIST_DISPLAY_TEXT = 0x1;
inline constexpr DWORD REPORTLIST_DISPLAY_PERCENT = 0x2;
inline constexpr DWORD REPORTLIST_DISPLAY_BAR = 0x4;

class CListColumnDesc : public virtual CReferenceCount
{
public:
    explicit CListColumnDesc(const CString& name);
    CListColumnDesc(const CListColumnDesc& other);
    CListColumnDesc& operator=(const CListColumnDesc& other);
    ~CListColumnDesc() override;

    static BOOL IsTitle(REPORTLIST_COLUMN_TYPE type)
    {
        return type == REPORTLIST_COLUMN_TITLE || type == REPORTLIST_COLUMN_TITLE2;
    }
    BOOL IsTitle() const { return IsTitle(m_eColumnType); }
    void Validate();

    CString m_strColumnName;
    REPORTLIST_COLUMN_TYPE m_eColumnType = REPORTLIST_COLUMN_VALUE;
    int m_nColumnWidth = 80;
    int m_nColumnOrder = -1;
};

class CListParamDesc : public virtual CReferenceCount
{
public:
    CListParamDesc(const CString& name, const CRTParameterDescPtr& desc);
    CListParamDesc(const CString& name, const boost::intrusive_ptr<CQorValue>& defaultValue);
    CListParamDesc(const CListParamDesc& other);
    CListParamDesc& operator=(const CListParamDesc& other);
    ~CListParamDesc() override;

    void Validate();
    BOOL MustDisplayLine(REPORTLIST_LINE_TYPE type) const;
    CQorValueType GetDisplayType() const;

    CRTParameterDesc m_paramDesc;
    CString m_strParamName;
    int m_nJustify = 0;
    BOOL m_bShowDefaultValue = TRUE;
    DWORD m_dwDisplayMode = REPORTLIST_DISPLAY_TEXT;
    BOOL m_bColumnVisible = TRUE;

protected:
    void Initialize();
};

using CListColumnDescPtr = boost::intrusive_ptr<CListColumnDesc>;
using CListParamDescPtr = boost::intrusive_ptr<CListParamDesc>;
