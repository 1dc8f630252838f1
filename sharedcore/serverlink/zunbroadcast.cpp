#include "sharedcore/serverlink/zunbroadcast.h"

#include "netlink/connect/broadcastsocket.h"
#include "netlink/socket/sockmessageids.h"
#include "sharedcore/serverlink/netmessages.h"

namespace {

constexpr DWORD kError = 4;
constexpr DWORD kWarning = 3;
std::atomic<int> g_nextInstance{1};

}  // namespace

CZunBroadcast::CZunBroadcast(int flag) : m_nFlag(flag), m_nInstance(g_nextInstance.fetch_add(1))
{
}

CZunBroadcast::~CZunBroadcast()
{
    Close();
}

int CZunBroadcast::Init(int type, unsigned short port, const CString& address, const CString& localAddress,
                        const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    CloseSockets();
    boost::intrusive_ptr<CCommandProcessorBase> runner = processor;
    if (!runner) {
        if (!m_pOwnProcessor) {
            m_pOwnProcessor = new CCommandProcessor(1, CString(L"CZunBroadcast"));
            if (m_pOwnProcessor->StartProcessor(10000).IsFailed()) {
                m_pOwnProcessor = nullptr;
                return 0;
            }
        }
        runner = m_pOwnProcessor;
    }
    SetCommandProcessor(runner);
    m_pProtocol = new CBroadcastProtocol(this);
    boost::intrusive_ptr<CSockBase> socket;
    if (type == 0)
        socket = new CBroadcastSocket(localAddress.GetString(), port, FALSE, FALSE);
    else if (type == 1)
        socket = new CMultiCastSocket(localAddress.GetString(), port, address.GetString(), FALSE, FALSE);
    else
        return 0;
    socket->SetProtocol(m_pProtocol);
    CQorError result = socket->Init(port, address.GetString(), nullptr, SOCK_SYNC, 30000);
    if (result.IsFailed()) {
        LogDirect(L"CZunBroadcast::Init", kError, L"The broadcast listener did not open: " + result.GetDisplayName());
        return 0;
    }
    m_pSocket = socket;
    return 1;
}

void CZunBroadcast::CloseSockets()
{
    if (m_pSocket) {
        m_pSocket->Close(SOCK_SYNC, 30000);
        m_pSocket = nullptr;
    }
}

void CZunBroadcast::Close()
{
    CloseSockets();
    if (m_pProtocol)
        m_pProtocol->SetCommandTarget(nullptr);
    if (m_pOwnProcessor) {
        m_pOwnProcessor->StopProcessor(10000);
        m_pOwnProcessor = nullptr;
    }
    SetCommandProcessor({});
}

void CZunBroadcast::SetSourceFilter(const CString& address)
{
    CSingleLock lock(&m_csFilter, TRUE);
    m_strSourceFilter = address;
}

CString CZunBroadcast::GetSourceFilter() const
{
    CSingleLock lock(&m_csFilter, TRUE);
    return m_strSourceFilter;
}

bool CZunBroadcast::InterpretRelayed(const unsigned char* bytes, int length)
{
    CSockMessagePtr message = CBroadcastProtocol::ReadBroadcastBody(bytes, length);
    if (!message) {
        LogDirect(L"CZunBroadcast::InterpretRelayed", kError, CString(L"Dropped a relayed broadcast that does not parse"));
        return false;
    }
    InterpretMessage(message.get());
    return true;
}

int CZunBroadcast::ShouldHandleMessage(UINT msg, int flag)
{
    (void)flag;
    return QorFindBroadcast(static_cast<int>(msg)) != nullptr ? 1 : 0;
}

int CZunBroadcast::InterpretMessage(CSockMessage* message)
{
    if (message == nullptr || !ShouldHandleMessage(message->GetMsgID(), m_nFlag))
        return 0;
    switch (static_cast<int>(message->GetMsgID())) {
    case BCAST_CALLBACK_ADDED:
    case BCAST_CALLBACK_ADDED_ENC:
        OnCallBackAdded(message);
        break;
    case BCAST_CALLBACK_UPDATED:
    case BCAST_CALLBACK_UPDATED_ENC:
        OnCallBackUpdated(message);
        break;
    case BCAST_CALLBACK_DELETED:
        OnCallBackDeleted(message);
        break;
    case BCAST_CALLBACK_LOCKED:
        OnCallBackLocked(message);
        break;
    case BCAST_CALLBACK_UNLOCKED:
        OnCallBackUnLocked(message);
        break;
    case BCAST_SERVER_DESCRIPTION:
        OnServerDescription(message);
        break;
    default:
        break;
    }
    return 1;
}

BOOL CZunBroadcast::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() != WM_SOCK_RECEIVECOMPLETE_MESSAGE)
        return CCommandTarget::ProcessCommand(command);
    auto* message = dynamic_cast<CSockMessage*>(command->GetCommandData());
    if (message == nullptr)
        return TRUE;
    const CString filter = GetSourceFilter();
    const CString sender = message->HasAddrFrom() ? message->GetAddrFrom().GetIP() : CString();
    if (filter.IsEmpty() || sender != filter) {
        ++m_lForeign;
        CString text;
        text.Format(L"Dropped broadcast %u from %s", message->GetMsgID(), sender.GetString());
        LogDirect(L"CZunBroadcast::ProcessCommand", kWarning, text);
        return TRUE;
    }
    InterpretMessage(message);
    return TRUE;
}
