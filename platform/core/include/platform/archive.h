#pragma once
// CArchive: MFC's binary serialisation over a CFile (usually a CMemFile), with
// MFC's byte forms so that archives of the original stay readable:
//  - scalars little-endian at their Windows widths (int, LONG, DWORD, UINT 4
//    bytes; short, WORD, wchar_t 2; char, BYTE, bool 1; LONGLONG, ULONGLONG,
//    double 8). Note that `long` and `size_t` are 64-bit here and are stored
//    with 8 bytes: code that stored a Windows `long` must use LONG.
//  - strings: a wide string is FF FE FF, then its length in UTF-16 code units
//    (one byte below 0xFF; else FF and a WORD below 0xFFFE; else FF FFFF and a
//    DWORD below 0xFFFFFFFF; else FF FFFF FFFFFFFF and a QWORD), then UTF-16LE.
//    A narrow string has the same length steps without the FF FE FF mark and
//    its bytes in the ANSI code page. Either form reads into either width.
//  - counts: a WORD below 0xFFFF, else FFFF and a DWORD.
//  - objects: MFC's class tags (0xFFFF new class + schema + name; 0x8000|index
//    for a known class; an index for an object already stored; 0 for null).
//
// Reading past the end raises CArchiveException::endOfFile; lengths and counts
// read from the bytes are checked against what the file still holds before
// anything is allocated.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/cstring.h"
#include "platform/exceptions.h"
#include "platform/object.h"

class CFile;
class CDocument;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // nBufSize below 128 is raised to 128; lpBuf is accepted for MFC's
    // signature, the archive always uses its own buffer.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Closes (flushes) the archive unless it was made with bNoFlushOnDelete or
    // already closed; an error while doing so is dropped.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const { return m_nCur == m_nMax; }
    CFile* GetFile() const { return m_pFile; }
    // The schema of the object being loaded; reading it resets it to -1.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Raw bytes. Read returns fewer bytes at the end of the file; EnsureRead
    // raises endOfFile instead.
    UINT Read(void* lpBuf, UINT nMax);
    void EnsureRead(void* lpBuf, UINT nCount);
    void Write(const void* lpBuf, UINT nMax);
    // Storing: writes the buffered bytes to the file. Loading: seeks the file
    // back over bytes read ahead, so the file stands after the last byte used.
    void Flush();
    void Close();
    // Drops the buffer without touching the file.
    void Abort();
    // Makes at least nAdditionalBytesNeeded more bytes available in the
    // buffer; endOfFile when the file has fewer.
    void FillBuffer(UINT nAdditionalBytesNeeded);

    // Text lines as UTF-16LE code units; WriteString adds no line end.
    // ReadString ends a line at LF, CR or CR LF and drops the line end.
    void WriteString(LPCTSTR lpsz);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    BOOL ReadString(CString& rString);

    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    void WriteObject(const CObject* pOb);
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);
    void MapObject(const CObject* pOb);
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128);
    void SetLoadParams(UINT nGrowBy = 1024);

    // Raises endOfFile unless nCount items of at least nBytesEach bytes can
    // still be read (when the file's length is known). Readers call it before
    // allocating for a count or length they read from the archive.
    void CheckAvailable(ULONGLONG nCount, ULONGLONG nBytesEach = 1);

    CArchive& operator<<(bool b) { return WriteScalar<BYTE>(b ? 1 : 0); }
    CArchive& operator<<(char ch) { return WriteScalar<BYTE>(static_cast<BYTE>(ch)); }
    CArchive& operator<<(unsigned char by) { return WriteScalar(by); }
    CArchive& operator<<(short w) { return WriteScalar(w); }
    CArchive& operator<<(unsigned short w) { return WriteScalar(w); }
    // One UTF-16 code unit; a character outside the BMP cannot be one and is
    // stored as U+FFFD.
    CArchive& operator<<(wchar_t ch)
    {
        return WriteScalar<WORD>(static_cast<std::uint32_t>(ch) > 0xFFFF ? WORD(0xFFFD) : WORD(ch));
    }
    CArchive& operator<<(int i) { return WriteScalar(i); }
    CArchive& operator<<(unsigned int u) { return WriteScalar(u); }
    CArchive& operator<<(long l) { return WriteScalar(l); }
    CArchive& operator<<(unsigned long ul) { return WriteScalar(ul); }
    CArchive& operator<<(long long ll) { return WriteScalar(ll); }
    CArchive& operator<<(unsigned long long ull) { return WriteScalar(ull); }
    CArchive& operator<<(float f) { return WriteScalar(f); }
    CArchive& operator<<(double d) { return WriteScalar(d); }

    CArchive& operator>>(bool& b)
    {
        BYTE by = ReadScalar<BYTE>();
        b = by != 0;
        return *this;
    }
    CArchive& operator>>(char& ch) { ch = static_cast<char>(ReadScalar<BYTE>()); return *this; }
    CArchive& operator>>(unsigned char& by) { by = ReadScalar<unsigned char>(); return *this; }
    CArchive& operator>>(short& w) { w = ReadScalar<short>(); return *this; }
    CArchive& operator>>(unsigned short& w) { w = ReadScalar<unsigned short>(); return *this; }
    CArchive& operator>>(wchar_t& ch) { ch = static_cast<wchar_t>(ReadScalar<WORD>()); return *this; }
    CArchive& operator>>(int& i) { i = ReadScalar<int>(); return *this; }
    CArchive& operator>>(unsigned int& u) { u = ReadScalar<unsigned int>(); return *this; }
    CArchive& operator>>(long& l) { l = ReadScalar<long>(); return *this; }
    CArchive& operator>>(unsigned long& ul) { ul = ReadScalar<unsigned long>(); return *this; }
    CArchive& operator>>(long long& ll) { ll = ReadScalar<long long>(); return *this; }
    CArchive& operator>>(unsigned long long& ull) { ull = ReadScalar<unsigned long long>(); return *this; }
    CArchive& operator>>(float& f) { f = ReadScalar<float>(); return *this; }
    CArchive& operator>>(double& d) { d = ReadScalar<double>(); return *this; }

    CDocument* m_pDocument = nullptr;
    CString m_strFileName;
    BOOL m_bForceFlat = TRUE;
    UINT m_nObjectSchema = static_cast<UINT>(-1);

