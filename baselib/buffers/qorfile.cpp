#include "baselib/buffers/qorfile.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

#include "baselib/buffers/smartbufferaccess.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

constexpr DWORD kWholeCount = 0xFFFFFFFFu;

CQorError ErrnoError(int err)
{
    return CQorError(static_cast<LONG>(platform::SetLastErrorFromErrno(err)));
}

int DescriptorOf(HANDLE file)
{
    const auto value = reinterpret_cast<std::intptr_t>(file);
    return value < 0 || value > INT_MAX ? -1 : static_cast<int>(value);
}

CQorError SeekDescriptor(HANDLE file, LONGLONG distance, DWORD moveMethod, LONGLONG& landed)
{
    int whence;
    switch (moveMethod) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return CQorError(static_cast<LONG>(ERROR_INVALID_PARAMETER));
    }
    const off_t result = ::lseek(DescriptorOf(file), static_cast<off_t>(distance), whence);
    if (result < 0)
        return ErrnoError(errno);
    landed = static_cast<LONGLONG>(result);
    return CQorErrorOKClass();
}

// Little-endian field writers and readers of the STATSTG layout.
bool Put(CSmartBufferWriter& w, std::uint64_t value, int bytes)
{
    unsigned char b[8];
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<unsigned char>(value >> (8 * i));
    return w.Write(b, bytes) != 0;
}

bool Get(CSmartBufferReader& r, std::uint64_t& value, int bytes)
{
    unsigned char b[8];
    if (!r.Read(b, bytes))
        return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    return true;
}

bool PutTime(CSmartBufferWriter& w, const FILETIME& t)
{
    return Put(w, t.dwLowDateTime, 4) && Put(w, t.dwHighDateTime, 4);
}

bool GetTime(CSmartBufferReader& r, FILETIME& t)
{
    std::uint64_t lo = 0, hi = 0;
    if (!Get(r, lo, 4) || !Get(r, hi, 4))
        return false;
    t.dwLowDateTime = static_cast<DWORD>(lo);
    t.dwHighDateTime = static_cast<DWORD>(hi);
    return true;
}

LPOLESTR CopyName(const wchar_t* name)
{
    if (!name)
        return nullptr;
    const std::size_t bytes = (std::wcslen(name) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (copy)
        std::memcpy(copy, name, bytes);
    return copy;
}

}  // namespace

// ------------------------------------------------------------ CQorFile

CQorFile::~CQorFile() = default;

CQorError CQorFile::SeekToEnd(LONGLONG* newPosition) const
{
    return SetFilePointer(0, FileEnd, newPosition);
}

CQorError CQorFile::SeekToBegin() const
{
    return SetFilePointer(0, FileBegin, nullptr);
}

DWORD CQorFile::GetFileSize() const
{
    LONGLONG size = 0;
    if (GetFileSize(size).IsFailed() || size < 0 || size >= static_cast<LONGLONG>(0xFFFFFFFFu))
        return 0xFFFFFFFFu;
    return static_cast<DWORD>(size);
}

CQorError CQorFile::ReadSmartBuff(CSmartBuffer& buffer, int replace, DWORD count) const
{
    long long toRead;
    long long landing;
    if (replace) {
        LONGLONG size = 0;
        LONGLONG position = 0;
        CQorError error = GetFileSize(size);
        if (error.IsFailed())
            return error;
        error = GetFilePointer(position);
        if (error.IsFailed())
            return error;
        toRead = size > position ? size - position : 0;
        if (count != kWholeCount && toRead > static_cast<long long>(count))
            toRead = count;
        landing = 0;
    } else {
        toRead = count == kWholeCount ? buffer.GetAvailableSize() : static_cast<long long>(count);
        landing = buffer.GetUsedSize();
    }
    if (buffer.IsExternal() || toRead > INT_MAX || landing + toRead > INT_MAX)
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    if (!buffer.EnsureMinSize(static_cast<int>(landing + toRead)))
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    if (toRead == 0)
        return CQorErrorOKClass();
    DWORD read = 0;
    CQorError error = Read(buffer.GetAt(static_cast<int>(landing)), static_cast<DWORD>(toRead), read);
    if (error.IsFailed())
        return error;
    if (read > toRead)
        read = static_cast<DWORD>(toRead);
    buffer.SetUsedSize(static_cast<int>(landing + read));
    return CQorErrorOKClass();
}

CQorError CQorFile::ReadWholeFile(CSmartBuffer& buffer) const
{
    CQorError error = SeekToBegin();
    if (error.IsFailed())
        return error;
    return ReadSmartBuff(buffer, 1, kWholeCount);
}

CQorError CQorFile::WriteSmartBuff(const CSmartBuffer& buffer) const
{
    const DWORD count = static_cast<DWORD>(buffer.GetUsedSize());
    DWORD written = 0;
    CQorError error = Write(buffer.GetReadBuffer(0), count, &written);
    if (error.IsFailed())
        return error;
    if (written < count)
        return CQorError(static_cast<LONG>(ERROR_WRITE_FAULT));
    return CQorErrorOKClass();
}

CQorError CQorFile::GetFileLastWriteTime(FILETIME& time) const
{
    time = FILETIME{0, 0};
    return GetFileTimes(nullptr, nullptr, &time);
}

CQorError CQorFile::SetFileLastWriteTime(const FILETIME& time) const
{
    return SetFileTimes(nullptr, nullptr, &time);
}

// ------------------------------------------------------------ CFilePointer

CQorError CFilePointer::GetCurrentPosition(HANDLE file)
{
    LONGLONG landed = 0;
    CQorError error = SeekDescriptor(file, 0, 1, landed);
    if (error.IsSuccess())
        m_position = landed;
    return error;
}

