#pragma once
// Custom workforce queries: a named SQL template per request id whose
// arguments, written between "#" separators, are filled in before it runs;
// the default argument values; and the user override of a computed value.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorcustomrequest.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmcollections.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmtypes.h"

extern const CString KWFM_REQUEST_SEPARATOR_START;  // "#"
extern const CString KWFM_REQUEST_SEPARATOR_END;    // "#"
extern const CString KWFM_REQUEST_PARAM_DATETIME_BEGIN;
extern const CString KWFM_REQUEST_PARAM_DATETIME_END;
extern const CString KWFM_REQUEST_PARAM_SERVICE_ID;
extern const CString KWFM_REQUEST_PARAM_AGENT_ID;
extern const CString KWFM_REQUEST_PARAM_DAYTIME_INTERVAL;
extern const CString KWFM_REQUEST_PARAM_SL_PERIOD;
extern const CString KWFM_REQUEST_PARAM_REQUEST_DATA_1;
extern const CString KWFM_REQUEST_PARAM_REQUEST_DATA_2;
extern const CString KWFM_REQUEST_PARAM_CALL_CODES_LIST;
extern const CString KWFM_REQUEST_PARAM_SHIFT_TYPE;
extern const CString KWFM_REQUEST_PARAM_SHIFT_ID;
extern const CString KWFM_REQUEST_PARAM_SERVICE_IDS_LIST;
extern const CString KWFM_REQUEST_PARAM_AGENT_IDS_LIST;
extern const CString KWFM_REQUEST_PARAM_FUNCTION_PREFIX;
extern const CString KWFM_REQUEST_PARAM_TABLE_PREFIX;
extern const CString KWFM_REQUEST_PARAM_TABLE_SUFIX;

class CWorkforceQuery : public CReferenceCount
{
public:
    CWorkforceQuery() = default;
    CWorkforceQuery(const CWorkforceQuery& o) : CReferenceCount(), m_name(o.m_name), m_template(o.m_template) {}
    CWorkforceQuery& operator=(const CWorkforceQuery& o)
    {
        m_name = o.m_name;
        m_template = o.m_template;
        return *this;
    }
    ~CWorkforceQuery() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CWorkforceQuery& o) const { return this == &o || (m_name == o.m_name && m_template == o.m_template); }
    BOOL operator!=(const CWorkforceQuery& o) const { return !(*this == o); }
    const CString& GetQueryName() const { return m_name; }
    void SetQueryName(const CString& name) { m_name = name; }
    const CString& GetQueryTemplate() const { return m_template; }
    // Stored without white space at either end.
    void SetQueryTemplate(const CString& text)
    {
        m_template = text;
        m_template.Trim();
    }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    CString m_name;
    CString m_template;
};

class CQorWorkforceQueries
    : public CQorWorkforceDataMap<QOR_WORKFORCE_CUSTOM_REQUEST_ID, CWorkforceQuery, CQorWorkforceQueries>
{
};

// TRUE for the request ids answered from the external data source.
int KwfmIsExternalRequestID(QOR_WORKFORCE_CUSTOM_REQUEST_ID id);
// The "#" separators and the default argument values (today's and
// tomorrow's local midnight as database time literals, ids -1, ...).
void KwfmFillDefaultRequestParams(CQorCustomRequestParams& params);
// Adds the three server prefixes with empty values where missing.
void KwfmEnsureDefaultServerQueryParams(CMapStringToString& map);
// Stores the user's value as an override, or `none` when the user asks for
// the computed value (both compared at four decimals); TRUE when it changed.
int KwfmGlobals_SetUserValue(double& override, double computed, double user, double none);
