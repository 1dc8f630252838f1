#pragma once
// The supervisor's end of the link to the contact-centre server: what the
// program does with each message the server sends (log-on answers, the
// database connection string, relayed broadcasts, status texts) and the
// requests it sends. Handlers run on the user-interface thread, one message
// at a time, and only for the application's current connection.
#include <vector>

#include "netlink/connect/multisockmanager.h"
#include "platform/cstring.h"
#include "sharedcore/serverlink/agentserverconnect.h"

// The database connection string of message 159, decrypted and split.
struct CDBConnectStringInfo {
    CString m_strConnect;   // ends with ';' when not empty
    CString m_strUser;      // the string's UID
    CString m_strPassword;
    int m_nDBType = 0;
    CString m_strSchema;    // Oracle only
    WORD m_nBroadcastPort = 0;
    int m_nNetType = 0;
    CString m_strMulticast;
    DWORD m_dwLast = 0;
};
// FALSE when the body does not decrypt or has too few fields for its type
// (12, or 13 for the Oracle type).
BOOL QorParseDBConnectString(const CString& body, CDBConnectStringInfo& out);

// The fields of message 40 the supervisor reads.
struct CServerFlags {
    int m_nFieldCount = 0;
    CString m_strUpdateHost;   // without the enclosing characters
    int m_nUpdatePort = 0;     // 0 when absent
    bool m_bHasRights = false;
    DWORD m_dwRights = 0;
    bool m_bHasViewRights = false;
    DWORD m_dwViewRights = 0;
    bool m_bHasMonitoring = false;
    int m_nMonitoring = 0;
    bool m_bHasEncrypt = false;
    int m_nEncrypt = 0;
    // Set only when field 11 was present and decrypted.
    bool m_bHasRestCredential = false;
    bool m_bRestCredentialFailed = false;
    CStringA m_strRestCredential;
    bool m_bHasHttps = false;
    int m_nHttps = 0;
};
void QorParseServerFlags(const CString& body, CServerFlags& out);

// The fields of message 237; FALSE with fewer than 3.
struct CLoginData {
    int m_nFailOverState = 0;
    CString m_strExtension;
    int m_nVoIP = 0;
    CString m_strCluster;
};
BOOL QorParseLoginData(const CString& body, CLoginData& out);

class CConnectSocket : public CConnectSocketBase
{
public:
    CConnectSocket(CSockBase* socket, CMultiSockConnectManager* parent);
    ~CConnectSocket() override;

    CQorError OnNewConnection() override;
    CQorError OnConnectionDown() override;
    MSG_RET InterpretMessage(int id, const CString& body) override;
    MSG_RET InterpretMessageBinary(int id, const std::vector<unsigned char>& payload) override;
    void OnReceiveDBConnectStringReject(const CString& body) override;
    void OnReceiveDBConnectString(const CString& body) override;
    void OnReceiveWorkforceParams(const CString& body) override;
    void OnRelayedBroadcast(UINT id, const unsigned char* bytes, int length) override;
    void OnReceiveFailOverServers(const T_ZunServer& server) override;

    // One received message as the log shows it (159 never; 313 only when
    // message logging is on; credentials masked).
    void LogMessage(int id, const CString& body);

    // --- requests to the server
    void SendRequestDBConnectString();
    void SendSupMonitorOnly(const CString& supervisorExt, const CString& agentExt);
    void SendSupConference(const CString& supervisorExt, const CString& agentExt);
    void SendSupCoaching(const CString& supervisorExt, const CString& agentExt);
    void SendSupRecord(const CString& supervisorExt, const CString& agentExt);
    void SendSupLightListen(const CString& supervisorExt, const CString& agentExt, int flag);
    void SendSupStopMonitorAgent();
    void SendQueryAgentStatus(int agentID);
    void SendServerClearCache(int queueID);
    void SendGetClientsOnQueues(int id);
    void SendResetStatistics(int id);
    void SendUpdateQueuePart(int id, bool crmRecache);
    void SendUpdateQueueMetric(int id, const CString& text);
    void SendDialRuleChanged(const std::vector<int>& ids);
    void SendRestrictedNumberAdded(const CString& number, int queueID, int targetQueueID, const CString& script);
    void SendScriptModified(int action, const CString& name, const CString& fileName, const CString& description,
                            const CString& oldName);
    void SendNightMessageUpdate(int messageID, int x, int y);
    void SendRemoteControl1Request(int agentID, int mode);
    void SendCheckBroadcast();

private:
    // A file transfer message handed to the open file storage window.
    void OnReceivePasswordPolicies(const std::vector<unsigned char>& payload);
    void OnFileTransferMessage(int id, const CString& text, const unsigned char* bytes, int length);
    bool IsAppConnection() const;
    void OnReceiveServerFlags(const CString& body);
    void OnReceiveLoginData(const CString& body);
    void OnReceiveLoginReject(const CString& body);
    void OnReceiveAgentStatusReply(const CString& body);
    void SendTwoFields(int message, const CString& first, const CString& second);
};

class CConnectSocketCreator : public CMultiSockDataManagerCreator
{
public:
    CMultiSockDataManager* CreateDataManager(CSockBase* socket, CMultiSockConnectManager* manager) override;
};
