#include "supervisor/shell/mainframe.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "sharedcore/serverlink/netmessages.h"
#include "baselib/security/jsonhelpers.h"
#include "supervisor/datacache/agentinfo.h"
#include "supervisor/shell/connectsocket.h"
#include "supervisor/shell/dlgabout.h"
#include "supervisor/shell/reconnectmanager.h"
#include "supervisor/shell/superapp.h"
#include "supervisor/shell/supervisormessages.h"

namespace {

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT ID_APP_EXIT_CMD = 57665;
constexpr UINT ID_APP_ABOUT_CMD = 57664;
constexpr UINT ID_VIEW_STATUS_BAR_CMD = 59393;
constexpr UINT ID_CONNECT_AGAIN = 32805;
constexpr UINT ID_NETWORK_SETTINGS = 32881;
constexpr UINT ID_SAVE_SHORTCUT = 32982;

constexpr UINT_PTR TIMER_STATUS = 16;
constexpr UINT_PTR TIMER_FLUSH_LOGS = 19;
constexpr UINT_PTR TIMER_RECONNECT = 30;
constexpr UINT_PTR TIMER_LIST_REFRESH = 31;

// Commands this window handles itself; every other command of the menu
// opens a window of a part that is not in this program yet and is shown
// disabled.
bool IsAvailableCommand(UINT id)
{
    switch (id) {
    case ID_APP_EXIT_CMD:
    case ID_APP_ABOUT_CMD:
    case ID_VIEW_STATUS_BAR_CMD:
    case ID_CONNECT_AGAIN:
    case ID_NETWORK_SETTINGS:
        return true;
    default:
        return false;
    }
}

void RegisterMainResources()
{
    static const bool done = [] {
        HINSTANCE module = platform::ui::RegisterResourceModule("supervisor");
        platform::ui::MenuTemplate menu;
        menu.id = IDR_MAINFRAME;
        menu.items = {
            {.text = L"&File", .flags = MF_POPUP,
             .items = {{.text = L"&Connect Again", .id = ID_CONNECT_AGAIN},
                       {.text = L"Save Connection &Shortcut...", .id = ID_SAVE_SHORTCUT},
                       {.flags = MF_SEPARATOR},
                       {.text = L"E&xit", .id = ID_APP_EXIT_CMD}}},
            {.text = L"&View", .flags = MF_POPUP,
             .items = {{.text = L"Status &Bar", .id = ID_VIEW_STATUS_BAR_CMD},
                       {.flags = MF_SEPARATOR},
                       {.text = L"&Agents Status", .id = 32790},
                       {.text = L"&Queues Status", .id = 32796},
                       {.text = L"&Messages", .id = 32798}}},
            {.text = L"&Reports", .flags = MF_POPUP,
             .items = {{.text = L"&Report Generator", .id = 32797},
                       {.text = L"&Tree Call Code Reports", .id = 32855}}},
            {.text = L"Re&cording", .flags = MF_POPUP,
             .items = {{.text = L"&Recorded Conversations", .id = 32880},
                       {.text = L"Recorded &Paths", .id = 32958}}},
            {.text = L"Admin &Tools", .flags = MF_POPUP,
             .items = {{.text = L"&Agents", .id = 32794},
                       {.text = L"&Queues", .id = 32795},
                       {.text = L"&Call Codes", .id = 32791},
                       {.text = L"&Lines", .id = 32943},
                       {.text = L"&Extensions", .id = 32948},
                       {.text = L"C&onnections", .id = 32950},
                       {.text = L"&Trunks", .id = 32832}}},
            {.text = L"Application &Settings", .flags = MF_POPUP,
             .items = {{.text = L"&System Settings...", .id = 32882},
                       {.text = L"&Network Settings...", .id = ID_NETWORK_SETTINGS}}},
            {.text = L"&Database", .flags = MF_POPUP,
             .items = {{.text = L"&Database Configuration...", .id = 32803}}},
            {.text = L"&Help", .flags = MF_POPUP, .items = {{.text = L"&About...", .id = ID_APP_ABOUT_CMD}}},
        };
        platform::ui::RegisterMenu(module, menu);
        platform::ui::RegisterStrings(module, 1033,
                                      {{ID_INDICATOR_SERVER, L"Server: not connected"},
                                       {ID_INDICATOR_DATABASE, L"Database: closed"},
                                       {ID_INDICATOR_JOB, L" "}});
        return true;
    }();
    (void)done;
}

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
    if (m_pLeft && m_pLeft->GetSafeHwnd())
        m_pLeft->MoveWindow(0, 0, std::min(left, client.Width()), client.Height());
    if (m_pRight && m_pRight->GetSafeHwnd())
        m_pRight->MoveWindow(left + 3, 0, std::max(0, client.Width() - left - 3), client.Height());
}

