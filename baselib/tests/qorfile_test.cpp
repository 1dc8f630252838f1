// The file interface's own operations (whole-file reads and writes into
// buffers), file positions and the STATSTG record with its byte layout. The
// file under test is a small descriptor-backed file over real temporary files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <vector>

#include "baselib/buffers/qorfile.h"
#include "testsupport/files.h"
#include "platform/file.h"
#include "platform/lasterror.h"
#include "platform/winerror.h"

namespace {

using Bytes = std::vector<unsigned char>;
using qortest::TempFolder;
using qortest::WriteAll;

Bytes Used(const CSmartBuffer& b)
{
    const unsigned char* p = b;
    return p ? Bytes(p, p + b.GetUsedSize()) : Bytes();
}

CQorError FromErrno()
{
    return CQorError(static_cast<LONG>(platform::Win32FromErrno(errno)));
}

// A file on a descriptor, just enough of the interface for the base class.
class DescriptorFile : public CQorFile
{
public:
    using CQorFile::GetFileSize;

    ~DescriptorFile() override { CloseFile(0); }

    CQorError Open(const CString& path, UINT openFlags, const COpenFileParams&) override
    {
        CloseFile(0);
        const int access = (openFlags & 3) == 0 ? O_RDONLY : O_RDWR;
        m_fd = ::open(platform::WideToUtf8(path.GetString()).c_str(), access | O_CLOEXEC);
        if (m_fd < 0)
            return FromErrno();
        m_path = path;
        return CQorErrorOKClass();
    }
    CQorError CloseFile(int) override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return CQorErrorOKClass();
    }
    CQorError Flush() override { return CQorErrorOKClass(); }
    CQorError SetFilePointer(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) const override
    {
        const off_t at = ::lseek(m_fd, distance, moveMethod == 0 ? SEEK_SET : moveMethod == 1 ? SEEK_CUR : SEEK_END);
        if (at < 0)
            return FromErrno();
        if (newPosition)
            *newPosition = at;
        return CQorErrorOKClass();
    }
    CQorError GetFilePointer(LONGLONG& position) const override { return SetFilePointer(0, 1, &position); }
    CQorError GetFileSize(LONGLONG& size) const override
    {
        if (m_failSize)
            return CQorError(static_cast<LONG>(ERROR_INVALID_HANDLE));
        const off_t here = ::lseek(m_fd, 0, SEEK_CUR);
        size = ::lseek(m_fd, 0, SEEK_END);
        ::lseek(m_fd, here, SEEK_SET);
        return CQorErrorOKClass();
    }
    CQorError Read(BYTE* dst, DWORD count, DWORD& read) const override
    {
        m_askedToRead.push_back(count);
        const ssize_t n = ::read(m_fd, dst, count);
        if (n < 0)
            return FromErrno();
        read = static_cast<DWORD>(n);
        return CQorErrorOKClass();
    }
    CQorError Write(const void* src, DWORD count, DWORD* written) const override
    {
        const DWORD n = count < m_writeLimit ? count : m_writeLimit;
        const ssize_t done = ::write(m_fd, src, n);
        if (done < 0)
            return FromErrno();
        if (written)
            *written = static_cast<DWORD>(done);
        return CQorErrorOKClass();
    }
    const CString& GetRealFilePath() const override { return m_path; }
    const CString& GetInitialFilePath() const override { return m_path; }
    const CString& GetFileNameRelative() const override { return m_path; }
    std::shared_ptr<CQorPath> GetQorPath() const override { return nullptr; }
    int IsOpen() const override { return m_fd >= 0; }
    CQorError GetFileStatus(CFileStatus&) const override { return CQorError(static_cast<LONG>(E_NOTIMPL)); }
    CQorError SetFileStatus(const CFileStatus&) const override { return CQorError(static_cast<LONG>(E_NOTIMPL)); }
    CQorError GetFileSTATSTG(tagSTATSTG&) const override { return CQorError(static_cast<LONG>(E_NOTIMPL)); }
    CQorError GetFileAttributesW(DWORD&) const override { return CQorError(static_cast<LONG>(E_NOTIMPL)); }
    CQorError SetFileAttributesW(DWORD) const override { return CQorError(static_cast<LONG>(E_NOTIMPL)); }
    CQorError GetFileTimes(FILETIME*, FILETIME*, FILETIME* lastWrite) const override
    {
        if (lastWrite)
            *lastWrite = FILETIME{0x11223344u, 0x01D00000u};
        return CQorErrorOKClass();
    }
    CQorError SetFileTimes(const FILETIME*, const FILETIME*, const FILETIME* lastWrite) const override
    {
        m_lastWriteSet = lastWrite ? *lastWrite : FILETIME{0, 0};
        return CQorErrorOKClass();
    }

