// Files mapped into memory for reading and writing, on real temporary files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "baselib/buffers/file2buff.h"
#include "baselib/buffers/qorfile.h"
#include "testsupport/files.h"
#include "platform/file.h"
#include "platform/winerror.h"

namespace {

using qortest::ReadAll;
using qortest::TempFolder;
using qortest::WriteAll;

CString PathIn(const TempFolder& dir, const std::string& name)
{
    return CString(dir.Wide(name).c_str());
}

TEST(File2Buff, ArgumentsAreCheckedBeforeTheFileIsTouched)
{
    TempFolder dir;
    CFile2BuffRead read;
    EXPECT_EQ(read.InitFile2Buff(CString(), CFile2Buff::kWholeFile, CFile::modeRead).GetCode(), E_INVALIDARG);
    EXPECT_EQ(read.InitFile2Buff(PathIn(dir, "a"), CFile2Buff::kWholeFile, CFile::modeWrite).GetCode(), E_INVALIDARG);
    CFile2BuffWrite write;
    EXPECT_EQ(write.InitFile2Buff(PathIn(dir, "a"), 10, CFile::modeRead).GetCode(), E_INVALIDARG);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "a"));
    EXPECT_EQ(read.IsInit(), 0);
    EXPECT_EQ(read.GetBufferSize(), 0xFFFFFFFFu);
}

TEST(File2Buff, ReadsAWholeFile)
{
    TempFolder dir;
    WriteAll(dir.Path() / "data.bin", "mapped bytes");
    CFile2BuffRead map;
    ASSERT_TRUE(map.InitFile2Buff(PathIn(dir, "data.bin"), CFile2Buff::kWholeFile, CFile::shareDenyWrite).IsSuccess());
    EXPECT_EQ(map.IsInit(), 1);
    EXPECT_EQ(map.GetBufferSize(), 12u);
    EXPECT_EQ(std::string(static_cast<const char*>(map.GetReadBuffer()), 12), "mapped bytes");
    EXPECT_EQ(map.GetWriteBuffer(), nullptr);
    EXPECT_EQ(map.GetFilePath(), PathIn(dir, "data.bin"));

    // The share mode holds while mapped: a writer is refused.
    CFile other;
    CFileException error;
    EXPECT_FALSE(other.Open(PathIn(dir, "data.bin"), CFile::modeWrite | CFile::shareDenyNone, &error));

    // A part of the file.
    CFile2BuffRead part;
    ASSERT_TRUE(part.InitFile2Buff(PathIn(dir, "data.bin"), 6, CFile::shareDenyNone).IsSuccess());
    EXPECT_EQ(part.GetBufferSize(), 6u);

    map.Clear(0);
    EXPECT_EQ(map.IsInit(), 0);
    EXPECT_TRUE(map.GetFilePath().IsEmpty());
    EXPECT_TRUE(other.Open(PathIn(dir, "data.bin"), CFile::modeWrite | CFile::shareDenyNone, &error));
}

TEST(File2Buff, ReadFailuresLeaveNothingMapped)
{
    TempFolder dir;
    WriteAll(dir.Path() / "empty.bin", "");
    WriteAll(dir.Path() / "short.bin", "abc");
    struct Case {
        const char* name;
        DWORD size;
        LONG code;
    };
    const Case cases[] = {
        {"missing.bin", CFile2Buff::kWholeFile, static_cast<LONG>(0x80070002)},
        {"empty.bin", CFile2Buff::kWholeFile, static_cast<LONG>(0x80070000 | ERROR_FILE_INVALID)},
        {"short.bin", 4096, static_cast<LONG>(0x80070000 | ERROR_NOT_ENOUGH_MEMORY)},  // cannot read past the end
    };
    for (const Case& c : cases) {
        CFile2BuffRead map;
        EXPECT_EQ(map.InitFile2Buff(PathIn(dir, c.name), c.size, CFile::shareDenyNone).GetCode(), c.code) << c.name;
        EXPECT_EQ(map.IsInit(), 0);
        EXPECT_EQ(map.GetBufferSize(), 0xFFFFFFFFu);
        EXPECT_EQ(map.GetReadBuffer(), nullptr);
        EXPECT_TRUE(map.GetFilePath().IsEmpty());
    }
    EXPECT_EQ(ReadAll(dir.Path() / "short.bin"), "abc");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing.bin"));
}

