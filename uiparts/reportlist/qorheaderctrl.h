#pragma once
// The column header of the suite's report lists: taller by a ratio without
// larger text, leading columns that stay put while the list scrolls,
// per-item colours from its owner list, and item text that wraps when the
// item is tall enough.
#include "platform/ui/extlist.h"

// How a header asks its list for item colours.
class CQorHeaderCtrlHelper {
public:
    CQorHeaderCtrlHelper() = default;
    CQorHeaderCtrlHelper(const CQorHeaderCtrlHelper&) {}
    CQorHeaderCtrlHelper& operator=(const CQorHeaderCtrlHelper&) { return *this; }
    virtual ~CQorHeaderCtrlHelper() = default;
    virtual BOOL GetHeaderItemColors(int item, COLORREF& text, COLORREF& background) const = 0;
};

class CQorHeaderCtrl : public CExtHeaderCtrl {
public:
    explicit CQorHeaderCtrl(CQorHeaderCtrlHelper* owner = nullptr);
    ~CQorHeaderCtrl() override;

    // The header font becomes the message font scaled by the ratio; 0 without a window.
    int SetHeightRatio(double ratio);
    double GetHeightRatio() const { return m_dHeightRatio; }
    void SetFixedColumns(int count) { m_nFixedColumns = count; }
    int GetFixedColumns() const { return m_nFixedColumns; }
    // The item's rectangle as painted (fixed columns stay at the left edge);
    // 0 when refused or hidden under the fixed columns.
    int GetItemRect(int item, RECT* rect) const;
    CFont& GetHeaderFont() { return m_fontHeader; }

    void OnPaintHeaderItem(CDC& dc, const HD_ITEM& item, INT nColNo, const CRect& rcItem,
                           bool bPressed = false) override;
    // The column under the point from the painted rectangles (fixed columns
    // cover what scrolls under them), with the dividers of resizable columns.
    INT HitTestHeaderItem(const POINT& ptClient, bool* pbOnButton = nullptr, bool* pbOnDividerAtRight = nullptr,
                          bool bComputeZeroWidthItem = true) const override;
    // Where a dragged column goes; never into or before the fixed columns.
    INT _DndCalcOuterDropTarget(CPoint point) override;
    bool _DoSetCursor(const POINT ptCursor = POINT{-32767, -32767}) override;
    // The last point of the current or last column drag (client coordinates).
    CPoint GetLastDragPoint() const { return m_ptLastDrag; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    static bool MessageFont(LOGFONT& lf);
    // Items from the last to the first, so the fixed ones cover the rest.
    void PaintItems();
    // HDM_HITTEST over the painted rectangles.
    int HitTestMessage(HDHITTESTINFO& info) const;
    int ItemWidth(int item) const;

    double m_dHeightRatio = 1.0;
    CFont m_fontText;
    CFont m_fontHeader;
    int m_nFixedColumns = 0;
    CQorHeaderCtrlHelper* m_pOwner = nullptr;
    CPoint m_ptLastDrag{0, 0};
};
