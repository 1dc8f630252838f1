#pragma once
// How a contact-centre server (or a cluster of them) is reached: the
// network interfaces of a server, the server description, the description
// with its fail-over state as the program keeps it, and the fail-over status.
#include <netinet/in.h>

#include <vector>

#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "sharedcore/framework/zunenums.h"

class CArchive;

// A server's fail-over state.
enum FAILOVER_STATE : int {
    FAILOVER_STATE_DISABLED = 0,
    FAILOVER_STATE_ACTIVE = 1,
    FAILOVER_STATE_BACKUP = 2,
    FAILOVER_STATE_ACTIVATING = 3,
};

// The address data of one interface.
struct T_NetInterfData
{
    NET_INTERFACE_TYPE Type = NET_INTERFACE_MULTICAST;
    CString IP;
    CString MulticastAddress;
    WORD Port = 0;
    WORD BroadcastPort = 0;
    int TTL = 5;

    bool IsAddrValid() const { return !IP.IsEmpty() && Port != 0; }
    // Version 1: Type, IP, Port (4 bytes), MulticastAddress, BroadcastPort
    // (4 bytes), TTL.
    CQorError SerializeQor(CArchive& ar);

    friend bool operator==(const T_NetInterfData& a, const T_NetInterfData& b)
    {
        return a.Type == b.Type && a.IP == b.IP && a.MulticastAddress == b.MulticastAddress && a.Port == b.Port &&
               a.BroadcastPort == b.BroadcastPort && a.TTL == b.TTL;
    }
    friend bool operator!=(const T_NetInterfData& a, const T_NetInterfData& b) { return !(a == b); }
};

// One network interface of a server.
struct T_NetInterf
{
    int Active = 0;
    T_NetInterfData Data;

    // Active as given, the address's IP, type 1, its port (11211 for 0),
    // broadcast port 11556, TTL 4 and the default multicast group.
    void InitFromIP(const sockaddr_in& address, int active);
    void InitFromIP(const CString& ip, int port, int active);
    // Version 1: Active, then the data's whole form.
    CQorError SerializeQor(CArchive& ar);

    friend bool operator==(const T_NetInterf& a, const T_NetInterf& b)
    {
        return a.Active == b.Active && a.Data == b.Data;
    }
    friend bool operator!=(const T_NetInterf& a, const T_NetInterf& b) { return !(a == b); }
};

using T_NetInterfArray = std::vector<T_NetInterf>;

// A server: its name and interfaces.
struct T_ZunServer_Desc
{
    CString m_name;
    T_NetInterfArray m_interfaces;

    // Interfaces that are active with an address and a port.
    int GetCountActive() const;
    // The interface with that IP and port; FALSE when there is none.
    BOOL GetConfig(const CString& ip, WORD port, T_NetInterf& out) const;
    // Replaces the interface with the same IP and port, else appends.
    void AddConfig(const T_NetInterf& netInterface);
    void AddConfig(const T_NetInterfArray& interfaces);
    void Clear();

    // Equal names (exactly), equal counts, and every interface on the left
    // matched on the right (active flag and data).
    friend bool operator==(const T_ZunServer_Desc& a, const T_ZunServer_Desc& b);
    friend bool operator!=(const T_ZunServer_Desc& a, const T_ZunServer_Desc& b) { return !(a == b); }
};

// A server description as the program keeps it.
struct T_ZunServer
{
    T_ZunServer_Desc m_desc;
    // The fail-over state; a cluster built from the settings puts 1 here
    // when fail-over is on (its "enable value").
    int m_failoverState = FAILOVER_STATE_DISABLED;
    CString m_cluster;
    DWORD m_lastHeard = 0;

    void Clear();
    // One text of the fields (the server-link and settings form):
    // name, state, cluster and the interfaces, fields escaped and joined
    // by the link separators.
    CString FormatAsString() const;
    BOOL ParseFromString(const CString& text);

    friend bool operator==(const T_ZunServer& a, const T_ZunServer& b)
    {
        return a.m_failoverState == b.m_failoverState && a.m_cluster == b.m_cluster &&
               a.m_lastHeard == b.m_lastHeard && a.m_desc == b.m_desc;
    }
    friend bool operator!=(const T_ZunServer& a, const T_ZunServer& b) { return !(a == b); }
};

// The interface found by a fail-over probe: a name and interfaces.
struct T_ZunServerNIC
{
    CString m_name;
    T_NetInterfArray m_interfaces;

    void Clear()
    {
        m_name.Empty();
        m_interfaces.clear();
    }
};

struct FAILOVER_STATUS
{
    CString m_cluster;
    int m_state = FAILOVER_STATE_DISABLED;

    FAILOVER_STATUS() = default;
    FAILOVER_STATUS(const CString& cluster, int state) : m_cluster(cluster), m_state(state) {}
    BOOL IsFSEnabled() const { return m_state != FAILOVER_STATE_DISABLED ? TRUE : FALSE; }
};
