#include "supervisor/shell/connectsocket.h"

#include <chrono>
#include <thread>

#include "autoupdate/common/qorupdater.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/security/qorcipher.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "netlink/protocol/socksettings.h"
#include "platform/textconv.h"
#include "sharedcore/dialogs/dlgmessages.h"
#include "sharedcore/framework/zundbsettings.h"
#include "sharedcore/framework/zunkeys.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "sharedcore/serverlink/failover.h"
#include "sharedcore/serverlink/linkprotocol.h"
#include "supervisor/datacache/cacherest.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/shell/dlgupdate.h"
#include "supervisor/shell/mainframe.h"
#include "supervisor/shell/serverviewers.h"
#include "supervisor/shell/superapp.h"
#include "supervisor/shell/supphonebook.h"
#include "supervisor/shell/supnightmessages.h"
#include "supervisor/shell/suptrunks.h"
#include "supervisor/shell/supsystemsettings.h"
#include "supervisor/shell/suptexts.h"

namespace {

constexpr DWORD kInfo = 1;
constexpr DWORD kError = 4;

std::vector<CString> Split(const CString& text, wchar_t separator, bool trim)
{
    std::vector<CString> fields;
    if (text.IsEmpty())
        return fields;
    int start = 0;
    for (;;) {
        const int at = text.Find(separator, start);
        CString field = at < 0 ? text.Mid(start) : text.Mid(start, at - start);
        if (trim)
            field.Trim();
        fields.push_back(field);
        if (at < 0)
            break;
        start = at + 1;
    }
    return fields;
}

int ToInt(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

DWORD ToDword(const CString& text)
{
    return static_cast<DWORD>(std::wcstoul(text.GetString(), nullptr, 10));
}

void SupLog(const wchar_t* source, DWORD level, const CString& text)
{
    SupApp().LogLine(source, level, text);
}

}  // namespace

// ---------------------------------------------------------------- parsing

BOOL QorParseDBConnectString(const CString& body, CDBConnectStringInfo& out)
{
    CString text;
    if (body.Find(L'|') >= 0) {
        text = body;
    } else {
        CStringA plain;
        if (QorDESDecrypt8(DBSTRING_ENCRYPT_KEY, CStringA(platform::WideToUtf8(body.GetString()).c_str()), plain))
            text = CString(platform::Utf8ToWide(plain.GetString()).c_str());
    }
    const std::vector<CString> fields = Split(text, L'|', true);
    if (fields.size() < 12)
        return FALSE;
    CDBConnectStringInfo info;
    info.m_nDBType = ToInt(fields[4]);
    const bool oracle = info.m_nDBType == 6;
    // The Oracle form inserts the schema at position 5 and so needs 13 fields.
    if (oracle && fields.size() < 13)
        return FALSE;
    const size_t shift = oracle ? 1 : 0;
    info.m_strConnect = fields[1];
    if (!info.m_strConnect.IsEmpty()) {
        CZunDBSettings::EnsureSemicolonEnd(info.m_strConnect);
        CZunDBSettings::GetODBCKeywordValue(info.m_strConnect, L"UID", info.m_strUser);
    }
    info.m_strPassword = fields[3].IsEmpty() ? CString() : fields[3].Left(fields[3].GetLength() - 1);
    if (oracle)
        info.m_strSchema = fields[5];
    info.m_nBroadcastPort = static_cast<WORD>(ToInt(fields[7 + shift]));
    info.m_nNetType = ToInt(fields[9 + shift]);
    info.m_strMulticast = fields[10 + shift];
    info.m_dwLast = ToDword(fields[11 + shift]);
    out = info;
    return TRUE;
}

void QorParseServerFlags(const CString& body, CServerFlags& out)
{
    out = CServerFlags();
    const std::vector<CString> f = Split(body, L'|', false);
    const size_t n = f.size();
    out.m_nFieldCount = static_cast<int>(n);
    if (n > 5) {
        CString host = f[5].GetLength() >= 2 ? f[5].Mid(1, f[5].GetLength() - 2) : CString();
        host.Trim();
        out.m_strUpdateHost = host;
    }
    if (n > 6)
        out.m_nUpdatePort = static_cast<short>(ToInt(f[6]));
    if (n > 7) {
        out.m_bHasRights = true;
        out.m_dwRights = ToDword(f[7]);
    }
    if (n > 8) {
        out.m_bHasViewRights = true;
        out.m_dwViewRights = ToDword(f[8]);
    }
    if (n > 9) {
        out.m_bHasMonitoring = true;
        out.m_nMonitoring = ToInt(f[9]);
    }
    if (n > 10) {
        out.m_bHasEncrypt = true;
        out.m_nEncrypt = ToInt(f[10]);
    }
    if (n > 11 && !f[11].IsEmpty()) {
        CStringA plain;
        if (QorDESDecrypt8(KEY_SOCK_ENCRYPT, CStringA(platform::WideToUtf8(f[11].GetString()).c_str()), plain)) {
            out.m_bHasRestCredential = true;
            out.m_strRestCredential = plain;
        } else {
            out.m_bRestCredentialFailed = true;
        }
    }
    if (n > 12) {
        out.m_bHasHttps = true;
        out.m_nHttps = ToInt(f[12]);
    }
}

BOOL QorParseLoginData(const CString& body, CLoginData& out)
{
    const std::vector<CString> f = Split(body, NETMSG_SEPARATOR1, false);
    if (f.size() < 3)
        return FALSE;
    out.m_nFailOverState = ToInt(f[0]);
    out.m_strExtension = f[1];
    out.m_nVoIP = ToInt(f[2]);
    out.m_strCluster = f.size() > 3 ? f[3] : CString();
    return TRUE;
}

// ---------------------------------------------------------------- the link

CConnectSocket::CConnectSocket(CSockBase* socket, CMultiSockConnectManager* parent)
    : CConnectSocketBase(socket, parent)
{
}

CConnectSocket::~CConnectSocket() = default;

bool CConnectSocket::IsAppConnection() const
{
    return SupApp().IsAppConnection(this);
}

CQorError CConnectSocket::OnNewConnection()
{
    CQorError result = CAgentServerConnect::OnNewConnection();
    if (result.IsFailed())
        return result;
    if (IsAppConnection())
        return CQorErrorOKClass();
    if (!SupApp().AdoptConnection(this)) {
        RequestCloseConnection();
        return CQorErrorOKClass();
    }
    if (CMainFrame* frame = SupApp().GetMainFrame())
        frame->UpdateConnectionStatus();
    SendRequestDBConnectString();
    SupApp().SaveServerConnection();
    return CQorErrorOKClass();
}

CQorError CConnectSocket::OnConnectionDown()
{
    CAgentServerConnect::OnConnectionDown();
    if (!IsAppConnection())
        return CQorErrorOKClass();
    SupApp().ClearConnections();
    if (CMainFrame* frame = SupApp().GetMainFrame())
        frame->UpdateConnectionStatus();
    CServerViewers::GetInstance().OnConnectionDown();
    SupApp().PostMainWndMessage(WMS_SERVER_CONNECTION_DOWN, 0, 0);
    return CQorErrorOKClass();
}

void CConnectSocket::LogMessage(int id, const CString& body)
{
    if (id == NETMSG_DBCONNSTR)
        return;
    CString text;
    text.Format(L"Msg: %s %s", GetStringForNetMsg(id).GetString(),
                QorMaskLinkBodyForLog(id, body.Left(1000)).GetString());
    SupLog(L"CConnectSocket::LogMessage", kInfo, text);
}

CConnectSocketBase::MSG_RET CConnectSocket::InterpretMessage(int id, const CString& body)
{
    if (SupApp().IsAppClosing() || !IsAppConnection())
        return MSG_RET_HANDLED;
    LogMessage(id, body);
    const MSG_RET base = CConnectSocketBase::InterpretMessage(id, body);
    if (base != MSG_RET_NOT_HANDLED)
        return base;
    switch (id) {
    case NETMSG_SUPER_LOGIN_ACK:
        OnReceiveServerFlags(body);
        return MSG_RET_HANDLED;
    case NETMSG_SUPER_LOGIN_REJ:
        OnReceiveLoginReject(body);
        return MSG_RET_STOP;
    case NETMSG_SUP_LOGIN_DATA:
        OnReceiveLoginData(body);
        return MSG_RET_HANDLED;
    case NETMSG_AGENTSTATUS_REPLY:
        OnReceiveAgentStatusReply(body);
        return MSG_RET_HANDLED;
    case NETMSG_SEND_BUFFER_TO_DISPLAY: {
        const std::vector<CString> f = Split(body, NETMSG_SEPARATOR1, false);
        if (f.size() == 2) {
            auto* copy = new CString(f[0]);
            if (!SupApp().PostMainWndMessage(WMS_TEXT_TO_DISPLAY, static_cast<WPARAM>(ToInt(f[1]) & 0xFFFF),
                                             reinterpret_cast<LPARAM>(copy)))
                delete copy;
        }
        return MSG_RET_HANDLED;
    }
    case NETMSG_UPDATE_SERVERS_LIST: {
        const std::vector<CString> f = Split(body, NETMSG_SEPARATOR1, true);
        if (f.size() >= 2) {
            SupApp().m_nServerState = ToInt(f[1]);
            if (CMainFrame* frame = SupApp().GetMainFrame())
                frame->UpdateConnectionStatus();
        }
        return MSG_RET_HANDLED;
    }
    case NETMSG_PING_REQ:
        SendPingAck();
        return MSG_RET_HANDLED;
    case NETMSG_INFORM_TRUNK_MODIFIED:
        CSupTrunks::GetInstance().OnTrunkModified(SupApp().GetTrunks(), body);
        return MSG_RET_HANDLED;
    case NETMSG_RESPONSE_PHONEBOOK:
        CSupPhonebook::OnPhonebookResponse(body);
        return MSG_RET_HANDLED;
    case NETMSG_RESPONSE_UPDATE_PHONEBOOK:
        CSupPhonebook::OnUpdateRefused();
        return MSG_RET_HANDLED;
    case NETMSG_CHAT_TARGETS_RESPONSE_STRING:
        if (CDlgMessages* chat = SupApp().GetMessagesWindow())
            chat->OnReceivedChatTargets(body);
        return MSG_RET_HANDLED;
    case NETMSG_CHAT_INDIVIDUAL_MESSAGE:
        if (CDlgMessages* chat = SupApp().GetMessagesWindow())
            chat->OnReceivedIndividualMessage(body);
        return MSG_RET_HANDLED;
    case NETMSG_BINARY_START:
    case NETMSG_BINARY_END:
        OnFileTransferMessage(id, body, nullptr, 0);
        return MSG_RET_HANDLED;
    case NETMSG_DELETE_MESSAGE_REFRESH:
        if (CMainFrame* frame = SupApp().GetMainFrame())
            if (CNightMessages* window = frame->GetNightMessages(); window != nullptr && window->GetSafeHwnd())
                window->PostMessage(WMU_NIGHT_MESSAGES_RELOAD, 0, 0);
        return MSG_RET_HANDLED;
    case NETMSG_SYSTEM_SETTINGS_UPDATE:
        if (CMainFrame* frame = SupApp().GetMainFrame())
            frame->ScheduleListRefresh();
        return MSG_RET_HANDLED;
    case NETMSG_FORCE_LOGOUT:
        SupApp().m_strPassword.Empty();
        SupApp().SetRestCredential(CStringA());
        return MSG_RET_HANDLED;
    default:
        break;
    }
    SupLog(L"CConnectSocket::InterpretMessage", kInfo, L"NOT HANDLED!");
    return MSG_RET_NOT_HANDLED;
}

CConnectSocketBase::MSG_RET CConnectSocket::InterpretMessageBinary(int id, const std::vector<unsigned char>& payload)
{
    if (!IsAppConnection())
        return MSG_RET_HANDLED;
    if (id != NETMSG_FROM_BROADCAST_BINARY)
        LogMessage(id, CString());
    if (id == NETMSG_BINARY_CHUNK) {
        if (payload.size() < 4) {
            SupLog(L"CConnectSocket::InterpretMessageBinary", kError,
                   L"Dropped a file transfer chunk shorter than its transfer id");
            return MSG_RET_HANDLED;
        }
        OnFileTransferMessage(id, CString(), payload.data(), static_cast<int>(payload.size()));
        return MSG_RET_HANDLED;
    }
    if (id == NETMSG_UPDATE_PASSWORD_POLICIES)
        OnReceivePasswordPolicies(payload);
    return CConnectSocketBase::InterpretMessageBinary(id, payload);
}

void CConnectSocket::OnReceivePasswordPolicies(const std::vector<unsigned char>& payload)
{
    // The server tells of policies another program changed: merged only,
    // never stored or announced again. An empty or unreadable set changes
    // nothing.
    // The buffer takes a copy of the bytes.
    CSmartBuffer buffer(1, const_cast<unsigned char*>(payload.data()), static_cast<int>(payload.size()));
    CZunPasswordPolicyArray policies;
    if (payload.empty() || policies.FromSmartBuffer(buffer).IsFailed() || policies.GetSize() == 0) {
        SupLog(L"CConnectSocket::InterpretMessageBinary", kError, L"Dropped an unreadable or empty set of password policies");
        return;
    }
    qorCache::RunOnUiThread([policies] { CDataManager::GetInstance().SavePasswordPolicies(policies, false); });
}

void CConnectSocket::OnFileTransferMessage(int id, const CString& text, const unsigned char* bytes, int length)
{
    // The recorded-conversations window would come first; the night
    // messages window is the one file storage window this program opens.
    CMainFrame* frame = SupApp().GetMainFrame();
    CNightMessages* window = frame != nullptr ? frame->GetNightMessages() : nullptr;
    if (window == nullptr || !window->GetSafeHwnd())
        return;
    if (!window->OnServerTransferMessage(id, text, bytes, length)) {
        CString line;
        line.Format(L"Dropped a malformed file transfer message %d", id);
        SupLog(L"CConnectSocket::OnFileTransferMessage", kError, line);
    }
}

void CConnectSocket::OnReceiveServerFlags(const CString& body)
{
    CServerFlags flags;
    QorParseServerFlags(body, flags);
    CSuperApp& app = SupApp();
    app.m_strUpdateServerHost = flags.m_strUpdateHost;
    app.m_nUpdateServerPort = static_cast<short>(flags.m_nUpdatePort);
    if (flags.m_nFieldCount > 6 && !flags.m_strUpdateHost.IsEmpty() && flags.m_nUpdatePort != 0) {
        CString text;
        text.Format(L"Updating. Received: IP:'%s', Port:%d", flags.m_strUpdateHost.GetString(), flags.m_nUpdatePort);
        SupLog(L"CConnectSocket::OnReceiveServerFlags", kInfo, text);
        // A failed update, or one that replaced the program, ends this run.
        const int update = CDlgUpdate::RunUpdate(flags.m_strUpdateHost, static_cast<WORD>(flags.m_nUpdatePort),
                                                 qorupdater::pszSupervisor, app.GetMainFrame());
        if (update == CDlgUpdate::RESULT_FAILED || update == CDlgUpdate::RESULT_CLOSE) {
            text.Format(L"The update check ended with %d: the program closes", update);
            SupLog(L"CConnectSocket::OnReceiveServerFlags", kInfo, text);
            app.PostMainWndMessage(WM_CLOSE, 0, 0);
            return;
        }
    }
    if (flags.m_bHasMonitoring)
        app.m_bMonitoring = flags.m_nMonitoring;
    if (flags.m_bHasEncrypt)
        SetShouldEncryptSocketMessages(flags.m_nEncrypt);
    if (flags.m_bHasRestCredential)
        app.SetRestCredential(flags.m_strRestCredential);
    else if (flags.m_bRestCredentialFailed)
        SupLog(L"CSuperApp::ParseEncryptedHttHttpBasicAuth", kError, L"Cannot decrypt HttpAuth String");
    if (flags.m_bHasHttps)
        app.SetRestSecure(flags.m_nHttps != 0);
    CString agent;
    agent.Format(L"%d", app.GetAgentID());
    SendString(NETMSG_USER_REQUEST_DATA, agent);
}

void CConnectSocket::OnReceiveLoginReject(const CString& body)
{
    CString reason(body);
    reason.Remove(NETMSG_SEPARATOR2);
    CSuperApp& app = SupApp();
    app.SetExtension(CString());
    app.ClearConnections();
    app.SetAgentID(-1);
    app.m_bLoggedInOnce = FALSE;
    if (CMainFrame* frame = app.GetMainFrame()) {
        frame->UpdateCaption();
        frame->UpdateConnectionStatus();
    }
    // No automatic new attempt: with stored credentials it would be refused
    // again at once, in a loop of messages. "Connect Again" tries again.
    app.MessageBoxLogged(reason, MB_ICONERROR);
}

void CConnectSocket::OnReceiveLoginData(const CString& body)
{
    CLoginData data;
    if (!QorParseLoginData(body, data))
        return;
    CSuperApp& app = SupApp();
    FAILOVER_STATUS status;
    status.m_state = data.m_nFailOverState;
    status.m_cluster = data.m_strCluster;
    app.SetFailOverStatus(status);
    app.SetExtension(data.m_strExtension);
    app.m_bVoIP = data.m_nVoIP;
    CMainFrame* frame = app.GetMainFrame();
    if (frame == nullptr)
        return;
    frame->UpdateCaption();
    frame->ResetReconnectDelay();
    // Without a soft phone the init-done body is empty.
    SendString(NETMSG_SUPER_INIT_DONE, CString());
    if (app.m_nMode & SUP_MODE_INTERACTIVE) {
        // The chat window, and what was written to the supervisor while away.
        if (CDlgMessages* chat = app.CreateMessagesWindow())
            chat->SendRequestOfflineMessages(CSupervisorSystemSettings::GetInstance().GetSavesChatHistory());
    }
    app.ReloadRestEntities();
    app.StartNotificationLoop();
    if (app.m_nMode & SUP_MODE_WORKFORCE)
        SendRequestWorkforceParams(app.GetAgentID());
}

void CConnectSocket::OnReceiveAgentStatusReply(const CString& body)
{
    const std::vector<CString> f = Split(body, NETMSG_SEPARATOR1, false);
    if (f.size() != 7) {
        CString text;
        text.Format(L"Error parsing message NETMSG_AGENTSTATUS_REPLY:'%s'", body.GetString());
        SupLog(L"CConnectSocket::InterpretMessage", kError, text);
        return;
    }
    int status = ToInt(f[1]);
    if (status < 2 || status > 31)
        status = 0;
    if (CMainFrame* frame = SupApp().GetMainFrame())
        frame->OnAgentState(ToInt(f[0]), CString(), status, f[3]);
}

void CConnectSocket::OnReceiveDBConnectStringReject(const CString& body)
{
    FAILOVER_STATUS status;
    status.m_state = 1;
    status.m_cluster = body;
    SupApp().SetFailOverStatus(status);
    SupApp().MessageBoxLogged(L"The server refused to hand out the database settings: " + body, MB_ICONERROR);
    SupApp().ClearConnections();
    SupApp().PostMainWndMessage(WMS_SERVER_CONNECTION_DOWN, 0, 0);
}

void CConnectSocket::OnReceiveDBConnectString(const CString& body)
{
    CDBConnectStringInfo info;
    if (!QorParseDBConnectString(body, info)) {
        SupLog(L"CConnectSocket::OnReceiveDBConnectString", kError,
            L"The database connection string has too few fields or does not decrypt");
        return;
    }
    if (info.m_nDBType == 6) {
        CString text;
        text.Format(L"Database Type = DB_TYPE_ORACLE and Schema=%s", info.m_strSchema.GetString());
        SupLog(L"CConnectSocket::OnReceiveDBConnectString", kInfo, text);
    }
    CSuperApp& app = SupApp();
    app.SetServerConnection(static_cast<ENUM_DB_TYPES>(info.m_nDBType), info.m_strConnect, info.m_strUser,
                            info.m_strPassword, info.m_strSchema);
    T_NetInterfData net = app.GetNetData();
    net.BroadcastPort = info.m_nBroadcastPort;
    net.Type = static_cast<NET_INTERFACE_TYPE>(info.m_nNetType);
    net.MulticastAddress = info.m_strMulticast;
    app.SetNetData(net);
    app.StopNotificationLoop(L"CConnectSocket::OnReceiveDBConnectString");
    if (!app.ResolveSupervisorLogIn())
        return;
    if (app.GetDatabase().IsOpen())
        app.GetDatabase().Close();
    if (app.OpenDatabase(app.GetDatabase())) {
        // FALSE: the database cannot be used.
        if (!app.CacheDB_Logon_Caching()) {
            SupLog(L"CSuperApp::CacheDB_Logon_Caching", kError, suptext::Text(suptext::LOG_DATABASE_BROKEN));
            return;
        }
        app.CheckBroadcastNetwork();
        app.SendRealTimeInterests();
        SendString(NETMSG_STORAGE_PATHS_REQ, CString());
        if (CMainFrame* frame = app.GetMainFrame())
            frame->UpdateConnectionStatus();
    } else {
        app.PostMainWndMessage(WMS_DB_OPEN_FAILED, 0, 0);
    }
}

void CConnectSocket::OnReceiveWorkforceParams(const CString& body)
{
    // The workforce module is not part of this program yet: the parameters
    // are only checked and logged.
    const std::vector<CString> f = Split(body, NETMSG_SEPARATOR1, false);
    if (f.size() <= 1) {
        CString text;
        text.Format(L"Invalid message: '%s'", body.GetString());
        SupLog(L"CConnectSocket::OnReceiveWorkforceParams", kError, text);
        return;
    }
    SupLog(L"CConnectSocket::OnReceiveWorkforceParams", kInfo, L"Workforce parameters received; no workforce module");
}

void CConnectSocket::OnRelayedBroadcast(UINT id, const unsigned char* bytes, int length)
{
    (void)id;
    CSockMessagePtr message = CBroadcastProtocol::ReadBroadcastBody(bytes, length);
    if (!message)
        return;
    CSockMessage* raw = message.get();
    intrusive_ptr_add_ref(raw);
    if (!SupApp().PostMainWndMessage(WMS_RELAYED_BROADCAST, 0, reinterpret_cast<LPARAM>(raw)))
        intrusive_ptr_release(raw);
}

void CConnectSocket::OnReceiveFailOverServers(const T_ZunServer& server)
{
    SupApp().OnReceiveFailoverServers(server);
}

// ---------------------------------------------------------------- senders

void CConnectSocket::SendTwoFields(int message, const CString& first, const CString& second)
{
    CString body;
    body.Format(L"%s%c%s", first.GetString(), NETMSG_SEPARATOR1, second.GetString());
    SendString(message, body);
}

void CConnectSocket::SendRequestDBConnectString()
{
    SendString(NETMSG_SUPREQUESTDBCONNSTR, CString(L"60"));
}

void CConnectSocket::SendSupMonitorOnly(const CString& supervisorExt, const CString& agentExt)
{
    SendTwoFields(NETMSG_SUP_MONITOR_ONLY, supervisorExt, agentExt);
}

void CConnectSocket::SendSupConference(const CString& supervisorExt, const CString& agentExt)
{
    SendTwoFields(NETMSG_SUP_CONFERENCE, supervisorExt, agentExt);
}

void CConnectSocket::SendSupCoaching(const CString& supervisorExt, const CString& agentExt)
{
    SendTwoFields(NETMSG_SUP_COACHING, supervisorExt, agentExt);
}

void CConnectSocket::SendSupRecord(const CString& supervisorExt, const CString& agentExt)
{
    SendTwoFields(NETMSG_SUP_RECORD, supervisorExt, agentExt);
}

void CConnectSocket::SendSupLightListen(const CString& supervisorExt, const CString& agentExt, int flag)
{
    CString body;
    body.Format(L"%s%c%s%c%d", supervisorExt.GetString(), NETMSG_SEPARATOR1, agentExt.GetString(), NETMSG_SEPARATOR1,
                flag);
    SendString(NETMSG_SUP_LIGHT_LISTEN, body);
}

void CConnectSocket::SendSupStopMonitorAgent()
{
    SendString(NETMSG_SUP_STOP_MONITOR_AGENT, CString());
}

void CConnectSocket::SendQueryAgentStatus(int agentID)
{
    CString body;
    body.Format(L"%d", agentID);
    SendString(NETMSG_QUERRY_AGENTSTATUS, body);
}

void CConnectSocket::SendServerClearCache(int queueID)
{
    CString body;
    body.Format(L"-1%c%d", NETMSG_SEPARATOR1, queueID);
    SendString(NETMSG_SERVER_CLEARCACHE, body);
}

void CConnectSocket::SendGetClientsOnQueues(int id)
{
    CString body;
    body.Format(L"%d", id);
    SendString(NETMSG_GET_CLIENTS_ON_QUEUES, body);
}

void CConnectSocket::SendResetStatistics(int id)
{
    CString body;
    body.Format(L"%d", id);
    SendString(NETMSG_RESETSTATISTICS, body);
}

void CConnectSocket::SendUpdateQueuePart(int id, bool crmRecache)
{
    CString body;
    body.Format(L"%d", id);
    SendString(NETMSG_UPDATE_QUEUEPART, body);
    if (crmRecache)
        SendString(NETMSG_CRM_RECACHE, CString());
}

void CConnectSocket::SendUpdateQueueMetric(int id, const CString& text)
{
    CString body;
    body.Format(L"%d%c0%c%s", id, NETMSG_SEPARATOR1, NETMSG_SEPARATOR1, text.GetString());
    SendString(NETMSG_UPDATE_QUEUE_METRIC, body);
}

void CConnectSocket::SendDialRuleChanged(const std::vector<int>& ids)
{
    CString body;
    for (int id : ids)
        body.AppendFormat(L"%c%d", NETMSG_SEPARATOR1, id);
    SendString(NETMSG_DIAL_RULE_CHANGED, body);
}

void CConnectSocket::SendRestrictedNumberAdded(const CString& number, int queueID, int targetQueueID,
                                               const CString& script)
{
    CString body;
    body.Format(L"%s%c%d%c%d%c%s", number.GetString(), NETMSG_SEPARATOR1, queueID, NETMSG_SEPARATOR1, targetQueueID,
                NETMSG_SEPARATOR1, script.GetString());
    SendString(NETMSG_RESTRICTED_NUMBER_ADDED, body);
}

void CConnectSocket::SendScriptModified(int action, const CString& name, const CString& fileName,
                                        const CString& description, const CString& oldName)
{
    const wchar_t s = NETMSG_SEPARATOR1;
    CString body;
    switch (action) {
    case 1:
        body.Format(L"1%c%s%c%s%c%s", s, name.GetString(), s, fileName.GetString(), s, description.GetString());
        break;
    case 2:
        body.Format(L"2%c%s", s, name.GetString());
        break;
    case 3:
        body.Format(L"3%c%s%c%s%c%s%c%s", s, (oldName.IsEmpty() ? name : oldName).GetString(), s, name.GetString(), s,
                    fileName.GetString(), s, description.GetString());
        break;
    default:
        break;
    }
    SendString(NETMSG_SCRIPT_MODIFIED, body);
}

void CConnectSocket::SendNightMessageUpdate(int messageID, int x, int y)
{
    const wchar_t s = NETMSG_SEPARATOR1;
    CString body;
    body.Format(L"%d%c%d%c1%c%d%c%d%c0", messageID, s, SupApp().GetAgentID(), s, s, x, s, y, s);
    SendString(NETMSG_NIGHT_MESSAGE_UPDATE, body);
}

void CConnectSocket::SendRemoteControl1Request(int agentID, int mode)
{
    CString body;
    body.Format(L"%d%c%d", agentID, NETMSG_SEPARATOR2, mode);
    SendString(NETMSG_REMOTE_CONTROL1_REQUEST, body);
}

void CConnectSocket::SendCheckBroadcast()
{
    CString body;
    body.Format(L"%d", SupApp().GetAgentID());
    SendString(NETMSG_CHECK_BROADCAST, body);
}

CMultiSockDataManager* CConnectSocketCreator::CreateDataManager(CSockBase* socket, CMultiSockConnectManager* manager)
{
    auto* link = new CConnectSocket(socket, manager);
    if (CCommandProcessorBase* processor = SupApp().GetWndProcessor())
        link->SetCommandProcessor(processor);
    return link;
}
