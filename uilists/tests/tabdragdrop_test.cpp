// Tab pages moved between containers by their drag data: inside one
// container the tab changes place, onto another container of the process
// the page is created there; foreign or short data is ignored.
#include <QDir>
#include <QMimeData>

#include <memory>
#include <vector>

#include "platform/thread.h"
#include "platform/ui/tests/uitest.h"
#include "uilists/tabpages/tabdragdrop.h"

namespace {

namespace t = platform::ui::testing;

class Host : public CWnd {
public:
    Host() { CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0); }
    ~Host() override { DestroyWindow(); }
};

class Container : public CQorTabDragDropContainerWnd {
public:
    BOOL CreateTabPage(UINT id, int position, int activate) override
    {
        created.push_back({id, position});
        return AddNamedPage(id, L"copy", position, activate);
    }
    BOOL AddNamedPage(UINT id, const wchar_t* name, int position = -1, int activate = 0)
    {
        auto* window = new CWnd();
        window->CreateEx(0, L"STATIC", name, WS_CHILD, CRect(0, 0, 10, 10), this, 100 + id);
        CQorTabPagePtr page(new CQorTabPage(window, 0));
        page->SetPageName(name);
        page->SetPageToolTip(CString(L"tip ") + name);
        return AddPage(id, page, position, activate);
    }
    struct Created {
        UINT id;
        int position;
    };
    std::vector<Created> created;
};

class TabDragDropTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(a.Create(&host, CRect(0, 0, 600, 190), 1));
        ASSERT_TRUE(b.Create(&host, CRect(0, 200, 600, 390), 2));
        a.AddNamedPage(11, L"Agents", -1, 1);
        a.AddNamedPage(12, L"Queues");
        a.AddNamedPage(13, L"Calls");
        b.AddNamedPage(21, L"Chart", -1, 1);
    }
    void TearDown() override
    {
        a.DestroyWindow();
        b.DestroyWindow();
        UiTest::TearDown();
    }
    // Drag data as the platform hands it to a drop target.
    BOOL DropOn(Container& target, const std::vector<BYTE>& bytes, CPoint point)
    {
        COleDataSource source;
        source.CacheData(CQorTabDragDropWnd::GetQorTabDragDropClipboardFormat(), bytes.data(), bytes.size());
        std::unique_ptr<QMimeData> mime(source.MakeMimeData());
        COleDataObject data;
        data.AttachMime(mime.get());
        const BOOL result = target.GetStrip()->Drop(&data, DROPEFFECT_COPY, point);
        data.Release();
        return result;
    }
    static std::vector<BYTE> Payload(DWORD process, UINT page)
    {
        COleDataSource source;
        CQorTabDragDropWnd::FillPayload(source, process, page);
        std::unique_ptr<QMimeData> mime(source.MakeMimeData());
        COleDataObject data;
        data.AttachMime(mime.get());
        HGLOBAL block = data.GetGlobalData(CQorTabDragDropWnd::GetQorTabDragDropClipboardFormat());
        const auto* p = static_cast<const BYTE*>(::GlobalLock(block));
        std::vector<BYTE> bytes(p, p + ::GlobalSize(block));
        ::GlobalUnlock(block);
        ::GlobalFree(block);
        data.Release();
        return bytes;
    }
    CPoint RightOfTabs(Container& c)
    {
        CRect r;
        c.GetStrip()->GetClientRect(&r);
        return CPoint(r.right - 5, r.CenterPoint().y);
    }

    Host host;
    Container a, b;
};

TEST_F(TabDragDropTest, APageDroppedOnAnotherContainerIsCreatedThere)
{
    const std::vector<BYTE> bytes = Payload(::GetCurrentProcessId(), 12);
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[4], 12);
    EXPECT_TRUE(DropOn(b, bytes, RightOfTabs(b)));
    ASSERT_EQ(b.created.size(), 1u);
    EXPECT_EQ(b.created[0].id, 12u);
    EXPECT_EQ(b.created[0].position, -1);
    EXPECT_EQ(b.PageGetCount(), 2);
    EXPECT_EQ(b.PageTooltipTextGet(b.GetPageIndex(12)), L"tip copy");
    EXPECT_EQ(a.PageGetCount(), 3) << "the source keeps its page";
    EXPECT_TRUE(a.GetPageByID(12));
}

