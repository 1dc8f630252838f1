#include "sharedcore/settings/systemsettings.h"

#include <cwchar>
#include <iterator>

#include "baselib/security/stringenc.h"
#include "baselib/sysinfo/utils.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunenums.h"
#include "sharedcore/framework/zunkeys.h"

namespace {

const TSystemSettingName kNames[] = {
    {1, L"UseDirectoryDomain"},
    {2, L"UseGMT"},
    {3, L"SaveChatHistory"},
    {4, L"ArchiveLogs"},
    {5, L"DisableLogs"},
    {6, L"KeepLogs"},
    {7, L"MinAgAvailable"},
    {8, L"ActionOnNoAnswer"},
    {9, L"AutoStartEngine"},
    {10, L"MultipleInstances"},
    {11, L"MinimizeToTray"},
    {15, L"RecordBuffer"},
    {16, L"FAXCallerID"},
    {17, L"AGC"},
    {18, L"MaxFileSizeToCache"},
    {19, L"MaxCacheSize"},
    {20, L"MaxFileSizeToKeep"},
    {21, L"CheckModifiedFileInterval"},
    {22, L"RunGarbageCollectorInterval"},
    {23, L"WriteCallsFromViewLines"},
    {24, L"WriteCallsToVirtualExtensions"},
    {25, L"QueueIDForExtensionCalls"},
    {26, L"MinDNCNumberSize"},
    {27, L"DNCLocation"},
    {28, L"DNCDatabase"},
    {29, L"DNCFailAction"},
    {31, L"MinRecConvFreeSpace"},
    {32, L"LogPredictiveStats"},
    {33, L"VideoSettings"},
    {34, L"FailoverEnabled"},
    {35, L"FailoverCluster"},
    {36, L"FailoverTimer"},
    {54, L"FailoverTolerance"},
    {55, L"FailoverHeartBeatBeforeSwitch"},
    {37, L"PredictiveVolumeMax"},
    {38, L"DefaultRecConvType"},
    {39, L"LogQueueCounterTransitions"},
    {40, L"LogBroadcastOverTCP"},
    {41, L"LogActualSocketSend"},
    {42, L"SS_AllowUDPDetection"},
    {43, L"SS_QueueDitribPriorityMax"},
    {44, L"DefaultRecConvFormat"},
    {45, L"RTCSettings"},
    {46, L"Workforce Settings"},
    {47, L"LogScriptActivation"},
    {49, L"Agent State Settings"},
    {50, L"Extra IPs"},
    {51, L"Main Server ID"},
    {52, L"Async Logs"},
    {53, L"ADSettings"},
    {57, L"LogACD_DebugInfo"},
    {58, L"UseDestinationNumberAsCallerIDForAgentCalls"},
};
static_assert(std::size(kNames) == 52);

int Number(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

CString Decimal(long long value)
{
    CString text;
    text.Format(L"%d", static_cast<int>(value));
    return text;
}

// Number × factor on 32 bits, then at most the limit (unsigned).
DWORD ScaledAtMost(const CString& text, DWORD factor, DWORD limit)
{
    const DWORD product = static_cast<DWORD>(Number(text)) * factor;
    return product > limit ? limit : product;
}

}  // namespace

const TSystemSettingName* GetSystemSettingNames(int& count)
{
    count = static_cast<int>(std::size(kNames));
    return kNames;
}

bool CSystemSettingsDNC::operator==(const CSystemSettingsDNC& o) const
{
    return m_dwMinDNCNoSize == o.m_dwMinDNCNoSize && m_EngineType == o.m_EngineType && m_FailAction == o.m_FailAction &&
           (this == &o || m_DBSettings == o.m_DBSettings);
}

CAgentStateArray::~CAgentStateArray() = default;

CSystemSettings::CSystemSettings()
{
    FillSharedStateArray(&m_ASSettings);
}

CSystemSettings::CSystemSettings(const CSystemSettings& other) : CReferenceCount()
{
    *this = other;
}

CSystemSettings& CSystemSettings::operator=(const CSystemSettings& o)
{
    if (this == &o)
        return *this;
    m_GeneralSettings = o.m_GeneralSettings;
    m_ServerSettings = o.m_ServerSettings;
    m_FailoverSettings = o.m_FailoverSettings;
    m_CallDistributionSettings = o.m_CallDistributionSettings;
    m_DNCSettings = o.m_DNCSettings;
    m_TelephonySettings = o.m_TelephonySettings;
    m_ServerLogSettings = o.m_ServerLogSettings;
    m_VideoSettings = o.m_VideoSettings;
    m_RTCSettings = o.m_RTCSettings;
    m_ADSettings = o.m_ADSettings;
    m_WFMSettings = o.m_WFMSettings;
    m_ASSettings = o.m_ASSettings;
    return *this;
}

CSystemSettings::~CSystemSettings() = default;

bool CSystemSettings::operator==(const CSystemSettings& o) const
{
    return m_GeneralSettings == o.m_GeneralSettings && m_ServerSettings == o.m_ServerSettings &&
           m_FailoverSettings == o.m_FailoverSettings && m_CallDistributionSettings == o.m_CallDistributionSettings &&
           m_DNCSettings == o.m_DNCSettings && m_TelephonySettings == o.m_TelephonySettings &&
           m_ServerLogSettings == o.m_ServerLogSettings && m_VideoSettings == o.m_VideoSettings &&
           m_RTCSettings == o.m_RTCSettings && m_ADSettings == o.m_ADSettings && m_WFMSettings == o.m_WFMSettings &&
           m_ASSettings == o.m_ASSettings;
}

BOOL CSystemSettings::LoadValueByID(int id, const CString& narrow, boost::intrusive_ptr<CSmartBuffer> binary,
                                    const CString& wide, DWORD typeCode)
{
    const CString value = !wide.IsEmpty() ? wide : CUtils::decodeFromDBWithFieldType(narrow, typeCode);
    const bool empty = value.IsEmpty();
    // A number row: an empty text keeps the field and logs its message.
    auto number = [&](auto& field, const wchar_t* nullMessage) {
        if (empty) {
            GetSharedCoreLog().LogDirect(L"CSystemSettings", L"LoadValueByID", LOG_LEVEL_ERROR, CString(nullMessage));
            return;
        }
        field = static_cast<std::remove_reference_t<decltype(field)>>(Number(value));
    };
    auto clamped = [&](auto& field, int low, int high, const wchar_t* nullMessage) {
        if (empty) {
            GetSharedCoreLog().LogDirect(L"CSystemSettings", L"LoadValueByID", LOG_LEVEL_ERROR, CString(nullMessage));
            return;
        }
        field = static_cast<std::remove_reference_t<decltype(field)>>(Clamp(Number(value), low, high));
    };
    auto scaled = [&](DWORD& field, DWORD factor, DWORD limit, const wchar_t* nullMessage) {
        if (empty) {
            GetSharedCoreLog().LogDirect(L"CSystemSettings", L"LoadValueByID", LOG_LEVEL_ERROR, CString(nullMessage));
            return;
        }
        field = ScaledAtMost(value, factor, limit);
    };
    CSystemSettingsGeneral& g = m_GeneralSettings;
    CSystemSettingsServer& s = m_ServerSettings;
    CSystemSettingsServerLog& l = m_ServerLogSettings;
    CSystemSettingsFailover& f = m_FailoverSettings;
    switch (id) {
    case 1: number(m_ADSettings.bUseDirectoryDomain, L"bUseDirectoryDomain is null"); break;
    case 2: number(g.m_bUseGMT, L"m_bUseGMT is null"); break;
    case 3: number(g.m_bSaveChatHistory, L"m_bSaveChatHistory is null"); break;
    case 4: number(l.m_bArchiveLogs, L"m_bArchiveLogs is null"); break;
    case 5: number(l.m_bDisableLogs, L"m_bDisableLogs is null"); break;
    case 6: number(l.m_nKeepLogs, L"m_nKeepLogs is null"); break;
    case 7: clamped(m_CallDistributionSettings.m_nMinAgAvailable, 0, 60000, L"m_nMinAgAvailable is null"); break;
    case 8: number(m_CallDistributionSettings.m_nActionOnNoAnswer, L"m_nActionOnNoAnswer is null"); break;
    case 9: number(s.m_bAutoStartEngine, L"m_bAutoStartEngine is null"); break;
    case 10: number(s.m_bMultipleInstances, L"m_bMultipleInstances is null"); break;
    case 11: number(s.m_bMinToTray, L"m_bMinToTray is null"); break;
    case 15: number(s.m_nRecordBuffer, L"m_nRecordBuffer is null"); break;
    case 16: m_TelephonySettings.m_strFAXCallerID = value; break;
    case 17: number(m_TelephonySettings.m_bUseAGC, L"m_bUseAGC is null"); break;
    case 18: scaled(s.m_dwMaxFileSizeToCache, 1024, 14745600, L"m_dwMaxFileSizeToCache is null"); break;
    case 19: scaled(s.m_dwMaxCachedSize, 1024, 419430400, L"m_dwMaxCachedSize is null"); break;
    case 20: scaled(s.m_dwMaxSizeToTryKeepInCache, 1024, 81920, L"m_dwMaxSizeToTryKeepInCache is null"); break;
    case 21: scaled(s.m_dwIntervalToCheckFileModified, 1000, 300000, L"m_dwIntervalToCheckFileModified is null"); break;
    case 22: scaled(s.m_dwForceGarbageCheckInterval, 60000, 900000, L"m_dwForceGarbageCheckInterval is null"); break;
    case 23: number(g.m_bWriteCallsFromViewLines, L"m_bWriteCallsFromViewLines is null"); break;
    case 24: number(g.m_bWriteCallsToVirtualExtensions, L"m_bWriteCallsToVirtualExtensions is null"); break;
    case 25: number(g.m_nQueueIDForExtensionCalls, L"m_nQueueIDForExtensionCalls is null"); break;
    case 26: number(m_DNCSettings.m_dwMinDNCNoSize, L"m_DNCSettings.m_dwMinDNCNoSize is null"); break;
    case 27:
        if (empty)
            GetSharedCoreLog().LogDirect(L"CSystemSettings", L"LoadValueByID", LOG_LEVEL_ERROR,
                                         CString(L"m_DNCSettings.m_EngineType is null"));
        else if (static_cast<unsigned>(Number(value)) <= 2u)
            m_DNCSettings.m_EngineType = static_cast<CSystemSettingsDNC::enumEngine>(Number(value));
        break;
    case 28: {
        if (empty)
            break;
        CStringEnc decrypted;
        if (decrypted.DESDecrypt8From(KEY_DB_PASSWORD, CStringA(platform::WideToUtf8(value.GetString()).c_str())) &&
            !decrypted.GetText().IsEmpty())
            m_DNCSettings.m_DBSettings.ParseFromString(decrypted.GetText());
        break;
    }
    case 29:
        if (empty)
            GetSharedCoreLog().LogDirect(L"CSystemSettings", L"LoadValueByID", LOG_LEVEL_ERROR,
                                         CString(L"m_DNCSettings.m_FailAction is null"));
        else if (Number(value) == 0 || Number(value) == 1)
            m_DNCSettings.m_FailAction = static_cast<CSystemSettingsDNC::enumFailAction>(Number(value));
        break;
    case 31:
        if (!empty) {
            const DWORD bytes = static_cast<DWORD>(Number(value)) * 1048576u;
            s.m_dwMinRecConvFreeSpace = bytes < 1073741824u ? 1073741824u : bytes;
        }
        break;
    case 32: number(l.m_bLogPredictiveStats, L"m_bLogPredictiveStats is null"); break;
    case 33: m_VideoSettings.Load(binary.get()); break;
    case 34: f.m_bFailoverEnabled = Number(value); break;
    case 35:
        if (empty)
            f.m_strFailoverCluster.Format(L"ZUN_%d", static_cast<int>(::GetTickCount() & 0xFFFF));
        else
            f.m_strFailoverCluster = value;
        break;
    case 36: f.m_nFailoverTimer = empty ? 1000 : Clamp(Number(value), 1000, 10000); break;
    case 37: s.m_nPredictiveVolumeMax = Clamp(Number(value), 1, 999) * 1000; break;
    case 38: clamped(g.m_nDefaultRecType, 0, 1, L"m_nDefaultRecType is null"); break;
    case 39: number(l.m_bLogQueueCounterTransitions, L"m_bLogQueueCounterTransitions is null"); break;
    case 40: number(l.m_bLogBroadcastOverTCP, L"m_bLogBroadcastOverTCP is null"); break;
    case 41: number(l.m_bLogActualSocketSend, L"m_bLogActualSocketSend is null"); break;
    case 42: number(g.m_AllowUDPDetection, L"m_AllowUDPDetection is null"); break;
    case 43: s.m_nQueueDistribPriorityMax = empty ? 10u : static_cast<unsigned>(Clamp(Number(value), 10, 10000)); break;
    case 44:
        clamped(g.m_nDefaultRecFormat, 0, 4, L"m_nDefaultRecFormat is null");
        if (!empty && g.m_nDefaultRecType == 1 && g.m_nDefaultRecFormat == 0)
            g.m_nDefaultRecFormat = static_cast<RECORDING_FORMAT>(1);
        break;
    case 45: m_RTCSettings.Load(binary.get()); break;
    case 46: m_WFMSettings.Load(binary.get()); break;
    case 49:
        if (binary)
            m_ASSettings.Load(binary.get());
        break;
    case 50: f.LoadExtraIP(value); break;
    case 51: f.m_wMainServerID = static_cast<WORD>(Number(value)); break;
    case 52: number(l.m_bAsyncLogs, L"m_bAsyncLogs is null"); break;
    case 53: m_ADSettings.Load(binary.get()); break;
    case 54: f.m_nFailoverTolerance = empty ? 20000 : Clamp(Number(value), 20000, 600000); break;
    case 55: f.m_nHeartBeatsBeforeSwitch = empty ? 3 : Clamp(Number(value), 3, 20); break;
    case 57: number(l.m_bLogACD_DEBUG_Info, L"m_bLogACD_DEBUG_Info is null"); break;
    case 58:
        number(m_TelephonySettings.m_bUseDestinationNumberAsCallerIDForAgentCalls,
               L"m_bUseDestinationNumberAsCallerIDForAgentCalls is null");
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

BOOL CSystemSettings::SaveValueByID(int id, boost::intrusive_ptr<CSmartBuffer>& binary, CString& text) const
{
    text.Empty();
    binary.reset();
    const CSystemSettingsGeneral& g = m_GeneralSettings;
    const CSystemSettingsServer& s = m_ServerSettings;
    const CSystemSettingsServerLog& l = m_ServerLogSettings;
    const CSystemSettingsFailover& f = m_FailoverSettings;
    switch (id) {
    case 1: text = Decimal(m_ADSettings.bUseDirectoryDomain); break;
    case 2: text = Decimal(g.m_bUseGMT); break;
    case 3: text = Decimal(g.m_bSaveChatHistory); break;
    case 4: text = Decimal(l.m_bArchiveLogs); break;
    case 5: text = Decimal(l.m_bDisableLogs); break;
    case 6: text = Decimal(l.m_nKeepLogs); break;
    case 7: text = Decimal(m_CallDistributionSettings.m_nMinAgAvailable); break;
    case 8: text = Decimal(m_CallDistributionSettings.m_nActionOnNoAnswer); break;
    case 9: text = Decimal(s.m_bAutoStartEngine); break;
    case 10: text = Decimal(s.m_bMultipleInstances); break;
    case 11: text = Decimal(s.m_bMinToTray); break;
    case 15: text = Decimal(s.m_nRecordBuffer); break;
    case 16: text = m_TelephonySettings.m_strFAXCallerID; break;
    case 17: text = Decimal(m_TelephonySettings.m_bUseAGC); break;
    case 18: text = Decimal(s.m_dwMaxFileSizeToCache / 1024); break;
    case 19: text = Decimal(s.m_dwMaxCachedSize / 1024); break;
    case 20: text = Decimal(s.m_dwMaxSizeToTryKeepInCache / 1024); break;
    case 21: text = Decimal(s.m_dwIntervalToCheckFileModified / 1000); break;
    case 22: text = Decimal(s.m_dwForceGarbageCheckInterval / 60000); break;
    case 23: text = Decimal(g.m_bWriteCallsFromViewLines); break;
    case 24: text = Decimal(g.m_bWriteCallsToVirtualExtensions); break;
    case 25: text = Decimal(g.m_nQueueIDForExtensionCalls); break;
    case 26: text = Decimal(m_DNCSettings.m_dwMinDNCNoSize); break;
    case 27: text = Decimal(m_DNCSettings.m_EngineType); break;
    case 28: {
        CStringA encrypted;
        CStringEnc::DESEncrypt8(KEY_DB_PASSWORD, m_DNCSettings.m_DBSettings.FormatAsString().GetString(), encrypted,
                                65001);
        text = CString(platform::Utf8ToWide(encrypted.GetString()).c_str());
        break;
    }
    case 29: text = Decimal(m_DNCSettings.m_FailAction); break;
    case 31: text = Decimal(s.m_dwMinRecConvFreeSpace / 1048576); break;
    case 32: text = Decimal(l.m_bLogPredictiveStats); break;
    case 33: binary = m_VideoSettings.Save(); break;
    case 34: text = Decimal(f.m_bFailoverEnabled); break;
    case 35: text = f.m_strFailoverCluster; break;
    case 36: text = Decimal(f.m_nFailoverTimer); break;
    case 37: text = Decimal(s.m_nPredictiveVolumeMax / 1000); break;
    case 38: text = Decimal(g.m_nDefaultRecType); break;
    case 39: text = Decimal(l.m_bLogQueueCounterTransitions); break;
    case 40: text = Decimal(l.m_bLogBroadcastOverTCP); break;
    case 41: text = Decimal(l.m_bLogActualSocketSend); break;
    case 42: text = Decimal(g.m_AllowUDPDetection); break;
    case 43: text = Decimal(s.m_nQueueDistribPriorityMax); break;
    case 44: text = Decimal(g.m_nDefaultRecFormat); break;
    case 45: binary = m_RTCSettings.Save(); break;
    case 46: binary = const_cast<CZunWorkforceServerParams&>(m_WFMSettings).Save(); break;
    case 47: break;
    case 49: binary = m_ASSettings.Save(); break;
    case 50: text = f.SaveExtraIP(); break;
    case 51: text = Decimal(f.m_wMainServerID); break;
    case 52: text = Decimal(l.m_bAsyncLogs); break;
    case 53: binary = m_ADSettings.Save(); break;
    case 54: text = Decimal(f.m_nFailoverTolerance); break;
    case 55: text = Decimal(f.m_nHeartBeatsBeforeSwitch); break;
    case 57: text = Decimal(l.m_bLogACD_DEBUG_Info); break;
    case 58: text = Decimal(m_TelephonySettings.m_bUseDestinationNumberAsCallerIDForAgentCalls); break;
    default:
        return FALSE;
    }
    return TRUE;
}
