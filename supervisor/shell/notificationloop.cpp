#include "supervisor/shell/notificationloop.h"

#include <chrono>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "supervisor/rest/restrequests.h"

namespace {
constexpr unsigned int kFirstBackoffMs = 100;
constexpr unsigned int kLastBackoffMs = 5000;
// The server holds a poll up to 30 s; a little more before giving up.
constexpr unsigned int kPollTimeoutMs = 40000;
}  // namespace

CNotificationLoop::CNotificationLoop(Handler handler) : m_handler(std::move(handler)) {}

CNotificationLoop::~CNotificationLoop()
{
    Stop(2000);
    if (m_thread.joinable())
        m_thread.detach();
}

unsigned int CNotificationLoop::BackoffMs(int failures)
{
    if (failures <= 0)
        return 0;
    unsigned int wait = kFirstBackoffMs;
    for (int i = 1; i < failures && wait < kLastBackoffMs; ++i)
        wait *= 2;
    return wait < kLastBackoffMs ? wait : kLastBackoffMs;
}

void CNotificationLoop::Start()
{
    if (m_running.exchange(true))
        return;
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
}

bool CNotificationLoop::Stop(unsigned int waitMs)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (!m_thread.joinable())
        return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (m_running.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (m_running.load())
        return false;
    m_thread.join();
    return true;
}

std::string CNotificationLoop::GetETag()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_etag;
}

bool CNotificationLoop::WaitFor(unsigned int ms)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
}

void CNotificationLoop::Run()
{
    int failures = 0;
    while (!m_stop.load()) {
        std::map<std::string, std::string> headers;
        const std::string etag = GetETag();
        if (!etag.empty())
            headers["If-None-Match"] = etag;
        QorRestTask task =
            RestRequestWithHeaders(L"v1/notifications?QueryType=LongPoll", std::string(), L"GET", headers, kPollTimeoutMs);
        // Wait in steps so a stop is seen while the server holds the poll.
        while (!m_stop.load() && !task.is_done())
            WaitFor(20);
        if (m_stop.load())
            break;
        std::shared_ptr<CQorRestResponse> response;
        try {
            response = task.get();
        } catch (const std::exception&) {
            response.reset();
        }
        const int status = response ? response->GetHttpCode() : -1;
        if (status == 200) {
            failures = 0;
            if (auto tag = response->GetHeader(QOR_REST_HEADER_ETAG)) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_etag.clear();
                for (int i = 0; i < tag->GetLength(); ++i)
                    m_etag.push_back(static_cast<char>((*tag)[i]));
            }
            if (m_handler && response->GetBody().IsArray() && !response->GetBody().Empty()) {
                rapidjson::StringBuffer buffer;
                rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                response->GetBody().Accept(writer);
                m_handler(buffer.GetString());
            }
        } else if (status == 304) {
            failures = 0;
        } else {
            ++failures;
            if (!WaitFor(BackoffMs(failures)))
                break;
        }
    }
    m_running = false;
}
