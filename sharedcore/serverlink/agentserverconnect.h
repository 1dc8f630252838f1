#pragma once
// The program's end of the link to the contact-centre server.
//
// CAgentServerConnect is the connection's data manager: it owns the link
// protocol (every id of the message table, one frame shape), sends text and
// binary messages (text encrypted once the server asked for it) and turns
// each received frame into a decoded payload. A frame that does not decode
// is logged and dropped; the link stays up.
//
// CConnectSocketBase interprets what arrives: binary ids go to
// InterpretMessageBinary, text to InterpretMessage. A message that arrives
// while another is being interpreted (a handler that pumps messages, a
// handler that sends and is answered at once) waits in a queue and is
// interpreted afterwards, in arrival order.
#include <deque>
#include <vector>

#include "netlink/connect/multisockmanager.h"
#include "platform/cstring.h"
#include "platform/sync.h"
#include "sharedcore/serverlink/linkprotocol.h"
#include "sharedcore/serverlink/netmessages.h"
#include "sharedcore/framework/zunserverdesc.h"

// The field separators of message bodies.
inline constexpr wchar_t NETMSG_SEPARATOR1 = L'\u00a6';
inline constexpr wchar_t NETMSG_SEPARATOR2 = L'\u00ba';

class CAgentServerConnect : public CMultiSockDataManager
{
public:
    CAgentServerConnect(CSockBase* socket, CMultiSockConnectManager* parent);
    ~CAgentServerConnect() override;

    // 1 when the message was queued on the link, 0 otherwise.
    int SendString(int msg, const CString& body);
    int SendString(ENUM_NETWORK_MESSAGES msg, const CString& body) { return SendString(static_cast<int>(msg), body); }
    int SendBuffer(int msg, const unsigned char* bytes, int length);
    int SendBuffer(int msg, const std::vector<unsigned char>& bytes)
    {
        return SendBuffer(msg, bytes.data(), static_cast<int>(bytes.size()));
    }
    // Any ready socket message (a relay, for instance).
    int SendSockMessage(const CSockMessagePtr& message);

    // Non-zero on success.
    int GetLocalSockAddr(CString& address, UINT& port);
    int GetRemoteAddress(CString& address, UINT& port);

    void SetShouldEncryptSocketMessages(int encrypt);
    int GetShouldEncryptSocketMessages() const;

    CSockProtocol* CreateDataSockProtocol() override;
    CQorError OnNewConnection() override;
    CQorError OnConnectionDown() override;
    CQorError OnMessageReceived(CSockMessage* message) override;

    // Decodes one received link frame and hands it on; malformed frames are
    // logged and dropped.
    virtual CQorError OnServerMessage(CSockMessage* message);
    // Told after a malformed frame was logged and dropped.
    virtual void OnMalformedMessage(int id, const CQorError& error)
    {
        (void)id;
        (void)error;
    }
    // A decoded message (the base does nothing with it).
    virtual void InterpretServerMessage(const CServerLinkPayload& payload);

protected:
    volatile LONG m_lEncrypt = 0;
};

class CConnectSocketBase : public CAgentServerConnect
{
public:
    enum MSG_RET { MSG_RET_STOP = 0, MSG_RET_HANDLED = 1, MSG_RET_NOT_HANDLED = 2 };

    CConnectSocketBase(CSockBase* socket, CMultiSockConnectManager* parent);
    ~CConnectSocketBase() override;

    void InterpretServerMessage(const CServerLinkPayload& payload) override;

    // Hooks of the agents' program; nothing here.
    virtual void OnPhonebookClose() {}
    virtual void OnButtonDial(const CString& number) { (void)number; }

    virtual MSG_RET InterpretMessage(int id, const CString& body);
    virtual MSG_RET InterpretMessageBinary(int id, const std::vector<unsigned char>& payload);

    virtual void OnReceiveDBConnectStringReject(const CString& body) { (void)body; }
    virtual void OnReceiveDBConnectString(const CString& body) { (void)body; }
    virtual void OnReceiveWorkforceParams(const CString& body) { (void)body; }
    // A broadcast relayed in message 313: its id and the bytes after the id
    // (the broadcast's body, which starts with the id again).
    virtual void OnRelayedBroadcast(UINT id, const unsigned char* bytes, int length)
    {
        (void)id;
        (void)bytes;
        (void)length;
    }
    virtual MSG_RET OnMsgFromBroadcastBinary(const std::vector<unsigned char>& payload);
    // The server description of message 317 (already added to the fail-over
    // engine's server list).
    virtual void OnReceiveFailOverServers(const T_ZunServer& server) { (void)server; }

    // --- senders
    int SendPingAck();
    int SendRequestWorkforceParams(int agentID);
    int SendRequestUDPMessages(const std::vector<int>& broadcastIDs);
    int SendRequestPhonebook(int mode);
    int SendRequestUpdatePhonebook(const CString& first, const CString& phone, int owner, const CString& last);
    int SendEditScriptRequest(const CString& file);
    int SendSavedScript(const CString& file, const CString& text);
    int SendUnlockEditScript(const CString& file);
    // The UDP loss figures (percent received, percent lost) as
    // "%.2f" separator 1 "%.2f".
    int SendUDPReport(float received, float lost);

private:
    CCriticalSection m_csQueue;
    std::deque<CServerLinkPayload> m_queue;
    bool m_bInterpreting = false;
};
