#include "supervisor/shell/superapp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "baselib/runtime/basiclogline.h"
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "netlink/connect/multisockmanager.h"
#include "netlink/socket/wsamanager.h"
#include "platform/ini.h"
#include "platform/knownfolders.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/ui/resources.h"
#include "sharedcore/dialogs/dlgchangepassword.h"
#include "sharedcore/dialogs/dlgfindserver.h"
#include "sharedcore/dialogs/dlgmessages.h"
#include "sharedcore/dialogs/dlgnetworksettings.h"
#include "sharedcore/framework/zunutils.h"
#include "sharedcore/serverlink/failover.h"
#include "supervisor/datacache/cachedb.h"
#include "supervisor/datacache/cacherest.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/datacache/recache.h"
#include "supervisor/datacache/savers.h"
#include "supervisor/maintree/entitymenus.h"
#include "dbaccess/manager/dbconnection.h"
#include "supervisor/rest/restrequests.h"
#include "supervisor/shell/backtasks.h"
#include "supervisor/shell/dlgupdate.h"
#include "supervisor/shell/connectsocket.h"
#include "supervisor/shell/dlglogon.h"
#include "supervisor/shell/reportcatalogue.h"
#include "supervisor/shell/mainframe.h"
#include "supervisor/shell/notificationloop.h"
#include "supervisor/shell/reconnectmanager.h"
#include "sharedcore/business/sharefunctions.h"
#include "supervisor/shell/supervisorlogon.h"
#include "supervisor/shell/supsystemsettings.h"
#include "supervisor/shell/suptexts.h"
#include "uiparts/look/qorcmdmanager.h"

namespace {

constexpr DWORD kInfo = LOG_LEVEL_INFO;
constexpr DWORD kError = LOG_LEVEL_ERROR;
constexpr DWORD kDebug = LOG_LEVEL_DEBUG;

CSuperApp* g_app = nullptr;
std::atomic<HWND> g_mainWindow{nullptr};

CString UserFolder(const wchar_t* leaf)
{
    CString folder(platform::KnownFolder(platform::KnownFolderId::AppData).c_str());
    folder += L"/Brantis Data/Supervisor/";
    folder += leaf;
    return folder;
}

// The shared core's SQL goes through the reconnecting executors.
SQL_EXECUTE_RETURN SupExecuteSQL(CDatabase* db, const CString& sql, const CString& source, int showMessage)
{
    return CReconnectManager::GetInstance().EnsureExecuteSQLCommand(db, sql, source, showMessage);
}

SQL_EXECUTE_RETURN SupExecuteSQLRead(CQorDBRecordset& rs, const CString& sql)
{
    return CReconnectManager::GetInstance().EnsureExecuteSQLRead(&rs, sql);
}

}  // namespace

CSuperApp& SupApp()
{
    return *g_app;
}

CSuperApp::CSuperApp() : CQorAppCommon(L"Supervisor")
{
    g_app = this;
    for (BRODCAST_MSG_TYPE type : {static_cast<BRODCAST_MSG_TYPE>(0), static_cast<BRODCAST_MSG_TYPE>(2),
                                   static_cast<BRODCAST_MSG_TYPE>(1), static_cast<BRODCAST_MSG_TYPE>(3),
                                   static_cast<BRODCAST_MSG_TYPE>(4)})
        AddRealTimeInterests(type);
}

CSuperApp::~CSuperApp()
{
    if (m_pNotificationLoop)
        m_pNotificationLoop->Stop(2000);
    if (g_app == this)
        g_app = nullptr;
}

void CSuperApp::LogLine(const wchar_t* source, DWORD level, const CString& text)
{
    CZunLogger::GetInstance().LogDirect(source, level, text);
}

// ---------------------------------------------------------------- start-up

BOOL CSuperApp::OpenLogs()
{
    const CString folder = UserFolder(L"LOGS");
    platform::CreateFolderTree(std::wstring(folder.GetString()), 0700);
    platform::CreateFolderTree(std::wstring(UserFolder(L"CRASHDUMPS").GetString()), 0700);
    int asynchronous = 1, autoFlush = 0, keepDays = 7;
    LoadLogSettings(asynchronous, autoFlush, keepDays);
    m_pLogTextFile = new CQorLogTextFile(asynchronous != 0, 0, autoFlush, false);
    CQorError opened = m_pLogTextFile->LogInit(folder, L"Supervisor", 1, keepDays, LOG_LEVEL_ALL);
    if (opened.IsFailed()) {
        std::fprintf(stderr, "Supervisor: cannot open the log in %s: %s\n",
                     platform::WideToUtf8(folder.GetString()).c_str(),
                     platform::WideToUtf8(opened.GetDisplayName().GetString()).c_str());
        m_pLogTextFile.reset();
        return FALSE;
    }
    CZunLogger::GetInstance().AddSink(m_pLogTextFile.get());
    return TRUE;
}

void CSuperApp::LogStartBanner()
{
    CString text;
    text.Format(L"Supervisor started, version %s", m_strVersion.GetString());
    LogLine(L"CSuperApp::InitInstance", kInfo, text);
}

