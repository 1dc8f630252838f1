// The REST client against the server double over the centre database:
// statuses and error bodies, the 403 of a write the rights do not allow
// with its denied paths, a scripted 504, a refused connection and a time-out
// as local errors, and the long poll answering 200 and then 304.
#include <string>

#include <gtest/gtest.h>

#include "baselib/security/jsonhelpers.h"
#include "testsupport/ccserver.h"
#include "sharedcore/entities/projects.h"
#include "sharedcore/serverlink/restclient.h"
#include "testsupport/centredatabase.h"

namespace {

using qorRestFullShare::CRestAppData;
using qorRestFullShare::CRestRequestData;
using qorRestFullShare::RestFullRequest;

constexpr const char* kCredential = "c3VwOnJlc3Q=";  // sup:rest

CRestAppData AppData(int port, const std::string& credential = kCredential)
{
    CString endpoint;
    endpoint.Format(L"127.0.0.1:%d", port);
    return CRestAppData(endpoint, false, CString(), CString(), credential);
}

std::shared_ptr<CQorRestResponse> Call(const CRestAppData& app, const std::string& method, const wchar_t* path,
                                       const std::string& body = std::string(),
                                       std::map<std::string, std::string> headers = {},
                                       std::optional<unsigned int> timeoutMs = std::nullopt)
{
    CRestRequestData request(method, CString(path), body, std::move(headers));
    request.m_timeoutMs = timeoutMs;
    return RestFullRequest(request, app).get();
}

TEST(RestResponse, ANewResponseStandsForNoAnswer)
{
    CQorRestResponse response;
    EXPECT_EQ(response.GetHttpCode(), 499);
    EXPECT_FALSE(response.isLocalError());
    EXPECT_TRUE(response.GetBody().IsNull());
    EXPECT_TRUE(response.FormatErrorDetails().empty());
    response.InitFromHttp(403, {{"ETag", "\"4\""}}, R"({"error":"Forbidden","details":["A","B"]})");
    EXPECT_EQ(response.FormatErrorDetails(), L"Forbidden\nA\nB");
    ASSERT_TRUE(response.GetHeader(QOR_REST_HEADER_ETAG).has_value());
    EXPECT_STREQ(response.GetHeader(QOR_REST_HEADER_ETAG)->GetString(), L"\"4\"");
    response.InitFromError(-2, "timed out");
    EXPECT_TRUE(response.isLocalError());
    EXPECT_FALSE(response.GetHeader(QOR_REST_HEADER_ETAG).has_value());
}

TEST(RestResponse, OnlyRelativePathsUnderV1AreFollowed)
{
    for (const wchar_t* good : {L"v1/queues/7", L"V1/Queues/7", L"v1/projects/-1/bindings"})
        EXPECT_TRUE(qorRestFullShare::IsFollowableNotificationUrl(good)) << CStringA(good).GetString();
    for (const wchar_t* bad : {L"/v1/queues/7", L"http://evil/v1/queues", L"v1/../admin", L"v1//x", L"v2/queues",
                               L"v1/queues\\7", L"v1/x@evil", L"v1/%2e%2e/x", L"v1", L"v1/a\nb"})
        EXPECT_FALSE(qorRestFullShare::IsFollowableNotificationUrl(bad)) << CStringA(bad).GetString();
}

TEST(RestClient, LocalErrorsAreResponsesNeverExceptions)
{
    // Nothing listens on a port that was just free.
    auto refused = Call(AppData(qortest::FreeLoopbackPort()), "GET", L"v1/queues", {}, {}, 5000);
    EXPECT_EQ(refused->GetHttpCode(), QOR_REST_LOCAL_NETWORK);
    EXPECT_TRUE(refused->isLocalError());
    EXPECT_FALSE(refused->GetError().empty());
}

TEST(RestClient, ACancelledLongPollIsALocalError)
{
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--poll-seconds", "30"}, failure)) << failure;
    pplx::cancellation_token_source cancel;
    CRestRequestData poll("GET", CString(L"v1/notifications?QueryType=LongPoll"), {}, {{"If-None-Match", "\"0\""}});
    poll.m_timeoutMs = 60000;
    poll.m_cancel = cancel.get_token();
    auto waiting = RestFullRequest(poll, AppData(server.Port()));
    // Nothing answers the poll for 30 s: whenever the cancel lands, it ends it.
    cancel.cancel();
    auto response = waiting.get();
    EXPECT_EQ(response->GetHttpCode(), QOR_REST_LOCAL_CANCELLED) << response->GetError();
    EXPECT_TRUE(response->isLocalError());
}

class RestAgainstDouble : public ::testing::Test
{
protected:
    void StartDouble(qortest::CcServer& server, const CString& connect, std::vector<std::string> extra)
    {
        std::vector<std::string> args = {"--db", std::string(CStringA(connect).GetString()), "--poll-seconds", "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string failure;
        ASSERT_TRUE(server.Start(args, failure)) << failure;
    }
};

TEST_F(RestAgainstDouble, StatusesErrorBodiesAndDeniedWrites)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    StartDouble(server, connect, {"--deny-write", "queues.Predictive/Enable", "--fault", "v1/callcodes=504"});
    const CRestAppData app = AppData(server.Port());

