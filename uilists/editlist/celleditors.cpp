#include "uilists/editlist/celleditors.h"

#include <algorithm>
#include <clocale>
#include <cwchar>

#include "platform/ui/dragdrop.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gui.h"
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

void QorEditorEnterOrEscape(CQorEditableListCtrl* list, int item, int subItem, bool escape, BOOL& cancel)
{
    if (list == nullptr)
        return;
    list->SetEditingMode(FALSE);
    if (escape) {
        cancel = TRUE;
        list->SetFocus();
    } else {
        list->ActOnNextSubItem(item, subItem, CQorEditableListCtrl::DIR_RIGHT);
    }
}

void QorWidenEditorToText(CWnd* editor)
{
    CWnd* parent = editor ? editor->GetParent() : nullptr;
    if (parent == nullptr)
        return;
    CString text;
    editor->GetWindowText(text);
    CClientDC dc(editor);
    CFont* font = parent->GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const int needed = dc.GetTextExtent(text).cx + 5;
    if (old)
        dc.SelectObject(old);
    CRect client, window, parentClient;
    editor->GetClientRect(&client);
    if (client.Width() >= needed)
        return;
    editor->GetWindowRect(&window);
    parent->ScreenToClient(&window);
    parent->GetClientRect(&parentClient);
    // The frame (the path editor's button) keeps its width beside the text.
    const int right = std::min<int>(window.left + needed + (window.Width() - client.Width()), parentClient.right);
    if (right > window.right)
        editor->SetWindowPos(nullptr, 0, 0, right - window.left, window.Height(),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL QorEditorContextMenu(CQorEditableListCtrl* list, CWnd* editor, LPARAM screenPoint, int item, int subItem)
{
    return list && list->HandleChildContextMenu(editor, CPoint(GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)),
                                                item, subItem);
}

BOOL QorEditorTakeKey(MSG* msg)
{
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    const bool cellKey = msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE || msg->wParam == VK_DELETE;
    if (!cellKey && ::GetKeyState(VK_CONTROL) < 0)
        return FALSE;
    ::TranslateMessage(msg);
    ::DispatchMessageW(msg);
    return TRUE;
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
    if (ch == VK_RETURN || ch == VK_ESCAPE) {
        QorEditorEnterOrEscape(list, m_nItem, m_nSubItem, ch == VK_ESCAPE, m_bCancel);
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
    QorWidenEditorToText(this);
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
    case WM_CONTEXTMENU:
        if (QorEditorContextMenu(List(), this, lParam, m_nItem, m_nSubItem))
            return 0;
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
    if (message == WM_KEYDOWN)
        if (CQorEditableListCtrl* list = List())
            if (list->HandleChildKeyDown(static_cast<UINT>(wParam), m_nItem, m_nSubItem))
                return 0;
    if (message == WM_CONTEXTMENU && QorEditorContextMenu(List(), this, lParam, m_nItem, m_nSubItem))
        return 0;
    return CComboBox::WindowProc(message, wParam, lParam);
}

// --- duration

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

void CELTimeSpanItem::StoreValue(CQorEditableListCtrl& list)
{
    const double days = static_cast<double>(GetDuration());
    list.m_timeSpanEdit = CTimeSpan(static_cast<long long>((days + (days >= 0 ? 0.5 : -0.5) / 86400.0) * 86400.0));
}

// --- date and time

CQorTime CELTimeExtItem::ValueTime() const
{
    SYSTEMTIME st{};
    if (!GetAsSystemTime(st))
        return GetINVALID_TIME();
    if (st.wYear < 1900)
        return CQorTime(0);
    try {
        return CQorTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    } catch (const CHResultException&) {
        return GetINVALID_TIME();
    }
}

CString CELTimeExtItem::GetEditText() const
{
    const CQorTime value = ValueTime();
    try {
        CString text = value.Format(m_strFormat);
        if (text.GetLength() > 128)
            text = text.Left(128);
        return text;
    } catch (const CHResultException&) {
        return CString();
    }
}

void CELTimeExtItem::StoreValue(CQorEditableListCtrl& list) { list.m_timeEdit = ValueTime(); }

// --- time of day

void CELTimeItem::PostNcDestroy()
{
    CDateTimeCtrl::PostNcDestroy();
    delete this;
}

BOOL CELTimeItem::PreTranslateMessage(MSG* msg)
{
    if (QorEditorTakeKey(msg))
        return TRUE;
    if (msg->message == WM_MOUSEWHEEL)
        return TRUE;
    return CDateTimeCtrl::PreTranslateMessage(msg);
}

void CELTimeItem::End()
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

LRESULT CELTimeItem::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR) {
        CQorEditableListCtrl* list = List();
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            QorEditorEnterOrEscape(list, m_nItem, m_nSubItem, wParam == VK_ESCAPE, m_bCancel);
            return 0;
        }
        const LRESULT r = CDateTimeCtrl::WindowProc(message, wParam, lParam);
        CString text;
        GetWindowText(text);
        if (!list || list->IsNewEditContentValid(m_nItem, m_nSubItem, text))
            m_strLastAccepted = text;
        else
            SetWindowText(m_strLastAccepted);
        return r;
    }
    const HWND self = m_hWnd;
    const LRESULT r = CDateTimeCtrl::WindowProc(message, wParam, lParam);
    if (!::IsWindow(self))
        return r;
    if (message == WM_CREATE) {
        SetFocus();
    } else if (message == WM_KILLFOCUS) {
        HWND next = reinterpret_cast<HWND>(wParam);
        if (next == nullptr || (next != self && !::IsChild(self, next)))
            End();
    }
    return r;
}

