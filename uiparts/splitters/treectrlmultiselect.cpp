#include "uiparts/splitters/treectrlmultiselect.h"

#include <cstdlib>
#include <utility>
#include <vector>

UINT CTreeCtrlMultiSelect::GetSelectedCount() const
{
    UINT count = 0;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h))
        if (IsSelected(h))
            ++count;
    return count;
}

HTREEITEM CTreeCtrlMultiSelect::GetNextItem(HTREEITEM item) const
{
    if (item == nullptr)
        return nullptr;
    if (HTREEITEM child = GetChildItem(item))
        return child;
    for (HTREEITEM h = item; h; h = GetParentItem(h))
        if (HTREEITEM next = GetNextSiblingItem(h))
            return next;
    return nullptr;
}

HTREEITEM CTreeCtrlMultiSelect::GetFirstSelectedItem() const
{
    for (HTREEITEM h = GetRootItem(); h; h = GetNextItem(h))
        if (IsSelected(h))
            return h;
    return nullptr;
}

HTREEITEM CTreeCtrlMultiSelect::GetNextSelectedItem(HTREEITEM item) const
{
    if (!m_bMultiSelect)
        return nullptr;
    for (HTREEITEM h = GetNextItem(item); h; h = GetNextItem(h))
        if (IsSelected(h))
            return h;
    return nullptr;
}

void CTreeCtrlMultiSelect::GetSelectedItems(CArray<HTREEITEM>& items) const
{
    items.RemoveAll();
    GetAllSelected(GetRootItem(), items, true);
}

void CTreeCtrlMultiSelect::GetAllSelected(HTREEITEM start, CArray<HTREEITEM>& items, bool siblings) const
{
    if (start == nullptr)
        start = GetRootItem();
    for (HTREEITEM h = start; h; h = siblings ? GetNextSiblingItem(h) : nullptr) {
        if (IsSelected(h))
            items.Add(h);
        else if (HTREEITEM child = GetChildItem(h))
            GetAllSelected(child, items, true);
    }
}

int CTreeCtrlMultiSelect::SelectItemEx(HTREEITEM item, int keepFocus)
{
    HTREEITEM focused = GetSelectedItem();
    if (item == focused) {
        if (keepFocus)
            return 0;
        Select(nullptr, TVGN_CARET);
        return 1;
    }
    const bool wasSelected = focused && IsSelected(focused);
    Select(item, TVGN_CARET);
    m_hAnchor = item;
    if (wasSelected)
        SetItemState(focused, TVIS_SELECTED, TVIS_SELECTED);
    return 1;
}

int CTreeCtrlMultiSelect::SelectItems(HTREEITEM from, HTREEITEM to)
{
    bool seenFrom = false, seenTo = false;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h)) {
        seenFrom = seenFrom || h == from;
        seenTo = seenTo || h == to;
    }
    if (!seenFrom && !seenTo)
        return 0;
    const BOOL notify = m_bNotify;
    m_bNotify = FALSE;
    Select(to, TVGN_CARET);
    bool inside = false;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h)) {
        const bool edge = h == from || h == to;
        if (edge && !inside) {
            inside = true;
            SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
            if (from == to)
                inside = false;
            continue;
        }
        SetItemState(h, inside ? TVIS_SELECTED : 0, TVIS_SELECTED);
        if (edge)
            inside = false;
    }
    m_bNotify = notify;
    return 1;
}

void CTreeCtrlMultiSelect::ClearSelection()
{
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h))
        SetItemState(h, 0, TVIS_SELECTED);
}

void CTreeCtrlMultiSelect::SelectAllItems()
{
    for (HTREEITEM h = GetRootItem(); h; h = GetNextItem(h))
        SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
    SendSelChanged(GetSelectedItem(), nullptr);
}

HTREEITEM CTreeCtrlMultiSelect::ItemFromData(DWORD_PTR data, HTREEITEM start) const
{
    for (HTREEITEM h = start ? start : GetRootItem(); h; h = GetNextItem(h))
        if (GetItemData(h) == data)
            return h;
    return nullptr;
}

