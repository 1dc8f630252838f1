#pragma once
// The theme commands a frame or the theme tool bar offers: command id (the
// suite theme id), the theme's name, and switching to it.
#include <array>

#include "platform/ui/wnd.h"

struct QorThemeCommand {
    UINT nCmdID;
    const wchar_t* name;
};

// The four suite themes in menu order.
const std::array<QorThemeCommand, 4>& QorThemeCommands();
// The paint-manager class of a theme command; null for any other command.
CRuntimeClass* QorThemeCommandClass(UINT nCmdID);
// Whether the installed paint manager is of exactly that class.
bool QorIsThemeInstalled(const CRuntimeClass* pClass);
// Installs the theme unless it is the installed one, then tells the main
// window (else `notify`) to lay out again. False when nothing changed: the
// theme was current already or could not be installed (the old one stays).
bool QorSwitchTheme(CRuntimeClass* pClass, CWnd* notify);
