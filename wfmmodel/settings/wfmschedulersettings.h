#pragma once
// CWfmSchedulerSettings: five kinds of scheduling settings per human resource
// (constraints, schedule settings, shift and activity settings, trade rules,
// runtime settings), each with a default entry under the empty identifier,
// and the look-up of the settings that apply to an agent on a date.
#include "wfmmodel/settings/wfmconstraints.h"
#include "wfmmodel/settings/wfmhrsettings.h"
#include "wfmmodel/settings/wfmhrsettingsmaps.h"
#include "wfmmodel/settings/wfmschedsettings.h"
#include "wfmmodel/settings/wfmshiftsettings.h"
#include "wfmmodel/settings/wfmtraderules.h"

class CWfmSchedulerSettings : public virtual CReferenceCount
{
public:
    explicit CWfmSchedulerSettings(int withDefaults = 0);

    static BYTE GetCurrentQorSerializeVersion() { return 6; }

#define WFM_SETTINGS_KIND(Class, Name, member)                                                                  \
    void Set##Name(const CWfmHumanResIdentifier& id, boost::intrusive_ptr<Class> v) { SetIn(member, id, v); }  \
    int Remove##Name(const CWfmHumanResIdentifier& id) { return RemoveIn(member, id); }                      \
    boost::intrusive_ptr<Class> Get##Name(const CWfmHumanResIdentifier& id) const                              \
    {                                                                                                           \
        return const_cast<CWfmHumanResIDMap<Class>&>(member).Get(id);                                           \
    }                                                                                                           \
    const CWfmHumanResIDMap<Class>& GetAll##Name() const { return member; }
    WFM_SETTINGS_KIND(CWfmHumanResSchedConstraints, SchedConstraints, m_constraints)
    WFM_SETTINGS_KIND(CWfmHumanResSchedSettings, SchedSettings, m_schedSettings)
    WFM_SETTINGS_KIND(CWfmHumanResShiftSettings, ShiftActSettings, m_shiftSettings)
    WFM_SETTINGS_KIND(CWfmHumanResSchedTradeRules, SchedTradeRules, m_tradeRules)
    WFM_SETTINGS_KIND(CWfmHumanResRuntimeSettings, RuntimeSettings, m_runtime)
#undef WFM_SETTINGS_KIND

    // The agent's own, else its workforce group's at the date, else the
    // defaults (for constraints only when `useDefault` is nonzero).
    boost::intrusive_ptr<CWfmHumanResSchedConstraints> GetActiveSchedConstraints(
        const CWfmHumanResIdentifier& resource, const CQorTime& date, const CWorkforceDataContainer& data,
        CWfmHumanResIdentifier* found, int useDefault) const;
    boost::intrusive_ptr<CWfmHumanResSchedSettings> GetActiveSchedSettings(const CWfmHumanResIdentifier& resource,
                                                                           const CQorTime& date,
                                                                           const CWorkforceDataContainer& data,
                                                                           CWfmHumanResIdentifier* found) const;
    boost::intrusive_ptr<CWfmHumanResShiftSettings> GetActiveShiftActSettings(const CWfmHumanResIdentifier& resource,
                                                                              const CQorTime& date,
                                                                              const CWorkforceDataContainer& data,
                                                                              CWfmHumanResIdentifier* found) const;
    boost::intrusive_ptr<CWfmHumanResSchedTradeRules> GetActiveSchedTradeRules(const CWfmHumanResIdentifier& resource,
                                                                               const CQorTime& date,
                                                                               const CWorkforceDataContainer& data,
                                                                               CWfmHumanResIdentifier* found) const;
    boost::intrusive_ptr<CWfmHumanResRuntimeSettings> GetActiveRuntimeSettings(const CWfmHumanResIdentifier& resource,
                                                                               const CQorTime& date,
                                                                               const CWorkforceDataContainer& data,
                                                                               CWfmHumanResIdentifier* found) const;

    boost::intrusive_ptr<CWfmSchedulerSettings> Clone() const;
    int operator==(const CWfmSchedulerSettings& o) const;
    int operator!=(const CWfmSchedulerSettings& o) const { return !(*this == o); }
    int ValidateGroupIDs(const boost::intrusive_ptr<CWfmWorkforceGroupsList>& groups);
    int ValidateExternalResIDs();

    // Writes version 6; reads versions 0 to 6.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    CQorError SerializeOld(CArchive& ar, int version);
    template <class T>
    static void SetIn(CWfmHumanResIDMap<T>& map, const CWfmHumanResIdentifier& id, boost::intrusive_ptr<T> v)
    {
        if (id.IsEmpty() && !v)
            v = CWfmResourceDefaultMaker<T>::Make();
        map.Set(id.m_type, id.m_id, v);
    }
    template <class T>
    static int RemoveIn(CWfmHumanResIDMap<T>& map, const CWfmHumanResIdentifier& id)
    {
        if (id.IsEmpty() || !map.Find(id.m_type))
            return 0;
        map.Remove(id.m_type, id.m_id);
        return 1;
    }

    mutable CWfmHumanResIDMap<CWfmHumanResSchedConstraints> m_constraints;
    mutable CWfmHumanResIDMap<CWfmHumanResSchedSettings> m_schedSettings;
    mutable CWfmHumanResIDMap<CWfmHumanResShiftSettings> m_shiftSettings;
    mutable CWfmHumanResIDMap<CWfmHumanResSchedTradeRules> m_tradeRules;
    mutable CWfmHumanResIDMap<CWfmHumanResRuntimeSettings> m_runtime;
};