void CTreeCtrlMultiSelect::SendSelChanged(HTREEITEM newItem, HTREEITEM oldItem)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    NMTREEVIEW nm{};
    nm.hdr.hwndFrom = GetSafeHwnd();
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = TVN_SELCHANGED;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    nm.itemNew.hItem = newItem;
    if (newItem) {
        nm.itemNew.state = GetItemState(newItem, 0xFFFF);
        nm.itemNew.lParam = static_cast<LPARAM>(GetItemData(newItem));
    }
    nm.itemOld.mask = TVIF_HANDLE;
    nm.itemOld.hItem = oldItem;
    parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void CTreeCtrlMultiSelect::SelectMultiple(HTREEITEM item, UINT flags)
{
    HTREEITEM old = GetSelectedItem();
    m_bNotify = FALSE;
    if (!m_bMultiSelect || (flags & (MK_SHIFT | MK_CONTROL)) == 0) {
        ClearSelection();
        Select(item, TVGN_CARET);
        SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
        m_hAnchor = item;
    } else if (flags & MK_SHIFT) {
        if (m_hAnchor == nullptr)
            m_hAnchor = old;
        SelectItems(m_hAnchor ? m_hAnchor : item, item);
    } else {
        const bool oldSelected = old && IsSelected(old);
        if (!IsSelected(item)) {
            Select(item, TVGN_CARET);
            SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
        } else {
            SetItemState(item, 0, TVIS_SELECTED);
        }
        if (oldSelected && old != item)
            SetItemState(old, TVIS_SELECTED, TVIS_SELECTED);
        if (m_hAnchor == nullptr)
            m_hAnchor = item;
    }
    m_bNotify = TRUE;
    SendSelChanged(item, old);
}

CTreeCtrlMultiSelect::CTreeCtrlMultiSelect()
    : m_hCursorNoDrop(::LoadCursorW(nullptr, IDC_NO)),
      m_hCursorDrop(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_QOR_TREE_DROP))),
      m_hCursorDropCopy(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_QOR_TREE_DROP_COPY)))
{
}

CTreeCtrlMultiSelect::~CTreeCtrlMultiSelect()
{
    if (m_bDragging || m_pDragImage)
        DragDropCancel();
}

int CTreeCtrlMultiSelect::DragDropCanStartDrag(CArray<HTREEITEM>&) { return m_bDragDrop; }

int CTreeCtrlMultiSelect::DragDropCanDrop(CArray<HTREEITEM>&, HTREEITEM, int, int) { return m_bDragDrop; }

void CTreeCtrlMultiSelect::DragDropOnDrop(CArray<HTREEITEM>&, HTREEITEM, int, int) {}

int CTreeCtrlMultiSelect::DragDropCreateImage(CArray<HTREEITEM>&)
{
    DragDropDestroyImage();
    return 1;
}

void CTreeCtrlMultiSelect::DragDropDestroyImage()
{
    if (!m_pDragImage)
        return;
    ::ImageList_EndDrag();
    delete std::exchange(m_pDragImage, nullptr);
}

void CTreeCtrlMultiSelect::SendBeginDrag(HTREEITEM item, const CPoint& point)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    NMTREEVIEW nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = TVN_BEGINDRAG;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    nm.itemNew.hItem = item;
    nm.itemNew.state = GetItemState(item, 0xFFFFFFFF);
    nm.itemNew.lParam = static_cast<LPARAM>(GetItemData(item));
    nm.ptDrag = point;
    parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void CTreeCtrlMultiSelect::DragDropBeginDrag(const CPoint& point)
{
    if (!m_bDragDrop) {
        DragDropCancel();
        return;
    }
    m_dragged.RemoveAll();
    GetAllSelected(GetRootItem(), m_dragged, true);
    if (!DragDropCanStartDrag(m_dragged)) {
        DragDropCancel();
        return;
    }
    DragDropCreateImage(m_dragged);
    if (m_pDragImage) {
        CPoint screen = point;
        ClientToScreen(&screen);
        ::ImageList_DragShowNolock(TRUE);
        ::ImageList_BeginDrag(m_pDragImage->GetSafeHandle(), 0, 0, 0);
        ::ImageList_DragEnter(nullptr, screen.x, screen.y);
    }
    m_bDragging = 1;
    SetFocus();
    RedrawWindow();
    m_nScrollTimer = static_cast<UINT>(SetTimer(kScrollTimer, 75, nullptr));
    SetCapture();
}

void CTreeCtrlMultiSelect::DragDropMouseMove(const CPoint& point)
{
    if (!m_bDragging)
        return;
    UINT hit = 0;
    HTREEITEM target = HitTest(point, &hit);
    if (target) {
        const int shift = IsShiftDown() ? 1 : 0;
        const int control = IsCtrlDown() ? 1 : 0;
        const bool allowed = DragDropCanDrop(m_dragged, target, shift, control) != 0;
        ::SetCursor(allowed ? (control ? m_hCursorDropCopy : m_hCursorDrop) : m_hCursorNoDrop);
        ::ImageList_DragShowNolock(FALSE);
        SelectDropTarget(target);
        UpdateWindow();
        ::ImageList_DragShowNolock(TRUE);
    } else {
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(point))
            ::SetCursor(m_hCursorNoDrop);
    }
    if (m_pDragImage) {
        CPoint screen = point;
        ClientToScreen(&screen);
        ::ImageList_DragMove(screen.x, screen.y);
    }
}

