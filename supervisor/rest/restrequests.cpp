#include "supervisor/rest/restrequests.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/msgqueue.h"
#include "platform/textconv.h"

namespace {

std::mutex g_sourceLock;
std::function<qorRestFullShare::CRestAppData()> g_source;

QorRestTask LocalError(int status, const char* text)
{
    auto response = std::make_shared<CQorRestResponse>();
    response->InitFromError(status, text);
    return pplx::task_from_result(response);
}

}  // namespace

void SetRestConnectionSource(std::function<qorRestFullShare::CRestAppData()> source)
{
    std::lock_guard<std::mutex> lock(g_sourceLock);
    g_source = std::move(source);
}

bool HasRestConnectionSource()
{
    std::lock_guard<std::mutex> lock(g_sourceLock);
    return static_cast<bool>(g_source);
}

QorRestTask RestRequest(const std::wstring& path, const std::string& jsonBody, std::wstring method)
{
    return RestRequestWithHeaders(path, jsonBody, std::move(method), {}, 0);
}

QorRestTask RestRequestWithHeaders(const std::wstring& path, const std::string& jsonBody, std::wstring method,
                                   std::map<std::string, std::string> headers, unsigned int timeoutMs)
{
    std::function<qorRestFullShare::CRestAppData()> source;
    {
        std::lock_guard<std::mutex> lock(g_sourceLock);
        source = g_source;
    }
    if (!source)
        return LocalError(QOR_REST_LOCAL_NETWORK, "not connected to the server");
    const qorRestFullShare::CRestAppData connection = source();
    qorRestFullShare::CRestRequestData request(platform::WideToUtf8(method), CString(path.c_str()), jsonBody,
                                               std::move(headers));
    if (timeoutMs != 0)
        request.m_timeoutMs = timeoutMs;
    return qorRestFullShare::RestFullRequest(request, connection);
}

QorRestTask RestGet(const std::wstring& path)
{
    return RestRequest(path, std::string(), L"GET");
}

QorRestTask RestPost(const std::wstring& path, const std::string& jsonBody)
{
    return RestRequest(path, jsonBody, L"POST");
}

QorRestTask RestPutRequest(const std::wstring& path, const std::string& jsonBody)
{
    return RestRequest(path, jsonBody, L"PUT");
}

QorRestTask RestPatch(const std::wstring& path, const std::string& jsonBody)
{
    return RestRequest(path, jsonBody, L"PATCH");
}

QorRestTask RestDelete(const std::wstring& path, const std::string& jsonBody)
{
    return RestRequest(path, jsonBody, L"DELETE");
}

std::shared_ptr<CQorRestResponse> RestWaitPumping(QorRestTask task, unsigned int timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    while (!task.is_done()) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        if (timeoutMs != 0 &&
            std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs)) {
            auto response = std::make_shared<CQorRestResponse>();
            response->InitFromError(QOR_REST_LOCAL_TIMEOUT, "the server did not answer in time");
            return response;
        }
        if (!task.is_done())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return task.get();
}
