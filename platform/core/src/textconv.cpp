#include "platform/textconv.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

namespace platform {
namespace {

std::atomic<UINT> g_ansiCodePage{1252};

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252's upper half; bytes that Windows leaves undefined map to the
// C1 control of the same value, as MultiByteToWideChar does.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsScalar(char32_t c) { return c < 0x110000 && !(c >= 0xD800 && c <= 0xDFFF); }

UINT Resolve(UINT codePage)
{
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_OEMCP)
        return g_ansiCodePage.load();
    return codePage;
}

int Encode1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] == c)
            return 0x80 + i;
    return -1;
}

std::string IconvName(UINT cp) { return "CP" + std::to_string(cp); }

bool IconvKnows(UINT cp)
{
    iconv_t cd = iconv_open("UTF-32LE", IconvName(cp).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

// Converts one character at a time so that an unmappable one can be replaced
// without losing the rest of the text.
std::string EncodeIconv(std::wstring_view text, UINT cp, bool* usedDefault)
{
    std::string out;
    iconv_t cd = iconv_open(IconvName(cp).c_str(), "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (wchar_t w : text) {
            if (static_cast<char32_t>(w) < 0x80) {
                out += static_cast<char>(w);
            } else {
                out += '?';
                if (usedDefault) *usedDefault = true;
            }
        }
        return out;
    }
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                      static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
        char buf[16];
        char* ip = in;
        size_t il = 4;
        char* op = buf;
        size_t ol = sizeof buf;
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += '?';
            if (usedDefault) *usedDefault = true;
        } else {
            out.append(buf, op - buf);
        }
    }
    iconv_close(cd);
    return out;
}

