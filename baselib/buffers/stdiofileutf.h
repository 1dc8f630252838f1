#pragma once
// CStdioFileUTF_MSVCRT: a text file in the C runtime's text mode. Writing turns
// each line feed into carriage return and line feed and encodes the text as
// chosen at open (UTF-8, UTF-16LE or the ANSI code page); reading does the
// reverse. The byte-order mark a file already has decides its encoding.
//
// Share modes are OFD locks on the whole file: an opener that denies writing
// holds a lock that a second such opener cannot get, so it is refused as on
// Windows (ERROR_SHARING_VIOLATION); a reader that denies writing holds a
// shared lock, so readers coexist while writers are kept out.
//
// Operations other than Open throw CFileException* (and CMemoryException*) as
// the framework's file classes do; Open reports through its result and the
// optional exception object.
#include <string>

#include "platform/cstring.h"
#include "platform/exceptions.h"
#include "platform/wintypes.h"

class CStdioFileUTF_MSVCRT
{
public:
    // The framework's open flags.
    static constexpr UINT modeRead = 0x0000;
    static constexpr UINT modeWrite = 0x0001;
    static constexpr UINT modeReadWrite = 0x0002;
    static constexpr UINT shareCompat = 0x0000;
    static constexpr UINT shareExclusive = 0x0010;
    static constexpr UINT shareDenyWrite = 0x0020;
    static constexpr UINT shareDenyRead = 0x0030;
    static constexpr UINT shareDenyNone = 0x0040;
    static constexpr UINT modeNoInherit = 0x0080;
    static constexpr UINT modeCreate = 0x1000;
    static constexpr UINT modeNoTruncate = 0x2000;
    static constexpr UINT typeText = 0x4000;
    static constexpr UINT typeBinary = 0x8000;
    static constexpr UINT osNoBuffer = 0x10000;
    static constexpr UINT osWriteThrough = 0x20000;
    static constexpr UINT osRandomAccess = 0x40000;
    static constexpr UINT osSequentialScan = 0x80000;
    // Encodings, above the framework's flags; at most one is given.
    static constexpr UINT modeCcsUnicode = 0x1000000;
    static constexpr UINT modeCcsUtf8 = 0x2000000;
    static constexpr UINT modeCcsUtf16LE = 0x4000000;
    // Linux only: refuse to open through a symbolic link in the last element,
    // and create a missing file readable by its owner only.
    static constexpr UINT osNoFollow = 0x10000000;
    static constexpr UINT osOwnerOnly = 0x20000000;

    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    enum class Encoding { Ansi, Utf8, Utf16LE };

    CStdioFileUTF_MSVCRT();
    // Closes an open file; an error of the final write is dropped.
    virtual ~CStdioFileUTF_MSVCRT();

    CStdioFileUTF_MSVCRT(const CStdioFileUTF_MSVCRT&) = delete;
    CStdioFileUTF_MSVCRT& operator=(const CStdioFileUTF_MSVCRT&) = delete;

    // FALSE on failure, with the cause and the Win32 error in *error when given.
    virtual BOOL Open(LPCWSTR path, UINT flags, CFileException* error = nullptr);

    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToEnd() { Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;

    // Writes the text; every line feed in it becomes carriage return and line feed.
    virtual void WriteString(LPCWSTR text);
    // The same for a text whose length is known (characters up to a NUL).
    void WriteString(const wchar_t* text, std::size_t length);
    // Reads one line without its line feed (a carriage return before it is
    // dropped too); FALSE at the end of the file when nothing was read.
    virtual BOOL ReadString(CString& text);

    virtual void Flush();
    virtual void Close();
    // Closes without reporting errors.
    virtual void Abort();

    bool IsOpen() const { return m_fd >= 0; }
    int GetDescriptor() const { return m_fd; }
    Encoding GetEncoding() const { return m_encoding; }
    CString GetFilePath() const { return m_path; }

    // The encoding of an existing file by its byte-order mark: -1 no file or
    // fewer than two bytes, 0 no mark, 1200 UTF-16LE, 1201 UTF-16BE, 65001 UTF-8.
    static int DetectFileBOM(LPCWSTR path);

private:
    void FlushWriteBuffer();
    bool FillReadBuffer();
    [[noreturn]] void ThrowErrno(int err) const;

    int m_fd = -1;
    Encoding m_encoding = Encoding::Ansi;
    CString m_path;
    // Encoded bytes not yet handed to the system.
    std::string m_writeBuffer;
    // Bytes read from the system and not yet consumed.
    std::string m_readBuffer;
    std::size_t m_readPos = 0;
};
