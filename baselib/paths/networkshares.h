#pragma once
// Network shares over SMB (libsmbclient): the process's session of
// connections to shares, as Windows keeps one per logon session
// (WNetAddConnection2, WNetCancelConnection2, WNetOpenEnum, WNetGetUser),
// and the file operations that the storage paths and CFileAccess run on
// paths of the form "\\server\share\folder\file".
//
// Names. A network name starts with two separators ('\' or '/'), or with
// "\\?\UNC\". Its first element is the server; a server written
// "host@port" is reached on that TCP port instead of 445. The second
// element is the share, the rest the path inside it. Servers and shares
// are compared exactly, ignoring case, never as prefixes.
//
// The session holds at most one set of credentials per server, as Windows
// does: connecting a share of a server to which the session is connected
// under other credentials fails with ERROR_SESSION_CREDENTIAL_CONFLICT
// (1219). Names of servers without a connection are reached anonymously.
// Each connection has its own SMB client context; an open file keeps the
// context it was opened through, so dropping a connection from the session
// never breaks files already open (nor anything else still using it).
//
// Passwords are held only inside the connection contexts, are wiped from
// memory when the context goes, and are never logged or returned.
//
// Results are Win32 error numbers (ERROR_SUCCESS on success), also set as
// the thread's last error.
#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"

namespace qornet {

inline constexpr DWORD kErrorSessionCredentialConflict = 1219;  // ERROR_SESSION_CREDENTIAL_CONFLICT
inline constexpr DWORD kErrorNotConnected = 2250;               // ERROR_NOT_CONNECTED

struct CUncName {
    std::wstring server;  // as written, without the port
    unsigned port = 0;    // 0: the default port
    std::wstring share;   // may be empty ("\\srv")
    std::wstring rest;    // below the share, '/'-separated, no leading or trailing '/'
};

// True for a network name as described above (the share may be missing).
bool ParseUncName(std::wstring_view text, CUncName& out);
bool IsNetworkName(const CString& text);

// ---- the session's connections

// Connects the session to `remoteName` ("\\srv\share") with the user name
// ("domain\user" or "user"; empty: anonymous) and password. The share is
// reached once to check the credentials. Connecting again with the same
// credentials succeeds without a second entry.
DWORD AddConnection(const CString& remoteName, const CString& userName, const CString& password);
// Drops the session's connection of that name; kErrorNotConnected when
// there is none.
DWORD CancelConnection(const CString& remoteName);
// The remote names of the session's connections, in the order made.
std::vector<CString> EnumConnections();
// The user name of the connection to that share (or, for a server name,
// of a connection to that server); kErrorNotConnected when there is none.
DWORD GetConnectionUser(const CString& remoteName, CString& user);
// Whether the session's connection of that name was made with exactly
// these credentials (the password compared in constant time).
bool ConnectionMatches(const CString& remoteName, const CString& userName, const CString& password);
// The server element of a network name in lower case with its port
// ("recsrv", "127.0.0.1@14450"); empty for other text.
std::wstring ServerKey(const CString& name);

// ---- files and folders on shares

struct CSmbStat {
    ULONGLONG size = 0;
    FILETIME creation{};
    FILETIME lastAccess{};
    FILETIME lastWrite{};
    // FILE_ATTRIBUTE_* bits: directory, read-only, archive for a file.
    DWORD attributes = 0;
};

class CSmbContext;

class CSmbFile
{
public:
    ~CSmbFile();
    CSmbFile(const CSmbFile&) = delete;
    CSmbFile& operator=(const CSmbFile&) = delete;

    DWORD Close();
    // Reads until `count` bytes or the end of the file.
    DWORD Read(void* dst, DWORD count, DWORD& read);
    DWORD Write(const void* src, DWORD count, DWORD& written);
    // whence 0 start, 1 current, 2 end.
    DWORD Seek(LONGLONG distance, int whence, LONGLONG& position);
    DWORD Stat(CSmbStat& stat);
    DWORD Truncate(LONGLONG size);

private:
    friend DWORD OpenFile(const CString&, DWORD, DWORD, DWORD, std::unique_ptr<CSmbFile>&, bool*);
    CSmbFile(std::shared_ptr<CSmbContext> context, void* file);

    std::shared_ptr<CSmbContext> m_context;
    void* m_file;
};

// Win32 CreateFile arguments: desiredAccess GENERIC_READ/GENERIC_WRITE bits,
// shareMode FILE_SHARE_* bits, creationDisposition CREATE_NEW (1) to
// TRUNCATE_EXISTING (5). *existed (when given) tells an opened file from a
// created one.
DWORD OpenFile(const CString& path, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
               std::unique_ptr<CSmbFile>& file, bool* existed);
DWORD DeleteFile(const CString& path);
// Creates every missing folder below the share; ERROR_SUCCESS when the
// folder exists afterwards, ERROR_DIRECTORY when a file is in the way.
DWORD CreateFolderTree(const CString& folder);
// ERROR_SUCCESS when the name is an existing folder.
DWORD CheckFolder(const CString& folder);
DWORD GetFreeBytes(const CString& folder, ULONGLONG& bytes);
// A null or all-zero time is left as it is.
DWORD SetTimes(const CString& path, const FILETIME* lastAccess, const FILETIME* lastWrite);
DWORD SetReadOnly(const CString& path, bool readOnly);

}  // namespace qornet
