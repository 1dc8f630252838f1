#pragma once
// The monitoring layouts: which real-time and statistics parameters a user
// watches, for which human resources, in which charts, over which period;
// one layout per user. The values fetched for display live in memory only.
#include <map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvalue.h"
#include "platform/collections.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/settings/wfmhumanres.h"

class CArchive;
class CWfmServiceGroupParamsList;

// QOR_WFM_ALARM_HUMAN_RES_TYPE: the lists of a monitored parameter.
enum : int {
    KWFM_MONITORED_HUMAN_RES = 0,
    KWFM_MONITORED_QUEUES = 2,
};

class CWfmMonitoringParam : public virtual CReferenceCount
{
public:
    CWfmMonitoringParam() = default;
    CWfmMonitoringParam(const CWfmMonitoringParam& o) : CReferenceCount() { *this = o; }
    CWfmMonitoringParam& operator=(const CWfmMonitoringParam& o);
    ~CWfmMonitoringParam() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetParamType() const { return m_type; }
    void SetParamType(int type) { m_type = type; }
    BOOL GetIsDaysChart() const { return m_daysChart; }
    void SetIsDaysChart(BOOL v) { m_daysChart = v; }
    BOOL GetIsIntervalsChart() const { return m_intervalsChart; }
    void SetIsIntervalsChart(BOOL v) { m_intervalsChart = v; }
    CString GetParamCustomName() const { return m_name; }
    void SetParamCustomName(const CString& name) { m_name = name; }
    // Kind 0: the monitored resources; any other kind: the queues.
    const CWfmHumanResIdentifierSortArray& GetHumanResList(int kind) const
    {
        return kind == KWFM_MONITORED_HUMAN_RES ? m_humanRes : m_queues;
    }
    void GetHumanResList(CWfmHumanResIdentifierSortArray& out, int kind) const { out.Copy(GetHumanResList(kind)); }
    // Kinds 0 and 2 only.
    void SetHumanResList(const CWfmHumanResIdentifierSortArray& list, int kind);
    void AddHumanRes(const CWfmHumanResIdentifier& id, int kind);
    void ClearHumanResList();
    // Agent parameters keep no lists; agent-on-service averages keep both;
    // the others keep only the monitored resources.
    void Validate();

    int operator==(const CWfmMonitoringParam& o) const;
    int operator!=(const CWfmMonitoringParam& o) const { return !(*this == o); }
    // Version 0: name, both chart flags, type, queues, monitored resources.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    int m_type = 507;
    CWfmHumanResIdentifierSortArray m_humanRes;
    CWfmHumanResIdentifierSortArray m_queues;
    CString m_name;
    BOOL m_daysChart = FALSE;
    BOOL m_intervalsChart = TRUE;
};

using CWfmMonitoringParamArray = CArray<boost::intrusive_ptr<CWfmMonitoringParam>>;

class CWfmMonitoringParamsList : public virtual CReferenceCount
{
public:
    CWfmMonitoringParamsList();
    CWfmMonitoringParamsList(const CWfmMonitoringParamsList&) = delete;
    ~CWfmMonitoringParamsList() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    boost::intrusive_ptr<CWfmMonitoringParamsList> Clone() const;
    const CWfmMonitoringParamArray& GetParamsArray() const { return m_params; }
    // Shares the given parameters.
    void SetParamsArray(const CWfmMonitoringParamArray& params) { m_params.Copy(params); }
    void AddParam(const boost::intrusive_ptr<CWfmMonitoringParam>& param) { m_params.Add(param); }
    // Empty past the end; a negative index is an invalid argument.
    boost::intrusive_ptr<CWfmMonitoringParam> GetParam(int index) const;
    BOOL UpdateParamHumanResList(int index, const CWfmHumanResIdentifierSortArray& list, int kind);
    // Sets the type and empties both lists.
    BOOL UpdateParamType(int index, int type);
    BOOL RemoveParam(int index);
    BOOL MoveParamPositionUp(int index);
    BOOL MoveParamPositionDown(int index);
    const CWfmTimeInterval& GetMonitoringTimeInterval() const { return m_interval; }
    void SetMonitoringTimeInterval(const CWfmTimeInterval& interval) { m_interval = interval; }
    int GetMonitoringSelectedPeriodMode() const { return m_mode; }
    void SetMonitoringSelectedPeriodMode(int mode) { m_mode = mode; }
    int GetMonitoringParamID() const { return m_paramId; }
    void SetMonitoringParamID(int id) { m_paramId = id; }
    boost::intrusive_ptr<CQorPropertyBag> GetPropertyBag() const { return m_properties; }

    // Inbound calls and handle time of one inbound service group.
    static void InitializeDefaultParams(CWfmMonitoringParamArray& params,
                                        const boost::intrusive_ptr<CWfmServiceGroupParamsList>& groups);

    int operator==(const CWfmMonitoringParamsList& o) const;
    int operator!=(const CWfmMonitoringParamsList& o) const { return !(*this == o); }
    // Version 0: interval, properties, mode, parameters (the id is not kept).
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    CWfmMonitoringParamArray m_params;
    CWfmTimeInterval m_interval;
    int m_mode = 256;
    boost::intrusive_ptr<CQorPropertyBag> m_properties;
    int m_paramId = -1;
};

class CWfmMonitoringParamsMap : public virtual CReferenceCount
{
public:
    using Map = std::map<int, boost::intrusive_ptr<CWfmMonitoringParamsList>>;

    CWfmMonitoringParamsMap() = default;
    CWfmMonitoringParamsMap(const CWfmMonitoringParamsMap& o) : CReferenceCount(), m_map(o.m_map) {}
    CWfmMonitoringParamsMap& operator=(const CWfmMonitoringParamsMap& o)
    {
        m_map = o.m_map;
        return *this;
    }
    ~CWfmMonitoringParamsMap() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    boost::intrusive_ptr<CWfmMonitoringParamsList> GetMonitoringParamsList(int user) const;
    void SetMonitoringParamsList(int user, const boost::intrusive_ptr<CWfmMonitoringParamsList>& list) { m_map[user] = list; }
    const Map& GetMapParams() const { return m_map; }

    // Version 0: count, then per user the id and the layout. A layout that
    // fails to read stops the read with its error.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    Map m_map;
};

class CWfmMonitoringParamValues : public CReferenceCount
{
public:
    using Series = std::map<std::int64_t, boost::intrusive_ptr<CQorValue>>;
    void Clear()
    {
        m_daily2.clear();
        m_daily1.clear();
        m_intervals1.clear();
        m_intervals2.clear();
    }
    Series m_daily2, m_daily1, m_intervals1, m_intervals2;
};

class CWfmMonitoringParamValuesList : public CReferenceCount
{
public:
    int GetCount() const { return static_cast<int>(m_values.size()); }
    void Resize(int n) { m_values.resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }
    boost::intrusive_ptr<CWfmMonitoringParamValues> GetParamValues(int index) const;
    // Grows to index + 1 when needed; a negative index is ignored.
    void SetAt(int index, const boost::intrusive_ptr<CWfmMonitoringParamValues>& values);

private:
    std::vector<boost::intrusive_ptr<CWfmMonitoringParamValues>> m_values;
};
