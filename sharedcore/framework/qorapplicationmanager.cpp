#include "sharedcore/framework/qorapplicationmanager.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "baselib/sysinfo/stringhelpers.h"
#include "platform/ui/wnd.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunconstants.h"

namespace {

namespace fs = std::filesystem;

void Log(DWORD level, const CString& text)
{
    GetSharedCoreLog().LogDirect(L"CQorApplicationManager", L"LoadAdditionalModule", level, text);
}

CString Wide(const std::string& text)
{
    return CString(qor::StringToWString(text, 65001).c_str());
}

// The canonical folder, or empty when it does not exist.
std::string Canonical(const std::string& folder)
{
    std::error_code ec;
    const fs::path path = fs::canonical(folder, ec);
    return ec ? std::string() : path.string();
}

bool IsInside(const std::string& file, const std::string& folder)
{
    return !folder.empty() && file.size() > folder.size() + 1 && file.compare(0, folder.size(), folder) == 0 &&
           file[folder.size()] == '/' && file.find('/', folder.size() + 1) == std::string::npos;
}

}  // namespace

CQorApplicationManager::CQorApplicationManager()
{
    const std::string program = GetProgramFolder();
    if (!program.empty())
        m_folders.push_back(program);
    if (const char* configured = std::getenv(kPluginFolderVariable); configured != nullptr && *configured != 0)
        AddPluginFolder(Wide(configured));
}

CQorApplicationManager::~CQorApplicationManager()
{
    UnloadAllModules();
}

std::string CQorApplicationManager::GetProgramFolder()
{
    return QorGetProgramFolder();
}

std::string QorGetProgramFolder()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : Canonical(self.parent_path().string());
}

std::string QorCanonicalFolder(const std::string& folder)
{
    return Canonical(folder);
}

void CQorApplicationManager::AddPluginFolder(const CString& folder)
{
    const std::string canonical = Canonical(qor::WStringToString(folder, 65001));
    if (canonical.empty())
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (const auto& f : m_folders) {
        if (f == canonical)
            return;
    }
    m_folders.push_back(canonical);
}

std::vector<std::string> CQorApplicationManager::GetPluginFolders() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_folders;
}

std::string QorFindModuleInFolders(const std::string& fileName, const std::vector<std::string>& allowed,
                                   std::string& why)
{
    std::vector<std::string> candidates;
    const fs::path given(fileName);
    const std::string base = given.filename().string();
    candidates.push_back(base);
    const std::string stem = given.stem().string();
    const std::string extension = given.extension().string();
    if (extension == ".dll" || extension == ".DLL" || extension.empty()) {
        candidates.push_back(stem + ".so");
        candidates.push_back("lib" + stem + ".so");
    }
    // A name with a folder must name a file directly inside an allowed folder.
    std::vector<std::string> folders = allowed;
    if (given.has_parent_path()) {
        const std::string parent = Canonical(given.parent_path().string());
        bool allowed = false;
        for (const auto& f : folders)
            allowed = allowed || f == parent;
        if (!allowed) {
            why = "its folder is neither the program's nor a configured plug-in folder";
            return std::string();
        }
        folders = {parent};
    }
    for (const auto& folder : folders) {
        for (const auto& name : candidates) {
            const std::string path = Canonical(folder + "/" + name);
            if (path.empty())
                continue;
            // A link out of the folder does not count as being in it.
            bool inside = false;
            for (const auto& f : allowed)
                inside = inside || IsInside(path, f);
            if (!inside)
                continue;
            struct stat st{};
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            // Others who may add files to the folder could place a module.
            struct stat dir{};
            if (stat(folder.c_str(), &dir) != 0 || (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
                (dir.st_uid != 0 && dir.st_uid != getuid())) {
                why = "the folder " + folder + " may be changed by other users";
                return std::string();
            }
            if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (st.st_uid != 0 && st.st_uid != getuid())) {
                why = "the file " + path + " may be changed by other users";
                return std::string();
            }
            return path;
        }
    }
    why = "not found in the program's or a configured plug-in folder";
    return std::string();
}

