// The message table and the insertion of event strings.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "eventmsg/eventmsg.h"

namespace {

std::wstring Format(DWORD id, std::vector<LPCWSTR> strings, bool* found = nullptr)
{
    return FormatEventMessage(id, strings, found);
}

TEST(EventMessageTable, EveryEntryIsWellFormed)
{
    const auto table = GetEventMessageTable();
    ASSERT_EQ(table.size(), 42u);
    std::set<DWORD> ids;
    for (const auto& entry : table) {
        EXPECT_TRUE(ids.insert(entry.id).second) << std::hex << entry.id;
        const std::wstring text(entry.text);
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), L"\r\n") << std::hex << entry.id;
        EXPECT_EQ(GetEventMessageText(entry.id), entry.text);
        // Messages carry the customer bit 0 and facilities 1 to 5 only.
        if (entry.id > 3) {
            EXPECT_EQ(entry.id & 0x20000000u, 0u);
            EXPECT_GE(EventMessageFacility(entry.id), 1u);
            EXPECT_LE(EventMessageFacility(entry.id), 5u);
        }
    }
}

TEST(EventMessageTable, IdsCarrySeverityFacilityAndCode)
{
    struct Case {
        DWORD id;
        DWORD severity;
        DWORD facility;
        DWORD code;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0x0001012Du, EVENT_SEVERITY_SUCCESS, 1, 301, L"ZunServer started successfully.\r\n"},
        {0x4001012Cu, EVENT_SEVERITY_INFORMATIONAL, 1, 300, L"%1\r\n"},
        {0x80010069u, EVENT_SEVERITY_WARNING, 1, 105, L"ZunServer Start Fail! -> %1\r\n"},
        {0x400203F2u, EVENT_SEVERITY_INFORMATIONAL, 2, 1010, L"Beep Interval has been set to %1 milliseconds.\r\n"},
        {0xC00203F1u, EVENT_SEVERITY_ERROR, 2, 1009, L"Failed to delete the service, ErrorCode:%1.\r\n"},
        {0x0005025Bu, EVENT_SEVERITY_SUCCESS, 5, 603, L"Unloaded by SNMP service.\r\n"},
        {0xC0050263u, EVENT_SEVERITY_ERROR, 5, 611, L"Executing command error: \"%1\".\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(EventMessageSeverity(c.id), c.severity);
        EXPECT_EQ(EventMessageFacility(c.id), c.facility);
        EXPECT_EQ(EventMessageCode(c.id), c.code);
        ASSERT_NE(GetEventMessageText(c.id), nullptr);
        EXPECT_STREQ(GetEventMessageText(c.id), c.text);
    }
    EXPECT_EQ(GetEventMessageText(0x400203EFu), nullptr);  // the error id's informational twin does not exist
    EXPECT_EQ(GetEventMessageText(0), nullptr);
}

TEST(EventMessageTable, Categories)
{
    EXPECT_STREQ(GetEventCategoryName(1), L"Brantis-Application");
    EXPECT_STREQ(GetEventCategoryName(2), L"Brantis-Dialogic");
    EXPECT_STREQ(GetEventCategoryName(3), L"Brantis-SNMP");
    EXPECT_EQ(GetEventCategoryName(0), nullptr);
    EXPECT_EQ(GetEventCategoryName(4), nullptr);
    EXPECT_STREQ(GetEventMessageText(2), L"Brantis-Dialogic\r\n");
}

TEST(EventMessageFormat, InsertsTheStringsAsData)
{
    EXPECT_EQ(Format(0xC00203EFu, {L"5"}), L"Failed to connect to the Service Control Manager, ErrorCode:5.\r\n");
    EXPECT_EQ(Format(0x400203E9u, {L"Qor Service"}), L"\"Qor Service\" started successfully.\r\n");
    // A string that looks like a format or an insert stays as it is.
    EXPECT_EQ(Format(0x4001012Cu, {L"100% %s %1 %n done"}), L"100% %s %1 %n done\r\n");
    // Several lines keep their own line breaks.
    EXPECT_EQ(Format(0x4001012Cu, {L"one\r\ntwo"}), L"one\r\ntwo\r\n");
    // A missing string leaves the insert as written; a null one is empty.
    EXPECT_EQ(Format(0xC00203F0u, {}), L"Failed to open the service, ErrorCode:%1.\r\n");
    EXPECT_EQ(Format(0xC00203F0u, {nullptr}), L"Failed to open the service, ErrorCode:.\r\n");
    bool found = false;
    Format(0x40050262u, {L"x"}, &found);
    EXPECT_TRUE(found);
}

TEST(EventMessageFormat, InsertRulesOfTheEventLog)
{
    const LPCWSTR strings[] = {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j", L"k", L"l"};
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"%1-%2-%12", L"a-b-l"},
        {L"%1!s! and %2!d!", L"a and b"},
        {L"%13 stays", L"%13 stays"},
        {L"100%% sure", L"100% sure"},
        {L"x%ny%rz%tw", L"x\r\ny\rz\tw"},
        {L"cut%0 here", L"cut"},
        {L"%.%!% end", L".! end"},
        {L"%q and trailing %", L"%q and trailing %"},
        {L"%111", L"k1"},  // two digits at most
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        EXPECT_EQ(ExpandEventInserts(c.text, strings), c.expected);
    }
}

TEST(EventMessageFormat, UnknownIdNamesTheCodeAndKeepsTheStrings)
{
    bool found = true;
    const std::wstring text = Format(0x40010999u, {L"first", L"%1 second"}, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(text,
              L"The description for Event ID 2457 cannot be found. The following information was included "
              L"with the event:\r\nfirst\r\n%1 second\r\n");
}

TEST(EventMessageFile, IsThisLibrary)
{
    const std::wstring path = GetEventMessageFilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), L'/');
    EXPECT_NE(path.find(L"eventmsg"), std::wstring::npos);
}

}  // namespace
