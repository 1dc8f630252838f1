#include "linksession.h"

#include <algorithm>
#include <cwchar>
#include <mutex>

#include "netlink/protocol/socksettings.h"

#include "chatrelay.h"
#include "filetransfer.h"
#include "platform/textconv.h"
#include "scenario.h"
#include "sharedcore/framework/workforceparams.h"
#include "serverlog.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "sharedcore/serverlink/linkprotocol.h"

namespace {

CString Wide(const std::string& text)
{
    const std::wstring wide = platform::Utf8ToWide(text);
    return CString(wide.c_str(), static_cast<int>(wide.size()));
}

std::vector<CString> Split(const CString& text, wchar_t separator)
{
    std::vector<CString> fields;
    if (text.IsEmpty())
        return fields;
    int start = 0;
    for (;;) {
        const int at = text.Find(separator, start);
        if (at < 0) {
            fields.push_back(text.Mid(start));
            return fields;
        }
        fields.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
}

// Dotted versions compared number by number.
int CompareVersions(const CString& a, const CString& b)
{
    std::vector<CString> x = Split(a, L'.');
    std::vector<CString> y = Split(b, L'.');
    for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        const int u = i < x.size() ? static_cast<int>(std::wcstol(x[i].GetString(), nullptr, 10)) : 0;
        const int v = i < y.size() ? static_cast<int>(std::wcstol(y[i].GetString(), nullptr, 10)) : 0;
        if (u != v)
            return u < v ? -1 : 1;
    }
    return 0;
}

std::mutex g_readyLock;
std::vector<boost::intrusive_ptr<CLinkSession>> g_ready;

}  // namespace

std::vector<boost::intrusive_ptr<CLinkSession>> CLinkSession::ReadySessions()
{
    std::lock_guard lock(g_readyLock);
    return g_ready;
}

void CLinkSession::RelayToAll(CSockMessage* broadcast)
{
    CSockMessagePtr relay = QorMakeRelayMessage(broadcast);
    if (!relay)
        return;
    for (const auto& session : ReadySessions())
        session->SendSockMessage(relay);
}

CQorError CLinkSession::OnConnectionDown()
{
    {
        std::lock_guard lock(g_readyLock);
        g_ready.erase(std::remove(g_ready.begin(), g_ready.end(), boost::intrusive_ptr<CLinkSession>(this)), g_ready.end());
    }
    chatrelay::OnSessionDown(this);
    CServerLog::Instance().Note("link down");
    return CAgentServerConnect::OnConnectionDown();
}

void CLinkSession::OnMalformedMessage(int id, const CQorError& error)
{
    CServerLog::Instance().Note("dropped a malformed frame " + std::to_string(id) + ": " +
                                platform::WideToUtf8(error.GetDisplayName().GetString()));
}

CLinkSession::CLinkSession(CSockBase* socket, CMultiSockConnectManager* parent, const CServerSettings& settings)
    : CAgentServerConnect(socket, parent), m_settings(settings)
{
}

void CLinkSession::Reply(int id, const CString& body)
{
    CServerLog::Instance().Line("send", id, body);
    SendString(id, body);
}

