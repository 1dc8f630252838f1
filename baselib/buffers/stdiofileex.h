#pragma once
// CStdioFileEx: a text file that converts itself line by line between
// UTF-16 strings and either UTF-16LE files (with the open flag
// modeWriteUnicode, or a file that starts with FF FE) or multibyte files of
// a chosen code page, with byte-order marks on both sides. The file itself is
// opened in binary mode: this class does every conversion, line ends
// included (a final line feed is written as CR LF, a CR before the line feed
// is dropped when reading).
//
// A file of code page 65001 starts with EF BB BF when written with
// SetWriteBOM(true); reading skips those three bytes only when they are the
// mark, so a UTF-8 file without one keeps its first bytes.
//
// IsUTF8 tells whether a file starts with the UTF-8 byte-order mark.
//
// Operations other than Open throw the framework's exceptions, as CStdioFile
// does.
#include <string>

#include "platform/file.h"

// An array pointer that deletes its array when it owns it.
template <class T>
class CTemplateSmartPtrArray
{
public:
    explicit CTemplateSmartPtrArray(T* array = nullptr, bool owned = false) : m_pArray(array), m_bOwned(owned) {}
    CTemplateSmartPtrArray(const CTemplateSmartPtrArray&) = delete;
    CTemplateSmartPtrArray& operator=(const CTemplateSmartPtrArray&) = delete;
    ~CTemplateSmartPtrArray()
    {
        if (m_bOwned)
            delete[] m_pArray;
    }

    // Takes `array` (deleting the old one if it was owned).
    void Reset(T* array, bool owned)
    {
        if (m_bOwned && array != m_pArray)
            delete[] m_pArray;
        m_pArray = array;
        m_bOwned = owned;
    }
    T* Get() const { return m_pArray; }
    operator T*() const { return m_pArray; }
    bool IsOwned() const { return m_bOwned; }

private:
    T* m_pArray;
    bool m_bOwned;
};

class CStdioFileEx : public CStdioFile
{
public:
    // The open flag that makes the file UTF-16LE.
    static constexpr UINT modeWriteUnicode = 0x200000;
    // The size of the line buffers (characters / bytes).
    static constexpr UINT kLineBufferSize = 16384;

    CStdioFileEx();
    ~CStdioFileEx() override;

    // Take effect only while no file is open.
    void SetCodePage(UINT codePage);
    void SetWriteBOM(bool write);
    UINT GetCodePage() const { return m_codePage; }
    bool IsLastLineCompleted() const { return m_bLastLineCompleted; }
    bool IsUnicodeText() const { return m_bIsUnicodeText; }

    // Opens in binary mode. A file opened neither for writing nor with
    // modeCreate is UTF-16LE when it starts with FF FE.
    BOOL Open(LPCTSTR path, UINT flags, CFileException* error = nullptr) override;
    // Transacted opens are not available: FALSE.
    BOOL Open(LPCTSTR path, UINT flags, CAtlTransactionManager* transaction, CFileException* error) override;

    // One line without its line end; FALSE (empty text) at the end of the
    // file. At the start of the file the byte-order mark is stepped over.
    BOOL ReadString(CString& text) override;
    // The framework's form: no mark skipping, no conversion.
    LPTSTR ReadString(LPTSTR buffer, UINT maxCount) override;
    // Writes the mark first when at position 0 (and asked to); a final line
    // feed becomes CR LF.
    void WriteString(LPCTSTR text) override;

    // Seeking makes the next read step over a mark at position 0 again.
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;

    // Removes typeText and adds typeBinary; stores and returns the flags.
    UINT ProcessFlags(UINT& flags);

    // Conversions. A code page of (UINT)-1 is the ANSI code page. The input
    // is terminated text.
    // 0 when a pointer is null; otherwise `out` is cleared (outCount
    // characters) and the characters written, without terminator, returned
    // (0 when they do not fit).
    static int GetUnicodeStringFromMultiByteString(const char* text, wchar_t* out, UINT outCount, UINT codePage);
    // Characters needed, terminator included; 0 for a null text.
    static int GetRequiredUnicodeLengthFromMultiByteString(const char* text, UINT codePage);
    // Grows the buffer to the required size when currentSize is smaller, then
    // converts into it.
    static int GetNewUnicodeStringFromMultiByteString(const char* text, CTemplateSmartPtrArray<wchar_t>& buffer,
                                                      int currentSize, UINT codePage);
    static int GetMultiByteStringFromUnicodeString(const wchar_t* text, char* out, int outSize, UINT codePage);
    static int GetRequiredMultiByteLengthForUnicodeString(const wchar_t* text, UINT codePage);
    static int GetNewMultiByteStringFromUnicodeString(const wchar_t* text, CTemplateSmartPtrArray<char>& buffer,
                                                      int currentSize, UINT codePage);

private:
    void SkipMarkAtStart();

    bool m_bIsUnicodeText = false;
    bool m_bLastLineCompleted = true;
    UINT m_nFlags = 0;
    UINT m_codePage = 0;
    bool m_bWriteBOM = true;
    bool m_bAtStart = true;
};

// TRUE when the file starts with EF BB BF; FALSE when it does not or cannot
// be read.
BOOL IsUTF8(LPCWSTR path);
