#pragma once
// CQorFile: the abstract file of the system. Every storage path opens its
// files as a std::shared_ptr<CQorFile>, whether they lie on a local disk, a
// network share, in cloud storage or behind the socket file server. The base
// class adds whole-file reads and writes into a CSmartBuffer, seeks and the
// last-write time on top of the virtual operations.
//
// Also here: the open parameters COpenFileParams, the 64-bit position
// CFilePointer and CSTATSTG, the owner of a STATSTG record with its byte
// layout for transfer in a buffer.
//
// Nothing throws; every operation that can fail returns a CQorError.
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/buffers/statstg.h"
#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CQorPath;
struct CFileStatus;

// Where a file waits on a remote peer (the socket storage file), it waits up
// to the time-out; files on disks, shares and in cloud storage ignore it.
class COpenFileParams
{
public:
    explicit COpenFileParams(SECURITY_ATTRIBUTES* securityAttributes = nullptr, DWORD timeout = 10000,
                             DWORD flagsAndAttributes = 0)
        : m_securityAttributes(securityAttributes), m_timeout(timeout), m_flagsAndAttributes(flagsAndAttributes)
    {
    }
    COpenFileParams(const COpenFileParams&) = default;
    COpenFileParams(COpenFileParams&&) = default;
    COpenFileParams& operator=(const COpenFileParams&) = default;
    COpenFileParams& operator=(COpenFileParams&&) = default;

    COpenFileParams& SecurityAttributes(SECURITY_ATTRIBUTES* value)
    {
        m_securityAttributes = value;
        return *this;
    }
    COpenFileParams& Timeout(DWORD value)
    {
        m_timeout = value;
        return *this;
    }
    COpenFileParams& FlagsAndAttributes(DWORD value)
    {
        m_flagsAndAttributes = value;
        return *this;
    }
    SECURITY_ATTRIBUTES* SecurityAttributes() const { return m_securityAttributes; }
    DWORD Timeout() const { return m_timeout; }
    DWORD FlagsAndAttributes() const { return m_flagsAndAttributes; }

private:
    SECURITY_ATTRIBUTES* m_securityAttributes;
    DWORD m_timeout;
    DWORD m_flagsAndAttributes;
};

class CQorFile
{
public:
    // The open flag word: CFile's mode flags plus these bits.
    static constexpr UINT osTemporary = 0x100;
    static constexpr UINT modeDeleteOnClose = 0x8000000;
    // SetFilePointer move methods.
    static constexpr UINT FileBegin = 0;
    static constexpr UINT FileCurrent = 1;
    static constexpr UINT FileEnd = 2;

    CQorFile() = default;
    // A file has no state of its own in the base: moves copy nothing.
    CQorFile(CQorFile&&) noexcept {}
    CQorFile& operator=(CQorFile&&) noexcept { return *this; }
    CQorFile(const CQorFile&) = delete;
    CQorFile& operator=(const CQorFile&) = delete;
    virtual ~CQorFile();

    // Derived classes that override one GetFileSize bring the other back with
    // `using CQorFile::GetFileSize;`.
    virtual CQorError Open(const CString& path, UINT openFlags, const COpenFileParams& params) = 0;
    virtual CQorError CloseFile(int deleteFile) = 0;
    virtual CQorError Flush() = 0;
    virtual CQorError SetFilePointer(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) const = 0;
    // SetFilePointer(0, FileEnd, newPosition).
    virtual CQorError SeekToEnd(LONGLONG* newPosition) const;
    // SetFilePointer(0, FileBegin, null).
    virtual CQorError SeekToBegin() const;
    virtual CQorError GetFilePointer(LONGLONG& position) const = 0;
    // The size when below 0xFFFFFFFF; 0xFFFFFFFF when it is not or when it
    // cannot be had.
    virtual DWORD GetFileSize() const;
    virtual CQorError GetFileSize(LONGLONG& size) const = 0;
    // 0 bytes read at the end of the file is success.
    virtual CQorError Read(BYTE* dst, DWORD count, DWORD& read) const = 0;
    virtual CQorError Write(const void* src, DWORD count, DWORD* written) const = 0;
    virtual const CString& GetRealFilePath() const = 0;
    virtual const CString& GetInitialFilePath() const = 0;
    virtual const CString& GetFileNameRelative() const = 0;
    virtual std::shared_ptr<CQorPath> GetQorPath() const = 0;
    virtual int IsOpen() const = 0;
    virtual CQorError GetFileStatus(CFileStatus& status) const = 0;
    virtual CQorError SetFileStatus(const CFileStatus& status) const = 0;
    virtual CQorError GetFileSTATSTG(tagSTATSTG& stat) const = 0;
    virtual CQorError GetFileAttributesW(DWORD& attributes) const = 0;
    virtual CQorError SetFileAttributesW(DWORD attributes) const = 0;
    // A null pointer: that time is not wanted / not changed.
    virtual CQorError GetFileTimes(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) const = 0;
    virtual CQorError SetFileTimes(const FILETIME* creation, const FILETIME* lastAccess,
                                   const FILETIME* lastWrite) const = 0;

