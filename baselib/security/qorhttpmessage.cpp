#include "baselib/security/qorhttpmessage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <climits>
#include <cstring>

#include <boost/container/small_vector.hpp>

#include "baselib/buffers/packshim.h"
#include "baselib/security/qorhttptext.h"
#include "baselib/security/qorstreamreader.h"
#include "baselib/sysinfo/utils.h"

using qorhttp::EqualsNoCase;

namespace {

constexpr std::array<const char*, HTTP_Headers_Fields_Count> kFieldNames{
    "Accept",
    "Accept-Charset",
    "Accept-Encoding",
    "Accept-Language",
    "Accept-Datetime",
    "Authorization",
    "Cache-Control",
    "Connection",
    "Cookie",
    "Content-Length",
    "Content-MD5",
    "Content-Type",
    "Date",
    "Expect",
    "Forwarded",
    "From",
    "Host",
    "If-Match",
    "If-Modified-Since",
    "If-None-Match",
    "If-Range",
    "If-Unmodified-Since",
    "Max-Forwards",
    "Origin",
    "Pragma",
    "Proxy-Authorization",
    "Range",
    "Referer",
    "TE",
    "User-Agent",
    "Upgrade",
    "Via",
    "Warning",
    "X-Requested-With",
    "DNT",
    "X-Forwarded-For",
    "X-Forwarded-Host",
    "X-Forwarded-Proto",
    "Front-End-Https",
    "X-HTTP-Method-Override",
    "X-Att-Deviceid",
    "x-wap-profile",
    "Proxy-Connection",
    "X-UIDH",
    "X-Csrf-Token",
    "X-Request-ID",
    "Access-Control-Allow-Origin",
    "Access-Control-Allow-Methods",
    "Access-Control-Allow-Headers",
    "Access-Control-Max-Age",
    "Access-Control-Allow-Credentials",
    "Access-Control-Request-Method",
    "Accept-Patch",
    "Accept-Ranges",
    "Age",
    "Allow",
    "Alt-Svc",
    "Content-Disposition",
    "Content-Encoding",
    "Content-Language",
    "Content-Location",
    "Content-Range",
    "ETag",
    "Expires",
    "Keep-Alive",
    "Last-Modified",
    "Link",
    "Location",
    "P3P",
    "Proxy-Authenticate",
    "Public-Key-Pins",
    "Refresh",
    "Retry-After",
    "Server",
    "Set-Cookie",
    "Status",
    "Strict-Transport-Security",
    "Trailer",
    "Transfer-Encoding",
    "TSV",
    "Vary",
    "WWW-Authenticate",
    "X-Frame-Options",
    "X-XSS-Protection",
    "X-WebKit-CSP",
    "X-Content-Type-Options",
    "X-Powered-By",
    "X-UA-Compatible",
    "Upgrade-Insecure-Requests",
};

constexpr std::array<const char*, 15> kContentTypes{
    "",
    "text/plain",
    "text/css",
    "text/csv",
    "text/html",
    "text/richtext",
    "text/sgml",
    "text/tab-separated-values",
    "application/octet-stream",
    "application/java-archive",
    "application/javascript",
    "application/json",
    "application/xml",
    "multipart/form-data",
    "application/x-www-form-urlencoded",
};

constexpr std::array<const char*, 6> kCodings{"", "gzip", "compress", "deflate", "identity", "br"};

constexpr std::array<const char*, 10> kAuthFields{"username", "passwd", "realm",     "domain", "nonce",
                                                  "opaque",   "stale",  "algorithm", "qop",    "auth"};

constexpr std::array<const char*, CQorHttpMessage::HTTP_VERB_COUNT> kVerbs{
    "",       "DELETE",   "GET",       "HEAD",   "POST",     "PUT",        "CONNECT", "OPTIONS",  "TRACE",
    "COPY",   "LOCK",     "MKCOL",     "MOVE",   "PROPFIND", "PROPPATCH",  "SEARCH",  "UNLOCK",   "BIND",
    "REBIND", "UNBIND",   "ACL",       "REPORT", "MKACTIVITY", "CHECKOUT", "MERGE",   "M-SEARCH", "NOTIFY",
    "SUBSCRIBE", "UNSUBSCRIBE", "PATCH", "PURGE", "MKCALENDAR", "LINK",    "UNLINK",
};

// The pieces of `text` between separators that are not inside double
// quotes; each piece trimmed, a piece of exactly two quotes that begins and
// ends with one loses them, and empty pieces are dropped.
// A field has few pieces: they stay on the stack.
using Pieces = boost::container::small_vector<std::string_view, 8>;

Pieces SplitQuoted(std::string_view text, char separator)
{
    Pieces pieces;
    auto finish = [&](std::string_view piece, int quotes) {
        std::size_t begin = 0;
        std::size_t end = piece.size();
        while (begin < end && qorhttp::IsSpace(piece[begin]))
            ++begin;
        while (end > begin && qorhttp::IsSpace(piece[end - 1]))
            --end;
        std::string_view trimmed = piece.substr(begin, end - begin);
        if (trimmed.empty())
            return;
        if (quotes == 2 && trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"')
            trimmed = trimmed.substr(1, trimmed.size() - 2);
        pieces.push_back(trimmed);
    };
    int quotes = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            ++quotes;
        } else if (text[i] == separator && quotes % 2 == 0) {
            finish(text.substr(start, i - start), quotes);
            quotes = 0;
            start = i + 1;
        }
    }
    finish(text.substr(start), quotes);
    return pieces;
}

}  // namespace