std::wstring DecodeIconv(std::string_view bytes, UINT cp)
{
    std::wstring out;
    iconv_t cd = iconv_open("UTF-32LE", IconvName(cp).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (char ch : bytes)
            out += static_cast<unsigned char>(ch) < 0x80 ? static_cast<wchar_t>(ch) : static_cast<wchar_t>(kReplacement);
        return out;
    }
    char* ip = const_cast<char*>(bytes.data());
    size_t il = bytes.size();
    while (il > 0) {
        char buf[256];
        char* op = buf;
        size_t ol = sizeof buf;
        size_t r = iconv(cd, &ip, &il, &op, &ol);
        for (char* p = buf; p + 4 <= op; p += 4) {
            char32_t c = static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8) |
                         (static_cast<unsigned char>(p[2]) << 16) | (static_cast<char32_t>(static_cast<unsigned char>(p[3])) << 24);
            out += static_cast<wchar_t>(c);
        }
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // An invalid or truncated sequence: replace one byte and go on.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += static_cast<wchar_t>(kReplacement);
            ++ip;
            --il;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

UINT GetAnsiCodePage() { return g_ansiCodePage.load(); }

bool SetAnsiCodePage(UINT codePage)
{
    if (codePage == CP_UTF8 || codePage == 1252 || IconvKnows(codePage)) {
        g_ansiCodePage = codePage;
        return true;
    }
    return false;
}

std::string WideToUtf8(std::wstring_view text)
{
    // The exact size first, so that the bytes are written in place.
    std::size_t size = text.size();
    for (wchar_t w : text) {
        const char32_t c = static_cast<char32_t>(w);
        if (c >= 0x80)
            size += c < 0x800 ? 1 : (c >= 0x10000 && IsScalar(c) ? 3 : 2);
    }
    std::string out(size, '\0');
    char* o = out.data();
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            continue;
        }
        if (!IsScalar(c))
            c = kReplacement;
        if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (c >> 18));
            *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view bytes)
{
    // Never more characters than bytes: written in place, cut to size after.
    std::wstring out(bytes.size(), L'\0');
    wchar_t* o = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = p[i];
        if (b < 0x80) {
            *o++ = static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        int len = 0;
        char32_t c = 0;
        char32_t min = 0;
        if ((b & 0xE0) == 0xC0) { len = 2; c = b & 0x1F; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { len = 3; c = b & 0x0F; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { len = 4; c = b & 0x07; min = 0x10000; }
        else { *o++ = static_cast<wchar_t>(kReplacement); ++i; continue; }
        int k = 1;
        for (; k < len && i + k < n && (p[i + k] & 0xC0) == 0x80; ++k)
            c = (c << 6) | (p[i + k] & 0x3F);
        if (k < len || c < min || !IsScalar(c)) {
            *o++ = static_cast<wchar_t>(kReplacement);
            i += k;  // skip the maximal ill-formed prefix
            continue;
        }
        *o++ = static_cast<wchar_t>(c);
        i += len;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

namespace {

// Hands the UTF-16 code units of the text, one by one, to `put`.
template <class Put>
void ForEachUtf16Unit(std::wstring_view text, Put put)
{
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        if (!IsScalar(c))
            c = kReplacement;
        if (c >= 0x10000) {
            c -= 0x10000;
            put(static_cast<char16_t>(0xD800 | (c >> 10)));
            put(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        } else {
            put(static_cast<char16_t>(c));
        }
    }
}

// The characters of `count` UTF-16 code units, unit(i) giving the i-th.
template <class Unit>
std::wstring FromUtf16Units(std::size_t count, Unit unit)
{
    std::wstring out(count, L'\0');
    wchar_t* o = out.data();
    for (size_t i = 0; i < count; ++i) {
        const char16_t u = unit(i);
        if (u < 0xD800 || u > 0xDFFF) {
            *o++ = static_cast<wchar_t>(u);
            continue;
        }
        const char16_t next = i + 1 < count ? unit(i + 1) : char16_t(0);
        if (u <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            *o++ = static_cast<wchar_t>(0x10000 + ((static_cast<char32_t>(u - 0xD800) << 10) | (next - 0xDC00)));
            ++i;
        } else {
            *o++ = static_cast<wchar_t>(kReplacement);
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

}  // namespace

std::u16string WideToUtf16(std::wstring_view text)
{
    std::u16string out(Utf16Length(text), u'\0');
    char16_t* o = out.data();
    ForEachUtf16Unit(text, [&o](char16_t u) { *o++ = u; });
    return out;
}

std::wstring Utf16ToWide(std::u16string_view text)
{
    return FromUtf16Units(text.size(), [text](std::size_t i) { return text[i]; });
}

std::string WideToUtf16LE(std::wstring_view text)
{
    std::string out(Utf16Length(text) * 2, '\0');
    char* o = out.data();
    ForEachUtf16Unit(text, [&o](char16_t u) {
        *o++ = static_cast<char>(u & 0xFF);
        *o++ = static_cast<char>(u >> 8);
    });
    return out;
}

std::wstring Utf16LEToWide(const void* bytes, std::size_t byteCount)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    return FromUtf16Units(byteCount / 2,
                          [p](std::size_t i) { return static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)); });
}

std::size_t Utf16Length(std::wstring_view text)
{
    std::size_t n = text.size();
    for (wchar_t w : text)
        if (static_cast<char32_t>(w) >= 0x10000 && IsScalar(static_cast<char32_t>(w)))
            ++n;
    return n;
}

std::string WideToCodePage(std::wstring_view text, UINT codePage, bool* usedDefault)
{
    if (usedDefault)
        *usedDefault = false;
    UINT cp = Resolve(codePage);
    if (cp == CP_UTF8)
        return WideToUtf8(text);
    if (cp == CP_UTF16LE)
        return WideToUtf16LE(text);
    if (cp == 1252) {
        std::string out;
        out.reserve(text.size());
        for (wchar_t w : text) {
            int b = Encode1252(static_cast<char32_t>(w));
            if (b < 0) {
                out += '?';
                if (usedDefault) *usedDefault = true;
            } else {
                out += static_cast<char>(b);
            }
        }
        return out;
    }
    return EncodeIconv(text, cp, usedDefault);
}

std::wstring CodePageToWide(std::string_view bytes, UINT codePage)
{
    UINT cp = Resolve(codePage);
    if (cp == CP_UTF8)
        return Utf8ToWide(bytes);
    if (cp == CP_UTF16LE)
        return Utf16LEToWide(bytes.data(), bytes.size());
    if (cp == 1252) {
        std::wstring out;
        out.reserve(bytes.size());
        for (char ch : bytes) {
            auto b = static_cast<unsigned char>(ch);
            out += (b >= 0x80 && b < 0xA0) ? static_cast<wchar_t>(k1252High[b - 0x80]) : static_cast<wchar_t>(b);
        }
        return out;
    }
    return DecodeIconv(bytes, cp);
}

}  // namespace platform