    // Reads from the file's position into `buffer`.
    //  - replace nonzero: the bytes land at the start and replace the content;
    //    the number is the rest of the file, at most `count` unless count is
    //    0xFFFFFFFF.
    //  - replace 0: the bytes land after the used bytes; the number is `count`,
    //    or for 0xFFFFFFFF the buffer's free storage.
    // E_OUTOFMEMORY, with nothing read, for external storage, more than
    // 2147483647 bytes or a failed growth; nothing to read is success with the
    // buffer unchanged. Afterwards the used size ends after the bytes read;
    // the pointers stay (unless the used size pulls them back).
    CQorError ReadSmartBuff(CSmartBuffer& buffer, int replace, DWORD count) const;
    // SeekToBegin, then ReadSmartBuff(buffer, 1, 0xFFFFFFFF).
    CQorError ReadWholeFile(CSmartBuffer& buffer) const;
    // Writes all used bytes (whatever the pointers) at the position; a short
    // write is 0x8007001D.
    CQorError WriteSmartBuff(const CSmartBuffer& buffer) const;
    CQorError GetFileLastWriteTime(FILETIME& time) const;
    CQorError SetFileLastWriteTime(const FILETIME& time) const;
};

// One signed 64-bit file position.
class CFilePointer
{
public:
    CFilePointer(LONGLONG position = 0) : m_position(position) {}
    CFilePointer(const CFilePointer&) = default;
    CFilePointer& operator=(const CFilePointer&) = default;

    void Reset() { m_position = 0; }
    LONGLONG GetPosition() const { return m_position; }
    DWORD GetPositionLow() const { return static_cast<DWORD>(static_cast<ULONGLONG>(m_position) & 0xFFFFFFFFu); }
    LONG GetPositionHigh() const { return static_cast<LONG>(m_position >> 32); }
    operator DWORD() const { return GetPositionLow(); }
    void IncrementPosition(LONGLONG delta) { m_position = static_cast<LONGLONG>(static_cast<ULONGLONG>(m_position) + static_cast<ULONGLONG>(delta)); }
    bool operator>=(const CFilePointer& other) const { return m_position >= other.m_position; }

    // The handle forms take a file handle in the descriptor form of CFile's
    // m_hFile (the descriptor number as a HANDLE value).
    CQorError GetCurrentPosition(HANDLE file);
    CQorError GetCurrentPosition(const CQorFile& file);
    // Moves the file by the stored position with the move method (0 begin, 1
    // current, 2 end) and stores where it landed.
    CQorError SetToFile(HANDLE file, DWORD moveMethod);
    CQorError SetToFile(const CQorFile& file, DWORD moveMethod);

private:
    LONGLONG m_position;
};

// Clears a record: frees its name, zeroes it, type STGTY_STREAM, mode
// STGM_WRITE. Null does nothing.
void ClearSTATSTG(tagSTATSTG* stat);
// 0 when either is null; 1 at once for the same record; otherwise clears
// `dst`, copies every field and gives `dst` its own copy of the name, unless
// statFlag is nonzero (STATFLAG_NONAME): then `dst` has no name. 1.
int CopySTATSTG(tagSTATSTG* dst, const tagSTATSTG* src, DWORD statFlag);

// Owns a STATSTG record and its name. Byte layout for transfer (little
// endian): type 4, size 8, mtime 8, ctime 8, atime 8, mode 4, locks 4,
// class id 16, state bits 4, reserved 4, name length N in bytes 4 (0 without
// name), then the name in UTF-16LE without terminator: 72 + N bytes.
class CSTATSTG : public tagSTATSTG
{
public:
    CSTATSTG();
    CSTATSTG(const CSTATSTG& other);
    CSTATSTG& operator=(const CSTATSTG& other);
    ~CSTATSTG();

    void Clear();
    CSTATSTG& Copy(const tagSTATSTG& src, DWORD statFlag);
    CSTATSTG& Copy(const CSTATSTG& src, DWORD statFlag);
    // 1 when `dst` is this record, 0 when it is null, else CopySTATSTG.
    int CopyTo(tagSTATSTG* dst, DWORD statFlag) const;

    // A new buffer holding the layout, write pointer at its end and read
    // pointer 0; null when space cannot be had.
    boost::intrusive_ptr<CSmartBuffer> SaveToBuff() const;
    // Clears, then reads the layout from the buffer's read pointer (which is
    // not moved). 1 when everything including the name was there; 0 when
    // something was missing (fields read before that keep their values) or
    // the name length is negative or more than what remains.
    int LoadFromBuff(boost::intrusive_ptr<CSmartBuffer> buffer);
};
