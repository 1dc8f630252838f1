// The re-sync of the kinds kept whole by id (shared e-mail accounts,
// supervisor rights classes) and of the kinds the cache only acknowledges:
// each notification fetches its URL and lands in the right container;
// after a burst of changes on the server the cache equals the centre.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "cachecompare.h"
#include "cachetestserver.h"
#include "supervisor/datacache/recache.h"

namespace {

std::shared_ptr<CQorRestResponse> Call(int port, const std::string& method, const CString& path,
                                       const std::string& body = std::string(),
                                       std::map<std::string, std::string> headers = {})
{
    CString endpoint;
    endpoint.Format(L"127.0.0.1:%d", port);
    qorRestFullShare::CRestAppData app(endpoint, false, CString(), CString(), cachetest::kCredential);
    qorRestFullShare::CRestRequestData request(method, path, body, std::move(headers));
    return qorRestFullShare::RestFullRequest(request, app).get();
}

JSONVALUE Notes(const std::string& text)
{
    JSONDOCUMENT doc;
    doc.Parse(text.c_str(), text.size());
    JSONVALUE value;
    value.CopyFrom(doc, rapidjson::GetJSONAllocator());
    return value;
}

TEST(ResyncKinds, EmailAccountsAndRightsClassesFollowTheServer)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect_, 0).IsSuccess());
    cache.m_sharedEmailAccounts.clear();
    ASSERT_TRUE(qorCache::CRestRecache::Run(qorCache::CRestRecache::Steps(cache, db.get()), nullptr));
    db->Close();
    const int port = server.Port();
    int rightsRead = 0;
    cache.SetSupervisorRightsChanged([&] { ++rightsRead; });

    ASSERT_EQ(Call(port, "PUT", L"v1/sharedemailaccounts/1", R"({"ShareName":"Care inbox"})")->GetHttpCode(), 200);
    auto added = Call(port, "POST", L"v1/sharedemailaccounts", R"({"ShareName":"Billing","ServerName":"smtp.invalid","Port":25})");
    ASSERT_EQ(added->GetHttpCode(), 201);
    auto doomed = Call(port, "POST", L"v1/sharedemailaccounts", R"({"ShareName":"Temporary"})");
    ASSERT_EQ(doomed->GetHttpCode(), 201);
    CString doomedPath;
    doomedPath.Format(L"v1/sharedemailaccounts/%d", doomed->GetBody()["ShareID"].GetInt());
    ASSERT_EQ(Call(port, "DELETE", doomedPath)->GetHttpCode(), 200);

    auto notes = Call(port, "GET", L"v1/notifications", {}, {{"If-None-Match", "\"0\""}});
    ASSERT_EQ(notes->GetHttpCode(), 200);
    JSONVALUE array;
    array.CopyFrom(notes->GetBody(), rapidjson::GetJSONAllocator());
    cache.HandleRestNotifications(array);
    cachetest::ExpectCacheEqualsCentre(connect_);
    EXPECT_EQ(cache.m_sharedEmailAccounts.find_copy(1)->GetName(), L"Care inbox");

    // A whole-collection update drops what the server no longer lists; the
    // supervisor's own rights are read again whatever the answer.
    cache.m_sharedEmailAccounts.insert_or_assign(4711, CQorEmailAccount());
    cache.HandleRestNotifications(Notes(
        R"([{"ID":1,"Type":"Update","Data":{"ID":-1,"URL":"v1/sharedemailaccounts","Type":"SharedEmailAccounts"}},)"
        R"( {"ID":2,"Type":"Update","Data":{"ID":77,"URL":"v1/supervisorrights/77","Type":"SupervisorRightsClass"}},)"
        R"( {"ID":3,"Type":"Update","Data":{"ID":1,"URL":"v1/queues/1/callcodes","Type":"QueueCallCodeBindings"}}])"));
    EXPECT_FALSE(cache.m_sharedEmailAccounts.exists(4711));
    EXPECT_EQ(rightsRead, 1);
    const unsigned int classes = cache.m_supervisorRights.size();
    cache.HandleRestNotifications(Notes(
        R"([{"ID":4,"Type":"Delete","Data":{"ID":1,"URL":"v1/sharedemailaccounts/1","Type":"SharedEmailAccounts"}}])"));
    EXPECT_FALSE(cache.m_sharedEmailAccounts.exists(1));
    EXPECT_EQ(cache.m_supervisorRights.size(), classes);
    cache.SetSupervisorRightsChanged({});
}

