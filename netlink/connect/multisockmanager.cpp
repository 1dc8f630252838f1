#include "netlink/connect/multisockmanager.h"

#include <cstdint>
#include <vector>

#include "baselib/security/qorhttprequest.h"
#include "baselib/security/qorhttpresponse.h"
#include "netlink/connect/multisockrelay.h"
#include "netlink/connect/sockhttp.h"
#include "netlink/connect/netlinkmodule.h"
#include "netlink/connect/streamsocket.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/socket/wsamanager.h"

namespace {

constexpr DWORD kInfo = 1;
constexpr DWORD kWarning = 2;
constexpr DWORD kError = 4;
constexpr DWORD kDebug = 8;

constexpr DWORD kWriteFault = 29;

DWORD ErrorCode(const CQorError& error)
{
    return error.IsWin32() ? static_cast<DWORD>(error.GetSCode()) : static_cast<DWORD>(E_FAIL);
}

CCommandProcessorBase* SocketProcessor() { return &CWSAManager::GetInstance(); }

}  // namespace

CMultiSockConnectManager::CMultiSockConnectManager(CMultiSockDataManagerCreator* creator, long keepAliveInterval,
                                                   long keepAliveTimeout)
    : m_pCreator(creator),
      m_lKeepAliveInterval(keepAliveInterval),
      m_lKeepAliveTimeout(keepAliveTimeout),
      m_nMaxServerConnections(SOCK_STREAM_SERVER_DEFAULT_MAX_CLIENTS)
{
    SetLogWriterName(CString(L"MULTISOCK"));
}

CMultiSockConnectManager::~CMultiSockConnectManager()
{
    DestroyCommandProcessor();
    m_ownProcessor.Set(nullptr);
    StopManager();
}

void CMultiSockConnectManager::Log(const wchar_t* function, DWORD level, const CString& message) const
{
    LogDirect(CString(), CString(function), level, message);
}

void CMultiSockConnectManager::Log(const CString& source, const wchar_t* function, DWORD level,
                                   const CString& message) const
{
    LogDirect(source, CString(function), level, message);
}

void CMultiSockConnectManager::SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    if (!processor)
        m_ownProcessor.Set(nullptr);
}

// The Winsock manager, which this returns, outlives the managers that post
// to it.
CCommandProcessorBase* CMultiSockConnectManager::GetCommandProcessor() const { return m_ownProcessor.Get().get(); }

BOOL CMultiSockConnectManager::PostCommand(UINT commandId, CGenericData* data)
{
    return m_ownProcessor.Post(*this, commandId, data);
}

// ===========================================================================
// data command processor

int CMultiSockConnectManager::CreateDataCommandProcessor()
{
    DestroyCommandProcessor();
    boost::intrusive_ptr<CCommandProcessor> processor(
        new CCommandProcessor(0, CString(L"CMultiSockConnectManager DataProcessor"), INFINITE, FALSE));
    CQorError started = processor->StartProcessor(2000);
    if (started.IsFailed()) {
        CString text;
        text.Format(L"StartProcessor failed: %s!", started.GetDisplayName().GetString());
        Log(L"CMultiSockConnectManager::CreateDataCommandProcessor", kError, text);
        return FALSE;
    }
    CString text;
    text.Format(L"CommandProcessor Started: Name '%s', ThreadID: %u", processor->GetThreadName().GetString(),
                processor->GetThreadID());
    Log(L"CMultiSockConnectManager::CreateDataCommandProcessor", kDebug, text);
    SetDataCommandProcessor(processor);
    CSingleLock lock(&m_csSettings, TRUE);
    m_bOwnsDataProcessor = TRUE;
    return TRUE;
}

void CMultiSockConnectManager::DestroyCommandProcessor()
{
    boost::intrusive_ptr<CCommandProcessorBase> processor;
    {
        CSingleLock lock(&m_csSettings, TRUE);
        if (!m_bOwnsDataProcessor)
            return;
        processor = std::move(m_pDataProcessor);
        m_bOwnsDataProcessor = FALSE;
    }
    if (!processor)
        return;
    CQorError stopped = processor->StopProcessor(10000);
    if (stopped.IsFailed()) {
        CString text;
        text.Format(L"StopProcessor failed: %s!", stopped.GetDisplayName().GetString());
        Log(L"CMultiSockConnectManager::DestroyCommandProcessor", kError, text);
    }
}

void CMultiSockConnectManager::SetDataCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    DestroyCommandProcessor();
    CSingleLock lock(&m_csSettings, TRUE);
    m_pDataProcessor = processor;
    m_bOwnsDataProcessor = FALSE;
}

boost::intrusive_ptr<CCommandProcessorBase> CMultiSockConnectManager::GetDataCommandProcessor() const
{
    CSingleLock lock(&m_csSettings, TRUE);
    return m_pDataProcessor;
}

