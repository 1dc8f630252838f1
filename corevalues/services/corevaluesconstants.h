#pragma once
// The library's exported constants: file extensions and dialog filters of the
// binary log and of property-bag files, the spelling of the value-type names
// that other programs use, and the texts of the soft-phone records.
//
// The texts are built before anything else of the library runs (they are
// initialised ahead of the library's own registrar) and live until it unloads.
// The value-type names and the null value are defined with the value system
// (qorvaluetype.h, qorvalue.h); the names below are further spellings of them.
#include "corevalues/values/qorvaluetype.h"
#include "platform/cstring.h"

// The binary daily log: data file and index file.
extern const CString LOG_FILE_EXT;   // ".qorlog"
extern const CString LOG_NDX_EXT;    // ".qorndx"
// File-dialog filters.
extern const CString LOG_FILE_EXT_FILTER;   // binary logs
extern const CString LOG_FILE_EXT_FILTER1;  // text logs
// Saved property bags.
extern const CString QORBAG_EXTENSION;   // ".qorbag"
extern const CString QORBAG_EXT_FILTER;

// Call categories of the soft-phone records, indexed 0 (none: empty) to 4.
inline constexpr int QOR_SOFTPHONE_CALL_CATEGORY_COUNT = 5;
extern const CString QOR_SOFTPHONE_CALL_CATEGORY[QOR_SOFTPHONE_CALL_CATEGORY_COUNT];
// The text of a category; empty for one outside 0..4.
const CString& GetSoftPhoneCallCategoryText(int category);
// Marker of the auto-answer records.
extern const CString QOR_SOFTPHONE_AUTO_ANSWER;  // "QORSOFTPHONEAUTOANSWER"

// The host a login section shows when none is stored.
extern const CString QOR_LOCALHOST;  // "localhost"

// The value-type names under the spellings other programs link against.
extern const CString& TYPE_NAME_short;
extern const CString& TYPE_NAME_int;
extern const CString& TYPE_NAME_SHORT_short;
extern const CString& TYPE_NAME_SHORT_int;
extern const CString& TYPE_NAME_BYTE_ARRAY;
extern const CString& TYPE_NAME_char_ARRAY;
extern const CString& TYPE_NAME_WORD_ARRAY;
extern const CString& TYPE_NAME_short_ARRAY;
extern const CString& TYPE_NAME_DWORD_ARRAY;
extern const CString& TYPE_NAME_int_ARRAY;
extern const CString& TYPE_NAME_StringW_ARRAY;
extern const CString& TYPE_NAME_Time_ARRAY;
extern const CString& TYPE_NAME_BOOL_ARRAY;
extern const CString& TYPE_NAME_DOUBLE_ARRAY;
extern const CString& TYPE_NAME_StringA_ARRAY;
extern const CString& TYPE_NAME_TimeSpan_ARRAY;
extern const CString& TYPE_NAME_int64_ARRAY;
extern const CString& TYPE_NAME_uint64_ARRAY;
extern const CString& TYPE_NAME_PERCENT_ARRAY;