BOOL CSuperApp::InitInstance()
{
    CCurrentAppVersion& version = CCurrentAppVersion::GetInstance();
    // Settings go to the user's own copy of the ini file.
    version.InitUserINI();
    m_strVersion = version.GetFileVersion();
    if (m_strVersion.IsEmpty())
        m_strVersion = L"1.0.0.0";

    ParseCommandLine(m_cmdInfo);
    LoadUILanguage();
    // The shared words and report names in the chosen language, once.
    suptext::TranslateTexts();
    reports::TranslateReportNames();
    CShareFunctions::m_pfnExecuteSQL = &SupExecuteSQL;
    CShareFunctions::m_pfnExecuteSQLRead = &SupExecuteSQLRead;
    if (!OpenLogs())
        return FALSE;
    LogStartBanner();

    if (!CWSAManager::GetInstance().IsUp()) {
        CQorError started = CWSAManager::GetInstance().StartProcessor(60000);
        if (started.IsFailed()) {
            LogLine(L"CSuperApp::InitInstance", kError, L"The socket manager did not start: " + started.GetDisplayName());
            return FALSE;
        }
    }
    m_pGenericProcessorSupervisor =
        new CCommandProcessor(0, CString(L"CSuperApp::m_pGenericProcessorSupervisor"), INFINITE, FALSE);
    CQorError started = m_pGenericProcessorSupervisor->StartProcessor(2000);
    if (started.IsFailed()) {
        LogLine(L"CSuperApp::InitInstance", kError,
                L"CSuperInitInstance:ERRROR could not start generic command processor err:" + started.GetDisplayName());
        MessageBoxLogged(L"Cannot start critical thread. Please contact your provider.", MB_ICONSTOP);
        return FALSE;
    }
    {
        CString text;
        text.Format(L"CommandProcessor Started: Name '%s', ThreadID: %u",
                    m_pGenericProcessorSupervisor->GetThreadName().GetString(),
                    m_pGenericProcessorSupervisor->GetThreadID());
        LogLine(L"CSuperApp::InitInstance", kInfo, text);
    }
    if (!LoadIniSettings())
        return FALSE;

    if (m_cmdInfo.m_bReport)
        m_nMode = SUP_MODE_REPORT;
    if (m_cmdInfo.HasLoginWithPassword()) {
        m_strLoginName = m_cmdInfo.m_strLoginName;
        m_strPassword = m_cmdInfo.m_strPassword;
        m_strPasswordHash = QorSupervisorPinHash(m_strPassword);
        m_nMode |= SUP_MODE_CMDLINE_LOGIN;
    }
    if (m_cmdInfo.HasLoginWithHash()) {
        m_strLoginName = m_cmdInfo.m_strLoginName;
        m_strPasswordHash = m_cmdInfo.m_strPasswordHash;
        m_nMode |= SUP_MODE_CMDLINE_LOGIN;
    }

    // The theme the user chose last time.
    CQorCmdManager::GetInstance().PaintManagerStateLoad();
    auto* frame = new CMainFrame;
    if (!frame->CreateMainWindow()) {
        LogLine(L"CSuperApp::InitInstance", kError, L"m_pMainWnd == NULL");
        delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;
    SetMainWindowHandle(frame->GetSafeHwnd());
    m_pGenericProcessorWnd =
        new CCommandProcessorHWND(frame->GetSafeHwnd(), WMS_UI_COMMAND, CString(L"CSuperApp::m_pGenericProcessorWnd"));
    m_pGenericProcessorWnd->StartProcessor(0);
    ConnectDataCache(frame->GetSafeHwnd());
    CFailOverReconnect::GetInstance().SetAppInterface(this);

    CReconnectManager& reconnect = CReconnectManager::GetInstance();
    reconnect.SetConnectionSource([this] { return GetFullServerConnectionString(); });
    reconnect.SetGivenUp(false);
    if ((m_nMode & SUP_MODE_DB_RECONNECT) && !(m_nMode & SUP_MODE_REPORT)) {
        reconnect.SetNoWaiting(false);
        reconnect.Initialize(frame->GetSafeHwnd(), ::GetCurrentThreadId());
        LogLine(L"CSuperApp::InitInstance", kInfo, L"StartReconnectManager() done");
    } else {
        // Report mode never waits for a database to come back.
        reconnect.SetNoWaiting(true);
    }

    if (m_nMode & SUP_MODE_INTERACTIVE) {
        // The first activation applies the placement saved last time.
        frame->ActivateFrame(SW_SHOW);
        frame->UpdateWindow();
    }
    if (!ProcessAppCommandLine(m_cmdInfo))
        LoadServerConnection();
    frame->UpdateConnectionStatus();
    if (!OpenConnections()) {
        LogLine(L"CSuperApp::InitInstance", kError, L"OpenConnections() returned FALSE");
        return FALSE;
    }
    LogLine(L"CSuperApp::InitInstance", kInfo, L"OpenConnections() done");
    if ((m_nMode & SUP_MODE_REPORT) &&
        !QueueReportTasks(m_pGenericProcessorSupervisor.get(),
                          static_cast<DWORD>(std::max(m_cmdInfo.m_nTaskTimeoutSeconds, 0)) * 1000,
                          m_cmdInfo.m_strFileName, m_cmdInfo.m_strOutputPath))
        return FALSE;
    return TRUE;
}

namespace {

// What the main tree's and the entity lists' commands need of the program:
// the supervisor's rights, the server link and its requests, the chat.
void ConnectEntityCommands(CSuperApp& app)
{
    CEntityCommandServices& services = EntityCommandServices();
    services.rights = [&app] { return std::shared_ptr<const CSupervisorRights>(app.GetSupervisorRights()); };
    services.hasServerLink = [&app] { return app.GetConnection() != nullptr; };
    services.ownExtension = [&app] { return app.m_strLoginExtension; };
    services.messageBox = [&app](const CString& text, UINT type) { return app.MessageBoxLogged(text, type); };
    services.sendSupervision = [&app](UINT command, const CString& own, const CString& agent) {
        const auto link = app.GetConnection();
        if (!link)
            return;
        switch (command) {
        case ID_SUP_LISTEN_ONLY: link->SendSupMonitorOnly(own, agent); break;
        case ID_SUP_COACHING: link->SendSupCoaching(own, agent); break;
        case ID_SUP_CONFERENCE: link->SendSupConference(own, agent); break;
        case ID_SUP_AUDIO_RECORD: link->SendSupRecord(own, agent); break;
        case ID_SUP_LIGHT_LISTEN: link->SendSupLightListen(own, agent, 1); break;
        case ID_SUP_LIGHT_LISTEN_CONNECTION: link->SendSupLightListen(own, agent, 0); break;
        case ID_SUP_STOP_MONITORING: link->SendSupStopMonitorAgent(); break;
        case ID_AGENT_QUERY: link->SendQueryAgentStatus(static_cast<int>(std::wcstol(agent.GetString(), nullptr, 10))); break;
        default: break;
        }
    };
    services.sendQueueRequest = [&app](UINT command, int queueId, const CString& text) {
        const auto link = app.GetConnection();
        if (!link)
            return;
        if (command == ID_QUEUE_QUERY_CLIENTS)
            link->SendGetClientsOnQueues(queueId);
        else if (command == ID_QUEUE_RESET_STATISTICS)
            link->SendResetStatistics(queueId);
        else if (command == ID_QUEUE_NEW)
            link->SendUpdateQueueMetric(queueId, text);
    };
    services.chat = [&app](UINT, int, bool) {
        CDlgMessages* chat = app.GetMessagesWindow();
        if (!chat)
            return false;
        chat->ShowWindow(SW_SHOW);
        chat->SetForegroundWindow();
        return true;
    };
}

}  // namespace

void CSuperApp::ConnectDataCache(HWND frame)
{
    qorCache::SetUiProcessor(m_pGenericProcessorWnd);
    qorCache::SetInteractive((m_nMode & SUP_MODE_INTERACTIVE) != 0);
    qorCache::SetMessageBox([this](const CString& text) { MessageBoxLogged(text, MB_ICONERROR); });
    qorCache::SetRestGet([](const CString& path, std::optional<unsigned int> timeoutMs) {
        return RestRequestWithHeaders(path.GetString(), std::string(), L"GET", {}, timeoutMs.value_or(0));
    });
    // The cache asks the server to re-read what it changed in the database
    // itself; nothing is sent while the link is down.
    qorCache::SetServerMessageSender([this](int message, const CString& body) {
        SendString(static_cast<ENUM_NETWORK_MESSAGES>(message), body);
    });
    // The supervisor's own edit of the password policies goes to the server,
    // which tells the other programs.
    CDataManager::GetInstance().SetPasswordPoliciesAnnouncer([this](CSmartBuffer& encoded) {
        if (boost::intrusive_ptr<CConnectSocket> link = GetConnection())
            link->SendBuffer(NETMSG_UPDATE_PASSWORD_POLICIES, encoded.GetReadBuffer(0), encoded.GetUsedSize());
    });
    CDataManager::GetInstance().SetMainWindow(frame);
    ConnectEntityCommands(*this);
}

int CSuperApp::GetIniInt(LPCWSTR section, LPCWSTR key, int defaultValue)
{
    return static_cast<int>(::GetPrivateProfileInt(section, key, defaultValue,
                                                   CCurrentAppVersion::GetInstance().GetIniFullPath().GetString()));
}

void CSuperApp::WriteIniInt(LPCWSTR section, LPCWSTR key, int value)
{
    CString text;
    text.Format(L"%d", value);
    const CString path = CCurrentAppVersion::GetInstance().GetIniFullPath();
    // The user's settings folder may not exist before the first setting.
    const int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    if (slash > 0)
        platform::CreateFolderTree(std::wstring(path.Left(slash).GetString()), 0700);
    if (!::WritePrivateProfileString(section, key, text.GetString(), path.GetString()))
        CZunLogger::GetInstance().LogDirect(L"CSuperApp::WriteIniInt", LOG_LEVEL_ERROR,
                                            L"The setting could not be written to " + path);
}

void CSuperApp::LoadUILanguage()
{
    const int saved = GetIniInt(L"Settings", L"UILanguage", 0);
    if (saved != 0) {
        CQorAppCommon::SaveUILanguage(static_cast<LANGID>(saved));
        platform::ui::SetUiLanguage(static_cast<WORD>(saved));
    }
}

void CSuperApp::SaveUILanguage(LANGID language)
{
    CQorAppCommon::SaveUILanguage(language);
    WriteIniInt(L"Settings", L"UILanguage", language);
}

BOOL CSuperApp::LoadIniSettings()
{
    const CString ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
    CFailOverReconnect::GetInstance().LoadServersFromFile(CString());
    LoadAppSettings(ini);
    SetUseNewExcelDriver(m_bUseNewExcelDriver ? 1 : 0);
    LoadDBSettingsFromIni(ini);
    return CQorAppCommon::LoadIniSettings();
}

void CSuperApp::SetHideUnknownAgents(bool hide)
{
    m_bHideUnknownAgents = hide;
    WriteIniInt(L"Local", L"ShowUnknAgents", hide ? 0 : 1);
}

BOOL CSuperApp::SaveIniSettings()
{
    CQorAppCommon::SaveIniSettings();
    SaveAppSettings(CCurrentAppVersion::GetInstance().GetIniFullPath());
    CDataManager::GetInstance().SaveProjectFilter();
    return TRUE;
}

// ---------------------------------------------------------------- shut-down

void CSuperApp::Stop()
{
    if (m_bStopped)
        return;
    m_bStopped = true;
    SetAppClosing();
    StopNotificationLoop(L"CSuperApp::Stop");
    ClearConnections();
    CZunBackTaskProcessor::ReleaseInstance();
    CReconnectManager::GetInstance().StopReconnectThread();
    if (m_pCacheDb) {
        m_pCacheDb->Close();
        m_pCacheDb.reset();
    }
    boost::intrusive_ptr<CMultiSockConnectManager> manager;
    {
        std::lock_guard<std::recursive_mutex> lock(m_socketLock);
        manager = std::move(m_pSocketManager);
    }
    if (manager) {
        manager->StopManager();
        manager->CloseAllConnections();
        manager->Clear();
    }
    if (CQorDBManager::IsCreated()) {
        CQorDBManager::GetInstance().StopProcessor(2000);
        CQorDBManager::DestroySingleton();
    }
    if (m_pGenericProcessorWnd)
        m_pGenericProcessorWnd->StopProcessor(0);
    if (m_pGenericProcessorSupervisor) {
        m_pGenericProcessorSupervisor->StopProcessor(4000);
        m_pGenericProcessorSupervisor.reset();
    }
}

int CSuperApp::ExitInstance()
{
    Stop();
    DestroyMessagesWindow();
    SaveIniSettings();
    CDlgUpdate::DeleteInstance();
    CString text;
    text.Format(suptext::Text(suptext::LOG_APP_STOPPED).GetString(), m_strVersion.GetString());
    LogLine(L"CSuperApp::ExitInstance", kInfo, text);
    if (m_pLogTextFile) {
        m_pLogTextFile->MakeSync(30000);
        m_pLogTextFile->Flush();
        // The process logger lets go of the file, so it closes with us.
        CZunLog::GetSingleton()->Clear();
        m_pLogTextFile.reset();
    }
    const int code = CWinApp::ExitInstance();
    return m_nExitCode != static_cast<DWORD>(-1) ? static_cast<int>(m_nExitCode) : code;
}

void CSuperApp::SetImportJobRunning(bool running)
{
    if (m_bImportJobRunning.exchange(running) != running)
        PostMainWndMessage(WMS_JOB_STATUS, 0, 0);
}

void CSuperApp::FlushLogs()
{
    if (m_pLogTextFile)
        m_pLogTextFile->Flush();
}

// ---------------------------------------------------------------- messages

int CSuperApp::DoMessageBox(LPCWSTR prompt, UINT type, UINT promptId)
{
    if (!(m_nMode & SUP_MODE_INTERACTIVE)) {
        CString text;
        text.Format(L"_MsgBox_: %s, Type: %d", prompt ? prompt : L"", static_cast<int>(type));
        LogLine(L"CSuperApp::DoMessageBox", kInfo, text);
        return IDCANCEL;
    }
    return CQorAppCommon::DoMessageBox(prompt, type, promptId);
}

int CSuperApp::MessageBoxLogged(const CString& text, UINT type)
{
    CString line;
    line.Format(L"_MsgBox_: %s, Type: %d", text.GetString(), static_cast<int>(type));
    LogLine(L"CSuperApp::MessageBox", kInfo, line);
    if (!(m_nMode & SUP_MODE_INTERACTIVE))
        return IDCANCEL;
    return DoMessageBox(text.GetString(), type, 0);
}

HWND CSuperApp::GetMainWindowHandle()
{
    return g_mainWindow.load();
}

void CSuperApp::SetMainWindowHandle(HWND window)
{
    g_mainWindow.store(window);
}

CMainFrame* CSuperApp::GetMainFrame()
{
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

int CSuperApp::SendString(ENUM_NETWORK_MESSAGES message, const CString& text)
{
    boost::intrusive_ptr<CConnectSocket> socket = GetConnection();
    return socket ? socket->SendString(message, text) : 0;
}

int CSuperApp::GetAgentIDFromName(const CString& name)
{
    if (CAgentPtr agent = CDataManager::GetInstance().GetAgents().GetAgentByDisplayName(name, GetAgentDisplayType()))
        return agent->GetID();
    return -1;
}

int CSuperApp::GetQueueIDFromName(const CString& name)
{
    return CDataManager::GetInstance().m_arrQueues.GetItemIDFromName(name);
}

CString CSuperApp::GetAgentDisplayName(int agentId)
{
    CAgentPtr agent = CDataManager::GetInstance().GetAgents().GetItemByID(agentId);
    return agent ? agent->GetDisplayName(GetAgentDisplayType()) : CString();
}

CString CSuperApp::GetAgentNameFromID(int agentId)
{
    CAgentPtr agent = CDataManager::GetInstance().GetAgents().GetItemByID(agentId);
    return agent ? agent->GetName() : CString();
}

CString CSuperApp::GetQueueNameFromID(int queueId)
{
    return CDataManager::GetInstance().m_arrQueues.GetItemNameFromID(queueId);
}

CString CSuperApp::GetDomain()
{
    CAgentPtr agent = CDataManager::GetInstance().GetAgents().GetItemByID(GetAgentID());
    return agent ? agent->GetDomain() : CQorAppCommon::GetDomain();
}

CString CSuperApp::GetAgentStateStringEx(ENUM_AGENT_STATUS status)
{
    return CSupervisorSystemSettings::GetInstance().GetAgentStateString(static_cast<int>(status));
}

BOOL CSuperApp::GetAgentStatusColorsEx(int status, DWORD& text, DWORD& back)
{
    return CSupervisorSystemSettings::GetInstance().GetAgentStatusColors(status, text, back);
}

boost::intrusive_ptr<CLOGGER> CSuperApp::GetTextLogFile()
{
    return boost::intrusive_ptr<CLOGGER>(m_pLogTextFile.get());
}

// ---------------------------------------------------------------- connection

boost::intrusive_ptr<CConnectSocket> CSuperApp::GetConnection()
{
    std::lock_guard<std::recursive_mutex> lock(m_socketLock);
    return m_pSocket;
}

bool CSuperApp::IsAppConnection(const CConnectSocket* socket)
{
    std::lock_guard<std::recursive_mutex> lock(m_socketLock);
    return socket != nullptr && m_pSocket.get() == socket;
}

BOOL CSuperApp::AdoptConnection(CConnectSocket* socket)
{
    std::lock_guard<std::recursive_mutex> lock(m_socketLock);
    if (m_pSocket)
        return FALSE;
    m_pSocket = socket;
    return TRUE;
}

void CSuperApp::ForgetConnection(CConnectSocket* socket)
{
    std::lock_guard<std::recursive_mutex> lock(m_socketLock);
    if (m_pSocket.get() == socket)
        m_pSocket.reset();
}

T_NetInterfData CSuperApp::GetNetData()
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    return m_netData;
}

void CSuperApp::SetNetData(const T_NetInterfData& data)
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    m_netData = data;
}

