#include "uilists/editlist/celleditors.h"

#include <clocale>
#include <cwchar>

#include "platform/ui/listctrl.h"
#include "platform/ui/winuser.h"

void QorNotifyEndLabelEdit(CQorEditableListCtrl* list, UINT editorId, int item, int subItem, const CString* text,
                           LPARAM param, UINT mask)
{
    if (list == nullptr || list->GetSafeHwnd() == nullptr)
        return;
    CString copy = text ? *text : CString();
    NMLVDISPINFOW info{};
    info.hdr.hwndFrom = list->GetSafeHwnd();
    info.hdr.idFrom = editorId;
    info.hdr.code = LVN_ENDLABELEDITW;
    info.item.mask = mask;
    info.item.iItem = item;
    info.item.iSubItem = subItem;
    info.item.pszText = text ? const_cast<wchar_t*>(copy.GetString()) : nullptr;
    info.item.cchTextMax = copy.GetLength();
    info.item.lParam = param;
    CWnd* target = list->GetParent() ? list->GetParent() : list;
    target->SendMessage(WM_NOTIFY, static_cast<WPARAM>(list->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
}

// --- text edit

CELEditItem::CELEditItem(int item, int subItem, const CString& initial, CQorEditableListCtrl::editType type)
    : m_nItem(item), m_nSubItem(subItem), m_strInitial(initial), m_eType(type), m_strLastAccepted(initial)
{
}

CELEditItem::~CELEditItem() = default;

CQorEditableListCtrl* CELEditItem::List() const
{
    return dynamic_cast<CQorEditableListCtrl*>(GetParent());
}

void CELEditItem::PostNcDestroy()
{
    CExtEdit::PostNcDestroy();
    delete this;
}

BOOL CELEditItem::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE || msg->wParam == VK_TAB)) {
        // Enter, Escape and Tab belong to the cell, not to the dialog around
        // the list.
        if (msg->wParam == VK_TAB)
            SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
        else
            OnCharacter(msg->wParam, msg->lParam);
        return TRUE;
    }
    if (msg->message == WM_MOUSEWHEEL)
        return TRUE;
    return CExtEdit::PreTranslateMessage(msg);
}

bool CELEditItem::FilterAccepts(wchar_t ch) const
{
    if (ch < 33 || ch > 232)
        return true;
    const bool digit = ch >= L'0' && ch <= L'9';
    const lconv* locale = std::localeconv();
    const wchar_t separator = (locale && locale->decimal_point && *locale->decimal_point) ? *locale->decimal_point : L'.';
    CString text;
    GetWindowText(text);
    const bool hasSeparator = text.Find(separator) >= 0;
    switch (m_eType) {
    case CQorEditableListCtrl::ET_INT:
        return digit || ch == L'-';
    case CQorEditableListCtrl::ET_UINT:
        return digit;
    case CQorEditableListCtrl::ET_DOUBLE:
        return digit || ch == L'-' || (ch == separator && !hasSeparator);
    case CQorEditableListCtrl::ET_UDOUBLE:
        return digit || (ch == separator && !hasSeparator);
    default:
        return true;
    }
}

void CELEditItem::Restore()
{
    SetWindowText(m_strLastAccepted);
    const int end = m_strLastAccepted.GetLength();
    SetSel(end, end);
}

void CELEditItem::OnCharacter(WPARAM wParam, LPARAM lParam)
{
    CQorEditableListCtrl* list = List();
    const auto ch = static_cast<wchar_t>(wParam);
    if (ch == VK_RETURN) {
        if (list) {
            list->SetEditingMode(FALSE);
            list->ActOnNextSubItem(m_nItem, m_nSubItem, CQorEditableListCtrl::DIR_RIGHT);
        }
        return;
    }
    if (ch == VK_ESCAPE) {
        if (list) {
            list->SetEditingMode(FALSE);
            m_bCancel = TRUE;
            list->SetFocus();
        }
        return;
    }
    if (ch == L'\t')
        return;  // Tab moved to the next cell on its key-down
    const bool numeric = m_eType >= CQorEditableListCtrl::ET_INT && m_eType <= CQorEditableListCtrl::ET_UDOUBLE;
    if (ch == L' ' && numeric)
        return;
    GetWindowText(m_strLastAccepted);
    if (!FilterAccepts(ch))
        return;
    if (list && !list->IsCharAllowed(m_nItem, m_nSubItem, ch))
        return;
    CExtEdit::WindowProc(WM_CHAR, wParam, lParam);
    CString text;
    GetWindowText(text);
    if (ch >= 33 && ch <= 232) {
        const bool signedType = m_eType == CQorEditableListCtrl::ET_INT || m_eType == CQorEditableListCtrl::ET_DOUBLE;
        if (signedType && text.Find(L'-', 1) > 0) {
            Restore();
            return;
        }
        if (m_eType == CQorEditableListCtrl::ET_INT || m_eType == CQorEditableListCtrl::ET_UINT) {
            const long long v = std::wcstoll(text, nullptr, 10);
            const bool inRange = m_eType == CQorEditableListCtrl::ET_INT ? (v >= -2147483648LL && v <= 2147483647LL)
                                                                         : (v >= 0 && v <= 4294967295LL);
            if (!inRange) {
                Restore();
                return;
            }
        }
    }
    if (list && !list->IsNewEditContentValid(m_nItem, m_nSubItem, text)) {
        Restore();
        return;
    }
    m_strLastAccepted = text;
}

