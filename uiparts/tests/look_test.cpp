// Colours by number, RGB/HSV conversion, the colourisable palettes, the
// four suite themes, and bitmaps and menus out of the resources.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/tests/testkeys.h"
#include "platform/ui/winuser.h"
#include "platform/registry.h"
#include "uiparts/look/qorcmdmanager.h"
#include "uiparts/look/qorcolors.h"
#include "uiparts/look/qorimages.h"
#include "uiparts/look/qorthemes.h"

namespace {

struct HsvCase {
    COLORREF rgb;
    double h, s, v;
};

TEST(QorColors, RgbAndHsvConvertBothWays)
{
    const HsvCase cases[] = {
        {RGB(128, 128, 128), 0.0, 0.0, 128.0},          // grey
        {RGB(255, 0, 0), 0.0, 1.0, 255.0},              // red
        {RGB(0, 255, 0), 1.0 / 3.0, 1.0, 255.0},        // green
        {RGB(0, 0, 255), 2.0 / 3.0, 1.0, 255.0},        // blue
        {RGB(200, 100, 150), 1.0 - 1.0 / 12.0, 0.5, 200.0},  // red maximum, blue above green: wraps below 1
    };
    for (const HsvCase& c : cases) {
        const T_HSVColor hsv = QorRGBtoHSV(c.rgb);
        EXPECT_NEAR(hsv.h, c.h, 1e-9) << std::hex << c.rgb;
        EXPECT_NEAR(hsv.s, c.s, 1e-9);
        EXPECT_NEAR(hsv.v, c.v, 1e-9);
        EXPECT_GE(hsv.h, 0.0);
        EXPECT_LT(hsv.h, 1.0);
        const COLORREF back = QorHSVtoRGB(hsv);
        EXPECT_NEAR(GetRValue(back), GetRValue(c.rgb), 1);
        EXPECT_NEAR(GetGValue(back), GetGValue(c.rgb), 1);
        EXPECT_NEAR(GetBValue(back), GetBValue(c.rgb), 1);
    }
    EXPECT_EQ(QorHSVtoRGB(T_HSVColor{0.3, 0.0, 77.9}), RGB(77, 77, 77)) << "no saturation: grey by truncation";

    // Shine: saturation held to 1, value to 255.
    EXPECT_EQ(QorShineColor(RGB(255, 0, 0), 2.0, 1.0), RGB(255, 0, 0));
    EXPECT_EQ(QorShineColor(RGB(100, 50, 50), 1.0, 10.0), QorHSVtoRGB(T_HSVColor{0.0, 0.5, 255.0}));
    const T_HSVColor half = QorRGBtoHSV(QorShineColor(RGB(200, 100, 100), 0.5, 0.5));
    EXPECT_NEAR(half.s, 0.25, 0.01);
    EXPECT_NEAR(half.v, 100.0, 1.0);
}

TEST(QorColors, FactorsColouriseAPaletteAndBrushesFollowThem)
{
    CQorColorsInfo palette;
    CArray<COLORREF> colors, out;
    colors.Add(RGB(10, 20, 30));
    colors.Add(RGB(200, 100, 50));
    colors.Add(RGB(90, 90, 90));
    palette.InitColorsInfo(colors);
    palette.GetColors(out);
    ASSERT_EQ(out.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(GetRValue(out[i]), GetRValue(colors[i]), 1);
        EXPECT_NEAR(GetGValue(out[i]), GetGValue(colors[i]), 1);
        EXPECT_NEAR(GetBValue(out[i]), GetBValue(colors[i]), 1);
    }

    CArray<HBRUSH> brushes, again;
    palette.GetBrushes(brushes);
    EXPECT_EQ(brushes.GetSize(), CQorColorsInfo::kBrushCount);
    EXPECT_FALSE(palette.SetHSVFactors(0.5004, 0.5, 0.5)) << "below a thousandth: no change";
    palette.GetBrushes(again);
    EXPECT_EQ(again[0], brushes[0]) << "brushes kept";

    EXPECT_TRUE(palette.SetHSVFactors(0.5, 0.5, 1.0));
    palette.GetColors(out);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(QorRGBtoHSV(out[i]).v, 255.0, 1.0) << "value factor 1: full value";
    EXPECT_TRUE(palette.SetHSVFactors(0.5, 0.0, 0.5));
    palette.GetColors(out);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QorRGBtoHSV(out[i]).s, 0.0) << "saturation factor 0: grey";
    double h = 0, s = 0, v = 0;
    palette.GetHSVFactors(h, s, v);
    EXPECT_EQ(s, 0.0);

