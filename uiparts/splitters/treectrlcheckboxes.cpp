#include "uiparts/splitters/treectrlcheckboxes.h"

#include <vector>


void CTreeCtrlCheckBoxes::InitializeControl()
{
    if (!GetSafeHwnd())
        return;
    ModifyStyle(TVS_CHECKBOXES, WS_VISIBLE);
    if (m_states.GetSafeHandle() == nullptr) {
        m_states.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1);
        m_states.SetBkColor(::GetSysColor(COLOR_WINDOW));
        for (UINT id : {10024u, 10024u, 10025u, 10026u, 10027u}) {
            HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCEW(id));
            m_states.Add(icon);
        }
    }
    SetImageList(&m_states, TVSIL_STATE);
}

TREECTRL_CHECK_STATE CTreeCtrlCheckBoxes::GetCheckState(HTREEITEM item) const
{
    if (item == nullptr)
        return TREECTRL_CHECK_NONE;
    return static_cast<TREECTRL_CHECK_STATE>((GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) & 0xF);
}

void CTreeCtrlCheckBoxes::SetCheckState(HTREEITEM item, TREECTRL_CHECK_STATE state)
{
    if (item)
        SetItemState(item, static_cast<UINT>(state) << 12, TVIS_STATEIMAGEMASK);
}

int CTreeCtrlCheckBoxes::IsItemChecked(HTREEITEM item, int countPartial) const
{
    const TREECTRL_CHECK_STATE s = GetCheckState(item);
    return s == TREECTRL_CHECK_CHECKED || (countPartial && s == TREECTRL_CHECK_PARTIAL) ? 1 : 0;
}

void CTreeCtrlCheckBoxes::SetCheckStateRec(TREECTRL_CHECK_STATE state, HTREEITEM item, int siblings)
{
    for (HTREEITEM h = item; h; h = siblings ? GetNextSiblingItem(h) : nullptr) {
        SetCheckState(h, state);
        if (HTREEITEM child = GetChildItem(h))
            SetCheckStateRec(state, child, 1);
    }
}

void CTreeCtrlCheckBoxes::PropagateCheckState(HTREEITEM item)
{
    if (item == nullptr || GetCheckState(item) == TREECTRL_CHECK_NONE)
        return;
    const TREECTRL_CHECK_STATE s = GetCheckState(item);
    CArray<HTREEITEM> reported;
    if (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) {
        GetAllSelected(nullptr, reported, true);
    } else {
        reported.Add(item);
        if (s == TREECTRL_CHECK_CHECKED)
            Expand(item, TVE_EXPAND);
    }
    for (INT_PTR i = 0; i < reported.GetSize(); ++i) {
        SetCheckState(reported[i], s);
        SetCheckStateRec(s, GetChildItem(reported[i]), 1);
    }
    ValidateCheckState();
    OnItemsCheckStateChanged(reported);
}

void CTreeCtrlCheckBoxes::ValidateCheckState()
{
    // Post-order over the whole tree: children merge into their parent.
    struct Frame {
        HTREEITEM item;
        bool childrenDone;
    };
    std::vector<Frame> stack;
    for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root))
        stack.push_back({root, false});
    std::vector<HTREEITEM> order;
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        if (f.childrenDone) {
            order.push_back(f.item);
            continue;
        }
        stack.push_back({f.item, true});
        for (HTREEITEM c = GetChildItem(f.item); c; c = GetNextSiblingItem(c))
            stack.push_back({c, false});
    }
    for (HTREEITEM h : order)
        if (GetChildItem(h))
            SetCheckState(h, TREECTRL_CHECK_NONE);
    for (HTREEITEM h : order) {
        HTREEITEM parent = GetParentItem(h);
        if (parent == nullptr)
            continue;
        const TREECTRL_CHECK_STATE mine = GetCheckState(h);
        const TREECTRL_CHECK_STATE theirs = GetCheckState(parent);
        if (theirs == TREECTRL_CHECK_NONE)
            SetCheckState(parent, mine);
        else if (theirs != mine)
            SetCheckState(parent, TREECTRL_CHECK_PARTIAL);
    }
}

void CTreeCtrlCheckBoxes::CheckSelectedItems()
{
    if (HTREEITEM focused = GetSelectedItem()) {
        SetCheckState(focused, TREECTRL_CHECK_CHECKED);
        PropagateCheckState(focused);
    }
}

void CTreeCtrlCheckBoxes::UncheckSelectedItems()
{
    if (HTREEITEM focused = GetSelectedItem()) {
        SetCheckState(focused, TREECTRL_CHECK_UNCHECKED);
        PropagateCheckState(focused);
    }
}

void CTreeCtrlCheckBoxes::CheckAllItems() { SetCheckStateRec(TREECTRL_CHECK_CHECKED, GetRootItem(), 1); }

void CTreeCtrlCheckBoxes::UncheckAllItems() { SetCheckStateRec(TREECTRL_CHECK_UNCHECKED, GetRootItem(), 1); }

void CTreeCtrlCheckBoxes::ToggleCheckState(HTREEITEM item)
{
    if (item == nullptr)
        return;
    SetCheckState(item, GetCheckState(item) == TREECTRL_CHECK_CHECKED ? TREECTRL_CHECK_UNCHECKED
                                                                        : TREECTRL_CHECK_CHECKED);
    PropagateCheckState(item);
}

LRESULT CTreeCtrlCheckBoxes::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        UINT hit = 0;
        HTREEITEM item = HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &hit);
        if (item && (hit & TVHT_ONITEMSTATEICON)) {
            ToggleCheckState(item);
            return 0;
        }
    }
    if (message == WM_KEYDOWN && wParam == VK_SPACE) {
        ToggleCheckState(GetSelectedItem());
        return 0;
    }
    return CTreeCtrlMultiSelect::WindowProc(message, wParam, lParam);
}
