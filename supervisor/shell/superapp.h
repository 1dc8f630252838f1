#pragma once
// CSuperApp: the Supervisor's application object. It brings the process up
// (settings, logs, worker threads, the command line, the main window, the
// server connection), keeps the state every other part of the program reads
// (mode bits, the logged-in supervisor, the database, the server link) and
// takes the process down again in a fixed order.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/qorlogtextfile.h"
#include "platform/odbc/database.h"
#include "sharedcore/business/trunks.h"
#include "sharedcore/entities/supervisorrights.h"
#include "sharedcore/framework/appdbsettings.h"
#include "sharedcore/framework/zunserverdesc.h"
#include "sharedcore/settings/passwordpolicies.h"
#include "supervisor/datacache/querytables.h"
#include "supervisor/shell/supappsettings.h"
#include "supervisor/shell/supervisorcmdline.h"
#include "supervisor/shell/supervisormessages.h"

class CConnectSocket;
class CDlgMessages;
class CMainFrame;
class CMultiSockConnectManager;
class CNotificationLoop;
class CQorDBConnection;

class CSuperApp : public CQorAppCommon, public CSupAppSettings
{
public:
    CSuperApp();
    ~CSuperApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    int DoMessageBox(LPCWSTR prompt, UINT type, UINT promptId) override;

    // --- the application interface of the shared core
    int SendString(ENUM_NETWORK_MESSAGES message, const CString& text) override;
    BOOL IsLoggedIn() override { return GetAgentID() != -1 ? TRUE : FALSE; }
    int IsSupervisorApp() override { return 1; }
    int GetAgentIDFromName(const CString& name) override;
    int GetQueueIDFromName(const CString& name) override;
    CString GetAgentDisplayName(int agentId) override;
    CString GetAgentNameFromID(int agentId) override;
    CString GetQueueNameFromID(int queueId) override;
    CString GetDomain() override;
    boost::intrusive_ptr<CLOGGER> GetTextLogFile() override;
    CString GetAgentStateStringEx(ENUM_AGENT_STATUS status) override;
    BOOL GetAgentStatusColorsEx(int status, DWORD& text, DWORD& back) override;
    // The user-interface language chosen for the next start, kept in the
    // program's profile.
    void LoadUILanguage() override;
    void SaveUILanguage(LANGID language) override;
    // Option 33 of an agent right: the centre's password policies as
    // "name:id" joined by ";"; other options leave the text as it is.
    void GetAgentRightOptions(int rightId, CString& text) override;
    static CString FormatPasswordPolicyOptions(const CZunPasswordPolicyArray& policies);
    // Missing broadcasts asked for by UDP, when the settings allow the UDP
    // detection and the broadcast status is not "no broadcasts".
    void RequestUDPMessages(const std::vector<int>& ids) override;
    BOOL IsUDPDetectionAllowed() override;
    int FailOverGetInitMSG() override;
    // A fail-over search reached a server (on its own thread): the main
    // window connects to it.
    void FailOver_OnConnect(const T_ZunServerNIC& found) override;
    // The main window's side: the found server becomes the one the program
    // uses (and keeps for the next start) and is connected to.
    void ConnectToFoundServer(const T_ZunServerNIC& found);
    // A fail-over search that gave up: the main window's reconnection takes over.
    void FailOver_OnCancel(int reason) override;
    BOOL LoadIniSettings() override;
    BOOL SaveIniSettings() override;

    // --- the server connection
    int OpenConnections();
    int SetupConnections();
    // The network settings dialog over the current server description; a
    // changed description is saved and connected to.
    void EditNetworkSettings();
    void ClearConnections();
    // Runs once: stops the services in order (the notification loop, the
    // connections, the processors).
    void Stop();
    boost::intrusive_ptr<CConnectSocket> GetConnection();
    bool IsAppConnection(const CConnectSocket* socket);
    // The first connection up becomes the application's; FALSE when another
    // one already is.
    BOOL AdoptConnection(CConnectSocket* socket);
    void ForgetConnection(CConnectSocket* socket);

    // --- database and log-on
    BOOL OpenDatabase(CDatabase& database);
    BOOL CheckLogonSupervisor();
    BOOL ResolveSupervisorLogIn();
    bool LogOnThroughDialog();
    BOOL CacheDB_Logon_Caching();
    // The centre's system settings, read again after each log-on.
    void LoadSystemSettings();
    void ReloadRestEntities();
    void StartNotificationLoop();
    void StopNotificationLoop(const wchar_t* caller);
    void CheckBroadcastNetwork();
    void ExitAfterCancelledLogin();
    // The supervisor's own password: changed by him only in an interactive
    // run whose credentials were typed, for a database (not directory) user.
    bool MayChangeOwnPassword() const;
    // After the log-on, once his agent and the rights classes are cached: a
    // password the policy no longer accepts (expired, first log-on) must be
    // changed before the program goes on; false when the supervisor
    // cancelled (the program then closes).
    BOOL CheckSupervisorPassword();
    // The change-password command: the new password instance is saved to the
    // server and, once saved, becomes the log-on password.
    void ChangeOwnPassword(CWnd* parent);
    // The login password and its PIN hash.
    void SetLoginPassword(const CString& password);
    // The chat window: made hidden at the first log-on of an interactive
    // run; null before and after.
    CDlgMessages* GetMessagesWindow() const;
    CDlgMessages* CreateMessagesWindow();
    void DestroyMessagesWindow();
    std::shared_ptr<CSupervisorRights> GetSupervisorRights();
    CDatabase& GetDatabase() { return m_database; }
    // The centre's inbound routing rules, read after each log-on.
    CQorTrunkBaseArray& GetTrunks() { return m_trunks; }
    // The saved report queries, read after each log-on.
    CArrayQry& GetQueries() { return m_queries; }

