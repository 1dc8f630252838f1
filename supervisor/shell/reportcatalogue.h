#pragma once
// The report generator's fixed tables: the report kinds (one tab each), the
// time periods it and the lead-import history offer, the report-column
// catalogue with the keys stored in ReportColumn, the columns of the
// call-events report, its font, and the SQL templates whose #PLACEHOLDER#
// parts the generator fills before running them. Kind and period names are
// translated once at start-up; the rest never.
#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"

namespace reports {

inline constexpr int REPORT_KIND_COUNT = 7;
inline constexpr int PERIOD_COUNT = 17;
inline constexpr int REPORT_COLUMN_COUNT = 60;

// The name of a report kind (0..6) or period (0..16) as it stands now;
// empty outside the range.
const CString& ReportKindName(int kind);
const CString& PeriodName(int period);
// Both tables from the string table of the interface language (English
// when an entry is missing).
void TranslateReportNames();

// The catalogue entry of a report column id (0..59): key, default caption,
// default description. Id 0 and ids outside the range are all empty.
struct ReportColumnDefault {
    const wchar_t* key;
    const wchar_t* caption;
    const wchar_t* description;
};
ReportColumnDefault ReportColumn(int id);

// The call-events report's columns, in order.
struct CallEventsColumn {
    const wchar_t* caption;
    int kind;
    int flag;
};
const std::vector<CallEventsColumn>& CallEventsColumns();

inline constexpr const wchar_t* REPORT_FONT = L"Courier New";

enum SqlTemplate : int {
    SQL_QUEUE_CALL_CODES,
    SQL_AGENT_CALL_CODES,
    SQL_AGENT_PERFORMANCE,
    SQL_CALL_LISTING,
    SQL_LOGIN_PAUSE_LISTING,
};
const wchar_t* SqlTemplateText(SqlTemplate which);

}  // namespace reports
