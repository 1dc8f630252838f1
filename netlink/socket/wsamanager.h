#pragma once
// CWSAManager: the one object per process that owns the sockets of the
// library. Its thread, "WSAManager", is an alertable command processor with
// no time-out on which every socket command, network event, completion
// routine and socket timer runs. It keeps the registry of live sockets (the
// socket list, and the event table of sockets that wait for network events:
// at most 63, the processor's wait limit), re-reads the machine's IPv4
// interfaces every 30 seconds and tells the sockets when an address comes or
// goes, and its log writer is the one the whole library logs through.
//
// A program calls GetInstance(), and when the manager is not up hands it its
// logger (SetWriterLog) and calls StartProcessor(60000); at exit, when
// IsCreated(), StopProcessor(15000).
#include <functional>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/timer.h"
#include "platform/net/winsock.h"
#include "platform/collections.h"
#include "platform/sync.h"

class CSockBase;

// One IPv4 interface: address and subnet mask in dotted-decimal text.
class CIPAddress
{
public:
    CIPAddress() = default;
    CIPAddress(const CString& address, const CString& mask) : m_strAddress(address), m_strMask(mask) {}

    CString m_strAddress;
    CString m_strMask;
};

using CIPAddressArray = CArray<CIPAddress, const CIPAddress&>;

// The most event-table entries: the processor waits on 64 handles, one of
// them its queue event.
inline constexpr int WSAMANAGER_MAX_EVENT_SOCKETS = 63;
inline constexpr DWORD WSAMANAGER_INTERFACE_CHECK_MS = 30000;

class CWSAManager : public CCommandProcessor, public CCommandTarget, public CLogWriter
{
public:
    static CWSAManager& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();
    // The instance with a new reference, or empty; for destructors that must
    // not create the manager.
    static boost::intrusive_ptr<CWSAManager> GetInstanceIfCreated();

    static BOOL WSAStartup(CLogWriter* writer);
    static BOOL GetAvailableInterfaces(CIPAddressArray& interfaces, CLogWriter* writer);

    CQorError StartProcessor(DWORD timeoutMs) override;
    CQorError StopProcessor(DWORD timeoutMs) override;
    BOOL InitInstance() override;
    void ExitInstance() override;
    void EventProcedure(HANDLE event) override;

    virtual void HandleIPDisappearence(const CString& address);
    virtual void HandleIPAppearence(const CString& address);

    // --- registry (any thread) ---
    void AddSocket(CSockBase* socket);
    // Makes an auto-reset event for the socket and enters both in the event
    // table; NULL when the table is full or the event cannot be registered.
    void AddSocket(CSockBase* socket, void*& event);
    BOOL RemoveSocketEvent(CSockBase* socket);
    void MoveSocket(CSockBase* socket);
    void RemoveSocket(CSockBase* socket);
    int GetSocketListCount() const;
    int GetEventTableCount() const;

    void GetLastAvailableInterfaces(CIPAddressArray& interfaces) const;
    void ProcessMemoryIncrease(UINT maxOperations, UINT maxMegabytes);

    static int GetStreamProtocol() { return IPPROTO_TCP; }
    static int GetBroadcastProtocol() { return IPPROTO_UDP; }
    static int GetBroadcastSockType() { return SOCK_DGRAM; }

    BOOL IsTcpPresent() const { return m_bTcpPresent; }
    BOOL IsBroadcastPresent() const { return m_bBroadcastPresent; }
    BOOL IsMulticastPresent() const { return m_bMulticastPresent; }

    // Logs one line through the manager's sink under another writer name (a
    // socket's address text).
    void LogAs(const CString& writerName, const CString& source, DWORD level, const CString& message) const;

    // Where the interface check reads the interfaces from (tests replace it;
    // an empty function restores the machine's list).
    void SetInterfaceSource(std::function<BOOL(CIPAddressArray&)> source);
    // One interface check, now (on the calling thread).
    void CheckInterfacesNow() { ProcessAvailableInterfaces(); }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    void ProcessAvailableInterfaces();
    void Purge();

private:
    CWSAManager();
    ~CWSAManager() override;
    friend class CWSAManagerDeleter;

    struct EventEntry {
        HANDLE event;
        boost::intrusive_ptr<CSockBase> socket;
    };

    EventEntry* FindEventEntry(CSockBase* socket);
    void CloseEventHandle(HANDLE event);
    void ProcessMemoryIncreaseOnThread(UINT maxOperations, UINT maxMegabytes);

    CArray<boost::intrusive_ptr<CSockBase>> m_aSockets;
    CArray<EventEntry> m_aEventTable;
    mutable CCriticalSection m_csRegistry;
    BOOL m_bTcpPresent = FALSE;
    BOOL m_bBroadcastPresent = FALSE;
    BOOL m_bMulticastPresent = FALSE;
    mutable CCriticalSection m_csInterfaces;
    CIPAddressArray m_aLastInterfaces;
    int m_nLastDumpDay = -1;
    boost::intrusive_ptr<CTimer> m_pTimerCheckInterfaces;
    std::function<BOOL(CIPAddressArray&)> m_interfaceSource;
    CCriticalSection m_csInterfaceSource;

    // Registered with atexit: stops a thread still running, then drops the
    // singleton's reference.
    static void DestroySingletonAtExit();

    static CWSAManager* m_pInstance;
    static CCriticalSection& InstanceLock();
};

// TCP keep-alive on: the first probe after `time` ms of silence, then one
// every `interval` ms, ten probes (TCP_KEEPIDLE, TCP_KEEPINTVL, TCP_KEEPCNT).
CQorError SetSocketKeepalive(SOCKET s, int interval, int time);
