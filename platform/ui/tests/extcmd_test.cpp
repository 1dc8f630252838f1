// The kit's command manager: profiles that windows join, command entries
// with texts, tips and icons learnt from menus and tool bars, and what tool
// bars and pop-up menus take from them; pop-up rows painted by their owner
// and the receiver's say before a menu shows.
#include <QImage>

#include <vector>

#include "platform/ui/extcmd.h"
#include "platform/ui/profuis.h"
#include "uitest.h"

namespace t = platform::ui::testing;

namespace {

constexpr UINT IDR_EC_MENU = 23500;
constexpr UINT IDR_EC_TOOLBAR = 23510;
constexpr UINT ID_EC_OPEN = 23501;
constexpr UINT ID_EC_SAVE = 23502;
constexpr UINT ID_EC_FIND = 23503;
constexpr UINT ID_EC_ABOUT = 23504;  // no string
constexpr UINT ID_EC_LONE = 23505;   // a string, in no menu

constexpr DWORD kGrey = 0xFFC0C0C0;  // the tool bar's transparent colour
constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kBlue = 0xFF0000FF;

// Two 4 x 2 images: image 0 red with a grey first column, image 1 blue.
const DWORD kToolBarPixels[] = {kGrey, kRed, kRed, kRed, kBlue, kBlue, kBlue, kBlue,  //
                                kGrey, kRed, kRed, kRed, kBlue, kBlue, kBlue, kBlue};

void RegisterExtCmdResources(HINSTANCE module)
{
    platform::ui::RegisterStrings(module, platform::ui::kLangEnglish,
                                  {{ID_EC_OPEN, L"Opens a document\nOpen"},
                                   {ID_EC_SAVE, L"Saves the document\nSave"},
                                   {ID_EC_FIND, L"Finds text"},
                                   {ID_EC_LONE, L"Stands alone\nLone"}});
    using platform::ui::MenuItemTemplate;
    platform::ui::RegisterMenu(
        module, platform::ui::MenuTemplate{IDR_EC_MENU,
                                           {MenuItemTemplate{L"&File",
                                                             0,
                                                             MF_POPUP,
                                                             {MenuItemTemplate{L"&Open\tCtrl+O", ID_EC_OPEN},
                                                              MenuItemTemplate{L"", 0, MF_SEPARATOR},
                                                              MenuItemTemplate{L"&Save", ID_EC_SAVE},
                                                              MenuItemTemplate{L"&More",
                                                                               0,
                                                                               MF_POPUP,
                                                                               {MenuItemTemplate{L"&Find...",
                                                                                                 ID_EC_FIND}}}}},
                                            MenuItemTemplate{L"&About", ID_EC_ABOUT}}});
    platform::ui::RegisterBitmap(module, platform::ui::BitmapResource{IDR_EC_TOOLBAR, 8, 2, kToolBarPixels});
    platform::ui::RegisterToolBar(platform::ui::ToolBarTemplate{IDR_EC_TOOLBAR, 4, 2, {ID_EC_OPEN, 0, ID_EC_SAVE}});
}
const platform::ui::ResourceRegistrar g_extCmdResources("platformui_tests_extcmd", &RegisterExtCmdResources);

// Every test starts without the profiles it uses.
class ExtCmdTest : public UiTest {
protected:
    CWnd host;
    CWnd child;
    void SetUp() override
    {
        UiTest::SetUp();
        for (LPCWSTR name : {L"default", L"ec-one", L"ec-two"})
            g_CmdManager->ProfileDestroy(name);
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Host", WS_POPUP | WS_VISIBLE, CRect(40, 40, 440, 300),
                                  nullptr, 0));
        ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(5, 5, 50, 50), &host,
                                   1));
    }
    // Creates the frame and shows it with its bars laid out.
    static bool ShowFrame(CFrameWnd* frame, const wchar_t* title, const CRect& rect)
    {
        if (!frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW, rect))
            return false;
        frame->ShowWindow(SW_SHOW);
        t::ProcessEvents(20);
        return true;
    }
    void TearDown() override
    {
        host.DestroyWindow();
        for (LPCWSTR name : {L"default", L"ec-one", L"ec-two"})
            g_CmdManager->ProfileDestroy(name);
        UiTest::TearDown();
    }
};

