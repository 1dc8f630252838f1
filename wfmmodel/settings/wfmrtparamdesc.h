#pragma once
// The registry of runtime parameter types: for each type its value and
// display types, the kind of entity it describes, the value variants it
// has, what it supports (alarms, trend, data, dependence) and the custom
// request behind its statistics. It holds the 48 built-in types and the
// external ones a real-time data source describes at run time.
#include <unordered_map>
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "wfmmodel/planning/wfmextrtparams.h"
#include "wfmmodel/planning/wfmvalues.h"

class CArchive;

// Flags of a descriptor.
enum : unsigned int {
    KWFM_RT_PARAM_ALARM = 1,
    KWFM_RT_PARAM_TREND = 2,
    KWFM_RT_PARAM_DATA = 4,
    KWFM_RT_PARAM_DEPENDABLE = 8,
    KWFM_RT_PARAM_DEPENDABLE_SRC = 16,
    KWFM_RT_PARAM_REQUEST = 32,
};

class CWfmRuntimeParamDesc : public CQorWfmExtRTParamDescription
{
public:
    CWfmRuntimeParamDesc() = default;
    CWfmRuntimeParamDesc(const CQorValueType& type, QOR_WFM_RT_PARAM_CLASS cls, unsigned int flags,
                         const std::vector<int>& variants, int request);
    CWfmRuntimeParamDesc(const CQorValueType& type, const CQorValueType& display, QOR_WFM_RT_PARAM_CLASS cls,
                         unsigned int flags, const std::vector<int>& variants, int request);

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    // Version 0: external id, class, name, description, flags, value and
    // display type ids, value variants; version 1 adds the request id.
    virtual CQorError SerializeQor(CArchive& ar);

    CArray<int, int> m_variants;
    int m_request = -1;

private:
    CQorError Body(CArchive& ar, int version);
};

class CWfmRuntimeParametersDesc
{
public:
    CWfmRuntimeParametersDesc();
    virtual ~CWfmRuntimeParametersDesc() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    const CArray<CWfmRuntimeParameterID>& GetHRSettingsRuntimeParamIDs() const { return m_hrSettingsIds; }
    const CArray<int, int>& GetRuntimeParamIDs() const { return m_types; }

    void SetExtRuntimeParamDesc(const CQorWfmExtRTParamDescArray& descriptions);
    void RemoveExternalParams();
    void InitBuiltInParameters();

    QOR_WFM_RT_PARAM_CLASS GetParamClass(int type) const;
    unsigned int GetParamFlags(int type) const;
    int ParamHasAlarm(int type) const { return (GetParamFlags(type) & KWFM_RT_PARAM_ALARM) != 0; }
    int ParamHasTrend(int type) const { return (GetParamFlags(type) & KWFM_RT_PARAM_TREND) != 0; }
    int ParamHasData(int type) const { return (GetParamFlags(type) & KWFM_RT_PARAM_DATA) != 0; }
    int ParamIsDependable(int type) const { return (GetParamFlags(type) & KWFM_RT_PARAM_DEPENDABLE) != 0; }
    int ParamHasInterval(int type, int variant) const;
    int GetDependableSRCParamType() const;
    static int ParamHasWFMValue(int type);
    static int IsExternalParam(int type) { return type > 99999; }
    int IsAgentParam(int type) const { return GetParamClass(type) == 0; }
    int IsAgentServiceParam(int type) const { return GetParamClass(type) == 1; }
    int IsServiceParam(int type) const;
    int IsServiceParam(int inbound, int type) const;
    int IsStaffingParam(int type) const;
    CQorValueType GetParamType(int type) const;
    CQorValueType GetParamDispType(int type) const;
    int GetParamRequestID(int type) const;
    // 0 and the text untouched for a built-in type.
    int GetRuntimeParamName(int type, CString& text) const;
    int GetRuntimeParamDesc(int type, CString& text) const;
    int GetExternalParam(unsigned int externalId) const;

    // Storing without external parameters writes nothing.
    CQorError SerializeExternal(CArchive& ar);
    // Version 0: the external parameters (count, then type and descriptor).
    virtual CQorError SerializeQor(CArchive& ar);

private:
    const CWfmRuntimeParamDesc* Find(int type) const;
    void AddExternal(int type, const CWfmRuntimeParamDesc& desc);

    CArray<CWfmRuntimeParameterID> m_hrSettingsIds;
    CArray<int, int> m_types;
    std::unordered_map<int, CWfmRuntimeParamDesc> m_descs;
    std::unordered_map<unsigned int, int> m_external;
};

// The process-wide registry.
CWfmRuntimeParametersDesc& WfmGetRuntimeParametersDesc();
