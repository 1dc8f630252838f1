// File container: use counts per location, location matching (case, CRC,
// kind), reading real files once in a temporary folder, retrying a read that
// failed, and buffers set by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "corevalues/services/qorfilecontainer.h"

namespace fs = std::filesystem;

namespace {

class FileContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("qorfilecontainer_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    CString Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return CString((folder / name).wstring().c_str());
    }
    static CQorFileLocation Disk(const CString& path)
    {
        CQorFileLocation location;
        location.SetLocation(path);
        return location;
    }
    static std::string Bytes(const boost::intrusive_ptr<CSmartBuffer>& buffer)
    {
        if (!buffer)
            return "<null>";
        const unsigned char* data = *buffer;
        return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(buffer->GetUsedSize()));
    }
    std::vector<CQorFileLocation> Locations()
    {
        CArray<CQorFileLocation, const CQorFileLocation&> out;
        container.GetAllFileLocations(out);
        return std::vector<CQorFileLocation>(out.GetData(), out.GetData() + out.GetSize());
    }

    fs::path folder;
    CQorFileContainer container;
};

TEST_F(FileContainerTest, UseCountsKeepAndDropEntries)
{
    const CQorFileLocation ring = Disk(Write("ring.wav", "RIFF-ring"));
    EXPECT_TRUE(container.AddFileLocation(ring));
    EXPECT_TRUE(container.AddFileLocation(ring));
    EXPECT_TRUE(container.RemoveFileLocation(ring));
    EXPECT_EQ(Locations().size(), 1u);  // one user left
    EXPECT_TRUE(container.RemoveFileLocation(ring));
    EXPECT_TRUE(Locations().empty());
    EXPECT_FALSE(container.RemoveFileLocation(ring));

    const CQorFileLocation empty;
    EXPECT_FALSE(container.AddFileLocation(empty));
    EXPECT_FALSE(container.RemoveFileLocation(empty));
    EXPECT_TRUE(Locations().empty());
}

TEST_F(FileContainerTest, LocationsMatchByKindCrcAndPathIgnoringCase)
{
    const CString path = Write("alarm.wav", "first");
    const CQorFileLocation first = Disk(path);
    container.AddFileLocation(first);

    CQorFileLocation upper(path, QOR_FILE_LOCATION_DISK, first.GetCRC());
    upper.m_strPath.MakeUpper();
    container.AddFileLocation(upper);  // the same entry
    ASSERT_EQ(Locations().size(), 1u);

    Write("alarm.wav", "changed");
    const CQorFileLocation changed = Disk(path);  // same path, new CRC
    ASSERT_NE(changed.GetCRC(), first.GetCRC());
    container.AddFileLocation(changed);
    const CQorFileLocation otherKind(path, static_cast<QOR_FILE_LOCATION>(1), first.GetCRC());
    container.AddFileLocation(otherKind);

    const auto all = Locations();
    ASSERT_EQ(all.size(), 3u);  // in the order of first addition
    EXPECT_EQ(all[0].GetCRC(), first.GetCRC());
    EXPECT_EQ(all[1].GetCRC(), changed.GetCRC());
    EXPECT_EQ(all[2].GetKind(), 1);

    // Appends without clearing.
    CArray<CQorFileLocation, const CQorFileLocation&> out;
    out.Add(CQorFileLocation(L"x", QOR_FILE_LOCATION_DISK, 0));
    container.GetAllFileLocations(out);
    EXPECT_EQ(out.GetSize(), 4);
}

TEST_F(FileContainerTest, FileIsReadOnceOnFirstRequest)
{
    const CString path = Write("beep.wav", "beep-bytes");
    const CQorFileLocation beep = Disk(path);
    EXPECT_EQ(container.GetFileBuffer(beep), nullptr);  // unknown location
    container.AddFileLocation(beep);
    fs::remove(folder / "beep.wav");
    Write("beep.wav", "beep-bytes");  // adding read nothing: the new file is what is read
    auto buffer = container.GetFileBuffer(beep);
    EXPECT_EQ(Bytes(buffer), "beep-bytes");
    Write("beep.wav", "rewritten");
    EXPECT_EQ(container.GetFileBuffer(beep), buffer);  // the same shared copy, not read again
}

TEST_F(FileContainerTest, MissingFileIsRetried)
{
    const CString path = CString((folder / "later.wav").wstring().c_str());
    const CQorFileLocation later(path, QOR_FILE_LOCATION_DISK, 0);
    container.AddFileLocation(later);
    EXPECT_EQ(container.GetFileBuffer(later), nullptr);
    Write("later.wav", "now-here");
    EXPECT_EQ(Bytes(container.GetFileBuffer(later)), "now-here");
}

TEST_F(FileContainerTest, BuffersSetByHand)
{
    const CString path = Write("set.wav", "on-disk");
    const CQorFileLocation onDisk = Disk(path);
    const CQorFileLocation elsewhere(path, static_cast<QOR_FILE_LOCATION>(2), onDisk.GetCRC());
    EXPECT_FALSE(container.SetFileBuffer(onDisk, nullptr));  // unknown
    container.AddFileLocation(onDisk);
    container.AddFileLocation(elsewhere);

    // Another kind is never read from disk.
    EXPECT_EQ(container.GetFileBuffer(elsewhere), nullptr);

    unsigned char bytes[] = {'m', 'e', 'm'};
    boost::intrusive_ptr<CSmartBuffer> memory(new CSmartBuffer(TRUE, bytes, 3));
    EXPECT_TRUE(container.SetFileBuffer(onDisk, memory));
    EXPECT_EQ(container.GetFileBuffer(onDisk), memory);  // the disk is not touched
    EXPECT_TRUE(container.SetFileBuffer(elsewhere, memory));
    EXPECT_EQ(container.GetFileBuffer(elsewhere), memory);

    EXPECT_TRUE(container.SetFileBuffer(onDisk, nullptr));  // read again next time
    EXPECT_EQ(Bytes(container.GetFileBuffer(onDisk)), "on-disk");
}

}  // namespace