TEST_F(ExtCmdTest, WindowsJoinAndLeaveProfilesAndChildrenFindTheirs)
{
    CExtCmdManager& m = *g_CmdManager;
    EXPECT_EQ(m.ProfileNameFromWnd(child.m_hWnd), nullptr);
    EXPECT_FALSE(m.ProfileWndAdd(L"ec-one", host.m_hWnd)) << "no such profile";

    ASSERT_TRUE(m.ProfileSetup(L"ec-one", host.m_hWnd));
    EXPECT_STREQ(m.ProfileNameFromWnd(child.m_hWnd), L"ec-one") << "a child finds its parent's profile";
    CExtCmdProfile* one = m.ProfileGetPtr(L"ec-one");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(m.CmdAllocPtr(L"ec-one", ID_EC_OPEN), nullptr);

    // Setting an existing profile up again keeps it and its commands.
    ASSERT_TRUE(m.ProfileSetup(L"ec-one", nullptr, new CExtCmdProfile(L"ec-one")));
    EXPECT_EQ(m.ProfileGetPtr(L"ec-one"), one);
    EXPECT_NE(m.CmdGetPtr(L"ec-one", ID_EC_OPEN), nullptr);

    // A window belongs to one profile at a time.
    ASSERT_TRUE(m.ProfileSetup(L"ec-two"));
    ASSERT_TRUE(m.ProfileWndAdd(L"ec-two", host.m_hWnd));
    EXPECT_STREQ(m.ProfileNameFromWnd(host.m_hWnd), L"ec-two");
    EXPECT_TRUE(one->Windows().empty());

    // Null and empty names are the default profile.
    ASSERT_TRUE(m.ProfileSetup(nullptr, child.m_hWnd));
    EXPECT_EQ(m.ProfileGetPtr(L""), m.ProfileGetPtr(L"default"));
    EXPECT_STREQ(m.ProfileNameFromWnd(child.m_hWnd), L"default") << "its own profile comes first";

    struct Case {
        const char* name;
        HWND window;
        bool removeIfLast;
        bool result;
        bool profileRemoved;
        LPCWSTR profile;  // whose survival is checked
        bool profileLeft;
    };
    const Case cases[] = {
        {"not in any profile", reinterpret_cast<HWND>(0x7FFF0001), true, false, false, L"ec-two", true},
        {"leaves, profile stays", child.m_hWnd, false, true, false, L"default", true},
        {"last window takes the profile", host.m_hWnd, true, true, true, L"ec-two", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool removed = true;
        EXPECT_EQ(m.ProfileWndRemove(c.window, c.removeIfLast, &removed), c.result);
        EXPECT_EQ(removed, c.profileRemoved);
        EXPECT_EQ(m.ProfileGetPtr(c.profile) != nullptr, c.profileLeft);
    }
    EXPECT_EQ(m.ProfileNameFromWnd(child.m_hWnd), nullptr);
    EXPECT_EQ(m.CmdGetPtr(L"ec-two", ID_EC_OPEN), nullptr) << "a profile that is gone holds nothing";
}

TEST_F(ExtCmdTest, CommandsTakeTheirTipsFromTheStringTableAndKeepIcons)
{
    CExtCmdManager& m = *g_CmdManager;
    EXPECT_EQ(m.CmdAllocPtr(L"ec-one", ID_EC_OPEN), nullptr) << "no profile";
    ASSERT_TRUE(m.ProfileSetup(L"ec-one"));

    struct Case {
        UINT id;
        const wchar_t* status;
        const wchar_t* tip;
    };
    const Case cases[] = {
        {ID_EC_OPEN, L"Opens a document", L"Open"},
        {ID_EC_FIND, L"Finds text", L""},
        {ID_EC_ABOUT, L"", L""},
    };
    for (const Case& c : cases) {
        CExtCmdItem* item = m.CmdAllocPtr(L"ec-one", c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_nCmdID, c.id);
        EXPECT_EQ(item->m_sTipStatus, CString(c.status)) << c.id;
        EXPECT_EQ(item->m_sTipTool, CString(c.tip)) << c.id;
        EXPECT_TRUE(item->m_sMenuText.IsEmpty());
        EXPECT_EQ(m.CmdAllocPtr(L"ec-one", c.id), item) << "allocating again gives the same entry";
    }
    // Id 0 takes a free id.
    CExtCmdItem* fresh = m.CmdAllocPtr(L"ec-one");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->m_nCmdID, 0x8000u);
    EXPECT_EQ(m.CmdAllocPtr(L"ec-one")->m_nCmdID, 0x8001u);

    // Icons belong to registered commands only, and go with them.
    CExtCmdIcon red;
    ASSERT_TRUE(red.m_bmpNormal.FromColor(RGB(255, 0, 0), CSize(16, 16)));
    EXPECT_FALSE(m.CmdSetIcon(L"ec-one", ID_EC_LONE, red));
    EXPECT_TRUE(m.CmdGetIcon(L"ec-one", ID_EC_OPEN).IsEmpty());
    ASSERT_TRUE(m.CmdSetIcon(L"ec-one", ID_EC_OPEN, red));
    ASSERT_NE(m.CmdGetIconPtr(L"ec-one", ID_EC_OPEN), nullptr);
    EXPECT_EQ(m.CmdGetIcon(L"ec-one", ID_EC_OPEN).GetSize(), CSize(16, 16));
    bool removed = false;
    EXPECT_TRUE(m.CmdRemove(L"ec-one", ID_EC_OPEN, &removed));
    EXPECT_TRUE(removed);
    EXPECT_FALSE(m.CmdRemove(L"ec-one", ID_EC_OPEN, &removed));
    EXPECT_FALSE(removed);
    ASSERT_NE(m.CmdAllocPtr(L"ec-one", ID_EC_OPEN), nullptr);
    EXPECT_EQ(m.CmdGetIconPtr(L"ec-one", ID_EC_OPEN), nullptr) << "a removed command's icon went with it";

    // Basic commands: only those the profile holds.
    const UINT basics[] = {ID_EC_FIND, ID_EC_LONE, 0};
    EXPECT_TRUE(m.SetBasicCommands(L"ec-one", basics));
    EXPECT_TRUE(m.CmdGetPtr(L"ec-one", ID_EC_FIND)->StateIsBasic());
    EXPECT_FALSE(m.CmdGetPtr(L"ec-one", ID_EC_OPEN)->StateIsBasic());
    EXPECT_EQ(m.CmdGetPtr(L"ec-one", ID_EC_LONE), nullptr);
}

TEST_F(ExtCmdTest, MenusTeachTextsAndShortcutsKeepingOrReplacingOldOnes)
{
    struct Case {
        const char* name;
        bool replaceOld;
        bool recursive;
        const wchar_t* openText;  // after the update; "Mine" was there before
        bool findKnown;
    };
    const Case cases[] = {
        {"keeps old texts, into sub-menus", false, true, L"Mine", true},
        {"replaces old texts", true, true, L"&Open", true},
        {"top level only", false, false, L"Mine", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_CmdManager->ProfileDestroy(L"ec-one");
        ASSERT_TRUE(g_CmdManager->ProfileSetup(L"ec-one"));
        CExtCmdItem* open = g_CmdManager->CmdAllocPtr(L"ec-one", ID_EC_OPEN);
        open->m_sMenuText = L"Mine";
        HMENU menu = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(IDR_EC_MENU));
        ASSERT_NE(menu, nullptr);
        // The file menu's items, as a pop-up would be learnt.
        ASSERT_TRUE(g_CmdManager->UpdateFromMenu(L"ec-one", ::GetSubMenu(menu, 0), c.replaceOld, c.recursive));
        ::DestroyMenu(menu);
        EXPECT_EQ(g_CmdManager->CmdGetPtr(L"ec-one", ID_EC_OPEN)->m_sMenuText, CString(c.openText));
        EXPECT_EQ(g_CmdManager->CmdGetPtr(L"ec-one", ID_EC_OPEN)->m_sAccelText,
                  CString(c.replaceOld ? L"Ctrl+O" : L""));
        CExtCmdItem* save = g_CmdManager->CmdGetPtr(L"ec-one", ID_EC_SAVE);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->m_sMenuText, CString(L"&Save"));
        EXPECT_EQ(save->m_sTipTool, CString(L"Save"));
        EXPECT_EQ(g_CmdManager->CmdGetPtr(L"ec-one", ID_EC_FIND) != nullptr, c.findKnown);
    }
    // A whole menu resource, bar items included; unknown resources fail.
    EXPECT_TRUE(g_CmdManager->UpdateFromMenu(L"ec-one", IDR_EC_MENU));
    EXPECT_EQ(g_CmdManager->CmdGetPtr(L"ec-one", ID_EC_ABOUT)->m_sMenuText, CString(L"&About"));
    EXPECT_FALSE(g_CmdManager->UpdateFromMenu(L"ec-one", 23599u));
    EXPECT_FALSE(g_CmdManager->UpdateFromMenu(L"ec-none", IDR_EC_MENU)) << "no such profile";
}

