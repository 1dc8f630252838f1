#pragma once
// The common core of the library's HTTP/1.1 server side: header-field
// identifiers, content types and codings, verbs, the header-value grammar,
// the message base CQorHttpMessage with its raw fields and body, and the
// value types a request and a response carry (request target, credentials,
// entity tags).
//
// Plain objects without shared state: one object is used by one thread at a
// time.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/security/jsonhelpers.h"
#include "platform/wintypes.h"

class CQorStreamReader;

// The header fields by their index into the name table (HeaderFieldName).
enum HTTP_Headers_Fields : int32_t {
    HTTP_Accept = 0,
    HTTP_Accept_Charset,
    HTTP_Accept_Encoding,
    HTTP_Accept_Language,
    HTTP_Accept_Datetime,
    HTTP_Authorization,
    HTTP_Cache_Control,
    HTTP_Connection,
    HTTP_Cookie,
    HTTP_Content_Length,
    HTTP_Content_MD5,
    HTTP_Content_Type,
    HTTP_Date,
    HTTP_Expect,
    HTTP_Forwarded,
    HTTP_From,
    HTTP_Host,
    HTTP_If_Match,
    HTTP_If_Modified_Since,
    HTTP_If_None_Match,
    HTTP_If_Range,
    HTTP_If_Unmodified_Since,
    HTTP_Max_Forwards,
    HTTP_Origin,
    HTTP_Pragma,
    HTTP_Proxy_Authorization,
    HTTP_Range,
    HTTP_Referer,
    HTTP_TE,
    HTTP_User_Agent,
    HTTP_Upgrade,
    HTTP_Via,
    HTTP_Warning,
    HTTP_X_Requested_With,
    HTTP_DNT,
    HTTP_X_Forwarded_For,
    HTTP_X_Forwarded_Host,
    HTTP_X_Forwarded_Proto,
    HTTP_Front_End_Https,
    HTTP_X_HTTP_Method_Override,
    HTTP_X_Att_Deviceid,
    HTTP_x_wap_profile,
    HTTP_Proxy_Connection,
    HTTP_X_UIDH,
    HTTP_X_Csrf_Token,
    HTTP_X_Request_ID,
    HTTP_Access_Control_Allow_Origin,
    HTTP_Access_Control_Allow_Methods,
    HTTP_Access_Control_Allow_Headers,
    HTTP_Access_Control_Max_Age,
    HTTP_Access_Control_Allow_Credentials,
    HTTP_Access_Control_Request_Method,
    HTTP_Accept_Patch,
    HTTP_Accept_Ranges,
    HTTP_Age,
    HTTP_Allow,
    HTTP_Alt_Svc,
    HTTP_Content_Disposition,
    HTTP_Content_Encoding,
    HTTP_Content_Language,
    HTTP_Content_Location,
    HTTP_Content_Range,
    HTTP_ETag,
    HTTP_Expires,
    HTTP_Keep_Alive,
    HTTP_Last_Modified,
    HTTP_Link,
    HTTP_Location,
    HTTP_P3P,
    HTTP_Proxy_Authenticate,
    HTTP_Public_Key_Pins,
    HTTP_Refresh,
    HTTP_Retry_After,
    HTTP_Server,
    HTTP_Set_Cookie,
    HTTP_Status,
    HTTP_Strict_Transport_Security,
    HTTP_Trailer,
    HTTP_Transfer_Encoding,
    HTTP_TSV,
    HTTP_Vary,
    HTTP_WWW_Authenticate,
    HTTP_X_Frame_Options,
    HTTP_X_XSS_Protection,
    HTTP_X_WebKit_CSP,
    HTTP_X_Content_Type_Options,
    HTTP_X_Powered_By,
    HTTP_X_UA_Compatible,
    HTTP_Upgrade_Insecure_Requests,
    HTTP_Headers_Fields_Count
};

// The field name as written on the wire; empty outside 0 to 88.
std::string HeaderFieldName(HTTP_Headers_Fields id);