std::string HeaderFieldName(HTTP_Headers_Fields id)
{
    if (id < 0 || id >= HTTP_Headers_Fields_Count)
        return {};
    return kFieldNames[static_cast<std::size_t>(id)];
}

bool ParseHeaderValue(std::string value, std::vector<CQorHttpMessage::T_HeaderField>& out)
{
    out.clear();
    const std::string trimmed = qorhttp::Trim(value);
    if (trimmed.empty())
        return true;
    // The pieces are views into `trimmed`: text is copied only into what is kept.
    const Pieces elements = SplitQuoted(trimmed, ',');
    out.reserve(elements.size());
    for (const std::string_view elementText : elements) {
        CQorHttpMessage::T_HeaderField element;
        const Pieces parts = SplitQuoted(elementText, ';');
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Pieces pieces = SplitQuoted(parts[i], '=');
            if (pieces.size() == 1) {
                if (i == 0)
                    element.value = pieces[0];
                else
                    element.params[std::string(pieces[0])] = std::string();
            } else if (pieces.size() == 2) {
                element.params[std::string(pieces[0])] = pieces[1];
            } else if (pieces.empty()) {
                element.params[std::string(parts[i])] = std::string();
            }
        }
        out.push_back(std::move(element));
    }
    return true;
}

// ============================================================ parsed header

int CQorHttpMessage::HTTPParsedHeader::GetHeaderField(HTTP_Headers_Fields id, std::vector<T_HeaderField>& out) const
{
    return GetHeaderField(HeaderFieldName(id), out);
}

int CQorHttpMessage::HTTPParsedHeader::GetHeaderField(const std::string& name, std::vector<T_HeaderField>& out) const
{
    if (name.empty())
        return 0;
    const auto it = find(qorhttp::ToLower(name));
    if (it == end())
        return 0;
    out = it->second;
    return 1;
}

bool CQorHttpMessage::HTTPParsedHeader::AcceptEncoding(Content_Encoding coding) const
{
    const std::string name = ContentEncodingName(coding);
    if (name.empty())
        return false;
    const auto it = find("accept-encoding");
    if (it == end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const T_HeaderField& element) { return EqualsNoCase(element.value, name); });
}

// ================================================================= message

CQorHttpMessage::~CQorHttpMessage() = default;

void CQorHttpMessage::clear()
{
    body.Clear();
    rawFields.clear();
}

int CQorHttpMessage::GetHeaderField(const std::string& name, std::string& value) const
{
    if (name.empty())
        return 0;
    for (const auto& [field, text] : rawFields) {
        if (EqualsNoCase(field, name)) {
            value = text;
            return 1;
        }
    }
    return 0;
}

int CQorHttpMessage::GetHeaderField(HTTP_Headers_Fields id, std::string& value) const
{
    return GetHeaderField(HeaderFieldName(id), value);
}

CQorHttpMessage::CONTENT_TYPE CQorHttpMessage::ContentTypeFromName(const std::string& name)
{
    for (std::size_t i = 1; i < kContentTypes.size(); ++i)
        if (EqualsNoCase(name, kContentTypes[i]))
            return static_cast<CONTENT_TYPE>(i);
    return CONTENT_TYPE_NONE;
}

std::string CQorHttpMessage::ContentTypeName(int type)
{
    if (type < 1 || type >= static_cast<int>(kContentTypes.size()))
        return {};
    return kContentTypes[static_cast<std::size_t>(type)];
}

