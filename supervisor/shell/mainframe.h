#pragma once
// CMainFrame: the Supervisor's one top-level window. Menu bar, status bar
// with the server, database and job panes, the left pane of pages and
// shortcuts (which pages exist follows the supervisor's rights) and the
// entity list on the right, where agents and their live states show. It is
// the target of the program's private window messages.
#include <functional>
#include <map>

#include "platform/ui/controls.h"
#include "platform/ui/extbars.h"
#include "platform/ui/extshortcut.h"
#include "platform/ui/listctrl.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/maintree/entitylists.h"
#include "supervisor/maintree/mtreectrl.h"
#include "supervisor/shell/agentsstatus.h"
#include "supervisor/shell/customtoolsmenu.h"
#include "supervisor/shell/dlgfilter.h"
#include "supervisor/shell/serverviewers.h"
#include "uiframe/frame/qorframewnd.h"
#include "uiparts/controls/qorcontrolbars.h"
#include "uiparts/controls/qorpagecontainer.h"

class CModifyCJStatusBar;
class CZunLogSink2Wnd;
class CZunTraceWnd;

// The pages of the left pane (the number each page carries).
enum SUP_LEFT_PAGE { SUP_PAGE_STATUS = 0, SUP_PAGE_MONITORING = 1, SUP_PAGE_WORKFORCE = 2, SUP_PAGE_ADMIN = 3 };

// Rights that gate pages.
inline constexpr int SUP_RIGHT_MONITORING_TOOL = 43;
// (SUP_RIGHT_MANAGE_PROJECTS, 54, comes with the entity commands.)
inline constexpr int SUP_RIGHT_MANAGE_AGENT_BINDINGS = 21;

// The client area: the left pane (a seventh of the width, at least 150
// pixels), the folder tree (a fifth) and the entity list beside them.
class CMainClientPanel : public CWnd
{
public:
    CWnd* m_pLeft = nullptr;
    CWnd* m_pMiddle = nullptr;
    CWnd* m_pRight = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Layout();
};

class CMainFrame;
class CNightMessages;

// A shortcut list of a left page: a pressed item selects what the folder
// tree shows.
class CZunShortcutListWnd : public CExtShortcutListWnd
{
public:
    CMainFrame* m_pFrame = nullptr;
    int m_nPage = -1;
    void OnShortcutListItemPressed(LONG nItem, bool bPressed) override;
};

class CMainFrame : public CQorFrameWnd<CQorNCWFrameWnd>, public CDataItem
{
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window (hidden until the caller shows it).
    BOOL CreateMainWindow();

