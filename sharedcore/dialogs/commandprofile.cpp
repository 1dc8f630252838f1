#include "sharedcore/dialogs/commandprofile.h"

#include <algorithm>

#include "platform/ui/extcmd.h"

void JoinSharedCoreCommandProfile(HWND window)
{
    if (!window)
        return;
    if (!g_CmdManager->ProfileWndAdd(kZunSharedCoreCommandProfile, window))
        g_CmdManager->ProfileSetup(kZunSharedCoreCommandProfile, window);
}

void LeaveSharedCoreCommandProfile(HWND window)
{
    // Only from this profile: a host may have put the window in its own.
    const CExtCmdProfile* profile = g_CmdManager->ProfileGetPtr(kZunSharedCoreCommandProfile);
    if (window && profile && std::ranges::find(profile->Windows(), window) != profile->Windows().end())
        g_CmdManager->ProfileWndRemove(window);
}

void RegisterSharedCoreCommand(UINT command, const CString& text)
{
    if (!g_CmdManager->ProfileGetPtr(kZunSharedCoreCommandProfile))
        g_CmdManager->ProfileSetup(kZunSharedCoreCommandProfile);
    CExtCmdItem* item = g_CmdManager->CmdGetPtr(kZunSharedCoreCommandProfile, command);
    if (!item)
        item = g_CmdManager->CmdAllocPtr(kZunSharedCoreCommandProfile, command);
    if (!item)
        return;
    item->m_sMenuText = text;
    item->m_sToolbarText = text;
    item->m_sTipTool = text;
    item->m_sTipStatus = text;
}
