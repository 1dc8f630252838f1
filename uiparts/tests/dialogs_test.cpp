// The dialog bases and helpers: data exchange with the kit's date-time and
// duration fields, child layout helpers, the resizable dialog's own state in
// the profile, the top-most option, the anchor layout engine, the size grip
// and the placement bag of the plain resizable dialog.
#include <cstdlib>
#include <ctime>

#include <QDir>
#include <QImage>

#include "baselib/runtime/qortime.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/app.h"
#include "platform/ui/extdatetime.h"
#include "platform/ui/menu.h"
#include "platform/ui/richedit.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/tests/testkeys.h"
#include "uiparts/dialogs/dialoghelpers.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/dialogs/resizabledialog.h"
#include "uiparts/uipartsres.h"

namespace {

using platform::ui::DialogTemplate;
namespace t = platform::ui::testing;

constexpr UINT kFieldsDlg = 31001;
constexpr UINT kModelDlg = 31002;
constexpr UINT kLayoutDlg = 31003;
constexpr int kDate = 101, kSpan = 102, kList = 103, kEdit = 104, kLabel = 105, kGroup = 106, kOnlyHere = 107;

const platform::ui::ResourceRegistrar g_resources("uiparts_tests_dialogs", [](HINSTANCE m) {
    DialogTemplate fields;
    fields.id = kFieldsDlg;
    fields.caption = L"Fields";
    fields.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    fields.cx = 200;
    fields.cy = 100;
    fields.items = {
        {.className = L"ProfUIS-DurationWnd", .id = kDate, .style = WS_TABSTOP, .x = 4, .y = 4, .cx = 120, .cy = 14},
        {.className = L"ProfUIS-DurationWnd", .id = kSpan, .style = WS_TABSTOP, .x = 4, .y = 22, .cx = 120, .cy = 14},
        {.className = L"Edit", .id = kEdit, .style = WS_TABSTOP, .x = 4, .y = 40, .cx = 60, .cy = 14},
        {.className = L"Static", .text = L"only here", .id = kOnlyHere, .x = 70, .y = 40, .cx = 60, .cy = 10},
    };
    platform::ui::RegisterDialog(m, fields);

    DialogTemplate model;
    model.id = kModelDlg;
    model.style = WS_POPUP | DS_SETFONT;
    model.cx = 200;
    model.cy = 100;
    model.items = {
        {.className = L"Edit", .id = kEdit, .x = 100, .y = 70, .cx = 80, .cy = 14, .hidden = false},
        {.className = L"Static", .id = kDate, .x = 10, .y = 10, .cx = 40, .cy = 10, .hidden = true},
        {.className = L"Static", .id = kSpan, .x = 10, .y = 30, .cx = 40, .cy = 10},
    };
    platform::ui::RegisterDialog(m, model);

    DialogTemplate layout;
    layout.id = kLayoutDlg;
    layout.caption = L"Layout";
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    layout.cx = 134;  // 201 pixels
    layout.cy = 80;
    layout.items = {
        {.className = L"ListBox", .id = kList, .style = WS_TABSTOP, .x = 4, .y = 8, .cx = 40, .cy = 40},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 80, .y = 60, .cx = 50, .cy = 14},
        {.className = L"Static", .text = L"Mid", .id = kLabel, .x = 60, .y = 8, .cx = 10, .cy = 8},
        {.className = L"Button", .text = L"Group", .id = kGroup, .style = BS_GROUPBOX, .x = 50, .y = 20, .cx = 30, .cy = 30},
    };
    platform::ui::RegisterDialog(m, layout);
});

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp(AppName()) { SetRegistryKey(L"QorTests"); }
    static LPCWSTR AppName()
    {
        static const CString name = QorTestKey(L"uiparts dialogs");
        return name;
    }
};

class DialogsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        static const CString root = QorTestKey(L"Software\\QorTests\\uiparts");
        platform::ui::SetProfileRoot(root);
    }
    TestApp app;
};

// A dialog whose date-time and duration fields are the kit's controls.
class FieldsDialog : public CDialog {
public:
    FieldsDialog() : CDialog(kFieldsDlg) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, kDate, date);
        DDX_Control(pDX, kSpan, span);
    }
    CExtDateTimeWnd date;
    CExtDurationWnd span;
};