class CQorHttpMessage
{
public:
    enum CONTENT_TYPE : int32_t {
        CONTENT_TYPE_NONE = 0,
        CONTENT_TYPE_TEXT_PLAIN = 1,
        CONTENT_TYPE_TEXT_CSS = 2,
        CONTENT_TYPE_TEXT_CSV = 3,
        CONTENT_TYPE_TEXT_HTML = 4,
        CONTENT_TYPE_TEXT_RICHTEXT = 5,
        CONTENT_TYPE_TEXT_SGML = 6,
        CONTENT_TYPE_TEXT_TSV = 7,
        CONTENT_TYPE_OCTET_STREAM = 8,
        CONTENT_TYPE_JAVA_ARCHIVE = 9,
        CONTENT_TYPE_JAVASCRIPT = 10,
        CONTENT_TYPE_JSON = 11,
        CONTENT_TYPE_XML = 12,
        CONTENT_TYPE_MULTIPART_FORM_DATA = 13,
        CONTENT_TYPE_FORM_URLENCODED = 14,
    };

    enum Content_Encoding : int32_t {
        ENCODING_NONE = 0,
        ENCODING_GZIP = 1,
        ENCODING_COMPRESS = 2,
        ENCODING_DEFLATE = 3,
        ENCODING_IDENTITY = 4,
        ENCODING_BR = 5,
    };

    enum Authorization_fields : int32_t {
        AUTH_USERNAME = 0,
        AUTH_PASSWD,
        AUTH_REALM,
        AUTH_DOMAIN,
        AUTH_NONCE,
        AUTH_OPAQUE,
        AUTH_STALE,
        AUTH_ALGORITHM,
        AUTH_QOP,
        AUTH_AUTH,
    };

    // Verb codes, in the order of every verb search.
    enum HTTP_VERB : int32_t {
        HTTP_VERB_NONE = 0,
        HTTP_VERB_DELETE,
        HTTP_VERB_GET,
        HTTP_VERB_HEAD,
        HTTP_VERB_POST,
        HTTP_VERB_PUT,
        HTTP_VERB_CONNECT,
        HTTP_VERB_OPTIONS,
        HTTP_VERB_TRACE,
        HTTP_VERB_COPY,
        HTTP_VERB_LOCK,
        HTTP_VERB_MKCOL,
        HTTP_VERB_MOVE,
        HTTP_VERB_PROPFIND,
        HTTP_VERB_PROPPATCH,
        HTTP_VERB_SEARCH,
        HTTP_VERB_UNLOCK,
        HTTP_VERB_BIND,
        HTTP_VERB_REBIND,
        HTTP_VERB_UNBIND,
        HTTP_VERB_ACL,
        HTTP_VERB_REPORT,
        HTTP_VERB_MKACTIVITY,
        HTTP_VERB_CHECKOUT,
        HTTP_VERB_MERGE,
        HTTP_VERB_M_SEARCH,
        HTTP_VERB_NOTIFY,
        HTTP_VERB_SUBSCRIBE,
        HTTP_VERB_UNSUBSCRIBE,
        HTTP_VERB_PATCH,
        HTTP_VERB_PURGE,
        HTTP_VERB_MKCALENDAR,
        HTTP_VERB_LINK,
        HTTP_VERB_UNLINK,
        HTTP_VERB_COUNT
    };

    // One element of a header value: its main text and its parameters (a
    // parameter written without '=' has the empty value).
    struct T_HeaderField {
        std::string value;
        std::map<std::string, std::string> params;
        bool operator==(const T_HeaderField& other) const = default;
    };

    // Every parsed field of a request: lower-case name to the elements of
    // all its lines in arrival order.
    class HTTPParsedHeader : public std::map<std::string, std::vector<T_HeaderField>>
    {
    public:
        // 1 and a copy of the elements when the field is there; 0 (out
        // untouched) when not or when the name is empty.
        int GetHeaderField(HTTP_Headers_Fields id, std::vector<T_HeaderField>& out) const;
        int GetHeaderField(const std::string& name, std::vector<T_HeaderField>& out) const;
        // Whether an element of "Accept-Encoding" names the coding (whole,
        // ignoring case; quality values are not looked at).
        bool AcceptEncoding(Content_Encoding coding) const;
    };

