#include "sharedcore/settings/systemsettingsserializator.h"

#include <memory>

#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/framework/zunutils.h"

namespace {

const wchar_t kRows[] = L"systemsettings2";

// A field of the record; with a row name it is also a row of systemsettings2.
template <class V, class T>
std::shared_ptr<CQorSerializatorMember<V, T>> Field(const char* json, V T::*place, const wchar_t* row = L"")
{
    return std::make_shared<CQorSerializatorMember<V, T>>(0, json, *row ? kRows : L"", row, place);
}

// A record nested in a field, read through the given serializer.
template <class Inner, class Outer, class S>
auto NestedWith(const char* json, Inner Outer::*place, const std::shared_ptr<S>& serializator)
{
    return MakeSerializatorMemberContainer<Inner, Outer>(
        0, json, L"", L"", place, std::shared_ptr<const CQorSerializatorObj<Inner>>(serializator));
}

// ... through a fresh serializer of its own.
template <class S, class Inner, class Outer>
auto Nested(const char* json, Inner Outer::*place)
{
    return NestedWith(json, place, std::make_shared<S>());
}

// A field whose row holds it in a larger unit than the record (kilobytes
// for bytes, seconds for milliseconds...), the unit the store reads and
// writes the row in: the row's value is the field divided by `scale`.
// The JSON form carries the field as it is.
template <class V, class T>
class CScaledRowMember final : public CQorSerializatorValue<V, T>
{
    using Form = qorserial::ValueForm<V>;

public:
    CScaledRowMember(const char* json, V T::*place, const wchar_t* row, V scale)
        : CQorSerializatorValue<V, T>(0, json, kRows, row), m_place(place), m_scale(scale)
    {
    }
    void SetValue(T* obj, const V& value) const override
    {
        if (obj != nullptr)
            obj->*m_place = value;
    }
    V GetValue(const T& obj) const override { return obj.*m_place; }
    void AppendDBStructure(const T& obj, CQorDBStructure& into) const override
    {
        Form::AddDB(into, this->m_tableNarrow, this->m_column, static_cast<V>(GetValue(obj) / m_scale));
    }
    CQorError DBTo(T* obj, CQorDBRead* read) const override
    {
        V value{};
        bool null = false;
        CQorError e = qorserial::ReadColumn<V>(read, this->m_column.c_str(), value, null);
        if (e.IsSuccess() && !null)
            SetValue(obj, static_cast<V>(value * m_scale));
        return e;
    }

private:
    V T::*m_place;
    V m_scale;
};

template <class V, class T>
std::shared_ptr<CScaledRowMember<V, T>> ScaledField(const char* json, V T::*place, const wchar_t* row, V scale)
{
    return std::make_shared<CScaledRowMember<V, T>>(json, place, row, scale);
}

template <class V, class T, class Set, class Get>
auto Accessor(const char* json, Set set, Get get)
{
    return MakeSerializatorSetGetNoDB<V, T>(0, json, set, get);
}

}  // namespace

// ---- workforce --------------------------------------------------------------

CQorWfmClientParamsSerializator::CQorWfmClientParamsSerializator()
{
    Register(std::make_shared<CQorStringToStringMapSerializatorMember<CWorkforceClientParams>>(
        "QueryArgs", &CWorkforceClientParams::m_params));
    SetLogSource("CQorSerializatorObj<class CWorkforceClientParams>::JsonToMember");
}

CQorWfmExtRTParamsSerializator::CQorWfmExtRTParamsSerializator()
{
    Register(Field("DataCheckInterval", &CWorkforceExtRuntimeParams::m_interval));
    SetLogSource("CQorSerializatorObj<class CWorkforceExtRuntimeParams>::JsonToMember");
}

CQorCaptureSettingsSerializator::CQorCaptureSettingsSerializator()
{
    Register(Field("Format", &CKsvCaptureSettings::m_nImageFormat));
    Register(Field("SizeRatio", &CKsvCaptureSettings::m_dSizeRatio));
    Register(Field("CaptureInterval", &CKsvCaptureSettings::m_nCaptureInterval));
    SetLogSource("CQorSerializatorObj<class CKsvCaptureSettings>::JsonToMember");
}

