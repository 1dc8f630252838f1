#include "supervisor/shell/mainframe.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>
#include <string>

#include "baselib/security/jsonhelpers.h"
#include "baselib/sysinfo/resourcehelper.h"
#include "corevalues/services/zunlogger.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/zunthreadstimer.h"
#include "sharedcore/business/memoryusagestatus.h"
#include "sharedcore/dialogs/dlgchangepassword.h"
#include "sharedcore/dialogs/dlgldapprofiles.h"
#include "sharedcore/dialogs/dlgmessages.h"
#include "sharedcore/dialogs/dlgstations.h"
#include "sharedcore/dialogs/dlgsystemsettings.h"
#include "sharedcore/dialogs/zuntracewnd.h"
#include "sharedcore/framework/zunhelpers.h"
#include "sharedcore/serverlink/broadcastqueueinfo.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "sharedcore/serverlink/netmessages.h"
#include "supervisor/datacache/agentinfo.h"
#include "supervisor/maintree/dlgagbindings.h"
#include "supervisor/maintree/entityactions.h"
#include "supervisor/maintree/dlgprojectbindings.h"
#include "supervisor/shell/backtasks.h"
#include "supervisor/shell/connectsocket.h"
#include "supervisor/shell/dlgabout.h"
#include "supervisor/shell/mainresources.h"
#include "supervisor/shell/reconnectmanager.h"
#include "supervisor/shell/serverviewers.h"
#include "supervisor/shell/superapp.h"
#include "supervisor/shell/supphonebook.h"
#include "supervisor/shell/supnightmessages.h"
#include "supervisor/shell/suptrunks.h"
#include "supervisor/shell/supervisorcommands.h"
#include "supervisor/shell/supervisormessages.h"
#include "supervisor/shell/supstatusbar.h"
#include "supervisor/shell/supsystemsettings.h"
#include "supervisor/shell/suptexts.h"
#include "uiparts/look/qorimages.h"

using namespace supcmd;

namespace {

constexpr UINT_PTR TIMER_AGENTS_STATUS = 1;
constexpr UINT_PTR TIMER_STATUS = 16;
constexpr UINT_PTR TIMER_FLUSH_LOGS = 19;
constexpr UINT_PTR TIMER_MEMORY_USAGE = 20;
constexpr UINT_PTR TIMER_THREAD_TIMES = 21;

// The height of one shortcut of a left page, and the list's own margin.
constexpr int kShortcutHeight = 60;
constexpr int kShortcutListMargin = 30;
constexpr UINT_PTR TIMER_RECONNECT = 30;
constexpr UINT_PTR TIMER_LIST_REFRESH = 31;

// Tool bar styles: fixed size for the built-in and server bars, dynamic for
// the projects bar.
constexpr DWORD kFixedBarStyle = 0x5640283A;
constexpr DWORD kDynamicBarStyle = 0x5640283C;

constexpr int kRightManageServerResources = 46;
constexpr int kRightEditSystemSettings = 45;
constexpr int kRightViewServerResources = 47;
constexpr int kRightManageAgents = 8;
constexpr int kRightEditServerRoutes = 2;
constexpr int kRightManagePauses = 33;
constexpr int kRightEditGlobalPhoneBook = 36;
constexpr UINT ID_SYSTEM_SETTINGS = 32924;

}  // namespace

CString CMainFrame::DescribeEndSession(DWORD flags)
{
    CString text;
    if (flags & 0x1)
        text += L"ENDSESSION_CLOSEAPP,";
    if (flags & 0x40000000)
        text += L"ENDSESSION_CRITICAL,";
    if (flags & 0x80000000)
        text += L"ENDSESSION_LOGOFF,";
    return text.IsEmpty() ? CString(L"Restart or Shutdown!") : text;
}

namespace {

CString NumberText(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- client panel

LRESULT CMainClientPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE) {
        Layout();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CMainClientPanel::Layout()
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int left = std::max(150, client.Width() / 7);
    const int middle = m_pMiddle && m_pMiddle->GetSafeHwnd() ? std::max(180, client.Width() / 5) : 0;
    if (m_pLeft && m_pLeft->GetSafeHwnd())
        m_pLeft->MoveWindow(0, 0, std::min(left, client.Width()), client.Height());
    if (middle > 0)
        m_pMiddle->MoveWindow(left + 3, 0, middle, client.Height());
    const int right = left + 3 + (middle > 0 ? middle + 3 : 0);
    if (m_pRight && m_pRight->GetSafeHwnd())
        m_pRight->MoveWindow(right, 0, std::max(0, client.Width() - right), client.Height());
}

// ---------------------------------------------------------------- frame

CMainFrame::CMainFrame()
{
    RegisterSupervisorMainResources();
    m_nResourceID = IDR_MAINFRAME;
    m_nMenuBarID = IDR_MAINFRAME;
    m_bMenuBarFlatStyle = TRUE;
    m_bHandleThemeCommands = TRUE;
    m_nStatusBarID = ID_VIEW_STATUS_BAR;
}

CMainFrame::~CMainFrame()
{
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this)
        AfxGetApp()->m_pMainWnd = nullptr;
}

BOOL CMainFrame::CreateMainWindow()
{
    SetProfileName(L"Supervisor");
    if (!Create(nullptr, L"Supervisor Application", WS_OVERLAPPEDWINDOW, CRect(40, 40, 1240, 840)))
        return FALSE;
    LoadAccelTable(MAKEINTRESOURCEW(IDR_MAINFRAME));
    if (SupApp().m_nMode & SUP_MODE_INTERACTIVE)
        CreateTraceWindow();
    CreateClientPanes();
    RecalcLayout();
    UpdateCaption();
    UpdateConnectionStatus();
    return TRUE;
}

void CMainFrame::CreateTraceWindow()
{
    auto* trace = new CZunTraceWnd;
    if (!trace->Create(this)) {
        delete trace;
        return;
    }
    m_pTraceWnd = trace;
    m_pTraceSink = new CZunLogSink2Wnd(trace->GetSafeHwnd(), &GetZunTraceLines());
    CZunLogger::GetInstance().AddSink(m_pTraceSink.get());
}

void CMainFrame::CloseTraceWindow()
{
    if (m_pTraceSink)
        m_pTraceSink->SetLogWindow(nullptr);
    if (m_pTraceWnd != nullptr && ::IsWindow(m_pTraceWnd->GetSafeHwnd()))
        m_pTraceWnd->DestroyWindow();  // the frame deletes itself
    m_pTraceWnd = nullptr;
}

