#pragma once
// Bytes as hexadecimal text and back, in narrow (char) and wide (wchar_t)
// form. The text of n bytes is exactly 2n characters: for each byte the digit
// of its high nibble, then of its low nibble; digits '0'-'9' and lower-case
// 'a'-'f'; no separator, prefix or terminator. Stored settings, path texts
// and cipher texts of the system use this form.
//
// Reading accepts '0'-'9', 'A'-'E' and 'a'-'e' with their values; every other
// character, 'F' and 'f' included, reads as 15. Malformed text therefore never
// fails: unknown characters become F nibbles.
#include "platform/cstring.h"
#include "platform/wintypes.h"

// The digit of a nibble (only its low 4 bits count).
char CharFrom4bit(BYTE nibble);
wchar_t WCharFrom4bit(BYTE nibble);
// The value of a digit by the reading rule (the whole wide character is
// compared, so nothing outside the ASCII digits and letters matches).
BYTE Get4bitFromChar(char c);
BYTE Get4bitFromWChar(wchar_t c);
BYTE ByteFrom2Char(char high, char low);
BYTE ByteFrom2WChar(wchar_t high, wchar_t low);

// Buffers: no allocation, no terminator. The writers put 2*count characters
// into `text` (never more than textSize); the readers read `count` characters
// as pairs into at most dataSize bytes, stopping when fewer than two
// characters remain.
void Bin2StringA(const BYTE* data, int count, char* text, int textSize);
void Bin2StringW(const BYTE* data, int count, wchar_t* text, int textSize);
void StringA2Bin(const char* text, int count, BYTE* data, int dataSize);
void StringW2Bin(const wchar_t* text, int count, BYTE* data, int dataSize);
void Bin2String(const BYTE* data, int count, wchar_t* text, int textSize);
void String2Bin(const wchar_t* text, int count, BYTE* data, int dataSize);

// Strings: TRUE with exactly 2*count digits; FALSE with the string unchanged
// when memory cannot be had (or the count is negative). 0 bytes give an empty
// string and TRUE.
BOOL Bin2String(const BYTE* data, int count, CStringA& text);
BOOL Bin2String(const BYTE* data, int count, CString& text);
// Decodes into a new block from the C run-time heap (the caller frees it with
// free()). `data` and `size` are null and 0 first; an empty or odd-length text,
// or no memory, gives FALSE.
BOOL String2BinCRT(const CStringA& text, BYTE*& data, int& size);
BOOL String2BinCRT(const CString& text, BYTE*& data, int& size);