    auto list = Call(app, "GET", L"v1/queues");
    ASSERT_EQ(list->GetHttpCode(), 200) << CStringA(list->FormatErrorDetails().c_str()).GetString();
    ASSERT_TRUE(list->GetBody().IsArray());
    EXPECT_EQ(list->GetBody().Size(), 10u);

    auto one = Call(app, "GET", L"v1/Queues/7");
    ASSERT_EQ(one->GetHttpCode(), 200);
    // Queues are answered in the serializers' form.
    EXPECT_STREQ(one->GetBody()["Name"].GetString(), "Collections Early");

    struct Case {
        const char* method;
        const wchar_t* path;
        std::string body;
        int status;
        std::wstring details;
    } cases[] = {
        {"GET", L"v1/queues/999", "", 404, L"Not found\nv1/queues/999"},
        {"GET", L"v1/callcodes", "", 504, L"Scripted fault"},
        {"GET", L"v1/nothing", "", 404, L"No such resource\nv1/nothing"},
        {"PUT", L"v1/queues/7", R"({"Name":"X","Predictive":{"Enable":0}})", 403, L"Forbidden\nPredictive/Enable"},
        {"PUT", L"v1/queues/7", R"({"NoSuchMember":1})", 400, L"Unknown members\nNoSuchMember"},
        {"PUT", L"v1/queues/7", "[1]", 400, L"The body is not a JSON object"},
    };
    for (const Case& c : cases) {
        auto response = Call(app, c.method, c.path, c.body);
        EXPECT_EQ(response->GetHttpCode(), c.status) << CStringA(c.path).GetString();
        EXPECT_EQ(response->FormatErrorDetails(), c.details) << CStringA(c.path).GetString();
        EXPECT_FALSE(response->isLocalError());
    }
    // The refused write changed nothing.
    EXPECT_STREQ(Call(app, "GET", L"v1/queues/7")->GetBody()["Name"].GetString(), "Collections Early");

    // Every request names the program and its version.
    EXPECT_NE(server.Transcript().find("rest GET v1/queues 200 agent " + qorRestFullShare::GetUserAgent()),
              std::string::npos)
        << server.Transcript();
    EXPECT_NE(qorRestFullShare::GetUserAgent().find('/'), std::string::npos);

    auto unauthorised = Call(AppData(server.Port(), "d3Jvbmc6d3Jvbmc="), "GET", L"v1/queues");
    EXPECT_EQ(unauthorised->GetHttpCode(), 401);

    // Bindings under an entity: -1 for all of them.
    // -1 groups them per owner as {"Entity", "Bindings"}.
    auto projectBindings = Call(app, "GET", L"v1/projects/-1/bindings");
    ASSERT_EQ(projectBindings->GetHttpCode(), 200);
    ASSERT_TRUE(projectBindings->GetBody().IsArray());
    size_t bindings = 0;
    for (const auto& owner : projectBindings->GetBody().GetArray()) {
        ASSERT_TRUE(owner.HasMember("Entity") && owner.HasMember("Bindings"));
        EXPECT_EQ(owner["Entity"]["Type"].GetInt(), 3);
        bindings += owner["Bindings"].Size();
    }
    EXPECT_EQ(bindings, 10u);
    auto queueAgents = Call(app, "GET", L"v1/queues/1/agents");
    ASSERT_EQ(queueAgents->GetHttpCode(), 200);
    EXPECT_EQ(queueAgents->GetBody().Size(), 2u);
    EXPECT_EQ(Call(app, "PUT", L"v1/queues/1/agents", "{}")->GetHttpCode(), 405);

