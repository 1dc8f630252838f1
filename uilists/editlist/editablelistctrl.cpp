#include "uilists/editlist/editablelistctrl.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/qoruihelpers.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/winuser.h"
#include "uilists/editlist/celleditors.h"
#include "uiparts/controls/innertoolbar.h"

BEGIN_MESSAGE_MAP(CQorEditableListCtrl, CQorReportListCtrl)
    ON_NOTIFY_REFLECT_EX(LVN_ENDLABELEDITW, &CQorEditableListCtrl::OnEndlabeledit)
    ON_NOTIFY_REFLECT(NM_CLICK, &CQorEditableListCtrl::OnClick)
    ON_NOTIFY_REFLECT(NM_DBLCLK, &CQorEditableListCtrl::OnDblClick)
    ON_NOTIFY_REFLECT_EX(NM_RCLICK, &CQorEditableListCtrl::OnRClick)
    ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &CQorEditableListCtrl::OnLvnItemchanged)
    ON_WM_KEYDOWN()
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, &CQorEditableListCtrl::OnLvnBegindrag)
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CQorEditableListCtrl::CQorEditableListCtrl(CWnd* owner, bool delayInit, bool kitFlag)
    : CQorReportListCtrl(delayInit, kitFlag), m_pWndOwner(owner)
{
}

CQorEditableListCtrl::~CQorEditableListCtrl() = default;

void CQorEditableListCtrl::SetCustomStyle(DWORD style)
{
    m_dwCustomStyle = style;
    SortEnabledSet((style & ELCS_ALLOW_SORT) != 0);
}

int CQorEditableListCtrl::SetOwnItemText(int item, int subItem, const CString& text)
{
    return CListCtrl::SetItemText(item, subItem, text);
}

CQorEditableListCtrl::eCellType CQorEditableListCtrl::OnGetCellType(int, int)
{
    return CT_NONE;
}

int CQorEditableListCtrl::OnCellEditComplete(int, int, CString&)
{
    return TRUE;
}

int CQorEditableListCtrl::OnCellEditCancelled(int, int, CString&)
{
    return FALSE;
}

int CQorEditableListCtrl::IsNewEditContentValid(int, int, const wchar_t*)
{
    return TRUE;
}

int CQorEditableListCtrl::IsCharAllowed(int, int, UINT)
{
    return TRUE;
}

int CQorEditableListCtrl::OnMayDeleteItem(int)
{
    return AllowsDeleteItems();
}

void CQorEditableListCtrl::OnBeforeCellEdit(int, int) {}
void CQorEditableListCtrl::OnAfterItemAdded(int) {}
void CQorEditableListCtrl::OnItemSelect(int) {}

int CQorEditableListCtrl::HandleChildContextMenu(CWnd*, CPoint, int, int)
{
    return FALSE;
}

void CQorEditableListCtrl::ShowContextMenu(int, int, CPoint) {}

CWnd* CQorEditableListCtrl::CustomItem(int, int, CRect)
{
    return nullptr;
}

BOOL CQorEditableListCtrl::OnRClick(NMHDR* nmhdr, LRESULT* result)
{
    *result = 0;
    if (CWnd::GetFocus() != this)
        SetFocus();
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(nmhdr);
    if (click->iItem >= 0 && click->iSubItem >= 0 && (m_dwCustomStyle & ELCS_ACT_ON_RCLK) &&
        OnGetCellType(click->iItem, click->iSubItem) != CT_NONE) {
        CPoint screen = click->ptAction;
        ClientToScreen(&screen);
        ShowContextMenu(click->iItem, click->iSubItem, screen);
    }
    return FALSE;
}

BOOL CQorEditableListCtrl::OnLvnItemchanged(NMHDR* nmhdr, LRESULT* result)
{
    return OnEditItemChanged(nmhdr, result);
}

int CQorEditableListCtrl::OnEditItemChanged(NMHDR* nmhdr, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(nmhdr);
    if (change->uChanged & LVIF_STATE) {
        if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
            OnItemSelect(change->iItem);
        else if (!(change->uNewState & LVIS_SELECTED) && (change->uOldState & LVIS_SELECTED))
            OnItemSelect(-1);
    }
    return FALSE;
}

int CQorEditableListCtrl::OnIsItemEmpty(int item)
{
    return GetItemText(item, 0).IsEmpty() ? TRUE : FALSE;
}