    int Descriptor() const { return m_fd; }

    mutable std::vector<DWORD> m_askedToRead;
    mutable FILETIME m_lastWriteSet{0, 0};
    DWORD m_writeLimit = 0xFFFFFFFFu;
    bool m_failSize = false;

private:
    int m_fd = -1;
    CString m_path;
};

struct OpenedFile {
    TempFolder dir;
    DescriptorFile file;

    explicit OpenedFile(const std::string& content, UINT flags = 0)
    {
        WriteAll(dir.Path() / "f.bin", content);
        EXPECT_TRUE(file.Open(CString(dir.Wide("f.bin").c_str()), flags, COpenFileParams()).IsSuccess());
    }
};

TEST(QorFile, ReadWholeFileReplacesTheContentFromTheStart)
{
    OpenedFile f("0123456789");
    ASSERT_TRUE(f.file.SetFilePointer(4, CQorFile::FileBegin, nullptr).IsSuccess());
    CSmartBuffer buffer;
    ASSERT_TRUE(f.file.ReadWholeFile(buffer).IsSuccess());
    EXPECT_EQ(Used(buffer), Bytes({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
    EXPECT_EQ(buffer.GetTotalAllocatedSize(), 4096);
    EXPECT_EQ(buffer.GetWritePointer(), 0);
    EXPECT_EQ(buffer.GetReadPointer(), 0);
}

TEST(QorFile, ReadSmartBuffCountsAndLandingPlaces)
{
    OpenedFile f("0123456789");
    CSmartBuffer buffer;
    ASSERT_EQ(buffer.Write(reinterpret_cast<const unsigned char*>("old content"), 11), 1);

    // Replace, limited by the rest of the file.
    ASSERT_TRUE(f.file.SetFilePointer(8, CQorFile::FileBegin, nullptr).IsSuccess());
    ASSERT_TRUE(f.file.ReadSmartBuff(buffer, 1, 4).IsSuccess());
    EXPECT_EQ(Used(buffer), Bytes({'8', '9'}));
    EXPECT_EQ(buffer.GetWritePointer(), 2);  // pulled back by the new used size

    // At the end of the file nothing is read and the buffer stays as it was.
    ASSERT_TRUE(f.file.ReadSmartBuff(buffer, 1, 4).IsSuccess());
    EXPECT_EQ(Used(buffer), Bytes({'8', '9'}));

    // Appending fills the free storage when asked for "all".
    CSmartBuffer append;
    ASSERT_EQ(append.SetUsedSize(100), 1);
    f.file.m_askedToRead.clear();
    ASSERT_TRUE(f.file.SeekToBegin().IsSuccess());
    ASSERT_TRUE(f.file.ReadSmartBuff(append, 0, 0xFFFFFFFFu).IsSuccess());
    ASSERT_EQ(f.file.m_askedToRead.size(), 1u);
    EXPECT_EQ(f.file.m_askedToRead[0], 3996u);
    EXPECT_EQ(append.GetUsedSize(), 110);
    EXPECT_EQ(*append.GetAt(100), '0');

    // A file that cannot tell its size fails a replacing read with its error.
    f.file.m_failSize = true;
    EXPECT_EQ(f.file.ReadSmartBuff(buffer, 1, 4).GetCode(), static_cast<LONG>(0x80070006));
}

TEST(QorFile, ReadSmartBuffRefusesBuffersThatCannotGrow)
{
    OpenedFile f("0123456789");
    unsigned char memory[4] = {};
    CSmartBuffer external(8);
    external.Attach(memory, 4, 1);
    ASSERT_TRUE(f.file.SeekToEnd(nullptr).IsSuccess());  // nothing left to read
    EXPECT_EQ(f.file.ReadSmartBuff(external, 1, 0xFFFFFFFFu).GetCode(), E_OUTOFMEMORY);
    EXPECT_EQ(f.file.ReadSmartBuff(external, 0, 2).GetCode(), E_OUTOFMEMORY);

    CSmartBuffer full;
    ASSERT_EQ(full.SetUsedSize(100), 1);
    EXPECT_EQ(f.file.ReadSmartBuff(full, 0, 0x80000000u).GetCode(), E_OUTOFMEMORY);
    EXPECT_EQ(full.GetUsedSize(), 100);
}

TEST(QorFile, WriteSmartBuffWritesEveryUsedByte)
{
    OpenedFile f("", CFile::modeReadWrite);
    CSmartBuffer buffer(8);
    ASSERT_EQ(buffer.Write(reinterpret_cast<const unsigned char*>("abcdef"), 6), 1);
    ASSERT_EQ(buffer.SetWritePointer(0, SMART_BUFFER_BEGIN), 1);
    ASSERT_EQ(buffer.SetReadPointer(3, SMART_BUFFER_BEGIN), 1);
    ASSERT_TRUE(f.file.WriteSmartBuff(buffer).IsSuccess());
    EXPECT_EQ(qortest::ReadAll(f.dir.Path() / "f.bin"), "abcdef");

    f.file.m_writeLimit = 2;
    EXPECT_EQ(f.file.WriteSmartBuff(buffer).GetCode(), static_cast<LONG>(0x8007001D));
}

TEST(QorFile, ThirtyTwoBitSizeOfAHugeFile)
{
    TempFolder dir;
    const auto path = dir.Path() / "sparse.bin";
    const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 5LL * 1024 * 1024 * 1024), 0);  // sparse: no blocks used
    ::close(fd);
    DescriptorFile file;
    ASSERT_TRUE(file.Open(CString(dir.Wide("sparse.bin").c_str()), 0, COpenFileParams()).IsSuccess());
    EXPECT_EQ(file.GetFileSize(), 0xFFFFFFFFu);
    LONGLONG size = 0;
    ASSERT_TRUE(file.GetFileSize(size).IsSuccess());
    EXPECT_EQ(size, 5LL * 1024 * 1024 * 1024);

    OpenedFile small("abc");
    EXPECT_EQ(small.file.GetFileSize(), 3u);
    small.file.m_failSize = true;
    EXPECT_EQ(small.file.GetFileSize(), 0xFFFFFFFFu);
}

TEST(QorFile, LastWriteTimeGoesThroughTheTimes)
{
    OpenedFile f("x");
    FILETIME t{1, 2};
    ASSERT_TRUE(f.file.GetFileLastWriteTime(t).IsSuccess());
    EXPECT_EQ(t.dwLowDateTime, 0x11223344u);
    EXPECT_EQ(t.dwHighDateTime, 0x01D00000u);
    ASSERT_TRUE(f.file.SetFileLastWriteTime(FILETIME{5, 6}).IsSuccess());
    EXPECT_EQ(f.file.m_lastWriteSet.dwLowDateTime, 5u);
}

TEST(FilePointer, ComparesAndMovesFiles)
{
    EXPECT_FALSE(CFilePointer(-1) >= CFilePointer(0));
    EXPECT_TRUE(CFilePointer(0x100000000LL) >= CFilePointer(0xFFFFFFFFLL));
    CFilePointer p(0x123456789ALL);
    EXPECT_EQ(p.GetPositionLow(), 0x3456789Au);
    EXPECT_EQ(p.GetPositionHigh(), 0x12);
    EXPECT_EQ(static_cast<DWORD>(p), 0x3456789Au);
    EXPECT_EQ(CFilePointer(-2).GetPositionHigh(), -1);
    p.IncrementPosition(-0x123456789ALL);
    EXPECT_EQ(p.GetPosition(), 0);

    OpenedFile f("0123456789");
    CFilePointer q(7);
    ASSERT_TRUE(q.SetToFile(f.file, CQorFile::FileBegin).IsSuccess());
    CFilePointer r;
    ASSERT_TRUE(r.GetCurrentPosition(f.file).IsSuccess());
    EXPECT_EQ(r.GetPosition(), 7);

    // The handle forms, on the descriptor as a handle value.
    const HANDLE handle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(f.file.Descriptor()));
    CFilePointer back(-3);
    ASSERT_TRUE(back.SetToFile(handle, CQorFile::FileEnd).IsSuccess());
    EXPECT_EQ(back.GetPosition(), 7);
    CFilePointer now;
    ASSERT_TRUE(now.GetCurrentPosition(handle).IsSuccess());
    EXPECT_EQ(now.GetPosition(), 7);
    CFilePointer before(-20);
    EXPECT_TRUE(before.SetToFile(handle, CQorFile::FileBegin).IsFailed());
    EXPECT_EQ(before.GetPosition(), -20);
    EXPECT_EQ(CFilePointer().GetCurrentPosition(INVALID_HANDLE_VALUE).GetCode(), static_cast<LONG>(0x80070006));
}