struct Exchange {
    CDataExchange save;
    CDataExchange load;
    explicit Exchange(CWnd* dlg) : save(dlg, TRUE), load(dlg, FALSE) {}
};

std::int64_t LocalTime(int y, int mo, int d, int h, int mi, int s)
{
    std::tm parts{};
    parts.tm_year = y - 1900;
    parts.tm_mon = mo - 1;
    parts.tm_mday = d;
    parts.tm_hour = h;
    parts.tm_min = mi;
    parts.tm_sec = s;
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}

TEST_F(DialogsTest, DateTimeExchangeKeepsOnlyRepresentableLocalTimes)
{
    FieldsDialog dlg;
    ASSERT_TRUE(dlg.Create(kFieldsDlg));
    Exchange dx(&dlg);

    // A blank (invalid) field: not valid, unset.
    dlg.date.SetStatus(CExtDurationWnd::invalid);
    CQorTime time(12345);
    int valid = 7;
    DDX_DateTime(&dx.save, kDate, time, valid);
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(time.GetTime(), 0);

    struct Case {
        COleDateTime shown;
        std::int64_t expected;
    } cases[] = {
        {COleDateTime(1970, 1, 1, 8, 0, 0), 0},  // before the first representable noon
        {COleDateTime(1970, 1, 1, 13, 0, 0), LocalTime(1970, 1, 1, 13, 0, 0)},
        {COleDateTime(2024, 2, 29, 23, 59, 58), LocalTime(2024, 2, 29, 23, 59, 58)},
        {COleDateTime(3500, 6, 1, 10, 0, 0), LocalTime(3000, 6, 1, 10, 0, 0)},  // held to 3000
    };
    for (const Case& c : cases) {
        dlg.date.SetDateTime(c.shown);
        valid = 0;
        DDX_DateTime(&dx.save, kDate, time, valid);
        EXPECT_EQ(valid, 1);
        EXPECT_EQ(time.GetTime(), c.expected) << c.shown.GetYear();
    }

    // Loading shows a valid time, and blanks the field otherwise.
    time = LocalTime(2021, 7, 14, 9, 30, 0);
    DDX_DateTime(&dx.load, kDate, time);
    COleDateTime shown = dlg.date.GetDateTime();
    EXPECT_EQ(shown.GetYear(), 2021);
    EXPECT_EQ(shown.GetHour(), 9);
    EXPECT_EQ(shown.GetMinute(), 30);
    valid = 0;
    DDX_DateTime(&dx.load, kDate, time, valid);
    EXPECT_EQ(dlg.date.GetStatus(), CExtDurationWnd::null);

    // Not a date-time field: nothing happens.
    time = 99;
    valid = 1;
    DDX_DateTime(&dx.save, kEdit, time, valid);
    EXPECT_EQ(time.GetTime(), 99);
    dlg.DestroyWindow();
}

TEST_F(DialogsTest, DurationExchangeRoundsHalfSecondsAwayFromZero)
{
    FieldsDialog dlg;
    ASSERT_TRUE(dlg.Create(kFieldsDlg));
    Exchange dx(&dlg);
    struct Case {
        double seconds;
        std::int64_t stored;
    } cases[] = {{1.5, 2}, {-1.5, -2}, {1.4, 1}, {0.0, 0}, {86400.0 * 3 + 61, 86400 * 3 + 61}};
    for (const Case& c : cases) {
        dlg.span.SetDuration(c.seconds / 86400.0);
        CTimeSpan span;
        DDX_DateTimeSpan(&dx.save, kSpan, span);
        EXPECT_EQ(span.GetTotalSeconds(), c.stored) << c.seconds;
    }
    CTimeSpan span(2, 3, 4, 5);
    DDX_DateTimeSpan(&dx.load, kSpan, span);
    EXPECT_NEAR(static_cast<double>(dlg.span.GetDuration()) * 86400.0, 2 * 86400 + 3 * 3600 + 4 * 60 + 5, 0.01);
    dlg.DestroyWindow();
}

