#include "platform/resourceregistry.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cwchar>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <tuple>
#include <unordered_map>

namespace platform::resources {
namespace {

struct Object {
    UINT type;
    UINT id;
    std::wstring name;  // empty: found by id
    bool named;
    WORD language;
    std::shared_ptr<const void> value;
};

struct Module {
    std::string name;
    bool application = false;
    std::vector<WORD> languages;  // of the string tables, in the order first met
    std::map<WORD, std::unordered_map<UINT, std::wstring>> strings;
    std::map<std::tuple<UINT, UINT, WORD>, std::vector<BYTE>> raw;
    std::vector<Object> objects;
};

struct Registry {
    std::shared_mutex mutex;
    std::vector<Module> modules;  // never shrinks: a handle is an index
};

Registry& TheRegistry()
{
    // Filled by static registrars of every library, so never destroyed.
    static Registry* registry = new Registry;
    return *registry;
}

constexpr std::uintptr_t kHandleBase = 0x5E000000u;

HINSTANCE HandleOf(std::size_t index)
{
    return reinterpret_cast<HINSTANCE>(kHandleBase + (index + 1) * 0x10);
}

Module* ModuleOf(HINSTANCE module, Registry& registry)
{
    const auto value = reinterpret_cast<std::uintptr_t>(module);
    if (value <= kHandleBase || (value - kHandleBase) % 0x10 != 0)
        return nullptr;
    const std::size_t index = (value - kHandleBase) / 0x10 - 1;
    return index < registry.modules.size() ? &registry.modules[index] : nullptr;
}

bool SameKey(const Object& o, UINT type, UINT id, const wchar_t* name)
{
    if (o.type != type || o.named != (name != nullptr))
        return false;
    return name ? o.name == name : o.id == id;
}

}  // namespace

HINSTANCE RegisterModule(const char* moduleName, bool application)
{
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    const std::string name = moduleName ? moduleName : "";
    for (std::size_t i = 0; i < registry.modules.size(); ++i) {
        if (registry.modules[i].name == name) {
            registry.modules[i].application = registry.modules[i].application || application;
            return HandleOf(i);
        }
    }
    Module m;
    m.name = name;
    m.application = application;
    registry.modules.push_back(std::move(m));
    return HandleOf(registry.modules.size() - 1);
}

HINSTANCE FindModule(const char* moduleName)
{
    Registry& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const std::string name = moduleName ? moduleName : "";
    for (std::size_t i = 0; i < registry.modules.size(); ++i) {
        if (registry.modules[i].name == name)
            return HandleOf(i);
    }
    return nullptr;
}

HINSTANCE ApplicationModule()
{
    Registry& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    for (std::size_t i = 0; i < registry.modules.size(); ++i) {
        if (registry.modules[i].application)
            return HandleOf(i);
    }
    return nullptr;
}

std::vector<HINSTANCE> SearchOrder()
{
    Registry& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    std::vector<HINSTANCE> order;
    for (bool application : {true, false}) {
        for (std::size_t i = 0; i < registry.modules.size(); ++i) {
            if (registry.modules[i].application == application)
                order.push_back(HandleOf(i));
        }
    }
    return order;
}

bool IsModule(HINSTANCE module)
{
    Registry& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    return ModuleOf(module, registry) != nullptr;
}

void AddStrings(HINSTANCE module, WORD language, const StringEntry* strings, std::size_t count, NullText nullText)
{
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    Module* m = ModuleOf(module, registry);
    if (!m)
        return;
    if (std::find(m->languages.begin(), m->languages.end(), language) == m->languages.end())
        m->languages.push_back(language);
    auto& table = m->strings[language];
    for (std::size_t i = 0; i < count; ++i) {
        if (strings[i].text)
            table[strings[i].id] = strings[i].text;
        else if (nullText == NullText::AsEmpty)
            table[strings[i].id].clear();
    }
}

bool FindString(HINSTANCE module, WORD language, UINT id, std::wstring& out)
{
    Registry& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const Module* m = ModuleOf(module, registry);
    if (!m)
        return false;
    auto table = m->strings.find(language);
    if (table == m->strings.end())
        return false;
    auto it = table->second.find(id);
    if (it == table->second.end())
        return false;
    out = it->second;
    return true;
}

std::vector<WORD> StringLanguages(HINSTANCE module)
{
    Registry& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const Module* m = ModuleOf(module, registry);
    return m ? m->languages : std::vector<WORD>();
}

void SetRaw(HINSTANCE module, UINT type, UINT id, WORD language, std::vector<BYTE> bytes)
{
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    if (Module* m = ModuleOf(module, registry))
        m->raw[{type, id, language}] = std::move(bytes);
}

bool FindRaw(HINSTANCE module, UINT type, UINT id, WORD language, std::vector<BYTE>& out)
{
    Registry& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const Module* m = ModuleOf(module, registry);
    if (!m)
        return false;
    auto it = m->raw.find({type, id, language});
    if (it == m->raw.end())
        return false;
    out = it->second;
    return true;
}

void AddObject(HINSTANCE module, UINT type, UINT id, const wchar_t* name, WORD language,
               std::shared_ptr<const void> object, bool replace)
{
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    Module* m = ModuleOf(module, registry);
    if (!m || !object)
        return;
    if (replace) {
        // The replaced object is kept alive: callers may still hold it.
        for (Object& o : m->objects) {
            if (SameKey(o, type, id, name) && o.language == language) {
                static auto* retired = new std::vector<std::shared_ptr<const void>>;
                retired->push_back(std::move(o.value));
                o.value = std::move(object);
                return;
            }
        }
    }
    m->objects.push_back(Object{type, id, name ? name : L"", name != nullptr, language, std::move(object)});
}

const void* FindObject(HINSTANCE module, UINT type, UINT id, const wchar_t* name, WORD language)
{
    Registry& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const Module* m = ModuleOf(module, registry);
    if (!m)
        return nullptr;
    for (const Object& o : m->objects) {
        if (SameKey(o, type, id, name) && (language == kAnyLanguage || o.language == language))
            return o.value.get();
    }
    return nullptr;
}

void ClearTables(HINSTANCE module)
{
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    if (Module* m = ModuleOf(module, registry)) {
        m->languages.clear();
        m->strings.clear();
        m->raw.clear();
    }
}

namespace {
std::atomic<WORD> g_uiLanguage{1033};
}  // namespace

void SetUiLanguage(WORD language) { g_uiLanguage.store(language ? language : WORD(1033)); }

WORD GetUiLanguage() { return g_uiLanguage.load(); }

}  // namespace platform::resources
