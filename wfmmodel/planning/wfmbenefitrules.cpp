#include "wfmmodel/planning/wfmbenefitrules.h"

#include <algorithm>
#include <utility>

#include "wfmmodel/core/wfmconstants.h"

namespace {

// Same count, and every element of `a` somewhere in `b`.
bool SameIds(const CArray<int, int>& a, const CArray<int, int>& b)
{
    return wfm::SameSizeAllFound(a, b);
}

// Position by position, the same object or equal ones.
template <class Array>
bool SharedEqual(const Array& a, const Array& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        if (a[i] != b[i] && (!a[i] || !b[i] || *a[i] != *b[i]))
            return false;
    return true;
}

template <class Array>
void Switch(Array& a, int x, int y)
{
    auto held = a.GetAt(x);
    a.SetAt(x, a.GetAt(y));
    a.SetAt(y, held);
}

template <class Array>
auto FindByID(const Array& a, int id) -> decltype(a[0])
{
    static const std::remove_cv_t<std::remove_reference_t<decltype(a[0])>> none;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        if (a[i] && a[i]->GetID() == id)
            return a[i];
    return none;
}

}  // namespace

// --- CWfmMinMaxPercentPointsRankData

CQorError CWfmMinMaxPercentPointsRankData::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmMinMaxPercentPointsRankData::Serialize0);
}

CQorError CWfmMinMaxPercentPointsRankData::Serialize0(CArchive& ar)
{
    CQorError err = m_min.SerializeQor(ar);
    return err.IsFailed() ? err : m_max.SerializeQor(ar);
}

// --- CWfmBenefitShiftsIntervalsData

bool CWfmBenefitShiftsIntervalsData::IsValidStartTime(int t) const
{
    if (m_minStart <= m_maxStart)
        return m_minStart == -1 || (m_minStart <= t && t <= m_maxStart);
    return t <= m_maxStart || t >= m_minStart;
}

CQorError CWfmBenefitShiftsIntervalsData::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmBenefitShiftsIntervalsData::Serialize0);
}

CQorError CWfmBenefitShiftsIntervalsData::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_minStart);
    wfm::ArchiveInt(ar, m_maxStart);
    return CQorErrorOKClass();
}

// --- CWfmBenefitRuleShifts

int CWfmBenefitRuleShifts::operator==(const CWfmBenefitRuleShifts& o) const
{
    return this == &o || (m_types == o.m_types && m_windows == o.m_windows);
}

bool CWfmBenefitRuleShifts::IsValidShiftInterval(int start, int end) const
{
    if (m_windows.empty())
        return true;
    for (const auto& w : m_windows)
        if (w.IsValidStartTime(start) && (end == -1 || w.m_end == -1 || w.m_end == end))
            return true;
    return false;
}

void CWfmBenefitRuleShifts::AddIntervalsData(const CWfmBenefitShiftsIntervalsData& window, int position)
{
    const int count = static_cast<int>(m_windows.size());
    if (position > 0 && position < count - 1)
        m_windows.insert(m_windows.begin() + position, window);
    else
        m_windows.push_back(window);
}

int CWfmBenefitRuleShifts::RemoveIntervalsData(int position)
{
    if (position < 0 || position >= static_cast<int>(m_windows.size()))
        return 0;
    m_windows.erase(m_windows.begin() + position);
    return 1;
}

CQorError CWfmBenefitRuleShifts::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmBenefitRuleShifts::Serialize0);
}

CQorError CWfmBenefitRuleShifts::Serialize0(CArchive& ar)
{
    CQorError err = wfm::SerializeIntSet(ar, m_types);
    if (err.IsFailed())
        return err;
    // A window already there keeps its end: it is not stored.
    return wfm::SerializeVector(ar, m_windows);
}

// --- CWfmBenefitRule