// ---------------------------------------------------------------- frame

CMainFrame::CMainFrame()
{
    RegisterMainResources();
    m_nResourceID = IDR_MAINFRAME;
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
    CreateClientPanes();
    RecalcLayout();
    UpdateCaption();
    UpdateConnectionStatus();
    SetTimer(TIMER_STATUS, 1000, nullptr);
    SetTimer(TIMER_FLUSH_LOGS, 10000, nullptr);
    return TRUE;
}

BOOL CMainFrame::CreateStatusBar()
{
    delete m_pStatusBar;
    m_pStatusBar = AllocStatusBar();
    if (!m_pStatusBar || !m_pStatusBar->Create(this, QOR_FRAME_STATUSBAR_STYLE, m_nStatusBarID))
        return FALSE;
    static const UINT indicators[] = {ID_SEPARATOR,      ID_INDICATOR_SERVER, ID_INDICATOR_DATABASE, ID_INDICATOR_JOB,
                                      ID_INDICATOR_CAPS, ID_INDICATOR_NUM,    ID_INDICATOR_SCRL};
    if (!m_pStatusBar->SetIndicators(indicators, 7))
        return FALSE;
    m_pStatusBar->SetPaneInfo(1, ID_INDICATOR_SERVER, SBPS_NORMAL, 220);
    m_pStatusBar->SetPaneInfo(2, ID_INDICATOR_DATABASE, SBPS_NORMAL, 220);
    m_pStatusBar->SetPaneInfo(3, ID_INDICATOR_JOB, SBPS_NORMAL, 60);
    return TRUE;
}

BOOL CMainFrame::SetupDocking()
{
    EnableBarDocking();
    DockBarsDefault();
    return TRUE;
}

void CMainFrame::CreateClientPanes()
{
    m_wndPanel.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 100, 100), this,
                      AFX_IDW_PANE_FIRST);
    m_wndPageContainer.Create(&m_wndPanel, CRect(0, 0, 100, 200), 0xE900);
    for (CExtShortcutListWnd* list : {&m_wndStatusList, &m_wndMonitoringList, &m_wndAdminList})
        list->Create(&m_wndPageContainer, CRect(0, 0, 150, 150), 0, WS_CHILD | WS_VISIBLE | WS_BORDER);
    for (LPCWSTR item : {L"Queuing", L"Agents", L"Queues", L"Groups", L"Projects"})
        m_wndStatusList.ItemInsert(-1, item);
    for (LPCWSTR item : {L"Monitor Folder", L"Chart of Call Codes"})
        m_wndMonitoringList.ItemInsert(-1, item);
    AddPage(m_wndStatusList, SUP_PAGE_STATUS, L"Status");
    AddPage(m_wndMonitoringList, SUP_PAGE_MONITORING, L"Monitoring");
    m_wndPageContainer.PageExpand(0, true);

    m_wndEntityList.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(0, 0, 100, 100), &m_wndPanel, 0xE901);
    m_wndEntityList.InsertColumn(0, L"Agent", LVCFMT_LEFT, 180);
    m_wndEntityList.InsertColumn(1, L"ID", LVCFMT_LEFT, 60);
    m_wndEntityList.InsertColumn(2, L"State", LVCFMT_LEFT, 120);
    m_wndEntityList.InsertColumn(3, L"Extension", LVCFMT_LEFT, 90);
    m_wndPanel.m_pLeft = &m_wndPageContainer;
    m_wndPanel.m_pRight = &m_wndEntityList;
    m_wndPanel.Layout();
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
            for (LPCWSTR item : {L"Agents", L"Groups", L"Projects"})
                m_wndAdminList.ItemInsert(-1, item);
        if (page < 0)
            AddPage(m_wndAdminList, SUP_PAGE_ADMIN, L"Administrative",
                    m_wndPageContainer.PageFind(m_wndMonitoringList.GetSafeHwnd()));
    } else if (page >= 0) {
        m_wndAdminList.ItemRemoveAll();
        m_wndPageContainer.PageRemove(page, 1, false);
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
        SetPane(ID_INDICATOR_SERVER, L"Server: connected");
    } else {
        CString servers;
        for (const T_NetInterf& config : app.GetServerDescription().m_desc.m_interfaces)
            if (config.Active) {
                if (!servers.IsEmpty())
                    servers += L";";
                servers.AppendFormat(L"%s:%d", config.Data.IP.GetString(), static_cast<int>(config.Data.Port));
            }
        text.Format(L"Not connected to %s", servers.GetString());
        SetPane(ID_INDICATOR_SERVER, L"Server: not connected");
    }
    SetPane(ID_SEPARATOR, text);
    SetPane(ID_INDICATOR_DATABASE, app.GetDatabase().IsOpen() ? CString(L"Database: open") : CString(L"Database: closed"));
}

