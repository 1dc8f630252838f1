#pragma once
// The column layout of one custom report list: ordered columns and
// parameters, the display-name index and, for timeline lists, the time range
// whose slots become the columns. Built from a producer's parameter list, from
// the shape of each data bag, from a settings bag or by copy.
#include "corevalues/values/qorpropertybag.h"
#include "uilists/reportlist/keyedcontainers.h"
#include "uilists/reportlist/listdescs.h"

class CListCtrl;
class CHeaderCtrl;

class CCustomReportHeaderDesc
{
public:
    explicit CCustomReportHeaderDesc(BOOL timeline = FALSE);
    CCustomReportHeaderDesc(const CCustomReportHeaderDesc& other);
    CCustomReportHeaderDesc& operator=(const CCustomReportHeaderDesc& other);
    virtual ~CCustomReportHeaderDesc();

    int GetNrColumns() const { return m_columns.GetSize(); }
    int GetNrParameters() const { return m_params.GetSize(); }
    CListColumnDescPtr GetColumnDesc(int index) const { return m_columns.GetAt(index); }
    CListColumnDescPtr GetColumnDesc(const CString& name) const { return m_columns.Find(name); }
    int GetColummIdx(const CString& name) const;
    CListColumnDescPtr GetTitleColumn() const;
    CListParamDescPtr GetParamDesc(int index) const { return m_params.GetAt(index); }
    CListParamDescPtr GetParamDesc(const CString& name) const { return m_params.Find(name); }
    int GetParamAverageMode(const CString& name) const;
    CString GetColumnNameDisplay(const CString& columnName) const;
    CString GetColumnName(const CString& displayName) const;
    CListColumnDescPtr GetColumnDescByDisplay(const CString& displayName) const;
    void GetVisibleColumns(CArray<CListColumnDescPtr, const CListColumnDescPtr&>& out) const;
    void GetVisibleParameters(CStringArray& out) const;
    BOOL IsTimeline() const { return m_bTimeline; }
    BOOL IsDoubleHeaderHeight() const { return m_bDoubleHeaderHeight; }
    const CCustomReportTimelineData& GetTimelineData() const { return m_timelineData; }

    void SetDoubleHeaderHeight(BOOL set) { m_bDoubleHeaderHeight = set; }
    void SetTimelineInterval(const CCustomReportTimelineData& data, const CString& format);
    BOOL AppendColumn(const CListColumnDescPtr& column);
    BOOL AppendParameter(const CListParamDescPtr& param);
    BOOL RemoveColumn(int index) { return m_columns.RemoveElementAt(index); }
    BOOL RemoveColumn(const CString& name);
    void RemoveAllData();

    BOOL InitDefaultDesc(const CArray<CRTDataParamInfo>& params, const CRTParameterDescContainer* catalogue);
    void UpdateFromData(const CQorPropertyBagPtr& data, const CRTParameterDescContainer* catalogue);
    void SaveHeaderDesc(const CQorPropertyBagPtr& bag) const;
    BOOL LoadHeaderDesc(const CQorPropertyBagPtr& bag, const CRTParameterDescContainer* catalogue);

    // The user's widths, order and visibility, read back from the header.
    void UpdateHeaderInfo(CHeaderCtrl* header);
    // Rebuilds the list's columns from the visible columns.
    void CreateListColumns(CListCtrl* list) const;

    BOOL m_bDoubleHeaderHeight = FALSE;

protected:
    void ValidateColumns();
    void CreateTimelineColumns();
    CListColumnDescPtr UpdateParamInfo(const CString& name, const CRTParameterDescContainer* catalogue,
                                       const boost::intrusive_ptr<CQorValue>& value);
    void SaveHeaderDesc_Old(CQorPropertyBag* bag) const;
    void LoadHeaderDesc_Old(CQorPropertyBag* bag, const CRTParameterDescContainer* catalogue);
    CListParamDescPtr LoadParameter(CQorPropertyBag* section, const CRTParameterDescContainer* catalogue) const;
    CListColumnDescPtr LoadColumn(CQorPropertyBag* section) const;

    CSearchArray<CListColumnDesc> m_columns;
    CSearchArray<CListParamDesc> m_params;
    CMapStringToSmartPtr<CListParamDesc> m_mapParamsByDisplayName;
    CCustomReportTimelineData m_timelineData;
    CString m_strTimeHeaderFormat;
    BOOL m_bTimeline;
    BOOL m_bLoadedDesc = FALSE;
};
