#pragma once
// CWorkforceClientUITools: the bridge to the workforce user interface
// (library "wfmdesk"), loaded from the program's folder (or a configured
// one) once the workforce parameters arrive, and driven through its 15 entry
// functions bound by name. Every call answers 0 (FALSE, NULL, a default
// text) while the library is not loaded.
#include <mutex>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "wfmmodel/core/wfmtypes.h"

class CWnd;
class CActivitiesArray;
class CWfmExternalResources;
class CWfmRightsInterface;

// The tool ids the shared core names.
enum : int {
    WFM_TOOL_GENERAL_SETTINGS = 100,
    WFM_TOOL_RESOURCE_SETTINGS = 101,
    WFM_TOOL_ADMIN_SETTINGS = 102,
    WFM_TOOL_SERVICE_PARAMETERS = 103,
    WFM_TOOL_GROUPS_MANAGER = 104,
    WFM_TOOL_AGENT_ENTITLEMENTS = 105,
    WFM_TOOL_HUMAN_RES_SETTINGS = 106,
    WFM_TOOL_SCHEDULE_RULES = 107,
    WFM_TOOL_WORKLOAD_ANALYZER = 108,
    WFM_TOOL_FORECAST_DESIGNER = 109,
    WFM_TOOL_STAFF_DESIGNER = 110,
    WFM_TOOL_SHIFT_DESIGNER = 111,
    WFM_TOOL_TIME_OFF_MNG = 114,
    WFM_TOOL_NOTIFICATIONS_MNG = 115,
    WFM_TOOL_SHIFTS_PLANNING_VIEW = 116,
    WFM_TOOL_AGENTS_PLANNING_VIEW = 117,
    WFM_TOOL_DAYTIME_PLANNING_VIEW = 118,
    WFM_TOOL_DAYTIME_PLANNING_VIEW_DAY = 119,
    WFM_TOOL_PLANNING_DETAILS_VIEW = 120,
    WFM_TOOL_CALENDAR_PLANNING_VIEW = 121,
    WFM_TOOL_SHIFT_TRADE_MNG = 124,
    WFM_TOOL_TEAM_MEETINGS_MNG = 125,
    WFM_TOOL_GEN_AUTO_SCHEDULE = 126,
    WFM_TOOL_GEN_AUTO_MEETINGS = 127,
    WFM_TOOL_AGENTS_TIMESHEET_VIEW = 128,
    WFM_TOOL_STATISTICS_PLANNING_VIEW = 129,
    WFM_TOOL_AGENDA_PLANNING_VIEW = 130,
    WFM_TOOL_AGENT_RUNTIME_VIEW = 131,
    WFM_TOOL_AUTOMATIC_TIME_OFF = 132,
    WFM_TOOL_MONITORING = 133,
    WFM_TOOL_AG_SHIFTS_PLANNING_VIEW = 134,
    WFM_TOOL_AG_PLANNING_VIEW = 135,
    WFM_TOOL_AG_DAYTIME_PLANNING_VIEW = 136,
    WFM_TOOL_AG_CALENDAR_PLANNING_VIEW = 137,
    WFM_TOOL_AG_SCHED_PREFERENCES = 138,
    WFM_TOOL_AG_TIME_OFF_MNG = 139,
    WFM_TOOL_AG_SHIFT_TRADE_MNG = 140,
    WFM_TOOL_AG_AGENDA_PLANNING_VIEW = 141,
    WFM_TOOL_AG_BENEFITS_SELECTION = 142,
    WFM_TOOL_BENEFIT_RULES = 143,
    WFM_TOOL_AGENT_RANKINGS = 144,
    WFM_TOOL_AGENT_BENEFITS = 145,
    WFM_TOOL_AGENT_SELF_SCHEDULE = 146,
};

class CWorkforceClientUITools
{
public:
    // The library's file name, looked for in the allowed folders.
    static constexpr char kLibraryName[] = "libwfmdesk.so";

    static CWorkforceClientUITools& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

