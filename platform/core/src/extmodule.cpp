#include "platform/extmodule.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
std::mutex& ChainMutex()
{
    static std::mutex m;
    return m;
}
std::vector<CDynLinkLibrary*>& ChainList()
{
    static std::vector<CDynLinkLibrary*> list;
    return list;
}
}  // namespace

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CObject)

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule)
{
    if (!hModule)
        return FALSE;
    state.hModule = hModule;
    state.hResource = hModule;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL)
{
    std::vector<CDynLinkLibrary*> mine;
    {
        std::lock_guard lock(ChainMutex());
        for (CDynLinkLibrary* lib : ChainList())
            if (state.hModule && lib->m_hModule == state.hModule)
                mine.push_back(lib);
    }
    for (CDynLinkLibrary* lib : mine)
        delete lib;  // leaves the chain in its destructor
    state = AFX_EXTENSION_MODULE{};
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem)
{
    std::lock_guard lock(ChainMutex());
    ChainList().insert(ChainList().begin(), this);
}

CDynLinkLibrary::~CDynLinkLibrary()
{
    std::lock_guard lock(ChainMutex());
    auto& list = ChainList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<CDynLinkLibrary*> CDynLinkLibrary::Chain()
{
    std::lock_guard lock(ChainMutex());
    return ChainList();
}
