#pragma once
// Per-thread last error as Win32 keeps it; every platform stand-in sets it.
#include <string>

#include "platform/winerror.h"

DWORD GetLastError();
void SetLastError(DWORD code);

namespace platform {

// The Win32 number for an errno value (unknown values map to ERROR_GEN_FAILURE).
DWORD Win32FromErrno(int err);

// Sets the thread's last error from errno and returns the Win32 number.
DWORD SetLastErrorFromErrno(int err);

// The English text Windows shows for a Win32 error number, an HRESULT of
// facility 7 (the Win32 number inside it) or one of the generic COM results
// (E_FAIL, E_UNEXPECTED, E_NOTIMPL, E_NOINTERFACE, E_POINTER, E_ABORT); empty
// when the number is not in the table.
std::wstring Win32ErrorText(DWORD code);

}  // namespace platform
