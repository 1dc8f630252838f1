#pragma once
// The kit's report-list layer:
//  - CExtListCtrlDataSortOrder: the columns a list is sorted by, in
//    priority order, each ascending or descending;
//  - CExtHeaderCtrl: a header that paints its items itself (sort arrows
//    from its sort order, item icons), keeps per-column extra data (tip,
//    smallest and largest width, icons) and handles the mouse on its own:
//    clicks of any button become HDN_ITEMCLICK (iButton 0 left, 1 right),
//    dividers are dragged within the column's extents, a double click on a
//    divider sizes the column to its content, and items are dragged to a
//    new place with a floating image and an insertion marker;
//  - CExtListCtrl: a list that attaches such a header, sorts its rows on a
//    header click through CompareItems/SwapItems, and sizes columns;
//  - CExtContentExpandWnd: the floating window of a header drag.
//
// Every step goes through a virtual member, so a derived header or list
// changes one part (painting an item, hit testing, the drop target, the
// comparison of two rows) and keeps the rest.
#include <vector>

#include "platform/collections.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/profuis.h"

class CExtListCtrl;

// The sort rules of a list: column numbers (list column indexes) with their
// direction, the first rule deciding first.
class CExtListCtrlDataSortOrder {
public:
    struct COLUMN_INFO {
        LONG m_nColNo = -1;
        bool m_bAscending = true;
        COLUMN_INFO() = default;
        explicit COLUMN_INFO(LONG nColNo, bool bAscending = true) : m_nColNo(nColNo), m_bAscending(bAscending) {}
        bool operator==(const COLUMN_INFO&) const = default;
    };
    CArray<COLUMN_INFO, const COLUMN_INFO&> m_arrItems;

    bool IsEmpty() const { return m_arrItems.GetSize() == 0; }
    void Empty() { m_arrItems.RemoveAll(); }
    LONG GetCount() const { return static_cast<LONG>(m_arrItems.GetSize()); }
    // The position of the column's rule, -1 when the column has none.
    LONG GetColPos(LONG nColNo) const;
    // A click on a column: with bAddToOrder (several sort columns) the
    // column's rule turns round or, when it has none, is appended
    // ascending; otherwise the order becomes this column alone, turned
    // round when it was the only rule already.
    void ApplyColumnClick(LONG nColNo, bool bAddToOrder);
    bool operator==(const CExtListCtrlDataSortOrder& other) const;
    bool operator!=(const CExtListCtrlDataSortOrder& other) const { return !(*this == other); }
};

// A window floating above others that shows a piece of another window
// (the dragged header item) or an insertion marker.
class CExtContentExpandWnd : public CWnd {
    DECLARE_DYNAMIC(CExtContentExpandWnd)
public:
    enum : DWORD {
        // The notify window paints the content: it gets g_nMsgPaintItemContent.
        __ECWAF_DRAW_ITEM = 0x0001,
        // A red insertion marker: a line with an arrow at each end.
        __ECWAF_DRAW_RED_ARROWS = 0x0002,
        // A frame round the content.
        __ECWAF_DRAW_BORDER = 0x0004,
        __ECWAF_DEF_EXPANDED_ITEM_PAINTER = __ECWAF_DRAW_ITEM | __ECWAF_DRAW_BORDER,
    };
    // Sent to the notify window while the content is painted: lParam is a
    // PAINT_ITEM_CONTENT_DATA*: paint what m_rcSource (the notify window's
    // client coordinates) shows into m_rcItem of the DC. A nonzero answer
    // means the content was painted.
    static const UINT g_nMsgPaintItemContent;
    struct PAINT_ITEM_CONTENT_DATA {
        CDC& m_dc;
        CRect m_rcItem;
        CRect m_rcSource;
        CExtContentExpandWnd* m_pWnd;
    };

