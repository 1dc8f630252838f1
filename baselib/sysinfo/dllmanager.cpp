#include "baselib/sysinfo/dllmanager.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <vector>

#include "baselib/sysinfo/appversion.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// "." parts dropped, ".." takes the part before it away (never above the
// root), as PathCanonicalize does. The path is absolute.
std::wstring Canonical(const std::wstring& path)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(L'/', start);
        if (end == std::wstring::npos)
            end = path.size();
        const std::wstring part = path.substr(start, end - start);
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::wstring out;
    for (const std::wstring& p : parts)
        out += L"/" + p;
    return out.empty() ? L"/" : out;
}

CQorError ModuleNotFound(const char* loaderText)
{
    const CString text(platform::Utf8ToWide(loaderText ? loaderText : "cannot load the library"));
    return CQorError(static_cast<EC_ERRORS>(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)),
                     std::make_shared<CQorErrorDescriptionString>(text));
}

}  // namespace

CDllInstance::CDllInstance() = default;

CDllInstance::~CDllInstance()
{
    if (m_hInstance)
        ::dlclose(m_hInstance);
}

CQorError CDllInstance::Init(const CString& name)
{
    const std::wstring given = name.GetStdString();
    if (given.empty() || given.find(L'\0') != std::wstring::npos)
        return ModuleNotFound("empty or invalid library name");

    std::wstring path;
    const bool hasFolder = given.find_first_of(L"/\\") != std::wstring::npos;
    if (!hasFolder) {
        path = given;
    } else {
        const std::optional<std::wstring> native = platform::ToNativePath(given);
        if (!native)
            return ModuleNotFound("the library path cannot be used here");
        if (!native->empty() && native->front() == L'/') {
            path = *native;
        } else {
            std::wstring folder = CCurrentAppVersion::GetInstance().GetModuleDirectory().GetStdString();
            if (folder.empty() || !IsSeparator(folder.back()))
                folder += L'/';
            path = Canonical(folder + *native);
        }
    }

    ::dlerror();
    void* handle = ::dlopen(platform::NativePathBytes(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return ModuleNotFound(::dlerror());
    if (m_hInstance)
        ::dlclose(m_hInstance);
    m_hInstance = static_cast<HINSTANCE>(handle);
    m_strDllName = name;
    return CQorErrorOKClass();
}

void* CDllInstance::GetProcAddress(const char* symbol) const
{
    if (!m_hInstance || !symbol)
        return nullptr;
    return ::dlsym(m_hInstance, symbol);
}

CDllManager::CDllManager() = default;

CDllManager::~CDllManager() = default;

CDllManager& CDllManager::GetInstance()
{
    static std::mutex mutex;
    static boost::intrusive_ptr<CDllManager> instance;
    std::lock_guard<std::mutex> lock(mutex);
    if (!instance)
        instance.reset(new CDllManager());
    return *instance;
}

CQorError CDllManager::LoadLibraryW(const CString& name, boost::intrusive_ptr<CDllInstance>& instance)
{
    for (INT_PTR i = 0; i < m_aInstances.GetSize(); ++i) {
        if (m_aInstances[i]->GetDllName() == name) {
            instance = m_aInstances[i];
            return CQorErrorOKClass();
        }
    }
    boost::intrusive_ptr<CDllInstance> loaded(new CDllInstance());
    CQorError result = loaded->Init(name);
    if (result.IsFailed())
        return result;
    m_aInstances.Add(loaded);
    instance = loaded;
    return CQorErrorOKClass();
}

void CDllManager::Clear()
{
    m_aInstances.RemoveAll();
}
