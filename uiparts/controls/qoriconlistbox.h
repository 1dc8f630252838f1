#pragma once
// An owner-drawn list box whose rows look like the items of a pop-up menu:
// an icon in a gutter on the left, the text beside it, the menu's selection
// highlight. The rows' data live in the control.
#include "platform/collections.h"
#include "platform/ui/controls.h"
#include "platform/ui/extcmdicon.h"

class CQorIconListBox : public CListBox {
public:
    struct ITEM_DATA {
        CString m_strText;
        CExtCmdIcon m_icon;
        HWND m_hWnd = nullptr;
    };

    CQorIconListBox() = default;
    ~CQorIconListBox() override;

    int AddIcon(CExtCmdIcon& icon, LPCWSTR text, HWND window);
    void RemoveAllIcons();
    CExtCmdIcon* GetIconPtr(int row);
    void SetItemText(int row, const CString& text);
    void GetItemText(int row, CString& text) const;
    int DeleteListItem(int row);
    HWND GetItemWindow(int row) const;
    int GetIconAreaWidth() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void _Invalidate();
    void PaintEmptyMenuArea(CDC& dc, const CRect& rc);

    CArray<ITEM_DATA*> m_items;
};