void CLinkSession::InterpretServerMessage(const CServerLinkPayload& payload)
{
    CServerLog::Instance().Line("recv", payload.id, payload.IsBinary() ? CString(L"<binary>") : payload.text);
    if (payload.id == m_settings.dropAfter) {
        CServerLog::Instance().Note("dropping the link");
        RequestCloseConnection();
        return;
    }
    switch (payload.id) {
    case NETMSG_SUPREQUESTDBCONNSTR:
        OnRequestDBConnectString();
        break;
    case NETMSG_SUPER_LOGIN_REQ:
        OnLoginRequest(payload.text);
        break;
    case NETMSG_USER_REQUEST_DATA: {
        CString body;
        body.Format(L"1%c%s%c0%c%s", NETMSG_SEPARATOR1, m_extension.GetString(), NETMSG_SEPARATOR1, NETMSG_SEPARATOR1,
                    Wide(m_settings.cluster).GetString());
        Reply(NETMSG_SUP_LOGIN_DATA, body);
        // The database state the status bar shows: 4, connected.
        CString servers;
        servers.Format(L"1%c4", NETMSG_SEPARATOR1);
        Reply(NETMSG_UPDATE_SERVERS_LIST, servers);
        break;
    }
    case NETMSG_SUPER_INIT_DONE: {
        {
            std::lock_guard lock(g_readyLock);
            g_ready.emplace_back(this);
        }
        if (m_settings.relayOnInitDone)
            RelayAgentState(1001, 3, L"AG01");
        break;
    }
    case NETMSG_CHECK_BROADCAST:
        // The program waits for any broadcast to arrive by UDP.
        if (!m_settings.udpTarget.empty()) {
            CAgentInfoMsg info;
            info.m_nAgentID = static_cast<int>(std::wcstol(payload.text.GetString(), nullptr, 10));
            info.m_nStatus = 3;
            if (SendBroadcastDatagram(m_settings.udpTarget, info.FormatSockMessage(0).get()))
                CServerLog::Instance().Note("sent a test broadcast to " + m_settings.udpTarget);
        }
        break;
    case NETMSG_WORKFORCE_PARAMS_REQUEST: {
        // The workforce client's parameters and address, then the 33
        // workforce rights, all granted.
        const CString separator2(NETMSG_SEPARATOR2);
        CString body = CWorkforceClientParams().FormatMessage2(separator2, CSockAddr("127.0.0.1", 11214));
        body += NETMSG_SEPARATOR1;
        for (int right = 0; right < 33; ++right) {
            if (right != 0)
                body += NETMSG_SEPARATOR2;
            body += L"1";
        }
        Reply(NETMSG_WORKFORCE_PARAMS_RESPONSE, body);
        break;
    }
    default:
        if (!filetransfer::Handle(this, payload.id, payload.text))
            chatrelay::Handle(this, payload.id, payload.text);
        break;
    }
}

void CLinkSession::OnRequestDBConnectString()
{
    if (m_settings.rejectDB) {
        Reply(NETMSG_DBCONNSTR_REJECT, CString(L"The database is not available"));
        return;
    }
    CString body;
    // Fields from 0: 1 the ODBC string, 3 the password and one more
    // character, 4 the database type, 7 the broadcast port, 9 the network
    // type, 10 the multicast group, 11 the last value; the others are unread.
    body.Format(L"0|%s|0|%sx|%d|0|0|%d|0|%d|%s|0", Wide(m_settings.dbString).GetString(),
                Wide(m_settings.dbPassword).GetString(), m_settings.dbType, m_settings.broadcastPort,
                m_settings.netType, Wide(m_settings.multicastGroup).GetString());
    Reply(NETMSG_DBCONNSTR, body);
}

void CLinkSession::OnLoginRequest(const CString& body)
{
    // extension | 60 | name | 0 | version | 1 | report flag
    std::vector<CString> fields = Split(body, L'|');
    if (fields.size() < 7) {
        Reply(NETMSG_SUPER_LOGIN_REJ, CString(L"Malformed login request"));
        return;
    }
    if (!m_settings.minVersion.empty() && CompareVersions(fields[4], Wide(m_settings.minVersion)) < 0) {
        CString reason;
        reason.Format(L"Version %s is not supported; %s or later is required", fields[4].GetString(),
                      Wide(m_settings.minVersion).GetString());
        Reply(NETMSG_SUPER_LOGIN_REJ, reason);
        return;
    }
    m_extension = fields[0];
    CStringA cipher;
    QorEncryptDataStrDES(KEY_SOCK_ENCRYPT.key, CStringA(m_settings.restCredential.c_str()), cipher);
    CString ack;
    // Fields from 0: 5 and 6 the update server (none unless offered), 7 and 8
    // the rights words, 9 monitoring, 10 link encryption, 11 the REST
    // credential, 12 HTTPS.
    // The update server's address travels enclosed in quotes.
    const std::string update = m_settings.updateHost.empty() ? std::string() : "'" + m_settings.updateHost + "'";
    ack.Format(L"1|0|0|0||%S|%d|4294967295|4294967295|1|%d|%S|0", update.c_str(), m_settings.updatePort,
               m_settings.encryptLink, cipher.GetString());
    Reply(NETMSG_SUPER_LOGIN_ACK, ack);
    chatrelay::OnLogin(this, fields[2]);
    if (m_settings.encryptLink)
        SetShouldEncryptSocketMessages(1);
}

void CLinkSession::RelayAgentState(int agentID, int status, const CString& name)
{
    CAgentInfoMsg info;
    info.m_nAgentID = agentID;
    info.m_nStatus = status;
    info.m_strLoginExtension = L"2001";
    info.m_strName = name;
    CServerLog::Instance().Line("send", NETMSG_FROM_BROADCAST_BINARY, CString(L"<relay 200>"));
    SendSockMessage(QorMakeRelayMessage(info.FormatSockMessage(0).get()));
}
