#pragma once
// The TCP sockets of the library. CStreamClient connects to a server;
// CStreamServer listens on one address and accepts connections; each accepted
// connection is a CStreamServerClient. All three run on the Winsock manager's
// thread like every CSockBase: the owner builds one, sets a protocol (and for
// a server the HTTP parameters and keep-alive values), calls Init with the
// address to connect to or listen on, and hears WM_SOCK_CONNECTED /
// WM_SOCK_CONNECTIONDOWN at its command target.
//
// A connecting client and a listening server wait for FD_CONNECT / FD_ACCEPT
// through an event of the manager's event table (at most 63 sockets wait so);
// a connected socket sits in the manager's socket list.
//
// A server binds exactly the address it is given (no widening to every
// interface) and accepts at most GetMaxAcceptedConnections() live
// connections at a time; a connection over the limit is accepted and closed
// at once, so the peer learns of the refusal.
#include <atomic>
#include <memory>
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include "netlink/socket/sockbase.h"
#include "platform/collections.h"
#include "platform/sync.h"

class CStreamServer;
class CStreamServerClient;

// Live accepted connections a listening socket allows unless told otherwise.
inline constexpr int SOCK_STREAM_SERVER_DEFAULT_MAX_CLIENTS = 1000;

class CStreamClient : public CSockBase
{
public:
    explicit CStreamClient(BOOL bNetworkOrder = FALSE, BOOL bPacketSize = TRUE);
    ~CStreamClient() override;

    CQorError InternalInit(CSockAddr* address) override;
    CQorError HandleSocketEvent() override;

protected:
    // WaitConnect: the connect's outcome (a Winsock error, 0 = connected).
    void InternalConnect(int error) override;

    // The manager's event while the connect is pending, else NULL.
    HANDLE m_hEvent = nullptr;
};

class CStreamServer : public CSockBase
{
public:
    explicit CStreamServer(BOOL bNetworkOrder = FALSE, BOOL bPacketSize = TRUE);
    ~CStreamServer() override;

    // Keeps both values for the connections accepted from now on; starts
    // nothing on the listening socket.
    BOOL StartKeepAlive(DWORD interval, DWORD timeout) override;
    CQorError HandleSocketEvent() override;
    // The base's, then the handle is closed at once (a listening handle has
    // no transfer to wait for). Accepted connections stay up.
    BOOL ShutDown() override;
    // A listening socket reads nothing.
    CQorError ActivateNewRead(CSmartBuffer* header) override;
    CQorError InternalInit(CSockAddr* address) override;
    // A listening socket neither reads nor reacts to a protocol.
    void OnNewProtocol() override;
    // Nothing is sent on a listening socket.
    virtual CQorError Send(int flags, unsigned char* bytes, int length);
    using CSockBase::Send;

    // The connections accepted while the server has no command target, in
    // accepted order (a copy).
    CArray<boost::intrusive_ptr<CStreamServerClient>> GetAcceptedClients() const;
    // The keep-alive values handed to the next accepted connection.
    long GetClientKeepAliveInterval() const { return m_lClientKeepAliveInterval.load(); }
    long GetClientKeepAliveTimeout() const { return m_lClientKeepAliveTimeout.load(); }

    // The most accepted connections alive at once (at least 1).
    void SetMaxAcceptedConnections(int maximum);
    int GetMaxAcceptedConnections() const { return m_nMaxAccepted.load(); }
    // Accepted connections not yet closed.
    int GetLiveAcceptedConnections() const { return m_pLiveClients->load(); }

protected:
    friend class CStreamServerClient;

    // Connected state, on WM_SOCK_ACCEPT: accepts one connection.
    void InternalAccept(int error) override;
    void StoreAccepted(boost::intrusive_ptr<CStreamServerClient> client);
    void RemoveAccepted(boost::intrusive_ptr<CStreamServerClient> client);

    HANDLE m_hEvent = nullptr;
    CArray<boost::intrusive_ptr<CStreamServerClient>> m_aAccepted;
    mutable CCriticalSection m_csAccepted;

private:
    std::atomic<long> m_lClientKeepAliveInterval{0};
    std::atomic<long> m_lClientKeepAliveTimeout{0};
    std::atomic<int> m_nMaxAccepted{SOCK_STREAM_SERVER_DEFAULT_MAX_CLIENTS};
    // Shared with every accepted connection, which counts itself out when it
    // closes (also after the server is gone).
    std::shared_ptr<std::atomic<int>> m_pLiveClients;
};

class CStreamServerClient : public CSockBase
{
public:
    ~CStreamServerClient() override;

    // An accepted connection is started by its server only.
    CQorError Init(unsigned short port, const wchar_t* address, CCommandTarget* target, T_SOCKSYNC sync,
                   DWORD timeout) override;
    using CSockBase::Init;
    // The connecting side sends the version message; an accepted one does
    // not of its own accord.
    void SendProtocolVersion() override;
    // Nothing to do: the real start is InternalInit(CStreamServer*).
    CQorError InternalInit(CSockAddr* address) override;
    // The base's close, then the connection leaves its server's list.
    void Close(T_SOCKSYNC sync, DWORD timeout) override;

    // A new reference to the server that accepted it, until Close.
    boost::intrusive_ptr<CStreamServer> GetServer() const;
    // With a command target the owner tracks the connection (TRUE); else a
    // server keeps it in its list when bStore is set (FALSE).
    BOOL OnNewConnection(BOOL bStore);

protected:
    friend class CStreamServer;

    CStreamServerClient(SOCKET socket, BOOL bNetworkOrder, BOOL bPacketSize, CCommandTarget* target);
    CQorError InternalInit(CStreamServer* server);
    void CountOut();

    boost::intrusive_ptr<CStreamServer> m_pServer;
    mutable std::mutex m_serverLock;
    std::shared_ptr<std::atomic<int>> m_pLiveCount;
    std::atomic<bool> m_bCounted{false};
};