void CSuperApp::SetRestCredential(const CStringA& credential)
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    m_strRestCredential = credential;
}

CString CSuperApp::ComposeRestEndpoint()
{
    const T_NetInterfData net = GetNetData();
    CString endpoint;
    // The scheme follows the HTTPS flag given with the endpoint.
    endpoint.Format(L"%s:%d", net.IP.GetString(), static_cast<int>(net.Port));
    return endpoint;
}

int CSuperApp::OpenConnections()
{
    if (GetConnection())
        return 1;
    // A manager left from an earlier attempt goes first.
    boost::intrusive_ptr<CMultiSockConnectManager> old;
    {
        std::lock_guard<std::recursive_mutex> lock(m_socketLock);
        old = std::move(m_pSocketManager);
    }
    if (old) {
        old->StopManager();
        old->CloseAllConnections();
        old->Clear();
    }
    ClearConnections();
    SetAgentID(-1);

    auto firstUsable = [](const T_ZunServer& server) -> const T_NetInterf* {
        for (const T_NetInterf& config : server.m_desc.m_interfaces)
            if (config.Active && config.Data.IsAddrValid())
                return &config;
        return nullptr;
    };
    T_ZunServer server = GetServerDescription();
    const T_NetInterf* chosen = firstUsable(server);
    if (chosen == nullptr && (m_nMode & SUP_MODE_INTERACTIVE) && m_pMainWnd != nullptr) {
        // No known server: look for servers announcing themselves.
        CDlgFindServer finder(m_pGenericProcessorSupervisor, m_pMainWnd);
        if (finder.DoModal() == IDOK) {
            SetServerDescription(finder.GetServerDesc());
            SaveServerConnection();
            server = GetServerDescription();
            chosen = firstUsable(server);
        }
    }
    if (chosen == nullptr)
        return SetupConnections();

    T_NetInterfData net = chosen->Data;
    SetNetData(net);
    boost::intrusive_ptr<CMultiSockDataManagerCreator> creator(new CConnectSocketCreator);
    boost::intrusive_ptr<CMultiSockConnectManager> manager(new CMultiSockConnectManager(creator.get(), 0, 0));
    if (!manager->StartClientsManager())
        return SetupConnections();
    manager->SetDataCommandProcessor(m_pGenericProcessorWnd);
    {
        std::lock_guard<std::recursive_mutex> lock(m_socketLock);
        m_pSocketManager = manager;
    }
    CString text;
    text.Format(L"Connecting to %s:%d", net.IP.GetString(), static_cast<int>(net.Port));
    LogLine(L"CSuperApp::OpenConnections", kInfo, text);
    if (manager->ConnectToServer(CSockAddr(platform::WideToUtf8(net.IP.GetString()).c_str(), net.Port), nullptr,
                                 FALSE, TRUE) < 0)
        PostMainWndMessage(WMS_SERVER_CONNECTION_DOWN, 0, 0);
    return 1;
}

