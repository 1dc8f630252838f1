#pragma once
// The command profile the shared core's windows join, so that their bars,
// menus and buttons find the commands, texts and icons registered for the
// module. A window joins it when it is made (the profile is set up on first
// use) and leaves it when it goes, so the profile never names a dead window.
#include "platform/cstring.h"
#include "platform/wintypes.h"

inline constexpr const wchar_t* kZunSharedCoreCommandProfile = L"ZunSharedCore";

void JoinSharedCoreCommandProfile(HWND window);
void LeaveSharedCoreCommandProfile(HWND window);
// A command of the profile with its menu and tool-bar text and its tip.
void RegisterSharedCoreCommand(UINT command, const CString& text);