TEST_F(ExtCmdTest, ToolBarsBringTheirCommandsWithIconsCutFromTheBitmap)
{
    ASSERT_TRUE(g_CmdManager->ProfileSetup(L"ec-one"));
    UINT ids[1] = {0};
    int count = 1;  // room for one id only
    ASSERT_TRUE(g_CmdManager->UpdateFromToolBar(L"ec-one", IDR_EC_TOOLBAR, ids, &count, false, true,
                                                RGB(0xC0, 0xC0, 0xC0)));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], ID_EC_OPEN);
    EXPECT_EQ(g_CmdManager->CmdGetPtr(L"ec-one", ID_EC_SAVE)->m_sTipTool, CString(L"Save"));

    struct Probe {
        UINT id;
        int x;
        COLORREF color;
        BYTE alpha;
    };
    // The separator takes no image: Save has the second one.
    const Probe probes[] = {
        {ID_EC_OPEN, 0, RGB(0xC0, 0xC0, 0xC0), 0},  // the transparent colour
        {ID_EC_OPEN, 1, RGB(255, 0, 0), 255},
        {ID_EC_SAVE, 0, RGB(0, 0, 255), 255},
    };
    for (const Probe& p : probes) {
        const CExtCmdIcon* icon = g_CmdManager->CmdGetIconPtr(L"ec-one", p.id);
        ASSERT_NE(icon, nullptr) << p.id;
        EXPECT_EQ(icon->GetSize(), CSize(4, 2));
        BYTE alpha = 0;
        COLORREF color = icon->m_bmpNormal.GetPixel(p.x, 1, &alpha);
        EXPECT_EQ(alpha, p.alpha) << p.id << " " << p.x;
        if (p.alpha) {
            EXPECT_EQ(color, p.color) << p.id << " " << p.x;
        }
    }

    // An icon set by hand stays unless the tool bar replaces old ones.
    CExtCmdIcon green;
    ASSERT_TRUE(green.m_bmpNormal.FromColor(RGB(0, 255, 0), CSize(8, 8)));
    ASSERT_TRUE(g_CmdManager->CmdSetIcon(L"ec-one", ID_EC_SAVE, green));
    ASSERT_TRUE(g_CmdManager->UpdateFromToolBar(L"ec-one", IDR_EC_TOOLBAR));
    EXPECT_EQ(g_CmdManager->CmdGetIcon(L"ec-one", ID_EC_SAVE).GetSize(), CSize(8, 8));
    ASSERT_TRUE(g_CmdManager->UpdateFromToolBar(L"ec-one", IDR_EC_TOOLBAR, nullptr, nullptr, true));
    EXPECT_EQ(g_CmdManager->CmdGetIcon(L"ec-one", ID_EC_SAVE).GetSize(), CSize(4, 2));
    EXPECT_FALSE(g_CmdManager->UpdateFromToolBar(L"ec-one", 23599u));
}

// --- what bars and menus take from the profile
constexpr UINT ID_EC_BIG = 23520;

// Shows its icon above its text.
class StackedButton : public CExtBarButton {
public:
    using CExtBarButton::CExtBarButton;
    INT OnQueryAlignmentText() const override { return __ALIGN_HORIZ_CENTER | __ALIGN_VERT_BOTTOM; }
    INT OnQueryAlignmentIcon() const override { return __ALIGN_HORIZ_CENTER | __ALIGN_VERT_CENTER; }
};

class StackingToolBar : public CExtToolControlBar {
public:
    CExtBarButton* OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle) override
    {
        if (nCmdID == ID_EC_BIG)
            return new StackedButton(this, nCmdID, nStyle);
        return CExtToolControlBar::OnCreateBarCommandBtn(nCmdID, nStyle);
    }
};

