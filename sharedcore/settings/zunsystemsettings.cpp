#include "sharedcore/settings/zunsystemsettings.h"

#include <ctime>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "sharedcore/business/supervisoractions.h"
#include "sharedcore/entities/fieldinfo.h"
#include "sharedcore/recording/recpathdata.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

constexpr DWORD kNotInitialised = 0xA0C80205;
constexpr DWORD kNoRead = 0xA0C80206;

void LogLoad(const CString& text)
{
    GetSharedCoreLog().LogDirect(L"CZunSystemSettings", L"LoadSystemSettings", LOG_LEVEL_ERROR, text);
}

// Local time minus UTC now, in seconds, truncated to tens.
int LocalOffsetSeconds()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{}, utc{};
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
    utc.tm_isdst = local.tm_isdst;
    const long long localSeconds = static_cast<long long>(timegm(&local));
    const long long utcSeconds = static_cast<long long>(timegm(&utc));
    return static_cast<int>((localSeconds - utcSeconds) / 10 * 10);
}

}  // namespace

CZunSystemSettings::CZunSystemSettings() = default;

CZunSystemSettings::~CZunSystemSettings()
{
    m_pDBSettings = nullptr;
}

CQorError CZunSystemSettings::LoadSystemSettings(int computeServerOffset)
{
    if (m_pDBSettings == nullptr)
        return CQorError(kNotInitialised);
    // The older narrow column is decoded by its column type (a wide column
    // holds the text as it is, any other percent-encoded).
    const DWORD narrowType = CQorFieldInfoArray::m_Instance.GetInfo(L"systemsettings2", L"paramvalue").m_dwType;
    CSystemSettings working = GetALLSystemSettings();

    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    CQorError error = db->Open(0, nullptr, m_pDBSettings->GetServerDBConnectionString(), 8);
    if (error.IsFailed()) {
        LogLoad(L"Fail to open DB");
        return error;
    }
    CString sql(L"SELECT ParamID, ParamValue, ParamValueB, ParamValueW FROM SystemSettings2 ORDER BY ParamID");
    if (m_pDBSettings->GetDBType() == DB_TYPE_ORACLE)
        sql.MakeUpper();
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(sql, CString(), 0);
    if (!read) {
        db->Close();
        return CQorError(kNoRead);
    }
    error = read->Execute(nullptr, 0x7fffffff, 0);
    if (error.IsFailed()) {
        read->Close();
        db->Close();
        LogLoad(L"CQorDBConnection::Read FAILED: " + error.GetDisplayName());
        return error;
    }
    while (!read->IsEndOfData()) {
        CString idText, narrow, wide;
        boost::intrusive_ptr<CSmartBuffer> binary;
        int null = 0;
        CString message;
        if ((error = read->GetFieldValue(0, idText, null)).IsFailed()) {
            message = L"FAIL to read ParamID: " + error.GetDisplayName();
        } else {
            const int id = static_cast<int>(std::wcstol(idText.GetString(), nullptr, 10));
            int binaryNull = 0;
            const wchar_t* field = nullptr;
            if ((error = read->GetFieldValue(1, narrow, null)).IsFailed())
                field = L"ParamValue";
            else if ((error = read->GetFieldValue(2, binary, binaryNull)).IsFailed())
                field = L"ParamValueB";
            else if ((error = read->GetFieldValue(3, wide, null)).IsFailed())
                field = L"ParamValueW";
            if (field != nullptr)
                message.Format(L"FAIL to read %s for ParamID:%d error:'%s'", field, id,
                               error.GetDisplayName().GetString());
            else
                working.LoadValueByID(id, narrow, binaryNull ? nullptr : binary, wide, narrowType);
        }
        if (!message.IsEmpty()) {
            read->Close();
            db->Close();
            LogLoad(message);
            return error;
        }
        error = read->MoveNextNoEOF();
        if (error.IsFailed()) {
            read->Close();
            db->Close();
            LogLoad(L"Cache system settings FAILED: " + error.GetDisplayName());
            return error;
        }
    }
    read->Close();
    db->Close();

    if (!CFailOverServerDesc::LoadAllFromDB(working.m_FailoverSettings.m_arrServers,
                                            m_pDBSettings->GetFullServerConnectionString())) {
        // A settings record without its server list must not look loaded:
        // the caller then keeps (and says it uses) the defaults.
        LogLoad(L"CFailOverServerDesc::LoadAllFromDB FAILED");
        return CQorError(L"The fail-over servers could not be loaded.");
    }
    if (computeServerOffset != 0)
        working.m_WFMSettings.ServerGMTOffset = LocalOffsetSeconds();
    SetSystemSettings(working);
    return CQorError();
}

