#pragma once
// The one process-wide registry of resource modules. A module is a
// deliverable's set of resources, named like its library; its handle is an
// opaque id, stable for the process. Each module holds, per language, its
// string tables, raw resources (bytes by type and id) and the window layer's
// typed resources (dialog templates, menus, bitmaps). The resource helpers
// of the libraries above and the window layer's loaders all read and write
// here, so a text registered through one is found through the other.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace platform::resources {

struct StringEntry {
    UINT id;
    const wchar_t* text;
};

// The module of that name, registered on first call. The program's own
// module (application = true, which sticks once given) is searched before
// the libraries'.
HINSTANCE RegisterModule(const char* moduleName, bool application = false);
// Null when no module of that name is registered.
HINSTANCE FindModule(const char* moduleName);
// The program's own module, or null.
HINSTANCE ApplicationModule();
// Every module: the program's, then the others in registration order.
std::vector<HINSTANCE> SearchOrder();
bool IsModule(HINSTANCE module);

// How a null text of a string entry is taken.
enum class NullText { Skip, AsEmpty };
// Adds (or replaces) strings of one language. Unknown modules are ignored.
void AddStrings(HINSTANCE module, WORD language, const StringEntry* strings, std::size_t count,
                NullText nullText = NullText::Skip);
// The text in exactly that language; an empty text is found (as empty).
bool FindString(HINSTANCE module, WORD language, UINT id, std::wstring& out);
// The languages of the module's string tables in the order first met.
std::vector<WORD> StringLanguages(HINSTANCE module);

void SetRaw(HINSTANCE module, UINT type, UINT id, WORD language, std::vector<BYTE> bytes);
bool FindRaw(HINSTANCE module, UINT type, UINT id, WORD language, std::vector<BYTE>& out);

// Typed resources, found by type and either a numeric id (name null) or a
// name. `replace` drops an earlier one of the same type, key and language;
// otherwise the first registered wins. The pointer stays valid for the
// process (typed resources are never removed).
void AddObject(HINSTANCE module, UINT type, UINT id, const wchar_t* name, WORD language,
               std::shared_ptr<const void> object, bool replace = false);
// kAnyLanguage matches every language.
inline constexpr WORD kAnyLanguage = 0xFFFF;
const void* FindObject(HINSTANCE module, UINT type, UINT id, const wchar_t* name, WORD language);

// The process's one user-interface language (a LANGID; default English,
// 1033). Zero means English. Every loader looks in it first, then in English.
void SetUiLanguage(WORD language);
WORD GetUiLanguage();

// Removes a module's string tables and raw resources (tests, and a
// library's unload).
void ClearTables(HINSTANCE module);

}  // namespace platform::resources
