#pragma once
// The report list that prints itself: cut into pages of rows and, when the
// columns do not fit the page width, pages of columns (or scaled to one page
// across), each page recorded as a metafile for the kit's preview and
// printing; and saved to CSV or HTML.
#include "platform/ui/extpreview.h"
#include "uiparts/reportlist/reportlistbase.h"

// Print flags.
inline constexpr DWORD QRL_PRINT_FIT_WIDTH = 0x1;
inline constexpr DWORD QRL_PRINT_BOLD_FIRST_COLUMN = 0x2;

class CPrintReportExtNCSBExtListCtrl : public CExtPPVW<CReportExtNCSBExtListCtrl> {
public:
    explicit CPrintReportExtNCSBExtListCtrl(bool delayInit = false, bool kitFlag = false);
    ~CPrintReportExtNCSBExtListCtrl() override;

    void SetPrintFlags(DWORD flags) { m_dwPrintFlags = flags; }
    DWORD GetPrintFlags() const { return m_dwPrintFlags; }

    virtual void Print();
    virtual void PrintPreview();
    virtual BOOL IsPrintPreview() const;
    // CSV for ".csv" and ".txt", HTML otherwise; a failure is shown to the user.
    virtual BOOL SaveDataSnapshot(const CString& path, const CString& title);
    // Draws one cell for printing; the report list draws its cells.
    virtual void DrawSubItem(CDC& dc, const CRect& cell, int item, int column);
    // Text put before a row's first cell in exports; empty by default.
    virtual CString GetItemSavePrefix(int item) const;

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrintPreview(bool bPreviewMode) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CExtPPVW_HostWnd* pWndPP) override;

    using CReportExtNCSBExtListCtrl::OnGetItemColors;
    using CReportExtNCSBExtListCtrl::OnGetSubItemColors;

    // A column range printed on one page across.
    struct ColumnRange {
        int first;
        int last;
    };
    // How the columns (widths in screen pixels) fall on pages of that width;
    // the scale is 1 unless they are fitted to one page across.
    static std::vector<ColumnRange> SplitColumns(const std::vector<int>& widths, int pageWidth, bool fit,
                                                 double& scale);

private:
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    void PrintListItems(CDC& dc, int firstItem, int lastItem, int firstColumn, int lastColumn, int left, int top,
                        double scale);
    void PrintListHeader(CDC& dc, int firstColumn, int lastColumn, double scale);

    DWORD m_dwPrintFlags = 0;
    CFont m_fontBold;
    CFont m_fontNormal;
};