CQorDbSettingsSerializator::CQorDbSettingsSerializator()
{
    // Read as the full connection string, written as the server connection:
    // the user and password never leave in the JSON form.
    Register(Accessor<CString, CZunDBSettings>("ConnectionString", &CZunDBSettings::SetConnectionString,
                                               &CZunDBSettings::GetServerConnection));
    Register(Accessor<ENUM_DB_TYPES, CZunDBSettings>("DbType", &CZunDBSettings::SetDbType, &CZunDBSettings::GetDBType));
    SetLogSource("CQorSerializatorObj<class CZunDBSettings>::JsonToMember");
}

CQorWfmDbSettingsSerializator::CQorWfmDbSettingsSerializator()
{
    Register(Field("UseOwnDbSettings", &CWfmDbSettings::UseOwnDbSettings));
    Register(Nested<CQorDbSettingsSerializator>("DbSettings", &CWfmDbSettings::DbSettings));
    SetLogSource("CQorSerializatorObj<struct CWfmDbSettings>::JsonToMember");
}

// ---- row-stored groups --------------------------------------------------------

CQorSystemSettingsGeneralSerializator::CQorSystemSettingsGeneralSerializator()
{
    using G = CSystemSettingsGeneral;
    Register(Field("UseGMT", &G::m_bUseGMT, L"UseGMT"));
    Register(Field("SaveChatHistory", &G::m_bSaveChatHistory, L"SaveChatHistory"));
    Register(Field("WriteCallsFromViewLines", &G::m_bWriteCallsFromViewLines, L"WriteCallsFromViewLines"));
    Register(Field("WriteCallsToVirtualExtensions", &G::m_bWriteCallsToVirtualExtensions,
                   L"WriteCallsToVirtualExtensions"));
    Register(Field("DefaultRecordingType", &G::m_nDefaultRecType, L"DefaultRecConvType"));
    Register(Field("DefaultRecordingFormat", &G::m_nDefaultRecFormat, L"DefaultRecConvFormat"));
    Register(Field("QueueIDForExtensionCalls", &G::m_nQueueIDForExtensionCalls, L"QueueIDForExtensionCalls"));
    Register(Field("AllowUDPDetection", &G::m_AllowUDPDetection, L"SS_AllowUDPDetection"));
    this->SetLogSource("CQorSerializatorObj<struct CSystemSettingsGeneral>::JsonToMember");
}

CQorSystemSettingsServerSerializator::CQorSystemSettingsServerSerializator()
{
    using S = CSystemSettingsServer;
    Register(Field("AutoStartEngine", &S::m_bAutoStartEngine, L"AutoStartEngine"));
    Register(Field("MultipleInstances", &S::m_bMultipleInstances, L"MultipleInstances"));
    Register(Field("RecordBuffer", &S::m_nRecordBuffer, L"RecordBuffer"));
    // These rows hold kilobytes, seconds, minutes, megabytes and thousands,
    // as the store loads and saves them.
    Register(ScaledField("MaxCachedSize", &S::m_dwMaxCachedSize, L"MaxCacheSize", DWORD{1024}));
    Register(ScaledField("MaxFileSizeToCache", &S::m_dwMaxFileSizeToCache, L"MaxFileSizeToCache", DWORD{1024}));
    Register(ScaledField("MaxSizeToTryKeepInCache", &S::m_dwMaxSizeToTryKeepInCache, L"MaxFileSizeToKeep", DWORD{1024}));
    Register(ScaledField("CheckFileModifiedInterval", &S::m_dwIntervalToCheckFileModified, L"CheckModifiedFileInterval",
                         DWORD{1000}));
    Register(ScaledField("ForcegarbageCheckInterval", &S::m_dwForceGarbageCheckInterval, L"RunGarbageCollectorInterval",
                         DWORD{60000}));
    Register(ScaledField("MinRecordConvFreeSpace", &S::m_dwMinRecConvFreeSpace, L"MinRecConvFreeSpace", DWORD{1048576}));
    Register(ScaledField("PredictiveVolumeMax", &S::m_nPredictiveVolumeMax, L"PredictiveVolumeMax", 1000));
    Register(Field("QueueDistribPriorityMax", &S::m_nQueueDistribPriorityMax, L"SS_QueueDitribPriorityMax"));
    this->SetLogSource("CQorSerializatorObj<struct CSystemSettingsServer>::JsonToMember");
}