TEST_F(DialogsTest, ComponentsTakeTheModelsPlacesAndVisibility)
{
    CDialog window(kFieldsDlg), model(kModelDlg);
    ASSERT_TRUE(window.Create(kFieldsDlg));
    ASSERT_TRUE(model.Create(kModelDlg));
    QorPositionDlgComponents(&window, &model);
    auto shown = [&](int id) { return (window.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; };

    auto rectIn = [](CWnd& parent, int id) {
        CRect r;
        parent.GetDlgItem(id)->GetWindowRect(&r);
        parent.ScreenToClient(&r);
        return r;
    };
    EXPECT_EQ(rectIn(window, kEdit), rectIn(model, kEdit));
    EXPECT_TRUE(shown(kEdit));
    EXPECT_FALSE(shown(kDate)) << "hidden in the model";
    EXPECT_TRUE(shown(kSpan));
    EXPECT_FALSE(shown(kOnlyHere)) << "no counterpart";

    // Disabling every child through the enumeration callback.
    ::EnumChildWindows(window.GetSafeHwnd(), &EnableChildProc, FALSE);
    EXPECT_FALSE(window.GetDlgItem(kEdit)->IsWindowEnabled());
    ::EnumChildWindows(window.GetSafeHwnd(), &EnableChildProc, TRUE);
    EXPECT_TRUE(window.GetDlgItem(kEdit)->IsWindowEnabled());
    EXPECT_TRUE(EnableChildProc(nullptr, TRUE));
    window.DestroyWindow();
    model.DestroyWindow();
}

TEST_F(DialogsTest, ListRichEditAndVersionShortcuts)
{
    CDialog host(kFieldsDlg);
    ASSERT_TRUE(host.Create(kFieldsDlg));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), &host, 300));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
    for (int i = 0; i < 3; ++i)
        list.InsertItem(i, L"row");
    EXPECT_EQ(ListGetFocusedItem(list), -1);
    list.SetItemState(2, LVIS_FOCUSED, LVIS_FOCUSED);
    EXPECT_EQ(ListGetFocusedItem(list), 2);

    CRichEditCtrl rich;
    ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 100, 200, 150), &host, 301));
    rich.SetWindowText(L"supervisor desk");
    rich.SetSel(0, 0);
    EXPECT_EQ(GetSelectedText(rich), CString());
    rich.SetSel(11, 15);
    EXPECT_EQ(GetSelectedText(rich), CString(L"desk"));

    // The platform reports itself as version 10.0.
    EXPECT_TRUE(IsLaterMajorVersion(10));
    EXPECT_FALSE(IsLaterMajorVersion(11));
    EXPECT_TRUE(IsLaterMinorVersion(0));
    EXPECT_FALSE(IsLaterMinorVersion(2));
    EXPECT_EQ(QOR_PROPBAG_CLIPBOARD_FORMAT, CString(L"QOR_PropertyBagClipboardFormat"));
    host.DestroyWindow();
}

// ------------------------------------------------------ resizable dialog

class StateDialog : public CQorResizableDialog {
public:
    explicit StateDialog(CString section) : CQorResizableDialog(kLayoutDlg, nullptr, true), m_key(section) {}
    BOOL OnInitDialog() override
    {
        CQorResizableDialog::OnInitDialog();
        EnableSaveRestore(m_key);
        return TRUE;
    }
    BOOL LoadWindowInfo() override
    {
        ++loads;
        splitter = static_cast<int>(ReadIntValue(QOR_STATE_SPLITTERPOS, 40));
        return TRUE;
    }
    BOOL SaveWindowInfo() override
    {
        ++saves;
        return WriteIntValue(QOR_STATE_SPLITTERPOS, splitter);
    }
    CString m_key;
    int loads = 0, saves = 0, splitter = 0;
};