BOOL CMainFrame::CreateToolBar(CExtToolControlBar& bar, UINT titleID, const wchar_t* title, UINT id, DWORD style,
                               UINT resource)
{
    CString text;
    if (titleID == 0 || !text.LoadString(titleID) || text.IsEmpty())
        text = title;
    if (!bar.Create(text, this, id, style) || !bar.LoadToolBar(resource))
        return FALSE;
    g_CmdManager->UpdateFromToolBar(m_strProfileName, resource, nullptr, nullptr, false, true, RGB(192, 192, 192));
    return TRUE;
}

BOOL CMainFrame::CreateControlBars()
{
    if (!CQorFrameWnd<CQorNCWFrameWnd>::CreateControlBars())
        return FALSE;
    g_CmdManager->UpdateFromMenu(m_strProfileName, IDR_LCR_MENU);
    g_CmdManager->UpdateFromToolBar(m_strProfileName, IDR_LIST_BUTTONS, nullptr, nullptr, false, true,
                                    RGB(192, 192, 192));
    if (!CreateToolBar(m_wndBuiltInToolBar, 6494, L"Built-in Toolbar", ID_VIEW_TOOLBAR, kFixedBarStyle, IDR_MAINFRAME) ||
        !CreateToolBar(m_wndServerToolBar, 6497, L"Server Toolbar", ID_VIEW_SERVER_TOOLBAR, kFixedBarStyle,
                       IDR_SERVER_TOOLBAR) ||
        !CreateToolBar(m_wndProjectsToolBar, 0, L"Selected Projects", ID_VIEW_PROJECTS_TOOLBAR, kDynamicBarStyle,
                       IDR_PROJECTS_TOOLBAR))
        return FALSE;
    // The filter bar stands in the place of the projects bar's one button.
    const int filter = m_wndProjectsToolBar.CommandToIndex(ID_PROJECT_FILTER);
    if (filter >= 0 && m_dlgProjectFilter.CreateBar(&m_wndProjectsToolBar))
        m_wndProjectsToolBar.SetButtonCtrl(filter, &m_dlgProjectFilter);
    return TRUE;
}

BOOL CMainFrame::CreateMenuBar()
{
    if (!CQorFrameWnd<CQorNCWFrameWnd>::CreateMenuBar())
        return FALSE;
    RebuildLanguageMenu();
    return TRUE;
}

void CMainFrame::RebuildLanguageMenu()
{
    CMenu* bar = CMenu::FromHandle(m_wndMenuBar.GetMenu());
    CMenu* popup = bar != nullptr ? FindMenuItem(bar, ID_LANGUAGE_FIRST) : nullptr;
    if (popup == nullptr)
        return;
    for (int i = static_cast<int>(popup->GetMenuItemCount()) - 1; i >= 0; --i) {
        const UINT id = popup->GetMenuItemID(i);
        if (id >= ID_LANGUAGE_FIRST && id <= ID_LANGUAGE_LAST) {
            popup->RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
            g_CmdManager->CmdRemove(m_strProfileName, id);
        }
    }
    CResourceLangUtils::LangUIArray languages;
    SupApp().GetUILanguages(languages);
    for (INT_PTR i = 0; i < languages.GetSize() && ID_LANGUAGE_FIRST + i <= ID_LANGUAGE_LAST; ++i) {
        CString name;
        if (!CResourceLangUtils::GetLangStringFromLangId(languages[i].m_langID, name, QOR_LOCALE_SNATIVELANGNAME))
            continue;
        name.Trim();
        if (name.IsEmpty())
            continue;
        name = name.Left(1).MakeUpper() + name.Mid(1);
        popup->AppendMenu(MF_STRING, ID_LANGUAGE_FIRST + static_cast<UINT>(i), name);
    }
    g_CmdManager->UpdateFromMenu(m_strProfileName, m_wndMenuBar.GetMenu());
    m_wndMenuBar.UpdateMenuBar();
}

void CMainFrame::OnLanguageCommand(UINT id)
{
    CResourceLangUtils::LangUIArray languages;
    SupApp().GetUILanguages(languages);
    const INT_PTR index = static_cast<INT_PTR>(id) - ID_LANGUAGE_FIRST;
    if (index < 0 || index >= languages.GetSize() || languages[index].m_langID == SupApp().GetUILanguage())
        return;
    SupApp().SaveUILanguage(languages[index].m_langID);
    CString text;
    if (!text.LoadString(5605) || text.IsEmpty())
        text = L"Some changes that you made require restart.";
    SupApp().MessageBoxLogged(text, MB_ICONEXCLAMATION);
}

bool CMainFrame::IsLanguageEnabled(UINT id, int& check)
{
    CResourceLangUtils::LangUIArray languages;
    SupApp().GetUILanguages(languages);
    const INT_PTR index = static_cast<INT_PTR>(id) - ID_LANGUAGE_FIRST;
    if (index < 0 || index >= languages.GetSize())
        return false;
    check = languages[index].m_langID == SupApp().GetUILanguage() ? 1 : 0;
    return languages[index].m_bCodePageAvailable != 0;
}

CExtStatusControlBar* CMainFrame::CreateStatusBarObject()
{
    auto* bar = new CModifyCJStatusBar;
    bar->SetInputs([] {
        CSuperApp& app = SupApp();
        CModifyCJStatusBar::Inputs in;
        in.connected = static_cast<bool>(app.GetConnection());
        in.databaseState = app.m_nServerState;
        in.jobRunning = app.IsImportJobRunning();
        return in;
    });
    return bar;
}

BOOL CMainFrame::CreateStatusBar()
{
    delete m_pStatusBar;
    m_pStatusBar = AllocStatusBar();
    if (!m_pStatusBar || !m_pStatusBar->Create(this, 0x50008200, m_nStatusBarID))
        return FALSE;
    static const UINT indicators[] = {ID_SEPARATOR,      ID_INDICATOR_SERVER, ID_INDICATOR_DATABASE, ID_INDICATOR_JOB,
                                      ID_INDICATOR_CAPS, ID_INDICATOR_NUM,    ID_INDICATOR_SCRL};
    if (!m_pStatusBar->SetIndicators(indicators, 7))
        return FALSE;
    for (int pane = 1; pane <= 3; ++pane) {
        CString tip;
        if (tip.LoadString(indicators[pane]))
            m_pStatusBar->SetTipText(pane, tip);
    }
    m_pStatusBar->SendMessage(WMS_STATUSBAR_RELOAD, 0, 0);
    return TRUE;
}

CModifyCJStatusBar* CMainFrame::GetSupStatusBar() const
{
    return dynamic_cast<CModifyCJStatusBar*>(m_pStatusBar);
}

void CMainFrame::EnableBarDocking()
{
    CQorFrameWnd<CQorNCWFrameWnd>::EnableBarDocking();
    m_wndBuiltInToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndServerToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndProjectsToolBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
}

void CMainFrame::DockBarsDefault()
{
    CQorFrameWnd<CQorNCWFrameWnd>::DockBarsDefault();
    DockOwnToolBars(false);
}