class CmdFrame : public CFrameWnd {
public:
    StackingToolBar m_tools;
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // The profile is there before the bar, as a frame sets it up.
        g_CmdManager->ProfileSetup(L"ec-one", m_hWnd);
        g_CmdManager->UpdateFromToolBar(L"ec-one", IDR_EC_TOOLBAR);
        CExtCmdItem* open = g_CmdManager->CmdGetPtr(L"ec-one", ID_EC_OPEN);
        open->m_sToolbarText = L"Open it";
        CExtCmdItem* big = g_CmdManager->CmdAllocPtr(L"ec-one", ID_EC_BIG);
        big->m_sToolbarText = L"Big";
        big->m_sTipTool = L"A big one";
        CExtCmdIcon red;
        red.m_bmpNormal.FromColor(RGB(255, 0, 0), CSize(16, 16));
        g_CmdManager->CmdSetIcon(L"ec-one", ID_EC_BIG, red);
        static const UINT buttons[] = {ID_EC_OPEN, ID_EC_SAVE, ID_EC_LONE, ID_EC_BIG};
        if (!m_tools.Create(L"Tools", this, 0xE800) || !m_tools.SetButtons(buttons, 4))
            return -1;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CmdFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(ExtCmdTest, ToolBarButtonsShowTheirProfilesTextsTipsAndIcons)
{
    auto* frame = new CmdFrame;
    ASSERT_TRUE(ShowFrame(frame, L"Commands", CRect(40, 40, 640, 400)));
    HWND hwnd = frame->m_hWnd;
    CExtToolControlBar& bar = frame->m_tools;

    struct Case {
        UINT id;
        const wchar_t* text;
        const wchar_t* tip;
        bool icon;
    };
    const Case cases[] = {
        {ID_EC_OPEN, L"Open it", L"Open", true},
        {ID_EC_SAVE, L"", L"Save", true},     // a profile's command with no tool-bar text shows none
        {ID_EC_LONE, L"Lone", L"Lone", false},  // not in the profile: the string's tip part
        {ID_EC_BIG, L"Big", L"A big one", true},
    };
    for (const Case& c : cases) {
        int index = bar.CommandToIndex(c.id);
        ASSERT_GE(index, 0);
        CExtBarButton* button = bar.GetButton(index);
        EXPECT_EQ(button->GetText(), CString(c.text)) << c.id;
        EXPECT_EQ(button->GetIconPtr() != nullptr, c.icon) << c.id;
        CRect r;
        bar.GetButtonRect(index, &r);
        EXPECT_EQ(t::ToolTipAt(bar.m_hWnd, POINT{r.left + r.Width() / 2, r.top + r.Height() / 2}), c.tip) << c.id;
    }

    // The stacked button: its icon sits centred in the upper part, the text below.
    CRect big;
    bar.GetButtonRect(bar.CommandToIndex(ID_EC_BIG), &big);
    EXPECT_GE(big.Height(), 16 + 10) << "room for the icon above the text";
    QImage image = t::Grab(bar.m_hWnd);
    int middle = big.left + big.Width() / 2;
    EXPECT_EQ(image.pixelColor(middle, big.top + 3 + 8).rgb(), qRgb(255, 0, 0));
    EXPECT_NE(image.pixelColor(big.left + 3 + 1, big.top + big.Height() / 2).rgb(), qRgb(255, 0, 0))
        << "nothing of the icon at the left";
    ::DestroyWindow(hwnd);
}

// --- pop-up menus
class EcReceiver : public CWnd {
public:
    std::vector<UINT> commands;
    int prepared = 0;
    bool cancel = false;
    bool addItem = false;
    CExtPopupMenuWnd* preparedPopup = nullptr;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    LRESULT OnPrepare(WPARAM wParam, LPARAM lParam)
    {
        ++prepared;
        auto* data = reinterpret_cast<CExtPopupMenuWnd::MsgPrepareMenuData_t*>(wParam);
        preparedPopup = reinterpret_cast<CExtPopupMenuWnd*>(lParam);
        EXPECT_EQ(data->m_pPopup, preparedPopup);
        data->m_bMenuCanceled = cancel;
        if (addItem) {
            data->m_pPopup->ItemInsert(ID_EC_LONE, 0);
            data->m_bMenuChanged = true;
        }
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EcReceiver, CWnd)
    ON_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgPrepareMenu, &EcReceiver::OnPrepare)
END_MESSAGE_MAP()

class ExtCmdMenuTest : public ExtCmdTest {
protected:
    EcReceiver receiver;
    void SetUp() override
    {
        ExtCmdTest::SetUp();
        ASSERT_TRUE(receiver.CreateEx(0, AfxRegisterWndClass(0), L"Receiver", WS_POPUP | WS_VISIBLE,
                                      CRect(50, 50, 350, 250), nullptr, 0));
        ASSERT_TRUE(g_CmdManager->ProfileSetup(L"ec-two", receiver.m_hWnd));
        ASSERT_TRUE(g_CmdManager->UpdateFromMenu(L"ec-two", IDR_EC_MENU));
        ASSERT_TRUE(g_CmdManager->UpdateFromToolBar(L"ec-two", IDR_EC_TOOLBAR));
        g_CmdManager->CmdAllocPtr(L"ec-two", ID_EC_LONE)->m_sMenuText = L"&Lone";
    }
    void TearDown() override
    {
        receiver.DestroyWindow();
        t::SetPopupMenuShownHandler(nullptr);
        ExtCmdTest::TearDown();
    }
};

TEST_F(ExtCmdMenuTest, PopUpItemsTakeIconsAndTextsFromTheReceiversProfile)
{
    HMENU bar = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(IDR_EC_MENU));
    for (bool noRef : {false, true}) {
        auto* popup = new CExtPopupMenuWnd;
        ASSERT_TRUE(popup->UpdateFromMenu(receiver.m_hWnd, CMenu::FromHandle(bar), false, true, noRef));
        ASSERT_EQ(popup->ItemGetCmdID(0), ID_EC_OPEN);
        EXPECT_EQ(popup->ItemGetInfo(0).GetText(), CString(L"&Open"));
        EXPECT_EQ(popup->ItemGetInfo(0).GetAccelText(), CString(L"Ctrl+O"));
        EXPECT_EQ(popup->ItemGetInfo(0).GetIcon().IsEmpty(), noRef) << noRef;
        EXPECT_TRUE(popup->ItemGetInfo(3).GetPopup()->ItemGetInfo(0).GetIcon().IsEmpty()) << "Find has no icon";
        delete popup;
    }
    ::DestroyMenu(bar);

    // An item inserted without a text takes the command's menu text.
    auto* popup = new CExtPopupMenuWnd;
    ASSERT_TRUE(popup->CreatePopupMenu(receiver.m_hWnd));
    EXPECT_EQ(popup->PmBridge_GetPM(), g_PaintManager.GetPM());
    ASSERT_TRUE(popup->ItemInsert(ID_EC_OPEN));
    ASSERT_TRUE(popup->ItemInsert(ID_EC_SAVE, -1, L"Keep"));
    ASSERT_TRUE(popup->ItemInsert(ID_EC_BIG));  // unknown to the profile
    EXPECT_EQ(popup->ItemGetInfo(0).GetText(), CString(L"&Open"));
    EXPECT_EQ(popup->ItemGetInfo(0).GetAccelText(), CString(L"Ctrl+O"));
    EXPECT_EQ(popup->ItemGetInfo(1).GetText(), CString(L"Keep"));
    EXPECT_FALSE(popup->ItemGetInfo(1).GetIcon().IsEmpty());
    EXPECT_TRUE(popup->ItemGetInfo(2).GetText().IsEmpty());

    // The shortcut travels with the text, so the chosen item is still found.
    t::ChooseInNextPopupMenu(ID_EC_OPEN);
    UINT result = 0;
    EXPECT_TRUE(popup->TrackPopupMenu(0xF80, 80, 80, nullptr, nullptr, nullptr, &result));
    EXPECT_EQ(result, ID_EC_OPEN);
}