TEST_F(DialogsTest, ResizableDialogKeepsItsOwnStateOnlyWithASection)
{
    {
        StateDialog none(L"");
        ASSERT_TRUE(none.Create(kLayoutDlg));
        none.DestroyWindow();
        EXPECT_EQ(none.loads, 0);
        EXPECT_EQ(none.saves, 0) << "an empty section neither loads nor saves";
    }
    {
        StateDialog first(L"StateDialogTest");
        ASSERT_TRUE(first.Create(kLayoutDlg));
        EXPECT_EQ(first.loads, 1);
        EXPECT_EQ(first.splitter, 40) << "the default without a stored value";
        first.splitter = 123;
        first.DestroyWindow();
        EXPECT_EQ(first.saves, 1);
    }
    StateDialog second(L"StateDialogTest");
    ASSERT_TRUE(second.Create(kLayoutDlg));
    EXPECT_EQ(second.splitter, 123);
    EXPECT_EQ(app.GetProfileInt(L"StateDialogTest", L"SplitterPos", 0), 123u);

    // Doubles are kept as "%f" text; text that is no number reads as 0.
    EXPECT_TRUE(second.WriteDoubleValue(QOR_STATE_SPLITTERPERCENT, 0.5));
    EXPECT_EQ(app.GetProfileString(L"StateDialogTest", L"SplitterPercent"), CString(L"0.500000"));
    EXPECT_DOUBLE_EQ(second.ReadDoubleValue(QOR_STATE_SPLITTERPERCENT, 0.25), 0.5);
    EXPECT_DOUBLE_EQ(second.ReadDoubleValue(L"Missing", 0.25), 0.25);
    second.WriteStringValue(L"Garbage", L"abc");
    EXPECT_DOUBLE_EQ(second.ReadDoubleValue(L"Garbage", 0.25), 0.0);
    second.DestroyWindow();
}

class TopMostDialog : public CZunNcwIconDialogBase {
public:
    explicit TopMostDialog(BOOL option) : CZunNcwIconDialogBase(kLayoutDlg, nullptr) { m_bTopMostOption = option; }
    BOOL OnInitDialog() override
    {
        CZunNcwIconDialogBase::OnInitDialog();
        EnableSaveRestore(L"TopMostDialogTest");
        return TRUE;
    }
};

TEST_F(DialogsTest, TopMostIsRememberedOnlyWithTheOption)
{
    app.WriteProfileString(L"TopMostDialogTest", L"TopMost", nullptr);
    {
        TopMostDialog plain(FALSE);
        ASSERT_TRUE(plain.Create(kLayoutDlg));
        plain.SendMessage(WM_COMMAND, ID_QOR_TOPMOST, 0);
        EXPECT_TRUE(plain.GetExStyle() & WS_EX_TOPMOST);
        plain.DestroyWindow();
        EXPECT_EQ(app.GetProfileInt(L"TopMostDialogTest", L"TopMost", 7), 7u) << "nothing written without the option";
    }
    {
        TopMostDialog first(TRUE);
        ASSERT_TRUE(first.Create(kLayoutDlg));
        first.ShowWindow(SW_SHOW);
        EXPECT_FALSE(first.GetExStyle() & WS_EX_TOPMOST);
        first.SendMessage(WM_COMMAND, ID_QOR_TOPMOST, 0);
        EXPECT_TRUE(first.GetExStyle() & WS_EX_TOPMOST);
        first.DestroyWindow();
        EXPECT_EQ(app.GetProfileInt(L"TopMostDialogTest", L"TopMost", 7), 1u);
    }
    TopMostDialog second(TRUE);
    ASSERT_TRUE(second.Create(kLayoutDlg));
    EXPECT_TRUE(t::WaitFor([&] { return (second.GetExStyle() & WS_EX_TOPMOST) != 0; }))
        << "on top again once the posted command runs";
    // The command's update handler checks it.
    struct Probe : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        void SetCheck(int check) override { checked = check; }
        BOOL enabled = FALSE;
        int checked = -1;
    } probe;
    probe.m_nID = ID_QOR_TOPMOST;
    probe.DoUpdate(&second, FALSE);
    EXPECT_TRUE(probe.enabled);
    EXPECT_EQ(probe.checked, 1);
    second.DestroyWindow();
}

