#pragma once
// Splitter windows over the kit's static splitter: settable metrics and
// looks, and a grid container of rows x columns of arbitrary panes in which
// whole rows and columns are hidden and shown again. Panes keep their own
// control ids towards the parent: the container passes their commands and
// notifications on under those ids.
#include <map>
#include <vector>

#include "platform/ui/extbars.h"
#include "platform/ui/profuis.h"

class CQorSplitterWndBase : public CExtSplitterWnd, public CExtPmBridge
{
public:
    enum e_Draw_t { DRAW_FRAMEWORK = 0, DRAW_SOLID = 1, DRAW_GRIP = 2, DRAW_PAGE_NAVIGATOR = 3 };

    CQorSplitterWndBase();
    ~CQorSplitterWndBase() override;

    void SetSplitterSize(const CSize& size);
    void SetSplitterGap(const CSize& gap);
    void SetBorder(const CSize& border);
    void SetBorderShare(const CSize& share);
    void SetDrawingType(e_Draw_t type);
    void SetDrawColor(COLORREF color);
    void SetDrawColorIdx(int index);
    e_Draw_t GetDrawingType() const { return m_eDrawType; }
    COLORREF GetDrawColor() const { return m_clrDraw; }

    // The bars and borders in the chosen look (the framework's for look 0).
    void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;

    // Hides one column of the shown ones (its panes keep their windows,
    // hidden, behind the last shown column); one column at a time, never
    // the last one. ShowHiddenColumn brings it back at its place and width.
    BOOL HideColumn(int column);
    BOOL ShowHiddenColumn();
    int GetHiddenColumn() const { return m_nHiddenCol; }

    // A colour taken by index follows the new theme.
    void PmBridge_OnPaintManagerChanged(CExtPaintManager* pGlobalPM) override;
    HWND PmBridge_GetSafeHwnd() const override { return m_hWnd; }

protected:
    void SetMetric(int& cx, int& cy, const CSize& value);
    // The grip look: three strips along the bar.
    void DrawGrip(CDC& dc, const CRect& rect) const;
    // The page-navigator look, turned a quarter for vertical bars.
    void DrawPageNavigator(CDC& dc, const CRect& rect) const;
    // The pane of a cell, by its control id.
    CWnd* PaneAt(int row, int column) const;

    bool m_bVertical = true;
    e_Draw_t m_eDrawType = DRAW_FRAMEWORK;
    COLORREF m_clrDraw;
    int m_nDrawColorIdx = -1;
    int m_nHiddenCol = -1;
};

// A splitter that takes the place of two sibling controls (two controls of
// a dialog template) and makes them its two panes. Their commands and
// notifications reach the parent under their own ids.
class CQorSplitterWnd : public CQorSplitterWndBase
{
public:
    CQorSplitterWnd() = default;
    ~CQorSplitterWnd() override = default;

    // Side by side (vertical) or one above the other; false when the
    // splitter exists already or a window is missing.
    virtual bool Create(CWnd& firstPane, CWnd& secondPane, CWnd& parent, bool vertical, DWORD style, UINT id);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_nFirstPaneId = 0;
    int m_nSecondPaneId = 0;
};

namespace QOR {

class CPaneContainer : public CQorSplitterWndBase
{
public:
    CPaneContainer() = default;
    ~CPaneContainer() override = default;

    virtual bool Create(int rows, int columns, CWnd& parent, bool vertical, DWORD style, UINT id);
    void AddPane(int row, int column, CWnd* pane);
    void HideColumn(int column);
    void ShowColumn(int column);
    BOOL IsColumnVisible(int column) const;
    BOOL HasHiddenColumns() const { return !m_hiddenCols.empty(); }
    void HideRow(int row);
    void ShowRow(int row);
    BOOL IsRowVisible(int row) const;
    BOOL HasHiddenRows() const { return !m_hiddenRows.empty(); }
    const std::vector<int>& GetVisibleColumns() const { return m_visibleCols; }
    const std::vector<int>& GetVisibleRows() const { return m_visibleRows; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Init();
    CWnd*& Cell(int row, int column);
    // Shown panes take the first cells in ascending order, hidden ones follow.
    void RenumeratePanes();
    // Hides or shows one index of one axis (columns or rows).
    void HideIndex(bool columns, int index);
    void ShowIndex(bool columns, int index);

    std::vector<CWnd*> m_panes;
    std::vector<int> m_visibleCols, m_hiddenCols, m_visibleRows, m_hiddenRows;
    std::vector<CRowColInfo> m_savedCols, m_savedRows;
    std::map<UINT, UINT> m_ids;
};

}  // namespace QOR