CWfmBenefitRule::CWfmBenefitRule(int id)
    : m_shifts(new CWfmBenefitRuleShifts()), m_id(id), m_name(GetKWFM_NAME_UNKNOWN()), m_day(KWFM_DAY_WEEKDAY, -1)
{
}

CWfmBenefitRule::CWfmBenefitRule(const CWfmBenefitRule& o)
    : CReferenceCount(), m_active(o.m_active), m_shifts(o.m_shifts), m_id(o.m_id), m_name(o.m_name), m_type(o.m_type),
      m_day(o.m_day), m_choices(o.m_choices)
{
}

CWfmBenefitRule& CWfmBenefitRule::operator=(const CWfmBenefitRule& o)
{
    if (this == &o)
        return *this;
    m_id = o.m_id;
    m_active = o.m_active;
    m_name = o.m_name;
    m_type = o.m_type;
    m_day = o.m_day;
    m_choices = o.m_choices;
    if (!m_shifts || m_shifts == o.m_shifts)
        m_shifts = new CWfmBenefitRuleShifts();
    if (o.m_shifts)
        *m_shifts = *o.m_shifts;
    return *this;
}

int CWfmBenefitRule::operator==(const CWfmBenefitRule& o) const
{
    if (this == &o)
        return TRUE;
    const bool shifts = m_shifts == o.m_shifts || (m_shifts && o.m_shifts && *m_shifts == *o.m_shifts);
    return m_id == o.m_id && m_active == o.m_active && m_name == o.m_name && m_type == o.m_type && m_day == o.m_day &&
           m_choices == o.m_choices && shifts;
}

CQorError CWfmBenefitRule::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmBenefitRule::Serialize0);
}

CQorError CWfmBenefitRule::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveInt(ar, m_active);
    wfm::ArchiveString(ar, m_name);
    wfm::ArchiveInt(ar, m_type);
    wfm::ArchiveInt(ar, m_choices);
    CQorError err = m_day.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    if (!m_shifts)
        m_shifts = new CWfmBenefitRuleShifts();
    return m_shifts->SerializeQor(ar);
}

// --- CWfmBenefitRulesList

boost::intrusive_ptr<CWfmBenefitRule> CWfmBenefitRulesList::GetRule(int id) const
{
    return FindByID(*this, id);
}

void CWfmBenefitRulesList::SwitchItems(int a, int b)
{
    Switch(*this, a, b);
}

boost::intrusive_ptr<CWfmBenefitRulesList> CWfmBenefitRulesList::Clone() const
{
    boost::intrusive_ptr<CWfmBenefitRulesList> clone(new CWfmBenefitRulesList());
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (!GetAt(i))
            continue;
        boost::intrusive_ptr<CWfmBenefitRule> rule(new CWfmBenefitRule(-1));
        *rule = *GetAt(i);
        clone->Add(rule);
    }
    return clone;
}

int CWfmBenefitRulesList::operator==(const CWfmBenefitRulesList& o) const
{
    return this == &o || SharedEqual(*this, o);
}

CQorError CWfmBenefitRulesList::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeSharedArray<CWfmBenefitRule>(ar, *this);
    });
}

// --- CWfmBenefitRulesAllocation

CWfmBenefitRulesAllocation& CWfmBenefitRulesAllocation::operator=(const CWfmBenefitRulesAllocation& o)
{
    if (this == &o)
        return *this;
    m_active = o.m_active;
    m_id = o.m_id;
    m_humanRes = o.m_humanRes;
    m_range = o.m_range;
    m_rules.Copy(o.m_rules);
    return *this;
}

int CWfmBenefitRulesAllocation::operator==(const CWfmBenefitRulesAllocation& o) const
{
    return this == &o || (m_active == o.m_active && m_id == o.m_id && m_range == o.m_range &&
                          m_humanRes == o.m_humanRes && SameIds(m_rules, o.m_rules));
}

