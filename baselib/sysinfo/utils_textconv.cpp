// CUtils: text conversion between UTF-16, UTF-8 and code pages, and the
// escapings of server-link fields, SQL literals and URL segments.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "baselib/security/jsonhelpers.h"
#include "baselib/sysinfo/qorencoding.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "platform/textconv.h"

namespace {

struct CodePageName {
    UINT id;
    const char* name;
};

// Searched in this order; the first match wins (two names occur twice).
constexpr CodePageName kCodePages[] = {
    {37, "IBM037"}, {437, "IBM437"}, {500, "IBM500"}, {708, "ASMO-708"}, {720, "DOS-720"}, {737, "ibm737"},
    {775, "ibm775"}, {850, "ibm850"}, {852, "ibm852"}, {855, "IBM855"}, {857, "ibm857"}, {858, "IBM00858"},
    {860, "IBM860"}, {861, "ibm861"}, {862, "DOS-862"}, {863, "IBM863"}, {864, "IBM864"}, {865, "IBM865"},
    {866, "cp866"}, {869, "ibm869"}, {870, "IBM870"}, {874, "windows-874"}, {875, "cp875"}, {932, "shift_jis"},
    {936, "gb2312"}, {949, "ks_c_5601-1987"}, {950, "big5"}, {1026, "IBM1026"}, {1047, "IBM01047"},
    {1140, "IBM01140"}, {1141, "IBM01141"}, {1142, "IBM01142"}, {1143, "IBM01143"}, {1144, "IBM01144"},
    {1145, "IBM01145"}, {1146, "IBM01146"}, {1147, "IBM01147"}, {1148, "IBM01148"}, {1149, "IBM01149"},
    {1200, "utf-16"}, {1201, "unicodeFFFE"}, {1250, "windows-1250"}, {1251, "windows-1251"},
    {1252, "Windows-1252"}, {1253, "windows-1253"}, {1254, "windows-1254"}, {1255, "windows-1255"},
    {1256, "windows-1256"}, {1257, "windows-1257"}, {1258, "windows-1258"}, {1361, "Johab"},
    {10000, "macintosh"}, {10001, "x-mac-japanese"}, {10002, "x-mac-chinesetrad"}, {10003, "x-mac-korean"},
    {10004, "x-mac-arabic"}, {10005, "x-mac-hebrew"}, {10006, "x-mac-greek"}, {10007, "x-mac-cyrillic"},
    {10008, "x-mac-chinesesimp"}, {10010, "x-mac-romanian"}, {10017, "x-mac-ukrainian"}, {10021, "x-mac-thai"},
    {10029, "x-mac-ce"}, {10079, "x-mac-icelandic"}, {10081, "x-mac-turkish"}, {10082, "x-mac-croatian"},
    {12000, "utf-32"}, {12001, "utf-32BE"}, {20000, "x-Chinese-CNS"}, {20001, "x-cp20001"},
    {20002, "x-Chinese-Eten"}, {20003, "x-cp20003"}, {20004, "x-cp20004"}, {20005, "x-cp20005"},
    {20105, "x-IA5"}, {20106, "x-IA5-German"}, {20107, "x-IA5-Swedish"}, {20108, "x-IA5-Norwegian"},
    {20127, "us-ascii"}, {20261, "x-cp20261"}, {20269, "x-cp20269"}, {20273, "IBM273"}, {20277, "IBM277"},
    {20278, "IBM278"}, {20280, "IBM280"}, {20284, "IBM284"}, {20285, "IBM285"}, {20290, "IBM290"},
    {20297, "IBM297"}, {20420, "IBM420"}, {20423, "IBM423"}, {20424, "IBM424"},
    {20833, "x-EBCDIC-KoreanExtended"}, {20838, "IBM-Thai"}, {20866, "koi8-r"}, {20871, "IBM871"},
    {20880, "IBM880"}, {20905, "IBM905"}, {20924, "IBM00924"}, {20932, "EUC-JP"}, {20936, "x-cp20936"},
    {20949, "x-cp20949"}, {21025, "cp1025"}, {21866, "koi8-u"}, {28591, "iso-8859-1"}, {28592, "iso-8859-2"},
    {28593, "iso-8859-3"}, {28594, "iso-8859-4"}, {28595, "iso-8859-5"}, {28596, "iso-8859-6"},
    {28597, "iso-8859-7"}, {28598, "iso-8859-8"}, {28599, "iso-8859-9"}, {28603, "iso-8859-13"},
    {28605, "iso-8859-15"}, {29001, "x-Europa"}, {38598, "iso-8859-8-i"}, {50220, "iso-2022-jp"},
    {50221, "csISO2022JP"}, {50222, "iso-2022-jp"}, {50225, "iso-2022-kr"}, {50227, "x-cp50227"},
    {51932, "euc-jp"}, {51936, "EUC-CN"}, {51949, "euc-kr"}, {52936, "hz-gb-2312"}, {54936, "GB18030"},
    {57002, "x-iscii-de"}, {57003, "x-iscii-be"}, {57004, "x-iscii-ta"}, {57005, "x-iscii-te"},
    {57006, "x-iscii-as"}, {57007, "x-iscii-or"}, {57008, "x-iscii-ka"}, {57009, "x-iscii-ma"},
    {57010, "x-iscii-gu"}, {57011, "x-iscii-pa"}, {65000, "utf-7"}, {65001, "utf-8"},
};
static_assert(sizeof(kCodePages) / sizeof(kCodePages[0]) == 140);

bool EqualsNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

std::string_view View(const CStringA& s)
{
    return s.GetView();
}

std::wstring_view View(const CString& s)
{
    return s.GetView();
}

std::string AnsiToUtf8(std::string_view ansi)
{
    return platform::WideToUtf8(platform::CodePageToWide(ansi, CP_ACP));
}

bool IsSegmentSafe(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '(' ||
           c == ')' || c == '*' || c == '-' || c == '.' || c == '_' || c == '~';
}

constexpr char kHexLower[] = "0123456789abcdef";

void AppendEscaped(std::string& out, unsigned char c)
{
    out += '%';
    out += kHexLower[c >> 4];
    out += kHexLower[c & 0xF];
}

std::string PercentEncodeSegment(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() * 3 + 1);
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsSegmentSafe(c))
            out += ch;
        else
            AppendEscaped(out, c);
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes with every %xx decoded; the input itself when an escape is cut
// short, is not hexadecimal or encodes the byte 0.
std::string PercentDecodeOrKeep(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '%') {
            out += bytes[i];
            continue;
        }
        if (i + 2 >= bytes.size())
            return bytes;
        const int hi = HexValue(bytes[i + 1]);
        const int lo = HexValue(bytes[i + 2]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0))
            return bytes;
        out += static_cast<char>((hi << 4) | lo);
        i += 2;
    }
    return out;
}