// --- STATSTG

wchar_t* TaskName(const wchar_t* name)
{
    const std::size_t bytes = (std::wcslen(name) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
    std::memcpy(copy, name, bytes);
    return copy;
}

void Fill(CSTATSTG& s)
{
    s.type = 2;
    s.cbSize.QuadPart = 0x0102030405060708ull;
    s.mtime = FILETIME{0x11111111u, 0x22222222u};
    s.ctime = FILETIME{0x33333333u, 0x44444444u};
    s.atime = FILETIME{0x55555555u, 0x66666666u};
    s.grfMode = 0x12;
    s.grfLocksSupported = 4;
    s.clsid = GUID{0xA1A2A3A4u, 0xB1B2, 0xC1C2, {1, 2, 3, 4, 5, 6, 7, 8}};
    s.grfStateBits = 0x77;
    s.reserved = 0x99;
}

TEST(STATSTG, SavesTheTransferLayout)
{
    CSTATSTG s;
    EXPECT_EQ(s.type, STGTY_STREAM);
    EXPECT_EQ(s.grfMode, STGM_WRITE);
    EXPECT_EQ(s.pwcsName, nullptr);
    Fill(s);
    s.pwcsName = TaskName(L"ab");
    boost::intrusive_ptr<CSmartBuffer> buffer = s.SaveToBuff();
    ASSERT_TRUE(buffer);
    const Bytes expected = {
        2, 0, 0, 0,                                      // type
        8, 7, 6, 5, 4, 3, 2, 1,                          // size
        0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22,  // mtime
        0x33, 0x33, 0x33, 0x33, 0x44, 0x44, 0x44, 0x44,  // ctime
        0x55, 0x55, 0x55, 0x55, 0x66, 0x66, 0x66, 0x66,  // atime
        0x12, 0, 0, 0,                                   // mode
        4, 0, 0, 0,                                      // locks
        0xA4, 0xA3, 0xA2, 0xA1, 0xB2, 0xB1, 0xC2, 0xC1, 1, 2, 3, 4, 5, 6, 7, 8,
        0x77, 0, 0, 0,                                   // state bits
        0x99, 0, 0, 0,                                   // reserved
        4, 0, 0, 0,                                      // name length in bytes
        'a', 0, 'b', 0};
    EXPECT_EQ(Used(*buffer), expected);
    EXPECT_EQ(buffer->GetWritePointer(), 76);
    EXPECT_EQ(buffer->GetReadPointer(), 0);

    CSTATSTG back;
    ASSERT_EQ(back.LoadFromBuff(buffer), 1);
    EXPECT_EQ(std::memcmp(&back.cbSize, &s.cbSize, sizeof(tagSTATSTG) - offsetof(tagSTATSTG, cbSize)), 0);
    EXPECT_EQ(back.type, 2u);
    ASSERT_NE(back.pwcsName, nullptr);
    EXPECT_STREQ(back.pwcsName, L"ab");
    EXPECT_EQ(buffer->GetReadPointer(), 0);  // loading does not move it

    CSTATSTG unnamed;
    Fill(unnamed);
    boost::intrusive_ptr<CSmartBuffer> plain = unnamed.SaveToBuff();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetUsedSize(), 72);
    CSTATSTG reloaded;
    reloaded.pwcsName = TaskName(L"stale");
    ASSERT_EQ(reloaded.LoadFromBuff(plain), 1);
    EXPECT_EQ(reloaded.pwcsName, nullptr);
    EXPECT_EQ(reloaded.grfStateBits, 0x77u);
}

