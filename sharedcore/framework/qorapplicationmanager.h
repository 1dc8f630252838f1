#pragma once
// CQorApplicationManager: the plug-in modules of a program. A module is a
// shared library found by file name in the program's own folder or in a
// configured plug-in folder (never the current folder), entered through its
// exported function
//     extern "C" int vntEntryPoint(CQorApplicationManager* manager, int reason);
// with reason 0 after loading (a zero answer unloads it again) and 1 before
// unloading. Modules register commands in the manager's command-id range.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"

class CCmdUI;

// The library file of a module name, directly inside one of the allowed
// (canonical) folders: the name as given, and for a Windows name ("x.dll")
// also "x.so" and "libx.so"; a name with a folder must name one of the
// allowed folders. A file, or a folder, that others may change is refused. Empty, with
// the reason, when none qualifies.
std::string QorFindModuleInFolders(const std::string& fileName, const std::vector<std::string>& allowed,
                                   std::string& why);
// The canonical folder of the running program; a folder made canonical
// (empty when it does not exist).
std::string QorGetProgramFolder();
std::string QorCanonicalFolder(const std::string& folder);

class CQorApplicationManager
{
public:
    using EntryPoint = int (*)(CQorApplicationManager* manager, int reason);
    using CommandHandler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI*)>;

    static constexpr int kLoadReason = 0;
    static constexpr int kUnloadReason = 1;
    static constexpr char kEntryPointName[] = "vntEntryPoint";
    // The environment variable naming one more plug-in folder.
    static constexpr char kPluginFolderVariable[] = "QOR_PLUGIN_DIR";

    CQorApplicationManager();
    ~CQorApplicationManager();
    CQorApplicationManager(const CQorApplicationManager&) = delete;
    CQorApplicationManager& operator=(const CQorApplicationManager&) = delete;

    // Adds a folder searched after the program's own.
    void AddPluginFolder(const CString& folder);
    // The folders searched, in order.
    std::vector<std::string> GetPluginFolders() const;

    // Loads and enters a module. A Windows name ("x.dll") is looked for as
    // "x.so" and "libx.so". FALSE when it is not found in an allowed folder,
    // is writable by others, does not load, lacks the entry point or
    // refuses (the reason is logged; a missing plug-in stops nothing).
    BOOL LoadAdditionalModule(const CString& fileName);
    // Calls the unload entry and frees the module.
    BOOL UnloadAdditionalModule(const CString& fileName);
    void UnloadAllModules();
    int GetModuleCount() const;

    // Ids outside MIN_APPMANAGER_COMMAND_ID..MAX_APPMANAGER_COMMAND_ID are refused.
    BOOL RegisterCommand(UINT id, CommandHandler handler);
    BOOL RegisterUpdateCommandUI(UINT id, UpdateHandler handler);
    void UnregisterCommand(UINT id);
    BOOL DispatchCommand(UINT id);
    // Whether a module handled the update of that command.
    BOOL DispatchUpdateCommandUI(CCmdUI* cmdUI);
    BOOL IsCommandRegistered(UINT id) const;

    // The folder of the running program.
    static std::string GetProgramFolder();

private:
    struct Module
    {
        std::string name;
        std::string path;
        void* handle = nullptr;
        EntryPoint entry = nullptr;
    };

    std::string FindModuleFile(const std::string& fileName, std::string& why) const;

    mutable std::recursive_mutex m_lock;
    std::vector<std::string> m_folders;
    std::vector<Module> m_modules;
    std::map<UINT, CommandHandler> m_commands;
    std::map<UINT, UpdateHandler> m_updates;
};
