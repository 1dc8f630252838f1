// Changes sent to the server: the message a failed answer gives, where it
// goes (the caller's error list, else the supervisor's message box), and a
// saver that sends only what differs, or nothing.
#include <gtest/gtest.h>

#include "cachetestserver.h"
#include "sharedcore/entities/projects.h"
#include "supervisor/datacache/savers.h"

namespace {

struct FailureCase {
    int status;
    const char* body;
    const wchar_t* text;
};

TEST(Savers, AFailedAnswerReadsAsTheServersErrorOrItsStatusThenTheDetails)
{
    const FailureCase cases[] = {
        {500, "", L"Http Error: 500\n"},
        {400, R"({"error":"Unknown members","details":["State"]})", L"Unknown members\nUnknown members\nState"},
        {403, R"({"error":"Forbidden","details":["Name","State"]})", L"Forbidden\nForbidden\nName\nState"},
    };
    for (const FailureCase& c : cases) {
        CQorRestResponse response;
        response.InitFromHttp(c.status, {}, c.body);
        EXPECT_EQ(qorCache::RestFailureText(&response), c.text) << c.status;
    }
    CQorRestResponse local;
    local.InitFromError(QOR_REST_LOCAL_NETWORK, "connection refused");
    EXPECT_EQ(qorCache::RestFailureText(&local), L"connection refused");
    EXPECT_FALSE(qorCache::RestFailureText(nullptr).IsEmpty());
}

TEST(Savers, RefusalsGoToTheErrorListWhenGivenElseToTheMessageBox)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    std::vector<CString> boxes;
    qorCache::SetMessageBox([&](const CString& text) { boxes.push_back(text); });
    qorCache::SetInteractive(true);

    JSONVALUE body;
    Json::SetMember(body, "NoSuchColumn", JSONVALUE(1));
    CStringArray errors;
    EXPECT_FALSE(qorCache::RestPut(body, L"v1/projects/1", nullptr, &errors));
    ASSERT_EQ(errors.GetSize(), 1);
    EXPECT_NE(errors[0].Find(L"NoSuchColumn"), -1) << CStringA(errors[0]).GetString();
    EXPECT_TRUE(boxes.empty());

    EXPECT_FALSE(qorCache::RestPut(body, L"v1/projects/1", nullptr, nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Find(L"NoSuchColumn"), -1);

    // Nothing differs: nothing is sent and the save succeeds.
    CQorProject project(2, L"Sales");
    const CQorProject same = project;
    EXPECT_TRUE(qorCache::SaveProject(project, same, nullptr));
    EXPECT_EQ(boxes.size(), 1u);

    qorCache::SetMessageBox({});
}

}  // namespace
