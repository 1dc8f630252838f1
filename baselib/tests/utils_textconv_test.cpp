// Field separators, code-page conversions and the three escapings of CUtils.
#include <string>

#include <gtest/gtest.h>

#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "platform/textconv.h"

namespace {

// Restores the process-wide settings a test changes.
class TextConvTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        platform::SetAnsiCodePage(1252);
        CUtils::SetSqlLiteralDialect(SqlLiteralDialect::MySql);
    }
};

TEST(FieldSeparators, HaveTheirFixedCharacters)
{
    const CString* wide[] = {&GetSeparator1W(), &GetSeparator2W(), &GetSeparator3W(), &GetSeparator4W()};
    const CStringA* narrow[] = {&GetSeparator1A(), &GetSeparator2A(), &GetSeparator3A(), &GetSeparator4A()};
    const wchar_t chars[] = {0x00A6, 0x00BA, 0x00AB, 0x00BB};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(wide[i]->GetLength(), 1);
        EXPECT_EQ(wide[i]->GetAt(0), chars[i]);
        ASSERT_EQ(narrow[i]->GetLength(), 1);
        EXPECT_EQ(static_cast<unsigned char>(narrow[i]->GetAt(0)), chars[i]);
        EXPECT_EQ(NETMSG_SEPARATOR_ALL_W[i], *wide[i]);
        EXPECT_EQ(NETMSG_SEPARATOR_ALL_A[i], *narrow[i]);
    }
    // The getters hand out the same objects every time.
    EXPECT_EQ(&GetSeparator3W(), &GetSeparator3W());
}

TEST(FieldSeparators, EscapedFieldsSurviveJoiningAndSplitting)
{
    const CString fields[] = {L"first", L"", CString(L"has \u00A6 and \u00BA and %3d=")};
    CArray<CString, const CString&> encoded;
    for (const CString& f : fields)
        encoded.Add(CUtils::ShellEncodeNETMSG(f));
    const CString message = CUtils::ToString(encoded, GetSeparator1W());

    CStringArray parts;
    ASSERT_EQ(CUtils::SplitString(message, GetSeparator1W(), parts), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CUtils::ShellDecodeNETMSG(parts[i]), fields[i]) << i;
}

TEST_F(TextConvTest, NetmsgEncodingTable)
{
    struct Case {
        CString plain;
        CString encoded;
    };
    const Case cases[] = {
        {L"a=b%c", L"a%3db%25c"},
        {L"%25", L"%2525"},
        {CString(L"x\u00BAy"), L"x%c2%bay"},
        {CString(L"\u00A6\u00BA\u00AB\u00BB"), L"%c2%a6%c2%ba%c2%ab%c2%bb"},
        {L"plain text, 100", L"plain text, 100"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUtils::ShellEncodeNETMSG(c.plain), c.encoded) << CStringA(c.plain).GetString();
        EXPECT_EQ(CUtils::ShellDecodeNETMSG(c.encoded), c.plain) << CStringA(c.encoded).GetString();
    }
    // Upper-case and other escapes are not the encoder's: they stay.
    EXPECT_EQ(CUtils::ShellDecodeNETMSG(CString(L"%C2%BA")), CString(L"%C2%BA"));
    EXPECT_EQ(CUtils::ShellDecodeNETMSG(CString(L"%41%zz%")), CString(L"%41%zz%"));
}

TEST_F(TextConvTest, NetmsgRoundTripsAnyField)
{
    const CString samples[] = {
        L"%", L"=", L"%%==", L"%c2%a6", L"%25c2%25a6", L"%3d", CString(L"\u00A6%c2%a6\u00A6"),
        CString(L"mixed \u00BB=%\u00AB\u00E9\u20AC"),
    };
    for (const CString& s : samples)
        EXPECT_EQ(CUtils::ShellDecodeNETMSG(CUtils::ShellEncodeNETMSG(s)), s) << CStringA(s).GetString();

    // Narrow text is ANSI: the separator bytes take their UTF-8 escapes.
    const CStringA narrow("a\xA6" "b=%\xBB");
    EXPECT_EQ(CUtils::ShellEncodeNETMSG(narrow), CStringA("a%c2%a6b%3d%25%c2%bb"));
    EXPECT_EQ(CUtils::ShellDecodeNETMSG(CUtils::ShellEncodeNETMSG(narrow)), narrow);
}