void CZunSystemSettings::BuildSaveStatements(const CSystemSettings& newer, const CSystemSettings* older,
                                             CSQLWriteDataArray& statements, CString& description)
{
    int count = 0;
    const TSystemSettingName* names = GetSystemSettingNames(count);
    for (int i = 0; i < count; ++i) {
        boost::intrusive_ptr<CSmartBuffer> binary;
        CString text;
        newer.SaveValueByID(names[i].m_nID, binary, text);
        if (older != nullptr) {
            boost::intrusive_ptr<CSmartBuffer> oldBinary;
            CString oldText;
            older->SaveValueByID(names[i].m_nID, oldBinary, oldText);
            const bool sameBinary = (!binary && !oldBinary) || (binary && oldBinary && binary->Compare(*oldBinary));
            if (text.Compare(oldText.GetString()) == 0 && sameBinary)
                continue;
        }
        CString sql;
        sql.Format(L"{call SaveSystemSettings(%d, '%s', N'', ?, %s)}", names[i].m_nID, names[i].m_szName,
                   CUtils::encodeForDB_v2(text).GetString());
        CQorDBVariantPtr value(binary ? new CQorDBVariant(binary) : new CQorDBVariant());
        statements.Add(CSQLWriteData(sql, value));
        description += sql + L";";
    }
}

CQorError CZunSystemSettings::SaveSystemSettings(const CSystemSettings& newer, CSystemSettings* older,
                                                 CString supervisor)
{
    boost::intrusive_ptr<CSQLWriteDataArray> statements(new CSQLWriteDataArray());
    CString description;
    BuildSaveStatements(newer, older, *statements, description);
    if (statements->GetSize() == 0)
        return CQorError();
    if (m_pDBSettings == nullptr)
        return CQorError(kNotInitialised);
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    CQorError error = db->Open(0, nullptr, m_pDBSettings->GetFullServerConnectionString(), 8);
    if (error.IsFailed())
        return error;
    boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(statements, CString(), 0);
    error = write ? write->Execute(nullptr, 0x7fffffff, 0) : CQorError(L"The database write could not be made.");
    if (write)
        write->Close();
    if (error.IsFailed()) {
        GetSharedCoreLog().LogDirect(L"CZunSystemSettings", L"SaveSystemSettings", LOG_LEVEL_ERROR,
                                     L"DB error: '" + error.GetDisplayName() + L"'");
    } else {
        CSupervisorActions::GetInstance().AddSupervisorAction(db.get(), supervisor, SUPERVISOR_ACTION_UPDATE,
                                                              CString(L"SystemSettings"), description, nullptr);
    }
    db->Close();
    return error;
}

CQorError CZunSystemSettings::ApplyEditedSettings(const CSystemSettings& edited, const CSystemSettings& original,
                                                  const CArray<WORD, WORD>& serversToDelete, WORD serverToActivate,
                                                  const CString& supervisor)
{
    const CString connect = m_pDBSettings != nullptr ? m_pDBSettings->GetFullServerConnectionString() : CString();
    for (INT_PTR i = 0; i < serversToDelete.GetSize(); ++i)
        CFailOverServerDesc::DeleteFromDB(serversToDelete[i], supervisor, connect);
    if (serverToActivate != 0)
        CFailOverServerDesc::ActivateServer(serverToActivate, supervisor, connect);
    if (edited == original)
        return CQorError();
    CSystemSettings older(original);
    const CQorError error = SaveSystemSettings(edited, &older, supervisor);
    if (error.IsSuccess())
        SetSystemSettings(edited);
    return error;
}

BOOL CZunSystemSettings::Validate(CSystemSettingsFailover& failover)
{
    if (failover.m_wMainServerID != 0) {
        bool found = false;
        for (INT_PTR i = 0; i < failover.m_arrServers.GetSize() && !found; ++i)
            found = failover.m_arrServers[i].GetID() == failover.m_wMainServerID;
        if (!found)
            failover.m_wMainServerID = 0;
    }
    if (failover.m_wMainServerID == 0 && failover.m_arrServers.GetSize() == 1)
        failover.m_wMainServerID = failover.m_arrServers[0].GetID();
    failover.ValidateTimes();
    return TRUE;
}

// ---- copies under the lock --------------------------------------------------------

void CZunSystemSettings::SetSystemSettings(const CSystemSettings& settings)
{
    CSingleLock lock(&m_lock, TRUE);
    m_settings = settings;
}

#define QOR_SETTINGS_GETTER(Type, Name, expr)                                                                         \
    Type CZunSystemSettings::Name() const                                                                              \
    {                                                                                                                  \
        CSingleLock lock(&m_lock, TRUE);                                                                               \
        return expr;                                                                                                   \
    }
