#pragma once
// The supervisor's one in-memory picture of the centre. Loaders fill it at
// log-on, the notification re-sync keeps it current, and windows read it; a
// window registers as a CDataItem to hear of every full refresh, and compares
// change stamps to skip work when nothing it shows has changed.
//
// All refresh work runs on the window thread: PostRefresh from another
// thread queues itself there and returns at once.
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/msgqueue.h"
#include "supervisor/bindings/bindingoperations.h"
#include "supervisor/datacache/agent.h"
#include "supervisor/datacache/callcodecache.h"
#include "supervisor/datacache/entitycaches.h"
#include "supervisor/datacache/groupcache.h"
#include "supervisor/datacache/projectagents.h"
#include "supervisor/datacache/projectcache.h"
#include "supervisor/datacache/queuecache.h"
#include "supervisor/datacache/restnotifications.h"
#include "sharedcore/settings/passwordpolicies.h"

class CAgentInfoMsg;
class CQorTaskProgress;
class CQorDBConnection;
class CZunSystemSettings;
class CDatabase;
class CWnd;

// A window (or anything else) that hears of each full refresh of the cache.
// Registered for exactly its own life, on the window thread.
class CDataItem
{
public:
    CDataItem();
    virtual ~CDataItem();
    CDataItem(const CDataItem&) = delete;
    CDataItem& operator=(const CDataItem&) = delete;
    virtual void OnDataRefresh() = 0;
};

// The kinds of GetChangeStamp.
enum DATA_CHANGE_STAMP : int {
    DATA_STAMP_AGENTS = 0,
    DATA_STAMP_QUEUES = 1,
    DATA_STAMP_GROUPS = 2,
    DATA_STAMP_PROJECTS = 3,
    DATA_STAMP_CALLCODES = 4,
    DATA_STAMP_TREECALLCODES = 5,
    DATA_STAMP_CALLCODEBINDINGS = 6,
};

// The kinds of PostRefresh, which the loaders and removers return.
enum DATA_REFRESH_KIND : int {
    DATA_REFRESH_NOTHING_TO_DO = -2,
    DATA_REFRESH_ALL = -1,
    DATA_REFRESH_NONE = 0,
    DATA_REFRESH_AGENTS = 1,
    DATA_REFRESH_QUEUES = 2,
    DATA_REFRESH_GROUPS = 3,
};

// The message the receiver window gets once per full refresh.
inline constexpr UINT WMU_DATAMANAGER_REFRESH = 0x423;
inline constexpr UINT DATAMANAGER_RECEIVER_ID = 45000;

// What the supervisor's password check needs of the program.
struct CSupervisorPasswordCheck {
    // Interactive, with the password typed at log-on (not given on the
    // command line), and not a directory user: only then is he asked.
    bool mayAsk = false;
    int agentId = -1;
    CString loginName;
    CString typedPassword;
    // Where a changed password instance is stored.
    CString connectString;
    CWnd* parent = nullptr;
    // The agent's password instance as the centre database holds it (the
    // server publishes no password state); false when it cannot be read,
    // and the supervisor, whose password the log-on checked, goes on.
    std::function<bool(int agentId, CPasswordInstance& instance)> readInstance;
    // Keeps the password the supervisor has now (the REST credentials).
    std::function<void(const CString& password)> storePassword;
};

class CDataManager : public CReferenceCount
{
public:
    // The one data manager, made on first use (any thread).
    static CDataManager& GetInstance();

    CDataManager();
    ~CDataManager() override;
    CDataManager(const CDataManager&) = delete;
    CDataManager& operator=(const CDataManager&) = delete;

    // Changes whenever the collection of the kind changes (kinds 0-6); 0 for
    // any other kind.
    std::uint32_t GetChangeStamp(int kind) const;
    // Raises a stamp; the containers' loaders call it.
    void Touch(int kind);

    // Rebuilds what derives from the cache (see DATA_REFRESH_KIND); -1 also
    // tells every CDataItem through the receiver window. Off the window
    // thread the call is queued there.
    void PostRefresh(int kind);
    // How many full refreshes ran (the listeners are told later, from the
    // message loop).
    unsigned int GetFullRefreshCount() const { return m_fullRefreshes.load(); }

    // The window that parents the receiver window (the main window); without
    // one the receiver is a message-only window of the window thread.
    void SetMainWindow(HWND window) { m_mainWindow = window; }
    HWND GetReceiverWindow() const { return m_receiver; }

