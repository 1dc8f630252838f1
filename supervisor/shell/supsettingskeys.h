#pragma once
// Where the supervisor's windows keep their settings between runs: section
// and key names in the program's ini file, the value names of saved dialog
// states, and the event-log source. The names are shared by every source
// file that reads or writes the setting; the helpers below hold the rules
// of the values that are more than a plain number.
#include <utility>

#include "platform/cstring.h"
#include "platform/wintypes.h"

namespace supkeys {

// The agent status window.
inline constexpr const wchar_t* SECTION_AGENT_STATUS = L"CDlgAgentStatus";
inline constexpr const wchar_t* KEY_AGENTS_ALWAYS_ON_TOP = L"AGENTSALLWAYSONTOP";
inline constexpr const wchar_t* KEY_LAST_SELECTED_ITEM = L"LASTSELECTEDITEM";

// The queue status window (also the name of its saved placement).
inline constexpr const wchar_t* SECTION_QUEUES_STATUS = L"CDlgQueuesStatus";
inline constexpr const wchar_t* KEY_QUEUES_ALWAYS_ON_TOP = L"QUEUES_ALLWAYS_ON_TOP";
inline constexpr const wchar_t* KEY_QUEUES_SELECT_WIDTH = L"QUEUES_SELECT_WIDTH";
inline constexpr const wchar_t* KEY_QUEUES_SELECT_HEIGHT = L"QUEUES_SELECT_HEIGHT";
inline constexpr const wchar_t* KEY_QUEUES_SELECT_SORT_ASC = L"QUEUES_SELECT_SORT_ASC";

// The supervisor log-on dialog (through the application profile, the same
// file).
inline constexpr const wchar_t* SECTION_LOCAL = L"LOCAL";
inline constexpr const wchar_t* KEY_LAST_EXTENSION = L"LASTEXT";
inline constexpr const wchar_t* KEY_LAST_USER = L"LASTUSER";
inline constexpr const wchar_t* KEY_AD_DOMAIN = L"ADDOMAIN";

// The directory users picker's saved state.
inline constexpr const wchar_t* STATE_AD = L"AD";
inline constexpr const wchar_t* VALUE_USE_ACCOUNT = L"USE_ACCOUNT";
inline constexpr const wchar_t* VALUE_ACCOUNT_NAME = L"ACCOUNT_NAME";
inline constexpr const wchar_t* VALUE_ACCOUNT_PASSWORD = L"ACCOUNT_PASSWORD";
inline constexpr const wchar_t* VALUE_USE_FILTER = L"USE_FILTER";
inline constexpr const wchar_t* VALUE_FILTER = L"FILTER";

// The add-extension dialog's saved state.
inline constexpr const wchar_t* VALUE_EXTENSION_NUMBER = L"ExtensionNumber";
inline constexpr const wchar_t* VALUE_EXTENSION_BASE = L"ExtensionBase";
inline constexpr const wchar_t* VALUE_EXTENSION_TYPE = L"ExtensionType";

// The source the program's events are reported under.
inline constexpr const wchar_t* EVENT_SOURCE = L"ZunSupervisor";

// The pair of the entry last chosen in the agent status window: the two
// numbers joined by the first field separator. A part that is missing or
// not a number reads as -1.
CString FormatLastSelectedItem(int first, int second);
std::pair<int, int> ParseLastSelectedItem(const CString& text);
std::pair<int, int> ReadLastSelectedItem(const CString& iniPath);
void WriteLastSelectedItem(const CString& iniPath, int first, int second);

// The queue selection pop-up: width, height and sort order as stored, with
// their defaults (300 pixels; two fifths of the virtual screen's height;
// ascending). Only a stored 1 means ascending.
struct QueueSelectLayout {
    int width;
    int height;
    bool ascending;
};
QueueSelectLayout ReadQueueSelectLayout(const CString& iniPath);
void WriteQueueSelectLayout(const CString& iniPath, const QueueSelectLayout& layout);

// An extension base is kept only when every character is a digit, a letter
// or "-".
bool IsStorableExtensionBase(const CString& base);

}  // namespace supkeys
