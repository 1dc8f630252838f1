#pragma once
// The UDP sockets of the library. CBroadcastSocket exchanges datagrams
// between one local interface and one destination (which may be a broadcast
// address); CMultiCastSocket joins a multicast group on its interface and
// exchanges datagrams with the group; CBroadcastClientSocket only receives a
// group, on every interface. Messages travel one or more to a datagram,
// normally without a length prefix; received datagrams go through the
// socket's protocol to its command target, each message naming its sender.
//
// Linux delivers broadcast and multicast datagrams only to sockets bound to
// the wildcard address, so a socket binds its port on any address and keeps
// to its interface otherwise: it is tied to the interface's device where the
// system allows it (SO_BINDTODEVICE), else it drops datagrams from outside
// the interface's subnet; a multicast socket joins the group on its
// interface, sends through it (IP_MULTICAST_IF) and receives only the groups
// it joined (IP_MULTICAST_ALL off).
//
// Messages written within about 100 ms of each other share a datagram while
// it stays under 1300 bytes.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/timer.h"
#include "netlink/socket/sockbase.h"

// A pending datagram takes further messages while it stays below this size.
inline constexpr int SOCK_BROADCAST_BATCH_LIMIT = 1300;
// How long a lone message waits for company.
inline constexpr DWORD SOCK_BROADCAST_BATCH_DELAY_MS = 100;

class CBroadcastSocket : public CSockBase
{
public:
    CBroadcastSocket(CSockAddr& bindAddr, BOOL bNetworkOrder, BOOL bPacketSize);
    CBroadcastSocket(const wchar_t* bindIP, unsigned short port, BOOL bNetworkOrder, BOOL bPacketSize);
    ~CBroadcastSocket() override;

    // Only before Init (while there is no handle); FALSE afterwards.
    BOOL SetTTL(int ttl);
    BOOL EnableLoop(int loop);
    CSockAddr GetBindAddr() const { return m_BindAddr; }
    int GetTTL() const { return m_nTTL; }

    BOOL Write(CSockMessage* message, CCommandTarget* target, T_SOCKSYNC sync, DWORD timeout) override;
    // Datagram sockets have no keep-alive.
    BOOL StartKeepAlive(DWORD interval, DWORD timeout) override;
    BOOL ShutDown() override;
    // A socket bound to an address that disappears keeps its handle and
    // state.
    void HandleIPDisappearence(const CString& address) override;
    void HandleIPAppearence(const CString& address) override;
    // One datagram at a time: what does not form whole messages is dropped.
    void CacheReceived(CSmartBuffer* buffer, sockaddr* from) override;
    CQorError InternalInit(CSockAddr* destination) override;
    CQorError InternalSend(CSmartBuffer* buffer) override;
    void OnNewProtocol() override;
    int Recv(WSABUF* buffers, DWORD count, DWORD* received, DWORD* flags, Sock_OVERLAPPED* overlapped,
             LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) override;
    int Send(WSABUF* buffers, DWORD count, DWORD* sent, DWORD flags, Sock_OVERLAPPED* overlapped,
             LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) override;
    CQorError ActivateFirstSendOperation() override;

    // Whether the socket is tied to its interface's device (else it filters
    // by the interface's subnet).
    BOOL IsBoundToDevice() const { return m_bBoundToDevice; }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    BOOL Read(CQorPropertyBag* bag, CSockAddr* from, CCommandTarget* target, T_SOCKSYNC sync, DWORD timeout) override;
    BOOL Write(CQorPropertyBag* bag, CCommandTarget* target, T_SOCKSYNC sync, DWORD timeout) override;
    using CSockBase::Write;

    virtual CQorError CreateUDPSocket(CSockAddr* destination);
    virtual DWORD GetWSASockFlags() { return 0; }
    void StartSendCacheTimer();
    void StopSendCacheTimer();
    // Keeps the socket to the bind address's interface (see above).
    void RestrictToInterface();
    // Whether a datagram from `from` belongs to this socket's interface.
    BOOL AcceptsSender(const sockaddr* from) const;

    CSockAddr m_BindAddr;
    BOOL m_bLoop = TRUE;
    int m_nTTL = 5;
    boost::intrusive_ptr<CTimer> m_pSendCacheTimer;
    BOOL m_bBoundToDevice = FALSE;
    // The interface's network and mask (host order) when filtering; mask 0:
    // everything is taken.
    DWORD m_dwFilterNetwork = 0;
    DWORD m_dwFilterMask = 0;
};

class CBroadcastClientSocket : public CBroadcastSocket
{
public:
    using CBroadcastSocket::CBroadcastSocket;
    ~CBroadcastClientSocket() override;

    CQorError InternalInit(CSockAddr* group) override;
};

class CMultiCastSocket : public CBroadcastSocket
{
public:
    CMultiCastSocket(CSockAddr& bindAddr, const wchar_t* multicastAddress, BOOL bNetworkOrder, BOOL bPacketSize);
    CMultiCastSocket(const wchar_t* bindIP, unsigned short port, const wchar_t* multicastAddress, BOOL bNetworkOrder,
                     BOOL bPacketSize);
    ~CMultiCastSocket() override;

    CQorError InternalInit(CSockAddr* group) override;
    // The join has completed: Init, then Connected.
    CQorError HandleSocketEvent() override;
    const CStringA& GetMulticastAddress() const { return m_strMulticastAddress; }

protected:
    DWORD GetWSASockFlags() override { return 0x14; }
    CQorError _AddMembership(const char* group);

    HANDLE m_hEvent = nullptr;
    CStringA m_strMulticastAddress;
    BOOL m_bJoined = FALSE;
};
