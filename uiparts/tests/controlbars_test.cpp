// The suite's docking bars in a real frame: caption buttons by flags, the
// dialog container bar, the large-button tool bar with drop-downs the main
// window fills, and the menu bar's scaled icons and panels sub-menu.
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/resources.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/controls/qorcontrolbars.h"
#include "uiparts/tests/testkeys.h"

namespace {

namespace t = platform::ui::testing;

constexpr UINT kPanelDlg = 31801;
constexpr UINT kPanelButton = 5001;
constexpr UINT kMenu = 31802;
constexpr UINT ID_OPEN = 31810, ID_LONG = 31811, ID_PLAIN = 31812, ID_FILLED = 31813, ID_PANELS = 31814,
               ID_ICON = 31815, ID_TOOLMENU = 31816;
constexpr UINT kToolMenuItem = 31817;
constexpr UINT kPanelBarId = 0xE901;

const std::vector<DWORD>& Pixels16()
{
    static std::vector<DWORD> pixels(16 * 16, 0xFF2060C0);
    return pixels;
}

const platform::ui::ResourceRegistrar g_resources("uiparts_tests_controlbars", [](HINSTANCE m) {
    platform::ui::DialogTemplate d;
    d.id = kPanelDlg;
    d.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    d.cx = 120;
    d.cy = 50;
    d.items = {{.className = L"Button", .text = L"Act", .id = static_cast<int>(kPanelButton), .style = WS_TABSTOP,
                .x = 4, .y = 4, .cx = 50, .cy = 14}};
    platform::ui::RegisterDialog(m, d);

    using platform::ui::MenuItemTemplate;
    platform::ui::MenuTemplate menu;
    menu.id = kMenu;
    menu.items = {
        {.text = L"&View", .flags = MF_POPUP,
         .items = {{.text = L"&Open...", .id = ID_OPEN},
                   {.text = L". Longer text here .", .id = ID_LONG},
                   {.text = L"&Panels", .id = ID_PANELS},
                   {.text = L"With &icon", .id = ID_ICON},
                   {.text = L"Panels &again", .id = ID_PANELS}}},
    };
    platform::ui::RegisterMenu(m, menu);
    platform::ui::RegisterBitmap(m, {ID_ICON, 16, 16, Pixels16().data()});
    platform::ui::MenuTemplate toolMenu;
    toolMenu.id = ID_TOOLMENU;
    toolMenu.items = {{.text = L"Tools", .flags = MF_POPUP, .items = {{.text = L"Tool item", .id = kToolMenuItem}}}};
    platform::ui::RegisterMenu(m, toolMenu);
});

// A frame that is the main window and logs what the tool bar tells it.
class MainFrame : public CFrameWnd {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
    };
    std::vector<Message> notices;
    std::vector<UINT> commands;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_QOR_TOOLBAR_MENU_INIT) {
            notices.push_back({message, wParam});
            auto* popup = reinterpret_cast<CQorToolControlBarMenuWnd*>(lParam);
            popup->ItemInsert(ID_FILLED, -1, L"Filled by the main window");
            return 0;
        }
        if (message == WM_QOR_TOOLBAR_MENU_CLOSED) {
            notices.push_back({message, wParam});
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    // Commands with a handler: their menu items are enabled.
    void OnCommandRange(UINT id) { commands.push_back(id); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainFrame, CFrameWnd)
    ON_COMMAND_RANGE(ID_OPEN, ID_FILLED, &MainFrame::OnCommandRange)
END_MESSAGE_MAP()

class ControlBarsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(frame.Create(nullptr, L"bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 500)));
        frame.ShowWindow(SW_SHOW);
        t::ProcessEvents(20);
        app.m_pMainWnd = &frame;
        profile = QorTestKey(L"bars-profile");
        ASSERT_TRUE(g_CmdManager->ProfileSetup(profile, frame.GetSafeHwnd()));
        ASSERT_TRUE(g_CmdManager->UpdateFromMenu(profile, kMenu));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(ID_ICON));
        CExtCmdIcon icon;
        icon.AssignFromHBITMAP(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
        ASSERT_TRUE(g_CmdManager->CmdSetIcon(profile, ID_ICON, icon));
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        frame.DestroyWindow();
        g_CmdManager->ProfileDestroy(profile);
        UiTest::TearDown();
    }

    CWinApp app{L"uiparts control bars"};
    MainFrame& frame{*new MainFrame};  // a frame deletes itself when its window goes
    CString profile;
};

TEST_F(ControlBarsTest, CaptionButtonsAndChevronFollowTheFlags)
{
    struct Case {
        DWORD flags;
        int buttons;
    } cases[] = {
        {0, 3},
        {QOR_BAR_NO_CLOSE, 2},
        {QOR_BAR_NO_AUTOHIDE | QOR_BAR_NO_MENU, 1},
        {QOR_BAR_NO_CLOSE | QOR_BAR_NO_AUTOHIDE | QOR_BAR_NO_MENU, 0},
    };
    UINT id = 0xE910;
    for (const Case& c : cases) {
        CQorCustomizedBarT<CExtPanelControlBar> bar;
        bar.SetBarFlags(c.flags);
        ASSERT_TRUE(bar.Create(L"Panel", &frame, id++));
        EXPECT_EQ(bar.NcButtons_GetCount(), c.buttons) << c.flags;
        // Flags changed later do not rebuild buttons already made.
        if (c.buttons > 0) {
            bar.SetBarFlags(c.flags ^ QOR_BAR_NO_CLOSE);
            bar.OnNcAreaButtonsReinitialize();
            EXPECT_EQ(bar.NcButtons_GetCount(), c.buttons);
        }
        bar.DestroyWindow();
    }

    for (DWORD flags : {DWORD(0), QOR_BAR_NO_EXPAND}) {
        CQorToolControlBar bar;
        bar.SetBarFlags(flags);
        ASSERT_TRUE(bar.Create(L"Tools", &frame, id++));
        const UINT buttons[] = {ID_OPEN, ID_LONG, ID_PLAIN};
        bar.SetButtons(buttons, 3);
        bar.RecalcLayout();
        EXPECT_EQ(bar.GetRightButton() != nullptr, flags == 0) << flags;
        bar.DestroyWindow();
    }
}

TEST_F(ControlBarsTest, ContainerBarHostsSizesUpdatesAndReleasesItsDialog)
{
    auto* dialog = new CExtResizableDialog;
    CQorContainerControlBar bar(dialog, kPanelDlg);
    ASSERT_TRUE(bar.Create(L"Panel", &frame, kPanelBarId));
    ASSERT_TRUE(bar.GetInnerHWND());
    EXPECT_EQ(::GetParent(bar.GetInnerHWND()), bar.GetSafeHwnd());
    EXPECT_TRUE(::IsWindowVisible(bar.GetInnerHWND()));
    CRect rc;
    dialog->GetWindowRect(&rc);
    EXPECT_EQ(bar._GetChildSize(), rc.Size()) << "the bar takes the dialog's own size";

    const CRect& m = bar.m_rcMargins;
    bar.SizeToContents(CSize(m.left + m.right, m.top + m.bottom + 40));
    EXPECT_EQ(bar._GetChildSize(), CSize(0, 40)) << "a given size less the margins";

    // The frame has no handler for the dialog's button: it is disabled.
    CWnd* button = dialog->GetDlgItem(kPanelButton);
    ASSERT_TRUE(button);
    bar.OnUpdateCmdUI(&frame, TRUE);
    EXPECT_FALSE(button->IsWindowEnabled());

    // Detached, the dialog outlives the bar.
    EXPECT_EQ(bar.DetachInnerWnd(), dialog);
    EXPECT_EQ(bar.GetInnerWnd(), nullptr);
    dialog->SetParent(&frame);
    bar.DestroyWindow();
    EXPECT_TRUE(::IsWindow(dialog->GetSafeHwnd()));
    dialog->DestroyWindow();
    delete dialog;

    // Without updating the dialog's controls they keep their state.
    auto* quiet = new CExtResizableDialog;
    CQorContainerControlBar quietBar(quiet, kPanelDlg, FALSE);
    ASSERT_TRUE(quietBar.Create(L"Quiet", &frame, kPanelBarId + 1));
    quietBar.OnUpdateCmdUI(&frame, TRUE);
    EXPECT_TRUE(quiet->GetDlgItem(kPanelButton)->IsWindowEnabled());

    // Replacing the dialog destroys the one hosted.
    const HWND old = quietBar.GetInnerHWND();
    quietBar.SetInnerWnd(new CExtResizableDialog, kPanelDlg);
    EXPECT_FALSE(::IsWindow(old));
    EXPECT_EQ(quietBar.GetInnerHWND(), nullptr) << "the new dialog's window is made by Create";

    // No dialog: the bar's window is made, but creation fails.
    CQorContainerControlBar empty;
    EXPECT_FALSE(empty.Create(L"Empty", &frame, kPanelBarId + 2));
    EXPECT_TRUE(empty.GetSafeHwnd());
}

TEST_F(ControlBarsTest, ToolBarTextsUniformSizeAndMainWindowDropDowns)
{
    CQorToolControlBar bar;
    bar.SetBarFlags(QOR_BAR_OWN_BUTTONS | QOR_BAR_KEEP_BUTTON_TEXT);
    ASSERT_TRUE(bar.Create(L"Tools", &frame, 0xE920));
    bar.MoveWindow(0, 0, 760, 80);  // not docked: the owner places it
    const UINT buttons[] = {ID_OPEN, ID_LONG, ID_ICON};
    ASSERT_TRUE(bar.SetButtons(buttons, 3));
    EXPECT_EQ(g_CmdManager->CmdGetPtr(profile, ID_OPEN)->m_sToolbarText, CString(L"&Open"));
    EXPECT_EQ(g_CmdManager->CmdGetPtr(profile, ID_LONG)->m_sToolbarText, CString(L"Longer text here"));
    ASSERT_TRUE(dynamic_cast<CQorToolControlBarButton*>(bar.GetButton(0)));

    // Every button ends up as large as the largest once laid out twice.
    bar.RecalcLayout();
    bar.RecalcLayout();
    const CSize uniform = bar.GetUniformButtonSize();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bar.GetButton(i)->m_ActiveSize, uniform) << i;
    CSize icon = g_CmdManager->CmdGetIcon(profile, ID_ICON).GetSize();
    EXPECT_GE(uniform.cy, icon.cy + 9) << "icon over text";

    // A drop-down that the main window fills; its choice reaches the frame.
    EXPECT_EQ(bar.AddButtonMenu(ID_PLAIN, FALSE), 0) << "no such button";
    ASSERT_EQ(bar.AddButtonMenu(ID_OPEN, FALSE), 1);
    EXPECT_TRUE(bar.GetButton(0)->GetSeparatedDropDown());
    bar.RecalcLayout();
    EXPECT_EQ(bar.GetButton(0)->m_ActiveSize.cx, bar.GetUniformButtonSize().cx + CExtBarButton::DropDownArrowWidth() + 6);
    const CRect arrow = bar.GetButton(0)->DropDownRect();
    t::ChooseInNextPopupMenu(ID_FILLED);
    t::Click(bar.GetSafeHwnd(), arrow.CenterPoint());
    ASSERT_EQ(frame.notices.size(), 2u);
    EXPECT_EQ(frame.notices[0].message, WM_QOR_TOOLBAR_MENU_INIT);
    EXPECT_EQ(frame.notices[0].wParam, ID_OPEN);
    EXPECT_EQ(frame.notices[1].message, WM_QOR_TOOLBAR_MENU_CLOSED);
    EXPECT_EQ(frame.notices[1].wParam, ID_OPEN);
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_FILLED});

    // A menu resource as a drop-down; a missing one is refused.
    EXPECT_EQ(bar.SetButtonMenu(ID_LONG, 31899u, FALSE), 0);
    EXPECT_EQ(bar.SetButtonMenu(ID_LONG, ID_TOOLMENU, FALSE), 1);

    // A closed notice without its lParam sends nothing.
    frame.notices.clear();
    bar.OnButtonMenuClosed(0, 0);
    EXPECT_TRUE(frame.notices.empty());

    // Own buttons without the keep flag empty the command's tool-bar text.
    CQorToolControlBar plain;
    plain.SetBarFlags(QOR_BAR_OWN_BUTTONS);
    ASSERT_TRUE(plain.Create(L"Plain", &frame, 0xE921));
    plain.SetButtons(buttons, 1);
    EXPECT_TRUE(g_CmdManager->CmdGetPtr(profile, ID_OPEN)->m_sToolbarText.IsEmpty());
}

