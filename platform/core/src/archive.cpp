#include "platform/archive.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file.h"
#include "platform/textconv.h"

namespace {

// MFC's object tags.
constexpr WORD wNullTag = 0;
constexpr WORD wNewClassTag = 0xFFFF;
constexpr WORD wClassTag = 0x8000;
constexpr DWORD dwBigClassTag = 0x80000000;
constexpr WORD wBigObjectTag = 0x7FFF;
constexpr DWORD nMaxMapCount = 0x3FFFFFFE;

// MFC's CRuntimeClass::Load reads names into a 64-byte buffer.
constexpr WORD kMaxClassNameLength = 64;

// Strings whose bytes cannot be checked against the file's length are read in
// pieces of this size, so a forged length cannot make us allocate up front.
constexpr ULONGLONG kReadPiece = 1 << 20;

// Wide texts up to this many units are read without a heap copy of their bytes.
constexpr ULONGLONG kStackUnits = 256;

}  // namespace

struct CArchive::ObjectMaps {
    struct Entry {
        void* p;
        bool isClass;
    };
    std::unordered_map<const void*, DWORD> store;
    std::vector<Entry> load;
    std::unordered_map<const CRuntimeClass*, UINT> schemas;
};

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*) : m_nMode(nMode), m_pFile(pFile)
{
    if (pFile == nullptr)
        AfxThrowInvalidArgException();
    m_strFileName = pFile->GetFilePath();
    m_nBufSize = nBufSize < 128 ? 128u : static_cast<UINT>(nBufSize);
    m_buf.reset(new BYTE[m_nBufSize]);
}

CArchive::~CArchive()
{
    if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
        }
    }
    m_pFile = nullptr;
}

UINT CArchive::GetObjectSchema()
{
    UINT nResult = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return nResult;
}