CQorHttpMessage::Content_Encoding CQorHttpMessage::ContentEncodingFromName(const std::string& name)
{
    for (std::size_t i = 1; i < kCodings.size(); ++i)
        if (EqualsNoCase(name, kCodings[i]))
            return static_cast<Content_Encoding>(i);
    return ENCODING_NONE;
}

std::string CQorHttpMessage::ContentEncodingName(int coding)
{
    if (coding < 1 || coding >= static_cast<int>(kCodings.size()))
        return {};
    return kCodings[static_cast<std::size_t>(coding)];
}

std::string CQorHttpMessage::AuthorizationFieldName(int field)
{
    if (field < 0 || field >= static_cast<int>(kAuthFields.size()))
        return {};
    return kAuthFields[static_cast<std::size_t>(field)];
}

std::string CQorHttpMessage::VerbName(int verb)
{
    if (verb < 1 || verb >= HTTP_VERB_COUNT)
        return {};
    return kVerbs[static_cast<std::size_t>(verb)];
}

int CQorHttpMessage::VerbFromName(const std::string& name)
{
    if (name.empty())
        return HTTP_VERB_NONE;
    for (int verb = 1; verb < HTTP_VERB_COUNT; ++verb)
        if (EqualsNoCase(name, kVerbs[static_cast<std::size_t>(verb)]))
            return verb;
    return HTTP_VERB_NONE;
}

int CQorHttpMessage::GetHttpVerbSizeMin()
{
    static const int shortest = [] {
        std::size_t n = SIZE_MAX;
        for (int verb = 1; verb < HTTP_VERB_COUNT; ++verb)
            n = std::min(n, std::strlen(kVerbs[static_cast<std::size_t>(verb)]));
        return static_cast<int>(n);
    }();
    return shortest;
}

int CQorHttpMessage::GetHttpVerbSizeMax()
{
    static const int longest = [] {
        std::size_t n = 0;
        for (int verb = 1; verb < HTTP_VERB_COUNT; ++verb)
            n = std::max(n, std::strlen(kVerbs[static_cast<std::size_t>(verb)]));
        return static_cast<int>(n);
    }();
    return longest;
}

int CQorHttpMessage::CanBeHttpRequest(const char* text, unsigned length, int* partial)
{
    if (text == nullptr || length == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return 0;
    for (int verb = 1; verb < HTTP_VERB_COUNT; ++verb) {
        const std::string_view name = kVerbs[static_cast<std::size_t>(verb)];
        const std::size_t n = std::min<std::size_t>(name.size(), length);
        if (EqualsNoCase(std::string_view(text, n), name.substr(0, n))) {
            if (partial != nullptr)
                *partial = n < name.size() ? 1 : 0;
            return 1;
        }
    }
    return 0;
}

// ==================================================================== body

bool CQorHttpMessage::HttpBody::ParseContentType(const std::string& value)
{
    std::vector<T_HeaderField> elements;
    ParseHeaderValue(value, elements);
    if (elements.empty())
        return true;
    contentType = ContentTypeFromName(elements[0].value);
    const auto charset = elements[0].params.find("charset");
    if (charset != elements[0].params.end())
        codePage = CUtils::CodepageFromString(charset->second.c_str());
    return true;
}

bool CQorHttpMessage::HttpBody::ParseContentEncoding(const std::string& value)
{
    std::vector<T_HeaderField> elements;
    ParseHeaderValue(value, elements);
    if (!elements.empty())
        contentEncoding = ContentEncodingFromName(elements[0].value);
    return true;
}

unsigned CQorHttpMessage::HttpBody::GetSize() const
{
    return data ? static_cast<unsigned>(std::max(0, data->GetWritePointer())) : 0u;
}

std::wstring CQorHttpMessage::HttpBody::ReadString() const
{
    if (contentEncoding != ENCODING_NONE || !data || data->GetUsedSize() <= 0)
        return {};
    const std::string_view bytes(reinterpret_cast<const char*>(data->GetReadBuffer(0)),
                                 static_cast<std::size_t>(data->GetUsedSize()));
    return qorhttp::BytesToWide(bytes, codePage);
}

bool CQorHttpMessage::HttpBody::ReadJSon(JSONDOCUMENT& document) const
{
    if (!data || data->GetUsedSize() < 1)
        return true;
    if (contentEncoding != ENCODING_NONE)
        return false;
    const char* bytes = reinterpret_cast<const char*>(data->GetReadBuffer(0));
    std::size_t size = static_cast<std::size_t>(data->GetUsedSize());
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
        bytes += 3;
        size -= 3;
    }
    JSONDOCUMENT parsed;
    if (!Json::FromString(bytes, size, parsed))
        return false;
    document.Swap(parsed);
    return true;
}

