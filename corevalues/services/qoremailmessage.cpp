#include "corevalues/services/qoremailmessage.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cwctype>
#include <random>

#include "platform/textconv.h"

namespace {

std::string Utf8(const CString& text) { return platform::WideToUtf8(text.GetView()); }

bool IsAsciiPrintable(const std::string& bytes)
{
    for (unsigned char c : bytes) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

std::string RandomHex(int digits)
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < digits; ++i)
        out += hex[generator() & 0xF];
    return out;
}

// A display name as a phrase: atoms stay as they are, anything with other
// characters is quoted, non-ASCII becomes encoded words.
std::string EncodeDisplayName(const CString& name)
{
    const std::string bytes = Utf8(name);
    if (!IsAsciiPrintable(bytes))
        return CQorEMailMessage::EncodeHeaderText(name);
    bool plain = true;
    for (char c : bytes) {
        const bool atext = std::isalnum(static_cast<unsigned char>(c)) || c == ' ' ||
                           std::string("!#$%&'*+-/=?^_`{|}~").find(c) != std::string::npos;
        if (!atext)
            plain = false;
    }
    if (plain)
        return bytes;
    std::string quoted = "\"";
    for (char c : bytes) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The characters a bare address may hold here: printable ASCII without
// white space and without the list and quoting delimiters.
bool IsValidAddress(const CString& address)
{
    const std::string bytes = Utf8(address);
    if (bytes.empty() || !IsAsciiPrintable(bytes))
        return false;
    if (bytes.find_first_of(" <>(),;\"\\") != std::string::npos)
        return false;
    const size_t at = bytes.rfind('@');
    return at != std::string::npos && at > 0 && at + 1 < bytes.size();
}

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

const char* ContentTypeFor(const CString& fileName)
{
    struct Entry {
        const wchar_t* extension;
        const char* type;
    };
    static const Entry table[] = {
        {L".txt", "text/plain"},       {L".log", "text/plain"},       {L".csv", "text/csv"},
        {L".htm", "text/html"},        {L".html", "text/html"},       {L".xml", "application/xml"},
        {L".json", "application/json"}, {L".pdf", "application/pdf"}, {L".zip", "application/zip"},
        {L".png", "image/png"},        {L".gif", "image/gif"},        {L".jpg", "image/jpeg"},
        {L".jpeg", "image/jpeg"},      {L".bmp", "image/bmp"},        {L".wav", "audio/wav"},
        {L".mp3", "audio/mpeg"},       {L".avi", "video/x-msvideo"},
        {L".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {L".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {L".xls", "application/vnd.ms-excel"}, {L".doc", "application/msword"},
    };
    const int dot = fileName.ReverseFind(L'.');
    if (dot >= 0) {
        CString extension = fileName.Mid(dot);
        extension.MakeLower();
        for (const Entry& entry : table) {
            if (extension == entry.extension)
                return entry.type;
        }
    }
    return "application/octet-stream";
}

// The file-name parameters of an attachment: a plain quoted name, or for
// other names an RFC 2231 value with an ASCII stand-in for old readers.
std::string FileNameParameters(const CString& fileName, const char* parameter)
{
    const std::string bytes = Utf8(fileName);
    std::string ascii;
    bool plain = true;
    for (unsigned char c : bytes) {
        if (c < 0x20 || c > 0x7E) {
            plain = false;
            if (c >= 0x80 && (c & 0xC0) != 0x80)
                ascii += '_';
            continue;
        }
        if (c == '"' || c == '\\')
            ascii += '\\';
        ascii += static_cast<char>(c);
    }
    std::string out = std::string(parameter) + "=\"" + ascii + "\"";
    if (!plain) {
        static const char hex[] = "0123456789ABCDEF";
        out += ";\r\n\t" + std::string(parameter) + "*=UTF-8''";
        for (unsigned char c : bytes) {
            if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 0xF];
            }
        }
    }
    return out;
}

std::string FormatDate(std::time_t now)
{
    std::tm local{};
    ::localtime_r(&now, &local);
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const long offset = local.tm_gmtoff / 60;
    const long absolute = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday % 7],
                  local.tm_mday, months[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec, offset < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return text;
}

std::string TextPart(const char* subtype, const CString& text)
{
    return std::string("Content-Type: text/") + subtype +
           "; charset=\"utf-8\"\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
           CQorEMailMessage::EncodeQuotedPrintable(CQorEMailMessage::NormalizeLineEnds(Utf8(text))) + "\r\n";
}

}  // namespace

