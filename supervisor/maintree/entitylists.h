#pragma once
// The entity lists beside the main tree: the agents of a folder, all queues
// or one, the queues an agent serves, the agents serving a queue, a group's
// agents, a project's agents or queues. A list holds only pointers to the
// data cache's entities (owner data) and formats each cell when it is
// shown, so live changes need a repaint, never a reload.
#include <functional>
#include <map>
#include <vector>

#include "platform/ui/extlist.h"
#include "sharedcore/business/queuebindings.h"
#include "sharedcore/entities/queuestatus.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/maintree/entitymenus.h"

class CMTreeCtrl;

inline constexpr UINT WM_UPDATE_ENTITY_VIEWS = 0x8170;
inline constexpr UINT WM_ENTITY_LIST_COMMAND = 0x8171;
inline constexpr UINT_PTR MLIST_BLINK_TIMER = 13;
inline constexpr UINT_PTR MLIST_REFRESH_TIMER = 14;

// A column of the catalogue: caption and width, shared by every list.
struct CMListColumnInfo {
    CString m_strCaption;
    int m_nWidth = 0;
    int m_nID = 0;
};
// The process-wide column catalogue; null for an unknown id.
CMListColumnInfo* FindListColumn(int id);
// The text of a queue cell (column id), counters from the queue's live
// state; the cells drawn as a gauge of up to 15.
CString QueueCellText(const CQueue& queue, int column);
bool IsGaugeColumn(int column);

// The column sets of the list kinds.
const std::vector<int>& QueueColumnSet();
const std::vector<int>& AgentColumnSet();
const std::vector<int>& BindingColumnSet();

class MListCtrl : public CExtListCtrl
{
public:
    // What the lists need of the program (the defaults: every agent shown,
    // deleted entities hidden, the main window none).
    struct Environment {
        // The supervisor's own agent has the supervisor flag.
        std::function<bool()> userIsSupervisor;
        std::function<bool()> showDeleted;
        std::function<bool()> showOnlyLoggedIn;
        std::function<bool(const CAgent& agent)> domainVisible;
        std::function<ZUN_AGENT_DISPLAY_TYPE()> displayType;
        // The agent status colours (text, background); false: none.
        std::function<bool(int status, COLORREF& text, COLORREF& back)> statusColors;
        // The live state of a queue as the server last broadcast it; false
        // while none came (the counters stay empty).
        std::function<bool(int queueId, CQueueStatusForBroadcast& status)> queueStatus;
        // Where the lists post their requests (commands, refreshes).
        HWND mainWindow = nullptr;
    };
    static Environment& GetEnvironment();

    MListCtrl();
    ~MListCtrl() override;

    BOOL CreateList(CWnd* parent, const RECT& rect, UINT id);

    virtual int GetListState() const { return LIST_STATE_NONE; }
    virtual void InsertColumns();
    virtual void RefreshData();
    virtual int GetItemID(int row) const;
    virtual CAgentPtr GetAgent(int row) const;
    virtual CQueuePtr GetQueue(int row) const;
    virtual boost::intrusive_ptr<CQueueBinding> GetBinding(int row) const;
    // The picture of a row's first column: its agent or its queue; -1 none.
    int GetRowImage(int row) const;
    // A waiting-clients cell: a frame, a bar of up to 15 and the text.
    static void DrawGauge(CDC& dc, const CRect& cell, const CString& text);
    virtual void CustomizeContextMenu(HMENU menu, int row);
    virtual HMENU LoadContextMenu();
    virtual CString GetColumnsKey() const;

    // Refills the list for the entity.
    void ShowEntity(int entityId);
    int GetEntityID() const { return m_nEntityID; }
    // A repaint within 300 ms (any number of requests give one).
    void ScheduleRefresh();
    void RememberSelection(int id);
    T_BindingEntity GetSelectedEntity() const;
    void FinishRefresh(int count, int select);
    void DeleteAllColumns();

    // The text of a cell (column id) of a row.
    CString GetCellText(int row, int columnId) const;
    int GetRowCount() const { return m_nRows; }

    // Available columns (the list kind's set) and the visible ones in order;
    // the visible ones are read from and written to the program's ini file.
    std::vector<int> m_arrAvailableColumns;
    std::vector<int> m_arrVisibleColumns;
    void LoadVisibleColumns();
    void SaveVisibleColumns() const;