CString CMainFrame::AgentStatusText(int status)
{
    // The agent status words name the state group a status belongs to.
    return CAgent::StateGroupName(CAgent::StateGroupOf(status));
}

void CMainFrame::SetRow(int agentID, const AgentRow& row)
{
    if (!m_wndEntityList.GetSafeHwnd())
        return;
    int index = -1;
    for (int i = 0; i < m_wndEntityList.GetItemCount(); ++i)
        if (static_cast<int>(m_wndEntityList.GetItemData(i)) == agentID) {
            index = i;
            break;
        }
    if (index < 0) {
        index = m_wndEntityList.InsertItem(m_wndEntityList.GetItemCount(), row.name);
        m_wndEntityList.SetItemData(index, static_cast<DWORD_PTR>(agentID));
    } else {
        m_wndEntityList.SetItemText(index, 0, row.name);
    }
    m_wndEntityList.SetItemText(index, 1, NumberText(agentID));
    m_wndEntityList.SetItemText(index, 2, AgentStatusText(row.status));
    m_wndEntityList.SetItemText(index, 3, row.extension);
}

void CMainFrame::OnAgentState(int agentID, const CString& name, int status, const CString& extension)
{
    if (agentID < 0)
        return;
    AgentRow& row = m_agents[agentID];
    if (!name.IsEmpty() && row.name.IsEmpty())
        row.name = name;
    if (row.name.IsEmpty())
        row.name = NumberText(agentID);
    row.status = status;
    row.extension = extension;
    SetRow(agentID, row);
}

void CMainFrame::RefillEntityList()
{
    m_bRefreshScheduled = false;
    const ZUN_AGENT_DISPLAY_TYPE display = SupApp().GetAgentDisplayType();
    CDataManager::GetInstance().GetAgents().ForEach([&](const CAgentPtr& agent) {
        if (!agent || agent->IsDeleted())
            return;
        AgentRow& row = m_agents[agent->GetID()];
        row.name = agent->GetDisplayName(display);
        if (row.name.IsEmpty())
            row.name = agent->GetName();
        row.status = static_cast<int>(agent->GetAgentStatus());
        row.extension = agent->GetLoginExtension();
    });
    for (const auto& [id, row] : m_agents)
        SetRow(id, row);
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
    if (id == BCAST_AGENT_INFO || id == BCAST_AGENT_INFO_ENC) {
        CAgentInfoMsgPtr info(new CAgentInfoMsg);
        if (info->InitFromSockMessage(message.get())) {
            qorCache::ApplyAgentInfo(info);
            OnAgentState(info->m_nAgentID, info->m_strName, info->m_nStatus, info->m_strLoginExtension);
        }
    }
}

void CMainFrame::OnClose()
{
    CSuperApp::SetMainWindowHandle(nullptr);
    SupApp().Stop();
    DestroyWindow();
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TIMER_STATUS:
        UpdateConnectionStatus();
        break;
    case TIMER_FLUSH_LOGS:
        SupApp().FlushLogs();
        break;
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

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr && !IsAvailableCommand(nID) && nID >= 0x8000 &&
        nID < 0xE000) {
        static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
        return TRUE;
    }
    if (nCode == CN_COMMAND && pHandlerInfo == nullptr) {
        switch (nID) {
        case ID_APP_EXIT_CMD:
            PostMessage(WM_CLOSE);
            return TRUE;
        case ID_CONNECT_AGAIN:
            SupApp().m_bLoggedInOnce = FALSE;
            SupApp().ClearConnections();
            SupApp().OpenConnections();
            return TRUE;
        case ID_NETWORK_SETTINGS:
            SupApp().EditNetworkSettings();
            return TRUE;
        case ID_APP_ABOUT_CMD:
            ShowAboutBox(this);
            return TRUE;
        default:
            break;
        }
    }
    return CQorFrameWnd<CQorNCWFrameWnd>::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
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
            SetPane(ID_INDICATOR_DATABASE, L"Database: reconnecting...");
            CReconnectManager::GetInstance().SetReconnectAllowed(true);
        }
        return 0;
    case WMS_DB_RECONNECTED:
        CReconnectManager::GetInstance().SetReconnectAllowed(false);
        SupApp().CacheDB_Logon_Caching();
        UpdateConnectionStatus();
        return 0;
    case WMS_POST_REFRESH:
        RefillEntityList();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        break;
    default:
        break;
    }
    return CQorFrameWnd<CQorNCWFrameWnd>::WindowProc(message, wParam, lParam);
}
