#pragma once
// Whole files of bytes to files of hexadecimal text and back, in the text
// form of hextext.h: narrow text is one byte per digit (2 bytes per byte of
// data), wide text UTF-16LE code units (4 bytes per byte of data), no
// byte-order mark. Each function returns TRUE, or FALSE with a message in
// `error` (which is only written on failure). The destination is created or
// overwritten and holds exactly the converted bytes.
#include "platform/cstring.h"
#include "platform/wintypes.h"

BOOL Bin2CharFile(const CString& source, const CString& destination, CString& error);
// The source size must be even.
BOOL Char2BinFile(const CString& source, const CString& destination, CString& error);
BOOL Bin2WCharFile(const CString& source, const CString& destination, CString& error);
// The source size must be a multiple of 4.
BOOL WChar2BinFile(const CString& source, const CString& destination, CString& error);
// The wide forms, under the names of the generic-text build.
BOOL Bin2TCHARFile(const CString& source, const CString& destination, CString& error);
BOOL TCHAR2BinFile(const CString& source, const CString& destination, CString& error);
