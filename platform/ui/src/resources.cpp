// The resource registry: modules with their dialog templates, string tables
// and bitmaps, searched along the module chain in the user-interface
// language with English as the fallback.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

namespace platform::ui {

namespace {

struct Module {
    std::string name;
    HINSTANCE handle;
    std::vector<std::unique_ptr<DialogTemplate>> dialogs;
    std::map<std::pair<WORD, UINT>, std::wstring> strings;  // (language, id)
    std::map<UINT, BitmapResource> bitmaps;
    std::vector<std::unique_ptr<MenuTemplate>> menus;
};

struct Registry {
    std::mutex mutex;
    std::vector<std::unique_ptr<Module>> modules;
    HINSTANCE resourceHandle = nullptr;
    WORD language = kLangEnglish;
};

Registry& Resources()
{
    static Registry* registry = new Registry;  // used by static registrars of every library
    return *registry;
}

Module* FindLocked(Registry& r, HINSTANCE h)
{
    for (auto& m : r.modules)
        if (m->handle == h)
            return m.get();
    return nullptr;
}

// The modules in search order: the resource handle's first.
std::vector<Module*> ChainLocked(Registry& r)
{
    std::vector<Module*> chain;
    if (Module* first = FindLocked(r, r.resourceHandle))
        chain.push_back(first);
    for (auto& m : r.modules)
        if (m->handle != r.resourceHandle)
            chain.push_back(m.get());
    return chain;
}

std::vector<WORD> Languages(WORD preferred)
{
    if (preferred == kLangEnglish)
        return {kLangEnglish};
    return {preferred, kLangEnglish};
}

bool StringLoader(UINT id, std::wstring& out) { return FindString(id, out); }

const bool g_loaderInstalled = (platform::SetStringResourceLoader(&StringLoader), true);

}  // namespace

HINSTANCE RegisterResourceModule(const char* moduleName)
{
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    for (auto& m : r.modules)
        if (m->name == moduleName)
            return m->handle;
    auto m = std::make_unique<Module>();
    m->name = moduleName ? moduleName : "";
    // Module handles are small ids, never dereferenced.
    m->handle = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x10000 + r.modules.size() * 0x10));
    HINSTANCE h = m->handle;
    r.modules.push_back(std::move(m));
    if (!r.resourceHandle)
        r.resourceHandle = h;
    return h;
}

HINSTANCE FindResourceModule(const char* moduleName)
{
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    for (auto& m : r.modules)
        if (m->name == moduleName)
            return m->handle;
    return nullptr;
}

void RegisterDialog(HINSTANCE module, const DialogTemplate& tmpl)
{
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    if (Module* m = FindLocked(r, module))
        m->dialogs.push_back(std::make_unique<DialogTemplate>(tmpl));
}

void RegisterStrings(HINSTANCE module, WORD language, std::initializer_list<StringEntry> strings)
{
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    Module* m = FindLocked(r, module);
    if (!m)
        return;
    for (const StringEntry& e : strings)
        m->strings[{language, e.id}] = e.text ? e.text : L"";
}

void RegisterBitmap(HINSTANCE module, const BitmapResource& bitmap)
{
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    if (Module* m = FindLocked(r, module))
        m->bitmaps[bitmap.id] = bitmap;
}

void RegisterMenu(HINSTANCE module, const MenuTemplate& menu)
{
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    if (Module* m = FindLocked(r, module))
        m->menus.push_back(std::make_unique<MenuTemplate>(menu));
}

const MenuTemplate* FindMenuTemplate(UINT id)
{
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    std::vector<Module*> chain = ChainLocked(r);
    for (WORD lang : Languages(r.language))
        for (Module* m : chain)
            for (auto& menu : m->menus)
                if (menu->id == id && menu->language == lang)
                    return menu.get();
    return nullptr;
}

ResourceRegistrar::ResourceRegistrar(const char* moduleName, void (*registerAll)(HINSTANCE module))
{
    HINSTANCE h = RegisterResourceModule(moduleName);
    if (registerAll)
        registerAll(h);
}

void SetUiLanguage(WORD language)
{
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    r.language = language ? language : kLangEnglish;
}

WORD GetUiLanguage()
{
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    return r.language;
}

const DialogTemplate* FindDialogTemplate(UINT id)
{
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    std::vector<Module*> chain = ChainLocked(r);
    for (WORD lang : Languages(r.language))
        for (Module* m : chain)
            for (auto& d : m->dialogs)
                if (d->id == id && !d->name && d->language == lang)
                    return d.get();
    return nullptr;
}

const DialogTemplate* FindDialogTemplate(LPCWSTR name)
{
    if (!name)
        return nullptr;
    if (IS_INTRESOURCE(name))
        return FindDialogTemplate(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    std::vector<Module*> chain = ChainLocked(r);
    for (WORD lang : Languages(r.language))
        for (Module* m : chain)
            for (auto& d : m->dialogs)
                if (d->name && std::wcscmp(d->name, name) == 0 && d->language == lang)
                    return d.get();
    return nullptr;
}

bool FindString(UINT id, std::wstring& out)
{
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    std::vector<Module*> chain = ChainLocked(r);
    for (WORD lang : Languages(r.language)) {
        for (Module* m : chain) {
            auto it = m->strings.find({lang, id});
            if (it != m->strings.end()) {
                out = it->second;
                return true;
            }
        }
    }
    return false;
}

const BitmapResource* FindBitmap(UINT id)
{
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    for (Module* m : ChainLocked(r)) {
        auto it = m->bitmaps.find(id);
        if (it != m->bitmaps.end())
            return &it->second;
    }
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