void CArchive::ThrowArchive(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

// --- raw bytes

void CArchive::WriteBytes(const void* p, UINT n)
{
    if (!IsStoring())
        ThrowArchive(CArchiveException::readOnly);
    if (m_pFile == nullptr)
        ThrowArchive(CArchiveException::genericException);
    const auto* src = static_cast<const BYTE*>(p);
    while (n != 0) {
        if (m_nCur == m_nBufSize) {
            m_pFile->Write(m_buf.get(), m_nCur);
            m_nCur = 0;
        }
        if (m_nCur == 0 && n >= m_nBufSize) {
            m_pFile->Write(src, n);
            return;
        }
        UINT take = std::min(n, m_nBufSize - m_nCur);
        std::memcpy(m_buf.get() + m_nCur, src, take);
        m_nCur += take;
        src += take;
        n -= take;
    }
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (nMax == 0)
        return;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    WriteBytes(lpBuf, nMax);
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (!IsLoading())
        ThrowArchive(CArchiveException::writeOnly);
    if (nMax == 0)
        return 0;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    if (m_pFile == nullptr)
        ThrowArchive(CArchiveException::genericException);
    auto* dst = static_cast<BYTE*>(lpBuf);
    UINT done = std::min(nMax, m_nMax - m_nCur);
    std::memcpy(dst, m_buf.get() + m_nCur, done);
    m_nCur += done;
    while (done < nMax) {
        UINT rest = nMax - done;
        if (rest >= m_nBufSize) {
            UINT n = m_pFile->Read(dst + done, rest);
            if (n == 0)
                break;
            done += n;
            continue;
        }
        m_nCur = m_nMax = 0;
        UINT n = m_pFile->Read(m_buf.get(), m_nBufSize);
        if (n == 0)
            break;
        m_nMax = n;
        UINT take = std::min(rest, n);
        std::memcpy(dst + done, m_buf.get(), take);
        m_nCur = take;
        done += take;
    }
    return done;
}

void CArchive::ReadBytes(void* p, UINT n)
{
    if (IsLoading() && m_nMax - m_nCur >= n) {
        std::memcpy(p, m_buf.get() + m_nCur, n);
        m_nCur += n;
        return;
    }
    if (Read(p, n) != n)
        ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::EnsureRead(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    ReadBytes(lpBuf, nCount);
}

void CArchive::FillBuffer(UINT nAdditionalBytesNeeded)
{
    if (!IsLoading())
        ThrowArchive(CArchiveException::writeOnly);
    if (m_pFile == nullptr)
        ThrowArchive(CArchiveException::genericException);
    UINT avail = m_nMax - m_nCur;
    if (nAdditionalBytesNeeded > m_nBufSize - avail)
        ThrowArchive(CArchiveException::bufferFull);
    UINT want = avail + nAdditionalBytesNeeded;
    std::memmove(m_buf.get(), m_buf.get() + m_nCur, avail);
    m_nCur = 0;
    m_nMax = avail;
    while (m_nMax < want) {
        UINT n = m_pFile->Read(m_buf.get() + m_nMax, m_nBufSize - m_nMax);
        if (n == 0)
            ThrowArchive(CArchiveException::endOfFile);
        m_nMax += n;
    }
}

void CArchive::Flush()
{
    if (m_pFile == nullptr)
        return;
    if (IsLoading()) {
        // Give back the bytes read ahead, so the file stands after the last
        // byte the archive used.
        if (m_nMax != m_nCur)
            m_pFile->Seek(-static_cast<LONGLONG>(m_nMax - m_nCur), CFile::current);
        m_nCur = m_nMax = 0;
    } else {
        if (m_nCur != 0) {
            UINT n = m_nCur;
            m_nCur = 0;
            m_pFile->Write(m_buf.get(), n);
        }
    }
}

void CArchive::Close()
{
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pFile = nullptr;
    m_nCur = m_nMax = 0;
}

void CArchive::CheckAvailable(ULONGLONG nCount, ULONGLONG nBytesEach)
{
    if (nCount == 0 || nBytesEach == 0 || !IsLoading() || m_pFile == nullptr)
        return;
    const ULONGLONG buffered = m_nMax - m_nCur;
    if (nBytesEach <= buffered && nCount <= buffered / nBytesEach)
        return;
    ULONGLONG length = 0;
    ULONGLONG position = 0;
    try {
        length = m_pFile->GetLength();
        position = m_pFile->GetPosition();
    } catch (CException* e) {
        // Not a file with a length (a pipe): the readers fall back on reading
        // piece by piece.
        e->Delete();
        return;
    }
    const ULONGLONG remaining = buffered + (length > position ? length - position : 0);
    if (nCount > remaining / nBytesEach)
        ThrowArchive(CArchiveException::endOfFile);
}

// --- text lines

void CArchive::WriteString(LPCTSTR lpsz)
{
    if (lpsz == nullptr)
        AfxThrowInvalidArgException();
    std::string bytes = platform::WideToUtf16LE(lpsz);
    Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

namespace {

// Reads one UTF-16 unit; false at the end of the archive.
bool ReadUnit(CArchive& ar, WORD& unit)
{
    BYTE bytes[2];
    if (ar.Read(bytes, 2) != 2)
        return false;
    unit = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
    return true;
}

}  // namespace

bool CArchive::PeekWord(WORD& w)
{
    UINT avail = m_nMax - m_nCur;
    if (avail < 2) {
        try {
            FillBuffer(2 - avail);
        } catch (CArchiveException* e) {
            if (e->m_cause != CArchiveException::endOfFile)
                throw;
            e->Delete();
            return false;
        }
    }
    w = static_cast<WORD>(m_buf[m_nCur] | (m_buf[m_nCur + 1] << 8));
    return true;
}

bool CArchive::ReadLineUnits(std::u16string& units, UINT nStop, bool keepNewline)
{
    units.clear();
    bool any = false;
    WORD unit = 0;
    while (units.size() < nStop && ReadUnit(*this, unit)) {
        any = true;
        if (unit == u'\n' || unit == u'\r') {
            // CR LF is one line end; a lone CR ends the line too.
            WORD next = 0;
            if (unit == u'\r' && PeekWord(next) && next == u'\n') {
                m_nCur += 2;
                unit = u'\n';
            }
            if (keepNewline)
                units.push_back(static_cast<char16_t>(unit));
            break;
        }
        units.push_back(static_cast<char16_t>(unit));
    }
    return any;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == nullptr)
        AfxThrowInvalidArgException();
    // A "negative" nMax keeps the line end, as MFC does; the buffer holds
    // |nMax| characters and the terminator.
    const int signedMax = static_cast<int>(nMax);
    const bool keepNewline = signedMax < 0;
    const UINT nStop = keepNewline ? static_cast<UINT>(-static_cast<long long>(signedMax)) : nMax;
    std::u16string units;
    if (!ReadLineUnits(units, nStop, keepNewline))
        return nullptr;
    std::wstring text = platform::Utf16ToWide(units);
    text.copy(lpsz, text.size());
    lpsz[text.size()] = L'\0';
    return lpsz;
}

BOOL CArchive::ReadString(CString& rString)
{
    rString.Empty();
    std::u16string units;
    if (!ReadLineUnits(units, 0xFFFFFFFFu, false))
        return FALSE;
    rString = platform::Utf16ToWide(units);
    return TRUE;
}

// --- counts

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFF) {
        *this << static_cast<DWORD>(dwCount);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFF);
    *this << static_cast<ULONGLONG>(dwCount);
}

