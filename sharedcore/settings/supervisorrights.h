#pragma once
// Supervisor and workforce rights: the right tables, the classes with one
// predicate per right, the dependency rules a supervisor setter applies, the
// four built-in classes and the display descriptions.
//
// Right ids: supervisor rights 1..55, workforce rights 1001..1033. A new
// CSupervisorRights holds the 33 workforce rights first, then the 55
// supervisor rights (table order), all 0.
#include "sharedcore/settings/zunrights.h"
#include "wfmmodel/core/wfmrights.h"

struct TRightDefinition {
    int m_nID;
    const wchar_t* m_szDefaultName;
    UINT m_nGroupStringID;
    bool m_bVisible;
    UINT m_nNameStringID;
    const wchar_t* m_szOptions;  // empty: "No;Yes"
};

// The tables in class order.
const TRightDefinition* GetSupervisorRightDefs(int& count);
const TRightDefinition* GetWorkforceRightDefs(int& count);

// Appends the eight group names in display order (does not empty first).
void GetSRCGroupOrder(CStringArray& groups);
// The group's display name; an unknown id gives "General".
CString GetRightGroupName(UINT groupStringId);
// The default name of a visible right; empty for hidden or unknown rights.
CString GetRightDefaultName(int id);

class CWorkforceRights : public CZunRights, public CWfmRightsInterface
{
public:
    explicit CWorkforceRights(int id = -1, const CString& name = CString());
    CWorkforceRights(const CWorkforceRights& other);
    CWorkforceRights(CWorkforceRights&& other) noexcept;
    CWorkforceRights& operator=(const CWorkforceRights& other) = default;
    CWorkforceRights& operator=(CWorkforceRights&& other) noexcept = default;
    ~CWorkforceRights() override;

    using CZunRights::GetValue;
    using CZunRights::SetValue;

    void FillDefAgentRights();
    void FillDefSupervisorRights();
    void FillFullRights();

    // The values of 1001..1033 (id order) joined by the separator; a missing
    // right is written as 0.
    CString FormatMessageW(const CString& separator) const;
    // FALSE when the text has too few fields (what was read stays set).
    BOOL ParseMessage(const CString& text, const CString& separator);

#define QOR_WFM_RIGHT(name, id)                                                                                        \
    bool name() const override { return GetValue(id) != 0; }                                                          \
    void Set##name(bool value) { SetValue(id, value ? 1 : 0); }
    QOR_WFM_RIGHT(CanDisplayGeneralSettings, 1001)
    QOR_WFM_RIGHT(CanDisplayResourceSettings, 1031)
    QOR_WFM_RIGHT(CanDisplayAdminSettings, 1002)
    QOR_WFM_RIGHT(CanDisplayProjectsManager, 1004)
    QOR_WFM_RIGHT(CanDisplayServiceParameters, 1005)
    QOR_WFM_RIGHT(CanDisplayWfmGroupsManager, 1006)
    QOR_WFM_RIGHT(CanDisplayHumanResSettings, 1007)
    QOR_WFM_RIGHT(CanDisplayWorkloadAnalyzer, 1008)
    QOR_WFM_RIGHT(CanDisplayForecastDesigner, 1009)
    QOR_WFM_RIGHT(CanDisplayStaffDesigner, 1010)
    QOR_WFM_RIGHT(CanDisplayShiftDesigner, 1011)
    QOR_WFM_RIGHT(CanDisplayDaytimePlanning, 1013)
    QOR_WFM_RIGHT(CanDisplayAgentSelfServiceMng, 1014)
    QOR_WFM_RIGHT(CanDisplayTimeOffMng, 1015)
    QOR_WFM_RIGHT(CanDisplayNotificationsMng, 1016)
    QOR_WFM_RIGHT(CanDisplayShiftsPlanningView, 1017)
    QOR_WFM_RIGHT(CanDisplayDaytimePlanningView, 1018)
    QOR_WFM_RIGHT(CanDisplayAgentTimeOffMng, 1019)
    QOR_WFM_RIGHT(CanDisplayAgentSchedPreferences, 1020)
    QOR_WFM_RIGHT(CanDisplayCalendarPlanningView, 1021)
    QOR_WFM_RIGHT(CanDisplayShiftTradeMng, 1022)
    QOR_WFM_RIGHT(CanDisplayAgentShiftTradeMng, 1023)
    QOR_WFM_RIGHT(CanDisplayTeamMeetingsMng, 1024)
    QOR_WFM_RIGHT(CanDisplayAgendaPlanningView, 1025)
    QOR_WFM_RIGHT(CanDisplayAgentRuntimeView, 1026)
#undef QOR_WFM_RIGHT
#define QOR_WFM_RIGHT(name, id)                                                                                        \
    bool name() const { return GetValue(id) != 0; }                                                                    \
    void Set##name(bool value) { SetValue(id, value ? 1 : 0); }
    QOR_WFM_RIGHT(CanDisplayBenefitRulesSettings, 1027)
    QOR_WFM_RIGHT(CanDisplayAgentRankings, 1028)
    QOR_WFM_RIGHT(CanDisplayViewAgentBenefits, 1029)
    QOR_WFM_RIGHT(CanDisplaySelectAgentBenefits, 1030)
    QOR_WFM_RIGHT(CanDisplayWorkforceMonitoring, 1032)
    QOR_WFM_RIGHT(CanDisplayAgentSelfSchedule, 1033)
#undef QOR_WFM_RIGHT

protected:
    // An empty class (for derived classes that add their rights themselves).
    struct NoRights {};
    CWorkforceRights(NoRights, int id, const CString& name);
    void AddWorkforceRights();
};

