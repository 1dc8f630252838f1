// The kit's pop-up menu: items built by hand or from a menu, tracked at a
// point so that the chosen command is handed back or sent, the closed
// notification, derived menus made from their run-time class, and the
// pop-up deleting itself once shown.
#include <vector>

#include "platform/ui/profuis.h"
#include "uitest.h"

namespace t = platform::ui::testing;

// Fills itself when it is about to show and counts its deletion.
class CPopupTestFillingMenu : public CExtPopupMenuWnd {
    DECLARE_DYNCREATE(CPopupTestFillingMenu)
public:
    static inline int deleted = 0;
    ~CPopupTestFillingMenu() override { ++deleted; }

protected:
    void _Init() override
    {
        EXPECT_EQ(TrackFlagsGet(), 0xF80u);
        ItemInsert(700, -1, L"Filled");
        CExtPopupMenuWnd::_Init();
    }
};
IMPLEMENT_DYNCREATE(CPopupTestFillingMenu, CExtPopupMenuWnd)

// A tool bar's drop-down of its own class, adding an item as it opens.
class CPopupTestBarMenu : public CExtPopupMenuWnd {
    DECLARE_DYNCREATE(CPopupTestBarMenu)
public:
    UINT buttonCommand = 0;

protected:
    void _Init() override
    {
        ItemInsert(buttonCommand + 2, -1, L"Extra");
        CExtPopupMenuWnd::_Init();
    }
};
IMPLEMENT_DYNCREATE(CPopupTestBarMenu, CExtPopupMenuWnd)

namespace {

class PopupReceiver : public CWnd {
public:
    std::vector<UINT> commands;
    std::vector<UINT> closed;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtPopupBaseWnd::g_nMsgNotifyMenuClosed && lParam != 0)
            closed.push_back(static_cast<UINT>(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ExtPopupTest : public UiTest {
protected:
    PopupReceiver receiver;
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(receiver.CreateEx(0, AfxRegisterWndClass(0), L"Receiver", WS_POPUP | WS_VISIBLE,
                                      CRect(50, 50, 350, 250), nullptr, 0));
        t::ProcessEvents();
    }
    void TearDown() override
    {
        receiver.DestroyWindow();
        UiTest::TearDown();
    }
    // "&Open" 100, "&Close" 101 (greyed), separator, "&More" > { "&Rename" 200 }
    static void Build(CMenu& menu)
    {
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 100, L"&Open");
        menu.AppendMenu(MF_STRING | MF_GRAYED, 101, L"&Close");
        menu.AppendMenu(MF_SEPARATOR);
        CMenu more;
        more.CreatePopupMenu();
        more.AppendMenu(MF_STRING | MF_CHECKED, 200, L"&Rename");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(more.Detach()), L"&More");
    }
};

TEST_F(ExtPopupTest, UpdateFromMenuCopiesItemsAndStates)
{
    CMenu menu;
    Build(menu);
    auto* popup = new CExtPopupMenuWnd;
    ASSERT_TRUE(popup->UpdateFromMenu(receiver.m_hWnd, &menu));
    ASSERT_EQ(popup->ItemGetCount(), 4);
    EXPECT_EQ(popup->ItemGetCmdID(0), 100u);
    EXPECT_EQ(popup->ItemGetInfo(0).GetText(), CString(L"&Open"));
    EXPECT_FALSE(popup->ItemGetInfo(1).IsEnabled());
    EXPECT_TRUE(popup->ItemGetInfo(2).IsSeparator());
    ASSERT_TRUE(popup->ItemGetInfo(3).IsPopup());
    EXPECT_TRUE(popup->ItemGetInfo(3).GetPopup()->ItemGetInfo(0).GetCheck());
    EXPECT_EQ(popup->ItemFindPosForCmdID(101), 1);
    EXPECT_EQ(popup->ItemFindPosForCmdID(200), -1) << "sub-menu items are not the menu's own";
    EXPECT_FALSE(popup->UpdateFromMenu(receiver.m_hWnd, nullptr));
    delete popup;
}