    CExtContentExpandWnd() = default;
    ~CExtContentExpandWnd() override;
    // Shows the window over rcItem (client coordinates of pWndNotify),
    // without taking the activation or the focus. Activating again moves
    // it and repaints it.
    bool Activate(const CRect& rcItem, CWnd* pWndNotify, DWORD dwActivateFlags = __ECWAF_DEF_EXPANDED_ITEM_PAINTER);
    void Deactivate();
    bool IsActivated() const;
    // Moves the shown window; the point is the new top-left corner in
    // screen coordinates.
    void MoveTo(const POINT& ptScreen);
    CRect GetItemRect() const { return m_rcItem; }
    DWORD GetActivateFlags() const { return m_dwFlags; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    CRect m_rcItem;
    HWND m_hWndNotify = nullptr;
    DWORD m_dwFlags = 0;
};

class CExtHeaderCtrl : public CHeaderCtrl, public CExtPmBridge {
    DECLARE_DYNCREATE(CExtHeaderCtrl)
public:
    // What the header keeps per column besides the header item.
    struct EXTENDED_ITEM_DATA {
        CString m_strTipText;
        INT m_nExtentMin = 0;
        INT m_nExtentMax = 32767;
        CExtCmdIcon m_iconItem;    // painted left of the text
        CExtCmdIcon m_iconButton;  // a button at the item's right
        bool m_bDisableDnd = false;
        bool CanBeResized() const { return m_nExtentMin < m_nExtentMax; }
        // A width within the extents (never negative).
        INT ClampExtent(INT nExtent) const
        {
            if (m_nExtentMin <= m_nExtentMax)
                nExtent = nExtent < m_nExtentMin ? m_nExtentMin : nExtent > m_nExtentMax ? m_nExtentMax : nExtent;
            return nExtent < 0 ? 0 : nExtent;
        }
    };

    CExtHeaderCtrl();
    ~CExtHeaderCtrl() override;

    // The column's data, made on first use; data moves with its column when
    // columns are inserted or deleted. A negative column gets a scratch
    // record that belongs to no column.
    EXTENDED_ITEM_DATA& ExtendedItemDataGet(INT nColNo);
    const EXTENDED_ITEM_DATA& ExtendedItemDataGet(INT nColNo) const;

    const CExtListCtrlDataSortOrder& SortRulesGet() const { return m_sortOrder; }
    void SortRulesSet(const CExtListCtrlDataSortOrder& order, bool bRedraw = true);

    // Column index <-> position in the display order; -1 outside.
    INT ColNo2VisualIndex(INT nColNo) const;
    INT VisualIndex2ColNo(INT nVisualIndex) const;

    // The column's width; setting it keeps it within the column's extents.
    INT HeaderItemExtentGet(INT nColNo) const;
    virtual void HeaderItemExtentSet(INT nColNo, INT nExtent, bool bRedraw = true);
    // A double click on the divider at the right of the column: the list
    // sizes the column to its content.
    virtual void OnHeaderItemDividerAtRightDoubleClick(INT nColNo);

    // The column under the point (client coordinates), -1 for none; whether
    // the point is on the item's button and on the divider at the right of
    // the column returned. With bComputeZeroWidthItem a divider (or a point)
    // followed by zero-width columns stands for the last of them, so a
    // hidden column can be pulled open again.
    virtual INT HitTestHeaderItem(const POINT& ptClient, bool* pbOnButton = nullptr, bool* pbOnDividerAtRight = nullptr,
                                  bool bComputeZeroWidthItem = true) const;
    // Where the parts of an item go: the item without its border, the icon,
    // the text, the sort arrow and the button (with its icon); whether the
    // column is sorted and in which direction.
    virtual void OnCalcHeaderItemLayout(INT nColNo, const CRect& rcItemEntire, CRect& rcItem, CRect& rcIcon,
                                        CRect& rcText, CRect& rcSortArrow, CRect& rcButton, CRect& rcButtonIcon,
                                        bool* pbSorted = nullptr, bool* pbSortedAscending = nullptr) const;
    virtual void OnEraseHeaderBackground(CDC& dc, const CRect& rcClient);
    // Paints one item: background (pressed or not), icon, text, sort arrow
    // and button.
    virtual void OnPaintHeaderItem(CDC& dc, const HD_ITEM& _item, INT nColNo, const CRect& rcItem,
                                   bool bPressed = false);

