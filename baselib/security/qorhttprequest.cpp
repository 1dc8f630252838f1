#include "baselib/security/qorhttprequest.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/security/qorhttptext.h"
#include "baselib/security/qorstreamreader.h"
#include "platform/textconv.h"

namespace {

const std::string kEndOfHeader = "\r\n\r\n";

// The stack window a header is first looked for in.
constexpr int kHeaderWindow = 4096;

// Fields whose values never reach a log: credentials and session cookies.
bool IsSecretField(const std::string& lowerName)
{
    return lowerName == "authorization" || lowerName == "proxy-authorization" || lowerName == "cookie" ||
           lowerName == "set-cookie";
}

// The lines of the header text: split at LF, one trailing CR removed, empty
// lines skipped; a line that is a lone CR ends the header.
// The lines are views into `head`.
std::vector<std::string_view> HeaderLines(std::string_view head)
{
    std::vector<std::string_view> lines;
    lines.reserve(16);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= head.size(); ++i) {
        if (i < head.size() && head[i] != '\n')
            continue;
        std::string_view line = head.substr(start, i - start);
        start = i + 1;
        if (line == "\r")
            break;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// A decimal number made only of digits; false when it is not one. A number
// above `limit` sets tooLarge (and stops counting, so nothing overflows).
bool ParseDecimalLength(const std::string& text, std::uint64_t limit, std::uint64_t& value, bool& tooLarge)
{
    value = 0;
    tooLarge = false;
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        if (!tooLarge) {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
            if (value > limit)
                tooLarge = true;
        }
    }
    return true;
}

std::uint32_t BodyLimit(const CQorHttpMessage::HTTPOptions& options)
{
    return std::min<std::uint32_t>(options.maxBodySize, static_cast<std::uint32_t>(INT_MAX - 1));
}

}  // namespace

CQorHttpRequest::~CQorHttpRequest() = default;

int CQorHttpRequest::Fail(int status)
{
    if (m_parseError == 0)
        m_parseError = status;
    return HTTP_PARSE_ERROR;
}

int CQorHttpRequest::Parse(CQorStreamReader* reader, const HTTPOptions& options, CLogWriter* writer)
{
    if (reader == nullptr)
        return HTTP_PARSE_NO_READER;
    if (m_parseError != 0)
        return HTTP_PARSE_ERROR;
    if (m_complete)
        return 0;
    int taken = 0;
    if (!m_headerDone) {
        const int header = ParseHeader(reader, options, writer, taken);
        if (header != 1)
            return header == 0 ? 0 : HTTP_PARSE_ERROR;
    }
    if (m_bodyMode == BODY_LENGTH) {
        taken += static_cast<int>(body.Append(reader, m_contentLength));
        if (body.GetSize() < m_contentLength)
            return taken;
    } else if (m_bodyMode == BODY_CHUNKED) {
        const int chunked = ReadChunked(reader, options, taken);
        if (chunked == HTTP_PARSE_ERROR)
            return HTTP_PARSE_ERROR;
        if (chunked == 0)
            return taken;
    }
    m_complete = true;
    OnReceiveComplete(options);
    return taken;
}

int CQorHttpRequest::IsComplete() const
{
    return m_complete ? 1 : 0;
}

int CQorHttpRequest::ParseHeader(CQorStreamReader* reader, const HTTPOptions& options, CLogWriter* writer, int& taken)
{
    const int limit = std::max(options.maxHeaderSize, static_cast<int>(kEndOfHeader.size()));
    const int lineLimit = std::max(options.maxHeaderLine, 1);
    // Most headers end within a small window on the stack: only when this one
    // does not is the whole limit peeked. One byte beyond the limit tells a
    // header that is too large from one that fills it exactly.
    unsigned char window[kHeaderWindow];
    std::unique_ptr<unsigned char[]> scratch;
    const std::size_t from = m_scanned > 3 ? m_scanned - 3 : 0;
    int peeked = reader->Peek(window, std::min(limit + 1, kHeaderWindow));
    if (peeked <= 0)
        return 0;
    std::string_view bytes(reinterpret_cast<const char*>(window), static_cast<std::size_t>(peeked));
    std::size_t end = bytes.find(kEndOfHeader, std::min(from, bytes.size()));
    if (end == std::string_view::npos && peeked == kHeaderWindow && limit + 1 > kHeaderWindow) {
        scratch.reset(new unsigned char[static_cast<std::size_t>(limit) + 1]);
        peeked = reader->Peek(scratch.get(), limit + 1);
        if (peeked <= 0)
            return 0;
        bytes = std::string_view(reinterpret_cast<const char*>(scratch.get()), static_cast<std::size_t>(peeked));
        end = bytes.find(kEndOfHeader, std::min(from, bytes.size()));
    }
    if (end == std::string_view::npos || end + kEndOfHeader.size() > static_cast<std::size_t>(limit)) {
        m_scanned = bytes.size();
        // Lines are judged once the header is whole (so that the outcome
        // does not depend on how the bytes arrived); until then the header's
        // own limit bounds what is held.
        if (peeked > limit)
            return Fail(431);
        return 0;
    }
    // A view into the window (or the scratch copy), used up before the
    // window is reused below.
    const std::string_view head = bytes.substr(0, end);
    const int headerLength = static_cast<int>(end + kEndOfHeader.size());

    bool requestLine = false;
    for (const std::string_view line : HeaderLines(head)) {
        if (!requestLine) {
            if (line.size() > static_cast<std::size_t>(lineLimit))
                return Fail(414);
            verbLine = line;
            verbLine.erase(std::remove(verbLine.begin(), verbLine.end(), '\r'), verbLine.end());
            resource.Parse(verbLine);
            requestLine = true;
            continue;
        }
        if (line.size() > static_cast<std::size_t>(lineLimit) || ++m_fieldLines > options.maxHeaderFields)
            return Fail(431);
        if (ParseFieldLine(line, options) != 1)
            return HTTP_PARSE_ERROR;
    }
    if (!requestLine)
        return Fail(400);
    if (DecideBodyMode(options) != 1)
        return HTTP_PARSE_ERROR;

    if (writer != nullptr)
        LogHeader(writer, std::string(head));

    // The header is taken whole from the reader (through the window, which
    // is no longer needed).
    int read = 0;
    while (read < headerLength) {
        const int piece = reader->Read(window, std::min(headerLength - read, kHeaderWindow));
        if (piece <= 0)
            break;
        read += piece;
    }
    taken = read;
    m_headerDone = true;
    return 1;
}

