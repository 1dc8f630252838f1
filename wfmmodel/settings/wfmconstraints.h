#pragma once
// Schedule constraints of a human resource: the contract work time of a
// working day and the rules its schedules must respect, each rule a measured
// parameter over a checking interval and its allowed minimum and maximum,
// absolute or as a percentage of a reference quantity.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/planning/wfmdayid.h"

// Whether days of a kind count as working days for time off.
class CWfmAgentSchedNotWorkingDays
{
public:
    virtual ~CWfmAgentSchedNotWorkingDays() = default;
    CWfmAgentSchedNotWorkingDays() = default;
    CWfmAgentSchedNotWorkingDays(const CWfmAgentSchedNotWorkingDays&) = default;
    CWfmAgentSchedNotWorkingDays& operator=(const CWfmAgentSchedNotWorkingDays&) = default;
    BOOL operator==(const CWfmAgentSchedNotWorkingDays& o) const { return this == &o || (m_working == o.m_working && m_day == o.m_day); }
    BOOL operator!=(const CWfmAgentSchedNotWorkingDays& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    CWfmDayIdentifier m_day;
    int m_working = 1;
};

class CWfmHumanResSchedConstrRuleParam
{
public:
    CWfmHumanResSchedConstrRuleParam() = default;
    CWfmHumanResSchedConstrRuleParam(const CWfmHumanResSchedConstrRuleParam& o) { *this = o; }
    CWfmHumanResSchedConstrRuleParam& operator=(const CWfmHumanResSchedConstrRuleParam& o);
    virtual ~CWfmHumanResSchedConstrRuleParam() = default;

    BOOL operator==(const CWfmHumanResSchedConstrRuleParam& o) const;
    BOOL operator!=(const CWfmHumanResSchedConstrRuleParam& o) const { return !(*this == o); }
    void Validate();

    BOOL IsWorkingIntervalParam() const;
    BOOL IsDaysCountParam() const { return static_cast<unsigned>(m_type - 100) <= 8; }
    BOOL IsConsecDaysRangeParam() const { return m_type >= 102 && m_type <= 105; }
    BOOL IsHoursCountParam() const { return static_cast<unsigned>(m_type) <= 5; }
    BOOL IsDailyWorktimeParam() const { return m_unit == 0 && m_length == 1 && static_cast<unsigned>(m_type) <= 5; }
    BOOL IsWeeklyWorktimeParam() const { return (m_type == 0 || m_type == 1) && (m_unit == 1 || m_unit == 2) && m_length >= 1; }
    BOOL IsConsecWorktimeParam() const { return m_type >= 2 && m_type <= 4; }
    BOOL IsConsecWorktimeRangeParam() const { return m_type == 2 || m_type == 3; }
    BOOL IsIntervalBatchParam() const { return m_type == 4 || m_type == 106 || m_type == 107; }
    // Days of the checking interval; -1 for months.
    int GetIntervalDays() const { return m_unit == 0 ? m_length : m_unit == 1 ? 7 * m_length : -1; }

    virtual CQorError SerializeQor(CArchive& ar);

    QOR_WORKFORCE_HRCONSTR_PARAM_TYPE m_type = -1;
    QOR_WORKFORCE_HRCONSTR_PERIOD_TYPE m_unit = 0;
    int m_length = 1;
    CArray<CWfmDayIdentifier> m_days;
};

class CWfmHumanResSchedConstrRuleValue
{
public:
    CWfmHumanResSchedConstrRuleValue() = default;
    CWfmHumanResSchedConstrRuleValue(const CWfmHumanResSchedConstrRuleValue& o) { *this = o; }
    CWfmHumanResSchedConstrRuleValue& operator=(const CWfmHumanResSchedConstrRuleValue& o);
    virtual ~CWfmHumanResSchedConstrRuleValue() = default;

