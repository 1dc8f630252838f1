#pragma once
// Alarm rules that recolour the cells of a report list when a parameter's
// value satisfies a condition: a rule list per parameter and data section,
// with a default list for sections that have none of their own.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "uilists/reportlist/keyedcontainers.h"
#include "uiparts/propedit/uivaluetypes.h"

inline constexpr int QOR_PROPERTY_TYPE_ALARM_RULES = 1001;
inline constexpr double RTMON_DEFAULT_ALARM_KEY = 0.71513;

enum ID_ALARM_OPERATION_TYPE : int {
    ALARM_OP_EQUAL = 0,
    ALARM_OP_NOT_EQUAL = 1,
    ALARM_OP_LESS = 2,
    ALARM_OP_LESS_OR_EQUAL = 3,
    ALARM_OP_GREATER = 4,
    ALARM_OP_GREATER_OR_EQUAL = 5,
};

class CRTParameterAlarmSection : public CQorPropertyBag
{
public:
    CRTParameterAlarmSection(const CQorValueType& type, int id);
    CRTParameterAlarmSection(const CRTParameterAlarmSection& other);
    ~CRTParameterAlarmSection() override;

    static boost::intrusive_ptr<CQorProperty> ConstructRTParameterAlarmSection();
    boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const override;

    CQorValueType GetValueType() const;
    void AppendAlarm(CQorValue* alarmValue, CQorValueTextDispProp* display, int op, const CString& caption,
                     int locked);
    // The display value of the first rule that matches, or null.
    boost::intrusive_ptr<CQorValueTextDispProp> GetDispProp(const CQorValue* current) const;

protected:
    BOOL GetAlarmByIndex(int index, int& op, CQorValue*& alarmValue, CQorValueTextDispProp*& display) const;
};

using CRTParameterAlarmSectionPtr = boost::intrusive_ptr<CRTParameterAlarmSection>;

class CRTParameterAlarm : public virtual CReferenceCount
{
public:
    CRTParameterAlarm() = default;
    CRTParameterAlarm(const CRTParameterAlarm& other);
    CRTParameterAlarm& operator=(const CRTParameterAlarm& other);
    ~CRTParameterAlarm() override;

    CRTParameterAlarmSectionPtr GetAlarmAt(double key) const;
    void SetAlarmAt(double key, const CRTParameterAlarmSectionPtr& section);
    boost::intrusive_ptr<CQorValueTextDispProp> GetDispProp(const CQorValue* current, double key) const;
    int IsEmpty() const;

private:
    std::map<double, CRTParameterAlarmSectionPtr> m_sections;
};

class CRTParameterAlarmsContainer : public CStringKeyContainer<CRTParameterAlarm>
{
public:
    CRTParameterAlarmsContainer() = default;
    ~CRTParameterAlarmsContainer() override = default;

    boost::intrusive_ptr<CQorValueTextDispProp> GetDispProp(const CQorValue* current, const CString& name,
                                                           double key) const;
    void SetParameterAlarm(const CString& name, double key, const CRTParameterAlarmSectionPtr& section);
    void SetDefaultParameterAlarm(const CString& name, const CRTParameterAlarmSectionPtr& section);
    int IsDataEmpty(boost::intrusive_ptr<CRTParameterAlarm> alarm) const override;
};

using CRTParameterAlarmsContainerPtr = boost::intrusive_ptr<CRTParameterAlarmsContainer>;
