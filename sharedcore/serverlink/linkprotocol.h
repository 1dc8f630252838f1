#pragma once
// The shape of the server link and of the broadcasts on the wire.
//
// Link: every message, whatever its number, is one socket message whose id
// is the message number and whose values are a 32-bit flags word and one
// byte buffer:
//   bit 0  the payload is the text as UTF-8 with one zero byte, DES-ECB
//          encrypted with KEY_SOCK_ENCRYPT (padded to whole blocks);
//   bit 1  the payload (after encryption) is zlib-compressed: sent for
//          payloads of 4 KiB and more when that makes them smaller;
//   bit 2  the payload is binary bytes (else UTF-16LE text).
// Since every id has the same shape, the protocol version depends only on
// the list of ids (netmsgtable.inc).
//
// Broadcasts: a socket message per broadcast id with the values its table
// shape gives. Relayed over the link, a broadcast travels inside message
// 313 as a binary payload: its 32-bit id, then the broadcast message's body
// exactly as a datagram carries it (the body starts with the id again).
#include <cstdint>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/protocol/sockprotocol.h"
#include "platform/cstring.h"

inline constexpr int LINK_FLAG_ENCRYPTED = 0x1;
inline constexpr int LINK_FLAG_COMPRESSED = 0x2;
inline constexpr int LINK_FLAG_BINARY = 0x4;
inline constexpr int LINK_FLAGS_KNOWN = 0x7;
// The largest payload a link message may unpack to (compressed or not).
inline constexpr int LINK_MAX_PAYLOAD = 16 * 1024 * 1024;

// The decoded payload of one link message.
struct CServerLinkPayload {
    int id = -1;
    int flags = 0;
    CString text;                       // text messages
    std::vector<unsigned char> bytes;   // binary messages
    bool IsBinary() const { return (flags & LINK_FLAG_BINARY) != 0; }
};

// A text message: UTF-16LE, or encrypted when asked.
CSockMessagePtr QorMakeLinkTextMessage(int id, const CString& text, bool encrypt);
// A binary message carrying `length` bytes (not encrypted).
CSockMessagePtr QorMakeLinkBinaryMessage(int id, const unsigned char* bytes, int length);
// Message 313 carrying a broadcast: its id, then its body.
CSockMessagePtr QorMakeRelayMessage(CSockMessage* broadcast);
// Reads a received link message. Errors (unknown flag bits, a UTF-16 payload
// of odd length, a cipher text that is not whole blocks, an encrypted binary
// payload, a compressed payload that does not unpack or unpacks too large)
// leave `out` unusable; the caller logs and drops the message.
CQorError QorReadLinkMessage(CSockMessage* message, CServerLinkPayload& out);

// The body bytes of a bag, as the socket writes them after the length prefix.
std::vector<unsigned char> QorSockMessageBody(CQorPropertyBag* bag);

// The link's protocol: every id of the table, one shape.
class CServerLinkProtocol : public CSockProtocol
{
public:
    explicit CServerLinkProtocol(CCommandTarget* target);
    CSockMessage* CreateProtocolMessage(UINT id) override;
};

// The broadcasts' protocol (datagrams and relayed bodies).
class CBroadcastProtocol : public CSockProtocol
{
public:
    explicit CBroadcastProtocol(CCommandTarget* target);
    CSockMessage* CreateProtocolMessage(UINT id) override;

    // An empty message of a broadcast id with its values declared, or null.
    static CSockMessage* CreateBroadcastMessage(UINT id);
    // Parses a relayed or received broadcast body (id first) into a message
    // of its declared shape; null when the id is unknown, the bytes are
    // short, or bytes are left over.
    static CSockMessagePtr ReadBroadcastBody(const unsigned char* bytes, int length);
};

// The body of a link message as logs may show it: the database string (159)
// is hidden whole, the REST credential of 40 (field 11) is starred, and any
// "PWD=" or "PASSWORD=" value inside a text is starred up to its ';'.
CString QorMaskLinkBodyForLog(int id, const CString& body);