    // "Supervisor Application <version>", then " - Login: <name>" once
    // logged in and " (Ext: <extension>)" when there is one.
    void UpdateCaption();
    static CString ComposeCaption(const CString& version, int agentID, const CString& name, const CString& extension);
    void UpdateConnectionStatus();
    // The administrative page follows right 54.
    void UpdateAdministrativePage();
    // A live agent state (from a broadcast or a status reply).
    void OnAgentState(int agentID, const CString& name, int status, const CString& extension);
    // Shows the entity list of the tree's selection again (the agents
    // folder when nothing is chosen yet).
    void RefillEntityList();
    // The data cache was refreshed.
    void OnDataRefresh() override { ScheduleListRefresh(); }
    void ScheduleListRefresh();
    // A log-on completed: the next lost link is tried again after 1 s.
    void ResetReconnectDelay() { m_nReconnectDelayMs = 0; }
    // The entity list beside the tree that shows now; null for none.
    MListCtrl* GetEntityList() const;
    CQorPageContainer& GetPageContainer() { return m_wndPageContainer; }
    CMTreeCtrl& GetTree() { return m_wndTree; }
    // A shortcut of a page chosen: the tree shows that layout.
    void SelectShortcut(int page, int item);
    static MTREE_LAYOUT LayoutOfShortcut(int page, int item);
    CString GetStatusPaneText(UINT indicator) const;
    CModifyCJStatusBar* GetSupStatusBar() const;
    // The tool bars (each bar's id is the command that shows or hides it).
    CExtToolControlBar& GetBuiltInToolBar() { return m_wndBuiltInToolBar; }
    CExtToolControlBar& GetServerToolBar() { return m_wndServerToolBar; }
    CExtToolControlBar& GetProjectsToolBar() { return m_wndProjectsToolBar; }
    // The project filter bar inside the projects tool bar.
    CDlgFilter& GetProjectFilter() { return m_dlgProjectFilter; }
    // Whether the soft-phone bar and the workforce notifications show, as
    // kept between runs.
    int IsAudioVisible() const { return m_bAudioVisible; }
    int IsWfmNotificationsVisible() const { return m_bWfmNotificationsVisible; }
    CSupAgentsStatus& GetAgentsStatus() { return m_agentsStatus; }
    // The "Log View" window of the program's own log lines (interactive
    // runs only; null otherwise).
    CZunTraceWnd* GetTraceWindow() const { return m_pTraceWnd; }
    // Whether the logged-in supervisor may stop and start the server's
    // engine (and there is a server to tell).
    bool CanControlServerEngine();
    // The entity the user works on: the selection of the entity list or of
    // the tree, whichever has (or holds) the focus; a project, or nothing,
    // gives the agent group -1 when the cache has it, else the supervisor's
    // own agent. False without the tree.
    bool GetSelectedBindingEntity(T_BindingEntity& entity);
    // The group bindings of an agent group or agent (-100000: the selected
    // one); refused without the right to manage agents or for a protected
    // global group.
    int OpenBindings(T_BindingEntity entity);
    // The bindings editor of an entity by its kind.
    int OpenEntityBindings(const T_BindingEntity& entity);
    // The viewer a server tool bar command opens.
    static CServerViewers::Kind ViewerOfCommand(UINT id);
    // Page numbers present, in order.
    std::vector<int> GetPageNumbers() const;
    // The flags of an end of the session as the log names them.
    static CString DescribeEndSession(DWORD flags);
    // A saved window rectangle moved (and, when larger, shrunk) to lie on
    // the screen area.
    static RECT PullOntoScreen(const RECT& window, const RECT& screen);
    // The night messages window while it exists (made by its command).
    CNightMessages* GetNightMessages() const { return m_pNightMessages; }
    // Called by the window as it goes.
    void ForgetNightMessages(CNightMessages* window)
    {
        if (m_pNightMessages == window)
            m_pNightMessages = nullptr;
    }
    // The supervisor's custom tools in the menu bar, read again (those
    // under `prefix`, or all).
    void RebuildCustomToolsMenu(const CString& prefix);
    CCustomToolsMenu& GetCustomToolsMenu() { return m_customToolsMenu; }
    // Runs the custom tool of a command: a web address opens in the
    // desktop's browser; false when the command is no tool's or cannot run.
    bool RunCustomTool(UINT id);
    // Long-poll answers with notifications handled so far.
    int GetNotificationCount() const { return m_nNotifications; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL CreateControlBars() override;
    BOOL CreateMenuBar() override;
    CExtStatusControlBar* CreateStatusBarObject() override;
    BOOL CreateStatusBar() override;
    BOOL SetupDocking() override;
    void EnableBarDocking() override;
    void DockBarsDefault() override;
    bool LoadBarState() override;
    bool SaveBarState() override;

private:
    void CreateClientPanes();
    // What the entity lists need of the program (their commands' hooks are
    // set with the data cache's, at start).
    void ConnectEntityLists();
    void SelectDefaultTreeNode();
    void AddPage(CExtShortcutListWnd& list, int number, LPCWSTR caption, LONG before = -1);
    void OnRelayedBroadcast(LPARAM lParam);
    void OnClose();
    // False when the user keeps a running import job (and the program).
    bool ConfirmCloseWithRunningJob();
    void OnTimer(UINT_PTR id);
    void SetPane(UINT indicator, const CString& text);

    BOOL CreateToolBar(CExtToolControlBar& bar, UINT titleID, const wchar_t* title, UINT id, DWORD style,
                       UINT resource);
    void DockOwnToolBars(bool onlyUndocked);
    bool IsCommandEnabled(UINT id, int& check);
    bool RunCommand(UINT id);

    CQorToolControlBar m_wndBuiltInToolBar;
    CExtToolControlBar m_wndServerToolBar;
    CExtToolControlBar m_wndProjectsToolBar;
    CDlgFilter m_dlgProjectFilter;
    void SendEngineCommand(UINT command);
    // The centre's system settings, read fresh, edited and saved.
    void EditSystemSettings();
    // The "Select Language" items: one per language of the program's texts.
    void RebuildLanguageMenu();
    bool IsLanguageEnabled(UINT id, int& check);
    void OnLanguageCommand(UINT id);
    // Makes the night messages window on first use and shows it.
    void ShowNightMessages();

    void CreateTraceWindow();
    void CloseTraceWindow();

    CSupAgentsStatus m_agentsStatus;
    CCustomToolsMenu m_customToolsMenu;
    CNightMessages* m_pNightMessages = nullptr;
    CZunTraceWnd* m_pTraceWnd = nullptr;
    boost::intrusive_ptr<CZunLogSink2Wnd> m_pTraceSink;
    int m_bAudioVisible = 0;
    int m_bWfmNotificationsVisible = 1;
    CMainClientPanel m_wndPanel;
    CQorPageContainer m_wndPageContainer;
    CZunShortcutListWnd m_wndStatusList;
    CZunShortcutListWnd m_wndMonitoringList;
    CZunShortcutListWnd m_wndAdminList;
    CMTreeCtrl m_wndTree;
    CEntityListsPane m_wndLists;
    bool m_bRefreshScheduled = false;
    // A layout was chosen and its first folder not yet selected.
    bool m_bDefaultTreeNodePending = true;
    int m_nReconnectDelayMs = 0;
    int m_nNotifications = 0;
};
