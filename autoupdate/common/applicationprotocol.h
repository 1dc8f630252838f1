#pragma once
// The update protocol: the message vocabulary between the update client
// inside each program and the update manager. CApplicationProtocol is the
// socket protocol both ends attach to their connection: it registers the ids
// 0 to 34, builds the receive template of every id for the negotiated
// version, negotiates that version with the peer and carries a small block of
// extra data (minor version, helper flag) in the version 5 update request.
//
// Every message is a CSockMessage whose fields are numbered 1, 2, 3 ... after
// the id. Texts travel as sized 8-bit socket strings in the ANSI code page,
// except field 2 of messages 0 and 12 (sized UTF-16); DWORD, int and bool as
// 4 bytes; buffers as a 4-byte length and the bytes.
//
// The own version is fixed at construction; the remote version changes on
// the socket manager's thread (version check) and on the thread that handles
// update requests, so it is kept atomic. The extra data is shared between
// the protocol and every holder of GetExtraData.
#include <atomic>
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorerror.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/protocol/sockprotocol.h"
#include "platform/com.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CArchive;
class CLogWriter;
class CLaunchModule;
class CFileModuleSender;

// Message ids (sender: C client, M manager).
enum UPDATE_SOCK_MSG : UINT {
    SOCK_MSG_APP_REQUEST_UPDATE_V1 = 0,      // C
    SOCK_MSG_LAUNCH_MODULE = 1,              // M, older launch form
    SOCK_MSG_LAUNCH_MODULE_RESULT = 2,       // C
    SOCK_MSG_FILE_CRC_REQUEST = 3,           // M
    SOCK_MSG_FILE_CRC_RESPONSE = 4,          // C
    SOCK_MSG_RESERVED5 = 5,                  //
    SOCK_MSG_RESERVED6 = 6,                  //
    SOCK_MSG_FILE_CHUNK = 7,                 // M
    SOCK_MSG_FILE_CHUNK_RESULT = 8,          // C
    SOCK_MSG_UPDATE_END = 9,                 // M
    SOCK_MSG_REGISTER = 10,                  // M
    SOCK_MSG_REGISTER_RESULT = 11,           // C
    SOCK_MSG_APP_REQUEST_UPDATE_V2 = 12,     // C
    SOCK_MSG_APP_REQUEST_UPDATE_V3 = 13,     // C
    SOCK_MSG_UNKNOWN = 14,                   // C
    SOCK_MSG_ERROR = 15,                     // C
    SOCK_MSG_FSO_REQUEST = 16,               // M
    SOCK_MSG_FSO_RESPONSE = 17,              // C
    SOCK_MSG_SHGETFOLDERPATH_REQUEST = 18,   // M
    SOCK_MSG_SHGETFOLDERPATH_RESPONSE = 19,  // C
    SOCK_MSG_GETSESSIONINFO_REQUEST = 20,    // M
    SOCK_MSG_GETSESSIONINFO_RESPONSE = 21,   // C
    SOCK_MSG_LAUNCH_MODULE_REQUEST = 22,     // M
    SOCK_MSG_LAUNCH_MODULE_RESPONSE = 23,    // C
    SOCK_MSG_UPDATE_INFO_REQUEST = 24,       // M
    SOCK_MSG_UPDATE_DETAILS_REQUEST = 25,    // M
    SOCK_MSG_REGISTER_REQUEST = 26,          // M
    SOCK_MSG_REGISTER_RESPONSE = 27,         // C
    SOCK_MSG_SEND_BINARY_FILE_REQUEST = 28,  // M
    SOCK_MSG_SEND_BINARY_FILE_RESPONSE = 29, // C
    SOCK_MSG_DISPLAY_MSGBOX_REQUEST = 30,    // M
    SOCK_MSG_DISPLAY_MSGBOX_RESPONSE = 31,   // C
    SOCK_MSG_APP_CLOSE_REQUEST = 32,         // M
    SOCK_MSG_APP_REQUEST_UPDATE_V4 = 33,     // C
    SOCK_MSG_APP_REQUEST_UPDATE = 34,        // C
};
inline constexpr UINT SOCK_MSG_LAST = 34;

// The highest protocol version this engine speaks.
inline constexpr int UPDATE_PROTOCOL_VERSION = 5;
// The chunk size of file transfers from version 5 on; below it a file goes
// whole in one message.
inline constexpr DWORD UPDATE_CHUNK_SIZE_V5 = 1048576;
inline constexpr DWORD UPDATE_CHUNK_SIZE_WHOLE = 0xFFFFFFFFu;

// The block the client sends in field 10 of request 34: serialize version 0,
// the minor version (4 bytes) and the helper flag (1 byte).
class CUpdaterExtraData
{
public:
    CUpdaterExtraData() = default;
    virtual ~CUpdaterExtraData() = default;
    CUpdaterExtraData(const CUpdaterExtraData&) = delete;
    CUpdaterExtraData& operator=(const CUpdaterExtraData&) = delete;

    // "Unknown serialize version %d" for a block of another version (nothing
    // more is read); an archive exception becomes the returned error.
    virtual CQorError SerializeQor(CArchive& ar);

    std::atomic<bool> m_bIsHelper{false};
    std::atomic<DWORD> m_dwMinorVersion{1};
};

class CApplicationProtocol : public CSockProtocol
{
public:
    // client != 0: own version +5, else -5. Registers the ids 0..34.
    CApplicationProtocol(CCommandTarget* target, int client);
    ~CApplicationProtocol() override;

