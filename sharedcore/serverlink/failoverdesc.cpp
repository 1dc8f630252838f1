#include "sharedcore/serverlink/failoverdesc.h"

#include <ctime>

#include "baselib/runtime/qortime.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "sharedcore/business/supervisoractions.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunutils.h"
#include "sharedcore/serverlink/failover.h"
#include "sharedcore/settings/settingsarchive.h"

namespace {

constexpr DWORD kMaxInterfaces = 1000;

CString ConnectOrApp(const CString& connect)
{
    return connect.IsEmpty() ? CZunUtils::GetFullServerConnectionString() : connect;
}

CQorDBVariantPtr Int(int value)
{
    return CQorDBVariantPtr(new CQorDBVariant(static_cast<long long>(value)));
}

void LogError(const wchar_t* function, const CString& text)
{
    GetSharedCoreLog().LogDirect(L"CFailOverServerDesc", function, LOG_LEVEL_ERROR, text);
}

// Runs one bound statement on a connection of its own; the audit row goes
// over the same connection.
BOOL WriteAudited(const CString& connect, const wchar_t* function, const CString& sql,
                  std::initializer_list<CQorDBVariantPtr> params, const CString& supervisor, int actionType,
                  const CString& description)
{
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    CQorError result = db->Open(0, nullptr, ConnectOrApp(connect), 8);
    if (result.IsSuccess()) {
        boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(CSQLWriteData(sql, params), CString(), 0);
        result = write ? write->Execute(nullptr, 0x7fffffff, 0) : CQorError(L"The database write could not be made.");
        if (write)
            write->Close();
        if (result.IsSuccess() && !supervisor.IsEmpty())
            CSupervisorActions::GetInstance().AddSupervisorAction(db.get(), supervisor, actionType,
                                                                  CString(L"tbl_FailOverServers"), description,
                                                                  nullptr);
        db->Close();
    }
    if (result.IsFailed())
        LogError(function, L"DB error: " + result.GetDisplayName());
    return result.IsSuccess() ? TRUE : FALSE;
}

}  // namespace

CFailOverServerDesc::CFailOverServerDesc() : m_lastUpdate(static_cast<std::int64_t>(std::time(nullptr))) {}

bool CFailOverServerDesc::operator==(const CFailOverServerDesc& o) const
{
    if (m_wID != o.m_wID || m_strName.CompareNoCase(o.m_strName.GetString()) != 0 ||
        m_nServerNdx != o.m_nServerNdx || m_nServerCount != o.m_nServerCount ||
        m_interfaces.size() != o.m_interfaces.size())
        return false;
    for (const T_NetInterf& mine : m_interfaces) {
        bool found = false;
        for (const T_NetInterf& theirs : o.m_interfaces)
            found = found || mine == theirs;
        if (!found)
            return false;
    }
    return m_lastUpdate == o.m_lastUpdate && m_state == o.m_state &&
           m_bStrictUpdateCheck == o.m_bStrictUpdateCheck &&
           m_strUpdateAddress.CompareNoCase(o.m_strUpdateAddress.GetString()) == 0 &&
           m_wUpdatePort == o.m_wUpdatePort && m_bUseZunServerSocket == o.m_bUseZunServerSocket &&
           m_strWfmAddress.CompareNoCase(o.m_strWfmAddress.GetString()) == 0 && m_wWfmPort == o.m_wWfmPort &&
           m_nKeepAliveInterval == o.m_nKeepAliveInterval && m_nKeepAliveTimeout == o.m_nKeepAliveTimeout &&
           m_VoIP == o.m_VoIP;
}

void CFailOverServerDesc::Clear()
{
    *this = CFailOverServerDesc();
}

CString CFailOverServerDesc::GetIPString() const
{
    CString text;
    for (const T_NetInterf& item : m_interfaces) {
        if (!item.Active)
            continue;
        CString one;
        one.Format(L"%s:%d", item.Data.IP.GetString(), static_cast<int>(item.Data.Port));
        if (!text.IsEmpty())
            text += L";";
        text += one;
    }
    return text;
}

