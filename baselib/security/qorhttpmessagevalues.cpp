// The value types of a request and a response: the request target, the
// credentials of an "Authorization" field, and the library's entity tag.
#include <string.h>

#include <algorithm>
#include <charconv>
#include <cwctype>

#include "baselib/security/qorhttpmessage.h"
#include "baselib/security/qorhttptext.h"
#include "platform/textconv.h"

namespace {

bool IsWordChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

std::wstring TrimWide(const std::wstring& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    auto space = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r'; };
    while (begin < end && space(text[begin]))
        ++begin;
    while (end > begin && space(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::wstring LowerWide(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// A decoded path segment that could lead out of the folder it names: a NUL
// byte, or ".." as the segment or as a part of it between separators (an
// encoded slash or backslash stays inside its segment until a file path is
// made of it).
bool IsClimbingSegment(const std::string& segment)
{
    if (segment.find('\0') != std::string::npos)
        return true;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= segment.size(); ++i) {
        if (i == segment.size() || segment[i] == '/' || segment[i] == '\\') {
            if (segment.compare(start, i - start, "..") == 0 && i - start == 2)
                return true;
            start = i + 1;
        }
    }
    return false;
}

// The leading decimal number of a text; 0 when there is none or it does not
// fit.
int LeadingDecimal(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

// Standard Base64; characters outside the alphabet (padding included) are
// skipped. A final group of two or three characters gives one or two bytes.
std::string DecodeBase64(std::string_view text)
{
    auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned int group = 0;
    int count = 0;
    for (char c : text) {
        const int v = sextet(c);
        if (v < 0)
            continue;
        group = (group << 6) | static_cast<unsigned int>(v);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    group = 0;
    return out;
}

void WipeBytes(std::string& bytes)
{
    if (bytes.capacity() > 0) {
        bytes.resize(bytes.capacity());
        ::explicit_bzero(bytes.data(), bytes.size());
    }
    bytes.clear();
}

// Clears a string holding credentials when the scope ends.
class CWipeOnExit
{
public:
    explicit CWipeOnExit(std::string& bytes) : m_bytes(bytes) {}
    ~CWipeOnExit() { WipeBytes(m_bytes); }
    CWipeOnExit(const CWipeOnExit&) = delete;
    CWipeOnExit& operator=(const CWipeOnExit&) = delete;

private:
    std::string& m_bytes;
};

}  // namespace

// ================================================================ resource

void CQorHttpMessage::HttpResource::Clear()
{
    verb = HTTP_VERB_NONE;
    path.clear();
    extension.clear();
    query.clear();
    queryFields.clear();
}

int CQorHttpMessage::HttpResource::Parse(const std::string& requestLine)
{
    Clear();
    const std::size_t slash = requestLine.find(" /");
    if (slash == std::string::npos)
        return 0;
    verb = VerbFromName(requestLine.substr(0, slash));
    if (verb == HTTP_VERB_NONE)
        return 0;
    const std::size_t http = requestLine.rfind(" HTTP/");
    if (http == std::string::npos || http <= slash)
        return 0;
    const std::string target = requestLine.substr(slash + 1, http - slash - 1);
    if (target.empty())
        return 0;

    const std::size_t question = target.find('?');
    const std::string pathText = target.substr(0, question);
    const std::string rawQuery = question == std::string::npos ? std::string() : target.substr(question + 1);

    std::size_t start = 0;
    for (std::size_t i = 0; i <= rawQuery.size(); ++i) {
        if (i < rawQuery.size() && rawQuery[i] != '&')
            continue;
        const std::string piece = rawQuery.substr(start, i - start);
        start = i + 1;
        const std::size_t equals = piece.find('=');
        if (piece.empty() || equals == std::string::npos)
            continue;
        std::wstring key = platform::Utf8ToWide(qorhttp::PercentDecode(piece.substr(0, equals)));
        key = LowerWide(TrimWide(key));
        queryFields.emplace(std::move(key), platform::Utf8ToWide(qorhttp::PercentDecode(piece.substr(equals + 1))));
    }
    query = qorhttp::PercentDecode(rawQuery);

    start = 0;
    for (std::size_t i = 0; i <= pathText.size(); ++i) {
        if (i < pathText.size() && pathText[i] != '/')
            continue;
        if (i > start) {
            std::string segment = qorhttp::PercentDecode(pathText.substr(start, i - start));
            if (IsClimbingSegment(segment)) {
                const int keep = verb;
                Clear();
                verb = keep;
                return 0;
            }
            path.push_back(std::move(segment));
        }
        start = i + 1;
    }

    if (!path.empty()) {
        std::string& last = path.back();
        const std::size_t dot = last.rfind('.');
        if (dot != std::string::npos) {
            extension = last.substr(dot + 1);
            last.erase(dot);
        }
    }
    return 1;
}

int CQorHttpMessage::HttpResource::GetQueryField(const std::wstring& name, std::wstring& value) const
{
    if (name.empty())
        return 0;
    const auto it = queryFields.find(LowerWide(name));
    if (it == queryFields.end())
        return 0;
    value = it->second;
    return 1;
}

bool CQorHttpMessage::HttpResource::GetRelativePath(std::string& out) const
{
    if (path.empty())
        return false;
    std::string joined;
    for (std::size_t i = 0; i < path.size(); ++i) {
        std::string segment = path[i];
        if (i + 1 == path.size() && !extension.empty())
            segment += "." + extension;
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
            return false;
        if (!joined.empty())
            joined += '/';
        joined += segment;
    }
    out = std::move(joined);
    return true;
}

// =========================================================== authorization

CQorHttpMessage::HttpAuthorization& CQorHttpMessage::HttpAuthorization::operator=(const HttpAuthorization& other)
{
    if (this != &other) {
        WipeSecrets();
        scheme = other.scheme;
        fields = other.fields;
    }
    return *this;
}

CQorHttpMessage::HttpAuthorization& CQorHttpMessage::HttpAuthorization::operator=(HttpAuthorization&& other) noexcept
{
    if (this != &other) {
        WipeSecrets();
        scheme = other.scheme;
        fields = std::move(other.fields);
        other.fields.clear();
    }
    return *this;
}

CQorHttpMessage::HttpAuthorization::~HttpAuthorization()
{
    WipeSecrets();
}

void CQorHttpMessage::HttpAuthorization::WipeSecrets()
{
    const auto it = fields.find("passwd");
    if (it != fields.end())
        qorhttp::Wipe(it->second);
}

void CQorHttpMessage::HttpAuthorization::Clear()
{
    WipeSecrets();
    scheme = 0;
    fields.clear();
}

bool CQorHttpMessage::HttpAuthorization::Parse(std::string value)
{
    std::string text = qorhttp::Trim(value);
    WipeBytes(value);
    const CWipeOnExit wipeText(text);
    if (text.empty())
        return true;
    // The scheme is the first word of the value; what follows it is the rest.
    std::size_t begin = 0;
    while (begin < text.size() && !IsWordChar(text[begin]))
        ++begin;
    if (begin == text.size())
        return false;
    std::size_t end = begin;
    while (end < text.size() && IsWordChar(text[end]))
        ++end;
    const std::string_view schemeWord(text.data() + begin, end - begin);
    const std::string_view rest(text.data() + end, text.size() - end);

    if (qorhttp::EqualsNoCase(schemeWord, "basic")) {
        std::string encoded = qorhttp::Trim(rest);
        const CWipeOnExit wipeEncoded(encoded);
        if (encoded.empty())
            return true;
        std::string decoded = DecodeBase64(encoded);
        const CWipeOnExit wipeDecoded(decoded);
        const std::size_t colon = decoded.find(':');
        if (colon == std::string::npos)
            return false;
        scheme = 2;
        WipeSecrets();
        fields["username"] = platform::Utf8ToWide(std::string_view(decoded).substr(0, colon));
        fields["passwd"] = platform::Utf8ToWide(std::string_view(decoded).substr(colon + 1));
        return true;
    }

    if (qorhttp::EqualsNoCase(schemeWord, "digest")) {
        // key=token or key="quoted text" pairs, each optionally followed by
        // a comma; text that is neither is skipped. One pass: a failed start
        // lets the scan jump past what can no longer begin a pair.
        const std::string_view s = rest;
        std::size_t i = 0;
        while (i < s.size()) {
            std::size_t p = i;
            while (p < s.size() && qorhttp::IsSpace(s[p]))
                ++p;
            const std::size_t keyBegin = p;
            while (p < s.size() && IsWordChar(s[p]))
                ++p;
            const std::size_t keyEnd = p;
            if (keyEnd == keyBegin || p >= s.size() || s[p] != '=') {
                i = std::max(i + 1, keyEnd);
                continue;
            }
            ++p;
            std::string_view found;
            if (p < s.size() && s[p] == '"') {
                const std::size_t close = s.find('"', p + 1);
                if (close == std::string_view::npos || close == p + 1) {
                    i = std::max(i + 1, p);
                    continue;
                }
                found = s.substr(p + 1, close - p - 1);
                p = close + 1;
            } else {
                const std::size_t tokenBegin = p;
                while (p < s.size() && s[p] != '"' && s[p] != '=' && s[p] != ',' && !qorhttp::IsSpace(s[p]))
                    ++p;
                if (p == tokenBegin) {
                    i = std::max(i + 1, p - 1);
                    continue;
                }
                found = s.substr(tokenBegin, p - tokenBegin);
            }
            while (p < s.size() && qorhttp::IsSpace(s[p]))
                ++p;
            if (p < s.size() && s[p] == ',')
                ++p;
            const std::string key = qorhttp::ToLower(s.substr(keyBegin, keyEnd - keyBegin));
            if (key == "passwd")
                WipeSecrets();
            fields[key] = qorhttp::BytesToWide(found, 28591);
            i = p;
        }
        return true;
    }
    return false;
}

bool CQorHttpMessage::HttpAuthorization::GetField(Authorization_fields field, std::wstring& out) const
{
    const std::string name = AuthorizationFieldName(field);
    if (name.empty())
        return false;
    const auto it = fields.find(name);
    if (it == fields.end())
        return false;
    out = it->second;
    return true;
}

// ==================================================================== etag

std::string CQorHttpMessage::HttpEtag::m_sRandom = "0000";

CQorHttpMessage::HttpEtag::HttpEtag() : random(m_sRandom) {}

void CQorHttpMessage::HttpEtag::SetCRC(const std::string& checksum)
{
    kind = 0;
    value = checksum;
}

void CQorHttpMessage::HttpEtag::SetUpdateCode(const std::string& code)
{
    kind = 1;
    value = code;
}

std::string CQorHttpMessage::HttpEtag::Save() const
{
    return "qor#1#" + std::to_string(kind) + "#" + value + "#" + random;
}

bool CQorHttpMessage::HttpEtag::Load(std::string text)
{
    static const std::string prefix = "qor#";
    if (text.compare(0, prefix.size(), prefix) != 0) {
        kind = 0;
        value = std::move(text);
        return true;
    }
    std::vector<std::string> pieces;
    std::size_t start = prefix.size();
    for (std::size_t i = start; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '#') {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (!pieces.empty() && pieces.back().empty())
        pieces.pop_back();
    if (pieces.size() >= 4 && LeadingDecimal(pieces[0]) >= 1) {
        const int k = LeadingDecimal(pieces[1]);
        if (k != 0 && k != 1)
            return false;
        kind = k;
        value = pieces[2];
        random = pieces[3];
        return true;
    }
    kind = 0;
    value = std::move(text);
    return false;
}

bool CQorHttpMessage::HttpEtag::operator==(const HttpEtag& other) const
{
    return kind == other.kind && value == other.value && random == other.random;
}