int CSuperApp::SetupConnections()
{
    if (m_bInSetup)
        return 0;
    m_bInSetup = true;
    m_bLoggedInOnce = FALSE;
    MessageBoxLogged(L"Cannot create a connection with the server!\nNo server is known: start the program with "
                     L"/ZUNIP=address:port.",
                     MB_ICONSTOP);
    m_bInSetup = false;
    return 1;
}

void CSuperApp::EditNetworkSettings()
{
    CDlgNetworkSettings dialog(m_pGenericProcessorSupervisor, nullptr, 1);
    const T_ZunServer before = GetServerDescription();
    dialog.SetData(before);
    const bool changed = dialog.DoModal() == IDOK && dialog.GetData() != before;
    if (changed) {
        m_bLoggedInOnce = FALSE;
        SetServerDescription(dialog.GetData());
        SaveServerConnection();
    }
    if (changed || GetAgentID() == -1) {
        ClearConnections();
        OpenConnections();
    }
}

void CSuperApp::ClearConnections()
{
    if (m_database.IsOpen())
        m_database.Close();
    StopNotificationLoop(L"CSuperApp::ClearConnections");
    boost::intrusive_ptr<CConnectSocket> socket;
    {
        std::lock_guard<std::recursive_mutex> lock(m_socketLock);
        socket = std::move(m_pSocket);
    }
    if (socket)
        socket->RequestCloseConnection();
    SetRestConnectionSource({});
}

