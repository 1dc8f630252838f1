#pragma once
// CFile2Buff: the content of a local file as one block of memory (mmap), so a
// converter reads or writes a whole file as a buffer without reading it into
// memory first. CFile2BuffRead maps a file for reading; CFile2BuffWrite maps
// a file for writing and can give it a size of the caller's choice (the file
// is grown, with its blocks reserved, before it is mapped past its end).
//
// The open flags are CFile's mode flags with the file interface's own bits
// (CQorFile::osTemporary, CQorFile::modeDeleteOnClose); the share bits are
// enforced between openers as the platform's CFile does. Paths may be native
// or in Windows form.
//
// A view stays valid while the object lives and is mapped; do not use the
// addresses after Clear. The file is opened with its share mode for the
// whole mapping, but a process that ignores share modes and shortens the file
// makes access past the new end fault (SIGBUS): map files this process
// controls.
#include <cstddef>

#include "baselib/buffers/fileaccess.h"
#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CFile2Buff
{
public:
    static constexpr DWORD kWholeFile = 0xFFFFFFFFu;

    CFile2Buff();
    CFile2Buff(const CFile2Buff&) = delete;
    CFile2Buff& operator=(const CFile2Buff&) = delete;
    // Clear(0).
    virtual ~CFile2Buff();

    // Maps `path`. size kWholeFile: the file's current size (0xFFFFFFFF for
    // a file of 4 GiB or more, as the 32-bit size reads); otherwise the size
    // of the mapping. Any failure leaves the object unmapped with the file
    // closed.
    virtual CQorError InitFile2Buff(const CString& path, DWORD size, UINT openFlags) = 0;
    // The view; null when nothing is mapped.
    const void* GetReadBuffer() const { return m_view; }
    // The writable view (null for a read mapping).
    virtual void* GetWriteBuffer() const = 0;
    // The mapped size; 0xFFFFFFFF while nothing is mapped.
    DWORD GetBufferSize() const { return m_mappedSize; }
    int IsInit() const { return m_view != nullptr; }
    // The path as it was asked for; empty while closed.
    const CString& GetFilePath() const { return m_file.GetInitialFilePath(); }
    // Unmaps, closes the file and, with deleteFile nonzero (or when it was
    // opened with CQorFile::modeDeleteOnClose), deletes it. Failures are
    // ignored.
    void Clear(int deleteFile);

protected:
    // The common steps; `writable` selects the read or write form.
    CQorError Map(const CString& path, DWORD size, UINT openFlags, bool writable);

    DWORD m_mappedSize;
    // The open file (a local file: files on network shares cannot be
    // mapped and are refused with ERROR_NOT_SUPPORTED).
    CFileAccess m_file;
    void* m_view;
    std::size_t m_viewLength;
};

class CFile2BuffRead : public CFile2Buff
{
public:
    CFile2BuffRead() = default;
    ~CFile2BuffRead() override;

    // E_INVALIDARG for an empty path or flags that ask for writing (mode bits
    // 0x3). The file must exist; a size beyond its end, or an empty file,
    // cannot be mapped for reading.
    CQorError InitFile2Buff(const CString& path, DWORD size, UINT openFlags) override;
    void* GetWriteBuffer() const override { return nullptr; }
};

class CFile2BuffWrite : public CFile2Buff
{
public:
    CFile2BuffWrite() = default;
    ~CFile2BuffWrite() override;

    // E_INVALIDARG for an empty path or flags that do not ask for writing. A
    // missing file (and its folders) is created, an existing one keeps its
    // content; a size beyond its end lengthens it.
    CQorError InitFile2Buff(const CString& path, DWORD size, UINT openFlags) override;
    void* GetWriteBuffer() const override { return m_view; }
    // Cuts a longer existing file down to the mapped size, so that a file
    // written whole through the view holds nothing else. EC_NotInit when
    // nothing is mapped.
    CQorError TrimFileToBufferSize();
};