int CWfmBenefitRulesAllocation::Find(int id) const
{
    for (INT_PTR i = 0; i < m_rules.GetSize(); ++i)
        if (m_rules[i] == id)
            return 1;
    return 0;
}

CQorError CWfmBenefitRulesAllocation::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmBenefitRulesAllocation::Serialize0);
}

CQorError CWfmBenefitRulesAllocation::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_active);
    wfm::ArchiveInt(ar, m_id);
    CQorError err;
    if ((err = m_range.SerializeQor(ar)).IsFailed() || (err = m_humanRes.SerializeQor(ar)).IsFailed())
        return err;
    return wfm::SerializeIntArray(ar, m_rules);
}

// --- CWfmBenefitRulesAllocationList

boost::intrusive_ptr<CWfmBenefitRulesAllocation> CWfmBenefitRulesAllocationList::GetRule(int id) const
{
    return FindByID(*this, id);
}

void CWfmBenefitRulesAllocationList::SwitchItems(int a, int b)
{
    Switch(*this, a, b);
}

boost::intrusive_ptr<CWfmBenefitRulesAllocationList> CWfmBenefitRulesAllocationList::Clone() const
{
    boost::intrusive_ptr<CWfmBenefitRulesAllocationList> clone(new CWfmBenefitRulesAllocationList());
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i))
            clone->Add(new CWfmBenefitRulesAllocation(*GetAt(i)));
    clone->m_rules = m_rules ? m_rules->Clone() : nullptr;
    return clone;
}

int CWfmBenefitRulesAllocationList::operator==(const CWfmBenefitRulesAllocationList& o) const
{
    if (this == &o)
        return TRUE;
    const bool rules = m_rules == o.m_rules || (m_rules && o.m_rules && *m_rules == *o.m_rules);
    return rules && SharedEqual(*this, o);
}

CQorError CWfmBenefitRulesAllocationList::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        if (!m_rules)
            m_rules = new CWfmBenefitRulesList();
        CQorError err = m_rules->SerializeQor(ar);
        if (err.IsFailed())
            return err;
        return wfm::SerializeSharedArray<CWfmBenefitRulesAllocation>(ar, *this);
    });
}

// --- CWfmDayBenefitRuleSelection

CWfmDayBenefitRuleSelection& CWfmDayBenefitRuleSelection::operator=(const CWfmDayBenefitRuleSelection& o)
{
    if (this == &o)
        return *this;
    m_ruleId = o.m_ruleId;
    if (!m_shifts || m_shifts == o.m_shifts)
        m_shifts = new CWfmBenefitRuleShifts();
    if (o.m_shifts)
        *m_shifts = *o.m_shifts;
    return *this;
}

int CWfmDayBenefitRuleSelection::operator==(const CWfmDayBenefitRuleSelection& o) const
{
    if (this == &o)
        return TRUE;
    const bool shifts = m_shifts == o.m_shifts || (m_shifts && o.m_shifts && *m_shifts == *o.m_shifts);
    return m_ruleId == o.m_ruleId && shifts;
}

CQorError CWfmDayBenefitRuleSelection::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmDayBenefitRuleSelection::Serialize0);
}

CQorError CWfmDayBenefitRuleSelection::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_ruleId);
    if (!m_shifts)
        m_shifts = new CWfmBenefitRuleShifts();
    return m_shifts->SerializeQor(ar);
}

// --- CWfmAgentBenefitRulesSelection

CWfmAgentBenefitRulesSelection& CWfmAgentBenefitRulesSelection::operator=(const CWfmAgentBenefitRulesSelection& o)
{
    if (this == &o)
        return *this;
    m_selectionTime = o.m_selectionTime;
    m_days.clear();
    for (const auto& [day, pick] : o.m_days) {
        if (!pick)
            continue;
        boost::intrusive_ptr<CWfmDayBenefitRuleSelection> copy(new CWfmDayBenefitRuleSelection());
        *copy = *pick;
        m_days[day] = copy;
    }
    m_available = o.m_available;
    return *this;
}