    // Folders searched after the program's own (tests, installations that
    // keep the library elsewhere).
    void AddLibraryFolder(const CString& folder);

    // Exits any loaded library first, publishes the resources as the
    // workforce model's external resources, loads the library and binds
    // its entry functions. FALSE (logged) when it cannot.
    BOOL InitInstance(const boost::intrusive_ptr<CWfmExternalResources>& resources,
                      const boost::intrusive_ptr<CWfmRightsInterface>& rights);
    BOOL IsAvailable() const;
    void PrepareExit();
    // Exits the library, frees it and forgets the entries and resources.
    void ExitInstance();
    void SetWfmClientConnected(int connected);
    int IsWfmClientConnected() const;
    void OnWfmClientConnected();

    // ---- generic forwards (0 when unbound)
    BOOL DisplayTool(int tool, CWnd* parent, DWORD param = 0);
    BOOL ToggleTool(int tool, CWnd* parent, DWORD param);
    // The embedded toggle: destroys a visible tool, else creates it as a
    // child of the parent, shows it and answers its control id (0 on
    // failure, told to the user unless silent).
    int ToggleTool(int tool, CWnd* parent, int silent);
    BOOL ActivateTool(int tool, CWnd* parent, int param, int other);
    BOOL ActivateTool(int tool, BOOL activate);
    HWND CreateTool(int tool, CWnd* parent, BOOL direct, DWORD agent);
    BOOL DestroyTool(int tool);
    BOOL IsToolVisible(int tool);