    int CompareItems(const CExtListCtrlDataSortOrder& order, LONG row1, LONG row2) const override;
    void SwapItems(LONG row1, LONG row2) override;

    // Whether an agent may be listed (supervisor flag, deleted, logged in,
    // domain).
    static bool IsAgentShown(const CAgent* agent);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void SwapRows(int row1, int row2) = 0;
    // The position of the entity with the remembered id, else -1.
    int RememberedRow() const;
    void PostToMain(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    int m_nEntityID = -1;

private:
    void OnContextMenu(CPoint point);
    void OnDoubleClick(CPoint point);
    void OnHeaderRightClick();
    bool AgentsCompare(int a, int b, int column, bool ascending, int& result) const;
    int CompareRows(int a, int b, int column, bool ascending) const;

    int m_nRows = 0;
    int m_nRememberedState = -1;
    int m_nRememberedID = -1;
    CImageList m_images;
    UINT_PTR m_nRefreshTimer = 0;
    bool m_bRefreshPending = false;
    UINT_PTR m_nBlinkTimer = 0;
    int m_nBlinkColumn = -1;
    CPoint m_rightClickPoint;
};

class CAgentsListCtrl : public MListCtrl
{
public:
    explicit CAgentsListCtrl(int state) : m_nState(state) { m_arrAvailableColumns = AgentColumnSet(); }
    int GetListState() const override { return m_nState; }
    void RefreshData() override;
    int GetItemID(int row) const override;
    CAgentPtr GetAgent(int row) const override;
    void CustomizeContextMenu(HMENU menu, int row) override;

protected:
    void SwapRows(int row1, int row2) override;
    std::vector<CAgentPtr> m_agents;

private:
    int m_nState;
};

class CAgentsGroupListCtrl : public CAgentsListCtrl
{
public:
    CAgentsGroupListCtrl() : CAgentsListCtrl(LIST_STATE_GROUP_AGENTS) {}
    void RefreshData() override;
    void CustomizeContextMenu(HMENU menu, int row) override;
};

class CBindingsListCtrl : public MListCtrl
{
public:
    CBindingsListCtrl() { m_arrAvailableColumns = BindingColumnSet(); }
    void RefreshData() override;
    int GetItemID(int row) const override;
    CAgentPtr GetAgent(int row) const override;
    CQueuePtr GetQueue(int row) const override;
    boost::intrusive_ptr<CQueueBinding> GetBinding(int row) const override;
    void CustomizeContextMenu(HMENU menu, int row) override;

protected:
    void SwapRows(int row1, int row2) override;
    std::vector<boost::intrusive_ptr<CQueueBinding>> m_bindings;
};

// The queues an agent serves (run-time bindings).
class CQueueBindingsListCtrl : public CBindingsListCtrl
{
public:
    int GetListState() const override { return LIST_STATE_AGENT_QUEUES; }
};

// The agents that serve a queue (run-time bindings).
class CAgentBindingsListCtrl : public CBindingsListCtrl
{
public:
    int GetListState() const override { return LIST_STATE_QUEUE_AGENTS; }
};

class CQueuesListCtrl : public MListCtrl
{
public:
    explicit CQueuesListCtrl(int state) : m_nState(state) { m_arrAvailableColumns = QueueColumnSet(); }
    int GetListState() const override { return m_nState; }
    void RefreshData() override;
    int GetItemID(int row) const override;
    CQueuePtr GetQueue(int row) const override;
    void CustomizeContextMenu(HMENU menu, int row) override;

protected:
    void SwapRows(int row1, int row2) override;

private:
    std::vector<CQueuePtr> m_queues;
    int m_nState;
};

// The pane that holds one list per state and shows the one for the main
// tree's selection; the lists' commands and refresh requests come here.
class CEntityListsPane : public CWnd
{
public:
    CEntityListsPane();
    ~CEntityListsPane() override;

    BOOL CreatePane(CWnd* parent, const RECT& rect, UINT id, CMTreeCtrl* tree);
    // Shows the list of the tree's current selection.
    void ShowForTreeSelection();
    // The list state and entity of a tree node (type, id, parent type).
    static int ListStateOfNode(int type, int id, int parentType, int& entityId);
    MListCtrl* GetCurrentList() const { return m_pCurrent; }
    MListCtrl* GetList(int state) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Layout();

    CMTreeCtrl* m_pTree = nullptr;
    std::map<int, MListCtrl*> m_lists;
    MListCtrl* m_pCurrent = nullptr;
};