TEST_F(DialogsTest, TopMostFromTheSystemMenu)
{
    app.WriteProfileString(L"TopMostDialogTest", L"TopMost", nullptr);
    {
        TopMostDialog plain(FALSE);
        ASSERT_TRUE(plain.Create(kLayoutDlg));
        EXPECT_EQ(::GetMenuState(::GetSystemMenu(plain.m_hWnd, FALSE), ID_QOR_TOPMOST, MF_BYCOMMAND), UINT(-1))
            << "no item without the option";
        plain.DestroyWindow();
    }
    TopMostDialog dialog(TRUE);
    ASSERT_TRUE(dialog.Create(kLayoutDlg));
    dialog.ShowWindow(SW_SHOW);
    dialog.SetForegroundWindow();
    dialog.SetFocus();
    HMENU system = ::GetSystemMenu(dialog.m_hWnd, FALSE);
    ASSERT_NE(::GetMenuState(system, ID_QOR_TOPMOST, MF_BYCOMMAND), UINT(-1));

    // Alt+Space opens the system menu; "Top Most" puts the dialog on top.
    t::ChooseInNextPopupMenu(ID_QOR_TOPMOST);
    t::Key(VK_SPACE, false, false, true);
    EXPECT_TRUE(dialog.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_FALSE(::GetMenuState(system, ID_QOR_TOPMOST, MF_BYCOMMAND) & MF_CHECKED) << "not on top when it opened";

    // Opened again it shows the check mark; choosing it again turns it off.
    t::ChooseInNextPopupMenu(ID_QOR_TOPMOST);
    t::Key(VK_SPACE, false, false, true);
    EXPECT_TRUE(::GetMenuState(system, ID_QOR_TOPMOST, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(dialog.GetExStyle() & WS_EX_TOPMOST);
    dialog.DestroyWindow();
}

// ------------------------------------------------------- anchor layout

class PlainDialog : public CResizableDialog {
public:
    PlainDialog() : CResizableDialog(kLayoutDlg) {}
    BOOL OnInitDialog() override
    {
        CResizableDialog::OnInitDialog();
        if (anchors) {
            AddAnchor(kList, CSize(0, 0), CSize(100, 100));
            AddAnchor(IDOK, CSize(100, 100));
            AddAnchor(kLabel, CSize(50, 0), CSize(50, 0));
            AddAnchor(kGroup, CSize(0, 0));
        }
        if (!path.IsEmpty())
            EnableSaveRestore(path, rectOnly);
        return TRUE;
    }
    using CResizableLayout::LikesClipping;
    using CResizableLayout::NeedsRefresh;
    const LayoutInfo& Info(HWND h)
    {
        static LayoutInfo info;
        info = LayoutInfo{};
        info.hWnd = h;
        wchar_t name[64] = {};
        ::GetClassName(h, name, 63);
        info.sWndClass = name;
        return info;
    }
    bool anchors = true;
    CString path;
    BOOL rectOnly = FALSE;
};

CRect ChildRect(CWnd& dlg, int id)
{
    CRect r;
    dlg.GetDlgItem(id)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
}

TEST_F(DialogsTest, TransparentGripShowsTheDialogThroughItsBackground)
{
    PlainDialog dlg;
    ASSERT_TRUE(dlg.Create(kLayoutDlg));
    dlg.ShowWindow(SW_SHOW);
    CWnd& grip = dlg.GetSizeGrip();
    ASSERT_TRUE(grip.GetSafeHwnd());
    EXPECT_FALSE(dlg.SetSizeGripBkMode(12345)) << "neither transparent nor opaque";
    ASSERT_TRUE(dlg.SetSizeGripBkMode(TRANSPARENT));
    t::ProcessEvents(20);
    const CRect g = ChildRect(dlg, static_cast<int>(::GetDlgCtrlID(grip.GetSafeHwnd())));
    const QImage image = t::Grab(dlg.GetSafeHwnd());
    // (The image is the client area.) The grip's upper-left corner holds no
    // dot: the dialog shows there, as it does just left of the grip.
    EXPECT_EQ(image.pixel(g.left + 1, g.top + 1), image.pixel(g.left - 3, g.top + 1));
    dlg.DestroyWindow();
}

TEST_F(DialogsTest, AnchoredChildrenFollowTheirPercentages)
{
    PlainDialog dlg;
    ASSERT_TRUE(dlg.Create(kLayoutDlg));
    dlg.ShowWindow(SW_SHOW);
    CRect client;
    dlg.GetClientRect(&client);
    ASSERT_EQ(client.Width(), 201);
    EXPECT_TRUE(dlg.GetStyle() & WS_THICKFRAME) << "a popup dialog becomes resizable";
    const CRect list0 = ChildRect(dlg, kList), ok0 = ChildRect(dlg, IDOK), mid0 = ChildRect(dlg, kLabel);

    // An unchanged parent moves nobody.
    UINT flags = 0;
    CRect proposed;
    ASSERT_TRUE(dlg.GetAnchorPosition(kList, client, proposed, &flags));
    EXPECT_EQ(flags & (SWP_NOMOVE | SWP_NOSIZE), UINT(SWP_NOMOVE | SWP_NOSIZE));
    CRect untouched(1, 2, 3, 4);
    EXPECT_FALSE(dlg.GetAnchorPosition(kEdit, client, untouched, &flags));
    EXPECT_EQ(untouched, CRect(1, 2, 3, 4));

    // A real drag of the size grip: 200 pixels wider, 30 higher.
    HWND grip = dlg.GetSizeGrip().GetSafeHwnd();
    ASSERT_TRUE(grip && ::IsWindowVisible(grip));
    CRect g;
    ::GetClientRect(grip, &g);
    t::Drag(grip, CPoint(g.Width() - 2, g.Height() - 2), CPoint(g.Width() - 2 + 200, g.Height() - 2 + 30));
    CRect client1;
    dlg.GetClientRect(&client1);
    ASSERT_EQ(client1.Width(), 401);
    ASSERT_EQ(client1.Height(), client.Height() + 30);

    EXPECT_EQ(ChildRect(dlg, kList), CRect(list0.left, list0.top, list0.right + 200, list0.bottom + 30));
    EXPECT_EQ(ChildRect(dlg, IDOK), CRect(ok0.left + 200, ok0.top + 30, ok0.right + 200, ok0.bottom + 30));
    EXPECT_EQ(ChildRect(dlg, kLabel).left, mid0.left + 100) << "half of 200 (integer percentages)";
    EXPECT_EQ(ChildRect(dlg, kLabel).Width(), mid0.Width());
    CRect gripNow;
    ::GetWindowRect(grip, &gripNow);
    dlg.ScreenToClient(&gripNow);
    EXPECT_EQ(gripNow.BottomRight(), client1.BottomRight()) << "the grip follows the corner";
    QDir().mkpath(QStringLiteral(UIPARTS_TEST_OUTPUT_DIR));
    EXPECT_TRUE(t::SavePng(dlg.GetSafeHwnd(), UIPARTS_TEST_OUTPUT_DIR "/resizable-dialog.png"));

    // The minimum is the template's size.
    CRect window;
    dlg.GetWindowRect(&window);
    dlg.SetWindowPos(nullptr, 0, 0, 60, 40, SWP_NOMOVE | SWP_NOZORDER);
    dlg.GetClientRect(&client1);
    EXPECT_EQ(client1.Size(), client.Size());
    dlg.DestroyWindow();
}

TEST_F(DialogsTest, RefreshAndClippingFollowTheChildKinds)
{
    PlainDialog dlg;
    ASSERT_TRUE(dlg.Create(kLayoutDlg));
    const CRect r(0, 0, 40, 10);
    HWND label = dlg.GetDlgItem(kLabel)->GetSafeHwnd();
    EXPECT_TRUE(dlg.NeedsRefresh(dlg.Info(label), r, CRect(0, 0, 50, 10))) << "left text, wider";
    EXPECT_FALSE(dlg.NeedsRefresh(dlg.Info(label), r, CRect(0, 0, 40, 20))) << "left text, only higher";
    EXPECT_FALSE(dlg.NeedsRefresh(dlg.Info(label), r, CRect(5, 5, 45, 15))) << "moved only";
    ::SetWindowLongPtr(label, GWL_STYLE, ::GetWindowLongPtr(label, GWL_STYLE) | 0x200);
    EXPECT_TRUE(dlg.NeedsRefresh(dlg.Info(label), r, CRect(0, 0, 40, 20))) << "centred image, higher";

    EXPECT_FALSE(dlg.LikesClipping(dlg.Info(dlg.GetDlgItem(kGroup)->GetSafeHwnd()))) << "group box";
    EXPECT_TRUE(dlg.LikesClipping(dlg.Info(dlg.GetDlgItem(IDOK)->GetSafeHwnd()))) << "push button";

    // The background region leaves out the push button, keeps the group box.
    dlg.ShowWindow(SW_SHOW);
    CRgn region;
    dlg.GetClippingRegion(&region);
    const CRect ok = ChildRect(dlg, IDOK), group = ChildRect(dlg, kGroup);
    EXPECT_FALSE(region.PtInRegion(ok.CenterPoint()));
    EXPECT_TRUE(region.PtInRegion(group.left + 1, group.top + group.Height() / 2));
    dlg.DestroyWindow();
}

// A child that answers the resize protocol itself.
class SupportingChild : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WMU_RESIZESUPPORT) {
            ++queries;
            if (wParam == RSZSUP_QUERYPROPERTIES) {
                auto* p = reinterpret_cast<RESIZEPROPERTIES*>(lParam);
                p->bAskRefresh = FALSE;
                p->bCachedNeedsRefresh = TRUE;
                p->bAskClipping = FALSE;
                p->bCachedLikesClipping = FALSE;
            }
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int queries = 0;
};

TEST_F(DialogsTest, ChildrenAnsweringTheProtocolDecideForThemselves)
{
    PlainDialog dlg;
    dlg.anchors = false;
    ASSERT_TRUE(dlg.Create(kLayoutDlg));
    SupportingChild child;
    ASSERT_TRUE(child.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &dlg, 400));
    dlg.AddAnchor(child.GetSafeHwnd(), CSize(0, 0), CSize(100, 100));
    EXPECT_EQ(child.queries, 1);
    CRect client, proposed;
    dlg.GetClientRect(&client);
    UINT flags = 0;
    ASSERT_TRUE(dlg.GetAnchorPosition(child.GetSafeHwnd(), client, proposed, &flags));
    EXPECT_TRUE(flags & SWP_NOCOPYBITS) << "the cached answer, not asked again";
    EXPECT_EQ(child.queries, 1);
    CRgn region;
    dlg.GetClippingRegion(&region);
    EXPECT_TRUE(region.PtInRegion(20, 20)) << "does not want to be clipped out";
    EXPECT_TRUE(dlg.RemoveAnchor(child.GetSafeHwnd()));
    EXPECT_FALSE(dlg.RemoveAnchor(child.GetSafeHwnd()));
    child.DestroyWindow();
    dlg.DestroyWindow();
}

// ------------------------------------------------------ placement bag

class PlacementTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        static int n = 0;
        path.Format(L"Software\\QorTests\\uiparts\\%s-%d", static_cast<LPCWSTR>(QorTestKey(L"Placement")), ++n);
        ::RegDeleteTree(HKEY_CURRENT_USER, path);
    }
    void TearDown() override
    {
        ::RegDeleteTree(HKEY_CURRENT_USER, path);
        DialogsTest::TearDown();
    }
    // Stores a placement as a saved dialog would have.
    void Store(CRect rect, DWORD cmdShow)
    {
        struct Saver : CResizableState {
            CWnd* GetResizableWnd() override { return nullptr; }
        } saver;
        saver.SetRegistryPath(path);
        ASSERT_TRUE(saver.InitInfoBag());
        CQorPropertyBag* s = saver.GetStateBag()->FindSubSection(0);
        s->FindProperty(1)->SetPropValue(new CQorValueSimple(static_cast<int>(rect.left)));
        s->FindProperty(2)->SetPropValue(new CQorValueSimple(static_cast<int>(rect.top)));
        s->FindProperty(3)->SetPropValue(new CQorValueSimple(static_cast<int>(rect.right)));
        s->FindProperty(4)->SetPropValue(new CQorValueSimple(static_cast<int>(rect.bottom)));
        s->FindProperty(5)->SetPropValue(new CQorValueSimple(static_cast<unsigned int>(cmdShow)));
        ASSERT_TRUE(RegSaveQorPropertyBag(saver.GetStateBag().get(), path, nullptr, nullptr).IsSuccess());
    }
    CString path;
};

