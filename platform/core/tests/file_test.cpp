#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/fileshare.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"

namespace {

using Bytes = std::vector<unsigned char>;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/file_testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    std::string Native(const char* name) const { return m_dir + "/" + name; }
    CString Path(const char* name) const { return platform::FromUtf8(Native(name)); }

    void WriteBytes(const char* name, const Bytes& bytes) const
    {
        std::ofstream out(Native(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes ReadBytes(const char* name) const
    {
        std::ifstream in(Native(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_dir;
};

// The cause of the file exception the call raises, -1 when none.
template <class F>
int FileCause(F f, LONG* osError = nullptr)
{
    try {
        f();
    } catch (CFileException* e) {
        int cause = e->m_cause;
        if (osError != nullptr)
            *osError = e->m_lOsError;
        e->Delete();
        return cause;
    }
    return -1;
}

Bytes B(const char* s) { return Bytes(s, s + std::strlen(s)); }

}  // namespace

TEST_F(FileTest, WriteReadSeekLength)
{
    CFile file;
    ASSERT_TRUE(file.Open(Path("a.bin"), CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_EQ(file.GetFilePath(), Path("a.bin"));
    EXPECT_EQ(file.GetFileName(), L"a.bin");
    EXPECT_EQ(file.GetFileTitle(), L"a");
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, 16), 5u);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(file.Read(buf, 16), 0u);
    file.SetLength(5);
    EXPECT_EQ(file.GetLength(), 5u);
    file.SeekToBegin();
    EXPECT_EQ(file.SeekToEnd(), 5u);
    EXPECT_EQ(FileCause([&] { file.Seek(-10, CFile::begin); }), CFileException::badSeek);
    // Descriptors never leak into child processes.
    EXPECT_TRUE(fcntl(file.GetDescriptor(), F_GETFD) & FD_CLOEXEC);
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(ReadBytes("a.bin"), B("hello"));
}

TEST_F(FileTest, RelativePathsBecomeAbsolute)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
    CFile file;
    bool opened = file.Open(L"./sub/../rel.txt", CFile::modeCreate | CFile::modeWrite);
    CString path = file.GetFilePath();
    file.Close();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_TRUE(opened);
    EXPECT_EQ(path, Path("rel.txt"));
}

TEST_F(FileTest, OpenFailuresReportCauseAndOsError)
{
    struct Case {
        std::string path;
        UINT flags;
        int cause;
        LONG os;
    } cases[] = {
        {Native("missing.txt"), CFile::modeRead, CFileException::fileNotFound, 2},
        {Native("nodir/x.txt"), CFile::modeCreate | CFile::modeWrite, CFileException::badPath, 3},
        {m_dir, CFile::modeRead, CFileException::accessDenied, 5},
        {"", CFile::modeRead, CFileException::badPath, 3},
    };
    for (const auto& c : cases) {
        CFile file;
        CFileException e;
        CString path = platform::FromUtf8(c.path);
        EXPECT_FALSE(file.Open(path, c.flags, &e)) << c.path;
        EXPECT_EQ(e.m_cause, c.cause) << c.path;
        EXPECT_EQ(e.m_lOsError, c.os) << c.path;
        EXPECT_EQ(e.m_strFileName, path);
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    }
    // The constructor raises instead.
    EXPECT_EQ(FileCause([&] { CFile f(Path("missing.txt"), CFile::modeRead); }), CFileException::fileNotFound);
}

TEST_F(FileTest, AccessIsEnforcedPerOpen)
{
    WriteBytes("r.txt", B("abc"));
    CFile reader(Path("r.txt"), CFile::modeRead | CFile::shareDenyNone);
    EXPECT_EQ(FileCause([&] { reader.Write("x", 1); }), CFileException::accessDenied);
    CFile writer(Path("r.txt"), CFile::modeWrite | CFile::shareDenyNone);
    char c;
    EXPECT_EQ(FileCause([&] { writer.Read(&c, 1); }), CFileException::accessDenied);
}

TEST_F(FileTest, ShareModesBetweenTwoOpens)
{
    struct Case {
        UINT first;
        UINT second;
        bool secondOpens;
    } cases[] = {
        {CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyNone, false},
        {CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, true},
        {CFile::modeReadWrite | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, true},
        {CFile::modeReadWrite | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyNone, true},
        {CFile::modeReadWrite | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, false},
        {CFile::modeReadWrite | CFile::shareDenyWrite, CFile::modeReadWrite | CFile::shareDenyNone, false},
        {CFile::modeRead | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false},
        {CFile::modeRead | CFile::shareDenyNone, CFile::modeRead | CFile::shareExclusive, false},
        {CFile::modeWrite | CFile::shareDenyRead, CFile::modeRead | CFile::shareDenyNone, false},
        {CFile::modeWrite | CFile::shareDenyRead, CFile::modeWrite | CFile::shareDenyNone, true},
        {CFile::modeRead | CFile::shareDenyNone, CFile::modeWrite | CFile::shareDenyRead, false},
    };
    WriteBytes("s.txt", B("data"));
    for (const auto& c : cases) {
        CFile first;
        ASSERT_TRUE(first.Open(Path("s.txt"), c.first)) << std::hex << c.first;
        CFile second;
        CFileException e;
        EXPECT_EQ(second.Open(Path("s.txt"), c.second, &e) != FALSE, c.secondOpens)
            << std::hex << c.first << " then " << c.second;
        if (!c.secondOpens) {
            EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
            EXPECT_EQ(e.m_lOsError, 32);
        }
        second.Close();
        // Once the first open is gone, the second one is free to open.
        first.Close();
        EXPECT_TRUE(second.Open(Path("s.txt"), c.second));
    }
}

TEST_F(FileTest, RefusedCreateLeavesTheFileAlone)
{
    WriteBytes("keep.txt", B("precious"));
    CFile holder(Path("keep.txt"), CFile::modeRead | CFile::shareDenyWrite);
    CFile other;
    CFileException e;
    EXPECT_FALSE(other.Open(Path("keep.txt"), CFile::modeCreate | CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(ReadBytes("keep.txt"), B("precious"));
}

TEST_F(FileTest, RemoveAndRenameFollowWindows)
{
    WriteBytes("a.txt", B("a"));
    WriteBytes("b.txt", B("b"));
    {
        CFile open(Path("a.txt"), CFile::modeRead | CFile::shareDenyNone);
        EXPECT_EQ(FileCause([&] { CFile::Remove(Path("a.txt")); }), CFileException::sharingViolation);
        EXPECT_EQ(FileCause([&] { CFile::Rename(Path("a.txt"), Path("c.txt")); }),
                  CFileException::sharingViolation);
    }
    LONG os = 0;
    EXPECT_EQ(FileCause([&] { CFile::Rename(Path("a.txt"), Path("b.txt")); }, &os), CFileException::accessDenied);
    EXPECT_EQ(os, 183);  // ERROR_ALREADY_EXISTS: the target is never replaced
    EXPECT_EQ(ReadBytes("b.txt"), B("b"));
    EXPECT_EQ(FileCause([&] { CFile::Rename(Path("a.txt"), Path("c.txt")); }), -1);
    EXPECT_EQ(ReadBytes("c.txt"), B("a"));
    EXPECT_EQ(FileCause([&] { CFile::Remove(Path("c.txt")); }), -1);
    EXPECT_EQ(FileCause([&] { CFile::Remove(Path("c.txt")); }), CFileException::fileNotFound);
}

TEST_F(FileTest, OpenSharedTellsCreatedFromOpened)
{
    DWORD err = 0;
    std::string path = Native("o.txt");
    int fd = platform::OpenShared(path, platform::kShareAccessWrite, platform::kShareRead,
                                  platform::OpenDisposition::OpenAlways, 0, &err);
    ASSERT_NE(fd, -1);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    close(fd);
    fd = platform::OpenShared(path, platform::kShareAccessWrite, platform::kShareRead,
                              platform::OpenDisposition::OpenAlways, 0, &err);
    ASSERT_NE(fd, -1);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(platform::OpenShared(path, platform::kShareAccessRead, platform::kShareRead | platform::kShareWrite,
                                   platform::OpenDisposition::CreateNew, 0, &err),
              -1);
    EXPECT_EQ(err, ERROR_FILE_EXISTS);
    close(fd);
}

// --- CMemFile

TEST(MemFileTest, GrowsInStepsOf1024)
{
    CMemFile file;
    EXPECT_EQ(file.GetBufferSize(), 0u);
    file.Write("x", 1);
    EXPECT_EQ(file.GetBufferSize(), 1024u);
    std::vector<char> block(1024, 'y');
    file.Write(block.data(), 1024);
    EXPECT_EQ(file.GetBufferSize(), 2048u);
    EXPECT_EQ(file.GetLength(), 1025u);
    // Seeking past the end is allowed; a write there leaves zeros behind.
    EXPECT_EQ(file.Seek(10, CFile::end), 1035u);
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 1036u);
    file.Seek(1025, CFile::begin);
    char buf[16] = {1};
    EXPECT_EQ(file.Read(buf, 16), 11u);  // fewer bytes at the end
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[10], 'z');
    EXPECT_THROW(
        {
            try {
                file.Seek(-1, CFile::begin);
            } catch (CFileException* e) {
                EXPECT_EQ(e->m_cause, CFileException::badSeek);
                e->Delete();
                throw 1;
            }
        },
        int);
}

TEST(MemFileTest, AttachFixedAndGrowable)
{
    // Growth 0: the whole buffer is the file and it cannot grow.
    BYTE fixed[4] = {1, 2, 3, 4};
    CMemFile ro(fixed, 4);
    EXPECT_EQ(ro.GetLength(), 4u);
    ro.Seek(2, CFile::begin);
    ro.Write("\x09", 1);
    EXPECT_EQ(fixed[2], 9);
    ro.SeekToEnd();
    EXPECT_THROW(
        {
            try {
                ro.Write("x", 1);
            } catch (CMemoryException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);

    // Growable: the file starts empty and grows the caller's malloc block.
    auto* block = static_cast<BYTE*>(std::malloc(8));
    CMemFile grow;
    grow.Attach(block, 8, 1024);
    EXPECT_EQ(grow.GetLength(), 0u);
    std::vector<char> data(100, 'q');
    grow.Write(data.data(), 100);
    EXPECT_EQ(grow.GetBufferSize(), 8u + 1024u);
    ULONGLONG len = grow.GetLength();
    BYTE* mem = grow.Detach();
    EXPECT_EQ(len, 100u);
    EXPECT_EQ(mem[99], 'q');
    EXPECT_EQ(grow.GetLength(), 0u);
    std::free(mem);  // the caller owns a detached buffer
}

TEST(MemFileTest, DetachHandsOverTheContent)
{
    CMemFile file;
    file.Write("abc", 3);
    ULONGLONG len = file.GetLength();
    BYTE* p = file.Detach();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(len, 3u);
    EXPECT_EQ(std::memcmp(p, "abc", 3), 0);
    std::free(p);
    // The file can be written again afterwards.
    file.Write("d", 1);
    EXPECT_EQ(file.GetLength(), 1u);
}

// --- CStdioFile

TEST_F(FileTest, StdioTextModeWritesCrLfAndReadsLines)
{
    {
        CStdioFile out(Path("t.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        out.WriteString(L"one\ntwo\n\n");
        out.WriteString(L"caf\u00E9 last");
    }
    // ANSI code page by default: é is E9.
    EXPECT_EQ(ReadBytes("t.txt"), B("one\r\ntwo\r\n\r\ncaf\xE9 last"));
    CStdioFile in;
    ASSERT_TRUE(in.Open(Path("t.txt"), CFile::modeRead));
    CString line;
    std::vector<std::wstring> lines;
    while (in.ReadString(line))
        lines.push_back(line.GetStdString());
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"one", L"two", L"", L"caf\u00E9 last"}));
    EXPECT_FALSE(in.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST_F(FileTest, StdioDetectsByteOrderMarks)
{
    struct Case {
        const char* name;
        Bytes bytes;
        CStdioFile::Encoding encoding;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"utf8.txt", B("\xEF\xBB\xBFh\xC3\xA9\r\nx"), CStdioFile::Encoding::Utf8, {L"h\u00E9", L"x"}},
        {"utf16.txt", Bytes{0xFF, 0xFE, 'A', 0, 0x0D, 0, 0x0A, 0, 'B', 0, 0x3D, 0xD8, 0x00, 0xDE},
         CStdioFile::Encoding::Utf16LE, {L"A", std::wstring{L'B', static_cast<wchar_t>(0x1F600)}}},
        {"ansi.txt", B("\xE9t\xE9\n"), CStdioFile::Encoding::Ansi, {L"\u00E9t\u00E9"}},
    };
    for (const auto& c : cases) {
        WriteBytes(c.name, c.bytes);
        CStdioFile in;
        ASSERT_TRUE(in.Open(Path(c.name), CFile::modeRead | CFile::shareDenyWrite));
        EXPECT_EQ(in.GetEncoding(), c.encoding) << c.name;
        for (int pass = 0; pass < 2; ++pass) {
            // After seeking back to the start the mark is skipped again.
            in.SeekToBegin();
            std::vector<std::wstring> lines;
            CString line;
            while (in.ReadString(line))
                lines.push_back(line.GetStdString());
            EXPECT_EQ(lines, c.lines) << c.name;
        }
    }
}

TEST_F(FileTest, StdioUnicodeFlagsWriteTheMarkIntoNewFiles)
{
    {
        CStdioFile out(Path("u8.txt"), CFile::modeCreate | CFile::modeWrite | CStdioFile::modeCcsUtf8);
        out.WriteString(L"\u00E9\n");
    }
    EXPECT_EQ(ReadBytes("u8.txt"), B("\xEF\xBB\xBF\xC3\xA9\r\n"));
    {
        CStdioFile out(Path("u16.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeUnicode);
        out.WriteString(L"x\n");
    }
    EXPECT_EQ(ReadBytes("u16.txt"), (Bytes{0xFF, 0xFE, 'x', 0, 0x0D, 0, 0x0A, 0}));
}

TEST_F(FileTest, StdioAppendKeepsTheExistingEncoding)
{
    // The text log's flags: read-write, create, no truncate, deny write,
    // sequential scan, UTF-8.
    const UINT logFlags = 0x2083022;
    {
        CStdioFile log(Path("log.txt"), logFlags);
        log.WriteString(L"a\n");
    }
    {
        CStdioFile log(Path("log.txt"), logFlags);
        EXPECT_EQ(log.GetEncoding(), CStdioFile::Encoding::Utf8);
        log.SeekToBegin();  // appending writes at the end regardless
        log.WriteString(L"b\n");
        // Others may not write meanwhile.
        CFile other;
        EXPECT_FALSE(other.Open(Path("log.txt"), CFile::modeWrite | CFile::shareDenyNone));
    }
    EXPECT_EQ(ReadBytes("log.txt"), B("\xEF\xBB\xBF" "a\r\nb\r\n"));

    // An existing UTF-16 file stays UTF-16 although UTF-8 was asked for.
    WriteBytes("w.txt", Bytes{0xFF, 0xFE, 'a', 0});
    {
        CStdioFile log(Path("w.txt"), logFlags);
        EXPECT_EQ(log.GetEncoding(), CStdioFile::Encoding::Utf16LE);
        log.WriteString(L"\n");
    }
    EXPECT_EQ(ReadBytes("w.txt"), (Bytes{0xFF, 0xFE, 'a', 0, 0x0D, 0, 0x0A, 0}));
}

TEST_F(FileTest, StdioBinaryModePassesThrough)
{
    WriteBytes("b.txt", Bytes{'a', 0, 0x0D, 0, 0x0A, 0, 'b', 0});
    CStdioFile in;
    ASSERT_TRUE(in.Open(Path("b.txt"), CFile::modeReadWrite | CFile::typeBinary));
    CString line;
    ASSERT_TRUE(in.ReadString(line));
    EXPECT_EQ(line, L"a\r");  // no CR LF folding in binary mode
    in.SeekToEnd();
    in.WriteString(L"\n");
    in.Close();
    EXPECT_EQ(ReadBytes("b.txt"), (Bytes{'a', 0, 0x0D, 0, 0x0A, 0, 'b', 0, 0x0A, 0}));
}

TEST_F(FileTest, StdioLongLinesAndMixedReads)
{
    std::string longLine(20000, 'k');
    WriteBytes("long.txt", B((longLine + "\r\nshort\r\n").c_str()));
    CStdioFile in(Path("long.txt"), CFile::modeRead);
    CString line;
    ASSERT_TRUE(in.ReadString(line));
    EXPECT_EQ(line.GetLength(), 20000);
    EXPECT_EQ(in.GetPosition(), 20002u);
    // The buffer form stops at its size and keeps the line feed.
    wchar_t buf[4];
    ASSERT_NE(in.ReadString(buf, 4), nullptr);
    EXPECT_STREQ(buf, L"sho");
    ASSERT_NE(in.ReadString(buf, 4), nullptr);
    EXPECT_STREQ(buf, L"rt\n");
    EXPECT_EQ(in.ReadString(buf, 4), nullptr);
    // Raw reads see the bytes as they are.
    in.Seek(20000, CFile::begin);
    char raw[2];
    EXPECT_EQ(in.Read(raw, 2), 2u);
    EXPECT_EQ(std::string(raw, 2), "\r\n");
}