// --- colour

CELColorItem::CELColorItem(int item, int subItem, COLORREF colour) : m_nItem(item), m_nSubItem(subItem)
{
    m_clrSelected = colour;
}

void CELColorItem::PostNcDestroy()
{
    CQorExtColorButton::PostNcDestroy();
    delete this;
}

LONG CELColorItem::DecRefCount()
{
    const LONG left = InternalDecRefCount();
    if (left == 0 && ::IsWindow(m_hWnd)) {
        // The pop-up's tracking runs inside OpenPopup: the button may not go
        // before it returns.
        if (m_nTracking > 0)
            m_bEndAfterTracking = true;
        else
            End();  // the window's end deletes the object
    }
    return left;
}

BOOL CELColorItem::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        QorEditorEnterOrEscape(List(), m_nItem, m_nSubItem, msg->wParam == VK_ESCAPE, m_bCancel);
        return TRUE;
    }
    return CQorExtColorButton::PreTranslateMessage(msg);
}

void CELColorItem::OpenPopup()
{
    const HWND self = m_hWnd;
    ++m_nTracking;
    ShowDropDown();
    --m_nTracking;
    if (!::IsWindow(self))
        return;
    if (m_bEndAfterTracking)
        End();
    else
        DecRefCount();
}

void CELColorItem::End()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    CString text;
    text.Format(L"%lu", static_cast<unsigned long>(GetColor()));
    QorNotifyEndLabelEdit(List(), static_cast<UINT>(GetDlgCtrlID()), m_nItem, m_nSubItem, m_bCancel ? nullptr : &text);
    DestroyWindow();
}

LRESULT CELColorItem::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CExtPopupColorMenuWnd::g_nMsgNotifyCustColor) {
        m_bCustomColorOpen = TRUE;
        const HWND self = m_hWnd;
        const LRESULT r = CQorExtColorButton::WindowProc(message, wParam, lParam);
        if (!::IsWindow(self))
            return r;
        m_bCustomColorOpen = FALSE;
        DecRefCount();
        return r;
    }
    if (message == CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally) {
        const HWND self = m_hWnd;
        const LRESULT r = CQorExtColorButton::WindowProc(message, wParam, lParam);
        if (::IsWindow(self))
            DecRefCount();
        return r;
    }
    if (message == WM_KEYDOWN) {
        if (CQorEditableListCtrl* list = List())
            if (list->HandleChildKeyDown(static_cast<UINT>(wParam), m_nItem, m_nSubItem))
                return 0;
    }
    if (message == WM_CREATE) {
        const LRESULT r = CQorExtColorButton::WindowProc(message, wParam, lParam);
        if (CWnd* parent = GetParent())
            SendMessage(WM_SETFONT, parent->SendMessage(WM_GETFONT), FALSE);
        SetFocus();
        return r;
    }
    if (message == WM_KILLFOCUS) {
        const HWND self = m_hWnd;
        const LRESULT r = CQorExtColorButton::WindowProc(message, wParam, lParam);
        // The pop-up takes the focus while it is open; that is no end.
        if (::IsWindow(self) && !m_bCustomColorOpen && m_nTracking == 0)
            DecRefCount();
        return r;
    }
    return CQorExtColorButton::WindowProc(message, wParam, lParam);
}