void CTreeCtrlMultiSelect::DragDropButtonUp(const CPoint& point)
{
    if (m_bDragging) {
        UINT hit = 0;
        HTREEITEM target = HitTest(point, &hit);
        SelectDropTarget(nullptr);
        if (m_pDragImage)
            ::ImageList_EndDrag();
        RedrawWindow();
        const int shift = IsShiftDown() ? 1 : 0;
        const int control = IsCtrlDown() ? 1 : 0;
        if (DragDropCanDrop(m_dragged, target, shift, control))
            DragDropOnDrop(m_dragged, target, shift, control);
    }
    DragDropCancel();
}

void CTreeCtrlMultiSelect::DragDropCancel()
{
    if (m_hWnd && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    DragDropDestroyImage();
    m_dragged.RemoveAll();
    m_bDragging = 0;
    if (m_nScrollTimer && m_hWnd)
        KillTimer(kScrollTimer);
    m_nScrollTimer = 0;
    if (m_hWnd)
        SelectDropTarget(nullptr);
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
}

void CTreeCtrlMultiSelect::OnScrollTimer()
{
    const MSG* msg = GetCurrentMessage();
    CPoint cursor = msg ? CPoint(msg->pt) : CPoint(0, 0);
    if (!msg)
        ::GetCursorPos(&cursor);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    if (cursor.y > client.top && cursor.y < client.bottom)
        return;
    SendMessage(WM_VSCROLL, cursor.y > client.top ? SB_LINEDOWN : SB_LINEUP, 0);
}

BOOL CTreeCtrlMultiSelect::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && m_bDragging) {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
            DragDropCancel();
            return TRUE;
        }
        // The drop cursor follows Shift and Ctrl.
        if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) &&
            (pMsg->wParam == VK_SHIFT || pMsg->wParam == VK_CONTROL)) {
            CPoint point(pMsg->pt);
            ScreenToClient(&point);
            DragDropMouseMove(point);
        }
    }
    return CTreeCtrl::PreTranslateMessage(pMsg);
}

