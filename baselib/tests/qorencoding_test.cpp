// The process code pages: lookup, text form and archive form.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "baselib/sysinfo/qorencoding.h"
#include "baselib/tests/sysinfo_test_util.h"
#include "platform/textconv.h"

namespace {

using qortest::ArchiveBytes;
using qortest::LoadArchive;

// Runs the test body with a known ANSI code page and restores the setting.
class QorEncoding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = platform::GetAnsiCodePage();
        ASSERT_TRUE(platform::SetAnsiCodePage(1252));
    }
    void TearDown() override { platform::SetAnsiCodePage(m_saved); }

private:
    UINT m_saved = 1252;
};

std::wstring Name(const CPINFOEXW& info) { return std::wstring(info.CodePageName); }

TEST_F(QorEncoding, RecordsOfTheConfiguredPages)
{
    struct Case {
        UINT codePage;
        UINT expectedPage;
        UINT maxCharSize;
        const wchar_t* name;
    };
    const Case cases[] = {
        {CP_ACP, 1252, 1, L"1252  (ANSI - Latin I)"},
        {CP_THREAD_ACP, 1252, 1, L"1252  (ANSI - Latin I)"},
        {1250, 1250, 1, L"1250  (ANSI - Central Europe)"},
        {1251, 1251, 1, L"1251  (ANSI - Cyrillic)"},
        {CP_UTF8, 65001, 4, L"65001 (UTF-8)"},
        {932, 932, 2, L"932   (ANSI/OEM - Japanese Shift-JIS)"},
        {437, 437, 1, L"437   (OEM - United States)"},
    };
    for (const Case& c : cases) {
        CPINFOEXW info{};
        ASSERT_TRUE(CQorEncoding::GetCodePageInfo(c.codePage, info)) << c.codePage;
        EXPECT_EQ(info.CodePage, c.expectedPage);
        EXPECT_EQ(info.MaxCharSize, c.maxCharSize) << c.codePage;
        EXPECT_EQ(Name(info), std::wstring(c.name));
        EXPECT_EQ(info.DefaultChar[0], '?');
    }
    CPINFOEXW untouched{};
    untouched.CodePage = 77;
    for (UINT refused : {1200u, 1201u, 99999u}) {
        EXPECT_FALSE(CQorEncoding::GetCodePageInfo(refused, untouched)) << refused;
        EXPECT_EQ(untouched.CodePage, 77u);
    }
}

TEST_F(QorEncoding, TextFormAndItsParserRoundTrip)
{
    CQorEncoding empty;
    EXPECT_EQ(empty.FormatQorEncodingString(), CString());

    CQorEncoding encoding;
    ASSERT_TRUE(encoding.InitFromSystem());
    EXPECT_EQ(encoding.GetSysCPID(), 1252u);
    EXPECT_EQ(encoding.GetAppCPID(), 65001u);
    EXPECT_EQ(encoding.GetThreadCPID(), 1252u);
    const CString text = encoding.FormatQorEncodingString();
    EXPECT_EQ(text, CString(L"SYSCPINFO(1252 : '1252  (ANSI - Latin I)') | APPCPINFO(65001 : '65001 (UTF-8)') | "
                            L"THREADCPINFO(1252 : '1252  (ANSI - Latin I)')"));

    // The parser reads what the formatter writes.
    ASSERT_TRUE(platform::SetAnsiCodePage(1250));
    CQorEncoding other;
    other.InitFromSystem();
    const CString otherText = other.FormatQorEncodingString();
    CQorEncoding parsed;
    ASSERT_TRUE(parsed.ParseQorEncodingString(otherText)) << otherText.GetString();
    EXPECT_EQ(parsed.FormatQorEncodingString(), otherText);
    EXPECT_EQ(parsed.GetThreadCPID(), 1250u);
}

TEST_F(QorEncoding, ParserTakesTwoOrThreeGroupsOnly)
{
    CQorEncoding two;
    ASSERT_TRUE(two.ParseQorEncodingString(L"SYSCPINFO(1250 : 'x') | APPCPINFO(65001 : 'y')"));
    EXPECT_EQ(two.GetSysCPID(), 1250u);
    EXPECT_EQ(two.GetAppCPID(), 65001u);
    EXPECT_EQ(two.GetThreadCPID(), 0u);  // not named, not touched

    const wchar_t* refused[] = {
        L"SYSCPINFO(1250 : 'x')",
        L"SYSCPINFO(1250 : 'x') | APPCPINFO(65001 : 'y') | THREADCPINFO(1250 : 'z') | EXTRA(1 : 'w')",
        L"APPCPINFO(65001 : 'y') | SYSCPINFO(1250 : 'x')",
        L"SYSCPINFO(1250 'x') | APPCPINFO(65001 : 'y')",
        L"SYSCPINFO(1250 : 'x') | APPCPINFO(65001 : 'y') | SYSCPINFO(1250 : 'z')",
        L"SYSCPINFO(99999 : 'x') | APPCPINFO(65001 : 'y')",
        L"SYSCPINFO( : 'x') | APPCPINFO(65001 : 'y')",
        L"",
    };
    for (const wchar_t* text : refused) {
        CQorEncoding encoding;
        EXPECT_FALSE(encoding.ParseQorEncodingString(text)) << text;
    }
}