// --- path editor

CBrowseEditCtrl::CBrowseEditCtrl(int item, int subItem) : m_nItem(item), m_nSubItem(subItem) {}

BOOL CBrowseEditCtrl::CreateEx(DWORD exStyle, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::CreateEx(exStyle, L"EDIT", text, style, rect, parent, id))
        return FALSE;
    platform::ui::SetOwnNonClientArea(m_hWnd);
    DragAcceptFiles(TRUE);
    SetFocus();
    if (parent && parent->GetSafeHwnd())
        SendMessage(WM_SETFONT, parent->SendMessage(WM_GETFONT), TRUE);
    return TRUE;
}

void CBrowseEditCtrl::PostNcDestroy()
{
    CEdit::PostNcDestroy();
    delete this;
}

BOOL CBrowseEditCtrl::PreTranslateMessage(MSG* msg)
{
    // Enter, Escape, Delete and the Ctrl chords (Ctrl+period browses) are the
    // editor's, not the dialog's around the list.
    if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE || msg->wParam == VK_DELETE ||
         ::GetKeyState(VK_CONTROL) < 0)) {
        ::TranslateMessage(msg);
        ::DispatchMessageW(msg);
        return TRUE;
    }
    if (msg->message == WM_MOUSEWHEEL)
        return TRUE;
    return CEdit::PreTranslateMessage(msg);
}

CString CBrowseEditCtrl::JoinDroppedNames(const std::vector<CString>& names)
{
    CString joined;
    CString folder;
    for (std::size_t i = 0; i < names.size(); ++i) {
        CString name = names[i];
        if (i == 0) {
            const int slash = std::max(name.ReverseFind(L'/'), name.ReverseFind(L'\\'));
            folder = name.Left(slash + 1);
        } else {
            joined += L"; ";
            if (!folder.IsEmpty() && name.GetLength() > folder.GetLength() && name.Left(folder.GetLength()) == folder)
                name = name.Mid(folder.GetLength());
        }
        joined += name;
    }
    return joined;
}

void CBrowseEditCtrl::NotifyParent(UINT code)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    NMBROWSEEDIT nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = code;
    nm.pEdit = this;
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

void CBrowseEditCtrl::Browse()
{
    const HWND self = m_hWnd;
    m_bBrowsing = TRUE;
    NotifyParent(QOR_BEN_BROWSE);
    // The parent may have ended the edit meanwhile.
    if (::IsWindow(self))
        m_bBrowsing = FALSE;
}

bool CBrowseEditCtrl::OverButton(CPoint screen) const
{
    CRect window;
    GetWindowRect(&window);
    CRect button = m_rcButton;
    button.OffsetRect(window.TopLeft());
    return button.PtInRect(screen) != FALSE;
}

void CBrowseEditCtrl::DrawButton(int state)
{
    m_nButtonState = IsWindowEnabled() ? state : BS_DISABLED;
    const int w = m_rcButton.Width(), h = m_rcButton.Height();
    if (w < 3 || h < 3)
        return;
    CWindowDC windowDc(this);
    CDC dc;
    dc.CreateCompatibleDC(&windowDc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&windowDc, w, h);
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    CRect r(0, 0, w, h);
    dc.FillSolidRect(r, ::GetSysColor(COLOR_BTNFACE));
    const auto dots = [&](COLORREF colour, int shift) {
        const int d = w / 10;
        const int x0 = w / 2 - w / 4 - (w % 4 == 0 ? 1 : 0) + shift;
        const int y = h / 2 - w / 20 + shift;
        CBrush brush(colour);
        CPen pen(PS_SOLID, 1, colour);
        CBrush* oldBrush = dc.SelectObject(&brush);
        CPen* oldPen = dc.SelectObject(&pen);
        for (int i = 0; i < 3; ++i) {
            const int x = x0 + i * (w / 4);
            if (d <= 1)
                dc.SetPixel(x, y, colour);
            else
                dc.Ellipse(x, y, x + d, y + d);
        }
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    };
    if (m_nButtonState == BS_PRESSED) {
        CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
        dc.FrameRect(r, &shadow);
        dots(::GetSysColor(COLOR_BTNTEXT), 1);
    } else {
        dc.DrawEdge(r, EDGE_RAISED, BF_RECT);
        if (m_nButtonState == BS_DISABLED) {
            dots(::GetSysColor(COLOR_BTNHIGHLIGHT), 1);
            dots(::GetSysColor(COLOR_BTNSHADOW), 0);
        } else {
            dots(::GetSysColor(COLOR_BTNTEXT), 0);
        }
    }
    windowDc.BitBlt(m_rcButton.left, m_rcButton.top, w, h, &dc, 0, 0, SRCCOPY);
    dc.SelectObject(oldBitmap);
}