TEST_F(ExtCmdMenuTest, TheReceiverPreparesChangesOrCancelsTheMenu)
{
    struct Case {
        const char* name;
        bool cancel;
        bool addItem;
        UINT choose;  // scripted only when the menu shows
        BOOL tracked;
        std::vector<UINT> commands;
    };
    const Case cases[] = {
        {"shown as built", false, false, ID_EC_SAVE, TRUE, {ID_EC_SAVE}},
        {"an item added on the way", false, true, ID_EC_LONE, TRUE, {ID_EC_LONE}},
        {"cancelled", true, false, 0, FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receiver.commands.clear();
        receiver.prepared = 0;
        receiver.cancel = c.cancel;
        receiver.addItem = c.addItem;
        auto* popup = new CExtPopupMenuWnd;
        ASSERT_TRUE(popup->CreatePopupMenu(receiver.m_hWnd));
        popup->ItemInsert(ID_EC_OPEN);
        popup->ItemInsert(ID_EC_SAVE);
        if (c.tracked)
            t::ChooseInNextPopupMenu(c.choose);
        EXPECT_EQ(popup->TrackPopupMenu(0, 80, 80), c.tracked);
        t::ProcessEvents();
        EXPECT_EQ(receiver.prepared, 1);
        EXPECT_EQ(receiver.commands, c.commands);
        if (!c.tracked) {
            EXPECT_EQ(receiver.preparedPopup, popup) << "a menu that did not show is still the caller's";
            delete popup;
        }
    }
}

}  // namespace

// Paints the rows of command ECM_OWN itself in one colour and records the
// draw records it is sent.
constexpr UINT ECM_OWN = 23530;

class CEcOwnerPaintedMenu : public CExtPopupMenuWnd {
    DECLARE_DYNCREATE(CEcOwnerPaintedMenu)
public:
    struct Seen {
        UINT command;
        bool ownWindow;
        bool selected;
        int height;
        int indent;
    };
    static inline std::vector<Seen> seen;

    void _GetItemRect(int nIndex, RECT& rcItem, bool bIncludeIndent = true) const override
    {
        CExtPopupMenuWnd::_GetItemRect(nIndex, rcItem, bIncludeIndent);
        if (nIndex >= 0 && nIndex < ItemGetCount() && ItemGetCmdID(nIndex) == ECM_OWN + 1)
            rcItem.left += 30;  // an indented row
    }
    LRESULT OnPopupDrawItem(WPARAM, LPARAM lParam)
    {
        auto* data = reinterpret_cast<DRAWITEMDATA*>(lParam);
        if (!data || !data->m_pItemData)
            return FALSE;
        seen.push_back(Seen{data->m_pItemData->GetCmdID(), data->m_pPopup == this, data->m_pItemData->IsSelected(),
                            data->m_pRectItem->bottom - data->m_pRectItem->top,
                            data->m_pRectItemWithIndents->left - data->m_pRectItem->left});
        if (data->m_pItemData->GetCmdID() != ECM_OWN)
            return FALSE;
        data->m_pDC->FillSolidRect(data->m_pRectItem, RGB(0, 128, 0));
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CEcOwnerPaintedMenu, CExtPopupMenuWnd)
BEGIN_MESSAGE_MAP(CEcOwnerPaintedMenu, CExtPopupMenuWnd)
    ON_REGISTERED_MESSAGE(CExtPopupBaseWnd::g_nMsgPopupDrawItem, &CEcOwnerPaintedMenu::OnPopupDrawItem)
END_MESSAGE_MAP()

namespace {

TEST_F(ExtCmdMenuTest, AMenuPaintsChosenRowsItselfAndTheKitPaintsTheRest)
{
    CEcOwnerPaintedMenu::seen.clear();
    auto* popup = static_cast<CEcOwnerPaintedMenu*>(CExtPopupMenuWnd::InstantiatePopupMenu(
        receiver.m_hWnd, RUNTIME_CLASS(CEcOwnerPaintedMenu), nullptr, 0));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->CreatePopupMenu(receiver.m_hWnd));
    popup->ItemInsert(ID_EC_BIG, -1, L"Plain");  // row 0: no icon
    popup->ItemInsert(ID_EC_OPEN);                // row 1: red icon from the tool bar, scaled 4 x 2
    popup->ItemInsert(ID_SEPARATOR);              // row 2
    popup->ItemInsert(ECM_OWN, -1, L"Own");       // row 3: painted by the menu
    popup->ItemInsert(ECM_OWN + 1, -1, L"Indented");
    CExtCmdIcon blue;
    ASSERT_TRUE(blue.m_bmpNormal.FromColor(RGB(0, 0, 255), CSize(16, 16)));
    popup->ItemGetInfo(0).SetPopupIcon(blue);
    popup->ItemGetInfo(1).Check(true);
    popup->ItemGetInfo(1).GetIcon().Empty();  // a checked row without an icon shows the mark

    QImage shown;
    t::SetPopupMenuShownHandler([&shown](const QImage& menu) { shown = menu; });
    t::ChooseInNextPopupMenu(0);
    UINT result = 1;
    EXPECT_TRUE(popup->TrackPopupMenu(0xF80, 80, 80, nullptr, nullptr, nullptr, &result));
    EXPECT_EQ(result, 0u);
    ASSERT_FALSE(shown.isNull());

    // Every command row was offered to the menu, none selected, none a separator.
    std::vector<UINT> offered;
    for (const auto& s : CEcOwnerPaintedMenu::seen) {
        offered.push_back(s.command);
        EXPECT_TRUE(s.ownWindow);
        EXPECT_FALSE(s.selected);
        EXPECT_EQ(s.height, CExtPopupMenuWnd::kItemHeight);
        EXPECT_EQ(s.indent, s.command == ECM_OWN + 1 ? 30 : 0);
    }
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(std::vector<UINT>(offered.begin(), offered.begin() + 4),
              (std::vector<UINT>{ID_EC_BIG, ID_EC_OPEN, ECM_OWN, ECM_OWN + 1}));

    // Rows lie one under the other from the top: 22, 22, 8, 22, 22.
    const int kRow = CExtPopupMenuWnd::kItemHeight;
    const int ownTop = 2 * kRow + CExtPopupMenuWnd::kSeparatorHeight;
    EXPECT_EQ(shown.pixelColor(100, ownTop + kRow / 2).rgb(), qRgb(0, 128, 0)) << "the menu's own painting";
    EXPECT_EQ(shown.pixelColor(12, kRow / 2).rgb(), qRgb(0, 0, 255)) << "the icon in the icon column";
    EXPECT_NE(shown.pixelColor(100, kRow / 2).rgb(), qRgb(0, 128, 0));
    auto rgb = [](COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); };
    EXPECT_EQ(shown.pixelColor(2, kRow + 1).rgb(), rgb(::GetSysColor(COLOR_MENU))) << "the kit fills the rows it paints";
    EXPECT_EQ(shown.pixelColor(12 - 3, kRow + kRow / 2).rgb(), rgb(::GetSysColor(COLOR_MENUTEXT)))
        << "a checked row without an icon shows the tick";
}

}  // namespace

