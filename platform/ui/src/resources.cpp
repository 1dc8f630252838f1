// The resource registry: modules with their dialog templates, string tables
// and bitmaps, searched along the module chain in the user-interface
// language with English as the fallback.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/resourceregistry.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

namespace platform::ui {

namespace {

namespace res = platform::resources;

// Resource types of the typed resources (Windows numbers).
constexpr UINT kTypeBitmap = 2;
constexpr UINT kTypeMenu = 4;
constexpr UINT kTypeDialog = 5;

// The window layer's own state; the resources themselves live in the
// process-wide registry.
struct Registry {
    std::mutex mutex;
    HINSTANCE resourceHandle = nullptr;
};

Registry& Resources()
{
    static Registry* registry = new Registry;  // used by static registrars of every library
    return *registry;
}

// The modules in search order: the resource handle's first.
std::vector<HINSTANCE> Chain(HINSTANCE resourceHandle)
{
    std::vector<HINSTANCE> chain;
    if (res::IsModule(resourceHandle))
        chain.push_back(resourceHandle);
    for (HINSTANCE m : res::SearchOrder())
        if (m != resourceHandle)
            chain.push_back(m);
    return chain;
}

struct Search {
    std::vector<HINSTANCE> chain;
    std::vector<WORD> languages;  // the wanted one, then English
};

Search CurrentSearch()
{
    Registry& r = Resources();
    HINSTANCE handle;
    {
        std::lock_guard lock(r.mutex);
        handle = r.resourceHandle;
    }
    const WORD language = res::GetUiLanguage();
    if (language == kLangEnglish)
        return Search{Chain(handle), {kLangEnglish}};
    return Search{Chain(handle), {language, kLangEnglish}};
}

// The first typed resource along the chain, the wanted language first.
template <class T>
const T* FindTyped(UINT type, UINT id, const wchar_t* name)
{
    const Search s = CurrentSearch();
    for (WORD lang : s.languages)
        for (HINSTANCE m : s.chain)
            if (const void* found = res::FindObject(m, type, id, name, lang))
                return static_cast<const T*>(found);
    return nullptr;
}

bool StringLoader(UINT id, std::wstring& out) { return FindString(id, out); }
const bool g_loaderInstalled = (platform::SetStringResourceLoader(&StringLoader), true);

}  // namespace

HINSTANCE RegisterResourceModule(const char* moduleName)
{
    HINSTANCE h = res::RegisterModule(moduleName ? moduleName : "");
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    if (!r.resourceHandle)
        r.resourceHandle = h;
    return h;
}

HINSTANCE FindResourceModule(const char* moduleName) { return res::FindModule(moduleName ? moduleName : ""); }

void RegisterDialog(HINSTANCE module, const DialogTemplate& tmpl)
{
    res::AddObject(module, kTypeDialog, tmpl.id, tmpl.name, tmpl.language, std::make_shared<DialogTemplate>(tmpl));
}

void RegisterStrings(HINSTANCE module, WORD language, std::initializer_list<StringEntry> strings)
{
    res::AddStrings(module, language, strings.begin(), strings.size(), res::NullText::AsEmpty);
}

void RegisterBitmap(HINSTANCE module, const BitmapResource& bitmap)
{
    res::AddObject(module, kTypeBitmap, bitmap.id, nullptr, 0, std::make_shared<BitmapResource>(bitmap), true);
}

void RegisterMenu(HINSTANCE module, const MenuTemplate& menu)
{
    res::AddObject(module, kTypeMenu, menu.id, nullptr, menu.language, std::make_shared<MenuTemplate>(menu));
}

const MenuTemplate* FindMenuTemplate(UINT id) { return FindTyped<MenuTemplate>(kTypeMenu, id, nullptr); }

ResourceRegistrar::ResourceRegistrar(const char* moduleName, void (*registerAll)(HINSTANCE module))
{
    HINSTANCE h = RegisterResourceModule(moduleName);
    if (registerAll)
        registerAll(h);
}

void SetUiLanguage(WORD language) { res::SetUiLanguage(language); }

WORD GetUiLanguage() { return res::GetUiLanguage(); }

const DialogTemplate* FindDialogTemplate(UINT id) { return FindTyped<DialogTemplate>(kTypeDialog, id, nullptr); }

const DialogTemplate* FindDialogTemplate(LPCWSTR name)
{
    if (!name)
        return nullptr;
    if (IS_INTRESOURCE(name))
        return FindDialogTemplate(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
    return FindTyped<DialogTemplate>(kTypeDialog, 0, name);
}

bool FindString(UINT id, std::wstring& out)
{
    const Search s = CurrentSearch();
    for (WORD lang : s.languages)
        for (HINSTANCE m : s.chain)
            if (res::FindString(m, lang, id, out))
                return true;
    return false;
}

const BitmapResource* FindBitmap(UINT id)
{
    for (HINSTANCE m : CurrentSearch().chain)
        if (const void* found = res::FindObject(m, kTypeBitmap, id, nullptr, res::kAnyLanguage))
            return static_cast<const BitmapResource*>(found);
    return nullptr;
}

}  // namespace platform::ui

int LoadStringW(HINSTANCE, UINT id, LPWSTR buffer, int bufferMax)
{
    std::wstring text;
    if (!platform::ui::FindString(id, text)) {
        if (buffer && bufferMax > 0)
            buffer[0] = 0;
        return 0;
    }
    if (!buffer)
        return 0;
    if (bufferMax == 0) {
        // A pointer to the text itself; it stays valid while the table does.
        static thread_local std::wstring held;
        held = text;
        *reinterpret_cast<LPCWSTR*>(buffer) = held.c_str();
        return static_cast<int>(held.size());
    }
    std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(bufferMax - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

HINSTANCE AfxGetInstanceHandle() { return platform::ui::Resources().resourceHandle; }

HINSTANCE AfxGetResourceHandle()
{
    auto& r = platform::ui::Resources();
    std::lock_guard lock(r.mutex);
    return r.resourceHandle;
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    auto& r = platform::ui::Resources();
    std::lock_guard lock(r.mutex);
    r.resourceHandle = hInstResource;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    if (!text.LoadString(nIDPrompt))
        text = platform::ui::DataExchangeText(nIDPrompt);
    return ::AfxMessageBox(text.GetString(), nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
