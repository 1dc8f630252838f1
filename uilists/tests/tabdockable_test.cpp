// Tab pages floating out of their container and docking back.
#include <QDir>

#include <algorithm>
#include <vector>

#include "platform/ui/gui.h"
#include "platform/ui/tests/uitest.h"
#include "uilists/tabpages/tabdockable.h"

namespace {

namespace t = platform::ui::testing;

class Host : public CWnd {
public:
    Host() { CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0); }
    ~Host() override { DestroyWindow(); }
};

class TabDockableTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(container.Create(&host, CRect(0, 0, 600, 400), 1));
        for (UINT id : {1u, 2u, 3u}) {
            auto* window = new CWnd();
            window->CreateEx(0, L"STATIC", L"page", WS_CHILD, CRect(0, 0, 10, 10), &container, 100 + id);
            CQorTabPagePtr page(new CQorTabPageDockable(window));
            page->SetPageName(id == 1 ? L"Agents" : L"Other");
            container.AddPage(id, page, -1, id == 1 ? 1 : 0);
        }
        ASSERT_EQ(container.PageSelectionGet(), 0);
    }
    void TearDown() override
    {
        container.DestroyWindow();
        UiTest::TearDown();
    }
    CQorTabPageDockable* Page(UINT id) { return dynamic_cast<CQorTabPageDockable*>(container.GetPageByID(id).get()); }

    Host host;
    CQorTabDockableContainerWnd container;
};

TEST_F(TabDockableTest, AFloatedPageKeepsItsTabAndDocksBack)
{
    EXPECT_TRUE(container.CanFloatTabPage(0));
    EXPECT_FALSE(container.FloatTabPage(1, nullptr)) << "the page keeps its tab";
    ASSERT_TRUE(Page(1)->IsTabPageFloating());
    CFloatingTabPageHolder* floating = Page(1)->GetFloatingWindow();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(CWnd::FromHandle(Page(1)->GetPageHwnd())->GetParent(), floating);
    EXPECT_EQ(container.PageGetCount(), 3);
    EXPECT_EQ(container.PageSelectionGet(), 1) << "the next docked page is selected";
    EXPECT_TRUE(CWnd::FromHandle(Page(1)->GetPageHwnd())->GetStyle() & WS_VISIBLE)
        << "the floating page stays shown when another tab is selected";
    EXPECT_FALSE(container.PageSelectionSet(0)) << "a floating page cannot be selected";
    CString caption;
    floating->GetWindowText(caption);
    EXPECT_EQ(caption, L"Agents");
    const CTabPageDisplaySettings display = container.GetCurrentDisplay(0);
    EXPECT_TRUE(display.m_bFloating);
    EXPECT_FALSE(display.m_rect.IsRectEmpty());
    EXPECT_TRUE(container.CanDockTabPage(0));

    EXPECT_TRUE(container.DockTabPage(1));
    EXPECT_FALSE(Page(1)->IsTabPageFloating());
    EXPECT_EQ(CWnd::FromHandle(Page(1)->GetPageHwnd())->GetParent(), &container);
    EXPECT_EQ(container.PageSelectionGet(), 0);
    EXPECT_FALSE(container.DockTabPage(1));
}

TEST_F(TabDockableTest, ClosingTheFloatingWindowRemovesThePage)
{
    CTabPageDisplaySettings settings;
    settings.m_rect = CRect(100, 100, 400, 300);
    container.FloatTabPage(2, &settings);
    ASSERT_TRUE(Page(2)->IsTabPageFloating());
    CRect r;
    Page(2)->GetFloatingWindow()->GetWindowRect(&r);
    EXPECT_EQ(r, settings.m_rect);
    Page(2)->GetFloatingWindow()->SendMessage(WM_CLOSE);
    ASSERT_TRUE(t::WaitFor([&] { return container.PageGetCount() == 2; }));
    EXPECT_FALSE(container.GetPageByID(2));
}

