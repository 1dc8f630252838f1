#pragma once
// Small pieces the supervisor's dialogs share: the data exchange of fields
// that edit several objects at once (a field whose objects differ shows
// empty, or the marker text, and reads back as "unchanged"), the label of
// such a field with its undo button, and the program's main window.
#include "platform/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/profuis.h"

// Integers: -1 is "the objects differ".
void DDX_IntOrEmpty(CDataExchange* pDX, int nIDC, int& value, BOOL differ);
// Texts: GROUP_INDETERMINATE_STRING is stored, `display` shown.
void DDX_TextOrIndeterminate(CDataExchange* pDX, int nIDC, CString& value, BOOL differ, const CString& display);
// Combo boxes by item data: -3 when nothing is chosen and the objects
// differ, -1 when nothing is chosen otherwise.
void DDX_ComboItemData(CDataExchange* pDX, int nIDC, int& value, BOOL differ);

// The main window of the calling thread's application thread; null when
// there is none.
CWnd* GetSupervisorMainWnd();

inline constexpr UINT IDC_LABEL_UNDO_BUTTON = 1555;
inline constexpr UINT IDI_LABEL_UNDO = 517;

// A label that marks its field edited (its text in the modified colour, an
// undo button at its right end). A click on the button posts the
// notification message to the label's parent (wParam: the label's id).
class CExtLabelUndo : public CExtLabel
{
public:
    CExtLabelUndo();
    void SetModified(bool modified);
    void SetNotifyMessage(UINT message) { m_nNotifyMsg = static_cast<int>(message); }
    CExtButton& GetUndoButton() { return m_btnUndo; }

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CExtButton m_btnUndo;
    int m_nNotifyMsg = -1;
    COLORREF m_clrModified;
    COLORREF m_clrNormal;
};