    // The receive template of id for the internal and minor versions; null
    // above 34.
    CSockMessage* CreateProtocolMessage(UINT id) override;
    // The own version (+5 or -5 as 32 bits).
    UINT GetVersion() override;
    // Every peer is accepted; one that does not announce the other side's
    // sign with magnitude 5 or more counts as version 1.
    int AcceptRemoteVersion(int remoteVersion) override;

    // Raises a remote version below 5 to the given one.
    void UpdateRemoteVersion(int version);
    int GetRemoteVersion() const { return m_nRemoteVersion.load(); }
    int GetOwnVersionValue() const { return m_nOwnVersion; }
    // min(remote version, 5).
    int GetInternalVersion() const;
    // The same, 1 for a null protocol.
    static int GetInternalVersion(const CApplicationProtocol* protocol);
    int GetMinorVersion() const;
    // The minor version of a protocol, 1 (the default block) for null.
    static int GetMinorVersion(const CApplicationProtocol* protocol);
    bool IsHelper() const;
    void SetIsHelper(bool helper);
    std::shared_ptr<CUpdaterExtraData> GetExtraData() const { return m_pExtraData; }

    // A new 4096-step buffer with the serialized extra data; false (logged
    // when a writer is given) when it cannot be made.
    bool OnGetExtraData(boost::intrusive_ptr<CSmartBuffer>& buffer, CLogWriter* log);
    // Resets the extra data to helper false, minor 0, then reads the buffer
    // when there is one; true when a buffer was read (also when its version
    // was unknown).
    bool OnReceiveExtraData(const boost::intrusive_ptr<CSmartBuffer>& buffer, CLogWriter* log);

    // ---- builders: new messages with no reference taken (hold them in an
    // intrusive pointer at once), or null.
    static CSockMessage* GetCmdMessage(UINT id, int version, int minorVersion);
    // Message 22 from a launch module (empty fields without one).
    static CSockMessage* GetCmdMessage(const boost::intrusive_ptr<CLaunchModule>& module);
    // Message 7 with the sender's next chunk of at most chunkSize bytes; null
    // when a sender with a module yields no chunk.
    static CSockMessage* GetCmdMessage(CFileModuleSender* sender, DWORD timeHigh, DWORD timeLow, DWORD chunkSize,
                                       const CString& targetFolder);
    // Message 28; field 3 read from sourceFolder joined with fileName when
    // that file exists; null when it exists but cannot be read.
    static CSockMessage* GetBinaryFileMessage(const CStringA& sourceFolder, const CStringA& filePath,
                                              const CStringA& fileName);
    static CSockMessage* GetUnknownMessage(DWORD id);
    static CSockMessage* GetErrorMessage(DWORD id, const CStringA& text);

private:
    const int m_nOwnVersion;
    std::atomic<int> m_nRemoteVersion{1};
    std::shared_ptr<CUpdaterExtraData> m_pExtraData;
};

using CApplicationProtocolPtr = boost::intrusive_ptr<CApplicationProtocol>;

// Deletes a message a builder made that was never handed out.
void DiscardMessage(CSockMessage* message);

// The protocol version an update request id stands for (1 for any id that is
// not 12, 13, 33 or 34).
int GetUpdateRequestVersion(UINT id);

// ---- field readers: 1 on success, 0 (output untouched) for a null message,
// a missing field, a field without value or of another kind.
int ExtractDWORD(CSockMessage* message, int field, DWORD& out);
int ExtractInt(CSockMessage* message, int field, int& out);
int ExtractBool(CSockMessage* message, int field, bool& out);
int ExtractString(CSockMessage* message, int field, CString& out);
// The buffer of a buffer field (may be empty); 0 when the field is missing
// or of another kind.
int ExtractBuffer(CSockMessage* message, int field, boost::intrusive_ptr<CSmartBuffer>& out);

// ---- field writers: set the field only when it exists with the expected
// kind (strings: socket strings; numbers and flags: simple values, written in
// the value's own type); 1 when set.
int SetFieldString(CSockMessage* message, int field, const CString& text);
int SetFieldDWORD(CSockMessage* message, int field, DWORD value);
int SetFieldInt(CSockMessage* message, int field, int value);
int SetFieldBool(CSockMessage* message, int field, bool value);
int SetFieldBuffer(CSockMessage* message, int field, const boost::intrusive_ptr<CSmartBuffer>& buffer);
// The simple type of a field's value (QORVALUE_SIMPLE_*), 0 when it is not
// a simple value or is missing.
int GetFieldSimpleType(CSockMessage* message, int field);

// ---- identifiers
enum GuidFormat : int {
    GUID_FORMAT_IMPLEMENT_OLECREATE = 0,
    GUID_FORMAT_DEFINE_GUID = 1,
    GUID_FORMAT_STATIC_CONST = 2,
    GUID_FORMAT_REGISTRY = 3,  // "XXXXXXXX-XXXX-xxxx-XXXX-XXXXXXXXXXXX"
};
// Writes the GUID in the chosen form into buffer (at most capacity
// characters, always terminated).
void GetFormattedGuid(GuidFormat format, GUID guid, wchar_t* buffer, int capacity = 512);
// A new random GUID in the chosen form; 0 (text unchanged) when none could
// be made.
int GetNewID(GuidFormat format, CString& text);
