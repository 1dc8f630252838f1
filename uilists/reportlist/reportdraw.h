#pragma once
// Paints the lines of a custom report list: colours from the list settings
// (alarms, selection, line kinds), values through the display formats, the
// tree column with its expand boxes, value bars, percentages and grid lines.
#include <vector>

#include "platform/ui/gdi.h"
#include "uilists/reportlist/reportlistdata.h"
#include "uiparts/propedit/stringdataconvertor.h"

class CListCtrl;

// Every grid and separator line, and the hatch over a parameter whose alarm
// is being edited.
inline constexpr COLORREF QOR_REPORT_GRID_COLOUR = RGB(214, 211, 206);

// Metrics, pens, fonts and options shared by every cell of a list.
struct CCustomReportDrawGeneralData {
    CCustomReportDrawGeneralData();
    // The metrics, the pens and the fonts (the system's message font, normal
    // and bold).
    void CreateGdiObjects();

    CPen m_framePen;
    CPen m_signPen;
    CPen m_treePen;
    CPen m_focusPen;
    CFont m_normalFont;
    CFont m_boldFont;
    CSize m_margin{5, 5};
    CSize m_boxSize{8, 8};
    CSize m_imageSize{0, 0};
    UINT m_nTextFlags = 0x100024;  // DT_SINGLELINE | DT_VCENTER | DT_HIDEPREFIX
    BOOL m_bCheckBoxes = FALSE;
    BOOL m_bGridLines = FALSE;
};

// One line drawn off the screen first: the line goes into a bitmap of its
// rectangle, copied onto the target when this object goes.
class CDrawCustomReportDC
{
public:
    // `background` fills what the line leaves undrawn.
    CDrawCustomReportDC(CDC& target, const CRect& rect, COLORREF background);
    ~CDrawCustomReportDC();
    CDrawCustomReportDC(const CDrawCustomReportDC&) = delete;
    CDrawCustomReportDC& operator=(const CDrawCustomReportDC&) = delete;
    // The memory DC, its origin at the rectangle's top-left corner.
    CDC& GetDC() { return m_memory; }

private:
    CDC& m_target;
    CRect m_rect;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    CDC m_memory;
};

class CDrawCustomReportListCtrl
{
public:
    CDrawCustomReportListCtrl();
    ~CDrawCustomReportListCtrl();

    void SetListData(CListCtrl* list, const CCustomReportListDataPtr& data,
                     const CCustomReportListSettingsPtr& settings);
    // Lets go of the data and the settings.
    void ResetListData();
    // Check boxes and grid lines as the list and its settings now say.
    void UpdateListStyles();
    // The display formats again: of every parameter (empty name) or of one.
    void UpdateParamConverters(const CString& name);
    void UpdateParamTotals();
    CCustomReportDrawGeneralData& GetGeneralData() { return m_general; }
    // Cells of this parameter are hatched while its alarm is edited, on
    // every line (key 0) or on the lines of one section key.
    void SetHighlight(const CString& name, double sectionKey)
    {
        m_strHighlightName = name;
        m_dHighlightKey = sectionKey;
    }
    const CString& GetHighlightName() const { return m_strHighlightName; }
    // Whether the list draws each line through CDrawCustomReportDC.
    void SetOffScreen(BOOL on) { m_bOffScreen = on; }
    BOOL IsOffScreen() const { return m_bOffScreen; }
    // The text a cell shows.
    CString GetCellText(int line, int column);
    CString GetHeaderColumnName(int headerItem) const;
    void DrawLine(CDC& dc, int line, const CRect& rect, BOOL selected, BOOL focus);
    void DrawCell(CDC& dc, const CRect& rect, int line, int column);
    // Where the expand box of a title line lies in a title cell.
    CRect GetExpandBoxRect(const CRepListLineInfo& line, const CRect& cell) const;

protected:
    // The value as its parameter's converter writes it (the list's shared
    // one for a parameter without a converter of its own).
    CString FormatValue(const CQorValue* value, const CString& param);
    CString GetText(const CRepListLineInfo& line, const CCustomReportCellInfo& cell, const CListParamDesc* param);
    void DrawOneCell(CDC& dc, const CRect& rect, const CRepListLineInfo& line, const CCustomReportCellInfo& cell,
                     const CTextDispProp& colours, bool grid);
    void DrawTrend(CDC& dc, const CRect& cell, int trend, int justify);
    // The indent per level, and the cell's left edge moved for level-1
    // lines that carry a check box or are data.
    int TreeIndent(const CRepListLineInfo& line, int& left) const;
    // Tree decorations of the first title column; W.left moves to where
    // the text starts.
    void DrawTreeColumn(CDC& dc, CRect& w, const CRepListLineInfo& line, const CCustomReportCellInfo& cell,
                        COLORREF background);
    void DrawText(CDC& dc, const CRect& cell, CRect w, const CString& text, int justify, bool automatic, bool fill,
                  bool hatched, const CTextDispProp& colours);
    double GetTotal(const CString& name) const;

    double m_dHighlightKey = 0.0;
    CString m_strHighlightName;
    BOOL m_bOffScreen = FALSE;
    CListCtrl* m_pList = nullptr;
    CCustomReportListDataPtr m_data;
    CCustomReportListSettingsPtr m_settings;
    CCustomReportDrawGeneralData m_general;
    CStringSimpleValueConvertor m_converter;
    // One converter per parameter, made for its default value and its type.
    std::vector<std::pair<CString, CStringDataConvertorPtr>> m_converters;
    std::vector<int> m_columnOrder;
    std::vector<std::pair<CString, double>> m_totals;
    HICON m_trendIcons[3] = {};
    bool m_ownTrendIcons[3] = {};
};
