// The text file of the C runtime's text mode: encodings chosen by the mark a
// file has, CR LF on disk, share modes between openers, and the Linux open
// flags of the text logs.
#include <gtest/gtest.h>

#include "baselib/buffers/stdiofileutf.h"
#include "testsupport/files.h"
#include "platform/winerror.h"

namespace {

using qortest::ReadAll;
using qortest::TempFolder;
using qortest::WriteAll;
using F = CStdioFileUTF_MSVCRT;

constexpr UINT kLogFlags = F::modeReadWrite | F::modeCreate | F::modeNoTruncate | F::shareDenyWrite |
                           F::osSequentialScan | F::modeCcsUtf8;

struct OpenCase {
    const char* label;
    bool exists;
    std::string before;  // file content before the open
    UINT flags;
    LONG osError;        // 0: the open succeeds
    std::string after;   // file content after writing "x\n" and closing
};

TEST(StdioFileUTF, EncodingFollowsTheMarkOfTheFile)
{
    const std::string utf8Mark = "\xEF\xBB\xBF";
    const std::string utf16Mark = "\xFF\xFE";
    const std::string utf16X = std::string("x\0\r\0\n\0", 6);
    const OpenCase cases[] = {
        {"new file becomes UTF-8 with its mark", false, "", kLogFlags, 0, utf8Mark + "x\r\n"},
        {"UTF-8 file is appended without a second mark", true, utf8Mark + "a\r\n", kLogFlags, 0,
         utf8Mark + "a\r\nx\r\n"},
        {"UTF-16LE mark wins over the UTF-8 flag", true, utf16Mark + std::string("a\0", 2), kLogFlags, 0,
         utf16Mark + std::string("a\0", 2) + utf16X},
        {"unmarked text with an encoding flag is refused", true, "ab", kLogFlags, ERROR_BAD_FORMAT, "ab"},
        {"one byte counts as no file and is replaced", true, "a", kLogFlags, 0, utf8Mark + "x\r\n"},
        {"truncating keeps the UTF-16 encoding of the old file", true, utf16Mark + std::string("a\0", 2),
         F::modeWrite | F::modeCreate, 0, utf16Mark + utf16X},
        {"unmarked file without a flag stays ANSI text", true, "ab", F::modeWrite | F::modeNoTruncate, 0,
         "abx\r\n"},
        {"reading a missing file fails", false, "", F::modeRead, ERROR_FILE_NOT_FOUND, ""},
    };
    TempFolder dir;
    int n = 0;
    for (const OpenCase& c : cases) {
        const auto path = dir.Path() / ("f" + std::to_string(++n) + ".txt");
        if (c.exists)
            WriteAll(path, c.before);
        F file;
        CFileException error;
        const BOOL opened = file.Open(platform::Utf8ToWide(path.string()).c_str(), c.flags, &error);
        EXPECT_EQ(opened != FALSE, c.osError == 0) << c.label;
        if (opened) {
            if (c.flags & (F::modeWrite | F::modeReadWrite))
                file.WriteString(L"x\n");
            file.Close();
        } else {
            EXPECT_EQ(error.m_lOsError, c.osError) << c.label;
        }
        if (c.exists || opened) {
            EXPECT_EQ(ReadAll(path), c.after) << c.label;
        }
    }
}

TEST(StdioFileUTF, ReadsBackWhatItWrote)
{
    TempFolder dir;
    const std::wstring path = dir.Wide("round.txt");
    {
        F file;
        ASSERT_TRUE(file.Open(path.c_str(), kLogFlags));
        file.WriteString(L"Grüße\n\nlast \U0001F600 line");
        file.Close();
    }
    F file;
    ASSERT_TRUE(file.Open(path.c_str(), F::modeRead | F::shareDenyNone));
    EXPECT_EQ(file.GetEncoding(), F::Encoding::Utf8);
    CString line;
    std::vector<std::wstring> lines;
    while (file.ReadString(line))
        lines.push_back(line.GetString());
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"Grüße", L"", L"last \U0001F600 line"}));
}

// UTF-8 writing copies runs of plain ASCII in blocks: every position of a
// line feed, a NUL, a non-ASCII character and an ill-formed unit, inside and
// at the edges of a block, gives the bytes the one-by-one rules give.
TEST(StdioFileUTF, Utf8BytesDoNotDependOnWhereCharactersFallInTheText)
{
    struct Special {
        wchar_t unit;
        std::string bytes;  // what it becomes; empty: the text ends there
    };
    const Special specials[] = {
        {L'\n', "\r\n"},
        {L'\u00e9', "\xC3\xA9"},
        {L'\x7F', "\x7F"},
        {L'\x80', "\xC2\x80"},
        {static_cast<wchar_t>(0xD800), "\xEF\xBF\xBD"},
        {static_cast<wchar_t>(-1), "\xEF\xBF\xBD"},
        {L'\0', ""},
    };
    TempFolder dir;
    int n = 0;
    for (const Special& special : specials) {
        for (int length : {7, 8, 9, 16, 17, 25}) {
            for (int at = 0; at < length; ++at) {
                std::wstring text(static_cast<std::size_t>(length), L'a');
                std::string expected(static_cast<std::size_t>(length), 'a');
                text[static_cast<std::size_t>(at)] = special.unit;
                if (special.unit == L'\0')
                    expected.resize(static_cast<std::size_t>(at));
                else
                    expected.replace(static_cast<std::size_t>(at), 1, special.bytes);
                const std::string name = "w" + std::to_string(n++) + ".txt";
                const std::wstring path = dir.Wide(name);
                {
                    F file;
                    ASSERT_TRUE(file.Open(path.c_str(), kLogFlags));
                    file.WriteString(text.data(), text.size());
                    file.Close();
                }
                ASSERT_EQ(ReadAll(dir.Path() / name), "\xEF\xBB\xBF" + expected)
                    << "length " << length << " at " << at;
            }
        }
    }
}

TEST(StdioFileUTF, DenyWriteKeepsASecondWriterOutButNotReaders)
{
    TempFolder dir;
    const std::wstring path = dir.Wide("shared.log");
    F first;
    ASSERT_TRUE(first.Open(path.c_str(), kLogFlags));

    F second;
    CFileException error;
    EXPECT_FALSE(second.Open(path.c_str(), kLogFlags, &error));
    EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);

    // A reader that lets others write may look at the live file.
    F reader;
    EXPECT_TRUE(reader.Open(path.c_str(), F::modeRead | F::shareDenyNone));
    reader.Close();

    first.Close();
    EXPECT_TRUE(second.Open(path.c_str(), kLogFlags));
}

TEST(StdioFileUTF, LogFlagsRefuseLinksAndCreateOwnerOnlyFiles)
{
    TempFolder dir;
    WriteAll(dir.Path() / "target", "keep");
    std::filesystem::create_symlink(dir.Path() / "target", dir.Path() / "link.log");
    F file;
    CFileException error;
    EXPECT_FALSE(file.Open(dir.Wide("link.log").c_str(), kLogFlags | F::osNoFollow | F::osOwnerOnly, &error));
    EXPECT_EQ(ReadAll(dir.Path() / "target"), "keep");
    // Without the flag the link is followed, as the framework does.
    EXPECT_TRUE(file.Open(dir.Wide("link.log").c_str(), F::modeRead | F::shareDenyNone));
    file.Close();

    ASSERT_TRUE(file.Open(dir.Wide("new.log").c_str(), kLogFlags | F::osNoFollow | F::osOwnerOnly));
    file.Close();
    EXPECT_EQ(std::filesystem::status(dir.Path() / "new.log").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
