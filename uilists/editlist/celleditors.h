#pragma once
// The in-place editors the editable list opens over a cell: each edits one
// row and column, forwards navigation keys to the list and, when it loses
// the focus, tells the list's parent the final text (null when cancelled
// with Escape) and destroys itself.
#include "platform/ui/controls.h"
#include "platform/ui/extdatetime.h"
#include "platform/ui/profuis.h"
#include "uilists/editlist/editablelistctrl.h"

// Sends LVN_ENDLABELEDITW for an editor of `list`.
void QorNotifyEndLabelEdit(CQorEditableListCtrl* list, UINT editorId, int item, int subItem, const CString* text,
                           LPARAM param = 0, UINT mask = LVIF_TEXT);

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

// The duration editor: the final text is "%D %H:%M:%S" and the value goes to
// the list's m_timeSpanEdit.
class CELTimeSpanItem : public CExtDurationWnd
{
public:
    CELTimeSpanItem(int item, int subItem) : m_nItem(item), m_nSubItem(subItem) {}
    CString GetEditText() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    CQorEditableListCtrl* List() const;
    void End();

    int m_nItem;
    int m_nSubItem;
    BOOL m_bCancel = FALSE;
    bool m_bEnded = false;
};
