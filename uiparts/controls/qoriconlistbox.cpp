#include "uiparts/controls/qoriconlistbox.h"

#include <algorithm>

#include "platform/ui/profuis.h"

CQorIconListBox::~CQorIconListBox() { RemoveAllIcons(); }

int CQorIconListBox::AddIcon(CExtCmdIcon& icon, LPCWSTR text, HWND window)
{
    auto* data = new ITEM_DATA;
    data->m_strText = text ? text : L"";
    data->m_icon = icon;
    data->m_hWnd = window;
    m_items.Add(data);
    return m_hWnd ? static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L""))) : -1;
}

void CQorIconListBox::RemoveAllIcons()
{
    if (m_hWnd)
        SendMessage(LB_RESETCONTENT);
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        delete m_items[i];
    m_items.RemoveAll();
}

CExtCmdIcon* CQorIconListBox::GetIconPtr(int row)
{
    if (row < 0 || row >= m_items.GetSize())
        AfxThrowInvalidArgException();
    return &m_items[row]->m_icon;
}

HWND CQorIconListBox::GetItemWindow(int row) const
{
    return row >= 0 && row < m_items.GetSize() ? m_items[row]->m_hWnd : nullptr;
}

void CQorIconListBox::SetItemText(int row, const CString& text)
{
    if (!m_hWnd || row < 0 || row >= GetCount() || row >= m_items.GetSize())
        return;
    if (m_items[row]->m_strText.CompareNoCase(text) == 0)
        return;
    m_items[row]->m_strText = text;
    _Invalidate();
}

void CQorIconListBox::GetItemText(int row, CString& text) const
{
    text.Empty();
    if (m_hWnd && row >= 0 && row < GetCount() && row < m_items.GetSize())
        text = m_items[row]->m_strText;
}

int CQorIconListBox::DeleteListItem(int row)
{
    if (!m_hWnd)
        return -1;
    if (row >= 0 && row < GetCount() && row < m_items.GetSize()) {
        delete m_items[row];
        m_items.RemoveAt(row);
        SendMessage(LB_DELETESTRING, static_cast<WPARAM>(row));
        _Invalidate();
    }
    return static_cast<int>(SendMessage(LB_GETCOUNT));
}

int CQorIconListBox::GetIconAreaWidth() const
{
    int widest = 0;
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        widest = std::max<int>(widest, m_items[i]->m_icon.GetSize().cx);
    return widest + 10;
}

void CQorIconListBox::_Invalidate()
{
    Invalidate(TRUE);
    UpdateWindow();
}

void CQorIconListBox::PaintEmptyMenuArea(CDC& dc, const CRect& rc)
{
    if (rc.IsRectEmpty())
        return;
    CExtPaintManager::PAINTMENUITEMDATA data;
    data.m_rcItem = rc;
    data.m_rcItemWithIndents = rc;
    data.m_nIconAreaWidth = GetIconAreaWidth();
    data.m_bEnabled = true;
    g_PaintManager->PaintMenuItem(dc, data);
}

void CQorIconListBox::MeasureItem(LPMEASUREITEMSTRUCT measure)
{
    const int row = static_cast<int>(measure->itemID);
    CRect client;
    GetClientRect(&client);
    measure->itemWidth = static_cast<UINT>(client.Width());
    if (row < 0 || row >= m_items.GetSize())
        return;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    CRect text(0, 0, client.Width(), 0);
    dc.DrawText(m_items[row]->m_strText, &text, DT_CALCRECT);
    dc.SelectObject(old);
    measure->itemHeight = static_cast<UINT>(std::max<int>(m_items[row]->m_icon.GetSize().cy, text.Height()) + 8);
}

void CQorIconListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    const int row = static_cast<int>(item->itemID);
    if (row < 0 || row >= m_items.GetSize())
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rc(item->rcItem);
    const int iconArea = GetIconAreaWidth();
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        CRect client;
        GetClientRect(&client);
        CRect fill = rc;
        if (row == GetCount() - 1)
            fill.bottom = client.bottom;
        dc->FillSolidRect(&fill, g_PaintManager->GetColor(COLOR_WINDOW));
        PaintEmptyMenuArea(*dc, CRect(rc.left, rc.bottom, rc.right, fill.bottom));
        CExtPaintManager::PAINTMENUITEMDATA data;
        data.m_rcItem = rc;
        data.m_rcItemWithIndents = rc;
        data.m_nIconAreaWidth = iconArea;
        data.m_sText = m_items[row]->m_strText;
        data.m_pIcon = m_items[row]->m_icon.IsEmpty() ? nullptr : &m_items[row]->m_icon;
        data.m_bSelected = (item->itemState & ODS_SELECTED) != 0;
        data.m_bEnabled = true;
        g_PaintManager->PaintMenuItem(*dc, data);
    }
    if ((item->itemAction & ODA_FOCUS) && ::GetFocus() == m_hWnd) {
        CRect focus = rc;
        focus.left += iconArea;
        focus.DeflateRect(3, 3);
        dc->DrawFocusRect(&focus);
    }
}

LRESULT CQorIconListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return 1;
    return CListBox::WindowProc(message, wParam, lParam);
}

BOOL CQorIconListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        const UINT code = HIWORD(wParam);
        if (code == LBN_SELCANCEL || code == LBN_SETFOCUS || code == LBN_KILLFOCUS)
            _Invalidate();
    }
    return CListBox::OnChildNotify(message, wParam, lParam, pResult);
}