void CMultiSockConnectManager::SetServerSockProtocol(CSockProtocol* protocol) { m_pServerProtocol = protocol; }

void CMultiSockConnectManager::SetServerHttpParams(std::shared_ptr<CSockHttpParams> params)
{
    CSingleLock lock(&m_csSettings, TRUE);
    m_pServerHttpParams = std::move(params);
}

std::shared_ptr<CSockHttpParams> CMultiSockConnectManager::GetServerHttpParams() const
{
    CSingleLock lock(&m_csSettings, TRUE);
    return m_pServerHttpParams;
}

void CMultiSockConnectManager::SetMaxServerConnections(int maximum) { m_nMaxServerConnections = std::max(maximum, 1); }

// ===========================================================================
// start

int CMultiSockConnectManager::StartClientsManager()
{
    Log(L"CMultiSockConnectManager::StartClientsManager", kInfo, CString(L"Starting..."));
    m_ownProcessor.Set(boost::intrusive_ptr<CCommandProcessorBase>(SocketProcessor()));
    boost::intrusive_ptr<CCommandProcessorBase> data = GetDataCommandProcessor();
    if (data && data->IsUp())
        return TRUE;
    if (!CreateDataCommandProcessor()) {
        Log(L"CMultiSockConnectManager::StartClientsManager", kError, CString(L"Failed to create commands processor!"));
        return FALSE;
    }
    return TRUE;
}

int CMultiSockConnectManager::StartServerManager(const CSockAddr& address, int useNetOrder, int usePacketSize)
{
    CString text;
    text.Format(L"%s:%d, UseNetOrder: %d, UsePacketSize: %d", address.GetIP().GetString(),
                static_cast<int>(address.GetPort()), useNetOrder, usePacketSize);
    Log(L"CMultiSockConnectManager::StartServerManager", kInfo, text);
    m_ownProcessor.Set(boost::intrusive_ptr<CCommandProcessorBase>(SocketProcessor()));
    if (!StartClientsManager())
        return FALSE;
    boost::intrusive_ptr<CStreamServer> server(new CStreamServer(useNetOrder, usePacketSize));
    server->SetMaxAcceptedConnections(m_nMaxServerConnections);
    server->SetMaxConnectionsPerAddress(m_nMaxPerAddress);
    server->SetClientDeadlines(m_dwFirstMessageDeadline, m_dwIdleDeadline);
    if (InitSocket(server.get(), address))
        return TRUE;
    text.Format(L"Failed to create server socket for :%s!", static_cast<CString>(address).GetString());
    Log(L"CMultiSockConnectManager::StartServerManager", kError, text);
    return FALSE;
}

int CMultiSockConnectManager::InitSocket(CStreamServer* server, const CSockAddr& address)
{
    static const wchar_t* const kSource = L"CMultiSockConnectManager::InitSocket";
    const boost::intrusive_ptr<CStreamServer> hold(server);
    const CString ip = address.GetIP();
    const int port = static_cast<int>(address.GetPort());
    CSingleLock lock(&m_csLock, TRUE);
    CString text;
    text.Format(L"Connecting server: %s:%d", ip.GetString(), port);
    Log(kSource, kInfo, text);
    if (GetSocket(address)) {
        text.Format(L"Connecting server FAIL - Already created: %s:%d", ip.GetString(), port);
        Log(kSource, kError, text);
        return FALSE;
    }
    m_aServerSockets.Add(boost::intrusive_ptr<CSockBase>(server));
    // Configured before it starts, so that no connection is accepted
    // without them.
    server->SetProtocol(boost::intrusive_ptr<CSockProtocol>(CreateServerSockProtocol()));
    server->SetHttpParams(GetServerHttpParams());
    server->StartKeepAlive(static_cast<DWORD>(m_lKeepAliveInterval), static_cast<DWORD>(m_lKeepAliveTimeout));
    CQorError result = server->Init(static_cast<unsigned short>(port), ip.GetString(), this, SOCK_ASYNC, INFINITE);
    if (result.IsSuccess())
        return TRUE;
    server->SetCommandTarget(nullptr);
    server->SetProtocol(boost::intrusive_ptr<CSockProtocol>());
    RemoveSocket(server);
    text.Format(L"%s - Server socket initialization failed: %s:%d", kSource, ip.GetString(), port);
    lock.Unlock();
    HandleErrorOccurred(-1, ErrorCode(result), text, result.GetDisplayName());
    return FALSE;
}