CQorSystemSettingsCallDistributionSerializator::CQorSystemSettingsCallDistributionSerializator()
{
    using C = CSystemSettingsCallDistribution;
    Register(Field("MinAgentTimeAvailable", &C::m_nMinAgAvailable, L"MinAgAvailable"));
    Register(Field("ActionOnNoAnswer", &C::m_nActionOnNoAnswer, L"ActionOnNoAnswer"));
    this->SetLogSource("CQorSerializatorObj<struct CSystemSettingsCallDistribution>::JsonToMember");
}

CQorSystemSettingsDNCSerializator::CQorSystemSettingsDNCSerializator()
{
    using D = CSystemSettingsDNC;
    Register(Field("MinDNCNumOfDigits", &D::m_dwMinDNCNoSize, L"MinDNCNumberSize"));
    Register(Field("EngineType", &D::m_EngineType, L"DNCLocation"));
    Register(Field("FailAction", &D::m_FailAction, L"DNCFailAction"));
    Register(Nested<CQorDbSettingsSerializator>("DbSettings", &D::m_DBSettings));
    this->SetLogSource("CQorSerializatorObj<struct CSystemSettingsDNC>::JsonToMember");
}

CQorSystemSettingsTelephonySerializator::CQorSystemSettingsTelephonySerializator()
{
    using T = CSystemSettingsTelephony;
    Register(Field("FaxCallerID", &T::m_strFAXCallerID, L"FAXCallerID"));
    Register(Field("UseAGC", &T::m_bUseAGC, L"AGC"));
    Register(Field("UseDestNumberAsCallerID", &T::m_bUseDestinationNumberAsCallerIDForAgentCalls,
                   L"UseDestinationNumberAsCallerIDForAgentCalls"));
    this->SetLogSource("CQorSerializatorObj<struct CSystemSettingsTelephony>::JsonToMember");
}

CQorSystemSettingsServerLogSerializator::CQorSystemSettingsServerLogSerializator()
{
    using L = CSystemSettingsServerLog;
    Register(Field("ArchiveLogs", &L::m_bArchiveLogs, L"ArchiveLogs"));
    Register(Field("KeepLogs", &L::m_nKeepLogs, L"KeepLogs"));
    Register(Field("DisableLogs", &L::m_bDisableLogs, L"DisableLogs"));
    Register(Field("AsyncLogs", &L::m_bAsyncLogs, L"Async Logs"));
    Register(Field("LogPredictiveStats", &L::m_bLogPredictiveStats, L"LogPredictiveStats"));
    Register(Field("LogBroadcastTCP", &L::m_bLogBroadcastOverTCP, L"LogBroadcastOverTCP"));
    Register(Field("LogSocketSend", &L::m_bLogActualSocketSend, L"LogActualSocketSend"));
    Register(Field("LogDebugInfo", &L::m_bLogACD_DEBUG_Info, L"LogACD_DebugInfo"));
    Register(Field("LogQueueCounterTransitions", &L::m_bLogQueueCounterTransitions, L"LogQueueCounterTransitions"));
    this->SetLogSource("CQorSerializatorObj<struct CSystemSettingsServerLog>::JsonToMember");
}

// ---- whole-archive groups -----------------------------------------------------

CQorSystemSettingsVideoSerializator::CQorSystemSettingsVideoSerializator()
{
    using V = CSystemSettingsVideo;
    Register(Field("Storage", &V::m_strStorage));
    Register(Field("AgentPort", &V::m_nAgentPort));
    Register(Field("MaxRecordTime", &V::m_nMaxRecordTime));
    Register(Field("RecordClerical", &V::m_bRecordClerical));
    Register(Field("MaxRecordClericalTime", &V::m_nMaxRecordClericalTime));
    Register(Nested<CQorCaptureSettingsSerializator>("CaptureSettings", &V::m_CaptureSettings));
    SetLogSource("CQorSerializatorObj<struct CSystemSettingsVideo>::JsonToMember");
}