TEST_F(TextConvTest, NarrowNetmsgFollowsTheAnsiCodePage)
{
    // Under Windows-1251 the byte 0xA6 is U+00A6 too, but 0xBA is U+0454.
    ASSERT_TRUE(platform::SetAnsiCodePage(1251));
    const CStringA narrow("\xBA");
    EXPECT_EQ(CUtils::ShellEncodeNETMSG(narrow), CStringA("%d1%94"));
    EXPECT_EQ(CUtils::ShellDecodeNETMSG(CStringA("%d1%94")), narrow);
}

// The escaping works in one pass; it gives what replacing the six
// characters one after another gives (encoding: '%', '=', the separators;
// decoding: the separators, '=', '%'), for texts made of escapes, their parts
// and near misses, in the ANSI code pages of several kinds. Under IBM500 one
// separator byte is the letter w, so "w" is its escape.
TEST_F(TextConvTest, NetmsgEqualsTheSixReplacements)
{
    const char* const pieces[] = {"%", "=", "%25", "%3d", "%3D", "%c2", "%a6", "%c2%a6", "%c2%ba", "%d1%94",
                                  "c2", "a6", "3d", "25", "%%", "w", "%7c", "|", "x", "\xA6", "\xBA", "\xAB",
                                  "\xBB", "%ef%bf%bd", "%e2%80%9a"};
    const std::size_t pieceCount = sizeof(pieces) / sizeof(pieces[0]);
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (UINT codePage : {1252u, 1251u, 65001u, 932u, 500u}) {
        ASSERT_TRUE(platform::SetAnsiCodePage(codePage)) << codePage;
        const CStringA plain[6] = {"%", "=", GetSeparator1A(), GetSeparator2A(), GetSeparator3A(), GetSeparator4A()};
        CStringA escaped[6];
        for (int i = 0; i < 6; ++i)
            escaped[i] = CUtils::ShellEncodeNETMSG(plain[i]);
        if (codePage == 500) {
            EXPECT_EQ(escaped[2], CStringA("w"));
        }
        for (int round = 0; round < 300; ++round) {
            CStringA text;
            for (unsigned n = next() % 8; n > 0; --n)
                text += pieces[next() % pieceCount];
            CStringA encoded = text;
            for (int i = 0; i < 6; ++i)
                encoded.Replace(plain[i], escaped[i]);
            CStringA decoded = text;
            for (int i : {2, 3, 4, 5, 1, 0})
                decoded.Replace(escaped[i], plain[i]);
            EXPECT_EQ(CUtils::ShellEncodeNETMSG(text), encoded) << codePage << " " << text.GetString();
            EXPECT_EQ(CUtils::ShellDecodeNETMSG(text), decoded) << codePage << " " << text.GetString();
            if (codePage == 1252) {
                const CString wide(text);
                CString wideEncoded = wide;
                CString wideDecoded = wide;
                for (int i = 0; i < 6; ++i)
                    wideEncoded.Replace(CString(plain[i]), CString(escaped[i]));
                for (int i : {2, 3, 4, 5, 1, 0})
                    wideDecoded.Replace(CString(escaped[i]), CString(plain[i]));
                EXPECT_EQ(CUtils::ShellEncodeNETMSG(wide), wideEncoded) << text.GetString();
                EXPECT_EQ(CUtils::ShellDecodeNETMSG(wide), wideDecoded) << text.GetString();
            }
        }
    }
}

TEST_F(TextConvTest, UrlSegmentTable)
{
    struct Case {
        CString plain;
        CString encoded;
    };
    const Case cases[] = {
        {L"a b/c", L"a%20b%2fc"},
        {L"AZaz09!()*-._~", L"AZaz09!()*-._~"},
        {L"it's 100%=", L"it%27s%20100%25%3d"},
        {CString(L"\u00E9\u20AC"), L"%c3%a9%e2%82%ac"},
        {CString(L"\U0001F600"), L"%f0%9f%98%80"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUtils::ShellEncodeUrlSegmentW2W(c.plain), c.encoded);
        EXPECT_EQ(CUtils::ShellEncodeUrlSegmentW2A(c.plain), CStringA(c.encoded));
        EXPECT_EQ(CUtils::ShellDecodeUrlSegmentW2W(c.encoded), c.plain);
    }
    EXPECT_EQ(CUtils::ShellDecodeUrlSegmentW2W(L"%41%42"), CString(L"AB"));
    EXPECT_EQ(CUtils::ShellDecodeUrlSegmentW2W(L"%c3%A9"), CString(L"\u00E9"));
    // A malformed escape or %00 leaves the text as it is.
    for (const wchar_t* bad : {L"100%", L"a%00b", L"%4", L"%g1", L"50%%"})
        EXPECT_EQ(CUtils::ShellDecodeUrlSegmentW2W(bad), CString(bad)) << CStringA(bad).GetString();
}

