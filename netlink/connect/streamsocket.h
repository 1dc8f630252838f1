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
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <boost/intrusive_ptr.hpp>

#include "netlink/socket/sockbase.h"
#include "platform/collections.h"
#include "platform/sync.h"

class CStreamServer;
class CStreamServerClient;

// Live accepted connections a listening socket allows unless told otherwise.
inline constexpr int SOCK_STREAM_SERVER_DEFAULT_MAX_CLIENTS = 1000;
// Of those, from one peer address: one host cannot take every place.
inline constexpr int SOCK_STREAM_SERVER_DEFAULT_MAX_PER_ADDRESS = 256;
// How long an accepted connection may take for its first whole message
// (the version exchange, a frame, an HTTP request), in ms.
inline constexpr DWORD SOCK_STREAM_SERVER_DEFAULT_FIRST_MESSAGE_DEADLINE = 20000;

// Live accepted connections per peer address, shared by a server and its
// connections (which count themselves out when they close).
class CSockPeerCounts
{
public:
    // Counts one more connection of `address` unless it has `maximum`.
    bool TryAdd(std::uint32_t address, int maximum);
    void Remove(std::uint32_t address);
    int Count(std::uint32_t address) const;

private:
    mutable std::mutex m_lock;
    std::unordered_map<std::uint32_t, int> m_counts;
};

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
    // The most accepted connections alive at once from one peer address.
    void SetMaxConnectionsPerAddress(int maximum) { m_nMaxPerAddress.store(std::max(maximum, 1)); }
    int GetMaxConnectionsPerAddress() const { return m_nMaxPerAddress.load(); }
    // Deadlines of the connections accepted from now on, in ms (0: none):
    // for the first whole message, and between messages while keep-alive is
    // off.
    void SetClientDeadlines(DWORD firstMessage, DWORD idle)
    {
        m_dwFirstMessageDeadline.store(firstMessage);
        m_dwIdleDeadline.store(idle);
    }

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
    std::atomic<int> m_nMaxPerAddress{SOCK_STREAM_SERVER_DEFAULT_MAX_PER_ADDRESS};
    std::atomic<DWORD> m_dwFirstMessageDeadline{SOCK_STREAM_SERVER_DEFAULT_FIRST_MESSAGE_DEADLINE};
    std::atomic<DWORD> m_dwIdleDeadline{0};
    std::shared_ptr<CSockPeerCounts> m_pPeerCounts;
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
    std::shared_ptr<CSockPeerCounts> m_pPeerCounts;
    std::uint32_t m_nPeerKey = 0;
    std::atomic<bool> m_bCounted{false};
};
