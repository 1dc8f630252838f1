#pragma once
// The kit's command manager: named profiles of command descriptions (menu
// and tool-bar texts, tips, icons) that windows join. Tool-bar buttons and
// kit pop-up menus take their texts and icons from the profile of the window
// they belong to (the nearest window up the parent chain that joined one).
//
// Profiles and their commands live on the GUI thread; pointers handed out
// stay valid until the command is removed or its profile goes away.
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/extcmdicon.h"
#include "platform/ui/menu.h"

class CExtCmdProfile;

class CExtCmdItem {
public:
    explicit CExtCmdItem(UINT nCmdID = 0);
    virtual ~CExtCmdItem();
    CExtCmdItem(const CExtCmdItem&) = default;
    CExtCmdItem& operator=(const CExtCmdItem&) = default;

    UINT m_nCmdID;
    CString m_sMenuText;     // as the menu shows it, mnemonic marker included
    CString m_sToolbarText;  // the caption a tool-bar button shows; empty: icon only
    CString m_sTipTool;      // the tooltip
    CString m_sTipStatus;    // the status-line text
    CString m_sAccelText;    // the shortcut shown beside the menu text
    CExtCmdProfile* m_pProfile = nullptr;

    // The tips from the string table entry of the command ("status\ntip");
    // false when there is none (the tips stay as they are).
    bool TipsLoad();
    // Basic commands are those a menu always shows.
    bool StateIsBasic() const { return m_basic; }
    void StateSetBasic(bool bOn = true) { m_basic = bOn; }

private:
    bool m_basic = false;
};

class CExtCmdProfile {
public:
    explicit CExtCmdProfile(LPCWSTR sName = nullptr);
    virtual ~CExtCmdProfile();
    CExtCmdProfile(const CExtCmdProfile&) = delete;
    CExtCmdProfile& operator=(const CExtCmdProfile&) = delete;

    CString m_sName;

    // Null for a command the profile does not hold.
    CExtCmdItem* CmdGetPtr(UINT nCmdID);
    bool CmdIsRegistered(UINT nCmdID) { return CmdGetPtr(nCmdID) != nullptr; }
    // The command's entry, made (with its tips from the string table) when
    // missing. nCmdID 0 takes the lowest unused id from 0x8000 up; null
    // when there is none left.
    CExtCmdItem* CmdAllocPtr(UINT nCmdID = 0);
    // Forgets the command and its icon; false for an unknown command.
    bool CmdRemove(UINT nCmdID, bool* p_bWasRemoved = nullptr);
    void CmdRemoveAll();

    // The icon of a registered command (an empty icon clears it).
    bool CmdSetIcon(UINT nCmdID, const CExtCmdIcon& icon);
    // bCopyIcon false: the icon is taken over (destroyed here).
    bool CmdSetIcon(UINT nCmdID, HICON hIcon, bool bCopyIcon = true);
    // Null when the command has no icon.
    CExtCmdIcon* CmdGetIconPtr(UINT nCmdID);
    // The command's icon; an empty one (fresh at each call) when it has none.
    CExtCmdIcon& CmdGetIcon(UINT nCmdID);

    // Learns the commands of a menu: each command item becomes a command
    // whose menu text (before a tab) and shortcut (after it) come from the
    // item. Known commands keep their texts unless bReplaceOld.
    bool UpdateFromMenu(HMENU hMenu, bool bReplaceOld = false, bool bRecursive = true, bool bLoadTips = true);
    bool UpdateFromMenu(UINT nResourceID, bool bReplaceOld = false, bool bRecursive = true, bool bLoadTips = true);
    // Learns the commands of a registered tool bar and takes their icons from
    // the bitmap of the same id (one image per button, left to right; pixels
    // of clrBmpTransparent become transparent). Known commands keep their
    // texts, and icons they have, unless bReplaceOld. When both are given,
    // pCmdArray receives the command ids, at most *pCmdCount of them, and
    // *pCmdCount the number written.
    bool UpdateFromToolBar(UINT nResourceID, UINT* pCmdArray = nullptr, int* pCmdCount = nullptr,
                           bool bReplaceOld = false, bool bLoadTips = true,
                           COLORREF clrBmpTransparent = RGB(192, 192, 192));
    // Marks the commands of a zero-terminated list basic (or not); commands
    // the profile does not hold are passed over.
    bool SetBasicCommands(const UINT* pCommands, bool bOn = true);

    // The windows that joined the profile.
    const std::vector<HWND>& Windows() const { return m_windows; }

private:
    friend class CExtCmdManager;
    std::map<UINT, std::unique_ptr<CExtCmdItem>> m_items;
    std::map<UINT, CExtCmdIcon> m_icons;
    std::vector<HWND> m_windows;
    CExtCmdIcon m_emptyIcon;
};

