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
// - The receive memory of the whole process ("ReceiveBudget",
//   QOR_SOCK_RECEIVE_BUDGET): bytes, decimal; default 1 GiB. Many peers each
//   sending part of a large frame could otherwise make the process hold far
//   more than the machine has: a connection holding more than
//   SOCK_LARGE_RECEIVE bytes for its frames is dropped once the process
//   holds more than the budget.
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
inline constexpr char SOCK_RECEIVE_BUDGET_VARIABLE[] = "QOR_SOCK_RECEIVE_BUDGET";
inline constexpr wchar_t SOCK_RECEIVE_BUDGET_KEY[] = L"ReceiveBudget";
inline constexpr unsigned long long SOCK_RECEIVE_BUDGET_DEFAULT = 1ull << 30;
// What one connection may hold for its frames whatever the budget.
inline constexpr long long SOCK_LARGE_RECEIVE = 1ll << 20;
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

// The configured receive budget of the process (read once, then cached).
unsigned long long QorGetSockReceiveBudget();
// Overrides the setting for this process; 0 reads the configuration again.
void QorSetSockReceiveBudget(unsigned long long bytes);
// Counts `delta` bytes more (or fewer) held for received frames. A growth
// that would take the process past the budget is not counted and answers
// false when `mayRefuse` is set.
bool QorAdjustSockReceiveMemory(long long delta, bool mayRefuse);
// The bytes held for received frames by the whole process.
long long QorGetSockReceiveMemoryHeld();
