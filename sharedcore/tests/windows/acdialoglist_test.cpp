// The completions list: Enter and a double click pick the selected entry,
// Escape and other keys end with an empty choice, and typed characters
// reach the owner's edit box.
#include <filesystem>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/acdialoglist.h"

namespace {

namespace t = platform::ui::testing;

class OwnerEdit : public CEdit
{
public:
    struct Choice {
        CString text;
        LPARAM key;
    };
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WMU_AC_LIST_CHOICE) {
            choices.push_back({*reinterpret_cast<CString*>(wParam), lParam});
            return 0;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
    std::vector<Choice> choices;
};

class ACListTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"editor", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                  nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 300, 34), &host, 100));
        ASSERT_TRUE(list.Create(CACDialogList::SGetID(), &host));
        list.SetOwnerWnd(&edit);
        list.SetWindowPos(nullptr, 10, 36, 200, 150, SWP_NOZORDER);
        for (const wchar_t* word : {L"GetAgentName", L"GetQueue", L"Transfer"})
            list.GetList().AddString(word);
        list.ShowWindow(SW_SHOW);
        list.GetList().SetFocus();
    }
    void TearDown() override
    {
        list.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CWnd host;
    OwnerEdit edit;
    CACDialogList list;
};

TEST_F(ACListTest, EnterPicksTheSelectionAndOtherKeysEndEmpty)
{
    t::Key(VK_RETURN);
    ASSERT_EQ(edit.choices.size(), 1u);
    EXPECT_TRUE(edit.choices[0].text.IsEmpty()) << "no selection, no text";
    EXPECT_EQ(edit.choices[0].key, VK_RETURN);

    t::Key(VK_DOWN);
    EXPECT_EQ(edit.choices.size(), 1u) << "moving in the list tells nobody";
    list.GetList().SetCurSel(1);
    t::Key(VK_RETURN);
    ASSERT_EQ(edit.choices.size(), 2u);
    EXPECT_EQ(edit.choices[1].text, CString(L"GetQueue"));

    t::Key(VK_ESCAPE);
    ASSERT_EQ(edit.choices.size(), 3u);
    EXPECT_TRUE(edit.choices[2].text.IsEmpty());
    EXPECT_EQ(edit.choices[2].key, VK_ESCAPE);

    // A letter ends the choice empty and is typed into the owner's box.
    t::TypeText(L"x");
    ASSERT_EQ(edit.choices.size(), 4u);
    EXPECT_TRUE(edit.choices[3].text.IsEmpty());
    EXPECT_EQ(edit.choices[3].key, static_cast<LPARAM>('X'));
    CString typed;
    edit.GetWindowText(typed);
    EXPECT_EQ(typed, CString(L"x"));
}

TEST_F(ACListTest, ADoubleClickPicksTheEntryUnderIt)
{
    CRect item;
    list.GetList().GetItemRect(2, &item);
    t::DoubleClick(list.GetList().GetSafeHwnd(), item.CenterPoint());
    ASSERT_FALSE(edit.choices.empty());
    EXPECT_EQ(edit.choices.back().text, CString(L"Transfer"));
    EXPECT_EQ(edit.choices.back().key, 0);
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(list.GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/completions-list.png"));
}

}  // namespace