void CQorEditableListCtrl::SelectRow(int row)
{
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CQorEditableListCtrl::Act(int item, int subItem)
{
    SetFocus();
    if (item < 0 && AllowsAddItems()) {
        const int n = GetItemCount();
        if (n == 0 || !OnIsItemEmpty(n - 1)) {
            InsertItem(n, L"");
            OnAfterItemAdded(n);
            SelectRow(n);
            OnItemSelect(n);
            item = n;
        } else {
            item = n - 1;
        }
    }
    if (item < 0 || item >= GetItemCount() || !EnsureVisible(item, TRUE))
        return;
    m_nEditSubItem = subItem;
    m_nEditItem = item;
    m_eEditCellType = OnGetCellType(item, subItem);
    const CRect rect = GetEditableRect(item, subItem, m_eEditCellType);
    CWnd* editor = nullptr;
    switch (m_eEditCellType) {
    case CT_EDIT:
    case CT_EDIT_INT:
    case CT_EDIT_UINT:
    case CT_EDIT_DOUBLE:
    case CT_EDIT_UDOUBLE:
        editor = EditItem(item, subItem, static_cast<editType>(m_eEditCellType == CT_EDIT ? 0 : m_eEditCellType - 3));
        break;
    case CT_PASSWORD:
        editor = EditItem(item, subItem, ET_PASSWORD);
        if (editor)
            editor->SetWindowText(m_strPasswordText);
        break;
    case CT_BOOL:
        m_arrComboStrings.RemoveAll();
        m_arrComboStrings.Add(L"True");
        m_arrComboStrings.Add(L"False");
        editor = ComboItem(item, subItem, rect, m_arrComboStrings, m_strComboText, CBS_DROPDOWNLIST);
        break;
    case CT_COMBO_LIST:
        editor = ComboItem(item, subItem, rect, m_arrComboStrings, m_strComboText, CBS_DROPDOWNLIST);
        break;
    case CT_COMBO_EDIT:
        editor = ComboItem(item, subItem, rect, m_arrComboStrings, m_strComboText, CBS_DROPDOWN);
        break;
    case CT_TIMESPAN:
        editor = TimeSpanItem(item, subItem, rect, m_timeSpanEdit);
        break;
    case CT_TIME:
        editor = TimeItem(item, subItem, rect, GetItemText(item, subItem));
        break;
    case CT_DATETIME:
        editor = TimeExtItem(item, subItem, rect, m_timeEdit);
        break;
    case CT_COLOR:
        editor = ColorItem(item, subItem, rect, m_clrEdit);
        break;
    case CT_CUSTOM_COMBO:
        editor = CustomComboItem(item, subItem, rect, m_strComboText);
        break;
    case CT_VALUE_COMBO:
        editor = CustomComboItemQorValueEdit(item, subItem, rect);
        break;
    case CT_BROWSE:
        editor = BrowseItem(item, subItem, rect);
        break;
    case CT_CUSTOM:
        editor = CustomItem(item, subItem, rect);
        break;
    default:
        break;
    }
    m_pEditableWnd = editor;
    if (editor == nullptr)
        m_eEditCellType = CT_NONE;
}

CWnd* CQorEditableListCtrl::EditItem(int item, int subItem, editType type)
{
    LVCOLUMN column{};
    column.mask = LVCF_FMT;
    GetColumn(subItem, &column);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
        style |= ES_RIGHT;
    else if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
        style |= ES_CENTER;
    if (type == ET_PASSWORD)
        style |= ES_PASSWORD;
    OnBeforeCellEdit(item, subItem);
    const CString text = GetItemText(item, subItem);
    auto* editor = new CELEditItem(item, subItem, text, type);
    CRect rect = GetEditableRect(item, subItem, OnGetCellType(item, subItem));
    if (!editor->Create(style, rect, this, QOR_IDC_EL_EDIT)) {
        delete editor;
        return nullptr;
    }
    editor->SetFont(GetFont());
    editor->SetWindowText(text);
    editor->SetFocus();
    editor->SetSel(0, -1);
    return editor;
}

CWnd* CQorEditableListCtrl::ComboItem(int item, int subItem, CRect rect, CStringArray& strings, CString text,
                                      DWORD comboStyle)
{
    OnBeforeCellEdit(item, subItem);
    const CString select = text.IsEmpty() ? GetItemText(item, subItem) : text;
    auto* combo = new CELComboItem(item, subItem, strings);
    if (!combo->Create(comboStyle | WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, this, QOR_IDC_EL_COMBO)) {
        delete combo;
        return nullptr;
    }
    combo->SetFont(GetFont());
    if (comboStyle != CBS_DROPDOWNLIST)
        combo->SetWindowText(select);
    m_bEditingMode = TRUE;
    int index = combo->FindStringExact(-1, select);
    if (index < 0)
        index = combo->SelectString(-1, select);
    else
        combo->SetCurSel(index);
    combo->SetFocus();
    if (m_dwCustomStyle & ELCS_AUTO_EXPAND_COMBO)
        combo->ShowDropDown(TRUE);
    return combo;
}

CWnd* CQorEditableListCtrl::TimeSpanItem(int item, int subItem, CRect rect, const CTimeSpan& span)
{
    OnBeforeCellEdit(item, subItem);
    auto* editor = new CELTimeSpanItem(item, subItem);
    if (!editor->Create(this, rect, QOR_IDC_EL_TIME)) {
        delete editor;
        return nullptr;
    }
    editor->SetDuration(static_cast<LONG>(span.GetTotalSeconds()));
    static const CExtDurationWnd::eItem_t kItems[] = {CExtDurationWnd::year,   CExtDurationWnd::month,
                                                      CExtDurationWnd::day,    CExtDurationWnd::hour,
                                                      CExtDurationWnd::minute, CExtDurationWnd::second};
    for (int k = 0; k < 6; ++k)
        editor->SetShowItem(kItems[k], (m_dwTimeSpanItems & (1u << (kItems[k] - 1))) != 0, false);
    editor->SetFocus();
    return editor;
}

CWnd* CQorEditableListCtrl::TimeItem(int item, int subItem, CRect rect, CString text)
{
    OnBeforeCellEdit(item, subItem);
    auto* editor = new CELTimeItem(item, subItem);
    rect.bottom += 10;
    if (!editor->Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, rect, this, QOR_IDC_EL_TIME)) {
        delete editor;
        return nullptr;
    }
    COleDateTime parsed;
    if (!text.IsEmpty() && parsed.ParseDateTime(text))
        editor->SetTime(parsed);
    if (!m_strTimeFormat.IsEmpty())
        editor->SetFormat(m_strTimeFormat);
    editor->SetFocus();
    return editor;
}

