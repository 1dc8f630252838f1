#pragma once
// CZunSystemSettings: the process's system settings. Loaded from
// SystemSettings2 (and the fail-over server table) after login, read through
// copies taken under one lock, saved row by row through the stored procedure
// SaveSystemSettings with an audit entry. Database work never holds the lock.
#include <memory>

#include "baselib/paths/qorpath.h"
#include "dbaccess/ops/dbwrite.h"
#include "platform/sync.h"
#include "sharedcore/framework/zundbsettings.h"
#include "sharedcore/settings/systemsettings.h"

class CZunSystemSettings
{
public:
    CZunSystemSettings();
    virtual ~CZunSystemSettings();
    CZunSystemSettings(const CZunSystemSettings&) = delete;
    CZunSystemSettings& operator=(const CZunSystemSettings&) = delete;

    void Initialize(CZunDBSettingsImpl* dbSettings) { m_pDBSettings = dbSettings; }
    BOOL IsInitialized() const { return m_pDBSettings != nullptr ? TRUE : FALSE; }

    // Fills a copy of the held record from the database and applies it.
    // Not initialised: 0xA0C80205. When the fail-over servers do not load,
    // the result is that error and the held record stays as it was.
    virtual CQorError LoadSystemSettings(int computeServerOffset);
    virtual void SetSystemSettings(const CSystemSettings& settings);

    CSystemSettings GetALLSystemSettings() const;
    CSystemSettingsGeneral GetGeneralSettings() const;
    CSystemSettingsServer GetServerSettings() const;
    CSystemSettingsFailover GetFailoverSettings() const;
    CSystemSettingsCallDistribution GetCallDistributionSettings() const;
    CSystemSettingsDNC GetDNCSettings() const;
    CSystemSettingsTelephony GetTelephonySettings() const;
    CSystemSettingsServerLog GetServerLogSettings() const;
    CSystemSettingsVideo GetVideoSettings() const;
    CSystemSettingsRTC GetRTCSettings() const;
    CSystemSettingsAD GetADSettings() const;
    CZunWorkforceServerParams GetWFMSettings() const;
    CAgentStateArray GetASSettings() const;

    void SetFailoverSettings(const CSystemSettingsFailover& settings);
    void SetWFMSettings(const CZunWorkforceServerParams& settings);

    int GetUsesActiveDirectory() const;
    int GetLogPredictiveStats() const;
    int GetSavesChatHistory() const;
    CSystemSettingsDNC::enumFailAction GetDNCFailAction() const;
    int GetMinDNCNumberSize() const;
    ENUM_ACTION_NOANSWER GetActionOnAgentNoAnswer() const;
    int GetUseAGC() const;
    int GetUseDestAsCallerIDForAgentCalls() const;
    int WfmGetServerGMTOffset() const;
    int WfmUseServerGMTOffset() const;
    CString GetVideoStorage() const;
    // The video storage text split at ";" (trimmed, empty parts dropped).
    void GetVideoStorage(CStringArray& places) const;
    // ... each part made a storage path (parts that make none are skipped),
    // appended to the list.
    void GetVideoStorage(CArray<std::shared_ptr<CQorPath>, const std::shared_ptr<CQorPath>&>& paths) const;

    CString GetAgentStateString(int status) const;
    BOOL GetAgentStatusColors(int status, DWORD& textColor, DWORD& bkColor) const;

    // After the settings dialog: deletes and activates the servers it asked
    // for, saves what changed and applies it. The application shows the
    // dialog; `edited` is its result and `original` what it was given.
    // Returns the save's result (success when nothing changed).
    CQorError ApplyEditedSettings(const CSystemSettings& edited, const CSystemSettings& original,
                                  const CArray<WORD, WORD>& serversToDelete, WORD serverToActivate,
                                  const CString& supervisor);

    // Opens the system-settings dialog on a copy of the held record; after
    // OK (when not read-only) runs its fail-over actions, saves what changed
    // and applies it, and shows a failed save. TRUE when the dialog ended
    // with OK and was not read-only, whatever the save gave.
    BOOL ShowSettingsDialog(bool readOnly, bool option, CString supervisor, int appType = 0);

    static BOOL Validate(CSystemSettingsFailover& failover);

    // The statements saving `newer` over `older` (null: every row) would
    // run, in order, with their byte values; the audit text joins them.
    static void BuildSaveStatements(const CSystemSettings& newer, const CSystemSettings* older,
                                    CSQLWriteDataArray& statements, CString& description);

protected:
    virtual CQorError SaveSystemSettings(const CSystemSettings& newer, CSystemSettings* older, CString supervisor);

    CZunDBSettingsImpl* m_pDBSettings = nullptr;

private:
    mutable CCriticalSection m_lock;
    CSystemSettings m_settings;
};
