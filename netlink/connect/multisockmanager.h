#pragma once
// The connection-manager framework every socket client and server of the
// suite derives from.
//
// CMultiSockConnectManager owns stream connections, each known by a
// connection id (1, 2, 3 ...; -1 means none) and served by one
// CMultiSockDataManager, and, as a server, listening sockets. It opens
// client connections (ConnectToServer) and listening sockets
// (StartServerManager), registers every connection that comes up, relays
// socket events between sockets, data managers and itself, closes
// connections and tells its observers (CObservable) what happened, as the
// notifications of multisockmessage.h. Its commands run on the Winsock
// manager's thread; all data managers of one manager run on one data
// command processor, "CMultiSockConnectManager DataProcessor".
//
// Applications derive from the manager, from CMultiSockDataManager (their
// protocol handling) and from CMultiSockDataManagerCreator (to make their
// data managers), and override the hooks.
#include <algorithm>
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "netlink/connect/multisockmessage.h"
#include "netlink/connect/sockmsgprovider.h"
#include "netlink/connect/streamsocket.h"
#include "corevalues/services/observer.h"
#include "netlink/protocol/sockprotocol.h"
#include "netlink/socket/guardedprocessor.h"
#include "netlink/socket/sockbase.h"
#include "platform/collections.h"
#include "platform/sync.h"

class CMultiSockConnectManager;
class CMultiSockDataManager;
class CStreamServer;
class CSockHttpParams;
class CQorHttpRequest;

// Makes the data manager of each connection.
class CMultiSockDataManagerCreator : public CReferenceCount
{
public:
    CMultiSockDataManagerCreator() = default;
    ~CMultiSockDataManagerCreator() override = default;

    virtual CMultiSockDataManager* CreateDataManager(CSockBase* socket, CMultiSockConnectManager* manager) = 0;
};

// Carries an observer until its posted removal has run.
class CRemoveObserverData : public CGenericData
{
public:
    explicit CRemoveObserverData(CObserver* observer) : m_pObserver(observer) {}
    boost::intrusive_ptr<CObserver> m_pObserver;
};

// One connection of a manager: its socket, id and initialization packet;
// receives the connection's messages on the data command processor and
// writes the connection's queued providers packet by packet.
class CMultiSockDataManager : public CCommandTarget, public CLogWriter
{
public:
    CMultiSockDataManager(CSockBase* socket, CMultiSockConnectManager* parent);
    ~CMultiSockDataManager() override;
    CMultiSockDataManager(const CMultiSockDataManager&) = delete;
    CMultiSockDataManager& operator=(const CMultiSockDataManager&) = delete;

    boost::intrusive_ptr<CSockBase> GetSocket() const;
    void SetSocket(CSockBase* socket);
    CMultiSockConnectManager* GetParent() const;
    void SetParent(CMultiSockConnectManager* parent);

    void SetConnectionID(int connectionID);
    int GetConnectionID() const { return m_nConnectionID; }
    const CString& GetSourceText() const { return m_strSource; }

    // The initialization packet, sent once the connection is up.
    void SetConnectionData(CQorPropertyBag* data);
    CQorPropertyBag* GetConnectionData() const { return m_pConnectionData.get(); }

    int WasConnected() const { return m_bWasConnected; }
    void SetWasConnected(int connected) { m_bWasConnected = connected; }

    // Queues the initialization packet (socket manager thread); TRUE when
    // there is none or it was queued.
    int UseConnectionData();
    // Queues a provider for this connection (dropped without a processor).
    void PostWriteMessages(boost::intrusive_ptr<CQorSockMessageProvider> provider);
    void RequestCloseConnection();
    // Logs and closes the connection through the parent.
    void HandleErrorOccurred(DWORD code, const CString& message, const CString& description);

    // A loss is handled once: TRUE the first time it is asked after the
    // connection came up or was registered.
    BOOL MarkDownHandled();