CWnd* CQorEditableListCtrl::TimeExtItem(int item, int subItem, CRect rect, const CQorTime& time)
{
    OnBeforeCellEdit(item, subItem);
    auto* editor = new CELTimeExtItem(item, subItem);
    if (!editor->Create(this, rect, QOR_IDC_EL_TIME, 0x56010000)) {
        delete editor;
        return nullptr;
    }
    // A time before the invalid-time mark shows an empty field over now.
    static const CQorTime kFirstShown(1999, 1, 2, 1, 1, 1);
    if (time.GetTime() < kFirstShown.GetTime()) {
        editor->SetDateTime(static_cast<std::int64_t>(CQorTime::GetCurrentTime().GetTime()));
        editor->SetStatus(CExtDurationWnd::null);
    } else {
        editor->SetDateTime(static_cast<std::int64_t>(time.GetTime()));
        editor->SetStatus(CExtDurationWnd::valid);
    }
    editor->SetMode(static_cast<CExtDateTimeWnd::eMode_t>(m_nDateTimeMode));
    editor->SetTimeFormat(CExtDateTimeWnd::automatic);
    editor->SetFormatString(m_strDateTimeFormat);
    OnPrepareDateTimeCtrl(editor);
    editor->SetFocus();
    return editor;
}

CWnd* CQorEditableListCtrl::ColorItem(int item, int subItem, CRect rect, COLORREF colour)
{
    OnBeforeCellEdit(item, subItem);
    auto* editor = new CELColorItem(item, subItem, colour);
    editor->IncRefCount();
    if (!editor->Create(GetItemText(item, subItem), WS_CHILD | WS_VISIBLE, rect, this, QOR_IDC_EL_COLOR)) {
        delete editor;
        return nullptr;
    }
    const HWND window = editor->GetSafeHwnd();
    editor->OpenPopup();
    // The edit may already have ended (and the editor gone) with the pop-up.
    return ::IsWindow(window) ? editor : nullptr;
}

CWnd* CQorEditableListCtrl::BrowseItem(int item, int subItem, CRect rect)
{
    LVCOLUMN column{};
    column.mask = LVCF_FMT;
    GetColumn(subItem, &column);
    DWORD style = 0x50000080;  // a visible child scrolling its text, without a border
    if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
        style |= ES_RIGHT;
    else if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
        style |= ES_CENTER;
    OnBeforeCellEdit(item, subItem);
    auto* editor = new CBrowseEditCtrl(item, subItem);
    if (!editor->CreateEx(0, GetItemText(item, subItem), style, rect, this, QOR_IDC_EL_EDIT)) {
        delete editor;
        return nullptr;
    }
    return editor;
}

void CQorEditableListCtrl::OnPreBrowse(NMHDR* nmhdr, LRESULT* result)
{
    auto* nm = reinterpret_cast<NMBROWSEEDIT*>(nmhdr);
    CBrowseEditCtrl* editor = nm->pEdit;
    const HWND window = editor ? editor->GetSafeHwnd() : nullptr;
    if (!window)
        return;
    CString text;
    editor->GetWindowText(text);
    if (OnButtonBrowse(m_nEditItem, m_nEditSubItem, text) && ::IsWindow(window))
        editor->SetWindowText(text);
    if (::IsWindow(window))
        editor->SetFocus();
    *result = 1;
}

int CQorEditableListCtrl::OnButtonBrowse(int, int, CString& text)
{
    CString chosen = text;
    if (m_dwBrowseFlags & 0x1) {
        if (!CUtils::BrowseForFile(chosen, TRUE, nullptr, 0x2080000, L"All Files (*.*)|*.*||", nullptr, text, this))
            return FALSE;
    } else if (m_dwBrowseFlags & 0x4) {
        if (!CUtils::BrowseForFolder(chosen, L"Select source folder", 80, &CUtils::QorBrowseFolderProc,
                                     reinterpret_cast<LPARAM>(text.GetString()), GetSafeHwnd()))
            return FALSE;
    } else {
        return FALSE;
    }
    text = chosen;
    return TRUE;
}