QOR_SETTINGS_GETTER(CSystemSettings, GetALLSystemSettings, m_settings)
QOR_SETTINGS_GETTER(CSystemSettingsGeneral, GetGeneralSettings, m_settings.m_GeneralSettings)
QOR_SETTINGS_GETTER(CSystemSettingsServer, GetServerSettings, m_settings.m_ServerSettings)
QOR_SETTINGS_GETTER(CSystemSettingsFailover, GetFailoverSettings, m_settings.m_FailoverSettings)
QOR_SETTINGS_GETTER(CSystemSettingsCallDistribution, GetCallDistributionSettings, m_settings.m_CallDistributionSettings)
QOR_SETTINGS_GETTER(CSystemSettingsDNC, GetDNCSettings, m_settings.m_DNCSettings)
QOR_SETTINGS_GETTER(CSystemSettingsTelephony, GetTelephonySettings, m_settings.m_TelephonySettings)
QOR_SETTINGS_GETTER(CSystemSettingsServerLog, GetServerLogSettings, m_settings.m_ServerLogSettings)
QOR_SETTINGS_GETTER(CSystemSettingsVideo, GetVideoSettings, m_settings.m_VideoSettings)
QOR_SETTINGS_GETTER(CSystemSettingsRTC, GetRTCSettings, m_settings.m_RTCSettings)
QOR_SETTINGS_GETTER(CSystemSettingsAD, GetADSettings, m_settings.m_ADSettings)
QOR_SETTINGS_GETTER(CZunWorkforceServerParams, GetWFMSettings, m_settings.m_WFMSettings)
QOR_SETTINGS_GETTER(CAgentStateArray, GetASSettings, m_settings.m_ASSettings)
QOR_SETTINGS_GETTER(int, GetUsesActiveDirectory, m_settings.m_ADSettings.bUseDirectoryDomain)
QOR_SETTINGS_GETTER(int, GetLogPredictiveStats, m_settings.m_ServerLogSettings.m_bLogPredictiveStats)
QOR_SETTINGS_GETTER(int, GetSavesChatHistory, m_settings.m_GeneralSettings.m_bSaveChatHistory)
QOR_SETTINGS_GETTER(CSystemSettingsDNC::enumFailAction, GetDNCFailAction, m_settings.m_DNCSettings.m_FailAction)
QOR_SETTINGS_GETTER(int, GetMinDNCNumberSize, m_settings.m_DNCSettings.m_dwMinDNCNoSize)
QOR_SETTINGS_GETTER(ENUM_ACTION_NOANSWER, GetActionOnAgentNoAnswer,
                    m_settings.m_CallDistributionSettings.m_nActionOnNoAnswer)
QOR_SETTINGS_GETTER(int, GetUseAGC, m_settings.m_TelephonySettings.m_bUseAGC)
QOR_SETTINGS_GETTER(int, GetUseDestAsCallerIDForAgentCalls,
                    m_settings.m_TelephonySettings.m_bUseDestinationNumberAsCallerIDForAgentCalls)
QOR_SETTINGS_GETTER(int, WfmGetServerGMTOffset, m_settings.m_WFMSettings.ServerGMTOffset)
QOR_SETTINGS_GETTER(int, WfmUseServerGMTOffset, m_settings.m_WFMSettings.UseServerGMTOffset)
QOR_SETTINGS_GETTER(CString, GetVideoStorage, m_settings.m_VideoSettings.m_strStorage)
#undef QOR_SETTINGS_GETTER

void CZunSystemSettings::SetFailoverSettings(const CSystemSettingsFailover& settings)
{
    CSingleLock lock(&m_lock, TRUE);
    m_settings.m_FailoverSettings = settings;
}

void CZunSystemSettings::SetWFMSettings(const CZunWorkforceServerParams& settings)
{
    CSingleLock lock(&m_lock, TRUE);
    m_settings.m_WFMSettings = settings;
}

void CZunSystemSettings::GetVideoStorage(CStringArray& places) const
{
    CStringArray parts;
    CUtils::SplitString(GetVideoStorage(), CString(L";"), parts, TRUE);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i)
        if (!parts[i].IsEmpty())
            places.Add(parts[i]);
}

void CZunSystemSettings::GetVideoStorage(
    CArray<std::shared_ptr<CQorPath>, const std::shared_ptr<CQorPath>&>& paths) const
{
    CStringArray places;
    GetVideoStorage(places);
    for (INT_PTR i = 0; i < places.GetSize(); ++i) {
        CRecPathData data;
        if (data.SetPath(places[i], CString()) && data.GetPath())
            paths.Add(data.GetPath());
    }
}

CString CZunSystemSettings::GetAgentStateString(int status) const
{
    CSingleLock lock(&m_lock, TRUE);
    const CQorSharedStatePtr state = m_settings.m_ASSettings.GetItemByID(status);
    return state ? state->GetName() : CString();
}

BOOL CZunSystemSettings::GetAgentStatusColors(int status, DWORD& textColor, DWORD& bkColor) const
{
    CSingleLock lock(&m_lock, TRUE);
    const CQorSharedStatePtr state = m_settings.m_ASSettings.GetItemByID(status);
    if (!state)
        return FALSE;
    textColor = state->GetTextColor();
    bkColor = state->GetBkColor();
    return TRUE;
}
