// The Prof-UIS classes: anchors of the resizable dialog, its size limits and
// saved placement, the masked edit, labels and the paint manager.
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <cwctype>

#include "platform/ui/profuis.h"
#include "uitest.h"

namespace {

using platform::ui::DialogTemplate;
namespace t = platform::ui::testing;

constexpr UINT kResizableId = 30101;

DialogTemplate ResizableTemplate()
{
    DialogTemplate d;
    d.id = kResizableId;
    d.caption = L"Resizable";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    d.cx = 134;  // 201 pixels wide
    d.cy = 80;
    d.items = {
        {.className = L"ListBox", .id = 201, .style = WS_TABSTOP, .x = 4, .y = 8, .cx = 40, .cy = 40},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 80, .y = 60, .cx = 50, .cy = 14},
        {.className = L"Static", .text = L"Mid", .id = 203, .x = 60, .y = 8, .cx = 10, .cy = 8},
        {.className = L"Edit", .id = 204, .style = ES_AUTOHSCROLL | WS_TABSTOP, .exStyle = WS_EX_CLIENTEDGE, .x = 4, .y = 60, .cx = 60, .cy = 14},
    };
    return d;
}

const platform::ui::ResourceRegistrar g_resources("platformui_tests_profuis",
                                                  [](HINSTANCE m) { platform::ui::RegisterDialog(m, ResizableTemplate()); });

class AnchoredDialog : public CExtNCW<CExtResizableDialog> {
public:
    AnchoredDialog() : CExtNCW<CExtResizableDialog>(kResizableId) {}
    BOOL OnInitDialog() override
    {
        CExtNCW<CExtResizableDialog>::OnInitDialog();
        AddAnchor(201, __RDA_LT, __RDA_RB);
        AddAnchor(IDOK, __RDA_RB);
        AddAnchor(203, CSize(50, 0), CSize(50, 0));
        AddAnchor(204, CRect(0, 100, 100, -1));
        return TRUE;
    }
};

CRect ChildRect(CWnd& dlg, int id)
{
    CRect r;
    dlg.GetDlgItem(id)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
}

// The test program keeps the registry in a temporary folder (main.cpp).
class ProfUisTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        platform::ui::SetProfileRoot(L"Software\\QorTests\\ProfUis");
    }
};

TEST_F(ProfUisTest, AnchorsFollowTheClientAreaByTheirPercentages)
{
    AnchoredDialog dlg;
    ASSERT_TRUE(dlg.Create(kResizableId));
    CRect client;
    dlg.GetClientRect(&client);
    ASSERT_EQ(client.Width(), 201);
    CRect list0 = ChildRect(dlg, 201), ok0 = ChildRect(dlg, IDOK), mid0 = ChildRect(dlg, 203), edit0 = ChildRect(dlg, 204);
    CRect window;
    dlg.GetWindowRect(&window);
    dlg.SetWindowPos(nullptr, 0, 0, window.Width() + 200, window.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);

    CRect list1 = ChildRect(dlg, 201);
    EXPECT_EQ(list1, CRect(list0.left, list0.top, list0.right + 200, list0.bottom + 30)) << "(0,0)-(100,100) grows";
    CRect ok1 = ChildRect(dlg, IDOK);
    EXPECT_EQ(ok1, CRect(ok0.left + 200, ok0.top + 30, ok0.right + 200, ok0.bottom + 30)) << "moves, keeps its size";
    CRect mid1 = ChildRect(dlg, 203);
    EXPECT_EQ(mid1.left, mid0.left + 100) << "half of the growth";
    EXPECT_EQ(mid1.Width(), mid0.Width());
    CRect edit1 = ChildRect(dlg, 204);
    EXPECT_EQ(edit1, CRect(edit0.left, edit0.top + 30, edit0.right + 200, edit0.bottom + 30));

    // The size gripper sits in the bottom-right corner and follows it.
    CRect c1;
    dlg.GetClientRect(&c1);
    EXPECT_TRUE(dlg.IsSizeGripVisible());

    // Growing back restores the first layout exactly.
    dlg.SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(ChildRect(dlg, 201), list0);
    EXPECT_EQ(ChildRect(dlg, IDOK), ok0);
    dlg.DestroyWindow();
}

