#include "wfmmodel/core/wfmqueries.h"

#include "baselib/sysinfo/utils.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

const CString KWFM_REQUEST_SEPARATOR_START(L"#");
const CString KWFM_REQUEST_SEPARATOR_END(L"#");
const CString KWFM_REQUEST_PARAM_DATETIME_BEGIN(L"DATETIME_BEGIN");
const CString KWFM_REQUEST_PARAM_DATETIME_END(L"DATETIME_END");
const CString KWFM_REQUEST_PARAM_SERVICE_ID(L"SERVICE_ID");
const CString KWFM_REQUEST_PARAM_AGENT_ID(L"AGENT_ID");
const CString KWFM_REQUEST_PARAM_DAYTIME_INTERVAL(L"DAYTIME_INTERVAL");
const CString KWFM_REQUEST_PARAM_SL_PERIOD(L"SL_PERIOD");
const CString KWFM_REQUEST_PARAM_REQUEST_DATA_1(L"REQUEST_DATA_1");
const CString KWFM_REQUEST_PARAM_REQUEST_DATA_2(L"REQUEST_DATA_2");
const CString KWFM_REQUEST_PARAM_CALL_CODES_LIST(L"CALL_CODES_LIST");
const CString KWFM_REQUEST_PARAM_SHIFT_TYPE(L"SHIFT_TYPE");
const CString KWFM_REQUEST_PARAM_SHIFT_ID(L"SHIFT_ID");
const CString KWFM_REQUEST_PARAM_SERVICE_IDS_LIST(L"SERVICE_IDS_LIST");
const CString KWFM_REQUEST_PARAM_AGENT_IDS_LIST(L"AGENT_IDS_LIST");
const CString KWFM_REQUEST_PARAM_FUNCTION_PREFIX(L"FUNCTION_PREFIX");
const CString KWFM_REQUEST_PARAM_TABLE_PREFIX(L"TABLE_PREFIX");
const CString KWFM_REQUEST_PARAM_TABLE_SUFIX(L"TABLE_SUFIX");

CWorkforceQuery::~CWorkforceQuery() = default;

CQorError CWorkforceQuery::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWorkforceQuery::Serialize0);
}

CQorError CWorkforceQuery::Serialize0(CArchive& ar)
{
    wfm::ArchiveString(ar, m_name);
    wfm::ArchiveString(ar, m_template);
    return CQorErrorOKClass();
}

int KwfmIsExternalRequestID(QOR_WORKFORCE_CUSTOM_REQUEST_ID id)
{
    return id == 32 || id == 33 || id == 34 || id == 37 || id == 38;
}

void KwfmFillDefaultRequestParams(CQorCustomRequestParams& params)
{
    params.SetArgSeparatorStart(KWFM_REQUEST_SEPARATOR_START);
    params.SetArgSeparatorEnd(KWFM_REQUEST_SEPARATOR_END);
    const CQorTime today = wfm::DateOf(CQorTime::GetCurrentTime());
    params.SetArgumentValue(KWFM_REQUEST_PARAM_DATETIME_BEGIN, CUtils::GetDBTimeString(today));
    params.SetArgumentValue(KWFM_REQUEST_PARAM_DATETIME_END, CUtils::GetDBTimeString(wfm::PlusDays(today, 1)));
    params.SetArgumentValue(KWFM_REQUEST_PARAM_SERVICE_ID, -1);
    params.SetArgumentValue(KWFM_REQUEST_PARAM_AGENT_ID, -1);
    params.SetArgumentValue(KWFM_REQUEST_PARAM_DAYTIME_INTERVAL, 30);
    params.SetArgumentValue(KWFM_REQUEST_PARAM_SL_PERIOD, 20);
    params.SetArgumentValue(KWFM_REQUEST_PARAM_REQUEST_DATA_1, -1);
    params.SetArgumentValue(KWFM_REQUEST_PARAM_REQUEST_DATA_2, -1);
    params.SetArgumentValue(KWFM_REQUEST_PARAM_CALL_CODES_LIST, CString(L"1"));
    params.SetArgumentValue(KWFM_REQUEST_PARAM_SHIFT_TYPE, -1);
    params.SetArgumentValue(KWFM_REQUEST_PARAM_SHIFT_ID, -1);
    params.SetArgumentValue(KWFM_REQUEST_PARAM_SERVICE_IDS_LIST, CString(L"-1"));
    params.SetArgumentValue(KWFM_REQUEST_PARAM_AGENT_IDS_LIST, CString(L"-1"));
}

void KwfmEnsureDefaultServerQueryParams(CMapStringToString& map)
{
    for (const CString* key : {&KWFM_REQUEST_PARAM_FUNCTION_PREFIX, &KWFM_REQUEST_PARAM_TABLE_PREFIX,
                               &KWFM_REQUEST_PARAM_TABLE_SUFIX}) {
        CString value;
        if (!map.Lookup(*key, value))
            map.SetAt(*key, CString());
    }
}

int KwfmGlobals_SetUserValue(double& override, double computed, double user, double none)
{
    if (!wfm::Equal4(user, computed)) {
        if (wfm::Equal4(override, user))
            return FALSE;
        override = user;
        return TRUE;
    }
    if (override == none)
        return FALSE;
    override = none;
    return TRUE;
}
