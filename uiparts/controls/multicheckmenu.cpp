#include "uiparts/controls/multicheckmenu.h"

IMPLEMENT_DYNCREATE(CQorMultiCheckPopupMenuWnd, CExtPopupMenuWnd)

CArray<int, const int&> CQorMultiCheckPopupMenuWnd::m_arrCheckedItems;

void CQorMultiCheckPopupMenuWnd::AddTitleItem(const CString& title)
{
    const int existing = ItemFindPosForCmdID(kTitleId);
    if (existing >= 0) {
        if (existing + 1 < ItemGetCount() && ItemGetInfo(existing + 1).IsSeparator())
            ItemRemove(existing + 1);
        ItemRemove(existing);
    }
    if (title.IsEmpty())
        return;
    ItemInsert(kTitleId, 0, title);
    ItemInsert(ID_SEPARATOR, 1);
    MENUITEMDATA& item = ItemGetInfo(0);
    item.Check(false);
    item.SetToolButton(true);
    item.SetBold(true);
    item.Enable(true);
}

void CQorMultiCheckPopupMenuWnd::AddApplyItem(const CString& text, UINT commandId)
{
    const int existing = ItemFindPosForCmdID(m_nApplyId);
    if (existing >= 0) {
        ItemRemove(existing);
        if (existing > 0 && ItemGetInfo(existing - 1).IsSeparator())
            ItemRemove(existing - 1);
    }
    if (text.IsEmpty() || commandId == 0)
        return;
    m_nApplyId = commandId;
    ItemInsert(ID_SEPARATOR, -1);
    ItemInsert(commandId, -1, text);
    MENUITEMDATA& item = ItemGetInfo(ItemGetCount() - 1);
    item.SetBold(true);
    item.Enable(true);
}

int CQorMultiCheckPopupMenuWnd::AddCheckItem(const CString& text, int value, int checked)
{
    const int apply = ItemFindPosForCmdID(m_nApplyId);
    const int position = apply > 1 ? apply - 1 : -1;
    const UINT id = m_nNextCheckId++;
    if (!ItemInsert(id, position, text))
        return position;
    const int at = ItemFindPosForCmdID(id);
    MENUITEMDATA& item = ItemGetInfo(at);
    item.LParamSet(static_cast<LPARAM>(value));
    item.Check(checked == 1);
    item.Enable(true);
    return at;
}

void CQorMultiCheckPopupMenuWnd::GetCheckedItems(CArray<int, const int&>& values)
{
    if (&values == &m_arrCheckedItems)
        AfxThrowInvalidArgException();
    values.RemoveAll();
    for (INT_PTR i = 0; i < m_arrCheckedItems.GetSize(); ++i)
        values.Add(m_arrCheckedItems[i]);
}

void CQorMultiCheckPopupMenuWnd::FillCheckedItems()
{
    m_arrCheckedItems.RemoveAll();
    for (int i = 0; i < ItemGetCount(); ++i) {
        const MENUITEMDATA& item = ItemGetInfo(i);
        if (IsCheckItem(item.GetCmdID()) && item.GetCheck())
            m_arrCheckedItems.Add(static_cast<int>(item.LParamGet()));
    }
}

bool CQorMultiCheckPopupMenuWnd::_OnMouseClick(UINT message, CPoint point, bool& bNoEat)
{
    if (!GetSafeHwnd())
        return false;
    if (message != WM_LBUTTONUP && message != WM_NCLBUTTONUP)
        return CExtPopupMenuWnd::_OnMouseClick(message, point, bNoEat);
    const int position = _HitTest(point);
    if (position < 0)
        return CExtPopupMenuWnd::_OnMouseClick(message, point, bNoEat);
    const UINT id = ItemGetCmdID(position);
    if (id == kTitleId)
        return true;
    if (id == m_nApplyId) {
        FillCheckedItems();
        return CExtPopupMenuWnd::_OnMouseClick(message, point, bNoEat);
    }
    if (IsCheckItem(id)) {
        MENUITEMDATA& item = ItemGetInfo(position);
        if (item.IsEnabled()) {
            item.Check(!item.GetCheck());
            RECT rc;
            _GetItemRect(position, rc);
            InvalidateRect(&rc);
        } else {
            _ItemFocusCancel(TRUE);
            _SetCapture();
        }
        return true;
    }
    return CExtPopupMenuWnd::_OnMouseClick(message, point, bNoEat);
}
