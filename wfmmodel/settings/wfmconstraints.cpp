#include "wfmmodel/settings/wfmconstraints.h"

#include <algorithm>

#include "wfmmodel/core/wfmtexts.h"

namespace {
// Same count and every identifier of `a` present in `b`.
bool SameDays(const CArray<CWfmDayIdentifier>& a, const CArray<CWfmDayIdentifier>& b)
{
    return wfm::SameSizeAllFound(a, b);
}

bool IsBatch(int type)
{
    return type == 4 || type == 106 || type == 107;
}
}  // namespace

CQorError CWfmAgentSchedNotWorkingDays::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_working);
        return m_day.SerializeQor(ar);
    });
}

// --- parameter

CWfmHumanResSchedConstrRuleParam& CWfmHumanResSchedConstrRuleParam::operator=(const CWfmHumanResSchedConstrRuleParam& o)
{
    m_type = o.m_type;
    m_unit = o.m_unit;
    m_length = o.m_length;
    m_days.Copy(o.m_days);
    return *this;
}

BOOL CWfmHumanResSchedConstrRuleParam::operator==(const CWfmHumanResSchedConstrRuleParam& o) const
{
    return this == &o || (m_type == o.m_type && m_unit == o.m_unit && m_length == o.m_length && SameDays(m_days, o.m_days));
}

BOOL CWfmHumanResSchedConstrRuleParam::IsWorkingIntervalParam() const
{
    switch (m_type) {
    case 0:
    case 2:
    case 100:
    case 102:
    case 104:
    case 106: return TRUE;
    default: return FALSE;
    }
}

void CWfmHumanResSchedConstrRuleParam::Validate()
{
    if (m_type < 0)
        m_type = 0;
    if (m_unit < 0 || m_unit > 2)
        m_unit = 0;
    m_length = std::max(std::min(m_length, 400), 1);
    if (IsBatch(m_type) && m_unit != 0 && m_unit != 1)
        m_unit = 0;
}

CQorError CWfmHumanResSchedConstrRuleParam::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_type);
        wfm::ArchiveInt(ar, m_unit);
        wfm::ArchiveInt(ar, m_length);
        return wfm::SerializeValueArray(ar, m_days);
    });
}

// --- value

CWfmHumanResSchedConstrRuleValue& CWfmHumanResSchedConstrRuleValue::operator=(const CWfmHumanResSchedConstrRuleValue& o)
{
    m_kind = o.m_kind;
    m_min = o.m_min;
    m_max = o.m_max;
    m_reference = o.m_reference;
    m_useRuleInterval = o.m_useRuleInterval;
    m_periodUnit = o.m_periodUnit;
    m_periodLength = o.m_periodLength;
    m_offsetUnit = o.m_offsetUnit;
    m_offset = o.m_offset;
    m_useRuleDays = o.m_useRuleDays;
    m_days.Copy(o.m_days);
    m_allowEmpty = o.m_allowEmpty;
    return *this;
}

BOOL CWfmHumanResSchedConstrRuleValue::operator==(const CWfmHumanResSchedConstrRuleValue& o) const
{
    return this == &o ||
           (m_kind == o.m_kind && m_min == o.m_min && m_max == o.m_max && m_reference == o.m_reference &&
            m_useRuleInterval == o.m_useRuleInterval && m_periodUnit == o.m_periodUnit &&
            m_periodLength == o.m_periodLength && m_offsetUnit == o.m_offsetUnit && m_offset == o.m_offset &&
            m_useRuleDays == o.m_useRuleDays && m_allowEmpty == o.m_allowEmpty && SameDays(m_days, o.m_days));
}

void CWfmHumanResSchedConstrRuleValue::Validate(const CWfmHumanResSchedConstrRuleParam& param)
{
    if (m_kind < 0 || m_kind > 1)
        m_kind = 0;
    if (IsBatch(param.m_type)) {
        m_kind = 0;
        m_allowEmpty = FALSE;
        if (m_min < 0 && m_max < 0)
            m_min = 1.0;
        return;
    }
    if (m_kind != 1)
        return;
    if (m_reference < 0)
        m_reference = 0;
    if (m_periodUnit < 0 || m_periodUnit > 2)
        m_periodUnit = 0;
    m_periodLength = std::clamp(m_periodLength, 1, 400);
    if (m_offsetUnit < 0 || m_offsetUnit > 2)
        m_offsetUnit = 0;
    m_offset = std::clamp(m_offset, -400, 400);
}

