// The kit's command manager: profiles of command entries keyed by name,
// the windows that joined them, and loading from menus and tool bars.
#include "platform/ui/extcmd.h"

#include <algorithm>

#include "platform/ui/bars.h"
#include "platform/ui/docview.h"
#include "platform/ui/resources.h"

CExtCmdManagerAutoPtr g_CmdManager;

namespace {

constexpr UINT kFirstFreeCommand = 0x8000;

CString ProfileKey(LPCWSTR name) { return (name && *name) ? CString(name) : CString(L"default"); }

}  // namespace

// --- CExtCmdItem
CExtCmdItem::CExtCmdItem(UINT nCmdID) : m_nCmdID(nCmdID) {}
CExtCmdItem::~CExtCmdItem() = default;

bool CExtCmdItem::TipsLoad()
{
    CString full;
    if (m_nCmdID == 0 || !full.LoadString(m_nCmdID))
        return false;
    m_sTipStatus = platform::ui::ExtractSubString(full, 0);
    m_sTipTool = platform::ui::ExtractSubString(full, 1);
    return true;
}

// --- CExtCmdProfile
CExtCmdProfile::CExtCmdProfile(LPCWSTR sName) : m_sName(ProfileKey(sName)) {}
CExtCmdProfile::~CExtCmdProfile() = default;

CExtCmdItem* CExtCmdProfile::CmdGetPtr(UINT nCmdID)
{
    auto it = m_items.find(nCmdID);
    return it == m_items.end() ? nullptr : it->second.get();
}

CExtCmdItem* CExtCmdProfile::CmdAllocPtr(UINT nCmdID)
{
    if (nCmdID == 0) {
        nCmdID = kFirstFreeCommand;
        while (m_items.count(nCmdID) && CExtCmdManager::IsCommand(nCmdID + 1))
            ++nCmdID;
        if (m_items.count(nCmdID))
            return nullptr;
    }
    if (CExtCmdItem* existing = CmdGetPtr(nCmdID))
        return existing;
    auto item = std::make_unique<CExtCmdItem>(nCmdID);
    item->m_pProfile = this;
    item->TipsLoad();
    CExtCmdItem* result = item.get();
    m_items.emplace(nCmdID, std::move(item));
    return result;
}

bool CExtCmdProfile::CmdRemove(UINT nCmdID, bool* p_bWasRemoved)
{
    bool removed = m_items.erase(nCmdID) > 0;
    if (removed)
        m_icons.erase(nCmdID);
    if (p_bWasRemoved)
        *p_bWasRemoved = removed;
    return removed;
}

void CExtCmdProfile::CmdRemoveAll()
{
    m_items.clear();
    m_icons.clear();
}

bool CExtCmdProfile::CmdSetIcon(UINT nCmdID, const CExtCmdIcon& icon)
{
    if (!CmdGetPtr(nCmdID))
        return false;
    if (icon.IsEmpty())
        m_icons.erase(nCmdID);
    else
        m_icons[nCmdID].AssignFromOther(icon);
    return true;
}

bool CExtCmdProfile::CmdSetIcon(UINT nCmdID, HICON hIcon, bool bCopyIcon)
{
    CExtCmdIcon icon;
    icon.AssignFromHICON(hIcon, bCopyIcon);
    return CmdSetIcon(nCmdID, icon);
}

CExtCmdIcon* CExtCmdProfile::CmdGetIconPtr(UINT nCmdID)
{
    auto it = m_icons.find(nCmdID);
    return it == m_icons.end() ? nullptr : &it->second;
}

CExtCmdIcon& CExtCmdProfile::CmdGetIcon(UINT nCmdID)
{
    if (CExtCmdIcon* icon = CmdGetIconPtr(nCmdID))
        return *icon;
    // Whatever a caller drew into the last one is gone.
    m_emptyIcon.Empty();
    return m_emptyIcon;
}

