// The library's own dialog templates and texts, registered when it loads.
#include "platform/ui/listctrl.h"
#include "platform/ui/resources.h"
#include "uiparts/uipartsres.h"

namespace {

using platform::ui::DialogItem;
using platform::ui::DialogTemplate;

constexpr DWORD kListStyle = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;

DialogTemplate ListToolBarPopup(UINT id, short cx, DWORD listStyle)
{
    DialogTemplate d;
    d.id = id;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    d.cx = cx;
    d.cy = 137;
    const short inner = static_cast<short>(cx - 14);
    d.items = {
        {.className = L"ProfUIS-ControlBar", .id = static_cast<int>(RES_T_IDC_LIST_TOOLBAR_DLG_TOOLBAR), .x = 7, .y = 0, .cx = inner, .cy = 18},
        {.className = L"SysListView32", .id = static_cast<int>(RES_T_IDC_LIST_TOOLBAR_DLG_LIST), .style = listStyle, .x = 7, .y = 18, .cx = inner, .cy = 93},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = static_cast<short>(cx - 114), .y = 117, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = static_cast<short>(cx - 58), .y = 117, .cx = 50, .cy = 14},
    };
    return d;
}

DialogTemplate ListToolBarChild(UINT id, DWORD listStyle)
{
    DialogTemplate d;
    d.id = id;
    d.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    d.cx = 231;
    d.cy = 111;
    d.items = {
        {.className = L"ProfUIS-ControlBar", .id = static_cast<int>(RES_T_IDC_LIST_TOOLBAR_DLG_TOOLBAR), .x = 0, .y = 0, .cx = 231, .cy = 18},
        {.className = L"SysListView32", .id = static_cast<int>(RES_T_IDC_LIST_TOOLBAR_DLG_LIST), .style = listStyle, .x = 0, .y = 19, .cx = 231, .cy = 91},
    };
    return d;
}

DialogTemplate StringFilter()
{
    DialogTemplate d;
    d.id = 10046;  // the string filter box
    d.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    d.cx = 78;
    d.cy = 14;
    d.items = {
        {.className = L"Edit", .id = 1037, .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 0, .y = 0, .cx = 63, .cy = 14},
        {.className = L"Button", .text = L"Clr", .id = 1038, .style = WS_TABSTOP, .x = 62, .y = 0, .cx = 15, .cy = 14},
    };
    return d;
}

DialogTemplate SelectListColumns()
{
    DialogTemplate d;
    d.id = 10017;  // the column chooser
    d.caption = L"Select List Columns";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    d.cx = 191;
    d.cy = 187;
    d.items = {
        {.className = L"SysListView32", .id = 1035, .style = kListStyle, .x = 7, .y = 7, .cx = 157, .cy = 156},
        {.className = L"Button", .text = L"^", .id = 1036, .style = WS_TABSTOP, .x = 168, .y = 7, .cx = 17, .cy = 12},
        {.className = L"Button", .text = L"v", .id = 1037, .style = WS_TABSTOP, .x = 168, .y = 20, .cx = 17, .cy = 12},
        {.className = L"Button", .text = L"+", .id = 1038, .style = WS_TABSTOP, .x = 168, .y = 44, .cx = 17, .cy = 12},
        {.className = L"Button", .text = L"-", .id = 1039, .style = WS_TABSTOP, .x = 168, .y = 58, .cx = 17, .cy = 12},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 58, .y = 168, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 114, .y = 168, .cx = 50, .cy = 14},
    };
    return d;
}