int CQorHttpRequest::ParseFieldLine(std::string_view line, const HTTPOptions& options)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return 1;
    const std::string name = qorhttp::ToLower(qorhttp::Trim(line.substr(0, colon)));
    const std::string value = qorhttp::Trim(line.substr(colon + 1));

    if (name == "authorization") {
        authorization.Parse(value);
    } else if (name == "content-type") {
        body.ParseContentType(value);
    } else if (name == "content-encoding") {
        body.ParseContentEncoding(value);
    } else if (name == "content-length") {
        std::uint64_t length = 0;
        bool tooLarge = false;
        if (!ParseDecimalLength(value, BodyLimit(options), length, tooLarge))
            return Fail(400);
        if (tooLarge)
            return Fail(413);
        // Several lines must agree, or the body's end is ambiguous.
        if (m_haveContentLength && length != m_contentLength)
            return Fail(400);
        m_contentLength = static_cast<std::uint32_t>(length);
        m_haveContentLength = true;
    } else if (name == "transfer-encoding") {
        if (!m_transferEncoding.empty())
            m_transferEncoding += ",";
        m_transferEncoding += value;
    }

    std::vector<T_HeaderField>& entry = headers[name];
    if (name == "user-agent") {
        T_HeaderField whole;
        whole.value = value;
        entry.push_back(std::move(whole));
    } else if (entry.empty()) {
        // The first line of a name (nearly always the only one) is parsed in place.
        ParseHeaderValue(value, entry);
    } else {
        std::vector<T_HeaderField> elements;
        ParseHeaderValue(value, elements);
        entry.insert(entry.end(), std::make_move_iterator(elements.begin()), std::make_move_iterator(elements.end()));
    }
    rawFields.emplace(name, value);
    return 1;
}

int CQorHttpRequest::DecideBodyMode(const HTTPOptions&)
{
    if (!m_transferEncoding.empty()) {
        // A length beside a transfer coding leaves the body's end to
        // whoever reads it first: refused.
        if (m_haveContentLength)
            return Fail(400);
        if (!qorhttp::EqualsNoCase(qorhttp::Trim(m_transferEncoding), "chunked"))
            return Fail(501);
        m_bodyMode = BODY_CHUNKED;
        m_chunkState = CHUNK_SIZE;
        return 1;
    }
    m_bodyMode = m_haveContentLength && m_contentLength > 0 ? BODY_LENGTH : BODY_NONE;
    return 1;
}

