#pragma once
// CMTreeCtrl: the tree in the left pane of the supervisor's main window.
// It shows one of a fixed set of layouts built from the data cache (the
// queuing view of agents and the queues they serve, agent groups, projects
// with their agents and queues, ...), is rebuilt whole whenever the cache
// changes, and keeps expansion, selection and scroll position across the
// rebuild. Queues and a project's agents fill their children when expanded.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/ui/imagelist.h"
#include "sharedcore/framework/bindingentity.h"
#include "sharedcore/framework/zunenums.h"
#include "sharedcore/business/queuebindings.h"
#include "supervisor/datacache/datamanager.h"
#include "uiparts/splitters/treectrlmultiselect.h"

// Node types, shared with the context menu and the entity lists.
enum MTREE_NODE_TYPE : int {
    MTREE_AGENTS_FOLDER = 1,
    MTREE_QUEUES_FOLDER = 2,
    MTREE_AGENT = 3,
    MTREE_QUEUE = 4,
    MTREE_QUEUE_AGENT = 5,
    MTREE_GROUP = 6,
    MTREE_STATUS_ROOT = 9,
    MTREE_GROUPS_ROOT = 11,
    MTREE_MONITOR_QUEUES_ROOT = 12,
    MTREE_PROJECTS_ROOT = 13,
    MTREE_PROJECT = 14,
    MTREE_PROJECT_QUEUES = 15,
    MTREE_PROJECT_AGENTS = 16,
};

// What the folder view shows, by page and shortcut.
enum MTREE_LAYOUT : int {
    MTREE_LAYOUT_EMPTY = 0,
    MTREE_LAYOUT_STATUS,          // "Status" page, no shortcut
    MTREE_LAYOUT_QUEUING,         // "Status", "Queuing"
    MTREE_LAYOUT_AGENTS,          // "Status", "Agents" (and the administrative page without shortcut)
    MTREE_LAYOUT_QUEUES,          // "Status", "Queues"
    MTREE_LAYOUT_GROUPS,          // "Status", "Groups"
    MTREE_LAYOUT_PROJECTS,        // "Status", "Projects": the selected projects
    MTREE_LAYOUT_ADMIN_AGENTS,    // "Administrative", "Agents": every agent
    MTREE_LAYOUT_ADMIN_GROUPS,    // "Administrative", "Groups": the global groups
    MTREE_LAYOUT_ADMIN_PROJECTS,  // "Administrative", "Projects": every project
    MTREE_LAYOUT_MONITOR_QUEUES,  // "Monitoring", "Chart of Call Codes"
};

// The main window's request to refill the tree keeping its selection.
inline constexpr UINT WM_REFRESH_ENTITY_VIEWS = 0x816E;
// The main window's request to show the current entity list again.
inline constexpr UINT WM_REFRESH_ENTITY_LIST = 0x80AA;
inline constexpr UINT MTREE_CONTROL_ID = 20001;
inline constexpr UINT_PTR MTREE_REFRESH_TIMER = 1001;
inline constexpr UINT MTREE_REFRESH_PERIOD_MS = 3000;
// The first icon resource of the tree's images (447 + image index).
inline constexpr UINT MTREE_FIRST_ICON = 447;

// A picture of an entity image list: a colour and a shape (0 folder,
// 1 circle, 2 square, 3 diamond), drawn once into the list.
struct EntityImageLook {
    COLORREF colour;
    int shape;
};
BOOL CreateEntityImages(CImageList& images, const std::vector<EntityImageLook>& looks);
// The tree's images (the entity lists show the same), and the image of an
// agent by its state and of a queue (predictive, deleted).
BOOL CreateTreeImages(CImageList& images);
int AgentImage(const CAgent* agent);
int QueueImage(const CQueue* queue);

struct T_TreeCtrlItemData
{
    int m_nType = -1;
    int m_nID = -1;
};

