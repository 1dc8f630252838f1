// Hexadecimal text of bytes: the digit rules, buffers that bound the work, and
// strings; malformed text decodes to F nibbles and never fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "baselib/buffers/hextext.h"

namespace {

using Bytes = std::vector<BYTE>;

TEST(HexText, DigitsAndTheReadingRule)
{
    for (BYTE n = 0; n < 16; ++n) {
        EXPECT_EQ(CharFrom4bit(n), "0123456789abcdef"[n]);
        EXPECT_EQ(WCharFrom4bit(n), L"0123456789abcdef"[n]);
        if (n < 15) {
            EXPECT_EQ(Get4bitFromChar(CharFrom4bit(n)), n);
            EXPECT_EQ(Get4bitFromWChar(WCharFrom4bit(n)), n);
        }
    }
    struct Case {
        wchar_t c;
        BYTE value;
    };
    const Case cases[] = {{L'0', 0}, {L'9', 9}, {L'A', 10}, {L'E', 14}, {L'a', 10}, {L'e', 14}, {L'F', 15},
                          {L'f', 15}, {L'z', 15}, {L'G', 15}, {L' ', 15}, {L'\0', 15}, {L'/', 15}, {L':', 15},
                          {L'@', 15}, {L'`', 15}};
    for (const Case& c : cases) {
        EXPECT_EQ(Get4bitFromWChar(c.c), c.value) << static_cast<int>(c.c);
        EXPECT_EQ(Get4bitFromChar(static_cast<char>(c.c)), c.value) << static_cast<int>(c.c);
    }
    // The wide reader compares whole characters: no letter outside ASCII
    // aliases a digit through its low byte.
    EXPECT_EQ(Get4bitFromWChar(static_cast<wchar_t>(0x0130)), 15);  // low byte '0'
    EXPECT_EQ(Get4bitFromWChar(static_cast<wchar_t>(0x0141)), 15);  // low byte 'A'
    EXPECT_EQ(Get4bitFromChar(static_cast<char>(0xB0)), 15);
    EXPECT_EQ(ByteFrom2Char('z', 'z'), 0xFF);
    EXPECT_EQ(ByteFrom2Char('f', 'F'), 0xFF);
    EXPECT_EQ(ByteFrom2Char('E', 'e'), 0xEE);
    EXPECT_EQ(ByteFrom2WChar(L'1', L'c'), 0x1C);
}

TEST(HexText, StringsBothWays)
{
    const BYTE bytes[] = {0x00, 0x9F, 0xA0, 0xFF};
    CStringA narrow;
    ASSERT_TRUE(Bin2String(bytes, 4, narrow));
    EXPECT_EQ(narrow, CStringA("009fa0ff"));
    CString wide(L"old");
    ASSERT_TRUE(Bin2String(bytes, 4, wide));
    EXPECT_EQ(wide, CString(L"009fa0ff"));
    ASSERT_TRUE(Bin2String(bytes, 0, wide));
    EXPECT_TRUE(wide.IsEmpty());
    CString unchanged(L"keep");
    EXPECT_FALSE(Bin2String(bytes, -1, unchanged));
    EXPECT_EQ(unchanged, CString(L"keep"));

    BYTE* data = nullptr;
    int size = -1;
    ASSERT_TRUE(String2BinCRT(CStringA("009FA0FF"), data, size));
    ASSERT_EQ(size, 4);
    EXPECT_EQ(Bytes(data, data + size), Bytes(bytes, bytes + 4));
    std::free(data);
    ASSERT_TRUE(String2BinCRT(CString(L"zz0g"), data, size));
    EXPECT_EQ(Bytes(data, data + size), (Bytes{0xFF, 0x0F}));
    std::free(data);

    for (const CString& bad : {CString(L"abc"), CString()}) {
        data = reinterpret_cast<BYTE*>(1);
        size = 7;
        EXPECT_FALSE(String2BinCRT(bad, data, size));
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0);
    }
    EXPECT_FALSE(String2BinCRT(CStringA("abc"), data, size));
}

TEST(HexText, BuffersStayWithinTheirCapacity)
{
    const BYTE bytes[] = {0x12, 0x34, 0x56};
    char text[8];
    std::memset(text, '#', sizeof text);
    Bin2StringA(bytes, 3, text, 5);  // room for two bytes only
    EXPECT_EQ(std::string(text, 8), "1234####");
    wchar_t wtext[6];
    Bin2String(bytes, 3, wtext, 6);
    EXPECT_EQ(std::wstring(wtext, 6), L"123456");  // no terminator written

    BYTE out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    StringA2Bin("123456789", 9, out, 4);  // the odd last character is ignored
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
    BYTE two[3] = {0xAA, 0xAA, 0xAA};
    String2Bin(L"abcdef", 6, two, 2);  // stops at the capacity
    EXPECT_EQ(Bytes(two, two + 3), (Bytes{0xAB, 0xCD, 0xAA}));
    StringW2Bin(L"a", 1, two, 3);  // fewer than two characters: nothing
    EXPECT_EQ(two[0], 0xAB);
    Bin2StringW(nullptr, 3, wtext, 6);  // nothing to read: nothing written
    EXPECT_EQ(wtext[0], L'1');
}

TEST(HexText, RandomBytesRoundTrip)
{
    std::mt19937 gen(7);
    for (int size : {1, 2, 17, 1000}) {
        Bytes bytes(static_cast<std::size_t>(size));
        for (BYTE& b : bytes)
            b = static_cast<BYTE>(gen());
        CString text;
        ASSERT_TRUE(Bin2String(bytes.data(), size, text));
        ASSERT_EQ(text.GetLength(), 2 * size);
        BYTE* data = nullptr;
        int back = 0;
        ASSERT_TRUE(String2BinCRT(text, data, back));
        EXPECT_EQ(Bytes(data, data + back), bytes);
        std::free(data);
        CStringA upper;
        ASSERT_TRUE(Bin2String(bytes.data(), size, upper));
        upper.MakeUpper();  // 'F' reads as 15 like every unknown character
        ASSERT_TRUE(String2BinCRT(upper, data, back));
        EXPECT_EQ(Bytes(data, data + back), bytes);
        std::free(data);
    }
}

}  // namespace