CWnd* CQorEditableListCtrl::CreateCustomComboItemDropWnd(int, int, CRect) { return nullptr; }

CWnd* CQorEditableListCtrl::CustomComboItem(int item, int subItem, CRect rect, CString text)
{
    OnBeforeCellEdit(item, subItem);
    auto* combo = new CELCustomComboItemT<CCustomComboBox>(item, subItem);
    if (!combo->Create(rect, this, QOR_IDC_EL_COMBO)) {
        delete combo;
        return nullptr;
    }
    combo->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    combo->SetWindowTextW(text);
    if (CWnd* drop = CreateCustomComboItemDropWnd(item, subItem, rect))
        combo->SetDroppedWnd(drop, TRUE);
    m_bEditingMode = TRUE;
    if (m_dwCustomStyle & ELCS_AUTO_EXPAND_COMBO)
        combo->ShowDropDown(TRUE);
    return combo;
}

CWnd* CQorEditableListCtrl::CustomComboItemQorValueEdit(int item, int subItem, CRect rect)
{
    OnBeforeCellEdit(item, subItem);
    auto* combo = new CELCustomComboItemT<CCustomComboValuesBox>(item, subItem);
    combo->SetStringConvertor(m_spComboConvertor);
    if (!combo->Create(this, rect, QOR_IDC_EL_COMBO, m_arrComboValues, (m_dwCustomStyle & ELCS_AUTO_EXPAND_COMBO) != 0)) {
        if (combo->GetSafeHwnd())
            combo->DestroyWindow();  // deletes itself
        else
            delete combo;
        return nullptr;
    }
    m_bEditingMode = TRUE;
    if (CWnd* edit = combo->GetEdit(); edit && m_arrComboValues.GetSize() > 0 && m_arrComboValues[0]) {
        const CString first = m_arrComboValues[0]->GetStringValue();
        if (!first.IsEmpty())
            edit->SetWindowText(first);
    }
    return combo;
}

CQorEditableListCtrl::eCellType CQorEditableListCtrl::GetCellTypeForQorValue(const CQorValueType& type,
                                                                            const CQorValue* value)
{
    if (type.GetType() == static_cast<int>(QOR_TYPEID_SIMPLE)) {
        switch (type.GetSubType()) {
        case 2: case 4: case 6: case 13: return CT_EDIT_INT;
        case 1: case 3: case 5: case 14: return CT_EDIT_UINT;
        case 10: case 15: return CT_EDIT_DOUBLE;
        case 7: case 11: return CT_EDIT;
        case 8:
            m_timeEdit = value ? value->GetTimeValue() : GetINVALID_TIME();
            return CT_DATETIME;
        case 9: return CT_BOOL;
        case 12:
            m_timeSpanEdit = value ? value->GetTimeSpanValue() : CTimeSpan(0);
            return CT_TIMESPAN;
        default: break;
        }
    }
    const CQorValueType text(QOR_TYPEID_SIMPLE, 7);
    return type.SupportCastOperator(text) ? CT_EDIT : CT_NONE;
}

CRect CQorEditableListCtrl::GetEditableRect(int item, int subItem, eCellType type)
{
    CRect rect;
    GetSubItemRect(item, subItem, LVIR_BOUNDS, rect);
    CRect client;
    GetClientRect(&client);
    const int width = GetColumnWidth(subItem);
    rect.right = std::min(rect.left + width, client.right);
    if (type == CT_COMBO_LIST || type == CT_COMBO_EDIT || type == CT_BOOL)
        rect.bottom = rect.top + 31 * rect.Height();
    else if (type == CT_DATETIME || type == CT_TIMESPAN)
        rect.bottom += 4;
    return rect;
}

void CQorEditableListCtrl::PositionEditableItem()
{
    if (m_pEditableWnd && ::IsWindow(m_pEditableWnd->GetSafeHwnd())) {
        m_pEditableWnd->MoveWindow(GetEditableRect(m_nEditItem, m_nEditSubItem, m_eEditCellType));
        m_pEditableWnd->Invalidate();
    }
}