TEST_F(ControlBarsTest, MenuBarScalesIconsAndListsThePanels)
{
    CExtControlBar panel;
    ASSERT_TRUE(panel.Create(L"Panel one", &frame, kPanelBarId));
    frame.EnableDocking(CBRS_ALIGN_ANY);
    panel.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&panel);
    frame.ShowControlBar(&panel, TRUE, FALSE);

    CQorMenuControlBar bar;
    bar.SetBarFlags(QOR_BAR_OWN_BUTTONS);
    bar.SetIconSize(CSize(24, 24));
    bar.SetCmdIDShowToolbars(ID_PANELS);
    ASSERT_TRUE(bar.Create(L"Menu", &frame));
    ASSERT_TRUE(bar.LoadMenuBar(kMenu));
    bar.MoveWindow(0, 0, 760, 40);
    auto* view = dynamic_cast<CQorMenuControlBarButton*>(bar.GetButton(0));
    ASSERT_TRUE(view);

    auto* popup = dynamic_cast<CQorMenuControlBarMenuWnd*>(view->OnCreatePopupMenuWnd());
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->UpdateFromMenu(frame.GetSafeHwnd(), CMenu::FromHandle(view->GetDropMenu())));
    popup->_SyncItems();
    ASSERT_EQ(popup->ItemGetCount(), 5);
    EXPECT_EQ(popup->ItemGetInfo(3).GetIcon().GetSize(), CSize(24, 24));
    for (int pos : {2, 4}) {
        const auto& item = popup->ItemGetInfo(pos);
        ASSERT_TRUE(item.IsPopup()) << pos;
        EXPECT_EQ(item.GetText(), CString(L"&Show/hide panels"));
        ASSERT_GE(item.GetPopup()->ItemGetCount(), 1);
        EXPECT_GE(item.GetPopup()->ItemFindPosForCmdID(kPanelBarId), 0);
    }
    delete popup;

    // Through the mouse: the panels sub-menu hides the panel.
    ASSERT_TRUE(panel.IsVisible());
    t::ChooseInNextPopupMenu(kPanelBarId);
    t::Click(bar.GetSafeHwnd(), view->Rect().CenterPoint());
    t::WaitFor([&] { return !panel.IsVisible(); }, 2000);
    EXPECT_FALSE(panel.IsVisible());

    // (16, 0) scales nothing; without own buttons the bar's are the kit's.
    CQorMenuControlBar other;
    other.SetBarFlags(QOR_BAR_OWN_BUTTONS);
    other.SetIconSize(CSize(16, 0));
    ASSERT_TRUE(other.Create(L"Other", &frame, 0xE811));
    ASSERT_TRUE(other.LoadMenuBar(kMenu));
    auto* unscaled = other.GetButton(0)->OnCreatePopupMenuWnd();
    ASSERT_TRUE(unscaled->UpdateFromMenu(frame.GetSafeHwnd(), CMenu::FromHandle(other.GetButton(0)->GetDropMenu())));
    unscaled->_SyncItems();
    EXPECT_EQ(unscaled->ItemGetInfo(3).GetIcon().GetSize(), CSize(16, 16));
    EXPECT_FALSE(unscaled->ItemGetInfo(2).IsPopup()) << "no panels command set";
    delete unscaled;

    CQorMenuControlBar kit;
    ASSERT_TRUE(kit.Create(L"Kit", &frame, 0xE812));
    ASSERT_TRUE(kit.LoadMenuBar(kMenu));
    EXPECT_FALSE(dynamic_cast<CQorMenuControlBarButton*>(kit.GetButton(0)));
}

}  // namespace