TEST(STATSTG, RefusesShortAndLyingInput)
{
    CSTATSTG s;
    Fill(s);
    s.pwcsName = TaskName(L"name");
    boost::intrusive_ptr<CSmartBuffer> good = s.SaveToBuff();
    ASSERT_TRUE(good);
    const Bytes bytes = Used(*good);

    // Every truncation fails; the fields before the cut keep what was read.
    for (std::size_t cut : {0u, 3u, 20u, 71u, 72u, 79u}) {
        boost::intrusive_ptr<CSmartBuffer> b(new CSmartBuffer(1, const_cast<unsigned char*>(bytes.data()),
                                                              static_cast<int>(cut), 64));
        CSTATSTG t;
        EXPECT_EQ(t.LoadFromBuff(b), 0) << cut;
        EXPECT_EQ(t.pwcsName, nullptr);
        if (cut >= 20) {
            EXPECT_EQ(t.mtime.dwLowDateTime, 0x11111111u);
        }
    }
    // A name length that is negative or larger than what remains.
    for (int length : {-2, 1000, 0x7FFFFFFF}) {
        Bytes lying = bytes;
        std::memcpy(lying.data() + 68, &length, 4);
        boost::intrusive_ptr<CSmartBuffer> b(new CSmartBuffer(1, lying.data(), static_cast<int>(lying.size()), 64));
        CSTATSTG t;
        EXPECT_EQ(t.LoadFromBuff(b), 0) << length;
    }
    CSTATSTG t;
    EXPECT_EQ(t.LoadFromBuff(nullptr), 0);
    // Loading starts at the buffer's read pointer.
    boost::intrusive_ptr<CSmartBuffer> offset(new CSmartBuffer(64));
    ASSERT_EQ(offset->Write(-1), 1);
    ASSERT_EQ(offset->Write(bytes.data(), static_cast<int>(bytes.size())), 1);
    ASSERT_EQ(offset->SetReadPointer(4, SMART_BUFFER_BEGIN), 1);
    ASSERT_EQ(t.LoadFromBuff(offset), 1);
    EXPECT_STREQ(t.pwcsName, L"name");
}