CQorError CWfmHumanResSchedConstrRuleValue::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_kind);
        wfm::ArchiveDouble(ar, m_min);
        wfm::ArchiveDouble(ar, m_max);
        wfm::ArchiveInt(ar, m_reference);
        wfm::ArchiveInt(ar, m_useRuleInterval);
        wfm::ArchiveInt(ar, m_periodUnit);
        wfm::ArchiveInt(ar, m_periodLength);
        wfm::ArchiveInt(ar, m_offsetUnit);
        wfm::ArchiveInt(ar, m_offset);
        wfm::ArchiveInt(ar, m_useRuleDays);
        wfm::ArchiveInt(ar, m_allowEmpty);
        return wfm::SerializeValueArray(ar, m_days);
    });
}

// --- rule

CString CWfmHumanResSchedConstrRule::GetRuleNameDisp() const
{
    return m_name.IsEmpty() ? KwfmGetHRConstrParameterString(m_param.m_type) : m_name;
}

BOOL CWfmHumanResSchedConstrRule::IsValidValue() const
{
    const int t = m_param.m_type;
    if (t == 2 || t == 3 || (t >= 102 && t <= 105))
        return TRUE;
    if (IsBatch(t))
        return m_value.m_kind == 0 && (m_value.m_min >= 0 || m_value.m_max >= 0);
    return m_value.m_kind != -1 && (m_value.m_min >= 0 || m_value.m_max >= 0);
}

CQorError CWfmHumanResSchedConstrRule::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_id);
        wfm::ArchiveString(ar, m_name);
        wfm::ArchiveInt(ar, m_active);
        CQorError err = m_param.SerializeQor(ar);
        if (err.IsFailed())
            return err;
        return m_value.SerializeQor(ar);
    });
}

// --- constraints

void CWfmHumanResSchedConstraints::SetContractWorkTimeOnWorkday(int minutes)
{
    m_workTime = minutes <= 60 ? 60 : std::min(minutes, 1439);
}

void CWfmHumanResSchedConstraints::AddConstraintRule(const CWfmHumanResSchedConstrRule& rule)
{
    CWfmHumanResSchedConstrRule copy(rule);
    copy.Validate();
    m_rules.Add(copy);
}

BOOL CWfmHumanResSchedConstraints::operator==(const CWfmHumanResSchedConstraints& o) const
{
    if (this == &o)
        return TRUE;
    if (m_workTime != o.m_workTime || m_rules.GetSize() != o.m_rules.GetSize())
        return FALSE;
    for (INT_PTR i = 0; i < m_rules.GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < o.m_rules.GetSize() && !found; ++j)
            found = m_rules[i] == o.m_rules[j];
        if (!found)
            return FALSE;
    }
    return TRUE;
}

CQorError CWfmHumanResSchedConstraints::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        auto dropped = [&](int n) {
            for (int i = 0; i < n; ++i) {
                int v = 0;
                wfm::ArchiveInt(ar, v);
            }
        };
        auto notWorkingDays = [&]() -> CQorError {
            CArray<CWfmAgentSchedNotWorkingDays> obsolete;
            return wfm::SerializeValueArray(ar, obsolete);
        };
        switch (version) {
        case 0: dropped(16); return CQorErrorOKClass();
        case 1: return CQorError(static_cast<LONG>(E_NOTIMPL));
        case 2: dropped(8); return CQorErrorOKClass();
        case 3:
            dropped(8);
            wfm::ArchiveInt(ar, m_workTime);
            return notWorkingDays();
        case 4: {
            wfm::ArchiveInt(ar, m_workTime);
            CQorError err = wfm::SerializeValueArray(ar, m_rules);
            if (err.IsFailed())
                return err;
            return notWorkingDays();
        }
        default: return wfm::UnknownVersion(version);
        }
    });
}