TEST(File2Buff, WritesANewFileOfTheGivenSize)
{
    TempFolder dir;
    CFile2BuffWrite map;
    const CString path = PathIn(dir, "sub/folder/new.bin");  // folders are made
    ASSERT_TRUE(map.InitFile2Buff(path, 1000, CFile::modeReadWrite | CFile::shareExclusive).IsSuccess());
    ASSERT_NE(map.GetWriteBuffer(), nullptr);
    EXPECT_EQ(map.GetWriteBuffer(), map.GetReadBuffer());
    auto* bytes = static_cast<unsigned char*>(map.GetWriteBuffer());
    for (int i = 0; i < 1000; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    map.Clear(0);
    const std::string content = ReadAll(dir.Path() / "sub/folder/new.bin");
    ASSERT_EQ(content.size(), 1000u);
    EXPECT_EQ(static_cast<unsigned char>(content[999]), static_cast<unsigned char>(999));
}

TEST(File2Buff, GrowsAnExistingFileBeforeMappingPastItsEnd)
{
    TempFolder dir;
    WriteAll(dir.Path() / "grow.bin", "head");
    {
        CFile2BuffWrite map;
        ASSERT_TRUE(map.InitFile2Buff(PathIn(dir, "grow.bin"), 10, CFile::modeReadWrite).IsSuccess());
        EXPECT_EQ(std::filesystem::file_size(dir.Path() / "grow.bin"), 10u);
        auto* bytes = static_cast<char*>(map.GetWriteBuffer());
        EXPECT_EQ(std::string(bytes, 4), "head");  // existing content kept
        std::memcpy(bytes + 4, "+tail!", 6);
    }  // the destructor unmaps and closes
    EXPECT_EQ(ReadAll(dir.Path() / "grow.bin"), "head+tail!");
    // The blocks are really there, not a hole that a write could fault on.
    struct stat st {};
    ASSERT_EQ(::stat((dir.Path() / "grow.bin").c_str(), &st), 0);
    EXPECT_GT(st.st_blocks, 0);

    // A smaller mapping keeps the longer file, unless trimmed.
    CFile2BuffWrite small;
    ASSERT_TRUE(small.InitFile2Buff(PathIn(dir, "grow.bin"), 4, CFile::modeReadWrite).IsSuccess());
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "grow.bin"), 10u);
    ASSERT_TRUE(small.TrimFileToBufferSize().IsSuccess());
    small.Clear(0);
    EXPECT_EQ(ReadAll(dir.Path() / "grow.bin"), "head");
    EXPECT_EQ(small.TrimFileToBufferSize().GetCode(), EC_NotInit);
}

TEST(File2Buff, ASecondInitReleasesTheFirstMapping)
{
    TempFolder dir;
    WriteAll(dir.Path() / "one.bin", "111");
    WriteAll(dir.Path() / "two.bin", "2222");
    CFile2BuffRead map;
    ASSERT_TRUE(map.InitFile2Buff(PathIn(dir, "one.bin"), CFile2Buff::kWholeFile, CFile::shareExclusive).IsSuccess());
    ASSERT_TRUE(map.InitFile2Buff(PathIn(dir, "two.bin"), CFile2Buff::kWholeFile, CFile::shareExclusive).IsSuccess());
    EXPECT_EQ(map.GetBufferSize(), 4u);
    // one.bin is closed: an exclusive open succeeds.
    CFile file;
    EXPECT_TRUE(file.Open(PathIn(dir, "one.bin"), CFile::modeRead | CFile::shareExclusive));
    // A failed init on a mapped object leaves it unmapped too.
    EXPECT_TRUE(map.InitFile2Buff(PathIn(dir, "one.bin"), CFile2Buff::kWholeFile, CFile::shareDenyNone).IsFailed());
    EXPECT_EQ(map.IsInit(), 0);
}

TEST(File2Buff, DeletesOnRequest)
{
    TempFolder dir;
    {
        CFile2BuffWrite map;
        ASSERT_TRUE(map.InitFile2Buff(PathIn(dir, "temp.bin"), 8,
                                      CFile::modeReadWrite | CQorFile::modeDeleteOnClose).IsSuccess());
        EXPECT_TRUE(std::filesystem::exists(dir.Path() / "temp.bin"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "temp.bin"));

    WriteAll(dir.Path() / "keep.bin", "data");
    CFile2BuffRead map;
    ASSERT_TRUE(map.InitFile2Buff(PathIn(dir, "keep.bin"), CFile2Buff::kWholeFile, 0).IsSuccess());
    map.Clear(1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "keep.bin"));
}

}  // namespace
