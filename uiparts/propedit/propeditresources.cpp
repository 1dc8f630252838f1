// Dialog templates of the value edit dialogs and of the module's empty child
// dialog (splitter and pane-holder dialogs, the composite editor), registered
// when the library loads. All are child dialogs at (0, 0) with the main
// control on the left.
#include "platform/ui/extdatetime.h"
#include "platform/ui/resources.h"


namespace {

using platform::ui::DialogItem;
using platform::ui::DialogTemplate;

constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | DS_CONTROL | DS_SETFONT | DS_FIXEDSYS;

DialogTemplate Child(UINT id, short cx, short cy, std::vector<DialogItem> items)
{
    DialogTemplate t;
    t.id = id;
    t.style = kChildStyle;
    t.cx = cx;
    t.cy = cy;
    t.items = std::move(items);
    return t;
}

void RegisterAll(HINSTANCE module)
{
    using namespace platform::ui;
    RegisterDialog(module, Child(10000, 184, 65, {}));
    RegisterDialog(module, Child(10001, 177, 12,
                                 {{.className = L"Edit", .id = 1001, .style = ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER,
                                   .x = 0, .y = 0, .cx = 135, .cy = 12},
                                  {.className = L"Static", .text = L"Static", .id = 1002,
                                   .x = 139, .y = 2, .cx = 38, .cy = 12}}));
    RegisterDialog(module, Child(10002, 135, 12,
                                 {{.className = L"Button", .text = L"True / False / Undefined", .id = 1003,
                                   .style = BS_AUTO3STATE | WS_TABSTOP, .x = 0, .y = 0, .cx = 135, .cy = 12}}));
    RegisterDialog(module, Child(10003, 190, 14,
                                 {{.className = L"Edit", .id = 1008, .style = ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER,
                                   .x = 0, .y = 1, .cx = 135, .cy = 12},
                                  {.className = L"Button", .text = L"Browse ...", .id = 1018, .style = WS_TABSTOP,
                                   .x = 138, .y = 0, .cx = 50, .cy = 14}}));
    RegisterDialog(module, Child(10004, 135, 12,
                                 {{.className = L"ComboBox", .id = 1009,
                                   .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, .x = 0, .y = 0, .cx = 135,
                                   .cy = 80}}));
    RegisterDialog(module, Child(10006, 135, 12,
                                 {{.className = EXT_DURATIONWND_CLASS_NAME, .id = 1012, .style = WS_TABSTOP, .x = 0,
                                   .y = 0, .cx = 135, .cy = 12}}));
    RegisterDialog(module, Child(10007, 102, 14,
                                 {{.className = L"Button", .text = L"Up", .id = 1013, .style = WS_TABSTOP, .x = 0, .y = 0,
                                   .cx = 50, .cy = 14},
                                  {.className = L"Button", .text = L"Down", .id = 1015, .style = WS_TABSTOP, .x = 52,
                                   .y = 0, .cx = 50, .cy = 14}}));
    RegisterDialog(module, Child(10008, 184, 14,
                                 {{.className = L"Button", .text = L"Background", .id = 1014, .style = WS_TABSTOP,
                                   .x = 0, .y = 0, .cx = 60, .cy = 14},
                                  {.className = L"Button", .text = L"Text", .id = 1016, .style = WS_TABSTOP, .x = 62,
                                   .y = 0, .cx = 60, .cy = 14},
                                  {.className = L"Static", .text = L"Preview", .id = 1032, .style = SS_OWNERDRAW,
                                   .x = 124, .y = 0, .cx = 60, .cy = 14}}));
    RegisterDialog(module, Child(10009, 60, 14,
                                 {{.className = L"Button", .text = L"Color", .id = 1017, .style = WS_TABSTOP, .x = 0,
                                   .y = 0, .cx = 60, .cy = 14}}));
    RegisterDialog(module, Child(10011, 160, 12,
                                 {{.className = L"Static", .text = L"Name", .id = 1021, .x = 0, .y = 2, .cx = 70, .cy = 10},
                                  {.className = L"Button", .id = 1019, .style = WS_TABSTOP, .x = 72, .y = 0, .cx = 30,
                                   .cy = 12},
                                  {.className = L"Edit", .id = 1020, .style = ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER,
                                   .x = 104, .y = 0, .cx = 40, .cy = 12},
                                  {.className = L"Button", .id = 1022, .style = WS_TABSTOP, .x = 146, .y = 0, .cx = 14,
                                   .cy = 12}}));
    RegisterDialog(module, Child(10012, 135, 12,
                                 {{.className = EXT_DURATIONWND_CLASS_NAME, .id = 1010, .style = WS_TABSTOP, .x = 0,
                                   .y = 0, .cx = 135, .cy = 12}}));
    RegisterDialog(module, Child(10022, 204, 14,
                                 {{.className = L"Edit", .id = 1008, .style = ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER,
                                   .x = 0, .y = 1, .cx = 135, .cy = 12},
                                  {.className = L"Button", .text = L"Browse ...", .id = 1018, .style = WS_TABSTOP,
                                   .x = 138, .y = 0, .cx = 50, .cy = 14},
                                  {.className = L"Button", .text = L"...", .id = 1019, .style = WS_TABSTOP, .x = 190,
                                   .y = 0, .cx = 14, .cy = 14}}));
}

const platform::ui::ResourceRegistrar g_templates("uiparts", &RegisterAll);

}  // namespace