    // Secrets never leave the double.
    auto agent = Call(app, "GET", L"v1/agents/1");
    ASSERT_EQ(agent->GetHttpCode(), 200);
    EXPECT_FALSE(agent->GetBody().HasMember("AgentPin"));
    EXPECT_FALSE(agent->GetBody().HasMember("Password"));
    EXPECT_STREQ(agent->GetBody()["Login"].GetString(), "SUP1");

    // POST answers 201 with the stored entity and its new id.
    auto created = Call(app, "POST", L"v1/pauses", R"({"ID":-1,"Name":"Fire drill"})");
    ASSERT_EQ(created->GetHttpCode(), 201);
    EXPECT_GT(created->GetBody()["ID"].GetInt(), 6);
    EXPECT_STREQ(created->GetBody()["Name"].GetString(), "Fire drill");
}

TEST_F(RestAgainstDouble, LongPollAnswers200WithTheNotificationsThen304)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    StartDouble(server, connect, {});
    const CRestAppData app = AppData(server.Port());

    // A poll that waits is answered by the write that follows it.
    CRestRequestData poll("GET", CString(L"v1/notifications?QueryType=LongPoll"), {}, {{"If-None-Match", "\"0\""}});
    poll.m_timeoutMs = 20000;
    auto waiting = RestFullRequest(poll, app);
    auto update = Call(app, "PUT", L"v1/queues/3", R"({"Name":"Care Technical 2"})");
    ASSERT_EQ(update->GetHttpCode(), 200);
    auto first = waiting.get();
    ASSERT_EQ(first->GetHttpCode(), 200);
    ASSERT_TRUE(first->GetBody().IsArray());
    ASSERT_EQ(first->GetBody().Size(), 1u);
    const auto& note = first->GetBody()[0];
    EXPECT_EQ(note["ID"].GetInt(), 1);
    EXPECT_STREQ(note["Type"].GetString(), "Update");
    EXPECT_STREQ(note["Data"]["URL"].GetString(), "v1/queues/3");
    EXPECT_STREQ(note["Data"]["Type"].GetString(), "Queue");
    EXPECT_TRUE(qorRestFullShare::IsFollowableNotificationUrl(CString(note["Data"]["URL"].GetString())));
    ASSERT_TRUE(first->GetHeader(QOR_REST_HEADER_ETAG).has_value());
    EXPECT_STREQ(first->GetHeader(QOR_REST_HEADER_ETAG)->GetString(), L"\"1\"");

    // Nothing newer than ETag 1: 304 once the poll time has passed.
    auto second = Call(app, "GET", L"v1/notifications?QueryType=LongPoll", {}, {{"If-None-Match", "\"1\""}}, 20000);
    EXPECT_EQ(second->GetHttpCode(), 304);
    EXPECT_TRUE(second->GetBody().IsNull());
}