TEST_F(TabDragDropTest, ADropInsideTheContainerMovesTheTab)
{
    EXPECT_FALSE(DropOn(a, Payload(::GetCurrentProcessId(), 11), RightOfTabs(a)));
    EXPECT_EQ(a.GetPageID(2), 11u) << "dropped right of all tabs: last place";
    EXPECT_EQ(a.GetPageID(0), 12u);
    EXPECT_EQ(a.PageSelectionGet(), 2);
    EXPECT_TRUE(a.created.empty());
}

TEST_F(TabDragDropTest, ForeignOrShortDataIsIgnored)
{
    EXPECT_FALSE(DropOn(b, Payload(::GetCurrentProcessId() + 1, 12), RightOfTabs(b)));
    std::vector<BYTE> shortBlock = Payload(::GetCurrentProcessId(), 12);
    shortBlock.resize(4);
    EXPECT_FALSE(DropOn(b, shortBlock, RightOfTabs(b)));
    EXPECT_FALSE(DropOn(b, {}, RightOfTabs(b)));
    EXPECT_TRUE(b.created.empty());
    EXPECT_EQ(b.PageGetCount(), 1);
    COleDataObject empty;
    EXPECT_FALSE(b.GetStrip()->Drop(&empty, DROPEFFECT_COPY, RightOfTabs(b)));
    EXPECT_EQ(b.GetStrip()->OnDragOver(&empty, 0, RightOfTabs(b)), DROPEFFECT_NONE);
}

TEST_F(TabDragDropTest, RemovingTheSelectedLastTabSelectsTheNewLast)
{
    ASSERT_TRUE(a.ActivatePageByID(13));
    EXPECT_TRUE(a.RemovePageByID(13));
    EXPECT_EQ(a.PageGetCount(), 2);
    EXPECT_EQ(a.PageSelectionGet(), 1);
    EXPECT_FALSE(a.GetPageByID(13));
    EXPECT_FALSE(a.RemovePageByID(13));
    EXPECT_EQ(a.GetPageID(5), QOR_TAB_PAGE_NONE);
}

TEST_F(TabDragDropTest, ThePageMenuOffersWhatTheOwnerAndThePageAllow)
{
    CQorTabDragDropWnd* strip = a.GetStrip();
    auto menuOf = [&](long index) {
        CMenu menu;
        EXPECT_TRUE(menu.LoadMenu(QOR_IDR_TAB_PAGE_MENU));
        CMenu* popup = menu.GetSubMenu(0);
        std::vector<UINT> ids;
        strip->SetMenuPageIndex(static_cast<int>(index));
        strip->PreparePopupMenu(popup);
        for (int i = 0; i < popup->GetMenuItemCount(); ++i)
            ids.push_back(popup->GetMenuItemID(i));
        menu.DestroyMenu();
        return ids;
    };
    // The drag-and-drop container floats and docks nothing, so only Close.
    EXPECT_EQ(menuOf(0), std::vector<UINT>{QOR_ID_TAB_CLOSE});
    CQorTabPage::CUserRights rights;
    rights.m_bClose = FALSE;
    a.SetUserRights(1, rights);
    EXPECT_TRUE(menuOf(1).empty());
    EXPECT_FALSE(a.UserCanCloseTabPage(1));
    EXPECT_TRUE(a.UserCanCloseTabPage(7)) << "no page: no right withheld";
    EXPECT_TRUE(a.GetUserRights(7).m_bClose);
    EXPECT_FALSE(a.GetUserRights(7).m_bCaptionToggle);

    // A right click on a tab opens the menu; Close removes that page.
    const CRect tab = strip->ItemGet(2)->ItemRectGet();
    t::ChooseInNextPopupMenu(QOR_ID_TAB_CLOSE);
    t::RightClick(strip->GetSafeHwnd(), tab.CenterPoint());
    EXPECT_EQ(t::PendingPopupMenuChoices(), 0u);
    EXPECT_EQ(strip->GetMenuPageIndex(), 2);
    EXPECT_FALSE(a.GetPageByID(13));
    EXPECT_EQ(a.PageGetCount(), 2);

    // Without the menu flag a right click shows nothing.
    a.GetStrip()->SetTabFlags(QOR_TAB_FLAG_DRAGDROP);
    t::ChooseInNextPopupMenu(QOR_ID_TAB_CLOSE);
    t::RightClick(strip->GetSafeHwnd(), strip->ItemGet(0)->ItemRectGet().CenterPoint());
    EXPECT_EQ(t::PendingPopupMenuChoices(), 1u);
    t::ClearPopupMenuChoices();
    EXPECT_EQ(a.PageGetCount(), 2);
}

