#include "netlink/protocol/sockprotocol.h"

#include <new>

#include "corevalues/values/qorvaluesimple.h"
#include "netlink/protocol/socklog.h"
#include "netlink/socket/sockbase.h"
#include "netlink/socket/sockmessageids.h"

void intrusive_ptr_add_ref(const CSockProtocol* p)
{
    intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p));
}

void intrusive_ptr_release(const CSockProtocol* p)
{
    intrusive_ptr_release(static_cast<const CReferenceCount*>(p));
}

CSockProtocol::CSockProtocol(CCommandTarget* target) : m_pTarget(target), m_nVersion(0) {}

CSockProtocol::~CSockProtocol() = default;

CCommandTarget* CSockProtocol::GetCommandTarget() const
{
    std::lock_guard<std::mutex> lock(m_targetLock);
    return m_pTarget.get();
}

boost::intrusive_ptr<CCommandTarget> CSockProtocol::GetCommandTargetPtr() const
{
    std::lock_guard<std::mutex> lock(m_targetLock);
    return m_pTarget;
}

void CSockProtocol::SetCommandTarget(CCommandTarget* target)
{
    boost::intrusive_ptr<CCommandTarget> old;
    std::lock_guard<std::mutex> lock(m_targetLock);
    old = std::move(m_pTarget);
    m_pTarget = target;
}

// ------------------------------------------------------------ message ids

int CSockProtocol::RegisterMessage(UINT id)
{
    if (IsInternalMessage(id))
        return 0;
    for (INT_PTR i = 0; i < m_aRegistered.GetSize(); ++i) {
        const UINT known = m_aRegistered[i];
        if (known == id)
            return 1;
        if (known > id) {
            m_aRegistered.InsertAt(i, id);
            return 1;
        }
    }
    m_aRegistered.Add(id);
    return 1;
}

int CSockProtocol::IsMessageRegistered(UINT id)
{
    if (IsInternalMessage(id))
        return 1;
    for (INT_PTR i = 0; i < m_aRegistered.GetSize(); ++i) {
        const UINT known = m_aRegistered[i];
        if (known == id)
            return 1;
        if (known > id)
            return 0;
    }
    return 0;
}

// ---------------------------------------------------------------- version

UINT CSockProtocol::GetDataVersion()
{
    UINT sum = 0;
    for (INT_PTR i = 0; i < m_aRegistered.GetSize(); ++i) {
        const UINT id = m_aRegistered[i];
        const boost::intrusive_ptr<CSockMessage> message(CreateProtocolMessage(id));
        const UINT version = message ? message->GetVersion4Sock() : 1u;
        sum += id + version;
    }
    return sum;
}

UINT CSockProtocol::GetOwnVersion()
{
    return 1;
}

UINT CSockProtocol::GetVersion()
{
    if (m_nVersion == 0)
        m_nVersion = ((GetDataVersion() & 0xFFFFu) << 16) | (GetOwnVersion() & 0xFFFFu);
    return m_nVersion;
}

int CSockProtocol::AcceptRemoteVersion(int remoteVersion)
{
    return static_cast<UINT>(remoteVersion) == GetVersion() ? 1 : 0;
}

// ----------------------------------------------------------- the messages

CSockMessage* CSockProtocol::CreateMessageID()
{
    return new CSockMessage(0);
}

BOOL3 CSockProtocol::CustomReadBag(CPacketCacher& /*cacher*/, CQorPropertyBag& /*bag*/, int /*messageId*/)
{
    return BOOL3(bool3_undefined);
}

CSockMessage* CSockProtocol::GetVersionMessage()
{
    // Made messages are handed out with no reference taken, like every
    // factory of the protocol.
    auto* message = new (std::nothrow) CSockMessage(PROTOCOL_MSG_VERSION);
    auto* version = message != nullptr ? new (std::nothrow) CSockDataProperty(
                                             PROTOCOL_VERSION_VALUE_ID,
                                             new CQorValueSimple(static_cast<int>(GetVersion())), nullptr, nullptr)
                                       : nullptr;
    if (version == nullptr || message->AddProperty(version, 0x7FFFFFFF) < 0) {
        const boost::intrusive_ptr<CQorProperty> dropProperty(version);
        const boost::intrusive_ptr<CSockMessage> dropMessage(message);
        QorSockLog(CString(), L"CSockProtocol::GetVersionMessage", LOG_LEVEL_ERROR,
                   CString(L"Cannot create protocol version message"));
        return nullptr;
    }
    return message;
}