int CMultiSockConnectManager::ConnectToServer(const CSockAddr& address, CQorPropertyBag* initData, int useNetOrder,
                                              int usePacketSize)
{
    static const wchar_t* const kSource = L"CMultiSockConnectManager::ConnectToServer";
    const boost::intrusive_ptr<CQorPropertyBag> holdData(initData);
    const CString ip = address.GetIP();
    const int port = static_cast<int>(address.GetPort());
    CString text;
    text.Format(L"%s:%d", ip.GetString(), port);
    Log(kSource, kInfo, text);
    boost::intrusive_ptr<CStreamClient> client(new CStreamClient(useNetOrder, usePacketSize));
    const int id = AddNewDataSocket(client.get());
    if (id < 0) {
        Log(kSource, kError, CString(L"HandleNewConnection failed!"));
        return -1;
    }
    boost::intrusive_ptr<CMultiSockDataManager> manager = GetSockDataManager(id);
    // Given before the connect starts: a connection that comes up at once
    // still sends it first.
    if (manager && initData)
        manager->SetConnectionData(initData);
    CCommandTarget* target = manager ? static_cast<CCommandTarget*>(manager.get()) : this;
    CQorError result = client->Init(static_cast<unsigned short>(port), ip.GetString(), target, SOCK_ASYNC, INFINITE);
    if (result.IsFailed()) {
        text.Format(L"%s - Socket initialization failed: %s:%d", kSource, ip.GetString(), port);
        HandleErrorOccurred(id, ErrorCode(result), text, result.GetDisplayName());
        return -1;
    }
    return id;
}

// ===========================================================================
// state

boost::intrusive_ptr<CSockBase> CMultiSockConnectManager::GetSocket(const CSockAddr& address)
{
    const CString text = static_cast<CString>(address);
    CSingleLock lock(&m_csLock, TRUE);
    for (INT_PTR i = 0; i < m_aServerSockets.GetCount(); ++i)
        if (m_aServerSockets[i]->GetAddress() == text)
            return m_aServerSockets[i];
    return {};
}

int CMultiSockConnectManager::IsServerManagerRunning(const CSockAddr& address)
{
    CCommandProcessorBase* own = GetCommandProcessor();
    boost::intrusive_ptr<CCommandProcessorBase> data = GetDataCommandProcessor();
    if (!own || !own->IsUp() || !data || !data->IsUp())
        return FALSE;
    boost::intrusive_ptr<CSockBase> socket = GetSocket(address);
    return socket && socket->IsConnected() ? TRUE : FALSE;
}

int CMultiSockConnectManager::IsClientsManagerRunning()
{
    {
        CSingleLock lock(&m_csLock, TRUE);
        if (!m_aServerSockets.IsEmpty())
            return FALSE;
    }
    CCommandProcessorBase* own = GetCommandProcessor();
    boost::intrusive_ptr<CCommandProcessorBase> data = GetDataCommandProcessor();
    return own && own->IsUp() && data && data->IsUp() ? TRUE : FALSE;
}

unsigned int CMultiSockConnectManager::GetNbConnections()
{
    CSingleLock lock(&m_csLock, TRUE);
    return static_cast<unsigned int>(m_mapConnections.GetCount());
}

void CMultiSockConnectManager::GetServerConnections(CArray<CSockAddr, const CSockAddr&>& addresses)
{
    CSingleLock lock(&m_csLock, TRUE);
    for (INT_PTR i = 0; i < m_aServerSockets.GetCount(); ++i)
        addresses.Add(CSockAddr(m_aServerSockets[i]->GetAddress().GetString()));
}

boost::intrusive_ptr<CMultiSockDataManager> CMultiSockConnectManager::GetSockDataManager(int connectionID)
{
    CSingleLock lock(&m_csLock, TRUE);
    boost::intrusive_ptr<CMultiSockDataManager> manager;
    m_mapConnections.Lookup(connectionID, manager);
    return manager;
}

int CMultiSockConnectManager::GetNextConnectionID() { return InterlockedIncrement(&m_lLastConnectionID); }

CString CMultiSockConnectManager::GetServerSockets()
{
    CString text;
    CSingleLock lock(&m_csLock, TRUE);
    for (INT_PTR i = 0; i < m_aServerSockets.GetCount(); ++i) {
        CSockAddr local;
        if (m_aServerSockets[i]->GetLocalAddress(local))
            text += static_cast<CString>(local);
        text += L";";
    }
    return text;
}

int CMultiSockConnectManager::GetConnIDForSocket(CSockBase* socket)
{
    boost::intrusive_ptr<CMultiSockDataManager> manager = GetDataManagerForSocket(socket);
    return manager ? manager->GetConnectionID() : -1;
}

boost::intrusive_ptr<CMultiSockDataManager> CMultiSockConnectManager::GetDataManagerForSocket(CSockBase* socket)
{
    if (!socket)
        return {};
    CSingleLock lock(&m_csLock, TRUE);
    POSITION position = m_mapConnections.GetStartPosition();
    while (position) {
        int id = 0;
        boost::intrusive_ptr<CMultiSockDataManager> manager;
        m_mapConnections.GetNextAssoc(position, id, manager);
        if (manager && manager->GetSocket().get() == socket)
            return manager;
    }
    return {};
}