class CMTreeCtrlItemData : public T_TreeCtrlItemData, public CReferenceCount
{
public:
    CMTreeCtrlItemData(int type, int id)
    {
        m_nType = type;
        m_nID = id;
    }
};
using CMTreeCtrlItemDataPtr = boost::intrusive_ptr<CMTreeCtrlItemData>;

struct CMTreeSelection
{
    int m_nType = -1;
    int m_nID = -1;
    int m_nParentType = -1;
    int m_nParentID = -1;
};

class CMTreeCtrl : public CTreeCtrlMultiSelect, public CDataItem
{
public:
    // What the program decides for the tree: which agents a supervisor may
    // see (domain, own-agent check), whether deleted entities show, the
    // agents' display type, and the window told to refill (the main window;
    // by default the tree refills itself).
    struct Environment {
        std::function<bool(const CAgent& agent)> agentVisible;  // domain visible
        std::function<bool()> userIsSupervisor;                 // the user's own agent passes
        std::function<bool()> showDeleted;
        ZUN_AGENT_DISPLAY_TYPE displayType = ZUN_AGENT_DISPLAY_AD_NAME;
        HWND refreshTarget = nullptr;
        // The supervisor's right to manage agent bindings (none: refused).
        std::function<bool()> canManageAgentBindings;
        // The already-bound question for one agent: true to go on ("Multiple
        // queues"), false to change nothing. Not set: the question's dialog
        // while its show-question setting is on.
        std::function<bool(int agentId)> askAlreadyBound;
        // A refused drop.
        std::function<void()> beep;
        // The selected node changed (the entity list beside the tree follows).
        std::function<void()> selectionChanged;
    };

    CMTreeCtrl();
    ~CMTreeCtrl() override;

    // The control with the folder view's styles, its images and its timer.
    BOOL CreateTree(CWnd* parent, const RECT& rect, UINT id = MTREE_CONTROL_ID);
    void SetEnvironment(Environment environment) { m_env = std::move(environment); }
    Environment& GetEnvironment() { return m_env; }

    // --- nodes
    int GetItemType(HTREEITEM item) const;
    int GetItemID(HTREEITEM item) const;
    CMTreeCtrlItemDataPtr GetTreeItemData(HTREEITEM item) const;
    HTREEITEM InsertTreeItem(const CString& text, const CMTreeCtrlItemDataPtr& data, HTREEITEM parent,
                             HTREEITEM insertAfter);
    void GetSelection(std::vector<CMTreeSelection>& selection) const;
    T_BindingEntity GetSelectedEntity() const;
    bool SelectItemByPath(HTREEITEM start, CString name1, CString name2, CString name3);
    // Finds the first node of the type and id (pre-order); null when none.
    HTREEITEM FindNode(int type, int id, HTREEITEM start = nullptr) const;
    size_t GetNodeCount() const { return m_nodes.size(); }

    // --- binding by dragging in the queuing layout
    int DragDropCanStartDrag(CArray<HTREEITEM>& items) override;
    int DragDropCanDrop(CArray<HTREEITEM>& items, HTREEITEM target, int shift, int control) override;
    void DragDropOnDrop(CArray<HTREEITEM>& items, HTREEITEM target, int shift, int control) override;
    // Nonzero when the drop was handled (also when nothing had to change).
    int DoDragDropAction(HTREEITEM dragged, HTREEITEM target, int reserved, int copy);
    // The agent serves a queue other than the one (or the two) given.
    bool AgAlreadyBindedOnDiffQueue(int agentId, int queueId) const;
    bool AgAlreadyBindedOnDiffQueue(int agentId, int queueId1, int queueId2) const;
    static bool IsAgentDirectlyBound(const CQueueBindingsContainer* container, int agentId, int queueId);

    // --- layouts (each on an emptied tree)
    void FillStatusTree();
    void FillQueuingTree();
    void FillQueues(HTREEITEM parent);
    void FillAgentsView(const CAgentArray& agents);
    void FillQueuesView();
    void FillGroupsView(const std::vector<CAgentsGroup>& groups);
    void FillProjectsView(const CProjectsArray& projects, int allProjects);

