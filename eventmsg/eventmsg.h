#pragma once
// The event-log message table of the suite: the category names and message
// texts of the events that its programs and services report, and the
// formatter that turns an event id and its insertion strings into the text a
// reader of the log sees.
//
// A message id is a 32-bit event id: severity in the top two bits (0 success,
// 1 informational, 2 warning, 3 error), the facility in the 12 bits from bit
// 16 and the code in the low 16 bits. Categories are the ids 1 to 3. Every
// text of the table ends with a carriage return and a line feed; "%1" stands
// for the first insertion string of the event.
//
// Insertion strings are data: they are copied into the text as they are and
// never read as formats themselves, so a "%2" or "%s" inside one stays as it is.
#include <span>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

struct EVENT_MESSAGE_ENTRY {
    DWORD id;
    const wchar_t* text;  // with its closing "\r\n"
};

inline constexpr DWORD EVENT_SEVERITY_SUCCESS = 0;
inline constexpr DWORD EVENT_SEVERITY_INFORMATIONAL = 1;
inline constexpr DWORD EVENT_SEVERITY_WARNING = 2;
inline constexpr DWORD EVENT_SEVERITY_ERROR = 3;

constexpr DWORD EventMessageSeverity(DWORD id) noexcept { return id >> 30; }
constexpr DWORD EventMessageFacility(DWORD id) noexcept { return (id >> 16) & 0xFFFu; }
// What event viewers show as the event id.
constexpr DWORD EventMessageCode(DWORD id) noexcept { return id & 0xFFFFu; }

// The whole table (categories first, then the messages), ascending by id.
std::span<const EVENT_MESSAGE_ENTRY> GetEventMessageTable() noexcept;

// The text of a message or category id with its closing line break; null
// when the table has no such id.
const wchar_t* GetEventMessageText(DWORD id) noexcept;

// The name of category 1 to 3 ("Brantis-Application", "Brantis-Dialogic",
// "Brantis-SNMP") without the line break; null for any other category.
const wchar_t* GetEventCategoryName(DWORD category) noexcept;

// Expands the inserts of a message text the way the event log does:
// "%1" to "%99" become insertion string n (an optional "!format!" after the
// number is skipped; the string is inserted as it is); a number beyond the
// strings given stays in the text as written. "%%" is a percent sign, "%n" a
// carriage return and line feed, "%r" a carriage return, "%t" a tab, "%0"
// ends the text without anything more, "%." "%!" and "% " stand for the
// character after the percent sign; any other percent sign is kept. A null
// string counts as empty.
std::wstring ExpandEventInserts(std::wstring_view text, std::span<const LPCWSTR> strings);

// The text of event `id` with its insertion strings put in; `found` (when
// given) tells whether the table knows the id. An unknown id gives
// "The description for Event ID <code> cannot be found. The following
// information was included with the event:" and each insertion string on a
// line of its own, every line ended by "\r\n".
std::wstring FormatEventMessage(DWORD id, std::span<const LPCWSTR> strings, bool* found = nullptr);

// Where this library was loaded from: the message file that event sources
// are registered with. Empty when the loader cannot tell.
std::wstring GetEventMessageFilePath();
