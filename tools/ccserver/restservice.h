#pragma once
// The double's REST interface on the link's own port: entity resources over
// the centre database (hidden columns never leave it), writes checked
// against the configured write rights (403 with the denied member paths),
// notifications of every write, and the long poll: 200 with the
// notifications after the caller's ETag, or 304 once the poll time passes
// without one. Scripted faults: a status for a path, slow replies.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "centrestore.h"
#include "netlink/socket/sockbase.h"

class CQorHttpRequest;

struct CRestSettings {
    std::string credential;               // the Basic text a request must carry
    std::set<std::string> deniedWrites;   // "queues.QueueDescription" (lower case)
    std::vector<std::pair<std::string, int>> faults;  // path prefix (lower case), status
    int slowMs = 0;
    int pollSeconds = 30;
    bool injectNotifications = false;     // POST v1/notifications adds one (tests)
    std::wstring connection;              // the centre database, for the serialized entities
};

class CRestService : public CCommandTarget
{
public:
    CRestService(CCentreStore& store, const CRestSettings& settings);
    ~CRestService() override;
    bool Start();
    void Stop();

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

private:
    struct Reply {
        int status = 200;
        std::string body;
        std::string etag;
    };
    struct Notification {
        long id;
        std::string type;
        std::string entityType;
        long entityID;
        std::string url;
    };
    struct Pending {
        boost::intrusive_ptr<CSockBase> socket;
        std::shared_ptr<CQorHttpRequest> request;
        long after;
        std::chrono::steady_clock::time_point deadline;
    };
    // A reply held back by the slow-reply fault.
    struct Delayed {
        boost::intrusive_ptr<CSockBase> socket;
        std::shared_ptr<CQorHttpRequest> request;
        Reply reply;
        std::chrono::steady_clock::time_point due;
    };

    Reply Handle(const CQorHttpRequest& request, const std::string& method, const std::string& path,
                 const std::string& query, bool& held, long& after);
    void Send(const boost::intrusive_ptr<CSockBase>& socket, const std::shared_ptr<CQorHttpRequest>& request,
              const Reply& reply);
    void Notify(const std::string& type, const std::string& entityType, long entityID, const std::string& url);
    std::string NotificationsAfter(long after, long& last);
    void PollLoop();

    CCentreStore& m_store;
    const CRestSettings& m_settings;
    boost::intrusive_ptr<CCommandProcessor> m_processor;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<Notification> m_notifications;
    std::vector<Pending> m_pending;
    std::vector<Delayed> m_delayed;
    bool m_stop = false;
    std::thread m_poller;
};
