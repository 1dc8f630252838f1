#include "sharedcore/dialogs/dlgsystemsettingspage.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/msgmap.h"

namespace {

enum : int {
    kUseDirectory = 1144, kUseGMT = 1145, kSaveChat = 1166, kCallsFromViewLines = 1165, kCallsToVirtual = 1167,
    kQueueForExtensionCalls = 1168, kRecType = 1403, kRecFormat = 1406, kUDPDetection = 1402,
    kAutoStart = 1151, kMultipleInstances = 1152, kMinToTray = 1153, kRecordBuffer = 1157, kMaxCache = 1160,
    kMaxFileToCache = 1161, kMaxFileToKeep = 1162, kCheckModified = 1163, kCompactor = 1164, kMinFreeSpace = 1268,
    kPredictiveMax = 1269, kDistribPriorityMax = 1270,
    kMinAgAvailable = 1149, kActionNoAnswer = 1150,
    kFaxCallerID = 1158, kAGC = 1159, kCalledAsCallerID = 1472,
    kArchiveLogs = 1146, kKeepLogs = 1148, kDisableLogs = 1147, kAsyncLogs = 1429, kPredictiveStats = 1278,
    kBroadcastOverTCP = 1280, kActualSocketSend = 1281, kACDDebug = 1282, kQueueCounterTransitions = 1279,
};

constexpr DWORD kKB = 1024, kMB = 1048576;

}  // namespace

CDlgSystemSettingsPage::CDlgSystemSettingsPage(CSystemSettings* record, UINT id, CWnd* sheet, bool readOnly)
    : CDlgQorSettingsPageBase(id, sheet, readOnly), m_pSettings(record)
{
}

void CDlgSystemSettingsPage::FillList(int id, std::initializer_list<std::pair<const wchar_t*, int>> entries, int current)
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
    if (combo == nullptr)
        return;
    combo->ResetContent();
    for (const auto& [text, value] : entries) {
        const int index = combo->AddString(text);
        combo->SetItemData(index, static_cast<DWORD_PTR>(value));
        if (value == current)
            combo->SetCurSel(index);
    }
}

BOOL CDlgSystemSettingsPage::OnInitDialog()
{
    CDlgQorSettingsPageBase::OnInitDialog();
    const CSystemSettingsGeneral& general = m_pSettings->m_GeneralSettings;
    FillList(kRecType, {{L"Single Channel", 0}, {L"Dual Channel", 1}}, general.m_nDefaultRecType);
    FillList(kRecFormat,
             {{L"VOX (32 kbps)", 0}, {L"PCM 8bit (64 kbps)", 1}, {L"PCM 16bit (128 kbps)", 2}, {L"ALAW 8bit (64 kbps)", 3},
              {L"ULAW 8bit (64 kbps)", 4}},
             general.m_nDefaultRecFormat);
    FillList(kUDPDetection,
             {{L"None", 0}, {L"Only For Supervisors", 1}, {L"Only For Agents", 2}, {L"Everybody", 3}},
             general.m_AllowUDPDetection);
    FillList(kActionNoAnswer, {{L"Force Log Off", 1}, {L"Force Pause", 0}},
             m_pSettings->m_CallDistributionSettings.m_nActionOnNoAnswer);
    m_bListsFilled = true;
    UpdateData(FALSE);
    return TRUE;
}

void CDlgSystemSettingsPage::ExchangeCheck(CDataExchange* pDX, int id, int& value)
{
    if (Has(id))
        DDX_Check(pDX, id, value);
}

void CDlgSystemSettingsPage::ExchangeNumber(CDataExchange* pDX, int id, int& value)
{
    if (Has(id))
        DDX_Text(pDX, id, value);
}

void CDlgSystemSettingsPage::ExchangeList(CDataExchange* pDX, int id, int& value)
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
    if (combo == nullptr || !pDX->m_bSaveAndValidate || pDX->m_bFail)
        return;
    const int selected = combo->GetCurSel();
    if (selected >= 0)
        value = static_cast<int>(combo->GetItemData(selected));
}