// Pure ASCII, so the ANSI code page does not matter.
CString AsciiToWide(const std::string& ascii)
{
    return CString(std::wstring(ascii.begin(), ascii.end()));
}

CStringA ToAnsi(const CString& wide)
{
    return CStringA(platform::WideToCodePage(View(wide), CP_ACP));
}

CString WideEscape(const CString& text)
{
    return AsciiToWide(PercentEncodeSegment(platform::WideToUtf8(View(text))));
}

CStringA NarrowEscape(const CStringA& text)
{
    return CStringA(PercentEncodeSegment(AnsiToUtf8(View(text))));
}

// The six substitutions of the message field escaping: '%', '=' and the
// four separators, each one character, with their escapes. The encoder
// substitutes in this order ('%' first, so that no escape is escaped again),
// the decoder in kDecodeOrder.
constexpr int kFieldEscapes = 6;
constexpr int kDecodeOrder[kFieldEscapes] = {2, 3, 4, 5, 1, 0};

template <class Ch>
struct FieldEscapes {
    using String = std::basic_string<Ch>;

    Ch plain[kFieldEscapes] = {};
    String escaped[kFieldEscapes];
    // 1 + the substitution of each character below 256, 0 for the others;
    // every plain character is below 256.
    unsigned char slot[256] = {};
    // Whether every escape starts with '%' and no escape overlaps another or
    // itself except where two start at the same place: then undoing all of
    // them in one pass gives what undoing them one after another gives.
    bool onePassDecode = true;