    // The processor is replaced on the socket thread (close) while other
    // threads post to the data manager: both sides go through a lock.
    void SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor) override;
    CCommandProcessorBase* GetCommandProcessor() const override;

    // --- hooks ---
    // A protocol of the data manager's own (with the data manager as its
    // command target); null: the manager's server protocol.
    virtual CSockProtocol* CreateDataSockProtocol();
    // The connection is up (data processor).
    virtual CQorError OnNewConnection();
    virtual int HandleVersionCheck(const PROTOCOL_CHECK_DATA& data);
    virtual CQorError OnDataReceived(CQorPropertyBag* data);
    virtual CQorError OnMessageReceived(CSockMessage* message);
    virtual CQorError OnConnectionDown();
    // Closes the socket, drops the parent, detaches from the processor.
    virtual void InternalCloseConnection();

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

    CQorError HandleDataReceived(CQorPropertyBag* data);
    CQorError HandleMessageReceived(CSockMessage* message);
    void SendMessages();
    void OnMessageAckReceived(int messageID);
    int PostMessageToConnectMng(UINT id, CGenericData* data);
    void Log(const wchar_t* function, DWORD level, const CString& message) const;

    CString m_strSource;
    boost::intrusive_ptr<CMultiSockConnectManager> m_pParent;
    int m_nConnectionID = -1;
    int m_bWasConnected = FALSE;
    boost::intrusive_ptr<CQorPropertyBag> m_pConnectionData;
    CArray<boost::intrusive_ptr<CQorSockMessageProvider>> m_aProviders;
    int m_bWaitingAck = FALSE;
    boost::intrusive_ptr<CSockBase> m_pSocket;

private:
    // Guards the socket and parent pointers (set on one thread, read on
    // others).
    mutable CCriticalSection m_csLinks;
    boost::intrusive_ptr<CCommandProcessorBase> m_pProcessor;
    volatile LONG m_lDownHandled = 0;
};

class CMultiSockConnectManager : public CCommandTarget, public CLogWriter, public CObservable
{
public:
    CMultiSockConnectManager(CMultiSockDataManagerCreator* creator, long keepAliveInterval, long keepAliveTimeout);
    ~CMultiSockConnectManager() override;
    CMultiSockConnectManager(const CMultiSockConnectManager&) = delete;
    CMultiSockConnectManager& operator=(const CMultiSockConnectManager&) = delete;

    // --- start ---
    int StartClientsManager();
    int StartServerManager(const CSockAddr& address, int useNetOrder, int usePacketSize);
    // The new connection's id, or -1.
    int ConnectToServer(const CSockAddr& address, CQorPropertyBag* initData, int useNetOrder, int usePacketSize);
    void SetDataCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor);
    boost::intrusive_ptr<CCommandProcessorBase> GetDataCommandProcessor() const;
    void SetServerSockProtocol(CSockProtocol* protocol);
    void SetServerHttpParams(std::shared_ptr<CSockHttpParams> params);
    std::shared_ptr<CSockHttpParams> GetServerHttpParams() const;
    // The most connections each listening socket accepts at once (set
    // before StartServerManager).
    void SetMaxServerConnections(int maximum);
    int GetMaxServerConnections() const { return m_nMaxServerConnections; }
    // Of those, from one peer address (set before StartServerManager).
    void SetMaxServerConnectionsPerAddress(int maximum) { m_nMaxPerAddress = std::max(maximum, 1); }
    // How long an accepted connection may take for its first whole message,
    // and, while keep-alive is off, between messages, in ms (0: no limit;
    // set before StartServerManager). 20 s and 10 minutes unless set.
    void SetServerClientDeadlines(DWORD firstMessage, DWORD idle)
    {
        m_dwFirstMessageDeadline = firstMessage;
        m_dwIdleDeadline = idle;
    }

    // --- state ---
    int IsServerManagerRunning(const CSockAddr& address);
    int IsClientsManagerRunning();
    unsigned int GetNbConnections();
    void GetServerConnections(CArray<CSockAddr, const CSockAddr&>& addresses);
    boost::intrusive_ptr<CMultiSockDataManager> GetSockDataManager(int connectionID);
    int GetNextConnectionID();

    // --- stop and close ---
    void StopManager();
    void Clear();
    virtual int CloseConnection(int connectionID);
    virtual void CloseAllConnections();
    virtual void DestroyAllServerSocket();
    int CloseServerConnection(const CSockAddr& address);
    void CleanupLostConnections();

    // --- writing ---
    int PostWriteMessages(const CArray<CQorSockMessageProviderData, const CQorSockMessageProviderData&>& items);

    // --- observers ---
    int PostNotifyObservers(UINT id, const boost::intrusive_ptr<CQorPropertyBag>& message);
    void PostRemoveObserver(CObserver* observer);

    // --- reports (any thread) ---
    CQorError HandleDataReceived(int connectionID, CQorPropertyBag* data);
    CQorError HandleMessageReceived(int connectionID, CSockMessage* message);
    void HandleErrorOccurred(int connectionID, DWORD code, const CString& message, const CString& description);
    void HandleReturnCodeReceived(int connectionID, DWORD result, const CString& message, const CString& description);
    int HandleVersionCheck(int connectionID, const PROTOCOL_CHECK_DATA& data);

    // Only a null processor is taken (it detaches the manager): the
    // manager's own processor is always the Winsock manager's. A stop drops
    // it while other threads post: it is kept in a CGuardedProcessor.
    void SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor) override;
    CCommandProcessorBase* GetCommandProcessor() const override;
    using CCommandTarget::PostCommand;
    BOOL PostCommand(UINT commandId, CGenericData* data) override;

    // Keep-alive values given to every socket.
    long GetKeepAliveInterval() const { return m_lKeepAliveInterval; }
    long GetKeepAliveTimeout() const { return m_lKeepAliveTimeout; }

