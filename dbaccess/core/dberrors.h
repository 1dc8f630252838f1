#pragma once
// Win32 codes of the database layer that the platform does not name.
#include "platform/winerror.h"

inline constexpr DWORD ERROR_ALREADY_INITIALIZED = 1247;