LRESULT CTreeCtrlMultiSelect::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // The view paints its whole area itself (and double-buffered).
        return 1;
    case WM_MOUSEMOVE: {
        const CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (m_hPressed && (std::abs(p.x - m_ptPress.x) > ::GetSystemMetrics(SM_CXDRAG) ||
                           std::abs(p.y - m_ptPress.y) > ::GetSystemMetrics(SM_CYDRAG))) {
            m_bSelectOnUp = 0;
            HTREEITEM pressed = std::exchange(m_hPressed, nullptr);
            if (!(GetStyle() & TVS_DISABLEDRAGDROP))
                SendBeginDrag(pressed, p);
        }
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        DragDropMouseMove(p);
        return result;
    }
    case WM_KILLFOCUS:
        if (m_bDragging)
            DragDropCancel();
        break;
    case WM_LBUTTONDOWN: {
        CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        UINT hit = 0;
        HTREEITEM item = HitTest(p, &hit);
        if (item == nullptr || (hit & TVHT_ONITEMSTATEICON) || (hit & TVHT_ONITEM) == 0)
            break;
        const bool plain = (wParam & (MK_SHIFT | MK_CONTROL)) == 0;
        if (plain && (GetStyle() & TVS_EDITLABELS) && (hit & TVHT_ONITEMLABEL) && item == GetSelectedItem()) {
            // A click on the focused label edits it once the double-click time
            // has passed without a second click.
            SetFocus();
            m_bNotify = FALSE;
            ClearSelection();
            Select(item, TVGN_CARET);
            SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
            m_bNotify = TRUE;
            m_hAnchor = item;
            m_bLabelEditPending = 1;
            m_nClickTimer = static_cast<UINT>(SetTimer(kClickTimer, ::GetDoubleClickTime(), nullptr));
            return 0;
        }
        m_bLabelEditPending = 0;
        SetFocus();
        m_hPressed = item;
        m_ptPress = p;
        if (!IsSelected(item)) {
            SelectMultiple(item, static_cast<UINT>(wParam));
            m_bSelectOnUp = 0;
        } else {
            m_bSelectOnUp = 1;
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (m_bSelectOnUp && m_hPressed)
            SelectMultiple(m_hPressed, static_cast<UINT>(wParam));
        m_bSelectOnUp = 0;
        m_hPressed = nullptr;
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        DragDropButtonUp(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return result;
    }
    case WM_LBUTTONDBLCLK: m_bLabelEditPending = 0; break;
    case WM_TIMER:
        if (wParam == kClickTimer) {
            KillTimer(kClickTimer);
            m_nClickTimer = 0;
            if (m_bLabelEditPending && GetSelectedItem())
                EditLabel(GetSelectedItem());
            m_bLabelEditPending = 0;
            return 0;
        }
        if (wParam == kScrollTimer) {
            OnScrollTimer();
            break;
        }
        break;
    case WM_DESTROY:
        if (m_bDragging)
            DragDropCancel();
        if (m_nClickTimer) {
            KillTimer(kClickTimer);
            m_nClickTimer = 0;
        }
        break;
    case WM_KEYDOWN:
        if (m_bMultiSelect && (wParam == VK_PRIOR || wParam == VK_NEXT)) {
            if ((::GetKeyState(VK_SHIFT) & 0x8000) == 0) {
                if (GetSelectedCount() > 1) {
                    m_bNotify = FALSE;
                    ClearSelection();
                    if (HTREEITEM focused = GetSelectedItem())
                        SetItemState(focused, TVIS_SELECTED, TVIS_SELECTED);
                    m_bNotify = TRUE;
                }
                const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
                m_hAnchor = GetSelectedItem();
                return result;
            }
            if (m_hAnchor == nullptr)
                m_hAnchor = GetSelectedItem();
            m_bNotify = FALSE;
            const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
            HTREEITEM focused = GetSelectedItem();
            if (m_hAnchor && focused)
                SelectItems(m_hAnchor, focused);
            m_bNotify = TRUE;
            SendSelChanged(focused, nullptr);
            return result;
        }
        if (m_bMultiSelect && (wParam == VK_UP || wParam == VK_DOWN)) {
            HTREEITEM focused = GetSelectedItem();
            HTREEITEM target = focused ? (wParam == VK_UP ? GetPrevVisibleItem(focused) : GetNextVisibleItem(focused))
                                       : nullptr;
            if ((::GetKeyState(VK_SHIFT) & 0x8000) == 0) {
                // A plain arrow leaves a single selection.
                if (GetSelectedCount() > 1) {
                    m_bNotify = FALSE;
                    ClearSelection();
                    if (focused)
                        SetItemState(focused, TVIS_SELECTED, TVIS_SELECTED);
                    m_bNotify = TRUE;
                }
                const LRESULT result = target ? CTreeCtrl::WindowProc(message, wParam, lParam) : 0;
                m_hAnchor = GetSelectedItem();
                return result;
            }
            if (target) {
                if (m_hAnchor == nullptr)
                    m_hAnchor = focused;
                SelectItems(m_hAnchor, target);
                SendSelChanged(target, nullptr);
            }
            return 0;
        }
        break;
    case WM_RBUTTONDOWN: {
        CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        UINT hit = 0;
        HTREEITEM item = HitTest(p, &hit);
        if (item && (hit & TVHT_ONITEM) && !IsSelected(item)) {
            m_bNotify = FALSE;
            ClearSelection();
            Select(item, TVGN_CARET);
            m_bNotify = TRUE;
            SendSelChanged(item, nullptr);
        }
        break;
    }
    default: break;
    }
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}

BOOL CTreeCtrlMultiSelect::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && hdr && hdr->hwndFrom == GetSafeHwnd()) {
        if (hdr->code == TVN_SELCHANGED && !m_bNotify) {
            // Our own selection steps: the parent hears of them once, afterwards.
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
        if (hdr->code == TVN_BEGINDRAG) {
            // Our own drag: the parent does not start one of its own.
            DragDropBeginDrag(CPoint(reinterpret_cast<const NMTREEVIEW*>(lParam)->ptDrag));
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
        if (hdr->code == TVN_ITEMEXPANDING) {
            const auto* nm = reinterpret_cast<const NMTREEVIEW*>(lParam);
            if ((nm->action & TVE_COLLAPSE) && nm->itemNew.hItem)
                DeselectHiddenBelow(nm->itemNew.hItem);
        }
    }
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

void CTreeCtrlMultiSelect::DeselectHiddenBelow(HTREEITEM collapsing)
{
    // Only items that can be seen now can be selected: walk the expanded part
    // of the subtree.
    std::vector<HTREEITEM> pending;
    for (HTREEITEM c = GetChildItem(collapsing); c; c = GetNextSiblingItem(c))
        pending.push_back(c);
    while (!pending.empty()) {
        HTREEITEM h = pending.back();
        pending.pop_back();
        if (IsSelected(h))
            SetItemState(h, 0, TVIS_SELECTED);
        if (GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED)
            for (HTREEITEM c = GetChildItem(h); c; c = GetNextSiblingItem(c))
                pending.push_back(c);
    }
}