TEST_F(ProfUisTest, TheTemplateSizeIsTheMinimum)
{
    AnchoredDialog dlg;
    ASSERT_TRUE(dlg.Create(kResizableId));
    CRect window;
    dlg.GetWindowRect(&window);
    dlg.SetWindowPos(nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
    CRect after;
    dlg.GetWindowRect(&after);
    EXPECT_EQ(after.Size(), window.Size());
    dlg.SetMinTrackSize(CSize(100, 90));
    dlg.SetWindowPos(nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
    dlg.GetWindowRect(&after);
    EXPECT_EQ(after.Size(), CSize(100, 90));
    dlg.DestroyWindow();
}

TEST_F(ProfUisTest, PlacementIsSavedAndRestored)
{
    CRect saved;
    {
        AnchoredDialog dlg;
        ASSERT_TRUE(dlg.Create(kResizableId));
        dlg.EnableSaveRestore(L"Tests\\Anchored", L"Position");
        dlg.SetWindowPos(nullptr, 40, 50, 420, 260, SWP_NOZORDER);
        dlg.GetWindowRect(&saved);
        dlg.DestroyWindow();
    }
    AnchoredDialog again;
    ASSERT_TRUE(again.Create(kResizableId));
    again.EnableSaveRestore(L"Tests\\Anchored", L"Position");
    CRect restored;
    again.GetWindowRect(&restored);
    EXPECT_EQ(restored, saved);
    // The anchored controls follow the restored size.
    CRect client;
    again.GetClientRect(&client);
    EXPECT_EQ(ChildRect(again, IDOK).right, client.right - (201 - ::MulDiv(130, 6, 4)));
    again.DestroyWindow();

    // Another entry knows nothing of it.
    AnchoredDialog other;
    ASSERT_TRUE(other.Create(kResizableId));
    CRect fresh;
    other.GetWindowRect(&fresh);
    other.EnableSaveRestore(L"Tests\\Other", L"Position");
    CRect still;
    other.GetWindowRect(&still);
    EXPECT_EQ(still, fresh);
    other.DestroyWindow();
}

bool IsAgentNameCharacter(wchar_t c)
{
    return c != L';' && c != L'@' && !std::wcschr(L"\\/:*?\"<>|", c) && c >= L' ';
}

TEST_F(ProfUisTest, MaskedEditAcceptsOnlyWhatTheRuleAllows)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
    CExtEditMasked name;
    ASSERT_TRUE(name.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 200, 27), &parent, 1443));
    name.LimitText(255);
    name.NullableModeSet(false);
    name.InsertModeSet(false);
    name.MaskSet(CString(L'#', 255));
    name.m_arrRules.Add(CExtEditMasked::CharRule(L'#', &IsAgentNameCharacter));
    name.SetFocus();
    t::TypeText(L"jo;hn@d:oe");
    CString text;
    name.GetWindowText(text);
    EXPECT_EQ(text, L"johndoe");

    CExtEditMasked phone;
    ASSERT_TRUE(phone.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 30, 200, 52), &parent, 1444));
    phone.MaskSet(L"###-##");
    phone.SetFocus();
    t::TypeText(L"12a3");
    phone.GetWindowText(text);
    EXPECT_EQ(text, L"123");
    t::TypeText(L"-45");
    phone.GetWindowText(text);
    EXPECT_EQ(text, L"123-45");
    t::TypeText(L"6");
    phone.GetWindowText(text);
    EXPECT_EQ(text, L"123-45") << "the mask is full";
    parent.DestroyWindow();
}

TEST_F(ProfUisTest, LabelColoursGoThroughReflection)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60), nullptr, 0));
    CExtLabel label;
    ASSERT_TRUE(label.Create(L"Alarm", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 30), &parent, 300));
    label.SetBkColor(RGB(255, 0, 0));
    label.SetTextColor(true, RGB(0, 0, 255));
    t::ProcessEvents();
    QImage image = t::Grab(label.m_hWnd);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(95, 25), QColor(255, 0, 0));
    bool blueInk = false;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 40; ++x)
            blueInk |= image.pixelColor(x, y).blue() > 150 && image.pixelColor(x, y).red() < 100;
    EXPECT_TRUE(blueInk);
    label.SetBkColor(static_cast<COLORREF>(-1));
    t::ProcessEvents();
    image = t::Grab(label.m_hWnd);
    EXPECT_EQ(image.pixelColor(95, 25), QColor(240, 240, 240));
    parent.DestroyWindow();
}

class Listener : public CExtPmBridge {
public:
    int changes = 0;
    CExtPaintManager* last = nullptr;
    void PmBridge_OnPaintManagerChanged(CExtPaintManager* pm) override
    {
        ++changes;
        last = pm;
    }
};