    // What the owner of a connection passes to parsing and to responses.
    struct HTTPOptions {
        int reserved = 20;
        // Responses compute entity tags.
        bool useEtag = true;
        // A body is gzip-compressed only when it holds more bytes than this.
        int minCompressSize = 512;
        bool allowCompression = true;

        // What a request may bring, checked before anything is allocated
        // for it. The header (request line, fields and the empty line) may
        // hold at most maxHeaderSize bytes and maxHeaderFields field lines
        // (else 431); one line at most maxHeaderLine bytes (a longer request
        // line is 414, a longer field line 431).
        int maxHeaderSize = 64 * 1024;
        int maxHeaderLine = 16 * 1024;
        int maxHeaderFields = 256;
        // The body as sent ("Content-Length" or the chunks together), else
        // 413.
        std::uint32_t maxBodySize = 64u * 1024u * 1024u;
        // A gzip-coded body that would inflate beyond this stays coded.
        std::uint32_t maxInflatedSize = 64u * 1024u * 1024u;
    };

    class HttpBody
    {
    public:
        HttpBody() = default;
        HttpBody(const HttpBody&) = default;
        HttpBody& operator=(const HttpBody&) = default;
        HttpBody(HttpBody&&) noexcept = default;
        HttpBody& operator=(HttpBody&&) noexcept = default;

        // Always true. The first element's media type and its exact
        // "charset" parameter (0 for a name the code-page table lacks).
        bool ParseContentType(const std::string& value);
        bool ParseContentEncoding(const std::string& value);

        // The write position of the data (0 without data).
        unsigned GetSize() const;
        // The bytes in the body's code page; empty while coded.
        std::wstring ReadString() const;
        // True (document untouched) without bytes; false while coded or on
        // a parse error (document untouched); else the parsed document.
        bool ReadJSon(JSONDOCUMENT& document) const;

        // Drops both buffers and returns the code page to ISO-8859-1; the
        // type and the coding stay.
        void Clear();
        void Set(const std::string& bytes, UINT codePage);
        void Set(const std::wstring& text, UINT codePage);
        // The buffer's write result (bytes written).
        int Append(const std::string& bytes, UINT codePage);
        int Append(const std::wstring& text, UINT codePage);
        // Tops the body up towards `total` bytes from the reader; the count
        // the reader gave. The buffer grows with what the reader has, never
        // to `total` up front.
        unsigned Append(CQorStreamReader* reader, unsigned total);

        // A whole message arrived: removes a gzip coding (within the
        // options' inflation limit); a body that does not inflate stays
        // coded.
        void OnReceiveComplete(const HTTPParsedHeader& requestFields, const HTTPOptions& options);
        // The block to send, gzip-coded when the request accepts it and the
        // body is large enough; kept until the body changes. Null without
        // data or when compression fails.
        boost::intrusive_ptr<CSmartBuffer> Format(const HTTPParsedHeader& requestFields, const HTTPOptions& options);

        UINT codePage = 28591;
        Content_Encoding contentEncoding = ENCODING_NONE;
        CONTENT_TYPE contentType = CONTENT_TYPE_NONE;
        boost::intrusive_ptr<CSmartBuffer> data;
        boost::intrusive_ptr<CSmartBuffer> encoded;
    };

    // The request target cut from a request line.
    class HttpResource
    {
    public:
        HttpResource() = default;
        void Clear();
        // 1 on success; 0 for a line without " /", without a known verb
        // (compared whole), without " HTTP/" after the target, with an empty
        // target, or with a path segment that could leave its folder (".."
        // or a NUL byte after decoding).
        int Parse(const std::string& requestLine);
        // 1 and value set when the (lower-cased) name is a query field.
        int GetQueryField(const std::wstring& name, std::wstring& value) const;
        // The path as a relative file path (segments joined by '/', the
        // extension back on the last one); false when it is empty or a
        // segment holds a separator, NUL, or is "." or "..".
        bool GetRelativePath(std::string& path) const;

