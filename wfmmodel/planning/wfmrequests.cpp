#include "wfmmodel/planning/wfmrequests.h"

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmqueries.h"
#include "wfmmodel/core/wfmtexts.h"
#include "wfmmodel/planning/wfmglobals.h"

tag_WfmDataParams::tag_WfmDataParams(QOR_WORKFORCE_DATA_CLASS dataClass, int dataID, unsigned long dataParam)
    : m_dataClass(dataClass), m_dataID(dataID), m_dataParam(static_cast<DWORD>(dataParam)),
      m_start(GetKWFM_INVALID_TIME()), m_end(GetKWFM_INVALID_TIME())
{
}

int tag_WfmDataParams::operator==(const tag_WfmDataParams& o) const
{
    return this == &o || (m_dataClass == o.m_dataClass && m_dataID == o.m_dataID && m_extraID == o.m_extraID &&
                          m_dataParam == o.m_dataParam && m_firstDay == o.m_firstDay && m_dayCount == o.m_dayCount &&
                          m_extraParam == o.m_extraParam && m_start == o.m_start && m_end == o.m_end);
}

tag_WfmJsonDataParams::tag_WfmJsonDataParams(QOR_WORKFORCE_DATA_CLASS dataClass, int sourceID)
    : m_dataClass(dataClass), m_sourceID(sourceID), m_start(GetKWFM_INVALID_TIME()), m_end(GetKWFM_INVALID_TIME())
{
}

void tag_WfmJsonDataParams::Empty()
{
    *this = tag_WfmJsonDataParams();
}

void tag_WfmJsonDataParams::LogDirect(const CString& function, unsigned long level) const
{
    auto text = [](const CQorTime& t) {
        return t.IsValid() ? t.Format(L"%d-%m-%Y %H:%M:%S") : CString(L"<Invalid>");
    };
    const CString end = text(m_end), start = text(m_start);
    CString message;
    message.Format(L"DataClass: %d (%s), SourceID: %d, TargetID: %d, Start: %s, End: %s, Flags: %d", m_dataClass,
                   static_cast<LPCWSTR>(KwfmGetDataClassName(m_dataClass)), m_sourceID, m_targetID,
                   static_cast<LPCWSTR>(start), static_cast<LPCWSTR>(end), static_cast<int>(m_flags));
    if (CQorWorkforceGlobals::m__spWorkforceLog)
        CQorWorkforceGlobals::m__spWorkforceLog->LogDirect(CString(L"_WFM_"), function, static_cast<DWORD>(level),
                                                            message);
}

tag_WfmCustomDataParams::tag_WfmCustomDataParams(QOR_WORKFORCE_DATA_SOURCE source, QOR_WORKFORCE_CUSTOM_REQUEST_ID id,
                                                 const CString& request, unsigned long requestSource)
    : m_request(request), m_requestID(id), m_dataSource(source), m_requestSource(static_cast<DWORD>(requestSource))
{
    CQorCustomRequestParams params;
    KwfmFillDefaultRequestParams(params);
    SetParams(params);
}

tag_WfmCustomDataParams::tag_WfmCustomDataParams(const tag_WfmCustomDataParams& o) : CReferenceCount(), CQorCustomRequest()
{
    *this = o;
}

const tag_WfmCustomDataParams& tag_WfmCustomDataParams::operator=(const tag_WfmCustomDataParams& o)
{
    if (this == &o)
        return *this;
    SetParams(o.GetParams());
    m_extraValue = o.m_extraValue;
    m_extraFlags = o.m_extraFlags;
    m_request = o.m_request;
    m_requestID = o.m_requestID;
    m_dataSource = o.m_dataSource;
    m_requestSource = o.m_requestSource;
    m_requestParam = o.m_requestParam;
    return *this;
}

tag_WfmCustomDataParams::~tag_WfmCustomDataParams() = default;

int tag_WfmCustomDataParams::IsSameData(const tag_WfmCustomDataParams& o) const
{
    if (this == &o)
        return TRUE;
    return CQorCustomRequest::operator==(o) && m_extraValue == o.m_extraValue && m_extraFlags == o.m_extraFlags &&
           m_request == o.m_request && m_requestID == o.m_requestID && m_dataSource == o.m_dataSource &&
           m_requestParam == o.m_requestParam;
}
