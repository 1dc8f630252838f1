#pragma once
// Settings of the socket library that peers must agree on or that bound
// what a peer may make us do.
//
// Both are read from the program's configuration, the first of these that
// is set and not empty winning:
//   1. an environment variable (named below);
//   2. a key of section "Sockets" in the file "netlink.ini" of the maker's
//      settings folder, <AppData>/Brantis Data ($XDG_CONFIG_HOME/Brantis
//      Data/netlink.ini, or under QOR_APPDATA_DIR);
//   3. the built-in value.
//
// - The pass phrase of encrypted socket strings ("SockEncryptPassPhrase",
//   QOR_SOCK_ENCRYPT_PASSPHRASE): KEY_SOCK_ENCRYPT is the first 8 bytes of
//   its MD5 digest (the phrase's bytes in the ANSI code page, no
//   terminator). The built-in value is the one every installation used, so
//   existing peers keep understanding each other; every peer of a
//   deployment must use the same phrase. The phrase is never logged and is
//   wiped from memory once the key is made.
// - The largest frame a stream peer may announce ("MaxFrameSize",
//   QOR_SOCK_MAX_FRAME_SIZE): the total of a length prefix (prefix included),
//   in bytes, decimal; default 64 MiB, at least 5, at most 0x80000003.
#include "baselib/security/qorcipher.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// The 8-byte DES key of encrypted socket strings; made when the library
// loads (and again by QorMakeSockEncryptKey).
extern QOR_KEY_ENC<8> KEY_SOCK_ENCRYPT;

inline constexpr char SOCK_ENCRYPT_PASSPHRASE_VARIABLE[] = "QOR_SOCK_ENCRYPT_PASSPHRASE";
inline constexpr char SOCK_MAX_FRAME_SIZE_VARIABLE[] = "QOR_SOCK_MAX_FRAME_SIZE";
inline constexpr wchar_t NETLINK_SETTINGS_FILE[] = L"netlink.ini";
inline constexpr wchar_t NETLINK_SETTINGS_SECTION[] = L"Sockets";
inline constexpr wchar_t SOCK_ENCRYPT_PASSPHRASE_KEY[] = L"SockEncryptPassPhrase";
inline constexpr wchar_t SOCK_MAX_FRAME_SIZE_KEY[] = L"MaxFrameSize";

inline constexpr DWORD SOCK_MAX_FRAME_SIZE_DEFAULT = 64u * 1024u * 1024u;
// A total must hold the prefix and at least one body byte, and the body
// length must be a positive signed 32-bit number.
inline constexpr DWORD SOCK_FRAME_SIZE_MIN = 5;
inline constexpr DWORD SOCK_FRAME_SIZE_LIMIT = 0x80000003u;

// The path of the settings file named above.
CString QorGetNetlinkSettingsPath();

// Reads the pass phrase setting and rebuilds KEY_SOCK_ENCRYPT from it.
void QorMakeSockEncryptKey();

// The configured largest frame total (read once, then cached).
DWORD QorGetSockMaxFrameSize();
// Overrides the setting for this process (clamped to the bounds above);
// 0 drops the override and reads the configuration again.
void QorSetSockMaxFrameSize(DWORD totalBytes);
