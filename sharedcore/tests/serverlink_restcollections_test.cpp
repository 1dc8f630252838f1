// Writes of call codes, call-code trees, call-code bindings, shared e-mail
// accounts and scheduled tasks against the server double, in the program's
// own JSON form: what is stored is what GET answers afterwards, refusals
// carry their reasons, and every stored change is announced.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "baselib/security/jsonhelpers.h"
#include "testsupport/ccserver.h"
#include "sharedcore/entities/callcodes.h"
#include "sharedcore/entities/emailaccounts.h"
#include "sharedcore/entities/taskstorage.h"
#include "sharedcore/serverlink/restclient.h"
#include "testsupport/centredatabase.h"

namespace {

using qorRestFullShare::CRestAppData;
using qorRestFullShare::CRestRequestData;
using qorRestFullShare::RestFullRequest;

class RestCollections : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_connect = qortest::CentreDatabaseConnectString();
        if (m_connect.IsEmpty())
            GTEST_SKIP() << "centre database not available: " << qortest::CentreDatabaseFailure();
    }
    void StartDouble(std::vector<std::string> extra = {})
    {
        std::vector<std::string> args = {"--db", std::string(CStringA(m_connect).GetString())};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string failure;
        ASSERT_TRUE(m_server.Start(args, failure)) << failure;
        CString endpoint;
        endpoint.Format(L"127.0.0.1:%d", m_server.Port());
        m_app = std::make_unique<CRestAppData>(endpoint, false, CString(), CString(), "c3VwOnJlc3Q=");
    }
    std::shared_ptr<CQorRestResponse> Call(const std::string& method, const CString& path, const std::string& body = {})
    {
        CRestRequestData request(method, path, body, {});
        return RestFullRequest(request, *m_app).get();
    }
    static std::string Text(const JSONVALUE& v) { return Json::ToString<std::string>(v); }
    static std::string Why(const std::shared_ptr<CQorRestResponse>& r)
    {
        return CStringA(r->FormatErrorDetails().c_str()).GetString();
    }
    std::vector<std::string> NotificationUrls()
    {
        CRestRequestData request("GET", CString(L"v1/notifications"), {}, {{"If-None-Match", "\"0\""}});
        auto notes = RestFullRequest(request, *m_app).get();
        std::vector<std::string> urls;
        if (notes->GetHttpCode() == 200)
            for (const auto& note : notes->GetBody().GetArray())
                urls.push_back(std::string(note["Data"]["Type"].GetString()) + " " + note["Data"]["URL"].GetString());
        return urls;
    }

    CString m_connect;
    qortest::CcServer m_server;
    std::unique_ptr<CRestAppData> m_app;
};

TEST_F(RestCollections, CallCodesAndTreesAreStoredWhole)
{
    StartDouble();
    CQorSharedCallCode code(CCallCodeDesc(-1, L"Call back O'Hara"));
    code.SetDecisionFlags(2);
    JSONVALUE body;
    ASSERT_TRUE(JsonFromValue(body, code));
    auto created = Call("POST", L"v1/callcodes", Text(body));
    ASSERT_EQ(created->GetHttpCode(), 201) << Why(created);
    const int id = created->GetBody()["ID"].GetInt();
    CString path;
    path.Format(L"v1/callcodes/%d", id);
    auto renamed = Call("PUT", path, R"({"Name":"Call back later"})");
    ASSERT_EQ(renamed->GetHttpCode(), 200) << Why(renamed);
    EXPECT_STREQ(Call("GET", path)->GetBody()["Name"].GetString(), "Call back later");
    EXPECT_EQ(Call("GET", path)->GetBody()["Action"].GetInt(), 2) << "members not sent stay";

    // A tree with its nodes; the server numbers it and its nodes.
    CQorSharedTreeCallCodesNode tree;
    tree.SetName(L"Retention");
    CQorSharedTreeCallCodesNodePtr kept = tree.CreateChildNode(L"Kept");
    kept->AddCallCode(CCallCodeDesc(id, L"Call back later"));
    tree.CreateChildNode(L"Lost");
    JSONVALUE treeBody;
    ASSERT_TRUE(JsonFromValue(treeBody, tree));
    auto stored = Call("POST", L"v1/treecallcodes", Text(treeBody));
    ASSERT_EQ(stored->GetHttpCode(), 201) << Why(stored);
    CQorSharedTreeCallCodesNode back;
    ASSERT_TRUE(JsonToValue(stored->GetBody(), back));
    const int treeId = back.GetTreeID();
    EXPECT_GT(treeId, 0);
    ASSERT_EQ(back.GetChildNodes().GetSize(), 2);
    EXPECT_EQ(back.GetChildNodes()[0]->GetName(), L"Kept");
    EXPECT_EQ(back.GetChildNodes()[0]->GetChildNodes()[0]->GetCallCodeID(), id);
    EXPECT_EQ(back.GetChildNodes()[1]->GetNodeID(), 2);

    // A body with nodes replaces the structure; one without keeps it.
    back.DeleteChildNode(back.GetChildNodes()[1]);
    JSONVALUE smaller;
    ASSERT_TRUE(JsonFromValue(smaller, back));
    CString treePath;
    treePath.Format(L"v1/treecallcodes/%d", treeId);
    auto replaced = Call("PUT", treePath, Text(smaller));
    ASSERT_EQ(replaced->GetHttpCode(), 200) << Why(replaced);
    auto retitled = Call("PUT", treePath, R"({"Name":"Retention desk"})");
    ASSERT_EQ(retitled->GetHttpCode(), 200) << Why(retitled);
    CQorSharedTreeCallCodesNode now;
    ASSERT_TRUE(JsonToValue(Call("GET", treePath)->GetBody(), now));
    EXPECT_EQ(now.GetName(), L"Retention desk");
    ASSERT_EQ(now.GetChildNodes().GetSize(), 1);
    EXPECT_EQ(now.GetChildNodes()[0]->GetChildNodes().GetSize(), 1);

    EXPECT_EQ(Call("PUT", L"v1/treecallcodes/99999", R"({"Name":"x"})")->GetHttpCode(), 404);
    EXPECT_EQ(Call("POST", L"v1/treecallcodes", R"({"Colour":1})")->GetHttpCode(), 400);
    EXPECT_EQ(Call("DELETE", path)->GetHttpCode(), 200);

    const std::vector<std::string> urls = NotificationUrls();
    const std::string codeUrl = "CallCode v1/callcodes/" + std::to_string(id);
    const std::string treeUrl = "TreeCallCode v1/treecallcodes/" + std::to_string(treeId);
    EXPECT_EQ(std::count(urls.begin(), urls.end(), codeUrl), 3);
    EXPECT_EQ(std::count(urls.begin(), urls.end(), treeUrl), 3);
}

