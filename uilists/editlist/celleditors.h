#pragma once
// The in-place editors the editable list opens over a cell: each edits one
// row and column, forwards navigation keys to the list and, when it loses
// the focus, tells the list's parent the final text (null when cancelled
// with Escape) and destroys itself.
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/extdatetime.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/ui/extdatepicker.h"
#include "platform/ui/profuis.h"
#include "uiparts/controls/combovaluesbox.h"
#include "uiparts/controls/customcombobox.h"
#include "uiparts/controls/innertoolbar.h"
#include "uiparts/dialogs/listtoolbardlg.h"
#include "uilists/editlist/editablelistctrl.h"

// Sends LVN_ENDLABELEDITW for an editor of `list`.
void QorNotifyEndLabelEdit(CQorEditableListCtrl* list, UINT editorId, int item, int subItem, const CString* text,
                           LPARAM param = 0, UINT mask = LVIF_TEXT);

// Enter moves on to the next cell (which ends the editor with its text);
// Escape marks the edit cancelled and gives the focus back to the list
// (which ends it with none). Nothing without a list.
void QorEditorEnterOrEscape(CQorEditableListCtrl* list, int item, int subItem, bool escape, BOOL& cancel);
// Handles a key-down itself (translated and dispatched at once) when it is
// Enter, Escape or Delete, or any key without Ctrl, so that a dialog around
// the list never takes Enter and Escape for its buttons. TRUE when it did.
BOOL QorEditorTakeKey(MSG* msg);
// Offers an editor's context menu (WM_CONTEXTMENU's point) to the list;
// TRUE when the list showed its own.
BOOL QorEditorContextMenu(CQorEditableListCtrl* list, CWnd* editor, LPARAM screenPoint, int item, int subItem);
// Widens an editor whose text no longer fits its client area up to the
// right edge of its parent's client area (frame width kept).
void QorWidenEditorToText(CWnd* editor);

class CELEditItem : public CExtEdit
{
public:
    CELEditItem(int item, int subItem, const CString& initial, CQorEditableListCtrl::editType type);
    ~CELEditItem() override;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    CQorEditableListCtrl* List() const;
    bool FilterAccepts(wchar_t ch) const;
    void Restore();
    void OnCharacter(WPARAM ch, LPARAM flags);
    void End();

    int m_nItem;
    int m_nSubItem;
    CString m_strInitial;
    CQorEditableListCtrl::editType m_eType;
    CString m_strLastAccepted;
    BOOL m_bCancel = FALSE;
    bool m_bEnded = false;
};

class CELComboItem : public CComboBox
{
public:
    CELComboItem(int item, int subItem, const CStringArray& entries);
    ~CELComboItem() override;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    CQorEditableListCtrl* List() const;
    void End();

    int m_nItem;
    int m_nSubItem;
    CStringArray m_entries;
    BOOL m_bCancel = FALSE;
    bool m_bEnded = false;
};

// The kit's date-and-time and duration controls over a cell: Enter and
// Escape end the edit, a click means typing, and the focus leaving reports
// GetEditText (or a cancellation) once. At the end a member stores its value
// into the list.
template <class T>
class CELInPlaceCtrl : public T
{
public:
    CELInPlaceCtrl(int item, int subItem) : m_nItem(item), m_nSubItem(subItem) {}
    virtual CString GetEditText() const = 0;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->hwnd == this->m_hWnd && QorEditorTakeKey(msg))
            return TRUE;
        if (msg->message == WM_MOUSEWHEEL)
            return TRUE;
        return T::PreTranslateMessage(msg);
    }