    // Every project with the master project bindings; the projects the
    // supervisor's own agent is bound to; those the project filter selects.
    CProjectsArray m_arrProjects;
    CProjectsArray m_arrAllowedProjects;
    CProjectsArray m_arrSelectedProjects;
    // Every agent group with its bindings; the groups of the selected projects.
    CAgentsGroupsContainerSup m_groups;
    CAgentsGroupsContainerSup m_visibleGroups;
    // Every queue; the queues of the selected projects.
    CQueueArrayEx m_arrQueues;
    CQueueArray m_arrVisibleQueues;
    // Pauses with their bindings.
    CEventTypeArraySup m_pauses;
    // Agent and supervisor rights classes by id.
    CAgentRightsSup m_agentRights;
    CSupervisorRightsSup m_supervisorRights;
    // Scheduled tasks by id; the tasks they run.
    CScheduledTasksSup m_scheduledTasks;
    CBasicTasksSup m_basicTasks;
    // Shared outgoing-mail accounts by id.
    CSharedEmailAccountsSup m_sharedEmailAccounts;

    // Call codes, call-code trees and their bindings to queues.
    CQorSharedCallCodesArray m_callCodes;
    CTreeCallCodesArray m_treeCallCodes;
    CCallCodeBindingsArray m_callCodeBindings{&m_treeCallCodes, &m_callCodes};

    // The whole lists, each emptied first (call codes keep at least the
    // default code 1). False when the list was refused, not answered or
    // cancelled; what could be read stays.
    bool LoadAllCallCodes(const boost::intrusive_ptr<CQorTaskProgress>& progress);
    bool LoadAllTreeCallCodes(const boost::intrusive_ptr<CQorTaskProgress>& progress);
    bool LoadAllCallCodeBindings(const boost::intrusive_ptr<CQorTaskProgress>& progress);
    // Notification bodies merged (id -1: what the list lacks goes); the
    // member is stamped and every CDataItem told at once. Always -2.
    int UpdateCallCodes(const qorCache::CNotificationUpdate& update, const JSONVALUE& body);
    int UpdateTreeCallCodes(const qorCache::CNotificationUpdate& update, const JSONVALUE& body);
    int UpdateCallCodesBindings(const qorCache::CNotificationUpdate& update, const JSONVALUE& body);
    int RemoveCallCodes(const std::vector<int>& ids);
    // Changes sent to the server; the cache follows from the notifications
    // except where the server's answer is applied at once (trees and
    // bindings).
    bool CreateCallCode(const CCallCodeDesc& description);
    bool UpdateCallCode(const CCallCodeDesc& description);
    bool SetCallCodesDeleted(const std::vector<int>& ids, bool deleted, HWND parent, bool permanent);
    CQorSharedTreeCallCodesNodePtr CreateTreeCallCodes(const CString& name);
    CQorSharedTreeCallCodesNodePtr CopyTreeCallCodes(const CQorSharedTreeCallCodesNodePtr& tree);
    bool SaveTreeCallCodes(const CQorSharedTreeCallCodesNodePtr& tree);
    bool AddCallCodeBindings(const std::vector<CQorSharedCallCodeBinding>& bindings, HWND parent);
    bool DeleteCallCodeBindings(const std::vector<CQorSharedCallCodeBinding>& bindings, HWND parent);

    // Password policies (window thread only).
    CZunPasswordPolicyArray m_passwordPolicies;
    // Merges a new set; the supervisor's own edit (edit set) is also stored
    // in the centre database (through the connection of cachedb.h) and
    // announced to the server. False when the merge, the store or the
    // encoding failed; an edit without a database fails, stored nowhere.
    bool SavePasswordPolicies(const CZunPasswordPolicyArray& policies, bool edit);
    // A copy of the policy; the unrestricted one for an id not cached.
    CPasswordPolicy GetPasswordPolicy(int id) const;
    // What sends the whole encoded set to the server (none: not connected).
    void SetPasswordPoliciesAnnouncer(std::function<void(CSmartBuffer& encoded)> announce)
    {
        m_announcePolicies = std::move(announce);
    }
    // Replaces the policies with those of the centre database; false (the
    // cache emptied, the error logged) when they cannot be read.
    bool CachePasswordPolicies(CDatabase& db);
    // Makes the logged-on supervisor comply with the policy of his agent's
    // rights class (a change of password when it expired or must change at
    // first log-on); run once his agent and the rights classes are cached.
    // False when he cancelled: he is told, and the main window is asked to
    // close.
    bool CheckSupervisorPassword(const CSupervisorPasswordCheck& check);

