#include "supervisor/datacache/retryingload.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/qortaskprogress.h"
#include "corevalues/services/zunlogger.h"
#include "supervisor/datacache/cacherest.h"

namespace qorCache {

namespace {

std::mutex g_boundsLock;
CRetryBounds g_bounds;

// Waits the delay; on the window thread the messages keep flowing. False
// when the progress object says stop.
bool WaitDelay(unsigned int milliseconds, const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const bool ui = IsUiThread();
    while (std::chrono::steady_clock::now() < until) {
        if (!CQorTaskProgress::OnTaskCheckRunning(progress))
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        const auto step = std::min<long long>(10, std::max<long long>(1, left.count()));
        if (ui)
            CUtils::Sleep_DispatchMsg(static_cast<DWORD>(step));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(step));
    }
    return true;
}

}  // namespace

CRetryingRestLoad::CRetryingRestLoad(const CString& path, Handler handler,
                                     const boost::intrusive_ptr<CQorTaskProgress>& progress)
    : m_path(path), m_handler(std::move(handler)), m_progress(progress)
{
}

unsigned int CRetryingRestLoad::NextDelay(unsigned int previous)
{
    return std::min(5u * std::max(previous, 1u), 5000u);
}

void CRetryingRestLoad::SetBounds(const CRetryBounds& bounds)
{
    std::lock_guard hold(g_boundsLock);
    g_bounds = bounds;
}

CRetryBounds CRetryingRestLoad::GetBounds()
{
    std::lock_guard hold(g_boundsLock);
    return g_bounds;
}

RetryOutcome CRetryingRestLoad::Run()
{
    const CRetryBounds bounds = GetBounds();
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return static_cast<unsigned int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    };
    unsigned int delay = 1;
    for (m_attempts = 0; m_attempts < std::max(bounds.maxAttempts, 1);) {
        delay = NextDelay(delay);
        ++m_attempts;
        const unsigned int spent = elapsed();
        if (spent >= bounds.maxMilliseconds)
            break;
        bool cancelled = false;
        auto response = WaitForRest(RestGet(m_path, bounds.maxMilliseconds - spent), m_progress, cancelled);
        if (cancelled || !CQorTaskProgress::OnTaskCheckRunning(m_progress))
            return RetryOutcome::Cancelled;
        m_lastStatus = response ? response->GetHttpCode() : 499;
        if (response && response->IsSuccess()) {
            if (m_handler(response->GetBody()))
                return RetryOutcome::Loaded;
        } else if (!IsNetworkError(m_lastStatus)) {
            return RetryOutcome::Refused;
        }
        if (m_attempts >= bounds.maxAttempts || elapsed() + delay >= bounds.maxMilliseconds)
            break;
        if (!WaitDelay(delay, m_progress))
            return RetryOutcome::Cancelled;
    }
    CString text;
    text.Format(L"Gave up loading %s after %d attempts (last status %d)", m_path.GetString(), m_attempts, m_lastStatus);
    CZunLogger::GetInstance().LogDirect(CString(L"CRetryingRestLoad::Run"), 4, text);
    return RetryOutcome::Failed;
}

const wchar_t* RetryOutcomeText(RetryOutcome outcome)
{
    switch (outcome) {
    case RetryOutcome::Loaded:
        return L"loaded";
    case RetryOutcome::Refused:
        return L"refused";
    case RetryOutcome::Cancelled:
        return L"cancelled";
    case RetryOutcome::Failed:
        break;
    }
    return L"failed";
}

}  // namespace qorCache
