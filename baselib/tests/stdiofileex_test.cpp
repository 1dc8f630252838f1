// CStdioFileEx on real files: UTF-16LE and code-page text with and without
// byte-order marks, long lines, line ends, seeking back to the start, and the
// conversion helpers.
#include <gtest/gtest.h>

#include "baselib/buffers/stdiofileex.h"
#include "baselib/buffers/stdiofileutf.h"
#include "testsupport/files.h"

namespace {

using qortest::ReadAll;
using qortest::TempFolder;
using qortest::WriteAll;

std::string Utf16LE(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

TEST(StdioFileEx, Utf16FileReadsLinesAndTellsCompletedOnes)
{
    TempFolder dir;
    WriteAll(dir.Path() / "u.txt", "\xFF\xFE" + Utf16LE(u"A\r\nB"));
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(dir.Wide("u.txt").c_str(), CFile::modeRead));
    EXPECT_TRUE(file.IsUnicodeText());
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, CString(L"A"));
    EXPECT_TRUE(file.IsLastLineCompleted());
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, CString(L"B"));
    EXPECT_FALSE(file.IsLastLineCompleted());
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());

    // Back at the start the mark is skipped again.
    file.Seek(0, CFile::begin);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, CString(L"A"));
}

TEST(StdioFileEx, CodePageFilesByMarkAndWithout)
{
    TempFolder dir;
    const struct {
        const char* what;
        std::string bytes;
        UINT codePage;
        const wchar_t* first;
    } cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" "caf\xC3\xA9\r\nz", 65001, L"caf\u00e9"},
        // A UTF-8 file without a mark keeps its first bytes.
        {"UTF-8 without mark", "abcdef\nz", 65001, L"abcdef"},
        {"Windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2\r\nz", 1251, L"\u041f\u0440\u0438\u0432\u0435\u0442"},
        {"Windows-1252", "na\xEFve\r\nz", 1252, L"na\u00efve"},
        {"ANSI page (-1)", "plain\r\nz", static_cast<UINT>(-1), L"plain"},
    };
    for (const auto& c : cases) {
        WriteAll(dir.Path() / "c.txt", c.bytes);
        CStdioFileEx file;
        file.SetCodePage(c.codePage);
        ASSERT_TRUE(file.Open(dir.Wide("c.txt").c_str(), CFile::modeRead | CFile::typeText)) << c.what;
        EXPECT_FALSE(file.IsUnicodeText()) << c.what;
        CString line;
        ASSERT_TRUE(file.ReadString(line)) << c.what;
        EXPECT_EQ(line, CString(c.first)) << c.what;
        EXPECT_TRUE(file.IsLastLineCompleted()) << c.what;
        ASSERT_TRUE(file.ReadString(line)) << c.what;
        EXPECT_EQ(line, CString(L"z")) << c.what;
        EXPECT_FALSE(file.ReadString(line)) << c.what;
    }
}

TEST(StdioFileEx, LongLinesComeWhole)
{
    TempFolder dir;
    const std::u16string wide(20000, u'w');
    WriteAll(dir.Path() / "w.txt", "\xFF\xFE" + Utf16LE(wide + u"\r\nend"));
    WriteAll(dir.Path() / "n.txt", std::string(20000, 'n') + "\r\nend");
    for (const char* name : {"w.txt", "n.txt"}) {
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(dir.Wide(name).c_str(), CFile::modeRead));
        CString line;
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line.GetLength(), 20000) << name;
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line, CString(L"end"));
    }
}