    // The layout shown; setting another one forgets the old view's state
    // and fills the tree.
    MTREE_LAYOUT GetLayout() const { return m_layout; }
    void SetLayout(MTREE_LAYOUT layout);
    // Empties the tree and builds the current layout, then expands the
    // first root and selects it when nothing else is.
    void FillTree();
    // Rebuilds keeping expansion, selection (or the node given) and scroll
    // position; -1 everywhere keeps the current selection. Alias RefreshTree.
    void RefillTree(int selType = -1, int selId = -1, int parentType = -1, int parentId = -1);
    void RefreshTree() { RefillTree(); }
    // How many times the tree was rebuilt.
    unsigned int GetFillCount() const { return m_fills; }

    // --- view state
    void ResetViewState();
    void SaveExpandedState(HTREEITEM item);
    int RestoreViewState();
    void CheckSelectTarget(HTREEITEM item, const CMTreeCtrlItemDataPtr& data);

    // --- the context menu of a node (right click, or the menu key)
    void OnContextMenu(CWnd* wnd, CPoint point);
    // True while a context menu of any tree is being handled.
    static bool IsHandlingContextMenu();
    // The queue's property sheet on its first page, then a refill on it.
    void OpenQueueProperties(int queueId);

    int GetItemImage(const CMTreeCtrlItemDataPtr& data) const;
    BOOL InitImageList();

    // The cache changed: one refill is asked of the refresh target (several
    // changes before it runs ask once).
    void OnDataRefresh() override;
    void OnDataChanged() { OnDataRefresh(); }
    // The periodic check: refills when a stamp the layout shows changed
    // (the status layout every time).
    void OnRefreshTimer();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    bool AgentPasses(const CAgent& agent, bool checkSupervisor) const;
    bool ShowDeleted() const { return m_env.showDeleted && m_env.showDeleted(); }
    HTREEITEM Insert(const CString& text, int type, int id, HTREEITEM parent, HTREEITEM after = TVI_SORT);
    void DeleteChildren(HTREEITEM item);
    void DeleteAllNodes();
    void ExpandNode(HTREEITEM item);
    void FillQueueAgents(HTREEITEM item, int queueId);
    void FillProjectAgents(HTREEITEM item, int projectId);
    std::vector<CAgentPtr> ProjectAgents(int projectId) const;
    bool QueueHasBindings(int queueId) const;
    void TakeStamps();
    HTREEITEM FindChildByText(HTREEITEM parent, const CString& text) const;
    int RunTimeQueueCount(int agentId, std::vector<int>& queues) const;
    bool Ask(int agentId, bool alreadyBound) const;
    int RefuseDeletedQueue() const;
    int BindDropped(int agentId, int queueId, HTREEITEM target, const CQueueBindingsProps& props);
    struct MenuNode;
    HMENU BuildNodeMenu(MenuNode& node);
    void RunNodeCommand(UINT command, MenuNode& node);
    void CloseNodeCommand(const MenuNode& node);
    void SiblingRecord(const MenuNode& node, CMTreeSelection& record, bool withParent) const;

    std::unordered_map<HTREEITEM, CMTreeCtrlItemDataPtr> m_nodes;
    // Expanded nodes remembered across a refill.
    std::unordered_map<DWORD, int> m_expAgents, m_expQueues, m_expFolders, m_expGroups, m_expProjects;
    int m_savedSelType = -1, m_savedSelId = -1, m_savedParentType = -1, m_savedParentId = -1;
    int m_savedLayout = -1, m_savedScroll = -1;
    UINT_PTR m_timer = 0;
    HTREEITEM m_target = nullptr;
    std::uint32_t m_stamps[4] = {};
    std::uint32_t m_bindingsStamp = 0;
    CImageList m_images;
    Environment m_env;
    MTREE_LAYOUT m_layout = MTREE_LAYOUT_EMPTY;
    bool m_refreshPosted = false;
    bool m_contextMenuPosted = false;
    CPoint m_rightClickPoint;
    unsigned int m_fills = 0;
};
