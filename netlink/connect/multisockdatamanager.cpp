#include "netlink/connect/multisockmanager.h"

#include "netlink/connect/multisockrelay.h"
#include "netlink/protocol/sockmessage.h"

namespace {

constexpr DWORD kInfo = 1;
constexpr DWORD kError = 4;
constexpr DWORD kDebug = 8;

// The Windows error ERROR_WRITE_FAULT.
constexpr DWORD kWriteFault = 29;
constexpr DWORD kPacketTimeout = 60000;

DWORD ErrorCode(const CQorError& error)
{
    return error.IsWin32() ? static_cast<DWORD>(error.GetSCode()) : static_cast<DWORD>(E_FAIL);
}

}  // namespace

CMultiSockDataManager::CMultiSockDataManager(CSockBase* socket, CMultiSockConnectManager* parent)
    : m_strSource(L"ConnectionID: -1"), m_pParent(parent), m_pSocket(socket)
{
    SetLogWriterName(CString(L"MULTISOCK_Client"));
}

CMultiSockDataManager::~CMultiSockDataManager()
{
    boost::intrusive_ptr<CSockBase> socket;
    {
        CSingleLock lock(&m_csLinks, TRUE);
        socket = std::move(m_pSocket);
        m_pParent.reset();
    }
    if (socket) {
        socket->Close(SOCK_ASYNC, INFINITE);
        socket->SetProtocol(boost::intrusive_ptr<CSockProtocol>());
    }
}

void CMultiSockDataManager::Log(const wchar_t* function, DWORD level, const CString& message) const
{
    LogDirect(m_strSource, CString(function), level, message);
}

boost::intrusive_ptr<CSockBase> CMultiSockDataManager::GetSocket() const
{
    CSingleLock lock(&m_csLinks, TRUE);
    return m_pSocket;
}

void CMultiSockDataManager::SetSocket(CSockBase* socket)
{
    boost::intrusive_ptr<CSockBase> old;
    CSingleLock lock(&m_csLinks, TRUE);
    old = std::move(m_pSocket);
    m_pSocket = socket;
    lock.Unlock();
}

CMultiSockConnectManager* CMultiSockDataManager::GetParent() const
{
    CSingleLock lock(&m_csLinks, TRUE);
    return m_pParent.get();
}

void CMultiSockDataManager::SetParent(CMultiSockConnectManager* parent)
{
    boost::intrusive_ptr<CMultiSockConnectManager> old;
    CSingleLock lock(&m_csLinks, TRUE);
    old = std::move(m_pParent);
    m_pParent = parent;
    lock.Unlock();
}

void CMultiSockDataManager::SetConnectionID(int connectionID)
{
    m_nConnectionID = connectionID;
    m_strSource.Format(L"ConnectionID: %d", connectionID);
}

void CMultiSockDataManager::SetConnectionData(CQorPropertyBag* data) { m_pConnectionData = data; }

void CMultiSockDataManager::SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    boost::intrusive_ptr<CCommandProcessorBase> old;
    CSingleLock lock(&m_csLinks, TRUE);
    old = std::move(m_pProcessor);
    m_pProcessor = processor;
    lock.Unlock();
}

CCommandProcessorBase* CMultiSockDataManager::GetCommandProcessor() const
{
    // The connection manager keeps the processor alive while it runs.
    CSingleLock lock(&m_csLinks, TRUE);
    return m_pProcessor.get();
}

BOOL CMultiSockDataManager::MarkDownHandled()
{
    return InterlockedExchange(&m_lDownHandled, 1) == 0 ? TRUE : FALSE;
}

int CMultiSockDataManager::UseConnectionData()
{
    boost::intrusive_ptr<CSockBase> socket = GetSocket();
    if (!socket)
        return FALSE;
    boost::intrusive_ptr<CQorPropertyBag> data = m_pConnectionData;
    if (!data)
        return TRUE;
    if (socket->Write(data.get(), nullptr, SOCK_ASYNC, kPacketTimeout)) {
        m_pConnectionData.reset();
        return TRUE;
    }
    HandleErrorOccurred(kWriteFault, CString(L"Failed to send initialization packet"),
                        CString(L"CMultiSockDataManager::UseConnectionData"));
    return FALSE;
}

