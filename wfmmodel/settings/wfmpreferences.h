#pragma once
// What agents like and dislike (shift types, times of days, activities at
// times of day), per agent with a default entry (key -1), and when such
// preferences lapse.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmsorted.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/settings/wfmhrsettings.h"

class CWorkforceDataContainer;

inline constexpr QOR_WORKFORCE_PREFERENCE KWFM_PREFERENCE_NONE = -1;
inline constexpr QOR_WORKFORCE_PREFERENCE KWFM_PREFERENCE_LIKE = 100;
inline constexpr QOR_WORKFORCE_PREFERENCE KWFM_PREFERENCE_DISLIKE = 101;

class CWfmActivityPreference
{
public:
    CWfmActivityPreference(int activity = -1, int from = 0, int to = 1439, QOR_WORKFORCE_PREFERENCE preference = -1)
        : m_activity(activity), m_from(from), m_to(to), m_preference(preference)
    {
    }
    virtual ~CWfmActivityPreference() = default;
    CWfmActivityPreference(const CWfmActivityPreference&) = default;
    CWfmActivityPreference& operator=(const CWfmActivityPreference&) = default;

    BOOL operator==(const CWfmActivityPreference& o) const
    {
        return this == &o || (m_activity == o.m_activity && m_from == o.m_from && m_to == o.m_to && m_preference == o.m_preference);
    }
    BOOL operator!=(const CWfmActivityPreference& o) const { return !(*this == o); }
    BOOL operator>(const CWfmActivityPreference& o) const;
    virtual CQorError SerializeQor(CArchive& ar);

    int m_activity;
    int m_from;
    int m_to;
    QOR_WORKFORCE_PREFERENCE m_preference;
};

class CWfmAgentSchedPreferences : public virtual CReferenceCount
{
public:
    CWfmAgentSchedPreferences() = default;
    CWfmAgentSchedPreferences(const CWfmAgentSchedPreferences& o) : CReferenceCount() { *this = o; }
    CWfmAgentSchedPreferences& operator=(const CWfmAgentSchedPreferences& o);

    BOOL operator==(const CWfmAgentSchedPreferences& o) const;
    BOOL operator!=(const CWfmAgentSchedPreferences& o) const { return !(*this == o); }

    void AddShiftTypePref(int shiftType, QOR_WORKFORCE_PREFERENCE preference);
    void AddDayIntervalPref(const CWfmDayIntervalPreference& p);
    void AddActivityPref(const CWfmActivityPreference& p);
    const std::map<int, int>& GetShiftTypePref() const { return m_shiftTypes; }
    const CSortedArray<CWfmDayIntervalPreference>& GetDayIntervalPref() const { return m_days; }
    const CSortedArray<CWfmActivityPreference>& GetActivityPref() const { return m_activities; }
    void SetShiftTypePref(const std::map<int, int>& m) { m_shiftTypes = m; }
    void SetDayIntervalPref(const CSortedArray<CWfmDayIntervalPreference>& a) { m_days = a; }
    void SetActivityPref(const CSortedArray<CWfmActivityPreference>& a) { m_activities = a; }

    QOR_WORKFORCE_PREFERENCE GetShiftTypePreference(int shiftType) const;
    QOR_WORKFORCE_PREFERENCE GetTimeIntervalPreference(const CWorkforceDataContainer& data,
                                                       const CWfmTimeInterval& interval) const;
    QOR_WORKFORCE_PREFERENCE GetTimeIntervalPreferenceInterval(const CWorkforceDataContainer& data,
                                                               const CWfmTimeInterval& interval,
                                                               CWfmTimeInterval& dayRange, CWfmTimeInterval& overlap) const;
    QOR_WORKFORCE_PREFERENCE GetActivityPreference(int activity, int start, int end) const;

    virtual CQorError SerializeQor(CArchive& ar);

private:
    std::map<int, int> m_shiftTypes;
    CSortedArray<CWfmDayIntervalPreference> m_days;
    CSortedArray<CWfmActivityPreference> m_activities;
};

class CWfmPreferenceSettings : public virtual CReferenceCount
{
public:
    using Map = std::map<int, boost::intrusive_ptr<CWfmAgentSchedPreferences>>;
    using Expiries = CArray<boost::intrusive_ptr<CWfmHumanResPrefExpireData>>;

    explicit CWfmPreferenceSettings(int withDefault = 0);

    BOOL operator==(const CWfmPreferenceSettings& o) const;
    BOOL operator!=(const CWfmPreferenceSettings& o) const { return !(*this == o); }
    boost::intrusive_ptr<CWfmPreferenceSettings> Clone() const;

    void SetSchedPreferences(int agent, boost::intrusive_ptr<CWfmAgentSchedPreferences> p);
    // For -1 a default entry is made when none is held.
    boost::intrusive_ptr<CWfmAgentSchedPreferences> GetSchedPreferences(int agent);
    // The agent's own, else the default entry.
    boost::intrusive_ptr<CWfmAgentSchedPreferences> GetActiveSchedPreferences(int agent);
    int RemoveSchedPreferences(int agent);
    void RemoveAllSchedPreferences();
    const Map& GetAllSchedPreferences() const { return m_agents; }
    void AddSchedPrefExpireSettings(boost::intrusive_ptr<CWfmHumanResPrefExpireData> e) { m_expiries.Add(e); }
    void SetSchedPrefExpireSettings(const Expiries& expiries);
    const Expiries& GetAllSchedPrefExpireSettings() const { return m_expiries; }

    virtual CQorError SerializeQor(CArchive& ar);

private:
    Map m_agents;
    Expiries m_expiries;
};
