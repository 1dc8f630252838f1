#include "baselib/security/qorhttpresponse.h"

#include <algorithm>
#include <iterator>

#include "baselib/security/qorhttptext.h"
#include "baselib/sysinfo/utils.h"

namespace {

struct StatusText {
    int code;
    const char* text;
};

constexpr StatusText kStatusTexts[] = {
    {100, "100 Continue"},
    {101, "101 Switching Protocols"},
    {102, "102 Processing"},
    {200, "200 OK"},
    {201, "201 Created"},
    {202, "202 Accepted"},
    {203, "203 Non-authoritative Information"},
    {204, "204 No Content"},
    {205, "205 Reset Content"},
    {206, "206 Partial Content"},
    {207, "207 Multi-Status"},
    {208, "208 Already Reported"},
    {226, "226 IM Used"},
    {300, "300 Multiple Choices"},
    {301, "301 Moved Permanently"},
    {302, "302 Found"},
    {303, "303 See Other"},
    {304, "304 Not Modified"},
    {305, "305 Use Proxy"},
    {307, "307 Temporary Redirect"},
    {308, "308 Permanent Redirect"},
    {400, "400 Bad Request"},
    {401, "401 Unauthorized"},
    {402, "402 Payment Required"},
    {403, "403 Forbidden"},
    {404, "404 Not Found"},
    {405, "405 Method Not Allowed"},
    {406, "406 Not Acceptable"},
    {407, "407 Proxy Authentication Required"},
    {408, "408 Request Timeout"},
    {409, "409 Conflict"},
    {410, "410 Gone"},
    {411, "411 Length Required"},
    {412, "412 Precondition Failed"},
    {413, "413 Payload Too Large"},
    {414, "414 Request URI Too Long"},
    {415, "415 Unsupported Media Type"},
    {416, "416 Requested Range Not Satisfiable"},
    {417, "417 Expectation Failed"},
    {418, "418 I'm a teapot"},
    {421, "421 Misdirected Request"},
    {422, "422 Unprocessable Entity"},
    {423, "423 Locked"},
    {424, "424 Failed Dependency"},
    {426, "426 Upgrade Required"},
    {428, "428 Precondition Required"},
    {429, "429 Too Many Requests"},
    {431, "431 Request Header Fields Too Large"},
    {444, "444 Connection Closed Without Response"},
    {451, "451 Unavailable For Legal Reasons"},
    {499, "499 Client Closed Request"},
    {500, "500 Internal Server Error"},
    {501, "501 Not Implemented"},
    {502, "502 Bad Gateway"},
    {503, "503 Service Unavailable"},
    {504, "504 Gateway Timeout"},
    {505, "505 HTTP Version Not Supported"},
    {506, "506 Variant Also Negotiates"},
    {507, "507 Insufficient Storage"},
    {508, "508 Loop Detected"},
    {510, "510 Not Extended"},
    {511, "511 Network Authentication Required"},
    {599, "599 Network Connect Timeout Error"},
};

static_assert(std::size(kStatusTexts) == 63);

}  // namespace

std::string ToString(const httpCode& code)
{
    for (const StatusText& row : kStatusTexts)
        if (row.code == code)
            return row.text;
    return "500 Internal Server Error";
}

bool isInformational(const httpCode& code)
{
    return code >= 100 && code <= 199;
}

bool isSuccess(const httpCode& code)
{
    return code >= 200 && code <= 299;
}

bool isRedirect(const httpCode& code)
{
    return code >= 301 && code <= 399;
}

bool isClientError(const httpCode& code)
{
    return code >= 400 && code <= 499;
}

bool isServerError(const httpCode& code)
{
    return code >= 500;
}

bool isNetworkError(const httpCode& code)
{
    return code == 499 || code == 504 || code == 599;
}

// ================================================================ response

CQorHttpResponse::CQorHttpResponse(std::shared_ptr<CQorHttpRequest> answered, const HTTPOptions& settings)
    : request(answered ? std::move(answered) : std::make_shared<CQorHttpRequest>()), options(settings)
{
    PutField(HeaderFieldName(HTTP_Content_Length), "0");
    PutField(HeaderFieldName(HTTP_Content_Type), "text/plain");
}

CQorHttpResponse::~CQorHttpResponse() = default;

void CQorHttpResponse::PutField(const std::string& name, const std::string& value)
{
    for (auto it = rawFields.begin(); it != rawFields.end();) {
        if (it->first != name && qorhttp::EqualsNoCase(it->first, name))
            it = rawFields.erase(it);
        else
            ++it;
    }
    rawFields[name] = value;
}