TEST_F(QorEncoding, ArchiveRoundTripAndLayout)
{
    CQorEncoding encoding;
    encoding.InitFromSystem();
    const std::vector<unsigned char> bytes =
        ArchiveBytes([&](CArchive& ar) { EXPECT_TRUE(encoding.SerializeQor(ar).IsSuccess()); });
    ASSERT_EQ(bytes.size(), 1u + 3u * (4u + 544u));
    EXPECT_EQ(bytes[0], 0);
    const unsigned char length544[] = {0x20, 0x02, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes.data() + 1, length544, 4), 0);
    // CodePage at offset 20 of the record, the name as UTF-16LE from 24.
    const unsigned char* record = bytes.data() + 5;
    EXPECT_EQ(record[0], 1);  // MaxCharSize
    EXPECT_EQ(record[4], '?');
    EXPECT_EQ(record[20] | (record[21] << 8), 1252);
    EXPECT_EQ(record[24], '1');
    EXPECT_EQ(record[25], 0);
    EXPECT_EQ(record[26], '2');

    CQorEncoding read;
    LoadArchive(bytes, [&](CArchive& ar) { EXPECT_TRUE(read.SerializeQor(ar).IsSuccess()); });
    EXPECT_EQ(read.FormatQorEncodingString(), encoding.FormatQorEncodingString());
    EXPECT_EQ(std::memcmp(read.GetAppCPINFO().LeadByte, encoding.GetAppCPINFO().LeadByte, MAX_LEADBYTES), 0);
    EXPECT_EQ(read.GetAppCPINFO().UnicodeDefaultChar, encoding.GetAppCPINFO().UnicodeDefaultChar);
}

// A record as a narrow build wrote it: 284 bytes, the name in the ANSI page.
std::vector<unsigned char> NarrowRecord(UINT codePage, const char* name)
{
    std::vector<unsigned char> r(4 + 284, 0);
    r[0] = 0x1C;
    r[1] = 0x01;  // 284
    unsigned char* p = r.data() + 4;
    p[0] = 1;
    p[4] = '?';
    p[18] = '?';
    p[20] = static_cast<unsigned char>(codePage);
    p[21] = static_cast<unsigned char>(codePage >> 8);
    std::memcpy(p + 24, name, std::strlen(name));
    return r;
}

TEST_F(QorEncoding, NarrowRecordsReadWithWideNames)
{
    std::vector<unsigned char> bytes{0};
    for (UINT page : {1252u, 65001u, 1252u}) {
        const std::vector<unsigned char> r = NarrowRecord(page, "Caf\xE9 page");
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    CQorEncoding read;
    LoadArchive(bytes, [&](CArchive& ar) { EXPECT_TRUE(read.SerializeQor(ar).IsSuccess()); });
    EXPECT_EQ(read.GetSysCPID(), 1252u);
    EXPECT_EQ(read.GetAppCPID(), 65001u);
    EXPECT_EQ(Name(read.GetSysCPINFO()), std::wstring(L"Caf\u00E9 page"));
}

TEST_F(QorEncoding, BrokenArchivesFailWithoutThrowing)
{
    CQorEncoding reader;
    LoadArchive({1}, [&](CArchive& ar) {
        const CQorError error = reader.SerializeQor(ar);
        EXPECT_TRUE(error.IsFailed());
        EXPECT_EQ(error.GetDisplayName(), CString(L"Unknown serialize version 1"));
    });

    // A record length that is neither form.
    LoadArchive({0, 0x10, 0, 0, 0}, [&](CArchive& ar) {
        EXPECT_EQ(reader.SerializeQor(ar).GetCode(), static_cast<LONG>(EC_Serialize));
    });

    // Cut short inside the second record: the first stays filled.
    std::vector<unsigned char> bytes{0};
    for (UINT page : {1250u, 65001u}) {
        const std::vector<unsigned char> r = NarrowRecord(page, "n");
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    bytes.resize(bytes.size() - 10);
    CQorEncoding partial;
    LoadArchive(bytes, [&](CArchive& ar) { EXPECT_EQ(partial.SerializeQor(ar).GetCode(), static_cast<LONG>(EC_Serialize)); });
    EXPECT_EQ(partial.GetSysCPID(), 1250u);
    EXPECT_EQ(partial.GetAppCPID(), 0u);

    // Nothing at all: the archive's end-of-file comes back as an error.
    CQorEncoding nothing;
    LoadArchive({}, [&](CArchive& ar) { EXPECT_TRUE(nothing.SerializeQor(ar).IsFailed()); });
}

}  // namespace
