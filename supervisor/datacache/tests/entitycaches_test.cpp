// Rights classes kept by id: values read all-or-nothing, a class reloaded in
// place, merges of a fresh load and removal of what the server dropped.
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "sharedcore/serverlink/restclient.h"
#include "supervisor/datacache/entitycaches.h"

namespace {

std::string ClassJson(int id, const wchar_t* name, int right1)
{
    CSupervisorRights rights(id, name);
    rights.SetValue(1, right1);
    JSONVALUE out;
    EXPECT_TRUE(JsonFromValue(out, rights));
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> w(text);
    out.Accept(w);
    return text.GetString();
}

struct Json {
    rapidjson::CrtAllocator allocator;
    CQorRestResponse::JsonDocument doc;
    JSONVALUE value;
    explicit Json(const std::string& text)
    {
        doc.Parse(text.c_str());
        EXPECT_FALSE(doc.HasParseError()) << text;
        value.CopyFrom(doc, allocator);
    }
};

TEST(RightsClasses, ValuesAreReadAllOrNothingAndReloadedInPlace)
{
    CSupervisorRightsSup classes;
    EXPECT_TRUE(classes.LoadObject(Json("null").value));
    EXPECT_EQ(classes.size(), 0u);
    EXPECT_FALSE(classes.LoadObject(Json("[" + ClassJson(10, L"Leads", 1) + ",7]").value));
    EXPECT_EQ(classes.size(), 0u);
    EXPECT_FALSE(classes.LoadObject(Json("\"text\"").value));

    ASSERT_TRUE(classes.LoadObject(Json("[" + ClassJson(10, L"Leads", 1) + "," + ClassJson(11, L"Night", 0) + "]").value));
    auto handle = classes.find(10);
    ASSERT_TRUE(handle);
    CSupervisorRights* stored = handle.get();
    handle.Release();
    ASSERT_TRUE(classes.LoadObject(Json(ClassJson(10, L"Leads team", 0)).value));
    auto again = classes.find(10);
    EXPECT_EQ(again.get(), stored);  // the same object, new values
    EXPECT_EQ(again->GetName(), L"Leads team");
    EXPECT_EQ(again->GetValue(1), 0);
    again.Release();

    CSupervisorRightsSup server;
    ASSERT_TRUE(server.LoadObject(Json(ClassJson(11, L"Night shift", 1)).value));
    bool changed = false;
    classes.RemoveMissing(server, changed);
    classes.MergeFrom(server);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(classes.exists(10));
    EXPECT_EQ(classes.find_copy(11)->GetName(), L"Night shift");
}

}  // namespace
