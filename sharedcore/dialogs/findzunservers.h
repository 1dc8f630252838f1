#pragma once
// Passive discovery of contact-centre servers: listeners for broadcast and
// multicast traffic on every usable local IPv4 interface collect the
// descriptions the servers broadcast about themselves (broadcast 109) and
// merge them into a list of known servers. Nothing is ever sent.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/timer.h"
#include "platform/sync.h"
#include "sharedcore/framework/zunserverdesc.h"
#include "sharedcore/serverlink/zunbroadcast.h"

class CFindZunServers;
class CSockMessage;

// The ports the servers describe themselves on, and how long a server that
// is no longer heard is kept.
inline constexpr unsigned short ZUN_DISCOVERY_PORTS[4] = {11556, 11557, 11558, 11559};
inline constexpr DWORD ZUN_DISCOVERY_EXPIRY_MS = 60000;

// One usable local interface: its subnet broadcast address, its network
// address and its own address, each as four numbers.
struct T_IPRange
{
    int Broadcast[4] = {};
    int Network[4] = {};
    int Address[4] = {};

    static CString Dotted(const int (&parts)[4]);
};

// A listener that reports the descriptions it hears to its finder.
class CFindServerSocket : public CZunBroadcast
{
public:
    explicit CFindServerSocket(CFindZunServers* owner);
    ~CFindServerSocket() override;

    void OnServerDescription(CSockMessage* message) override;
    // Forgets the finder first, so a late datagram reaches nobody.
    void Close();

protected:
    // Discovery has no connected server to filter on: descriptions are taken
    // from any sender (they only offer a choice to the user), every other
    // broadcast is dropped as the base class drops foreign datagrams.
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

private:
    CCriticalSection m_csOwner;
    CFindZunServers* m_pOwner;
};

class CFindZunServers : public CCommandTarget
{
public:
    explicit CFindZunServers(const boost::intrusive_ptr<CCommandProcessorBase>& processor);
    ~CFindZunServers() override;
    CFindZunServers(const CFindZunServers&) = delete;
    CFindZunServers& operator=(const CFindZunServers&) = delete;

    // Non-zero when at least one local interface is usable (an error box
    // says so when there is none).
    int FillIPsRange();
    // Non-zero when at least one listener opened.
    int InitSockets();
    // FillIPsRange, InitSockets and, for a period above 0, the expiry timer.
    int StartDetection(DWORD periodMs);
    void StopDetection();

    void GetDiscoveredServers(std::vector<T_ZunServer>& servers) const;
    // A description as the listeners hand it over; incomplete or
    // inconsistent ones are ignored.
    void OnServerDescription(CSockMessage* message);
    void AddServer(const T_ZunServer& server);
    // Forgets the servers last heard more than the expiry before `now`
    // (unsigned 32-bit tick arithmetic).
    void RemoveExpired(DWORD now);

    const std::vector<T_IPRange>& GetRanges() const { return m_ranges; }
    int GetListenerCount() const { return static_cast<int>(m_sockets.size()); }

    // Turns one local interface (address and mask as dotted text) into its
    // range; false for an invalid, "any" or loopback address.
    static bool MakeRange(const CString& address, const CString& mask, T_IPRange& range);

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    // The error box when no interface is usable.
    virtual void ReportNoInterface();

private:
    boost::intrusive_ptr<CCommandProcessorBase> m_pProcessor;
    boost::intrusive_ptr<CTimer> m_pTimer;
    mutable CCriticalSection m_cs;
    std::vector<T_ZunServer> m_servers;
    std::vector<boost::intrusive_ptr<CFindServerSocket>> m_sockets;
    std::vector<T_IPRange> m_ranges;
};
