#include "wfmmodel/settings/wfmpreferences.h"

#include "wfmmodel/core/wfmdaykeys.h"

BOOL CWfmActivityPreference::operator>(const CWfmActivityPreference& o) const
{
    if (m_activity != o.m_activity)
        return m_activity > o.m_activity;
    if (m_from != o.m_from)
        return m_from > o.m_from;
    if (m_to != o.m_to)
        return m_to > o.m_to;
    return m_preference > o.m_preference;
}

CQorError CWfmActivityPreference::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        for (int* f : {&m_activity, &m_from, &m_to, &m_preference})
            wfm::ArchiveInt(ar, *f);
        return CQorErrorOKClass();
    });
}

CWfmAgentSchedPreferences& CWfmAgentSchedPreferences::operator=(const CWfmAgentSchedPreferences& o)
{
    if (this != &o) {
        m_shiftTypes = o.m_shiftTypes;
        m_days = o.m_days;
        m_activities = o.m_activities;
    }
    return *this;
}

namespace {
template <class T>
bool SameElements(const CSortedArray<T>& a, const CSortedArray<T>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        bool found = false;
        for (int j = 0; j < b.GetCount() && !found; ++j)
            found = a[i] == b[j];
        if (!found)
            return false;
    }
    return true;
}
}  // namespace

BOOL CWfmAgentSchedPreferences::operator==(const CWfmAgentSchedPreferences& o) const
{
    return this == &o ||
           (m_shiftTypes == o.m_shiftTypes && SameElements(m_days, o.m_days) && SameElements(m_activities, o.m_activities));
}

void CWfmAgentSchedPreferences::AddShiftTypePref(int shiftType, QOR_WORKFORCE_PREFERENCE preference)
{
    if (shiftType != -1)
        m_shiftTypes[shiftType] = preference;
}

void CWfmAgentSchedPreferences::AddDayIntervalPref(const CWfmDayIntervalPreference& p)
{
    if (!p.GetDayInterval().GetDayID().IsEmpty())
        m_days.AddUnique(p);
}

void CWfmAgentSchedPreferences::AddActivityPref(const CWfmActivityPreference& p)
{
    if (p.m_activity != -1)
        m_activities.AddUnique(p);
}

QOR_WORKFORCE_PREFERENCE CWfmAgentSchedPreferences::GetShiftTypePreference(int shiftType) const
{
    auto it = m_shiftTypes.find(shiftType);
    return it == m_shiftTypes.end() ? KWFM_PREFERENCE_NONE : it->second;
}

QOR_WORKFORCE_PREFERENCE CWfmAgentSchedPreferences::GetTimeIntervalPreference(const CWorkforceDataContainer& data,
                                                                              const CWfmTimeInterval& interval) const
{
    for (int i = 0; i < m_days.GetCount(); ++i) {
        if (KwfmDayIntervalInclude(data, interval, m_days[i].GetDayInterval()))
            return m_days[i].GetPreference();
    }
    return KWFM_PREFERENCE_NONE;
}

QOR_WORKFORCE_PREFERENCE CWfmAgentSchedPreferences::GetTimeIntervalPreferenceInterval(
    const CWorkforceDataContainer& data, const CWfmTimeInterval& interval, CWfmTimeInterval& dayRange,
    CWfmTimeInterval& overlap) const
{
    if (interval.GetDurationMinutes() <= 0)
        return KWFM_PREFERENCE_NONE;
    CWfmTimeInterval probe;
    probe.m_start = CQorTime(interval.m_start.GetTime() + 1);
    probe.m_end = CQorTime(interval.m_end.GetTime() - 1);
    for (int i = 0; i < m_days.GetCount(); ++i) {
        if (KwfmDayIntervalIntersect(data, probe, m_days[i].GetDayInterval(), dayRange, overlap, TRUE))
            return m_days[i].GetPreference();
    }
    return KWFM_PREFERENCE_NONE;
}

QOR_WORKFORCE_PREFERENCE CWfmAgentSchedPreferences::GetActivityPreference(int activity, int start, int end) const
{
    for (int i = 0; i < m_activities.GetCount(); ++i) {
        const CWfmActivityPreference& p = m_activities[i];
        if (p.m_activity == activity && p.m_from <= start && start <= p.m_to && p.m_from <= end && end <= p.m_to)
            return p.m_preference;
    }
    return KWFM_PREFERENCE_NONE;
}

