#pragma once
// A tree control with more than one selected item: the selection is the
// items' own TVIS_SELECTED state. Ctrl-click toggles an item, Shift-click
// selects the visible range from the anchor; a plain click selects one, and
// a plain click on the focused label edits it after the double-click time.
// Shift with Up, Down, Page Up or Page Down extends the range.
// While the control changes the selection itself the native notification
// is swallowed and one TVN_SELCHANGED is sent to the parent afterwards.
// With drag and drop enabled the selected items can be dragged onto another
// item: derived trees decide what may start, where it may land and what a
// drop does; Escape cancels, the tree scrolls while the mouse is past its
// top or bottom edge, and the cursor follows the Ctrl key.
#include "platform/collections.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/treectrl.h"

// Cursors of a drag over an item that takes the drop, without and with Ctrl.
inline constexpr UINT IDC_QOR_TREE_DROP = 10039;
inline constexpr UINT IDC_QOR_TREE_DROP_COPY = 10040;

class CTreeCtrlMultiSelect : public CTreeCtrl
{
public:
    CTreeCtrlMultiSelect();
    ~CTreeCtrlMultiSelect() override;

    void EnableMultiSelect(int enable) { m_bMultiSelect = enable; }
    int IsMultiSelectEnabled() const { return m_bMultiSelect; }
    void EnableDragDrop(int enable) { m_bDragDrop = enable; }
    int IsDragDropEnabled() const { return m_bDragDrop; }
    int IsDragging() const { return m_bDragging; }
    const CArray<HTREEITEM>& GetDraggedItems() const { return m_dragged; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // --- what a derived tree decides about its own drags
    virtual int DragDropCanStartDrag(CArray<HTREEITEM>& items);
    virtual int DragDropCanDrop(CArray<HTREEITEM>& items, HTREEITEM target, int shift, int control);
    virtual void DragDropOnDrop(CArray<HTREEITEM>& items, HTREEITEM target, int shift, int control);
    // Builds the drag image into m_pDragImage (none by default).
    virtual int DragDropCreateImage(CArray<HTREEITEM>& items);
    virtual void DragDropDestroyImage();

    UINT GetSelectedCount() const;
    HTREEITEM GetFirstSelectedItem() const;
    HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
    // The top-most selected items in pre-order.
    void GetSelectedItems(CArray<HTREEITEM>& items) const;
    void GetAllSelected(HTREEITEM start, CArray<HTREEITEM>& items, bool siblings) const;
    int SelectItemEx(HTREEITEM item, int keepFocus);
    int SelectItems(HTREEITEM from, HTREEITEM to);
    void ClearSelection();
    void SelectAllItems();
    // Pre-order successor.
    HTREEITEM GetNextItem(HTREEITEM item) const;
    using CTreeCtrl::GetNextItem;
    HTREEITEM ItemFromData(DWORD_PTR data, HTREEITEM start = nullptr) const;
    BOOL IsNotifying() const { return m_bNotify; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Swallows the native selection change while the control selects by
    // itself; a collapse deselects what it hides.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void DeselectHiddenBelow(HTREEITEM collapsing);
    void SelectMultiple(HTREEITEM item, UINT flags);
    void SendSelChanged(HTREEITEM newItem, HTREEITEM oldItem);
    bool IsSelected(HTREEITEM item) const { return (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) != 0; }

    void DragDropBeginDrag(const CPoint& point);
    void DragDropMouseMove(const CPoint& point);
    void DragDropButtonUp(const CPoint& point);
    void DragDropCancel();
    static bool IsShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }
    static bool IsCtrlDown() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }
    void SendBeginDrag(HTREEITEM item, const CPoint& point);
    void OnScrollTimer();

    static constexpr UINT_PTR kClickTimer = 777;
    static constexpr UINT_PTR kScrollTimer = 888;

    int m_bDragDrop = 0;
    int m_bDragging = 0;
    UINT m_nScrollTimer = 0;
    CPoint m_ptPress{0, 0};
    CArray<HTREEITEM> m_dragged;
    CImageList* m_pDragImage = nullptr;
    HCURSOR m_hCursorNoDrop = nullptr;
    HCURSOR m_hCursorDrop = nullptr;
    HCURSOR m_hCursorDropCopy = nullptr;

    int m_bMultiSelect = 1;
    int m_bLabelEditPending = 0;
    UINT m_nClickTimer = 0;
    int m_bSelectOnUp = 0;
    BOOL m_bNotify = TRUE;
    HTREEITEM m_hPressed = nullptr;
    HTREEITEM m_hAnchor = nullptr;
};