    // `texts`: the six characters, each as a text of its own.
    FieldEscapes(const CStringT<Ch> (&texts)[kFieldEscapes], CStringT<Ch> (*escape)(const CStringT<Ch>&))
    {
        for (int i = kFieldEscapes; i-- > 0;) {
            plain[i] = texts[i][0];
            escaped[i] = escape(texts[i]).GetStdString();
            slot[static_cast<std::make_unsigned_t<Ch>>(plain[i]) & 0xFF] = static_cast<unsigned char>(i + 1);
        }
        for (const String& a : escaped) {
            if (a.empty() || a[0] != Ch('%'))
                onePassDecode = false;
            for (std::size_t j = 1; j < a.size(); ++j)
                for (const String& b : escaped) {
                    const std::size_t n = std::min(a.size() - j, b.size());
                    if (a.compare(j, n, b, 0, n) == 0)
                        onePassDecode = false;
                }
        }
    }

    // The substitution for `c`, or -1.
    int Find(Ch c) const
    {
        const auto u = static_cast<std::make_unsigned_t<Ch>>(c);
        return u < 256 ? slot[u] - 1 : -1;
    }

    String Encode(std::basic_string_view<Ch> text) const
    {
        String out;
        out.reserve(text.size() + 16);
        std::size_t last = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int k = Find(text[i]);
            if (k < 0)
                continue;
            out.append(text, last, i - last);
            out += escaped[k];
            last = i + 1;
        }
        out.append(text, last);
        return out;
    }

    String Decode(std::basic_string_view<Ch> text) const
    {
        if (!onePassDecode) {
            CStringT<Ch> out{String(text)};
            for (int k : kDecodeOrder)
                out.Replace(escaped[k].c_str(), String(1, plain[k]).c_str());
            return out.GetStdString();
        }
        String out;
        out.reserve(text.size());
        std::size_t last = 0;
        for (std::size_t pos = text.find(Ch('%')); pos != String::npos; pos = text.find(Ch('%'), pos)) {
            int match = -1;
            for (int k : kDecodeOrder) {
                if (text.compare(pos, escaped[k].size(), escaped[k]) == 0) {
                    match = k;
                    break;
                }
            }
            if (match < 0) {
                ++pos;
                continue;
            }
            out.append(text, last, pos - last);
            out += plain[match];
            pos += escaped[match].size();
            last = pos;
        }
        out.append(text, last);
        return out;
    }
};

FieldEscapes<wchar_t> MakeWideEscapes()
{
    const CString plain[kFieldEscapes] = {CString(L"%"), CString(L"="), GetSeparator1W(),
                                          GetSeparator2W(), GetSeparator3W(), GetSeparator4W()};
    return FieldEscapes<wchar_t>(plain, WideEscape);
}

// Made in the ANSI code page of the moment.
FieldEscapes<char> MakeNarrowEscapes()
{
    const CStringA plain[kFieldEscapes] = {CStringA("%"), CStringA("="), GetSeparator1A(),
                                           GetSeparator2A(), GetSeparator3A(), GetSeparator4A()};
    return FieldEscapes<char>(plain, NarrowEscape);
}

// The escapes, made once when the library loads. The narrow ones depend on
// the ANSI code page, which is a setting: they are used only while that page
// is still the one they were made with.
struct EscapeCaches {
    UINT narrowCodePage = platform::GetAnsiCodePage();
    FieldEscapes<wchar_t> wide = MakeWideEscapes();
    FieldEscapes<char> narrow = MakeNarrowEscapes();
};

const EscapeCaches& Caches()
{
    static const EscapeCaches caches;
    return caches;
}

// Calls `use` with the narrow escapes of the current ANSI code page.
template <class Use>
auto WithNarrowEscapes(Use&& use)
{
    const EscapeCaches& c = Caches();
    if (c.narrowCodePage == platform::GetAnsiCodePage())
        return use(c.narrow);
    return use(MakeNarrowEscapes());
}

std::atomic<int> g_sqlDialect{static_cast<int>(SqlLiteralDialect::MySql)};

