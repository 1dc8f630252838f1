#pragma once
// One server of a fail-over cluster as the centre database keeps it (table
// tbl_FailOverServers: ServerID, Name, ServerNdx, ServerCount, Settings,
// LastUpdate, CheckID), with its interfaces, the update and workforce
// endpoints it offers and its keep-alive timing.
//
// The Settings column holds the rest of the record: BYTE version 1, State,
// StrictUpdateCheck, UpdateAddress, UpdatePort (4 bytes), UseZunServerSocket,
// WorkforceAddress, WorkforcePort (4 bytes), KeepAliveInterval,
// KeepAliveTimeout, the interface count (at most 1000) and each interface's
// own form.
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "sharedcore/framework/workforceparams.h"
#include "sharedcore/framework/zunserverdesc.h"
#include "sharedcore/settings/voiprecords.h"

class CArchive;
class CQorDBRead;

class CFailOverServerDesc
{
public:
    // LastUpdate is the creation time.
    CFailOverServerDesc();
    CFailOverServerDesc(const CFailOverServerDesc& other) = default;
    CFailOverServerDesc& operator=(const CFailOverServerDesc& other) = default;
    virtual ~CFailOverServerDesc() = default;

    // Names and endpoint addresses compare without case; the interface
    // lists in any order.
    bool operator==(const CFailOverServerDesc& other) const;
    bool operator!=(const CFailOverServerDesc& other) const { return !(*this == other); }

    virtual void Clear();
    // Fills the record from the current row of
    // "SELECT ServerID, Name, ServerNdx, ServerCount, Settings, LastUpdate".
    virtual CQorError ReadFromDB(CQorDBRead* read);

    WORD GetID() const { return m_wID; }
    void SetID(WORD id) { m_wID = id; }
    CString GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    DWORD GetServerNdx() const { return m_nServerNdx; }
    void SetServerNdx(DWORD ndx) { m_nServerNdx = ndx; }
    DWORD GetServersCount() const { return m_nServerCount; }
    void SetServersCount(DWORD count) { m_nServerCount = count; }
    void GetIPs(T_NetInterfArray& out) const { out = m_interfaces; }
    void SetIPs(const T_NetInterfArray& interfaces)
    {
        if (&interfaces != &m_interfaces)
            m_interfaces = interfaces;
    }
    const T_NetInterfArray& GetNetInterfaces() const { return m_interfaces; }
    T_NetInterfArray& GetMutableNetInterfaces() { return m_interfaces; }
    std::int64_t GetLastUpdateTime() const { return m_lastUpdate; }
    void SetLastUpdateTime(std::int64_t t) { m_lastUpdate = t; }
    FAILOVER_STATE GetState() const { return m_state; }
    void SetState(FAILOVER_STATE state) { m_state = state; }
    bool IsStrictUpdateCheck() const { return m_bStrictUpdateCheck; }
    void SetStrictUpdateCheck(bool strict) { m_bStrictUpdateCheck = strict; }
    CString GetUpdateAdr() const { return m_strUpdateAddress; }
    void SetUpdateAdr(const CString& address) { m_strUpdateAddress = address; }
    WORD GetUpdatePort() const { return m_wUpdatePort; }
    void SetUpdatePort(WORD port) { m_wUpdatePort = port; }
    bool UseZunServerSock() const { return m_bUseZunServerSocket; }
    void SetUseZunServerSock(bool use) { m_bUseZunServerSocket = use; }
    CString GetWfmAdr() const { return m_strWfmAddress; }
    void SetWfmAdr(const CString& address) { m_strWfmAddress = address; }
    WORD GetWfmPort() const { return m_wWfmPort; }
    void SetWfmPort(WORD port) { m_wWfmPort = port; }

    // "ip:port" of the active interfaces joined by ";".
    CString GetIPString() const;
    CWorkforceServerSockParams GetWfmParams() const;
    // "Last seen: <time>" for a disabled server, else the state's name.
    CString GetDisplayStatusString() const;

    // The Settings column.
    CQorError SerializeSettings(CArchive& ar);
    boost::intrusive_ptr<CSmartBuffer> SaveSettings() const;
    BOOL LoadSettings(CSmartBuffer* buffer);

    // Runs upsert_FailOverServer2 over the connection string (the
    // application's when empty). Non-zero on success.
    BOOL SaveToDB(const CString& connect = CString()) const;

    // Every server, ordered by id. FALSE when the table cannot be read (the
    // list is then empty).
    static BOOL LoadAllFromDB(CArray<CFailOverServerDesc, const CFailOverServerDesc&>& servers);
    static BOOL LoadAllFromDB(CArray<CFailOverServerDesc, const CFailOverServerDesc&>& servers,
                              const CString& connect);
    // Deletes the server's row and records it in the audit trail.
    static BOOL DeleteFromDB(WORD serverID, const CString& supervisor, const CString& connect = CString());
    // Asks the server to become the active one: its row's CheckID becomes 1
    // (the servers poll their rows); recorded in the audit trail.
    static BOOL ActivateServer(WORD serverID, const CString& supervisor, const CString& connect = CString());

    int m_nKeepAliveInterval = 2000;
    int m_nKeepAliveTimeout = 60000;
    // The server's SIP registrar settings.
    CSystemSettingsVoIP m_VoIP;

private:
    WORD m_wID = 0;
    CString m_strName;
    DWORD m_nServerNdx = 0;
    DWORD m_nServerCount = 0;
    T_NetInterfArray m_interfaces;
    std::int64_t m_lastUpdate = 0;
    FAILOVER_STATE m_state = FAILOVER_STATE_DISABLED;
    bool m_bStrictUpdateCheck = true;
    CString m_strUpdateAddress = L"0.0.0.0";
    WORD m_wUpdatePort = 11212;
    bool m_bUseZunServerSocket = true;
    CString m_strWfmAddress = L"0.0.0.0";
    WORD m_wWfmPort = 11212;
};
