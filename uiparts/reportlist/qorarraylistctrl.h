#pragma once
// An owner-data report list bound to an array of shared items: the row count
// is the array's, cell texts, comparisons, colours and images come from the
// item hooks, and the selection is kept across a replacement of the items.
// Array is an MFC-style array of boost::intrusive_ptr<T> (GetSize, operator[],
// Add, RemoveAt, RemoveAll) or a std::vector of them.
#include <mutex>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "uiparts/reportlist/qorowndatalistctrl.h"

namespace uiparts::detail {

template <class A>
INT_PTR ArraySize(const A& a)
{
    if constexpr (requires { a.GetSize(); })
        return a.GetSize();
    else
        return static_cast<INT_PTR>(a.size());
}
template <class A, class V>
void ArrayAdd(A& a, const V& v)
{
    if constexpr (requires { a.Add(v); })
        a.Add(v);
    else
        a.push_back(v);
}
template <class A>
void ArrayRemoveAt(A& a, INT_PTR i)
{
    if constexpr (requires { a.RemoveAt(i); })
        a.RemoveAt(i);
    else
        a.erase(a.begin() + i);
}
template <class A>
void ArrayClear(A& a)
{
    if constexpr (requires { a.RemoveAll(); })
        a.RemoveAll();
    else
        a.clear();
}

}  // namespace uiparts::detail

template <class T, class Array>
class CQorArrayListCtrlBase : public CQorOwnDataListCtrl {
public:
    using ItemPtr = boost::intrusive_ptr<T>;

    // Hooks for derived lists.
    virtual CString GetCellDataText(UINT columnId, const ItemPtr& item) const
    {
        (void)columnId;
        (void)item;
        return CString();
    }
    virtual int CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const
    {
        return GetCellDataText(columnId, a).Compare(GetCellDataText(columnId, b));
    }
    virtual BOOL OnGetSubItemDataColors(const ItemPtr&, UINT, COLORREF&, COLORREF&) const { return FALSE; }
    virtual int GetItemDataImageIdx(const ItemPtr&) const { return -1; }

    CString GetCellText(UINT columnId, int row) const override
    {
        return row >= 0 && row < Count() ? GetCellDataText(columnId, m_items[row]) : CString();
    }
    int GetItemsCount() override { return static_cast<int>(Count()); }
    int CompareItems(UINT columnId, int rowA, int rowB) const override
    {
        if (rowA < 0 || rowB < 0 || rowA >= Count() || rowB >= Count())
            return 0;
        return CompareItemsData(columnId, m_items[rowA], m_items[rowB]);
    }
    using CQorOwnDataListCtrl::CompareItems;
    BOOL OnGetSubItemColors(int row, UINT columnId, COLORREF& text, COLORREF& background) const override
    {
        return row >= 0 && row < Count() ? OnGetSubItemDataColors(m_items[row], columnId, text, background) : FALSE;
    }
    int GetOwnItemImageIdx(int row, int& indent) const override
    {
        indent = 0;
        return row >= 0 && row < Count() ? GetItemDataImageIdx(m_items[row]) : -1;
    }

    // Exchanges two rows, item and states together (the sort moves rows so).
    void SwapItems(LONG a, LONG b) override
    {
        if (a == b || a < 0 || b < 0 || a >= Count() || b >= Count())
            return;
        std::swap(m_items[a], m_items[b]);
        const UINT stateA = GetItemState(a, LVIS_SELECTED | LVIS_FOCUSED);
        const UINT stateB = GetItemState(b, LVIS_SELECTED | LVIS_FOCUSED);
        SetItemState(a, stateB, LVIS_SELECTED | LVIS_FOCUSED);
        SetItemState(b, stateA, LVIS_SELECTED | LVIS_FOCUSED);
    }

    // Selects again the rows that hold the items selected before a replacement.
    void UpdateInitialSelection() override
    {
        if (m_selected.empty() && !m_focused)
            return;
        for (INT_PTR i = 0; i < Count(); ++i) {
            const bool selected = std::find(m_selected.begin(), m_selected.end(), m_items[i]) != m_selected.end();
            UINT state = selected ? LVIS_SELECTED : 0;
            if (m_focused && m_items[i] == m_focused)
                state |= LVIS_FOCUSED;
            SetItemState(static_cast<int>(i), state, LVIS_SELECTED | LVIS_FOCUSED);
        }
        m_selected.clear();
        m_focused.reset();
    }