// --- the dock site's menu of bars
namespace {

constexpr UINT ID_EC_BAR_TREE = 0xE820;
constexpr UINT ID_EC_BAR_LOG = 0xE821;  // the frame handles this one's id itself

class DockFrame : public CFrameWnd {
public:
    CExtControlBar m_tree;
    CExtControlBar m_log;
    CExtToolControlBar m_tools;  // no caption: not listed
    int logCommands = 0;
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1 || !m_tree.Create(L"Tree", this, ID_EC_BAR_TREE) ||
            !m_log.Create(L"Log", this, ID_EC_BAR_LOG) || !m_tools.Create(nullptr, this, 0xE800))
            return -1;
        return 0;
    }
    void OnLog() { ++logCommands; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DockFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_EC_BAR_LOG, &DockFrame::OnLog)
END_MESSAGE_MAP()

TEST_F(ExtCmdTest, TheDockSiteMenuListsCaptionedBarsAndShowsOrHidesThem)
{
    auto* frame = new DockFrame;
    ASSERT_TRUE(ShowFrame(frame, L"Dock", CRect(40, 40, 640, 400)));
    HWND hwnd = frame->m_hWnd;
    frame->ShowControlBar(&frame->m_log, FALSE, FALSE);

    auto* probe = new CExtPopupMenuWnd;
    EXPECT_FALSE(CExtDockBar::_ConstructDockSiteControlBarPopupMenu(nullptr, probe, 14, nullptr));
    ASSERT_TRUE(probe->CreatePopupMenu(hwnd));
    ASSERT_TRUE(CExtDockBar::_ConstructDockSiteControlBarPopupMenu(frame, probe, 14, &frame->m_tools, WM_NCLBUTTONDOWN));
    ASSERT_EQ(probe->ItemGetCount(), 2);
    EXPECT_EQ(probe->ItemGetCmdID(0), ID_EC_BAR_TREE);
    EXPECT_EQ(probe->ItemGetInfo(0).GetText(), CString(L"Tree"));
    EXPECT_TRUE(probe->ItemGetInfo(0).GetCheck());
    EXPECT_EQ(probe->ItemGetInfo(1).GetText(), CString(L"Log"));
    EXPECT_FALSE(probe->ItemGetInfo(1).GetCheck());
    delete probe;

    struct Case {
        const char* name;
        UINT choose;
        UINT flags;
        bool treeVisible;
        int logCommands;
    };
    const Case cases[] = {
        {"hides a shown bar", ID_EC_BAR_TREE, 0, false, 0},
        {"shows it again, also for a caller that waits", ID_EC_BAR_TREE, 0xF80, true, 0},
        {"the frame's own handler runs instead", ID_EC_BAR_LOG, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* popup = new CExtPopupMenuWnd;
        ASSERT_TRUE(popup->CreatePopupMenu(hwnd));
        // Inside a sub-menu, as a menu bar's drop-down holds it.
        auto* panels = new CExtPopupMenuWnd;
        ASSERT_TRUE(panels->CreatePopupMenu(hwnd));
        ASSERT_TRUE(CExtDockBar::_ConstructDockSiteControlBarPopupMenu(frame, panels, 14, nullptr, WM_NCLBUTTONDOWN));
        ASSERT_TRUE(popup->ItemInsertSpecPopup(panels, -1, L"&Panels"));
        t::ChooseInNextPopupMenu(c.choose);
        UINT result = 1;
        EXPECT_TRUE(popup->TrackPopupMenu(c.flags, 100, 100, nullptr, nullptr, nullptr, &result));
        t::ProcessEvents();
        EXPECT_EQ(result, 0u) << "carried out, not handed back";
        EXPECT_EQ(frame->m_tree.IsVisible() != FALSE, c.treeVisible);
        EXPECT_FALSE(frame->m_log.IsVisible());
        EXPECT_EQ(frame->logCommands, c.logCommands);
    }

    // The caption's menu button drops the same menu.
    frame->m_tree.RecalcLayout();
    CExtBarNcAreaButton* menuButton = nullptr;
    for (int i = 0; i < frame->m_tree.NcButtons_GetCount(); ++i)
        if (frame->m_tree.NcButtons_GetAt(i)->IsKindOf(RUNTIME_CLASS(CExtBarNcAreaButtonMenu)))
            menuButton = frame->m_tree.NcButtons_GetAt(i);
    ASSERT_NE(menuButton, nullptr);
    t::ChooseInNextPopupMenu(ID_EC_BAR_TREE);
    menuButton->OnNcAreaClicked(menuButton->m_rc.CenterPoint());
    t::ProcessEvents();
    EXPECT_FALSE(frame->m_tree.IsVisible());
    ::DestroyWindow(hwnd);
}

}  // namespace

namespace {

// A frame disables the commands nobody handles when a menu opens; a kit menu
// tracked with TPMX_NO_CMD_UI keeps the states it gave its items.
class PlainFrame : public CFrameWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

TEST_F(ExtCmdTest, UpdateHandlersRuleTheItemsUnlessTheMenuSaysOtherwise)
{
    auto* frame = new PlainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"Plain", WS_OVERLAPPEDWINDOW, CRect(40, 40, 440, 300)));
    HWND hwnd = frame->m_hWnd;
    struct Case {
        const char* name;
        UINT flags;
        UINT choose;
        UINT result;  // handed back
    };
    const Case cases[] = {
        {"no handler: greyed by the frame", TPMX_DO_MESSAGE_LOOP | TPMX_NO_WM_COMMAND, ID_EC_FIND, 0},
        {"without update handlers", 0xF80, ID_EC_FIND, ID_EC_FIND},
        {"a greyed item stays greyed", 0xF80, ID_EC_SAVE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* popup = new CExtPopupMenuWnd;
        ASSERT_TRUE(popup->CreatePopupMenu(hwnd));
        popup->ItemInsert(ID_EC_FIND, -1, L"Find");
        popup->ItemInsert(ID_EC_SAVE, -1, L"Save");
        popup->ItemGetInfo(1).Enable(false);
        t::ChooseInNextPopupMenu(c.choose);
        UINT result = 1;
        EXPECT_TRUE(popup->TrackPopupMenu(c.flags, 100, 100, nullptr, nullptr, nullptr, &result));
        EXPECT_EQ(result, c.result);
    }
    t::ProcessEvents();
    EXPECT_TRUE(frame->commands.empty());
    ::DestroyWindow(hwnd);
}

}  // namespace