// Writes take the program's JSON form: a POST of what JsonFrom writes for a
// new entity, a PUT of the differences document, both answered with the
// stored entity as GET gives it.
TEST_F(RestAgainstDouble, WritesTakeTheSerializersJsonForm)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    StartDouble(server, connect, {"--deny-write", "agents/groups.PrjID"});
    const CRestAppData app = AppData(server.Port());
    auto text = [](const std::shared_ptr<CQorRestResponse>& r) { return Json::ToString<std::string>(r->GetBody()); };

    CQorProject fresh;
    fresh.SetID(-1);
    fresh.SetName(L"Retention O'Brien");
    fresh.SetState(CQorProject::STATE_ACTIVE);
    JSONVALUE body;
    ASSERT_TRUE(CQorProjectSerializator::g_Serializator.JsonFrom(fresh, body));
    ASSERT_EQ(Json::ToString<std::string>(body), R"({"ID":-1,"Name":"Retention O'Brien","State":1})");
    auto created = Call(app, "POST", L"v1/projects", Json::ToString<std::string>(body));
    ASSERT_EQ(created->GetHttpCode(), 201) << CStringA(created->FormatErrorDetails().c_str()).GetString();
    const int id = created->GetBody()["ID"].GetInt();
    EXPECT_GT(id, 0);
    const std::string stored = R"({"ID":)" + std::to_string(id) + R"(,"Name":"Retention O'Brien","State":1})";
    EXPECT_EQ(text(created), stored);
    CString path;
    path.Format(L"v1/projects/%d", id);
    EXPECT_EQ(text(Call(app, "GET", path)), stored);

    // Only what changed travels, and only that changes.
    CQorProject loaded, edited;
    ASSERT_TRUE(CQorProjectSerializator::g_Serializator.JsonTo(&loaded, created->GetBody()));
    edited = loaded;
    edited.SetName(L"Retention West");
    JSONVALUE differences;
    ASSERT_TRUE(CQorProjectSerializator::g_Serializator.JsonFromDifferences(edited, &loaded, differences));
    ASSERT_EQ(Json::ToString<std::string>(differences), R"({"Name":"Retention West"})");
    auto updated = Call(app, "PUT", path, Json::ToString<std::string>(differences));
    ASSERT_EQ(updated->GetHttpCode(), 200) << CStringA(updated->FormatErrorDetails().c_str()).GetString();
    EXPECT_EQ(text(updated), R"({"ID":)" + std::to_string(id) + R"(,"Name":"Retention West","State":1})");
    EXPECT_EQ(text(Call(app, "GET", path)), text(updated));
    EXPECT_EQ(Call(app, "DELETE", path)->GetHttpCode(), 200);

    // Nested members, groups, refusals.
    const int level = Call(app, "GET", L"v1/queues/2")->GetBody()["Predictive"]["Level"].GetInt();
    auto queue = Call(app, "PUT", L"v1/queues/2", R"({"Predictive":{"Level":)" + std::to_string(level + 1) + "}}");
    ASSERT_EQ(queue->GetHttpCode(), 200) << CStringA(queue->FormatErrorDetails().c_str()).GetString();
    EXPECT_EQ(Call(app, "GET", L"v1/queues/2")->GetBody()["Predictive"]["Level"].GetInt(), level + 1);
    EXPECT_STREQ(queue->GetBody()["Name"].GetString(), "Care Premium") << "members not sent stay";
    EXPECT_EQ(Call(app, "PUT", L"v1/queues/2", R"({"Predictive":{"Level":)" + std::to_string(level) + "}}")
                  ->GetHttpCode(),
              200);
    auto group = Call(app, "GET", L"v1/agents/groups/1");
    ASSERT_EQ(group->GetHttpCode(), 200);
    const std::string groupName = group->GetBody()["Name"].GetString();
    auto renamed = Call(app, "PUT", L"v1/agents/groups/1", R"({"Name":"First line"})");
    ASSERT_EQ(renamed->GetHttpCode(), 200) << CStringA(renamed->FormatErrorDetails().c_str()).GetString();
    EXPECT_STREQ(renamed->GetBody()["Name"].GetString(), "First line");
    EXPECT_EQ(Call(app, "PUT", L"v1/agents/groups/1", R"({"Name":")" + groupName + R"("})")->GetHttpCode(), 200);

    struct Case {
        const char* method;
        const wchar_t* path;
        std::string body;
        int status;
        std::wstring details;
    } cases[] = {
        {"PUT", L"v1/projects/99999", R"({"Name":"x"})", 404, L"Not found\nv1/projects/99999"},
        {"PUT", L"v1/agents/groups/1", R"({"PrjID":2})", 403, L"Forbidden\nPrjID"},
        {"POST", L"v1/projects", R"({"Status":1})", 400, L"Unknown members\nStatus"},
        {"PUT", L"v1/pauses/2", "not json", 400, L"The body is not a JSON object"},
    };
    for (const Case& c : cases) {
        auto response = Call(app, c.method, c.path, c.body);
        EXPECT_EQ(response->GetHttpCode(), c.status) << CStringA(c.path).GetString() << " " << c.body;
        EXPECT_EQ(response->FormatErrorDetails(), c.details) << CStringA(c.path).GetString() << " " << c.body;
    }

    // Each stored write is announced.
    auto notes = Call(app, "GET", L"v1/notifications", {}, {{"If-None-Match", "\"0\""}});
    ASSERT_EQ(notes->GetHttpCode(), 200);
    std::vector<std::string> urls;
    for (const auto& note : notes->GetBody().GetArray())
        urls.push_back(note["Data"]["URL"].GetString());
    const std::string project = "v1/projects/" + std::to_string(id);
    EXPECT_EQ(urls, (std::vector<std::string>{project, project, project, "v1/queues/2", "v1/queues/2",
                                              "v1/agents/groups/1", "v1/agents/groups/1"}));
}

TEST_F(RestAgainstDouble, ASlowReplyIsALocalTimeOut)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    StartDouble(server, connect, {"--slow-ms", "3000"});
    auto response = Call(AppData(server.Port()), "GET", L"v1/queues", {}, {}, 300);
    EXPECT_EQ(response->GetHttpCode(), QOR_REST_LOCAL_TIMEOUT) << response->GetError();
    EXPECT_TRUE(response->isLocalError());
}

}  // namespace
