#include "corevalues/services/corevaluesconstants.h"

// Before the library's registrar (300) and with the value-type names (200):
// other libraries' static initialisers may read these texts.
#define QOR_SERVICES_EARLY_INIT __attribute__((init_priority(200)))

const CString LOG_FILE_EXT QOR_SERVICES_EARLY_INIT(L".qorlog");
const CString LOG_NDX_EXT QOR_SERVICES_EARLY_INIT(L".qorndx");
const CString LOG_FILE_EXT_FILTER QOR_SERVICES_EARLY_INIT(L"QorLog Files (.qorlog)|*.qorlog|All Files (*.*)|*.*||");
const CString LOG_FILE_EXT_FILTER1 QOR_SERVICES_EARLY_INIT(L"Log Files (.log)|*.log");
const CString QORBAG_EXTENSION QOR_SERVICES_EARLY_INIT(L".qorbag");
const CString QORBAG_EXT_FILTER QOR_SERVICES_EARLY_INIT(L"QorBag Files (*.qorbag)|*.qorbag|All Files (*.*)|*.*||");

const CString QOR_SOFTPHONE_CALL_CATEGORY[QOR_SOFTPHONE_CALL_CATEGORY_COUNT] QOR_SERVICES_EARLY_INIT = {
    CString(),
    CString(L"_ZUN_INBOUND_CALL_"),
    CString(L"_ZUN_PREDICTIVE_CALL_"),
    CString(L"_ZUN_MANUAL_CALL_"),
    CString(L"_ZUN_INTERFACE_CALL_"),
};
const CString QOR_SOFTPHONE_AUTO_ANSWER QOR_SERVICES_EARLY_INIT(L"QORSOFTPHONEAUTOANSWER");
const CString QOR_LOCALHOST QOR_SERVICES_EARLY_INIT(L"localhost");

const CString& GetSoftPhoneCallCategoryText(int category)
{
    if (category < 0 || category >= QOR_SOFTPHONE_CALL_CATEGORY_COUNT)
        return QOR_SOFTPHONE_CALL_CATEGORY[0];
    return QOR_SOFTPHONE_CALL_CATEGORY[category];
}

// References bound to the value system's objects: constant-initialised, so
// usable at any point of the load.
const CString& TYPE_NAME_short = TYPE_NAME_SHORT;
const CString& TYPE_NAME_int = TYPE_NAME_INT;
const CString& TYPE_NAME_SHORT_short = TYPE_NAME_SHORT_SHORT;
const CString& TYPE_NAME_SHORT_int = TYPE_NAME_SHORT_INT;
const CString& TYPE_NAME_BYTE_ARRAY = TYPE_NAME_ARRAY_BYTE;
const CString& TYPE_NAME_char_ARRAY = TYPE_NAME_ARRAY_char;
const CString& TYPE_NAME_WORD_ARRAY = TYPE_NAME_ARRAY_WORD;
const CString& TYPE_NAME_short_ARRAY = TYPE_NAME_ARRAY_SHORT;
const CString& TYPE_NAME_DWORD_ARRAY = TYPE_NAME_ARRAY_DWORD;
const CString& TYPE_NAME_int_ARRAY = TYPE_NAME_ARRAY_INT;
const CString& TYPE_NAME_StringW_ARRAY = TYPE_NAME_ARRAY_StringW;
const CString& TYPE_NAME_Time_ARRAY = TYPE_NAME_ARRAY_Time;
const CString& TYPE_NAME_BOOL_ARRAY = TYPE_NAME_ARRAY_BOOL;
const CString& TYPE_NAME_DOUBLE_ARRAY = TYPE_NAME_ARRAY_DOUBLE;
const CString& TYPE_NAME_StringA_ARRAY = TYPE_NAME_ARRAY_StringA;
const CString& TYPE_NAME_TimeSpan_ARRAY = TYPE_NAME_ARRAY_TimeSpan;
const CString& TYPE_NAME_int64_ARRAY = TYPE_NAME_ARRAY_int64;
const CString& TYPE_NAME_uint64_ARRAY = TYPE_NAME_ARRAY_uint64;
const CString& TYPE_NAME_PERCENT_ARRAY = TYPE_NAME_ARRAY_PERCENT;