TEST_F(RestCollections, BindingsAreAddedAndRemovedAsLists)
{
    StartDouble({"--deny-write", "treecallcodes.*"});
    auto count = [&](int queue) {
        int n = 0;
        auto all = Call("GET", L"v1/callcodesbindings");
        for (const auto& b : all->GetBody().GetArray())
            n += b["QueueID"].GetInt() == queue;
        return n;
    };
    constexpr int kQueue = 9;
    const int before = count(kQueue);
    std::vector<CQorSharedCallCodeBinding> bindings{{kQueue, 2, CALLCODE_BINDING_CODE}, {kQueue, 1, CALLCODE_BINDING_TREE}};
    JSONVALUE list(rapidjson::kArrayType);
    for (const auto& b : bindings) {
        JSONVALUE element;
        ASSERT_TRUE(JsonFromValue(element, b));
        list.PushBack(element, rapidjson::GetJSONAllocator());
    }
    for (int round = 0; round < 2; ++round) {  // adding twice keeps one of each
        auto added = Call("POST", L"v1/callcodesbindings", Text(list));
        ASSERT_EQ(added->GetHttpCode(), 200) << Why(added);
    }
    EXPECT_EQ(count(kQueue), before + 2);
    auto removed = Call("DELETE", L"v1/callcodesbindings/", Text(list));
    ASSERT_EQ(removed->GetHttpCode(), 200) << Why(removed);
    EXPECT_EQ(count(kQueue), before);

    auto notArray = Call("POST", L"v1/callcodesbindings", R"({"ID":2})");
    EXPECT_EQ(notArray->GetHttpCode(), 400);
    auto badQueue = Call("POST", L"v1/callcodesbindings", R"([{"ID":2,"QueueID":0,"BindingType":0}])");
    EXPECT_EQ(badQueue->GetHttpCode(), 400) << Why(badQueue);
    auto denied = Call("POST", L"v1/treecallcodes", R"({"Name":"x"})");
    EXPECT_EQ(denied->GetHttpCode(), 403);
    EXPECT_EQ(denied->FormatErrorDetails(), L"Forbidden\n*");
    const std::vector<std::string> urls = NotificationUrls();
    EXPECT_EQ(std::count(urls.begin(), urls.end(), std::string("CallCodeBindings v1/callcodesbindings")), 3);
}

