#include <gtest/gtest.h>

#include "baselib/security/jsonhelpers.h"
#include "corevalues/values/qorsharedstate.h"
#include "sharedcore/framework/bindingentity.h"
#include "sharedcore/framework/jsonconversion.h"
#include "sharedcore/framework/zunconstants.h"
#include "sharedcore/framework/zunenums.h"

namespace {

struct TextCase
{
    const char* what;
    CString actual;
    const wchar_t* expected;
};

TEST(SharedEnumTexts, EveryTextFunctionAnswersItsTable)
{
    const TextCase cases[] = {
        {"state 0", GetAgentStateString(0), L"Unknown"},
        {"state 2", GetAgentStateString(2), L"Not Logged"},
        {"state 6", GetAgentStateString(6), L"Talk Out"},
        {"state 36", GetAgentStateString(36), L""},
        {"display 0", GetAgentDisplayNameText(0), L"Login Name"},
        {"display 3", GetAgentDisplayNameText(3), L"User Name [Full Name]"},
        {"display 9", GetAgentDisplayNameText(9), L"UNKNOWN"},
        {"pause 0", GetSpecialPauseName(0), L"Login"},
        {"pause 51", GetSpecialPauseName(51), L"ForcePause - reject call"},
        {"pause 53", GetSpecialPauseName(53), L"Predictive off"},
        {"pause 1", GetSpecialPauseName(1), L""},
        {"call -2", GetCallTypeDescription(-2), L"Agent to Agent"},
        {"call 11", GetCallTypeDescription(11), L"Virtual Extension In"},
        {"call 0", GetCallTypeDescription(0), L"N/A"},
        {"transfer 1", ToString(TRANSFER_Queue2Agent), L"TRANSFER_Queue2Agent"},
        {"transfer -3", ToString(static_cast<AGENT_TRANSFER_TYPE>(-3)), L"TRANSFER_INVALID"},
        {"transfer 42", ToString(static_cast<AGENT_TRANSFER_TYPE>(42)), L"Unknown TransferType:42"},
        {"line 8", GetLineStateString(8), L"blk brd+line"},
        {"line 10", GetLineStateString(10), L"unk"},
        {"telephony 5", ToString(TS_Detected), L"Detected"},
        {"telephony 6", ToString(static_cast<TELEPHONY_STATE>(6)), L"TS_Unknown"},
        {"extension 5", GetExtensionTypeString(5), L"Direct line"},
        {"extension 102", GetExtensionTypeString(102), L"Sip Registrar"},
        {"extension 9", GetExtensionTypeString(9), L"Unknown"},
        {"board 15", GetBoardType(15), L"DCB"},
        {"board 2", GetBoardType(2), L"N/A"},
        {"crm 10", GetCRM_PARM_NAME(10), L"ZUN_AGENT_ID"},
        {"crm 28", GetCRM_PARM_NAME(28), L"ZUN_FORCE_DNIS"},
        {"crm 29", GetCRM_PARM_NAME(29), L"UNKNOWN CRM_PARAM_NAME: 29"},
        {"crm -1", GetCRM_PARM_NAME(-1), L"UNKNOWN CRM_PARAM_NAME: -1"},
        {"record 0", getAutoRecordModeDescription(0), L"Auto record mode invalid"},
        {"record 3", getAutoRecordModeDescription(3), L"Audio and Video"},
        {"record 4", getAutoRecordModeDescription(4), L""},
        {"tool 1", GetCustomToolTypeName(1), L"Web Page Tool"},
        {"tool 2", GetCustomToolTypeName(2), L"Unknown Tool Type"},
        {"db 2", GetDataBaseFromType(2), L"mssql"},
        {"db 8", GetDataBaseFromType(8), L"mariadb"},
        {"db 3", GetDataBaseFromType(3), L"invalid"},
        {"entity 4", ToStringW(BIND_ENTITY_PAUSE), L"Pause"},
        {"entity -1", ToStringW(BIND_ENTITY_NONE), L"Entity Type Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.actual.GetString(), c.expected) << c.what;
}

TEST(SharedEnumTexts, PredicatesAndReverseMappings)
{
    EXPECT_FALSE(AgentStatusIsLogged(2));
    EXPECT_TRUE(AgentStatusIsLogged(3));
    EXPECT_TRUE(AgentStatusHandleCall(AGENT_STATUS_IN_A_CALL));
    EXPECT_FALSE(AgentStatusHandleCall(AGENT_STATUS_AVAILABLE));
    EXPECT_FALSE(AgentStatusHandleCall(AGENT_STATUS_ON_A_BREAK));
    for (int s = 0; s < AGENT_STATUS_COUNT; ++s)
        EXPECT_FALSE(GetAgentStateStringDef(s).IsEmpty()) << s;

    EXPECT_TRUE(IsTransferTypeAgentTalkedClient(1));
    EXPECT_TRUE(IsTransferTypeAgentTalkedClient(7));
    EXPECT_FALSE(IsTransferTypeAgentTalkedClient(3));

    const struct { int type; BOOL editable, obsolete, pbx, sip, callerId; } extensions[] = {
        {0, 1, 0, 1, 0, 0}, {1, 0, 1, 1, 1, 0}, {4, 0, 1, 0, 1, 0}, {5, 1, 0, 0, 0, 1},
        {7, 1, 0, 0, 1, 1}, {8, 1, 0, 1, 0, 1}, {102, 0, 0, 1, 1, 1}, {9, 0, 0, 0, 0, 0},
    };
    for (const auto& e : extensions) {
        EXPECT_EQ(!!ExtensionTypeIsEditable(e.type), !!e.editable) << e.type;
        EXPECT_EQ(!!ExtensionTypeIsOBSOLETE(e.type), !!e.obsolete) << e.type;
        EXPECT_EQ(!!ExtensionTypeIsPBX(e.type), !!e.pbx) << e.type;
        EXPECT_EQ(!!ExtensionTypeIsSIP(e.type), !!e.sip) << e.type;
        EXPECT_EQ(!!ExtensionTypeHasCallerID(e.type), !!e.callerId) << e.type;
    }
    EXPECT_TRUE(ExtensionConnectionIsTemplate(L"sip:<<IP>>:5060"));
    EXPECT_FALSE(ExtensionConnectionIsTemplate(L"sip:10.0.0.1"));

    EXPECT_EQ(getAutoRecordModeFromDescription(L"audio AND video"), 3);
    EXPECT_EQ(getAutoRecordModeFromDescription(L"Video"), 2);
    EXPECT_EQ(getAutoRecordModeFromDescription(L"Auto record mode invalid"), 0);
    EXPECT_EQ(GetDataBaseType(L"ORACLE"), DB_TYPE_ORACLE);
    EXPECT_EQ(GetDataBaseType(L"MariaDB"), DB_TYPE_MARIADB);
    EXPECT_EQ(GetDataBaseType(L"sqlserver"), DB_TYPE_INVALID);

    EXPECT_TRUE(ShouldAddCallBack(0x1));
    EXPECT_TRUE(ShouldContinueDial(0x2));
    EXPECT_TRUE(ShouldRemoveNumber(0x4));
    EXPECT_TRUE(ShouldAddInDNC(0x8));
    EXPECT_FALSE(ShouldAddInDNC(0x7));

    int rights[3];
    int count = 0;
    EXPECT_TRUE(GetChatTargetRights(101, rights, count));
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(GetChatTargetRights(100, rights, count));
    EXPECT_EQ(count, 0);

    EXPECT_EQ(&GetSpecialPauseNameRef(50), &GetSpecialPauseNameRef(50));
    EXPECT_STREQ(DEFAULT_GMTOffset_PARAM_NAME.GetString(), L"\u2022 GMT Offset");
    EXPECT_STREQ(DEFAULT_MULTICAST_GROUP[7].GetString(), L"225.120.120.123");
    EXPECT_STREQ(ScriptError_missing_unparsable.GetString(), L" missing UNPARSABLE ");
}

TEST(SharedEnumTexts, SharedStatesSortedByName)
{
    CQorSharedStateArray states;
    FillSharedStateArray(&states);
    ASSERT_EQ(states.GetSize(), AGENT_STATUS_COUNT);
    for (int i = 1; i < states.GetSize(); ++i)
        EXPECT_LT(states.GetAt(i - 1)->GetName().Compare(states.GetAt(i)->GetName()), 0);
    EXPECT_STREQ(states.GetAgentStateString(AGENT_STATUS_AVAILABLE).GetString(), L"Available");
    DWORD text = 0, back = 0, defText = 1, defBack = 1;
    states.GetAgentStatusColors(AGENT_STATUS_ON_A_BREAK, text, back);
    GetAgentStateColorsDef(AGENT_STATUS_ON_A_BREAK, defText, defBack);
    EXPECT_EQ(back, defBack);
    FillSharedStateArray(nullptr);
}

TEST(BindingEntity, ValidityKeyAndOrder)
{
    EXPECT_EQ(T_BindingEntity(), INVALID_ENTITY);
    EXPECT_FALSE(INVALID_ENTITY.IsEntityValid());
    EXPECT_TRUE(T_BindingEntity(-1, BIND_ENTITY_GROUP).IsEntityValid());
    EXPECT_FALSE(T_BindingEntity(-100000, BIND_ENTITY_GROUP).IsEntityValid());
    EXPECT_FALSE(T_BindingEntity(-1, BIND_ENTITY_QUEUE).IsEntityValid());
    EXPECT_TRUE(T_BindingEntity(-100000, BIND_ENTITY_AGENT).IsEntityValid());
    EXPECT_FALSE(T_BindingEntity(5, BIND_ENTITY_NONE).IsEntityValid());

    const T_BindingEntity agent7(7, BIND_ENTITY_AGENT);
    EXPECT_EQ(agent7.GetEntityID(), 7);
    EXPECT_EQ(agent7.GetUniqueKey(), 1u + 7u * 8u);
    EXPECT_EQ(T_BindingEntity(-1, BIND_ENTITY_GROUP).GetUniqueKey(), static_cast<std::uint32_t>(2 - 8));
    EXPECT_TRUE(agent7.EntityHasDefSkill());
    EXPECT_FALSE(T_BindingEntity(7, BIND_ENTITY_QUEUE).EntityHasDefSkill());

    EXPECT_LT(T_BindingEntity(99, BIND_ENTITY_QUEUE), T_BindingEntity(1, BIND_ENTITY_AGENT));
    EXPECT_LT(T_BindingEntity(1, BIND_ENTITY_AGENT), agent7);
    EXPECT_NE(T_BindingEntity(7, BIND_ENTITY_QUEUE), agent7);
}

TEST(BindingEntity, JsonConversions)
{
    JSONVALUE out;
    EXPECT_TRUE(_json_conversion_type<T_BindingEntity>::JsonFromValue(out, T_BindingEntity(12, BIND_ENTITY_PROJECT)));
    EXPECT_EQ(Json::FastWrite(out), "{\"ID\":12,\"Type\":3}");

    struct Case
    {
        const char* json;
        bool ok;
        int id;
        int type;
    };
    const Case cases[] = {
        {"null", true, -1, -1},
        {"{\"ID\":5,\"Type\":1}", true, 5, 1},
        {"{\"ID\":5.9,\"Type\":true}", true, 5, 1},
        {"{\"Type\":4,\"ID\":-1}", true, -1, 4},
        {"{\"ID\":5,\"Type\":5}", false, 0, 0},
        {"{\"ID\":5,\"Type\":-1}", false, 0, 0},
        {"{\"ID\":5}", false, 0, 0},
        {"{\"ID\":\"5\",\"Type\":1}", false, 0, 0},
        {"[5,1]", false, 0, 0},
        {"\"x\"", false, 0, 0},
    };
    for (const auto& c : cases) {
        JSONVALUE in;
        ASSERT_TRUE(Json::FromString(c.json, in)) << c.json;
        T_BindingEntity e(77, BIND_ENTITY_QUEUE);
        EXPECT_EQ(_json_conversion_type<T_BindingEntity>::JsonToValue(in, e), c.ok) << c.json;
        if (c.ok) {
            EXPECT_EQ(e.GetEntityID(), c.id) << c.json;
            EXPECT_EQ(static_cast<int>(e.GetEntityBindType()), c.type) << c.json;
        }
    }
}

TEST(JsonTime, AcceptedAndRejectedTexts)
{
    struct Case
    {
        const char* text;
        bool ok;
        std::int64_t utc;  // expected seconds for UTC texts; -1 = local or rejected
    };
    const Case cases[] = {
        {"2024-02-29T13:45:10Z", true, 1709214310},
        {"  2024-02-29T13:45:10z \n", true, 1709214310},
        {"2024-02-29Z", true, 1709164800},
        {"2024-02-29T13:45:10:999Z", true, 1709214310},
        {"2024-02-29T23:59:60Z", true, 1709251200},
        {"2024-02-29T13:45Z", false, -1},
        {"2024-13-01T00:00:00Z", false, -1},
        {"2024-00-01T00:00:00Z", false, -1},
        {"2024-01-32T00:00:00Z", false, -1},
        {"2024-01-01T24:00:00Z", false, -1},
        {"2024-01-01T00:60:00Z", false, -1},
        {"2024-01-01T00:00:61Z", false, -1},
        {"2024-01T00:00:00Z", false, -1},
        {"2024-01-01-01T00:00:00Z", false, -1},
        {"2024-a1-01", false, -1},
        {"", false, -1},
    };
    for (const auto& c : cases) {
        JSONVALUE in(c.text, rapidjson::GetJSONAllocator());
        CQorTime t(12345);
        EXPECT_EQ(_json_conversion_type<CQorTime>::JsonToValue(in, t), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(t.GetTime(), c.utc) << c.text;
        else
            EXPECT_EQ(t.GetTime(), 12345) << c.text;
    }
    JSONVALUE number(5);
    CQorTime t(1);
    EXPECT_FALSE(_json_conversion_type<CQorTime>::JsonToValue(number, t));
}

TEST(JsonTime, LocalTextAndUtcRoundTrip)
{
    const CQorTime local(2023, 7, 14, 8, 30, 15);
    JSONVALUE text;
    ASSERT_TRUE(_json_conversion_type<CQorTime>::JsonFromValue(text, local));
    const std::string written = text.GetString();
    EXPECT_EQ(written.back(), 'Z');
    CQorTime back;
    ASSERT_TRUE(_json_conversion_type<CQorTime>::JsonToValue(text, back));
    EXPECT_EQ(back, local);

    JSONVALUE localText("2023-07-14T08:30:15", rapidjson::GetJSONAllocator());
    CQorTime read;
    ASSERT_TRUE(_json_conversion_type<CQorTime>::JsonToValue(localText, read));
    EXPECT_EQ(read, local);
}

}  // namespace