void CMultiSockDataManager::PostWriteMessages(boost::intrusive_ptr<CQorSockMessageProvider> provider)
{
    PostCommand(WM_SOCK_ADD_WRITE_MESSAGES, provider.get());
}

void CMultiSockDataManager::RequestCloseConnection()
{
    boost::intrusive_ptr<CMultiSockConnectManager> parent(GetParent());
    if (parent)
        parent->CloseConnection(m_nConnectionID);
}

void CMultiSockDataManager::HandleErrorOccurred(DWORD code, const CString& message, const CString& description)
{
    CString text;
    text.Format(L"Code: %d, Msg: %s, Desc: %s", static_cast<int>(code), message.GetString(), description.GetString());
    Log(L"CMultiSockDataManager::HandleErrorOccurred", code != 0 ? kError : kDebug, text);
    boost::intrusive_ptr<CMultiSockConnectManager> parent(GetParent());
    if (parent && m_nConnectionID >= 0)
        parent->CloseConnection(m_nConnectionID);
}

CQorError CMultiSockDataManager::HandleDataReceived(CQorPropertyBag* data)
{
    CQorError result = OnDataReceived(data);
    return result.IsFailed() ? result : CQorError(CQorErrorOKClass());
}

CQorError CMultiSockDataManager::HandleMessageReceived(CSockMessage* message)
{
    CQorError result = OnMessageReceived(message);
    return result.IsFailed() ? result : CQorError(CQorErrorOKClass());
}

int CMultiSockDataManager::PostMessageToConnectMng(UINT id, CGenericData* data)
{
    boost::intrusive_ptr<CMultiSockConnectManager> parent(GetParent());
    if (!parent) {
        // A payload handed over with count 0 is not leaked.
        boost::intrusive_ptr<CGenericData> drop(data);
        return FALSE;
    }
    return parent->PostCommand(id, data);
}

// --- hooks ---

CSockProtocol* CMultiSockDataManager::CreateDataSockProtocol() { return nullptr; }

CQorError CMultiSockDataManager::OnNewConnection() { return CQorErrorOKClass(); }

int CMultiSockDataManager::HandleVersionCheck(const PROTOCOL_CHECK_DATA&) { return TRUE; }

CQorError CMultiSockDataManager::OnDataReceived(CQorPropertyBag*) { return CQorErrorOKClass(); }

CQorError CMultiSockDataManager::OnMessageReceived(CSockMessage*) { return CQorErrorOKClass(); }

CQorError CMultiSockDataManager::OnConnectionDown() { return CQorErrorOKClass(); }

void CMultiSockDataManager::InternalCloseConnection()
{
    boost::intrusive_ptr<CSockBase> socket;
    boost::intrusive_ptr<CMultiSockConnectManager> parent;
    {
        CSingleLock lock(&m_csLinks, TRUE);
        socket = std::move(m_pSocket);
        parent = std::move(m_pParent);
    }
    if (socket) {
        CString text;
        text.Format(L"Disconnect from client %s", socket->GetAddress().GetString());
        Log(L"CMultiSockDataManager::InternalCloseConnection", kInfo, text);
        socket->Close(SOCK_ASYNC, INFINITE);
        socket->SetProtocol(boost::intrusive_ptr<CSockProtocol>());
    }
    SetCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>());
}

// --- commands ---