    // The store: unknown ids do nothing and leave outputs alone.
    CQorColorsManager& store = CQorColorsManager::GetInstance();
    EXPECT_TRUE(CQorColorsManager::IsCreated());
    EXPECT_EQ(&store, &CQorColorsManager::GetInstance());
    h = 7;
    store.GetHSVFactors(-5, h, s, v);
    EXPECT_EQ(h, 7);
    EXPECT_FALSE(store.SetHSVFactors(-5, 0.1, 0.1, 0.1));
    EXPECT_FALSE(store.GetColors(-5, out));
}

// The main window of the test: counts the colour change notices and answers
// the ribbon size questions when told to.
class MainWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_QOR_THEME_COLORS_CHANGED) {
            ++colourNotices;
            return 0;
        }
        if (message == WM_QOR_RIBBON_GROUP_HEIGHT && groupHeight) {
            *reinterpret_cast<int*>(lParam) = groupHeight;
            return 1;
        }
        if (message == WM_QOR_RIBBON_ICON_SIZE && iconSize)
            return iconSize;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int colourNotices = 0;
    int groupHeight = 0;
    LRESULT iconSize = 0;
};

class ThemesTest : public UiTest {
protected:
    void TearDown() override
    {
        g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CExtPaintManagerOffice2003));
        UiTest::TearDown();
    }
};

TEST_F(ThemesTest, SuitePaletteAndFixedColoursByTheme)
{
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManagerOffice2007_R2_Obsidian)));
    EXPECT_EQ(QorInstalledThemeId(), QOR_THEME_OBSIDIAN);
    EXPECT_EQ(QorGetSysColor(QPC_TAB_BACKGROUND), COLORREF(0xC0C0C0));
    EXPECT_EQ(QorGetSysColor(QPC_CHANGED_SETTINGS), COLORREF(0x00C0C0));
    EXPECT_EQ(QorGetSysColor(3005), COLORREF(0x5C534C));
    EXPECT_EQ(QorGetSysColor(3000), COLORREF(0xCDCDCD));
    EXPECT_EQ(QorGetSysColor(54321), ::GetSysColor(COLOR_BTNFACE)) << "unknown number above 999";
    EXPECT_EQ(QorGetSysColor(-3), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(QorGetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOWTEXT));

    InstallSystemDefaultPM();
    EXPECT_EQ(QorInstalledThemeId(), QOR_THEME_2000);
    EXPECT_EQ(QorGetSysColor(QPC_TAB_BACKGROUND), ::GetSysColor(COLOR_MENU));
    EXPECT_EQ(QorGetSysColor(QPC_TAB_ROUND_TEXT), ::GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(QorGetSysColor(QPC_CAPTION_TEXT), ::GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(QorThemeClassFromId(12345), nullptr);
}

TEST_F(ThemesTest, ColourisingATheme)
{
    MainWindow main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CWinApp app(L"uiparts themes");
    app.m_pMainWnd = &main;

    ASSERT_TRUE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManagerOffice2007_R2_Silver)));
    CExtPaintManager* pm = g_PaintManager.GetPM();
    const std::vector<COLORREF> first = pm->GetSysColors();
    // Installing the same theme again keeps its colours.
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManagerOffice2007_R2_Silver)));
    pm = g_PaintManager.GetPM();
    double h = 0, s = 0, v = 0;
    pm->GetHSVFactors(h, s, v);
    pm->SetHSVFactors(h, s, v);
    EXPECT_EQ(main.colourNotices, 0) << "the same factors: nothing sent";
    EXPECT_EQ(pm->GetSysColors().size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(GetRValue(pm->GetSysColors()[i]), GetRValue(first[i]), 1);
        EXPECT_NEAR(GetBValue(pm->GetSysColors()[i]), GetBValue(first[i]), 1);
    }

    pm->SetHSVFactors(0.5, 0.5, 1.0);
    EXPECT_EQ(main.colourNotices, 1);
    for (COLORREF c : g_PaintManager.GetPM()->GetSysColors())
        EXPECT_NEAR(QorRGBtoHSV(c).v, 255.0, 1.0);
    EXPECT_NEAR(QorRGBtoHSV(QorGetSysColor(QPC_TAB_BORDER)).v, 255.0, 1.0);
    pm->SetHSVFactors(0.5, 0.5, 0.5);
    EXPECT_EQ(main.colourNotices, 2);

    // Ribbon sizes: the main window's answer wins when it gives one.
    const int platformHeight = pm->Ribbon_GetGroupHeight(nullptr);
    main.groupHeight = 77;
    EXPECT_EQ(pm->Ribbon_GetGroupHeight(nullptr), 77);
    main.iconSize = MAKELONG(20, 24);
    EXPECT_EQ(pm->Ribbon_GetIconSize(nullptr, 1), CSize(20, 24));
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
    EXPECT_EQ(pm->Ribbon_GetGroupHeight(nullptr), platformHeight) << "no main window: the kit's answer";
}

