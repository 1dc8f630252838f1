#include "baselib/buffers/hextext.h"

#include <cstdlib>
#include <new>
#include <string>

namespace {

template <class Char>
Char DigitOf(BYTE nibble)
{
    nibble &= 0xF;
    return static_cast<Char>(nibble < 10 ? '0' + nibble : 'a' + nibble - 10);
}

template <class Char>
BYTE ValueOf(Char c)
{
    if (c >= Char('0') && c <= Char('9'))
        return static_cast<BYTE>(c - Char('0'));
    if (c >= Char('A') && c <= Char('E'))
        return static_cast<BYTE>(c - Char('A') + 10);
    if (c >= Char('a') && c <= Char('e'))
        return static_cast<BYTE>(c - Char('a') + 10);
    return 15;
}

template <class Char>
void Encode(const BYTE* data, int count, Char* text, int textSize)
{
    if (!data || !text || count <= 0 || textSize <= 0)
        return;
    long long room = textSize / 2;
    if (count < room)
        room = count;
    for (long long i = 0; i < room; ++i) {
        text[2 * i] = DigitOf<Char>(static_cast<BYTE>(data[i] >> 4));
        text[2 * i + 1] = DigitOf<Char>(data[i]);
    }
}

template <class Char>
void Decode(const Char* text, int count, BYTE* data, int dataSize)
{
    if (!text || !data || count < 2 || dataSize <= 0)
        return;
    int written = 0;
    for (int i = 0; i + 1 < count && written < dataSize; i += 2)
        data[written++] = static_cast<BYTE>((ValueOf(text[i]) << 4) | ValueOf(text[i + 1]));
}

template <class String, class Char>
BOOL EncodeString(const BYTE* data, int count, String& text)
{
    if (count < 0 || (count > 0 && !data))
        return FALSE;
    try {
        std::basic_string<Char> digits(static_cast<std::size_t>(count) * 2, Char('0'));
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            digits[2 * i] = DigitOf<Char>(static_cast<BYTE>(data[i] >> 4));
            digits[2 * i + 1] = DigitOf<Char>(data[i]);
        }
        text = String(std::move(digits));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

template <class Char>
BOOL DecodeString(const Char* text, int length, BYTE*& data, int& size)
{
    data = nullptr;
    size = 0;
    if (length <= 0 || length % 2 != 0)
        return FALSE;
    auto* block = static_cast<BYTE*>(std::malloc(static_cast<std::size_t>(length / 2)));
    if (!block)
        return FALSE;
    Decode(text, length, block, length / 2);
    data = block;
    size = length / 2;
    return TRUE;
}

}  // namespace

char CharFrom4bit(BYTE nibble) { return DigitOf<char>(nibble); }
wchar_t WCharFrom4bit(BYTE nibble) { return DigitOf<wchar_t>(nibble); }
BYTE Get4bitFromChar(char c) { return ValueOf(c); }
BYTE Get4bitFromWChar(wchar_t c) { return ValueOf(c); }
BYTE ByteFrom2Char(char high, char low) { return static_cast<BYTE>((ValueOf(high) << 4) | ValueOf(low)); }
BYTE ByteFrom2WChar(wchar_t high, wchar_t low) { return static_cast<BYTE>((ValueOf(high) << 4) | ValueOf(low)); }

void Bin2StringA(const BYTE* data, int count, char* text, int textSize) { Encode(data, count, text, textSize); }
void Bin2StringW(const BYTE* data, int count, wchar_t* text, int textSize) { Encode(data, count, text, textSize); }
void StringA2Bin(const char* text, int count, BYTE* data, int dataSize) { Decode(text, count, data, dataSize); }
void StringW2Bin(const wchar_t* text, int count, BYTE* data, int dataSize) { Decode(text, count, data, dataSize); }
void Bin2String(const BYTE* data, int count, wchar_t* text, int textSize) { Bin2StringW(data, count, text, textSize); }
void String2Bin(const wchar_t* text, int count, BYTE* data, int dataSize) { StringW2Bin(text, count, data, dataSize); }

BOOL Bin2String(const BYTE* data, int count, CStringA& text) { return EncodeString<CStringA, char>(data, count, text); }
BOOL Bin2String(const BYTE* data, int count, CString& text) { return EncodeString<CString, wchar_t>(data, count, text); }

BOOL String2BinCRT(const CStringA& text, BYTE*& data, int& size)
{
    return DecodeString(text.GetString(), text.GetLength(), data, size);
}

BOOL String2BinCRT(const CString& text, BYTE*& data, int& size)
{
    return DecodeString(text.GetString(), text.GetLength(), data, size);
}
