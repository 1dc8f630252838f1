#include "baselib/security/qorlogonsettings.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "baselib/sysinfo/appversion.h"
#include "platform/ini.h"

namespace {

constexpr const wchar_t* kSection = L"Logon";

std::mutex g_mutex;
std::optional<CQorLogonSettings> g_settings;

CQorLogonSettings Clamped(CQorLogonSettings settings)
{
    settings.m_nLdapTimeoutSec = std::clamp(settings.m_nLdapTimeoutSec, 1, 3600);
    if (settings.m_strPamService.IsEmpty())
        settings.m_strPamService = L"login";
    if (settings.m_strDirectoryUserFilter.IsEmpty())
        settings.m_strDirectoryUserFilter = CQorLogonSettings().m_strDirectoryUserFilter;
    return settings;
}

CString ReadText(const CString& iniPath, const wchar_t* key, const CString& defaultValue)
{
    wchar_t buffer[2048] = {};
    const DWORD length = ::GetPrivateProfileStringW(kSection, key, defaultValue.GetString(), buffer,
                                                    static_cast<DWORD>(std::size(buffer)), iniPath.GetString());
    CString value(buffer, static_cast<int>(length));
    value.Trim();
    return value;
}

}  // namespace

CQorLogonSettings CQorLogonSettings::LoadFromIni(const CString& iniPath)
{
    CQorLogonSettings s;
    if (iniPath.IsEmpty())
        return s;
    s.m_strPamService = ReadText(iniPath, L"PamService", s.m_strPamService);
    s.m_strPamConfDir = ReadText(iniPath, L"PamConfDir", s.m_strPamConfDir);
    s.m_bLdapAllowPlainBind =
        ::GetPrivateProfileIntW(kSection, L"LdapAllowPlainBind", 0, iniPath.GetString()) != 0 ? TRUE : FALSE;
    s.m_strLdapCACertFile = ReadText(iniPath, L"LdapCACertFile", s.m_strLdapCACertFile);
    s.m_nLdapTimeoutSec = static_cast<int>(
        ::GetPrivateProfileIntW(kSection, L"LdapTimeoutSec", s.m_nLdapTimeoutSec, iniPath.GetString()));
    s.m_strDirectoryURI = ReadText(iniPath, L"DirectoryURI", s.m_strDirectoryURI);
    s.m_strDirectoryBaseDN = ReadText(iniPath, L"DirectoryBaseDN", s.m_strDirectoryBaseDN);
    s.m_strDirectoryUserFilter = ReadText(iniPath, L"DirectoryUserFilter", s.m_strDirectoryUserFilter);
    return Clamped(s);
}

CQorLogonSettings CQorLogonSettings::Get()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_settings)
            return *g_settings;
    }
    // Read outside the lock: the application identity has locks of its own.
    CQorLogonSettings loaded = LoadFromIni(CCurrentAppVersion::GetInstance().GetIniFullPath());
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_settings)
        g_settings = loaded;
    return *g_settings;
}

void CQorLogonSettings::Set(const CQorLogonSettings& settings)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_settings = Clamped(settings);
}