void CMainFrame::DockOwnToolBars(bool onlyUndocked)
{
    const std::pair<CControlBar*, UINT> places[] = {{&m_wndBuiltInToolBar, AFX_IDW_DOCKBAR_TOP},
                                                    {&m_wndProjectsToolBar, AFX_IDW_DOCKBAR_TOP},
                                                    {&m_wndServerToolBar, AFX_IDW_DOCKBAR_LEFT}};
    for (const auto& [bar, side] : places)
        if (bar->GetSafeHwnd() && (!onlyUndocked || !bar->m_pDockSite))
            DockControlBar(bar, side);
}

bool CMainFrame::LoadBarState()
{
    if (m_strProfileName.IsEmpty())
        return false;
    if (!(SupApp().m_nMode & SUP_MODE_INTERACTIVE)) {
        // Report mode: the window stays hidden and nothing is read.
        m_wpSaved.showCmd = SW_HIDE;
        return true;
    }
    m_bAudioVisible = CSuperApp::GetIniInt(L"VOIPINFO", L"AUDIO_VISIBLE", 1);
    m_bWfmNotificationsVisible = CSuperApp::GetIniInt(L"WORKFORCE", L"WFMNOTIFICATIONSVISIBLE", 1);
    // Bars without a place get their default one first; the saved state
    // then shows or hides them.
    DockOwnToolBars(true);
    if (!CQorFrameWnd<CQorNCWFrameWnd>::LoadBarState())
        return false;
    // A screen that is gone since the layout was saved must not take the
    // window with it.
    const CRect screen(CPoint(::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN)),
                       CSize(::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN)));
    m_wpSaved.rcNormalPosition = PullOntoScreen(m_wpSaved.rcNormalPosition, screen);
    return true;
}

RECT CMainFrame::PullOntoScreen(const RECT& window, const RECT& screen)
{
    CRect placed(window);
    const CRect area(screen);
    if (area.IsRectEmpty())
        return placed;
    // Whole when it fits, otherwise as large as the screen.
    placed.right = placed.left + std::min(placed.Width(), area.Width());
    placed.bottom = placed.top + std::min(placed.Height(), area.Height());
    if (placed.left < area.left)
        placed.OffsetRect(area.left - placed.left, 0);
    if (placed.right > area.right)
        placed.OffsetRect(area.right - placed.right, 0);
    if (placed.top < area.top)
        placed.OffsetRect(0, area.top - placed.top);
    if (placed.bottom > area.bottom)
        placed.OffsetRect(0, area.bottom - placed.bottom);
    return placed;
}

bool CMainFrame::SaveBarState()
{
    if (m_strProfileName.IsEmpty() || !(SupApp().m_nMode & SUP_MODE_INTERACTIVE))
        return false;
    CSuperApp::WriteIniInt(L"VOIPINFO", L"AUDIO_VISIBLE", m_bAudioVisible);
    CSuperApp::WriteIniInt(L"WORKFORCE", L"WFMNOTIFICATIONSVISIBLE", m_bWfmNotificationsVisible);
    const bool saved = CQorFrameWnd<CQorNCWFrameWnd>::SaveBarState();
    CQorCmdManager::GetInstance().PaintManagerStateSave();
    return saved;
}

BOOL CMainFrame::SetupDocking()
{
    CQorFrameWnd<CQorNCWFrameWnd>::SetupDocking();
    SetTimer(TIMER_AGENTS_STATUS, 1000, nullptr);
    SetTimer(TIMER_STATUS, 1000, nullptr);
    SetTimer(TIMER_FLUSH_LOGS, 10000, nullptr);
    SetTimer(TIMER_MEMORY_USAGE, 60000, nullptr);
    SetTimer(TIMER_THREAD_TIMES, 300000, nullptr);
    return TRUE;
}

void CMainFrame::CreateClientPanes()
{
    m_wndPanel.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 100, 100), this,
                      AFX_IDW_PANE_FIRST);
    m_wndPageContainer.Create(&m_wndPanel, CRect(0, 0, 100, 200), 0xE900);
    // A page keeps the height its list is made with: room for every
    // shortcut of the page.
    struct PageList {
        CZunShortcutListWnd* list;
        int page;
        int shortcuts;
    };
    const PageList lists[] = {{&m_wndStatusList, SUP_PAGE_STATUS, 5},
                              {&m_wndMonitoringList, SUP_PAGE_MONITORING, 2},
                              {&m_wndAdminList, SUP_PAGE_ADMIN, 3}};
    for (const PageList& entry : lists) {
        entry.list->m_pFrame = this;
        entry.list->m_nPage = entry.page;
        // The administrative list shows only once the rights give it its
        // page; until then it must not lie over the other pages.
        const DWORD visible = entry.list == &m_wndAdminList ? 0 : WS_VISIBLE;
        entry.list->Create(&m_wndPageContainer, CRect(0, 0, 150, kShortcutListMargin + kShortcutHeight * entry.shortcuts),
                           0, WS_CHILD | visible | WS_BORDER);
    }
    using namespace suptext;
    for (Id item : {ITEM_QUEUING, ITEM_AGENTS, ITEM_QUEUES, ITEM_GROUPS, ITEM_PROJECTS})
        m_wndStatusList.ItemInsert(-1, Text(item));
    for (Id item : {ITEM_MONITOR_FOLDER, ITEM_CHART_OF_CALL_CODES})
        m_wndMonitoringList.ItemInsert(-1, Text(item));
    AddPage(m_wndStatusList, SUP_PAGE_STATUS, Text(NAV_STATUS));
    AddPage(m_wndMonitoringList, SUP_PAGE_MONITORING, Text(NAV_MONITORING));
    m_wndPageContainer.PageExpand(0, true);

    if (m_wndTree.CreateTree(&m_wndPanel, CRect(0, 0, 180, 100))) {
        CMTreeCtrl::Environment env;
        env.displayType = SupApp().GetAgentDisplayType();
        env.canManageAgentBindings = [] {
            const auto rights = SupApp().GetSupervisorRights();
            return rights && rights->GetValue(SUP_RIGHT_MANAGE_AGENT_BINDINGS) != 0;
        };
        env.beep = [] { ::MessageBeep(MB_ICONEXCLAMATION); };
        env.showDeleted = [] { return SupApp().m_bShowDeleted != FALSE; };
        m_wndTree.SetEnvironment(env);
        m_wndPanel.m_pMiddle = &m_wndTree;
        SelectShortcut(SUP_PAGE_STATUS, 0);
    }
    ConnectEntityLists();
    m_wndLists.CreatePane(&m_wndPanel, CRect(0, 0, 100, 100), 0xE901, &m_wndTree);
    RefillEntityList();
    m_wndPanel.m_pLeft = &m_wndPageContainer;
    m_wndPanel.m_pRight = &m_wndLists;
    m_wndPanel.Layout();
}

