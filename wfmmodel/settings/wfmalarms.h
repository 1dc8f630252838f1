#pragma once
// Real-time alarms: each watches one runtime parameter and fires with a
// warning level when it leaves a band of values; it names its targets, the
// queues of per-agent-and-queue parameters, and the users to notify.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/settings/wfmhumanres.h"

class CArchive;

// QOR_WFM_ALARM_HUMAN_RES_TYPE
enum : int {
    KWFM_ALARM_TARGETS = 0,
    KWFM_ALARM_NOTIFY = 1,
    KWFM_ALARM_QUEUES = 2,
};

class CWfmAlarmParamValue
{
public:
    CWfmAlarmParamValue(double value = -1.0, DWORD datum = 0) : m_value(value), m_datum(datum) {}
    CWfmAlarmParamValue(const CWfmAlarmParamValue&) = default;
    CWfmAlarmParamValue& operator=(const CWfmAlarmParamValue&) = default;
    virtual ~CWfmAlarmParamValue() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    double GetParamValue() const { return m_value; }
    void SetParamValue(double v) { m_value = v; }
    DWORD GetParamData() const { return m_datum; }
    void SetParamData(DWORD d) { m_datum = d; }
    int operator==(const CWfmAlarmParamValue& o) const { return this == &o || (m_value == o.m_value && m_datum == o.m_datum); }
    int operator!=(const CWfmAlarmParamValue& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    double m_value;
    DWORD m_datum;
};

class CWfmAlarmValue : public CReferenceCount
{
public:
    CWfmAlarmValue() = default;
    CWfmAlarmValue(const CWfmAlarmValue& o) : CReferenceCount() { *this = o; }
    CWfmAlarmValue& operator=(const CWfmAlarmValue& o);
    ~CWfmAlarmValue() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetAlarmType() const { return m_type; }
    void SetAlarmType(int type) { m_type = type; }
    int GetAlarmWarningLevel() const { return m_level; }
    void SetAlarmWarningLevel(int level) { m_level = level; }
    const CWfmAlarmParamValue& GetMinValue() const { return m_min; }
    const CWfmAlarmParamValue& GetMaxValue() const { return m_max; }
    void SetMinValue(const CWfmAlarmParamValue& v) { m_min = v; }
    void SetMaxValue(const CWfmAlarmParamValue& v) { m_max = v; }
    void SetThreshold(double below, double above)
    {
        m_below = below;
        m_above = above;
    }
    double GetThresholdMinusValue() const { return m_below; }
    double GetThresholdPlusValue() const { return m_above; }
    // Neither limit set: the workforce system's own values apply.
    int UseWFMValues() const { return m_min.GetParamValue() == -1.0 && m_max.GetParamValue() == -1.0; }

    int operator==(const CWfmAlarmValue& o) const;
    int operator!=(const CWfmAlarmValue& o) const { return !(*this == o); }
    // Version 0: minimum, maximum, warning level, tolerances, type.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    double m_below = 0.0;
    double m_above = 0.0;
    int m_level = -1;
    int m_type = -1;
    CWfmAlarmParamValue m_min;
    CWfmAlarmParamValue m_max;
};

class CWfmRTAlarm : public CReferenceCount
{
public:
    explicit CWfmRTAlarm(int id = -1) : m_id(id), m_value(new CWfmAlarmValue()) {}
    CWfmRTAlarm(const CWfmRTAlarm& o) : CReferenceCount(), m_value(new CWfmAlarmValue()) { *this = o; }
    // The value is copied into this alarm's own value object.
    CWfmRTAlarm& operator=(const CWfmRTAlarm& o);
    ~CWfmRTAlarm() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetAlarmID() const { return m_id; }
    void SetAlarmID(int id) { m_id = id; }
    int GetIsActive() const { return m_active; }
    void SetIsActive(int active) { m_active = active; }
    boost::intrusive_ptr<CWfmAlarmValue> GetAlarmValue() const { return m_value; }
    // Shares the given value; a null one installs a default value.
    void SetAlarmValue(const boost::intrusive_ptr<CWfmAlarmValue>& value) { m_value = value ? value : new CWfmAlarmValue(); }
    int GetAlarmType() const { return m_value->GetAlarmType(); }
    int GetAlarmWarningLevel() const { return m_value->GetAlarmWarningLevel(); }
    // Kind 1 the users to notify, 0 the targets, any other the queues.
    const CWfmHumanResIdentifierSortArray& GetHumanResList(int kind) const;
    void GetHumanResList(CWfmHumanResIdentifierSortArray& out, int kind) const { out.Copy(GetHumanResList(kind)); }
    void SetHumanResList(const CWfmHumanResIdentifierSortArray& list, int kind);
    void AddHumanRes(const CWfmHumanResIdentifier& id, int kind);
    void ClearHumanResList();
    // The band around the limits; 0 with low and high untouched while the
    // minimum is unset.
    int GetValuesInterval(double& low, double& high) const;
    // Drops the queues the parameter's class does not use.
    void Validate();

    int operator==(const CWfmRTAlarm& o) const;
    int operator!=(const CWfmRTAlarm& o) const { return !(*this == o); }
    // Version 0: id, active, value, then the notify, target and queue lists.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    CWfmHumanResIdentifierSortArray* ListOf(int kind);

    int m_id;
    int m_active = 1;
    boost::intrusive_ptr<CWfmAlarmValue> m_value;
    CWfmHumanResIdentifierSortArray m_notify;
    CWfmHumanResIdentifierSortArray m_targets;
    CWfmHumanResIdentifierSortArray m_queues;
};

class CWfmAlarmContainer : public CReferenceCount
{
public:
    using Alarms = CArray<boost::intrusive_ptr<CWfmRTAlarm>>;

    CWfmAlarmContainer() = default;
    CWfmAlarmContainer(const CWfmAlarmContainer&) = delete;
    ~CWfmAlarmContainer() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    const Alarms& GetAlarmArray() const { return m_alarms; }
    void AddRTAlarm(const boost::intrusive_ptr<CWfmRTAlarm>& alarm) { m_alarms.Add(alarm); }
    boost::intrusive_ptr<CWfmRTAlarm> GetRTAlarm(int id) const;
    boost::intrusive_ptr<CWfmRTAlarm> ExistRTAlarm(int id) const { return GetRTAlarm(id); }
    int UpdateRTAlarmHumanResList(int id, const CWfmHumanResIdentifierSortArray& list, int kind);
    // Sets the type and empties the alarm's lists.
    int UpdateRTAlarmParamType(int id, int type);
    int UpdateRTAlarmWarningLevel(int id, int level);
    void SetAlarmIsActive(int id, int active);
    int MoveRTAlarmPositionUp(int position);
    int MoveRTAlarmPositionDown(int position);
    int RemoveRTAlarm(int position);
    boost::intrusive_ptr<CWfmAlarmContainer> Clone() const;

    // The same alarms in any order.
    int operator==(const CWfmAlarmContainer& o) const;
    int operator!=(const CWfmAlarmContainer& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    Alarms m_alarms;
};