void CSuperApp::ExitAfterCancelledLogin()
{
    MessageBoxLogged(L"You Canceled while trying to log in.\n The application will now close", MB_ICONSTOP);
    PostMainWndMessage(WM_CLOSE, 0, 0);
}

// ---------------------------------------------------------------- database and log-on

BOOL CSuperApp::OpenDatabase(CDatabase& database)
{
    try {
        if (!database.OpenEx(GetFullServerConnectionString().GetString(), CDatabase::noOdbcDialog)) {
            LogLine(L"CSuperApp::OpenDatabase", kError, L"The database did not open");
            return FALSE;
        }
    } catch (CException* e) {
        CQorError error(*e);
        e->Delete();
        LogLine(L"CSuperApp::OpenDatabase", kError, error.GetDisplayName());
        return FALSE;
    }
    database.SetQueryTimeout(1200);
    return TRUE;
}

std::shared_ptr<CSupervisorRights> CSuperApp::GetSupervisorRights()
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    return m_pSupervisorRights;
}

BOOL CSuperApp::CheckLogonSupervisor()
{
    if (m_database.IsOpen())
        m_database.Close();
    if (!OpenDatabase(m_database)) {
        MessageBoxLogged(GetConnection() ? CString(L"Cannot connect to database server using current settings!")
                                         : CString(L"Cannot connect to database server using current settings from "
                                                   L"ZUN server.\r\nPlease check your ODBC drivers!"),
                         MB_ICONSTOP);
        return FALSE;
    }
    const CSupervisorLogonQuery query =
        QorBuildSupervisorLogonQuery(SUPERVISOR_LOGON_KIND::DATABASE, m_strLoginName,
                                     m_strPassword, m_strPassword.IsEmpty() ? m_strPasswordHash : CString());
    CSupervisorLogonResult result;
    CQorError found = QorFindSupervisor(m_database, query, result);
    if (found.IsFailed())
        LogLine(L"CSuperApp::CheckLogonSupervisor", kError, found.GetDisplayName());
    if (result.m_nAgentID < 0) {
        SetAgentName(m_strLoginName);
        SetExtension(CString());
        MessageBoxLogged(L"Wrong name or passwd", MB_ICONSTOP);
        return FALSE;
    }
    if (result.m_nRightsClassID < 0) {
        // The agent exists but its rights class does not let it supervise.
        SetAgentName(m_strLoginName);
        SetExtension(CString());
        MessageBoxLogged(L"You do not have permission to use this functionality!", MB_ICONSTOP);
        return FALSE;
    }
    SetAgentID(result.m_nAgentID);
    SetAgentName(m_strLoginName);
    auto rights = std::make_shared<CSupervisorRights>();
    std::vector<int> granted;
    if (result.m_nRightsClassID >= 0 && QorReadSupervisorRights(m_database, result.m_nRightsClassID, granted).IsSuccess())
        for (int right : granted)
            rights->Grant(right);
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        m_pSupervisorRights = rights;
    }
    if (boost::intrusive_ptr<CConnectSocket> socket = GetConnection()) {
        CString body;
        body.Format(L"%s|%d|%s|%d|%s|%d|%d", m_strLoginExtension.IsEmpty() ? L" " : m_strLoginExtension.GetString(), 60,
                    GetAgentName().GetString(), 0, m_strVersion.GetString(), 1, (m_nMode & SUP_MODE_REPORT) ? 1 : 0);
        socket->SendString(NETMSG_SUPER_LOGIN_REQ, body);
    } else {
        SetExtension(CString());
    }
    if (CMainFrame* frame = GetMainFrame()) {
        frame->UpdateCaption();
        frame->UpdateAdministrativePage();
    }
    return TRUE;
}

