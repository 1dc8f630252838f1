#include "uiframe/tests/frametest.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "uiframe/frame/qorbackground.h"
#include "uiparts/look/qorthemes.h"

namespace frametest {

namespace {

const std::vector<DWORD>& IconPixels(DWORD colour)
{
    static std::vector<DWORD> red(32 * 32, 0xFFC03030), blue(16 * 16, 0xFF3050C0);
    return colour == 0 ? red : blue;
}

void RegisterAll(HINSTANCE module)
{
    using platform::ui::MenuItemTemplate;
    platform::ui::MenuTemplate menu;
    menu.id = kMenu;
    menu.items = {
        {.text = L"&File", .flags = MF_POPUP,
         .items = {{.text = L"&New", .id = ID_FT_NEW},
                   {.text = L"&Removable", .id = ID_FT_REMOVABLE},
                   {.text = L"&More", .flags = MF_POPUP, .items = {{.text = L"&Deep", .id = ID_FT_DEEP}}}}},
        {.text = L"&View", .flags = MF_POPUP,
         .items = {{.text = L"&Status bar", .id = ID_FT_VIEW_STATUS},
                   {.text = L"Windows Native", .id = QOR_THEME_2000},
                   {.text = L"Luna Blue", .id = QOR_THEME_LUNABLUE}}},
        {.text = L"&Help", .id = ID_FT_HELP},
    };
    platform::ui::RegisterMenu(module, menu);
    platform::ui::RegisterBitmap(module, {kMenu, 32, 32, IconPixels(0).data()});
    platform::ui::RegisterBitmap(module, {kChildIcon, 16, 16, IconPixels(1).data()});
}

}  // namespace

void RegisterResources()
{
    static const bool done = [] {
        RegisterAll(platform::ui::RegisterResourceModule("uiframe_tests"));
        return true;
    }();
    (void)done;
}

CString UniqueProfile(const char* what)
{
    static std::atomic<int> counter{0};
    CString name;
    name.Format(L"FrameTest-%hs-%d-%d", what, static_cast<int>(::getpid()), ++counter);
    return name;
}

std::string OutputPng(const char* name)
{
    std::filesystem::create_directories(UIFRAME_TEST_OUTPUT_DIR);
    return std::string(UIFRAME_TEST_OUTPUT_DIR) + "/" + name + ".png";
}

LRESULT ThemedView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        ++erased;
        if (_QorProfUIs_PaintBackground(this, CDC::FromHandle(reinterpret_cast<HDC>(wParam)), nullptr))
            return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL TestFrame::Open(LPCWSTR profile, const CRect& rect)
{
    SetProfileName(profile);
    if (!Create(nullptr, L"Frame test", WS_OVERLAPPEDWINDOW, rect))
        return FALSE;
    if (!view.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST))
        return FALSE;
    RecalcLayout();
    return TRUE;
}

void FrameTest::TearDown()
{
    g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManager2000));
    UiTest::TearDown();
}

}  // namespace frametest