CSockProtocol* CMultiSockConnectManager::GetDataSocketProtocol(CMultiSockDataManager* manager)
{
    CSockProtocol* protocol = manager ? manager->CreateDataSockProtocol() : nullptr;
    return protocol ? protocol : m_pServerProtocol.get();
}

int CMultiSockConnectManager::PostMessageToDataMng(CSockBase* socket, UINT id, CGenericData* data)
{
    boost::intrusive_ptr<CMultiSockDataManager> manager = GetDataManagerForSocket(socket);
    if (!manager) {
        boost::intrusive_ptr<CGenericData> drop(data);
        return FALSE;
    }
    return manager->PostCommand(id, data);
}

int CMultiSockConnectManager::RemoveSocket(CSockBase* socket)
{
    CSingleLock lock(&m_csLock, TRUE);
    for (INT_PTR i = 0; i < m_aServerSockets.GetCount(); ++i) {
        if (m_aServerSockets[i].get() == socket) {
            m_aServerSockets.RemoveAt(i);
            return TRUE;
        }
    }
    return FALSE;
}

// ===========================================================================
// connections

int CMultiSockConnectManager::AddNewDataSocket(CSockBase* socket)
{
    static const wchar_t* const kSource = L"CMultiSockConnectManager::AddNewDataSocket";
    if (!socket)
        return -1;
    const int id = GetNextConnectionID();
    CString text;
    text.Format(L"SOCKET %d, Connected with %s, ConnectionID %d", SocketNumber(socket->GetSocket()),
                socket->GetAddress().GetString(), id);
    Log(GetServerSockets(), kSource, kInfo, text);
    boost::intrusive_ptr<CMultiSockDataManager> manager(CreateSockDataManager(socket));
    if (!manager) {
        Log(kSource, kError, CString(L"Failed to create data manager!"));
        return -1;
    }
    manager->SetWriterLog(GetWriterLog());
    manager->SetCommandProcessor(GetDataCommandProcessor());
    socket->SetProtocol(boost::intrusive_ptr<CSockProtocol>(GetDataSocketProtocol(manager.get())));
    socket->StartKeepAlive(static_cast<DWORD>(m_lKeepAliveInterval), static_cast<DWORD>(m_lKeepAliveTimeout));
    CSingleLock lock(&m_csLock, TRUE);
    m_mapConnections.SetAt(id, manager);
    manager->SetConnectionID(id);
    return id;
}

int CMultiSockConnectManager::HandleConnected(CSockBase* socket)
{
    if (!socket)
        return FALSE;
    const boost::intrusive_ptr<CSockBase> hold(socket);
    switch (socket->GetType()) {
    case SOCK_TYPE_STREAM_SERVER: {
        bool listening = false;
        {
            CSingleLock lock(&m_csLock, TRUE);
            for (INT_PTR i = 0; i < m_aServerSockets.GetCount(); ++i)
                listening = listening || m_aServerSockets[i].get() == socket;
        }
        if (listening) {
            CMultiSockMessageConstructor messages;
            PostNotifyObservers(QORMESSAGE_MULTI_SOCK_LISTEN_CONNECTED,
                                messages.ConstructListenConnectedMessage(socket->GetSockAddr()));
        }
        return TRUE;
    }
    case SOCK_TYPE_STREAM_SERVER_CLIENT:
    case SOCK_TYPE_STREAM_CLIENT: {
        const bool accepted = socket->GetType() == SOCK_TYPE_STREAM_SERVER_CLIENT;
        boost::intrusive_ptr<CMultiSockDataManager> manager;
        if (accepted) {
            const int id = AddNewDataSocket(socket);
            manager = id >= 0 ? GetSockDataManager(id) : nullptr;
            if (!manager) {
                socket->Close(SOCK_ASYNC, INFINITE);
                socket->SetProtocol(boost::intrusive_ptr<CSockProtocol>());
                return FALSE;
            }
        } else {
            manager = GetDataManagerForSocket(socket);
            if (!manager)
                return TRUE;
        }
        manager->SetWasConnected(TRUE);
        if (!(accepted ? OnNewConnection(manager.get()) : OnConnected(manager.get())))
            return FALSE;
        CMultiSockMessageConstructor messages;
        if (manager->UseConnectionData()) {
            PostNotifyObservers(accepted ? QORMESSAGE_MULTI_SOCK_NEW_CONN : QORMESSAGE_MULTI_SOCK_CONNECTED,
                                accepted ? messages.ConstructNewConnMessage(manager.get())
                                         : messages.ConstructConnectedMessage(manager.get()));
        } else {
            HandleErrorOccurred(manager->GetConnectionID(), kWriteFault, CString(L"Failed to send initialization packet"),
                                CString(L"CMultiSockConnectManager::HandleConnected"));
        }
        return TRUE;
    }
    default: return TRUE;
    }
}