class CSupervisorRights : public CWorkforceRights
{
public:
    enum canViewScreen { canViewScreenNo = 0, canViewScreenYes = 1, canViewScreenCallsOnly = 2 };

    explicit CSupervisorRights(int id = -1, const CString& name = CString());
    CSupervisorRights(const CSupervisorRights& other);
    CSupervisorRights(CSupervisorRights&& other) noexcept;
    CSupervisorRights& operator=(const CSupervisorRights& other) = default;
    CSupervisorRights& operator=(CSupervisorRights&& other) noexcept = default;
    ~CSupervisorRights() override;

    using CZunRights::GetValue;
    using CZunRights::SetValue;
    // Supervisor rights other than 51 go through their setter (value != 0
    // for switches), with the dependency rules when asked.
    void SetValue(int id, int value, bool applyDependencies) override;
    void GetGroupOrder(CStringArray& groups) const override;

    static CSupervisorRights ConstructDefAgentRights();
    static CSupervisorRights ConstructDefRegularSupervisorRights();
    static CSupervisorRights ConstructDefReportSupervisorRights();
    static CSupervisorRights ConstructDefPowerSupervisorRights();
    // Ids 0..99 are built in.
    static int IsBuiltinRightClass(int classId) { return classId >= 0 && classId < 100 ? 1 : 0; }

    void FillDefaultWorkforceRights();
    // Sets one right to 1 / 0, no dependency rules (a shorthand of tests and
    // tools).
    void Grant(int id) { CZunRights::SetValue(id, 1); }
    void Revoke(int id) { CZunRights::SetValue(id, 0); }

