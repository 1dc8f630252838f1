#include "baselib/runtime/qorconstants.h"

#include <unistd.h>

#include <array>
#include <string>

#include "baselib/sysinfo/utils.h"
#include "platform/env.h"
#include "platform/ini.h"
#include "platform/knownfolders.h"
#include "platform/msgqueue.h"

namespace {

constexpr std::array<const wchar_t*, 29> kADsTypeTexts{
    L"ADSTYPE_INVALID: The data type is not valid",
    L"ADSTYPE_DN_STRING: The string is of Distinguished Name(path) of a directory service object",
    L"ADSTYPE_CASE_EXACT_STRING: The string is of the case-sensitive type",
    L"ADSTYPE_CASE_IGNORE_STRING: The string is of the case-insensitive type",
    L"ADSTYPE_PRINTABLE_STRING: The string is displayable on screen or in print",
    L"ADSTYPE_NUMERIC_STRING: The string is of a numeral to be interpreted as text",
    L"ADSTYPE_BOOLEAN: The data is of a Boolean value",
    L"ADSTYPE_INTEGER:The data is of an integer value",
    L"ADSTYPE_OCTET_STRING: The string is of a byte array",
    L"ADSTYPE_UTC_TIME: The data is of the universal time as expressed in Universal Time Coordinate(UTC)",
    L"ADSTYPE_LARGE_INTEGER: The data is of a long integer value",
    L"ADSTYPE_PROV_SPECIFIC: The string is of a provider - specific string",
    L"ADSTYPE_OBJECT_CLASS: Not used",
    L"ADSTYPE_CASEIGNORE_LIST: The data is of a list of case insensitive strings",
    L"ADSTYPE_OCTET_LIST: The data is of a list of octet strings",
    L"ADSTYPE_PATH: The string is of a directory path",
    L"ADSTYPE_POSTALADDRESS: The string is of the postal address type",
    L"ADSTYPE_TIMESTAMP: The data is of a time stamp in seconds",
    L"ADSTYPE_BACKLINK: The string is of a back link",
    L"ADSTYPE_TYPEDNAME: The string is of a typed name",
    L"ADSTYPE_HOLD: The data is of the Hold data structure",
    L"ADSTYPE_NETADDRESS: The string is of a net address",
    L"ADSTYPE_REPLICAPOINTER: The data is of a replica pointer",
    L"ADSTYPE_FAXNUMBER: The string is of a fax number",
    L"ADSTYPE_EMAIL: The data is of an email message",
    L"ADSTYPE_NT_SECURITY_DESCRIPTOR: The data is a Windows security descriptor as represented by a byte array",
    L"ADSTYPE_UNKNOWN: The data is of an undefined type",
    L"ADSTYPE_DN_WITH_BINARY: The data is of ADS_DN_WITH_BINARY used for mapping a distinguished name to a "
    L"nonvarying GUID",
    L"ADSTYPE_DN_WITH_STRING: The data is of ADS_DN_WITH_STRING used for mapping a distinguished name to a "
    L"nonvarying string value",
};

constexpr std::array<const wchar_t*, 8> kLuaStatusNames{
    L"LUA_OK", L"LUA_YIELD", L"LUA_ERRRUN", L"LUA_ERRSYNTAX", L"LUA_ERRMEM", L"LUA_ERRGCMM", L"LUA_ERRERR", L"LUA_ERRFILE",
};

// Types -1 to 9 at elements 0 to 10.
constexpr std::array<const wchar_t*, 11> kLuaTypeNames{
    L"LUA_TNONE",   L"LUA_TNIL",      L"LUA_TBOOLEAN", L"LUA_TLIGHTUSERDATA", L"LUA_TNUMBER", L"LUA_TSTRING",
    L"LUA_TTABLE",  L"LUA_TFUNCTION", L"LUA_TUSERDATA", L"LUA_TTHREAD",       L"LUA_NUMTAGS",
};

// The value every installation used before the phrase became a setting.
constexpr char kBuiltInProfileBinPassPhrase[] = "pwrtqe&;uy#]{731bvkxfo+~+zzh58";
static_assert(sizeof(kBuiltInProfileBinPassPhrase) - 1 == 30, "the pass phrase has 30 characters");

}  // namespace

const wchar_t* GetADsTypeText(int type) noexcept
{
    return (type >= 0 && static_cast<std::size_t>(type) < kADsTypeTexts.size()) ? kADsTypeTexts[type] : L"";
}

const wchar_t* GetLuaStatusName(int status) noexcept
{
    return (status >= 0 && static_cast<std::size_t>(status) < kLuaStatusNames.size()) ? kLuaStatusNames[status] : L"";
}

const wchar_t* GetLuaTypeName(int type) noexcept
{
    const int index = type + 1;
    return (index >= 0 && static_cast<std::size_t>(index) < kLuaTypeNames.size()) ? kLuaTypeNames[index] : L"";
}

UINT GetServiceStatusChangeMessage()
{
    static const UINT message = ::RegisterWindowMessageW(WM_SERVICE_STATUS_CHANGE_MSG_NAME);
    return message;
}

UINT GetInstallerMessage()
{
    static const UINT message = ::RegisterWindowMessageW(WM_INSTALLER_MESSAGE_NAME);
    return message;
}

DWORD GetQorNumberOfProcessors()
{
    static const DWORD count = [] {
        const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
        return n > 0 ? static_cast<DWORD>(n) : 1u;
    }();
    return count;
}

DWORD GetQorAllocationGranularity()
{
    static const DWORD granularity = [] {
        const long n = ::sysconf(_SC_PAGESIZE);
        return n > 0 ? static_cast<DWORD>(n) : 4096u;
    }();
    return granularity;
}

bool IsQorBackgroundModeAvailable()
{
    return true;
}

CString GetProfileBinPassPhraseIniPath()
{
    std::wstring path = platform::KnownFolder(platform::KnownFolderId::AppData);
    path += L'/';
    path += REG_KEY_BRANTISDATA_NEW;
    path += L'/';
    path += PROFILE_BIN_PASSPHRASE_INI_FILE;
    return CString(std::move(path));
}

CStringA GetProfileBinPassPhrase()
{
    const std::wstring variable(PROFILE_BIN_PASSPHRASE_VARIABLE,
                                PROFILE_BIN_PASSPHRASE_VARIABLE + sizeof(PROFILE_BIN_PASSPHRASE_VARIABLE) - 1);
    if (const auto fromEnvironment = platform::GetProcessEnvironment(variable);
        fromEnvironment && !fromEnvironment->empty())
        return CStringA(CString(*fromEnvironment));

    // A missing file or key reads as empty.
    const CString iniPath = GetProfileBinPassPhraseIniPath();
    wchar_t buffer[1024] = {};
    const DWORD length = ::GetPrivateProfileStringW(PROFILE_BIN_PASSPHRASE_SECTION, PROFILE_BIN_PASSPHRASE_KEY, L"",
                                                    buffer, static_cast<DWORD>(std::size(buffer)), iniPath.GetString());
    if (length > 0)
        return CStringA(CString(buffer, static_cast<int>(length)));
    return CStringA(kBuiltInProfileBinPassPhrase);
}
