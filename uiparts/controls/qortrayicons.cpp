#include "uiparts/controls/qortrayicons.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "baselib/runtime/qormessageids.h"
#include "baselib/runtime/qortime.h"
#include "corevalues/services/zunlogger.h"
#include "corevalues/values/qorproperty.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/lasterror.h"
#include "platform/ui/profuis.h"

namespace {

std::mutex g_lock;
std::atomic<CQorTrayIconsManager*> g_instance{nullptr};

constexpr DWORD kLevelInfo = 1;
constexpr DWORD kLevelError = 4;

void CopyCapped(wchar_t* target, std::size_t capacity, const CString& text)
{
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), capacity - 1);
    std::copy(text.GetString(), text.GetString() + count, target);
    target[count] = L'\0';
}

HICON LoadTrayIcon(UINT resourceId) { return platform::ui::LoadIconResource(resourceId); }

}  // namespace

// ----------------------------------------------------------- the window

BOOL CWndTrayIconNotify::CreateTrayWnd()
{
    if (!CreateEx(0, AfxRegisterWndClass(0), L"QorTray Hidden Window", WS_POPUP, CRect(0, 0, 100, 20), nullptr,
                  1024)) {
        CQorTrayIconsManager::GetInstance().LogQorError(L"CWndTrayIconNotify::CreateTrayWnd", L"CreateTrayWnd",
                                                        kLevelError, L"CreateTrayWnd failed", ::GetLastError());
        return FALSE;
    }
    return TRUE;
}

LRESULT CWndTrayIconNotify::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_QOR_TRAY_CALLBACK:
        return CQorTrayIconsManager::GetInstance().OnTrayIconEvent(static_cast<UINT>(wParam), static_cast<UINT>(lParam))
                   ? 1
                   : 0;
    case WM_ENDSESSION:
        CQorTrayIconsManager::GetInstance().OnEndSession(static_cast<BOOL>(wParam));
        break;
    case WM_TIMECHANGE:
        On_WM_TIMECHANGE(CZunLogger::GetInstance().GetWriterLog());
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ----------------------------------------------------------- the manager

CQorTrayIconsManager& CQorTrayIconsManager::GetInstance()
{
    if (CQorTrayIconsManager* m = g_instance.load(std::memory_order_acquire))
        return *m;
    std::lock_guard lock(g_lock);
    if (CQorTrayIconsManager* m = g_instance.load(std::memory_order_relaxed))
        return *m;
    auto* made = new CQorTrayIconsManager;
    made->IncRefCount();
    g_instance.store(made, std::memory_order_release);
    static const bool registered = (std::atexit(&CQorTrayIconsManager::DestroySingleton), true);
    (void)registered;
    return *made;
}

BOOL CQorTrayIconsManager::IsCreated()
{
    std::lock_guard lock(g_lock);
    return g_instance.load() ? TRUE : FALSE;
}

void CQorTrayIconsManager::DestroySingleton()
{
    CQorTrayIconsManager* m = nullptr;
    {
        std::lock_guard lock(g_lock);
        m = g_instance.exchange(nullptr);
    }
    if (m)
        m->DecRefCount();
}

CQorTrayIconsManager::CQorTrayIconsManager() { SetLogWriterName(L"TrayIconsManager"); }

CQorTrayIconsManager::~CQorTrayIconsManager()
{
    std::vector<UINT> ids;
    for (const auto& [id, target] : m_notifiers)
        ids.push_back(id);
    for (UINT id : ids)
        RemoveIcon(id);
    DestroyNotifyWnd();
}

void CQorTrayIconsManager::FillRecord(NOTIFYICONDATAW& data, UINT id) const
{
    data = NOTIFYICONDATAW{};
    data.cbSize = 956;
    data.hWnd = m_pNotifyWnd ? m_pNotifyWnd->GetSafeHwnd() : nullptr;
    data.uID = id;
    data.uCallbackMessage = WM_QOR_TRAY_CALLBACK;
}

BOOL CQorTrayIconsManager::CreateNotifyWnd()
{
    if (m_pNotifyWnd && ::IsWindow(m_pNotifyWnd->GetSafeHwnd()))
        return TRUE;
    DestroyNotifyWnd();
    auto* window = new CWndTrayIconNotify;
    if (!window->CreateTrayWnd()) {
        LogDirect(L"CQorTrayIconsManager::CreateNotifyWnd", kLevelError, L"CreateTrayWnd failed");
        delete window;
        return FALSE;
    }
    m_pNotifyWnd = window;
    m_bExternalWnd = FALSE;
    return TRUE;
}

void CQorTrayIconsManager::DestroyNotifyWnd()
{
    if (m_pNotifyWnd && !m_bExternalWnd) {
        if (m_pNotifyWnd->GetSafeHwnd())
            m_pNotifyWnd->DestroyWindow();
        delete m_pNotifyWnd;
    }
    m_pNotifyWnd = nullptr;
    m_bExternalWnd = FALSE;
}

