// String lists (split, join, zero-separated buffers) and the character
// filters of phone numbers, paths and file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/sysinfo/utils.h"

namespace {

std::vector<std::wstring> Items(const CArray<CString, const CString&>& list)
{
    std::vector<std::wstring> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i].GetStdString());
    return out;
}

std::vector<std::string> Items(const CArray<CStringA, const CStringA&>& list)
{
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i].GetStdString());
    return out;
}

struct SplitCase {
    const wchar_t* text;
    const wchar_t* separator;
    BOOL trim;
    std::vector<std::wstring> expected;
};

TEST(UtilsStrings, SplitKeepsEveryEmptyItemAndTrimsWhenAsked)
{
    const SplitCase cases[] = {
        {L"a,,b", L",", FALSE, {L"a", L"", L"b"}},
        {L"", L",", FALSE, {}},
        {L"abc", L",", FALSE, {L"abc"}},
        {L",", L",", FALSE, {L"", L""}},
        {L"a,", L",", FALSE, {L"a", L""}},
        {L",a", L",", FALSE, {L"", L"a"}},
        {L" a , b ", L",", TRUE, {L"a", L"b"}},
        {L" a , b ", L",", FALSE, {L" a ", L" b "}},
        {L"a<->b<->c", L"<->", FALSE, {L"a", L"b", L"c"}},
        {L"aXbxc", L"x", FALSE, {L"aXb", L"c"}},  // case-sensitive
        {L"\u00A6a\u00A6", L"\u00A6", FALSE, {L"", L"a", L""}},
        // An empty separator cannot cut and must not loop.
        {L" abc ", L"", FALSE, {L" abc "}},
        {L" abc ", L"", TRUE, {L"abc"}},
    };
    for (const SplitCase& c : cases) {
        CStringArray out;
        out.Add(L"stale");
        const int n = CUtils::SplitString(c.text, c.separator, out, c.trim);
        EXPECT_EQ(n, static_cast<int>(c.expected.size())) << c.text;
        EXPECT_EQ(Items(out), c.expected) << c.text;

        CArray<CString, const CString&> array;
        EXPECT_EQ(CUtils::SplitString(CString(c.text), CString(c.separator), array, c.trim), n);
        EXPECT_EQ(Items(array), c.expected) << c.text;
    }
}

TEST(UtilsStrings, NarrowSplitAndJoinRoundTrip)
{
    CArray<CStringA, const CStringA&> out;
    EXPECT_EQ(CUtils::SplitString(CStringA("x;;y;"), CStringA(";"), out, FALSE), 4);
    EXPECT_EQ(Items(out), (std::vector<std::string>{"x", "", "y", ""}));
    EXPECT_EQ(CUtils::ToString(out, CStringA(";"), FALSE), CStringA("x;;y;"));

    CArray<CStringA, const CStringA&> padded;
    CUtils::SplitString(CStringA(" p | q "), CStringA("|"), padded, FALSE);
    EXPECT_EQ(CUtils::ToString(padded, CStringA("|"), TRUE), CStringA("p|q"));
    EXPECT_EQ(CUtils::ToString(CArray<CStringA, const CStringA&>(), CStringA("|"), FALSE), CStringA(""));
}

TEST(UtilsStrings, WideJoinRoundTripsWithSplit)
{
    const wchar_t* texts[] = {L"a\u00BAb\u00BA\u00BAc", L"\u00BA", L"single", L"\u00BAlead", L"trail\u00BA"};
    for (const wchar_t* text : texts) {
        CStringArray parts;
        CUtils::SplitString(text, L"\u00BA", parts, FALSE);
        EXPECT_EQ(CUtils::ToString(parts, L"\u00BA", FALSE), CString(text)) << text;
    }
}