TEST_F(TextConvTest, NarrowUrlSegmentsAreAnsiText)
{
    const CStringA ansi("caf\xE9");  // Windows-1252
    EXPECT_EQ(CUtils::ShellEncodeUrlSegmentA2A(ansi), CStringA("caf%c3%a9"));
    EXPECT_EQ(CUtils::ShellEncodeUrlSegmentA2W(ansi), CString(L"caf%c3%a9"));
    EXPECT_EQ(CUtils::ShellDecodeUrlSegmentA2A(CStringA("caf%c3%a9")), ansi);
    EXPECT_EQ(CUtils::ShellDecodeUrlSegmentA2W(CStringA("caf%c3%a9")), CString(L"caf\u00E9"));
    EXPECT_EQ(CUtils::ShellDecodeUrlSegmentW2A(CString(L"caf%c3%a9")), ansi);
    // Bytes that are not UTF-8 are read as ANSI text.
    EXPECT_EQ(CUtils::ShellDecodeUrlSegmentA2W(CStringA("caf%e9")), CString(L"caf\u00E9"));
    EXPECT_EQ(CUtils::ShellEncodeUrlSegmentT2T(CStringA("a b")), CStringA("a%20b"));
    EXPECT_EQ(CUtils::ShellDecodeUrlSegmentT2T(CString(L"a%20b")), CString(L"a b"));
}

TEST_F(TextConvTest, DatabaseLiterals)
{
    CUtils::SetSqlLiteralDialect(SqlLiteralDialect::Standard);
    EXPECT_EQ(CUtils::encodeForDBWithFieldType(L"it's", 11), CString(L"N'it''s'"));
    EXPECT_EQ(CUtils::encodeForDBWithFieldType(L"a\\b", 11), CString(L"N'a\\b'"));
    EXPECT_EQ(CUtils::encodeForDB_v2(CString(L"''")), CString(L"N''''''"));
    EXPECT_EQ(CUtils::encodeForDB_v2(std::wstring(L"x'y")), std::wstring(L"N'x''y'"));

    // MySQL reads a backslash as an escape: without doubling it, \' would
    // end the literal early.
    CUtils::SetSqlLiteralDialect(SqlLiteralDialect::MySql);
    EXPECT_EQ(CUtils::encodeForDBWithFieldType(L"a\\'; DROP", 11), CString(L"N'a\\\\''; DROP'"));
    EXPECT_EQ(CUtils::encodeForDB_v2(std::wstring(L"\\")), std::wstring(L"N'\\\\'"));

    EXPECT_EQ(CUtils::encodeForDBWithFieldType(L"it's", 10), CString(L"'it%27s'"));
    EXPECT_EQ(CUtils::encodeForDBWithFieldType(L"a\\'b", 10), CString(L"'a%5c%27b'"));
    EXPECT_EQ(CUtils::decodeFromDBWithFieldType(L"it%27s", 10), CString(L"it's"));
    EXPECT_EQ(CUtils::decodeFromDBWithFieldType(L"it%27s", 11), CString(L"it%27s"));
    // Round trip through the type-10 form.
    const CString value(L"50% \u00E9 'x' = \\");
    const CString literal = CUtils::encodeForDBWithFieldType(value, 10);
    EXPECT_EQ(CUtils::decodeFromDBWithFieldType(literal.Mid(1, literal.GetLength() - 2), 10), value);
}

