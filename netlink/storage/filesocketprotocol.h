#pragma once
// CFileSocketProtocol: the messages of the remote file protocol, spoken
// between a storage stream (the client) and a file server. Every request of
// the client has one reply of the server; the server opens with
// FILEMSG_READY once the two ends agreed on a version (3 here, lowered to the
// peer's).
//
// Values of each message, in order (string: a sized wide socket string;
// buffer: a byte buffer):
//   100 OPEN               string name; DWORD open flags
//   101 OPEN_RES           buffer stat block; DWORD code; string text
//   102 CLOSE              -
//   103 CLOSE_RES          DWORD code; string text
//   104 READ               UINT64 position; DWORD size
//   105 READ_RES           buffer data; DWORD code; string text
//   106 WRITE              UINT64 position; buffer data
//   107 WRITE_RES          DWORD written; DWORD code; string text
//   108 REMOVE             string name
//   109 REMOVE_RES         DWORD code; string text
//   110 DISK_FREE_SPACE    string folder
//   111 DISK_FREE_SPACE_RES UINT64 free to caller; UINT64 total; UINT64 total
//                          free; DWORD code; string text
//   112 READY              int version; buffer version record (WORD 1)
//   113 SET_FILE_TIME      buffer stat block
//   114 SET_FILE_TIME_RES  buffer stat block; DWORD code; string text
//   115 GET_ATTRIBUTES     -
//   116 GET_ATTRIBUTES_RES DWORD attributes; DWORD code; string text
//   117 SET_ATTRIBUTES     DWORD attributes
//   118 SET_ATTRIBUTES_RES DWORD attributes; DWORD code; string text
//   120 IS_ACCESSIBLE      DWORD flag
//   121 IS_ACCESSIBLE_RES  DWORD result; DWORD code; string text
//   122 PATH_INFO          string folder
//   123 PATH_INFO_RES      int writable; int readable; DWORD free MB; string
//                          text
// Version 2 knows the ids below 119, version 3 those below 124.
#include <cstdint>

#include "netlink/protocol/sockprotocol.h"

class CSmartBuffer;

class CFileSocketProtocol : public CSockProtocol
{
public:
    enum msgIDs : UINT {
        FILEMSG_OPEN = 100,
        FILEMSG_OPEN_RES = 101,
        FILEMSG_CLOSE = 102,
        FILEMSG_CLOSE_RES = 103,
        FILEMSG_READ = 104,
        FILEMSG_READ_RES = 105,
        FILEMSG_WRITE = 106,
        FILEMSG_WRITE_RES = 107,
        FILEMSG_REMOVE = 108,
        FILEMSG_REMOVE_RES = 109,
        FILEMSG_DISK_FREE_SPACE = 110,
        FILEMSG_DISK_FREE_SPACE_RES = 111,
        FILEMSG_READY = 112,
        FILEMSG_SET_FILE_TIME = 113,
        FILEMSG_SET_FILE_TIME_RES = 114,
        FILEMSG_GET_ATTRIBUTES = 115,
        FILEMSG_GET_ATTRIBUTES_RES = 116,
        FILEMSG_SET_ATTRIBUTES = 117,
        FILEMSG_SET_ATTRIBUTES_RES = 118,
        FILEMSG_IS_ACCESSIBLE = 120,
        FILEMSG_IS_ACCESSIBLE_RES = 121,
        FILEMSG_PATH_INFO = 122,
        FILEMSG_PATH_INFO_RES = 123,
    };

    static constexpr UINT FILE_PROTOCOL_VERSION = 3;

    explicit CFileSocketProtocol(CCommandTarget* target, UINT localVersion = FILE_PROTOCOL_VERSION);
    ~CFileSocketProtocol() override;

    // The local version, lowered to the peer's once its version came.
    UINT GetVersion() override;
    // Version 2: ids below 119; version 3: below 124; other versions none.
    static BOOL IsSupported(msgIDs id, int version);

    CSockMessage* CreateProtocolMessage(UINT id) override;
    BOOL3 CustomReadBag(CPacketCacher& cacher, CQorPropertyBag& bag, int messageId) override;

    // The two-byte version record of FILEMSG_READY.
    static boost::intrusive_ptr<CSmartBuffer> MakeVersionRecord();
    // Reads the record; FALSE when the buffer is missing or short.
    static BOOL ReadVersionRecord(CSmartBuffer* buffer);

protected:
    // Always accepted: the local version becomes the smaller of the two
    // (compared unsigned; a remote with 1 in its upper 16 bits counts as 1).
    int AcceptRemoteVersion(int remoteVersion) override;

private:
    UINT m_nLocalVersion;
};

// Builders of the messages with their values (callers that hold a CString
// for a string value pass it as it is).
namespace filemsg {

// A message of the id with no values.
CSockMessage* Make(UINT id);
// Reads values of a received message; the default when it is missing.
DWORD GetDWORD(const CSockMessage* message, int valueId, DWORD def = 0);
int GetInt(const CSockMessage* message, int valueId, int def = 0);
std::uint64_t GetUInt64(const CSockMessage* message, int valueId, std::uint64_t def = 0);
CString GetString(const CSockMessage* message, int valueId);
// The buffer of a buffer value; null when missing or empty.
boost::intrusive_ptr<CSmartBuffer> GetBuffer(const CSockMessage* message, int valueId);
bool HasValue(const CSockMessage* message, int valueId);
// Appends a buffer value holding `buffer` (may be null: an empty buffer).
void AddBuffer(CSockMessage* message, const boost::intrusive_ptr<CSmartBuffer>& buffer);

}  // namespace filemsg
