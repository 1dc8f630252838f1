#pragma once
// Resources as data. Each deliverable keeps its dialog templates, string
// tables and bitmaps in C++ tables and registers them when its library loads
// (one static registrar per library), into the process-wide registry of
// platform/resourceregistry.h that the libraries' resource helpers share. Look-ups search the module chain
// (AfxGetResourceHandle first, then every registered module in registration
// order) in the current user-interface language, then in English (1033).
//
// Dialog templates give control rectangles in dialog units where the
// original gave them; a template whose items have no rectangles is placed by
// a deterministic auto-layout: a label column, fields by kind, group boxes
// around their items and a bottom-right row of push buttons.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/resourceregistry.h"
#include "platform/ui/winuser.h"

namespace platform::ui {

inline constexpr WORD kLangEnglish = 1033;

struct DialogItem {
    const wchar_t* className = L"Static";  // "Button", "Edit", "Static", "ComboBox", "ListBox", ... or a custom class
    const wchar_t* text = L"";
    int id = -1;                   // -1 is IDC_STATIC (0xFFFF in the window)
    DWORD style = 0;               // WS_CHILD and WS_VISIBLE are added unless `hidden`
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units; all zero: auto-layout
    // Auto-layout: a label placed left of the field, and its control id.
    const wchar_t* label = nullptr;
    int labelId = -1;
    // Auto-layout: a group box holds this many of the items after it.
    int groupCount = 0;
    // Created without WS_VISIBLE.
    bool hidden = false;
    // Initial strings of a combo or list box (the DLGINIT data).
    std::vector<const wchar_t*> initStrings = {};

    bool HasRect() const { return cx != 0 || cy != 0 || x != 0 || y != 0; }
};

struct DialogTemplate {
    UINT id = 0;
    const wchar_t* name = nullptr;  // for templates found by name
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units; cx == 0: from the auto-layout
    const wchar_t* caption = L"";
    const wchar_t* fontName = L"MS Shell Dlg";
    WORD pointSize = 8;
    std::vector<DialogItem> items = {};
    WORD language = kLangEnglish;
};

// A control with its rectangle in dialog units, as the template becomes.
struct PlacedItem {
    DialogItem item;
    RECT rect;  // dialog units
};

// The controls of a template with their rectangles (labels of the
// auto-layout become Static items) and the dialog's client size in dialog
// units. `font` measures label widths; null takes the template's font.
std::vector<PlacedItem> LayoutDialog(const DialogTemplate& tmpl, SIZE* clientSize);

// --- registration (usually through a static ResourceRegistrar)
using StringEntry = platform::resources::StringEntry;
struct BitmapResource {
    UINT id;
    int width;
    int height;
    const DWORD* pixels;  // 0xAARRGGBB rows, top first
};

// A registered module: the handle that stands for a deliverable's resources.
HINSTANCE RegisterResourceModule(const char* moduleName);
HINSTANCE FindResourceModule(const char* moduleName);
void RegisterDialog(HINSTANCE module, const DialogTemplate& tmpl);
void RegisterStrings(HINSTANCE module, WORD language, std::initializer_list<StringEntry> strings);
void RegisterBitmap(HINSTANCE module, const BitmapResource& bitmap);

// Registers a module's resources when the library loads.
class ResourceRegistrar {
public:
    ResourceRegistrar(const char* moduleName, void (*registerAll)(HINSTANCE module));
};

// The user-interface language (LANGID), default English.
void SetUiLanguage(WORD language);
WORD GetUiLanguage();

// Look-ups along the module chain; null when nothing is registered.
const DialogTemplate* FindDialogTemplate(UINT id);
const DialogTemplate* FindDialogTemplate(LPCWSTR name);
bool FindString(UINT id, std::wstring& out);
const BitmapResource* FindBitmap(UINT id);

}  // namespace platform::ui

// Win32 string loading over the registered tables.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
inline int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax)
{
    return LoadStringW(instance, id, buffer, bufferMax);
}
