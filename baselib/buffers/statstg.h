#pragma once
// The COM storage-statistics record the file interface reports, shaped as the
// system's code uses it. There is no COM here: "task memory" is the C
// run-time heap (CoTaskMemAlloc is malloc, CoTaskMemFree is free), and the
// name is a wide string (wchar_t, as every CString here).
#include <cstdlib>

#include "platform/com.h"
#include "platform/wintypes.h"

inline constexpr DWORD STGTY_STORAGE = 1;
inline constexpr DWORD STGTY_STREAM = 2;
inline constexpr DWORD STGM_READ = 0x0;
inline constexpr DWORD STGM_WRITE = 0x1;
inline constexpr DWORD STGM_READWRITE = 0x2;
inline constexpr DWORD STATFLAG_DEFAULT = 0;
inline constexpr DWORD STATFLAG_NONAME = 1;

struct tagSTATSTG {
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};
using STATSTG = tagSTATSTG;

inline void* CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }
inline void CoTaskMemFree(void* memory) { std::free(memory); }