TEST(StdioFileEx, WritingPutsTheMarkOnceAndExpandsTheFinalLineFeed)
{
    TempFolder dir;
    {
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(dir.Wide("u.txt").c_str(),
                              CFile::modeCreate | CFile::modeWrite | CStdioFileEx::modeWriteUnicode));
        file.WriteString(L"x\n");
        file.WriteString(L"y");
    }
    EXPECT_EQ(ReadAll(dir.Path() / "u.txt"), std::string("\xFF\xFE\x78\x00\x0D\x00\x0A\x00\x79\x00", 10));

    {
        CStdioFileEx file;
        file.SetCodePage(65001);
        ASSERT_TRUE(file.Open(dir.Wide("8.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
        file.WriteString(L"\u00e9\n");
        // Only a final line feed is expanded.
        file.WriteString(L"a\nb\n");
    }
    EXPECT_EQ(ReadAll(dir.Path() / "8.txt"), "\xEF\xBB\xBF\xC3\xA9\r\na\nb\r\n");

    {
        CStdioFileEx file;
        file.SetCodePage(1251);
        file.SetWriteBOM(false);
        ASSERT_TRUE(file.Open(dir.Wide("1251.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
        // Changing the code page of an open file has no effect.
        file.SetCodePage(65001);
        EXPECT_EQ(file.GetCodePage(), 1251u);
        file.WriteString(L"\u0416\n");
    }
    EXPECT_EQ(ReadAll(dir.Path() / "1251.txt"), "\xC6\r\n");

    {
        CStdioFileEx file;
        file.SetCodePage(65001);
        file.SetWriteBOM(false);
        ASSERT_TRUE(file.Open(dir.Wide("nobom.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
        file.WriteString(L"abc\n");
    }
    // Read back with the same settings: nothing is lost.
    CStdioFileEx file;
    file.SetCodePage(65001);
    ASSERT_TRUE(file.Open(dir.Wide("nobom.txt").c_str(), CFile::modeRead));
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, CString(L"abc"));
}

TEST(StdioFileEx, OpenFailuresAndTheUtf8Test)
{
    TempFolder dir;
    CStdioFileEx file;
    CFileException error;
    EXPECT_FALSE(file.Open(dir.Wide("missing.txt").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_lOsError, 2);
    EXPECT_FALSE(file.Open(dir.Wide("x.txt").c_str(), CFile::modeRead, nullptr, &error));

    EXPECT_FALSE(IsUTF8(dir.Wide("missing.txt").c_str()));
    WriteAll(dir.Path() / "bom.txt", "\xEF\xBB\xBFx");
    WriteAll(dir.Path() / "plain.txt", "xyz");
    WriteAll(dir.Path() / "short.txt", "\xEF\xBB");
    EXPECT_TRUE(IsUTF8(dir.Wide("bom.txt").c_str()));
    EXPECT_FALSE(IsUTF8(dir.Wide("plain.txt").c_str()));
    EXPECT_FALSE(IsUTF8(dir.Wide("short.txt").c_str()));
}

TEST(StdioFileEx, ConversionHelpersGrowTheirBuffers)
{
    const char* text = "\xD0\x96" "ar";  // "Жar" in UTF-8
    EXPECT_EQ(CStdioFileEx::GetRequiredUnicodeLengthFromMultiByteString(text, 65001), 4);
    EXPECT_EQ(CStdioFileEx::GetRequiredUnicodeLengthFromMultiByteString(nullptr, 65001), 0);
    wchar_t small[3];
    EXPECT_EQ(CStdioFileEx::GetUnicodeStringFromMultiByteString(text, small, 3, 65001), 0);
    EXPECT_EQ(CStdioFileEx::GetUnicodeStringFromMultiByteString(nullptr, small, 3, 65001), 0);

    CTemplateSmartPtrArray<wchar_t> wide(new wchar_t[2], true);
    EXPECT_EQ(CStdioFileEx::GetNewUnicodeStringFromMultiByteString(text, wide, 2, 65001), 3);
    EXPECT_TRUE(wide.IsOwned());
    EXPECT_EQ(std::wstring(wide.Get()), L"\u0416ar");

    EXPECT_EQ(CStdioFileEx::GetRequiredMultiByteLengthForUnicodeString(L"\u0416ar", 1251), 4);
    char bytes[2];
    EXPECT_EQ(CStdioFileEx::GetMultiByteStringFromUnicodeString(L"\u0416ar", bytes, 2, 1251), 0);
    EXPECT_EQ(CStdioFileEx::GetMultiByteStringFromUnicodeString(L"x", bytes, 0, 1251), 0);
    CTemplateSmartPtrArray<char> narrow;
    EXPECT_EQ(CStdioFileEx::GetNewMultiByteStringFromUnicodeString(L"\u0416ar", narrow, 0, 1251), 3);
    EXPECT_EQ(std::string(narrow.Get()), "\xC6" "ar");
}

TEST(StdioFileUTFRead, TheMarkDecidesOverTheFlagWhenReading)
{
    TempFolder dir;
    WriteAll(dir.Path() / "m.txt", "\xEF\xBB\xBF" "caf\xC3\xA9\r\nend");
    CStdioFileUTF_MSVCRT file;
    ASSERT_TRUE(file.Open(dir.Wide("m.txt").c_str(),
                          CStdioFileUTF_MSVCRT::modeRead | CStdioFileUTF_MSVCRT::modeCcsUtf16LE));
    EXPECT_EQ(file.GetEncoding(), CStdioFileUTF_MSVCRT::Encoding::Utf8);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, CString(L"caf\u00e9"));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, CString(L"end"));
    EXPECT_FALSE(file.ReadString(line));
}

}  // namespace
