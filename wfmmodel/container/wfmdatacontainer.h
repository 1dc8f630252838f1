#pragma once
// CWorkforceDataContainer: the one store of a process's workforce
// configuration and planning data, one shared object per data class, guarded
// together by a critical section its owner supplies. It hands out and
// replaces whole objects; it never copies, loads or validates them.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/sync.h"
#include "wfmmodel/core/wfmactivity.h"
#include "wfmmodel/core/wfmcalendar.h"
#include "wfmmodel/core/wfmqueries.h"
#include "wfmmodel/container/wfmcampaignsout.h"
#include "wfmmodel/container/wfmservicegroups.h"
#include "wfmmodel/container/wfmtimeoff.h"
#include "wfmmodel/container/wfmtradeboard.h"
#include "wfmmodel/container/wfmshrinkage.h"
#include "wfmmodel/container/wfmworkforcegroups.h"
#include "wfmmodel/planning/wfmactivitygroups.h"
#include "wfmmodel/planning/wfmagentdayruntime.h"
#include "wfmmodel/planning/wfmbenefitrules.h"
#include "wfmmodel/planning/wfmevents.h"
#include "wfmmodel/planning/wfmforecastparams.h"
#include "wfmmodel/planning/wfmmeetings.h"
#include "wfmmodel/planning/wfmrankings.h"
#include "wfmmodel/planning/wfmselfschedule.h"
#include "wfmmodel/planning/wfmrules.h"
#include "wfmmodel/planning/wfmweekdays.h"
#include "wfmmodel/settings/wfmalarms.h"
#include "wfmmodel/settings/wfmautotimeoff.h"
#include "wfmmodel/settings/wfmenginesettings.h"
#include "wfmmodel/settings/wfmentitlements.h"
#include "wfmmodel/settings/wfmfavorites.h"
#include "wfmmodel/settings/wfmhumanres.h"
#include "wfmmodel/settings/wfmmonitoring.h"
#include "wfmmodel/settings/wfmpreferences.h"
#include "wfmmodel/settings/wfmrtparameters.h"

class CWfmProjectParams;
class CWfmTimeInterval;
class CWfmScheduleTimeData;
class CWfmSchedulerSettings;
class CWfmAutoScheduleHistory;
class CWfmShiftType;
class CWfmWorkloadAdjustParamsList;
void intrusive_ptr_add_ref(const CWfmWorkloadAdjustParamsList* p);
void intrusive_ptr_release(const CWfmWorkloadAdjustParamsList* p);
class CWfmShiftTypesArray;
void intrusive_ptr_add_ref(const CWfmShiftTypesArray* p);
void intrusive_ptr_release(const CWfmShiftTypesArray* p);
void intrusive_ptr_add_ref(const CWfmAutoScheduleHistory* p);
void intrusive_ptr_release(const CWfmAutoScheduleHistory* p);
void intrusive_ptr_add_ref(const CWfmSchedulerSettings* p);
void intrusive_ptr_release(const CWfmSchedulerSettings* p);
void intrusive_ptr_add_ref(const CWfmScheduleTimeData* p);
void intrusive_ptr_release(const CWfmScheduleTimeData* p);