int CQorHttpRequest::ReadChunked(CQorStreamReader* reader, const HTTPOptions& options, int& taken)
{
    const int lineLimit = std::max(options.maxHeaderLine, 1);
    const std::uint32_t bodyLimit = BodyLimit(options);
    // A line of at most the limit (and its CRLF); 0 while it has not all
    // arrived, HTTP_PARSE_ERROR when it is longer.
    auto readLine = [&](std::string& line) -> int {
        const int found = reader->ReadLine(line, "\r\n", lineLimit + 2);
        if (found > 0) {
            taken += found;
            return 1;
        }
        std::unique_ptr<unsigned char[]> window(new unsigned char[static_cast<std::size_t>(lineLimit) + 2]);
        if (reader->Peek(window.get(), lineLimit + 2) >= lineLimit + 2)
            return Fail(m_chunkState == CHUNK_TRAILER ? 431 : 400);
        return 0;
    };

    for (;;) {
        switch (m_chunkState) {
        case CHUNK_SIZE: {
            std::string line;
            const int got = readLine(line);
            if (got != 1)
                return got;
            const std::string sizeText = qorhttp::Trim(std::string_view(line).substr(0, line.find(';')));
            if (sizeText.empty())
                return Fail(400);
            std::uint64_t size = 0;
            for (char c : sizeText) {
                int digit = -1;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                if (digit < 0)
                    return Fail(400);
                size = size * 16 + static_cast<std::uint64_t>(digit);
                if (size > bodyLimit)
                    return Fail(413);
            }
            if (static_cast<std::uint64_t>(body.GetSize()) + size > bodyLimit)
                return Fail(413);
            m_chunkLeft = static_cast<std::uint32_t>(size);
            m_chunkState = size == 0 ? CHUNK_TRAILER : CHUNK_DATA;
            break;
        }
        case CHUNK_DATA: {
            const unsigned have = body.GetSize();
            const unsigned got = body.Append(reader, have + m_chunkLeft);
            taken += static_cast<int>(got);
            m_chunkLeft -= std::min(got, m_chunkLeft);
            if (m_chunkLeft > 0)
                return 0;
            m_chunkState = CHUNK_DATA_END;
            break;
        }
        case CHUNK_DATA_END: {
            unsigned char crlf[2] = {};
            if (reader->Peek(crlf, 2) < 2)
                return 0;
            if (crlf[0] != '\r' || crlf[1] != '\n')
                return Fail(400);
            reader->Read(crlf, 2);
            taken += 2;
            m_chunkState = CHUNK_SIZE;
            break;
        }
        case CHUNK_TRAILER: {
            std::string line;
            const int got = readLine(line);
            if (got != 1)
                return got;
            m_trailerBytes += static_cast<std::uint32_t>(line.size() + 2);
            if (m_trailerBytes > static_cast<std::uint32_t>(std::max(options.maxHeaderSize, 0)))
                return Fail(431);
            // Trailer fields are not used.
            if (line.empty())
                m_chunkState = CHUNK_DONE;
            break;
        }
        case CHUNK_DONE:
            return 1;
        }
    }
}

void CQorHttpRequest::OnReceiveComplete(const HTTPOptions& options)
{
    body.OnReceiveComplete(headers, options);
    ParseVerb();
    ParseResourceUri();
}

void CQorHttpRequest::ParseVerb()
{
    const std::size_t slash = verbLine.find(" /");
    if (slash != std::string::npos)
        verbText = verbLine.substr(0, slash);
}

void CQorHttpRequest::ParseResourceUri()
{
    const std::size_t slash = verbLine.find(" /");
    const std::size_t http = verbLine.find(" HTTP/");
    if (slash != std::string::npos && http != std::string::npos && slash + 1 < http)
        resourceUri = verbLine.substr(slash + 1, http - slash - 1);
    else
        resourceUri.clear();
}

void CQorHttpRequest::clear()
{
    CQorHttpMessage::clear();
    resource.Clear();
    authorization.Clear();
    headers.clear();
    verbLine.clear();
    verbText.clear();
    resourceUri.clear();
    m_headerDone = false;
    m_complete = false;
    m_parseError = 0;
    m_scanned = 0;
    m_fieldLines = 0;
    m_bodyMode = BODY_NONE;
    m_contentLength = 0;
    m_haveContentLength = false;
    m_transferEncoding.clear();
    m_chunkState = CHUNK_SIZE;
    m_chunkLeft = 0;
    m_trailerBytes = 0;
}

void CQorHttpRequest::LogHeader(CLogWriter* writer, const std::string& head) const
{
    // The header as received, one line per field, secrets left out.
    std::string original;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= head.size(); ++i) {
        if (i < head.size() && head[i] != '\n')
            continue;
        std::string line = head.substr(start, i - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t colon = line.find(':');
        if (start > 0 && colon != std::string::npos &&
            IsSecretField(qorhttp::ToLower(qorhttp::Trim(std::string_view(line).substr(0, colon)))))
            line.erase(colon + 1);
        if (start > 0)
            original += '\n';
        original += line;
        start = i + 1;
    }

    std::string parsed;
    for (const auto& [name, elements] : headers) {
        if (!parsed.empty())
            parsed += '\n';
        parsed += "[" + name + "]=";
        if (IsSecretField(name))
            continue;
        for (const T_HeaderField& element : elements) {
            std::string text = element.value;
            for (const auto& [key, value] : element.params) {
                if (!text.empty())
                    text += ',';
                text += value.empty() ? key : "[" + key + "]=" + value;
            }
            if (!text.empty())
                parsed += "{" + text + "}";
        }
    }
    writer->LogDirect(CString(L"CQorHttpRequest::Parse"), LOG_LEVEL_DEBUG,
                      CString(L"original header:\n") + CString(platform::CodePageToWide(original, CP_ACP)));
    writer->LogDirect(CString(L"CQorHttpRequest::Parse"), LOG_LEVEL_DEBUG,
                      CString(L"parsed header:\n") + CString(platform::CodePageToWide(parsed, CP_ACP)));
}