bool CExtCmdProfile::UpdateFromMenu(HMENU hMenu, bool bReplaceOld, bool bRecursive, bool bLoadTips)
{
    if (!hMenu || !::IsMenu(hMenu))
        return false;
    int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(hMenu, i)) {
            if (bRecursive)
                UpdateFromMenu(sub, bReplaceOld, bRecursive, bLoadTips);
            continue;
        }
        UINT id = ::GetMenuItemID(hMenu, i);
        if (!CExtCmdManager::IsCommand(id))
            continue;
        bool known = CmdGetPtr(id) != nullptr;
        if (known && !bReplaceOld)
            continue;
        CExtCmdItem* item = CmdAllocPtr(id);
        CString text;
        CMenu::FromHandle(hMenu)->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        int tab = text.Find(L'\t');
        item->m_sMenuText = tab < 0 ? text : text.Left(tab);
        item->m_sAccelText = tab < 0 ? CString() : text.Mid(tab + 1);
        if (bLoadTips)
            item->TipsLoad();
    }
    return true;
}

bool CExtCmdProfile::UpdateFromMenu(UINT nResourceID, bool bReplaceOld, bool bRecursive, bool bLoadTips)
{
    HMENU menu = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(nResourceID));
    if (!menu)
        return false;
    bool ok = UpdateFromMenu(menu, bReplaceOld, bRecursive, bLoadTips);
    ::DestroyMenu(menu);
    return ok;
}

bool CExtCmdProfile::UpdateFromToolBar(UINT nResourceID, UINT* pCmdArray, int* pCmdCount, bool bReplaceOld,
                                       bool bLoadTips, COLORREF clrBmpTransparent)
{
    const platform::ui::ToolBarTemplate* bar = platform::ui::FindToolBarTemplate(nResourceID);
    if (!bar)
        return false;
    // A tool bar without its bitmap still brings its commands.
    CExtBitmap strip;
    bool haveStrip = strip.LoadBMP_Resource(MAKEINTRESOURCEW(nResourceID));
    CSize stripSize = haveStrip ? strip.GetSize() : CSize(0, 0);
    int capacity = (pCmdArray && pCmdCount) ? std::max(*pCmdCount, 0) : 0;
    int written = 0;
    int image = 0;
    for (UINT id : bar->items) {
        if (id == 0 || id == ID_SEPARATOR)
            continue;
        int index = image++;
        if (written < capacity)
            pCmdArray[written++] = id;
        bool known = CmdGetPtr(id) != nullptr;
        CExtCmdItem* item = CmdAllocPtr(id);
        if (!item)
            continue;
        if (known && bReplaceOld && bLoadTips)
            item->TipsLoad();
        CRect cell(index * bar->buttonWidth, 0, (index + 1) * bar->buttonWidth, bar->buttonHeight);
        if (!haveStrip || cell.right > stripSize.cx || cell.bottom > stripSize.cy)
            continue;
        if (CmdGetIconPtr(id) && !bReplaceOld)
            continue;
        CExtCmdIcon icon;
        icon.m_bmpNormal.FromBitmap(strip, &cell);
        if (clrBmpTransparent != COLORREF(-1))
            icon.m_bmpNormal.AlphaColor(clrBmpTransparent, RGB(0, 0, 0), 0);
        CmdSetIcon(id, icon);
    }
    if (pCmdArray && pCmdCount)
        *pCmdCount = written;
    return true;
}

bool CExtCmdProfile::SetBasicCommands(const UINT* pCommands, bool bOn)
{
    if (!pCommands)
        return false;
    for (const UINT* p = pCommands; *p; ++p)
        if (CExtCmdItem* item = CmdGetPtr(*p))
            item->StateSetBasic(bOn);
    return true;
}

// --- CExtCmdManager
CExtCmdManager::CExtCmdManager() = default;
CExtCmdManager::~CExtCmdManager() = default;

