#pragma once
// A kit pop-up menu in which the user ticks several items without it
// closing, then confirms with an apply item: a bold title at the top, check
// items carrying integer values, the apply command at the bottom. Applying
// collects the values of the ticked items for the command's handler.
#include "platform/collections.h"
#include "platform/ui/extpopup.h"

class CQorMultiCheckPopupMenuWnd : public CExtPopupMenuWnd {
    DECLARE_DYNCREATE(CQorMultiCheckPopupMenuWnd)
public:
    static constexpr UINT kTitleId = 12324;
    static constexpr UINT kFirstCheckId = 12325;

    CQorMultiCheckPopupMenuWnd() = default;
    explicit CQorMultiCheckPopupMenuWnd(int) {}
    ~CQorMultiCheckPopupMenuWnd() override = default;

    void AddTitleItem(const CString& title);
    void AddApplyItem(const CString& text, UINT commandId);
    int AddCheckItem(const CString& text, int value, int checked);
    // The values of the items ticked at the last apply.
    static void GetCheckedItems(CArray<int, const int&>& values);

protected:
    bool _OnMouseClick(UINT message, CPoint point, bool& bNoEat) override;
    void FillCheckedItems();
    bool IsCheckItem(UINT id) const { return id >= kFirstCheckId && id < m_nNextCheckId; }

    UINT m_nApplyId = 12321;
    UINT m_nNextCheckId = kFirstCheckId;
    static CArray<int, const int&> m_arrCheckedItems;
};
