#include "sharedcore/serverlink/agentserverconnect.h"

#include "netlink/connect/sockmsgprovider.h"
#include "netlink/socket/sockaddr.h"
#include "sharedcore/serverlink/failover.h"

namespace {

constexpr DWORD kError = 4;

CString JoinFields(std::initializer_list<CString> fields, wchar_t separator)
{
    CString out;
    bool first = true;
    for (const CString& field : fields) {
        if (!first)
            out += separator;
        out += field;
        first = false;
    }
    return out;
}

CString Decimal(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

}  // namespace

// ------------------------------------------------------- CAgentServerConnect

CAgentServerConnect::CAgentServerConnect(CSockBase* socket, CMultiSockConnectManager* parent)
    : CMultiSockDataManager(socket, parent)
{
}

CAgentServerConnect::~CAgentServerConnect() = default;

int CAgentServerConnect::SendSockMessage(const CSockMessagePtr& message)
{
    if (!message || GetCommandProcessor() == nullptr)
        return 0;
    PostWriteMessages(new CQorSockMessageSimple(FALSE, message));
    return 1;
}

int CAgentServerConnect::SendString(int msg, const CString& body)
{
    if (!QorIsLinkMessage(msg))
        return 0;
    return SendSockMessage(QorMakeLinkTextMessage(msg, body, GetShouldEncryptSocketMessages() != 0));
}

int CAgentServerConnect::SendBuffer(int msg, const unsigned char* bytes, int length)
{
    if (!QorIsLinkMessage(msg))
        return 0;
    return SendSockMessage(QorMakeLinkBinaryMessage(msg, bytes, length));
}

int CAgentServerConnect::GetLocalSockAddr(CString& address, UINT& port)
{
    boost::intrusive_ptr<CSockBase> socket = GetSocket();
    CSockAddr local;
    if (!socket || !socket->GetLocalAddress(local))
        return 0;
    address = local.GetIP();
    port = local.GetPort();
    return 1;
}

int CAgentServerConnect::GetRemoteAddress(CString& address, UINT& port)
{
    boost::intrusive_ptr<CSockBase> socket = GetSocket();
    CSockAddr remote;
    if (!socket || !socket->GetRemoteAddress(remote))
        return 0;
    address = remote.GetIP();
    port = remote.GetPort();
    return 1;
}

void CAgentServerConnect::SetShouldEncryptSocketMessages(int encrypt)
{
    InterlockedExchange(&m_lEncrypt, encrypt ? 1 : 0);
}

int CAgentServerConnect::GetShouldEncryptSocketMessages() const
{
    return static_cast<int>(m_lEncrypt);
}

CSockProtocol* CAgentServerConnect::CreateDataSockProtocol()
{
    return new CServerLinkProtocol(this);
}

CQorError CAgentServerConnect::OnNewConnection()
{
    return CMultiSockDataManager::OnNewConnection();
}

CQorError CAgentServerConnect::OnConnectionDown()
{
    return CMultiSockDataManager::OnConnectionDown();
}

CQorError CAgentServerConnect::OnMessageReceived(CSockMessage* message)
{
    return OnServerMessage(message);
}

CQorError CAgentServerConnect::OnServerMessage(CSockMessage* message)
{
    CServerLinkPayload payload;
    CQorError result = QorReadLinkMessage(message, payload);
    if (result.IsFailed()) {
        CString text;
        text.Format(L"Dropped a malformed message %s: %s",
                    GetStringForNetMsg(message != nullptr ? static_cast<int>(message->GetMsgID()) : -1).GetString(),
                    result.GetDisplayName().GetString());
        Log(L"CAgentServerConnect::OnServerMessage", kError, text);
        OnMalformedMessage(message != nullptr ? static_cast<int>(message->GetMsgID()) : -1, result);
        return CQorErrorOKClass();
    }
    InterpretServerMessage(payload);
    return CQorErrorOKClass();
}

void CAgentServerConnect::InterpretServerMessage(const CServerLinkPayload& payload)
{
    (void)payload;
}

// -------------------------------------------------------- CConnectSocketBase

CConnectSocketBase::CConnectSocketBase(CSockBase* socket, CMultiSockConnectManager* parent)
    : CAgentServerConnect(socket, parent)
{
}

CConnectSocketBase::~CConnectSocketBase() = default;

void CConnectSocketBase::InterpretServerMessage(const CServerLinkPayload& payload)
{
    {
        CSingleLock lock(&m_csQueue, TRUE);
        m_queue.push_back(payload);
        if (m_bInterpreting)
            return;
        m_bInterpreting = true;
    }
    for (;;) {
        CServerLinkPayload next;
        {
            CSingleLock lock(&m_csQueue, TRUE);
            if (m_queue.empty()) {
                m_bInterpreting = false;
                return;
            }
            next = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (next.IsBinary())
            InterpretMessageBinary(next.id, next.bytes);
        else
            InterpretMessage(next.id, next.text);
    }
}

CConnectSocketBase::MSG_RET CConnectSocketBase::InterpretMessage(int id, const CString& body)
{
    switch (id) {
    case NETMSG_DBCONNSTR:
        OnReceiveDBConnectString(body);
        return MSG_RET_HANDLED;
    case NETMSG_DBCONNSTR_REJECT:
        OnReceiveDBConnectStringReject(body);
        return MSG_RET_HANDLED;
    case NETMSG_WORKFORCE_PARAMS_RESPONSE:
        OnReceiveWorkforceParams(body);
        return MSG_RET_HANDLED;
    case NETMSG_FAILOVER_SERVERS: {
        T_ZunServer server;
        if (server.ParseFromString(body)) {
            CFailOverReconnect::GetInstance().GetServers().AddServer(server);
            OnReceiveFailOverServers(server);
        } else {
            CString text;
            text.Format(L"Fail reading servers from string:%s", body.Left(1000).GetString());
            Log(L"CConnectSocketBase::InterpretMessage", kError, text);
        }
        return MSG_RET_HANDLED;
    }
    default:
        return MSG_RET_NOT_HANDLED;
    }
}

CConnectSocketBase::MSG_RET CConnectSocketBase::InterpretMessageBinary(int id,
                                                                        const std::vector<unsigned char>& payload)
{
    if (id == NETMSG_FROM_BROADCAST_BINARY)
        return OnMsgFromBroadcastBinary(payload);
    return MSG_RET_NOT_HANDLED;
}

CConnectSocketBase::MSG_RET CConnectSocketBase::OnMsgFromBroadcastBinary(const std::vector<unsigned char>& payload)
{
    if (payload.size() < 4) {
        Log(L"CConnectSocketBase::OnMsgFromBroadcastBinary", kError,
            CString(L"Dropped a relayed broadcast shorter than its id"));
        return MSG_RET_HANDLED;
    }
    const UINT id = static_cast<UINT>(payload[0]) | static_cast<UINT>(payload[1]) << 8 |
                    static_cast<UINT>(payload[2]) << 16 | static_cast<UINT>(payload[3]) << 24;
    OnRelayedBroadcast(id, payload.data() + 4, static_cast<int>(payload.size()) - 4);
    return MSG_RET_HANDLED;
}

int CConnectSocketBase::SendPingAck()
{
    return SendString(NETMSG_PING_ACK, CString());
}

int CConnectSocketBase::SendRequestWorkforceParams(int agentID)
{
    return SendString(NETMSG_WORKFORCE_PARAMS_REQUEST, Decimal(agentID));
}

int CConnectSocketBase::SendRequestUDPMessages(const std::vector<int>& broadcastIDs)
{
    CString body;
    for (size_t i = 0; i < broadcastIDs.size(); ++i) {
        if (i != 0)
            body += NETMSG_SEPARATOR1;
        body += Decimal(broadcastIDs[i]);
    }
    return SendString(NETMSG_REQUEST_UDP_MSGS, body);
}

int CConnectSocketBase::SendRequestPhonebook(int mode)
{
    return SendString(NETMSG_REQUEST_PHONEBOOK, Decimal(mode));
}

int CConnectSocketBase::SendRequestUpdatePhonebook(const CString& first, const CString& phone, int owner,
                                                   const CString& last)
{
    return SendString(NETMSG_REQUEST_UPDATE_PHONEBOOK,
                      JoinFields({first, phone, Decimal(owner), last}, NETMSG_SEPARATOR1));
}

int CConnectSocketBase::SendEditScriptRequest(const CString& file)
{
    return SendString(NETMSG_SEND_EDIT_SCRIPT_REQUEST, file);
}

int CConnectSocketBase::SendSavedScript(const CString& file, const CString& text)
{
    return SendString(NETMSG_SEND_SAVED_SCRIPT, JoinFields({file, text}, NETMSG_SEPARATOR2));
}

int CConnectSocketBase::SendUDPReport(float received, float lost)
{
    CString body;
    body.Format(L"%.2f%c%.2f", static_cast<double>(received), NETMSG_SEPARATOR1, static_cast<double>(lost));
    return SendString(NETMSG_UDP_REPORT, body);
}

int CConnectSocketBase::SendUnlockEditScript(const CString& file)
{
    return SendString(NETMSG_UNLOCK_EDIT_SCRIPT, file);
}
