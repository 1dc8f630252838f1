#pragma once
// CQorHttpResponse: the answer to one CQorHttpRequest. The handler sets a
// status, fields and a body; Finalize turns it into the bytes to send (the
// header block, then the body block), after computing the entity tag (304
// for an unchanged GET) and applying gzip when the request accepts it.
//
// httpCode and its classification are shared with the REST client.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/security/qorhttpmessage.h"
#include "baselib/security/qorhttprequest.h"

// An HTTP status code.
enum httpCode : int32_t {
    HTTP_CODE_CONTINUE = 100,
    HTTP_CODE_OK = 200,
    HTTP_CODE_CREATED = 201,
    HTTP_CODE_NO_CONTENT = 204,
    HTTP_CODE_NOT_MODIFIED = 304,
    HTTP_CODE_BAD_REQUEST = 400,
    HTTP_CODE_UNAUTHORIZED = 401,
    HTTP_CODE_FORBIDDEN = 403,
    HTTP_CODE_NOT_FOUND = 404,
    HTTP_CODE_METHOD_NOT_ALLOWED = 405,
    HTTP_CODE_PAYLOAD_TOO_LARGE = 413,
    HTTP_CODE_URI_TOO_LONG = 414,
    HTTP_CODE_HEADER_FIELDS_TOO_LARGE = 431,
    HTTP_CODE_CLIENT_CLOSED_REQUEST = 499,
    HTTP_CODE_INTERNAL_SERVER_ERROR = 500,
    HTTP_CODE_NOT_IMPLEMENTED = 501,
    HTTP_CODE_SERVICE_UNAVAILABLE = 503,
    HTTP_CODE_GATEWAY_TIMEOUT = 504,
    HTTP_CODE_NETWORK_CONNECT_TIMEOUT = 599,
};

// The status text that follows "HTTP/1.1 " ("404 Not Found"); codes not in
// the table read "500 Internal Server Error".
std::string ToString(const httpCode& code);
bool isInformational(const httpCode& code);  // 100-199
bool isSuccess(const httpCode& code);        // 200-299
bool isRedirect(const httpCode& code);       // 301-399
bool isClientError(const httpCode& code);    // 400-499
bool isServerError(const httpCode& code);    // 500 and above
bool isNetworkError(const httpCode& code);   // 499, 504, 599

class CQorHttpResponse : public CQorHttpMessage
{
public:
    // An empty request pointer is replaced by an empty request. Status 200,
    // "Content-Length" "0" and "Content-Type" "text/plain".
    CQorHttpResponse(std::shared_ptr<CQorHttpRequest> request, const HTTPOptions& options);
    CQorHttpResponse(const CQorHttpResponse&) = default;
    CQorHttpResponse& operator=(const CQorHttpResponse&) = default;
    ~CQorHttpResponse() override;

    void SetResponseCode(int code) { responseCode = code; }
    int GetResponseCode() const { return responseCode; }
    const std::shared_ptr<CQorHttpRequest>& GetRequest() const { return request; }
    const HTTPOptions& GetOptions() const { return options; }

    // Sets (replaces) a field; a field of the same name in other letter case
    // is replaced too. False, nothing set, for a name that is not a token or
    // a value holding CR, LF or NUL: nothing from a value can start a line of
    // its own.
    bool SetHeaderField(HTTP_Headers_Fields id, const std::string& value);
    bool SetHeaderField(const std::string& name, const std::string& value);
    // "Allow" and "Access-Control-Allow-Methods".
    bool SetHeaderFieldAllow(const std::string& methods);

    // False, body unchanged, for a code page the code-page table does not
    // know.
    bool SetBody(const std::wstring& text, CONTENT_TYPE type, UINT codePage);
    bool SetBody(const std::string& bytes, CONTENT_TYPE type, UINT codePage);
    bool AppendBody(const std::wstring& text, UINT codePage);
    bool AppendBody(const std::string& bytes, UINT codePage);

    // The header block, then the body block when there is one. Changes the
    // response (fields, 304, the coded body): called once.
    std::vector<boost::intrusive_ptr<CSmartBuffer>> Finalize();

protected:
    boost::intrusive_ptr<CSmartBuffer> FinalizeBody();
    bool Finalize_Etag();

private:
    void PutField(const std::string& name, const std::string& value);

    std::shared_ptr<CQorHttpRequest> request;
    HTTPOptions options;
    int responseCode = 200;
};
