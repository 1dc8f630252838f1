// The kit's window wrappers: the order in which the non-client frame sees a
// window's messages and its minimum-size hook; anchors, saved placement,
// tracking limits and the size gripper of any window; kit controls given to
// a form's children; hook spies seeing input before the windows do.
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/ui/app.h"
#include "platform/ui/docview.h"
#include "platform/ui/profuis.h"
#include "uitest.h"

namespace {

namespace t = platform::ui::testing;
using platform::ui::DialogTemplate;

constexpr UINT kProbe = WM_APP + 40;
constexpr UINT kSmallDialog = 30401;
constexpr UINT kForm = 30402;
constexpr UINT IDC_FORM_BUTTON = 1001;
constexpr UINT IDC_FORM_EDIT = 1002;
constexpr UINT IDC_FORM_LABEL = 1003;
constexpr UINT IDC_FORM_CHECK = 1004;
constexpr UINT IDC_FORM_OWN = 1005;
constexpr UINT IDC_FORM_GROUP = 1006;
constexpr UINT IDC_FORM_ICON = 1007;

void RegisterTemplates(HINSTANCE m)
{
    DialogTemplate small;
    small.id = kSmallDialog;
    small.caption = L"Small";
    small.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    small.cx = 100;
    small.cy = 60;
    small.items = {
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 46, .y = 40, .cx = 50, .cy = 14},
    };
    platform::ui::RegisterDialog(m, small);

    DialogTemplate form;
    form.id = kForm;
    form.style = WS_CHILD | DS_SETFONT;
    form.cx = 187;
    form.cy = 90;
    form.items = {
        {.className = L"Button", .text = L"Go", .id = IDC_FORM_BUTTON, .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 4, .y = 4, .cx = 50, .cy = 14},
        {.className = L"Edit", .id = IDC_FORM_EDIT, .style = ES_AUTOHSCROLL | WS_TABSTOP, .x = 60, .y = 4, .cx = 60, .cy = 14},
        {.className = L"Static", .text = L"Label", .id = IDC_FORM_LABEL, .x = 4, .y = 24, .cx = 40, .cy = 8},
        {.className = L"Button", .text = L"Check", .id = IDC_FORM_CHECK, .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 4, .y = 36, .cx = 50, .cy = 10},
        {.className = L"Button", .text = L"Own", .id = IDC_FORM_OWN, .style = BS_PUSHBUTTON, .x = 60, .y = 36, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Group", .id = IDC_FORM_GROUP, .style = BS_GROUPBOX, .x = 120, .y = 30, .cx = 60, .cy = 40},
        {.className = L"Static", .id = IDC_FORM_ICON, .style = SS_ICON, .x = 4, .y = 60, .cx = 16, .cy = 16},
    };
    platform::ui::RegisterDialog(m, form);
}

const platform::ui::ResourceRegistrar g_resources("platformui_tests_extwrappers", &RegisterTemplates);

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

CRect ClientRectOf(HWND child)
{
    CRect r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

CSize WindowSize(HWND hwnd)
{
    CRect r;
    ::GetWindowRect(hwnd, &r);
    return r.Size();
}

// --- the non-client frame
class ProbeWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kProbe) {
            Log().push_back("window");
            return 5;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PreSubclassWindow() override { Log().push_back("window:presubclass"); }
    void PostNcDestroy() override { Log().push_back("window:postncdestroy"); }
};

class FramedProbe : public CExtNCW<ProbeWnd> {
public:
    bool eatInFilter = false;
    bool eatInPre = false;
    bool supported = true;
    bool deleteOnDestroy = false;

    bool NcFrameImpl_IsSupported() const override { return supported; }
    // The probe message is noted, answered with `answer` and eaten when `eat`.
    static bool Step(const char* step, LRESULT& r, LRESULT answer, bool eat)
    {
        Log().push_back(step);
        r = answer;
        return eat;
    }
    bool NcFrameImpl_FilterWindowProc(LRESULT& r, UINT m, WPARAM w, LPARAM l) override
    {
        return m == kProbe ? Step("filter", r, 1, eatInFilter)
                           : CExtNCW<ProbeWnd>::NcFrameImpl_FilterWindowProc(r, m, w, l);
    }
    bool NcFrameImpl_PreWindowProc(LRESULT& r, UINT m, WPARAM w, LPARAM l) override
    {
        return m == kProbe ? Step("pre", r, 2, eatInPre) : CExtNCW<ProbeWnd>::NcFrameImpl_PreWindowProc(r, m, w, l);
    }
    void NcFrameImpl_PostWindowProc(LRESULT& r, UINT m, WPARAM, LPARAM) override
    {
        if (m != kProbe)
            return;
        Log().push_back("post");
        r += 100;
    }
    void NcFrameImpl_PreSubclassWindow() override { Log().push_back("frame:presubclass"); }
    void NcFrameImpl_PostNcDestroy() override { Log().push_back("frame:postncdestroy"); }
    void PostNcDestroy() override
    {
        CExtNCW<ProbeWnd>::PostNcDestroy();
        if (deleteOnDestroy)
            delete this;
    }
};

class ExtWrappersTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Log().clear();
        platform::ui::SetProfileRoot(L"Software\\QorTests\\ExtWrappers");
    }
};

