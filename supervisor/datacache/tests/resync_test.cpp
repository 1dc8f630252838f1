// The notification re-sync against the server double: after a full
// re-cache and a scripted burst of changes on the server (renames, new and
// deleted projects and pauses, an agent's details, a rights class; and the
// program's own writes: a queue moved to another project, project and group
// bindings added and removed, who serves a queue copied onto another),
// handling the server's notifications leaves the cache equal to the centre
// database again; the long poll's array is handled on the window thread.
#include <future>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include "baselib/runtime/commandprocessor.h"
#include "cachecompare.h"
#include "cachetestserver.h"
#include "supervisor/datacache/cachedb.h"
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

TEST(Resync, AfterABurstOfChangesTheCacheHoldsWhatTheServerHolds)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect_, 0).IsSuccess());
    CDataManager& cache = CDataManager::GetInstance();
    cache.m_arrProjects.clear();
    cache.m_groups.clear();
    cache.m_pauses.clear();
    cache.GetAgents().Clear();
    cache.m_arrQueues.RemoveAll();
    ASSERT_TRUE(qorCache::CRestRecache::Run(qorCache::CRestRecache::Steps(cache, db.get()), nullptr));
    db->Close();
    const int port = server.Port();

    ASSERT_EQ(Call(port, "PUT", L"v1/projects/2", R"({"Name":"Sales East"})")->GetHttpCode(), 200);
    auto project = Call(port, "POST", L"v1/projects", R"({"Name":"Retention","State":1})");
    ASSERT_EQ(project->GetHttpCode(), 201);
    auto doomed = Call(port, "POST", L"v1/projects", R"({"Name":"Short-lived","State":1})");
    ASSERT_EQ(doomed->GetHttpCode(), 201);
    CString doomedPath;
    doomedPath.Format(L"v1/projects/%d", doomed->GetBody()["ID"].GetInt());
    auto deleted = Call(port, "DELETE", doomedPath);
    ASSERT_EQ(deleted->GetHttpCode(), 200) << CStringA(doomedPath).GetString() << " " << CStringA(deleted->FormatErrorDetails().c_str()).GetString();
    ASSERT_EQ(Call(port, "PUT", L"v1/pauses/2", R"({"Name":"Long lunch"})")->GetHttpCode(), 200);
    ASSERT_EQ(Call(port, "PUT", L"v1/agents/groups/1", R"({"Name":"First line"})")->GetHttpCode(), 200);
    ASSERT_EQ(Call(port, "POST", L"v1/pauses", R"({"Name":"Fire drill"})")->GetHttpCode(), 201);
    const int agentId = cachetest::Id(cachetest::SeedRows(connect_, L"SELECT MAX(AgentID) FROM Agents")[0][0]);
    CString agentPath;
    agentPath.Format(L"v1/agents/%d", agentId);
    ASSERT_EQ(Call(port, "PUT", agentPath, R"({"Details":"Night shift"})")->GetHttpCode(), 200);
    // An agent rights class renamed through a change set.
    CAgentRights lead = *cache.m_agentRights.find_copy(3);
    const CString leadName = lead.GetName();
    lead.SetName(L"Team Lead (acting)");
    CEntityChangeSet<CAgentRights> changes;
    changes.AddInserted(lead);
    JSONVALUE patch;
    ASSERT_TRUE(changes.WriteJson(patch));
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    patch.Accept(writer);
    ASSERT_EQ(Call(port, "PATCH", L"v1/agentrights/", text.GetString())->GetHttpCode(), 200);

    // The program's own writes, which leave the cache to the notifications.
    const auto queues = cachetest::SeedRows(connect_, L"SELECT QueueID, ProjectID FROM Queues ORDER BY QueueID");
    ASSERT_GE(queues.size(), 2u);
    const int movedQueue = cachetest::Id(queues[0][0]);
    // A project the agent is not bound to yet (he is the supervisor below).
    CString otherProjects;
    otherProjects.Format(L"SELECT tblProjectID FROM tblProjects WHERE tblProjectID <> %d AND tblProjectID NOT IN "
                         L"(SELECT ProjectID FROM tblProjectsBindings WHERE ObjectID = %d AND ObjectType = 1) "
                         L"ORDER BY tblProjectID",
                         cachetest::Id(queues[0][1]), agentId);
    const int toProject = cachetest::Id(cachetest::SeedRows(connect_, otherProjects).at(0)[0]);
    CStringArray errors;
    ASSERT_TRUE(cache.SaveQueue(movedQueue, toProject, 0, &errors));
    const auto member = cachetest::SeedRows(connect_, L"SELECT GROUPID, AGENTID FROM GroupsBindings ORDER BY GROUPID, AGENTID");
    ASSERT_FALSE(member.empty());
    ASSERT_TRUE(cache.RemoveAgentFromGroup(cachetest::Id(member[0][0]), cachetest::Id(member[0][1])));
    ASSERT_TRUE(cache.AddBinding({{T_BindingEntity(toProject, BIND_ENTITY_PROJECT), T_BindingEntity(agentId, BIND_ENTITY_AGENT)},
                                  {T_BindingEntity(cachetest::Id(member[0][0]), BIND_ENTITY_GROUP),
                                   T_BindingEntity(agentId, BIND_ENTITY_AGENT)}},
                                 nullptr));
    const auto servedQueue = cachetest::SeedRows(connect_, L"SELECT QueueID FROM newAgentBindings ORDER BY QueueID");
    ASSERT_FALSE(servedQueue.empty());
    const int copiedFrom = cachetest::Id(servedQueue[0][0]);
    const int copiedTo = cachetest::Id(queues[0][0]) == copiedFrom ? cachetest::Id(queues[1][0]) : cachetest::Id(queues[0][0]);
    const size_t servedBefore = cachetest::SeedRows(connect_, L"SELECT QueueID FROM newAgentBindings").size();
    qorCache::SetDatabase(nullptr);
    cache.CopyQueueBindings(copiedFrom, copiedTo, nullptr);
    ASSERT_GT(cachetest::SeedRows(connect_, L"SELECT QueueID FROM newAgentBindings").size(), servedBefore);

    auto notes = Call(port, "GET", L"v1/notifications", {}, {{"If-None-Match", "\"0\""}});
    ASSERT_EQ(notes->GetHttpCode(), 200);
    ASSERT_TRUE(notes->GetBody().IsArray());
    // One per write; the queue copy also sends the call codes the target
    // lacked.
    EXPECT_EQ(notes->GetBody().Size(), 15u);

    // The agent is the logged-on supervisor, whose project filter names
    // other projects only: the project he was just bound to is selected.
    cache.SetSession(agentId, L"SUP", L"127.0.0.1", port);
    cache.m_mapSelectedProjects = {{cachetest::Id(queues[0][1]), true}};

    // The long poll's thread hands the array to the window thread.
    boost::intrusive_ptr<CCommandProcessor> ui(new CCommandProcessor(TRUE, CString(L"resync test UI")));
    ASSERT_FALSE(ui->StartProcessor(10000).IsFailed());
    qorCache::SetUiProcessor(ui);
    JSONVALUE array;
    array.CopyFrom(notes->GetBody(), notes->GetBody().GetAllocator());
    qorCache::OnRestNotifications(ui.get(), std::move(array));
    EXPECT_TRUE(array.IsNull());
    std::promise<void> done;
    ExecuteOnProcessor(ui.get(), [&] { done.set_value(); });
    done.get_future().get();
    qorCache::SetUiProcessor(nullptr);
    ui->StopProcessor(10000);

    cachetest::ExpectCacheEqualsCentre(connect_);
    EXPECT_EQ(cache.m_arrProjects.GetProjectName(2), L"Sales East");
    EXPECT_EQ(cache.m_pauses.GetEventName(2), L"Long lunch");
    EXPECT_EQ(cache.m_groups.find_copy(1)->GetGroupName(), L"First line");
    EXPECT_EQ(cache.GetAgents().GetItemByID(agentId)->GetDetails(), L"Night shift");
    EXPECT_EQ(cache.m_agentRights.find_copy(3)->GetName(), L"Team Lead (acting)");
    EXPECT_EQ(cache.m_arrQueues.GetItemByID(movedQueue)->GetProjectID(), toProject);
    EXPECT_TRUE(cache.m_groups.ExistBinding(cachetest::Id(member[0][0]), agentId));
    EXPECT_TRUE(cache.IsProjectSelected(toProject));
    cache.SetSession(-1, CString(), CString(), 0);
    cache.m_mapSelectedProjects.clear();

    // The class's name back as seeded.
    lead.SetName(leadName);
    CEntityChangeSet<CAgentRights> back;
    back.AddInserted(lead);
    JSONVALUE undo;
    ASSERT_TRUE(back.WriteJson(undo));
    rapidjson::StringBuffer undoText;
    rapidjson::Writer<rapidjson::StringBuffer> undoWriter(undoText);
    undo.Accept(undoWriter);
    EXPECT_EQ(Call(port, "PATCH", L"v1/agentrights/", undoText.GetString())->GetHttpCode(), 200);
}

}  // namespace
