#pragma once
// Paints the lines of a custom report list: colours from the list settings
// (alarms, selection, line kinds), values through the display formats, the
// tree column with its expand boxes, value bars, percentages and grid lines.
#include <vector>

#include "platform/ui/gdi.h"
#include "uilists/reportlist/reportlistdata.h"
#include "uiparts/propedit/stringdataconvertor.h"

class CListCtrl;

// Metrics and options shared by every cell of a list.
struct CCustomReportDrawGeneralData {
    CSize m_margin{5, 5};
    CSize m_boxSize{8, 8};
    CSize m_imageSize{0, 0};
    UINT m_nTextFlags = 0x100024;  // DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX-like single-line flags
    BOOL m_bCheckBoxes = FALSE;
};

class CDrawCustomReportListCtrl
{
public:
    CDrawCustomReportListCtrl();
    ~CDrawCustomReportListCtrl();

    void SetListData(CListCtrl* list, const CCustomReportListDataPtr& data,
                     const CCustomReportListSettingsPtr& settings);
    void UpdateParamTotals();
    CCustomReportDrawGeneralData& GetGeneralData() { return m_general; }
    // The text a cell shows.
    CString GetCellText(int line, int column);
    CString GetHeaderColumnName(int headerItem) const;
    void DrawLine(CDC& dc, int line, const CRect& rect, BOOL selected, BOOL focus);
    void DrawCell(CDC& dc, const CRect& rect, int line, int column);

protected:
    CString FormatValue(const CQorValue* value);
    CString GetText(const CRepListLineInfo& line, const CCustomReportCellInfo& cell, const CListParamDesc* param);
    void DrawOneCell(CDC& dc, const CRect& rect, const CRepListLineInfo& line, const CCustomReportCellInfo& cell,
                     const CTextDispProp& colours, bool grid);
    void DrawTrend(CDC& dc, const CRect& cell, int trend, int justify);
    int DrawTreeColumn(CDC& dc, const CRect& rect, const CRepListLineInfo& line, COLORREF text);
    double GetTotal(const CString& name) const;

    CListCtrl* m_pList = nullptr;
    CCustomReportListDataPtr m_data;
    CCustomReportListSettingsPtr m_settings;
    CCustomReportDrawGeneralData m_general;
    CStringSimpleValueConvertor m_converter;
    std::vector<int> m_columnOrder;
    std::vector<std::pair<CString, double>> m_totals;
    HICON m_trendIcons[3] = {};
    bool m_ownTrendIcons[3] = {};
};
