// The notification re-sync's dispatch against the server double: which
// resource is fetched again, what a 200, a 404 or another status leads to,
// how actions and types compare, which refresh kinds are posted, and that a
// URL outside "v1/" is never followed.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cachetestserver.h"
#include "supervisor/datacache/restnotifications.h"

namespace {

using qorCache::CNotificationUpdate;
using qorCache::CResyncKind;
using qorCache::CRestNotificationHandler;

JSONVALUE Parse(const std::string& text, CQorRestResponse::JsonDocument& doc)
{
    doc.Parse(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << text;
    return JSONVALUE(doc, doc.GetAllocator());
}

// A table whose handlers write what they were given into a journal.
struct Journal {
    std::vector<std::string> lines;
    std::map<std::string, int> results;  // type -> what onLoaded returns

    std::vector<CResyncKind> Kinds()
    {
        std::vector<CResyncKind> kinds;
        for (const char* type : {"Queue", "AgentsGroup", "project"}) {
            CResyncKind kind{type, L"RestUpdateTest", {}, {}, {}, {}};
            kind.onLoaded = [this, type](const CNotificationUpdate& u, const JSONVALUE& body) {
                std::string id = body.IsObject() && body.HasMember("ID") ? std::to_string(body["ID"].GetInt()) : "-";
                lines.push_back(std::string(type) + " 200 " + std::to_string(u.m_id) + " body " + id);
                return results.count(type) ? results[type] : -2;
            };
            kind.onGone = [this, type](const CNotificationUpdate& u) {
                lines.push_back(std::string(type) + " 404 " + std::to_string(u.m_id));
                return 2;
            };
            kind.onAnswered = [this, type](const CNotificationUpdate& u) {
                lines.push_back(std::string(type) + " answered " + std::to_string(u.m_id));
            };
            kind.onDelete = [this, type](const CNotificationUpdate& u) {
                lines.push_back(std::string(type) + " delete " + std::to_string(u.m_id));
                return 3;
            };
            kinds.push_back(kind);
        }
        return kinds;
    }
};

std::string Note(const char* action, int id, const char* url, const char* type)
{
    return std::string(R"({"ID":1,"Type":")") + action + R"(","Data":{"ID":)" + std::to_string(id) + R"(,"URL":")" + url +
           R"(","Type":")" + type + R"("}})";
}

TEST(RestNotifications, UpdatesFetchAgainAndDeletesRemove)
{
    QOR_REQUIRE_CACHE_DOUBLE(server, "--fault", "v1/projects=500");
    struct Case {
        std::string note;
        std::vector<std::string> journal;
    };
    const Case cases[] = {
        {Note("Update", 7, "v1/queues/7", "Queue"), {"Queue 200 7 body 7", "Queue answered 7"}},
        {Note("update", 7, "v1/queues/7", "QUEUE"), {"Queue 200 7 body 7", "Queue answered 7"}},
        {Note("Update", 999, "v1/queues/999", "Queue"), {"Queue 404 999", "Queue answered 999"}},
        {Note("Update", 2, "v1/projects/2", "project"), {"project answered 2"}},  // 500: nothing applied
        {Note("Delete", 5, "v1/queues/5", "Queue"), {"Queue delete 5"}},
        {Note("Updated", 7, "v1/queues/7", "Queue"), {}},
        {Note("Update", 7, "v1/queues/7", "Queues"), {}},
        {Note("Update", 7, "http://127.0.0.1:1/v1/queues/7", "Queue"), {}},
        {Note("Update", 7, "v1/../v1/queues/7", "Queue"), {}},
        {R"({"ID":3,"Type":"Update"})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        Journal journal;
        CRestNotificationHandler handler(journal.Kinds());
        CQorRestResponse::JsonDocument doc;
        JSONVALUE notes = Parse("[" + c.note + "]", doc);
        handler.Handle(notes, {});
        EXPECT_EQ(journal.lines, c.journal);
    }
}

TEST(RestNotifications, RefreshKindsArePostedOnceEachAndAllWins)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    const std::string queue = Note("Update", 7, "v1/queues/7", "Queue");
    const std::string group = Note("Delete", 4, "v1/agents/groups/4", "AgentsGroup");
    const std::string project = Note("Update", 1, "v1/projects/1", "project");
    struct Case {
        std::string notes;
        int queueResult;
        int projectResult;
        std::vector<int> posted;
    };
    const Case cases[] = {
        {queue + "," + group, 2, -2, {2, 3}},
        {queue + "," + queue + "," + group, 2, -2, {2, 3}},
        {queue + "," + project + "," + group, 2, -1, {-1}},
        {queue + "," + project, -2, -2, {-2}},
        {"", -2, -2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes);
        Journal journal;
        journal.results = {{"Queue", c.queueResult}, {"project", c.projectResult}};
        CRestNotificationHandler handler(journal.Kinds());
        CQorRestResponse::JsonDocument doc;
        JSONVALUE notes = Parse("[" + c.notes + "]", doc);
        std::vector<int> posted;
        EXPECT_EQ(handler.Handle(notes, [&](int kind) { posted.push_back(kind); }), c.posted);
        EXPECT_EQ(posted, c.posted);
    }
}

TEST(RestNotifications, APayloadWithoutMembersKeepsItsDefaults)
{
    CQorRestResponse::JsonDocument doc;
    JSONVALUE payload = Parse(R"({"URL":7,"Extra":1})", doc);
    const CNotificationUpdate update = CRestNotificationHandler::ReadUpdate(payload);
    EXPECT_EQ(update.m_id, 0);
    EXPECT_TRUE(update.m_url.IsEmpty());
    EXPECT_TRUE(update.m_type.empty());
    EXPECT_TRUE(CRestNotificationHandler::SameText("queue", "QUEUE"));
    EXPECT_FALSE(CRestNotificationHandler::SameText("Queue ", "Queue"));
}

}  // namespace