int CQorEditableListCtrl::HandleChildKeyDown(UINT vk, int item, int subItem)
{
    // Tab and Shift+Tab go to the next and previous editable cell, also
    // while typing (inside a dialog Tab would otherwise leave the list).
    if (vk == VK_TAB) {
        m_bEditingMode = FALSE;
        ActOnNextSubItem(item, subItem, (::GetKeyState(VK_SHIFT) & 0x8000) ? DIR_LEFT : DIR_RIGHT);
        return TRUE;
    }
    if (m_bEditingMode)
        return FALSE;
    switch (vk) {
    case VK_LEFT: ActOnNextSubItem(item, subItem, DIR_LEFT); return TRUE;
    case VK_RIGHT: ActOnNextSubItem(item, subItem, DIR_RIGHT); return TRUE;
    case VK_UP: ActOnNextSubItem(item, subItem, DIR_UP); return TRUE;
    case VK_DOWN: ActOnNextSubItem(item, subItem, DIR_DOWN); return TRUE;
    case VK_RETURN: case VK_ESCAPE: case VK_SHIFT: case VK_CONTROL:
        return FALSE;
    default:
        m_bEditingMode = TRUE;
        return FALSE;
    }
}

int CQorEditableListCtrl::ActOnNextSubItem(int item, int subItem, DIRECTION direction)
{
    if (DisableEditNext()) {
        SetFocus();
        return FALSE;
    }
    const int columns = GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : 0;
    switch (direction) {
    case DIR_LEFT:
    case DIR_RIGHT: {
        const int step = direction == DIR_LEFT ? -1 : 1;
        for (int c = subItem + step; c >= 0 && c < columns; c += step) {
            if (OnGetCellType(item, c) != CT_NONE) {
                Act(item, c);
                return TRUE;
            }
        }
        SetFocus();
        return TRUE;
    }
    case DIR_UP:
    case DIR_DOWN: {
        const int target = direction == DIR_UP ? item - 1 : item + 1;
        if (target < 0 || target >= GetItemCount()) {
            SetFocus();
            return TRUE;
        }
        SetItemState(item, 0, LVIS_SELECTED | LVIS_FOCUSED);
        SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Act(target, subItem);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL CQorEditableListCtrl::OnEndlabeledit(NMHDR* nmhdr, LRESULT* result)
{
    *result = 0;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(nmhdr);
    if ((m_eEditCellType == CT_NONE && m_pEditableWnd == nullptr) || info->item.iItem < 0 || info->item.iSubItem < 0)
        return FALSE;
    CString text;
    int store;
    if (info->item.pszText != nullptr) {
        text = info->item.pszText;
        store = OnCellEditComplete(info->item.iItem, info->item.iSubItem, text);
    } else {
        text = GetItemText(info->item.iItem, info->item.iSubItem);
        store = OnCellEditCancelled(info->item.iItem, info->item.iSubItem, text);
    }
    if (store)
        SetOwnItemText(info->item.iItem, info->item.iSubItem, text);
    PostMessage(WM_LBUTTONUP, 0, 0);
    m_eEditCellType = CT_NONE;
    m_pEditableWnd = nullptr;
    return FALSE;
}

void CQorEditableListCtrl::OnClick(NMHDR* nmhdr, LRESULT* result)
{
    *result = 0;
    if (GetFocus() != this)
        SetFocus();
    auto* info = reinterpret_cast<NMITEMACTIVATE*>(nmhdr);
    if (ActOnDblClk() || (info->iItem < 0 && !AllowsAddItems()))
        return;
    LVHITTESTINFO hit{};
    hit.pt = info->ptAction;
    SubItemHitTest(&hit);
    AdjustHitTestItem(&hit);
    Act(hit.iItem, std::max(hit.iSubItem, 0));
}

void CQorEditableListCtrl::OnDblClick(NMHDR* nmhdr, LRESULT* result)
{
    *result = 0;
    if (GetFocus() != this)
        SetFocus();
    auto* info = reinterpret_cast<NMITEMACTIVATE*>(nmhdr);
    if (!ActOnDblClk() || (info->iItem < 0 && !AllowsAddItems()))
        return;
    LVHITTESTINFO hit{};
    hit.pt = info->ptAction;
    SubItemHitTest(&hit);
    AdjustHitTestItem(&hit);
    Act(hit.iItem, std::max(hit.iSubItem, 0));
}

void CQorEditableListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_INSERT || key == VK_ADD) {
        Act(-1, 0);
        return;
    }
    CQorReportListCtrl::OnKeyDown(key, repeat, flags);
}

void CQorEditableListCtrl::DeleteSelectedItems()
{
    SetFocus();
    int first = -1;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;) {
        if (OnMayDeleteItem(row)) {
            DeleteItem(row);
            if (first < 0)
                first = row;
            row = GetNextItem(row - 1, LVNI_SELECTED);
        } else {
            row = GetNextItem(row, LVNI_SELECTED);
        }
    }
    if (first < 0 || GetItemCount() == 0)
        return;
    const int current = std::min(first, GetItemCount() - 1);
    SelectRow(current);
    EnsureVisible(current, FALSE);
    OnItemSelect(current);
}

void CQorEditableListCtrl::EditSelectedItem(int subItem)
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    EnsureVisible(row, FALSE);
    Act(row, subItem);
}

// Rows are edited one at a time, so by default one row at a time is
// selected; a list that lets several be selected removes LVS_SINGLESEL once
// it exists.
constexpr DWORD kEditableListStyles = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;

