// The library's own resources, registered when it loads: the theme tool bar
// (buttons, texts and a bitmap with one swatch per theme) and the colorize
// dialog.
#include <vector>

#include "platform/ui/bars.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/resources.h"
#include "uiframe/frame/qorthemecommands.h"
#include "uiframe/uiframeres.h"

namespace {

using platform::ui::DialogTemplate;

constexpr int kSwatch = 16;
constexpr int kSwatchHeight = 15;

// One swatch per theme: the theme's main colour inside a dark border.
const std::vector<DWORD>& SwatchPixels()
{
    static const std::vector<DWORD> pixels = [] {
        const DWORD fills[4] = {0xFFD4D0C8, 0xFF9EBEE6, 0xFF3C3C3C, 0xFFC8CCD4};
        const int width = kSwatch * 4;
        std::vector<DWORD> p(static_cast<std::size_t>(width * kSwatchHeight));
        for (int y = 0; y < kSwatchHeight; ++y)
            for (int x = 0; x < width; ++x) {
                const int inner = x % kSwatch;
                const bool border = inner == 1 || inner == kSwatch - 2 || y == 1 || y == kSwatchHeight - 2;
                const bool outside = inner == 0 || inner == kSwatch - 1 || y == 0 || y == kSwatchHeight - 1;
                // Grey (192, 192, 192) is the tool bar's transparent colour.
                p[static_cast<std::size_t>(y * width + x)] = outside ? 0xFFC0C0C0 : border ? 0xFF202020 : fills[x / kSwatch];
            }
        return p;
    }();
    return pixels;
}

DialogTemplate ColorizeDialog()
{
    DialogTemplate d;
    d.id = IDD_QOR_THEME_COLORIZE;
    d.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    d.cx = 224;
    d.cy = 22;
    const DWORD slider = TBS_HORZ | TBS_NOTICKS | WS_TABSTOP;
    d.items = {
        {.text = L"Hue", .x = 2, .y = 6, .cx = 16, .cy = 8},
        {.className = TRACKBAR_CLASS, .id = static_cast<int>(IDC_QOR_COLORIZE_HUE), .style = slider, .x = 18, .y = 3, .cx = 40, .cy = 14},
        {.text = L"Saturation", .x = 60, .y = 6, .cx = 34, .cy = 8},
        {.className = TRACKBAR_CLASS, .id = static_cast<int>(IDC_QOR_COLORIZE_SATURATION), .style = slider, .x = 94, .y = 3, .cx = 40, .cy = 14},
        {.text = L"Value", .x = 136, .y = 6, .cx = 20, .cy = 8},
        {.className = TRACKBAR_CLASS, .id = static_cast<int>(IDC_QOR_COLORIZE_VALUE), .style = slider, .x = 156, .y = 3, .cx = 40, .cy = 14},
        {.className = L"Button", .text = L"Reset", .id = static_cast<int>(IDC_QOR_COLORIZE_RESET), .style = WS_TABSTOP, .x = 198, .y = 3, .cx = 24, .cy = 14},
    };
    return d;
}

void RegisterAll(HINSTANCE module)
{
    platform::ui::ToolBarTemplate bar;
    bar.id = IDR_QOR_THEME_SWITCHER_TOOLBAR;
    bar.buttonWidth = kSwatch;
    bar.buttonHeight = kSwatchHeight;
    for (const QorThemeCommand& theme : QorThemeCommands())
        bar.items.push_back(theme.nCmdID);
    platform::ui::RegisterToolBar(bar);
    platform::ui::RegisterBitmap(module, {IDR_QOR_THEME_SWITCHER_TOOLBAR, kSwatch * 4, kSwatchHeight, SwatchPixels().data()});
    // Menu text, then status line and tip.
    platform::ui::RegisterStrings(module, platform::ui::kLangEnglish,
                                  {{29750, L"Windows Native\nWindows Native"},
                                   {29758, L"Office 2007 R2 Luna Blue\nOffice 2007 R2 Luna Blue"},
                                   {29759, L"Office 2007 R2 Obsidian\nOffice 2007 R2 Obsidian"},
                                   {29760, L"Office 2007 R2 Silver\nOffice 2007 R2 Silver"},
                                   {ID_INDICATOR_CAPS, L"CAP"},
                                   {ID_INDICATOR_NUM, L"NUM"},
                                   {ID_INDICATOR_SCRL, L"SCRL"}});
    platform::ui::RegisterDialog(module, ColorizeDialog());
}

const platform::ui::ResourceRegistrar g_registrar("uiframe", &RegisterAll);

}  // namespace
