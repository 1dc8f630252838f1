#include "uiparts/look/qorcmdmanager.h"

#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <mutex>

#include "baselib/sysinfo/utils.h"
#include "platform/registry.h"
#include "platform/ui/app.h"
#include "platform/ui/extcmd.h"
#include "platform/ui/profuis.h"
#include "uiparts/look/qorthemes.h"

namespace {

std::mutex g_lock;
std::atomic<CQorCmdManager*> g_instance{nullptr};

constexpr const wchar_t* kThemeIdValue = L"ThemeId";
constexpr const wchar_t* kFactorValues[3] = {L"Hue", L"Saturation", L"Value"};

bool ReadFactor(HKEY key, const wchar_t* name, double& out)
{
    wchar_t text[64] = {};
    DWORD type = 0, size = sizeof(text) - sizeof(wchar_t);
    if (::RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != 0 || type != REG_SZ)
        return false;
    wchar_t* end = nullptr;
    const double value = std::wcstod(text, &end);
    // Only a whole number text in range; anything else keeps the theme's own.
    if (end == text || *end != L'\0' || !(value >= 0.0 && value <= 1.0))
        return false;
    out = value;
    return true;
}

}  // namespace

CQorCmdManager& CQorCmdManager::GetInstance()
{
    if (CQorCmdManager* m = g_instance.load(std::memory_order_acquire))
        return *m;
    std::lock_guard lock(g_lock);
    if (CQorCmdManager* m = g_instance.load(std::memory_order_relaxed))
        return *m;
    auto* made = new CQorCmdManager;
    made->IncRefCount();
    g_instance.store(made, std::memory_order_release);
    static const bool registered = (std::atexit(&CQorCmdManager::DestroySingleton), true);
    (void)registered;
    return *made;
}

BOOL CQorCmdManager::IsCreated()
{
    std::lock_guard lock(g_lock);
    return g_instance.load() ? TRUE : FALSE;
}

void CQorCmdManager::DestroySingleton()
{
    std::lock_guard lock(g_lock);
    if (CQorCmdManager* m = g_instance.exchange(nullptr))
        m->DecRefCount();
}

CQorCmdManager::CQorCmdManager()
    : m_sectionProduct(AfxGetAppName() ? AfxGetAppName() : L""),
      m_sectionProfile(L"controlbars"),
      m_sectionTheme(L"theme")
{
    CString version;
    version.Format(L"%d.%d%d", 2, 9, 6);
    m_sectionTheme.Format(L"theme_%s", version.GetString());
    m_sectionProfile.Format(L"controlbars_%s_v%d", version.GetString(), 1);
    g_CmdManager->ProfileSetup(m_sectionProfile, nullptr, nullptr);
}

CString CQorCmdManager::ThemeKey(const wchar_t* registryKey) const
{
    CString key;
    key.Format(L"Software\\%s\\%s\\%s", registryKey ? registryKey : REG_KEY_BRANTISDATA_NEW,
               m_sectionProduct.GetString(), m_sectionTheme.GetString());
    return key;
}

bool CQorCmdManager::PaintManagerStateLoad(const wchar_t* registryKey)
{
    HKEY key = nullptr;
    DWORD themeId = 0;
    double factors[3] = {0.5, 0.5, 0.5};
    bool haveFactors = false;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, ThemeKey(registryKey), 0, KEY_READ, &key) == 0) {
        DWORD type = 0, size = sizeof(themeId);
        if (::RegQueryValueEx(key, kThemeIdValue, nullptr, &type, reinterpret_cast<BYTE*>(&themeId), &size) != 0 ||
            type != REG_DWORD)
            themeId = 0;
        haveFactors = ReadFactor(key, kFactorValues[0], factors[0]) && ReadFactor(key, kFactorValues[1], factors[1]) &&
                      ReadFactor(key, kFactorValues[2], factors[2]);
        ::RegCloseKey(key);
    }
    CRuntimeClass* theme = QorThemeClassFromId(static_cast<int>(themeId));
    if (!theme)
        return g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManager2000));
    if (!g_PaintManager.InstallPaintManager(theme))
        return g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManager2000));
    if (haveFactors)
        g_PaintManager->SetHSVFactors(factors[0], factors[1], factors[2]);
    return true;
}

bool CQorCmdManager::PaintManagerStateSave(const wchar_t* registryKey)
{
    const int themeId = QorInstalledThemeId();
    if (themeId == 0)
        return false;
    HKEY key = nullptr;
    if (::RegCreateKeyEx(HKEY_CURRENT_USER, ThemeKey(registryKey), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                          nullptr) != 0)
        return false;
    const DWORD id = static_cast<DWORD>(themeId);
    bool ok = ::RegSetValueEx(key, kThemeIdValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&id), sizeof(id)) == 0;
    double factors[3] = {0.5, 0.5, 0.5};
    g_PaintManager->GetHSVFactors(factors[0], factors[1], factors[2]);
    for (int i = 0; i < 3; ++i) {
        CString text;
        text.Format(L"%f", factors[i]);
        ok = ok && ::RegSetValueEx(key, kFactorValues[i], 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                                   static_cast<DWORD>((text.GetLength() + 1) * sizeof(wchar_t))) == 0;
    }
    ::RegCloseKey(key);
    return ok;
}