TEST_F(ExtWrappersTest, TheFrameSeesMessagesAroundTheWindowsOwnProcedure)
{
    struct Case {
        const char* name;
        bool eatInFilter, eatInPre, supported;
        std::vector<std::string> order;
        LRESULT result;
    };
    const Case cases[] = {
        {"filter, before, window, after", false, false, true, {"filter", "pre", "window", "post"}, 105},
        {"the filter consumes it", true, false, true, {"filter"}, 1},
        {"answered before the window", false, true, true, {"filter", "pre"}, 2},
        {"without the themed frame only the window", false, false, false, {"filter", "window"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramedProbe wnd;
        wnd.eatInFilter = c.eatInFilter;
        wnd.eatInPre = c.eatInPre;
        wnd.supported = c.supported;
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"Probe", WS_POPUP, CRect(0, 0, 80, 60), nullptr, 0));
        Log().clear();
        EXPECT_EQ(::SendMessageW(wnd.m_hWnd, kProbe, 0, 0), c.result);
        EXPECT_EQ(Log(), c.order);
        EXPECT_EQ(wnd.NcFrameImpl_OnQueryHWND(), wnd.m_hWnd);
        wnd.DestroyWindow();
    }
}

TEST_F(ExtWrappersTest, SubclassAndDestructionReachBothParts)
{
    HWND raw = ::CreateWindowExW(0, AfxRegisterWndClass(0), L"raw", WS_POPUP, 0, 0, 60, 20, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_TRUE(raw);
    auto* wnd = new FramedProbe;
    wnd->deleteOnDestroy = true;
    ASSERT_TRUE(wnd->SubclassWindow(raw));
    EXPECT_EQ(Log(), (std::vector<std::string>{"window:presubclass", "frame:presubclass"}));

    // The window's own part may delete the object: the frame's part runs first.
    Log().clear();
    ::DestroyWindow(raw);
    EXPECT_EQ(Log(), (std::vector<std::string>{"frame:postncdestroy", "window:postncdestroy"}));
    EXPECT_FALSE(::IsWindow(raw));
}

TEST_F(ExtWrappersTest, TheWindowRectangleIsTheWindowsOwn)
{
    const DWORD style = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
    FramedProbe framed;
    CWnd plain;
    ASSERT_TRUE(framed.CreateEx(0, AfxRegisterWndClass(0), L"F", style, CRect(0, 0, 120, 90), nullptr, 0));
    ASSERT_TRUE(plain.CreateEx(0, AfxRegisterWndClass(0), L"P", style, CRect(0, 0, 120, 90), nullptr, 0));
    CRect a(10, 10, 110, 70), b = a;
    framed.CalcWindowRect(&a);
    plain.CalcWindowRect(&b);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, CRect(10, 10, 110, 70)) << "a caption and a sizing border surround the client area";
    framed.DestroyWindow();
    plain.DestroyWindow();
}

// A dialog whose frame sets its own minimum, as a settings dialog does.
class MinSizeDialog : public CExtNCW<CExtResizableDialog> {
public:
    MinSizeDialog() : CExtNCW<CExtResizableDialog>(kSmallDialog) {}
    CSize frameMinimum{0, 0};
    int ownHandlerCalls = 0;
    bool NcFrameImpl_GetMinMaxInfo(LPMINMAXINFO pMMI) override
    {
        bool handled = CExtNCW<CExtResizableDialog>::NcFrameImpl_GetMinMaxInfo(pMMI);
        if (frameMinimum.cx < 1 || frameMinimum.cy < 1)
            return handled;
        pMMI->ptMinTrackSize = POINT{frameMinimum.cx, frameMinimum.cy};
        return true;
    }
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI)
    {
        ++ownHandlerCalls;
        CExtNCW<CExtResizableDialog>::OnGetMinMaxInfo(lpMMI);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MinSizeDialog, CExtResizableDialog)
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