CQorError CFilePointer::GetCurrentPosition(const CQorFile& file)
{
    return file.GetFilePointer(m_position);
}

CQorError CFilePointer::SetToFile(HANDLE file, DWORD moveMethod)
{
    LONGLONG landed = 0;
    CQorError error = SeekDescriptor(file, m_position, moveMethod, landed);
    if (error.IsSuccess())
        m_position = landed;
    return error;
}

CQorError CFilePointer::SetToFile(const CQorFile& file, DWORD moveMethod)
{
    return file.SetFilePointer(m_position, moveMethod, &m_position);
}

// ------------------------------------------------------------ STATSTG

void ClearSTATSTG(tagSTATSTG* stat)
{
    if (!stat)
        return;
    CoTaskMemFree(stat->pwcsName);
    std::memset(static_cast<void*>(stat), 0, sizeof(tagSTATSTG));
    stat->type = STGTY_STREAM;
    stat->grfMode = STGM_WRITE;
}

int CopySTATSTG(tagSTATSTG* dst, const tagSTATSTG* src, DWORD statFlag)
{
    if (!dst || !src)
        return 0;
    if (dst == src)
        return 1;
    ClearSTATSTG(dst);
    *dst = *src;
    dst->pwcsName = statFlag ? nullptr : CopyName(src->pwcsName);
    return 1;
}

CSTATSTG::CSTATSTG() : tagSTATSTG()
{
    pwcsName = nullptr;
    ClearSTATSTG(this);
}

CSTATSTG::CSTATSTG(const CSTATSTG& other) : CSTATSTG()
{
    CopySTATSTG(this, &other, STATFLAG_DEFAULT);
}

CSTATSTG& CSTATSTG::operator=(const CSTATSTG& other)
{
    CopySTATSTG(this, &other, STATFLAG_DEFAULT);
    return *this;
}

CSTATSTG::~CSTATSTG()
{
    ClearSTATSTG(this);
}

void CSTATSTG::Clear()
{
    ClearSTATSTG(this);
}

CSTATSTG& CSTATSTG::Copy(const tagSTATSTG& src, DWORD statFlag)
{
    if (&src != this)
        CopySTATSTG(this, &src, statFlag);
    return *this;
}

CSTATSTG& CSTATSTG::Copy(const CSTATSTG& src, DWORD statFlag)
{
    return Copy(static_cast<const tagSTATSTG&>(src), statFlag);
}

int CSTATSTG::CopyTo(tagSTATSTG* dst, DWORD statFlag) const
{
    if (dst == this)
        return 1;
    if (!dst)
        return 0;
    return CopySTATSTG(dst, this, statFlag);
}

boost::intrusive_ptr<CSmartBuffer> CSTATSTG::SaveToBuff() const
{
    CSmartBufferWriter writer;
    const std::string name = pwcsName ? platform::WideToUtf16LE(pwcsName) : std::string();
    if (name.size() > static_cast<std::size_t>(INT_MAX - 72))
        return nullptr;
    bool ok = Put(writer, type, 4) && Put(writer, cbSize.QuadPart, 8) && PutTime(writer, mtime) &&
              PutTime(writer, ctime) && PutTime(writer, atime) && Put(writer, grfMode, 4) &&
              Put(writer, grfLocksSupported, 4) && Put(writer, clsid.Data1, 4) && Put(writer, clsid.Data2, 2) &&
              Put(writer, clsid.Data3, 2) && writer.Write(clsid.Data4, 8) && Put(writer, grfStateBits, 4) &&
              Put(writer, reserved, 4) && Put(writer, static_cast<std::uint32_t>(name.size()), 4) &&
              writer.Write(reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
    if (!ok)
        return nullptr;
    return writer.Detach();
}

int CSTATSTG::LoadFromBuff(boost::intrusive_ptr<CSmartBuffer> buffer)
{
    Clear();
    if (!buffer)
        return 0;
    CSmartBufferReader reader(buffer.get());
    std::uint64_t v = 0;
    if (!Get(reader, v, 4))
        return 0;
    type = static_cast<DWORD>(v);
    if (!Get(reader, v, 8))
        return 0;
    cbSize.QuadPart = v;
    if (!GetTime(reader, mtime) || !GetTime(reader, ctime) || !GetTime(reader, atime))
        return 0;
    if (!Get(reader, v, 4))
        return 0;
    grfMode = static_cast<DWORD>(v);
    if (!Get(reader, v, 4))
        return 0;
    grfLocksSupported = static_cast<DWORD>(v);
    if (!Get(reader, v, 4))
        return 0;
    clsid.Data1 = static_cast<DWORD>(v);
    if (!Get(reader, v, 2))
        return 0;
    clsid.Data2 = static_cast<WORD>(v);
    if (!Get(reader, v, 2))
        return 0;
    clsid.Data3 = static_cast<WORD>(v);
    if (!reader.Read(clsid.Data4, 8))
        return 0;
    if (!Get(reader, v, 4))
        return 0;
    grfStateBits = static_cast<DWORD>(v);
    if (!Get(reader, v, 4))
        return 0;
    reserved = static_cast<DWORD>(v);
    if (!Get(reader, v, 4))
        return 0;
    const int length = static_cast<int>(static_cast<std::uint32_t>(v));
    // The length comes from outside: it must fit in what remains before
    // anything is allocated for it.
    if (length < 0 || !reader.CanRead(length))
        return 0;
    if (length == 0)
        return 1;
    const unsigned char* at = reader.AccessBuffer(static_cast<unsigned int>(length));
    if (!at)
        return 0;
    const std::wstring name = platform::Utf16LEToWide(at, static_cast<std::size_t>(length / 2 * 2));
    pwcsName = CopyName(name.c_str());
    return pwcsName ? 1 : 0;
}
