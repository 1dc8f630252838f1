#include "baselib/buffers/archivebuff.h"

#include <climits>

namespace {

// The archive's own buffer follows the smart buffer's allocation, as the
// original did, but a huge buffer does not get a second copy of that size:
// the archive buffer only batches file calls.
constexpr int kMaxArchiveBuffer = 65536;

int ArchiveBufferSize(int allocatedSize)
{
    if (allocatedSize < 128)
        return 128;
    return allocatedSize > kMaxArchiveBuffer ? kMaxArchiveBuffer : allocatedSize;
}

// Only the load bit decides the direction: a store flag word with extra bits
// (bNoFlushOnDelete) must not hand over the storage read-only while the
// archive writes into it.
unsigned int HandoverMode(unsigned int mode)
{
    return (mode & CArchive::load) ? 1u : 0u;
}

CSmartBuffer::CMemFileBuf* FileForArchive(CSmartBuffer* buffer, unsigned int mode)
{
    if (!buffer)
        AfxThrowInvalidArgException();
    CSmartBuffer::CMemFileBuf* file = buffer->DetachFile(HandoverMode(mode));
    if (!file)
        AfxThrowArchiveException(CArchiveException::genericException);
    return file;
}

}  // namespace

// ------------------------------------------------------------ memory file

void CSmartBuffer::CMemFileBuf::AttachGrowable(BYTE* data, SIZE_T bufferSize, SIZE_T length)
{
    Attach(data, static_cast<UINT>(bufferSize), 1024);
    // CMemFile::Attach starts a growable file empty; the bytes in front are
    // content here, and must not be zero-filled by the first write.
    m_nFileSize = length;
    m_nPosition = length;
}

void CSmartBuffer::CMemFileBuf::GrowFile(SIZE_T newLength)
{
    if (newLength > static_cast<SIZE_T>(INT_MAX))
        AfxThrowMemoryException();
    CMemFile::GrowFile(newLength);
}

// ------------------------------------------------------------ handover

CSmartBuffer::CMemFileBuf* CSmartBuffer::DetachFile(unsigned int mode)
{
    if (mode == 0 && m_external)
        return nullptr;
    auto* file = new CMemFileBuf();
    if (mode) {
        file->Attach(m_data, static_cast<UINT>(m_data ? m_usedSize : 0), 0);
        file->Seek(m_readPointer, CFile::begin);
        return file;
    }
    if (m_allocatedSize >= 1 && m_data) {
        unsigned char* data = m_data;
        const int allocated = m_allocatedSize;
        const int used = m_usedSize;
        m_data = nullptr;
        m_usedSize = m_allocatedSize = m_writePointer = m_readPointer = m_external = 0;
        file->AttachGrowable(data, static_cast<SIZE_T>(allocated), static_cast<SIZE_T>(used));
    }
    return file;
}

void CSmartBuffer::AttachFile(CMemFileBuf* file, unsigned int mode)
{
    if (!file)
        return;
    ULONGLONG position = file->GetPosition();
    if (position > static_cast<ULONGLONG>(INT_MAX))
        position = INT_MAX;
    if (mode) {
        SetReadPointer(static_cast<int>(position), SMART_BUFFER_BEGIN);
        return;
    }
    SIZE_T size = file->GetBufferSize();
    BYTE* memory = file->Detach();
    Free();
    m_data = memory;
    // The file's growth step is not our granularity, so the size can pass
    // INT_MAX by less than a step; we count only what an int holds.
    m_allocatedSize = memory ? static_cast<int>(size > static_cast<SIZE_T>(INT_MAX) ? INT_MAX : size) : 0;
    const int end = static_cast<int>(position) > m_allocatedSize ? m_allocatedSize : static_cast<int>(position);
    m_usedSize = m_writePointer = end;
    m_readPointer = 0;
    m_external = 0;
}

// ------------------------------------------------------------ archive

CArchiveBuff::CArchiveBuff(const boost::intrusive_ptr<CSmartBuffer>& buffer, unsigned int mode)
    : CArchiveBuff(buffer.get(), mode)
{
}

CArchiveBuff::CArchiveBuff(CSmartBuffer& buffer, unsigned int mode) : CArchiveBuff(&buffer, mode) {}

CArchiveBuff::CArchiveBuff(CSmartBuffer* buffer, unsigned int mode)
    : CArchiveBuff(buffer, mode, buffer ? buffer->GetTotalAllocatedSize() : 0)
{
}

CArchiveBuff::CArchiveBuff(CSmartBuffer* buffer, unsigned int mode, int allocatedSize)
    : CArchive(FileForArchive(buffer, mode), mode, ArchiveBufferSize(allocatedSize)),
      m_buffer(buffer),
      m_handoverMode(HandoverMode(mode))
{
}

CArchiveBuff::~CArchiveBuff()
{
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}

void CArchiveBuff::GiveBack()
{
    auto* file = static_cast<CSmartBuffer::CMemFileBuf*>(m_pFile);
    Abort();
    m_buffer->AttachFile(file, m_handoverMode);
    delete file;
}

void CArchiveBuff::Close()
{
    if (m_pFile) {
        try {
            CArchive::Flush();
        } catch (...) {
            GiveBack();
            throw;
        }
        GiveBack();
    }
    Abort();
}

void CArchiveBuff::Flush()
{
    if (m_pFile)
        CArchive::Flush();
}