// The check-box images of report lists (unchecked, checked): 16 x 16.
struct CheckBoxImages {
    DWORD unchecked[16 * 16];
    DWORD checked[16 * 16];
    CheckBoxImages()
    {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool outside = x < 2 || x > 13 || y < 2 || y > 13;
                const bool frame = !outside && (x == 2 || x == 13 || y == 2 || y == 13);
                const DWORD pixel = outside ? 0x00000000 : frame ? 0xFF404040 : 0xFFFFFFFF;
                unchecked[y * 16 + x] = pixel;
                // A tick from (4, 8) down to (7, 11) and up to (11, 5).
                const bool tick = (x >= 4 && x <= 7 && (y == x + 4 || y == x + 3)) ||
                                  (x >= 7 && x <= 11 && (y == 18 - x || y == 17 - x));
                checked[y * 16 + x] = tick ? 0xFF000000 : pixel;
            }
    }
};

const CheckBoxImages& CheckBoxes()
{
    static const CheckBoxImages images;
    return images;
}

// The value-trend icons of report cells, 32 x 32 with a 16 x 16 glyph in the
// middle: rising (a green upward arrow), falling (a red downward arrow),
// unchanged (a blue bar).
struct TrendImages {
    DWORD rising[32 * 32];
    DWORD falling[32 * 32];
    DWORD unchanged[32 * 32];
    TrendImages()
    {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int gx = x - 8, gy = y - 8; // glyph coordinates, 0..15
                const bool in = gx >= 0 && gx < 16 && gy >= 0 && gy < 16;
                // An arrow: a triangle head over a 4-pixel shaft.
                auto arrowUp = [](int ax, int ay) {
                    if (ay < 8)
                        return ax >= 7 - ay && ax <= 8 + ay;
                    return ax >= 6 && ax <= 9;
                };
                rising[y * 32 + x] = in && arrowUp(gx, gy) ? 0xFF00A000 : 0;
                falling[y * 32 + x] = in && arrowUp(gx, 15 - gy) ? 0xFFD00000 : 0;
                unchanged[y * 32 + x] = in && gy >= 6 && gy <= 9 && gx >= 1 && gx <= 14 ? 0xFF0000D0 : 0;
            }
    }
};

const TrendImages& Trends()
{
    static const TrendImages images;
    return images;
}

// The page-caption chevrons, 15 x 15 on the transparent cyan: expanded
// (pointing up) and collapsed (pointing down), grey.
struct ChevronImages {
    DWORD up[15 * 15];
    DWORD down[15 * 15];
    ChevronImages()
    {
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) {
                // Two strokes two pixels thick meeting at the middle column.
                auto stroke = [](int ax, int ay) {
                    const int d = ax < 7 ? 7 - ax : ax - 7;
                    return ax >= 3 && ax <= 11 && (ay == 5 + d || ay == 6 + d);
                };
                up[y * 15 + x] = stroke(x, y) ? 0xFF808080 : 0xFF00FFFF;
                down[y * 15 + x] = stroke(x, 14 - y) ? 0xFF808080 : 0xFF00FFFF;
            }
    }
};

const ChevronImages& Chevrons()
{
    static const ChevronImages images;
    return images;
}

// The bag tree's item icons, 16 x 16: a property (a small page), a
// read-only one (grey with a bar), a section (a folder); the selected looks
// are the same shapes in stronger colours.
struct BagTreeImages {
    DWORD images[6][16 * 16];
    BagTreeImages()
    {
        const DWORD colours[6] = {0xFF6080C0, 0xFF2050B0, 0xFFA0A0A0, 0xFF707070, 0xFFE0B040, 0xFFC09020};
        for (int k = 0; k < 6; ++k)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    bool in = false;
                    if (k < 4)  // a page with a folded corner
                        in = x >= 3 && x <= 12 && y >= 1 && y <= 14 && !(x >= 10 && y <= 3 && x - 10 > y - 1);
                    else  // a folder with a tab
                        in = (x >= 1 && x <= 14 && y >= 4 && y <= 13) || (x >= 1 && x <= 6 && y >= 2 && y <= 4);
                    const bool bar = (k == 2 || k == 3) && y == 8 && x >= 5 && x <= 10;
                    images[k][y * 16 + x] = !in ? 0 : bar ? 0xFF303030 : colours[k];
                }
    }
};

