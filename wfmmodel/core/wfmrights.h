#pragma once
// CWfmRightsInterface: the workforce tools' view of the logged-in user's
// rights. The shared core's workforce rights class implements it; the
// workforce libraries only ask.
#include "baselib/runtime/referencecount.h"

class CWfmRightsInterface : public virtual CReferenceCount
{
public:
    ~CWfmRightsInterface() override;

    virtual bool CanDisplayGeneralSettings() const = 0;
    virtual bool CanDisplayResourceSettings() const = 0;
    virtual bool CanDisplayAdminSettings() const = 0;
    virtual bool CanDisplayProjectsManager() const = 0;
    virtual bool CanDisplayServiceParameters() const = 0;
    virtual bool CanDisplayWfmGroupsManager() const = 0;
    virtual bool CanDisplayHumanResSettings() const = 0;
    virtual bool CanDisplayWorkloadAnalyzer() const = 0;
    virtual bool CanDisplayForecastDesigner() const = 0;
    virtual bool CanDisplayStaffDesigner() const = 0;
    virtual bool CanDisplayShiftDesigner() const = 0;
    virtual bool CanDisplayDaytimePlanning() const = 0;
    virtual bool CanDisplayAgentSelfServiceMng() const = 0;
    virtual bool CanDisplayTimeOffMng() const = 0;
    virtual bool CanDisplayNotificationsMng() const = 0;
    virtual bool CanDisplayTeamMeetingsMng() const = 0;
    virtual bool CanDisplayShiftsPlanningView() const = 0;
    virtual bool CanDisplayDaytimePlanningView() const = 0;
    virtual bool CanDisplayAgentTimeOffMng() const = 0;
    virtual bool CanDisplayAgentSchedPreferences() const = 0;
    virtual bool CanDisplayCalendarPlanningView() const = 0;
    virtual bool CanDisplayShiftTradeMng() const = 0;
    virtual bool CanDisplayAgentShiftTradeMng() const = 0;
    virtual bool CanDisplayAgendaPlanningView() const = 0;
    virtual bool CanDisplayAgentRuntimeView() const = 0;
};