CExtCmdManager* CExtCmdManagerAutoPtr::GetCmdManager()
{
    static CExtCmdManager manager;
    return &manager;
}

bool CExtCmdManager::ProfileSetup(LPCWSTR sProfileName, HWND hProfileWnd, CExtCmdProfile* pNewProfileInstance)
{
    CString key = ProfileKey(sProfileName);
    std::unique_ptr<CExtCmdProfile> offered(pNewProfileInstance);
    if (!m_profiles.count(key)) {
        if (!offered)
            offered = std::make_unique<CExtCmdProfile>(key);
        offered->m_sName = key;
        m_profiles.emplace(key, std::move(offered));
    }
    return hProfileWnd ? ProfileWndAdd(key, hProfileWnd) : true;
}

bool CExtCmdManager::ProfileWndAdd(LPCWSTR sProfileName, HWND hProfileWnd)
{
    CExtCmdProfile* profile = ProfileGetPtr(sProfileName);
    if (!profile || !hProfileWnd)
        return false;
    for (auto& [name, other] : m_profiles)
        if (other.get() != profile)
            std::erase(other->m_windows, hProfileWnd);
    if (std::find(profile->m_windows.begin(), profile->m_windows.end(), hProfileWnd) == profile->m_windows.end())
        profile->m_windows.push_back(hProfileWnd);
    return true;
}

bool CExtCmdManager::ProfileWndRemove(HWND hProfileWnd, bool bRemoveProfileIfLastHWND, bool* p_bProfileWasRemoved)
{
    if (p_bProfileWasRemoved)
        *p_bProfileWasRemoved = false;
    for (auto it = m_profiles.begin(); it != m_profiles.end(); ++it) {
        auto& windows = it->second->m_windows;
        auto found = std::find(windows.begin(), windows.end(), hProfileWnd);
        if (found == windows.end())
            continue;
        windows.erase(found);
        if (bRemoveProfileIfLastHWND && windows.empty()) {
            m_profiles.erase(it);
            if (p_bProfileWasRemoved)
                *p_bProfileWasRemoved = true;
        }
        return true;
    }
    return false;
}

bool CExtCmdManager::ProfileDestroy(LPCWSTR sProfileName) { return m_profiles.erase(ProfileKey(sProfileName)) > 0; }

LPCWSTR CExtCmdManager::ProfileNameFromWnd(HWND hWnd)
{
    for (HWND h = hWnd; h && ::IsWindow(h);) {
        for (auto& [name, profile] : m_profiles)
            if (std::find(profile->m_windows.begin(), profile->m_windows.end(), h) != profile->m_windows.end())
                return profile->m_sName;
        HWND parent = ::GetParent(h);
        h = parent ? parent : ::GetWindow(h, GW_OWNER);
    }
    return nullptr;
}

CExtCmdProfile* CExtCmdManager::ProfileGetPtr(LPCWSTR sProfileName)
{
    auto it = m_profiles.find(ProfileKey(sProfileName));
    return it == m_profiles.end() ? nullptr : it->second.get();
}

CExtCmdItem* CExtCmdManager::CmdGetPtr(LPCWSTR sProfileName, UINT nCmdID)
{
    CExtCmdProfile* profile = ProfileGetPtr(sProfileName);
    return profile ? profile->CmdGetPtr(nCmdID) : nullptr;
}

CExtCmdItem* CExtCmdManager::CmdAllocPtr(LPCWSTR sProfileName, UINT nCmdID)
{
    CExtCmdProfile* profile = ProfileGetPtr(sProfileName);
    return profile ? profile->CmdAllocPtr(nCmdID) : nullptr;
}

bool CExtCmdManager::CmdRemove(LPCWSTR sProfileName, UINT nCmdID, bool* p_bWasRemoved)
{
    if (p_bWasRemoved)
        *p_bWasRemoved = false;
    CExtCmdProfile* profile = ProfileGetPtr(sProfileName);
    return profile && profile->CmdRemove(nCmdID, p_bWasRemoved);
}