protected:
    struct ObjectMaps;

    // Scalars are most of what serializers write, a few bytes at a time: the
    // case where they fit the buffer is inline, the rest (buffer full or
    // empty, wrong direction, closed) goes through WriteBytes / ReadBytes.
    template <class T>
    CArchive& WriteScalar(T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (IsStoring() && m_pFile != nullptr && m_nBufSize - m_nCur >= sizeof(T)) {
            __builtin_memcpy(m_buf.get() + m_nCur, &value, sizeof(T));  // little-endian host
            m_nCur += sizeof(T);
            return *this;
        }
        unsigned char bytes[sizeof(T)];
        __builtin_memcpy(bytes, &value, sizeof(T));
        WriteBytes(bytes, sizeof(T));
        return *this;
    }
    template <class T>
    T ReadScalar()
    {
        T value;
        if (IsLoading() && m_nMax - m_nCur >= sizeof(T)) {
            __builtin_memcpy(&value, m_buf.get() + m_nCur, sizeof(T));
            m_nCur += sizeof(T);
            return value;
        }
        unsigned char bytes[sizeof(T)];
        ReadBytes(bytes, sizeof(T));
        __builtin_memcpy(&value, bytes, sizeof(T));
        return value;
    }
    void WriteBytes(const void* p, UINT n);
    void ReadBytes(void* p, UINT n);  // exactly n bytes or endOfFile
    void CheckCount();
    // The next UTF-16 unit without taking it; false at the end.
    bool PeekWord(WORD& w);
    bool ReadLineUnits(std::u16string& units, UINT nStop, bool keepNewline);
    [[noreturn]] void ThrowArchive(int cause) const;

    UINT m_nMode;
    CFile* m_pFile;
    std::unique_ptr<BYTE[]> m_buf;
    UINT m_nBufSize;
    UINT m_nCur = 0;  // next byte to read / write
    UINT m_nMax = 0;  // end of the bytes read ahead (loading)
    std::unique_ptr<ObjectMaps> m_maps;
    DWORD m_nMapCount = 0;
};

// --- strings (MFC's CString archive form)
CArchive& operator<<(CArchive& ar, const CString& str);
CArchive& operator<<(CArchive& ar, const CStringA& str);
CArchive& operator>>(CArchive& ar, CString& str);
CArchive& operator>>(CArchive& ar, CStringA& str);
// A string literal or character pointer is stored as a string, not as a bool.
inline CArchive& operator<<(CArchive& ar, const wchar_t* psz) { return ar << CString(psz); }
inline CArchive& operator<<(CArchive& ar, const char* psz) { return ar << CStringA(psz); }

// --- objects
CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);
// Any other pointer would silently be stored as a bool. (A convertibility
// test, unlike is_base_of, is also asked safely of incomplete handle types.)
template <class T>
    requires(!std::is_convertible_v<T*, const volatile CObject*> && !std::is_same_v<std::remove_cv_t<T>, char> &&
             !std::is_same_v<std::remove_cv_t<T>, wchar_t>)
CArchive& operator<<(CArchive& ar, T* p) = delete;

namespace platform {
// The length prefix of the string form (with the wide mark when bWide) and its
// reader; nCharSize becomes 1 or 2.
void WriteStringLength(CArchive& ar, ULONGLONG nLength, bool bWide);
ULONGLONG ReadStringLength(CArchive& ar, int& nCharSize);
}  // namespace platform
