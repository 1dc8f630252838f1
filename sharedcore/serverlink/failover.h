#pragma once
// Fail-over of the server link. CFailOverServers keeps the servers of the
// cluster. CFailOverReconnect is the process-wide engine that finds a server
// to connect to: StartConnect probes the active interfaces of a server
// description in order, each within the wait, on a thread of its own, and
// reports the first that accepts a connection through the application's
// FailOver_OnConnect, or FailOver_OnCancel (0: cancelled, 1: none answered)
// when none does.
#include <atomic>
#include <mutex>
#include <thread>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include <vector>
#include "sharedcore/framework/zunserverdesc.h"

class CZunAppInterface;
class CWnd;

// "Disabled", "Active", "Backup", "Activating"; "Unknown" otherwise.
CString ToString(FAILOVER_STATE state);

inline constexpr int FAILOVER_CANCEL_BY_USER = 0;
inline constexpr int FAILOVER_CANCEL_NO_SERVER = 1;

class CFailOverServers
{
public:
    // Adds each server or replaces the one with the same name.
    void AddServers(const std::vector<T_ZunServer>& servers);
    void AddServer(const T_ZunServer& server);
    void GetServers(std::vector<T_ZunServer>& servers) const;
    bool operator==(const std::vector<T_ZunServer>& saved) const;

private:
    mutable std::mutex m_lock;
    std::vector<T_ZunServer> m_servers;
};

class CFailOverReconnect
{
public:
    static CFailOverReconnect& GetInstance();

    void SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor);
    // The application that hears the outcome (default: the running
    // application's interface).
    void SetAppInterface(CZunAppInterface* app);
    // The status window belongs to the program; none is made here.
    int CreateUI(CWnd* mainWindow);
    // Adds the servers of a cluster file: section "Servers", keys "Server1"
    // ... (at most 64) each holding a server's text form. An empty name is
    // "Cluster.ini" beside the program's ini file; a relative name is taken
    // from that folder too. The number of servers read.
    int LoadServersFromFile(const CString& name);
    int Start();
    // Probes the server's interfaces; 0 when a probe is already running or
    // the server has no interface with an address.
    int StartConnect(void* target, int startMessage, const T_ZunServer& server, int showUI, int flag, DWORD waitMs);
    // The message the program sends first once connected.
    int GetStartMessage() const { return m_nStartMessage.load(); }
    void StopFailOver();
    void CancelFailOver();
    void ExitFailOver();
    bool IsRunning() const { return m_bRunning.load(); }

    CFailOverServers& GetServers() { return m_servers; }

private:
    CFailOverReconnect() = default;
    ~CFailOverReconnect();
    void Probe(T_ZunServer server, DWORD waitMs);
    CZunAppInterface* App() const;

    std::mutex m_lock;
    std::thread m_thread;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bCancel{false};
    std::atomic<int> m_nStartMessage{-1};
    CZunAppInterface* m_pApp = nullptr;
    boost::intrusive_ptr<CCommandProcessorBase> m_pProcessor;
    CFailOverServers m_servers;
};

// One TCP connect to the interface within `waitMs`, giving up early when
// `cancel` turns true; true when it connected.
bool QorProbeInterface(const T_NetInterfData& data, DWORD waitMs, const std::atomic<bool>& cancel);