int CWfmAgentBenefitRulesSelection::operator==(const CWfmAgentBenefitRulesSelection& o) const
{
    if (this == &o)
        return TRUE;
    if (m_selectionTime != o.m_selectionTime || m_days.size() != o.m_days.size())
        return FALSE;
    for (const auto& [day, pick] : m_days) {
        auto it = o.m_days.find(day);
        if (it == o.m_days.end())
            return FALSE;
        if (pick != it->second && (!pick || !it->second || *pick != *it->second))
            return FALSE;
    }
    return TRUE;
}

CQorError CWfmAgentBenefitRulesSelection::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAgentBenefitRulesSelection::Serialize0,
                                  &CWfmAgentBenefitRulesSelection::Serialize1);
}

CQorError CWfmAgentBenefitRulesSelection::Serialize0(CArchive& ar)
{
    CQorTime selectionTime = m_selectionTime;
    wfm::ArchiveTime(ar, selectionTime);
    // A date, then at least a version byte.
    int count = static_cast<int>(m_days.size());
    CQorError err = wfm::ArchiveCount(ar, count, 8 + 1);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (const auto& [day, pick] : m_days) {
            CQorTime d = day;
            wfm::ArchiveTime(ar, d);
            CWfmDayBenefitRuleSelection empty;
            if ((err = (pick ? *pick : empty).SerializeQor(ar)).IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    // A pick that cannot be read would leave the rest out of place: its error
    // ends the read and the picks held stay as they were.
    std::map<CQorTime, boost::intrusive_ptr<CWfmDayBenefitRuleSelection>> days;
    for (int i = 0; i < count; ++i) {
        CQorTime day;
        wfm::ArchiveTime(ar, day);
        boost::intrusive_ptr<CWfmDayBenefitRuleSelection> pick(new CWfmDayBenefitRuleSelection());
        if ((err = pick->SerializeQor(ar)).IsFailed())
            return err;
        days[day] = pick;
    }
    m_selectionTime = selectionTime;
    m_days.swap(days);
    return CQorErrorOKClass();
}

CQorError CWfmAgentBenefitRulesSelection::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    int n = static_cast<int>(m_available.size());
    if ((err = wfm::ArchiveCount(ar, n, 4)).IsFailed())
        return err;
    for (int offset = 0; offset < n; ++offset) {
        std::vector<int> rules;
        if (ar.IsStoring()) {
            auto it = m_available.find(offset);
            if (it != m_available.end())
                rules = it->second;
        }
        if ((err = wfm::SerializeIntArray(ar, rules)).IsFailed())
            return err;
        if (ar.IsLoading())
            m_available[offset] = std::move(rules);
    }
    return CQorErrorOKClass();
}

// --- CWfmBenefitRulesSelectionParams

CWfmBenefitRulesSelectionParams& CWfmBenefitRulesSelectionParams::operator=(const CWfmBenefitRulesSelectionParams& o)
{
    if (this == &o)
        return *this;
    m_agents.clear();
    for (const auto& [agent, selection] : o.m_agents)
        if (selection)
            m_agents[agent] = new CWfmAgentBenefitRulesSelection(*selection);
    return *this;
}

int CWfmBenefitRulesSelectionParams::operator==(const CWfmBenefitRulesSelectionParams& o) const
{
    if (this == &o)
        return TRUE;
    if (m_agents.size() != o.m_agents.size())
        return FALSE;
    for (const auto& [agent, selection] : m_agents) {
        auto it = o.m_agents.find(agent);
        if (it == o.m_agents.end())
            return FALSE;
        if (selection != it->second && (!selection || !it->second || *selection != *it->second))
            return FALSE;
    }
    return TRUE;
}

CQorError CWfmBenefitRulesSelectionParams::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeSharedMap<CWfmAgentBenefitRulesSelection>(ar, m_agents);
    });
}