TEST_F(PlacementTest, StoredRectanglesAreCorrectedOntoTheScreen)
{
    Store(CRect(-500, 10, -100, 200), SW_SHOWNORMAL);
    {
        PlainDialog dlg;
        dlg.path = path;
        ASSERT_TRUE(dlg.Create(kLayoutDlg));
        CRect w;
        dlg.GetWindowRect(&w);
        EXPECT_EQ(w, CRect(0, 10, 400, 200));
        dlg.DestroyWindow();
    }
    // Too small: the dialog's minimum (its template size).
    Store(CRect(100, 100, 110, 110), SW_SHOWNORMAL);
    PlainDialog dlg;
    dlg.path = path;
    ASSERT_TRUE(dlg.Create(kLayoutDlg));
    CRect w;
    dlg.GetWindowRect(&w);
    MINMAXINFO mmi{};
    dlg.MinMaxInfo(&mmi);
    EXPECT_EQ(w.TopLeft(), CPoint(100, 100));
    EXPECT_EQ(w.Size(), CSize(mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y));
    dlg.DestroyWindow();
}

TEST_F(PlacementTest, SavedPlacementReopensIncludingMaximised)
{
    {
        PlainDialog dlg;
        dlg.path = path;
        ASSERT_TRUE(dlg.Create(kLayoutDlg));
        dlg.SetWindowPos(nullptr, 40, 50, 400, 300, SWP_NOZORDER);
        dlg.ShowWindow(SW_SHOW);
        dlg.ShowWindow(SW_MAXIMIZE);
        EXPECT_FALSE(dlg.IsSizeGripVisible()) << "maximised: no grip";
        dlg.ShowWindow(SW_RESTORE);
        EXPECT_TRUE(dlg.IsSizeGripVisible());
        // A reason of the dialog's own keeps the grip hidden across restores.
        DWORD own = 2;
        dlg.HideSizeGrip(&own, 2);
        dlg.ShowWindow(SW_MAXIMIZE);
        dlg.ShowWindow(SW_RESTORE);
        EXPECT_FALSE(dlg.IsSizeGripVisible());
        dlg.ShowSizeGrip(&own, 2);
        EXPECT_TRUE(dlg.IsSizeGripVisible());
        dlg.ShowWindow(SW_MAXIMIZE);
        dlg.DestroyWindow();
    }
    auto bag = RegLoadQorPropertyBag(path, nullptr, nullptr);
    ASSERT_TRUE(bag);
    CQorPropertyBag* s = bag->FindSubSection(0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetIntValueDef(1, -1), 40);
    EXPECT_EQ(s->GetIntValueDef(3, -1), 440) << "the normal rectangle, not the maximised one";
    EXPECT_EQ(s->GetDWORDValueDef(5, 0), DWORD(SW_SHOWMAXIMIZED));

    PlainDialog again;
    again.path = path;
    ASSERT_TRUE(again.Create(kLayoutDlg));
    again.ShowWindow(SW_SHOW);
    EXPECT_TRUE(t::WaitFor([&] { return again.IsZoomed() != FALSE; }));
    again.ShowWindow(SW_RESTORE);
    CRect w;
    again.GetWindowRect(&w);
    EXPECT_EQ(w, CRect(40, 50, 440, 350));
    again.DestroyWindow();
}