CWorkforceServerSockParams CFailOverServerDesc::GetWfmParams() const
{
    CWorkforceServerSockParams params;
    params.m_address = CSockAddr(m_strWfmAddress.GetString(), m_wWfmPort);
    params.m_useZunServerSocket = m_bUseZunServerSocket ? TRUE : FALSE;
    return params;
}

CString CFailOverServerDesc::GetDisplayStatusString() const
{
    if (m_state == FAILOVER_STATE_DISABLED)
        return L"Last seen: " + CQorTime(m_lastUpdate).Format(L"%Y-%m-%d %H:%M:%S");
    return ToString(m_state);
}

CQorError CFailOverServerDesc::SerializeSettings(CArchive& ar)
{
    return QorGuardedSerialize([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(2) << static_cast<int>(m_state) << static_cast<int>(m_bStrictUpdateCheck)
               << m_strUpdateAddress << static_cast<DWORD>(m_wUpdatePort) << static_cast<int>(m_bUseZunServerSocket)
               << m_strWfmAddress << static_cast<DWORD>(m_wWfmPort) << m_nKeepAliveInterval << m_nKeepAliveTimeout
               << static_cast<DWORD>(m_interfaces.size());
            for (T_NetInterf& item : m_interfaces) {
                const CQorError error = item.SerializeQor(ar);
                if (error.IsFailed())
                    return error;
            }
            // Version 2: the VoIP settings in their text form.
            ar << m_VoIP.SaveToString();
            return CQorError();
        }
        BYTE version = 0;
        ar >> version;
        if (version != 1 && version != 2)
            return QorUnknownSerializeVersion(version);
        int state = 0, strict = 0, useZun = 0;
        DWORD updatePort = 0, wfmPort = 0, count = 0;
        ar >> state >> strict >> m_strUpdateAddress >> updatePort >> useZun >> m_strWfmAddress >> wfmPort >>
            m_nKeepAliveInterval >> m_nKeepAliveTimeout >> count;
        m_state = static_cast<FAILOVER_STATE>(state);
        m_bStrictUpdateCheck = strict != 0;
        m_wUpdatePort = static_cast<WORD>(updatePort);
        m_bUseZunServerSocket = useZun != 0;
        m_wWfmPort = static_cast<WORD>(wfmPort);
        if (count > kMaxInterfaces)
            return CQorError(L"Too many network interfaces in the server settings.");
        m_interfaces.clear();
        for (DWORD i = 0; i < count; ++i) {
            T_NetInterf item;
            const CQorError error = item.SerializeQor(ar);
            if (error.IsFailed())
                return error;
            m_interfaces.push_back(item);
        }
        m_VoIP = CSystemSettingsVoIP();
        if (version >= 2) {
            CString voip;
            ar >> voip;
            m_VoIP.LoadFromString(voip);
        }
        return CQorError();
    });
}

boost::intrusive_ptr<CSmartBuffer> CFailOverServerDesc::SaveSettings() const
{
    CFailOverServerDesc copy(*this);
    return QorWriteToBuffer([&copy](CArchive& ar) { return copy.SerializeSettings(ar).IsSuccess(); });
}

BOOL CFailOverServerDesc::LoadSettings(CSmartBuffer* buffer)
{
    if (buffer == nullptr || buffer->GetUsedSize() == 0)
        return TRUE;
    return QorReadFromBuffer(*buffer, [this](CArchive& ar) { return SerializeSettings(ar).IsSuccess(); }) ? TRUE
                                                                                                           : FALSE;
}

