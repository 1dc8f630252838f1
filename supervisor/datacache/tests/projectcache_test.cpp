// Pauses and projects read from JSON: lists that stop at the first bad
// element, reserved pause ids, bindings of one entity or of all, removal of
// pauses the server dropped, and project names.
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "sharedcore/serverlink/restclient.h"
#include "supervisor/datacache/projectcache.h"

namespace {

struct Json {
    CQorRestResponse::JsonDocument doc;  // keeps the allocator of the values
    JSONVALUE value;
    explicit Json(const char* text)
    {
        doc.Parse(text);
        EXPECT_FALSE(doc.HasParseError()) << text;
        value.CopyFrom(doc, allocator);
    }
    rapidjson::CrtAllocator allocator;
};

// A binding of an agent or group to an owner, as the server writes it.
template <class Binding>
std::string BindingJson(EN_BIND_ENTITY_TYPE owner, int ownerId, EN_BIND_ENTITY_TYPE other, int otherId)
{
    Binding b(T_BindingEntity(ownerId, owner), T_BindingEntity(otherId, other), {});
    JSONVALUE out;
    EXPECT_TRUE(JsonFromValue(out, b, owner));
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> w(text);
    out.Accept(w);
    return text.GetString();
}

int CountBindings(const CEventBindingsContainer& bindings, int pause)
{
    int count = 0;
    bindings.ForEntity(BIND_ENTITY_PAUSE, pause, [&](const auto&) { ++count; });
    return count;
}

TEST(PauseCache, ListsStopAtTheFirstBadElementAndReservedIdsAreSkipped)
{
    CEventTypeArraySup pauses;
    Json list(R"([{"ID":7,"Name":"Lunch"},{"ID":8,"Name":"Training"},{"ID":"nine","Name":1},{"ID":10,"Name":"Late"}])");
    EXPECT_FALSE(pauses.LoadObjectArray(list.value));
    EXPECT_TRUE(pauses.exists(7));
    EXPECT_TRUE(pauses.exists(8));
    EXPECT_FALSE(pauses.exists(10));
    Json reserved(R"({"ID":50,"Name":"Built in"})");
    EXPECT_TRUE(pauses.LoadObject(reserved.value));
    EXPECT_FALSE(pauses.exists(50));
    EXPECT_EQ(pauses.GetEventName(7), L"Lunch");
}

TEST(PauseCache, BindingsOfOnePauseAreReplacedAndAllCanBeRebuilt)
{
    CEventTypeArraySup pauses;
    auto bind = [](int pause, EN_BIND_ENTITY_TYPE type, int id) {
        return BindingJson<CQorEventBinding>(BIND_ENTITY_PAUSE, pause, type, id);
    };
    Json first(("[" + bind(7, BIND_ENTITY_AGENT, 1) + "," + bind(7, BIND_ENTITY_AGENT, 2) + "]").c_str());
    ASSERT_TRUE(pauses.LoadBindings(7, first.value));
    Json other(bind(8, BIND_ENTITY_GROUP, 3).c_str());
    ASSERT_TRUE(pauses.LoadBindings(8, other.value));
    Json second(("[" + bind(7, BIND_ENTITY_GROUP, 4) + "]").c_str());
    ASSERT_TRUE(pauses.LoadBindings(7, second.value));
    EXPECT_EQ(CountBindings(*pauses.GetBindings(), 7), 1);
    EXPECT_EQ(CountBindings(*pauses.GetBindings(), 8), 1);

    Json null("null");
    Json object(R"({"a":1})");
    EXPECT_TRUE(pauses.LoadBindings(-1, null.value));
    EXPECT_TRUE(pauses.LoadBindings(-1, object.value));
    EXPECT_EQ(CountBindings(*pauses.GetBindings(), 7), 1);
    Json all(("[{\"Entity\":{\"ID\":9,\"Type\":4},\"Bindings\":[" + bind(9, BIND_ENTITY_AGENT, 5) + "]}]").c_str());
    ASSERT_TRUE(pauses.LoadBindings(-1, all.value));
    EXPECT_EQ(CountBindings(*pauses.GetBindings(), 7), 0);
    EXPECT_EQ(CountBindings(*pauses.GetBindings(), 9), 1);
    Json wrongType(R"([{"Entity":{"ID":9,"Type":2},"Bindings":[]}])");
    EXPECT_FALSE(pauses.LoadBindings(-1, wrongType.value));

    Json list(R"([{"ID":9,"Name":"Coffee"}])");
    ASSERT_TRUE(pauses.LoadObjectArray(list.value));
    pauses.RemoveMissing(CEventTypeArraySup());
    EXPECT_EQ(pauses.size(), 0u);
    EXPECT_EQ(CountBindings(*pauses.GetBindings(), 9), 0);
}

TEST(ProjectCache, BindingsOfAllNeedAnArrayAndNamesAreCopies)
{
    CProjectsArray projects;
    Json null("null");
    Json object(R"({"a":1})");
    EXPECT_TRUE(projects.LoadBindings(-1, null.value));
    EXPECT_FALSE(projects.LoadBindings(-1, object.value));
    Json list(R"([{"ID":1,"Name":"Sales"},{"ID":2,"Name":"Care"}])");
    ASSERT_TRUE(projects.LoadObjectArray(list.value));
    EXPECT_EQ(projects.GetProjectName(2), L"Care");
    EXPECT_TRUE(projects.GetProjectName(5).empty());
    const auto before = projects.GetChangeCounter();
    EXPECT_FALSE(projects.UpdateProjectName(CQorProject(5, L"Nope")));
    EXPECT_EQ(projects.GetChangeCounter(), before);
    EXPECT_TRUE(projects.UpdateProjectName(CQorProject(2, L"Customer care")));
    EXPECT_EQ(projects.GetProjectName(2), L"Customer care");
    EXPECT_NE(projects.GetChangeCounter(), before);
    Json bound(("[" + BindingJson<CQorProjectBinding>(BIND_ENTITY_PROJECT, 1, BIND_ENTITY_AGENT, 11) + "]").c_str());
    ASSERT_TRUE(projects.LoadBindings(1, bound.value));
    EXPECT_TRUE(projects.GetBindings()->ExistBinding(1, 11));
}

}  // namespace