    // Drag and drop of columns. _DndDo starts a drag of the column (sends
    // HDN_BEGINDRAG first when bNotifyParent, and stops when the parent
    // answers nonzero); the mouse then moves it and a release drops it: a
    // valid target moves the column there (_DndSwap) and HDN_ENDDRAG goes to
    // the parent whether it moved or not.
    virtual bool _DndIsAllowed(INT nColNo = -1) const;
    virtual void _DndDo(INT nColNo, CPoint ptStartDrag, bool bNotifyParent = true);
    // The column the dragged one goes before, the item count for after the
    // last one, -1 for no place.
    virtual INT _DndCalcOuterDropTarget(CPoint point);
    virtual void _DndSwap(INT nColNo, INT nDropTarget);
    bool _DndIsActive() const { return m_nDndColNo >= 0; }
    // Stops whatever the mouse was doing (press, divider tracking, drag).
    virtual void _CancelActions();
    // Shows the cursor for the point (client coordinates; -32767, -32767
    // for where the cursor is); false when the point is not over the header.
    virtual bool _DoSetCursor(const POINT ptCursor = POINT{-32767, -32767});
    bool _IsTrackingDivider() const { return m_nTrackingColNo >= 0; }
    INT _GetTrackingColNo() const { return m_nTrackingColNo; }
    INT _GetPressingColNo() const { return m_nPressingColNo; }
    INT _GetHoverColNo() const { return m_nHoverColNo; }

    // The list the header belongs to, null when its parent is no kit list.
    CExtListCtrl* GetListCtrl() const;