CQorSystemSettingsWfmSerializator::CQorSystemSettingsWfmSerializator()
{
    using W = CZunWorkforceServerParams;
    Register(Nested<CQorWfmClientParamsSerializator>("ClientParams", &W::QueryParams));
    // The record keeps the extended run-time parameters as their one
    // interval.
    Register(MakeSerializatorSetGetContainer<CWorkforceExtRuntimeParams, W>(
        0, "ExtRuntimeParams",
        [](W& w, const CWorkforceExtRuntimeParams& p) { w.ExtStatusCheckInterval = p.m_interval; },
        [](const W& w) {
            CWorkforceExtRuntimeParams p;
            p.m_interval = w.ExtStatusCheckInterval;
            return p;
        },
        std::shared_ptr<const CQorSerializatorObj<CWorkforceExtRuntimeParams>>(
            std::make_shared<CQorWfmExtRTParamsSerializator>())));
    Register(Nested<CQorWfmDbSettingsSerializator>("WfmDbSettings", &W::WfmDbSettings));
    Register(Nested<CQorWfmDbSettingsSerializator>("ExtDbSettings", &W::ExtDbSettings));
    Register(Field("QueryTimeout", &W::QueryTimeout));
    Register(Field("ServerGMTOffset", &W::ServerGMTOffset));
    Register(Field("UseServerGMTOffset", &W::UseServerGMTOffset));
    SetLogSource("CQorSerializatorObj<class CZunWorkforceServerParams>::JsonToMember");
}

CQorUserAccountSerializator::CQorUserAccountSerializator()
{
    using U = CUserAccount;
    Register(Accessor<CString, U>("User", &U::SetUser, &U::GetUser));
    Register(Accessor<CString, U>("Password", &U::SetPassword, &U::GetPassword));
    Register(Accessor<CString, U>("Domain", &U::SetDomain, &U::GetDomain));
    Register(Accessor<CString, U>("SID", &U::SetSID, &U::GetSID));
    SetLogSource("CQorSerializatorObj<class CUserAccount>::JsonToMember");
}

CQorLDAPSerializator::CQorLDAPSerializator()
{
    using P = CLDAPProfile;
    Register(Accessor<CString, P>("Name", &P::SetProfileName, &P::GetProfileName));
    Register(Accessor<CString, P>("Server", &P::SetLDAPServer, &P::GetLDAPServer));
    // Any unsigned 32-bit number; the port keeps its low 16 bits.
    Register(Accessor<unsigned int, P>(
        "Port", [](P& p, unsigned int port) { p.SetLDAPPort(static_cast<USHORT>(port)); }, &P::GetLDAPPort));
    Register(Accessor<CString, P>("Principal", &P::SetPrincipal, &P::GetPrincipal));
    Register(Accessor<int, P>("AuthType", &P::SetAuthType, &P::GetAuthType));
    Register(Accessor<int, P>("UseSSL", &P::SetUseSSL, &P::GetUseSSL));
    SetLogSource("CQorSerializatorObj<class CLDAPProfile>::JsonToMember");
}

CQorSystemSettingsADSerializator::CQorSystemSettingsADSerializator()
{
    using A = CSystemSettingsAD;
    Register(Accessor<int, A>(
        "UsesActiveDirectory", [](A& a, int use) { a.SetUsesActiveDirectory(use != 0); }, &A::GetUsesActiveDirectory));
    Register(std::make_shared<CQorArraySerializatorMember<CLDAPProfile, A, CLDAPProfilesArray>>(
        0, "Profiles", L"", L"", &A::m_arrLDAPProfiles, &CQorLDAPSerializator::g_Serializator));
    SetLogSource("CQorSerializatorObj<class CSystemSettingsAD>::JsonToMember");
}

CQorSystemSettingsRTCSerializator::CQorSystemSettingsRTCSerializator()
{
    using R = CSystemSettingsRTC;
    Register(std::make_shared<CQorArraySerializatorMember<CString, R, CStringArray>>(
        0, "PreferredSpeakers", L"", L"", &R::m_arrPreferredSpeakers));
    Register(std::make_shared<CQorArraySerializatorMember<CString, R, CStringArray>>(
        0, "PreferredMicrophones", L"", L"", &R::m_arrPreferredMicrophones));
    SetLogSource("CQorSerializatorObj<struct CSystemSettingsRTC>::JsonToMember");
}

// ---- the whole record -----------------------------------------------------------