TEST_F(ProfUisTest, InstallingAPaintManagerTellsTheBridges)
{
    Listener listener;
    listener.PmBridge_Install();
    EXPECT_TRUE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver)));
    EXPECT_EQ(listener.changes, 1);
    EXPECT_TRUE(listener.last->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver)));
    EXPECT_FALSE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CWnd)));
    EXPECT_EQ(listener.changes, 1);
    listener.PmBridge_Uninstall();
    g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CExtPaintManagerOffice2003));
    EXPECT_EQ(listener.changes, 1);

    EXPECT_EQ(g_PaintManager->GetColor(COLOR_3DFACE), ::GetSysColor(COLOR_3DFACE));
    int custom = g_PaintManager->InstallColor(RGB(1, 2, 3));
    EXPECT_GE(custom, 31);
    EXPECT_EQ(g_PaintManager->GetColor(custom), RGB(1, 2, 3));
    COLORREF lighter = CExtPaintManager::stat_HLS_Adjust(RGB(100, 0, 0), 0, 50, 0);
    EXPECT_GT(GetRValue(lighter), 100);
}

// A theme that counts its set-up calls.
class CountingTheme : public CExtPaintManager {
public:
    void SyncSysColors() override
    {
        order += "s";
        CExtPaintManager::SyncSysColors();
    }
    void InitTranslatedColors() override
    {
        order += "t";
        CExtPaintManager::InitTranslatedColors();
    }
    void InitHelperBrushes() override
    {
        order += "b";
        CExtPaintManager::InitHelperBrushes();
    }
    std::string order;
};

TEST_F(ProfUisTest, InstallingOrChangingAThemeRebuildsItsColoursInOrder)
{
    auto* theme = new CountingTheme;
    Listener listener;
    listener.PmBridge_Install();
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(theme));
    EXPECT_EQ(theme->order, "stb");
    g_PaintManager.OnThemeChanged(nullptr, 0, 0);
    EXPECT_EQ(theme->order, "stbstb");
    EXPECT_EQ(listener.changes, 2);
    listener.PmBridge_Uninstall();

    // Translated colour numbers go through the map; unknown ones are the face.
    EXPECT_EQ(theme->GetColor(COLOR_CONTROLBAR_CAPTION_TEXT), ::GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(theme->GetColor(COLOR_CONTROLBAR_CAPTION_BORDER), ::GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(theme->GetColor(1999), ::GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(theme->GetTranslateColorsMap().at(COLOR_3DFACE_OUT), COLOR_3DFACE);
    double h = 0, s = 0, v = 0;
    theme->GetHSVFactors(h, s, v);
    EXPECT_EQ(h + s + v, 1.5);
    g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CExtPaintManagerOffice2003));
}

TEST_F(ProfUisTest, CaptionButtonsShowTheirGlyphAndState)
{
    CBitmap bitmap;
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 40, 20));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 40, 20, RGB(255, 255, 255));
    CExtPaintManager::PAINTDOCKINGCAPTIONBUTTONDATA data;
    data.m_rcClient = CRect(0, 0, 20, 20);
    data.m_eType = CExtPaintManager::__DCBT_CLOSE_DC2K;
    g_PaintManager->PaintDockingCaptionButton(dc, data);
    data.m_rcClient = CRect(20, 0, 40, 20);
    data.m_bPushed = true;
    g_PaintManager->PaintDockingCaptionButton(dc, data);
    // The plain button leaves its corner alone; the pushed one is sunken.
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 255, 255));
    EXPECT_NE(dc.GetPixel(21, 1), RGB(255, 255, 255));
    bool glyph = false;
    for (int x = 5; x < 15 && !glyph; ++x)
        for (int y = 5; y < 15 && !glyph; ++y)
            glyph = dc.GetPixel(x, y) != RGB(255, 255, 255);
    EXPECT_TRUE(glyph) << "the close glyph is drawn";
    dc.SelectObject(old);
    ::ReleaseDC(nullptr, screen.Detach());
}

TEST_F(ProfUisTest, LengthsScaleWithTheScreenResolution)
{
    // The screen of the test platform has 96 dpi: lengths stay as they are.
    CExtPaintManager pm;
    EXPECT_EQ(pm.UiScalingDo(10, CExtPaintManager::__EUIST_X), 10);
    EXPECT_EQ(pm.UiScalingDo(7, CExtPaintManager::__EUIST_Y), 7);
}

TEST_F(ProfUisTest, TheFrameworksOwnPromptsHaveTexts)
{
    std::vector<std::wstring> shown;
    platform::ui::testing::SetMessageBoxHandler([&](const platform::ui::testing::MessageBoxRequest& r) {
        shown.push_back(r.text);
        return IDOK;
    });
    AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK);
    AfxMessageBox(AFX_IDP_FAILED_TO_SAVE_DOC, MB_OK);
    platform::ui::testing::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Failed to open document.", L"Failed to save document."}));
}

}  // namespace
