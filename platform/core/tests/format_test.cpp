#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cstring.h"

namespace {

struct WideCase {
    const wchar_t* expected;
    CString actual;
};

template <class... A>
CString F(const wchar_t* fmt, const A&... args)
{
    CString s;
    s.Format(fmt, args...);
    return s;
}

template <class... A>
CStringA FA(const char* fmt, const A&... args)
{
    CStringA s;
    s.Format(fmt, args...);
    return s;
}

TEST(CStringFormat, WindowsIntegerWidths)
{
    const LONG negative = -5;
    const DWORD big = 0xFFFFFFFFu;
    const WideCase cases[] = {
        {L"-9223372036854775808", F(L"%I64d", INT64_MIN)},
        {L"18446744073709551615", F(L"%I64u", UINT64_MAX)},
        {L"ffffffffffffffff", F(L"%I64x", UINT64_MAX)},
        {L"-1", F(L"%I32d", -1)},
        {L"12345678901", F(L"%Id", static_cast<INT_PTR>(12345678901LL))},
        {L"12345678901", F(L"%zu", static_cast<size_t>(12345678901ULL))},
        {L"-9223372036854775807", F(L"%lld", -INT64_MAX)},
        {L"-5", F(L"%ld", negative)},
        {L"4294967295", F(L"%lu", big)},
        {L"ffffffff", F(L"%lx", big)},
        {L"-5", F(L"%02ld", negative)},
        {L"07", F(L"%02ld", 7)},
        {L"-1", F(L"%hd", 0xFFFF)},
        {L"65535", F(L"%hu", -1)},
        {L"-1", F(L"%hhd", 255)},
        {L"1A", F(L"%X", 26)},
        {L"0x1a", F(L"%#x", 26)},
        {L"017", F(L"%#o", 15)},
        {L"+42", F(L"%+d", 42)},
        {L" 42", F(L"% d", 42)},
        {L"42   |", F(L"%-5d|", 42)},
        {L"00042", F(L"%05d", 42)},
        {L"  042", F(L"%5.3d", 42)},
        {L"2147483647 -2147483648", F(L"%d %i", INT_MAX, INT_MIN)},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.expected, c.actual.GetString());
}

// A 64-bit `long` (not a Windows type) handed to %ld is read as its low 32
// bits, never as a misaligned walk through the arguments.
TEST(CStringFormat, LongArgumentForPercentLdKeepsLaterArgumentsInPlace)
{
    long value = 7;
    EXPECT_EQ(F(L"%ld %s", value, L"next"), CString(L"7 next"));
}

TEST(CStringFormat, FloatingPoint)
{
    const WideCase cases[] = {
        {L"12.35%", F(L"%.02f%%", 12.345678)},
        {L"1.500000e+00", F(L"%e", 1.5)},
        {L"1.5E+10", F(L"%G", 1.5e10)},
        {L"0.25", F(L"%g", 0.25)},
        {L"  3.1", F(L"%5.1f", 3.14159)},
        {L"3.1  |", F(L"%-5.1f|", 3.14159)},
        {L"0x1.0000000000000p+0", F(L"%a", 1.0)},
        {L"0x1.8p+1", F(L"%.1a", 3.0)},
        {L"2.50", F(L"%.2Lf", 2.5)},  // L means double on Windows
        {L"2.50", F(L"%.2lf", 2.5)},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.expected, c.actual.GetString());
    // A result longer than any stack buffer.
    CString big = F(L"%f", 1e300);
    EXPECT_EQ(big.GetLength(), 301 + 7);
    EXPECT_EQ(big.Left(2), CString(L"10"));
    EXPECT_EQ(big.Right(7), CString(L".000000"));
}

TEST(CStringFormat, WideStringsAndCharacters)
{
    const char* narrow = "n\xe9";  // e-acute in Windows-1252
    const wchar_t* wide = L"w\u00e9\u0416";
    const WideCase cases[] = {
        {L"[w\u00e9\u0416]", F(L"[%s]", wide)},
        {L"[n\u00e9]", F(L"[%S]", narrow)},
        {L"[n\u00e9]", F(L"[%hs]", narrow)},
        {L"[w\u00e9\u0416]", F(L"[%ls]", wide)},
        {L"[w\u00e9\u0416]", F(L"[%ws]", wide)},
        {L"[ab   ]", F(L"[%-5s]", L"ab")},
        {L"[   ab]", F(L"[%5s]", L"ab")},
        {L"[000ab]", F(L"[%05s]", L"ab")},
        {L"[abc]", F(L"[%.3s]", L"abcdef")},
        {L"[abc]", F(L"[%.3S]", "abcdef")},
        {L"[(null)]", F(L"[%s]", static_cast<const wchar_t*>(nullptr))},
        {L"[(null)]", F(L"[%S]", static_cast<const char*>(nullptr))},
        {L"[\u0416]", F(L"[%c]", L'\u0416')},
        {L"[\u00e9]", F(L"[%C]", '\xe9')},
        {L"[x]", F(L"[%hc]", 'x')},
        {L"[  x]", F(L"[%3c]", L'x')},
        {L"[  ab]", F(L"[%*s]", 4, L"ab")},
        {L"[ab  ]", F(L"[%*s]", -4, L"ab")},
        {L"[ab]", F(L"[%.*s]", 2, L"abcd")},
        {L"[1.50]", F(L"[%.*f]", 2, 1.5)},
        {L"100%", F(L"100%%")},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.expected, c.actual.GetString());
}

TEST(CStringFormat, NarrowStringsFollowTheMirroredRules)
{
    const wchar_t* wide = L"w\u00e9\u0416";  // the Cyrillic letter is not in 1252
    struct Case {
        const char* expected;
        CStringA actual;
    } cases[] = {
        {"[abc]", FA("[%s]", "abc")},
        {"[w\xe9?]", FA("[%S]", wide)},
        {"[w\xe9?]", FA("[%ls]", wide)},
        {"[abc]", FA("[%hs]", "abc")},
        {"[x]", FA("[%c]", 'x')},
        {"[\xe9]", FA("[%C]", L'\u00e9')},
        {"[-9223372036854775808]", FA("[%I64d]", INT64_MIN)},
        {"[12.35%]", FA("[%.02f%%]", 12.345678)},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.expected, c.actual.GetString());
}

TEST(CStringFormat, CStringArgumentsPassTheirText)
{
    CString name(L"alpha");
    CStringA narrow("beta");
    EXPECT_EQ(F(L"%s/%S", name, narrow), CString(L"alpha/beta"));
    wchar_t buffer[8] = L"gamma";
    EXPECT_EQ(F(L"%s", buffer), CString(L"gamma"));
}

TEST(CStringFormat, PercentNWritesNothingAndOddSpecsStayLiteral)
{
    int written = 12345;
    EXPECT_EQ(F(L"ab%n%d", &written, 7), CString(L"ab7"));
    EXPECT_EQ(written, 12345);
    EXPECT_EQ(F(L"%y %d", 3), CString(L"%y 3"));
    EXPECT_EQ(F(L"end%"), CString(L"end"));
}

TEST(CStringFormat, PointerIsBareUpperCaseHex)
{
    auto* p = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0xABCDEF));
    EXPECT_EQ(F(L"%p", p), CString(L"0000000000ABCDEF"));
}

