#pragma once
// CFile, CMemFile and CStdioFile in MFC's shape.
//
// CFile is a native file descriptor (always close-on-exec). Paths are native
// ('/'), given as wide text and stored as the absolute path. MFC's share modes
// are enforced between openers with OFD locks (fileshare.h): an open that
// Windows would refuse fails with ERROR_SHARING_VIOLATION, cause
// CFileException::sharingViolation; Remove and Rename refuse a file that is
// open, as Windows does. Errors are raised as CFileException* with the Win32
// error number in m_lOsError and MFC's cause for it.
#include <vector>

#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/exceptions.h"
#include "platform/object.h"

class CAtlTransactionManager;

// What CFile::GetStatus reports. The times are those of the file system
// (m_ctime is the birth time where the file system keeps one, else the time
// of the last status change); a time CTime cannot hold is 0. m_attribute holds
// CFile::Attribute bits: directory for a folder, archive for a regular file,
// readOnly when the owner may not write it, hidden when its name starts with
// '.'. m_szFullName is the absolute native path.
struct CFileStatus {
    CTime m_ctime;
    CTime m_mtime;
    CTime m_atime;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;
    BYTE _m_padding = 0;
    TCHAR m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    // Plain constants rather than an enum, so that they combine with the
    // flags of derived classes without enum-mixing warnings.
    using OpenFlags = UINT;
    static constexpr UINT modeRead = 0x00000;
    static constexpr UINT modeWrite = 0x00001;
    static constexpr UINT modeReadWrite = 0x00002;
    static constexpr UINT shareCompat = 0x00000;
    static constexpr UINT shareExclusive = 0x00010;
    static constexpr UINT shareDenyWrite = 0x00020;
    static constexpr UINT shareDenyRead = 0x00030;
    static constexpr UINT shareDenyNone = 0x00040;
    static constexpr UINT modeNoInherit = 0x00080;
    static constexpr UINT typeUnicode = 0x00400;  // used by CStdioFile only: UTF-16LE text
    static constexpr UINT modeCreate = 0x01000;
    static constexpr UINT modeNoTruncate = 0x02000;
    static constexpr UINT typeText = 0x04000;    // used by CStdioFile only
    static constexpr UINT typeBinary = 0x08000;  // used by CStdioFile only
    static constexpr UINT osNoBuffer = 0x10000;  // accepted, no effect
    static constexpr UINT osWriteThrough = 0x20000;
    static constexpr UINT osRandomAccess = 0x40000;
    static constexpr UINT osSequentialScan = 0x80000;
    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    // m_hFile of a closed file.
    static const HANDLE hFileNull;

    CFile();
    // Takes an open descriptor given as a handle value (see m_hFile). The
    // destructor leaves it open; Close and Abort close it, as in MFC.
    explicit CFile(HANDLE hFile);
    // Opens or raises the CFileException of the failure.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    // Closes the file when this object opened it; errors are dropped.
    ~CFile() override;

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Transacted opens are not available: FALSE.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CAtlTransactionManager* pTM, CFileException* pError);

    virtual ULONGLONG GetPosition() const;
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);

    virtual CFile* Duplicate() const;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetLength() const;
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // Advisory byte-range locks on the descriptor (OFD locks).
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    // Closes without raising.
    virtual void Abort();
    // Commits written data to the disk.
    virtual void Flush();
    virtual void Close();

    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }

    // Win32 MoveFile/DeleteFile rules: Rename fails when the new name exists;
    // both fail with a sharing violation while the file is open.
    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void Remove(LPCTSTR lpszFileName);

    // The status of the open file (its descriptor) or of a named file or
    // folder. FALSE, with the thread's last error set, when the file is not
    // open, does not exist or cannot be examined. The name is never cut: a
    // named file whose full name does not fit m_szFullName gives FALSE
    // (ERROR_FILENAME_EXCED_RANGE); an open file's status then has an empty
    // m_szFullName.
    virtual BOOL GetStatus(CFileStatus& rStatus) const;
    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    // Sets the modification and access times that are not 0 (the creation
    // time cannot be set here and is ignored, as are the attributes and the
    // size). Raises CFileException on failure.
    static void SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);

    // The native descriptor, -1 when closed.
    int GetDescriptor() const;

    // The descriptor as a handle value; hFileNull when closed. It is not an
    // entry of the kernel handle table (those start at 0x10000): do not pass it
    // to CloseHandle.
    HANDLE m_hFile;
    BOOL m_bCloseOnDelete;
    CString m_strFileName;