namespace {

constexpr UINT ID_EC_ROW = 23540;  // six commands from here

class ChevronToolBar : public CExtToolControlBar {
public:
    bool withChevron = true;
    CExtBarContentExpandButton* OnCreateBarRightBtn() override
    {
        return withChevron ? CExtToolControlBar::OnCreateBarRightBtn() : nullptr;
    }
};

class RowFrame : public CFrameWnd {
public:
    ChevronToolBar m_tools;
    bool withChevron = true;
    std::vector<UINT> commands;
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        g_CmdManager->ProfileSetup(L"ec-one", m_hWnd);
        const wchar_t* names[] = {L"Alpha", L"Bravo", L"Charlie", L"Delta", L"Echo", L"Foxtrot"};
        std::vector<UINT> buttons;
        for (UINT i = 0; i < 6; ++i) {
            g_CmdManager->CmdAllocPtr(L"ec-one", ID_EC_ROW + i)->m_sToolbarText = names[i];
            buttons.push_back(ID_EC_ROW + i);
            if (i == 3)
                buttons.push_back(ID_SEPARATOR);
        }
        g_CmdManager->CmdGetPtr(L"ec-one", ID_EC_ROW + 5)->m_sMenuText = L"&Foxtrot item";
        m_tools.withChevron = withChevron;
        if (!m_tools.Create(L"Tools", this, 0xE800) ||
            !m_tools.SetButtons(buttons.data(), static_cast<int>(buttons.size())))
            return -1;
        return 0;
    }
    void OnRow(UINT id) { commands.push_back(id); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RowFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(ID_EC_ROW, ID_EC_ROW + 5, &RowFrame::OnRow)
END_MESSAGE_MAP()

TEST_F(ExtCmdTest, ButtonsThatDoNotFitMoveBehindTheChevron)
{
    for (bool withChevron : {true, false}) {
        SCOPED_TRACE(withChevron ? "with a chevron" : "without one");
        auto* frame = new RowFrame;
        frame->withChevron = withChevron;
        ASSERT_TRUE(ShowFrame(frame, L"Row", CRect(40, 40, 240, 300)));
        HWND hwnd = frame->m_hWnd;
        ChevronToolBar& bar = frame->m_tools;
        CRect client;
        bar.GetClientRect(&client);
        CRect last;
        bar.GetButtonRect(bar.GetButtonsCount() - 1, &last);
        if (!withChevron) {
            EXPECT_EQ(bar.GetRightButton(), nullptr);
            EXPECT_FALSE(last.IsRectEmpty());
            EXPECT_LE(last.right, client.right) << "the bar keeps room for every button";
            ::DestroyWindow(hwnd);
            continue;
        }
        ASSERT_LT(client.Width(), 200) << "the bar is narrower than its row of buttons";
        CExtBarContentExpandButton* chevron = bar.GetRightButton();
        ASSERT_NE(chevron, nullptr);
        CRect cr = chevron->Rect();
        EXPECT_FALSE(cr.IsRectEmpty());
        EXPECT_LE(cr.right, client.right);
        EXPECT_TRUE(last.IsRectEmpty()) << "the last button went behind the chevron";
        ASSERT_FALSE(chevron->GetHiddenButtons().empty());
        for (int i = 0; i < bar.GetButtonsCount(); ++i) {
            CRect r;
            bar.GetButtonRect(i, &r);
            if (!r.IsRectEmpty()) {
                EXPECT_LE(r.right, cr.left) << i;
            }
        }

        // The chevron's menu holds the hidden buttons; a choice goes to the frame.
        t::ChooseInNextPopupMenu(ID_EC_ROW + 5);
        t::Click(bar.m_hWnd, POINT{cr.left + cr.Width() / 2, cr.top + cr.Height() / 2});
        t::ProcessEvents();
        EXPECT_EQ(frame->commands, std::vector<UINT>{ID_EC_ROW + 5});

        // Room enough: the chevron goes and every button shows.
        frame->MoveWindow(40, 40, 700, 300);
        t::ProcessEvents(20);
        EXPECT_TRUE(chevron->GetHiddenButtons().empty());
        EXPECT_TRUE(chevron->Rect().IsRectEmpty());
        bar.GetButtonRect(bar.GetButtonsCount() - 1, &last);
        EXPECT_FALSE(last.IsRectEmpty());
        ::DestroyWindow(hwnd);
    }
}

}  // namespace

// A menu of groups (commands 1 to 9) that open and close without ending the
// menu, with children (100 and up) indented and a mark painted at the right
// end of each group's row.
class CEcGroupMenu : public CExtPopupMenuWnd {
    DECLARE_DYNCREATE(CEcGroupMenu)
public:
    static inline std::vector<UINT> toggled;

protected:
    void GetVisibleItems(visible_items_t& arrItems) override
    {
        CExtPopupMenuWnd::GetVisibleItems(arrItems);
        for (auto& row : arrItems)
            if (row.m_nHelperCmdID >= 100)
                row.m_rcItem.left += 24;
    }
    void DoPaintMenuItems(CDC& dc) override
    {
        CExtPopupMenuWnd::DoPaintMenuItems(dc);
        visible_items_t rows;
        GetVisibleItems(rows);
        for (const auto& row : rows)
            if (row.m_nHelperCmdID >= 1 && row.m_nHelperCmdID <= 9)
                dc.FillSolidRect(row.m_rcItem.right - 10, row.m_rcItem.top + 6, 8, 8, RGB(255, 0, 255));
    }
    void EndSequence(UINT nCmdID, HWND hWndDeliver) override
    {
        if (nCmdID >= 1 && nCmdID <= 9) {
            toggled.push_back(nCmdID);
            return;  // stays open
        }
        CExtPopupMenuWnd::EndSequence(nCmdID, hWndDeliver);
    }
};
IMPLEMENT_DYNCREATE(CEcGroupMenu, CExtPopupMenuWnd)

namespace {

TEST_F(ExtCmdMenuTest, GroupsStayOpenChildrenAreIndentedAndTheMenuPaintsOverItsRows)
{
    CEcGroupMenu::toggled.clear();
    auto* popup = static_cast<CEcGroupMenu*>(
        CExtPopupMenuWnd::InstantiatePopupMenu(receiver.m_hWnd, RUNTIME_CLASS(CEcGroupMenu), nullptr, 0));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->CreatePopupMenu(receiver.m_hWnd));
    popup->ItemInsert(1, -1, L"Group");
    popup->ItemInsert(100, -1, L"Child");
    popup->ItemInsert(2, -1, L"Other group");
    CExtCmdIcon blue;
    ASSERT_TRUE(blue.m_bmpNormal.FromColor(RGB(0, 0, 255), CSize(16, 16)));
    popup->ItemGetInfo(1).SetPopupIcon(blue);