CQorError CFailOverServerDesc::ReadFromDB(CQorDBRead* read)
{
    if (read == nullptr)
        return CQorError(L"No database read.");
    CString id, name, ndx, count;
    int null = 0;
    CQorError error;
    boost::intrusive_ptr<CSmartBuffer> settings;
    CQorTime last;
    if ((error = read->GetFieldValue(0, id, null)).IsFailed() || (error = read->GetFieldValue(1, name, null)).IsFailed() ||
        (error = read->GetFieldValue(2, ndx, null)).IsFailed() ||
        (error = read->GetFieldValue(3, count, null)).IsFailed() ||
        (error = read->GetFieldValue(4, settings, null)).IsFailed())
        return error;
    int lastNull = 0;
    if ((error = read->GetFieldValue(5, last, lastNull)).IsFailed())
        return error;
    Clear();
    m_wID = static_cast<WORD>(std::wcstol(id.GetString(), nullptr, 10));
    m_strName = name;
    m_nServerNdx = static_cast<DWORD>(std::wcstoul(ndx.GetString(), nullptr, 10));
    m_nServerCount = static_cast<DWORD>(std::wcstoul(count.GetString(), nullptr, 10));
    if (!lastNull)
        m_lastUpdate = last.GetTime();
    if (!null && settings && !LoadSettings(settings.get()))
        return CQorError(L"The server settings do not read.");
    return CQorError();
}

BOOL CFailOverServerDesc::SaveToDB(const CString& connect) const
{
    const boost::intrusive_ptr<CSmartBuffer> settings = SaveSettings();
    if (!settings)
        return FALSE;
    return WriteAudited(connect, L"SaveToDB", CString(L"{call upsert_FailOverServer2(?, ?, ?, ?, ?)}"),
                        {Int(m_wID), CQorDBVariantPtr(new CQorDBVariant(m_strName)),
                         Int(static_cast<int>(m_nServerCount)), CQorDBVariantPtr(new CQorDBVariant(settings)), Int(0)},
                        CString(), 0, CString());
}

BOOL CFailOverServerDesc::LoadAllFromDB(CArray<CFailOverServerDesc, const CFailOverServerDesc&>& servers)
{
    return LoadAllFromDB(servers, CString());
}

BOOL CFailOverServerDesc::LoadAllFromDB(CArray<CFailOverServerDesc, const CFailOverServerDesc&>& servers,
                                        const CString& connect)
{
    servers.RemoveAll();
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    CQorError error = db->Open(0, nullptr, ConnectOrApp(connect), 8);
    if (error.IsFailed()) {
        LogError(L"LoadAllFromDB", L"Fail to open DB: " + error.GetDisplayName());
        return FALSE;
    }
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(
        CString(L"SELECT ServerID, Name, ServerNdx, ServerCount, Settings, LastUpdate FROM tbl_FailOverServers "
                L"ORDER BY ServerID"),
        CString(), 0);
    if (!read) {
        db->Close();
        return FALSE;
    }
    error = read->Execute(nullptr, 0x7fffffff, 0);
    while (error.IsSuccess() && !read->IsEndOfData()) {
        CFailOverServerDesc server;
        error = server.ReadFromDB(read.get());
        if (error.IsFailed())
            break;
        servers.Add(server);
        error = read->MoveNextNoEOF();
    }
    read->Close();
    db->Close();
    if (error.IsFailed()) {
        LogError(L"LoadAllFromDB", L"Reading the fail-over servers failed: " + error.GetDisplayName());
        servers.RemoveAll();
        return FALSE;
    }
    return TRUE;
}

BOOL CFailOverServerDesc::DeleteFromDB(WORD serverID, const CString& supervisor, const CString& connect)
{
    CString description;
    description.Format(L"DELETE FROM tbl_FailOverServers WHERE ServerID = %d", static_cast<int>(serverID));
    return WriteAudited(connect, L"DeleteFromDB", CString(L"DELETE FROM tbl_FailOverServers WHERE ServerID = ?"),
                        {Int(serverID)}, supervisor, SUPERVISOR_ACTION_DELETE, description);
}

BOOL CFailOverServerDesc::ActivateServer(WORD serverID, const CString& supervisor, const CString& connect)
{
    CString description;
    description.Format(L"UPDATE tbl_FailOverServers SET CheckID = 1 WHERE ServerID = %d", static_cast<int>(serverID));
    return WriteAudited(connect, L"ActivateServer", CString(L"UPDATE tbl_FailOverServers SET CheckID = 1 WHERE ServerID = ?"),
                        {Int(serverID)}, supervisor, SUPERVISOR_ACTION_UPDATE, description);
}
