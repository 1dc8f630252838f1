#pragma once
// Texts every library uses for the same words, returned by reference so they
// serve as default arguments and comparison values without building strings.
#include "platform/cstring.h"

const CString& GetStringTRUE();   // "TRUE"
const CString& GetStringFALSE();  // "FALSE"
const CStringA& GetStringEmptyA();
// The system's usual "no text" argument.
const CString& GetStringEmptyW();

// How boolean values are written as text and recognised when read.
inline constexpr wchar_t QOR_STRING_VALUE_TRUE[] = L"True";
inline constexpr wchar_t QOR_STRING_VALUE_FALSE[] = L"False";

// File-dialog filter with one entry matching every file.
inline constexpr wchar_t ALL_EXTENSIONS[] = L"All Files (*.*)|*.*||";
