#pragma once
// The workforce module's constants and its time conventions: a time earlier
// than 1999-01-02 01:01:01 local counts as unset, and the value stored for an
// unset time is the base library's invalid time (1999-01-01 01:01:01 local).
#include "baselib/runtime/qortime.h"
#include "platform/cstring.h"

extern const CString KWFM_TIME_FORMAT_DAY;           // "%d-%B-%Y"
extern const CString KWFM_TIME_FORMAT_DAY_NUM;       // "%d-%m-%Y"
extern const CString KWFM_TIME_FORMAT_DAY_SHORT;     // "%d-%b-%Y"
extern const CString KWFM_TIME_FORMAT_ALL_HM_SHORT;  // "%d-%b-%Y %H:%M"
extern const CString KWFM_TIME_FORMAT_DAY_NAME_SHORT;  // "%d-%b-%Y (%a)"
extern const CString KWFM_TIME_FORMAT_YM;             // "%B-%Y"
extern const CString KWFM_TIME_FORMAT_ALL_NUM;        // "%d-%m-%Y %H:%M:%S"
extern const CString KWFM_SYSTEM_NAME;               // "<WFM System>"
extern const CString KWFM_NAME_DEFAULT;              // "<Default>"

// A copy of the module's invalid time.
CQorTime GetKWFM_INVALID_TIME();
// "<Unknown>".
const CString& GetKWFM_NAME_UNKNOWN();

// Calendar days from `from` to `to` (negative when `to` is on an earlier
// date), exact across daylight-saving changes. A time in the last minute of a
// day counts as lying on the following day.
int KwfmGetDaysCount(const CQorTime& from, const CQorTime& to);

// year * 10000 + month * 100 + day of the local date; 0 when the time cannot
// be converted.
int KwfmGetDateNumber(const CQorTime& t);