TEST_F(ExtPopupTest, TrackingHandsBackOrSendsTheChosenCommand)
{
    struct Case {
        UINT flags;
        UINT choose;
        UINT result;
        std::vector<UINT> sent;
    };
    const Case cases[] = {
        {0xF80, 100, 100, {}},       // waits and hands the command back
        {0xF80, 200, 200, {}},       // chosen in the sub-menu
        {0xF80, 0, 0, {}},           // closed without a choice
        {0xF80, 101, 0, {}},         // a greyed item cannot be chosen
        {0xD00, 100, 0, {100}},      // nobody waits: the receiver gets it
        {TPMX_DO_MESSAGE_LOOP, 100, 0, {100}},
    };
    for (const Case& c : cases) {
        receiver.commands.clear();
        receiver.closed.clear();
        CMenu menu;
        Build(menu);
        auto* popup = new CExtPopupMenuWnd;
        ASSERT_TRUE(popup->UpdateFromMenu(receiver.m_hWnd, &menu));
        t::ChooseInNextPopupMenu(c.choose);
        UINT result = 12345;
        EXPECT_TRUE(popup->TrackPopupMenu(c.flags, 80, 80, nullptr, nullptr, nullptr, &result));
        t::ProcessEvents();
        EXPECT_EQ(result, c.result) << c.flags << " " << c.choose;
        EXPECT_EQ(receiver.commands, c.sent) << c.flags << " " << c.choose;
        EXPECT_EQ(receiver.closed, std::vector<UINT>{c.result ? c.result : (c.sent.empty() ? 0u : c.sent[0])});
        t::ClearPopupMenuChoices();
    }
}

TEST_F(ExtPopupTest, DerivedMenuFromRunTimeClassFillsItselfAndGoesAway)
{
    CMenu creator;
    EXPECT_EQ(CExtPopupMenuWnd::InstantiatePopupMenu(receiver.m_hWnd, RUNTIME_CLASS(CMenu), &creator, 0), nullptr);
    CExtPopupMenuWnd* popup = CExtPopupMenuWnd::InstantiatePopupMenu(
        receiver.m_hWnd, RUNTIME_CLASS(CPopupTestFillingMenu), &creator, 7);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsKindOf(RUNTIME_CLASS(CPopupTestFillingMenu)));
    EXPECT_EQ(popup->GetCreatorObject(), &creator);
    EXPECT_EQ(popup->GetInstantiateLParam(), 7);
    EXPECT_EQ(popup->GetCmdReceiverHWND(), receiver.m_hWnd);
    CPopupTestFillingMenu::deleted = 0;
    t::ChooseInNextPopupMenu(700);
    UINT result = 0;
    EXPECT_TRUE(popup->TrackPopupMenu(0xF80, 80, 80, nullptr, nullptr, nullptr, &result));
    EXPECT_EQ(result, 700u);
    EXPECT_EQ(CPopupTestFillingMenu::deleted, 1);
}

TEST_F(ExtPopupTest, ItemEditingAndFailedTracking)
{
    auto* popup = new CExtPopupMenuWnd;
    ASSERT_TRUE(popup->CreatePopupMenu(receiver.m_hWnd));
    UINT result = 1;
    EXPECT_FALSE(popup->TrackPopupMenu(0xF80, 80, 80, nullptr, nullptr, nullptr, &result)) << "an empty menu";
    EXPECT_EQ(result, 0u);
    EXPECT_TRUE(popup->ItemInsert(10, -1, L"Ten"));
    EXPECT_TRUE(popup->ItemInsert(5, 0, L"Five"));
    EXPECT_TRUE(popup->ItemInsert(ID_SEPARATOR, 1));
    EXPECT_FALSE(popup->ItemInsert(11, 9));
    auto* sub = new CExtPopupMenuWnd;
    sub->ItemInsert(20, -1, L"Twenty");
    EXPECT_TRUE(popup->ItemInsertSpecPopup(sub, 1, L"Sub"));
    ASSERT_EQ(popup->ItemGetCount(), 4);
    EXPECT_EQ(popup->ItemGetCmdID(0), 5u);
    EXPECT_TRUE(popup->ItemGetInfo(1).IsPopup());
    EXPECT_TRUE(popup->ItemGetInfo(2).IsSeparator());
    EXPECT_EQ(popup->ItemFindPosForCmdID(10), 3);
    EXPECT_TRUE(popup->ItemRemove(2));
    EXPECT_FALSE(popup->ItemRemove(3));
    EXPECT_EQ(popup->ItemGetCount(), 3);

    auto* idle = new CExtPopupMenuWnd;
    idle->ItemInsert(1, -1, L"One");
    EXPECT_FALSE(idle->TrackPopupMenu(0xF80, 80, 80)) << "no command receiver";
    delete idle;

    t::ChooseInNextPopupMenu(20);
    EXPECT_TRUE(popup->TrackPopupMenu(0xF80, 80, 80, nullptr, nullptr, nullptr, &result));
    EXPECT_EQ(result, 20u);
}

constexpr UINT ID_PT_DROP = 23100;  // with its choices 23101 and 23102

class PopupTestButton : public CExtBarButton {
public:
    using CExtBarButton::CExtBarButton;
    CExtPopupMenuWnd* OnCreatePopupMenuWnd() override
    {
        CExtPopupMenuWnd* popup = CExtPopupMenuWnd::InstantiatePopupMenu(
            GetBar() ? GetBar()->m_hWnd : nullptr, RUNTIME_CLASS(CPopupTestBarMenu), this, 0);
        if (auto* own = dynamic_cast<CPopupTestBarMenu*>(popup))
            own->buttonCommand = GetCmdID();
        return popup;
    }
};