TEST_F(TextConvTest, UrlQueryParameters)
{
    struct Case {
        const wchar_t* url;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"page", L"page"},
        {L"page?", L"page?"},
        {L"p?a=1 2&b", L"p?a=1%202&b"},
        {L"http://h/x y?n m=v\u00E9", L"http://h/x y?n%20m=v%c3%a9"},
        // A value keeps its own '=' and a second '?' stays in the query.
        {L"p?token=ab==&next=/a?b=c", L"p?token=ab%3d%3d&next=/a%3fb%3dc"},
        {L"p?a=&&b=2", L"p?a=&b=2"},
        {L"p?x=50%25", L"p?x=50%25"},
        {L"p?q='a':b", L"p?q='a':b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUtils::EncodeURLOnlyParams(c.url), CString(c.expected)) << CStringA(c.url).GetString();
}

TEST_F(TextConvTest, CodePageNames)
{
    EXPECT_EQ(CUtils::CodepageFromString("UTF-8"), 65001u);
    EXPECT_EQ(CUtils::CodepageFromString("utf8"), 65001u);
    EXPECT_EQ(CUtils::CodepageFromString("UTF7"), 65000u);
    EXPECT_EQ(CUtils::CodepageFromString("EUC-JP"), 20932u);
    EXPECT_EQ(CUtils::CodepageFromString("iso-2022-jp"), 50220u);
    EXPECT_EQ(CUtils::CodepageFromString("windows-1252"), 1252u);
    EXPECT_EQ(CUtils::CodepageFromString("no-such-page"), 0u);
    EXPECT_EQ(CUtils::CodepageFromString(nullptr), 0u);
    EXPECT_STREQ(CUtils::CodepageToString(1252), "Windows-1252");
    EXPECT_STREQ(CUtils::CodepageToString(37), "IBM037");
    EXPECT_STREQ(CUtils::CodepageToString(65001), "utf-8");
    EXPECT_EQ(CUtils::CodepageToString(65002), nullptr);
}

TEST_F(TextConvTest, PlainConversions)
{
    const CString wide(L"\u017Dlu\u0165ou\u010Dk\u00FD \u20AC");
    const CStringA utf8("\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xE2\x82\xAC");
    EXPECT_EQ(CUtils::StringtoUTF8(wide), utf8);
    EXPECT_EQ(CUtils::UTF16toUTF8(wide), utf8);
    EXPECT_EQ(CUtils::UTF8toUTF16(utf8), wide);
    EXPECT_EQ(CUtils::StringfromUTF8(utf8), wide);
    EXPECT_EQ(CUtils::StringfromUTF8(reinterpret_cast<const BYTE*>(utf8.GetString()), 4), CString(L"\u017Dlu"));
    EXPECT_TRUE(CUtils::StringfromUTF8(nullptr, 4).IsEmpty());
    EXPECT_TRUE(CUtils::StringfromUTF8(reinterpret_cast<const BYTE*>("x"), 0).IsEmpty());

    EXPECT_EQ(CUtils::StringtoUTF8(CStringA("caf\xE9")), CStringA("caf\xC3\xA9"));
    EXPECT_EQ(CUtils::String2StringA(wide, 1250), CStringA("\x8Elu\x9Dou\xE8k\xFD \x80"));
    EXPECT_EQ(CUtils::StringA2String(CStringA("\x8Elu\x9Dou\xE8k\xFD \x80"), 1250), wide);
    EXPECT_EQ(CUtils::StringA2String(CStringA("\xC6\xE8"), 1251), CString(L"\u0416\u0438"));
    EXPECT_EQ(CUtils::String2StringW(wide, 1250), wide);
    EXPECT_EQ(CUtils::StringW2String(wide, 0), wide);
    // Embedded NULs are part of the text.
    EXPECT_EQ(CUtils::StringtoUTF8(CString(L"a\0b", 3)).GetLength(), 3);

    EXPECT_EQ(CUtils::TryUTF8toUTF16(CStringA("caf\xC3\xA9")), CString(L"caf\u00E9"));
    EXPECT_EQ(CUtils::TryUTF8toUTF16(CStringA("caf\xE9")), CString(L"caf\u00E9"));
}

TEST_F(TextConvTest, JavascriptAndNonPrintable)
{
    EXPECT_EQ(CUtils::StringToJavascript(L"a\t\"b\""), CString(L"\"a\\t\\\"b\\\"\""));
    EXPECT_EQ(CUtils::ReplaceNonPrint(CStringA("\xE9"), '.'), CStringA("."));
    EXPECT_EQ(CUtils::ReplaceNonPrint(CStringA("ok ~\x1F\x7F\x80"), '?'), CStringA("ok ~???"));
}

}  // namespace
