#pragma once
// CArchiveBuff: an MFC-style archive whose medium is a CSmartBuffer. Storing
// appends after the buffer's used bytes; loading consumes the buffer from its
// read pointer. While the archive is open the buffer's memory belongs to the
// archive's memory file: a storing archive leaves the buffer empty until
// Close, a loading one reads the storage in place (do not write the buffer
// meanwhile). Close (or destruction) gives the memory back:
//  - storing: used size = write pointer = end of the stored bytes, read
//    pointer 0, so old and new content read from the start;
//  - loading: the read pointer stands right after the last byte consumed, so
//    consecutive archives read consecutive objects.
// The archive holds a plain pointer: the buffer must outlive it.
#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "platform/archive.h"
#include "platform/file.h"

// The memory file of the handover: a CMemFile with a growth step of 1024
// whose length can start at bytes that are already in its memory.
class CSmartBuffer::CMemFileBuf : public CMemFile
{
public:
    CMemFileBuf() : CMemFile(1024) {}
    ~CMemFileBuf() override = default;

    // Works on `data` (malloc memory of `bufferSize` bytes, kept by the
    // caller until Detach) as a growable file whose first `length` bytes are
    // content; positioned at its end.
    void AttachGrowable(BYTE* data, SIZE_T bufferSize, SIZE_T length);

protected:
    // A smart buffer counts in int: the file never grows past that.
    void GrowFile(SIZE_T newLength) override;
};

class CArchiveBuff : public CArchive
{
public:
    // mode: CArchive::store or CArchive::load. A null buffer raises
    // CInvalidArgException. Storing over a buffer whose storage is external
    // (memory the buffer may not grow or hand over) is refused with
    // CArchiveException (genericException) and the buffer is left as it was.
    CArchiveBuff(const boost::intrusive_ptr<CSmartBuffer>& buffer, unsigned int mode);
    CArchiveBuff(CSmartBuffer* buffer, unsigned int mode);
    CArchiveBuff(CSmartBuffer& buffer, unsigned int mode);
    // Closes when not closed yet; an error while flushing is dropped (the
    // buffer gets its memory back in any case).
    ~CArchiveBuff();

    CArchiveBuff(const CArchiveBuff&) = delete;
    CArchiveBuff& operator=(const CArchiveBuff&) = delete;

    // Flushes and gives the memory back to the buffer. A failing flush
    // (memory) still gives the memory back, then raises its exception.
    // Calling it again does nothing.
    void Close();

protected:
    void Flush();

private:
    CArchiveBuff(CSmartBuffer* buffer, unsigned int mode, int allocatedSize);
    void GiveBack();

    CSmartBuffer* m_buffer;
    unsigned int m_handoverMode;
};