TEST_F(ExtWrappersTest, TheFramesMinimumWinsAndKeepsTheMessageFromTheDialog)
{
    MinSizeDialog dlg;
    ASSERT_TRUE(dlg.Create(kSmallDialog));
    const CSize templateSize = WindowSize(dlg.m_hWnd);

    // Without a minimum of its own the frame takes nothing: the dialog's
    // template size holds.
    dlg.SetWindowPos(nullptr, 0, 0, 40, 30, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(WindowSize(dlg.m_hWnd), templateSize);
    EXPECT_GT(dlg.ownHandlerCalls, 0);

    dlg.frameMinimum = CSize(templateSize.cx + 90, templateSize.cy + 40);
    dlg.ownHandlerCalls = 0;
    dlg.SetWindowPos(nullptr, 0, 0, 40, 30, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(WindowSize(dlg.m_hWnd), dlg.frameMinimum);
    EXPECT_EQ(dlg.ownHandlerCalls, 0) << "the frame took the structure";
    dlg.DestroyWindow();
}

// --- anchors, placement, limits, gripper
using AnchoredWnd = CExtWA<CWnd>;

TEST_F(ExtWrappersTest, AnchoredChildrenFollowTheClientArea)
{
    struct Case {
        const char* name;
        CSize leftTop, rightBottom;
        CRect moved;  // edges' movement for a growth of (200, 30)
    };
    const Case cases[] = {
        {"grows with both corners", __RDA_LT, __RDA_RB, CRect(0, 0, 200, 30)},
        {"moves with the bottom-right corner, keeps its size", __RDA_RB, __RDA_NONE, CRect(200, 30, 200, 30)},
        {"half the growth, keeps its size", CSize(50, 0), CSize(50, 0), CRect(100, 0, 100, 0)},
        {"wider and lower", CSize(0, 100), CSize(100, 100), CRect(0, 30, 200, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnchoredWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"Anchored", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                                 nullptr, 0));
        CButton child;
        ASSERT_TRUE(child.Create(L"c", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 40, 80, 60), &wnd, 7));
        ASSERT_TRUE(wnd.AddAnchor(7u, c.leftTop, c.rightBottom));
        CRect before = ClientRectOf(child.m_hWnd);
        wnd.SetWindowPos(nullptr, 0, 0, 500, 230, SWP_NOMOVE | SWP_NOZORDER);
        CRect after = ClientRectOf(child.m_hWnd);
        EXPECT_EQ(CRect(after.left - before.left, after.top - before.top, after.right - before.right,
                        after.bottom - before.bottom),
                  c.moved);
        // Back to the first size: the first layout exactly.
        wnd.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(ClientRectOf(child.m_hWnd), before);
        // Without its anchor the child stays where it is.
        EXPECT_TRUE(wnd.RemoveAnchor(child.m_hWnd));
        wnd.SetWindowPos(nullptr, 0, 0, 500, 230, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(ClientRectOf(child.m_hWnd), before);
        EXPECT_FALSE(wnd.AddAnchor(999u, __RDA_LT)) << "no such child";
        wnd.DestroyWindow();
    }
}

using SavedWnd = CExtWS<CWnd>;
constexpr DWORD kSizable = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE;

HWND FindGripper(HWND parent)
{
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        CWnd* obj = CWnd::FromHandlePermanent(c);
        if (obj && obj->IsKindOf(RUNTIME_CLASS(CExtWSGripper)))
            return c;
    }
    return nullptr;
}

TEST_F(ExtWrappersTest, ASizableWindowHasAGripperInItsCorner)
{
    SavedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"Sizable", kSizable, CRect(10, 10, 310, 210), nullptr, 0));
    HWND grip = FindGripper(wnd.m_hWnd);
    ASSERT_TRUE(grip) << "the kit's gripper class, as code walking the children tells it apart";
    auto atCorner = [&] {
        CRect client;
        wnd.GetClientRect(&client);
        CRect g = ClientRectOf(grip);
        return g.right == client.right && g.bottom == client.bottom;
    };
    EXPECT_TRUE(atCorner());
    EXPECT_TRUE(wnd.IsSizeGripVisible());
    wnd.SetWindowPos(nullptr, 0, 0, 420, 260, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(atCorner());
    wnd.ShowSizeGrip(FALSE);
    EXPECT_FALSE(wnd.IsSizeGripVisible());
    wnd.DestroyWindow();

    SavedWnd child;
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Host", kSizable, CRect(0, 0, 200, 200), nullptr, 0));
    ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), L"Child", WS_CHILD | WS_VISIBLE | WS_THICKFRAME,
                               CRect(0, 0, 100, 100), &host, 5));
    EXPECT_EQ(FindGripper(child.m_hWnd), nullptr) << "child windows have none";
    host.DestroyWindow();
}

