#pragma once
// The retrying GET of the cache's loads: GET, wait (dispatching window
// messages on the window thread, cancellable through the progress object),
// hand a 2xx body to the handler, and try again after 5, 25, 125, 625, 3125
// and then 5000 ms.
//
// Every run is bounded in attempts and in time, with or without a progress
// object: a server that keeps answering 504, answers too slowly or has gone
// makes the load fail once the bound is reached, never "loaded" with nothing
// read. A status that is neither success nor a network error ends it as
// refused at once.
#include <functional>

#include <boost/intrusive_ptr.hpp>

#include "platform/cstring.h"
#include "sharedcore/serverlink/restclient.h"

class CQorTaskProgress;

namespace qorCache {

enum class RetryOutcome {
    Loaded,     // a 2xx body the handler read
    Refused,    // a status other than success or a network error
    Cancelled,  // the progress object said stop
    Failed,     // the bound ran out: network errors or unreadable bodies
};

struct CRetryBounds {
    int maxAttempts = 8;
    unsigned int maxMilliseconds = 120000;
};

// Variant L (lists): a handler failure or a network error is retried.
// Variant B (bindings): the same; the two differ only in what their callers
// make of a refusal.
class CRetryingRestLoad
{
public:
    using Handler = std::function<bool(const CQorRestResponse::JsonDocument& body)>;

    CRetryingRestLoad(const CString& path, Handler handler, const boost::intrusive_ptr<CQorTaskProgress>& progress);

    RetryOutcome Run();

    // The waits between attempts: 5 ms, then five times the last, at most 5 s.
    static unsigned int NextDelay(unsigned int previous);

    // Process-wide bounds (tests shorten them).
    static void SetBounds(const CRetryBounds& bounds);
    static CRetryBounds GetBounds();

    int GetAttempts() const { return m_attempts; }
    int GetLastStatus() const { return m_lastStatus; }

private:
    CString m_path;
    Handler m_handler;
    boost::intrusive_ptr<CQorTaskProgress> m_progress;
    int m_attempts = 0;
    int m_lastStatus = 0;
};

// A readable name of an outcome for log lines.
const wchar_t* RetryOutcomeText(RetryOutcome outcome);

}  // namespace qorCache
