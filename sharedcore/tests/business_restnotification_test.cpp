// The long-poll notification records: each element and its payload parsed
// by the serializer walk, and the payload written and read back.
#include <gtest/gtest.h>

#include "baselib/security/jsonhelpers.h"
#include "sharedcore/business/restnotification.h"

namespace {

JSONVALUE Parse(const char* text)
{
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::CrtAllocator> doc(&rapidjson::GetJSONAllocator());
    doc.Parse(text);
    JSONVALUE v;
    v.CopyFrom(doc, rapidjson::GetJSONAllocator());
    return v;
}

}  // namespace

TEST(RestNotifications, ElementsParseKeyByKey)
{
    const CRestNotificationSerializator serializator;
    struct Case {
        const char* json;
        bool ok;
        std::int64_t id;
        const char* type;
        bool dataObject;
    } cases[] = {
        {R"({"ID":5,"Type":"Update","Data":{"ID":7,"URL":"v1/queues/7","Type":"Queue"}})", true, 5, "Update", true},
        {R"({"ID":3000000000,"Type":"Delete","Data":{"ID":1}})", false, 0, "Delete", true},
        {R"({"ID":true})", true, 1, "", false},
        {R"({"ID":7.9,"Type":12})", true, 7, "12", false},
        {R"({"ID":4,"Data":null,"Other":null})", true, 4, "", false},
        {R"({"id":4})", false, 0, "", false},
        {R"({"Extra":{"Inner":null}})", true, 0, "", false},
        {R"({"Extra":{"Inner":1}})", false, 0, "", false},
        {R"({"ID":[1]})", false, 0, "", false},
    };
    for (const Case& c : cases) {
        CRestNotification n;
        EXPECT_EQ(serializator.JsonTo(&n, Parse(c.json)), c.ok) << c.json;
        EXPECT_EQ(n.ID, c.id) << c.json;
        EXPECT_STREQ(n.Type.GetString(), c.type) << c.json;
        EXPECT_EQ(n.Data.IsObject(), c.dataObject) << c.json;
    }

    CRestNotification n;
    serializator.JsonTo(&n, Parse(R"({"ID":5,"Type":"Update","Data":{"ID":7,"URL":"v1/queues/7","Type":"Queue"}})"));
    CRestNotification copy(n);
    EXPECT_TRUE(copy.Data == n.Data);
    CRestNotification moved(std::move(copy));
    EXPECT_TRUE(copy.Data.IsNull());
    CRestNotificationUpdate update;
    ASSERT_TRUE(JsonToValue(moved.Data, update));
    EXPECT_EQ(update.ID, 7);
    EXPECT_EQ(update.URL, CString(L"v1/queues/7"));
    EXPECT_STREQ(update.Type.GetString(), "Queue");
}

TEST(RestNotifications, PayloadRoundTripAndWideText)
{
    CRestNotificationUpdate update;
    update.ID = 42;
    update.URL = L"v1/agents/42/Ma\u00efa";
    update.Type = "Agent";
    JSONVALUE out;
    ASSERT_TRUE(JsonFromValue(out, update));
    ASSERT_TRUE(out.IsObject());
    EXPECT_EQ(out["ID"].GetInt(), 42);
    EXPECT_STREQ(out["URL"].GetString(), "v1/agents/42/Ma\xc3\xaf" "a");
    CRestNotificationUpdate back;
    ASSERT_TRUE(JsonToValue(out, back));
    EXPECT_EQ(back.ID, update.ID);
    EXPECT_EQ(back.URL, update.URL);
    EXPECT_EQ(back.Type, update.Type);
}