    // Every agent of the centre.
    CAgentArrayEx& GetAgents() { return m_arrAgents; }
    // Loads every agent; on success the parked agent-information broadcasts
    // are applied again (those still without an agent are parked again).
    bool LoadAgentsFromServer(const boost::intrusive_ptr<CQorTaskProgress>& progress);
    // The agents' personal numbers from the database; false on failure.
    bool CacheAgentsPersonalNumbers(CQorDBConnection* db);
    // The details text of a cached call code; false when it is not cached.
    bool GetCallCodeDetails(int callCode, CString& details) const;

    // Updates of the re-sync: a list body merged (id -1: what it lacks is
    // removed) or one entity stored; -1 when something changed, else -2.
    int LoadProjects(const qorCache::CNotificationUpdate& update, const JSONVALUE& body);
    int LoadAgents(const qorCache::CNotificationUpdate& update, const JSONVALUE& body);
    int LoadQueues(const qorCache::CNotificationUpdate& update, const JSONVALUE& body);
    // Removals of entities the server deleted, with their bindings; the
    // refresh kind to post.
    int LoadAgentsGroups(const qorCache::CNotificationUpdate& update, const JSONVALUE& body);
    int RemoveProject(int id);
    int RemoveGroup(int id);
    int RemoveQueue(int id);
    int RemoveAgent(int id);
    int RemovePause(int id);

    // The run-time project bindings (agents, also through their groups)
    // from the server for an agent, a project (-1: all) or nobody; null
    // after an answer that is not 2xx or does not read (failed set).
    boost::intrusive_ptr<CProjectBindingsContainer> GenRTBindings(const T_BindingEntity& entity, bool& failed);
    // The agents of the allowed and the selected projects from the run-time
    // bindings. A failed fetch is logged, keeps the previous sets and gives
    // false.
    bool RefreshAgents();
    // The agents of projects the last refresh found, with the run-time
    // project bindings it fetched; the names below are its sets.
    CProjectAgentArrays m_visibleAgents{*this};
    CAgentArray& m_arrInAllowedProjects = m_visibleAgents.m_arrInAllProjects;
    CAgentArray& m_arrInSelectedProjects = m_visibleAgents.m_arrInSelectedProjects;
    // Agents that reach a selected project through a group (computed
    // locally), and the run-time project bindings of the last refresh.
    CAgentArray& m_arrInSelectedProjectsByGroup = m_visibleAgents.m_arrInSelectedProjectsByGroup;
    boost::intrusive_ptr<CProjectBindingsContainer>& m_pProjectBindings = m_visibleAgents.m_pProjectBindings;

    // Who is logged on and where: the supervisor's own agent (whose
    // projects he may see), his name and the server, which key the stored
    // project filter.
    void SetSession(int agentId, const CString& agentName, const CString& serverAddress, int serverPort);
    int GetOwnAgentID() const { return m_ownAgentId; }

    // The project filter: an allowed project is selected when its id is
    // present with the flag set; empty means nothing was chosen (the full
    // refresh then selects every allowed project). Kept per supervisor and
    // server in the program's ini file.
    std::map<int, bool> m_mapSelectedProjects;
    bool IsProjectSelected(int id) const;
    void LoadProjectFilter();
    void SaveProjectFilter() const;
    // A queue broadcast: the status of a queue of the selected projects is
    // replaced (and a dialler the server says runs marks the queue
    // predictive-active); false for any other queue, which is left alone.
    bool ApplyQueueBroadcast(int queueId, const CQueueStatusForBroadcast& status, bool predictiveRunning);
    // Changes with every broadcast applied, for windows that show the
    // queues' counters.
    std::uint32_t GetQueueStatusStamp() const { return m_queueStatusChanges.load(); }

    // The stored filter's key; empty without a name, an address or a port.
    CString GetProjectFilterKey() const;
    // A project the supervisor's own agent was just bound to (directly or
    // through one of his groups: `inserted` are the other ends of the
    // project's new bindings) is selected, unless the filter already says
    // whether it is.
    void SelectProjectForOwnBindings(int project, const std::set<T_BindingEntity>& inserted);
    // The other ends of a project's cached bindings.
    std::set<T_BindingEntity> GetProjectMembers(int project) const;