TEST_F(ExtWrappersTest, TrackingLimitsHoldWhileResizing)
{
    SavedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"Limits", kSizable, CRect(0, 0, 300, 200), nullptr, 0));
    wnd.SetMinTrackSize(CSize(250, 150));
    wnd.SetMaxTrackSize(CSize(400, 300));
    wnd.SetWindowPos(nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(WindowSize(wnd.m_hWnd), CSize(250, 150));
    wnd.SetWindowPos(nullptr, 0, 0, 900, 900, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(WindowSize(wnd.m_hWnd), CSize(400, 300));
    wnd.ResetMinTrackSize();
    wnd.SetWindowPos(nullptr, 0, 0, 170, 120, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(WindowSize(wnd.m_hWnd), CSize(170, 120));
    wnd.DestroyWindow();
}

TEST_F(ExtWrappersTest, PlacementIsSavedOnDestructionAndRestored)
{
    CRect saved;
    {
        SavedWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"Saved", kSizable, CRect(0, 0, 300, 200), nullptr, 0));
        wnd.EnableSaveRestore(L"Tests\\Saved", L"Position");
        wnd.SetWindowPos(nullptr, 40, 50, 420, 260, SWP_NOZORDER);
        wnd.GetWindowRect(&saved);
        wnd.DestroyWindow();
    }
    SavedWnd again;
    ASSERT_TRUE(again.CreateEx(0, AfxRegisterWndClass(0), L"Saved", kSizable, CRect(0, 0, 300, 200), nullptr, 0));
    again.EnableSaveRestore(L"Tests\\Saved", L"Position");
    CRect restored;
    again.GetWindowRect(&restored);
    EXPECT_EQ(restored, saved);
    again.DestroyWindow();
}

TEST_F(ExtWrappersTest, ADamagedSavedPlacementIsIgnored)
{
    const wchar_t* values[] = {L"garbage", L"10,10,5,5", L"", L"1,2,3"};
    for (const wchar_t* value : values) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(value)));
        HKEY key = nullptr;
        CString path = platform::ui::ProfileRoot() + L"\\Tests\\Damaged";
        ASSERT_EQ(::RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueEx(key, L"Position", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                        static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);

        SavedWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"Damaged", kSizable, CRect(5, 6, 305, 206), nullptr, 0));
        CRect before;
        wnd.GetWindowRect(&before);
        EXPECT_FALSE(wnd.LoadWindowRect()) << "not enabled yet";
        wnd.EnableSaveRestore(L"Tests\\Damaged", L"Position");
        CRect after;
        wnd.GetWindowRect(&after);
        EXPECT_EQ(after, before);
        wnd.DestroyWindow();
    }
}

