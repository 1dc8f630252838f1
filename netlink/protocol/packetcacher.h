#pragma once
// The body framing every socket protocol of the suite shares, and the
// reader that turns bytes arriving in pieces back into messages.
//
// A body is the values of a bag's top-level properties of class 0 and
// property type 2 that hold a value, in index order, each in the fixed
// encoding of its value type, with no tags, names or padding (all numbers
// little-endian):
//   BYTE, char 1 byte; WORD, short 2; DWORD, int 4; BOOL 4 (1 or 0 written,
//   any nonzero read as true); time 8 (signed seconds since 1970); double,
//   percent 8 (IEEE 754); 64-bit integers 8;
//   buffers (type 4): int32 n, then n bytes;
//   socket strings (301): sized: int32 count, then count UTF-16LE code units
//   (wide) or bytes (8-bit); zero-terminated: the units or bytes and one
//   zero unit or byte; arrays: int32 item count, then the items;
//   custom values (302): whatever the value writes;
//   arrays 0x8001-0x8006, 0x8008-0x800A: int32 count, then the items in
//   their width (1, 2, 4 or 8 bytes).
// Wide and 8-bit simple strings, time spans and the other arrays are not
// carried. A CSockMessage's first value is its id, so every message body
// starts with the 4-byte message id.
//
// Reading runs one transaction per value: a value that is not complete yet
// is rolled back and read again when more bytes have come. Lengths and counts
// from the wire are checked against the bytes present before anything is
// allocated for them. A cacher and its CPacketData are used on one thread
// (the socket manager's, or the caller's outside sockets); no locks.
#include <memory>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvalue.h"
#include "netlink/protocol/sockmessage.h"
#include "platform/net/winsock.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CSockProtocol;

// A new reading cacher's growth step: consumed bytes are released from the
// front in whole steps of it.
inline constexpr int PACKET_CACHER_GRANULARITY = 2048;

// The buffers that large values received in place were given, kept by
// their socket: one that nobody else holds any more (its message was let
// go) serves a later value, so a steady stream of large values does not
// take fresh memory, which the system must clear first, for every one. A
// few are kept, for values of a bounded size only.
using CLentBuffers = std::vector<boost::intrusive_ptr<CSmartBuffer>>;

// The bytes of a buffer value that writing left in the value's own memory
// (CPacketCacher::WriteByReference): they belong at `offset` of the
// written bytes.
struct CPacketReference {
    int offset;
    const unsigned char* bytes;
    int length;
};

class CPacketCacher : public virtual CReferenceCount
{
public:
    CPacketCacher();
    // Writes into `buffer` (emptied first; a new one when null).
    explicit CPacketCacher(boost::intrusive_ptr<CSmartBuffer> buffer);
    // Share the other cacher's buffer and copy its positions.
    CPacketCacher(const CPacketCacher& other);
    CPacketCacher& operator=(const CPacketCacher& other);
    ~CPacketCacher() override;

    // The buffer's used size (written bytes, or received bytes not yet
    // released).
    int GetSize() const;
    const boost::intrusive_ptr<CSmartBuffer>& GetBuffer() const { return m_pBuffer; }
    // The memory the cacher's buffers hold (allocated, not only used).
    long long GetHeldBytes() const
    {
        return (m_pBuffer ? static_cast<long long>(m_pBuffer->GetTotalAllocatedSize()) : 0) +
               (m_pDirect ? static_cast<long long>(m_pDirect->GetTotalAllocatedSize()) : 0);
    }
    // Offset of the next byte to read, and the bytes from there to the end.
    int GetReadPosition() const { return m_nReadPos; }
    int GetUnreadSize() const;

    // Marks count unread bytes consumed (readers that parse the buffer
    // themselves, such as the HTTP reader); 0 when fewer are held.
    int Consume(int count);

    // Appends received bytes; the buffer's append result.
    int AddNewPacket(CSmartBuffer* bytes);
    int AddNewPacket(const BYTE* bytes, int length);
    // Received bytes in a buffer that nobody changes any more: when nothing
    // is left unread the cacher reads that buffer itself instead of a copy
    // and hands back the one it had (to be reused); otherwise it appends
    // and gives back null. 0 when appending failed.
    int TakeNewPacket(CSmartBuffer* bytes, boost::intrusive_ptr<CSmartBuffer>& previous);

    // --- receiving in place, without a copy
    // Where the next received bytes of the stream may be written: when the
    // reader stopped at a buffer value of at least `minimumDirect` bytes
    // whose bytes are still coming, the buffer that value will own (the
    // bytes of it already cached move there once); otherwise the end of the
    // cached bytes. `granted` (at most `want`) is how many may be written:
    // cached bytes grow by at most `allowance` beyond the memory they hold,
    // a value's buffer by at most what it holds or 1 MiB, never beyond its
    // declared size. A value's buffer comes from `lent` when one there is
    // free (and is kept there while there is room). Null when no memory can
    // be had.
    unsigned char* GetReceiveTarget(int want, int allowance, int minimumDirect, int& granted,
                                    CLentBuffers* lent = nullptr);
    // `count` bytes (0 when the receive failed) were written at the last
    // target. Until then that memory stays where it is: consumed bytes are
    // not released meanwhile.
    void ReceivedInPlace(int count);
    // A value's buffer is being filled in place / holds all its bytes.
    bool IsDirectPending() const { return static_cast<bool>(m_pDirect); }
    bool IsDirectComplete() const { return m_pDirect && m_pDirect->GetUsedSize() >= m_nDirectCount; }
    // Puts the bytes of a value's buffer that no reader took back behind the
    // cached bytes, where every reader finds them.
    void FoldDirect();