void CMainFrame::ConnectEntityLists()
{
    MListCtrl::Environment& lists = MListCtrl::GetEnvironment();
    // Only a supervisor logs on to this program.
    lists.userIsSupervisor = [] { return SupApp().GetAgentID() != -1; };
    lists.showOnlyLoggedIn = [] { return SupApp().m_bHideUnknownAgents; };
    lists.showDeleted = [] { return SupApp().m_bShowDeleted != FALSE; };
    lists.domainVisible = [](const CAgent& agent) { return SupApp().IsDomainVisible(agent.GetDomain()) != FALSE; };
    lists.displayType = [] { return SupApp().GetAgentDisplayType(); };
    lists.statusColors = [](int status, COLORREF& text, COLORREF& back) {
        DWORD stateText = text, stateBack = back;
        if (status <= 2 || !SupApp().GetAgentStatusColorsEx(status, stateText, stateBack))
            return false;
        text = stateText;
        back = stateBack;
        return true;
    };
    // A queue's counters show once the server has broadcast its state.
    lists.queueStatus = [](int queueId, CQueueStatusForBroadcast& status) {
        CQueuePtr queue = CDataManager::GetInstance().m_arrVisibleQueues.GetItemByID(queueId);
        if (!queue || !queue->HasStatus())
            return false;
        status = queue->GetStatus();
        return true;
    };
    // (The pane makes itself the lists' main window.)
}

void CZunShortcutListWnd::OnShortcutListItemPressed(LONG nItem, bool bPressed)
{
    CExtShortcutListWnd::OnShortcutListItemPressed(nItem, bPressed);
    if (bPressed && m_pFrame != nullptr)
        m_pFrame->SelectShortcut(m_nPage, static_cast<int>(nItem));
}

MTREE_LAYOUT CMainFrame::LayoutOfShortcut(int page, int item)
{
    static const MTREE_LAYOUT status[] = {MTREE_LAYOUT_QUEUING, MTREE_LAYOUT_AGENTS, MTREE_LAYOUT_QUEUES,
                                          MTREE_LAYOUT_GROUPS, MTREE_LAYOUT_PROJECTS};
    static const MTREE_LAYOUT admin[] = {MTREE_LAYOUT_ADMIN_AGENTS, MTREE_LAYOUT_ADMIN_GROUPS,
                                         MTREE_LAYOUT_ADMIN_PROJECTS};
    switch (page) {
    case SUP_PAGE_STATUS:
        return item >= 0 && item < 5 ? status[item] : MTREE_LAYOUT_STATUS;
    case SUP_PAGE_ADMIN:
        return item >= 0 && item < 3 ? admin[item] : MTREE_LAYOUT_ADMIN_AGENTS;
    case SUP_PAGE_MONITORING:
        return item == 1 ? MTREE_LAYOUT_MONITOR_QUEUES : MTREE_LAYOUT_EMPTY;
    default:
        return MTREE_LAYOUT_EMPTY;
    }
}

void CMainFrame::SelectShortcut(int page, int item)
{
    if (!m_wndTree.GetSafeHwnd())
        return;
    m_wndTree.SetLayout(LayoutOfShortcut(page, item));
    m_bDefaultTreeNodePending = true;
    SelectDefaultTreeNode();
    if (m_wndLists.GetSafeHwnd())
        m_wndLists.ShowForTreeSelection();
}

void CMainFrame::AddPage(CExtShortcutListWnd& list, int number, LPCWSTR caption, LONG before)
{
    if (auto* info = m_wndPageContainer.PageInsert(list.GetSafeHwnd(), caption, nullptr, true, before))
        info->LParamSet(number);
}

std::vector<int> CMainFrame::GetPageNumbers() const
{
    std::vector<int> numbers;
    for (LONG i = 0; i < m_wndPageContainer.PageGetCount(); ++i)
        numbers.push_back(static_cast<int>(m_wndPageContainer.PageGetInfo(i)->LParamGet()));
    return numbers;
}

void CMainFrame::UpdateAdministrativePage()
{
    if (!m_wndPageContainer.GetSafeHwnd())
        return;
    const auto rights = SupApp().GetSupervisorRights();
    const bool allowed = rights && rights->GetValue(SUP_RIGHT_MANAGE_PROJECTS) != 0;
    const LONG page = m_wndPageContainer.PageFind(m_wndAdminList.GetSafeHwnd());
    if (allowed) {
        if (m_wndAdminList.ItemGetCount() == 0)
            for (suptext::Id item : {suptext::ADMIN_AGENTS, suptext::ADMIN_GROUPS, suptext::ADMIN_PROJECTS})
                m_wndAdminList.ItemInsert(-1, suptext::Text(item));
        if (page < 0)
            AddPage(m_wndAdminList, SUP_PAGE_ADMIN, suptext::Text(suptext::NAV_ADMINISTRATIVE),
                    m_wndPageContainer.PageFind(m_wndMonitoringList.GetSafeHwnd()));
    } else if (page >= 0) {
        m_wndAdminList.ItemRemoveAll();
        m_wndPageContainer.PageRemove(page, 1, false);
        m_wndAdminList.ShowWindow(SW_HIDE);
        m_wndPageContainer.PageExpand(0, true);
    }
    m_wndPageContainer.UpdatePageContainerWnd();
}

CString CMainFrame::ComposeCaption(const CString& version, int agentID, const CString& name, const CString& extension)
{
    CString caption;
    caption.Format(L"%s %s", L"Supervisor Application", version.GetString());
    if (agentID > 0) {
        caption.AppendFormat(L" - %s: %s", L"Login", name.GetString());
        CString ext(extension);
        ext.Trim();
        if (!ext.IsEmpty())
            caption.AppendFormat(L" (Ext: %s)", ext.GetString());
    }
    return caption;
}

void CMainFrame::UpdateCaption()
{
    CSuperApp& app = SupApp();
    if (!(app.m_nMode & SUP_MODE_INTERACTIVE) || !GetSafeHwnd())
        return;
    SetWindowText(ComposeCaption(app.m_strVersion, app.GetAgentID(), app.GetAgentName(), app.GetExtension()));
}

void CMainFrame::SetPane(UINT indicator, const CString& text)
{
    if (!m_pStatusBar || !m_pStatusBar->GetSafeHwnd())
        return;
    const int index = indicator == ID_SEPARATOR ? 0 : m_pStatusBar->CommandToIndex(indicator);
    if (index >= 0 && m_pStatusBar->GetPaneText(index) != text)
        m_pStatusBar->SetPaneText(index, text);
}

CString CMainFrame::GetStatusPaneText(UINT indicator) const
{
    if (!m_pStatusBar)
        return CString();
    const int index = indicator == ID_SEPARATOR ? 0 : m_pStatusBar->CommandToIndex(indicator);
    return index >= 0 ? m_pStatusBar->GetPaneText(index) : CString();
}

