#pragma once
// A tree control with more than one selected item: the selection is the
// items' own TVIS_SELECTED state. Ctrl-click toggles an item, Shift-click
// selects the visible range from the anchor; a plain click selects one, and
// a plain click on the focused label edits it after the double-click time.
// Shift with Up, Down, Page Up or Page Down extends the range.
// While the control changes the selection itself the native notification
// is swallowed and one TVN_SELCHANGED is sent to the parent afterwards.
#include "platform/collections.h"
#include "platform/ui/treectrl.h"

class CTreeCtrlMultiSelect : public CTreeCtrl
{
public:
    CTreeCtrlMultiSelect() = default;
    ~CTreeCtrlMultiSelect() override = default;

    void EnableMultiSelect(int enable) { m_bMultiSelect = enable; }
    int IsMultiSelectEnabled() const { return m_bMultiSelect; }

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

    static constexpr UINT_PTR kClickTimer = 777;

    int m_bMultiSelect = 1;
    int m_bLabelEditPending = 0;
    UINT m_nClickTimer = 0;
    int m_bSelectOnUp = 0;
    BOOL m_bNotify = TRUE;
    HTREEITEM m_hPressed = nullptr;
    HTREEITEM m_hAnchor = nullptr;
};
