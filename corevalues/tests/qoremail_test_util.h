#pragma once
// Independent decoders for the MIME the e-mail engine writes, so the tests
// read the wire the way a mail program would.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

namespace qoremailtest {

inline std::string DecodeBase64(const std::string& text)
{
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char ch : text) {
        if (ch == '=')
            break;
        const char* at = ch ? std::strchr(table, ch) : nullptr;
        if (!at)
            continue;  // line ends
        buffer = (buffer << 6) | static_cast<unsigned>(at - table);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

inline std::string DecodeQuotedPrintable(const std::string& text)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
            continue;
        }
        if (text.compare(i + 1, 2, "\r\n") == 0) {
            i += 2;  // soft break
            continue;
        }
        if (i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
            continue;
        }
        out += '=';
    }
    return out;
}

// One MIME entity: its header block unfolded, and its body.
struct Entity {
    std::string headers;
    std::string body;

    // The value of a header (first occurrence), unfolded; empty when absent.
    std::string Header(const std::string& name) const
    {
        const std::string unfolded = Unfold(headers);
        size_t at = 0;
        while (at < unfolded.size()) {
            size_t end = unfolded.find("\r\n", at);
            if (end == std::string::npos)
                end = unfolded.size();
            const std::string line = unfolded.substr(at, end - at);
            if (line.size() > name.size() && line[name.size()] == ':' &&
                strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
                std::string value = line.substr(name.size() + 1);
                while (!value.empty() && value[0] == ' ')
                    value.erase(0, 1);
                return value;
            }
            at = end + 2;
        }
        return std::string();
    }
    // The value of a parameter of a header ("boundary", "filename").
    std::string Parameter(const std::string& header, const std::string& name) const
    {
        const std::string value = Header(header);
        const std::string key = name + "=";
        size_t at = 0;
        while ((at = value.find(key, at)) != std::string::npos) {
            if (at == 0 || value[at - 1] == ';' || value[at - 1] == ' ' || value[at - 1] == '\t')
                break;
            ++at;
        }
        if (at == std::string::npos)
            return std::string();
        std::string rest = value.substr(at + key.size());
        if (!rest.empty() && rest[0] == '"')
            return rest.substr(1, rest.find('"', 1) - 1);
        return rest.substr(0, rest.find(';'));
    }

    static std::string Unfold(const std::string& text)
    {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "\r\n") == 0 && i + 2 < text.size() && (text[i + 2] == ' ' || text[i + 2] == '\t')) {
                ++i;
                continue;
            }
            out += text[i];
        }
        return out;
    }
};

inline Entity ParseEntity(const std::string& text)
{
    const size_t split = text.find("\r\n\r\n");
    if (split == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, split + 2), text.substr(split + 4)};
}

// The parts of a multipart body, each parsed.
inline std::vector<Entity> SplitMultipart(const Entity& entity)
{
    std::vector<Entity> parts;
    const std::string boundary = entity.Parameter("Content-Type", "boundary");
    if (boundary.empty())
        return parts;
    const std::string delimiter = "--" + boundary;
    size_t at = entity.body.find(delimiter);
    while (at != std::string::npos) {
        at += delimiter.size();
        if (entity.body.compare(at, 2, "--") == 0)
            break;
        at += 2;  // CRLF after the delimiter
        const size_t next = entity.body.find("\r\n" + delimiter, at);
        if (next == std::string::npos)
            break;
        parts.push_back(ParseEntity(entity.body.substr(at, next - at)));
        at = next + 2;
    }
    return parts;
}

inline std::string DecodeBody(const Entity& entity)
{
    const std::string encoding = entity.Header("Content-Transfer-Encoding");
    if (encoding == "base64")
        return DecodeBase64(entity.body);
    if (encoding == "quoted-printable")
        return DecodeQuotedPrintable(entity.body);
    return entity.body;
}

}  // namespace qoremailtest
