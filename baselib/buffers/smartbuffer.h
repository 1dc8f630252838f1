#pragma once
// CSmartBuffer: the growable byte buffer the whole system passes around
// (socket message bodies, serialized objects, whole files, blobs). One object
// is an output stream (write, then hand over) and an input stream (read from
// the read pointer up to the write pointer). Reference-counted; travels as
// boost::intrusive_ptr<CSmartBuffer>. No lock of its own.
//
// Storage comes from malloc/realloc/free and is always a whole number of
// blocks of the granularity. "External" storage belongs to somebody else: the
// buffer never frees, grows, shrinks or resizes it.
//
// Invariants: 0 <= read pointer <= used size, 0 <= write pointer <= used
// size, used size <= allocated size.
#include <cstring>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

enum SMART_BUFFER_OFFSET : int {
    SMART_BUFFER_BEGIN = 0,
    SMART_BUFFER_END = 1,
    SMART_BUFFER_CURRENT = 2,
};

class CSmartBuffer : public CGenericData
{
public:
    static constexpr int DefaultGranularity = 4096;
    static constexpr int MinGranularity = 8;
    static constexpr int MaxGranularity = 1048576;

    // Empty; the granularity is clamped to 8 .. 1048576.
    CSmartBuffer() : CSmartBuffer(DefaultGranularity) {}
    explicit CSmartBuffer(int granularity);
    explicit CSmartBuffer(unsigned int granularity);
    // copy != 0: the bytes are copied into new storage (an allocation failure
    // leaves the buffer empty). copy == 0: the buffer owns `data` (from
    // malloc) as it is. Used size = size, both pointers 0; a granularity <= 0
    // becomes 4096.
    CSmartBuffer(int copy, unsigned char* data, int size, int granularity = DefaultGranularity);
    CSmartBuffer(int copy, unsigned char* data, unsigned int size, unsigned int granularity);
    // A copy always owns its storage, also when the source's is external (so
    // it may grow and is freed with the copy); the pointers are copied.
    CSmartBuffer(const CSmartBuffer& other);
    CSmartBuffer& operator=(const CSmartBuffer& other);
    CSmartBuffer(CSmartBuffer&& other) noexcept;
    CSmartBuffer& operator=(CSmartBuffer&& other) noexcept;
    ~CSmartBuffer() override;

    // --- accessors (no checks)
    int GetGranularity() const { return m_granularity; }
    int GetUsedSize() const { return m_usedSize; }
    int GetTotalAllocatedSize() const { return m_allocatedSize; }
    int GetWritePointer() const { return m_writePointer; }
    int GetReadPointer() const { return m_readPointer; }
    int IsExternal() const { return m_external; }
    operator const unsigned char*() const { return m_data; }
    const unsigned char* GetReadBuffer(int pos) const { return m_data + pos; }
    unsigned char* GetAt(int pos) const { return m_data + pos; }
    unsigned char* operator[](int pos) const { return m_data + pos; }
    int GetAvailableSize() const { return m_allocatedSize - m_usedSize; }
    int GetAvailableWriteSize() const { return m_allocatedSize - m_writePointer; }
    int GetAvailableReadSize() const
    {
        return m_writePointer > m_readPointer ? m_writePointer - m_readPointer : 0;
    }

    // --- storage control
    int EnsureMinSize(int size);
    int SetUsedSize(int size);
    // Frees the current storage unless external, then takes `data`. With
    // external != 0 the bytes are ready to read (write pointer = size);
    // otherwise the buffer owns them (malloc) and is ready to be written.
    void Attach(unsigned char* data, int size, int external);
    // Hands the storage to the caller (free it with free()); leaves the
    // buffer empty.
    unsigned char* Detach();
    // Extends the used size to pos + len when needed; null when that range
    // cannot be covered (negative values, external storage, no memory).
    unsigned char* GetBuffer(int pos, int len);
    unsigned char* GetBufferForWrite(int pos, int len) { return GetBuffer(pos, len); }
    // Grows the storage (not the used size) to cover pos + len; null when it
    // cannot.
    unsigned char* GetBufferUnsafe(int pos, int len);
    // The address of the write pointer, which then advances by len; null,
    // with nothing changed, when len bytes cannot be covered there.
    unsigned char* GetBufferAtWritePointer(int len);
    unsigned char* GetBufferAtWritePointer(unsigned int len);

    // --- pointers: a negative target or an unknown origin fails; a target
    // beyond the used size extends it.
    int SetWritePointer(int offset, SMART_BUFFER_OFFSET origin);
    int SetReadPointer(int offset, SMART_BUFFER_OFFSET origin);