TEST_F(PlacementTest, RectOnlyKeepsNoShowStateAndNoBagCentres)
{
    CDialog owner(kFieldsDlg);
    ASSERT_TRUE(owner.Create(kFieldsDlg));
    owner.SetWindowPos(nullptr, 100, 100, 600, 400, SWP_NOZORDER);
    owner.ShowWindow(SW_SHOW);
    {
        PlainDialog dlg;
        dlg.m_pParentWnd = &owner;
        dlg.path = path;
        dlg.rectOnly = TRUE;
        ASSERT_TRUE(dlg.Create(kLayoutDlg, &owner));
        CRect w, o;
        dlg.GetWindowRect(&w);
        owner.GetWindowRect(&o);
        EXPECT_NEAR(w.CenterPoint().x, o.CenterPoint().x, 1) << "no saved bag: centred on the owner";
        EXPECT_NEAR(w.CenterPoint().y, o.CenterPoint().y, 1);
        dlg.SetWindowPos(nullptr, 20, 30, 300, 200, SWP_NOZORDER);
        dlg.DestroyWindow();
    }
    auto bag = RegLoadQorPropertyBag(path, nullptr, nullptr);
    ASSERT_TRUE(bag);
    CQorPropertyBag* s = bag->FindSubSection(0);
    EXPECT_EQ(s->GetIntValueDef(2, -1), 30);
    DWORD unused = 0;
    EXPECT_FALSE(s->GetDWORDValue(5, unused)) << "rect-only: CmdShow not written";
    EXPECT_FALSE(s->GetDWORDValue(6, unused));
    owner.DestroyWindow();
}

}  // namespace
