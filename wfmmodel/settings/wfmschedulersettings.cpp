#include "wfmmodel/settings/wfmschedulersettings.h"

#include "wfmmodel/settings/wfmentitlements.h"
#include "wfmmodel/settings/wfmhrsettings.h"
#include "wfmmodel/settings/wfmpreferences.h"

CWfmSchedulerSettings::CWfmSchedulerSettings(int withDefaults)
{
    if (!withDefaults)
        return;
    const CWfmHumanResIdentifier defaults;
    m_constraints.Get(defaults);
    m_schedSettings.Get(defaults);
    m_shiftSettings.Get(defaults);
    m_tradeRules.Get(defaults);
    m_runtime.Get(defaults);
}

boost::intrusive_ptr<CWfmHumanResSchedConstraints> CWfmSchedulerSettings::GetActiveSchedConstraints(
    const CWfmHumanResIdentifier& resource, const CQorTime& date, const CWorkforceDataContainer& data,
    CWfmHumanResIdentifier* found, int useDefault) const
{
    return m_constraints.GetActive(resource, date, data, found, useDefault != 0);
}

boost::intrusive_ptr<CWfmHumanResSchedSettings> CWfmSchedulerSettings::GetActiveSchedSettings(
    const CWfmHumanResIdentifier& resource, const CQorTime& date, const CWorkforceDataContainer& data,
    CWfmHumanResIdentifier* found) const
{
    return m_schedSettings.GetActive(resource, date, data, found);
}

boost::intrusive_ptr<CWfmHumanResShiftSettings> CWfmSchedulerSettings::GetActiveShiftActSettings(
    const CWfmHumanResIdentifier& resource, const CQorTime& date, const CWorkforceDataContainer& data,
    CWfmHumanResIdentifier* found) const
{
    return m_shiftSettings.GetActive(resource, date, data, found);
}

boost::intrusive_ptr<CWfmHumanResSchedTradeRules> CWfmSchedulerSettings::GetActiveSchedTradeRules(
    const CWfmHumanResIdentifier& resource, const CQorTime& date, const CWorkforceDataContainer& data,
    CWfmHumanResIdentifier* found) const
{
    return m_tradeRules.GetActive(resource, date, data, found);
}

boost::intrusive_ptr<CWfmHumanResRuntimeSettings> CWfmSchedulerSettings::GetActiveRuntimeSettings(
    const CWfmHumanResIdentifier& resource, const CQorTime& date, const CWorkforceDataContainer& data,
    CWfmHumanResIdentifier* found) const
{
    return m_runtime.GetActive(resource, date, data, found);
}

boost::intrusive_ptr<CWfmSchedulerSettings> CWfmSchedulerSettings::Clone() const
{
    boost::intrusive_ptr<CWfmSchedulerSettings> clone(new CWfmSchedulerSettings(0));
    clone->m_constraints.CopyFrom(m_constraints);
    clone->m_schedSettings.CopyFrom(m_schedSettings);
    clone->m_shiftSettings.CopyFrom(m_shiftSettings);
    clone->m_tradeRules.CopyFrom(m_tradeRules);
    clone->m_runtime.CopyFrom(m_runtime);
    return clone;
}

int CWfmSchedulerSettings::operator==(const CWfmSchedulerSettings& o) const
{
    return this == &o || (m_constraints.Equals(o.m_constraints) && m_schedSettings.Equals(o.m_schedSettings) &&
                          m_shiftSettings.Equals(o.m_shiftSettings) && m_tradeRules.Equals(o.m_tradeRules) &&
                          m_runtime.Equals(o.m_runtime));
}

int CWfmSchedulerSettings::ValidateGroupIDs(const boost::intrusive_ptr<CWfmWorkforceGroupsList>& groups)
{
    int changed = 0;
    const CWfmHumanResIdentifier defaults;
    auto fill = [&](auto& map) {
        if (map.GetTypes().empty()) {
            map.Get(defaults);
            changed = 1;
        }
    };
    fill(m_constraints);
    fill(m_schedSettings);
    fill(m_shiftSettings);
    fill(m_tradeRules);
    fill(m_runtime);
    if (groups) {
        changed |= m_constraints.ValidateGroupIDs(*groups);
        changed |= m_schedSettings.ValidateGroupIDs(*groups);
        changed |= m_shiftSettings.ValidateGroupIDs(*groups);
        changed |= m_runtime.ValidateGroupIDs(*groups);
        changed |= m_tradeRules.ValidateGroupIDs(*groups);
    }
    return changed;
}

int CWfmSchedulerSettings::ValidateExternalResIDs()
{
    int removed = m_constraints.ValidateExternalResIDs();
    removed |= m_schedSettings.ValidateExternalResIDs();
    removed |= m_shiftSettings.ValidateExternalResIDs();
    removed |= m_tradeRules.ValidateExternalResIDs();
    removed |= m_runtime.ValidateExternalResIDs();
    return removed;
}

// Versions 0 to 4 also carried the agents' entitlements and schedule
// preferences (and, from 4, preference expiry data), which live elsewhere
// now: they are read and dropped. The maps a version lacks keep what they
// held. Only ever read: storing writes the current form.
CQorError CWfmSchedulerSettings::SerializeOld(CArchive& ar, int version)
{
    if (ar.IsStoring())
        return wfm::UnknownVersion(version);
    CWfmHumanResIDMap<CWfmAgentEntitlements> entitlements;
    CWfmHumanResIDMap<CWfmAgentSchedPreferences> preferences;
    CQorError err;
    if ((err = entitlements.SerializeQor(ar)).IsFailed() || (err = m_constraints.SerializeQor(ar)).IsFailed() ||
        (err = preferences.SerializeQor(ar)).IsFailed())
        return err;
    if (version >= 1 && (err = m_tradeRules.SerializeQor(ar)).IsFailed())
        return err;
    if (version >= 2 && (err = m_schedSettings.SerializeQor(ar)).IsFailed())
        return err;
    if (version >= 3 && (err = m_runtime.SerializeQor(ar)).IsFailed())
        return err;
    if (version >= 4) {
        CArray<boost::intrusive_ptr<CWfmHumanResPrefExpireData>> expiry;
        return wfm::SerializeSharedArray<CWfmHumanResPrefExpireData>(ar, expiry);
    }
    return CQorErrorOKClass();
}

CQorError CWfmSchedulerSettings::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version >= 0 && version < 5)
            return SerializeOld(ar, version);
        if (version > 6)
            return wfm::UnknownVersion(version);
        CQorError err;
        if ((err = m_tradeRules.SerializeQor(ar)).IsFailed() || (err = m_schedSettings.SerializeQor(ar)).IsFailed() ||
            (err = m_constraints.SerializeQor(ar)).IsFailed() || (err = m_runtime.SerializeQor(ar)).IsFailed())
            return err;
        if (version == 6)
            return m_shiftSettings.SerializeQor(ar);
        return CQorErrorOKClass();
    });
}

void intrusive_ptr_add_ref(const CWfmSchedulerSettings* p)
{
    intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p));
}

void intrusive_ptr_release(const CWfmSchedulerSettings* p)
{
    intrusive_ptr_release(static_cast<const CReferenceCount*>(p));
}