void CMainFrame::UpdateConnectionStatus()
{
    CSuperApp& app = SupApp();
    const T_NetInterfData net = app.GetNetData();
    CString text;
    if (app.GetConnection()) {
        text.Format(L"Success connecting to %s : %d", net.IP.GetString(), static_cast<int>(net.Port));
    } else {
        CString servers;
        for (const T_NetInterf& config : app.GetServerDescription().m_desc.m_interfaces)
            if (config.Active) {
                if (!servers.IsEmpty())
                    servers += L";";
                servers.AppendFormat(L"%s:%d", config.Data.IP.GetString(), static_cast<int>(config.Data.Port));
            }
        text.Format(L"Not connected to %s", servers.GetString());
    }
    SetPane(ID_SEPARATOR, text);
    if (m_pStatusBar && m_pStatusBar->GetSafeHwnd())
        m_pStatusBar->SendMessage(WMS_STATUSBAR_UPDATE, 0, 0);
}

void CMainFrame::OnAgentState(int agentID, const CString& name, int status, const CString& extension)
{
    (void)name;
    if (agentID < 0)
        return;
    m_agentsStatus.OnAgentState(agentID, status, extension);
    // The lists hold the cache's own agents: a repaint shows the change.
    if (MListCtrl* list = GetEntityList())
        list->ScheduleRefresh();
}

void CMainFrame::RefillEntityList()
{
    m_bRefreshScheduled = false;
    SelectDefaultTreeNode();
    m_wndLists.ShowForTreeSelection();
    if (m_agentsStatus.Exists())
        m_agentsStatus.Refill();
}

MListCtrl* CMainFrame::GetEntityList() const
{
    return m_wndLists.GetSafeHwnd() ? m_wndLists.GetCurrentList() : nullptr;
}

void CMainFrame::SelectDefaultTreeNode()
{
    // A first look at a layout shows the first folder under the tree's root
    // (the agents of the queuing layout), once the tree has it.
    if (!m_bDefaultTreeNodePending || !m_wndTree.GetSafeHwnd())
        return;
    const HTREEITEM root = m_wndTree.GetRootItem();
    const HTREEITEM first = root != nullptr ? m_wndTree.GetChildItem(root) : nullptr;
    if (first == nullptr)
        return;
    m_bDefaultTreeNodePending = false;
    m_wndTree.SelectItem(first);
}

void CMainFrame::ScheduleListRefresh()
{
    if (m_bRefreshScheduled || !GetSafeHwnd())
        return;
    m_bRefreshScheduled = true;
    SetTimer(TIMER_LIST_REFRESH, 200, nullptr);
}

void CMainFrame::OnRelayedBroadcast(LPARAM lParam)
{
    auto* raw = reinterpret_cast<CSockMessage*>(lParam);
    if (raw == nullptr)
        return;
    CSockMessagePtr message(raw, false);
    const UINT id = message->GetMsgID();
    if (CServerViewers::GetInstance().OnBroadcast(message.get()))
        return;
    if (id == BCAST_AGENT_INFO || id == BCAST_AGENT_INFO_ENC) {
        CAgentInfoMsgPtr info(new CAgentInfoMsg);
        if (info->InitFromSockMessage(message.get())) {
            qorCache::ApplyAgentInfo(info);
            OnAgentState(info->m_nAgentID, info->m_strName, info->m_nStatus, info->m_strLoginExtension);
        }
    } else if (id == BCAST_QUEUE_INFO || id == BCAST_QUEUE_INFO_ENC) {
        // The queues' counters and the lists' predictive text follow the
        // server's queue broadcasts.
        CBroadcastQueueInfo info;
        if (info.LoadFromSockMessage(message.get()) &&
            CDataManager::GetInstance().ApplyQueueBroadcast(info.m_nQueueID, info.m_record, info.m_nPredictive != 0))
            if (MListCtrl* list = GetEntityList())
                list->ScheduleRefresh();
    }
}

