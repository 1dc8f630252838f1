#pragma once
// One program connected to the double: answers the log-on sequence from the
// settings it was started with, relays broadcasts in message 313, and plays
// the scripted faults.
#include <string>
#include <vector>

#include "sharedcore/serverlink/agentserverconnect.h"

struct CServerSettings {
    std::string dbString;         // ODBC string handed out in 159, without its password
    std::string dbPassword;       // handed out in 159 (field 3, one character appended)
    int dbType = 8;               // MariaDB
    int broadcastPort = 11556;
    int netType = 2;              // no UDP listener: broadcasts come by relay
    std::string multicastGroup = "239.120.120.120";
    std::string restCredential = "c3VwOnJlc3Q=";  // Basic credential text (sup:rest)
    int encryptLink = 0;          // field 10 of 40
    std::string minVersion;       // 39's version below this is refused with 41
    std::string cluster = "DEMO";
    std::string updateHost;       // fields 5 and 6 of 40: the update server offered
    int updatePort = 0;
    // Faults.
    bool rejectDB = false;        // answer 157 with 235
    int dropAfter = -1;           // close the link once this message number arrives
    bool relayOnInitDone = true;  // relay an agent-state broadcast after 301
    std::string udpTarget;        // where 307 is answered with a test datagram
};

class CLinkSession : public CAgentServerConnect
{
public:
    CLinkSession(CSockBase* socket, CMultiSockConnectManager* parent, const CServerSettings& settings);

    void InterpretServerMessage(const CServerLinkPayload& payload) override;
    CQorError OnConnectionDown() override;
    void OnMalformedMessage(int id, const CQorError& error) override;

    // The sessions that finished their log-on (301), for broadcasts.
    static std::vector<boost::intrusive_ptr<CLinkSession>> ReadySessions();
    // Relays the broadcast to every ready session.
    static void RelayToAll(CSockMessage* broadcast);

private:
    void Reply(int id, const CString& body);
    void OnRequestDBConnectString();
    void OnLoginRequest(const CString& body);
    void RelayAgentState(int agentID, int status, const CString& name);

    const CServerSettings& m_settings;
    CString m_extension;
};

class CLinkSessionCreator : public CMultiSockDataManagerCreator
{
public:
    explicit CLinkSessionCreator(const CServerSettings& settings) : m_settings(settings) {}
    CMultiSockDataManager* CreateDataManager(CSockBase* socket, CMultiSockConnectManager* manager) override
    {
        return new CLinkSession(socket, manager, m_settings);
    }

private:
    const CServerSettings& m_settings;
};