// The data sets, in declaration order: (class, accessor name). The members
// are released in the reverse order when the container goes.
#define WFM_CONTAINER_MEMBERS(X)                                       \
    X(CWfmEngineSettings, WfmEngineSettings)                           \
    X(CDayTypeArray, DayTypes)                                         \
    X(CQorWorkforceQueries, WorkforceQueries)                          \
    X(CTimeOffTypeArray, TimeOffTypes)                                 \
    X(CWeekDayArray, WeekDays)                                         \
    X(CLegalHolidaysArray, LegalHolidays)                              \
    X(CWfmServiceGroupParamsList, ServiceParameters)                   \
    X(CKwfmShrinkageParams, ShrinkageParams)                           \
    X(CActivitiesArray, Activities)                                    \
    X(CWfmStatesAssignList, StatesAssign)                              \
    X(CWfmAgentsTimeOffRequestsList, TimeOffRequests)                  \
    X(CWfmShiftTypesArray, ShiftTypes)                                 \
    X(CWfmWorkforceGroupsList, WorkforceGroups)                        \
    X(CWfmSchedulerSettings, SchedulerSettings)                        \
    X(CWfmAlarmContainer, Alarms)                                      \
    X(CWfmMonitoringParamsMap, MonitoringParams)                       \
    X(CWfmRTParameters, RTParameters)                                  \
    X(CWfmCampaignsOutList, CampaignsOutList)                          \
    X(CWfmAgentsShiftTradeData, ShiftTradeData)                        \
    X(CWfmAgentsShiftTradeData, ShiftTradeOffers)                      \
    X(CWfmShiftTradeAllowedShifts, AllowedTradeShifts)                 \
    X(CWfmHumanResIdentifierSortArrayShared, TradeHumanResources)      \
    X(CWfmAgentsShiftTradeData, AllowedShiftTradeRequests)             \
    X(CWfmAutoScheduleRulesList, AutoScheduleRules)                    \
    X(CWfmAutoScheduleHistory, AutoScheduleHistory)                    \
    X(CWfmAutoScheduleMeetings, AutoScheduleMeetings)                  \
    X(CWfmEventsDataCollection, EventsDataCollection)                  \
    X(CWfmDisplayFavoriteAgentsMng, DisplayFavoriteAgents)             \
    X(CWfmDailyForecastParameters, DailyForecastParams)                \
    X(CWfmWorkloadAdjustParamsList, WorkloadAdjustParams)              \
    X(CWfmDaytimeForecastParameters, DaytimeForecastParams)            \
    X(CWfmDailyAgentListExceptions, AgentScheduleExceptions)           \
    X(CWfmActivitiesGroupsList, ActivitiesGroups)                      \
    X(CKwfmAgentRankingsParams, AgentRankingsParams)                   \
    X(CWfmBenefitRulesAllocationList, BenefitRules)                    \
    X(CWfmBenefitRulesSelectionParams, BenefitRulesSelection)          \
    X(CWfmBenefitRulesSelectionParams, BenefitRulesSelectionForAgents) \
    X(CWfmEntitlementsSettings, EntitlementsSettings)                  \
    X(CWfmPreferenceSettings, PreferencesSettings)                     \
    X(CWfmPreferenceSettings, PreferencesSettingsForAgents)            \
    X(CWfmAutomaticTimeOffRulesList, AutomaticTimeOffRules)            \
    X(CWfmSelfScheduleData, SelfScheduleData)                          \
    X(CWfmSelfScheduleData, AgentsSelfScheduleData)

// The trade human resources are a shared list of identifiers.
class CWfmHumanResIdentifierSortArrayShared : public CWfmHumanResIdentifierSortArray, public CReferenceCount
{
};

class CWorkforceDataContainer : public CReferenceCount
{
public:
    // The section must outlive the container.
    explicit CWorkforceDataContainer(CCriticalSection& section) : m_section(section) {}
    // Shares every object of the source and its section; takes no lock.
    CWorkforceDataContainer(const CWorkforceDataContainer& other);
    CWorkforceDataContainer& operator=(const CWorkforceDataContainer&) = delete;
    ~CWorkforceDataContainer() override;

#define WFM_ACCESSORS(Class, Name)                                     \
    boost::intrusive_ptr<Class> Get##Name() const                      \
    {                                                                  \
        CSingleLock lock(&m_section, TRUE);                            \
        return m_sp##Name;                                             \
    }                                                                  \
    void Set##Name(boost::intrusive_ptr<Class> value)                  \
    {                                                                  \
        CSingleLock lock(&m_section, TRUE);                            \
        m_sp##Name.swap(value);                                        \
        value.reset();                                                 \
    }
    WFM_CONTAINER_MEMBERS(WFM_ACCESSORS)
#undef WFM_ACCESSORS

    // Null for id -1 or when no activities are held.
    boost::intrusive_ptr<CActivity> GetActivity(int id) const;
    // Null when no shift types are held or none has that id.
    boost::intrusive_ptr<CWfmShiftType> GetShiftType(int id) const;
    // Null when no query map is held or it has none under the id.
    boost::intrusive_ptr<CWorkforceQuery> GetWorkforceQuery(QOR_WORKFORCE_CUSTOM_REQUEST_ID id) const;
    // Null when no real-time parameters are held; otherwise the agent
    // runtime parameters' object of the type (made on demand there).
    boost::intrusive_ptr<CWfmAgentDeviationParams> GetScheduleDeviationParams(QOR_WORKFORCE_SCHED_DEVIATION_TYPE type) const;

    // Creates default engine settings when none are held (with a warning).
    virtual void EnsureDefaults();
    virtual void GetWfmProjectParams(CWfmProjectParams& params) const = 0;
    virtual int GetMaxWorkingAgents(const CWfmTimeInterval& interval, int limit) const = 0;
    virtual BOOL UseShiftWorktimeDaySplit() const = 0;
    virtual boost::intrusive_ptr<CWfmScheduleTimeData> ConstructTimeData(const CWfmTimeInterval& interval, int value,
                                                                          BOOL inbound, BOOL adjust) const = 0;

protected:
    CCriticalSection& GetSection() const { return m_section; }

private:
#define WFM_MEMBER(Class, Name) boost::intrusive_ptr<Class> m_sp##Name;
    WFM_CONTAINER_MEMBERS(WFM_MEMBER)
#undef WFM_MEMBER
    CCriticalSection& m_section;
};