int CMultiSockConnectManager::HandleConnectionDown(CSockBase* socket)
{
    static const wchar_t* const kSource = L"CMultiSockConnectManager::HandleConnectionDown";
    if (!socket)
        return FALSE;
    const boost::intrusive_ptr<CSockBase> hold(socket);
    Log(kSource, kInfo, CString());
    CString text(L"Connection reset by other part");
    boost::intrusive_ptr<CMultiSockDataManager> manager = GetDataManagerForSocket(socket);
    if (manager && manager->GetConnectionID() >= 0) {
        const int id = manager->GetConnectionID();
        OnConnectionDown(id);
        CMultiSockMessageConstructor messages;
        PostNotifyObservers(QORMESSAGE_MULTI_SOCK_CONN_DOWN, messages.ConstructConnDownMessage(id));
        if (!manager->WasConnected())
            text.Format(L"Failed to connect to specified server: Address=%s", socket->GetAddress().GetString());
        HandleErrorOccurred(id, static_cast<DWORD>(socket->GetSockLastError()), text, CString(kSource));
        return TRUE;
    }
    bool listening = false;
    {
        CSingleLock lock(&m_csLock, TRUE);
        for (INT_PTR i = 0; i < m_aServerSockets.GetCount(); ++i)
            listening = listening || m_aServerSockets[i].get() == socket;
    }
    if (listening) {
        text.Format(L"Failed to start %s sock on specified location: Address=%s",
                    ToString(socket->GetType()).GetString(), socket->GetAddress().GetString());
        OnConnectionDown(-1);
        CMultiSockMessageConstructor messages;
        PostNotifyObservers(QORMESSAGE_MULTI_SOCK_LISTEN_SOCKET_CLOSED,
                            messages.ConstructListenSocketClosedMessage(socket->GetSockAddr()));
        HandleErrorOccurred(-1, static_cast<DWORD>(socket->GetSockLastError()), text, CString(kSource));
        RemoveSocket(socket);
    }
    return TRUE;
}

// ===========================================================================
// closing

int CMultiSockConnectManager::CloseConnection(int connectionID)
{
    if (!GetCommandProcessor())
        return InternalCloseConnection(connectionID);
    return PostCommand(QORMESSAGE_MULTI_SOCK_CLOSE_CONNECTION, new CQorProperty(connectionID, nullptr, nullptr));
}

int CMultiSockConnectManager::InternalCloseConnection(int connectionID)
{
    CString text;
    text.Format(L"ConnectionID: %d", connectionID);
    Log(L"CMultiSockConnectManager::InternalCloseConnection", kInfo, text);
    boost::intrusive_ptr<CMultiSockDataManager> manager;
    {
        CSingleLock lock(&m_csLock, TRUE);
        if (!m_mapConnections.Lookup(connectionID, manager))
            return FALSE;
        m_mapConnections.RemoveKey(connectionID);
    }
    if (manager)
        manager->InternalCloseConnection();
    CMultiSockMessageConstructor messages;
    PostNotifyObservers(QORMESSAGE_MULTI_SOCK_CONN_CLOSED, messages.ConstructConnClosedMessage(connectionID));
    return TRUE;
}

void CMultiSockConnectManager::CloseAllConnections()
{
    if (!GetCommandProcessor()) {
        InternalCloseAllConnections();
        return;
    }
    PostCommand(QORMESSAGE_MULTI_SOCK_CLOSE_ALLCONNECTIONS, nullptr);
}

void CMultiSockConnectManager::InternalCloseAllConnections()
{
    CSingleLock lock(&m_csLock, TRUE);
    CMultiSockMessageConstructor messages;
    POSITION position = m_mapConnections.GetStartPosition();
    while (position) {
        int id = 0;
        boost::intrusive_ptr<CMultiSockDataManager> manager;
        m_mapConnections.GetNextAssoc(position, id, manager);
        if (manager)
            manager->InternalCloseConnection();
        PostNotifyObservers(QORMESSAGE_MULTI_SOCK_CONN_CLOSED, messages.ConstructConnClosedMessage(id));
    }
    m_mapConnections.RemoveAll();
}

void CMultiSockConnectManager::DestroyAllServerSocket()
{
    CSingleLock lock(&m_csLock, TRUE);
    CMultiSockMessageConstructor messages;
    for (INT_PTR i = 0; i < m_aServerSockets.GetCount(); ++i) {
        boost::intrusive_ptr<CSockBase> socket = m_aServerSockets[i];
        CSockAddr local;
        socket->GetLocalAddress(local);
        socket->Close(SOCK_ASYNC, INFINITE);
        PostNotifyObservers(QORMESSAGE_MULTI_SOCK_LISTEN_SOCKET_CLOSED, messages.ConstructListenSocketClosedMessage(local));
    }
    m_aServerSockets.RemoveAll();
}

