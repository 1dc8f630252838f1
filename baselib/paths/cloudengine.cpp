#include "baselib/paths/cloudengine.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "baselib/sysinfo/dllmanager.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

std::atomic<IQorCloudEngine*> g_engine{nullptr};
std::mutex g_loadLock;
// Held for the life of the process, whatever the DLL manager's list does:
// the engine object and every blob it made live in that library.
boost::intrusive_ptr<CDllInstance> g_toolbox;
bool g_loadTried = false;
// Why the load failed, told to every later caller too.
CString g_loadError;

// The folder of this very library, with a trailing slash.
std::wstring OwnFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&SetCloudEngine), &info) == 0 || info.dli_fname == nullptr)
        return std::wstring();
    const std::wstring path = platform::Utf8ToWide(info.dli_fname);
    const std::size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

IQorCloudEngine* SetCloudEngine(IQorCloudEngine* engine)
{
    return g_engine.exchange(engine, std::memory_order_acq_rel);
}

IQorCloudEngine* GetCloudEngine(CString* error)
{
    IQorCloudEngine* engine = g_engine.load(std::memory_order_acquire);
    if (engine != nullptr)
        return engine;
    std::lock_guard<std::mutex> guard(g_loadLock);
    engine = g_engine.load(std::memory_order_acquire);
    if (engine == nullptr && !g_loadTried) {
        g_loadTried = true;
        CDllManager& manager = CDllManager::GetInstance();
        CQorError result = CQorError(E_FAIL);
        const std::wstring folder = OwnFolder();
        // Beside baselib first, so a build tree or an installation uses its
        // own toolbox; then the loader's search.
        if (!folder.empty())
            result = manager.LoadLibraryW(CString(folder + L"libtoolbox.so"), g_toolbox);
        if (result.IsFailed())
            result = manager.LoadLibraryW(CString(L"libtoolbox.so"), g_toolbox);
        if (result.IsFailed())
            g_loadError = L"The cloud storage engine could not be loaded: " + result.GetDisplayName();
        else
            // Toolbox's registrar installed the engine while it loaded.
            engine = g_engine.load(std::memory_order_acquire);
    }
    if (engine == nullptr && error != nullptr)
        *error = g_loadError.IsEmpty() ? CString(L"The cloud storage engine is not available") : g_loadError;
    return engine;
}
