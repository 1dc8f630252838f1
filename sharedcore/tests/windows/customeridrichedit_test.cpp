// The caller edit: number, arrow and phone-book name centred; a hidden
// number shows "Hidden!" and offers no menu; the menu's commands reach the
// application's hooks with the caller's number.
#include <filesystem>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/customeridrichedit.h"

namespace {

namespace t = platform::ui::testing;

class AppCallerEdit : public CCustomerIDRichEdit
{
public:
    int IsAgentLogged() override { return 1; }
    int CanView(int right) override { return right == 10 && dncAllowed; }
    int CanEditPhonebook() override { return 1; }
    void AgendaRequest(int global, const CString& number) override { requests.push_back({global, number}); }
    void OnAddDoNotCallNumber(const CString& number) override { dnc = number; }
    void FindPhone(CString& number) override
    {
        if (number == L"5550100")
            number = L"Ann Smith";
    }
    int GetHideCustomerNumber() override { return hidden; }
    CString GetDisplayANI() override { return ani; }

    std::vector<std::pair<int, CString>> requests;
    CString dnc, ani = L"+1 555 0199";
    int hidden = 0;
    int dncAllowed = 1;
};

class CallerEditTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"call", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 80), nullptr,
                                  0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY, CRect(5, 5, 415, 75),
                                &host, 77));
        edit.SetCallerID(L"5550199");
    }
    void TearDown() override
    {
        edit.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CString Text()
    {
        CString text;
        edit.GetWindowText(text);
        return text;
    }
    void ContextMenu()
    {
        // What the system sends for a right click or the menu key.
        CRect r;
        edit.GetWindowRect(&r);
        edit.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit.GetSafeHwnd()),
                         MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    }
    CWnd host;
    AppCallerEdit edit;
};

TEST_F(CallerEditTest, TheCallerIsShownWithItsPhoneBookName)
{
    CALLER_DATA caller;
    caller.m_strHelperID = L"5550100";
    edit.SetCallerInfoFont(caller);
    EXPECT_EQ(caller.m_strCallerID, CString(L"5550199"));
    EXPECT_EQ(caller.m_strHelperID, CString(L"Ann Smith")) << "the record takes the phone-book name";
    const CString shown = Text();
    EXPECT_EQ(shown.Find(L"+1 555 0199"), 0) << CStringA(shown).GetString();
    EXPECT_NE(shown.Find(static_cast<wchar_t>(0x2192)), -1) << "the arrow";
    EXPECT_NE(shown.Find(L"Ann Smith"), -1);
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(host.GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/caller-edit.png"));

    CALLER_DATA plain;
    edit.SetCallerInfoFont(plain);
    EXPECT_EQ(Text(), CString(L"+1 555 0199")) << "no second text: no arrow";
}

TEST_F(CallerEditTest, AHiddenNumberShowsHiddenAndOffersNoMenu)
{
    edit.hidden = 1;
    edit.ani.Empty();
    CALLER_DATA caller;
    caller.m_strHelperID = L"5550100";
    edit.SetCallerInfoFont(caller);
    EXPECT_EQ(Text(), CString(L"Hidden!"));
    t::ChooseInNextPopupMenu(3);
    ContextMenu();
    EXPECT_EQ(t::PendingPopupMenuChoices(), 1u) << "no menu was shown";
    t::ClearPopupMenuChoices();
    EXPECT_TRUE(edit.requests.empty());
}

TEST_F(CallerEditTest, TheMenuReachesTheHooksWithTheCallersNumber)
{
    t::ChooseInNextPopupMenu(4);
    ContextMenu();
    t::ChooseInNextPopupMenu(3);
    ContextMenu();
    ASSERT_EQ(edit.requests.size(), 2u);
    EXPECT_EQ(edit.requests[0], (std::pair<int, CString>{1, L"5550199"}));
    EXPECT_EQ(edit.requests[1], (std::pair<int, CString>{0, L"5550199"}));
    t::ChooseInNextPopupMenu(2);
    ContextMenu();
    EXPECT_EQ(edit.dnc, CString(L"5550199"));
    // Without the right the entry is greyed and choosing it does nothing.
    edit.dnc.Empty();
    edit.dncAllowed = 0;
    t::ChooseInNextPopupMenu(2);
    ContextMenu();
    t::ClearPopupMenuChoices();
    EXPECT_TRUE(edit.dnc.IsEmpty());
}

}  // namespace