TEST_F(TabDockableTest, FloatingWindowsFollowThePagesRights)
{
    CQorTabPage::CUserRights rights;
    rights.m_bResize = FALSE;
    rights.m_bMove = FALSE;
    rights.m_bMinimize = FALSE;
    rights.m_bMaximize = FALSE;
    rights.m_bCaptionToggle = TRUE;
    rights.m_bTopMost = FALSE;
    container.SetUserRights(1, rights);
    container.FloatTabPage(2, nullptr);
    CFloatingTabPageHolder* floating = Page(2)->GetFloatingWindow();
    ASSERT_NE(floating, nullptr);
    HMENU menu = ::GetSystemMenu(floating->GetSafeHwnd(), FALSE);
    ASSERT_NE(menu, nullptr);
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        ids.push_back(::GetMenuItemID(menu, i));
    for (UINT gone : {UINT(SC_RESTORE), UINT(SC_MINIMIZE), UINT(SC_MAXIMIZE), UINT(SC_SIZE), UINT(SC_MOVE)})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), gone), 0) << gone;
    EXPECT_EQ(std::count(ids.begin(), ids.end(), UINT(SC_CLOSE)), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), QOR_ID_FLOATING_CAPTION), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), QOR_ID_FLOATING_DOCK), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), QOR_ID_FLOATING_TOPMOST), 1);
    EXPECT_TRUE(::GetMenuState(menu, QOR_ID_FLOATING_TOPMOST, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(floating->GetStyle() & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

    // Neither the caption moves nor the borders size.
    CRect window;
    floating->GetWindowRect(&window);
    EXPECT_EQ(floating->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.CenterPoint().x, window.top + 8)), HTBORDER);
    EXPECT_EQ(floating->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0), 1);

    QDir().mkpath(QStringLiteral(UILISTS_TEST_OUTPUT_DIR));
    EXPECT_TRUE(t::SavePng(floating->GetSafeHwnd(), std::string(UILISTS_TEST_OUTPUT_DIR) + "/floating-page.png"));

    // The caption toggles from the system menu; docking goes back to the tab.
    floating->SendMessage(WM_SYSCOMMAND, QOR_ID_FLOATING_CAPTION, 0);
    EXPECT_FALSE(floating->GetStyle() & WS_CAPTION);
    EXPECT_FALSE(Page(2)->HasCaption());
    floating->SendMessage(WM_SYSCOMMAND, QOR_ID_FLOATING_CAPTION, 0);
    EXPECT_TRUE(Page(2)->HasCaption());
    floating->SendMessage(WM_SYSCOMMAND, QOR_ID_FLOATING_DOCK, 0);
    ASSERT_TRUE(t::WaitFor([&] { return !Page(2)->IsTabPageFloating(); }));
    EXPECT_EQ(container.PageSelectionGet(), 1);
}

// The floating window's frame through real input: its caption moves it and
// its borders size it while the rights allow; without those rights neither
// happens, and a right click on a border opens the system menu as on the
// caption. Without its caption the top frame is as thick as the bottom one.
TEST_F(TabDockableTest, TheFloatingWindowsFrameFollowsTheRightsThroughTheMouse)
{
    const auto windowRect = [](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        return r;
    };
    // Client coordinates of a point given relative to the window's corner.
    const auto fromCorner = [&](CWnd* w, int x, int y) {
        CPoint p(windowRect(w).left + x, windowRect(w).top + y);
        w->ScreenToClient(&p);
        return POINT{p.x, p.y};
    };
    CTabPageDisplaySettings settings;
    settings.m_rect = CRect(100, 100, 400, 300);
    container.FloatTabPage(2, &settings);
    CFloatingTabPageHolder* floating = Page(2)->GetFloatingWindow();
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(platform::ui::HasLayerDrawnFrame(floating->GetSafeHwnd()));
    EXPECT_EQ(floating->GetStyle() & (WS_POPUP | WS_THICKFRAME | WS_CAPTION),
              static_cast<DWORD>(WS_POPUP | WS_THICKFRAME | WS_CAPTION));
    t::Drag(floating->GetSafeHwnd(), fromCorner(floating, 100, 10), fromCorner(floating, 140, 30));
    EXPECT_EQ(windowRect(floating), CRect(140, 120, 440, 320));
    t::Drag(floating->GetSafeHwnd(), fromCorner(floating, 299, 199), fromCorner(floating, 319, 229));
    EXPECT_EQ(windowRect(floating), CRect(140, 120, 460, 350));
    Page(2)->DockTabPage();

    CQorTabPage::CUserRights rights;
    rights.m_bResize = FALSE;
    rights.m_bMove = FALSE;
    rights.m_bCaptionToggle = TRUE;
    container.SetUserRights(1, rights);
    container.FloatTabPage(2, &settings);
    floating = Page(2)->GetFloatingWindow();
    ASSERT_NE(floating, nullptr);
    t::Drag(floating->GetSafeHwnd(), fromCorner(floating, 100, 10), fromCorner(floating, 140, 30));
    t::Drag(floating->GetSafeHwnd(), fromCorner(floating, 299, 199), fromCorner(floating, 319, 229));
    EXPECT_EQ(windowRect(floating), settings.m_rect);

    // The system menu from the left border: its caption entry hides the caption.
    t::ChooseInNextPopupMenu(QOR_ID_FLOATING_CAPTION);
    t::RightClick(floating->GetSafeHwnd(), fromCorner(floating, 1, 100));
    EXPECT_EQ(t::PendingPopupMenuChoices(), 0u);
    EXPECT_FALSE(Page(2)->HasCaption());
    EXPECT_FALSE(floating->GetStyle() & WS_CAPTION);
    CRect client;
    floating->GetClientRect(&client);
    floating->ClientToScreen(&client);
    const CRect frame = windowRect(floating);
    EXPECT_EQ(client.top - frame.top, frame.bottom - client.bottom);
    EXPECT_GT(client.top - frame.top, 0);
}