DWORD_PTR CArchive::ReadCount()
{
    WORD wCount = ReadScalar<WORD>();
    if (wCount != 0xFFFF)
        return wCount;
    DWORD dwCount = ReadScalar<DWORD>();
    if (dwCount != 0xFFFFFFFF)
        return dwCount;
    return static_cast<DWORD_PTR>(ReadScalar<ULONGLONG>());
}

// --- objects

void CArchive::CheckCount()
{
    if (m_nMapCount >= nMaxMapCount)
        ThrowArchive(CArchiveException::badIndex);
}

void CArchive::SetStoreParams(UINT, UINT) {}

void CArchive::SetLoadParams(UINT) {}

void CArchive::MapObject(const CObject* pOb)
{
    if (!m_maps) {
        m_maps = std::make_unique<ObjectMaps>();
        if (IsStoring())
            m_maps->store.emplace(nullptr, wNullTag);
        else
            m_maps->load.push_back({nullptr, false});
        m_nMapCount = 1;
    }
    if (pOb == nullptr)
        return;
    CheckCount();
    if (IsStoring())
        m_maps->store[pOb] = m_nMapCount++;
    else {
        m_maps->load.push_back({const_cast<CObject*>(pOb), false});
        ++m_nMapCount;
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    if (!IsStoring())
        ThrowArchive(CArchiveException::readOnly);
    if (pClassRef == nullptr)
        AfxThrowInvalidArgException();
    if (pClassRef->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException();
    MapObject(nullptr);
    auto it = m_maps->store.find(pClassRef);
    if (it != m_maps->store.end()) {
        DWORD nClassIndex = it->second;
        if (nClassIndex < wBigObjectTag) {
            *this << static_cast<WORD>(wClassTag | nClassIndex);
        } else {
            *this << wBigObjectTag;
            *this << (dwBigClassTag | nClassIndex);
        }
        return;
    }
    *this << wNewClassTag;
    pClassRef->Store(*this);
    CheckCount();
    m_maps->store[pClassRef] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (!IsStoring())
        ThrowArchive(CArchiveException::readOnly);
    MapObject(nullptr);
    if (pOb == nullptr) {
        *this << wNullTag;
        return;
    }
    auto it = m_maps->store.find(pOb);
    if (it != m_maps->store.end()) {
        DWORD nObIndex = it->second;
        if (nObIndex < wBigObjectTag) {
            *this << static_cast<WORD>(nObIndex);
        } else {
            *this << wBigObjectTag;
            *this << nObIndex;
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    CheckCount();
    m_maps->store[pOb] = m_nMapCount++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    if (!IsLoading())
        ThrowArchive(CArchiveException::writeOnly);
    if (pClassRefRequested != nullptr && pClassRefRequested->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException();
    MapObject(nullptr);

    DWORD obTag;
    WORD wTag = ReadScalar<WORD>();
    if (wTag == wBigObjectTag)
        obTag = ReadScalar<DWORD>();
    else
        obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    if (!(obTag & dwBigClassTag)) {
        if (pObTag == nullptr)
            ThrowArchive(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef = nullptr;
    UINT nSchema = 0;
    if (wTag == wNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        // A class that cannot be stored cannot be loaded either: its schema
        // would otherwise be taken from the bytes.
        if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF)
            ThrowArchive(CArchiveException::badClass);
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema) {
            if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
                ThrowArchive(CArchiveException::badSchema);
            m_maps->schemas[pClassRef] = nSchema;
        }
        CheckCount();
        m_maps->load.push_back({pClassRef, true});
        ++m_nMapCount;
    } else {
        DWORD nClassIndex = obTag & ~dwBigClassTag;
        if (nClassIndex == 0 || nClassIndex >= m_maps->load.size() || !m_maps->load[nClassIndex].isClass)
            ThrowArchive(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(m_maps->load[nClassIndex].p);
        auto it = m_maps->schemas.find(pClassRef);
        nSchema = it != m_maps->schemas.end() ? it->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
    }

    if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
        ThrowArchive(CArchiveException::badClass);

    if (pSchema != nullptr)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef, nullptr, nullptr);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClassRef == nullptr) {
        if (obTag >= m_maps->load.size() || m_maps->load[obTag].isClass)
            ThrowArchive(CArchiveException::badIndex);
        auto* pOb = static_cast<CObject*>(m_maps->load[obTag].p);
        if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
            ThrowArchive(CArchiveException::badClass);
        return pOb;
    }
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == nullptr)
        AfxThrowMemoryException();
    CheckCount();
    m_maps->load.push_back({pOb, false});
    ++m_nMapCount;
    const std::size_t slot = m_maps->load.size() - 1;
    UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // Only the object itself and what it read so far can refer to the
        // half-read object, so it is freed rather than leaked.
        m_nObjectSchema = nSchemaSave;
        m_maps->load[slot].p = nullptr;
        delete pOb;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    return pOb;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    std::size_t len = std::strlen(m_lpszClassName);
    WORD nLen = static_cast<WORD>(len > 0xFFFF ? 0xFFFF : len);
    ar << static_cast<WORD>(m_wSchema) << nLen;
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wTemp = 0;
    WORD nLen = 0;
    ar >> wTemp >> nLen;
    if (pwSchemaNum != nullptr)
        *pwSchemaNum = wTemp;
    char szClassName[kMaxClassNameLength];
    if (nLen >= kMaxClassNameLength || ar.Read(szClassName, nLen) != nLen)
        return nullptr;
    szClassName[nLen] = '\0';
    return FromName(szClassName);
}

namespace platform {

CObject* ReadArchiveObject(CArchive& ar, const CRuntimeClass* pClass) { return ar.ReadObject(pClass); }

// --- the string form

void WriteStringLength(CArchive& ar, ULONGLONG nLength, bool bWide)
{
    if (bWide && nLength < 255) {
        // The common case as one scalar: FF, FE FF, the length byte.
        ar << static_cast<DWORD>(0x00FFFEFFu | (static_cast<DWORD>(nLength) << 24));
        return;
    }
    if (bWide) {
        ar << static_cast<BYTE>(0xFF);
        ar << static_cast<WORD>(0xFFFE);
    }
    if (nLength < 255) {
        ar << static_cast<BYTE>(nLength);
    } else if (nLength < 0xFFFE) {
        ar << static_cast<BYTE>(0xFF);
        ar << static_cast<WORD>(nLength);
    } else if (nLength < 0xFFFFFFFF) {
        ar << static_cast<BYTE>(0xFF);
        ar << static_cast<WORD>(0xFFFF);
        ar << static_cast<DWORD>(nLength);
    } else {
        ar << static_cast<BYTE>(0xFF);
        ar << static_cast<WORD>(0xFFFF);
        ar << static_cast<DWORD>(0xFFFFFFFF);
        ar << static_cast<ULONGLONG>(nLength);
    }
}

ULONGLONG ReadStringLength(CArchive& ar, int& nCharSize)
{
    nCharSize = 1;
    BYTE bLength = 0;
    ar >> bLength;
    if (bLength < 0xFF)
        return bLength;
    WORD wLength = 0;
    ar >> wLength;
    if (wLength == 0xFFFE) {
        // The wide mark: the length starts over.
        nCharSize = 2;
        ar >> bLength;
        if (bLength < 0xFF)
            return bLength;
        ar >> wLength;
    }
    if (wLength < 0xFFFE)
        return wLength;
    DWORD dwLength = 0;
    ar >> dwLength;
    if (dwLength < 0xFFFFFFFF)
        return dwLength;
    ULONGLONG qwLength = 0;
    ar >> qwLength;
    return qwLength;
}

}  // namespace platform

namespace {

// The characters of a string whose length prefix has been read: checked
// against the bytes left before any memory is taken for them.
std::string ReadStringBytes(CArchive& ar, ULONGLONG nLength, int nCharSize)
{
    // CString lengths are ints; nothing longer can be held.
    if (nLength > 0x7FFFFFFF)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    ar.CheckAvailable(nLength, static_cast<ULONGLONG>(nCharSize));
    ULONGLONG total = nLength * static_cast<ULONGLONG>(nCharSize);
    std::string bytes;
    while (bytes.size() < total) {
        ULONGLONG piece = std::min<ULONGLONG>(total - bytes.size(), kReadPiece);
        std::size_t old = bytes.size();
        bytes.resize(old + piece);
        ar.EnsureRead(bytes.data() + old, static_cast<UINT>(piece));
    }
    return bytes;
}

}  // namespace

// Texts are converted through a piece on the stack, so that writing one costs
// no heap copy; the units are those of platform::WideToUtf16LE.
CArchive& operator<<(CArchive& ar, const CString& str)
{
    const std::wstring_view text = str.GetView();
    if (text.empty()) {
        // Names and descriptions are mostly empty: the marker and a zero length.
        ar << static_cast<DWORD>(0x00FFFEFFu);
        return ar;
    }
    platform::WriteStringLength(ar, platform::Utf16Length(text), true);
    BYTE piece[512];
    std::size_t used = 0;
    const auto put = [&piece, &used](char32_t unit) {
        piece[used++] = static_cast<BYTE>(unit & 0xFF);
        piece[used++] = static_cast<BYTE>((unit >> 8) & 0xFF);
    };
    for (const wchar_t w : text) {
        if (used > sizeof piece - 4) {
            ar.Write(piece, static_cast<UINT>(used));
            used = 0;
        }
        char32_t c = static_cast<char32_t>(w);
        if (c >= 0x110000 || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c >= 0x10000) {
            c -= 0x10000;
            put(0xD800 | (c >> 10));
            put(0xDC00 | (c & 0x3FF));
        } else {
            put(c);
        }
    }
    if (used != 0)
        ar.Write(piece, static_cast<UINT>(used));
    return ar;
}

CArchive& operator<<(CArchive& ar, const CStringA& str)
{
    const std::string& bytes = str.GetStdString();
    platform::WriteStringLength(ar, bytes.size(), false);
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& str)
{
    int nCharSize = 1;
    ULONGLONG nLength = platform::ReadStringLength(ar, nCharSize);
    if (nLength == 0) {
        // Names and descriptions are mostly empty.
        str.Empty();
        return ar;
    }
    if (nCharSize == 2 && nLength <= kStackUnits) {
        // Short wide texts (nearly all) are read through the stack; reading
        // past the end raises endOfFile as for any other.
        BYTE units[2 * kStackUnits];
        ar.EnsureRead(units, static_cast<UINT>(nLength * 2));
        str = CString(platform::Utf16LEToWide(units, static_cast<std::size_t>(nLength * 2)));
        return ar;
    }
    std::string bytes = ReadStringBytes(ar, nLength, nCharSize);
    if (nCharSize == 2)
        str = platform::Utf16LEToWide(bytes.data(), bytes.size());
    else
        str = platform::CodePageToWide(bytes, CP_ACP);
    return ar;
}

CArchive& operator>>(CArchive& ar, CStringA& str)
{
    int nCharSize = 1;
    ULONGLONG nLength = platform::ReadStringLength(ar, nCharSize);
    std::string bytes = ReadStringBytes(ar, nLength, nCharSize);
    if (nCharSize == 2)
        str = platform::WideToCodePage(platform::Utf16LEToWide(bytes.data(), bytes.size()), CP_ACP);
    else
        str = std::move(bytes);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}
