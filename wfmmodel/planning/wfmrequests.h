#pragma once
// The records of what workforce data a client asks for and what it changed.
// They have no archive form of their own: the workforce link puts their
// fields into messages.
#include "baselib/runtime/qortime.h"
#include "corevalues/values/qorcustomrequest.h"
#include "platform/cstring.h"
#include "wfmmodel/core/wfmtypes.h"

using QOR_WORKFORCE_DATA_SOURCE = int;

struct tag_WfmDataParams {
    tag_WfmDataParams(QOR_WORKFORCE_DATA_CLASS dataClass = -1, int dataID = -1, unsigned long dataParam = static_cast<unsigned long>(-1));

    int operator==(const tag_WfmDataParams& o) const;
    int operator!=(const tag_WfmDataParams& o) const { return !(*this == o); }

    QOR_WORKFORCE_DATA_CLASS m_dataClass;
    int m_dataID;
    int m_extraID = -1;
    DWORD m_dataParam;
    // A day key of the first day of a day range; -1 for none.
    DWORD m_firstDay = static_cast<DWORD>(-1);
    DWORD m_dayCount = static_cast<DWORD>(-1);
    DWORD m_extraParam = static_cast<DWORD>(-1);
    CQorTime m_start;
    CQorTime m_end;
};

struct tag_WfmJsonDataParams {
    tag_WfmJsonDataParams(QOR_WORKFORCE_DATA_CLASS dataClass = -1, int sourceID = -1);
    void Empty();
    // "DataClass: %d (%s), SourceID: %d, ..." through the workforce log, if set.
    void LogDirect(const CString& function, unsigned long level) const;

    QOR_WORKFORCE_DATA_CLASS m_dataClass;
    int m_sourceID;
    int m_targetID = -1;
    DWORD m_flags = 0;
    CQorTime m_start;
    CQorTime m_end;
};

struct tag_WfmDataSaveParams {
    tag_WfmDataSaveParams() = default;
    tag_WfmDataSaveParams(const tag_WfmDataParams& params, QOR_WORKFORCE_DATA_OPERATION operation, const CString& source)
        : m_params(params), m_operation(operation), m_changeSource(source)
    {
    }
    // The change source is not compared.
    int operator==(const tag_WfmDataSaveParams& o) const
    {
        return this == &o || (m_params == o.m_params && m_operation == o.m_operation);
    }

    tag_WfmDataParams m_params;
    QOR_WORKFORCE_DATA_OPERATION m_operation = 0;
    CString m_changeSource;
};

struct tag_WfmDataChanged {
    tag_WfmDataChanged() = default;
    tag_WfmDataChanged(int changerID, QOR_WORKFORCE_DATA_OPERATION operation) : m_changerID(changerID), m_operation(operation) {}
    explicit tag_WfmDataChanged(const tag_WfmDataParams& params) : m_params(params) {}

    tag_WfmDataParams m_params;
    CString m_changerName;
    CString m_changeSource;
    CString m_text3;
    int m_changerID = -1;
    QOR_WORKFORCE_DATA_OPERATION m_operation = 0;
};

class tag_WfmCustomDataParams : public CQorCustomRequest
{
public:
    // Starts with the default request arguments.
    tag_WfmCustomDataParams(QOR_WORKFORCE_DATA_SOURCE source = -1, QOR_WORKFORCE_CUSTOM_REQUEST_ID id = -1,
                            const CString& request = CString(), unsigned long requestSource = 0);
    tag_WfmCustomDataParams(const tag_WfmCustomDataParams& o);
    const tag_WfmCustomDataParams& operator=(const tag_WfmCustomDataParams& o);
    ~tag_WfmCustomDataParams() override;

    // Everything but the request source.
    int IsSameData(const tag_WfmCustomDataParams& o) const;
    int operator==(const tag_WfmCustomDataParams& o) const { return IsSameData(o) && m_requestSource == o.m_requestSource; }
    int operator!=(const tag_WfmCustomDataParams& o) const { return !(*this == o); }

    CString GetRequest() const { return m_request; }
    QOR_WORKFORCE_CUSTOM_REQUEST_ID GetRequestID() const { return m_requestID; }
    QOR_WORKFORCE_DATA_SOURCE GetDataSource() const { return m_dataSource; }
    void SetDataSource(QOR_WORKFORCE_DATA_SOURCE source) { m_dataSource = source; }
    DWORD GetRequestSource() const { return m_requestSource; }
    DWORD GetRequestParam() const { return m_requestParam; }
    void SetRequestParam(DWORD param) { m_requestParam = param; }

    int m_extraValue = -1;
    DWORD m_extraFlags = 0;

private:
    CString m_request;
    QOR_WORKFORCE_CUSTOM_REQUEST_ID m_requestID;
    QOR_WORKFORCE_DATA_SOURCE m_dataSource;
    DWORD m_requestSource;
    DWORD m_requestParam = static_cast<DWORD>(-1);
};
