#include "sharedcore/framework/zunkeys.h"

#include <iterator>
#include <string>

#include "baselib/sysinfo/utils.h"
#include "platform/env.h"
#include "platform/ini.h"
#include "platform/knownfolders.h"

QOR_KEY_ENC<8> KEY_DB_PASSWORD;
QOR_KEY_ENC<8> DBSTRING_ENCRYPT_KEY;

namespace {

constexpr char kDefaultDBPasswordPassPhrase[] = "zun-db-password:7d1f3c2a-b84e";
constexpr char kDefaultDBStringPassPhrase[] = "zun-db-string:4e9a0b61-c5d2";

CStringA ReadPassPhrase(const char* variable, const wchar_t* key, const char* def)
{
    const std::string name(variable);
    if (const auto value = platform::GetProcessEnvironment(std::wstring(name.begin(), name.end()));
        value && !value->empty())
        return CStringA(CString(*value));
    std::wstring path = platform::KnownFolder(platform::KnownFolderId::AppData);
    path += L'/';
    path += REG_KEY_BRANTISDATA_NEW;
    path += L'/';
    path += SHAREDCORE_SECURITY_INI_FILE;
    wchar_t buffer[1024] = {};
    const DWORD length = ::GetPrivateProfileStringW(SHAREDCORE_SECURITY_SECTION, key, L"", buffer,
                                                    static_cast<DWORD>(std::size(buffer)), path.c_str());
    if (length > 0)
        return CStringA(CString(buffer, static_cast<int>(length)));
    return CStringA(def);
}

void DeriveKey(QOR_KEY_ENC<8>& key, const CStringA& phrase)
{
    key = QOR_KEY_ENC<8>();
    QorComputeMD5Code8(reinterpret_cast<const unsigned char*>(phrase.GetString()), phrase.GetLength(), key);
}

struct KeysRegistrar
{
    KeysRegistrar() { ReloadSharedCoreKeys(); }
};
const KeysRegistrar s_keys;

}  // namespace

void ReloadSharedCoreKeys()
{
    DeriveKey(KEY_DB_PASSWORD,
              ReadPassPhrase(DB_PASSWORD_PASSPHRASE_VARIABLE, DB_PASSWORD_PASSPHRASE_KEY, kDefaultDBPasswordPassPhrase));
    DeriveKey(DBSTRING_ENCRYPT_KEY,
              ReadPassPhrase(DBSTRING_PASSPHRASE_VARIABLE, DBSTRING_PASSPHRASE_KEY, kDefaultDBStringPassPhrase));
}
