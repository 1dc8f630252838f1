// CUtils: IPv4 address texts (with an optional port), SIP identities and the
// HA1 value of SIP digest authentication.
#include <string>

#include "baselib/security/qorcipher.h"
#include "baselib/sysinfo/utils.h"
#include "platform/textconv.h"

namespace {

// Digits only, at least one; the value saturates just above `limit`.
bool ReadDecimal(const CString& text, long limit, long& value)
{
    if (text.IsEmpty())
        return false;
    value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c < L'0' || c > L'9')
            return false;
        if (value <= limit)
            value = value * 10 + (c - L'0');
    }
    return value <= limit;
}

// What "%d.%d.%d.%d" reads: four optionally signed decimal numbers (white
// space before each allowed) separated by single dots.
bool ScansAsFourNumbers(const CString& text, long (&values)[4])
{
    const int n = text.GetLength();
    int pos = 0;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            if (pos >= n || text[pos] != L'.')
                return false;
            ++pos;
        }
        while (pos < n && (text[pos] == L' ' || text[pos] == L'\t' || text[pos] == L'\n' || text[pos] == L'\r' ||
                           text[pos] == L'\v' || text[pos] == L'\f'))
            ++pos;
        bool negative = false;
        if (pos < n && (text[pos] == L'+' || text[pos] == L'-')) {
            negative = text[pos] == L'-';
            ++pos;
        }
        const int start = pos;
        long value = 0;
        while (pos < n && text[pos] >= L'0' && text[pos] <= L'9') {
            if (value < 0x7FFFFFFFL)
                value = value * 10 + (text[pos] - L'0');
            ++pos;
        }
        if (pos == start)
            return false;
        values[k] = negative ? -value : value;
    }
    return true;
}

// The thirteen characters a SIP user part or domain may not hold unquoted.
bool IsSpecial(unsigned char c)
{
    switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '@':
    case ',':
    case ';':
    case ':':
    case '\\':
    case '"':
    case '[':
    case ']':
    case '#':
        return true;
    default:
        return false;
    }
}

bool IsPlainByte(unsigned char c)
{
    return c > ' ' && c < 0x7F && !IsSpecial(c);
}

bool IsValidSipAddress(const std::string& s)
{
    const std::size_t n = s.size();
    for (const char ch : s) {
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    }

    // The user part, up to the first '@' outside quotes.
    std::size_t i = 0;
    while (i < n && s[i] != '@') {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const bool mayOpenQuote = i == 0 || s[i - 1] == '.' || s[i - 1] == '"';
        if (c == '"' && mayOpenQuote) {
            ++i;
            while (i < n && s[i] != '"') {
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == ' ') {
                    i += 2;
                    continue;
                }
                if (s[i] < '!' || s[i] > '~')
                    return false;
                ++i;
            }
            if (i >= n)
                return false;  // never closed
            ++i;
            if (i >= n || (s[i] != '@' && s[i] != '.'))
                return false;
            continue;
        }
        if (!IsPlainByte(c))
            return false;
        ++i;
    }
    if (i == 0 || i >= n || s[i - 1] == '.')
        return false;

    // The domain.
    const std::size_t domainStart = i + 1;
    if (domainStart >= n)
        return false;
    bool sawDot = false;
    for (std::size_t k = domainStart; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[k]);
        if (!IsPlainByte(c))
            return false;
        if (c == '.') {
            if (k == domainStart || s[k - 1] == '.')
                return false;
            sawDot = true;
        }
    }
    return sawDot;
}

}  // namespace

BOOL CUtils::IPv4AddressStringToDWORD(const CString& text, DWORD& address)
{
    CStringArray pieces;
    if (SplitString(text, CString(L"."), pieces, TRUE) != 4)
        return FALSE;
    long bytes[4] = {0, 0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        if (!ReadDecimal(pieces[k], 255, bytes[k]))
            return FALSE;
    }
    CString last = pieces[3];
    const int colon = last.Find(L':');
    if (colon >= 0) {
        CString port = last.Mid(colon + 1);
        port.Trim();
        last = last.Left(colon);
        last.Trim();
        long portValue = 0;
        if (!port.IsEmpty() && !ReadDecimal(port, 65535, portValue))
            return FALSE;
    }
    if (!ReadDecimal(last, 255, bytes[3]))
        return FALSE;
    address = (static_cast<DWORD>(bytes[0]) << 24) | (static_cast<DWORD>(bytes[1]) << 16) |
              (static_cast<DWORD>(bytes[2]) << 8) | static_cast<DWORD>(bytes[3]);
    return TRUE;
}

BOOL CUtils::IsIPv4Address(const CString& text)
{
    DWORD ignored = 0;
    return IPv4AddressStringToDWORD(text, ignored);
}

BOOL CUtils::IPv4AddressDWORDToString(DWORD address, CString& text)
{
    text.Format(L"%d.%d.%d.%d", static_cast<int>((address >> 24) & 0xFF), static_cast<int>((address >> 16) & 0xFF),
                static_cast<int>((address >> 8) & 0xFF), static_cast<int>(address & 0xFF));
    return TRUE;
}

BOOL CUtils::IsNullIPAddress(const CString& text)
{
    if (text.IsEmpty())
        return TRUE;
    long values[4] = {0, 0, 0, 0};
    if (!ScansAsFourNumbers(text, values))
        return TRUE;
    return (values[0] == 0 && values[1] == 0 && values[2] == 0 && values[3] == 0) ? TRUE : FALSE;
}

BOOL CUtils::ParseIPv4Addr(const CString& text, CString& host, WORD& port)
{
    host.Empty();
    port = 0;
    CStringArray pieces;
    SplitString(text, CString(L":"), pieces, TRUE);
    if (pieces.GetSize() > 0)
        host = pieces[0];
    if (pieces.GetSize() > 1) {
        // _wtoi: the leading digits.
        const CString& piece = pieces[1];
        long value = 0;
        int i = 0;
        bool negative = false;
        if (i < piece.GetLength() && (piece[i] == L'+' || piece[i] == L'-')) {
            negative = piece[i] == L'-';
            ++i;
        }
        for (; i < piece.GetLength() && piece[i] >= L'0' && piece[i] <= L'9'; ++i) {
            if (value <= 65535)
                value = value * 10 + (piece[i] - L'0');
        }
        if (!negative && value >= 1 && value <= 65535)
            port = static_cast<WORD>(value);
    }
    return TRUE;
}

CStringA CUtils::SipEncodeHA1(const char* userName, const char* password, const char* realm)
{
    CStringA text;
    text += userName ? userName : "";
    text += ":";
    text += realm ? realm : "";
    text += ":";
    text += password ? password : "";
    CStringA digest;
    QorComputeMD5Code16(text, digest);
    return digest;
}

BOOL CUtils::IsSIPValid(const CString& address, BOOL addDomain)
{
    CString full(address);
    if (addDomain)
        full += L"@example.com";
    return IsValidSipAddress(platform::WideToUtf8(full.GetView())) ? TRUE : FALSE;
}
