#pragma once
// The four field separators of server-link text messages, one per nesting
// level: U+00A6, U+00BA, U+00AB, U+00BB (narrow forms the single bytes 0xA6,
// 0xBA, 0xAB, 0xBB). Fields that may hold a separator are escaped first with
// CUtils::ShellEncodeNETMSG; messages are split with CUtils::SplitString.
//
// The getters may be called at any time, also from other libraries' static
// initialisers; the arrays are ordinary globals of baselib, complete once its
// load has finished.
#include "platform/cstring.h"

const CString& GetSeparator1W();
const CString& GetSeparator2W();
const CString& GetSeparator3W();
const CString& GetSeparator4W();
const CStringA& GetSeparator1A();
const CStringA& GetSeparator2A();
const CStringA& GetSeparator3A();
const CStringA& GetSeparator4A();

// Levels 1 to 4 at indexes 0 to 3.
extern const CString NETMSG_SEPARATOR_ALL_W[4];
extern const CStringA NETMSG_SEPARATOR_ALL_A[4];