BOOL CMultiSockDataManager::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    const UINT id = command->GetCommandID();
    CGenericData* data = command->GetCommandData();
    switch (id) {
    case WM_SOCK_CONNECTIONDOWN:
    case QORMESSAGE_MULTI_SOCK_DOWN_RELAY: {
        auto* socket = dynamic_cast<CSockBase*>(data);
        if (!socket || socket != GetSocket().get())
            return TRUE;
        // The loss may reach us twice (from the socket and from its
        // protocol): it is handled and reported once.
        if (!MarkDownHandled())
            return TRUE;
        OnConnectionDown();
        PostMessageToConnectMng(QORMESSAGE_MULTI_SOCK_DOWN_RELAY, socket);
        return TRUE;
    }
    case WM_SOCK_CONNECTED:
        if (!PostMessageToConnectMng(QORMESSAGE_MULTI_SOCK_CONNECTED_RELAY, data))
            OnNewConnection();
        return TRUE;
    case QORMESSAGE_MULTI_SOCK_CONNECTED_RELAY: {
        auto* socket = dynamic_cast<CSockBase*>(data);
        if (socket && socket == GetSocket().get())
            OnNewConnection();
        return TRUE;
    }
    case WM_SOCK_RECEIVECOMPLETE: {
        CQorError result = HandleDataReceived(dynamic_cast<CQorPropertyBag*>(data));
        if (result.IsFailed()) {
            HandleErrorOccurred(ErrorCode(result), result.GetDisplayName(),
                                CString(L"CMultiSockDataManager::ProcessCommand"));
            return FALSE;
        }
        return TRUE;
    }
    case WM_SOCK_RECEIVECOMPLETE_MESSAGE: {
        CQorError result = HandleMessageReceived(dynamic_cast<CSockMessage*>(data));
        if (result.IsFailed()) {
            HandleErrorOccurred(ErrorCode(result), result.GetDisplayName(),
                                CString(L"CMultiSockDataManager::ProcessCommand"));
            return FALSE;
        }
        return TRUE;
    }
    case WM_SOCK_PROTOCOL_CHECK:
    case QORMESSAGE_MULTI_SOCK_PROTOCOL_CHECK_RELAY: {
        auto* check = dynamic_cast<CProtocolCheckData*>(data);
        if (!check || !GetParent())
            return TRUE;
        HandleVersionCheck(check->m_data);
        if (!check->m_data.accepted)
            Log(L"CMultiSockDataManager::ProcessCommand", kError, CString(L"Protocol version check failed"));
        // The relay names the connection, so that the manager can report
        // the check and close a connection whose version it refuses.
        if (id == WM_SOCK_PROTOCOL_CHECK)
            PostMessageToConnectMng(QORMESSAGE_MULTI_SOCK_PROTOCOL_CHECK_RELAY,
                                    new CProtocolCheckRelayData(check->m_data, m_nConnectionID));
        return TRUE;
    }
    case WM_SOCK_ADD_WRITE_MESSAGES: {
        auto* provider = dynamic_cast<CQorSockMessageProvider*>(data);
        if (!provider)
            return FALSE;
        m_aProviders.Add(boost::intrusive_ptr<CQorSockMessageProvider>(provider));
        SendMessages();
        return TRUE;
    }
    default: return TRUE;
    }
}

void CMultiSockDataManager::SendMessages()
{
    static const wchar_t* const kSource = L"CMultiSockDataManager::SendMessages";
    if (m_bWaitingAck)
        return;
    while (!m_aProviders.IsEmpty()) {
        boost::intrusive_ptr<CQorSockMessageProvider> provider = m_aProviders[0];
        if (!provider) {
            m_aProviders.RemoveAt(0);
            continue;
        }
        for (;;) {
            boost::intrusive_ptr<CSocketPacket> packet = provider->GetNextPacket();
            if (!packet)
                break;
            if (provider->GetAckMessageID() != 0)
                m_bWaitingAck = TRUE;
            boost::intrusive_ptr<CSockBase> socket = GetSocket();
            bool written = false;
            if (socket && m_bWasConnected && !m_pConnectionData) {
                written = socket->Write(static_cast<CQorPropertyBag*>(packet.get()), nullptr, SOCK_SYNC,
                                        kPacketTimeout) != FALSE;
                if (!written)
                    LogDirect(CString(L"CMultiSockDataManager"), CString(L"CMultiSockDataManager::WritePacket"),
                              kError, CString(L"Failed to send packet!!"));
            }
            if (written) {
                // The provider stays first and goes on at the next
                // acknowledgement.
                if (m_bWaitingAck)
                    return;
                continue;
            }
            Log(kSource, kError, CString(L"WritePacket FAILED!"));
            m_bWaitingAck = FALSE;
        }
        m_aProviders.RemoveAt(0);
        if (!provider->EndSend())
            Log(kSource, kError, CString(L"EndSend FAILED!"));
        if (provider->IsCloseConnOnEnd()) {
            RequestCloseConnection();
            return;
        }
    }
}

void CMultiSockDataManager::OnMessageAckReceived(int)
{
    m_bWaitingAck = FALSE;
    SendMessages();
}