    std::vector<QImage> shown;
    t::SetPopupMenuShownHandler([&shown](const QImage& menu) { shown.push_back(menu); });
    t::ChooseInNextPopupMenu(1);
    t::ChooseInNextPopupMenu(100);
    UINT result = 0;
    EXPECT_TRUE(popup->TrackPopupMenu(0xF80, 80, 80, nullptr, nullptr, nullptr, &result));
    EXPECT_EQ(result, 100u);
    EXPECT_EQ(CEcGroupMenu::toggled, std::vector<UINT>{1});
    ASSERT_EQ(shown.size(), 2u) << "shown again after the group's choice";

    const int kRow = CExtPopupMenuWnd::kItemHeight;
    const QImage& menu = shown.front();
    const QRgb magenta = qRgb(255, 0, 255), blueRgb = qRgb(0, 0, 255);
    EXPECT_EQ(menu.pixelColor(CExtPopupMenuWnd::kMenuWidth - 6, 10).rgb(), magenta) << "group row marked";
    EXPECT_EQ(menu.pixelColor(CExtPopupMenuWnd::kMenuWidth - 6, 2 * kRow + 10).rgb(), magenta);
    EXPECT_NE(menu.pixelColor(CExtPopupMenuWnd::kMenuWidth - 6, kRow + 10).rgb(), magenta) << "child row not";
    EXPECT_EQ(menu.pixelColor(24 + 12, kRow + kRow / 2).rgb(), blueRgb) << "the child's icon moved right";
    EXPECT_NE(menu.pixelColor(12, kRow + kRow / 2).rgb(), blueRgb);
}

}  // namespace

namespace {

// A frame that relabels the first item of the fourth item's sub-menu of a
// menu-bar drop-down as it opens, and records its commands.
class MenuBarFrame : public CFrameWnd {
public:
    CExtMenuControlBar m_menuBar;
    std::vector<int> preparedCounts;
    std::vector<UINT> commands;
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        g_CmdManager->ProfileSetup(L"ec-one", m_hWnd);
        g_CmdManager->UpdateFromMenu(L"ec-one", IDR_EC_MENU);
        g_CmdManager->UpdateFromToolBar(L"ec-one", IDR_EC_TOOLBAR);
        if (!m_menuBar.Create(L"Menu", this, 0xE810) || !m_menuBar.LoadMenuBar(IDR_EC_MENU))
            return -1;
        return 0;
    }
    LRESULT OnExtMenuPrepare(WPARAM wParam, LPARAM)
    {
        auto* data = reinterpret_cast<CExtPopupMenuWnd::MsgPrepareMenuData_t*>(wParam);
        CExtPopupMenuWnd* popup = data->m_pPopup;
        preparedCounts.push_back(popup->ItemGetCount());
        if (popup->ItemGetCount() <= 3 || !popup->ItemGetInfo(3).IsPopup())
            return 0;
        CExtPopupMenuWnd* more = popup->ItemGetInfo(3).GetPopup();
        CExtCmdItem* find = g_CmdManager->CmdGetPtr(g_CmdManager->ProfileNameFromWnd(m_hWnd), ID_EC_FIND);
        if (!find || more->ItemFindPosForCmdID(ID_EC_FIND) < 0)
            return 0;
        more->ItemGetInfo(more->ItemFindPosForCmdID(ID_EC_FIND)).SetText(find->m_sMenuText + L" - 'x'");
        more->_SyncItems();
        data->m_bMenuChanged = true;
        return 1;
    }
    // Handled, so the frame's update enables it.
    void OnFind() { commands.push_back(ID_EC_FIND); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MenuBarFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgPrepareMenu, &MenuBarFrame::OnExtMenuPrepare)
    ON_COMMAND(ID_EC_FIND, &MenuBarFrame::OnFind)
END_MESSAGE_MAP()

TEST_F(ExtCmdTest, AMenuBarsDropDownIsPreparedByItsFrameAndShowsProfileIcons)
{
    auto* frame = new MenuBarFrame;
    ASSERT_TRUE(ShowFrame(frame, L"MenuBar", CRect(40, 40, 640, 400)));
    HWND hwnd = frame->m_hWnd;
    CExtMenuControlBar& bar = frame->m_menuBar;
    ASSERT_EQ(bar.GetButtonsCount(), 2);

    std::vector<QImage> shown;
    t::SetPopupMenuShownHandler([&shown](const QImage& menu) { shown.push_back(menu); });
    CRect r;
    bar.GetButtonRect(0, &r);
    t::ChooseInNextPopupMenu(ID_EC_FIND);  // inside the relabelled sub-menu
    t::Click(bar.m_hWnd, POINT{r.left + r.Width() / 2, r.top + r.Height() / 2});
    t::ProcessEvents();
    t::SetPopupMenuShownHandler(nullptr);
    EXPECT_EQ(frame->preparedCounts, std::vector<int>{4}) << "the File drop-down, once";
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_EC_FIND});

    // Open carries the tool bar's red icon (4 x 2, centred in the icon column).
    ASSERT_EQ(shown.size(), 1u);
    const int kRow = CExtPopupMenuWnd::kItemHeight;
    EXPECT_EQ(shown[0].pixelColor(12, kRow / 2).rgb(), qRgb(255, 0, 0));
    EXPECT_EQ(shown[0].pixelColor(12, kRow + CExtPopupMenuWnd::kSeparatorHeight + kRow / 2).rgb(), qRgb(0, 0, 255))
        << "and Save the blue one";
    ::DestroyWindow(hwnd);
}

}  // namespace