std::string ReadLog(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct KindCase {
    const char* type;
    const char* url;
    // Bindings that read ask for one, and so does a single project, queue
    // or agent, so that the views show it at once; the other kinds keep
    // their own stamps.
    bool fullRefresh;
};

TEST(ResyncKinds, EveryKindFetchesItsUrlAndAsksForItsRefresh)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect_, 0).IsSuccess());
    cache.m_arrProjects.clear();
    cache.m_groups.clear();
    cache.m_pauses.clear();
    cache.GetAgents().Clear();
    cache.m_arrQueues.RemoveAll();
    ASSERT_TRUE(qorCache::CRestRecache::Run(qorCache::CRestRecache::Steps(cache, db.get()), nullptr));
    db->Close();

    const KindCase cases[] = {
        {"project", "v1/projects/1", true},
        {"ProjectBindings", "v1/projects/1/bindings", true},
        {"pause", "v1/pauses/1", false},
        {"PauseBindings", "v1/pauses/1/bindings", false},
        {"AgentsGroup", "v1/agents/groups/1", false},
        {"AgentsGroupBindings", "v1/agents/groups/1/bindings", true},
        {"Queue", "v1/queues/1", true},
        {"QueueBindings", "v1/queues/1/bindings", true},
        {"Agent", "v1/agents/1001", true},
        {"CallCode", "v1/callcodes/1", false},
        {"TreeCallCode", "v1/treecallcodes", false},
        {"CallCodeBindings", "v1/callcodesbindings", false},
        {"QueueCallCodeBindings", "v1/queues/1/callcodes", false},
        {"AgRightsClass", "v1/agentrights/1", false},
        {"SupervisorRightsClass", "v1/supervisorrights/1", false},
        {"SharedEmailAccounts", "v1/sharedemailaccounts/1", false},
        {"ScheduledTasks", "v1/scheduledtasks", false},
    };
    EXPECT_EQ(cache.ResyncKinds().size(), std::size(cases));
    for (const KindCase& c : cases) {
        const size_t offset = ReadLog(server.LogPath()).size();
        const unsigned int refreshes = cache.GetFullRefreshCount();
        const std::string note = std::string(R"([{"ID":1,"Type":"Update","Data":{"ID":1,"URL":")") + c.url +
                                 R"(","Type":")" + c.type + R"("}}])";
        cache.HandleRestNotifications(Notes(note));
        const std::string log = ReadLog(server.LogPath()).substr(offset);
        EXPECT_NE(log.find(std::string("rest GET ") + c.url + " "), std::string::npos) << c.type << "\n" << log;
        EXPECT_EQ(cache.GetFullRefreshCount() - refreshes, c.fullRefresh ? 1u : 0u) << c.type;
    }
    // A type the cache does not know fetches nothing.
    const size_t offset = ReadLog(server.LogPath()).size();
    cache.HandleRestNotifications(
        Notes(R"([{"ID":1,"Type":"Update","Data":{"ID":1,"URL":"v1/projects/2","Type":"Unknown"}}])"));
    EXPECT_EQ(ReadLog(server.LogPath()).substr(offset).find("rest GET v1/projects/2 "), std::string::npos);
}

TEST(ResyncKinds, AgentRightsClassesFollowTheServer)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    cache.m_agentRights.clear();
    ASSERT_TRUE(cache.m_agentRights.LoadFromServer(nullptr));
    ASSERT_EQ(cache.m_agentRights.size(), 3u);
    auto senior = cache.m_agentRights.find(2);
    ASSERT_TRUE(senior);
    const CString seniorName = senior->GetName();

    // One class: read in place (a handle taken before stays valid); a
    // single object never removes anything.
    cache.m_agentRights.insert_or_assign(4711, CAgentRights(4711));
    cache.m_agentRights.find(2)->SetName(L"Renamed here");
    cache.HandleRestNotifications(Notes(
        R"([{"ID":1,"Type":"Update","Data":{"ID":2,"URL":"v1/agentrights/2","Type":"AgRightsClass"}}])"));
    EXPECT_EQ(cache.m_agentRights.find(2)->GetName(), seniorName);
    EXPECT_TRUE(cache.m_agentRights.exists(4711));
    // The whole list drops what the server does not list.
    cache.HandleRestNotifications(Notes(
        R"([{"ID":2,"Type":"Update","Data":{"ID":-1,"URL":"v1/agentrights","Type":"AgRightsClass"}}])"));
    EXPECT_FALSE(cache.m_agentRights.exists(4711));
    EXPECT_EQ(cache.m_agentRights.size(), 3u);
    // Gone on the server (404) or deleted: removed from the cache.
    cache.HandleRestNotifications(Notes(
        R"([{"ID":3,"Type":"Update","Data":{"ID":3,"URL":"v1/agentrights/987","Type":"AgRightsClass"}},)"
        R"( {"ID":4,"Type":"Delete","Data":{"ID":1,"URL":"v1/agentrights/1","Type":"AgRightsClass"}}])"));
    EXPECT_FALSE(cache.m_agentRights.exists(3));
    EXPECT_FALSE(cache.m_agentRights.exists(1));
    EXPECT_TRUE(cache.m_agentRights.exists(2));
    cache.m_agentRights.clear();
}

}  // namespace