    // Project questions.
    bool IsProjectInactive(int id) const;
    CString GetProjectName(int id) const;
    bool ToggleProjectDeleted(int id, HWND parent);
    // Agents bound to the project in the run-time bindings of the last full
    // refresh; nothing for -1 or before the first refresh.
    void GetRefreshedProjectAgentIDs(int project, std::set<int>& ids) const;
    // The projects an agent (run-time, through its groups) or a group is
    // bound to; nothing for other kinds.
    void GetEntityProjectIDs(const T_BindingEntity& entity, std::set<int>& ids);
    // The groups of an agent (or the group itself) held by `groups` whose
    // cached group belongs to the project.
    void GetEntityGroupsInProject(const CAgentsGroupsContainer& groups, const T_BindingEntity& entity, int project,
                                  std::vector<int>& ids) const;
    // The project's queues (kind 2) or groups (kind 3).
    void GetProjectEntityIDs(int project, int kind, std::vector<int>& ids) const;
    // The entity and, for an agent, each of its groups.
    std::set<T_BindingEntity> GetEntityWithGroups(const T_BindingEntity& entity) const;

    // Binding and entity questions.
    using BindingPairs = std::vector<std::pair<T_BindingEntity, T_BindingEntity>>;
    void CollectProjectBindings(const CProjectBindingsContainer& bindings, const T_BindingEntity& entity,
                                BindingPairs& pairs) const;
    void CollectPauseBindings(const CEventBindingsContainer& bindings, const T_BindingEntity& entity,
                              BindingPairs& pairs) const;
    bool IsEntityDeleted(const T_BindingEntity& entity) const;
    CString GetPauseName(int id) const;
    bool RestorePause(int id, HWND parent);
    // The visible groups: those of the selected projects and those bound to
    // a selected project, with their agents.
    void RefreshGroups(CAgentsGroupsContainerSup& visible);
    bool IsAgentInAllowedProjects(int agentId) const;
    // From the server's run-time bindings (empty when they cannot be had).
    std::set<int>& GetProjectAgentIDs(std::set<int>& ids, int project);
    std::set<int>& GetAgentProjectIDs(std::set<int>& ids, int agentId);
    // A group without a project, which only a supervisor with right 54 may
    // change.
    bool IsProtectedGlobalGroup(const T_BindingEntity& entity) const;
    // The rights value of the logged-on supervisor's class (0 without one).
    int GetOwnRightsValue(int right) const;

    // Changes of bindings sent to the server (the cache follows from the
    // notifications): new bindings grouped by owner (projects, pauses,
    // groups; others ignored, ends unknown or deleted dropped; a failed group
    // PUT is sent once more), and one binding removed.
    bool AddBinding(const BindingPairs& requests, HWND parent);
    bool RemoveBinding(const T_BindingEntity& owner, const T_BindingEntity& other, HWND parent);
    // Copies of an entity's bindings to another (a new copy of it).
    bool CopyEntityBindings(const T_BindingEntity& source, const T_BindingEntity& target, HWND parent);
    void CopyGroupBindings(int sourceGroup, int targetGroup);
    bool CopyAgentQueueBindings(int sourceAgent, int targetAgent, HWND parent);
    bool CopyQueueBindings(int sourceQueue, int targetQueue, HWND parent);

    // Agent groups: created (mode 9 copies a source group), renamed or
    // moved, deleted or restored, an agent taken out.
    bool AddGroup(int& id, const CString& name, int project, int mode, int sourceGroup);
    bool CopyGroupQueuesAndMembers(int source, int target);
    void RenameGroup(int id, const CString& name, int project);
    bool ToggleGroupDeleted(int id, HWND parent);
    bool RemoveAgentFromGroup(int group, int agent);
    int GetGroupProjectID(int id) const;

    // Queues: created (as a copy of a cached source, else with the new
    // queue's defaults), deleted or restored, moved to another project with
    // the project bindings their agents and groups need.
    CQueuePtr CreateQueue(const CString& name, int project, int sourceQueue);
    bool ToggleQueueDeleted(int id, HWND parent);
    bool SaveQueue(int id, int project, int unused, CStringArray* errors);
    bool PrepareQueueMigration(int oldProject, const std::vector<int>& queues, int newProject,
                               CProjectBindingsOperations& operations);
    bool SaveQueueMigration(const CProjectBindingsOperations& operations, const std::vector<int>& queues, int newProject,
                            HWND parent, CStringArray* errors);
    bool SaveProjectBindingOperations(const CProjectBindingsOperations& operations, HWND parent, CStringArray* errors);
    void GetQueueGroupsWithProject(const CQueueBindingsContainer& bindings, const T_BindingEntity& queue,
                                   std::vector<int>& ids) const;
    void GetQueuesOverflowingTo(int queue, std::vector<int>& ids) const;

