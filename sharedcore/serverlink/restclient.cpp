#include "sharedcore/serverlink/restclient.h"

#include <cerrno>
#include <chrono>
#include <mutex>
#include <system_error>

#include <cpprest/http_client.h>
#include <pplx/threadpool.h>

#include "baselib/sysinfo/appversion.h"
#include "corevalues/services/qoremailmessage.h"
#include "platform/textconv.h"

namespace {

std::string Utf8(const CString& text)
{
    return platform::WideToUtf8(std::wstring_view(text.GetString(), static_cast<size_t>(text.GetLength())));
}

CString Wide(const std::string& text)
{
    const std::wstring wide = platform::Utf8ToWide(text);
    return CString(wide.c_str(), static_cast<int>(wide.size()));
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::mutex g_agentLock;
std::string g_userAgent;

void EnsurePool()
{
    static std::once_flag once;
    std::call_once(once, [] {
        try {
            crossplat::threadpool::initialize_with_threads(64);
        } catch (...) {
            // The pool was made already (another library used cpprestsdk
            // first); it keeps its size.
        }
    });
}

int LocalStatusOf(const std::exception& error)
{
    if (dynamic_cast<const pplx::task_canceled*>(&error) != nullptr)
        return QOR_REST_LOCAL_CANCELLED;
    if (const auto* http = dynamic_cast<const web::http::http_exception*>(&error)) {
        const std::error_code code = http->error_code();
        if (code == std::errc::timed_out || code.value() == ETIMEDOUT)
            return QOR_REST_LOCAL_TIMEOUT;
        if (code == std::errc::operation_canceled || code.value() == ECANCELED)
            return QOR_REST_LOCAL_CANCELLED;
        return QOR_REST_LOCAL_NETWORK;
    }
    return QOR_REST_LOCAL_EXCEPTION;
}

}  // namespace

// ------------------------------------------------------------ CQorRestResponse

CQorRestResponse::CQorRestResponse() : m_status(QOR_REST_NO_ANSWER)
{
    m_body.SetNull();
}

std::optional<CString> CQorRestResponse::GetHeader(QOR_REST_HEADER field) const
{
    switch (field) {
    case QOR_REST_HEADER_ETAG: return GetHeader(CString(L"ETag"));
    case QOR_REST_HEADER_LOCATION: return GetHeader(CString(L"Location"));
    case QOR_REST_HEADER_CONTENT_TYPE: return GetHeader(CString(L"Content-Type"));
    }
    return std::nullopt;
}

std::optional<CString> CQorRestResponse::GetHeader(const CString& name) const
{
    auto it = m_headers.find(Lower(Utf8(name)));
    if (it == m_headers.end())
        return std::nullopt;
    return Wide(it->second);
}

std::wstring CQorRestResponse::FormatErrorDetails() const
{
    std::wstring out;
    if (!m_error.empty())
        out = platform::Utf8ToWide(m_error);
    for (const std::string& detail : m_details) {
        if (!out.empty())
            out += L"\n";
        out += platform::Utf8ToWide(detail);
    }
    return out;
}

void CQorRestResponse::InitFromError(const std::exception& error)
{
    InitFromError(LocalStatusOf(error), error.what());
}

void CQorRestResponse::InitFromError(int status, const std::string& text)
{
    m_status = status;
    m_error = text;
    m_details.clear();
    m_headers.clear();
    m_body.SetNull();
}

void CQorRestResponse::InitFromHttp(int status, std::map<std::string, std::string> headers, const std::string& body)
{
    m_status = status;
    m_headers.clear();
    for (auto& [name, value] : headers)
        m_headers[Lower(name)] = value;
    m_error.clear();
    m_details.clear();
    m_body.SetNull();
    if (body.empty())
        return;
    m_body.Parse(body.c_str(), body.size());
    if (m_body.HasParseError()) {
        m_body.SetNull();
        if (status >= 200 && status < 300)
            InitFromError(QOR_REST_LOCAL_BAD_BODY, "The server's answer is not JSON");
        else
            m_error = body.substr(0, 1000);
        return;
    }
    if (status >= 400 && m_body.IsObject()) {
        auto error = m_body.FindMember("error");
        if (error != m_body.MemberEnd() && error->value.IsString())
            m_error = error->value.GetString();
        auto details = m_body.FindMember("details");
        if (details != m_body.MemberEnd() && details->value.IsArray())
            for (const auto& item : details->value.GetArray())
                if (item.IsString())
                    m_details.emplace_back(item.GetString());
    }
}

// ------------------------------------------------------------ requests

namespace qorRestFullShare {

CRestAppData::CRestAppData(const CString& endpoint, bool secure, const CString& user, const CString& password,
                           const std::string& basicCredentials)
    : m_endpoint(endpoint), m_secure(secure), m_user(user), m_password(password), m_basic(basicCredentials)
{
}

std::string CRestAppData::GetAuthorization() const
{
    if (!m_basic.empty())
        return "Basic " + m_basic;
    const std::string pair = Utf8(m_user) + ":" + Utf8(m_password);
    return "Basic " + CQorEMailMessage::EncodeBase64(pair.data(), pair.size(), false);
}

CRestRequestData::CRestRequestData(const std::string& method, const CString& path, const std::string& jsonBody,
                                   std::map<std::string, std::string> headers)
    : m_method(method), m_path(path), m_body(jsonBody), m_headers(std::move(headers))
{
}

bool IsFollowableNotificationUrl(const CString& url)
{
    if (url.GetLength() < 4 || url.GetLength() > 2048)
        return false;
    CString head = url.Left(3);
    head.MakeLower();
    if (head != L"v1/")
        return false;
    for (int i = 0; i < url.GetLength(); ++i) {
        const wchar_t c = url[i];
        if (c < 0x20 || c == 0x7F || c == L'\\' || c == L':' || c == L'@' || c == L'%')
            return false;
    }
    return url.Find(L"..") < 0 && url.Find(L"//") < 0;
}

void SetUserAgent(const std::string& userAgent)
{
    std::lock_guard lock(g_agentLock);
    g_userAgent = userAgent;
}

std::string GetUserAgent()
{
    {
        std::lock_guard lock(g_agentLock);
        if (!g_userAgent.empty())
            return g_userAgent;
    }
    // The program's module name and file version.
    const CCurrentAppVersion& version = CCurrentAppVersion::GetInstance();
    const std::string name = version.GetModuleName().IsEmpty() ? std::string(program_invocation_short_name)
                                                               : Utf8(version.GetModuleName());
    const std::string number = version.GetFileVersion().IsEmpty() ? std::string("1.0") : Utf8(version.GetFileVersion());
    return name + "/" + number;
}

pplx::task<std::shared_ptr<CQorRestResponse>> RestFullRequest(const CRestRequestData& request,
                                                               const CRestAppData& connection)
{
    EnsurePool();
    auto response = std::make_shared<CQorRestResponse>();
    try {
        std::string base = request.m_baseUri ? Utf8(*request.m_baseUri)
                                             : std::string(connection.IsSecure() ? "https://" : "http://") +
                                                   Utf8(connection.GetEndpoint());
        std::string path = Utf8(request.m_path);
        if (!path.empty() && path[0] == '/')
            path.erase(0, 1);
        web::http::client::http_client_config config;
        config.set_timeout(std::chrono::milliseconds(request.m_timeoutMs.value_or(60000)));
        auto client = std::make_shared<web::http::client::http_client>(base, config);
        web::http::http_request message(request.m_method);
        message.set_request_uri("/" + path);
        message.headers().add("Authorization", connection.GetAuthorization());
        message.headers().add("User-Agent", GetUserAgent());
        for (const auto& [name, value] : request.m_headers)
            message.headers().add(name, value);
        if (!request.m_body.empty())
            message.set_body(request.m_body, "application/json; charset=utf-8");
        const pplx::cancellation_token cancel = request.m_cancel;
        return client->request(message, cancel)
            .then([client, response, cancel](pplx::task<web::http::http_response> answered) {
                try {
                    web::http::http_response answer = answered.get();
                    std::map<std::string, std::string> headers;
                    for (const auto& [name, value] : answer.headers())
                        headers[name] = value;
                    const std::string body = answer.extract_utf8string(true).get();
                    response->InitFromHttp(answer.status_code(), std::move(headers), body);
                } catch (const std::exception& error) {
                    response->InitFromError(error);
                    if (cancel.is_canceled())
                        response->InitFromError(QOR_REST_LOCAL_CANCELLED, error.what());
                } catch (...) {
                    response->InitFromError(QOR_REST_LOCAL_EXCEPTION, "unknown failure");
                }
                return response;
            });
    } catch (const std::exception& error) {
        response->InitFromError(error);
    } catch (...) {
        response->InitFromError(QOR_REST_LOCAL_EXCEPTION, "unknown failure");
    }
    return pplx::task_from_result(response);
}

}  // namespace qorRestFullShare
