#pragma once
// Whether a window is among those of the shared core's command profile.
#include <algorithm>

#include "platform/ui/extcmd.h"
#include "sharedcore/dialogs/commandprofile.h"

inline bool InSharedCoreCommandProfile(HWND window)
{
    const CExtCmdProfile* profile = g_CmdManager->ProfileGetPtr(kZunSharedCoreCommandProfile);
    return window && profile && std::ranges::find(profile->Windows(), window) != profile->Windows().end();
}