BOOL CQorEditableListCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= kEditableListStyles;
    return CQorReportListCtrl::PreCreateWindow(cs);
}

void CQorEditableListCtrl::PreSubclassWindow()
{
    CQorReportListCtrl::PreSubclassWindow();
    ModifyStyle(0, kEditableListStyles);
}

BOOL CQorEditableListCtrl::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd) {
        if (msg->wParam == VK_RETURN && m_pEditableWnd != nullptr)
            return TRUE;
        if (msg->wParam == VK_DELETE) {
            DeleteSelectedItems();
            return TRUE;
        }
    }
    return CQorReportListCtrl::PreTranslateMessage(msg);
}

LRESULT CQorEditableListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY:
        if (wParam == QOR_IDC_EL_EDIT && lParam && reinterpret_cast<NMHDR*>(lParam)->code == QOR_BEN_BROWSE) {
            LRESULT result = 0;
            OnPreBrowse(reinterpret_cast<NMHDR*>(lParam), &result);
            return result;
        }
        // Columns resized or moved: the open editor follows its cell.
        if (lParam && GetHeaderCtrl() && reinterpret_cast<NMHDR*>(lParam)->hwndFrom == GetHeaderCtrl()->GetSafeHwnd()) {
            const LRESULT result = CQorReportListCtrl::WindowProc(message, wParam, lParam);
            PositionEditableItem();
            return result;
        }
        break;
    case WM_SIZE:
        PositionEditableItem();
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        SetFocus();
        break;
    default:
        break;
    }
    return CQorReportListCtrl::WindowProc(message, wParam, lParam);
}

// --- sorting, row drag and drop, cell colours

void CQorEditableListCtrl::QorSortItems(int column, bool ascending)
{
    CQorHeaderCtrl* header = QorGetHeaderCtrl();
    if (header == nullptr)
        return;
    CExtListCtrlDataSortOrder rules = header->SortRulesGet();
    if (column == -1) {
        rules.Empty();
    } else {
        if (rules.GetCount() == 1 && rules.m_arrItems[0].m_nColNo == column) {
            rules.m_arrItems[0].m_bAscending = ascending;
        } else {
            rules.Empty();
            rules.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(column, ascending));
        }
        SortItems(rules, 0, -1);
    }
    Invalidate();
    header->SortRulesSet(rules, true);
}

void CQorEditableListCtrl::SaveSettings(const CQorPropertyBagPtr& bag)
{
    if (!bag)
        return;
    bag->Clear();
    int type = 0, column = -1;
    if (CQorHeaderCtrl* header = QorGetHeaderCtrl()) {
        const CExtListCtrlDataSortOrder& rules = header->SortRulesGet();
        if (rules.GetCount() == 1 && rules.m_arrItems[0].m_nColNo != -1) {
            type = rules.m_arrItems[0].m_bAscending ? 1 : 2;
            column = static_cast<int>(rules.m_arrItems[0].m_nColNo);
        }
    }
    QorCreateSettingsProp(bag, 0, L"Sort Type", L"", 0)->SetPropValue(new CQorValueSimple(type));
    QorCreateSettingsProp(bag, 1, L"Sort Column", L"", 0)->SetPropValue(new CQorValueSimple(column));
}

void CQorEditableListCtrl::LoadSettings(const CQorPropertyBagPtr& bag)
{
    if (!bag)
        return;
    const int type = bag->GetIntValueDef(0, 0);
    const int column = bag->GetIntValueDef(1, -1);
    if (column != -1 && type != 0)
        QorSortItems(column, type == 1);
}

BOOL CQorEditableListCtrl::OnGetSubItemColors(int item, UINT subItem, COLORREF& text, COLORREF& background) const
{
    auto* self = const_cast<CQorEditableListCtrl*>(this);
    if (!(m_dwCustomStyle & ELCS_DRAW_COLOR_CELL) || self->OnGetCellType(item, static_cast<int>(subItem)) != CT_COLOR)
        return FALSE;
    background = static_cast<COLORREF>(std::wcstoll(GetItemText(item, static_cast<int>(subItem)), nullptr, 10));
    (void)text;
    return TRUE;
}