TEST_F(RestCollections, AccountsAndTasksTakeChangeSets)
{
    StartDouble({"--deny-write", "scheduledtasks.SupervisorID"});
    CQorEmailAccount account;
    account.SetID(-1);
    account.SetName(L"Billing 'mailbox'");
    account.SetServerName(L"smtp.example.invalid");
    account.SetPort(587);
    account.SetPassword(L"s3cret");
    JSONVALUE element;
    ASSERT_TRUE(JsonFromValue(element, account));
    auto inserted = Call("PATCH", L"v1/sharedemailaccounts/", R"({"Inserted":[)" + Text(element) + "]}");
    ASSERT_EQ(inserted->GetHttpCode(), 200) << Why(inserted);
    int id = -1;
    const JSONVALUE& accounts = inserted->GetBody();
    for (const auto& a : accounts.GetArray())
        if (std::string(a["Name"].GetString()) == "Billing 'mailbox'")
            id = a["ID"].GetInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(inserted->GetBody().GetArray().Size(), 2u) << "the demonstration's account and the new one";
    EXPECT_EQ(std::string(Text(inserted->GetBody())).find("s3cret"), std::string::npos);

    CSharedEmailAccounts stored;
    ASSERT_TRUE(stored.LoadFromDB(std::wstring(m_connect.GetString())).IsSuccess());
    std::optional<CQorEmailAccount> row = stored.find_copy(id);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->GetPasswordDecrypted(), L"s3cret") << "the server keeps what the program encrypted";

    account.SetID(id);
    account.SetPort(465);
    JSONVALUE changed;
    ASSERT_TRUE(JsonFromValue(changed, account));
    ASSERT_EQ(Call("PATCH", L"v1/sharedemailaccounts", R"({"Inserted":[)" + Text(changed) + "]}")->GetHttpCode(), 200);
    ASSERT_TRUE(stored.LoadFromDB(std::wstring(m_connect.GetString())).IsSuccess());
    EXPECT_EQ(stored.find_copy(id)->GetPort(), 465);
    auto deleted = Call("PATCH", L"v1/sharedemailaccounts", R"({"Deleted":[)" + Text(changed) + "]}");
    ASSERT_EQ(deleted->GetHttpCode(), 200) << Why(deleted);
    CSharedEmailAccounts after;
    ASSERT_TRUE(after.LoadFromDB(std::wstring(m_connect.GetString())).IsSuccess());
    EXPECT_FALSE(after.find_copy(id).has_value()) << Text(deleted->GetBody());

    // Tasks: a new one with its parameters, then a refused member, then gone.
    CQorScheduledTask task;
    task.SetID(-1);
    task.SetBasicTaskID(1);
    task.SetStartTime(CQorTime(2027, 3, 1, 8, 30, 0));
    task.SetTaskParams({{L"Script", L"/opt/run it.sh"}, {L"Note", L"it's \"quoted\""}});
    JSONVALUE taskJson;
    ASSERT_TRUE(JsonFromValue(taskJson, task));
    taskJson.RemoveMember("SupervisorID");
    auto added = Call("PATCH", L"v1/scheduledtasks/", R"({"Inserted":[)" + Text(taskJson) + "]}");
    ASSERT_EQ(added->GetHttpCode(), 200) << Why(added);
    int taskId = -1;
    const JSONVALUE& tasks = added->GetBody();
    for (const auto& t : tasks.GetArray())
        if (t.HasMember("TaskParams") && t["TaskParams"].Size() == 2)
            taskId = t["ScheduleID"].GetInt();
    ASSERT_GT(taskId, 0) << Text(added->GetBody());
    CString taskPath;
    taskPath.Format(L"v1/scheduledtasks/%d", taskId);
    CQorScheduledTask back;
    ASSERT_TRUE(JsonToValue(Call("GET", taskPath)->GetBody(), back));
    EXPECT_EQ(back.GetTaskParams(), task.GetTaskParams());

    JSONVALUE withSupervisor;
    back.SetSupervisorID(2);
    ASSERT_TRUE(JsonFromValue(withSupervisor, back));
    auto refused = Call("PATCH", L"v1/scheduledtasks/", R"({"Inserted":[)" + Text(withSupervisor) + "]}");
    EXPECT_EQ(refused->GetHttpCode(), 403);
    EXPECT_EQ(refused->FormatErrorDetails(), L"Forbidden\nSupervisorID");
    EXPECT_EQ(Call("PATCH", L"v1/scheduledtasks/", R"({"Updated":[]})")->GetHttpCode(), 400);
    task.SetID(taskId);
    JSONVALUE gone;
    ASSERT_TRUE(JsonFromValue(gone, task));
    ASSERT_EQ(Call("PATCH", L"v1/scheduledtasks/", R"({"Deleted":[)" + Text(gone) + "]}")->GetHttpCode(), 200);
    EXPECT_EQ(Call("GET", taskPath)->GetHttpCode(), 404);

    const std::vector<std::string> urls = NotificationUrls();
    EXPECT_EQ(std::count(urls.begin(), urls.end(), std::string("SharedEmailAccounts v1/sharedemailaccounts")), 3);
    EXPECT_EQ(std::count(urls.begin(), urls.end(), std::string("ScheduledTasks v1/scheduledtasks")), 2);
}

}  // namespace
