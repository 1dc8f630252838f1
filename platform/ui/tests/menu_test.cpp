// Menus: handle trees built by code or from registered resources, their
// item states, and pop-up menus that return or post the chosen command,
// with the owner updating the items just before they show.
#include <string>
#include <vector>

#include "platform/ui/resources.h"
#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

class MenuOwner : public CWnd {
public:
    std::vector<UINT> commands;
    std::vector<HMENU> initialised;
    UINT disableOnShow = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_INITMENUPOPUP) {
            auto menu = reinterpret_cast<HMENU>(wParam);
            initialised.push_back(menu);
            if (disableOnShow)
                ::EnableMenuItem(menu, disableOnShow, MF_BYCOMMAND | MF_GRAYED);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class MenuTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_POPUP | WS_VISIBLE, CRect(50, 50, 350, 250),
                                   nullptr, 0));
        t::ProcessEvents();
    }
    void TearDown() override
    {
        owner.DestroyWindow();
        UiTest::TearDown();
    }
    // "&Open" 100, "&Close" 101, separator, "&More" > { "&Rename" 200, "&Delete" 201 }
    void Build(CMenu& menu)
    {
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 100, L"&Open");
        menu.AppendMenu(MF_STRING, 101, L"&Close");
        menu.AppendMenu(MF_SEPARATOR);
        CMenu more;
        more.CreatePopupMenu();
        more.AppendMenu(MF_STRING, 200, L"&Rename");
        more.AppendMenu(MF_STRING, 201, L"&Delete");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(more.Detach()), L"&More");
    }
    MenuOwner owner;
};

TEST_F(MenuTest, ItemsAndStatesByCommandAndByPosition)
{
    CMenu menu;
    Build(menu);
    EXPECT_EQ(menu.GetMenuItemCount(), 4);
    EXPECT_EQ(menu.GetMenuItemID(0), 100u);
    EXPECT_EQ(menu.GetMenuItemID(2), 0u);                     // separator
    EXPECT_EQ(menu.GetMenuItemID(3), static_cast<UINT>(-1));  // pop-up
    CMenu* more = menu.GetSubMenu(3);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetSubMenu(3), more) << "one object per handle";

    // By command, items of sub-menus are found too.
    EXPECT_EQ(menu.EnableMenuItem(201, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.GetMenuState(201, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(menu.EnableMenuItem(999, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(-1));
    EXPECT_EQ(menu.CheckMenuItem(1, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.GetMenuState(101, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    CString text;
    menu.GetMenuString(3, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString(L"&More"));

    ASSERT_TRUE(menu.InsertMenu(101, MF_BYCOMMAND | MF_STRING, 150, L"Save"));
    EXPECT_EQ(menu.GetMenuItemID(1), 150u);
    ASSERT_TRUE(menu.InsertMenu(static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 160, L"Last"));
    EXPECT_EQ(menu.GetMenuItemID(menu.GetMenuItemCount() - 1), 160u);

    // RemoveMenu keeps a pop-up alive, DeleteMenu destroys it.
    HMENU moreHandle = more->m_hMenu;
    ASSERT_TRUE(menu.RemoveMenu(4, MF_BYPOSITION));
    EXPECT_TRUE(::IsMenu(moreHandle));
    ASSERT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(moreHandle), L"More"));
    ASSERT_TRUE(menu.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_FALSE(::IsMenu(moreHandle));

    CMenu* none = nullptr;
    EXPECT_EQ(none->GetSafeHmenu(), nullptr);
    HMENU h = menu.m_hMenu;
    ASSERT_TRUE(menu.DestroyMenu());
    EXPECT_FALSE(::IsMenu(h));
    EXPECT_FALSE(::AppendMenuW(h, MF_STRING, 1, L"x")) << "a destroyed handle misses safely";
}

TEST_F(MenuTest, MenusFromRegisteredResources)
{
    using platform::ui::MenuItemTemplate;
    HINSTANCE module = platform::ui::RegisterResourceModule("menu-test");
    platform::ui::RegisterMenu(
        module, {151, {{L"Agent", 0, MF_POPUP, {{L"&Log Off", 32801}, {L"", 0, MF_SEPARATOR}, {L"&Monitor", 32802}}}}});
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(151));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetMenuItemCount(), 3);
    EXPECT_EQ(popup->GetMenuItemID(2), 32802u);
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(999));
}

TEST_F(MenuTest, PopupReturnsOrPostsTheChosenCommand)
{
    CMenu menu;
    Build(menu);
    struct Case {
        UINT choose;
        UINT flags;
        BOOL result;
        std::vector<UINT> posted;
    };
    std::vector<Case> cases = {
        {101, TPM_RETURNCMD, 101, {}},
        {200, TPM_RETURNCMD | TPM_NONOTIFY, 200, {}},  // inside the sub-menu
        {0, TPM_RETURNCMD, 0, {}},                    // dismissed
        {100, TPM_LEFTALIGN, TRUE, {100}},            // posted as WM_COMMAND
        {100, TPM_NONOTIFY, TRUE, {}},
    };
    for (const Case& c : cases) {
        owner.commands.clear();
        t::ChooseInNextPopupMenu(c.choose);
        CRect r;
        owner.GetWindowRect(&r);
        EXPECT_EQ(menu.TrackPopupMenu(c.flags, r.left + 10, r.top + 10, &owner), c.result) << c.choose;
        t::ProcessEvents();
        EXPECT_EQ(owner.commands, c.posted) << c.choose;
    }
}

TEST_F(MenuTest, OwnerUpdatesItemsBeforeTheyShow)
{
    CMenu menu;
    Build(menu);
    owner.disableOnShow = 101;
    t::ChooseInNextPopupMenu(101);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 60, 60, &owner), 0) << "a greyed item cannot be chosen";
    ASSERT_FALSE(owner.initialised.empty());
    EXPECT_EQ(owner.initialised.front(), menu.m_hMenu);

    owner.initialised.clear();
    owner.disableOnShow = 0;
    menu.EnableMenuItem(101, MF_BYCOMMAND | MF_ENABLED);
    t::ChooseInNextPopupMenu(201);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 60, 60, &owner), 201);
    EXPECT_EQ(owner.initialised, (std::vector<HMENU>{menu.m_hMenu, menu.GetSubMenu(3)->m_hMenu}));
}

}  // namespace