CSockMessage* CSockProtocol::CreatePingMessage(DWORD counter)
{
    auto* message = new CSockMessage(PROTOCOL_MSG_PING);
    message->AddValue(counter);
    return message;
}

CSockMessage* CSockProtocol::CreatePongMessage(DWORD counter)
{
    auto* message = new CSockMessage(PROTOCOL_MSG_PONG);
    message->AddValue(counter);
    return message;
}

CSockMessage* CSockProtocol::CreateBaseProtocolMessage(int id)
{
    switch (static_cast<UINT>(id)) {
    case PROTOCOL_MSG_VERSION:
        return GetVersionMessage();
    case PROTOCOL_MSG_PING:
        return CreatePingMessage(0);
    case PROTOCOL_MSG_PONG:
        return CreatePongMessage(0);
    default:
        return nullptr;
    }
}

CSockMessage* CSockProtocol::CreateReadProtocolMessage(int id)
{
    const UINT key = static_cast<UINT>(id);
    const bool base = key == PROTOCOL_MSG_VERSION || key == PROTOCOL_MSG_PING || key == PROTOCOL_MSG_PONG;
    CSockMessage* message = base ? CreateBaseProtocolMessage(id) : CreateProtocolMessage(key);
    if (message == nullptr)
        return nullptr;
    const wchar_t* problem = nullptr;
    CQorProperty* idProperty = message->FindProperty(PROTOCOL_MESSAGE_ID);
    CSockDataProperty* slot = nullptr;
    if (idProperty == nullptr)
        problem = L"Message %d does not have PROTOCOL_MESSAGE_ID";
    else if (idProperty->GetPropType() != QOR_PROPERTY_TYPE_SOCK_DATA ||
             (slot = dynamic_cast<CSockDataProperty*>(idProperty)) == nullptr)
        problem = L"Message %d does not have PROTOCOL_MESSAGE_ID as SockData";
    if (problem != nullptr) {
        const boost::intrusive_ptr<CSockMessage> drop(message);
        CString text;
        text.Format(problem, id);
        QorSockLog(CString(), L"CSockProtocol::CreateReadProtocolMessage", LOG_LEVEL_ERROR, text);
        return nullptr;
    }
    // The id has been read already.
    slot->SetFilled(1);
    return message;
}

// --------------------------------------------------------------- delivery

void CSockProtocol::SetMessageComplete(CSockMessage* message)
{
    const boost::intrusive_ptr<CCommandTarget> target = GetCommandTargetPtr();
    if (!target || message == nullptr)
        return;
    const UINT id = message->GetMsgID();
    if (id == PROTOCOL_MSG_VERSION) {
        int remote = 0;
        int accepted = 0;
        const CQorProperty* property = message->FindProperty(PROTOCOL_VERSION_VALUE_ID);
        if (property != nullptr && property->GetPropValue() != nullptr) {
            remote = property->GetPropValue()->GetIntValue();
            accepted = AcceptRemoteVersion(remote);
        }
        NotifyProtocolVersionCheck(accepted, GetVersion(), static_cast<UINT>(remote));
        return;
    }
    if (id == PROTOCOL_MSG_PING || id == PROTOCOL_MSG_PONG)
        return;
    target->PostCommand(WM_SOCK_RECEIVECOMPLETE_MESSAGE, message);
}

int CSockProtocol::NotifyProtocolVersionCheck(int accepted, UINT localVersion, UINT remoteVersion)
{
    const boost::intrusive_ptr<CCommandTarget> target = GetCommandTargetPtr();
    if (!target)
        return 0;
    PROTOCOL_CHECK_DATA data{accepted, remoteVersion, localVersion};
    return target->PostCommand(WM_SOCK_PROTOCOL_CHECK, new CProtocolCheckData(data)) ? 1 : 0;
}

void CSockProtocol::OnConnectionDown(CSockBase* socket)
{
    if (const boost::intrusive_ptr<CCommandTarget> target = GetCommandTargetPtr())
        target->PostCommand(WM_SOCK_CONNECTIONDOWN, socket);
}