void CBrowseEditCtrl::OnDropFiles(HANDLE drop)
{
    if (GetCapture() == this)
        ReleaseCapture();
    std::vector<CString> names;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        ::DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(length);
        names.emplace_back(name.c_str());
    }
    ::DragFinish(drop);
    SetWindowText(JoinDroppedNames(names));
    NotifyParent(QOR_BEN_FILESDROPPED);
}

void CBrowseEditCtrl::End()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    CString text;
    GetWindowText(text);
    QorNotifyEndLabelEdit(List(), static_cast<UINT>(GetDlgCtrlID()), m_nItem, m_nSubItem, m_bCancel ? nullptr : &text);
    DestroyWindow();
}

LRESULT CBrowseEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCALCSIZE: {
        RECT* proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        const CPoint windowOrigin = proposed ? CPoint(proposed->left, proposed->top) : CPoint();
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        if (proposed) {
            const int w = (proposed->bottom - proposed->top) * 8 / 10;
            CRect button(proposed->right - w, proposed->top, proposed->right, proposed->bottom);
            proposed->right -= w;
            button.OffsetRect(-windowOrigin);
            button.NormalizeRect();
            m_rcButton = button;
        }
        return r;
    }
    case WM_SIZE: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return r;
    }
    case WM_NCPAINT: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        DrawButton(m_nButtonState);
        return r;
    }
    case WM_NCHITTEST: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        return r == HTNOWHERE && OverButton(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) ? HTBORDER : r;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (!OverButton(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
            break;
        SetFocus();
        SetCapture();
        m_bButtonPressed = TRUE;
        m_nButtonState = BS_PRESSED;
        SendMessage(WM_NCPAINT, 1, 0);
        return 0;
    case WM_MOUSEMOVE:
        if (m_bButtonPressed) {
            CPoint screen(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ClientToScreen(&screen);
            const int state = OverButton(screen) ? BS_PRESSED : BS_NORMAL;
            if (state != m_nButtonState) {
                m_nButtonState = state;
                SendMessage(WM_NCPAINT, 1, 0);
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (m_bButtonPressed) {
            ReleaseCapture();
            m_bButtonPressed = FALSE;
            m_nButtonState = BS_NORMAL;
            SendMessage(WM_NCPAINT, 1, 0);
            CPoint screen(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ClientToScreen(&screen);
            if (OverButton(screen))
                Browse();
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if ((wParam == VK_OEM_PERIOD || wParam == VK_DECIMAL) && ::GetKeyState(VK_CONTROL) < 0) {
            Browse();
            return 0;
        }
        break;
    case WM_CHAR: {
        if (wParam == VK_ESCAPE) {
            m_bCancel = TRUE;
            if (CWnd* parent = GetParent())
                parent->SetFocus();
            return 0;
        }
        if (wParam == VK_RETURN) {
            if (CQorEditableListCtrl* list = List())
                list->ActOnNextSubItem(m_nItem, m_nSubItem, CQorEditableListCtrl::DIR_RIGHT);
            return 0;
        }
        // The period of Ctrl+period asked for the chooser; it is no text.
        if ((wParam == L'.') && ::GetKeyState(VK_CONTROL) < 0)
            return 0;
        const HWND self = m_hWnd;
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        if (::IsWindow(self))
            QorWidenEditorToText(this);
        return r;
    }
    case WM_SETFOCUS: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        SetSel(0, -1);
        return r;
    }
    case WM_KILLFOCUS: {
        const HWND self = m_hWnd;
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        if (::IsWindow(self) && !m_bBrowsing)
            End();
        return r;
    }
    case WM_ENABLE: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        m_nButtonState = wParam ? BS_NORMAL : BS_DISABLED;
        SendMessage(WM_NCPAINT, 1, 0);
        return r;
    }
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HANDLE>(wParam));
        return 0;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