// Asks until the typed credentials are accepted; false when the user gives up.
bool CSuperApp::LogOnThroughDialog()
{
    for (;;) {
        CDlgLogon dialog(GetMainFrame());
        dialog.SetInitial(m_strLoginName, m_strLoginExtension);
        const INT_PTR result = dialog.DoModal();
        if (result != IDOK) {
            CString line;
            line.Format(L"The log-on window closed with %d", static_cast<int>(result));
            LogLine(L"CSuperApp::ResolveSupervisorLogIn", kInfo, line);
            return false;
        }
        CSupervisorLogonData typed = dialog.TakeData();
        m_strLoginName = typed.m_strName;
        QorWipeString(m_strPassword);
        m_strPassword = typed.m_strPassword;
        m_strPasswordHash = QorSupervisorPinHash(typed.m_strPassword);
        QorWipeString(typed.m_strPassword);
        m_strLoginExtension = typed.m_strExtension;
        SetExtension(typed.m_strExtension);
        if (CheckLogonSupervisor())
            return true;
        // A refused password is of no further use.
        QorWipeString(m_strPassword);
        m_strPasswordHash.Empty();
    }
}

BOOL CSuperApp::ResolveSupervisorLogIn()
{
    const bool silent = (m_bLoggedInOnce || (m_nMode & SUP_MODE_CMDLINE_LOGIN)) && !m_strLoginName.IsEmpty() &&
                        (!m_strPassword.IsEmpty() || !m_strPasswordHash.IsEmpty());
    if (silent) {
        if (!CheckLogonSupervisor())
            return FALSE;
    } else if (!(m_nMode & SUP_MODE_INTERACTIVE)) {
        MessageBoxLogged(L"Log on with /U<name> and /P<password> (or /H<hash>) on the command line.", MB_ICONSTOP);
        ExitAfterCancelledLogin();
        return FALSE;
    } else if (!LogOnThroughDialog()) {
        ExitAfterCancelledLogin();
        return FALSE;
    }
    LogLine(L"CSuperApp::ResolveSupervisorLogIn", kInfo, L"SUCCESS");
    m_bLoggedInOnce = TRUE;
    BackTaskStageDone(BACKTASK_WAIT_CONNECTION | BACKTASK_WAIT_LOGIN);
    LoadSystemSettings();
    // Offline messages older than the oldest message of the last seven days.
    try {
        const CQorTime weekAgo(CQorTime::GetCurrentTime().GetTime() - 604800);
        CString sql;
        sql.Format(L"DELETE FROM tblmessagesoffline WHERE tblmessagesoffline.MessageID < (SELECT MIN(MessageID) FROM "
                   L"tblmessages WHERE SendDate > %s)",
                   CUtils::GetDBTimeString(weekAgo).GetString());
        m_database.ExecuteSQL(sql.GetString());
    } catch (CException* e) {
        CQorError error(*e);
        e->Delete();
        LogLine(L"CDBCheck::DropExpiredMessages", kError, error.GetDisplayName());
    }
    SetBroadcastStatus(bool3_undefined);
    return TRUE;
}

void CSuperApp::LoadSystemSettings()
{
    CSupervisorSystemSettings& settings = CSupervisorSystemSettings::GetInstance();
    settings.Initialize(this);
    CQorError loaded = settings.LoadSystemSettings(0);
    if (loaded.IsFailed())
        LogLine(L"CSuperApp::LoadSystemSettings", kError,
                L"CSupervisorSystemSettingsInstance.StartLoading FAILED: " + loaded.GetDisplayName());
}

BOOL CSuperApp::CacheDB_Logon_Caching()
{
    LogLine(L"CSuperApp::CacheDB_Logon_Caching", kDebug, L"After-login database load");
    CDataManager& cache = CDataManager::GetInstance();
    if (!cache.CachePasswordPolicies(m_database))
        LogLine(L"CSuperApp::CacheDatabase", kError, L"Failed on caching table \"Agents\"");
    if (!CacheQueries(&m_database, m_queries))
        LogLine(L"CSuperApp::CacheDatabase", kError, L"Failed on caching table \"Queries\"");
    if (!m_trunks.CacheFromDB(m_database))
        LogLine(L"CSuperApp::CacheDatabase", kError, L"Failed on caching table \"Trunks\"");
    // The configured automatic-recording bindings: copies of an agent's or a
    // queue's settings carry them along.
    const auto started = std::chrono::steady_clock::now();
    if (!qorCache::CacheRecordingBindings(m_database, static_cast<int>(GetDBType())))
        LogLine(L"CSuperApp::CacheDatabase", kError, L"Failed on caching the automatic-recording bindings");
    CString took;
    took.Format(L"INFO  -> Load_Cfg auto record rules bindings took: '%d' ms",
                static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - started)
                                     .count()));
    LogLine(L"CSuperApp::CacheDatabase", kInfo, took);
    // His policy and the rights class naming it come with the entities.
    m_bPasswordCheckDue = true;
    BackTaskStageDone(BACKTASK_WAIT_DATABASE_CACHE);
    return TRUE;
}