    // Agents: created (mode 2 copies a source agent's bindings), deleted or
    // restored.
    CAgentPtr CreateAgent(const CAgentPtr& agent, int mode, int sourceAgent, HWND parent);
    bool ToggleAgentDeleted(int id, HWND parent);
    // Where the server's settings come from (none: their defaults), and what
    // sends a copied agent's recording-rule bindings to the server.
    void SetSystemSettings(const CZunSystemSettings* settings) { m_systemSettings = settings; }
    void SetRecordingRulesCopied(std::function<void(int agentId)> copied) { m_recordingRulesCopied = std::move(copied); }

    // Removes the cached bindings that cannot be right (to entities not
    // cached, of a project's group to other projects); true when none.
    bool FixDataInconsistency();
    using RemovalMap = std::map<T_BindingEntity, std::set<T_BindingEntity>>;
    void FindInconsistencies(RemovalMap& removals);
    void inconsistencyRemoveBind(const T_BindingEntity& owner, const T_BindingEntity& entity, int depth);
    bool EntityExists(const T_BindingEntity& entity) const;
    std::wstring GetEntityName(const T_BindingEntity& entity) const;
    std::wstring DescribeEntity(const T_BindingEntity& entity) const;

    // The re-sync of every resource type the cache holds.
    std::vector<qorCache::CResyncKind> ResyncKinds();
    // One array of notifications, on the window thread; then the refreshes.
    void HandleRestNotifications(const JSONVALUE& notifications);
    // What the program does after supervisor rights classes changed.
    void SetSupervisorRightsChanged(std::function<void()> changed) { m_rightsChanged = std::move(changed); }

    // An edited copy of a whole collection saved as one PATCH of what
    // differs from the cache (the cache follows from the notifications).
    // The rights saver says whether it was accepted (nothing to send:
    // true); the others log a refusal. Tasks count as changed only when
    // their id is among the marked ones.
    bool SaveAgRightsClasses(const CAgentRightsSup& edited);
    bool SaveSupervisorRightsClasses(const CSupervisorRightsSup& edited);
    // A class the server deleted; always -2.
    int RemoveAgRightsClass(int id);
    void SaveSharedEmailAccounts(const CSharedEmailAccountsSup& edited);
    void SaveScheduledTasks(const CScheduledTasksSup& edited, const std::set<int>& marked);

    // Agent-information broadcasts for agents not loaded yet: the newest per
    // agent is kept until the agents arrive (window thread only).
    void ParkAgentInfo(const boost::intrusive_ptr<CAgentInfoMsg>& info);
    std::vector<boost::intrusive_ptr<CAgentInfoMsg>> TakeParkedAgentInfos();
    size_t GetParkedAgentInfoCount() const { return m_mapPendingAgentInfo.size(); }

private:
    friend class CDataItem;
    void AddDataItem(CDataItem* item);
    void RemoveDataItem(CDataItem* item);
    void NotifyDataItems();
    void RunRefresh(int kind);
    void EnsureReceiverWindow();
    void RefreshVisibleQueues();
    void RefreshProjects();
    static LRESULT ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    CAgentArrayEx m_arrAgents;
    std::function<void()> m_rightsChanged;
    std::function<void(CSmartBuffer&)> m_announcePolicies;
    std::atomic<std::uint32_t> m_stamps[7] = {};
    std::atomic<unsigned int> m_fullRefreshes{0};
    std::vector<CDataItem*> m_vecDataItems;
    std::unordered_map<int, boost::intrusive_ptr<CAgentInfoMsg>> m_mapPendingAgentInfo;
    const CZunSystemSettings* m_systemSettings = nullptr;
    std::function<void(int)> m_recordingRulesCopied;
    int m_ownAgentId = -1;
    CString m_ownAgentName;
    CString m_serverAddress;
    int m_serverPort = 0;
    HWND m_mainWindow = nullptr;
    std::atomic<std::uint32_t> m_queueStatusChanges{0};
    HWND m_receiver = nullptr;
    bool m_receiverFailed = false;
};

namespace qorCache {

// The long poll's array of notifications (taken over; the caller's value is
// left null), handled on the window thread: at once when called there,
// else queued on the processor. Dropped when there is no processor.
void OnRestNotifications(CCommandProcessorBase* processor, JSONVALUE&& notifications);

}  // namespace qorCache