    // The server's network data (REST endpoint, broadcast settings).
    T_NetInterfData GetNetData();
    void SetNetData(const T_NetInterfData& data);
    // REST: the credential from the log-on answer, the HTTPS flag.
    void SetRestCredential(const CStringA& credential);
    void SetRestSecure(bool secure) { m_bRestSecure = secure; }

    // Message boxes: shown interactively, logged in report mode.
    int MessageBoxLogged(const CString& text, UINT type);
    void LogLine(const wchar_t* source, DWORD level, const CString& text);

    CMainFrame* GetMainFrame();
    // The main window's handle, readable from any thread (null before it
    // exists and after it is gone).
    static HWND GetMainWindowHandle();
    static void SetMainWindowHandle(HWND window);
    void FlushLogs();
    // Whether a background import job runs (the status bar's job pane).
    bool IsImportJobRunning() const { return m_bImportJobRunning.load(); }
    void SetImportJobRunning(bool running);
    // Asks a running import job to stop (its worker reads the request).
    void RequestImportJobStop() { m_bImportJobStopRequested = true; }
    bool IsImportJobStopRequested() const { return m_bImportJobStopRequested.load(); }
    CCommandProcessorBase* GetWndProcessor() { return m_pGenericProcessorWnd.get(); }
    const CQorSupervisorCommandLineInfo& GetCommandLineInfo() const { return m_cmdInfo; }

    DWORD m_nMode = SUP_MODE_INTERACTIVE | SUP_MODE_DB_RECONNECT | SUP_MODE_WORKFORCE;
    DWORD m_nExitCode = static_cast<DWORD>(-1);
    CString m_strLoginName;
    CString m_strPassword;
    CString m_strPasswordHash;
    CString m_strLoginExtension;
    BOOL m_bLoggedInOnce = FALSE;
    CString m_strUpdateServerHost;
    short m_nUpdateServerPort = 0;
    int m_bMonitoring = 0;
    int m_bVoIP = 0;
    // The database state the server reports: 2 unknown, 4 connected, 8 disconnected.
    int m_nServerState = 2;
    int m_nListenMode = 0;
    CString m_strVersion;
    // Sets the flag and keeps it in the ini file for the next start.
    void SetHideUnknownAgents(bool hide);
    // The program's own ini file (the user's copy once the program runs).
    static int GetIniInt(LPCWSTR section, LPCWSTR key, int defaultValue);
    static void WriteIniInt(LPCWSTR section, LPCWSTR key, int value);

private:
    BOOL OpenLogs();
    void ConnectDataCache(HWND frame);
    void LogStartBanner();
    CString ComposeRestEndpoint();

    CQorSupervisorCommandLineInfo m_cmdInfo;
    CDatabase m_database;
    boost::intrusive_ptr<CCommandProcessor> m_pGenericProcessorSupervisor;
    boost::intrusive_ptr<CCommandProcessorHWND> m_pGenericProcessorWnd;
    boost::intrusive_ptr<CQorLogTextFile> m_pLogTextFile;
    boost::intrusive_ptr<CMultiSockConnectManager> m_pSocketManager;
    boost::intrusive_ptr<CConnectSocket> m_pSocket;
    std::recursive_mutex m_socketLock;
    std::shared_ptr<CSupervisorRights> m_pSupervisorRights;
    CDlgMessages* m_pMessagesDlg = nullptr;
    CQorTrunkBaseArray m_trunks;
    CArrayQry m_queries;
    // Set by each log-on; the password check runs after the next load of
    // the entities.
    bool m_bPasswordCheckDue = false;
    std::shared_ptr<CNotificationLoop> m_pNotificationLoop;
    boost::intrusive_ptr<CQorDBConnection> m_pCacheDb;
    std::mutex m_dataLock;
    T_NetInterfData m_netData;
    CStringA m_strRestCredential;
    bool m_bRestSecure = false;
    bool m_bInSetup = false;
    bool m_bInRecache = false;
    bool m_bRecachePending = false;
    bool m_bStopped = false;
    std::atomic<bool> m_bImportJobRunning{false};
    std::atomic<bool> m_bImportJobStopRequested{false};
};

CSuperApp& SupApp();
