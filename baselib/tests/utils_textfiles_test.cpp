// Text files with each byte-order mark, read and converted in temporary
// folders.
#include <string>

#include <gtest/gtest.h>

#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

const std::wstring kText = L"\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148\r\n\u20AC 100\r\nlast";

std::string Utf16(const std::wstring& text, bool bigEndian)
{
    std::string le = platform::WideToUtf16LE(text);
    if (bigEndian) {
        for (std::size_t i = 0; i + 1 < le.size(); i += 2)
            std::swap(le[i], le[i + 1]);
    }
    return le;
}

std::string Utf32(const std::wstring& text, bool bigEndian)
{
    std::string out;
    for (wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        const char bytes[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                               static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
        if (bigEndian)
            out.append({bytes[3], bytes[2], bytes[1], bytes[0]});
        else
            out.append(bytes, 4);
    }
    return out;
}

class TextFilesTest : public ::testing::Test
{
protected:
    CString W(const std::string& relative) const { return CString(m_temp.Wide(relative)); }
    std::filesystem::path P(const std::string& relative) const { return m_temp.Path() / relative; }
    qortest::TempFolder m_temp;
};

TEST_F(TextFilesTest, ByteOrderMarksAreDetectedLongestFirst)
{
    struct Case {
        const char* name;
        std::string bytes;
        BOOL result;
        UINT codePage;
    };
    const Case cases[] = {
        {"utf8", std::string("\xEF\xBB\xBFx"), TRUE, 65001},
        {"utf16le", std::string("\xFF\xFEx\0", 4), TRUE, 1200},
        {"utf16le-only-mark", std::string("\xFF\xFE"), TRUE, 1200},
        {"utf16be", std::string("\xFE\xFF\0x", 4), TRUE, 1201},
        {"utf32le", std::string("\xFF\xFE\0\0", 4), TRUE, 12000},
        {"utf32be", std::string("\0\0\xFE\xFF", 4), TRUE, 12001},
        {"utf8-cut", std::string("\xEF\xBB"), TRUE, 0},
        {"plain", std::string("ab"), TRUE, 0},
        {"one-byte", std::string("a"), FALSE, 0xFFFFFFFFu},
        {"empty", std::string(), FALSE, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        qortest::WriteAll(P(c.name), c.bytes);
        UINT codePage = 7;
        EXPECT_EQ(CUtils::TryDetectTextFileBOM(W(c.name), codePage), c.result) << c.name;
        EXPECT_EQ(codePage, c.codePage) << c.name;
    }
    UINT codePage = 7;
    EXPECT_FALSE(CUtils::TryDetectTextFileBOM(W("missing"), codePage));
    EXPECT_EQ(codePage, 0xFFFFFFFFu);
}

TEST_F(TextFilesTest, ReadTextFileDecodesEveryMark)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"utf8.txt", "\xEF\xBB\xBF" + platform::WideToUtf8(kText)},
        {"utf16le.txt", "\xFF\xFE" + Utf16(kText, false)},
        {"utf16be.txt", "\xFE\xFF" + Utf16(kText, true)},
        {"utf32le.txt", std::string("\xFF\xFE\0\0", 4) + Utf32(kText, false)},
        {"utf32be.txt", std::string("\0\0\xFE\xFF", 4) + Utf32(kText, true)},
        // No mark: the detector recognises UTF-8.
        {"utf8-unmarked.txt", platform::WideToUtf8(kText)},
    };
    for (const Case& c : cases) {
        qortest::WriteAll(P(c.name), c.bytes);
        CString text, error;
        ASSERT_TRUE(CUtils::ReadTextFile(W(c.name), text, 1 << 20, error)) << c.name;
        EXPECT_EQ(text.GetStdString(), kText) << c.name;
    }
}