void CQorHttpMessage::HttpBody::Clear()
{
    data.reset();
    encoded.reset();
    codePage = 28591;
}

void CQorHttpMessage::HttpBody::Set(const std::string& bytes, UINT page)
{
    codePage = page;
    if (data)
        data->Clear();
    Append(bytes, page);
}

void CQorHttpMessage::HttpBody::Set(const std::wstring& text, UINT page)
{
    Set(qorhttp::WideToBytes(text, page), page);
}

int CQorHttpMessage::HttpBody::Append(const std::string& bytes, UINT)
{
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return 0;
    if (!data)
        data = new CSmartBuffer(CSmartBuffer::DefaultGranularity);
    // A coded form made before no longer matches the bytes.
    encoded.reset();
    return data->Write(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

int CQorHttpMessage::HttpBody::Append(const std::wstring& text, UINT page)
{
    return Append(qorhttp::WideToBytes(text, page), page);
}

unsigned CQorHttpMessage::HttpBody::Append(CQorStreamReader* reader, unsigned total)
{
    if (reader == nullptr || total == 0 || total > static_cast<unsigned>(INT_MAX))
        return 0;
    if (!data)
        data = new CSmartBuffer(CSmartBuffer::DefaultGranularity);
    encoded.reset();
    // Read in steps of what can have arrived, so that a peer announcing a
    // large body makes us hold no more than it sent.
    constexpr int kStep = 64 * 1024;
    const int target = static_cast<int>(total);
    unsigned got = 0;
    while (data->GetWritePointer() < target) {
        const int position = data->GetWritePointer();
        const int want = std::min(target - position, kStep);
        const int allocated = data->GetTotalAllocatedSize();
        if (position + want > allocated) {
            const long long grown = std::max<long long>(position + want, 2LL * allocated);
            if (!data->EnsureMinSize(static_cast<int>(std::min<long long>(grown, target))))
                break;
        }
        unsigned char* into = data->GetBufferUnsafe(position, want);
        if (into == nullptr)
            break;
        const int n = reader->Read(into, want);
        if (n <= 0)
            break;
        const int end = position + std::min(n, want);
        if (end > data->GetUsedSize())
            data->SetUsedSize(end);
        data->SetWritePointer(end, SMART_BUFFER_BEGIN);
        got += static_cast<unsigned>(end - position);
        if (n < want)
            break;
    }
    return got;
}

void CQorHttpMessage::HttpBody::OnReceiveComplete(const HTTPParsedHeader&, const HTTPOptions& options)
{
    if (contentEncoding != ENCODING_GZIP)
        return;
    if (!data) {
        contentEncoding = ENCODING_NONE;
        return;
    }
    const CSizedBufferROByte source(data->GetReadBuffer(0), static_cast<unsigned int>(std::max(0, data->GetUsedSize())));
    CSizedBufferByte target;
    if (!decompress_bytes(source, target, CZLibCompressionSettings(true, 7, options.maxInflatedSize)))
        return;
    unsigned int size = 0;
    unsigned char* bytes = target.Detach(&size);
    if (size > static_cast<unsigned int>(INT_MAX)) {
        std::free(bytes);
        return;
    }
    boost::intrusive_ptr<CSmartBuffer> plain =
        bytes != nullptr ? new CSmartBuffer(0, bytes, static_cast<int>(size), CSmartBuffer::DefaultGranularity)
                         : new CSmartBuffer(CSmartBuffer::DefaultGranularity);
    // The size of the body is its decoded size from now on.
    plain->SetWritePointer(plain->GetUsedSize(), SMART_BUFFER_BEGIN);
    data = plain;
    contentEncoding = ENCODING_NONE;
}

boost::intrusive_ptr<CSmartBuffer> CQorHttpMessage::HttpBody::Format(const HTTPParsedHeader& requestFields,
                                                                      const HTTPOptions& options)
{
    if (encoded)
        return encoded;
    if (!data)
        return {};
    if (options.allowCompression && contentEncoding == ENCODING_NONE && requestFields.AcceptEncoding(ENCODING_GZIP) &&
        data->GetUsedSize() > options.minCompressSize)
        contentEncoding = ENCODING_GZIP;
    if (contentEncoding == ENCODING_NONE)
        return data;
    if (contentEncoding != ENCODING_GZIP)
        return {};
    encoded = CompressSmartBuffer(*data);
    return encoded;
}
