#pragma once
// The pop-up list of completions below an edit box: Enter or a double click
// picks an entry, Escape drops the list, and any other key goes on to the
// edit box. The owner hears of every ending through one message.
#include "platform/ui/controls.h"
#include "uiparts/dialogs/resizabledialog.h"

// To the owner: wParam a CString* with the chosen text (empty unless an
// entry was picked, read during the message), lParam the key that ended the
// choice or 0 for a double click.
inline constexpr UINT WMU_AC_LIST_CHOICE = 5000;

class CACDialogList : public CResizableDialog
{
public:
    explicit CACDialogList(CWnd* parent = nullptr);
    static UINT SGetID();

    void SetOwnerWnd(CWnd* owner) { m_pOwner = owner; }
    CListBox& GetList() { return m_list; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT OnNcHitTest(CPoint point);
    void TellOwner(LPARAM key);
    DECLARE_MESSAGE_MAP()

    CListBox m_list;
    CString m_strChosen;
    CWnd* m_pOwner = nullptr;
};