TEST_F(TabDragDropTest, PageOperationsByMessageAndFromThePage)
{
    EXPECT_FALSE(a.SendMessage(WMU_TABPAGE_FLOAT, 0)) << "nothing floats here";
    EXPECT_FALSE(a.SendMessage(WMU_TABPAGE_UNGROUP, 0));
    EXPECT_TRUE(a.SendMessage(WMU_TABPAGE_CLOSE, 0));
    EXPECT_FALSE(a.GetPageByID(11));
    EXPECT_FALSE(a.SendMessage(WMU_TABPAGE_CLOSE, 9));

    // The tab follows the page's name and tip.
    CQorTabPagePtr page = a.GetPageByID(12);
    page->SetPageName(L"Renamed");
    page->SetPageToolTip(L"new tip");
    EXPECT_TRUE(a.UpdatePageByID(12, 0));
    const long index = a.GetPageIndex(12);
    EXPECT_EQ(a.GetStrip()->ItemTextGet(index), L"Renamed");
    EXPECT_EQ(a.GetStrip()->ItemTooltipTextGet(index), L"new tip");
    EXPECT_FALSE(a.UpdatePageByID(99, 1));

    EXPECT_TRUE(a.TogglePage(12));
    EXPECT_FALSE(a.GetStrip()->ItemVisibleGet(index));
    a.TogglePage(12);
    EXPECT_TRUE(a.GetStrip()->ItemVisibleGet(index));
    EXPECT_FALSE(a.TogglePage(99));

    EXPECT_TRUE(a.RemovePage(page->GetPageHwnd()));
    a.RemoveAllPages();
    EXPECT_EQ(a.PageGetCount(), 0);
    EXPECT_EQ(a.GetPagesCount(), 0);
}

TEST_F(TabDragDropTest, TheLastTabsSitAtTheRightEndWithoutGaps)
{
    Container c;
    c.SetNbRightPages(2);
    c.SetTabsHeight(30);
    ASSERT_TRUE(c.Create(&host, CRect(0, 0, 600, 190), 3));
    for (UINT id = 1; id <= 5; ++id)
        c.AddNamedPage(id, L"Page", -1, id == 1 ? 1 : 0);
    CQorTabDragDropWnd* strip = c.GetStrip();
    strip->UpdateTabWnd(true);
    const CRect items = strip->GetRectTabItemsArea();
    const CRect t2 = strip->ItemGet(2)->ItemRectGet(), t3 = strip->ItemGet(3)->ItemRectGet(),
                t4 = strip->ItemGet(4)->ItemRectGet();
    EXPECT_EQ(t4.right, items.right) << "the last tab is rightmost";
    EXPECT_EQ(t3.right, t4.left) << "no gap";
    EXPECT_LT(t2.right, t3.left) << "the others stay on the left";
    EXPECT_EQ(t4.Height(), 30);
    QDir().mkpath(QStringLiteral(UILISTS_TEST_OUTPUT_DIR));
    EXPECT_TRUE(t::SavePng(c.GetSafeHwnd(), std::string(UILISTS_TEST_OUTPUT_DIR) + "/tab-container.png"));
    c.DestroyWindow();
}

}  // namespace
