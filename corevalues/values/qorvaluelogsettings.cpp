#include "corevalues/values/qorvaluelogsettings.h"

#include <memory>
#include <new>

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvaluesimple.h"

namespace {

const wchar_t kLevelsDescription[] =
    L"Specify the bitwise mask for messages to be written in log file.\r\n"
    L"   Available Flags: Info: 0x1; Warning: 0x2; Error: 0x4; Debug: 0x8; Dialogic: (0x10-0x80); CT: (0x100-0x800)";

}  // namespace

CString CQorValueLogSettings::GetDefaultLogFolder()
{
    return CUtils::PathCombineW(CCurrentAppVersion::GetInstance().GetCurrentUserSettingsPath(), CString(L"LOGS"));
}

CQorValueLogSettings::CQorValueLogSettings(NoElements) : CQorValueComposite(CQorValueType(QOR_TYPEID_LOG_SETTINGS)) {}

CQorValueLogSettings::CQorValueLogSettings() : CQorValueComposite(CQorValueType(QOR_TYPEID_LOG_SETTINGS))
{
    AddValue(new CQorValueSimple(false), QOR_LOG_SETTINGS_ENABLE,
             L"Enable/disable the logging mechanism for application");
    AddValue(new CQorValueFolder(GetDefaultLogFolder()), QOR_LOG_SETTINGS_FOLDER, L"Folder where to place log files");
    AddValue(new CQorValueSimple(CCurrentAppVersion::GetInstance().GetModuleName()), QOR_LOG_SETTINGS_NAME,
             L"String to be used to compose log file names");
    AddValue(new CQorValueSimple(true), QOR_LOG_SETTINGS_ARCHIVE,
             L"Automatically archive the log files from previous day");
    AddValue(new CQorValueSimple(30), QOR_LOG_SETTINGS_DAYS,
             L"Days to wait before automatically delete the log files (0 means never delete)");
    AddValue(new CQorValueSimple(-1), QOR_LOG_SETTINGS_LEVELS, kLevelsDescription);
}

CQorValueLogSettings::CQorValueLogSettings(const CQorValueLogSettings& other) : CQorValueComposite(other) {}

CQorValueLogSettings::~CQorValueLogSettings() = default;

boost::intrusive_ptr<CQorValue> CQorValueLogSettings::ConstructCQorValueLogSettings()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueLogSettings());
}

CQorValue* CQorValueLogSettings::Clone() const
{
    return QorCloneOrNull([this] {
        std::unique_ptr<CQorValueLogSettings> clone(new CQorValueLogSettings(NoElements{}));
        clone->CloneElementsFrom(*this);
        return clone.release();
    });
}

int CQorValueLogSettings::GetLogEnabled() const
{
    boost::intrusive_ptr<CQorValue> value = GetValue(CString(QOR_LOG_SETTINGS_ENABLE));
    return (value && value->GetBoolValue()) ? 1 : 0;
}

void CQorValueLogSettings::SetLogEnabled(int enabled)
{
    SetValue(CString(QOR_LOG_SETTINGS_ENABLE), new CQorValueSimple(enabled != 0));
}

CString CQorValueLogSettings::GetLogFolder() const
{
    boost::intrusive_ptr<CQorValue> value = GetValue(CString(QOR_LOG_SETTINGS_FOLDER));
    return value ? value->GetStringValue() : GetDefaultLogFolder();
}

void CQorValueLogSettings::SetLogFolder(const CString& folder)
{
    SetValue(CString(QOR_LOG_SETTINGS_FOLDER), new CQorValueSimple(folder));
}

CString CQorValueLogSettings::GetLogName() const
{
    boost::intrusive_ptr<CQorValue> value = GetValue(CString(QOR_LOG_SETTINGS_NAME));
    return value ? value->GetStringValue() : CCurrentAppVersion::GetInstance().GetModuleName();
}

void CQorValueLogSettings::SetLogName(const CString& name)
{
    SetValue(CString(QOR_LOG_SETTINGS_NAME), new CQorValueSimple(name));
}

int CQorValueLogSettings::GetLogAutoArchive() const
{
    boost::intrusive_ptr<CQorValue> value = GetValue(CString(QOR_LOG_SETTINGS_ARCHIVE));
    return (value && value->GetBoolValue()) ? 1 : 0;
}

void CQorValueLogSettings::SetLogAutoArchive(int archive)
{
    SetValue(CString(QOR_LOG_SETTINGS_ARCHIVE), new CQorValueSimple(archive != 0));
}

int CQorValueLogSettings::GetLogDaysToPurge() const
{
    boost::intrusive_ptr<CQorValue> value = GetValue(CString(QOR_LOG_SETTINGS_DAYS));
    return value ? value->GetIntValue() : 0;
}

void CQorValueLogSettings::SetLogDaysToPurge(int days)
{
    SetValue(CString(QOR_LOG_SETTINGS_DAYS), new CQorValueSimple(days));
}

DWORD CQorValueLogSettings::GetLogLevels() const
{
    boost::intrusive_ptr<CQorValue> value = GetValue(CString(QOR_LOG_SETTINGS_LEVELS));
    return value ? value->GetDWORDValue() : 0xFFFFFFFFu;
}

void CQorValueLogSettings::SetLogLevels(DWORD levels)
{
    SetValue(CString(QOR_LOG_SETTINGS_LEVELS), new CQorValueSimple(static_cast<unsigned int>(levels)));
}