protected:
    friend class CMultiSockDataManager;

    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

    // --- hooks ---
    virtual CMultiSockDataManager* CreateSockDataManager(CSockBase* socket);
    virtual CSockProtocol* CreateServerSockProtocol();
    virtual int OnNewConnection(CMultiSockDataManager* manager);
    virtual int OnConnected(CMultiSockDataManager* manager);
    virtual void OnConnectionDown(int connectionID);
    virtual CQorError OnDataReceived(int connectionID, CQorPropertyBag* data);
    virtual CQorError OnMessageReceived(int connectionID, CSockMessage* message);
    virtual void OnVersionChecked(int connectionID, const PROTOCOL_CHECK_DATA& data);
    virtual int HandleHttpRequest(int connectionID, std::shared_ptr<CQorHttpRequest> request);
    virtual int HandleHttpRequest(CSockBase* socket, std::shared_ptr<CQorHttpRequest> request);
    virtual int InternalCloseConnection(int connectionID);
    virtual void InternalCloseAllConnections();

    // --- helpers ---
    boost::intrusive_ptr<CSockBase> GetSocket(const CSockAddr& address);
    int InitSocket(CStreamServer* server, const CSockAddr& address);
    CString GetServerSockets();
    int CreateDataCommandProcessor();
    void DestroyCommandProcessor();
    int GetConnIDForSocket(CSockBase* socket);
    boost::intrusive_ptr<CMultiSockDataManager> GetDataManagerForSocket(CSockBase* socket);
    CSockProtocol* GetDataSocketProtocol(CMultiSockDataManager* manager);
    int PostMessageToDataMng(CSockBase* socket, UINT id, CGenericData* data);
    int AddNewDataSocket(CSockBase* socket);
    int HandleConnected(CSockBase* socket);
    int HandleConnectionDown(CSockBase* socket);
    int RemoveSocket(CSockBase* socket);
    void Log(const wchar_t* function, DWORD level, const CString& message) const;
    void Log(const CString& source, const wchar_t* function, DWORD level, const CString& message) const;

    boost::intrusive_ptr<CMultiSockDataManagerCreator> m_pCreator;
    int m_bOwnsDataProcessor = FALSE;
    boost::intrusive_ptr<CCommandProcessorBase> m_pDataProcessor;
    boost::intrusive_ptr<CSockProtocol> m_pServerProtocol;
    std::shared_ptr<CSockHttpParams> m_pServerHttpParams;
    long m_lKeepAliveInterval;
    long m_lKeepAliveTimeout;
    CArray<boost::intrusive_ptr<CSockBase>> m_aServerSockets;
    CMap<int, int, boost::intrusive_ptr<CMultiSockDataManager>, boost::intrusive_ptr<CMultiSockDataManager>>
        m_mapConnections;
    mutable CCriticalSection m_csLock;
    volatile LONG m_lLastConnectionID = 0;
    int m_nMaxServerConnections;
    int m_nMaxPerAddress = SOCK_STREAM_SERVER_DEFAULT_MAX_PER_ADDRESS;
    DWORD m_dwFirstMessageDeadline = SOCK_STREAM_SERVER_DEFAULT_FIRST_MESSAGE_DEADLINE;
    DWORD m_dwIdleDeadline = 10 * 60 * 1000;
    // Guards the data processor pointer and the HTTP parameters.
    mutable CCriticalSection m_csSettings;
    CGuardedProcessor m_ownProcessor;
};
