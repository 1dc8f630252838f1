// The archive service over the zip writer; archives are checked by unzip and
// by Python's zipfile.
#include <gtest/gtest.h>

#include "baselib/buffers/qorarchive.h"
#include "baselib/tests/file_test_util.h"

namespace {

using qortest::ReadZipWithPython;
using qortest::RunProgram;
using qortest::TempFolder;
using qortest::WriteAll;

TEST(QorArchive, ZipKeepsGoingPastAMissingFileAndIsReadable)
{
    TempFolder dir;
    WriteAll(dir.Path() / "a.log", "first file\r\n");
    WriteAll(dir.Path() / "c.log", "third file\r\n");
    const CString zipPath(dir.Wide("logs.zip").c_str());
    {
        CQorArchive archive(zipPath, CQorArchive::ARC_TYPE_ZIP, CString());
        const std::vector<CString> files = {CString(dir.Wide("a.log").c_str()), CString(dir.Wide("b.log").c_str()),
                                            CString(dir.Wide("c.log").c_str())};
        const CQorError result = archive.AddFiles(files, CQorArchive::ARC_COMPRESSION_MAXIMUM, INFINITE, false);
        EXPECT_TRUE(result.IsFailed());
        EXPECT_NE(result.GetDisplayName().Find(L"CQorZipArchive::AddFile("), -1) << result.GetDisplayName().GetString();
        EXPECT_NE(result.GetDisplayName().Find(L"b.log"), -1);
        EXPECT_TRUE(archive.Close().IsSuccess());
    }
    const auto unzip = RunProgram({"unzip", "-t", (dir.Path() / "logs.zip").string()});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
    const auto python = ReadZipWithPython(dir.Path() / "logs.zip");
    EXPECT_EQ(python.exitCode, 0) << python.output;
    EXPECT_EQ(python.output, "a.log\tfirst file\r\nc.log\tthird file\r\n");
}

TEST(QorArchive, SevenZipIsNotAvailableAndTouchesNothing)
{
    TempFolder dir;
    WriteAll(dir.Path() / "a.log", "x");
    CQorArchive archive(CString(dir.Wide("a.7z").c_str()), CQorArchive::ARC_TYPE_7Z, CString());
    const CQorError result = archive.AddFile(CString(dir.Wide("a.log").c_str()), CQorArchive::ARC_COMPRESSION_MAXIMUM,
                                             INFINITE);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_NE(result.GetDisplayName().Find(L"not available on this platform"), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "a.7z"));
}

TEST(QorArchive, ArchiveThatCannotBeCreatedIsReported)
{
    TempFolder dir;
    WriteAll(dir.Path() / "a.log", "x");
    // The archive's folder does not exist.
    CQorArchive archive(CString(dir.Wide("missing/a.zip").c_str()), CQorArchive::ARC_TYPE_ZIP, CString());
    const CQorError result = archive.AddFile(CString(dir.Wide("a.log").c_str()), CQorArchive::ARC_COMPRESSION_STORE,
                                             INFINITE);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_NE(result.GetDisplayName().Find(L"CQorZipArchive::CreateArchive("), -1);
    EXPECT_TRUE(archive.Close().IsSuccess());
}

}  // namespace