int CMultiSockConnectManager::CloseServerConnection(const CSockAddr& address)
{
    if (boost::intrusive_ptr<CSockBase> socket = GetSocket(address)) {
        socket->Close(SOCK_ASYNC, INFINITE);
        RemoveSocket(socket.get());
    }
    return TRUE;
}

void CMultiSockConnectManager::CleanupLostConnections()
{
    CSingleLock lock(&m_csLock, TRUE);
    std::vector<int> lost;
    std::vector<int> empty;
    POSITION position = m_mapConnections.GetStartPosition();
    while (position) {
        int id = 0;
        boost::intrusive_ptr<CMultiSockDataManager> manager;
        m_mapConnections.GetNextAssoc(position, id, manager);
        if (!manager) {
            empty.push_back(id);
            continue;
        }
        boost::intrusive_ptr<CSockBase> socket = manager->GetSocket();
        if (!socket || !socket->IsConnected())
            lost.push_back(id);
    }
    for (int id : empty)
        m_mapConnections.RemoveKey(id);
    CString text;
    text.Format(L"LostConnections=%d", static_cast<int>(lost.size()));
    Log(L"CMultiSockConnectManager::CleanupLostConnections", kInfo, text);
    for (int id : lost)
        CloseConnection(id);
}

void CMultiSockConnectManager::StopManager()
{
    bool server = false;
    unsigned int count = 0;
    {
        CSingleLock lock(&m_csLock, TRUE);
        server = !m_aServerSockets.IsEmpty();
        count = static_cast<unsigned int>(m_mapConnections.GetCount());
    }
    if (server) {
        CString text;
        text.Format(L"NbConnections: %d", static_cast<int>(count));
        Log(L"CMultiSockConnectManager::StopManager", kInfo, text);
        DestroyAllServerSocket();
        CloseAllConnections();
    }
    DestroyCommandProcessor();
    m_ownProcessor.Set(nullptr);
}

void CMultiSockConnectManager::Clear()
{
    CloseAllConnections();
    if (IsClientsManagerRunning())
        StopManager();
    SetWriterLog(nullptr);
    SetDataCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>());
}

// ===========================================================================
// writing and observers

int CMultiSockConnectManager::PostWriteMessages(
    const CArray<CQorSockMessageProviderData, const CQorSockMessageProviderData&>& items)
{
    Log(L"CMultiSockConnectManager::PostWriteMessages", kInfo, CString());
    CSingleLock lock(&m_csLock, TRUE);
    for (INT_PTR i = 0; i < items.GetCount(); ++i) {
        boost::intrusive_ptr<CMultiSockDataManager> manager;
        if (m_mapConnections.Lookup(items[i].m_nConnectionID, manager) && manager)
            manager->PostCommand(WM_SOCK_ADD_WRITE_MESSAGES, items[i].m_pProvider.get());
    }
    return TRUE;
}

int CMultiSockConnectManager::PostNotifyObservers(UINT id, const boost::intrusive_ptr<CQorPropertyBag>& message)
{
    if (GetCommandProcessor()) {
        boost::intrusive_ptr<CQorPropertyBag> envelope(new CQorPropertyBag(static_cast<int>(id), nullptr));
        if (message)
            envelope->AddSubSection(message.get(), 0x7FFFFFFF);
        return PostCommand(QORMESSAGE_MULTI_SOCK_NOTIFY_OBSERVERS, envelope.get());
    }
    return NotifyObservers(id, message.get());
}

void CMultiSockConnectManager::PostRemoveObserver(CObserver* observer)
{
    const boost::intrusive_ptr<CObserver> hold(observer);
    if (!GetCommandProcessor())
        RemoveObserver(observer);
    PostCommand(QORMESSAGE_MULTI_SOCK_REMOVE_OBSERVER, new CRemoveObserverData(observer));
}

// ===========================================================================
// reports

CQorError CMultiSockConnectManager::HandleDataReceived(int connectionID, CQorPropertyBag* data)
{
    CQorError result = OnDataReceived(connectionID, data);
    if (result.IsFailed())
        return result;
    CMultiSockMessageConstructor messages;
    PostNotifyObservers(QORMESSAGE_MULTI_SOCK_DATA_RECEIVED, messages.ConstructDataReceivedMessage(connectionID, data));
    return CQorErrorOKClass();
}