BOOL CQorEMailMessage::HasLineBreak(const CString& text)
{
    return text.FindOneOf(L"\r\n") >= 0 ? TRUE : FALSE;
}

BOOL CQorEMailMessage::ParseAddressList(const CString& list, std::vector<CEMailAddress>& addresses,
                                        CString* reason)
{
    addresses.clear();
    std::vector<CString> entries;
    CString current;
    bool quoted = false;
    int angle = 0;
    for (int i = 0; i < list.GetLength(); ++i) {
        const wchar_t c = list[i];
        if (c == L'"' && angle == 0)
            quoted = !quoted;
        else if (c == L'\\' && quoted && i + 1 < list.GetLength()) {
            current += c;
            current += list[++i];
            continue;
        } else if (!quoted && c == L'<')
            ++angle;
        else if (!quoted && c == L'>' && angle > 0)
            --angle;
        if (!quoted && angle == 0 && (c == L',' || c == L';')) {
            entries.push_back(current);
            current.Empty();
            continue;
        }
        current += c;
    }
    entries.push_back(current);

    for (const CString& raw : entries) {
        CString entry = Trimmed(raw);
        if (entry.IsEmpty())
            continue;
        CEMailAddress address;
        const int open = entry.ReverseFind(L'<');
        if (open >= 0) {
            const int close = entry.Find(L'>', open);
            if (close < 0 || !Trimmed(entry.Mid(close + 1)).IsEmpty()) {
                if (reason)
                    reason->Format(L"Malformed address '%s'", entry.GetString());
                return FALSE;
            }
            address.m_strAddress = Trimmed(entry.Mid(open + 1, close - open - 1));
            CString display = Trimmed(entry.Left(open));
            if (display.GetLength() >= 2 && display[0] == L'"' && display[display.GetLength() - 1] == L'"') {
                CString unquoted;
                for (int i = 1; i < display.GetLength() - 1; ++i) {
                    if (display[i] == L'\\' && i + 1 < display.GetLength() - 1)
                        ++i;
                    unquoted += display[i];
                }
                display = unquoted;
            }
            address.m_strDisplayName = display;
        } else {
            address.m_strAddress = entry;
        }
        if (!IsValidAddress(address.m_strAddress)) {
            if (reason)
                reason->Format(L"Invalid address '%s'", address.m_strAddress.GetString());
            return FALSE;
        }
        addresses.push_back(address);
    }
    return TRUE;
}

std::string CQorEMailMessage::EncodeBase64(const void* data, size_t size, bool wrap)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* p = static_cast<const unsigned char*>(data);
    std::string out;
    out.reserve((size + 2) / 3 * 4 + (wrap ? (size / 57 + 1) * 2 : 0));
    size_t lineLength = 0;
    for (size_t i = 0; i < size; i += 3) {
        const unsigned v = (static_cast<unsigned>(p[i]) << 16) | (i + 1 < size ? p[i + 1] << 8 : 0) |
                           (i + 2 < size ? p[i + 2] : 0);
        out += alphabet[(v >> 18) & 0x3F];
        out += alphabet[(v >> 12) & 0x3F];
        out += i + 1 < size ? alphabet[(v >> 6) & 0x3F] : '=';
        out += i + 2 < size ? alphabet[v & 0x3F] : '=';
        lineLength += 4;
        if (wrap && lineLength == 76) {
            out += "\r\n";
            lineLength = 0;
        }
    }
    if (wrap && lineLength != 0)
        out += "\r\n";
    return out;
}

std::string CQorEMailMessage::NormalizeLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string CQorEMailMessage::EncodeQuotedPrintable(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find("\r\n", lineStart);
        const bool last = lineEnd == std::string::npos;
        if (last)
            lineEnd = text.size();
        size_t column = 0;
        for (size_t i = lineStart; i < lineEnd; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const bool endOfLine = i + 1 == lineEnd;
            std::string piece;
            // Space and tab survive only inside a line; a dot that would
            // start a line is encoded so no transport can take it for the end.
            if ((c >= 33 && c <= 126 && c != '=' && !(c == '.' && column == 0)) ||
                ((c == ' ' || c == '\t') && !endOfLine)) {
                piece = static_cast<char>(c);
            } else {
                piece = {'=', hex[c >> 4], hex[c & 0xF]};
            }
            // Lines stay within 76 characters, the soft break's '=' included.
            const size_t limit = endOfLine ? 76 : 75;
            if (column + piece.size() > limit) {
                out += "=\r\n";
                column = 0;
                if (piece == ".")
                    piece = "=2E";
            }
            out += piece;
            column += piece.size();
        }
        if (last)
            break;
        out += "\r\n";
        lineStart = lineEnd + 2;
    }
    return out;
}

