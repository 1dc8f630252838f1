#pragma once
// The supervisor's fixed words that several windows share: the navigation
// bar's pages and shortcuts, short list and combo-box markers, the CRM
// configuration captions and two log lines of the application. Each is
// English until the start-up translation replaces those that have a string
// id by the entry of the chosen interface language (English when the entry
// is missing); the rest stay English for the life of the process.
#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"

namespace suptext {

enum Id : int {
    // Navigation pages.
    NAV_STATUS,
    NAV_MONITORING,
    NAV_WORKFORCE,
    NAV_ADMINISTRATIVE,
    // Shortcuts of the Status page (also captions of the main tree's nodes).
    ITEM_QUEUING,
    ITEM_AGENTS,
    ITEM_QUEUES,
    ITEM_GROUPS,
    ITEM_PROJECTS,
    // Shortcuts of the Monitoring page.
    ITEM_MONITOR_FOLDER,
    ITEM_CHART_OF_CALL_CODES,
    // Shortcuts of the Workforce page.
    ITEM_SCHEDULER_TOOLS,
    ITEM_TIME_OFF_MANAGER,
    ITEM_SHIFT_TRADE_MANAGER,
    ITEM_INCOMING_CALLS_ANALYZER,
    ITEM_OUTGOING_CALLS_ANALYZER,
    ITEM_STAFF_REQUIREMENTS_ANALYZER,
    ITEM_SHIFT_DESIGNER,
    ITEM_DAYTIME_ACTIVITIES,
    // Shortcuts of the Administrative page.
    ADMIN_AGENTS,
    ADMIN_GROUPS,
    ADMIN_PROJECTS,
    // Markers.
    MARK_NONE,              // a combo-box entry that stands for no value
    MARK_ON,                // a set flag in the shared-monitor list
    MARK_PLACEHOLDER,       // the pattern place-holder of the routing rules
    MARK_CLIENT_TO_CLIENT,  // recorded-conversation agent filter, item data 777
    MARK_AM_RECORD,         // recorded-conversation agent filter, item data 888
    MARK_CUSTOM_COLUMN,     // a recorded-conversation column of custom data
    // Log lines of the application object.
    LOG_DATABASE_BROKEN,
    LOG_APP_STOPPED,  // "%s": the program's file version
    TEXT_COUNT
};

// The text as it stands now (translated once the start-up ran).
const CString& Text(Id id);
// The string id a text is translated from; 0 for the English-only ones.
UINT StringId(Id id);
// Replaces each translatable text by its string-table entry in the current
// interface language. Run once at start-up, after the language is set.
void TranslateTexts();

// The visibility words of a caller identity ("Visible", "Hidden"), loaded
// from the string table on first use only.
const CString& CallerIdentityVisible();
const CString& CallerIdentityHidden();

// The CRM configuration's captions and help texts: empty until the
// configuration is built, then filled from the string table each time.
struct CrmText {
    UINT id;
    CString text;
};
void LoadCrmTexts();
const CString& CrmCaption(UINT stringId);
const std::vector<CrmText>& CrmTexts();

}  // namespace suptext
