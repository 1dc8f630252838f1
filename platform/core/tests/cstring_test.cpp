#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <unordered_set>

#include "platform/cstring.h"

namespace {

TEST(CString, ConstructionForms)
{
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_TRUE(CString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
    EXPECT_EQ(CString(L'x', 3), CString(L"xxx"));
    EXPECT_EQ(CString('y', 2), CString(L"yy"));
    EXPECT_TRUE(CString(L'x', -1).IsEmpty());
    EXPECT_EQ(CString(L"abcdef", 3), CString(L"abc"));
    EXPECT_EQ(CString("abc"), CString(L"abc"));
    EXPECT_EQ(CStringA(L"abc"), CStringA("abc"));
    EXPECT_EQ(CString(std::wstring(L"std")), CString(L"std"));
    CString s = L"lit";
    const wchar_t* p = s;  // LPCTSTR conversion
    EXPECT_STREQ(p, L"lit");
    EXPECT_EQ(s[1], L'i');
    EXPECT_EQ(s.GetAt(5), L'\0');  // out of range: NUL, no fault
    s.SetAt(9, L'Z');
    s.SetAt(0, L'L');
    EXPECT_EQ(s, CString(L"Lit"));
}

// Narrow text becomes wide through the ANSI code page (Windows-1252 by
// default); characters the page lacks become '?'.
TEST(CString, NarrowWideConversions)
{
    const wchar_t* text = L"caf\u00e9 \u0416";  // e-acute is in 1252, Zhe is not
    CStringA ansi(text);
    EXPECT_STREQ(ansi.GetString(), "caf\xe9 ?");
    EXPECT_EQ(CString(ansi), CString(L"caf\u00e9 ?"));
    EXPECT_STREQ(static_cast<const char*>(CW2A(text)), "caf\xe9 ?");
    EXPECT_STREQ(static_cast<const char*>(CT2A(text, CP_UTF8)), "caf\xc3\xa9 \xd0\x96");
    EXPECT_STREQ(static_cast<const wchar_t*>(CA2W("caf\xc3\xa9 \xd0\x96", CP_UTF8)), text);
    EXPECT_STREQ(static_cast<const wchar_t*>(CA2T("caf\xe9")), L"caf\u00e9");
    EXPECT_EQ(static_cast<const char*>(CW2A(nullptr)), nullptr);
    EXPECT_EQ(platform::ToUtf8(CString(text)), "caf\xc3\xa9 \xd0\x96");
    EXPECT_EQ(platform::FromUtf8("caf\xc3\xa9 \xd0\x96"), CString(text));
    const wchar_t* same = L"same";
    EXPECT_EQ(static_cast<const wchar_t*>(CT2W(same)), same);
}

TEST(CString, CompareOrdinalAndNoCase)
{
    CString a(L"apple");
    EXPECT_EQ(a.Compare(L"apple"), 0);
    EXPECT_LT(a.Compare(L"apples"), 0);
    EXPECT_GT(a.Compare(L"Apple"), 0);
    EXPECT_LT(a.Compare(L"b"), 0);
    EXPECT_GT(a.Compare(nullptr), 0);
    EXPECT_EQ(a.CompareNoCase(L"APPLE"), 0);
    EXPECT_EQ(CString(L"\u00c9T\u00c9").CompareNoCase(L"\u00e9t\u00e9"), 0);
    EXPECT_EQ(CString(L"\u0416\u0418\u0422\u042c").CompareNoCase(L"\u0436\u0438\u0442\u044c"), 0);
    EXPECT_NE(CString(L"\u0416").CompareNoCase(L"\u0437"), 0);
    // Ordinal order is that of UTF-16 code units: a character outside the BMP
    // (surrogates D800..) sorts before U+FFFD.
    CString astral(std::wstring(1, static_cast<wchar_t>(0x1F600)));
    EXPECT_LT(astral.Compare(L"\uFFFD"), 0);
    EXPECT_GT(astral.Compare(L"\u4E00"), 0);
    // Narrow bytes compare unsigned.
    EXPECT_GT(CStringA("\xe9").Compare("a"), 0);
    EXPECT_EQ(CStringA("MiXeD").CompareNoCase("mixed"), 0);

    EXPECT_TRUE(a == L"apple");
    EXPECT_TRUE(L"apple" == a);
    EXPECT_TRUE(a != CString(L"pear"));
    EXPECT_TRUE(a < L"b");
    EXPECT_TRUE(L"b" > a);
    EXPECT_TRUE(a == "apple");  // narrow literal widened
}

TEST(CString, CaseMappingIsUnicodeForWideAsciiForNarrow)
{
    CString w(L"stra\u00dfe \u00e9\u0436 abc");
    w.MakeUpper();
    EXPECT_EQ(w, CString(L"STRA\u00dfE \u00c9\u0416 ABC"));  // sharp s has no single upper case
    w.MakeLower();
    EXPECT_EQ(w, CString(L"stra\u00dfe \u00e9\u0436 abc"));
    CStringA n("Caf\xc9");
    n.MakeLower();
    EXPECT_STREQ(n.GetString(), "caf\xc9");
    EXPECT_EQ(CString(L"abc").MakeReverse(), CString(L"cba"));
}

TEST(CString, MidLeftRightClampLikeMfc)
{
    const CString s(L"Hello");
    struct Case {
        CString actual;
        const wchar_t* expected;
    } cases[] = {
        {s.Mid(1, 3), L"ell"},   {s.Mid(-2, 3), L"Hel"},  {s.Mid(3, 100), L"lo"},
        {s.Mid(5), L""},         {s.Mid(9, 2), L""},      {s.Mid(1, -1), L""},
        {s.Mid(2), L"llo"},      {s.Mid(-1), L"Hello"},   {s.Mid(1, INT_MAX), L"ello"},
        {s.Left(2), L"He"},      {s.Left(-1), L""},       {s.Left(99), L"Hello"},
        {s.Right(2), L"lo"},     {s.Right(-3), L""},      {s.Right(99), L"Hello"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.actual.GetString(), c.expected);
}

TEST(CString, FindEdgeCases)
{
    const CString s(L"a,b,,c");
    EXPECT_EQ(s.Find(L','), 1);
    EXPECT_EQ(s.Find(L',', 2), 3);
    EXPECT_EQ(s.Find(L',', 6), -1);
    EXPECT_EQ(s.Find(L',', -1), -1);
    EXPECT_EQ(s.Find(L",,"), 3);
    EXPECT_EQ(s.Find(L"c", 5), 5);
    EXPECT_EQ(s.Find(L"", 2), 2);
    EXPECT_EQ(s.Find(L"x"), -1);
    EXPECT_EQ(s.Find(L"a", 7), -1);
    EXPECT_EQ(s.Find(static_cast<const wchar_t*>(nullptr)), -1);
    EXPECT_EQ(s.ReverseFind(L','), 4);
    EXPECT_EQ(s.ReverseFind(L'z'), -1);
    EXPECT_EQ(s.FindOneOf(L"cb"), 2);
    EXPECT_EQ(s.FindOneOf(L"xyz"), -1);
}

TEST(CString, ReplaceRemoveInsertDelete)
{
    CString s(L"aXbXXc");
    EXPECT_EQ(s.Replace(L'X', L'-'), 3);
    EXPECT_EQ(s, CString(L"a-b--c"));
    EXPECT_EQ(s.Replace(L"--", L"="), 1);
    EXPECT_EQ(s, CString(L"a-b=c"));
    EXPECT_EQ(s.Replace(L"", L"x"), 0);
    EXPECT_EQ(s.Replace(L"-", nullptr), 1);
    EXPECT_EQ(s, CString(L"ab=c"));
    CString aa(L"aaa");
    EXPECT_EQ(aa.Replace(L"aa", L"b"), 1);  // left to right, no overlap
    EXPECT_EQ(aa, CString(L"ba"));
    CString grow(L"x.x");
    EXPECT_EQ(grow.Replace(L"x", L"xyz"), 2);
    EXPECT_EQ(grow, CString(L"xyz.xyz"));

    CString r(L"a b c ");
    EXPECT_EQ(r.Remove(L' '), 3);
    EXPECT_EQ(r, CString(L"abc"));

    CString i(L"ac");
    EXPECT_EQ(i.Insert(1, L'b'), 3);
    EXPECT_EQ(i.Insert(-5, L"<"), 4);
    EXPECT_EQ(i.Insert(99, L">"), 5);
    EXPECT_EQ(i, CString(L"<abc>"));

    CString d(L"0123456");
    EXPECT_EQ(d.Delete(2, 2), 5);
    EXPECT_EQ(d, CString(L"01456"));
    EXPECT_EQ(d.Delete(3, 100), 3);
    EXPECT_EQ(d.Delete(9), 3);
    EXPECT_EQ(d.Delete(-1, 1), 2);
    EXPECT_EQ(d, CString(L"14"));
    d.Truncate(1);
    EXPECT_EQ(d, CString(L"1"));
    d.Truncate(5);
    EXPECT_EQ(d, CString(L"1"));
}

TEST(CString, TrimVariants)
{
    struct Case {
        const wchar_t* input;
        int op;  // 0 Trim(), 1 TrimLeft(), 2 TrimRight(), 3 Trim('.'), 4 Trim(".-"), 5 TrimLeft(".-"), 6 TrimRight('.')
        const wchar_t* expected;
    } cases[] = {
        {L" \t\r\nabc \n", 0, L"abc"},
        {L"  abc  ", 1, L"abc  "},
        {L"  abc  ", 2, L"  abc"},
        {L"\u00a0\u3000abc\u2003", 0, L"abc"},
        {L"...Menu...", 3, L"Menu"},
        {L".-.x.-.", 4, L"x"},
        {L".-.x.-.", 5, L"x.-."},
        {L"x...", 6, L"x"},
        {L"   ", 0, L""},
        {L"", 4, L""},
        {L"....", 3, L""},
    };
    for (const auto& c : cases) {
        CString s(c.input);
        switch (c.op) {
        case 0: s.Trim(); break;
        case 1: s.TrimLeft(); break;
        case 2: s.TrimRight(); break;
        case 3: s.Trim(L'.'); break;
        case 4: s.Trim(L".-"); break;
        case 5: s.TrimLeft(L".-"); break;
        case 6: s.TrimRight(L'.'); break;
        }
        EXPECT_STREQ(s.GetString(), c.expected) << c.op;
    }
    CStringA n("\t narrow \r\n");
    EXPECT_STREQ(n.Trim().GetString(), "narrow");
}

TEST(CString, TokenizeSequence)
{
    const CString s(L";;alpha; beta;;gamma;");
    int pos = 0;
    std::vector<std::wstring> tokens;
    for (CString t = s.Tokenize(L"; ", pos); pos != -1; t = s.Tokenize(L"; ", pos))
        tokens.emplace_back(t.GetString());
    EXPECT_EQ(tokens, (std::vector<std::wstring>{L"alpha", L"beta", L"gamma"}));

    pos = 0;
    CString only(L"abc");
    EXPECT_EQ(only.Tokenize(L",", pos), CString(L"abc"));
    EXPECT_EQ(pos, 4);
    EXPECT_TRUE(only.Tokenize(L",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);

    // Empty delimiter set: the rest is one token and the walk ends.
    pos = 1;
    EXPECT_EQ(only.Tokenize(L"", pos), CString(L"bc"));
    EXPECT_EQ(pos, -1);
    pos = -3;
    EXPECT_TRUE(only.Tokenize(L",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);

    EXPECT_EQ(CString(L"123abc").SpanIncluding(L"0123456789"), CString(L"123"));
    EXPECT_EQ(CString(L"key=value").SpanExcluding(L"=:"), CString(L"key"));
    EXPECT_EQ(CString(L"novalue").SpanExcluding(L"="), CString(L"novalue"));
}

TEST(CString, GetBufferReleaseBuffer)
{
    CString s(L"old");
    wchar_t* buf = s.GetBuffer(32);
    std::wcscpy(buf, L"written by C");
    s.ReleaseBuffer();
    EXPECT_EQ(s, CString(L"written by C"));
    EXPECT_EQ(s.GetLength(), 12);

    buf = s.GetBuffer(4);  // smaller than the text: the text stays
    EXPECT_STREQ(buf, L"written by C");
    buf[7] = L'\0';
    s.ReleaseBuffer();
    EXPECT_EQ(s, CString(L"written"));

    buf = s.GetBuffer(10);
    buf[0] = L'W';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, CString(L"Wri"));

    // Grown but not written: ReleaseBuffer(-1) finds the old end.
    s.GetBuffer(100);
    s.ReleaseBuffer();
    EXPECT_EQ(s, CString(L"Wri"));

    // A caller that fills the whole room without a terminator stays bounded.
    buf = s.GetBuffer(5);
    for (int i = 0; i < 5; ++i)
        buf[i] = L'x';
    s.ReleaseBuffer();
    EXPECT_EQ(s, CString(L"xxxxx"));

    // A length beyond the buffer is cut to it.
    s.GetBuffer(6);
    s.ReleaseBuffer(1000);
    EXPECT_EQ(s.GetLength(), 6);

    CStringA a;
    char* nb = a.GetBufferSetLength(4);
    std::memcpy(nb, "abcd", 4);
    a.ReleaseBuffer(4);
    EXPECT_STREQ(a.GetString(), "abcd");
    EXPECT_EQ(a.LockBuffer(), a.GetString());
    a.UnlockBuffer();
    a.Preallocate(1000);
    EXPECT_GE(a.GetAllocLength(), 1000);
    EXPECT_STREQ(a.GetString(), "abcd");
}

TEST(CString, AppendAndConcatenate)
{
    CString s(L"a");
    s += L"b";
    s += L'c';
    s += CString(L"d");
    s += "e";
    s += CStringA("f");
    s.Append(L"gh", 1);
    s.AppendChar(L'h');
    EXPECT_EQ(s, CString(L"abcdefgh"));
    EXPECT_EQ(L"<" + s + L">", CString(L"<abcdefgh>"));
    EXPECT_EQ(s + L'!', CString(L"abcdefgh!"));
    EXPECT_EQ(L'!' + CString(L"x"), CString(L"!x"));
    EXPECT_EQ(CString(L"x") + CString(L"y"), CString(L"xy"));
    CString self(L"0123456789abcdef");  // longer than the small-string room
    self += self.GetString();
    self += self;
    EXPECT_EQ(self.GetLength(), 64);
    EXPECT_EQ(self.Mid(48), CString(L"0123456789abcdef"));
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
}

bool FakeLoader(UINT id, std::wstring& out)
{
    if (id != 101)
        return false;
    out = L"Item %d of %s";
    return true;
}

TEST(CString, LoadStringThroughInstalledLoader)
{
    platform::SetStringResourceLoader(&FakeLoader);
    CString s;
    EXPECT_TRUE(s.LoadString(101));
    EXPECT_EQ(s, CString(L"Item %d of %s"));
    EXPECT_FALSE(s.LoadString(102));
    s.Format(101u, 2, L"five");
    EXPECT_EQ(s, CString(L"Item 2 of five"));
    // MAKEINTRESOURCE-style pointer.
    CString r(reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(101)));
    EXPECT_EQ(r, CString(L"Item %d of %s"));
    platform::SetStringResourceLoader(nullptr);
    EXPECT_FALSE(s.LoadString(101));
}

TEST(CString, HashKeyIsMfcStringHash)
{
    // h = h * 33 + ch
    EXPECT_EQ(HashKey(L"ab"), (0u * 33 + 'a') * 33 + 'b');
    EXPECT_EQ(HashKey(CString(L"ab")), HashKey(L"ab"));
    EXPECT_EQ(HashKey(CStringA("ab")), HashKey("ab"));
    EXPECT_EQ(HashKey(L""), 0u);
    // Narrow bytes are signed characters, wide ones UTF-16 code units.
    EXPECT_EQ(HashKey("\xff"), static_cast<UINT>(-1));
    std::wstring astral(1, static_cast<wchar_t>(0x1F600));
    EXPECT_EQ(HashKey(astral.c_str()), 0xD83Du * 33 + 0xDE00u);

    std::unordered_set<CString> set{CString(L"x"), CString(L"y"), CString(L"x")};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