TEST(STATSTG, CopiesOwnTheirNames)
{
    CSTATSTG src;
    Fill(src);
    src.pwcsName = TaskName(L"file.wav");
    CSTATSTG noName;
    noName.Copy(src, STATFLAG_NONAME);
    EXPECT_EQ(noName.pwcsName, nullptr);
    EXPECT_EQ(noName.grfMode, 0x12u);

    tagSTATSTG raw{};
    EXPECT_EQ(src.CopyTo(&raw, STATFLAG_DEFAULT), 1);
    ASSERT_NE(raw.pwcsName, nullptr);
    EXPECT_NE(raw.pwcsName, src.pwcsName);
    EXPECT_STREQ(raw.pwcsName, L"file.wav");
    ClearSTATSTG(&raw);
    EXPECT_EQ(raw.pwcsName, nullptr);
    EXPECT_EQ(raw.type, STGTY_STREAM);

    EXPECT_EQ(src.CopyTo(nullptr, 0), 0);
    EXPECT_EQ(src.CopyTo(&src, 0), 1);
    EXPECT_EQ(CopySTATSTG(nullptr, &src, 0), 0);
    src.Copy(src, 0);  // onto itself: the name survives
    EXPECT_STREQ(src.pwcsName, L"file.wav");

    CSTATSTG copied(src);
    CSTATSTG assigned;
    assigned = src;
    EXPECT_NE(copied.pwcsName, src.pwcsName);
    EXPECT_STREQ(assigned.pwcsName, L"file.wav");
    ClearSTATSTG(nullptr);
}

}  // namespace
