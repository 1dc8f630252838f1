#include "sharedcore/dialogs/editvalidationiplist.h"

#include "baselib/sysinfo/utils.h"

namespace {

enum : int { kColumnRange = 0, kColumnAction = 1 };

const wchar_t* ActionText(int type)
{
    return type == 1 ? L"Allow" : type == 0 ? L"Deny" : L"Undefined";
}

}  // namespace

bool CEditValidationIPList::ParseRange(const CString& text, DWORD& first, DWORD& last)
{
    const int dash = text.Find(L'-');
    CString from = dash < 0 ? text : text.Left(dash);
    CString to = dash < 0 ? text : text.Mid(dash + 1);
    from.Trim();
    to.Trim();
    if (!CUtils::IPv4AddressStringToDWORD(from, first) || !CUtils::IPv4AddressStringToDWORD(to, last))
        return false;
    return last >= first;
}

void CEditValidationIPList::ClearEverything()
{
    if (!m_hWnd)
        return;
    DeleteAllItems();
    while (DeleteColumn(0)) {
    }
}

void CEditValidationIPList::ConstructColumns()
{
    if (!m_hWnd)
        return;
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    CRect client;
    GetClientRect(&client);
    InsertColumn(kColumnRange, L"IPAddress Range", LVCFMT_LEFT, client.Width() * 2 / 3);
    InsertColumn(kColumnAction, L"Action", LVCFMT_LEFT,
                 client.Width() / 3 - ::GetSystemMetrics(SM_CXVSCROLL) - 3);
}

void CEditValidationIPList::AddItems()
{
    for (const CVoipValidationIPItem& item : m_list.GetItems()) {
        CString first, last, range;
        CUtils::IPv4AddressDWORDToString(item.m_from, first);
        CUtils::IPv4AddressDWORDToString(item.m_to, last);
        if (item.m_from == item.m_to)
            range = first;
        else
            range.Format(L"%s-%s", first.GetString(), last.GetString());
        const int row = InsertItem(GetItemCount(), range);
        CListCtrl::SetItemText(row, kColumnAction, ActionText(item.m_type));
    }
}

void CEditValidationIPList::SetData(const CVoipValidationIPList& list)
{
    m_list = list;
    ClearEverything();
    ConstructColumns();
    AddItems();
}

int CEditValidationIPList::GetData(CVoipValidationIPList& list)
{
    m_list.RemoveAll();
    for (int row = 0; row < GetItemCount(); ++row) {
        const CString action = GetItemText(row, kColumnAction);
        const int type = action == L"Allow" ? 1 : action == L"Deny" ? 0 : 2;
        DWORD first = 0, last = 0;
        // An action other than the two makes no valid range.
        if (type > 1 || !ParseRange(GetItemText(row, kColumnRange), first, last))
            continue;
        m_list.AddItem(CVoipValidationIPItem(first, last, type));
    }
    list = m_list;
    return m_bChanged;
}

CQorEditableListCtrl::eCellType CEditValidationIPList::OnGetCellType(int, int subItem)
{
    if (subItem == kColumnAction) {
        m_arrComboStrings.RemoveAll();
        m_arrComboStrings.Add(L"Deny");
        m_arrComboStrings.Add(L"Allow");
        return CT_COMBO_LIST;
    }
    return CT_EDIT;
}

int CEditValidationIPList::OnCellEditComplete(int, int subItem, CString& text)
{
    m_bChanged = 1;
    if (subItem == kColumnAction) {
        if (text != L"Allow" && text != L"Deny")
            text = L"Deny";
        return TRUE;
    }
    DWORD first = 0, last = 0;
    return ParseRange(text, first, last) ? TRUE : FALSE;
}