std::string CQorEMailMessage::EncodeHeaderText(const CString& text)
{
    const std::string bytes = Utf8(text);
    if (IsAsciiPrintable(bytes) && bytes.size() <= 900 && bytes.find("=?") == std::string::npos)
        return bytes;
    // Encoded words of at most 75 characters, never splitting a character.
    std::string out;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t end = std::min(bytes.size(), i + 45);
        while (end < bytes.size() && end > i && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        if (end == i)
            end = std::min(bytes.size(), i + 45);
        if (!out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + EncodeBase64(bytes.data() + i, end - i, false) + "?=";
        i = end;
    }
    return out;
}

CString CQorEMailMessage::HtmlToText(const CString& html)
{
    std::wstring out;
    const std::wstring& in = html.GetStdString();
    bool pendingSpace = false;
    // A line break always breaks; a block only starts a new line when the
    // text is not at the start of one already.
    auto newline = [&out, &pendingSpace](bool always) {
        while (!out.empty() && out.back() == L' ')
            out.pop_back();
        if (always || (!out.empty() && out.back() != L'\n'))
            out += L'\n';
        pendingSpace = false;
    };
    for (size_t i = 0; i < in.size();) {
        const wchar_t c = in[i];
        if (c == L'<') {
            const size_t close = in.find(L'>', i);
            if (close == std::wstring::npos)
                break;
            std::wstring tag = in.substr(i + 1, close - i - 1);
            for (wchar_t& t : tag)
                t = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(t)));
            const bool closing = !tag.empty() && tag[0] == L'/';
            std::wstring name;
            for (size_t k = closing ? 1 : 0; k < tag.size() && std::iswalnum(static_cast<wint_t>(tag[k])); ++k)
                name += tag[k];
            i = close + 1;
            if (!closing && (name == L"script" || name == L"style" || name == L"head" || name == L"title")) {
                const size_t end = [&] {
                    std::wstring lower(in.substr(i));
                    for (wchar_t& t : lower)
                        t = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(t)));
                    const size_t at = lower.find(L"</" + name);
                    return at == std::wstring::npos ? std::wstring::npos : i + at;
                }();
                if (end == std::wstring::npos)
                    break;
                i = in.find(L'>', end);
                i = i == std::wstring::npos ? in.size() : i + 1;
                continue;
            }
            if (name == L"br") {
                newline(true);
            } else if (name == L"p" || name == L"div" || name == L"tr" || name == L"li" ||
                name == L"h1" || name == L"h2" || name == L"h3" || name == L"h4" || name == L"table") {
                newline(false);
                if (name == L"li" && !closing)
                    out += L"- ";
            } else if (name == L"td" || name == L"th") {
                pendingSpace = true;
            }
            continue;
        }
        if (c == L'&') {
            const size_t semi = in.find(L';', i);
            if (semi != std::wstring::npos && semi - i <= 10) {
                const std::wstring entity = in.substr(i + 1, semi - i - 1);
                wchar_t decoded = 0;
                if (entity == L"amp")
                    decoded = L'&';
                else if (entity == L"lt")
                    decoded = L'<';
                else if (entity == L"gt")
                    decoded = L'>';
                else if (entity == L"quot")
                    decoded = L'"';
                else if (entity == L"apos")
                    decoded = L'\'';
                else if (entity == L"nbsp")
                    decoded = L' ';
                else if (entity.size() > 1 && entity[0] == L'#') {
                    const bool hexForm = entity[1] == L'x' || entity[1] == L'X';
                    const unsigned long value = std::wcstoul(entity.c_str() + (hexForm ? 2 : 1), nullptr,
                                                             hexForm ? 16 : 10);
                    if (value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                        decoded = static_cast<wchar_t>(value);
                }
                if (decoded) {
                    if (pendingSpace && !out.empty() && out.back() != L'\n')
                        out += L' ';
                    pendingSpace = false;
                    out += decoded;
                    i = semi + 1;
                    continue;
                }
            }
        }
        if (std::iswspace(static_cast<wint_t>(c))) {
            pendingSpace = true;
        } else {
            if (pendingSpace && !out.empty() && out.back() != L'\n')
                out += L' ';
            pendingSpace = false;
            out += c;
        }
        ++i;
    }
    // No run of more than one empty line, nothing empty at either end.
    std::wstring tidy;
    int newlines = 0;
    for (wchar_t c : out) {
        if (c == L'\n') {
            if (++newlines > 2 || tidy.empty())
                continue;
        } else {
            newlines = 0;
        }
        tidy += c;
    }
    while (!tidy.empty() && (tidy.back() == L'\n' || tidy.back() == L' '))
        tidy.pop_back();
    return CString(tidy);
}