// Formatting a string from its own text, and appending its own text, must not
// read freed or overwritten storage.
TEST(CStringFormat, ArgumentsMayPointIntoTheTarget)
{
    CString s(L"0123456789");
    s.Format(L"%s-%s-%s", s.GetString(), s.GetString(), s.GetString());
    EXPECT_EQ(s, CString(L"0123456789-0123456789-0123456789"));
    CString t(L"abc");
    for (int i = 0; i < 6; ++i)
        t.AppendFormat(L"%s", t.GetString());
    EXPECT_EQ(t.GetLength(), 3 * 64);
    EXPECT_EQ(t.Right(3), CString(L"abc"));
    CString fmt(L"<%d>");
    fmt.Format(fmt, 5);
    EXPECT_EQ(fmt, CString(L"<5>"));
}

void FormatThroughV(CString& out, const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    out.FormatV(fmt, args);
    va_end(args);
}

TEST(CStringFormat, FormatVAndAppendFormat)
{
    CString s;
    FormatThroughV(s, L"%s=%I64u", L"n", static_cast<ULONGLONG>(1) << 40);
    EXPECT_EQ(s, CString(L"n=1099511627776"));
    s.AppendFormat(L", %d", 5);
    EXPECT_EQ(s, CString(L"n=1099511627776, 5"));
}

}  // namespace

namespace {

// Runs after the main thread's own objects were destroyed, as a log line
// written while closing connections at exit does.
void FormatInAnExitHandler()
{
    // Blocks of every size around the thread's old buffer: whichever takes
    // its place would be overwritten by formatting into the freed buffer.
    std::vector<std::wstring> neighbours;
    for (std::size_t n = 200; n < 4000; n += 2)
        neighbours.emplace_back(n, L'y');
    CString wide;
    wide.Format(L"Closed instance %d, string '%s'", 7, std::wstring(300, L'c').c_str());
    CStringA narrow;
    narrow.Format("%s-%d", "late", 9);
    bool ok = wide == (L"Closed instance 7, string '" + std::wstring(300, L'c') + L"'").c_str() && narrow == "late-9";
    for (const auto& n : neighbours)
        ok = ok && n.find_first_not_of(L'y') == std::wstring::npos;
    std::_Exit(ok ? 7 : 8);
}

}  // namespace

TEST(CStringFormat, FormattingStillWorksInExitHandlers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CString warm;  // the thread's formatting buffer is on the heap
            warm.Format(L"%s", std::wstring(1000, L'w').c_str());
            CStringA warmA;
            warmA.Format("%d", 1);
            std::atexit(&FormatInAnExitHandler);
            std::exit(0);
        },
        ::testing::ExitedWithCode(7), "");
}