CQorError CMultiSockConnectManager::HandleMessageReceived(int connectionID, CSockMessage* message)
{
    CQorError result = OnMessageReceived(connectionID, message);
    if (result.IsFailed())
        return result;
    CMultiSockMessageConstructor messages;
    PostNotifyObservers(QORMESSAGE_MULTI_SOCK_PROTOCOL_MSG_RECEIVED,
                        messages.ConstructProtocolMsgReceivedMessage(connectionID, message));
    return CQorErrorOKClass();
}

void CMultiSockConnectManager::HandleErrorOccurred(int connectionID, DWORD code, const CString& message,
                                                   const CString& description)
{
    CString text;
    text.Format(L"ConnectionID: %d, ErrorCode: 0x%x, Message: %s, Desc: %s!", connectionID, code, message.GetString(),
                description.GetString());
    Log(L"CMultiSockConnectManager::HandleErrorOccurred", code != 0 ? kWarning : kDebug, text);
    CMultiSockMessageConstructor messages;
    PostNotifyObservers(QORMESSAGE_MULTI_SOCK_OP_RESULT,
                        messages.ConstructOpResultMessage(connectionID, code, message, description));
    if (connectionID >= 0)
        CloseConnection(connectionID);
}

void CMultiSockConnectManager::HandleReturnCodeReceived(int connectionID, DWORD result, const CString& message,
                                                        const CString& description)
{
    CString text;
    if (result != 0) {
        text.Format(L"ConnectionID: %d, Result: 0x%x, Message: %s, Desc: %s", connectionID, result, message.GetString(),
                    description.GetString());
        Log(L"CMultiSockConnectManager::HandleReturnCodeReceived", kError, text);
    } else {
        text.Format(L"ConnectionID: %d, Message: %s, Desc: %s", connectionID, message.GetString(),
                    description.GetString());
        Log(L"CMultiSockConnectManager::HandleReturnCodeReceived", kDebug, text);
    }
    CMultiSockMessageConstructor messages;
    PostNotifyObservers(QORMESSAGE_MULTI_SOCK_OP_RESULT,
                        messages.ConstructOpResultMessage(connectionID, result, message, description));
}

int CMultiSockConnectManager::HandleVersionCheck(int connectionID, const PROTOCOL_CHECK_DATA& data)
{
    CString text;
    text.Format(L"ConnectionID: %d, VersOK: %d", connectionID, data.accepted);
    Log(L"CMultiSockConnectManager::HandleVersionCheck", kInfo, text);
    OnVersionChecked(connectionID, data);
    CMultiSockMessageConstructor messages;
    PostNotifyObservers(QORMESSAGE_MULTI_SOCK_VERS_CHECK, messages.ConstructVersCheckMessage(connectionID, data));
    if (!data.accepted)
        HandleErrorOccurred(connectionID, static_cast<DWORD>(E_FAIL), CString(L"Invalid protocol version"),
                            CString(L"CMultiSockConnectManager::HandleVersionCheck"));
    return TRUE;
}

// ===========================================================================
// hooks

CMultiSockDataManager* CMultiSockConnectManager::CreateSockDataManager(CSockBase* socket)
{
    if (m_pCreator)
        return m_pCreator->CreateDataManager(socket, this);
    return new CMultiSockDataManager(socket, this);
}

CSockProtocol* CMultiSockConnectManager::CreateServerSockProtocol() { return m_pServerProtocol.get(); }

int CMultiSockConnectManager::OnNewConnection(CMultiSockDataManager*) { return TRUE; }

int CMultiSockConnectManager::OnConnected(CMultiSockDataManager*) { return TRUE; }

void CMultiSockConnectManager::OnConnectionDown(int) {}

CQorError CMultiSockConnectManager::OnDataReceived(int, CQorPropertyBag*) { return CQorErrorOKClass(); }

CQorError CMultiSockConnectManager::OnMessageReceived(int, CSockMessage*) { return CQorErrorOKClass(); }

void CMultiSockConnectManager::OnVersionChecked(int, const PROTOCOL_CHECK_DATA&) {}

int CMultiSockConnectManager::HandleHttpRequest(int, std::shared_ptr<CQorHttpRequest>) { return FALSE; }

// ===========================================================================
// commands (socket manager thread)

