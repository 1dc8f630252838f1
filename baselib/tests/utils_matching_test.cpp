// CUtils wildcard and expression matching, digests, random choices and tick
// comparison.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "baselib/sysinfo/utils.h"

namespace {

TEST(UtilsMatching, WildcardTable)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* pattern;
        BOOL caseSensitive;
        BOOL match;
    } cases[] = {
        {L"report.txt", L"*.txt", FALSE, TRUE},
        {L"report.txt.bak", L"*.txt", FALSE, FALSE},
        {L"a.b", L"a?b", FALSE, TRUE},
        {L"axb", L"a.b", FALSE, FALSE},
        {L"ABC", L"abc", FALSE, TRUE},
        {L"ABC", L"abc", TRUE, FALSE},
        {L"", L"", FALSE, TRUE},
        {L"x", L"", FALSE, FALSE},
        {L"", L"*", FALSE, TRUE},
        {L"", L"?", FALSE, FALSE},
        {L"abc", L"a*", FALSE, TRUE},
        {L"abc", L"*c", FALSE, TRUE},
        {L"abc", L"a*b*c*", FALSE, TRUE},
        {L"abcbd", L"a*bd", FALSE, TRUE},
        {L"abcbe", L"a*bd", FALSE, FALSE},
        {L"https://crm.example.com/case/42", L"https://crm.example.com/case/*", FALSE, TRUE},
        {L"https://crmXexample.com/case/42", L"https://crm.example.com/case/*", FALSE, FALSE},
        {L"(a)[b]{c}^$|+\\/", L"(a)[b]{c}^$|+\\/", TRUE, TRUE},
        {L"a+", L"a+", FALSE, TRUE},
        {L"aa", L"a+", FALSE, FALSE},
        {L"\u00c4rger", L"\u00e4rger", FALSE, TRUE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CUtils::MatchStringWildcard(c.text, c.pattern, c.caseSensitive), c.match)
            << CStringA(c.text).GetString() << " ~ " << CStringA(c.pattern).GetString();
    }
    // Many stars over a long text stay quick and never recurse.
    const CString longText(L'a', 200000);
    EXPECT_FALSE(CUtils::MatchStringWildcard(longText, L"*a*a*a*a*a*a*b", FALSE));
    EXPECT_TRUE(CUtils::MatchStringWildcard(longText, L"*a*a*a*a*a*a*", FALSE));
}

TEST(UtilsMatching, RegexTable)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* pattern;
        BOOL caseSensitive;
        BOOL match;
    } cases[] = {
        {L"order-1234", L"order-\\d+", FALSE, TRUE},
        {L"xorder-1234", L"order-\\d+", FALSE, FALSE},  // the whole text must match
        {L"ORDER-1", L"order-\\d", FALSE, TRUE},
        {L"ORDER-1", L"order-\\d", TRUE, FALSE},
        {L"", L"", FALSE, TRUE},
        {L"a", L"", FALSE, FALSE},
        {L"abc", L"(abc", FALSE, FALSE},    // does not compile
        {L"aa", L"(a)\\1", FALSE, FALSE},   // back-references are refused
        {L"ab", L"a|ab", FALSE, TRUE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CUtils::MatchStringRegex(c.text, c.pattern, c.caseSensitive), c.match)
            << CStringA(c.text).GetString() << " ~ " << CStringA(c.pattern).GetString();
    }
    // Neither a long text nor a pattern that makes backtracking engines
    // explode brings the thread down.
    const CString longText(L'a', 200000);
    EXPECT_TRUE(CUtils::MatchStringRegex(longText, L".*", FALSE));
    EXPECT_TRUE(CUtils::MatchStringRegex(longText, L"(a|aa)*", FALSE));
    EXPECT_FALSE(CUtils::MatchStringRegex(CString(L'a', 40) + L"!", L"(a*)*b", FALSE));
}

TEST(UtilsMatching, DigestsOfKnownTexts)
{
    EXPECT_EQ(CUtils::QorHashString("abc", CUtils::QORHASH_SHA256),
              CStringA("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(CUtils::QorHashString("", CUtils::QORHASH_SHA256),
              CStringA("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(CUtils::QorHashString("abc", static_cast<CUtils::QORHASHTYPE>(7)),
              CStringA("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                       "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"));
}

TEST(UtilsRandom, BoundsAndRange)
{
    EXPECT_EQ(CUtils::GetRandom(5, 5), 5);
    EXPECT_EQ(CUtils::GetRandom(9, 3), 3);
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = CUtils::GetRandom(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        ++seen[v];
    }
    EXPECT_EQ(seen.size(), 5u);
    const int wide = CUtils::GetRandom(INT_MIN, INT_MAX);
    (void)wide;  // the full range is allowed
}

CUIntArray Weights(std::initializer_list<UINT> values)
{
    CUIntArray array;
    for (const UINT v : values)
        array.Add(v);
    return array;
}

TEST(UtilsRandom, WeightedChoice)
{
    EXPECT_EQ(CUtils::GetRandomWeightNumber(CUIntArray()), -1);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(CUtils::GetRandomWeightNumber(Weights({0, 0, 5})), 2);
        EXPECT_EQ(CUtils::GetRandomWeightNumber(Weights({0, 0})), 0);
        EXPECT_EQ(CUtils::GetRandomWeightNumber1(Weights({0, 1, 0})), 1);
        const int pick = CUtils::GetRandomWeightNumber(Weights({3, 0, 1}));
        EXPECT_TRUE(pick == 0 || pick == 2);
    }
    // Sums that wrap or leave the signed range pick the first entry.
    EXPECT_EQ(CUtils::GetRandomWeightNumber(Weights({0x80000000u, 0x80000000u})), 0);
    EXPECT_EQ(CUtils::GetRandomWeightNumber(Weights({0xFFFFFFFFu, 2})), 0);

    int counts[2] = {0, 0};
    for (int i = 0; i < 4000; ++i)
        ++counts[CUtils::GetRandomWeightNumber(Weights({1, 3}))];
    // About one in four; far from the bounds for any fair generator.
    EXPECT_GT(counts[0], 700);
    EXPECT_LT(counts[0], 1300);
}

TEST(UtilsTicks, CompareAcrossTheWrap)
{
    EXPECT_EQ(CUtils::CompareTickCount(5, 5), 0);
    EXPECT_EQ(CUtils::CompareTickCount(6, 5), 1);
    EXPECT_EQ(CUtils::CompareTickCount(5, 6), -1);
    EXPECT_EQ(CUtils::CompareTickCount(5, 0xFFFFFFF0u), 1);
    EXPECT_EQ(CUtils::CompareTickCount(0xFFFFFFF0u, 5), -1);
    EXPECT_EQ(CUtils::CompareTickCount(0x7FFFFFFEu, 0), 1);
    EXPECT_EQ(CUtils::CompareTickCount(0x7FFFFFFFu, 0), -1);
}

}  // namespace