CString CSuperApp::FormatPasswordPolicyOptions(const CZunPasswordPolicyArray& policies)
{
    CString text;
    for (INT_PTR i = 0; i < policies.GetSize(); ++i)
        if (const CZunPasswordPolicyPtr& policy = policies[i])
            text.AppendFormat(L"%s:%d;", policy->GetName().GetString(), policy->GetID());
    if (!text.IsEmpty())
        text.Truncate(text.GetLength() - 1);
    return text;
}

void CSuperApp::GetAgentRightOptions(int rightId, CString& text)
{
    constexpr int kPasswordPolicyRight = 33;
    if (rightId != kPasswordPolicyRight)
        return;
    CZunPasswordPolicyArray policies;
    if (m_database.IsOpen()) {
        CQorError loaded = policies.LoadFromDatabase(m_database);
        if (loaded.IsFailed())
            LogLine(L"CDataManager::CachePasswordPolicies", kError, loaded.GetDisplayName());
    }
    text = FormatPasswordPolicyOptions(policies);
}

void CSuperApp::RequestUDPMessages(const std::vector<int>& ids)
{
    if (!IsUDPDetectionAllowed() || GetBroadcastStatus() == bool3_false)
        return;
    if (boost::intrusive_ptr<CConnectSocket> socket = GetConnection())
        socket->SendRequestUDPMessages(ids);
}

BOOL CSuperApp::IsUDPDetectionAllowed()
{
    return (CSupervisorSystemSettings::GetInstance().GetGeneralSettings().m_AllowUDPDetection & 1) != 0 ? TRUE : FALSE;
}

int CSuperApp::FailOverGetInitMSG()
{
    return NETMSG_SUPREQUESTDBCONNSTR;
}

void CSuperApp::FailOver_OnConnect(const T_ZunServerNIC& found)
{
    CFailOverReconnect::GetInstance().StopFailOver();
    boost::intrusive_ptr<CGenericDataT<T_ZunServerNIC>> payload(new CGenericDataT<T_ZunServerNIC>(found));
    // The message carries its own reference; the window releases it.
    payload->IncRefCount();
    if (!PostMainWndMessage(WMS_CONNECT_TO_SERVER, 0, reinterpret_cast<LPARAM>(payload.get())))
        payload->DecRefCount();
}

void CSuperApp::ConnectToFoundServer(const T_ZunServerNIC& found)
{
    T_ZunServer server = GetServerDescription();
    server.m_desc.m_name = found.m_name;
    server.m_desc.m_interfaces = found.m_interfaces;
    SetServerDescription(server);
    SaveServerConnection();
    ClearConnections();
    OpenConnections();
}

void CSuperApp::FailOver_OnCancel(int reason)
{
    PostMainWndMessage(WMS_SERVER_CONNECTION_DOWN, static_cast<WPARAM>(reason), 0);
}

bool CSuperApp::MayChangeOwnPassword() const
{
    return (m_nMode & SUP_MODE_INTERACTIVE) && !(m_nMode & SUP_MODE_CMDLINE_LOGIN) &&
           !CZunUtils::IsADUser(m_strLoginName);
}

void CSuperApp::SetLoginPassword(const CString& password)
{
    QorWipeString(m_strPassword);
    m_strPassword = password;
    m_strPasswordHash = QorSupervisorPinHash(password);
}

namespace {

// The cached agent of the logged-in supervisor and the policy his agent
// rights class names; false when the agent is not cached.
bool OwnAgentAndPolicy(CSuperApp& app, CAgentPtr& agent, CPasswordPolicy& policy)
{
    if (app.GetAgentID() == -1)
        return false;
    agent = CDataManager::GetInstance().GetAgents().GetItemByID(app.GetAgentID());
    if (!agent)
        return false;
    CQorError read = QorReadAgentPasswordPolicy(app.GetDatabase(), agent->GetAgentRightsID(), policy);
    if (read.IsFailed()) {
        app.LogLine(L"CDataManager::CachePasswordPolicies", kError, read.GetDisplayName());
        policy = CPasswordPolicy::NO_RESTRICTION();
    }
    return true;
}

}  // namespace

BOOL CSuperApp::CheckSupervisorPassword()
{
    CSupervisorPasswordCheck check;
    check.mayAsk = MayChangeOwnPassword();
    check.agentId = GetAgentID();
    check.loginName = m_strLoginName;
    check.typedPassword = m_strPassword;
    check.connectString = GetFullServerConnectionString();
    check.parent = GetMainFrame();
    check.readInstance = [this](int agentId, CPasswordInstance& instance) {
        int rightsClass = 0;
        CQorError read;
        if (QorReadAgentPasswordState(m_database, agentId, rightsClass, instance, read))
            return true;
        if (read.IsFailed())
            LogLine(L"CSuperApp::CheckSupervisorPassword", kError, read.GetDisplayName());
        return false;
    };
    check.storePassword = [this](const CString& password) { SetLoginPassword(password); };
    const bool passed = CDataManager::GetInstance().CheckSupervisorPassword(check);
    QorWipeString(check.typedPassword);
    return passed ? TRUE : FALSE;
}

void CSuperApp::ChangeOwnPassword(CWnd* parent)
{
    if (!MayChangeOwnPassword())
        return;
    CAgentPtr agent;
    CPasswordPolicy policy;
    if (!OwnAgentAndPolicy(*this, agent, policy))
        return;
    const CPasswordInstance current = agent->GetSettings().GetPasswordInstance();
    CString newPassword;
    CPasswordInstance newInstance;
    if (!DoDlgChangePassword(m_strPassword, policy, current, newPassword, newInstance, parent,
                             PASSWORD_VERIFY_OK) ||
        newInstance == current) {
        QorWipeString(newPassword);
        return;
    }
    CAgent old(agent->GetID());
    old.CopySettingsFrom(agent->GetSettings(), 0);
    agent->GetSettings().SetPasswordInstance(newInstance);
    if (qorCache::SaveAgent(*agent, old, parent != nullptr ? parent->GetSafeHwnd() : nullptr))
        SetLoginPassword(newPassword);
    QorWipeString(newPassword);
}