protected:
    // Raises the CFileException for a failed system call (errno).
    [[noreturn]] void ThrowErrno(int err) const;
    void CheckOpen() const;

    UINT m_nOpenFlags = 0;  // the flags of the open, for the access checks
};

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    // The memory is allocated with malloc/realloc and freed with free, so a
    // detached buffer is freed with free() and an attached one must come from
    // malloc when the file may grow it.
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    // Works on the caller's memory. With nGrowBytes 0 the file is the whole
    // buffer and cannot grow (a write past it raises CMemoryException); with
    // nGrowBytes > 0 the file starts empty and grows the buffer with realloc.
    // The buffer is not freed by this object either way.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands over the memory (the caller frees it) and leaves the file empty.
    BYTE* Detach();

    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Abort() override;
    void Close() override;
    void Flush() override {}
    // Not available on memory: CNotSupportedException.
    CFile* Duplicate() const override;
    void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    // Memory has no times or name: they are 0 and empty, m_size is the length.
    BOOL GetStatus(CFileStatus& rStatus) const override;
    using CFile::GetStatus;

    SIZE_T GetBufferSize() const { return m_nBufferSize; }

protected:
    virtual BYTE* Alloc(SIZE_T nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
    virtual BYTE* Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes);
    virtual void Free(BYTE* lpMem);
    virtual void GrowFile(SIZE_T dwNewLen);

    SIZE_T m_nGrowBytes;
    SIZE_T m_nPosition;
    SIZE_T m_nBufferSize;
    SIZE_T m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete;
};

// A text file. ReadString returns the lines without their line end; in text
// mode (the default) CR LF on disk reads as LF and WriteString writes every LF
// as CR LF. The characters are stored
//  - in the ANSI code page by default,
//  - as UTF-8 with modeCcsUtf8, as UTF-16LE with typeUnicode, modeCcsUnicode
//    or modeCcsUtf16LE,
//  - as the byte-order mark says when the file starts with one (EF BB BF or
//    FF FE), whatever the flags say; the mark is skipped when reading.
// A new or empty file opened for writing with a Unicode flag gets the mark.
// In binary mode (typeBinary) without an encoding flag the text is UTF-16LE
// code units as they are, and nothing is translated, as the C runtime does.
// Opened with modeCreate|modeNoTruncate or with modeWrite alone, every write
// goes to the end of the file (the C runtime's append mode).
class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    static constexpr UINT modeCcsUnicode = 0x1000000;
    static constexpr UINT modeCcsUtf8 = 0x2000000;
    static constexpr UINT modeCcsUtf16LE = 0x4000000;
    enum class Encoding { Ansi, Utf8, Utf16LE };

    CStdioFile();
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    using CFile::Open;

    // FALSE at the end of the file; an empty line is TRUE with an empty string.
    virtual BOOL ReadString(CString& rString);
    // Reads up to nMax - 1 characters, stopping after a line feed, which is
    // kept (fgetws); nullptr at the end of the file.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    virtual void WriteString(LPCTSTR lpsz);

    // Raw bytes, as they are on disk.
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    // Nothing is buffered for writing; reading ahead is dropped.
    void Flush() override;
    void Close() override;
    void Abort() override;
    CFile* Duplicate() const override;

    Encoding GetEncoding() const { return m_encoding; }
    // For derived classes that settle the encoding themselves.
    void SetEncoding(Encoding encoding) { m_encoding = encoding; }
    BOOL IsTextMode() const { return m_bTextMode; }
    // Size of the byte-order mark the file starts with (0, 2 or 3).
    UINT GetBomSize() const { return m_nBomSize; }

protected:
    // Bytes of the read-ahead buffer not handed out yet.
    SIZE_T Buffered() const { return m_readBuf.size() - m_nReadPos; }
    // Puts the descriptor back at the logical position and empties the buffer.
    void DropReadAhead();
    // Next byte (or -1 at the end of the file), through the read-ahead buffer.
    int NextByte();
    // Reads one raw line (up to and including LF, or to the end of the file)
    // in code units of the encoding; false at the end of the file.
    bool ReadRawLine(std::u16string& units);
    bool ReadRawLine(std::string& bytes);
    void SkipBomAtStart();
    void ResetText();

    Encoding m_encoding = Encoding::Ansi;
    BOOL m_bTextMode = TRUE;
    UINT m_nBomSize = 0;
    std::vector<unsigned char> m_readBuf;
    SIZE_T m_nReadPos = 0;
};