// --- the workforce view's shape: a form with every layer
class KitForm : public CExtWS<CExtWA<CExtAFV<CFormView>>, 301> {
public:
    KitForm() : CExtWS<CExtWA<CExtAFV<CFormView>>, 301>(kForm) {}
    int clicks = 0;
    void OnGo() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(KitForm, CFormView)
    ON_BN_CLICKED(IDC_FORM_BUTTON, &KitForm::OnGo)
END_MESSAGE_MAP()

class OwnButton : public CButton {};

TEST_F(ExtWrappersTest, AFormsChildrenGetTheKitControlsAndStillWork)
{
    static_assert(KitForm::kReservedTimerID == 301);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr,
                              0));
    // Views delete themselves with their windows.
    auto* view = new KitForm;
    KitForm& form = *view;
    if (!form.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 200), &host, 0xE900)) {
        delete view;
        FAIL() << "the form was not created";
    }
    OwnButton own;
    ASSERT_TRUE(own.SubclassDlgItem(IDC_FORM_OWN, &form));

    form.SubclassChildControls();

    struct Case {
        UINT id;
        CRuntimeClass* expected;
    };
    const Case cases[] = {
        {IDC_FORM_BUTTON, RUNTIME_CLASS(CExtButton)}, {IDC_FORM_EDIT, RUNTIME_CLASS(CExtEdit)},
        {IDC_FORM_LABEL, RUNTIME_CLASS(CExtLabel)},   {IDC_FORM_CHECK, RUNTIME_CLASS(CExtCheckBox)},
        {IDC_FORM_GROUP, RUNTIME_CLASS(CExtGroupBox)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CWnd* obj = CWnd::FromHandlePermanent(::GetDlgItem(form.m_hWnd, static_cast<int>(c.id)));
        ASSERT_NE(obj, nullptr);
        EXPECT_TRUE(obj->IsKindOf(c.expected)) << obj->GetRuntimeClass()->m_lpszClassName;
    }
    EXPECT_EQ(CWnd::FromHandlePermanent(own.m_hWnd), &own) << "a caller's own object stays";
    CWnd* icon = CWnd::FromHandlePermanent(::GetDlgItem(form.m_hWnd, IDC_FORM_ICON));
    EXPECT_FALSE(icon && icon->IsKindOf(RUNTIME_CLASS(CExtLabel))) << "pictures are not labels";
    EXPECT_EQ(platform::ui::SubclassKitControls(form.m_hWnd), 0) << "a second pass changes nothing";

    // The kit button still reports a real click to the form.
    CWnd* go = form.GetDlgItem(IDC_FORM_BUTTON);
    t::Click(go->m_hWnd);
    EXPECT_EQ(form.clicks, 1);

    // A tool window filling the view follows it (anchored to all four sides).
    HWND edit = ::GetDlgItem(form.m_hWnd, IDC_FORM_EDIT);
    ASSERT_TRUE(form.AddAnchor(edit, CRect(0, 0, 100, 100)));
    CRect before = ClientRectOf(edit);
    form.SetWindowPos(nullptr, 0, 0, 380 + 20, 200 + 10, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(ClientRectOf(edit), CRect(before.left, before.top, before.right + 20, before.bottom + 10));
    host.DestroyWindow();
}

// --- hook spies
class Spy : public CExtHookSpy {
public:
    std::vector<std::pair<HWND, UINT>> seen;
    UINT eat = 0;
    bool HookSpyPreTranslateMessage(MSG* pMSG) override
    {
        seen.emplace_back(pMSG->hwnd, pMSG->message);
        return pMSG->message == eat;
    }
    bool Saw(HWND h, UINT m) const
    {
        return std::find(seen.begin(), seen.end(), std::make_pair(h, m)) != seen.end();
    }
};

class Target : public CWnd {
public:
    std::vector<UINT> got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kProbe || message == kProbe + 1 || message == WM_LBUTTONDOWN)
            got.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(ExtWrappersTest, SpiesSeeTheThreadsMessagesFirstWhileRegistered)
{
    Target target;
    ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0), L"Target", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 80),
                                nullptr, 0));
    Spy first, second;
    EXPECT_TRUE(first.HookSpyRegister());
    EXPECT_TRUE(second.HookSpyRegister());
    EXPECT_TRUE(first.HookSpyRegister()) << "registering again changes nothing";
    second.eat = kProbe + 1;

    target.PostMessage(kProbe);
    target.PostMessage(kProbe + 1);
    ASSERT_TRUE(t::WaitFor([&] { return second.Saw(target.m_hWnd, kProbe + 1); }, 2000));
    t::ProcessEvents();
    EXPECT_TRUE(first.Saw(target.m_hWnd, kProbe));
    EXPECT_TRUE(first.Saw(target.m_hWnd, kProbe + 1)) << "the first spy hears before the one that eats it";
    EXPECT_EQ(target.got, std::vector<UINT>{kProbe}) << "an eaten message never reaches the window";

    // Real input and thread messages pass the spies too.
    t::Click(target.m_hWnd);
    EXPECT_TRUE(first.Saw(target.m_hWnd, WM_LBUTTONDOWN));
    ASSERT_TRUE(::PostThreadMessageW(::GetCurrentThreadId(), kProbe + 2, 0, 0));
    EXPECT_TRUE(t::WaitFor([&] { return first.Saw(nullptr, kProbe + 2); }, 2000));

    first.HookSpyUnregister();
    EXPECT_FALSE(first.HookSpyIsRegistered());
    std::size_t heard = first.seen.size();
    target.PostMessage(kProbe);
    ASSERT_TRUE(t::WaitFor([&] { return target.got.size() >= 3; }, 2000));
    EXPECT_EQ(first.seen.size(), heard);
    {
        Spy gone;
        gone.HookSpyRegister();
    }  // a spy that is destroyed leaves the list
    target.PostMessage(kProbe);
    ASSERT_TRUE(t::WaitFor([&] { return target.got.size() >= 4; }, 2000));
    target.DestroyWindow();
}

}  // namespace
