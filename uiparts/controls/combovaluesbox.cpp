#include "uiparts/controls/combovaluesbox.h"

#include "corevalues/values/qorvalueconstructor.h"
#include "uiparts/propedit/valueeditcontrolcreator.h"

BOOL CSelectValuesListCtrl::Create(CWnd* parent, const CRect& rect,
                                   const CArray<boost::intrusive_ptr<CQorValue>>& values,
                                   const boost::intrusive_ptr<CStringDataConvertor>& convertor)
{
    if (!parent || !parent->GetSafeHwnd())
        return FALSE;
    if (!CListCtrl::Create(WS_CHILD | WS_BORDER | LVS_NOCOLUMNHEADER | LVS_REPORT, rect, parent,
                           static_cast<UINT>(-1)))
        return FALSE;
    if (CQorHeaderCtrl* header = QorGetHeaderCtrl())
        header->SetFixedColumns(1);
    ModifyStyle(0, LVS_SINGLESEL);
    ModifyStyleEx(WS_EX_DLGMODALFRAME, WS_EX_TRANSPARENT);
    if (!InitSingleColumn(L"Column", CString(), 0))
        return FALSE;

    SetRedraw(FALSE);
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        CQorValue* value = values[i].get();
        if (!value)
            continue;
        const CString text = convertor ? convertor->GetStringValue(values[i]) : value->GetStringValue();
        LVFINDINFOW find{};
        find.flags = LVFI_STRING;
        find.psz = text;
        if (FindItem(&find, -1) < 0)
            InsertItem(GetItemCount(), text);
    }
    for (int i = 0; i < GetItemCount(); ++i)
        SetItemData(i, 0);
    SetRedraw(TRUE);
    return TRUE;
}

BOOL CSelectValuesListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (message == WM_NOTIFY && header && header->hwndFrom == m_hWnd && header->code == LVN_ITEMCHANGED) {
        OnItemChanged(reinterpret_cast<NMLISTVIEW*>(lParam));
        if (pResult)
            *pResult = 0;
        return FALSE; // the parent sees the notification too
    }
    return CCustomComboDropWnd::OnChildNotify(message, wParam, lParam, pResult);
}

void CSelectValuesListCtrl::OnItemChanged(NMLISTVIEW* info)
{
    if (!info || !(info->uChanged & LVIF_STATE) || !m_pOwnerCombo || !m_pOwnerCombo->GetSafeHwnd())
        return;
    const BOOL was = (info->uOldState & LVIS_SELECTED) != 0;
    const BOOL is = (info->uNewState & LVIS_SELECTED) != 0;
    if (is && !was)
        m_pOwnerCombo->SetWindowTextW(GetItemText(info->iItem, 0));
    else if (was && !is)
        m_pOwnerCombo->SetWindowTextW(L"");
}

CCustomComboValuesBox::~CCustomComboValuesBox()
{
    m_pConvertor.reset();
}

int CCustomComboValuesBox::Create(CWnd* parent, const CRect& rect, UINT id,
                                  const CArray<boost::intrusive_ptr<CQorValue>>& values, BOOL dropNow)
{
    if (!parent || !parent->GetSafeHwnd())
        return 0;
    if (values.GetSize() > 0 && values[0])
        m_valueType = values[0]->GetFullType();
    if (!CCustomComboBox::Create(rect, parent, id))
        return 0;
    ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    SendMessage(WM_SETFONT, parent->SendMessage(WM_GETFONT), TRUE);

    const int rows = std::max(static_cast<int>(values.GetSize()), 2);
    const CRect listRect(rect.left, rect.bottom, rect.right, rect.bottom + rows * ::GetSystemMetrics(SM_CYHSCROLL));
    auto* list = new CSelectValuesListCtrl;
    if (!list->Create(parent, listRect, values, m_pConvertor)) {
        if (list->GetSafeHwnd())
            list->DestroyWindow();
        delete list;
        return 0;
    }
    SetDroppedWnd(list, TRUE);
    if (dropNow)
        ShowDroppedWnd();
    return 1;
}

CWnd* CCustomComboValuesBox::CreateEditCtrl(UINT id, const CRect& rect)
{
    CEditValueBaseOptions options;
    options.m_pDisplayConvertor = m_pConvertor;
    options.m_nControlsGap = -1;
    options.m_nMiddleSize = -1;
    options.m_dwFlags = CEditValueBaseOptions::FLAG_STRETCH;
    const boost::intrusive_ptr<CQorValue> empty = CQorValueConstructor::GetInstance().ConstructValue(m_valueType);
    CDlgEditValueBase* editor =
        CValueEditControlCreator::GetInstance().CreateSpecificControl(this, empty.get(), &options, nullptr);
    if (!editor) // a type without an editor (or no values) keeps the plain text part
        return CCustomComboBox::CreateEditCtrl(id, rect);
    editor->MoveWindow(&rect); // beside the drop-down button until the next WM_SIZE
    editor->ShowWindow(SW_SHOW);
    return editor;
}
