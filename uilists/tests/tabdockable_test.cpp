// Tab pages floating out of their container and docking back.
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
            window->CreateEx(0, AfxRegisterWndClass(0), L"page", WS_CHILD, CRect(0, 0, 10, 10), &container, 100 + id);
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

}  // namespace
