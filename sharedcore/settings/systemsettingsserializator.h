#pragma once
// The JSON and database forms of the system settings: one serializer per
// settings record. The six row-stored groups (general, server, call
// distribution, do-not-call, telephony, server log) keep one row of
// systemsettings2 per setting, named by ParamName; the video, RTC,
// workforce and directory groups are whole archives in ParamValueB; the
// fail-over group has its own rows (failoverserializator.h).
#include <memory>
#include <string>
#include <vector>

#include "baselib/security/ldapprofile.h"
#include "baselib/security/useraccount.h"
#include "sharedcore/entities/qorserializator.h"
#include "sharedcore/settings/failoverserializator.h"
#include "sharedcore/settings/systemsettings.h"
#include "wfmmodel/planning/wfmextrtparams.h"

using CWfmDbSettings = CZunWorkforceDbGroup;

// The groups stored one row per setting: their changes become updates of
// ParamValueW by ParamName.
template <class T>
class CQorSystemSettingsSerializatorBase : public CQorSerializatorObj<T>
{
public:
    std::vector<std::wstring> GetSqlUpdateFromDifferences(const T& current, const T& previous) const override
    {
        CQorDBStructure changed = this->GetDBStructure(current);
        changed -= this->GetDBStructure(previous);
        return GetSqlUpdate(changed);
    }
    // One "update systemsettings2 set ParamValueW=<value> where
    // ParamName='<name>'" per systemsettings2 pair, in order.
    virtual std::vector<std::wstring> GetSqlUpdate(const CQorDBStructure& structure) const
    {
        return SystemSettingsRowUpdates(structure);
    }
};

#define QOR_SETTINGS_SERIALIZATOR(Name, Base)  \
    class Name : public Base                   \
    {                                          \
    public:                                    \
        Name();                                \
        static const Name g_Serializator;      \
    }

QOR_SETTINGS_SERIALIZATOR(CQorWfmClientParamsSerializator, CQorSerializatorObj<CWorkforceClientParams>);
QOR_SETTINGS_SERIALIZATOR(CQorWfmExtRTParamsSerializator, CQorSerializatorObj<CWorkforceExtRuntimeParams>);
QOR_SETTINGS_SERIALIZATOR(CQorCaptureSettingsSerializator, CQorSerializatorObj<CKsvCaptureSettings>);
QOR_SETTINGS_SERIALIZATOR(CQorDbSettingsSerializator, CQorSerializatorObj<CZunDBSettings>);
QOR_SETTINGS_SERIALIZATOR(CQorWfmDbSettingsSerializator, CQorSerializatorObj<CWfmDbSettings>);
QOR_SETTINGS_SERIALIZATOR(CQorSystemSettingsGeneralSerializator,
                          CQorSystemSettingsSerializatorBase<CSystemSettingsGeneral>);
QOR_SETTINGS_SERIALIZATOR(CQorSystemSettingsServerSerializator, CQorSystemSettingsSerializatorBase<CSystemSettingsServer>);
QOR_SETTINGS_SERIALIZATOR(CQorSystemSettingsCallDistributionSerializator,
                          CQorSystemSettingsSerializatorBase<CSystemSettingsCallDistribution>);
QOR_SETTINGS_SERIALIZATOR(CQorSystemSettingsDNCSerializator, CQorSystemSettingsSerializatorBase<CSystemSettingsDNC>);
QOR_SETTINGS_SERIALIZATOR(CQorSystemSettingsTelephonySerializator,
                          CQorSystemSettingsSerializatorBase<CSystemSettingsTelephony>);
QOR_SETTINGS_SERIALIZATOR(CQorSystemSettingsServerLogSerializator,
                          CQorSystemSettingsSerializatorBase<CSystemSettingsServerLog>);
QOR_SETTINGS_SERIALIZATOR(CQorSystemSettingsVideoSerializator, CQorSerializatorObj<CSystemSettingsVideo>);
QOR_SETTINGS_SERIALIZATOR(CQorSystemSettingsWfmSerializator, CQorSerializatorObj<CZunWorkforceServerParams>);
QOR_SETTINGS_SERIALIZATOR(CQorUserAccountSerializator, CQorSerializatorObj<CUserAccount>);
QOR_SETTINGS_SERIALIZATOR(CQorSystemSettingsADSerializator, CQorSerializatorObj<CSystemSettingsAD>);
QOR_SETTINGS_SERIALIZATOR(CQorLDAPSerializator, CQorSerializatorObj<CLDAPProfile>);
QOR_SETTINGS_SERIALIZATOR(CQorSystemSettingsRTCSerializator, CQorSerializatorObj<CSystemSettingsRTC>);

#undef QOR_SETTINGS_SERIALIZATOR

// The whole record: eleven groups under fixed keys.
class CQorSystemSettingsSerializator : public CQorSerializatorObj<CSystemSettings>
{
public:
    CQorSystemSettingsSerializator();
    static const CQorSystemSettingsSerializator g_Serializator;

    // The row updates of the six row-stored groups, general first and
    // server log last.
    std::vector<std::wstring> GetSqlUpdateFromDifferences(const CSystemSettings& newer,
                                                          const CSystemSettings& older) const override;
    // Writes the row updates, then each changed whole-group archive row and
    // the fail-over rows, each on a connection of its own. False when any
    // of the writes failed; the later writes are still made.
    bool SaveDifs(const CSystemSettings& newer, const CSystemSettings& older) const;

    // The statement of a whole-group archive row (one bound parameter).
    static std::wstring BlobRowStatement(const wchar_t* paramName);

private:
    std::shared_ptr<CQorSystemSettingsGeneralSerializator> m_general;
    std::shared_ptr<CQorSystemSettingsServerSerializator> m_server;
    std::shared_ptr<CQorSystemSettingsCallDistributionSerializator> m_callDistribution;
    std::shared_ptr<CQorSystemSettingsDNCSerializator> m_dnc;
    std::shared_ptr<CQorSystemSettingsTelephonySerializator> m_telephony;
    std::shared_ptr<CQorSystemSettingsServerLogSerializator> m_serverLog;
};

#define QOR_SETTINGS_JSON_CONVERSION(T)                              \
    template <>                                                      \
    struct _json_conversion_type<T> {                                \
        static bool JsonToValue(const JSONVALUE& v, T& out);         \
        static bool JsonFromValue(JSONVALUE& v, const T& in);        \
    }

QOR_SETTINGS_JSON_CONVERSION(CSystemSettings);
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsGeneral);
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsServer);
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsCallDistribution);
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsDNC);
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsTelephony);
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsServerLog);
QOR_SETTINGS_JSON_CONVERSION(CZunDBSettings);
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsVideo);
QOR_SETTINGS_JSON_CONVERSION(CKsvCaptureSettings);
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsRTC);
QOR_SETTINGS_JSON_CONVERSION(CZunWorkforceServerParams);
QOR_SETTINGS_JSON_CONVERSION(CWfmDbSettings);
QOR_SETTINGS_JSON_CONVERSION(CWorkforceExtRuntimeParams);
QOR_SETTINGS_JSON_CONVERSION(CWorkforceClientParams);
QOR_SETTINGS_JSON_CONVERSION(CSystemSettingsAD);
QOR_SETTINGS_JSON_CONVERSION(CLDAPProfile);
QOR_SETTINGS_JSON_CONVERSION(CUserAccount);

#undef QOR_SETTINGS_JSON_CONVERSION