    // Appends the body of bag: 1, or 0 when one of its values cannot be
    // written (out of memory, a value that fails), with none of the bag
    // left written.
    int WriteBag(CQorPropertyBag* bag);
    // From now on the bytes of buffer values of at least `minimum` bytes
    // are not copied: their count is written and their bytes noted in
    // `references` (null: everything is copied again). The values must
    // stay as they are while the noted bytes are used.
    void WriteByReference(int minimum, std::vector<CPacketReference>* references);
    // Puts the noted bytes into `bytes` at their places: the same bytes as
    // writing everything would have given. False when memory is short.
    static bool JoinReferences(CSmartBuffer& bytes, const std::vector<CPacketReference>& references);
    // Reads values into the bag's unfilled value properties (after asking
    // the protocol's CustomReadBag, when a protocol is given): 1 when every
    // value is filled, 0 when bytes are missing or the bag is null.
    int ReadBag(CQorPropertyBag* bag, CSockProtocol* protocol, int messageId);
    // One value in a transaction; 1 on success.
    int ReadValue(CQorValue* value);
    // Appends one value's bytes: 1; -1, writing nothing, for a kind the
    // wire does not carry; 0 when writing it fails (part of it may be
    // written).
    int WriteValue(CQorValue* value);

protected:
    // --- writing
    void EnsureWriteBuffer();
    int WriteBytes(const void* bytes, int length);
    int WriteInt32(int value);
    int WriteSimpleValue(CQorValue* value);
    int WriteBufferValue(CQorValue* value);
    int WriteSockStringValue(CQorValue* value);
    int WriteSockCustomValue(CQorValue* value);
    int WriteSimpleArrayValue(CQorValue* value);
    int WriteSizedString(const CStringA& text);
    int WriteSizedString(const CString& text);
    int WriteNullTerminatedString(const CStringA& text);
    int WriteNullTerminatedString(const CString& text);

    // --- reading (each primitive fails without moving when bytes are
    // missing)
    int ReadBytes(void* target, int length);
    int ReadInt32(int& value);
    int ReadSimpleValue(CQorValue* value);
    int ReadBufferValue(CQorValue* value);
    int ReadSockStringValue(CQorValue* value);
    int ReadSockCustomValue(CQorValue* value);
    int ReadSimpleArrayValue(CQorValue* value);
    int ReadSizedString(CStringA& text);
    int ReadSizedString(CString& text);
    int ReadNullTerminatedString(CStringA& text);
    int ReadNullTerminatedString(CString& text);

    void StartRead();
    void CommitRead();
    void RollBackRead();
    // Releases consumed bytes from the front, in whole growth steps, never
    // during a value's transaction.
    void CheckDealloc();

private:
    int ReadValueUnguarded(CQorValue* value);
    // Moves the cached bytes of the large buffer value the reader stopped at
    // into the buffer the value will own, when there is such a value.
    void StartDirect(int minimum, CLentBuffers* lent);

    boost::intrusive_ptr<CSmartBuffer> m_pBuffer;
    int m_nReadPos = 0;
    int m_nSavedPos = 0;
    int m_bReading = 0;
    // The buffer a large buffer value will own while its bytes arrive: in
    // the stream it follows the cached bytes, whose last four are its count.
    boost::intrusive_ptr<CSmartBuffer> m_pDirect;
    int m_nDirectCount = 0;
    // Whether the last target given out was that buffer, and whether bytes
    // are still being received there.
    bool m_bTargetDirect = false;
    bool m_bReceivingInPlace = false;
    // Where the reader last stopped at a buffer value whose bytes had not
    // all come (the offset of its count; -1: it did not) and its count.
    int m_nStalledAt = -1;
    int m_nStalledCount = 0;
    // Writing by reference: from which size on, where the bytes are noted,
    // and how many are noted.
    int m_nReferenceMinimum = 0;
    std::vector<CPacketReference>* m_pReferences = nullptr;
    long long m_llReferenced = 0;
};

using CPacketCacherPtr = boost::intrusive_ptr<CPacketCacher>;

class CQorHttpRequest;

// The reading state of one connection (or one datagram): the cached bytes,
// the sender of the first datagram, and the message being read.
class CPacketData
{
public:
    CPacketData();
    explicit CPacketData(const sockaddr* sender);
    ~CPacketData();
    CPacketData(const CPacketData&) = delete;
    CPacketData& operator=(const CPacketData&) = delete;

    // 0 for a protocol error (no protocol, an id the protocol does not
    // know), 1 otherwise; message receives a complete message or stays
    // empty.
    int ReadData(CSockProtocol* protocol, boost::intrusive_ptr<CSockMessage>& message);

    CPacketCacher* GetCacher() const { return m_pCacher.get(); }
    const sockaddr* GetSender() const { return m_pSender.get(); }
    CSockMessage* GetMessageInProgress() const { return m_pMessage.get(); }

    boost::intrusive_ptr<CPacketCacher> m_pCacher;
    std::unique_ptr<sockaddr> m_pSender;
    boost::intrusive_ptr<CSockMessage> m_pMessage;
    std::shared_ptr<CQorHttpRequest> m_pHttpRequest;
};