class CExtCmdManager {
public:
    CExtCmdManager();
    virtual ~CExtCmdManager();
    CExtCmdManager(const CExtCmdManager&) = delete;
    CExtCmdManager& operator=(const CExtCmdManager&) = delete;

    // Command ids a menu or button sends (not 0, not a separator, below the
    // system commands).
    static bool IsCommand(UINT nCmdID) { return nCmdID != 0 && nCmdID < 0xF000; }

    // A null or empty profile name is the profile "default".
    //
    // Makes the profile when it does not exist (pNewProfileInstance, which
    // the manager then owns, or a plain one) and adds the window to it when
    // one is given. An instance passed for an existing profile is deleted.
    bool ProfileSetup(LPCWSTR sProfileName = nullptr, HWND hProfileWnd = nullptr,
                      CExtCmdProfile* pNewProfileInstance = nullptr);
    // Adds the window to an existing profile (leaving any other it was in).
    bool ProfileWndAdd(LPCWSTR sProfileName, HWND hProfileWnd);
    // Takes the window out of its profile; with bRemoveProfileIfLastHWND a
    // profile left without windows goes too.
    bool ProfileWndRemove(HWND hProfileWnd, bool bRemoveProfileIfLastHWND = false,
                          bool* p_bProfileWasRemoved = nullptr);
    bool ProfileDestroy(LPCWSTR sProfileName);
    // The profile of the window or of the nearest of its parents (owners)
    // that joined one; null when none did.
    LPCWSTR ProfileNameFromWnd(HWND hWnd);
    CExtCmdProfile* ProfileGetPtr(LPCWSTR sProfileName = nullptr);

    // The profile's operations by profile name; false or null for a profile
    // that does not exist.
    CExtCmdItem* CmdGetPtr(LPCWSTR sProfileName, UINT nCmdID);
    CExtCmdItem* CmdAllocPtr(LPCWSTR sProfileName, UINT nCmdID = 0);
    bool CmdRemove(LPCWSTR sProfileName, UINT nCmdID, bool* p_bWasRemoved = nullptr);
    bool CmdIsRegistered(LPCWSTR sProfileName, UINT nCmdID) { return CmdGetPtr(sProfileName, nCmdID) != nullptr; }
    bool CmdSetIcon(LPCWSTR sProfileName, UINT nCmdID, const CExtCmdIcon& icon);
    bool CmdSetIcon(LPCWSTR sProfileName, UINT nCmdID, HICON hIcon, bool bCopyIcon = true);
    CExtCmdIcon* CmdGetIconPtr(LPCWSTR sProfileName, UINT nCmdID);
    CExtCmdIcon& CmdGetIcon(LPCWSTR sProfileName, UINT nCmdID);
    bool UpdateFromMenu(LPCWSTR sProfileName, HMENU hMenu, bool bReplaceOld = false, bool bRecursive = true,
                        bool bLoadTips = true);
    bool UpdateFromMenu(LPCWSTR sProfileName, UINT nResourceID, bool bReplaceOld = false, bool bRecursive = true,
                        bool bLoadTips = true);
    bool UpdateFromToolBar(LPCWSTR sProfileName, UINT nResourceID, UINT* pCmdArray = nullptr,
                           int* pCmdCount = nullptr, bool bReplaceOld = false, bool bLoadTips = true,
                           COLORREF clrBmpTransparent = RGB(192, 192, 192));
    bool SetBasicCommands(LPCWSTR sProfileName, const UINT* pCommands, bool bOn = true);

    // The icons' disabled and hover looks follow the new paint manager.
    void OnGlobalPaintManagerChanged();
    void OnSysColorChange() { OnGlobalPaintManagerChanged(); }

    // The command entry a window's profile holds for the command (null when
    // none); what bar buttons and pop-up menus show.
    CExtCmdItem* WndCmdGetPtr(HWND hWnd, UINT nCmdID);
    CExtCmdIcon* WndCmdGetIconPtr(HWND hWnd, UINT nCmdID);

private:
    std::map<CString, std::unique_ptr<CExtCmdProfile>> m_profiles;
    CExtCmdIcon m_emptyIcon;
};

// The process-wide command manager (g_CmdManager->CmdGetPtr(...)).
class CExtCmdManagerAutoPtr {
public:
    CExtCmdManager* operator->() { return GetCmdManager(); }
    operator CExtCmdManager*() { return GetCmdManager(); }
    CExtCmdManager* GetCmdManager();
};

extern CExtCmdManagerAutoPtr g_CmdManager;