template <class S>
void DoubleForLiteral(S& text)
{
    using Ch = typename S::value_type;
    S out;
    out.reserve(text.size() + 8);
    const bool mysql = g_sqlDialect.load() == static_cast<int>(SqlLiteralDialect::MySql);
    for (Ch c : text) {
        out += c;
        if (c == Ch('\'') || (mysql && c == Ch('\\')))
            out += c;
    }
    text.swap(out);
}

std::wstring NationalLiteral(std::wstring text)
{
    DoubleForLiteral(text);
    return L"N'" + text + L"'";
}

// The safe characters of a URL query piece: those of a segment plus
// ' / : and the '%' of an escape already there.
bool IsQuerySafe(unsigned char c)
{
    return IsSegmentSafe(c) || c == '\'' || c == '/' || c == ':' || c == '%';
}

CString EscapeQueryPiece(const CString& piece)
{
    std::string out;
    for (char ch : platform::WideToUtf8(View(piece))) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsQuerySafe(c))
            out += ch;
        else
            AppendEscaped(out, c);
    }
    return AsciiToWide(out);
}

}  // namespace

void CUtils::Init()
{
    (void)Caches();
}

CStringA CUtils::StringtoUTF8(const CString& text)
{
    return CStringA(platform::WideToUtf8(View(text)));
}

CStringA CUtils::UTF16toUTF8(const CString& text)
{
    return StringtoUTF8(text);
}

CString CUtils::UTF8toUTF16(const CStringA& text)
{
    return CString(platform::Utf8ToWide(View(text)));
}

CString CUtils::StringfromUTF8(const CStringA& text)
{
    return UTF8toUTF16(text);
}

CString CUtils::StringfromUTF8(const BYTE* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return CString();
    return CString(
        platform::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length))));
}

CStringA CUtils::StringtoUTF8(const CStringA& ansiText)
{
    return CStringA(AnsiToUtf8(View(ansiText)));
}

CStringA CUtils::String2StringA(const CString& text, UINT codePage)
{
    if (text.IsEmpty())
        return CStringA();
    return CStringA(platform::WideToCodePage(View(text), codePage));
}

CString CUtils::StringA2String(const CStringA& text, UINT codePage)
{
    if (text.IsEmpty())
        return CString();
    return CString(platform::CodePageToWide(View(text), codePage));
}

CString CUtils::String2StringW(const CString& text, UINT /*codePage*/)
{
    return text;
}

CString CUtils::StringW2String(const CString& text, UINT codePage)
{
    return String2StringW(text, codePage);
}

CString CUtils::TryUTF8toUTF16(const CStringA& bytes)
{
    const std::wstring wide = platform::Utf8ToWide(View(bytes));
    CPINFOEXW info{};
    wchar_t defaultChar = L'\uFFFD';
    if (CQorEncoding::GetCodePageInfo(CP_UTF8, info) && info.UnicodeDefaultChar != 0)
        defaultChar = info.UnicodeDefaultChar;
    if (wide.find(defaultChar) != std::wstring::npos)
        return CString(platform::CodePageToWide(View(bytes), CP_ACP));
    return CString(wide);
}

const char* CUtils::CodepageToString(UINT codePage)
{
    for (const CodePageName& e : kCodePages) {
        if (e.id == codePage)
            return e.name;
    }
    return nullptr;
}

UINT CUtils::CodepageFromString(const char* name)
{
    if (name == nullptr)
        return 0;
    for (const CodePageName& e : kCodePages) {
        if (EqualsNoCase(e.name, name))
            return e.id;
    }
    if (EqualsNoCase(name, "utf8"))
        return 65001;
    if (EqualsNoCase(name, "utf7"))
        return 65000;
    return 0;
}

CString CUtils::encodeForDBWithFieldType(CString text, DWORD fieldType)
{
    if (fieldType == 11)
        return CString(NationalLiteral(text.GetStdString()));
    return L"'" + ShellEncodeUrlSegmentW2W(text) + L"'";
}

CString CUtils::decodeFromDBWithFieldType(const CString& text, DWORD fieldType)
{
    if (fieldType == 11)
        return text;
    return ShellDecodeUrlSegmentW2W(text);
}

