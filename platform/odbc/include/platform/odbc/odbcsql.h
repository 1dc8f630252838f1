#pragma once
// The unixODBC headers beside the platform's Win32 types. unixODBC would
// declare its own HWND, DWORD, ULONG and BOOL with other widths; the
// platform's win here and the few ODBC-only names are supplied first.
#include "platform/wintypes.h"

#ifndef ALREADY_HAVE_WINDOWS_TYPE
#define ALREADY_HAVE_WINDOWS_TYPE 1
#endif
#ifndef SQL_API
#define SQL_API
#endif
typedef void* SQLHWND;
typedef signed short RETCODE;
typedef unsigned char UCHAR;
typedef signed char SCHAR;
typedef SCHAR SQLSCHAR;
typedef int SDWORD;
typedef unsigned int UDWORD;
typedef signed short SWORD;
typedef unsigned short UWORD;
typedef signed short SSHORT;
typedef unsigned short USHORT;
typedef double SDOUBLE;
typedef double LDOUBLE;
typedef float SFLOAT;
typedef void* PTR;
typedef long SLONG;

// ODBC's wide character is UTF-16 whatever wchar_t is.
#pragma push_macro("WCHAR")
#define WCHAR unsigned short
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#pragma pop_macro("WCHAR")

static_assert(sizeof(SQLWCHAR) == 2, "ODBC wide text is UTF-16");
static_assert(sizeof(TIMESTAMP_STRUCT) == 16, "the timestamp layout of the queued files");