void CELEditItem::End()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    CQorEditableListCtrl* list = List();
    if (list)
        list->SetEditingMode(FALSE);
    CString text;
    GetWindowText(text);
    QorNotifyEndLabelEdit(list, static_cast<UINT>(GetDlgCtrlID()), m_nItem, m_nSubItem, m_bCancel ? nullptr : &text);
    DestroyWindow();
}

LRESULT CELEditItem::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
        OnCharacter(wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        if (CQorEditableListCtrl* list = List())
            if (list->HandleChildKeyDown(static_cast<UINT>(wParam), m_nItem, m_nSubItem))
                return 0;
        break;
    case WM_LBUTTONUP:
        if (CQorEditableListCtrl* list = List())
            list->SetEditingMode(TRUE);
        break;
    case WM_KILLFOCUS: {
        const LRESULT r = CExtEdit::WindowProc(message, wParam, lParam);
        End();
        return r;
    }
    default:
        break;
    }
    return CExtEdit::WindowProc(message, wParam, lParam);
}

// --- combo box

CELComboItem::CELComboItem(int item, int subItem, const CStringArray& entries) : m_nItem(item), m_nSubItem(subItem)
{
    m_entries.Copy(entries);
}

CELComboItem::~CELComboItem() = default;

CQorEditableListCtrl* CELComboItem::List() const
{
    return dynamic_cast<CQorEditableListCtrl*>(GetParent());
}

void CELComboItem::PostNcDestroy()
{
    CComboBox::PostNcDestroy();
    delete this;
}

BOOL CELComboItem::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        CQorEditableListCtrl* list = List();
        if (list && msg->wParam == VK_ESCAPE) {
            list->SetEditingMode(FALSE);
            m_bCancel = TRUE;
            list->SetFocus();
        } else if (list) {
            list->ActOnNextSubItem(m_nItem, m_nSubItem, CQorEditableListCtrl::DIR_RIGHT);
        }
        return TRUE;
    }
    return CComboBox::PreTranslateMessage(msg);
}

void CELComboItem::End()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    const int selected = GetCurSel();
    CString text;
    GetWindowText(text);
    if (text.IsEmpty() && selected >= 0)
        GetLBText(selected, text);
    CQorEditableListCtrl* list = List();
    if (list)
        list->SetLastComboChoice(selected, text);
    const bool missing = text.IsEmpty() && selected < 0;
    QorNotifyEndLabelEdit(list, static_cast<UINT>(GetDlgCtrlID()), m_nItem, m_nSubItem,
                          (m_bCancel || missing) ? nullptr : &text,
                          selected >= 0 ? static_cast<LPARAM>(GetItemData(selected)) : 0, LVIF_TEXT | LVIF_PARAM);
    DestroyWindow();
}

LRESULT CELComboItem::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
        for (INT_PTR i = 0; i < m_entries.GetSize(); ++i)
            AddString(m_entries[i]);
        return r;
    }
    if (message == WM_KILLFOCUS) {
        const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
        HWND next = reinterpret_cast<HWND>(wParam);
        if (next == nullptr || (next != m_hWnd && !::IsChild(m_hWnd, next)))
            End();
        return r;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

// --- duration

CQorEditableListCtrl* CELTimeSpanItem::List() const
{
    return dynamic_cast<CQorEditableListCtrl*>(GetParent());
}

void CELTimeSpanItem::PostNcDestroy()
{
    CExtDurationWnd::PostNcDestroy();
    delete this;
}

CString CELTimeSpanItem::GetEditText() const
{
    // Whole seconds, halves away from zero.
    const double days = static_cast<double>(GetDuration());
    const double rounded = days + (days >= 0 ? 0.5 : -0.5) / 86400.0;
    const long long seconds = static_cast<long long>(rounded * 86400.0);
    const long long magnitude = seconds < 0 ? -seconds : seconds;
    CString text;
    text.Format(L"%s%lld %02lld:%02lld:%02lld", seconds < 0 ? L"-" : L"", magnitude / 86400, (magnitude / 3600) % 24,
                (magnitude / 60) % 60, magnitude % 60);
    return text;
}

void CELTimeSpanItem::End()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    CQorEditableListCtrl* list = List();
    CString text;
    if (!m_bCancel) {
        text = GetEditText();
        if (list) {
            const double days = static_cast<double>(GetDuration());
            list->m_timeSpanEdit =
                CTimeSpan(static_cast<long long>((days + (days >= 0 ? 0.5 : -0.5) / 86400.0) * 86400.0));
        }
    }
    if (list)
        list->SetEditingMode(FALSE);
    QorNotifyEndLabelEdit(list, static_cast<UINT>(GetDlgCtrlID()), m_nItem, m_nSubItem, m_bCancel ? nullptr : &text);
    DestroyWindow();
}

LRESULT CELTimeSpanItem::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        CQorEditableListCtrl* list = List();
        if (list) {
            list->SetEditingMode(FALSE);
            if (wParam == VK_ESCAPE) {
                m_bCancel = TRUE;
                list->SetFocus();
            } else {
                list->ActOnNextSubItem(m_nItem, m_nSubItem, CQorEditableListCtrl::DIR_RIGHT);
            }
        }
        return 0;
    }
    const LRESULT result = CExtDurationWnd::WindowProc(message, wParam, lParam);
    if (message == WM_KILLFOCUS) {
        HWND next = reinterpret_cast<HWND>(wParam);
        if (next == nullptr || (next != m_hWnd && !::IsChild(m_hWnd, next)))
            End();
    } else if (message == WM_LBUTTONUP) {
        if (CQorEditableListCtrl* list = List())
            list->SetEditingMode(TRUE);
    }
    return result;
}
