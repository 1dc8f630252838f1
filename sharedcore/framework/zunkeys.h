#pragma once
// The DES keys of the database settings: KEY_DB_PASSWORD protects the
// database passwords of the settings' ini and archive forms;
// DBSTRING_ENCRYPT_KEY the connection-string message of the server. Each is
// the first 8 bytes of the MD5 digest of a pass phrase, derived when the
// library loads. The pass phrases are settings; the first of these that is
// set and not empty wins:
//   1. the environment variable (QOR_DB_PASSWORD_PASSPHRASE,
//      QOR_DBSTRING_PASSPHRASE);
//   2. the key ("DBPasswordPassPhrase", "DBStringPassPhrase") of section
//      "Security" in "sharedcore.ini" of <AppData>/Brantis Data;
//   3. the built-in default.
// The pass phrases are never logged. Peers and files made with another
// phrase stay unreadable until the setting matches theirs.
#include "baselib/security/qorcipher.h"
#include "platform/cstring.h"

extern QOR_KEY_ENC<8> KEY_DB_PASSWORD;
extern QOR_KEY_ENC<8> DBSTRING_ENCRYPT_KEY;

inline constexpr char DB_PASSWORD_PASSPHRASE_VARIABLE[] = "QOR_DB_PASSWORD_PASSPHRASE";
inline constexpr char DBSTRING_PASSPHRASE_VARIABLE[] = "QOR_DBSTRING_PASSPHRASE";
inline constexpr wchar_t SHAREDCORE_SECURITY_INI_FILE[] = L"sharedcore.ini";
inline constexpr wchar_t SHAREDCORE_SECURITY_SECTION[] = L"Security";
inline constexpr wchar_t DB_PASSWORD_PASSPHRASE_KEY[] = L"DBPasswordPassPhrase";
inline constexpr wchar_t DBSTRING_PASSPHRASE_KEY[] = L"DBStringPassPhrase";

// Derives both keys again from the settings (after a settings change; the
// library does it once when it loads).
void ReloadSharedCoreKeys();
