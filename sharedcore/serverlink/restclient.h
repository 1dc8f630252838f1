#pragma once
// The REST client of the contact-centre server (cpprestsdk). Every request
// carries "Authorization: Basic <credential>" and "User-Agent:
// <program>/<version>" and runs on cpprestsdk's pool (64 threads). A refused
// connection, a time-out, a cancellation or any exception becomes a response
// with a negative status (a local error); the task itself never throws.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pplx/pplxtasks.h>
#include <rapidjson/document.h>

#include "platform/cstring.h"

// Local (client-side) statuses.
inline constexpr int QOR_REST_NO_ANSWER = 499;
inline constexpr int QOR_REST_LOCAL_NETWORK = -1;
inline constexpr int QOR_REST_LOCAL_TIMEOUT = -2;
inline constexpr int QOR_REST_LOCAL_CANCELLED = -3;
inline constexpr int QOR_REST_LOCAL_BAD_BODY = -4;
inline constexpr int QOR_REST_LOCAL_EXCEPTION = -5;

// Header identifiers GetHeader knows by number.
enum QOR_REST_HEADER { QOR_REST_HEADER_ETAG = 0, QOR_REST_HEADER_LOCATION = 1, QOR_REST_HEADER_CONTENT_TYPE = 2 };

class CQorRestResponse
{
public:
    using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::CrtAllocator>;

    // "No answer": status 499, no text, a null body, no details.
    CQorRestResponse();

    int GetHttpCode() const { return m_status; }
    bool isLocalError() const { return m_status < 0; }
    bool IsSuccess() const { return m_status >= 200 && m_status < 300; }
    const std::string& GetError() const { return m_error; }
    const std::vector<std::string>& GetErrorDetails() const { return m_details; }
    JsonDocument& GetBody() { return m_body; }
    const JsonDocument& GetBody() const { return m_body; }
    std::optional<CString> GetHeader(QOR_REST_HEADER field) const;
    std::optional<CString> GetHeader(const CString& name) const;
    // The error text, then each detail, joined by "\n"; empty when new.
    std::wstring FormatErrorDetails() const;

    void InitFromError(const std::exception& error);
    void InitFromError(int status, const std::string& text);

    // Used by the client: the status, headers (names lower-cased) and the
    // body text (parsed as JSON when there is one; an error body's "error"
    // and "details" are taken).
    void InitFromHttp(int status, std::map<std::string, std::string> headers, const std::string& body);

private:
    int m_status;
    std::string m_error;
    std::vector<std::string> m_details;
    JsonDocument m_body;
    std::map<std::string, std::string> m_headers;
};

namespace qorRestFullShare {

// Where the server is and who we are. The credential, when given, is the
// Basic text as the server handed it (already encoded); otherwise it is made
// from the user and password.
class CRestAppData
{
public:
    CRestAppData(const CString& endpoint, bool secure, const CString& user, const CString& password,
                 const std::string& basicCredentials);
    // "http[s]://address:port"
    const CString& GetEndpoint() const { return m_endpoint; }
    bool IsSecure() const { return m_secure; }
    // The Authorization value ("Basic ...").
    std::string GetAuthorization() const;

private:
    CString m_endpoint;
    bool m_secure;
    CString m_user;
    CString m_password;
    std::string m_basic;
};

class CRestRequestData
{
public:
    CRestRequestData(const std::string& method, const CString& path, const std::string& jsonBody = std::string(),
                     std::map<std::string, std::string> headers = {});

    std::string m_method;
    CString m_path;
    std::string m_body;
    std::map<std::string, std::string> m_headers;
    std::optional<unsigned int> m_timeoutMs;
    std::optional<CString> m_baseUri;
    pplx::cancellation_token m_cancel = pplx::cancellation_token::none();
};

// A notification's URL is followed only when it is a relative path under
// "v1/" (any letter case) without "..", "//", "\\", ':', '@', '%' or control
// characters, so a notification can never send the client elsewhere.
bool IsFollowableNotificationUrl(const CString& url);

// The program's name and version for User-Agent (default: the module name
// and file version of the running program, "1.0" when it has none).
void SetUserAgent(const std::string& userAgent);
std::string GetUserAgent();

pplx::task<std::shared_ptr<CQorRestResponse>> RestFullRequest(const CRestRequestData& request,
                                                               const CRestAppData& connection);

}  // namespace qorRestFullShare