CDlgMessages* CSuperApp::GetMessagesWindow() const
{
    return m_pMessagesDlg != nullptr && ::IsWindow(m_pMessagesDlg->GetSafeHwnd()) ? m_pMessagesDlg : nullptr;
}

CDlgMessages* CSuperApp::CreateMessagesWindow()
{
    if (CDlgMessages* chat = GetMessagesWindow())
        return chat;
    delete m_pMessagesDlg;
    m_pMessagesDlg = new CDlgMessages(nullptr, CDlgMessages::SGetID());
    if (!m_pMessagesDlg->Create(CDlgMessages::SGetID(), CWnd::GetDesktopWindow())) {
        delete m_pMessagesDlg;
        m_pMessagesDlg = nullptr;
        return nullptr;
    }
    m_pMessagesDlg->ShowWindow(SW_HIDE);
    return m_pMessagesDlg;
}

void CSuperApp::DestroyMessagesWindow()
{
    if (CDlgMessages* chat = GetMessagesWindow())
        chat->DestroyWindow();
    delete m_pMessagesDlg;
    m_pMessagesDlg = nullptr;
}

void CSuperApp::CheckBroadcastNetwork()
{
    // Broadcasts reach this program relayed over the link: no UDP listener.
    SetBroadcastStatus(bool3_undefined);
    SetBroadcastStatus(bool3_false);
    if (boost::intrusive_ptr<CConnectSocket> socket = GetConnection()) {
        CString body;
        body.Format(L"%d%c%d", GetAgentID(), NETMSG_SEPARATOR1, 1);
        socket->SendString(NETMSG_REQUEST_BROADCAST, body);
    }
}

void CSuperApp::ReloadRestEntities()
{
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        const T_NetInterfData net = m_netData;
        (void)net;
    }
    const CString endpoint = ComposeRestEndpoint();
    const bool secure = m_bRestSecure;
    CStringA credential;
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        credential = m_strRestCredential;
    }
    const CString user = m_strLoginName;
    const CString password = m_strPassword;
    const std::string basic(credential.GetString());
    SetRestConnectionSource([endpoint, secure, user, password, basic] {
        return qorRestFullShare::CRestAppData(endpoint, secure, user, password, basic);
    });
    // The cache's own database connection (personal numbers and the like).
    if (!m_pCacheDb)
        m_pCacheDb = new CQorDBConnection();
    if (!m_pCacheDb->IsOpen()) {
        CQorError opened = m_pCacheDb->Open(0, nullptr, GetFullServerConnectionString(), 0);
        if (opened.IsFailed())
            LogLine(L"CSuperApp::ReloadRestEntities", kError, opened.GetDisplayName());
    }
    // A refused load ends the program, unless the link went down meanwhile
    // (the next log-on loads again).
    qorCache::CRestRecache::SetExitFunction([this] {
        if (GetConnection())
            PostMainWndMessage(WM_CLOSE, 0, 0);
    });
    // Loading pumps messages: a log-on that completes meanwhile (a dropped
    // link connected again) asks for one more load instead of nesting one.
    if (m_bInRecache) {
        m_bRecachePending = true;
        return;
    }
    m_bInRecache = true;
    CDataManager& cache = CDataManager::GetInstance();
    // The refresh selects the projects of the supervisor's stored filter
    // (all allowed ones when he never chose), kept per supervisor and server.
    const T_NetInterfData net = GetNetData();
    cache.SetSession(GetAgentID(), user, net.IP, static_cast<int>(net.Port));
    cache.LoadProjectFilter();
    // What the cache writes to the database itself goes over the main
    // connection, and its audit rows name the supervisor.
    qorCache::SetDatabase(m_database.IsOpen() ? &m_database : nullptr);
    qorCache::SetSupervisorName(user);
    do {
        m_bRecachePending = false;
        if (!GetConnection())
            break;
        if (qorCache::CRestRecache::Run(qorCache::CRestRecache::Steps(cache, m_pCacheDb.get()), nullptr))
            BackTaskStageDone(BACKTASK_WAIT_REST_ENTITIES);
        else
            LogLine(L"CSuperApp::ReloadRestEntities", kError, L"The entities did not load");
    } while (m_bRecachePending && !IsAppClosing());
    // Once per log-on, now that his agent and its rights class are cached.
    if (m_bPasswordCheckDue && GetConnection() && !IsAppClosing() &&
        CDataManager::GetInstance().GetAgents().GetItemByID(GetAgentID())) {
        m_bPasswordCheckDue = false;
        CheckSupervisorPassword();
    }
    // The settings were read at log-on, before the REST connection was
    // known: the fail-over part comes from the server now.
    if (GetConnection() && !IsAppClosing())
        CSupervisorSystemSettings::GetInstance().RefreshFailoverSettings();
    m_bInRecache = false;
    if (CMainFrame* frame = GetMainFrame()) {
        frame->RebuildCustomToolsMenu(CString());
        frame->RefillEntityList();
    }
}

void CSuperApp::StartNotificationLoop()
{
    StopNotificationLoop(L"CSuperApp::StartNotificationLoop");
    HWND frame = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    m_pNotificationLoop = std::make_shared<CNotificationLoop>([frame](const std::string& body) {
        auto* copy = new std::string(body);
        if (!::PostMessage(frame, WMS_REST_NOTIFICATIONS, 0, reinterpret_cast<LPARAM>(copy)))
            delete copy;
    });
    m_pNotificationLoop->Start();
}

void CSuperApp::StopNotificationLoop(const wchar_t* caller)
{
    if (!m_pNotificationLoop)
        return;
    if (!m_pNotificationLoop->Stop(5000))
        LogLine(caller, kError, L"The notification loop did not stop in time");
    m_pNotificationLoop.reset();
}
