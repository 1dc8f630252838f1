// The pieces the supervisor's dialogs share: fields that edit several
// objects at once read back "the objects differ" only when the user left
// them so, and a field's undo label tells its dialog when it is clicked.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/controls.h"
#include "platform/ui/testing.h"
#include "sharedcore/framework/zunconstants.h"
#include "supervisor/shell/supddx.h"

namespace t = platform::ui::testing;

namespace {

constexpr UINT kEdit = 100;
constexpr UINT kCombo = 101;
constexpr UINT kLabel = 102;
constexpr UINT kUndoMessage = WM_APP + 77;

class Form : public CWnd
{
public:
    bool Make()
    {
        if (!CreateEx(0, nullptr, L"form", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0))
            return false;
        return m_edit.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 100, 25), this, kEdit) &&
               m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(5, 30, 100, 120), this, kCombo);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kUndoMessage)
            m_undone.push_back(static_cast<int>(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    CEdit m_edit;
    CComboBox m_combo;
    std::vector<int> m_undone;
};

CString EditText(CEdit& edit)
{
    CString text;
    edit.GetWindowText(text);
    return text;
}

TEST(SupervisorDialogPieces, IntegerFieldsShowAndReadTheDifferingMark)
{
    Form form;
    ASSERT_TRUE(form.Make());
    struct Case {
        int value;
        BOOL differ;
        const wchar_t* shown;
        const wchar_t* typed;
        int read;
    };
    for (const Case c : {Case{-1, TRUE, L"", L"", -1}, Case{-1, FALSE, L"-1", L"", 0}, Case{7, TRUE, L"7", L"12", 12},
                         Case{0, FALSE, L"0", L"x", 0}}) {
        SCOPED_TRACE(c.value);
        int value = c.value;
        CDataExchange show(&form, FALSE);
        DDX_IntOrEmpty(&show, kEdit, value, c.differ);
        EXPECT_STREQ(EditText(form.m_edit).GetString(), c.shown);
        form.m_edit.SetWindowText(c.typed);
        CDataExchange read(&form, TRUE);
        DDX_IntOrEmpty(&read, kEdit, value, c.differ);
        EXPECT_EQ(value, c.read);
    }
}

TEST(SupervisorDialogPieces, TextFieldsKeepTheMarkerOnlyWhenLeftAtItsDisplay)
{
    Form form;
    ASSERT_TRUE(form.Make());
    const CString display = L"<different values>";
    CString value = GROUP_INDETERMINATE_STRING;
    CDataExchange show(&form, FALSE);
    DDX_TextOrIndeterminate(&show, kEdit, value, TRUE, display);
    EXPECT_STREQ(EditText(form.m_edit).GetString(), display.GetString());
    // Left as shown: still "differ".
    CDataExchange read(&form, TRUE);
    DDX_TextOrIndeterminate(&read, kEdit, value, TRUE, display);
    EXPECT_EQ(value, GROUP_INDETERMINATE_STRING);
    // Typed over: stored as typed.
    form.m_edit.SetWindowText(L"Sales team");
    CDataExchange typed(&form, TRUE);
    DDX_TextOrIndeterminate(&typed, kEdit, value, TRUE, display);
    EXPECT_STREQ(value.GetString(), L"Sales team");
    // The same text for one object is an ordinary text.
    form.m_edit.SetWindowText(display);
    CDataExchange single(&form, TRUE);
    DDX_TextOrIndeterminate(&single, kEdit, value, FALSE, display);
    EXPECT_EQ(value, display);
}

TEST(SupervisorDialogPieces, ComboBoxesExchangeTheChosenItemsData)
{
    Form form;
    ASSERT_TRUE(form.Make());
    for (const auto& [text, data] : {std::pair{L"Low", 10}, std::pair{L"High", 30}}) {
        const int row = form.m_combo.AddString(text);
        form.m_combo.SetItemData(row, static_cast<DWORD_PTR>(data));
    }
    int value = 30;
    CDataExchange show(&form, FALSE);
    DDX_ComboItemData(&show, kCombo, value, FALSE);
    EXPECT_EQ(form.m_combo.GetCurSel(), 1);
    value = 99;  // no entry has it: nothing chosen
    CDataExchange none(&form, FALSE);
    DDX_ComboItemData(&none, kCombo, value, FALSE);
    EXPECT_EQ(form.m_combo.GetCurSel(), -1);
    struct Case {
        BOOL differ;
        int read;
    };
    for (const Case c : {Case{TRUE, -3}, Case{FALSE, -1}}) {
        CDataExchange read(&form, TRUE);
        DDX_ComboItemData(&read, kCombo, value, c.differ);
        EXPECT_EQ(value, c.read);
    }
    form.m_combo.SetCurSel(0);
    CDataExchange chosen(&form, TRUE);
    DDX_ComboItemData(&chosen, kCombo, value, TRUE);
    EXPECT_EQ(value, 10);
    // A control that is no combo box is left alone.
    value = 5;
    CDataExchange wrong(&form, TRUE);
    DDX_ComboItemData(&wrong, kEdit, value, TRUE);
    EXPECT_EQ(value, 5);
}

TEST(SupervisorDialogPieces, TheUndoLabelTellsItsDialogOnlyWithAMessage)
{
    for (const bool withMessage : {true, false}) {
        SCOPED_TRACE(withMessage);
        Form form;
        ASSERT_TRUE(form.Make());
        CStatic plain;
        ASSERT_TRUE(plain.Create(L"Name", WS_CHILD | WS_VISIBLE, CRect(5, 130, 200, 150), &form, kLabel));
        const HWND labelWindow = plain.Detach();
        CExtLabelUndo label;
        if (withMessage)
            label.SetNotifyMessage(kUndoMessage);
        ASSERT_TRUE(label.SubclassWindow(labelWindow));
        CExtButton& undo = label.GetUndoButton();
        ASSERT_TRUE(undo.GetSafeHwnd());
        CRect button;
        undo.GetWindowRect(&button);
        EXPECT_EQ(button.Width(), 18);
        EXPECT_FALSE(undo.IsWindowVisible());

        label.SetModified(true);
        EXPECT_TRUE(undo.IsWindowVisible());
        EXPECT_EQ(undo.IsWindowEnabled() != FALSE, withMessage);
        t::Click(undo.GetSafeHwnd());
        t::ProcessEvents(50);
        EXPECT_EQ(form.m_undone, withMessage ? std::vector<int>{static_cast<int>(kLabel)} : std::vector<int>{});
        label.SetModified(false);
        EXPECT_FALSE(undo.IsWindowVisible());
        label.DestroyWindow();
    }
}

}  // namespace