// ------------------------------------------------------------- images

constexpr UINT kImage = 31201;
const DWORD kPixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
const platform::ui::ResourceRegistrar g_images("uiparts_tests_look", [](HINSTANCE m) {
    platform::ui::RegisterBitmap(m, {kImage, 2, 2, kPixels});
});

TEST(QorImages, CachedLoadsShareOneBitmapPerId)
{
    std::unique_ptr<CExtBitmap> own1(QorLoadBMP(kImage, FALSE)), own2(QorLoadBMP(kImage, FALSE));
    ASSERT_TRUE(own1 && own2);
    EXPECT_NE(own1.get(), own2.get());
    EXPECT_EQ(own1->GetSize(), CSize(2, 2));

    CExtBitmap* png = QorLoadPNG(kImage, TRUE);
    ASSERT_TRUE(png);
    EXPECT_TRUE(dynamic_cast<CExtSkinBitmap*>(png));
    EXPECT_EQ(QorLoadBMP(kImage, TRUE), png) << "keyed by id alone";
    EXPECT_EQ(QorLoadPNG(31999, TRUE), nullptr);
    EXPECT_EQ(QorLoadBMP(31999, FALSE), nullptr);
}

TEST(QorImages, FindMenuItemReturnsTheHoldingMenu)
{
    CMenu top, sub, deeper;
    ASSERT_TRUE(top.CreatePopupMenu() && sub.CreatePopupMenu() && deeper.CreatePopupMenu());
    deeper.AppendMenu(MF_STRING, 503, L"Deep");
    sub.AppendMenu(MF_STRING, 502, L"Two");
    sub.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(deeper.Detach()), L"More");
    top.AppendMenu(MF_STRING, 501, L"One");
    top.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), L"Sub");
    EXPECT_EQ(FindMenuItem(&top, 501), &top);
    CMenu* holder = FindMenuItem(&top, 502);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->GetMenuItemID(0), 502u);
    CMenu* deep = FindMenuItem(&top, 503);
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->GetMenuItemCount(), 1);
    EXPECT_EQ(FindMenuItem(&top, 999), nullptr);
    EXPECT_EQ(FindMenuItem(nullptr, 501), nullptr);
}

}  // namespace

