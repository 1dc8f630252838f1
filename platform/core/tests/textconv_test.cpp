#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "platform/lasterror.h"
#include "platform/textconv.h"

using namespace platform;

TEST(TextConv, Utf8RoundTripAndReplacement)
{
    struct Case {
        const char* bytes;
        std::wstring wide;
    } cases[] = {
        {"abc", L"abc"},
        {"\xc3\xa9t\xc3\xa9", L"\u00e9t\u00e9"},
        {"\xe2\x82\xac", L"\u20ac"},
        {"\xf0\x9f\x98\x80", std::wstring(1, static_cast<wchar_t>(0x1F600))},
        {"a\xff" "b", L"a\uFFFDb"},
        {"\xc0\xaf", L"\uFFFD"},           // overlong
        {"\xed\xa0\x80", L"\uFFFD"},       // encoded surrogate
        {"\xe2\x82", L"\uFFFD"},           // truncated at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.bytes), c.wide) << c.bytes;
    }
    EXPECT_EQ(WideToUtf8(L"\u00e9\u20ac"), "\xc3\xa9\xe2\x82\xac");
}

TEST(TextConv, Utf16LeUsesSurrogatesAndCountsCodeUnits)
{
    std::wstring text = L"A";
    text += static_cast<wchar_t>(0x1F600);
    std::string bytes = WideToUtf16LE(text);
    EXPECT_EQ(bytes, std::string("A\0\x3d\xd8\x00\xde", 6));
    EXPECT_EQ(Utf16Length(text), 3u);
    EXPECT_EQ(Utf16LEToWide(bytes.data(), bytes.size()), text);
    // A lone surrogate from outside becomes the replacement character.
    const char lone[] = {'\x00', '\xd8', 'B', '\x00'};
    EXPECT_EQ(Utf16LEToWide(lone, 4), L"\uFFFDB");
}

TEST(TextConv, AnsiCodePages)
{
    ASSERT_EQ(GetAnsiCodePage(), 1252u);
    bool usedDefault = false;
    EXPECT_EQ(WideToCodePage(L"\u20ac\u00e9x", CP_ACP, &usedDefault), "\x80\xe9x");
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(WideToCodePage(L"\u0142", CP_ACP, &usedDefault), "?");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(CodePageToWide("\x80\x81\xe9", CP_ACP), L"\u20ac\u0081\u00e9");

    // Central European and Cyrillic peers go through iconv.
    EXPECT_EQ(WideToCodePage(L"\u0142", 1250), "\xb3");
    EXPECT_EQ(CodePageToWide("\xb3", 1250), L"\u0142");
    EXPECT_EQ(CodePageToWide("\xc0", 1251), L"\u0410");
    ASSERT_TRUE(SetAnsiCodePage(1250));
    EXPECT_EQ(WideToCodePage(L"\u0142", CP_ACP), "\xb3");
    ASSERT_TRUE(SetAnsiCodePage(1252));
    EXPECT_FALSE(SetAnsiCodePage(424242));
}

TEST(LastError, PerThreadAndErrnoMapping)
{
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD other = 1;
    std::thread([&] { other = GetLastError(); }).join();
    EXPECT_EQ(other, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    EXPECT_EQ(Win32FromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Win32FromErrno(EACCES), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Win32FromErrno(EEXIST), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(SetLastErrorFromErrno(ENOSPC), ERROR_DISK_FULL);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);

    EXPECT_EQ(Win32ErrorText(ERROR_FILE_NOT_FOUND), L"The system cannot find the file specified.");
    EXPECT_EQ(Win32ErrorText(static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED))), L"Access is denied.");
    EXPECT_EQ(Win32ErrorText(0x12345), L"");
}