CString CUtils::encodeForDB_v2(const CString& text)
{
    return CString(NationalLiteral(text.GetStdString()));
}

std::wstring CUtils::encodeForDB_v2(const std::wstring& text)
{
    return NationalLiteral(text);
}

void CUtils::SetSqlLiteralDialect(SqlLiteralDialect dialect)
{
    g_sqlDialect.store(static_cast<int>(dialect));
}

SqlLiteralDialect CUtils::GetSqlLiteralDialect()
{
    return static_cast<SqlLiteralDialect>(g_sqlDialect.load());
}

CString CUtils::ShellEncodeNETMSG(const CString& text)
{
    return CString(Caches().wide.Encode(View(text)));
}

CStringA CUtils::ShellEncodeNETMSG(const CStringA& text)
{
    return CStringA(WithNarrowEscapes([&](const FieldEscapes<char>& e) { return e.Encode(View(text)); }));
}

CString CUtils::ShellDecodeNETMSG(const CString& text)
{
    return CString(Caches().wide.Decode(View(text)));
}

CStringA CUtils::ShellDecodeNETMSG(const CStringA& text)
{
    return CStringA(WithNarrowEscapes([&](const FieldEscapes<char>& e) { return e.Decode(View(text)); }));
}

CStringA CUtils::ShellEncodeUrlSegmentA2A(const CStringA& text)
{
    return CStringA(PercentEncodeSegment(AnsiToUtf8(View(text))));
}

CString CUtils::ShellEncodeUrlSegmentA2W(const CStringA& text)
{
    return AsciiToWide(PercentEncodeSegment(AnsiToUtf8(View(text))));
}

CStringA CUtils::ShellEncodeUrlSegmentW2A(const CString& text)
{
    return CStringA(PercentEncodeSegment(platform::WideToUtf8(View(text))));
}

CString CUtils::ShellEncodeUrlSegmentW2W(const CString& text)
{
    return AsciiToWide(PercentEncodeSegment(platform::WideToUtf8(View(text))));
}

CStringA CUtils::ShellDecodeUrlSegmentA2A(const CStringA& text)
{
    return ToAnsi(ShellDecodeUrlSegmentA2W(text));
}

CString CUtils::ShellDecodeUrlSegmentA2W(const CStringA& text)
{
    return TryUTF8toUTF16(CStringA(PercentDecodeOrKeep(text.GetStdString())));
}

CStringA CUtils::ShellDecodeUrlSegmentW2A(const CString& text)
{
    return ToAnsi(ShellDecodeUrlSegmentW2W(text));
}

CString CUtils::ShellDecodeUrlSegmentW2W(const CString& text)
{
    return TryUTF8toUTF16(CStringA(PercentDecodeOrKeep(platform::WideToUtf8(View(text)))));
}

CString CUtils::EncodeURLOnlyParams(const CString& url)
{
    const int question = url.Find(L'?');
    if (question < 0 || question + 1 >= url.GetLength())
        return url;
    const CString query = url.Mid(question + 1);

    CString out = url.Left(question) + L"?";
    bool first = true;
    int start = 0;
    while (start <= query.GetLength()) {
        int end = query.Find(L'&', start);
        if (end < 0)
            end = query.GetLength();
        const CString parameter = query.Mid(start, end - start);
        start = end + 1;
        if (parameter.IsEmpty())
            continue;
        if (!first)
            out += L'&';
        first = false;
        const int equals = parameter.Find(L'=');
        if (equals < 0) {
            out += EscapeQueryPiece(parameter);
        } else {
            out += EscapeQueryPiece(parameter.Left(equals));
            out += L'=';
            out += EscapeQueryPiece(parameter.Mid(equals + 1));
        }
    }
    return out;
}

CString CUtils::StringToJavascript(const CString& text)
{
    return JUtils::StringToJavascript(text);
}

CStringA CUtils::ReplaceNonPrint(const CStringA& text, char replacement)
{
    std::string out = text.GetStdString();
    for (char& c : out) {
        if (!std::isprint(static_cast<unsigned char>(c)))
            c = replacement;
    }
    return CStringA(out);
}