void CDlgSystemSettingsPage::ExchangeScaled(CDataExchange* pDX, int id, DWORD& stored, DWORD unit, DWORD low,
                                            DWORD high, int maxShown)
{
    int shown = static_cast<int>(stored / unit);
    if (Has(id)) {
        DDX_Text(pDX, id, shown);
        if (pDX->m_bSaveAndValidate && maxShown > 0)
            DDV_MinMaxInt(pDX, shown, 0, maxShown);
        if (pDX->m_bFail)
            return;
    }
    // Computed wide, so a large or negative entry cannot wrap round.
    const std::int64_t value = std::max<std::int64_t>(0, static_cast<std::int64_t>(shown) * unit);
    stored = static_cast<DWORD>(std::clamp<std::int64_t>(value, low, high));
}

void CDlgSystemSettingsPage::DoDataExchange(CDataExchange* pDX)
{
    CDlgQorSettingsPageBase::DoDataExchange(pDX);
    if (!m_bListsFilled)
        return;
    CSystemSettings& s = *m_pSettings;

    // General
    int useDirectory = s.m_ADSettings.GetUsesActiveDirectory();
    ExchangeCheck(pDX, kUseDirectory, useDirectory);
    if (pDX->m_bSaveAndValidate && !pDX->m_bFail)
        s.m_ADSettings.SetUsesActiveDirectory(useDirectory != 0);
    CSystemSettingsGeneral& g = s.m_GeneralSettings;
    ExchangeCheck(pDX, kUseGMT, g.m_bUseGMT);
    ExchangeCheck(pDX, kSaveChat, g.m_bSaveChatHistory);
    ExchangeCheck(pDX, kCallsFromViewLines, g.m_bWriteCallsFromViewLines);
    ExchangeCheck(pDX, kCallsToVirtual, g.m_bWriteCallsToVirtualExtensions);
    ExchangeNumber(pDX, kQueueForExtensionCalls, g.m_nQueueIDForExtensionCalls);
    int recType = g.m_nDefaultRecType, recFormat = g.m_nDefaultRecFormat, udp = g.m_AllowUDPDetection;
    ExchangeList(pDX, kRecType, recType);
    ExchangeList(pDX, kRecFormat, recFormat);
    ExchangeList(pDX, kUDPDetection, udp);
    g.m_nDefaultRecType = static_cast<RECORDING_TYPE>(recType);
    g.m_nDefaultRecFormat = static_cast<RECORDING_FORMAT>(recFormat);
    g.m_AllowUDPDetection = static_cast<ENUM_UDP_DETECTION>(udp);

    // Server settings
    CSystemSettingsServer& sv = s.m_ServerSettings;
    ExchangeCheck(pDX, kAutoStart, sv.m_bAutoStartEngine);
    ExchangeCheck(pDX, kMultipleInstances, sv.m_bMultipleInstances);
    ExchangeCheck(pDX, kMinToTray, sv.m_bMinToTray);
    ExchangeNumber(pDX, kRecordBuffer, sv.m_nRecordBuffer);
    ExchangeScaled(pDX, kMaxCache, sv.m_dwMaxCachedSize, kKB, 0, 419430400u, 0);
    ExchangeScaled(pDX, kMaxFileToCache, sv.m_dwMaxFileSizeToCache, kKB, 0, 14745600u, 0);
    ExchangeScaled(pDX, kMaxFileToKeep, sv.m_dwMaxSizeToTryKeepInCache, kKB, 0, 245760u, 0);
    ExchangeScaled(pDX, kCheckModified, sv.m_dwIntervalToCheckFileModified, 1000, 0, 300000u, 0);
    ExchangeScaled(pDX, kCompactor, sv.m_dwForceGarbageCheckInterval, 60000, 0, 900000u, 0);
    // Bytes in 32 unsigned bits: at most 4095 MB can be kept.
    ExchangeScaled(pDX, kMinFreeSpace, sv.m_dwMinRecConvFreeSpace, kMB, 1073741824u, 0xFFFFFFFFu, 4095);
    int predictive = sv.m_nPredictiveVolumeMax / 1000;
    ExchangeNumber(pDX, kPredictiveMax, predictive);
    if (pDX->m_bSaveAndValidate && Has(kPredictiveMax))
        DDV_MinMaxInt(pDX, predictive, 1, 999);
    if (!pDX->m_bFail)
        sv.m_nPredictiveVolumeMax = predictive * 1000;
    int priority = static_cast<int>(sv.m_nQueueDistribPriorityMax);
    ExchangeNumber(pDX, kDistribPriorityMax, priority);
    if (pDX->m_bSaveAndValidate && Has(kDistribPriorityMax))
        DDV_MinMaxInt(pDX, priority, 10, 10000);
    if (!pDX->m_bFail)
        sv.m_nQueueDistribPriorityMax = static_cast<unsigned int>(priority);

    // Call distribution
    CSystemSettingsCallDistribution& cd = s.m_CallDistributionSettings;
    ExchangeNumber(pDX, kMinAgAvailable, cd.m_nMinAgAvailable);
    int action = cd.m_nActionOnNoAnswer;
    ExchangeList(pDX, kActionNoAnswer, action);
    cd.m_nActionOnNoAnswer = static_cast<ENUM_ACTION_NOANSWER>(action);

    // Telephony
    CSystemSettingsTelephony& t = s.m_TelephonySettings;
    if (Has(kFaxCallerID))
        DDX_Text(pDX, kFaxCallerID, t.m_strFAXCallerID);
    ExchangeCheck(pDX, kAGC, t.m_bUseAGC);
    ExchangeCheck(pDX, kCalledAsCallerID, t.m_bUseDestinationNumberAsCallerIDForAgentCalls);

    // Server log
    CSystemSettingsServerLog& l = s.m_ServerLogSettings;
    ExchangeCheck(pDX, kArchiveLogs, l.m_bArchiveLogs);
    ExchangeNumber(pDX, kKeepLogs, l.m_nKeepLogs);
    ExchangeCheck(pDX, kDisableLogs, l.m_bDisableLogs);
    ExchangeCheck(pDX, kAsyncLogs, l.m_bAsyncLogs);
    ExchangeCheck(pDX, kPredictiveStats, l.m_bLogPredictiveStats);
    ExchangeCheck(pDX, kBroadcastOverTCP, l.m_bLogBroadcastOverTCP);
    ExchangeCheck(pDX, kActualSocketSend, l.m_bLogActualSocketSend);
    ExchangeCheck(pDX, kACDDebug, l.m_bLogACD_DEBUG_Info);
    ExchangeCheck(pDX, kQueueCounterTransitions, l.m_bLogQueueCounterTransitions);
}

