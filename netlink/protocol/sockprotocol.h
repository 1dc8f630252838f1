#pragma once
// CSockProtocol: the protocol object of one connection. It knows which
// message ids its application uses, builds the right message class for an id
// that arrives, supplies the library's version, ping and pong messages,
// computes a version number from the shapes of its messages and accepts or
// refuses the peer's, and hands every completed message to its command
// target as a posted command. Every socket protocol of the suite derives
// from it and adds its own message factory.
//
// Methods run on the socket manager's thread, except the set-up calls
// (RegisterMessage) made before the connection starts. The command target
// may be replaced at any time from any thread.
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/bool3.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/referencecount.h"
#include "netlink/protocol/sockmessage.h"
#include "platform/collections.h"
#include "platform/wintypes.h"

class CPacketCacher;
class CQorPropertyBag;
class CSockBase;

// The library's own message ids.
inline constexpr UINT PROTOCOL_INTERNAL_FIRST = 193280;
inline constexpr UINT PROTOCOL_INTERNAL_LAST = 193400;
inline constexpr UINT PROTOCOL_MSG_VERSION = 193280;
inline constexpr UINT PROTOCOL_MSG_PING = 193281;
inline constexpr UINT PROTOCOL_MSG_PONG = 193282;
// The value id of the version in a version message (not the next value id).
inline constexpr int PROTOCOL_VERSION_VALUE_ID = 0;
// The value id of the counter in pings and pongs.
inline constexpr int PROTOCOL_PING_VALUE_ID = 1;
// The remote version reported when the peer sent an id we do not know.
inline constexpr UINT PROTOCOL_REMOTE_VERSION_UNKNOWN = 0xFFFFFFFFu;

// The result of a version check (payload of WM_SOCK_PROTOCOL_CHECK, in a
// CGenericDataT<PROTOCOL_CHECK_DATA>).
struct PROTOCOL_CHECK_DATA {
    int accepted;
    UINT remoteVersion;
    UINT localVersion;
};
using CProtocolCheckData = CGenericDataT<PROTOCOL_CHECK_DATA>;

class CSockProtocol : public CReferenceCount
{
public:
    // Keeps a reference to target (may be null).
    explicit CSockProtocol(CCommandTarget* target);
    ~CSockProtocol() override;
    CSockProtocol(const CSockProtocol&) = delete;
    CSockProtocol& operator=(const CSockProtocol&) = delete;

    // No new reference: valid while the target is not replaced.
    CCommandTarget* GetCommandTarget() const;
    boost::intrusive_ptr<CCommandTarget> GetCommandTargetPtr() const;
    void SetCommandTarget(CCommandTarget* target);

    // --- the virtual operations ---
    // An empty message of the class for id (values declared, not filled), or
    // null for an id the protocol does not know.
    virtual CSockMessage* CreateProtocolMessage(UINT id) = 0;
    // A message with only the id property, to read an arriving id with.
    virtual CSockMessage* CreateMessageID();
    virtual int IsMessageRegistered(UINT id);
    virtual UINT GetVersion();
    // Lets a subclass read a whole message itself; undecided by default.
    virtual BOOL3 CustomReadBag(CPacketCacher& cacher, CQorPropertyBag& bag, int messageId);

    // Refused (0) for the library's own ids; no duplicates; kept ascending.
    int RegisterMessage(UINT id);
    const CUIntArray& GetRegisteredMessages() const { return m_aRegistered; }

    // --- used by the socket ---
    // Routes a message the reader handed out (see the .cpp).
    void SetMessageComplete(CSockMessage* message);
    // Posts WM_SOCK_PROTOCOL_CHECK; 0 without a target or when the post fails.
    int NotifyProtocolVersionCheck(int accepted, UINT localVersion, UINT remoteVersion);
    // Posts WM_SOCK_CONNECTIONDOWN with the socket to the target.
    void OnConnectionDown(CSockBase* socket);
    CSockMessage* CreatePingMessage(DWORD counter);
    CSockMessage* CreatePongMessage(DWORD counter);
    virtual CSockMessage* GetVersionMessage();

    // --- used by the reader ---
    // The message to read for an arriving id, its id property marked
    // filled; null (and logged) when there is none or it is malformed.
    CSockMessage* CreateReadProtocolMessage(int id);

    static int IsInternalMessage(UINT id) { return id >= PROTOCOL_INTERNAL_FIRST && id <= PROTOCOL_INTERNAL_LAST; }

protected:
    virtual UINT GetOwnVersion();
    virtual int AcceptRemoteVersion(int remoteVersion);
    UINT GetDataVersion();
    CSockMessage* CreateBaseProtocolMessage(int id);

private:
    CUIntArray m_aRegistered;
    mutable std::mutex m_targetLock;
    boost::intrusive_ptr<CCommandTarget> m_pTarget;
    UINT m_nVersion;
};

using CSockProtocolPtr = boost::intrusive_ptr<CSockProtocol>;

void intrusive_ptr_add_ref(const CSockProtocol* p);
void intrusive_ptr_release(const CSockProtocol* p);