void CQorTrayIconsManager::SetTrayIconNotifyWnd(CWnd* window)
{
    DestroyNotifyWnd();
    m_pNotifyWnd = window;
    m_bExternalWnd = window && window->GetSafeHwnd() ? TRUE : FALSE;
}

UINT CQorTrayIconsManager::InstallIcon(HICON icon, const CString& text, BOOL balloon)
{
    if (!icon) {
        LogDirect(L"CQorTrayIconsManager::InstallIcon", kLevelError, L"Invalid icon");
        return 0;
    }
    if (!CreateNotifyWnd()) {
        LogDirect(L"CQorTrayIconsManager::InstallIcon", kLevelError, L"CreateNotifyWnd failed");
        return 0;
    }
    NOTIFYICONDATAW data;
    FillRecord(data, m_nNextId);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | (balloon ? NIF_INFO : 0);
    data.hIcon = icon;
    CopyCapped(data.szInfo, 256, text);
    CopyCapped(data.szTip, 128, text);
    data.uTimeout = 8000;
    data.dwInfoFlags = NIIF_INFO | NIIF_NOSOUND;
    if (!::Shell_NotifyIcon(NIM_ADD, &data)) {
        LogQorError(L"CQorTrayIconsManager::InstallIcon", L"InstallIcon", kLevelError, L"Tray icon failed to install.",
                    ::GetLastError());
        return 0;
    }
    const UINT id = m_nNextId++;
    CString line;
    line.Format(L"Tray icon installed: %d", id);
    LogDirect(L"CQorTrayIconsManager::InstallIcon", kLevelInfo, line);
    m_notifiers[id] = nullptr;
    return id;
}

UINT CQorTrayIconsManager::InstallIcon(UINT iconResourceId, const CString& text, BOOL balloon)
{
    HICON icon = LoadTrayIcon(iconResourceId);
    if (!icon) {
        LogDirect(L"CQorTrayIconsManager::InstallIcon", kLevelError, L"Failed to load icon");
        return 0;
    }
    return InstallIcon(icon, text, balloon);
}

BOOL CQorTrayIconsManager::RemoveIcon(UINT id)
{
    m_notifiers.erase(id);
    CString line;
    line.Format(L"Tray icon removed: %d", id);
    LogDirect(L"CQorTrayIconsManager::RemoveIcon", kLevelInfo, line);
    NOTIFYICONDATAW data;
    FillRecord(data, id);
    return ::Shell_NotifyIcon(NIM_DELETE, &data);
}

BOOL CQorTrayIconsManager::UpdateIconInfo(UINT id, const CString& text, BOOL balloon)
{
    if (id == 0 || !m_notifiers.count(id))
        return FALSE;
    NOTIFYICONDATAW data;
    FillRecord(data, id);
    data.uFlags = NIF_MESSAGE | NIF_TIP | (balloon ? NIF_INFO : 0);
    CopyCapped(data.szTip, 128, text);
    if (balloon)
        CopyCapped(data.szInfo, 256, text);
    return ::Shell_NotifyIcon(NIM_MODIFY, &data);
}

BOOL CQorTrayIconsManager::UpdateIconIcon(UINT id, HICON icon)
{
    if (id == 0 || !icon || !m_notifiers.count(id))
        return FALSE;
    NOTIFYICONDATAW data;
    FillRecord(data, id);
    data.uFlags = NIF_MESSAGE | NIF_ICON;
    data.hIcon = icon;
    return ::Shell_NotifyIcon(NIM_MODIFY, &data);
}

BOOL CQorTrayIconsManager::UpdateIconIcon(UINT id, UINT iconResourceId)
{
    HICON icon = LoadTrayIcon(iconResourceId);
    return icon ? UpdateIconIcon(id, icon) : FALSE;
}

BOOL CQorTrayIconsManager::SetTrayIconNotifier(UINT id, const boost::intrusive_ptr<CCommandTarget>& target)
{
    auto it = id ? m_notifiers.find(id) : m_notifiers.end();
    if (it == m_notifiers.end())
        return FALSE;
    it->second = target;
    return TRUE;
}

int CQorTrayIconsManager::OnTrayIconEvent(UINT id, UINT event)
{
    auto it = m_notifiers.find(id);
    if (it == m_notifiers.end() || !it->second)
        return 0;
    boost::intrusive_ptr<CCommandTarget> target = it->second;
    boost::intrusive_ptr<CQorProperty> property(
        new CQorProperty(0, new CQorValueSimple(static_cast<int>(event)), nullptr, nullptr, 0, nullptr));
    return target->SendCommand(MMID_TRAY_ICON_EVENT, property.get());
}

void CQorTrayIconsManager::OnEndSession(BOOL ending)
{
    std::vector<boost::intrusive_ptr<CCommandTarget>> targets;
    for (const auto& [id, target] : m_notifiers)
        if (target)
            targets.push_back(target);
    for (const auto& target : targets) {
        boost::intrusive_ptr<CQorProperty> property(
            new CQorProperty(0, new CQorValueSimple(ending == TRUE), nullptr, nullptr, 0, nullptr));
        target->SendCommand(MMID_TRAY_ICON_SESSION_ENDING, property.get());
    }
}
