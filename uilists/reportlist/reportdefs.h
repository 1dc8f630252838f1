#pragma once
// The shared vocabulary of the real-time report lists: the kinds of displayed
// line, the automatic-line bits, the flags the list keeps on data-bag
// properties, the time range of a timeline list and the data section key.
//
// A data bag: its own name is the key column; a -200 sub-section chain gives
// the number of levels L; the last descriptor of the chain declares the
// parameters (-500 value, -501 key); with L >= 2 the other sub-sections are
// sections nested L-1 deep, otherwise data rows.
#include "baselib/runtime/qortime.h"
#include "platform/ctime.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CQorProperty;

enum REPORTLIST_LINE_TYPE : int {
    REPORTLIST_LINE_DATA = 0,
    REPORTLIST_LINE_TITLE = 1,
    REPORTLIST_LINE_MINIMUM = 2,
    REPORTLIST_LINE_MAXIMUM = 3,
    REPORTLIST_LINE_TOTAL = 4,
    REPORTLIST_LINE_AVERAGE = 5,
    REPORTLIST_LINE_SEPARATOR = 6,
};

enum REPORTLIST_COLUMN_TYPE : int {
    REPORTLIST_COLUMN_VALUE = 0,
    REPORTLIST_COLUMN_TITLE = 1,
    REPORTLIST_COLUMN_TITLE2 = 2,
};

// Automatic-line bits (display settings, data model, parameter descriptors).
inline constexpr DWORD REPORTLIST_AUTO_MINIMUM = 0x1;
inline constexpr DWORD REPORTLIST_AUTO_MAXIMUM = 0x2;
inline constexpr DWORD REPORTLIST_AUTO_TOTAL = 0x4;
inline constexpr DWORD REPORTLIST_AUTO_AVERAGE = 0x8;
inline constexpr DWORD REPORTLIST_AUTO_ALL = 0xF;

// Flags the list sets on the property of a row or section bag.
inline constexpr DWORD REPORTLIST_FLAG_CHECKED = 0x20000000u;
inline constexpr DWORD REPORTLIST_FLAG_EXPANDED = 0x40000000u;
inline constexpr DWORD REPORTLIST_FLAG_MERGE_ADDED = 0x80000000u;

// Ids inside a data bag.
inline constexpr int REPORTLIST_ID_LEVEL_DESC = -200;
inline constexpr int REPORTLIST_ID_VALUE_PARAM = -500;
inline constexpr int REPORTLIST_ID_KEY_PARAM = -501;

int IsReportAutoComputedLine(REPORTLIST_LINE_TYPE type);

class CCustomReportTimelineData
{
public:
    CCustomReportTimelineData();
    CCustomReportTimelineData(const CQorTime& start, const CQorTime& end, const CTimeSpan& interval);

    CQorTime m_startTime;
    CQorTime m_endTime;
    CTimeSpan m_interval;
};

// The section key: the line type plus each ancestor's id times a factor that
// grows per level. Alarm rules are stored under it (persisted), so the formula
// never changes.
double RTMonGetDataSectionNbKey(const CQorProperty* property, REPORTLIST_LINE_TYPE type, CString* description);
CString RTMonGetDataSectionDesc(const CQorProperty* property);
