#pragma once
// Per-human-resource settings: when agents' schedule preferences lapse, and
// what an agent experiences while working (activity reminders, real-time
// alarms, which users the agent may see).
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "wfmmodel/settings/wfmdefaultmaker.h"
#include "platform/collections.h"
#include "wfmmodel/planning/wfmvalues.h"
#include "wfmmodel/settings/wfmhumanres.h"

class CWfmHumanResPrefExpireData : public virtual CReferenceCount
{
public:
    CWfmHumanResPrefExpireData();
    CWfmHumanResPrefExpireData(const CWfmHumanResPrefExpireData& o) : CReferenceCount() { *this = o; }
    CWfmHumanResPrefExpireData& operator=(const CWfmHumanResPrefExpireData& o);

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CWfmHumanResPrefExpireData& o) const;
    BOOL operator!=(const CWfmHumanResPrefExpireData& o) const { return !(*this == o); }
    void AddHumanRes(const CWfmHumanResIdentifier& id) { m_targets.AddUnique(id); }
    void GetHumanResList(CWfmHumanResIdentifierSortArray& out) const { out = m_targets; }
    void SetHumanResList(const CWfmHumanResIdentifierSortArray& list) { m_targets = list; }
    // The start at local midnight; the end at 23:59:59 of its day.
    void SetExpireDate(const CQorTime& t, BOOL end);
    CQorTime GetExpireDate(BOOL end) const { return end ? m_end : m_start; }
    CQorTime GetIntervalEnd(const CQorTime& t) const;
    CQorTime GetPeriodEnd(CQorTime t) const;
    BOOL CanProcessExpireSettings(const CQorTime& t) const;

    virtual CQorError SerializeQor(CArchive& ar);

    BOOL m_active = FALSE;
    int m_supervisor = -1;
    QOR_WORKFORCE_REPETITION_TYPE m_repetition = -1;
    int m_repetitionCount = -1;
    int m_category = -1;
    CQorTime m_lastUsed;
    CQorTime m_start;
    CQorTime m_end;

private:
    CWfmHumanResIdentifierSortArray m_targets;
};

using QOR_WFM_RT_ALARM_WARNING_LEVEL = int;

class CWfmHumanResRuntimeAlarm : public virtual CReferenceCount
{
public:
    explicit CWfmHumanResRuntimeAlarm(const CWfmRuntimeParameterID& parameter = CWfmRuntimeParameterID(-1, -1),
                                      QOR_WFM_RT_ALARM_WARNING_LEVEL level = -1, double minimum = 0.0,
                                      double maximum = 0.0)
        : m_parameter(parameter), m_level(level), m_min(minimum), m_max(maximum)
    {
    }
    CWfmHumanResRuntimeAlarm(const CWfmHumanResRuntimeAlarm& o)
        : CReferenceCount(), m_parameter(o.m_parameter), m_level(o.m_level), m_min(o.m_min), m_max(o.m_max)
    {
    }
    CWfmHumanResRuntimeAlarm& operator=(const CWfmHumanResRuntimeAlarm& o)
    {
        m_parameter = o.m_parameter;
        m_level = o.m_level;
        m_min = o.m_min;
        m_max = o.m_max;
        return *this;
    }

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // Doubles compared exactly.
    BOOL operator==(const CWfmHumanResRuntimeAlarm& o) const
    {
        return this == &o || (m_parameter == o.m_parameter && m_level == o.m_level && m_min == o.m_min && m_max == o.m_max);
    }
    BOOL operator!=(const CWfmHumanResRuntimeAlarm& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);

    CWfmRuntimeParameterID m_parameter;
    QOR_WFM_RT_ALARM_WARNING_LEVEL m_level;
    double m_min;
    double m_max;
};

class CWfmHumanResRuntimeSettings : public virtual CReferenceCount
{
public:
    using Alarms = CArray<boost::intrusive_ptr<CWfmHumanResRuntimeAlarm>>;
    using Lists = CArray<boost::intrusive_ptr<CWfmAllowedHumanResList>>;

    // With a nonzero argument: the own teams and own group visible, and
    // attendance and adherence alarms.
    explicit CWfmHumanResRuntimeSettings(int withDefaults = 0);
    CWfmHumanResRuntimeSettings(const CWfmHumanResRuntimeSettings& o) : CReferenceCount() { *this = o; }
    CWfmHumanResRuntimeSettings& operator=(const CWfmHumanResRuntimeSettings& o);

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetNotifyNextActivity() const { return m_notify; }
    void SetNotifyNextActivity(int seconds);
    int GetNotifyNextActivityRepeat() const { return m_repeat; }
    void SetNotifyNextActivityRepeat(int seconds);
    const Alarms& GetRuntimeAlarms() const { return m_alarms; }
    void SetRuntimeAlarms(const Alarms& alarms);
    void AddRuntimeAlarm(boost::intrusive_ptr<CWfmHumanResRuntimeAlarm> alarm);
    const Lists& GetVisibleAgents() const { return m_visible; }
    void SetVisibleAgents(const Lists& lists);
    void AddAllowedAgents(boost::intrusive_ptr<CWfmAllowedHumanResList> list);

    BOOL operator==(const CWfmHumanResRuntimeSettings& o) const;
    BOOL operator!=(const CWfmHumanResRuntimeSettings& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);

private:
    int m_notify = 300;
    int m_repeat = 60;
    Alarms m_alarms;
    Lists m_visible;
};

// The default entry is made with defaults (not the empty constructor).
template <>
struct CWfmResourceDefaultMaker<CWfmHumanResRuntimeSettings> {
    static boost::intrusive_ptr<CWfmHumanResRuntimeSettings> Make() { return new CWfmHumanResRuntimeSettings(1); }
};
