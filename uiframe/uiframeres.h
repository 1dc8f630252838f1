#pragma once
// Resource ids of the frame framework.
#include "platform/ui/winuser.h"

// The theme tool bar: one button per suite theme (its bitmap has the same id).
inline constexpr UINT IDR_QOR_THEME_SWITCHER_TOOLBAR = 29740;

// The theme colorize dialog and its controls.
inline constexpr UINT IDD_QOR_THEME_COLORIZE = 12100;
inline constexpr UINT IDC_QOR_COLORIZE_HUE = 12101;
inline constexpr UINT IDC_QOR_COLORIZE_SATURATION = 12102;
inline constexpr UINT IDC_QOR_COLORIZE_VALUE = 12103;
inline constexpr UINT IDC_QOR_COLORIZE_RESET = 12104;

// The keyboard indicator panes of a status bar.
inline constexpr UINT ID_INDICATOR_CAPS = 0xE701;
inline constexpr UINT ID_INDICATOR_NUM = 0xE702;
inline constexpr UINT ID_INDICATOR_SCRL = 0xE703;