void CQorEditableListCtrl::DrawColorItem(int item, UINT subItem, CDC* dc, const CRect& rect, COLORREF colour) const
{
    if (dc == nullptr)
        return;
    HICON swatch = QorCreateColorIconBox(colour, CSize(16, 16), CSize(16, 16), nullptr, CSize(0, 0));
    if (swatch == nullptr)
        return;
    COLORREF text = RGB(0, 0, 0), background = RGB(255, 255, 255);
    OnGetSubItemColors(item, subItem, text, background);
    CRect face = rect;
    dc->FillSolidRect(&face, background);
    dc->DrawEdge(&face, EDGE_RAISED, BF_RECT);
    const int y = (rect.top + rect.bottom) / 2 - 8;
    dc->DrawIcon(rect.left + 3, y, swatch);
    LVCOLUMN column{};
    wchar_t name[128] = {};
    column.mask = LVCF_TEXT;
    column.pszText = name;
    column.cchTextMax = 128;
    const_cast<CQorEditableListCtrl*>(this)->GetColumn(static_cast<int>(subItem), &column);
    CRect label(rect.left + 22, rect.top, rect.right - 2, rect.bottom);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    dc->DrawText(name, &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::DestroyIcon(swatch);
}

void CQorEditableListCtrl::DrawCheckboxItem(int item, UINT subItem, CDC* dc, const CRect& rect, int state) const
{
    if (dc == nullptr)
        return;
    const UINT id = state == 1 ? 10025 : state == 2 ? 10026 : 10024;
    HICON icon = QorLoadIcon(id, 16, 16, TRUE);
    if (icon == nullptr)
        return;
    COLORREF text = 0, background = 0;
    if (OnGetSubItemColors(item, subItem, text, background))
        dc->FillSolidRect(&rect, background);
    ::DrawIconEx(dc->GetSafeHdc(), (rect.left + rect.right) / 2 - 8, (rect.top + rect.bottom) / 2 - 8, icon, 16, 16, 0,
                 nullptr, DI_NORMAL);
}

int CQorEditableListCtrl::OnDragDrop(int, int& dropItem)
{
    struct CRow {
        CStringArray texts;
        int image = -1;
        DWORD_PTR data = 0;
    };
    const int columns = GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : 1;
    std::vector<CRow> rows;
    std::vector<int> selected;
    int atOrBefore = 0;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
        CRow row;
        for (int c = 0; c < columns; ++c)
            row.texts.Add(GetItemText(i, c));
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        GetItem(&item);
        row.image = item.iImage;
        row.data = GetItemData(i);
        rows.push_back(row);
        selected.push_back(i);
        if (dropItem >= 0 && i <= dropItem)
            ++atOrBefore;
    }
    const bool copy = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (!copy) {
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
            DeleteItem(*it);
        if (dropItem >= 0)
            dropItem -= atOrBefore - 1;
    }
    if (dropItem < 0 || dropItem > GetItemCount())
        dropItem = GetItemCount();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int at = dropItem + static_cast<int>(k);
        InsertItem(LVIF_TEXT | LVIF_IMAGE, at, rows[k].texts[0], 0, 0, rows[k].image, 0);
        for (int c = 1; c < columns; ++c)
            SetOwnItemText(at, c, rows[k].texts[c]);
        SetItemData(at, rows[k].data);
        if (copy)
            OnAfterItemAdded(at);
    }
    return TRUE;
}

void CQorEditableListCtrl::DropRows(int dragItem, int dropItem)
{
    if (dragItem == -1 || dragItem == dropItem)
        return;
    int count = 0;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        ++count;
    if (!(m_dwCustomStyle & ELCS_ALLOW_MULTIPLE_DRAG_DROP)) {
        for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
            if (i != dragItem)
                SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        SetItemState(dragItem, LVIS_SELECTED, LVIS_SELECTED);
        count = 1;
    }
    SetRedraw(FALSE);
    if (OnDragDrop(dragItem, dropItem)) {
            for (int i = 0; i < GetItemCount(); ++i) {
            const bool in = i >= dropItem && i < dropItem + count;
            SetItemState(i, in ? (LVIS_SELECTED | LVIS_FOCUSED) : 0, LVIS_SELECTED | LVIS_FOCUSED);
        }
        m_nDragItem = -1;
    }
    SetRedraw(TRUE);
    Invalidate();
}

void CQorEditableListCtrl::OnLvnBegindrag(NMHDR* nmhdr, LRESULT* result)
{
    *result = 0;
    const auto* info = reinterpret_cast<const NMLISTVIEW*>(nmhdr);
    if (!(m_dwCustomStyle & ELCS_ALLOW_DRAG_DROP) || info->iItem < 0)
        return;
    m_nDragItem = info->iItem;
    m_nDropItem = -1;
    // No picture of the rows, no drag.
    std::unique_ptr<CImageList> image(CreateDragImageEx(info->iItem));
    if (!image)
        return;
    image->BeginDrag(0, CPoint(0, 0));
    CImageList::DragEnter(this, info->ptAction);
    SetCapture();
    m_bDragging = TRUE;
}