    BOOL operator==(const CWfmHumanResSchedConstrRuleValue& o) const;
    BOOL operator!=(const CWfmHumanResSchedConstrRuleValue& o) const { return !(*this == o); }
    BOOL HasValidValue() const { return m_kind != -1 && (m_min >= 0 || m_max >= 0); }
    BOOL HasValidAbsoluteValue() const { return m_kind == 0 && (m_min >= 0 || m_max >= 0); }
    BOOL HasValidPercentValue() const { return m_kind == 1 && (m_min >= 0 || m_max >= 0); }
    void Validate(const CWfmHumanResSchedConstrRuleParam& param);

    virtual CQorError SerializeQor(CArchive& ar);

    int m_kind = 0;
    double m_min = -1.0;
    double m_max = -1.0;
    QOR_WORKFORCE_HRCONSTR_VALPARAM_TYPE m_reference = 0;
    BOOL m_useRuleInterval = TRUE;
    int m_periodUnit = 0;
    int m_periodLength = 0;
    int m_offsetUnit = 0;
    int m_offset = 0;
    BOOL m_useRuleDays = TRUE;
    CArray<CWfmDayIdentifier> m_days;
    BOOL m_allowEmpty = FALSE;
};

class CWfmHumanResSchedConstrRule
{
public:
    explicit CWfmHumanResSchedConstrRule(int id = -1) : m_id(id) {}
    CWfmHumanResSchedConstrRule(const CWfmHumanResSchedConstrRule& o) = default;
    CWfmHumanResSchedConstrRule& operator=(const CWfmHumanResSchedConstrRule& o) = default;
    virtual ~CWfmHumanResSchedConstrRule() = default;

    BOOL operator==(const CWfmHumanResSchedConstrRule& o) const
    {
        return this == &o || (m_id == o.m_id && m_name == o.m_name && m_active == o.m_active && m_param == o.m_param &&
                              m_value == o.m_value);
    }
    BOOL operator!=(const CWfmHumanResSchedConstrRule& o) const { return !(*this == o); }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const CString& GetRuleName() const { return m_name; }
    void SetRuleName(const CString& name) { m_name = name; }
    CString GetRuleNameDisp() const;
    BOOL IsValidValue() const;
    void Validate()
    {
        m_param.Validate();
        m_value.Validate(m_param);
    }

    virtual CQorError SerializeQor(CArchive& ar);

    BOOL m_active = TRUE;
    CWfmHumanResSchedConstrRuleParam m_param;
    CWfmHumanResSchedConstrRuleValue m_value;

private:
    int m_id;
    CString m_name;
};

class CWfmHumanResSchedConstraints : public virtual CReferenceCount
{
public:
    CWfmHumanResSchedConstraints() = default;
    CWfmHumanResSchedConstraints(const CWfmHumanResSchedConstraints& o) : CReferenceCount() { *this = o; }
    CWfmHumanResSchedConstraints& operator=(const CWfmHumanResSchedConstraints& o)
    {
        if (this != &o) {
            m_workTime = o.m_workTime;
            m_rules.Copy(o.m_rules);
        }
        return *this;
    }

    static BYTE GetCurrentQorSerializeVersion() { return 4; }

    int GetContractWorkTimeOnWorkday() const { return m_workTime; }
    void SetContractWorkTimeOnWorkday(int minutes);
    const CArray<CWfmHumanResSchedConstrRule>& GetConstraintRules() const { return m_rules; }
    void SetConstraintRules(const CArray<CWfmHumanResSchedConstrRule>& rules) { m_rules.Copy(rules); }
    // Appends a normalised copy.
    void AddConstraintRule(const CWfmHumanResSchedConstrRule& rule);
    BOOL operator==(const CWfmHumanResSchedConstraints& o) const;
    BOOL operator!=(const CWfmHumanResSchedConstraints& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);

private:
    int m_workTime = 480;
    CArray<CWfmHumanResSchedConstrRule> m_rules;
};