    // ---- named tools
    BOOL DisplayGeneralSettings(CWnd* parent) { return DisplayTool(WFM_TOOL_GENERAL_SETTINGS, parent); }
    BOOL DisplayResourceSettings(CWnd* parent) { return DisplayTool(WFM_TOOL_RESOURCE_SETTINGS, parent); }
    BOOL DisplayAdminSettings(CWnd* parent) { return DisplayTool(WFM_TOOL_ADMIN_SETTINGS, parent); }
    BOOL DisplayServiceParameters(CWnd* parent) { return DisplayTool(WFM_TOOL_SERVICE_PARAMETERS, parent); }
    BOOL DisplayWfmGroupsManager(CWnd* parent) { return DisplayTool(WFM_TOOL_GROUPS_MANAGER, parent); }
    BOOL DisplayAgentEntitlements(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_AGENT_ENTITLEMENTS, parent, agent); }
    BOOL DisplayHumanResSettings(CWnd* parent) { return DisplayTool(WFM_TOOL_HUMAN_RES_SETTINGS, parent); }
    BOOL DisplayScheduleRules(CWnd* parent) { return DisplayTool(WFM_TOOL_SCHEDULE_RULES, parent); }
    BOOL DisplayWorkloadAnalyzer(CWnd* parent) { return DisplayTool(WFM_TOOL_WORKLOAD_ANALYZER, parent); }
    BOOL DisplayForecastDesigner(CWnd* parent) { return DisplayTool(WFM_TOOL_FORECAST_DESIGNER, parent); }
    BOOL DisplayStaffDesigner(CWnd* parent) { return DisplayTool(WFM_TOOL_STAFF_DESIGNER, parent); }
    BOOL DisplayShiftDesigner(CWnd* parent) { return DisplayTool(WFM_TOOL_SHIFT_DESIGNER, parent); }
    BOOL DisplayTimeOffMng(CWnd* parent) { return DisplayTool(WFM_TOOL_TIME_OFF_MNG, parent); }
    BOOL DisplayNotificationsMng(CWnd* parent) { return DisplayTool(WFM_TOOL_NOTIFICATIONS_MNG, parent); }
    BOOL DisplayShiftsPlanningView(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_SHIFTS_PLANNING_VIEW, parent, agent); }
    BOOL DisplayAgentsPlanningView(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_AGENTS_PLANNING_VIEW, parent, agent); }
    BOOL DisplayDaytimePlanningView(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_DAYTIME_PLANNING_VIEW, parent, agent); }
    BOOL DisplayDaytimePlanningViewDay(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_DAYTIME_PLANNING_VIEW_DAY, parent, agent); }
    BOOL DisplayPlanningDetailsView(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_PLANNING_DETAILS_VIEW, parent, agent); }
    BOOL DisplayCalendarPlanningView(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_CALENDAR_PLANNING_VIEW, parent, agent); }
    BOOL DisplayShiftTradeMng(CWnd* parent) { return DisplayTool(WFM_TOOL_SHIFT_TRADE_MNG, parent); }
    BOOL DisplayTeamMeetingsMng(CWnd* parent) { return DisplayTool(WFM_TOOL_TEAM_MEETINGS_MNG, parent); }
    BOOL DisplayGenAutoSchedule(CWnd* parent) { return DisplayTool(WFM_TOOL_GEN_AUTO_SCHEDULE, parent); }
    BOOL DisplayGenAutoMeetings(CWnd* parent) { return DisplayTool(WFM_TOOL_GEN_AUTO_MEETINGS, parent); }
    BOOL DisplayAgentsTimeSheetView(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_AGENTS_TIMESHEET_VIEW, parent, agent); }
    BOOL DisplayStatisticsPlanningView(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_STATISTICS_PLANNING_VIEW, parent, agent); }
    BOOL DisplayAgendaPlanningView(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_AGENDA_PLANNING_VIEW, parent, agent); }
    BOOL DisplayAgentRuntimeView(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_AGENT_RUNTIME_VIEW, parent, agent); }
    BOOL DisplayAutomaticTimeOff(CWnd* parent) { return DisplayTool(WFM_TOOL_AUTOMATIC_TIME_OFF, parent); }
    BOOL DisplayBenefitRules(CWnd* parent) { return DisplayTool(WFM_TOOL_BENEFIT_RULES, parent); }
    BOOL DisplayAgentRankings(CWnd* parent) { return DisplayTool(WFM_TOOL_AGENT_RANKINGS, parent); }
    BOOL DisplayAgentBenefits(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_AGENT_BENEFITS, parent, agent); }
    BOOL DisplayAgentSelfSchedule(CWnd* parent, int agent) { return DisplayTool(WFM_TOOL_AGENT_SELF_SCHEDULE, parent, agent); }

    BOOL ToggleShiftsPlanningView(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_SHIFTS_PLANNING_VIEW, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleAgentsPlanningView(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_AGENTS_PLANNING_VIEW, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleDaytimePlanningView(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_DAYTIME_PLANNING_VIEW, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleDaytimePlanningViewDay(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_DAYTIME_PLANNING_VIEW_DAY, parent, static_cast<DWORD>(agent)); }
    BOOL TogglePlanningDetailsView(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_PLANNING_DETAILS_VIEW, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleAgentRuntimeView(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_AGENT_RUNTIME_VIEW, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleWorkforceMonitoring(CWnd* parent) { return ToggleTool(WFM_TOOL_MONITORING, parent, static_cast<DWORD>(-1)); }
    BOOL ActivateShiftsPlanningView(CWnd* parent, int agent, int view) { return ActivateTool(WFM_TOOL_SHIFTS_PLANNING_VIEW, parent, agent, view); }
    BOOL ActivateAgentsPlanningView(CWnd* parent, int agent, int view) { return ActivateTool(WFM_TOOL_AGENTS_PLANNING_VIEW, parent, agent, view); }
    BOOL ActivateDaytimePlanningView(CWnd* parent, int agent, int view) { return ActivateTool(WFM_TOOL_DAYTIME_PLANNING_VIEW, parent, agent, view); }
    BOOL ActivateDaytimePlanningViewDay(CWnd* parent, int agent, int view) { return ActivateTool(WFM_TOOL_DAYTIME_PLANNING_VIEW_DAY, parent, agent, view); }
    BOOL ActivatePlanningDetailsView(CWnd* parent, int agent, int view) { return ActivateTool(WFM_TOOL_PLANNING_DETAILS_VIEW, parent, agent, view); }
    BOOL ActivateAgentRuntimeView(CWnd* parent, int agent, int view) { return ActivateTool(WFM_TOOL_AGENT_RUNTIME_VIEW, parent, agent, view); }
    BOOL ActivateWorkforceMonitoring(CWnd* parent) { return ActivateTool(WFM_TOOL_MONITORING, parent, -1, -1); }

    BOOL ToggleAgToolShiftsPlanningView(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_AG_SHIFTS_PLANNING_VIEW, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleAgToolPlanningView(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_AG_PLANNING_VIEW, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleAgToolDaytimePlanningView(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_AG_DAYTIME_PLANNING_VIEW, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleAgToolCalendarPlanningView(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_AG_CALENDAR_PLANNING_VIEW, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleAgToolSchedPreferences(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_AG_SCHED_PREFERENCES, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleAgToolTimeOffMng(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_AG_TIME_OFF_MNG, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleAgToolShiftTradeMng(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_AG_SHIFT_TRADE_MNG, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleAgToolAgendaPlanningView(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_AG_AGENDA_PLANNING_VIEW, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleAgToolBenefitsSelection(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_AG_BENEFITS_SELECTION, parent, static_cast<DWORD>(agent)); }
    BOOL ToggleAgToolSelfSchedule(CWnd* parent, int agent) { return ToggleTool(WFM_TOOL_AGENT_SELF_SCHEDULE, parent, static_cast<DWORD>(agent)); }

    // ---- permissions: FALSE while unavailable, else the user's rights
    BOOL CanDisplayTool(int tool) const;
    BOOL CanDisplayGeneralSettings() const;
    BOOL CanDisplayResourceSettings() const;
    BOOL CanDisplayAdminSettings() const;
    BOOL CanDisplayWfmGroupsManager() const;
    BOOL CanDisplayHumanResSettings() const;
    BOOL CanDisplayScheduleRules() const;
    BOOL CanDisplayServiceParameters() const;
    BOOL CanDisplayNotificationsMng() const;
    BOOL CanDisplayTeamMeetingsMng() const;
    BOOL CanDisplayDaytimePlanning() const;
    BOOL CanDisplayShiftsPlanningView() const;
    BOOL CanDisplayDaytimePlanningView() const;
    BOOL CanDisplayCalendarPlanningView() const;
    BOOL CanDisplayAgendaPlanningView() const;
    BOOL CanDisplayTimeOffMng() const;
    BOOL CanDisplayShiftTradeMng() const;
    BOOL CanDisplayWorkloadAnalyzer() const;
    BOOL CanDisplayForecastDesigner() const;
    BOOL CanDisplayStaffDesigner() const;
    BOOL CanDisplayShiftDesigner() const;
    BOOL CanDisplayAgentRuntimeView() const;
    BOOL CanDisplayWorkforceMonitoring() const;
    BOOL CanDisplayBenefitRulesSettings() const;
    BOOL CanDisplayAgentRankings() const;
    BOOL CanDisplayViewAgentBenefits() const;
    BOOL CanDisplayAgentSelfSchedule() const;

    // ---- data (answers of an unbound bridge in brackets)
    CString GetRuntimeParameterName(QOR_WFM_RT_PARAM_TYPE type);  // "Runtime Param: %d"
    CString GetRuntimeParameterDesc(QOR_WFM_RT_PARAM_TYPE type);  // ""
    CString GetWorkforceActivityName(int activity);               // ""
    boost::intrusive_ptr<CActivitiesArray> GetWorkforceActivities();  // null
    // States -1..4 only.
    BOOL GetColorsUnavailableState(int state, DWORD& text, DWORD& back);

private:
    struct Entries;

    CWorkforceClientUITools();
    ~CWorkforceClientUITools();

    template <class F>
    bool Rights(F test) const;

    mutable std::recursive_mutex m_lock;
    std::vector<std::string> m_folders;
    void* m_library = nullptr;
    Entries* m_entries = nullptr;
    boost::intrusive_ptr<CWfmRightsInterface> m_rights;
    int m_connected = 0;
};