class PopupTestToolBar : public CExtToolControlBar {
public:
    // The tracked button's index at each closed notification.
    std::vector<int> closedWhileTracking;
    CExtBarButton* OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle) override
    {
        return new PopupTestButton(this, nCmdID, nStyle);
    }
    LRESULT OnButtonMenuClosed(WPARAM, LPARAM lParam)
    {
        if (lParam)
            closedWhileTracking.push_back(GetMenuTrackingButton());
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PopupTestToolBar, CExtToolControlBar)
    ON_REGISTERED_MESSAGE(CExtPopupBaseWnd::g_nMsgNotifyMenuClosed, &PopupTestToolBar::OnButtonMenuClosed)
END_MESSAGE_MAP()

class PopupTestFrame : public CFrameWnd {
public:
    PopupTestToolBar m_tools;
    std::vector<UINT> commands;
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        static const UINT buttons[] = {ID_PT_DROP};
        if (CFrameWnd::OnCreate(lpcs) == -1 || !m_tools.Create(L"Tools", this, 0xE800) ||
            !m_tools.SetButtons(buttons, 1))
            return -1;
        return 0;
    }
    void OnChoice(UINT id) { commands.push_back(id); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PopupTestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(ID_PT_DROP + 1, ID_PT_DROP + 2, &PopupTestFrame::OnChoice)
END_MESSAGE_MAP()

TEST_F(ExtPopupTest, AToolBarDropsItsButtonsOwnPopUpAndHearsItClose)
{
    auto* frame = new PopupTestFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"Bars", WS_OVERLAPPEDWINDOW, CRect(40, 40, 600, 400)));
    HWND hwnd = frame->m_hWnd;
    frame->ShowWindow(SW_SHOW);
    t::ProcessEvents(20);
    PopupTestToolBar& bar = frame->m_tools;
    HMENU menu = ::CreateMenu();
    HMENU drop = ::CreatePopupMenu();
    ::AppendMenuW(drop, MF_STRING, ID_PT_DROP + 1, L"One");
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(drop), L"POPUP");
    ASSERT_TRUE(bar.SetButtonMenu(0, menu));
    CRect r;
    bar.GetButtonRect(0, &r);
    const POINT center{r.left + r.Width() / 2, r.top + r.Height() / 2};

    t::ChooseInNextPopupMenu(ID_PT_DROP + 2);  // the item the pop-up added
    t::Click(bar.m_hWnd, center);
    t::ChooseInNextPopupMenu(ID_PT_DROP + 1);
    t::Click(bar.m_hWnd, center);
    EXPECT_EQ(frame->commands, (std::vector<UINT>{ID_PT_DROP + 2, ID_PT_DROP + 1}));
    EXPECT_EQ(bar.closedWhileTracking, (std::vector<int>{0, 0}));
    EXPECT_EQ(bar.GetMenuTrackingButton(), -1);
    ::DestroyWindow(hwnd);
}

}  // namespace

// Ticks its check items (40..49) without closing; any other item closes it.
class CPopupTestTickingMenu : public CExtPopupMenuWnd {
    DECLARE_DYNCREATE(CPopupTestTickingMenu)
public:
    static inline std::vector<UINT> clicked;
    static inline bool hadWindow = false;
    static inline std::vector<bool> ticksAtClose;  // of every check item, when another item closes the menu

protected:
    bool _OnMouseClick(UINT message, CPoint point, bool& bNoEat) override
    {
        hadWindow = GetSafeHwnd() != nullptr;
        int pos = _HitTest(point);
        if (message != WM_LBUTTONUP || pos < 0)
            return CExtPopupMenuWnd::_OnMouseClick(message, point, bNoEat);
        UINT id = ItemGetCmdID(pos);
        clicked.push_back(id);
        if (id < 40 || id > 49) {
            ticksAtClose.clear();
            for (int i = 0; i < ItemGetCount(); ++i)
                if (ItemGetCmdID(i) >= 40 && ItemGetCmdID(i) <= 49)
                    ticksAtClose.push_back(ItemGetInfo(i).GetCheck());
            return CExtPopupMenuWnd::_OnMouseClick(message, point, bNoEat);
        }
        MENUITEMDATA& item = ItemGetInfo(pos);
        item.Check(!item.GetCheck());
        RECT rc;
        _GetItemRect(pos, rc);
        InvalidateRect(&rc);
        return true;
    }
};
IMPLEMENT_DYNCREATE(CPopupTestTickingMenu, CExtPopupMenuWnd)