const BagTreeImages& BagTreeIcons()
{
    static const BagTreeImages images;
    return images;
}

void RegisterAll(HINSTANCE module)
{
    // Property, selected property, read-only, selected read-only, selected
    // section (10022), section (10023).
    const UINT bagTreeIds[6] = {10018, 10019, 10020, 10021, 10023, 10022};
    for (int k = 0; k < 6; ++k)
        platform::ui::RegisterBitmap(module, {bagTreeIds[k], 16, 16, BagTreeIcons().images[k]});
    platform::ui::RegisterBitmap(module, {10037, 15, 15, Chevrons().up});
    platform::ui::RegisterBitmap(module, {10038, 15, 15, Chevrons().down});
    platform::ui::RegisterBitmap(module, {10042, 32, 32, Trends().rising});
    platform::ui::RegisterBitmap(module, {10043, 32, 32, Trends().falling});
    platform::ui::RegisterBitmap(module, {10044, 32, 32, Trends().unchanged});
    platform::ui::RegisterBitmap(module, {10024, 16, 16, CheckBoxes().unchecked});
    platform::ui::RegisterBitmap(module, {10025, 16, 16, CheckBoxes().checked});
    platform::ui::RegisterDialog(module, SelectListColumns());
    platform::ui::RegisterDialog(module, StringFilter());
    platform::ui::RegisterDialog(module, ListToolBarPopup(RES_T_IDD_LIST_TOOLBAR_CONTAINER_POPUP, 190, kListStyle));
    platform::ui::RegisterDialog(module, ListToolBarPopup(RES_T_IDD_LIST_TOOLBAR_CONTAINER_ODRAW_POPUP, 246,
                                                          kListStyle | LVS_OWNERDRAWFIXED | LVS_OWNERDATA));
    platform::ui::RegisterDialog(module,
                                 ListToolBarChild(RES_T_IDD_LIST_TOOLBAR_CONTAINER_OD_CHILD, kListStyle | LVS_OWNERDATA));
    platform::ui::RegisterDialog(module, ListToolBarChild(RES_T_IDD_LIST_TOOLBAR_CONTAINER_ODRAW_CHILD,
                                                          kListStyle | LVS_OWNERDRAWFIXED));
    platform::ui::RegisterStrings(module, platform::ui::kLangEnglish,
                                  {{RES_T_IDS_DLGBUTTON_CLOSE, L"Close"},
                                   {RES_T_IDS_DOUBLE_HEADER_HEIGHT, L"Double Header Height"},
                                   {RES_T_IDS_SELECT_COLUMNS, L"Select Columns..."},
                                   {RES_T_IDS_SAVE_DATA_FAILED, L"Error saving the data in specified file!"},
                                   {10001, L"Save"},
                                   {10002, L"Save As ..."},
                                   {10004, L"Cut\tCtrl + X"},
                                   {10005, L"Copy\tCtrl + C"},
                                   {10006, L"Paste\tCtrl + V"},
                                   {10007, L"Paste Value"},
                                   {10008, L"Delete\tDel"},
                                   {10009, L"Rename\tF2"},
                                   {10010, L"Add New Section"},
                                   {10011, L"Insert New Section"},
                                   {10012, L"Add New Property"},
                                   {10013, L"Insert New Property"},
                                   {10014, L"Select All Matching Items\tCtrl+A"},
                                   {10015, L"Expand All"},
                                   {10016, L"Collapse All"},
                                   {10017, L"Expand"},
                                   {10018, L"Collapse"},
                                   {10019, L"Edit"},
                                   {10020, L"This operation will delete all selected items from the list!\nPress OK to confirm this action!"},
                                   {10023, L"List Column"},
                                   {10024, L"Move selected column one position ahead"},
                                   {10025, L"Move selected column one position back"},
                                   {10026, L"Show all selected columns"},
                                   {10027, L"Hide all selected columns"}});
}

const platform::ui::ResourceRegistrar g_resources("uiparts", &RegisterAll);

}  // namespace