protected:
    // Stores the edited value into the list; called at the end unless cancelled.
    virtual void StoreValue(CQorEditableListCtrl& list) = 0;
    CQorEditableListCtrl* List() const { return dynamic_cast<CQorEditableListCtrl*>(this->GetParent()); }
    void PostNcDestroy() override
    {
        T::PostNcDestroy();
        delete this;
    }
    void End()
    {
        if (m_bEnded)
            return;
        m_bEnded = true;
        CQorEditableListCtrl* list = List();
        CString text;
        if (!m_bCancel) {
            if (list)
                StoreValue(*list);
            text = GetEditText();
        }
        if (list)
            list->SetEditingMode(FALSE);
        QorNotifyEndLabelEdit(list, static_cast<UINT>(this->GetDlgCtrlID()), m_nItem, m_nSubItem,
                              m_bCancel ? nullptr : &text);
        this->DestroyWindow();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CHAR && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            QorEditorEnterOrEscape(List(), m_nItem, m_nSubItem, wParam == VK_ESCAPE, m_bCancel);
            return 0;
        }
        const HWND self = this->m_hWnd;
        const LRESULT result = T::WindowProc(message, wParam, lParam);
        if (!::IsWindow(self))
            return result;
        if (message == WM_CREATE) {
            this->SetFocus();
        } else if (message == WM_KILLFOCUS) {
            HWND next = reinterpret_cast<HWND>(wParam);
            if (next == nullptr || (next != self && !::IsChild(self, next)))
                End();
        } else if (message == WM_LBUTTONUP) {
            if (CQorEditableListCtrl* list = List())
                list->SetEditingMode(TRUE);
        }
        return result;
    }

    int m_nItem;
    int m_nSubItem;
    BOOL m_bCancel = FALSE;
    bool m_bEnded = false;
};

// The duration editor: the final text is "%D %H:%M:%S" and the value goes to
// the list's m_timeSpanEdit.
class CELTimeSpanItem : public CELInPlaceCtrl<CExtDurationWnd>
{
public:
    CELTimeSpanItem(int item, int subItem) : CELInPlaceCtrl(item, subItem) {}
    CString GetEditText() const override;

protected:
    void StoreValue(CQorEditableListCtrl& list) override;
};

// The date-and-time editor: the value goes to the list's m_timeEdit (the
// invalid time when the field is blank) and the final text is that time in
// local time with the editor's format string.
class CELTimeExtItem : public CELInPlaceCtrl<CExtDateTimeWnd>
{
public:
    CELTimeExtItem(int item, int subItem) : CELInPlaceCtrl(item, subItem) {}
    CString GetEditText() const override;
    void SetFormatString(const CString& format) { m_strFormat = format; }
    const CString& GetFormatString() const { return m_strFormat; }

protected:
    void StoreValue(CQorEditableListCtrl& list) override;
    CQorTime ValueTime() const;

    CString m_strFormat = L"%c";
};

// The time-of-day picker over a cell: each character is checked with the
// list, and the end reports the window text.
class CELTimeItem : public CDateTimeCtrl
{
public:
    CELTimeItem(int item, int subItem) : m_nItem(item), m_nSubItem(subItem) {}
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    CQorEditableListCtrl* List() const { return dynamic_cast<CQorEditableListCtrl*>(GetParent()); }
    void End();

    int m_nItem;
    int m_nSubItem;
    CString m_strLastAccepted;
    BOOL m_bCancel = FALSE;
    bool m_bEnded = false;
};

// The colour editor: a colour button whose pop-up opens at once. It lives by
// references: the one its builder takes is given back when the pop-up's
// tracking returns, when the final colour is chosen, after the custom colour
// dialog, or when the focus leaves (unless that dialog is open); the release
// that reaches zero reports the colour as a decimal number and ends the edit.
class CELColorItem : public CQorExtColorButton, public virtual CReferenceCount
{
public:
    CELColorItem(int item, int subItem, COLORREF colour);
    LONG DecRefCount() override;
    virtual void AddReference() { IncRefCount(); }
    BOOL PreTranslateMessage(MSG* msg) override;
    // Opens the colour pop-up and returns when it has closed.
    void OpenPopup();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    CQorEditableListCtrl* List() const { return dynamic_cast<CQorEditableListCtrl*>(GetParent()); }
    void End();

    int m_nItem;
    int m_nSubItem;
    BOOL m_bCancel = FALSE;
    BOOL m_bCustomColorOpen = FALSE;
    int m_nTracking = 0;
    bool m_bEndAfterTracking = false;
    bool m_bEnded = false;
};

// A custom combo over a cell (its drop-down the list's derived class gives,
// or a list of values). While the drop-down shows, the focus may be there;
// the close check runs only while it is hidden. A choice, a cancellation or
// the focus leaving reports the text and puts the focus back on the list.
template <class T>
class CELCustomComboItemT : public CFocusCloseWnd<T>
{
public:
    CELCustomComboItemT(int item, int subItem) : m_nItem(item), m_nSubItem(subItem) { this->SetAutoDelete(TRUE); }