        int verb = HTTP_VERB_NONE;
        std::vector<std::string> path;
        std::string extension;
        std::string query;
        std::map<std::wstring, std::wstring> queryFields;
    };

    // The credentials of an "Authorization" field (Basic and Digest). The
    // password is cleared from memory when the object drops it.
    class HttpAuthorization
    {
    public:
        HttpAuthorization() = default;
        HttpAuthorization(const HttpAuthorization&) = default;
        HttpAuthorization& operator=(const HttpAuthorization& other);
        HttpAuthorization(HttpAuthorization&&) noexcept = default;
        HttpAuthorization& operator=(HttpAuthorization&& other) noexcept;
        ~HttpAuthorization();

        void Clear();
        // Earlier fields stay. False for a value without a scheme word, an
        // unknown scheme, or Basic credentials without a colon.
        bool Parse(std::string value);
        bool GetField(Authorization_fields field, std::wstring& out) const;

        int scheme = 0;
        std::map<std::string, std::wstring> fields;

    private:
        void WipeSecrets();
    };

    // The library's entity tag: "qor#1#<kind>#<value>#<random>".
    class HttpEtag
    {
    public:
        HttpEtag();
        void SetCRC(const std::string& checksum);
        void SetUpdateCode(const std::string& code);
        std::string Save() const;
        // True for a tag in the library's form (kind 0 or 1) and for a
        // foreign tag (taken whole as a checksum value); false for a tag in
        // the library's form that cannot be read.
        bool Load(std::string text);
        bool operator==(const HttpEtag& other) const;

        int kind = 0;
        std::string value;
        std::string random;

        static std::string m_sRandom;
    };

    CQorHttpMessage() = default;
    CQorHttpMessage(const CQorHttpMessage&) = default;
    CQorHttpMessage& operator=(const CQorHttpMessage&) = default;
    CQorHttpMessage(CQorHttpMessage&&) noexcept = default;
    CQorHttpMessage& operator=(CQorHttpMessage&&) noexcept = default;
    virtual ~CQorHttpMessage();
    virtual void clear();

    // 1 and value set for the first raw field whose name matches ignoring
    // case; 0 when none does or the name is empty.
    int GetHeaderField(const std::string& name, std::string& value) const;
    int GetHeaderField(HTTP_Headers_Fields id, std::string& value) const;
    const HttpBody& GetBody() const { return body; }
    const std::map<std::string, std::string>& GetRawFields() const { return rawFields; }

    // --- names and codes
    static CONTENT_TYPE ContentTypeFromName(const std::string& name);
    static std::string ContentTypeName(int type);
    static Content_Encoding ContentEncodingFromName(const std::string& name);
    static std::string ContentEncodingName(int coding);
    static std::string AuthorizationFieldName(int field);
    // "DELETE" ... "UNLINK" for 1 to 33, else empty.
    static std::string VerbName(int verb);
    // The code of the verb written exactly (ignoring case); 0 for none.
    static int VerbFromName(const std::string& name);

    // The shortest and the longest verb name (3 and 11).
    static int GetHttpVerbSizeMin();
    static int GetHttpVerbSizeMax();
    // Whether text can start a verb: compared ignoring case over the shorter
    // of the text and each verb, in table order; *partial tells whether the
    // text is shorter than the verb it matched.
    static int CanBeHttpRequest(const char* text, unsigned length, int* partial);

protected:
    HttpBody body;
    std::map<std::string, std::string> rawFields;
};

// Cuts a header value into its elements (comma-separated, each with
// ';'-separated parameters, quote-aware); always true.
bool ParseHeaderValue(std::string value, std::vector<CQorHttpMessage::T_HeaderField>& out);
