#include "corevalues/services/qordesktopservice.h"

#include <dlfcn.h>

#include <atomic>
#include <optional>
#include <string>

#include "corevalues/services/qoruihelpers.h"
#include "platform/lasterror.h"
#include "platform/paths.h"

namespace {

class CDefaultDesktopService : public IQorDesktopService
{
public:
    BOOL GetNearestMonitor(const RECT& /*rect*/, RECT& monitor, RECT& workArea) override
    {
        monitor = RECT{0, 0, 1920, 1080};
        workArea = monitor;
        return TRUE;
    }
    HICON LoadIconResource(UINT /*id*/, int /*cx*/, int /*cy*/) override { return nullptr; }
    void DestroyIcon(HICON /*icon*/) override {}

    HINSTANCE GetResourceHandle() override { return m_resource.load(); }
    void SetResourceHandle(HINSTANCE module) override { m_resource.store(module); }

    HINSTANCE LoadModule(const CString& fileName) override
    {
        std::optional<std::wstring> path = platform::ToNativePath(fileName.GetStdString());
        if (!path || path->empty()) {
            if (path)
                ::SetLastError(ERROR_INVALID_NAME);
            return nullptr;
        }
        void* module = ::dlopen(platform::NativePathBytes(*path).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            ::SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        return static_cast<HINSTANCE>(module);
    }
    void FreeModule(HINSTANCE module) override
    {
        if (module)
            ::dlclose(module);
    }

private:
    std::atomic<HINSTANCE> m_resource{nullptr};
};

// Never destroyed: the icon cache may still ask for it while the library
// unloads.
CDefaultDesktopService& DefaultService()
{
    static auto* service = new CDefaultDesktopService;
    return *service;
}

std::atomic<IQorDesktopService*> g_installed{nullptr};

}  // namespace

IQorDesktopService* QorInstallDesktopService(IQorDesktopService* service)
{
    IQorDesktopService* previous = g_installed.load();
    IQorDesktopService& outgoing = previous ? *previous : static_cast<IQorDesktopService&>(DefaultService());
    CQorIconsCache::GetInstance().Clear(outgoing);
    g_installed.store(service);
    return previous;
}

IQorDesktopService& QorGetDesktopService()
{
    IQorDesktopService* service = g_installed.load();
    return service ? *service : DefaultService();
}
