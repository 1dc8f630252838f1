#pragma once
// Edit controls of the value editors and dialogs: the string field that
// reports focus and changes (and may bound the length of what is saved), an
// edit that shows its scroll bars only when the text needs them, and a
// multi-line edit with select-all, deselect and a configurable F5 message.
#include "platform/ui/profuis.h"

class CEditStringCtrl : public CExtEdit {
    DECLARE_DYNCREATE(CEditStringCtrl)
public:
    CEditStringCtrl() = default;
    // On: each change refreshes the parent's data instead of notifying it.
    void SetUpdateOnEditChange(BOOL update) { m_bUpdateOnChange = update; }
    void SetMinChars(int count) { m_nMinChars = count; }
    int GetMinChars() const { return m_nMinChars; }
    void SetMaxChars(int count) { m_nMaxChars = count; }
    int GetMaxChars() const { return m_nMaxChars; }

protected:
    void OnKillFocus(CWnd* pNewWnd);
    void OnSetFocus(CWnd* pOldWnd);
    BOOL OnEnChange();
    DECLARE_MESSAGE_MAP()

    BOOL m_bUpdateOnChange = FALSE;
    int m_nMinChars = -1;
    int m_nMaxChars = -1;
};

// Binds the control and exchanges its text. A saved text outside the
// control's length bounds is refused: the control and the value both keep
// the text they had before (so what is kept is what the user sees).
void DDX_EditString(CDataExchange* pDX, int nIDC, CEditStringCtrl& control, CString& value);

class CExtEditAutoSB : public CExtEdit {
public:
    CExtEditAutoSB() = default;
    void SetHScroll(BOOL allowed) { m_bHScroll = allowed; }
    void AutoShowScrollBar();
    // The area the text would have without scroll bars, inside the margins.
    void GetAvailablePrintRect(CRect& rect);

protected:
    void PreSubclassWindow() override;
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEnChange();
    DECLARE_MESSAGE_MAP()

    BOOL m_bHScroll = TRUE;
};

class CZunMultilineEditCtrl : public CExtEdit {
public:
    CZunMultilineEditCtrl() = default;
    // F5 posts this message with these parameters to the parent (0: none).
    void SetTestMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    UINT m_nTestMessage = 0;
    WPARAM m_wTestParam = 0;
    LPARAM m_lTestParam = 0;
};
