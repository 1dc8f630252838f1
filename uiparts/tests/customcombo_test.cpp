// The combo box with a custom drop window: placing the drop window, the
// button and Enter/Escape, and the notices to the parent.
#include <vector>

#include "platform/ui/tests/uitest.h"
#include "uiparts/tests/comboparent.h"
#include "uiparts/controls/customcombobox.h"

namespace {

namespace t = platform::ui::testing;

using Parent = ComboNoticeParent;

class DropList : public CListBox {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_CUSTOMCOMBO_SETCOMBO && message <= WM_CUSTOMCOMBO_SELECTION)
            received.push_back(message);
        return CListBox::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> received;
};

class CustomComboTest : public UiTest {};

TEST_F(CustomComboTest, DropWindowOpensPlacedAndEnterAcceptsOnce)
{
    Parent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 400),
                                nullptr, 0));
    CCustomComboBox combo;
    EXPECT_EQ(combo.SetDroppedWnd(nullptr, FALSE), 0) << "no parent yet";
    ASSERT_TRUE(combo.Create(CRect(20, 150, 180, 172), &parent, 40));
    DropList drop;
    ASSERT_TRUE(drop.Create(WS_CHILD | WS_BORDER, CRect(0, 0, 100, 200), &parent, 41));
    ASSERT_EQ(combo.SetDroppedWnd(&drop, FALSE), 1);
    EXPECT_EQ(drop.received, std::vector<UINT>{WM_CUSTOMCOMBO_SETCOMBO});

    // The button drops it: at the combo's left, widened to its width; 228
    // below and 150 above, so downwards at its own height.
    t::Click(combo.GetDropDownButton().GetSafeHwnd());
    EXPECT_TRUE(combo.GetDroppedState());
    CRect c, d;
    combo.GetWindowRect(&c);
    drop.GetWindowRect(&d);
    EXPECT_EQ(d.left, c.left);
    EXPECT_EQ(d.Width(), c.Width());
    EXPECT_EQ(d.top, c.bottom);
    EXPECT_EQ(d.Height(), 200);
    EXPECT_EQ(parent.codes, std::vector<UINT>{CBN_DROPDOWN});

    // Enter accepts once (not again for the key coming up).
    parent.codes.clear();
    drop.received.clear();
    combo.GetEdit()->SetFocus();
    t::Key(VK_RETURN);
    EXPECT_EQ(drop.received, std::vector<UINT>{WM_CUSTOMCOMBO_SELECTION});
    EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_FALSE(combo.GetDroppedState());

    // Escape cancels, dropped or not.
    parent.codes.clear();
    t::Key(VK_ESCAPE);
    EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));

    combo.SetWindowTextW(L"Queue 4");
    EXPECT_EQ(combo.GetWindowTextW(), CString(L"Queue 4"));
    EXPECT_EQ(parent.codes.back(), UINT(CBN_EDITCHANGE));
    combo.DestroyWindow();
    drop.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace
