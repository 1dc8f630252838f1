#include "supervisor/datacache/cacherest.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/qortaskprogress.h"
#include "corevalues/services/zunlogger.h"

namespace qorCache {

namespace {

struct CacheRestState {
    std::mutex lock;
    RestGetFunction get;
    RestSendFunction send;
    std::function<qorRestFullShare::CRestAppData()> connection;
    boost::intrusive_ptr<CCommandProcessorBase> processor;
    std::function<void(const CString&)> box;
    bool interactive = true;
};

CacheRestState& State()
{
    static CacheRestState* state = new CacheRestState();  // outlives every static user
    return *state;
}

}  // namespace

void SetRestGet(RestGetFunction get)
{
    std::lock_guard hold(State().lock);
    State().get = std::move(get);
}

void SetRestConnection(std::function<qorRestFullShare::CRestAppData()> connection)
{
    std::lock_guard hold(State().lock);
    State().connection = std::move(connection);
}

namespace {

RestTask BuiltInRequest(const std::function<qorRestFullShare::CRestAppData()>& connection, const std::string& method,
                        const CString& path, const std::string& body, std::optional<unsigned int> timeoutMs)
{
    if (!connection) {
        auto response = std::make_shared<CQorRestResponse>();
        response->InitFromError(QOR_REST_LOCAL_NETWORK, "no server connection");
        return pplx::task_from_result(response);
    }
    qorRestFullShare::CRestRequestData request(method, path, body);
    request.m_timeoutMs = timeoutMs;
    return qorRestFullShare::RestFullRequest(request, connection());
}

}  // namespace

RestTask RestGet(const CString& path, std::optional<unsigned int> timeoutMs)
{
    RestGetFunction get;
    std::function<qorRestFullShare::CRestAppData()> connection;
    {
        std::lock_guard hold(State().lock);
        get = State().get;
        connection = State().connection;
    }
    if (get)
        return get(path, timeoutMs);
    return BuiltInRequest(connection, "GET", path, std::string(), timeoutMs);
}

void SetRestSend(RestSendFunction send)
{
    std::lock_guard hold(State().lock);
    State().send = std::move(send);
}

RestTask RestSend(const std::string& method, const CString& path, const std::string& body)
{
    RestSendFunction send;
    std::function<qorRestFullShare::CRestAppData()> connection;
    {
        std::lock_guard hold(State().lock);
        send = State().send;
        connection = State().connection;
    }
    if (send)
        return send(method, path, body);
    return BuiltInRequest(connection, method, path, body, std::nullopt);
}

void SetUiProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    std::lock_guard hold(State().lock);
    State().processor = processor;
}

boost::intrusive_ptr<CCommandProcessorBase> GetUiProcessor()
{
    std::lock_guard hold(State().lock);
    return State().processor;
}

bool IsUiThread()
{
    auto processor = GetUiProcessor();
    return processor && processor->IsProcessorThread();
}

void RunOnUiThread(std::function<void()> work)
{
    auto processor = GetUiProcessor();
    ExecuteOnProcessor(processor.get(), std::move(work));
}

std::shared_ptr<CQorRestResponse> WaitForRest(RestTask task, const boost::intrusive_ptr<CQorTaskProgress>& progress,
                                              bool& cancelled)
{
    cancelled = false;
    if (IsUiThread() || progress) {
        while (!task.is_done()) {
            if (!CQorTaskProgress::OnTaskCheckRunning(progress)) {
                cancelled = true;
                return nullptr;
            }
            if (IsUiThread())
                CUtils::Sleep_DispatchMsg(10);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    try {
        return task.get();
    } catch (...) {
        // The client never throws; a cancelled task still must not escape.
        auto response = std::make_shared<CQorRestResponse>();
        response->InitFromError(QOR_REST_LOCAL_CANCELLED, "cancelled");
        return response;
    }
}

std::shared_ptr<CQorRestResponse> WaitForRest(RestTask task)
{
    bool cancelled = false;
    return WaitForRest(std::move(task), nullptr, cancelled);
}

void SetMessageBox(std::function<void(const CString& text)> box)
{
    std::lock_guard hold(State().lock);
    State().box = std::move(box);
}

void SetInteractive(bool interactive)
{
    std::lock_guard hold(State().lock);
    State().interactive = interactive;
}

bool IsInteractive()
{
    std::lock_guard hold(State().lock);
    return State().interactive;
}

void ShowMessage(const CString& text, bool evenInReportMode)
{
    std::function<void(const CString&)> box;
    bool interactive = false;
    {
        std::lock_guard hold(State().lock);
        box = State().box;
        interactive = State().interactive;
    }
    if (box && (interactive || evenInReportMode)) {
        box(text);
        return;
    }
    CString line;
    line.Format(L"_MsgBox_: %s, Type: %d", text.GetString(), 0);
    CZunLogger::GetInstance().LogDirect(CString(L"CZunMessageBox::AfxMessageBox"), 1, line);
}

bool IsNetworkError(int status)
{
    return status == 499 || status == 504 || status == 599 || status < 0;
}

}  // namespace qorCache