BOOL CDlgSystemSettingsPage::CheckValidData(CString& message)
{
    auto value = [this](int id) {
        BOOL ok = FALSE;
        return static_cast<int>(GetDlgItemInt(id, &ok, TRUE));
    };
    struct Range {
        int id, low, high;
        const wchar_t* text;
    };
    static const Range ranges[] = {
        {kKeepLogs, 0, INT32_MAX, L"Keep logs value has to be greater than 0!"},
        {kMaxFileToKeep, 0, 240, L"The max size to keep in cache has to be between 0 and 240!"},
        {kMaxFileToCache, 0, 14400, L"The max file size to cache has to be between 0 and 14400!"},
        {kCheckModified, 0, 300, L"The interval to check modified file has to be between 0 and 300 secs!"},
        {kCompactor, 0, 15, L"The interval to force run garbage collector has to be between 0 and 15 min!"},
        {kMinAgAvailable, 0, 60000, L"Min agent available time has to be between 0 and 60000 milliseconds!"},
    };
    for (const Range& r : ranges) {
        if (!Has(r.id))
            continue;
        const int v = value(r.id);
        if (v < r.low || v > r.high) {
            message = r.text;
            return false;
        }
    }
    if (Has(kMinFreeSpace) && value(kMinFreeSpace) < 1024) {
        message.Format(L"Minimum free space for recordings cannot be less than %d MB!", 1024);
        return false;
    }
    auto selectedData = [this](int id) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
        if (combo == nullptr || combo->GetCurSel() < 0)
            return 0;
        return static_cast<int>(combo->GetItemData(combo->GetCurSel()));
    };
    if (Has(kRecType) && selectedData(kRecType) == 1 && selectedData(kRecFormat) == 0) {
        message = L"Stereo VOX record NOT supported!";
        return false;
    }
    return true;
}