bool CExtCmdManager::CmdSetIcon(LPCWSTR sProfileName, UINT nCmdID, const CExtCmdIcon& icon)
{
    CExtCmdProfile* profile = ProfileGetPtr(sProfileName);
    return profile && profile->CmdSetIcon(nCmdID, icon);
}

bool CExtCmdManager::CmdSetIcon(LPCWSTR sProfileName, UINT nCmdID, HICON hIcon, bool bCopyIcon)
{
    CExtCmdProfile* profile = ProfileGetPtr(sProfileName);
    if (!profile) {
        if (hIcon && !bCopyIcon)
            ::DestroyIcon(hIcon);  // taken over, so never leaked
        return false;
    }
    return profile->CmdSetIcon(nCmdID, hIcon, bCopyIcon);
}

CExtCmdIcon* CExtCmdManager::CmdGetIconPtr(LPCWSTR sProfileName, UINT nCmdID)
{
    CExtCmdProfile* profile = ProfileGetPtr(sProfileName);
    return profile ? profile->CmdGetIconPtr(nCmdID) : nullptr;
}

CExtCmdIcon& CExtCmdManager::CmdGetIcon(LPCWSTR sProfileName, UINT nCmdID)
{
    if (CExtCmdProfile* profile = ProfileGetPtr(sProfileName))
        return profile->CmdGetIcon(nCmdID);
    m_emptyIcon.Empty();
    return m_emptyIcon;
}

bool CExtCmdManager::UpdateFromMenu(LPCWSTR sProfileName, HMENU hMenu, bool bReplaceOld, bool bRecursive,
                                    bool bLoadTips)
{
    CExtCmdProfile* profile = ProfileGetPtr(sProfileName);
    return profile && profile->UpdateFromMenu(hMenu, bReplaceOld, bRecursive, bLoadTips);
}

bool CExtCmdManager::UpdateFromMenu(LPCWSTR sProfileName, UINT nResourceID, bool bReplaceOld, bool bRecursive,
                                    bool bLoadTips)
{
    CExtCmdProfile* profile = ProfileGetPtr(sProfileName);
    return profile && profile->UpdateFromMenu(nResourceID, bReplaceOld, bRecursive, bLoadTips);
}

bool CExtCmdManager::UpdateFromToolBar(LPCWSTR sProfileName, UINT nResourceID, UINT* pCmdArray, int* pCmdCount,
                                       bool bReplaceOld, bool bLoadTips, COLORREF clrBmpTransparent)
{
    CExtCmdProfile* profile = ProfileGetPtr(sProfileName);
    return profile &&
           profile->UpdateFromToolBar(nResourceID, pCmdArray, pCmdCount, bReplaceOld, bLoadTips, clrBmpTransparent);
}

bool CExtCmdManager::SetBasicCommands(LPCWSTR sProfileName, const UINT* pCommands, bool bOn)
{
    CExtCmdProfile* profile = ProfileGetPtr(sProfileName);
    return profile && profile->SetBasicCommands(pCommands, bOn);
}

void CExtCmdManager::OnGlobalPaintManagerChanged()
{
    for (auto& [name, profile] : m_profiles)
        for (auto& [id, icon] : profile->m_icons)
            icon.OnEmptyGeneratedBitmaps();
}

CExtCmdItem* CExtCmdManager::WndCmdGetPtr(HWND hWnd, UINT nCmdID)
{
    LPCWSTR name = ProfileNameFromWnd(hWnd);
    return name ? CmdGetPtr(name, nCmdID) : nullptr;
}

CExtCmdIcon* CExtCmdManager::WndCmdGetIconPtr(HWND hWnd, UINT nCmdID)
{
    LPCWSTR name = ProfileNameFromWnd(hWnd);
    return name ? CmdGetIconPtr(name, nCmdID) : nullptr;
}