    void ShowDroppedWnd() override
    {
        this->StopAutoClose();
        T::ShowDroppedWnd();
    }
    void HideDroppedWnd() override
    {
        T::HideDroppedWnd();
        this->StartAutoClose();
    }
    void OnSelection() override
    {
        Report(false);
        T::OnSelection();
        FocusList();
    }
    void OnCancel() override
    {
        Report(true);
        T::OnCancel();
        FocusList();
    }
    // FALSE while the focus is in the combo, its edit, its button or its
    // drop-down window.
    BOOL ShouldClose() override
    {
        for (HWND h = ::GetFocus(); h; h = ::GetParent(h)) {
            if (h == this->m_hWnd || h == this->m_button.GetSafeHwnd() ||
                (this->m_pEdit && h == this->m_pEdit->GetSafeHwnd()) ||
                (this->m_pDropped && h == this->m_pDropped->GetSafeHwnd()))
                return FALSE;
        }
        return TRUE;
    }
    // The focus left while the drop-down was hidden.
    void CloseWnd() override
    {
        Report(false);
        T::OnSelection();
        FocusList();
        this->PostMessage(WM_CLOSE);
    }

protected:
    CQorEditableListCtrl* List() const { return dynamic_cast<CQorEditableListCtrl*>(this->GetParent()); }
    void FocusList()
    {
        if (CQorEditableListCtrl* list = List())
            list->SetFocus();
    }
    void Report(bool cancelled)
    {
        CString text;
        if (this->m_pEdit && this->m_pEdit->GetSafeHwnd())
            this->m_pEdit->GetWindowText(text);
        if (text.IsEmpty())
            text = this->GetWindowTextW();
        CQorEditableListCtrl* list = List();
        if (list)
            list->SetLastComboChoice(0, text);
        QorNotifyEndLabelEdit(list, static_cast<UINT>(this->GetDlgCtrlID()), m_nItem, m_nSubItem,
                              cancelled ? nullptr : &text);
    }

    int m_nItem;
    int m_nSubItem;
};

// What the path editor tells its parent: the header, then the editor.
class CBrowseEditCtrl;
struct NMBROWSEEDIT {
    NMHDR hdr;
    CBrowseEditCtrl* pEdit;
};
inline constexpr UINT QOR_BEN_BROWSE = 1;         // the user asks to browse
inline constexpr UINT QOR_BEN_FILESDROPPED = 3;   // dropped files are the text now

// The path editor over a cell: an edit with a small "..." button in its
// non-client area, right of the text. The button, or Ctrl with the period
// key, asks the parent to browse; files dropped on it become its text. The
// edit ends when the focus leaves, unless that happens while the parent
// browses.
class CBrowseEditCtrl : public CEdit
{
public:
    enum ButtonState : int { BS_NORMAL = 1, BS_PRESSED = 2, BS_DISABLED = 4 };

    CBrowseEditCtrl(int item, int subItem);
    using CEdit::CreateEx;
    virtual BOOL CreateEx(DWORD exStyle, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL PreTranslateMessage(MSG* msg) override;

    // Window-relative.
    const CRect& GetButtonRect() const { return m_rcButton; }
    int GetButtonState() const { return m_nButtonState; }
    BOOL IsBrowsing() const { return m_bBrowsing; }
    // The first name whole; each later one that starts with the first one's
    // folder without that folder; joined with "; ".
    static CString JoinDroppedNames(const std::vector<CString>& names);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    CQorEditableListCtrl* List() const { return dynamic_cast<CQorEditableListCtrl*>(GetParent()); }
    void Browse();
    void NotifyParent(UINT code);
    void DrawButton(int state);
    bool OverButton(CPoint screen) const;
    void WidenToText();
    void OnDropFiles(HANDLE drop);
    void End();

    int m_nItem;
    int m_nSubItem;
    CRect m_rcButton;
    int m_nButtonState = BS_NORMAL;
    BOOL m_bButtonPressed = FALSE;
    BOOL m_bCancel = FALSE;
    BOOL m_bBrowsing = FALSE;
    bool m_bEnded = false;
};