BOOL CMultiSockConnectManager::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    const UINT id = command->GetCommandID();
    CGenericData* data = command->GetCommandData();
    switch (id) {
    case WM_SOCK_CONNECTIONDOWN: {
        auto* socket = dynamic_cast<CSockBase*>(data);
        if (!socket)
            return TRUE;
        if (!PostMessageToDataMng(socket, QORMESSAGE_MULTI_SOCK_DOWN_RELAY, socket))
            HandleConnectionDown(socket);
        return TRUE;
    }
    case WM_SOCK_CONNECTED:
    case QORMESSAGE_MULTI_SOCK_CONNECTED_RELAY: {
        auto* socket = dynamic_cast<CSockBase*>(data);
        if (!socket)
            return TRUE;
        HandleConnected(socket);
        PostMessageToDataMng(socket, QORMESSAGE_MULTI_SOCK_CONNECTED_RELAY, socket);
        return TRUE;
    }
    case WM_SOCK_PROTOCOL_CHECK:
        if (auto* check = dynamic_cast<CProtocolCheckData*>(data))
            HandleVersionCheck(-1, check->m_data);
        return TRUE;
    case QORMESSAGE_MULTI_SOCK_DOWN_RELAY:
        HandleConnectionDown(dynamic_cast<CSockBase*>(data));
        return TRUE;
    case QORMESSAGE_MULTI_SOCK_PROTOCOL_CHECK_RELAY:
        if (auto* relay = dynamic_cast<CProtocolCheckRelayData*>(data)) {
            if (relay->m_nConnectionID >= 0 && GetSockDataManager(relay->m_nConnectionID))
                HandleVersionCheck(relay->m_nConnectionID, relay->m_data);
        }
        return TRUE;
    case QORMESSAGE_MULTI_SOCK_HTTP_REQUEST: {
        using HttpPayload = CGenericDataT<std::pair<boost::intrusive_ptr<CSockBase>, std::shared_ptr<CQorHttpRequest>>>;
        auto* request = dynamic_cast<HttpPayload*>(data);
        if (!request)
            return FALSE;
        HandleHttpRequest(request->m_data.first.get(), request->m_data.second);
        return TRUE;
    }
    case QORMESSAGE_MULTI_SOCK_CLOSE_CONNECTION:
        if (auto* property = dynamic_cast<CQorProperty*>(data))
            InternalCloseConnection(property->GetPropertyID());
        return TRUE;
    case QORMESSAGE_MULTI_SOCK_CLOSE_ALLCONNECTIONS: InternalCloseAllConnections(); return TRUE;
    case QORMESSAGE_MULTI_SOCK_NOTIFY_OBSERVERS:
        if (auto* envelope = dynamic_cast<CQorPropertyBag*>(data))
            NotifyObservers(static_cast<UINT>(envelope->GetPropertyID()), envelope->GetSubsectionByIdx(0));
        return TRUE;
    case QORMESSAGE_MULTI_SOCK_REMOVE_OBSERVER:
        if (auto* removal = dynamic_cast<CRemoveObserverData*>(data))
            RemoveObserver(removal->m_pObserver.get());
        return TRUE;
    default: return TRUE;
    }
}

int CMultiSockConnectManager::HandleHttpRequest(CSockBase* socket, std::shared_ptr<CQorHttpRequest> request)
{
    static const wchar_t* const kSource = L"CMultiSockConnectManager::HandleHttpRequest";
    if (!socket) {
        Log(kSource, kError, CString(L"Bad Socket!"));
        return FALSE;
    }
    const boost::intrusive_ptr<CSockBase> hold(socket);
    const auto answer = [socket](std::shared_ptr<CQorHttpRequest> to, const CQorHttpMessage::HTTPOptions& options,
                                 int status, CCommandTarget* target) {
        auto response = std::make_shared<CQorHttpResponse>(std::move(to), options);
        response->SetResponseCode(status);
        return socket->Write(response, target, SOCK_ASYNC, INFINITE);
    };
    CString text;
    if (!request) {
        Log(kSource, kError, CString(L"Bad Request!"));
        answer(nullptr, CQorHttpMessage::HTTPOptions(), 400, nullptr);
        return FALSE;
    }
    std::shared_ptr<CSockHttpParams> params = GetServerHttpParams();
    if (!params || !params->GetCommandTarget()) {
        text.Format(L"Bad Http Params: Params = 0x%X, CmdTarget = 0x%X",
                    static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(params.get())), 0u);
        Log(kSource, kError, text);
        answer(request, CQorHttpMessage::HTTPOptions(), 500, nullptr);
        return FALSE;
    }
    const int id = GetConnIDForSocket(socket);
    if (id < 0) {
        text.Format(L"No ConnectionID: Sock = 0x%X", static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(socket)));
        Log(kSource, kError, text);
        answer(request, params->GetHttpOptions(), 500, nullptr);
        return FALSE;
    }
    const CString verbLine(request->GetVerbLine().c_str());
    text.Format(L"SOCKET %d, Request: %s", SocketNumber(socket->GetSocket()), verbLine.GetString());
    Log(GetServerSockets(), kSource, kInfo, text);
    if (HandleHttpRequest(id, request))
        return TRUE;
    text.Format(L"HandleHttpRequest rejected! SOCKET %d, Request: %s", SocketNumber(socket->GetSocket()),
                verbLine.GetString());
    Log(GetServerSockets(), kSource, kError, text);
    return answer(request, params->GetHttpOptions(), 404, params->GetCommandTarget().get());
}
