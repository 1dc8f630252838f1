#pragma once
// Keyboard accelerators: tables registered as resources by id, loaded as
// HACCEL handles, and TranslateAccelerator, which turns a matching key
// press into WM_COMMAND for the window (frames do it in
// PreTranslateMessage).
#include <vector>

#include "platform/ui/winuser.h"

inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
using LPACCEL = ACCEL*;

HACCEL CreateAcceleratorTableW(LPACCEL entries, int count);
inline HACCEL CreateAcceleratorTable(LPACCEL entries, int count) { return CreateAcceleratorTableW(entries, count); }
BOOL DestroyAcceleratorTable(HACCEL table);
// A registered table (platform::ui::RegisterAccelerators); null when none.
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
inline HACCEL LoadAccelerators(HINSTANCE instance, LPCWSTR name) { return LoadAcceleratorsW(instance, name); }
// 1 when `msg` was a key of the table: WM_COMMAND (high word 1) was sent to `window`.
int TranslateAcceleratorW(HWND window, HACCEL table, MSG* msg);
inline int TranslateAccelerator(HWND window, HACCEL table, MSG* msg)
{
    return TranslateAcceleratorW(window, table, msg);
}

namespace platform::ui {
struct AcceleratorTemplate {
    UINT id = 0;
    std::vector<ACCEL> entries = {};
};
void RegisterAccelerators(const AcceleratorTemplate& table);
}  // namespace platform::ui