std::string CQorEMailMessage::FormatAddressHeader(const char* name, const std::vector<CEMailAddress>& addresses)
{
    std::string line = std::string(name) + ": ";
    size_t column = line.size();
    for (size_t i = 0; i < addresses.size(); ++i) {
        std::string item;
        if (!addresses[i].m_strDisplayName.IsEmpty())
            item = EncodeDisplayName(addresses[i].m_strDisplayName) + " <" + Utf8(addresses[i].m_strAddress) + ">";
        else
            item = Utf8(addresses[i].m_strAddress);
        if (i + 1 < addresses.size())
            item += ",";
        if (i > 0) {
            if (column + 1 + item.size() > 76) {
                line += "\r\n ";
                column = 1;
            } else {
                line += " ";
                ++column;
            }
        }
        line += item;
        const size_t lastBreak = item.rfind('\n');
        column = lastBreak == std::string::npos ? column + item.size() : item.size() - lastBreak - 1;
    }
    return line + "\r\n";
}

std::string CQorEMailMessage::MakeBoundary()
{
    // "=_" cannot occur in quoted-printable or base64 text.
    static std::atomic<unsigned> sequence{0};
    return "----=_QorPart_" + std::to_string(++sequence) + "_" + RandomHex(16);
}

std::string CQorEMailMessage::Build(std::time_t now) const
{
    std::string message;
    message += "Date: " + FormatDate(now) + "\r\n";
    if (!m_from.empty())
        message += FormatAddressHeader("From", m_from);
    if (!m_to.empty())
        message += FormatAddressHeader("To", m_to);
    if (!m_cc.empty())
        message += FormatAddressHeader("Cc", m_cc);
    message += "Subject: " + EncodeHeaderText(m_strSubject) + "\r\n";
    std::string domain = "localhost";
    if (!m_from.empty()) {
        const std::string from = Utf8(m_from.front().m_strAddress);
        const size_t at = from.rfind('@');
        if (at != std::string::npos && at + 1 < from.size())
            domain = from.substr(at + 1);
    }
    message += "Message-ID: <" + RandomHex(24) + "." + std::to_string(static_cast<long long>(now)) + "@" + domain +
               ">\r\n";
    message += "MIME-Version: 1.0\r\n";

    std::string body;
    if (m_bHTML) {
        const std::string boundary = MakeBoundary();
        body = "Content-Type: multipart/alternative;\r\n\tboundary=\"" + boundary + "\"\r\n\r\n";
        body += "--" + boundary + "\r\n" + TextPart("plain", HtmlToText(m_strBody));
        body += "--" + boundary + "\r\n" + TextPart("html", m_strBody);
        body += "--" + boundary + "--\r\n";
    } else {
        body = TextPart("plain", m_strBody);
    }

    if (m_attachments.empty())
        return message + body;

    const std::string boundary = MakeBoundary();
    message += "Content-Type: multipart/mixed;\r\n\tboundary=\"" + boundary + "\"\r\n\r\n";
    message += "This is a multi-part message in MIME format.\r\n\r\n";
    message += "--" + boundary + "\r\n" + body;
    for (const CEMailAttachment& attachment : m_attachments) {
        message += "--" + boundary + "\r\n";
        message += std::string("Content-Type: ") + ContentTypeFor(attachment.m_strFileName) + ";\r\n\t" +
                   FileNameParameters(attachment.m_strFileName, "name") + "\r\n";
        message += "Content-Transfer-Encoding: base64\r\n";
        message += "Content-Disposition: attachment;\r\n\t" + FileNameParameters(attachment.m_strFileName, "filename") +
                   "\r\n\r\n";
        message += EncodeBase64(attachment.m_data.data(), attachment.m_data.size(), true);
    }
    message += "--" + boundary + "--\r\n";
    return message;
}