CImageList* CQorEditableListCtrl::CreateDragImageEx(int item)
{
    std::vector<int> selected;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        selected.push_back(i);
    CRect row;
    if (selected.empty() || !GetItemRect(item, &row, LVIR_BOUNDS))
        return nullptr;
    const int bandHeight = std::max<LONG>(row.Height(), 1);
    const int width = std::max(GetColumnWidth(0), 1);
    const int height = bandHeight * static_cast<int>(selected.size());
    CClientDC screen(this);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, width, height);
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, ::GetSysColor(COLOR_WINDOW));
    CFont* oldFont = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    int imageWidth = 0;
    if (CImageList* images = GetImageList(LVSIL_SMALL)) {
        IMAGEINFO info{};
        LVITEM lvi{};
        lvi.mask = LVIF_IMAGE;
        lvi.iItem = item;
        if (GetItem(&lvi) && lvi.iImage >= 0 && images->GetImageInfo(lvi.iImage, &info)) {
            imageWidth = info.rcImage.right - info.rcImage.left;
            images->Draw(&dc, lvi.iImage, CPoint(0, 0), ILD_TRANSPARENT);
        }
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    for (std::size_t k = 0; k < selected.size(); ++k) {
        CRect band(imageWidth + 4, static_cast<int>(k) * bandHeight, width, static_cast<int>(k + 1) * bandHeight);
        dc.DrawText(GetItemText(selected[k], 0), &band, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (oldFont)
        dc.SelectObject(oldFont);
    dc.SelectObject(oldBitmap);
    auto* list = new CImageList();
    if (!list->Create(width, height, ILC_COLOR24 | ILC_MASK, 0, 1) || list->Add(&bitmap, RGB(255, 255, 255)) < 0) {
        delete list;
        return nullptr;
    }
    return list;
}

void CQorEditableListCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bDragging) {
        KillTimer(1);
        const bool stop = CWnd::GetCapture() != this || flags == MK_RBUTTON || flags == MK_MBUTTON ||
                          (::GetKeyState(VK_ESCAPE) & 0x8000);
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        if (stop) {
            m_bDragging = FALSE;
            if (m_nDropItem >= 0)
                SetItemState(m_nDropItem, 0, LVIS_DROPHILITED);
            CImageList::DragLeave(this);
            CImageList::EndDrag();
            ::ReleaseCapture();
            RedrawWindow();
        } else {
            CImageList::DragMove(point);
            m_nDropItem = HitTest(point);
            for (int i = GetNextItem(-1, LVNI_DROPHILITED); i >= 0; i = GetNextItem(i, LVNI_DROPHILITED))
                if (i != m_nDropItem)
                    SetItemState(i, 0, LVIS_DROPHILITED);
        }
    }
    CQorReportListCtrl::OnMouseMove(flags, point);
}

void CQorEditableListCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_bDragging) {
        CQorReportListCtrl::OnLButtonUp(flags, point);
        return;
    }
    KillTimer(1);
    CImageList::DragLeave(this);
    CImageList::EndDrag();
    ::ReleaseCapture();
    m_bDragging = FALSE;
    if (m_nDropItem >= 0)
        SetItemState(m_nDropItem, 0, LVIS_DROPHILITED);
    m_nDropItem = HitTest(point);
    DropRows(m_nDragItem, m_nDropItem);
}

BEGIN_MESSAGE_MAP(CQorEditableListCtrlOwnData, CQorEditableListCtrl)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, &CQorEditableListCtrlOwnData::OnGetDispInfo)
END_MESSAGE_MAP()

BOOL CQorEditableListCtrlOwnData::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= LVS_OWNERDATA | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    return CQorEditableListCtrl::PreCreateWindow(cs);
}

// The rows' texts and images come from the derived list.
void CQorEditableListCtrlOwnData::OnGetDispInfo(NMHDR* nmhdr, LRESULT* result)
{
    *result = 0;
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(nmhdr)->item;
    if ((item.mask & LVIF_TEXT) && item.pszText != nullptr && item.cchTextMax > 0) {
        const CString text = GetOwnItemText(item.iItem, item.iSubItem);
        const int n = std::min(text.GetLength(), item.cchTextMax - 1);
        std::wmemcpy(item.pszText, text.GetString(), static_cast<std::size_t>(n));
        item.pszText[n] = L'\0';
    }
    if (item.mask & LVIF_IMAGE) {
        if (GetExtendedStyle() & LVS_EX_CHECKBOXES) {
            item.mask |= LVIF_STATE;
            item.stateMask |= 0xF000;
            item.state = (item.state & ~0xF000u) | (GetItemCheck(item.iItem) ? 0x2000u : 0x1000u);
        }
        int indent = 0;
        item.iImage = GetOwnItemImageIdx(item.iItem, indent);
    }
}

LRESULT CQorEditableListCtrlOwnData::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{

    if (message == LVM_GETITEMTEXTW && lParam != 0) {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        const CString text = GetOwnItemText(static_cast<int>(wParam), item->iSubItem);
        if (item->pszText != nullptr && item->cchTextMax > 0) {
            const int n = std::min(text.GetLength(), item->cchTextMax - 1);
            std::wmemcpy(item->pszText, text.GetString(), static_cast<std::size_t>(n));
            item->pszText[n] = L'\0';
        }
        return text.GetLength();
    }
    if (message == LVM_SETITEMTEXTW && lParam != 0) {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        return SetOwnItemText(static_cast<int>(wParam), item->iSubItem, item->pszText ? item->pszText : L"");
    }
    return CQorEditableListCtrl::WindowProc(message, wParam, lParam);
}