namespace {

// A 40 x 30 drawing: red, with a blue square at its top-left corner.
class Swatch : public CDrawObject {
public:
    void Draw(CDC* dc) override
    {
        dc->FillSolidRect(CRect(0, 0, 40, 30), RGB(255, 0, 0));
        dc->FillSolidRect(CRect(0, 0, 10, 10), RGB(0, 0, 255));
    }
    CRect GetObjectViewRect() const override { return CRect(0, 0, 40, 30); }
};

TEST(QorImages, SaveDrawObjectBitmapWritesTheObjectAsLargeAsItsView)
{
    const std::string file = std::string(::testing::TempDir()) + "ui1-swatch.bmp";
    std::remove(file.c_str());
    const CString path(file.c_str());
    ASSERT_TRUE(SaveDrawObjectBitmap(boost::intrusive_ptr<CDrawObject>(new Swatch), path).IsSuccess());
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> bytes;
    for (int c; (c = std::fgetc(f)) != EOF;)
        bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    auto i32 = [&](std::size_t at) { return int(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24); };
    EXPECT_EQ(i32(18), 40);
    EXPECT_EQ(i32(22), 30) << "bottom-up";
    const int bits = bytes[28] | bytes[29] << 8;
    ASSERT_EQ(bits, 32);
    const std::size_t data = static_cast<std::size_t>(i32(10));
    auto pixel = [&](int x, int y) { // y from the top
        const std::size_t at = data + static_cast<std::size_t>((29 - y) * 40 + x) * 4;
        return RGB(bytes[at + 2], bytes[at + 1], bytes[at]);
    };
    EXPECT_EQ(pixel(2, 2), RGB(0, 0, 255)) << "the top-left square";
    EXPECT_EQ(pixel(30, 25), RGB(255, 0, 0));
    std::remove(file.c_str());

    EXPECT_FALSE(SaveDrawObjectBitmap(boost::intrusive_ptr<CDrawObjectLayout>(), path).IsSuccess())
        << "no layout";
}

class CmdManagerTest : public ThemesTest {};

TEST_F(CmdManagerTest, TheThemeAndItsFactorsRoundTripOnlyForSuiteThemes)
{
    const CString product = QorTestKey(L"CmdManagerTest");
    CWinApp app(product);
    EXPECT_FALSE(CQorCmdManager::IsCreated());
    CQorCmdManager& manager = CQorCmdManager::GetInstance();
    EXPECT_EQ(&manager, &CQorCmdManager::GetInstance());
    EXPECT_EQ(manager.GetSectionNameProfile(), CString(L"controlbars_2.96_v1"));
    EXPECT_EQ(manager.GetSectionNameTheme(), CString(L"theme_2.96"));
    EXPECT_EQ(manager.GetSectionNameProduct(), product);

    // Nothing saved: the default theme.
    g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CExtPaintManagerOffice2003));
    EXPECT_TRUE(manager.PaintManagerStateLoad(L"QorTests"));
    EXPECT_EQ(QorInstalledThemeId(), QOR_THEME_2000);

    ASSERT_TRUE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManagerOffice2007_R2_Obsidian)));
    g_PaintManager->SetHSVFactors(0.25, 0.5, 0.75);
    EXPECT_TRUE(manager.PaintManagerStateSave(L"QorTests"));
    g_PaintManager->SetHSVFactors(0.5, 0.5, 0.5);
    InstallSystemDefaultPM();

    EXPECT_TRUE(manager.PaintManagerStateLoad(L"QorTests"));
    EXPECT_EQ(QorInstalledThemeId(), QOR_THEME_OBSIDIAN);
    double h = 0, s = 0, v = 0;
    g_PaintManager->GetHSVFactors(h, s, v);
    EXPECT_DOUBLE_EQ(h, 0.25);
    EXPECT_DOUBLE_EQ(v, 0.75);
    g_PaintManager->SetHSVFactors(0.5, 0.5, 0.5);

    // A stored id that is none of the four themes: the default theme.
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\QorTests\\" + product + L"\\theme_2.96", 0, KEY_WRITE, &key),
              0);
    const DWORD foreign = 4242;
    ::RegSetValueEx(key, L"ThemeId", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&foreign), sizeof(foreign));
    ::RegCloseKey(key);
    EXPECT_TRUE(manager.PaintManagerStateLoad(L"QorTests"));
    EXPECT_EQ(QorInstalledThemeId(), QOR_THEME_2000);
    CQorCmdManager::DestroySingleton();
    EXPECT_FALSE(CQorCmdManager::IsCreated());
}

}  // namespace