    HWND PmBridge_GetSafeHwnd() const override { return GetSafeHwnd(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Whether the drag loop of a derived header may run the idle work.
    static bool g_bEnableOnIdleCalls;
    // The width of the zone round a divider that grabs it.
    INT m_nDividerWidth = 4;
    HCURSOR m_hCursorDefault = nullptr;
    HCURSOR m_hCursorResizingH1 = nullptr;  // over a divider
    HCURSOR m_hCursorResizingH2 = nullptr;  // over the divider of a zero-width column
    HCURSOR m_hCursorOuterDragOK = nullptr;
    HCURSOR m_hCursorOuterDragCancel = nullptr;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnRButtonDblClk(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnCancelMode();
    void OnCaptureChanged(CWnd* pWnd);
    void OnDestroy();
    LRESULT OnPaintItemContent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Sends an HDN_ notification to the parent; its answer.
    LRESULT NotifyParent(UINT nCode, INT nColNo, INT nButton = 0, HDITEMW* pItem = nullptr);
    // The header item's fields with its text (at most 1023 characters).
    bool GetItemForPaint(INT nColNo, HD_ITEM& item, wchar_t* textBuffer, int textMax) const;

    CExtListCtrlDataSortOrder m_sortOrder;

private:
    void DndMove(CPoint point);
    void DndEnd(CPoint point, bool bDrop);
    void TrackMove(CPoint point);
    void TrackEnd();
    void ShowTipFor(INT nColNo);

    std::vector<EXTENDED_ITEM_DATA> m_itemData;
    EXTENDED_ITEM_DATA m_scratch;
    INT m_nPressingColNo = -1;
    INT m_nPressingButton = -1;  // 0 left, 1 right
    CPoint m_ptPress;
    INT m_nTrackingColNo = -1;
    INT m_nTrackingStartX = 0;
    INT m_nTrackingStartExtent = 0;
    INT m_nHoverColNo = -1;
    INT m_nDndColNo = -1;
    INT m_nDndTarget = -1;
    bool m_bDndNotify = false;
    CPoint m_ptDndOffset;
    CExtContentExpandWnd m_wndDndItem;
    CExtContentExpandWnd m_wndDndMarker;
    CToolTipCtrl m_wndToolTip;  // one tool over the header, its text the hovered item's tip
    bool m_bCancelling = false;
};

class CExtListCtrl : public CListCtrl, public CExtPmBridge {
    DECLARE_DYNCREATE(CExtListCtrl)
public:
    CExtListCtrl();
    ~CExtListCtrl() override;

    // The list's own set-up: attaches the header object (the list's header
    // window becomes _OnQueryHeaderCtrl's object). Runs when the window is
    // created or subclassed unless the set-up is delayed; true when the
    // header is attached.
    virtual bool _Init();
    // The header object the list works with (its own unless a derived
    // list keeps another), attached to the header window on first need.
    virtual CExtHeaderCtrl& _OnQueryHeaderCtrl();
    CExtHeaderCtrl& GetExtHeaderCtrl() { return _OnQueryHeaderCtrl(); }

    // The set-up runs on creation only when not delayed; a delayed list
    // calls _Init itself (the non-client scroll-bar wrapper sets this).
    void NcsbDelayedInitializationSet(bool bDelayed) { m_bDelayedInit = bDelayed; }
    bool NcsbDelayedInitializationGet() const { return m_bDelayedInit; }

    // Header clicks sort when sorting is on; with several sort columns on,
    // a click with Ctrl adds the column to the order.
    bool SortEnabledGet() const { return m_bSortEnabled; }
    void SortEnabledSet(bool bEnabled) { m_bSortEnabled = bEnabled; }
    bool SortEnabledMultipleGet() const { return m_bSortEnabledMultiple; }
    void SortEnabledMultipleSet(bool bEnabled) { m_bSortEnabledMultiple = bEnabled; }

    // Sorts the rows nItemIndexFirst..nItemIndexLast (-1: the last row) by
    // the order, stably, comparing with CompareItems and moving rows with
    // SwapItems; false when the order is empty.
    virtual bool SortItems(const CExtListCtrlDataSortOrder& _sortOrder, LONG nItemIndexFirst = 0,
                           LONG nItemIndexLast = -1);
    using CListCtrl::SortItems;
    // Negative, 0 or positive: the two rows' texts in the order's columns,
    // compared without case, the first difference deciding (turned round
    // for a descending rule).
    virtual int CompareItems(const CExtListCtrlDataSortOrder& _sortOrder, LONG nItemIndex1, LONG nItemIndex2) const;
    // Exchanges two rows: texts, image, indent, data and states (owner-data
    // lists hold no rows: their states only). Rows outside the list change
    // nothing.
    virtual void SwapItems(LONG nItemIndex1, LONG nItemIndex2);
    // Sizes a column (-1: every column) to its widest text, the header text
    // included with bUseHeaderText; with bCanShrink false it only grows.
    // The width stays within the column's extents.
    virtual void ColumnAutoSize(LONG nColNo, bool bCanShrink = true, bool bUseHeaderText = true);
    // Called while the user drags a divider of the header (HDN_TRACK).
    virtual void OnNotifyHdnTrack(CExtHeaderCtrl& wndHeader, NMHEADERW& _data);

    void PreSubclassWindow() override;
    HWND PmBridge_GetSafeHwnd() const override { return GetSafeHwnd(); }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    // HDN_ITEMCLICK of the header: a left click sorts when sorting is on.
    void OnHeaderItemClick(NMHDR* pNMHDR, LRESULT* pResult);
    // HDN_ENDDRAG of the header: the rows are repainted in the new order.
    void OnEndDrag(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CExtHeaderCtrl m_wndHeaderCtrl;

private:
    HWND HeaderWindow() const;
    bool m_bDelayedInit = false;
    bool m_bSortEnabled = true;
    bool m_bSortEnabledMultiple = false;
};