TEST_F(ExtPopupTest, AMenuThatConsumesClicksStaysOpenUntilAnotherItemIsChosen)
{
    struct Case {
        const char* name;
        std::vector<UINT> choices;
        std::vector<UINT> commands;      // sent to the receiver
        std::vector<bool> ticksAtClose;  // of items 40, 41, 42 as the closing item is chosen
    };
    const Case cases[] = {
        {"tick two, then apply", {40, 42, 50}, {50}, {true, false, true}},
        {"tick and untick, then apply", {41, 41, 40, 50}, {50}, {true, false, false}},
        {"tick, then dismiss", {41, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receiver.commands.clear();
        CPopupTestTickingMenu::clicked.clear();
        CPopupTestTickingMenu::hadWindow = false;
        CPopupTestTickingMenu::ticksAtClose.clear();
        auto* popup = static_cast<CPopupTestTickingMenu*>(CExtPopupMenuWnd::InstantiatePopupMenu(
            receiver.GetSafeHwnd(), RUNTIME_CLASS(CPopupTestTickingMenu), nullptr, 0));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->CreatePopupMenu(receiver.GetSafeHwnd()));
        popup->ItemInsert(ID_SEPARATOR);  // rows below a separator still hit their own item
        for (UINT id : {40u, 41u, 42u})
            popup->ItemInsert(id, -1, L"Check");
        popup->ItemInsert(ID_SEPARATOR);
        popup->ItemInsert(50, -1, L"Apply");
        for (UINT choice : c.choices)
            t::ChooseInNextPopupMenu(choice);
        EXPECT_TRUE(popup->TrackPopupMenu(0, 100, 100));
        t::ProcessEvents();
        EXPECT_EQ(t::PendingPopupMenuChoices(), 0u);
        EXPECT_EQ(receiver.commands, c.commands);
        std::vector<UINT> expectClicked;
        for (UINT choice : c.choices)
            if (choice)
                expectClicked.push_back(choice);
        EXPECT_EQ(CPopupTestTickingMenu::clicked, expectClicked);
        EXPECT_TRUE(CPopupTestTickingMenu::hadWindow);
        EXPECT_EQ(CPopupTestTickingMenu::ticksAtClose, c.ticksAtClose);
    }
}

TEST_F(ExtPopupTest, ItemsCarryIconsScaledCopiesAndSubMenuIcons)
{
    CExtCmdIcon icon;
    ASSERT_TRUE(icon.m_bmpNormal.FromColor(RGB(200, 0, 0), CSize(16, 16)));
    auto* popup = new CExtPopupMenuWnd;
    ASSERT_TRUE(popup->CreatePopupMenu(receiver.GetSafeHwnd()));
    ASSERT_TRUE(popup->ItemInsert(10, -1, L"Plain"));
    EXPECT_TRUE(popup->ItemGetInfo(0).GetIcon().IsEmpty());

    // A scaled copy set on a command item; the original stays as it was.
    CExtCmdIcon scaled;
    ASSERT_TRUE(scaled.CreateScaledCopy(icon, CSize(24, 24)));
    EXPECT_TRUE(popup->ItemGetInfo(0).SetPopupIcon(scaled));
    popup->ItemGetInfo(0).MeasureItem(nullptr);
    EXPECT_EQ(popup->ItemGetInfo(0).GetIcon().GetSize(), CSize(24, 24));
    EXPECT_EQ(icon.GetSize(), CSize(16, 16));

    // A sub-menu inserted in front with a copy of the item's icon.
    auto* sub = new CExtPopupMenuWnd;
    sub->ItemInsert(11, -1, L"Inside");
    ASSERT_TRUE(popup->ItemInsertSpecPopup(sub, 0, L"&Panels", popup->ItemGetInfo(0).GetIcon()));
    ASSERT_EQ(popup->ItemGetCount(), 2);
    EXPECT_TRUE(popup->ItemGetInfo(0).IsPopup());
    EXPECT_EQ(popup->ItemGetInfo(0).GetText(), CString(L"&Panels"));
    EXPECT_EQ(popup->ItemGetInfo(0).GetIcon().GetSize(), CSize(24, 24));
    // Appended at the end (-1) without an icon.
    ASSERT_TRUE(popup->ItemInsertSpecPopup(new CExtPopupMenuWnd, -1, L"Empty", CExtCmdIcon()));
    EXPECT_TRUE(popup->ItemGetInfo(2).GetIcon().IsEmpty());
    // A failed insertion leaves the pop-up with its caller.
    auto* stray = new CExtPopupMenuWnd;
    EXPECT_FALSE(popup->ItemInsertSpecPopup(stray, 9, L"Out of range", icon));
    EXPECT_EQ(popup->ItemGetCount(), 3);
    delete stray;
    delete popup;
}
