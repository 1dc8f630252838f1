#include "baselib/security/qorhttptext.h"

#include <string.h>

#include <cstring>

#include "platform/textconv.h"

namespace qorhttp {

std::string Trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string ToLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

std::wstring BytesToWide(std::string_view bytes, UINT codePage)
{
    if (codePage == 28591 || codePage == 20127) {
        std::wstring out;
        out.reserve(bytes.size());
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            out += codePage == 20127 && b >= 0x80 ? L'\uFFFD' : static_cast<wchar_t>(b);
        }
        return out;
    }
    if (codePage == CP_UTF8)
        return platform::Utf8ToWide(bytes);
    return platform::CodePageToWide(bytes, codePage);
}

std::string WideToBytes(std::wstring_view text, UINT codePage)
{
    if (codePage == 28591 || codePage == 20127) {
        const wchar_t limit = codePage == 28591 ? 0xFF : 0x7F;
        std::string out;
        out.reserve(text.size());
        for (wchar_t c : text)
            out += c >= 0 && c <= limit ? static_cast<char>(c) : '?';
        return out;
    }
    if (codePage == CP_UTF8)
        return platform::WideToUtf8(text);
    return platform::WideToCodePage(text, codePage);
}

namespace {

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

}  // namespace

std::string PercentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool IsHeaderName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        if (c == '\0')
            return false;
        const auto b = static_cast<unsigned char>(c);
        const bool alnum = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
        if (!alnum && std::strchr("!#$%&'*+-.^_`|~", c) == nullptr)
            return false;
    }
    return true;
}

bool IsHeaderValue(std::string_view value)
{
    for (char c : value)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

void Wipe(std::wstring& text)
{
    if (text.capacity() > 0) {
        text.resize(text.capacity());
        ::explicit_bzero(text.data(), text.size() * sizeof(wchar_t));
    }
    text.clear();
}

}  // namespace qorhttp