TEST_F(TabDockableTest, FloatingTabsSitAtTheRightEndAndAClickRaisesTheirWindow)
{
    CWnd* pageWindow = CWnd::FromHandle(Page(1)->GetPageHwnd());
    pageWindow->ShowWindow(SW_SHOW);
    CRect shown(100, 100, 500, 400);
    pageWindow->GetParent()->ScreenToClient(&shown);
    pageWindow->MoveWindow(shown);
    container.FloatTabPage(1, nullptr);
    ASSERT_TRUE(Page(1)->IsTabPageFloating());
    CRect floatingRect;
    ASSERT_TRUE(Page(1)->GetFloatingRect(floatingRect));
    EXPECT_EQ(floatingRect, CRect(105, 110, 490, 395)) << "the page's place, a little inside";

    CQorTabDragDropWnd* strip = container.GetStrip();
    strip->UpdateTabWnd(true);
    const CRect items = strip->GetRectTabItemsArea();
    const CRect floatingTab = strip->ItemGet(0)->ItemRectGet();
    const CRect firstDocked = strip->ItemGet(1)->ItemRectGet();
    EXPECT_EQ(floatingTab.right, items.right);
    EXPECT_EQ(firstDocked.left, items.left);

    // A click on the floating tab raises its window and selects nothing.
    const LONG selected = strip->SelectionGet();
    t::Click(strip->GetSafeHwnd(), floatingTab.CenterPoint());
    EXPECT_EQ(strip->SelectionGet(), selected);
    EXPECT_TRUE(Page(1)->GetFloatingWindow()->IsWindowVisible());

    // Settings with an empty rectangle but maximised: the default place, then maximised.
    container.DockTabPage(1);
    CTabPageDisplaySettings settings;
    settings.m_bMaximized = TRUE;
    container.FloatTabPage(1, &settings);
    EXPECT_TRUE(Page(1)->IsMaximized());
    EXPECT_TRUE(container.GetCurrentDisplay(0).m_bMaximized);
}

TEST_F(TabDockableTest, IndexOperationsActOnlyOnFloatingPages)
{
    CRect untouched(1, 2, 3, 4);
    EXPECT_FALSE(container.MinimizeFloatingTabPage(0)) << "docked";
    EXPECT_FALSE(container.TopMostFloatingTabPage(7)) << "no page";
    EXPECT_FALSE(container.GetFloatingTabPageRect(0, untouched));

    container.FloatTabPage(3, nullptr);
    const long index = container.GetPageIndex(3);
    EXPECT_TRUE(container.TopMostFloatingTabPage(index));
    EXPECT_TRUE(container.IsFloatingTabPageTopMost(index));
    EXPECT_TRUE(container.GetCurrentDisplay(index).m_bTopMost);
    EXPECT_TRUE(container.MaximizeFloatingTabPage(index));
    EXPECT_TRUE(container.IsFloatingTabPageMaximized(index));
    EXPECT_TRUE(container.RestoreFloatingTabPage(index));
    EXPECT_FALSE(container.IsFloatingTabPageMaximized(index));

    // Minimised: still floating, but no rectangle to tell.
    EXPECT_TRUE(container.MinimizeFloatingTabPage(index));
    EXPECT_TRUE(container.GetFloatingTabPageRect(index, untouched));
    EXPECT_EQ(untouched, CRect(1, 2, 3, 4));
    const CTabPageDisplaySettings display = container.GetCurrentDisplay(index);
    EXPECT_TRUE(display.m_bFloating);
    EXPECT_TRUE(display.m_rect.IsRectEmpty());
    EXPECT_TRUE(container.ActivateFloatingTabPage(index));
}

TEST_F(TabDockableTest, APageMadeByTheContainerCanBeAddedFloating)
{
    auto* window = new CWnd();
    ASSERT_TRUE(window->CreateEx(0, L"STATIC", L"made", WS_CHILD, CRect(0, 0, 10, 10), &container, 200));
    CQorTabPage::CUserRights rights;
    rights.m_bClose = FALSE;
    CQorTabPagePtr page = container.CreateTabPage(window, L"Made", 0, rights);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetPageName(), L"Made");
    EXPECT_FALSE(page->IsExternalWindow()) << "the page owns the window";
    EXPECT_FALSE(page->GetUserRights().m_bClose);
    EXPECT_EQ(container.GetPageByID(9), nullptr) << "made, not added";

    CTabPageDisplaySettings settings;
    settings.m_rect = CRect(50, 60, 350, 260);
    EXPECT_TRUE(container.AddFloatingPage(9, page, -1, 0, &settings));
    const long index = container.GetPageIndex(9);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(container.IsTabPageFloating(index));
    CRect floating;
    ASSERT_TRUE(container.GetFloatingTabPageRect(index, floating));
    EXPECT_EQ(floating, settings.m_rect);
    EXPECT_FALSE(container.AddFloatingPage(9, page, -1, 0, nullptr)) << "the id is taken";

    // Its close right keeps Close off the floating window's menu.
    HMENU menu = ::GetSystemMenu(Page(9)->GetFloatingWindow()->GetSafeHwnd(), FALSE);
    EXPECT_EQ(::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), UINT(-1));
}

}  // namespace