    canViewScreen CanViewScreen() const { return static_cast<canViewScreen>(GetValue(50)); }
    void SetCanViewScreen(canViewScreen value, bool applyDependencies);
    void SetCanManageProjects(bool value, bool applyDependencies) { SetSwitch(54, value, applyDependencies); }

#define QOR_SUP_RIGHT(name, id)                                                                                        \
    bool name() const { return GetValue(id) != 0; }                                                                    \
    void Set##name(bool value, bool applyDependencies) { SetSwitch(id, value, applyDependencies); }
    QOR_SUP_RIGHT(IsSupervisor, 1)
    QOR_SUP_RIGHT(CanEditServerRoutes, 2)
    QOR_SUP_RIGHT(CanEditServerScripts, 3)
    QOR_SUP_RIGHT(CanEditServerVirtualLines, 4)
    QOR_SUP_RIGHT(CanEditServerExtensions, 5)
    QOR_SUP_RIGHT(CanClearServerCache, 6)
    QOR_SUP_RIGHT(CanEditLCRRules, 7)
    QOR_SUP_RIGHT(CanManageAgents, 8)
    QOR_SUP_RIGHT(CanManageAgentGroups, 9)
    QOR_SUP_RIGHT(CanManageAgentRights, 10)
    QOR_SUP_RIGHT(CanManageSupervisorRights, 11)
    QOR_SUP_RIGHT(CanSuperviseOwnAgents, 12)
    QOR_SUP_RIGHT(CanSuperviseAllAgents, 13)
    QOR_SUP_RIGHT(CanManageQueuesAdd, 14)
    QOR_SUP_RIGHT(CanManageQueuesRemove, 15)
    QOR_SUP_RIGHT(CanEditQueuePropOverflow, 16)
    QOR_SUP_RIGHT(CanEditQueuePropGeneral, 17)
    QOR_SUP_RIGHT(CanEditQueuePropDistributions, 18)
    QOR_SUP_RIGHT(CanEditQueuePropPredictive, 19)
    QOR_SUP_RIGHT(CanEditQueueAdvancedPropPredictive, 20)
    QOR_SUP_RIGHT(CanManageAgentBindings, 21)
    QOR_SUP_RIGHT(CanManageQueueIdentities, 22)
    QOR_SUP_RIGHT(CanManageNightMessages, 23)
    QOR_SUP_RIGHT(CanPermDeleteNightMessages, 24)
    QOR_SUP_RIGHT(CanManageDialRulesAndPrograms, 25)
    QOR_SUP_RIGHT(CanEditCallCodes, 26)
    QOR_SUP_RIGHT(CanEditCallCodeBindings, 27)
    QOR_SUP_RIGHT(CanEditAutoRecordRules, 28)
    QOR_SUP_RIGHT(CanEditAutoRecordRulesBindings, 29)
    QOR_SUP_RIGHT(CanManageAutoRecordings, 30)
    QOR_SUP_RIGHT(CanManageLeads, 31)
    QOR_SUP_RIGHT(CanManageCRM, 32)
    QOR_SUP_RIGHT(CanManagePauses, 33)
    QOR_SUP_RIGHT(CanManageEMailSettings, 34)
    QOR_SUP_RIGHT(CanManageSpecialClients, 35)
    QOR_SUP_RIGHT(CanEditGlobalPhoneBook, 36)
    QOR_SUP_RIGHT(CanUsePermanentDelete, 37)
    QOR_SUP_RIGHT(CanUseReportsCustom, 38)
    QOR_SUP_RIGHT(CanUseReportsGenerator, 39)
    QOR_SUP_RIGHT(CanUseReportsTreeCallCode, 40)
    QOR_SUP_RIGHT(CanEditReportsTree, 41)
    QOR_SUP_RIGHT(CanEditReportsCustom, 42)
    QOR_SUP_RIGHT(CanUseMonitoringTool, 43)
    QOR_SUP_RIGHT(CanEditCustomMonitors, 44)
    QOR_SUP_RIGHT(CanEditSystemSettings, 45)
    QOR_SUP_RIGHT(CanManageServerResources, 46)
    QOR_SUP_RIGHT(CanViewServerResources, 47)
    QOR_SUP_RIGHT(CanSaveRecordedConv, 48)
    QOR_SUP_RIGHT(CanAgentListen, 49)
    QOR_SUP_RIGHT(CanManagePasswordPolicies, 52)
    QOR_SUP_RIGHT(RequirePasswordOnSaveRecConv, 53)
    QOR_SUP_RIGHT(CanUseTaskScheduler, 55)
#undef QOR_SUP_RIGHT

private:
    void SetSwitch(int id, bool value, bool applyDependencies) { SetAndApply(id, value ? 1 : 0, applyDependencies); }
    void SetAndApply(int id, int value, bool applyDependencies);
    static CSupervisorRights ConstructBuiltin(int id, const wchar_t* name, std::initializer_list<int> granted);
};

// The descriptions of the supervisor and workforce rights (hidden ones
// included), filled on the first GetInstance.
class CSupervisorRightsUI : public CRightsUI
{
public:
    static const CRightsUI& GetInstance();
    void Init();

    static CSupervisorRightsUI g_instance;
    static int m_bInit;
};