    // --- writing at the write pointer
    //
    // Small typed writes and reads run per field of every message: the case
    // where the bytes fit the storage there is already is inline, the rest
    // (growing, bad lengths) goes to WriteSlow.
    int Write(const unsigned char* src, int len)
    {
        if (len > 0 && len <= (m_external ? m_usedSize : m_allocatedSize) - m_writePointer) {
            // The source may be bytes of this same buffer.
            std::memmove(m_data + m_writePointer, src, static_cast<std::size_t>(len));
            m_writePointer += len;
            if (m_writePointer > m_usedSize)
                m_usedSize = m_writePointer;
            return 1;
        }
        return WriteSlow(src, len);
    }
    int Write(const unsigned char* src, unsigned int len);
    // Host byte order, which is little-endian here.
    int Write(int value) { return Write(reinterpret_cast<const unsigned char*>(&value), static_cast<int>(sizeof value)); }
    int Write(float value) { return Write(reinterpret_cast<const unsigned char*>(&value), static_cast<int>(sizeof value)); }
    int Write(double value) { return Write(reinterpret_cast<const unsigned char*>(&value), static_cast<int>(sizeof value)); }
    // A 4-byte length (bytes / UTF-16 code units), then the text.
    int Write(const CStringA& text);
    int Write(const CStringW& text);
    int WriteWithoutSize(const CStringA& text, int terminate);
    int WriteWithoutSize(const CStringW& text, int terminate);
    int Append(const CSmartBuffer& other);
    // The new used size, or -1.
    int Insert(int pos, const unsigned char* src, int len);
    int Insert(int pos, unsigned char value);

    // --- handing the storage to a memory file (archives over the buffer)
    //
    // The memory file that serializers work on (growth step 1024); defined in
    // archivebuff.h.
    class CMemFileBuf;
    // Loading (mode nonzero): a memory file over the used bytes, read-only
    // and positioned at the read pointer; the buffer keeps its storage.
    // Storing (mode 0): the storage moves into a growable memory file
    // positioned after the used bytes and the buffer is left empty; a buffer
    // without storage gives an empty memory file. External storage cannot be
    // handed to a file that may reallocate it: storing over it gives null.
    // The caller owns the memory file and gives it back with AttachFile.
    CMemFileBuf* DetachFile(unsigned int mode);
    // Takes the memory back from a file made by DetachFile with the same
    // mode. Storing: the file's memory becomes the storage, used size = write
    // pointer = the file's position, read pointer 0. Loading: the read pointer
    // becomes the file's position. The caller then deletes the file.
    void AttachFile(CMemFileBuf* file, unsigned int mode);

    // --- reading and editing
    int Peek(unsigned char* dst, int len) const
    {
        int n = GetAvailableReadSize();
        if (len <= 0 || n <= 0)
            return 0;
        if (len < n)
            n = len;
        std::memcpy(dst, m_data + m_readPointer, static_cast<std::size_t>(n));
        return n;
    }
    int Read(unsigned char* dst, int len)
    {
        const int n = Peek(dst, len);
        m_readPointer += n;
        return n;
    }
    // The number of bytes removed, or -1.
    int Delete(int pos, int count);
    void Clear();
    bool Compare(const CSmartBuffer& other) const;
    bool operator==(const CSmartBuffer& other) const { return Compare(other); }
    bool operator!=(const CSmartBuffer& other) const { return !Compare(other); }
    // The used bytes read as UTF-16LE code units (an odd last byte is dropped).
    operator CStringW() const;

protected:
    int Alloc(int size);
    int Realloc(int size);
    void Free();
    int GetBlockCount(int size) const;

private:
    // Write when the bytes do not fit the storage as it is.
    int WriteSlow(const unsigned char* src, int len);
    // The rounded allocation for `size` bytes, or -1 when it does not fit an int.
    long long RoundedSize(int size) const;
    // Makes the used size at least `end` (growing when needed).
    int Extend(long long end);
    // Extend for a copy from `src`, which may lie inside the storage that
    // growing moves: `src` is pointed into the new storage afterwards.
    int ExtendKeeping(long long end, const unsigned char*& src);

    int m_granularity;
    unsigned char* m_data = nullptr;
    int m_usedSize = 0;
    int m_allocatedSize = 0;
    int m_writePointer = 0;
    int m_readPointer = 0;
    int m_external = 0;
};

using CSmartBufferPtr = boost::intrusive_ptr<CSmartBuffer>;
