#pragma once
// Cursors over a CSmartBuffer: each reads or writes at a position of its own,
// so records are laid out or taken apart without moving the buffer's read and
// write pointers until Detach publishes the position (read pointer for a
// reader, write pointer for a writer). Strings use the buffer's string form:
// a 4-byte little-endian signed length (bytes, or UTF-16 code units), then
// the characters without terminator.
//
// A cursor holds one reference to its buffer. Copies (and moves, which are
// copies) share the buffer and start at the same position. Destroying a
// cursor without Detach leaves the buffer's pointers as they were; the used
// size keeps any extension the cursor made.
#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"

class CSmartBufferAccess : public CGenericData
{
public:
    // A new buffer of granularity 4096, position 0.
    CSmartBufferAccess();
    // Holds `buffer` (a new one when null), position 0.
    explicit CSmartBufferAccess(CSmartBuffer* buffer);
    CSmartBufferAccess(const CSmartBufferAccess& other) = default;
    CSmartBufferAccess& operator=(const CSmartBufferAccess& other) = default;
    ~CSmartBufferAccess() override;

    // Gives the buffer back and leaves the cursor empty (no buffer, position
    // 0). Derived cursors publish their position first, then call this body.
    virtual boost::intrusive_ptr<CSmartBuffer> Detach() = 0;

    // Moves the cursor: target = offset + (0, the used size, or the
    // position). -1 with nothing changed when there is no buffer, the origin
    // is unknown, the target is negative or cannot be covered by the buffer;
    // otherwise the previous position (the used size is extended to a target
    // beyond it).
    int Seek(int offset, SMART_BUFFER_OFFSET origin);
    // length 0: the address at the position, which stays. Otherwise the
    // address at the position, which then advances by `length` (the used size
    // is extended when needed); null with nothing changed when the range
    // cannot be covered. The address is taken after any growth.
    const unsigned char* AccessBuffer(unsigned int length);

    int GetPosition() const { return m_position; }
    CSmartBuffer* GetBuffer() const { return m_buffer.get(); }

protected:
    // Whether the buffer holds or can be grown to `end` bytes, extending the
    // used size to it. Within the used size nothing grows, so cursors work
    // over external storage as far as it reaches.
    bool Cover(long long end);

    boost::intrusive_ptr<CSmartBuffer> m_buffer;
    int m_position = 0;
};

class CSmartBufferReader : public CSmartBufferAccess
{
public:
    // Starts at the buffer's read pointer (a new, empty buffer when null).
    explicit CSmartBufferReader(CSmartBuffer* buffer);
    CSmartBufferReader(const CSmartBufferReader& other) = default;
    CSmartBufferReader& operator=(const CSmartBufferReader& other) = default;
    ~CSmartBufferReader() override;

    // Nonzero when there is a buffer, length >= 0 and the position plus
    // length stays within the used size.
    int CanRead(int length) const;
    // 0 without a buffer, for a negative length or past the used size (the
    // position stays); 1 for length 0; otherwise copies and advances.
    int Read(unsigned char* dst, int length);
    // The 4-byte length L, then L bytes (L UTF-16 code units for wide text).
    // 0 with the text empty when fewer than 4 bytes remain (nothing consumed),
    // or when L is negative (for wide text: has bit 30 set) or more than what
    // remains (the length is consumed).
    int Read(CStringA& text);
    int Read(CStringW& text);

    // Publishes the position as the buffer's read pointer, then lets go.
    boost::intrusive_ptr<CSmartBuffer> Detach() override;

private:
    CSmartBufferReader();
};

class CSmartBufferWriter : public CSmartBufferAccess
{
public:
    // A new buffer (granularity 4096) from position 0.
    CSmartBufferWriter();
    // Starts at the buffer's write pointer (a new buffer when null).
    explicit CSmartBufferWriter(CSmartBuffer* buffer);
    CSmartBufferWriter(const CSmartBufferWriter& other) = default;
    CSmartBufferWriter& operator=(const CSmartBufferWriter& other) = default;
    ~CSmartBufferWriter() override;

    // 1 for length 0; 0 for a negative length or when the range cannot be
    // reserved; otherwise copies and returns 1.
    int Write(const unsigned char* src, int length);
    // The 4-byte length, then the bytes (UTF-16LE code units for wide text).
    // 0 when the length cannot be reserved, or the text cannot (the length
    // then stays written); a wide count with bit 30 set fails after the count.
    int Write(const CStringA& text);
    int Write(const CStringW& text);

    // Publishes the position as the buffer's write pointer, then lets go. The
    // bytes written become readable through the buffer's own Read only now.
    boost::intrusive_ptr<CSmartBuffer> Detach() override;
};