CQorSystemSettingsSerializator::CQorSystemSettingsSerializator()
    : m_general(std::make_shared<CQorSystemSettingsGeneralSerializator>()),
      m_server(std::make_shared<CQorSystemSettingsServerSerializator>()),
      m_callDistribution(std::make_shared<CQorSystemSettingsCallDistributionSerializator>()),
      m_dnc(std::make_shared<CQorSystemSettingsDNCSerializator>()),
      m_telephony(std::make_shared<CQorSystemSettingsTelephonySerializator>()),
      m_serverLog(std::make_shared<CQorSystemSettingsServerLogSerializator>())
{
    using S = CSystemSettings;
    Register(NestedWith("General", &S::m_GeneralSettings, m_general));
    Register(NestedWith("Server", &S::m_ServerSettings, m_server));
    Register(NestedWith("CallDistribution", &S::m_CallDistributionSettings, m_callDistribution));
    Register(NestedWith("DoNotCall", &S::m_DNCSettings, m_dnc));
    Register(NestedWith("Telephony", &S::m_TelephonySettings, m_telephony));
    Register(NestedWith("ServerLog", &S::m_ServerLogSettings, m_serverLog));
    Register(Nested<CQorSystemSettingsVideoSerializator>("Video", &S::m_VideoSettings));
    Register(Nested<CQorSystemSettingsWfmSerializator>("Workforce", &S::m_WFMSettings));
    Register(Nested<CQorSystemSettingsADSerializator>("ActiveDirectory", &S::m_ADSettings));
    Register(Nested<CQorSystemSettingsRTCSerializator>("RTC", &S::m_RTCSettings));
    Register(Nested<CQorFailoverSerializator>("Cluster", &S::m_FailoverSettings));
    SetLogSource("CQorSerializatorObj<class CSystemSettings>::JsonToMember");
}

namespace {

template <class G>
void AppendGroupUpdates(std::vector<std::wstring>& out, const CQorSystemSettingsSerializatorBase<G>& serializator,
                        const G& newer, const G& older)
{
    const std::vector<std::wstring> statements = serializator.GetSqlUpdateFromDifferences(newer, older);
    out.insert(out.end(), statements.begin(), statements.end());
}

bool WriteBlobRow(const wchar_t* paramName, const boost::intrusive_ptr<CSmartBuffer>& blob)
{
    boost::intrusive_ptr<CSQLWriteDataArray> statements(new CSQLWriteDataArray());
    CQorDBVariantPtr value(blob ? new CQorDBVariant(blob) : new CQorDBVariant());
    statements->Add(CSQLWriteData(CString(CQorSystemSettingsSerializator::BlobRowStatement(paramName).c_str()), value));
    return CZunUtils::DbWrite(statements).IsSuccess();
}

}  // namespace

std::vector<std::wstring> CQorSystemSettingsSerializator::GetSqlUpdateFromDifferences(const CSystemSettings& newer,
                                                                                     const CSystemSettings& older) const
{
    std::vector<std::wstring> statements;
    AppendGroupUpdates(statements, *m_general, newer.m_GeneralSettings, older.m_GeneralSettings);
    AppendGroupUpdates(statements, *m_server, newer.m_ServerSettings, older.m_ServerSettings);
    AppendGroupUpdates(statements, *m_callDistribution, newer.m_CallDistributionSettings,
                       older.m_CallDistributionSettings);
    AppendGroupUpdates(statements, *m_dnc, newer.m_DNCSettings, older.m_DNCSettings);
    AppendGroupUpdates(statements, *m_telephony, newer.m_TelephonySettings, older.m_TelephonySettings);
    AppendGroupUpdates(statements, *m_serverLog, newer.m_ServerLogSettings, older.m_ServerLogSettings);
    return statements;
}

std::wstring CQorSystemSettingsSerializator::BlobRowStatement(const wchar_t* paramName)
{
    return std::wstring(L"update systemsettings2 set ParamValueB=? where ParamName='") + paramName + L"'";
}

bool CQorSystemSettingsSerializator::SaveDifs(const CSystemSettings& newer, const CSystemSettings& older) const
{
    bool ok = CZunUtils::DbWrite(GetSqlUpdateFromDifferences(newer, older)).IsSuccess();
    if (!(newer.m_VideoSettings == older.m_VideoSettings))
        ok = WriteBlobRow(L"VideoSettings", newer.m_VideoSettings.Save()) && ok;
    if (&newer.m_WFMSettings != &older.m_WFMSettings && newer.m_WFMSettings != older.m_WFMSettings) {
        CZunWorkforceServerParams wfm(newer.m_WFMSettings);
        ok = WriteBlobRow(L"Workforce Settings", wfm.Save()) && ok;
    }
    if (newer.m_ADSettings != older.m_ADSettings)
        ok = WriteBlobRow(L"ADSettings", newer.m_ADSettings.Save()) && ok;
    if (!(newer.m_RTCSettings == older.m_RTCSettings))
        ok = WriteBlobRow(L"RTCSettings", newer.m_RTCSettings.Save()) && ok;
    if (!(newer.m_FailoverSettings == older.m_FailoverSettings))
        ok = CZunUtils::DbWrite(CQorFailoverSerializator::GetSerializator().GetSqlUpdateFromDifferences(
                                    newer.m_FailoverSettings, older.m_FailoverSettings))
                 .IsSuccess() &&
             ok;
    return ok;
}