bool CMainFrame::ConfirmCloseWithRunningJob()
{
    CSuperApp& app = SupApp();
    if (!app.IsImportJobRunning())
        return true;
    // Without a user to answer (report mode) the job is stopped.
    if (app.m_nMode & SUP_MODE_INTERACTIVE) {
        CString question;
        if (!question.LoadString(6760) || question.IsEmpty())
            question = L"You have an active job. Are you sure you want to close the application?";
        if (app.MessageBoxLogged(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }
    app.RequestImportJobStop();
    // A job that does not end in time does not hold the close up.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10000);
    while (app.IsImportJobRunning() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

void CMainFrame::ShowNightMessages()
{
    const auto rights = SupApp().GetSupervisorRights();
    if (!rights || !rights->CanManageNightMessages())
        return;
    if (m_pNightMessages == nullptr) {
        auto* window = new CNightMessages(this);
        m_pNightMessages = window;
        if (!window->CreateDlgNightMessages(this)) {
            // A window that was made and went again has deleted itself (and
            // been forgotten); one never made is deleted here.
            if (m_pNightMessages == window) {
                m_pNightMessages = nullptr;
                delete window;
            }
            return;
        }
    }
    if (m_pNightMessages->GetSafeHwnd()) {
        m_pNightMessages->ShowWindow(SW_SHOW);
        m_pNightMessages->SetForegroundWindow();
    }
}

void CMainFrame::OnClose()
{
    CSuperApp::SetMainWindowHandle(nullptr);
    SupApp().Stop();
    m_agentsStatus.Destroy();
    CServerViewers::GetInstance().DestroyAll();
    CSupTrunks::GetInstance().Destroy();
    if (m_pNightMessages != nullptr && m_pNightMessages->GetSafeHwnd())
        m_pNightMessages->DestroyWindow();
    m_pNightMessages = nullptr;
    CDlgNewAgBindingsContainer::Close();
    CDlgNewProjectBindingsContainer::Close();
    CDlgNewAgentsGroupBindingsContainer::Close();
    CDlgNewPauseBindingsContainer::Close();
    SupApp().DestroyMessagesWindow();
    CloseTraceWindow();
    m_customToolsMenu.Clear();
    DestroyWindow();
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TIMER_AGENTS_STATUS:
        m_agentsStatus.OnTimer();
        break;
    case TIMER_STATUS:
        UpdateConnectionStatus();
        // The tree fills itself once the cache is loaded.
        if (m_bDefaultTreeNodePending) {
            SelectDefaultTreeNode();
            m_wndLists.ShowForTreeSelection();
        }
        break;
    case TIMER_FLUSH_LOGS:
        SupApp().FlushLogs();
        break;
    case TIMER_MEMORY_USAGE: {
        // Memory that grew too much is reported in the program's log.
        CLogWriter writer;
        writer.SetWriterLog(SupApp().GetTextLogFile().get());
        writer.SetLogWriterName(L"CMainFrame::OnTimer");
        CMemoryUsageStatus::GetInstance().RefreshMemoryUsage(writer);
        break;
    }
    case TIMER_THREAD_TIMES: {
        // Where the process spends its processor time, for the debug log.
        CLogWriter writer;
        writer.SetWriterLog(SupApp().GetTextLogFile().get());
        writer.SetLogWriterName(L"CMainFrame::OnTimer");
        CZunThreadsTimer::GetInstance()->LogThreadTimes(writer, LOG_LEVEL_DEBUG);
        break;
    }
    case TIMER_RECONNECT:
        KillTimer(TIMER_RECONNECT);
        if (!SupApp().IsAppClosing() && !SupApp().GetConnection())
            SupApp().OpenConnections();
        break;
    case TIMER_LIST_REFRESH:
        KillTimer(TIMER_LIST_REFRESH);
        RefillEntityList();
        break;
    default:
        break;
    }
}

bool CMainFrame::IsCommandEnabled(UINT id, int& check)
{
    switch (id) {
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_CONNECT_AGAIN:
    case ID_NETWORK_SETTINGS:
    case ID_ESCAPE:
        return true;
    case ID_AGENTS_STATUS:
        check = m_agentsStatus.IsVisible() ? 1 : 0;
        return true;
    case ID_LIST_LOG:
        check = m_pTraceWnd != nullptr && m_pTraceWnd->IsWindowVisible() ? 1 : 0;
        return true;
    case ID_SHOW_ONLY_LOGGED:
        check = SupApp().m_bHideUnknownAgents ? 1 : 0;
        return true;
    case ID_COURTESY_DOWN:
    case ID_BRUTAL_STOP:
    case ID_ENABLE_PREDICTIVE:
        return CanControlServerEngine();
    case ID_SYSTEM_SETTINGS: {
        const auto rights = SupApp().GetSupervisorRights();
        return rights && rights->GetValue(kRightEditSystemSettings) != 0;
    }
    case ID_VIEW_LINES:
    case ID_VIEW_EXTENSIONS:
    case ID_VIEW_CONNECTIONS: {
        const auto rights = SupApp().GetSupervisorRights();
        check = CServerViewers::GetInstance().IsVisible(ViewerOfCommand(id)) ? 1 : 0;
        return rights && rights->GetValue(kRightViewServerResources) != 0 && SupApp().GetConnection();
    }
    case ID_STATIONS_DETAILS:
        return true;
    case ID_ROUTES:
    case ID_GROUPS_BINDINGS:
    case ID_QUEUES_BINDINGS:
    case ID_PAUSES_BINDINGS:
    case ID_GLOBAL_PHONEBOOK: {
        const int right = id == ID_ROUTES             ? kRightEditServerRoutes
                          : id == ID_GROUPS_BINDINGS  ? kRightManageAgents
                          : id == ID_QUEUES_BINDINGS ? SUP_RIGHT_MANAGE_AGENT_BINDINGS
                          : id == ID_PAUSES_BINDINGS ? kRightManagePauses
                                                      : kRightEditGlobalPhoneBook;
        const auto rights = SupApp().GetSupervisorRights();
        return rights && rights->GetValue(right) != 0;
    }
    case ID_NIGHT_MESSAGES: {
        // One window at a time: the command comes back once it is closed.
        const auto rights = SupApp().GetSupervisorRights();
        return rights && rights->CanManageNightMessages() && m_pNightMessages == nullptr;
    }
    case ID_MESSAGES: {
        CDlgMessages* chat = SupApp().GetMessagesWindow();
        check = chat != nullptr && chat->IsWindowVisible() ? 1 : 0;
        return chat != nullptr;
    }
    case ID_CHANGE_PASSWORD: {
        const auto rights = SupApp().GetSupervisorRights();
        return SupApp().MayChangeOwnPassword() && rights && rights->GetValue(kRightManageAgents) != 0;
    }
    default:
        if (id >= ID_LANGUAGE_FIRST && id <= ID_LANGUAGE_LAST)
            return IsLanguageEnabled(id, check);
        return false;
    }
}

bool CMainFrame::GetSelectedBindingEntity(T_BindingEntity& entity)
{
    entity = T_BindingEntity();
    if (!m_wndTree.GetSafeHwnd())
        return false;
    MListCtrl* list = GetEntityList();
    bool fromList = false;
    for (HWND window = ::GetFocus(); window != nullptr; window = ::GetParent(window)) {
        if (list != nullptr && window == list->GetSafeHwnd()) {
            fromList = true;
            break;
        }
        if (window == m_wndTree.GetSafeHwnd())
            break;
    }
    entity = fromList ? list->GetSelectedEntity() : m_wndTree.GetSelectedEntity();
    if (entity.IsEntityValid() && entity.GetEntityBindType() != BIND_ENTITY_PROJECT)
        return true;
    entity = CDataManager::GetInstance().m_groups.exists(-1) ? T_BindingEntity(-1, BIND_ENTITY_GROUP)
                                                              : T_BindingEntity(SupApp().GetAgentID(), BIND_ENTITY_AGENT);
    return true;
}

int CMainFrame::OpenBindings(T_BindingEntity entity)
{
    const bool anyGroup = entity.GetEntityBindType() == BIND_ENTITY_GROUP &&
                          (entity.GetEntityID() == -1 || entity.GetEntityID() == -100000);
    if (anyGroup) {
        if (!GetSelectedBindingEntity(entity))
            return 0;
        if (entity.GetEntityBindType() != BIND_ENTITY_GROUP && entity.GetEntityBindType() != BIND_ENTITY_AGENT)
            return 0;
    }
    const auto rights = SupApp().GetSupervisorRights();
    const bool stillAnyGroup = entity.GetEntityBindType() == BIND_ENTITY_GROUP &&
                               (entity.GetEntityID() == -1 || entity.GetEntityID() == -100000);
    if (!stillAnyGroup && rights && rights->GetValue(kRightManageAgents) != 0 &&
        !CDataManager::GetInstance().IsProtectedGlobalGroup(entity))
        return ShowEntityBindings(entity, ID_GROUP_BINDINGS);
    SupApp().MessageBoxLogged(CUtils::LoadStringFromResource(5899, L"You do not have permission to use this functionality!"),
                              MB_ICONERROR);
    return 0;
}

int CMainFrame::OpenEntityBindings(const T_BindingEntity& entity)
{
    switch (entity.GetEntityBindType()) {
    case BIND_ENTITY_QUEUE:
    case BIND_ENTITY_AGENT:
    case BIND_ENTITY_GROUP:
        return ShowEntityBindings(entity, ID_QUEUE_BINDINGS);
    case BIND_ENTITY_PROJECT:
    case BIND_ENTITY_PAUSE: {
        const bool project = entity.GetEntityBindType() == BIND_ENTITY_PROJECT;
        const auto rights = SupApp().GetSupervisorRights();
        if (!rights || rights->GetValue(project ? kRightManageAgents : kRightManagePauses) == 0)
            return 0;
        return ShowEntityBindings(entity, project ? ID_PROJECT_BINDINGS : ID_PAUSE_BINDINGS);
    }
    default:
        return 0;
    }
}

CServerViewers::Kind CMainFrame::ViewerOfCommand(UINT id)
{
    return id == ID_VIEW_LINES ? CServerViewers::LINES
           : id == ID_VIEW_EXTENSIONS ? CServerViewers::EXTENSIONS
                                      : CServerViewers::CONNECTIONS;
}

bool CMainFrame::CanControlServerEngine()
{
    const auto rights = SupApp().GetSupervisorRights();
    return rights && rights->GetValue(kRightManageServerResources) != 0 && SupApp().GetConnection();
}

void CMainFrame::SendEngineCommand(UINT command)
{
    boost::intrusive_ptr<CConnectSocket> socket = SupApp().GetConnection();
    if (!socket)
        return;
    if (command != ID_ENABLE_PREDICTIVE) {
        CString question;
        if (!question.LoadString(6243) || question.IsEmpty())
            question = L"For sure you want to stop the engine ?";
        if (SupApp().MessageBoxLogged(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    const ENUM_NETWORK_MESSAGES message = command == ID_COURTESY_DOWN ? NETMSG_SERVER_COURTESY_STOP_DIALOGIC
                                          : command == ID_BRUTAL_STOP ? NETMSG_SERVER_STOP_DIALOGIC
                                                                      : NETMSG_SERVER_ENABLE_PREDICTIVE;
    socket->SendString(message, NumberText(SupApp().GetAgentID()));
}

void CMainFrame::EditSystemSettings()
{
    const auto rights = SupApp().GetSupervisorRights();
    if (!rights || rights->GetValue(kRightEditSystemSettings) == 0) {
        SupApp().MessageBoxLogged(L"You do not have permission to use this functionality!", MB_ICONERROR);
        return;
    }
    CSupervisorSystemSettings& settings = CSupervisorSystemSettings::GetInstance();
    {
        BeginWaitCursor();
        settings.Initialize(&SupApp());
        CQorError loaded = settings.LoadSystemSettings(0);
        EndWaitCursor();
        if (loaded.IsFailed()) {
            const CString text = L"CSupervisorSystemSettingsInstance.StartLoading FAILED: " + loaded.GetDisplayName();
            SupApp().LogLine(L"CMainFrame::OnEditSystemSettings", LOG_LEVEL_INFO, text);
            SupApp().MessageBoxLogged(text, MB_ICONEXCLAMATION);
            return;
        }
    }
    // The directory profiles offered are the domains of the centre's agents.
    CDlgLDAPProfiles::m_aUsedLDAPProfiles.RemoveAll();
    CDataManager::GetInstance().GetAgents().ForEach([](const CAgentPtr& agent) {
        if (!agent || agent->GetADDomain().IsEmpty())
            return;
        for (INT_PTR i = 0; i < CDlgLDAPProfiles::m_aUsedLDAPProfiles.GetSize(); ++i)
            if (CDlgLDAPProfiles::m_aUsedLDAPProfiles[i].CompareNoCase(agent->GetADDomain()) == 0)
                return;
        CDlgLDAPProfiles::m_aUsedLDAPProfiles.Add(agent->GetADDomain());
    });
    const CSystemSettings original = settings.GetALLSystemSettings();
    CDlgSystemSettings dialog(0, original, this, 1);
    if (dialog.DoModal() != IDOK)
        return;
    CArray<WORD, WORD> remove;
    WORD activate = 0;
    dialog.GetFOActions(remove, activate);
    CQorError saved =
        settings.ApplyEditedSettings(dialog.GetEditedSystemSettings(), original, remove, activate, SupApp().GetAgentName());
    if (saved.IsFailed())
        SupApp().MessageBoxLogged(L"The system settings could not be saved: " + saved.GetDisplayName(), MB_ICONERROR);
    ScheduleListRefresh();
}

bool CMainFrame::RunCommand(UINT id)
{
    switch (id) {
    case ID_APP_EXIT:
        PostMessage(WM_CLOSE);
        return true;
    case ID_CONNECT_AGAIN:
        SupApp().m_bLoggedInOnce = FALSE;
        SupApp().ClearConnections();
        SupApp().OpenConnections();
        return true;
    case ID_NETWORK_SETTINGS:
        SupApp().EditNetworkSettings();
        return true;
    case ID_APP_ABOUT:
        ShowAboutBox(this);
        return true;
    case ID_ESCAPE:
        return true;
    case ID_AGENTS_STATUS:
        m_agentsStatus.Toggle(this);
        return true;
    case ID_LIST_LOG:
        if (m_pTraceWnd != nullptr)
            m_pTraceWnd->ShowWindow(m_pTraceWnd->IsWindowVisible() ? SW_HIDE : SW_SHOW);
        return true;
    case ID_SHOW_ONLY_LOGGED:
        SupApp().SetHideUnknownAgents(!SupApp().m_bHideUnknownAgents);
        if (MListCtrl* list = GetEntityList())
            list->RefreshData();
        RefillEntityList();
        return true;
    case ID_COURTESY_DOWN:
    case ID_BRUTAL_STOP:
    case ID_ENABLE_PREDICTIVE:
        SendEngineCommand(id);
        return true;
    case ID_SYSTEM_SETTINGS:
        EditSystemSettings();
        return true;
    case ID_VIEW_LINES:
    case ID_VIEW_EXTENSIONS:
    case ID_VIEW_CONNECTIONS:
        CServerViewers::GetInstance().Show(ViewerOfCommand(id), this);
        return true;
    case ID_STATIONS_DETAILS: {
        CDlgSystemInfoMng stations(this);
        stations.DoModal();
        return true;
    }
    case ID_ROUTES:
        CSupTrunks::GetInstance().ShowTrunks(true, SupApp().GetTrunks());
        return true;
    case ID_GROUPS_BINDINGS:
        OpenBindings(T_BindingEntity(-100000, BIND_ENTITY_GROUP));
        return true;
    case ID_GLOBAL_PHONEBOOK:
        CSupPhonebook::Show(this);
        return true;
    case ID_QUEUES_BINDINGS: {
        T_BindingEntity entity;
        if (GetSelectedBindingEntity(entity))
            OpenEntityBindings(entity);
        return true;
    }
    case ID_PAUSES_BINDINGS:
        ShowEntityBindings(T_BindingEntity(SupApp().GetAgentID(), BIND_ENTITY_AGENT), ID_PAUSE_BINDINGS);
        return true;
    case ID_NIGHT_MESSAGES:
        ShowNightMessages();
        return true;
    case ID_MESSAGES:
        if (CDlgMessages* chat = SupApp().GetMessagesWindow())
            chat->ShowWindow(chat->IsWindowVisible() ? SW_HIDE : SW_SHOW);
        return true;
    case ID_CHANGE_PASSWORD:
        SupApp().ChangeOwnPassword(this);
        return true;
    default:
        if (id >= ID_LANGUAGE_FIRST && id <= ID_LANGUAGE_LAST) {
            OnLanguageCommand(id);
            return true;
        }
        return false;
    }
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The bars' own show/hide commands.
    if (nID == ID_VIEW_TOOLBAR || nID == ID_VIEW_STATUS_BAR || nID == ID_VIEW_SERVER_TOOLBAR ||
        nID == ID_VIEW_PROJECTS_TOOLBAR) {
        if (nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr) {
            OnUpdateViewControlBarMenu(static_cast<CCmdUI*>(pExtra));
            return TRUE;
        }
        if (nCode == CN_COMMAND && pHandlerInfo == nullptr)
            return OnViewBarCheck(nID);
    }
    if (nID >= ID_CUSTOM_TOOL_FIRST && nID <= ID_CUSTOM_TOOL_LAST) {
        if (nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr) {
            static_cast<CCmdUI*>(pExtra)->Enable(m_customToolsMenu.FindTool(nID) != nullptr ? TRUE : FALSE);
            return TRUE;
        }
        if (nCode == CN_COMMAND && pHandlerInfo == nullptr)
            return RunCustomTool(nID) ? TRUE : FALSE;
    }
    int check = -1;
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr && nID >= 0x8000 && nID < 0xE000) {
        // Commands whose windows are not in this program yet show disabled.
        auto* cmdUI = static_cast<CCmdUI*>(pExtra);
        cmdUI->Enable(IsCommandEnabled(nID, check) ? TRUE : FALSE);
        if (check >= 0)
            cmdUI->SetCheck(check);
        return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr && (nID == ID_APP_EXIT || nID == ID_APP_ABOUT)) {
        static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
        return TRUE;
    }
    if (nCode == CN_COMMAND && pHandlerInfo == nullptr && IsCommandEnabled(nID, check) && RunCommand(nID))
        return TRUE;
    return CQorFrameWnd<CQorNCWFrameWnd>::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HandleBackTaskMessage(GetSafeHwnd(), message, wParam, lParam))
        return 0;
    switch (message) {
    case WMS_UI_COMMAND:
        CCommandProcessorHWND::ExecutePostedCommand(wParam);
        return 0;
    case WMS_RELAYED_BROADCAST:
        OnRelayedBroadcast(lParam);
        return 0;
    case WMS_TEXT_TO_DISPLAY: {
        std::unique_ptr<CString> text(reinterpret_cast<CString*>(lParam));
        if (text)
            SupApp().MessageBoxLogged(*text, MB_ICONINFORMATION);
        return 0;
    }
    case WMS_CONNECT_TO_SERVER: {
        boost::intrusive_ptr<CGenericDataT<T_ZunServerNIC>> found(
            reinterpret_cast<CGenericDataT<T_ZunServerNIC>*>(lParam), false);
        if (found && !SupApp().IsAppClosing())
            SupApp().ConnectToFoundServer(found->m_data);
        return 1;
    }
    case WMS_DB_OPEN_FAILED:
        SupApp().ClearConnections();
        SupApp().MessageBoxLogged(L"DataBase Connection could not be established.\n", MB_OK);
        UpdateConnectionStatus();
        return 0;
    case WMS_SERVER_CONNECTION_DOWN: {
        UpdateConnectionStatus();
        // Reconnect with back-off: 1 s, doubling to 30 s.
        m_nReconnectDelayMs = m_nReconnectDelayMs == 0 ? 1000 : std::min(m_nReconnectDelayMs * 2, 30000);
        if (!SupApp().IsAppClosing())
            SetTimer(TIMER_RECONNECT, static_cast<UINT>(m_nReconnectDelayMs), nullptr);
        return 0;
    }
    case WMS_REST_NOTIFICATIONS: {
        std::unique_ptr<std::string> body(reinterpret_cast<std::string*>(lParam));
        if (body) {
            ++m_nNotifications;
            JSONDOCUMENT notifications;
            notifications.Parse(body->c_str(), body->size());
            if (!notifications.HasParseError() && notifications.IsArray())
                CDataManager::GetInstance().HandleRestNotifications(notifications);
            ScheduleListRefresh();
        }
        return 0;
    }
    case WMS_DB_CONNECTION_LOST:
        // The frame stands for the reconnect window: attempts may run, and
        // the database pane says what is going on.
        if (!SupApp().IsAppClosing()) {
            SetPane(ID_SEPARATOR, L"The database connection was lost: reconnecting...");
            CReconnectManager::GetInstance().SetReconnectAllowed(true);
        }
        return 0;
    case WMS_DB_RECONNECTED:
        CReconnectManager::GetInstance().SetReconnectAllowed(false);
        SupApp().CacheDB_Logon_Caching();
        UpdateConnectionStatus();
        return 0;
    case WMS_JOB_STATUS:
        if (m_pStatusBar && m_pStatusBar->GetSafeHwnd())
            m_pStatusBar->SendMessage(WMS_JOB_STATUS, 0, 0);
        return 0;
    case WMS_POST_REFRESH:
        RefillEntityList();
        return 0;
    case WM_CLOSE:
        if (ConfirmCloseWithRunningJob())
            OnClose();
        return 0;
    case WM_QUERYENDSESSION:
        SupApp().LogLine(L"CMainFrame::WindowProc", LOG_LEVEL_WARNING,
                         L"System wants to restart/logoff: WM_QUERYENDSESSION with '" +
                             DescribeEndSession(static_cast<DWORD>(lParam)) + L"'");
        return 1;
    case WM_ENDSESSION: {
        CString text;
        text.Format(L"System does restart/logoff: WM_ENDSESSION(%d) with '%s'", static_cast<int>(wParam),
                    DescribeEndSession(static_cast<DWORD>(lParam)).GetString());
        SupApp().LogLine(L"CMainFrame::WindowProc", LOG_LEVEL_WARNING, text);
        // The session ends: the log is written through before the program
        // stops the way closing the window stops it.
        if (wParam != 0) {
            SupApp().FlushLogs();
            OnClose();
        }
        return 0;
    }
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        break;
    default:
        break;
    }
    return CQorFrameWnd<CQorNCWFrameWnd>::WindowProc(message, wParam, lParam);
}
