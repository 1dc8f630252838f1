#pragma once
// Private messages from the library's controls to their parent dialog, sent
// with SendMessage and the control's window handle as wParam.
#include "platform/wintypes.h"

inline constexpr UINT WMU_NOTIFYMODIFIED = 2114;
inline constexpr UINT WMU_NOTIFYKILLFOCUS = 2115;
inline constexpr UINT WMU_NOTIFYSETFOCUS = 2116;  // lParam: a hint text valid during the call, or 0
inline constexpr UINT WMU_NOTIFYKEYDOWN = 2117;
inline constexpr UINT WMU_NOTIFYKEYUP = 2118;
inline constexpr UINT WMU_NOTIFYLBUTTONDOWN = 2119;
inline constexpr UINT WMU_NOTIFYLBUTTONUP = 2120;