CQorError CWfmAgentSchedPreferences::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        if (ar.IsStoring()) {
            ar << static_cast<int>(m_shiftTypes.size());
            for (auto [type, preference] : m_shiftTypes)
                ar << type << preference;
        } else {
            m_shiftTypes.clear();
            int count = 0;
            ar >> count;
            if (count > 0)
                ar.CheckAvailable(static_cast<ULONGLONG>(count), 8);
            for (int i = 0; i < count; ++i) {
                int type = 0, preference = 0;
                ar >> type >> preference;
                m_shiftTypes[type] = preference;
            }
        }
        CQorError err = m_days.SerializeSortedArray(ar);
        if (err.IsFailed())
            return err;
        return m_activities.SerializeSortedArray(ar);
    });
}

CWfmPreferenceSettings::CWfmPreferenceSettings(int withDefault)
{
    if (withDefault)
        m_agents[-1] = new CWfmAgentSchedPreferences;
}

BOOL CWfmPreferenceSettings::operator==(const CWfmPreferenceSettings& o) const
{
    if (this == &o)
        return TRUE;
    if (m_agents.size() != o.m_agents.size() || m_expiries.GetSize() != o.m_expiries.GetSize())
        return FALSE;
    for (const auto& [agent, p] : m_agents) {
        auto it = o.m_agents.find(agent);
        if (it == o.m_agents.end())
            return FALSE;
        if (p != it->second && (!p || !it->second || *p != *it->second))
            return FALSE;
    }
    for (INT_PTR i = 0; i < m_expiries.GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < o.m_expiries.GetSize() && !found; ++j) {
            const auto& a = m_expiries[i];
            const auto& b = o.m_expiries[j];
            found = a == b || (a && b && *a == *b);
        }
        if (!found)
            return FALSE;
    }
    return TRUE;
}

boost::intrusive_ptr<CWfmPreferenceSettings> CWfmPreferenceSettings::Clone() const
{
    boost::intrusive_ptr<CWfmPreferenceSettings> clone(new CWfmPreferenceSettings(0));
    for (const auto& [agent, p] : m_agents) {
        if (p)
            clone->m_agents[agent] = new CWfmAgentSchedPreferences(*p);
    }
    clone->SetSchedPrefExpireSettings(m_expiries);
    return clone;
}

void CWfmPreferenceSettings::SetSchedPreferences(int agent, boost::intrusive_ptr<CWfmAgentSchedPreferences> p)
{
    if (agent == -1 && !p)
        p = new CWfmAgentSchedPreferences;
    m_agents[agent] = p;
}

boost::intrusive_ptr<CWfmAgentSchedPreferences> CWfmPreferenceSettings::GetSchedPreferences(int agent)
{
    auto it = m_agents.find(agent);
    if (it != m_agents.end())
        return it->second;
    if (agent != -1)
        return {};
    boost::intrusive_ptr<CWfmAgentSchedPreferences> made(new CWfmAgentSchedPreferences);
    m_agents[-1] = made;
    return made;
}

boost::intrusive_ptr<CWfmAgentSchedPreferences> CWfmPreferenceSettings::GetActiveSchedPreferences(int agent)
{
    if (auto own = GetSchedPreferences(agent))
        return own;
    return GetSchedPreferences(-1);
}

int CWfmPreferenceSettings::RemoveSchedPreferences(int agent)
{
    if (agent == -1)
        return FALSE;
    return m_agents.erase(agent) ? TRUE : FALSE;
}

void CWfmPreferenceSettings::RemoveAllSchedPreferences()
{
    m_agents.clear();
    m_agents[-1] = new CWfmAgentSchedPreferences;
}

void CWfmPreferenceSettings::SetSchedPrefExpireSettings(const Expiries& expiries)
{
    Expiries copies;
    for (INT_PTR i = 0; i < expiries.GetSize(); ++i) {
        if (expiries[i])
            copies.Add(new CWfmHumanResPrefExpireData(*expiries[i]));
    }
    m_expiries.Copy(copies);
}

CQorError CWfmPreferenceSettings::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        CQorError err = wfm::SerializeSharedMap<CWfmAgentSchedPreferences>(ar, m_agents);
        if (err.IsFailed())
            return err;
        return wfm::SerializeSharedArray<CWfmHumanResPrefExpireData>(ar, m_expiries);
    });
}