std::string CQorApplicationManager::FindModuleFile(const std::string& fileName, std::string& why) const
{
    return QorFindModuleInFolders(fileName, GetPluginFolders(), why);
}

BOOL CQorApplicationManager::LoadAdditionalModule(const CString& fileName)
{
    const std::string name = qor::WStringToString(fileName, 65001);
    if (name.empty())
        return FALSE;
    std::string why;
    const std::string path = FindModuleFile(name, why);
    if (path.empty()) {
        Log(LOG_LEVEL_WARNING, L"Plug-in '" + fileName + L"' not loaded: " + Wide(why));
        return FALSE;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        for (const auto& m : m_modules) {
            if (m.path == path)
                return TRUE;
        }
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        Log(LOG_LEVEL_ERROR, L"Plug-in '" + Wide(path) + L"' not loaded: " + Wide(error != nullptr ? error : ""));
        return FALSE;
    }
    auto entry = reinterpret_cast<EntryPoint>(dlsym(handle, kEntryPointName));
    if (entry == nullptr) {
        Log(LOG_LEVEL_ERROR, L"Plug-in '" + Wide(path) + L"' has no entry point");
        dlclose(handle);
        return FALSE;
    }
    if (entry(this, kLoadReason) == 0) {
        Log(LOG_LEVEL_INFO, L"Plug-in '" + Wide(path) + L"' declined to load");
        dlclose(handle);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_modules.push_back({name, path, handle, entry});
    return TRUE;
}

BOOL CQorApplicationManager::UnloadAdditionalModule(const CString& fileName)
{
    const std::string name = qor::WStringToString(fileName, 65001);
    Module module;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        auto it = m_modules.begin();
        for (; it != m_modules.end(); ++it) {
            if (it->name == name || it->path == name)
                break;
        }
        if (it == m_modules.end())
            return FALSE;
        module = *it;
        m_modules.erase(it);
    }
    module.entry(this, kUnloadReason);
    dlclose(module.handle);
    return TRUE;
}

void CQorApplicationManager::UnloadAllModules()
{
    for (;;) {
        Module module;
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            if (m_modules.empty())
                return;
            module = m_modules.back();
            m_modules.pop_back();
        }
        module.entry(this, kUnloadReason);
        dlclose(module.handle);
    }
}

int CQorApplicationManager::GetModuleCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return static_cast<int>(m_modules.size());
}

BOOL CQorApplicationManager::RegisterCommand(UINT id, CommandHandler handler)
{
    if (id < MIN_APPMANAGER_COMMAND_ID || id > MAX_APPMANAGER_COMMAND_ID || !handler)
        return FALSE;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_commands[id] = std::move(handler);
    return TRUE;
}

BOOL CQorApplicationManager::RegisterUpdateCommandUI(UINT id, UpdateHandler handler)
{
    if (id < MIN_APPMANAGER_COMMAND_ID || id > MAX_APPMANAGER_COMMAND_ID || !handler)
        return FALSE;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_updates[id] = std::move(handler);
    return TRUE;
}

void CQorApplicationManager::UnregisterCommand(UINT id)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_commands.erase(id);
    m_updates.erase(id);
}

BOOL CQorApplicationManager::DispatchCommand(UINT id)
{
    CommandHandler handler;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        const auto found = m_commands.find(id);
        if (found == m_commands.end())
            return FALSE;
        handler = found->second;
    }
    handler();
    return TRUE;
}

BOOL CQorApplicationManager::DispatchUpdateCommandUI(CCmdUI* cmdUI)
{
    if (cmdUI == nullptr)
        return FALSE;
    UpdateHandler handler;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        const auto found = m_updates.find(cmdUI->m_nID);
        if (found == m_updates.end())
            return FALSE;
        handler = found->second;
    }
    handler(cmdUI);
    return TRUE;
}

BOOL CQorApplicationManager::IsCommandRegistered(UINT id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_commands.count(id) != 0 || m_updates.count(id) != 0 ? TRUE : FALSE;
}