TEST_F(TextFilesTest, ReadersReportTheirFailures)
{
    const std::string content = "0123456789";
    qortest::WriteAll(P("ten.txt"), content);
    CString text, error;
    EXPECT_FALSE(CUtils::ReadTextFile(W("ten.txt"), text, 9, error));
    EXPECT_EQ(error, CString(L"File too big. size=10"));
    EXPECT_FALSE(CUtils::ReadStdioFile(W("ten.txt"), text, 9, error));
    EXPECT_EQ(error, CString(L"File too big. size=10"));
    EXPECT_TRUE(CUtils::ReadTextFile(W("ten.txt"), text, 10, error));
    EXPECT_EQ(text, CString(L"0123456789"));

    EXPECT_FALSE(CUtils::ReadTextFile(W("missing.txt"), text, 100, error));
    EXPECT_EQ(error, L"Cannot open TTS content file:" + W("missing.txt"));
    EXPECT_FALSE(CUtils::ReadStdioFile(W("missing.txt"), text, 100, error));
    EXPECT_EQ(error, L"Cannot open TTS content file:" + W("missing.txt"));

    qortest::WriteAll(P("empty.txt"), "");
    text = L"stale";
    EXPECT_TRUE(CUtils::ReadTextFile(W("empty.txt"), text, 100, error));
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(TextFilesTest, ReadStdioFileReadsAnsiTextMode)
{
    qortest::WriteAll(P("ansi.txt"), std::string("caf\xE9\r\nline two\n\0rest", 21));
    CString text, error;
    ASSERT_TRUE(CUtils::ReadStdioFile(W("ansi.txt"), text, 100, error));
    EXPECT_EQ(text.GetStdString(), L"caf\u00E9\nline two\n");
}

TEST_F(TextFilesTest, IniConvertedInPlaceKeepsABackup)
{
    const std::string ansi = "[Section]\r\nName=caf\xE9\nEmpty=\r\n";
    qortest::WriteAll(P("settings.ini"), ansi);
    ASSERT_TRUE(CUtils::EnsureTextFileIsUNICODE(W("settings.ini"), CUtils::ETFU_UTF16LE).IsSuccess());
    EXPECT_EQ(qortest::ReadAll(P("settings.inibackup")), ansi);
    const std::string converted = qortest::ReadAll(P("settings.ini"));
    EXPECT_EQ(converted, "\xFF\xFE" + Utf16(L"[Section]\r\nName=caf\u00E9\r\nEmpty=\r\n", false));

    // Again: the file already has its mark, nothing changes.
    qortest::WriteAll(P("settings.inibackup"), "marker");
    ASSERT_TRUE(CUtils::EnsureTextFileIsUNICODE(W("settings.ini"), CUtils::ETFU_UTF16LE).IsSuccess());
    EXPECT_EQ(qortest::ReadAll(P("settings.ini")), converted);
    EXPECT_EQ(qortest::ReadAll(P("settings.inibackup")), "marker");

    // A file without extension.
    qortest::WriteAll(P("noext"), "a\nb");
    ASSERT_TRUE(CUtils::EnsureTextFileIsUNICODE(W("noext"), CUtils::ETFU_UTF8).IsSuccess());
    EXPECT_EQ(qortest::ReadAll(P("noextbackup")), "a\nb");
    EXPECT_EQ(qortest::ReadAll(P("noext")), "\xEF\xBB\xBF" "a\r\nb\r\n");
}

TEST_F(TextFilesTest, ConversionToAnotherFileAndCopies)
{
    qortest::WriteAll(P("u16.ini"), "\xFF\xFE" + Utf16(L"k=\u20AC\r\n", false));
    std::filesystem::create_directory(P("out"));
    ASSERT_TRUE(CUtils::EnsureTextFileIsUNICODE(W("u16.ini"), CUtils::ETFU_UTF8, W("out/u8.ini")).IsSuccess());
    EXPECT_EQ(qortest::ReadAll(P("out/u8.ini")), "\xEF\xBB\xBFk=\xE2\x82\xAC\r\n");
    EXPECT_EQ(qortest::ReadAll(P("u16.inibackup")), qortest::ReadAll(P("u16.ini")));

    // Already in the target encoding: copied to the other path as it is.
    ASSERT_TRUE(CUtils::EnsureTextFileIsUNICODE(W("u16.ini"), CUtils::ETFU_UTF16LE, W("out/copy.ini")).IsSuccess());
    EXPECT_EQ(qortest::ReadAll(P("out/copy.ini")), qortest::ReadAll(P("u16.ini")));
}

TEST_F(TextFilesTest, MissingShortAndUnsupportedFiles)
{
    ASSERT_TRUE(CUtils::EnsureTextFileIsUNICODE(W("new/deeper/app.ini"), CUtils::ETFU_UTF16LE).IsSuccess());
    EXPECT_EQ(qortest::ReadAll(P("new/deeper/app.ini")), "\xFF\xFE");
    ASSERT_TRUE(CUtils::EnsureTextFileIsUNICODE(W("new/u8.ini"), CUtils::ETFU_UTF8).IsSuccess());
    EXPECT_EQ(qortest::ReadAll(P("new/u8.ini")), "\xEF\xBB\xBF");

    // A one-byte file is converted with its backup, not replaced by an
    // empty one.
    qortest::WriteAll(P("short.ini"), "x");
    ASSERT_TRUE(CUtils::EnsureTextFileIsUNICODE(W("short.ini"), CUtils::ETFU_UTF16LE).IsSuccess());
    EXPECT_EQ(qortest::ReadAll(P("short.inibackup")), "x");
    EXPECT_EQ(qortest::ReadAll(P("short.ini")), "\xFF\xFE" + Utf16(L"x\r\n", false));

    const LONG notImpl = static_cast<LONG>(E_NOTIMPL);
    qortest::WriteAll(P("be.ini"), "\xFE\xFF" + Utf16(L"a", true));
    EXPECT_EQ(CUtils::EnsureTextFileIsUNICODE(W("be.ini"), CUtils::ETFU_UTF16LE).GetCode(), notImpl);
    EXPECT_FALSE(std::filesystem::exists(P("be.inibackup")));
    qortest::WriteAll(P("u32.ini"), std::string("\xFF\xFE\0\0", 4) + Utf32(L"a", false));
    EXPECT_EQ(CUtils::EnsureTextFileIsUNICODE(W("u32.ini"), CUtils::ETFU_UTF8).GetCode(), notImpl);
    EXPECT_EQ(CUtils::EnsureTextFileIsUNICODE(W("be.ini"), static_cast<CUtils::ETFU_CODEPAGE>(1252)).GetCode(),
              notImpl);

    // A file standing where the folder must be is not replaced.
    qortest::WriteAll(P("blocker"), "keep");
    EXPECT_TRUE(CUtils::EnsureTextFileIsUNICODE(W("blocker/app.ini"), CUtils::ETFU_UTF16LE).IsFailed());
    EXPECT_EQ(qortest::ReadAll(P("blocker")), "keep");
}

}  // namespace