// Built at load in the order each is needed by the next.
const CQorWfmClientParamsSerializator CQorWfmClientParamsSerializator::g_Serializator;
const CQorWfmExtRTParamsSerializator CQorWfmExtRTParamsSerializator::g_Serializator;
const CQorCaptureSettingsSerializator CQorCaptureSettingsSerializator::g_Serializator;
const CQorDbSettingsSerializator CQorDbSettingsSerializator::g_Serializator;
const CQorWfmDbSettingsSerializator CQorWfmDbSettingsSerializator::g_Serializator;
const CQorSystemSettingsGeneralSerializator CQorSystemSettingsGeneralSerializator::g_Serializator;
const CQorSystemSettingsServerSerializator CQorSystemSettingsServerSerializator::g_Serializator;
const CQorSystemSettingsCallDistributionSerializator CQorSystemSettingsCallDistributionSerializator::g_Serializator;
const CQorSystemSettingsDNCSerializator CQorSystemSettingsDNCSerializator::g_Serializator;
const CQorSystemSettingsTelephonySerializator CQorSystemSettingsTelephonySerializator::g_Serializator;
const CQorSystemSettingsServerLogSerializator CQorSystemSettingsServerLogSerializator::g_Serializator;
const CQorSystemSettingsVideoSerializator CQorSystemSettingsVideoSerializator::g_Serializator;
const CQorSystemSettingsWfmSerializator CQorSystemSettingsWfmSerializator::g_Serializator;
const CQorUserAccountSerializator CQorUserAccountSerializator::g_Serializator;
const CQorSystemSettingsADSerializator CQorSystemSettingsADSerializator::g_Serializator;
const CQorLDAPSerializator CQorLDAPSerializator::g_Serializator;
const CQorSystemSettingsRTCSerializator CQorSystemSettingsRTCSerializator::g_Serializator;
const CQorSystemSettingsSerializator CQorSystemSettingsSerializator::g_Serializator;

#define QOR_SETTINGS_JSON_CONVERSION(T, S)                                      \
    bool _json_conversion_type<T>::JsonToValue(const JSONVALUE& v, T& out)      \
    {                                                                           \
        return S::g_Serializator.JsonTo(&out, v);                               \
    }                                                                           \
    bool _json_conversion_type<T>::JsonFromValue(JSONVALUE& v, const T& in)     \
    {                                                                           \
        return S::g_Serializator.JsonFromDifferences(in, nullptr, v);           \
    }

QOR_SETTINGS_JSON_CONVERSION(CSystemSettings, CQorSystemSettingsSerializator)
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsGeneral, CQorSystemSettingsGeneralSerializator)
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsServer, CQorSystemSettingsServerSerializator)
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsCallDistribution, CQorSystemSettingsCallDistributionSerializator)
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsDNC, CQorSystemSettingsDNCSerializator)
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsTelephony, CQorSystemSettingsTelephonySerializator)
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsServerLog, CQorSystemSettingsServerLogSerializator)
QOR_SETTINGS_JSON_CONVERSION(CZunDBSettings, CQorDbSettingsSerializator)
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsVideo, CQorSystemSettingsVideoSerializator)
QOR_SETTINGS_JSON_CONVERSION(CKsvCaptureSettings, CQorCaptureSettingsSerializator)
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsRTC, CQorSystemSettingsRTCSerializator)
QOR_SETTINGS_JSON_CONVERSION(CZunWorkforceServerParams, CQorSystemSettingsWfmSerializator)
QOR_SETTINGS_JSON_CONVERSION(CWfmDbSettings, CQorWfmDbSettingsSerializator)
QOR_SETTINGS_JSON_CONVERSION(CWorkforceExtRuntimeParams, CQorWfmExtRTParamsSerializator)
QOR_SETTINGS_JSON_CONVERSION(CWorkforceClientParams, CQorWfmClientParamsSerializator)
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsAD, CQorSystemSettingsADSerializator)
QOR_SETTINGS_JSON_CONVERSION(CLDAPProfile, CQorLDAPSerializator)
QOR_SETTINGS_JSON_CONVERSION(CUserAccount, CQorUserAccountSerializator)
