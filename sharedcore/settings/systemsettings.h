#pragma once
// CSystemSettings: every system-wide setting of the centre, in eleven groups
// plus the agent-state table. Each field's row in SystemSettings2 (its
// ParamID) is noted beside it; LoadValueByID / SaveValueByID convert one row.
#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorsharedstate.h"
#include "platform/cstring.h"
#include "sharedcore/framework/workforceparams.h"
#include "sharedcore/framework/zundbsettings.h"
#include "sharedcore/recording/recordingfiletype.h"
#include "sharedcore/settings/settingsgroups.h"

enum ENUM_UDP_DETECTION : int { UDP_DETECTION_DEFAULT = 0 };
enum ENUM_ACTION_NOANSWER : int { ACTION_NOANSWER_DEFAULT = 0 };

struct CSystemSettingsGeneral {
    int m_bUseGMT = 0;                                           // 2
    int m_bSaveChatHistory = 1;                                  // 3
    int m_bWriteCallsFromViewLines = 0;                          // 23
    int m_bWriteCallsToVirtualExtensions = 0;                    // 24
    RECORDING_TYPE m_nDefaultRecType = RECORDING_TYPE_SINGLE;    // 38
    RECORDING_FORMAT m_nDefaultRecFormat = RECORDING_FORMAT(3);  // 44
    int m_nQueueIDForExtensionCalls = 1;                         // 25
    ENUM_UDP_DETECTION m_AllowUDPDetection = UDP_DETECTION_DEFAULT;  // 42
    bool operator==(const CSystemSettingsGeneral&) const = default;
};

struct CSystemSettingsServer {
    int m_bAutoStartEngine = 0;                         // 9
    int m_bMultipleInstances = 0;                       // 10
    int m_bMinToTray = 0;                               // 11
    int m_nRecordBuffer = 512;                          // 15
    DWORD m_dwMaxCachedSize = 52428800;                 // 19, bytes
    DWORD m_dwMaxFileSizeToCache = 7372800;             // 18, bytes
    DWORD m_dwMaxSizeToTryKeepInCache = 40960;          // 20, bytes
    DWORD m_dwIntervalToCheckFileModified = 60000;      // 21, ms
    DWORD m_dwForceGarbageCheckInterval = 300000;       // 22, ms
    DWORD m_dwMinRecConvFreeSpace = 1073741824;         // 31, bytes
    int m_nPredictiveVolumeMax = 20000;                 // 37, x 1000
    unsigned int m_nQueueDistribPriorityMax = 10;       // 43
    bool operator==(const CSystemSettingsServer&) const = default;
};

struct CSystemSettingsCallDistribution {
    int m_nMinAgAvailable = 0;                                      // 7, ms 0..60000
    ENUM_ACTION_NOANSWER m_nActionOnNoAnswer = ACTION_NOANSWER_DEFAULT;  // 8
    bool operator==(const CSystemSettingsCallDistribution&) const = default;
};

struct CSystemSettingsDNC {
    enum enumEngine : int { engine0 = 0, engine1 = 1, engine2 = 2 };
    enum enumFailAction : int { failAction0 = 0, failAction1 = 1 };
    int m_dwMinDNCNoSize = 9;              // 26
    enumEngine m_EngineType = engine0;     // 27 "DNCLocation"
    enumFailAction m_FailAction = failAction0;  // 29
    CZunDBSettings m_DBSettings;           // 28
    bool operator==(const CSystemSettingsDNC& o) const;
    bool operator!=(const CSystemSettingsDNC& o) const { return !(*this == o); }
};

struct CSystemSettingsTelephony {
    CString m_strFAXCallerID;                                // 16
    int m_bUseAGC = 0;                                       // 17
    int m_bUseDestinationNumberAsCallerIDForAgentCalls = 0;  // 58
    bool operator==(const CSystemSettingsTelephony& o) const
    {
        return m_strFAXCallerID.Compare(o.m_strFAXCallerID.GetString()) == 0 && m_bUseAGC == o.m_bUseAGC &&
               m_bUseDestinationNumberAsCallerIDForAgentCalls == o.m_bUseDestinationNumberAsCallerIDForAgentCalls;
    }
};

struct CSystemSettingsServerLog {
    int m_bArchiveLogs = 1;                 // 4
    int m_nKeepLogs = 360;                  // 6
    int m_bDisableLogs = 0;                 // 5
    int m_bAsyncLogs = 1;                   // 52
    int m_bLogPredictiveStats = 0;          // 32
    int m_bLogBroadcastOverTCP = 0;         // 40
    int m_bLogActualSocketSend = 0;         // 41
    int m_bLogACD_DEBUG_Info = 0;           // 57
    int m_bLogQueueCounterTransitions = 0;  // 39
    bool operator==(const CSystemSettingsServerLog&) const = default;
};

class CAgentStateArray : public CQorSharedStateArray
{
public:
    using CQorSharedStateArray::CQorSharedStateArray;
    using CQorSharedStateArray::operator=;
    ~CAgentStateArray() override;
};

class CSystemSettings : public CReferenceCount
{
public:
    // The defaults, with the suite's default agent states.
    CSystemSettings();
    CSystemSettings(const CSystemSettings& other);
    CSystemSettings& operator=(const CSystemSettings& other);
    ~CSystemSettings() override;

    bool operator==(const CSystemSettings& other) const;
    bool operator!=(const CSystemSettings& other) const { return !(*this == other); }

    // One row: the wide value, else the narrow one decoded by its column's
    // type code. FALSE for ignored or unknown ids.
    BOOL LoadValueByID(int id, const CString& narrow, boost::intrusive_ptr<CSmartBuffer> binary,
                       const CString& wide, DWORD typeCode);
    // The row's save form (text emptied first); FALSE for ids without one.
    BOOL SaveValueByID(int id, boost::intrusive_ptr<CSmartBuffer>& binary, CString& text) const;

    CSystemSettingsGeneral m_GeneralSettings;
    CSystemSettingsServer m_ServerSettings;
    CSystemSettingsFailover m_FailoverSettings;
    CSystemSettingsCallDistribution m_CallDistributionSettings;
    CSystemSettingsDNC m_DNCSettings;
    CSystemSettingsTelephony m_TelephonySettings;
    CSystemSettingsServerLog m_ServerLogSettings;
    CSystemSettingsVideo m_VideoSettings;
    CSystemSettingsRTC m_RTCSettings;
    CSystemSettingsAD m_ADSettings;
    CZunWorkforceServerParams m_WFMSettings;
    CAgentStateArray m_ASSettings;
};

// The (ParamID, ParamName) pairs saving walks, in order (52 of them).
struct TSystemSettingName {
    int m_nID;
    const wchar_t* m_szName;
};
const TSystemSettingName* GetSystemSettingNames(int& count);