bool CQorHttpResponse::SetHeaderField(HTTP_Headers_Fields id, const std::string& value)
{
    return SetHeaderField(HeaderFieldName(id), value);
}

bool CQorHttpResponse::SetHeaderField(const std::string& name, const std::string& value)
{
    if (!qorhttp::IsHeaderName(name) || !qorhttp::IsHeaderValue(value))
        return false;
    PutField(name, value);
    return true;
}

bool CQorHttpResponse::SetHeaderFieldAllow(const std::string& methods)
{
    if (!qorhttp::IsHeaderValue(methods))
        return false;
    PutField(HeaderFieldName(HTTP_Allow), methods);
    PutField(HeaderFieldName(HTTP_Access_Control_Allow_Methods), methods);
    return true;
}

bool CQorHttpResponse::SetBody(const std::wstring& text, CONTENT_TYPE type, UINT codePage)
{
    if (CUtils::CodepageToString(codePage) == nullptr)
        return false;
    body.contentType = type;
    body.Set(text, codePage);
    return true;
}

bool CQorHttpResponse::SetBody(const std::string& bytes, CONTENT_TYPE type, UINT codePage)
{
    body.contentType = type;
    body.Set(bytes, codePage);
    return true;
}

bool CQorHttpResponse::AppendBody(const std::wstring& text, UINT codePage)
{
    return body.Append(text, codePage) != 0;
}

bool CQorHttpResponse::AppendBody(const std::string& bytes, UINT codePage)
{
    return body.Append(bytes, codePage) != 0;
}

std::vector<boost::intrusive_ptr<CSmartBuffer>> CQorHttpResponse::Finalize()
{
    Finalize_Etag();
    boost::intrusive_ptr<CSmartBuffer> block = FinalizeBody();

    std::string text = "HTTP/1.1 " + ToString(static_cast<httpCode>(responseCode)) + "\r\n";
    for (const auto& [name, value] : rawFields) {
        // Only what SetHeaderField lets in reaches the wire.
        if (!qorhttp::IsHeaderName(name) || !qorhttp::IsHeaderValue(value))
            continue;
        text += name + ": " + value + "\r\n";
    }
    text += "\r\n";

    std::vector<boost::intrusive_ptr<CSmartBuffer>> blocks;
    boost::intrusive_ptr<CSmartBuffer> header(new CSmartBuffer(CSmartBuffer::DefaultGranularity));
    if (!header->Write(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())))
        header->Clear();
    blocks.push_back(header);
    if (block)
        blocks.push_back(block);
    return blocks;
}

boost::intrusive_ptr<CSmartBuffer> CQorHttpResponse::FinalizeBody()
{
    boost::intrusive_ptr<CSmartBuffer> block = body.Format(request->GetHeaders(), options);
    PutField(HeaderFieldName(HTTP_Content_Length), block ? std::to_string(block->GetUsedSize()) : "0");
    if (body.contentType != CONTENT_TYPE_NONE) {
        std::string type = ContentTypeName(body.contentType);
        // A code page without a name in the table gets no charset.
        if (const char* charset = CUtils::CodepageToString(body.codePage))
            type += std::string("; charset=") + charset;
        PutField(HeaderFieldName(HTTP_Content_Type), type);
    }
    if (body.contentEncoding != ENCODING_NONE)
        PutField(HeaderFieldName(HTTP_Content_Encoding), ContentEncodingName(body.contentEncoding));
    return block;
}

bool CQorHttpResponse::Finalize_Etag()
{
    if (!request)
        return false;
    if (!options.useEtag || responseCode != 200 || request->GetResource().verb != HTTP_VERB_GET)
        return true;
    DWORD crc = 0;
    if (body.data && body.data->GetUsedSize() > 0 &&
        !CUtils::ComputeCRC(body.data->GetReadBuffer(0), static_cast<DWORD>(body.data->GetUsedSize()), crc))
        return false;
    const std::string checksum = std::to_string(body.data && body.data->GetUsedSize() > 0 ? crc : 0u);

    HttpEtag tag;
    std::string given;
    if (!(GetHeaderField(HTTP_ETag, given) && tag.Load(given)))
        tag.SetCRC(checksum);

    std::vector<T_HeaderField> clientTags;
    request->GetHeaderField(HTTP_If_None_Match, clientTags);
    for (const T_HeaderField& element : clientTags) {
        HttpEtag client;
        // A tag in our form that cannot be read matches nothing.
        if (!client.Load(element.value))
            continue;
        if (client == tag) {
            responseCode = 304;
            if (body.data)
                body.data->Clear();
            body.encoded.reset();
            break;
        }
    }
    PutField(HeaderFieldName(HTTP_ETag), tag.Save());
    return true;
}