TEST(UtilsStrings, SeparatorListSplitsPassByPass)
{
    CStringArray separators;
    separators.Add(L";");
    separators.Add(L",");
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {L"a;;b", {L"a", L"b"}},           // the empty item of the first pass vanishes
        {L"a,,b", {L"a", L"", L"b"}},      // the last pass keeps its empty item
        {L"a,b;c", {L"a", L"b", L"c"}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        CStringArray out;
        EXPECT_EQ(CUtils::SplitString(c.text, separators, out, FALSE), static_cast<int>(c.expected.size()))
            << c.text;
        EXPECT_EQ(Items(out), c.expected) << c.text;
    }

    CStringArray none;
    CStringArray out;
    EXPECT_EQ(CUtils::SplitString(L"whole, text", none, out, FALSE), 1);
    EXPECT_EQ(Items(out), std::vector<std::wstring>{L"whole, text"});

    CArray<CStringA, const CStringA&> narrowSeps;
    narrowSeps.Add(CStringA("|"));
    narrowSeps.Add(CStringA("-"));
    CArray<CStringA, const CStringA&> narrowOut;
    EXPECT_EQ(CUtils::SplitString(CStringA(" a - b | c "), narrowSeps, narrowOut, TRUE), 3);
    EXPECT_EQ(Items(narrowOut), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(UtilsStrings, StringsFromZeroSeparatedBuffer)
{
    struct Case {
        std::wstring buffer;
        int count;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {std::wstring(L"ab\0c\0\0", 6), 6, {L"ab", L"c"}},
        {std::wstring(L"ab\0", 3), 3, {L"ab"}},
        {std::wstring(L"ab", 2), 2, {L"ab"}},            // count ends inside the string
        {std::wstring(L"\0x\0\0", 4), 4, {L"x"}},        // a leading zero is skipped
        {std::wstring(L"a\0\0b\0", 5), 5, {L"a"}},       // the empty string ends the list
        {std::wstring(L"abc\0def\0", 8), 5, {L"abc", L"d"}},
        {std::wstring(L"abc", 3), 0, {}},
        {std::wstring(L"abc", 3), -1, {}},
    };
    for (const Case& c : cases) {
        CStringArray out;
        out.Add(L"stale");
        CUtils::GetStringsFromBuffer(c.buffer.data(), c.count, out);
        std::vector<std::wstring> got;
        for (INT_PTR i = 0; i < out.GetSize(); ++i)
            got.push_back(out[i].GetStdString());
        EXPECT_EQ(got, c.expected) << c.count;
    }
    CStringArray out;
    CUtils::GetStringsFromBuffer(nullptr, 5, out);
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(UtilsStrings, CharacterFilters)
{
    CString phone(L"+48 '22' 100/5");
    CUtils::RemoveNotAllowableCharactersFromPhone(phone);
    EXPECT_EQ(phone, CString(L"+48 22 1005"));
    CString phone2(L"\"50%\"\\x");
    CUtils::RemoveNotAllowableCharactersFromPhone(phone2);
    EXPECT_EQ(phone2, CString(L"50x"));

    EXPECT_EQ(CUtils::EnsureFileNameSafeString(L"C:\\dir/f?.txt"), CString(L"Cdirf.txt"));
    EXPECT_EQ(CUtils::EnsurePathSafeString(L"C:\\dir/f?.txt"), CString(L"C\\dirf.txt"));
    EXPECT_EQ(CUtils::EnsureFileNameSafeString(L"a<b>c|d*e\"f\tg\x01h"), CString(L"abcdefgh"));

    for (wchar_t c = 0; c < 0x20; ++c) {
        EXPECT_TRUE(CUtils::IsPathNotAllowableCharacter(c)) << static_cast<int>(c);
        EXPECT_TRUE(CUtils::IsFileNameNotAllowableCharacter(c)) << static_cast<int>(c);
    }
    EXPECT_FALSE(CUtils::IsPathNotAllowableCharacter(L'\\'));
    EXPECT_TRUE(CUtils::IsFileNameNotAllowableCharacter(L'\\'));
    EXPECT_FALSE(CUtils::IsFileNameNotAllowableCharacter(L'\u00E4'));
    EXPECT_FALSE(CUtils::IsPhoneNotAllowableCharacter(L'+'));
    EXPECT_TRUE(CUtils::IsPhoneNotAllowableCharacter(L'%'));
}

TEST(UtilsStrings, SafePathsNeverClimbOutOfTheirFolder)
{
    const struct {
        const wchar_t* text;
        const wchar_t* path;
        const wchar_t* fileName;
    } cases[] = {
        {L"..\\..\\etc\\passwd", L"etc\\passwd", L"....etcpasswd"},
        {L"a\\..\\b", L"a\\b", L"a..b"},
        {L"a\\.\\b\\...\\c", L"a\\b\\c", L"a.b...c"},
        {L"../..", L"", L""},  // '/' is refused, leaving "...." which names nothing
        {L"..", L"", L""},
        {L"report..txt", L"report..txt", L"report..txt"},
        {L"dir\\", L"dir\\", L"dir"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CUtils::EnsurePathSafeString(c.text), CString(c.path)) << c.text;
        EXPECT_EQ(CUtils::EnsureFileNameSafeString(c.text), CString(c.fileName)) << c.text;
    }
}

}  // namespace