    void AddListItem(const ItemPtr& item)
    {
        {
            std::lock_guard lock(m_lock);
            uiparts::detail::ArrayAdd(m_items, item);
        }
        if (m_hWnd) {
            SetItemCountEx(static_cast<int>(Count()), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
            RedrawItems(static_cast<int>(Count()) - 1, static_cast<int>(Count()) - 1);
        }
    }

    // Rows after the removed one keep their selection.
    void RemoveListItem(int row, BOOL refresh)
    {
        if (row < 0 || row >= Count())
            return;
        std::vector<UINT> states;
        for (INT_PTR i = row + 1; i < Count(); ++i)
            states.push_back(m_hWnd ? GetItemState(static_cast<int>(i), LVIS_SELECTED | LVIS_FOCUSED) : 0);
        {
            std::lock_guard lock(m_lock);
            uiparts::detail::ArrayRemoveAt(m_items, row);
        }
        if (!m_hWnd)
            return;
        SetItemCountEx(static_cast<int>(Count()), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        for (std::size_t k = 0; k < states.size(); ++k)
            SetItemState(row + static_cast<int>(k), states[k], LVIS_SELECTED | LVIS_FOCUSED);
        if (refresh)
            SendRefresh();
    }

    void RemoveListItems(const CArray<int>& rows, BOOL refresh)
    {
        std::vector<int> sorted;
        for (INT_PTR i = 0; i < rows.GetSize(); ++i)
            sorted.push_back(rows[i]);
        std::sort(sorted.rbegin(), sorted.rend());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        for (int row : sorted)
            RemoveListItem(row, FALSE);
        if (refresh)
            SendRefresh();
    }

    // Replaces every item. keepSelection: the selected items (and the focused
    // one) are selected again wherever they land; otherwise the selection goes.
    void SetListItems(const Array& items, BOOL keepSelection, BOOL redraw)
    {
        m_selected.clear();
        m_focused.reset();
        if (keepSelection && m_hWnd) {
            for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
                if (i < Count())
                    m_selected.push_back(m_items[i]);
            const int focused = GetNextItem(-1, LVNI_FOCUSED);
            if (focused >= 0 && focused < Count())
                m_focused = m_items[focused];
        }
        {
            std::lock_guard lock(m_lock);
            m_items = items;
        }
        if (!m_hWnd)
            return;
        if (!keepSelection)
            SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (redraw) {
            SendRefresh();
        } else {
            SetItemCountEx(static_cast<int>(Count()), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
            if (keepSelection)
                UpdateInitialSelection();
            PostRefresh();
        }
    }

    void RemoveAllItems(BOOL refresh)
    {
        {
            std::lock_guard lock(m_lock);
            uiparts::detail::ArrayClear(m_items);
        }
        if (!m_hWnd)
            return;
        if (refresh)
            SendRefresh();
        else
            SetItemCountEx(0, 0);
    }

    // The selected rows' items in row order (and their rows when asked).
    void GetSelectedItemsData(Array& out, CArray<int>* rows = nullptr) const
    {
        uiparts::detail::ArrayClear(out);
        if (rows)
            rows->RemoveAll();
        for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
            if (i >= Count())
                break;
            uiparts::detail::ArrayAdd(out, m_items[i]);
            if (rows)
                rows->Add(i);
        }
    }

    BOOL GetListItem(int row, ItemPtr& out) const
    {
        if (row < 0 || row >= Count())
            return FALSE;
        out = m_items[row];
        return TRUE;
    }

    const Array& GetItems() const { return m_items; }
    Array& GetItems() { return m_items; }
    std::recursive_mutex& GetLock() { return m_lock; }

protected:
    INT_PTR Count() const { return uiparts::detail::ArraySize(m_items); }

    Array m_items;
    std::vector<ItemPtr> m_selected;
    ItemPtr m_focused;
    mutable std::recursive_mutex m_lock;
};

template <class T, class Array>
class CQorArrayListCtrl : public CQorArrayListCtrlBase<T, Array> {
public:
    CQorArrayListCtrl() = default;
};
