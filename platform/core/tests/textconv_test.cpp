#include <gtest/gtest.h>

#include <iconv.h>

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

// Every scalar value, against glibc's converter both ways; then the values
// that are not scalars, which go out as U+FFFD.
TEST(TextConv, Utf8AndUtf16AgreeWithIconvOnEveryScalar)
{
    std::wstring all;
    for (char32_t c = 1; c < 0x110000; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            all += static_cast<wchar_t>(c);
    auto convert = [](const char* to, const char* from, const void* data, std::size_t bytes) {
        iconv_t cd = iconv_open(to, from);
        EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
        std::string out(bytes * 4 + 16, '\0');
        char* in = const_cast<char*>(static_cast<const char*>(data));
        char* o = out.data();
        std::size_t inLeft = bytes;
        std::size_t outLeft = out.size();
        EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<std::size_t>(-1));
        iconv_close(cd);
        out.resize(out.size() - outLeft);
        return out;
    };
    const std::string utf8 = WideToUtf8(all);
    EXPECT_EQ(utf8, convert("UTF-8", "WCHAR_T", all.data(), all.size() * sizeof(wchar_t)));
    const std::string wide = convert("WCHAR_T", "UTF-8", utf8.data(), utf8.size());
    EXPECT_EQ(Utf8ToWide(utf8), std::wstring(reinterpret_cast<const wchar_t*>(wide.data()),
                                              wide.size() / sizeof(wchar_t)));

    const std::string utf16 = WideToUtf16LE(all);
    EXPECT_EQ(utf16, convert("UTF-16LE", "WCHAR_T", all.data(), all.size() * sizeof(wchar_t)));
    EXPECT_EQ(Utf16LEToWide(utf16.data(), utf16.size()), all);
    EXPECT_EQ(Utf16ToWide(WideToUtf16(all)), all);

    const wchar_t notScalars[] = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDFFF),
                                  static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1)};
    for (wchar_t w : notScalars) {
        const std::wstring text = std::wstring(L"a") + w + L"b";
        EXPECT_EQ(WideToUtf8(text), "a\xef\xbf\xbd" "b") << static_cast<long>(w);
        EXPECT_EQ(WideToUtf16LE(text), std::string("a\0\xfd\xff" "b\0", 6)) << static_cast<long>(w);
    }
    // Surrogates out of order or alone, in the middle and at the end.
    EXPECT_EQ(Utf16ToWide(u"\xdc00\xd800x\xd83d\xde00\xd800"), L"\uFFFD\uFFFDx\U0001F600\uFFFD");
}

// Runs of plain ASCII of every length next to multi-byte and ill-formed
// sequences, at the start, the middle and the end of the text.
TEST(TextConv, Utf8AsciiRunsBesideOtherSequences)
{
    const struct {
        const char* bytes;
        const wchar_t* wide;
    } others[] = {
        {"\xc3\xa9", L"\u00e9"},        {"\xe2\x82\xac", L"\u20ac"}, {"\xf0\x9f\x98\x80", L"\U0001F600"},
        {"\xff", L"\uFFFD"},            {"\xe2\x82", L"\uFFFD"},     {"\xc0\xaf", L"\uFFFD"},
    };
    for (std::size_t run = 0; run <= 17; ++run) {
        const std::string ascii = std::string("abcdefghijklmnopq").substr(0, run);
        const std::wstring wideAscii(ascii.begin(), ascii.end());
        for (const auto& o : others) {
            const std::string bytes[] = {ascii + o.bytes, o.bytes + ascii, ascii + o.bytes + ascii};
            const std::wstring wide[] = {wideAscii + o.wide, o.wide + wideAscii, wideAscii + o.wide + wideAscii};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(Utf8ToWide(bytes[i]), wide[i]) << run << " " << i;
                if (wide[i].find(L'\uFFFD') == std::wstring::npos) {
                    EXPECT_EQ(WideToUtf8(wide[i]), bytes[i]) << run << " " << i;
                }
            }
        }
    }
    EXPECT_EQ(Utf8ToWide(""), L"");
    EXPECT_EQ(WideToUtf8(L""), "");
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
