// Archives through the real 7-Zip command line and the zip writer fallback;
// archives are checked with unzip -t, Python's zipfile and 7-Zip's own test.
// Stand-in programs (small scripts) play a 7-Zip that hangs or fails
// fatally.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "baselib/buffers/qorarchive.h"
#include "testsupport/files.h"

namespace {

using qortest::ReadAll;
using qortest::ReadZipWithPython;
using qortest::RunProgram;
using qortest::TempFolder;
using qortest::WriteAll;
namespace fs = std::filesystem;

constexpr LONG kTimeout = static_cast<LONG>(0x800705B4u);

CString W(const TempFolder& dir, const std::string& relative)
{
    return CString(dir.Wide(relative).c_str());
}

std::string Text(const CQorError& error)
{
    return platform::WideToUtf8(error.GetDisplayName().GetView());
}

void WriteScript(const fs::path& path, const std::string& body)
{
    WriteAll(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

class QorArchive : public ::testing::Test
{
protected:
    void SetUp() override { m_sevenZip = C7ZA_Archive::GetDefaultProgramPath(); }
    void TearDown() override { C7ZA_Archive::SetDefaultProgramPath(CString()); }

    bool HaveSevenZip() const { return ::access(platform::WideToUtf8(m_sevenZip.GetView()).c_str(), X_OK) == 0; }
    void UseProgram(const fs::path& program)
    {
        C7ZA_Archive::SetDefaultProgramPath(CString(platform::Utf8ToWide(program.string()).c_str()));
    }

    CString m_sevenZip;
};

TEST_F(QorArchive, SevenZipAddsFilesAndGoesOnPastAMissingOne)
{
    if (!HaveSevenZip())
        GTEST_SKIP() << "7-Zip is not installed";
    TempFolder dir;
    WriteAll(dir.Path() / "a.log", "first file\r\n");
    WriteAll(dir.Path() / "c.log", "third file\r\n");
    {
        CQorArchive archive(W(dir, "logs.zip"), CQorArchive::ARC_TYPE_ZIP, CString());
        const std::vector<CString> files = {W(dir, "a.log"), W(dir, "b.log"), W(dir, "c.log")};
        const CQorError result = archive.AddFiles(files, CQorArchive::ARC_COMPRESSION_MAXIMUM, 60000, false);
        // 7-Zip's warning for the missing file, the third file added after it.
        EXPECT_TRUE(result.IsFailed());
        EXPECT_NE(Text(result).find("7ZA: Warning (Non fatal error(s))"), std::string::npos) << Text(result);
        EXPECT_NE(Text(result).find("b.log"), std::string::npos);
        EXPECT_TRUE(archive.Close().IsSuccess());
    }
    const auto unzip = RunProgram({"unzip", "-t", (dir.Path() / "logs.zip").string()});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
    const auto python = ReadZipWithPython(dir.Path() / "logs.zip");
    EXPECT_EQ(python.exitCode, 0) << python.output;
    EXPECT_EQ(python.output, "a.log\tfirst file\r\nc.log\tthird file\r\n");

    // Stopping at the first error leaves the rest out. 7-Zip wrote nothing
    // for the missing first file, so the zip writer tried it too.
    {
        CQorArchive stopping(W(dir, "stop.zip"), CQorArchive::ARC_TYPE_ZIP, CString());
        const CQorError stopped = stopping.AddFiles(std::vector<CString>{W(dir, "b.log"), W(dir, "a.log")},
                                                    CQorArchive::ARC_COMPRESSION_STORE, 60000, true);
        EXPECT_NE(Text(stopped).find("CQorZipArchive::AddFile("), std::string::npos) << Text(stopped);
        EXPECT_TRUE(stopping.AddFiles(CStringArray(), CQorArchive::ARC_COMPRESSION_STORE, 60000, true).IsSuccess());
        EXPECT_TRUE(stopping.Close().IsSuccess());
    }
    const auto stopped = ReadZipWithPython(dir.Path() / "stop.zip");
    EXPECT_EQ(stopped.exitCode, 0) << stopped.output;
    EXPECT_EQ(stopped.output, "");
}

TEST_F(QorArchive, PasswordGoesThroughThePromptNeverTheCommandLine)
{
    if (!HaveSevenZip())
        GTEST_SKIP() << "7-Zip is not installed";
    TempFolder dir;
    WriteAll(dir.Path() / "call.wav", std::string(4000, 'r'));
    const CString password(L"s3cr3t pass!");
    {
        CQorArchive archive(W(dir, "calls.zip"), CQorArchive::ARC_TYPE_ZIP, password);
        ASSERT_TRUE(archive.AddFile(W(dir, "call.wav"), CQorArchive::ARC_COMPRESSION_STORE, 60000).IsSuccess());
        const CQorError missing = archive.AddFile(W(dir, "none.wav"), CQorArchive::ARC_COMPRESSION_STORE, 60000);
        ASSERT_TRUE(missing.IsFailed());
        // The command line shows the switch without its value.
        EXPECT_NE(Text(missing).find(" -p \""), std::string::npos) << Text(missing);
        EXPECT_EQ(Text(missing).find("s3cr"), std::string::npos);
    }
    const std::string zip = (dir.Path() / "calls.zip").string();
    EXPECT_EQ(RunProgram({"unzip", "-t", "-P", "s3cr3t pass!", zip}).exitCode, 0);
    EXPECT_NE(RunProgram({"unzip", "-t", "-P", "wrong", zip}).exitCode, 0);

    // A 7z archive, checked by 7-Zip itself.
    {
        CQorArchive archive(W(dir, "calls.7z"), CQorArchive::ARC_TYPE_7Z, password);
        ASSERT_TRUE(archive.AddFile(W(dir, "call.wav"), CQorArchive::ARC_COMPRESSION_MAXIMUM, 60000).IsSuccess());
    }
    const std::string sevenZip = platform::WideToUtf8(m_sevenZip.GetView());
    EXPECT_EQ(RunProgram({sevenZip, "t", "-ps3cr3t pass!", (dir.Path() / "calls.7z").string()}).exitCode, 0);
    EXPECT_NE(RunProgram({sevenZip, "t", "-pwrong", (dir.Path() / "calls.7z").string()}).exitCode, 0);
}

TEST_F(QorArchive, WithoutSevenZipTheZipWriterTakesOver)
{
    TempFolder dir;
    UseProgram(dir.Path() / "no-such-7za");
    WriteAll(dir.Path() / "a.log", "one");
    WriteAll(dir.Path() / "b.log", "two");
    {
        CQorArchive archive(W(dir, "logs.zip"), CQorArchive::ARC_TYPE_ZIP, CString());
        ASSERT_TRUE(archive.AddFile(W(dir, "a.log"), CQorArchive::ARC_COMPRESSION_MAXIMUM, 1000).IsSuccess());
        // From now on straight to the writer: a 7-Zip that appears meanwhile
        // is not asked.
        WriteScript(dir.Path() / "no-such-7za", "echo ran >> '" + (dir.Path() / "ran").string() + "'\nexit 0\n");
        ASSERT_TRUE(archive.AddFile(W(dir, "b.log"), CQorArchive::ARC_COMPRESSION_MAXIMUM, 1000).IsSuccess());
        EXPECT_TRUE(archive.Close().IsSuccess());
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "ran"));
    EXPECT_EQ(RunProgram({"unzip", "-t", (dir.Path() / "logs.zip").string()}).exitCode, 0);
    EXPECT_EQ(ReadZipWithPython(dir.Path() / "logs.zip").output, "a.log\tone" "b.log\ttwo");

    // A 7z archive has no fallback: the start failure is the result.
    CQorArchive sevenZ(W(dir, "x.7z"), CQorArchive::ARC_TYPE_7Z, CString());
    UseProgram(dir.Path() / "missing-too");
    const CQorError result = sevenZ.AddFile(W(dir, "a.log"), CQorArchive::ARC_COMPRESSION_STORE, 1000);
    EXPECT_EQ(Text(result).find("CreateProcess(\""), 0u) << Text(result);
    EXPECT_FALSE(fs::exists(dir.Path() / "x.7z"));
}

TEST_F(QorArchive, TheZipWriterNeverReplacesWhatWasThere)
{
    if (!HaveSevenZip())
        GTEST_SKIP() << "7-Zip is not installed";
    TempFolder dir;
    WriteAll(dir.Path() / "a.log", "one");
    WriteAll(dir.Path() / "b.log", "two");
    {
        CQorArchive archive(W(dir, "logs.zip"), CQorArchive::ARC_TYPE_ZIP, CString());
        ASSERT_TRUE(archive.AddFile(W(dir, "a.log"), CQorArchive::ARC_COMPRESSION_MAXIMUM, 60000).IsSuccess());
        // 7-Zip goes away after writing the archive.
        UseProgram(dir.Path() / "gone");
        EXPECT_TRUE(archive.AddFile(W(dir, "b.log"), CQorArchive::ARC_COMPRESSION_MAXIMUM, 60000).IsFailed());
    }
    EXPECT_EQ(ReadZipWithPython(dir.Path() / "logs.zip").output, "a.log\tone");

    // An archive that was there before this object is not recreated either.
    const std::string before = ReadAll(dir.Path() / "logs.zip");
    {
        CQorArchive archive(W(dir, "logs.zip"), CQorArchive::ARC_TYPE_ZIP, CString());
        EXPECT_TRUE(archive.AddFile(W(dir, "b.log"), CQorArchive::ARC_COMPRESSION_MAXIMUM, 60000).IsFailed());
    }
    EXPECT_EQ(ReadAll(dir.Path() / "logs.zip"), before);
}

TEST_F(QorArchive, FatalErrorKeepsAnArchiveThatHeldFiles)
{
    TempFolder dir;
    WriteAll(dir.Path() / "a.log", "one");
    const fs::path runs = dir.Path() / "runs";
    // A 7-Zip that fails fatally, telling whether the archive was there.
    WriteScript(dir.Path() / "fatal",
                "if [ -e \"$2\" ]; then echo present >> '" + runs.string() + "'; else echo absent >> '" +
                    runs.string() + "'; echo partial > \"$2\"; fi\nexit 2\n");
    UseProgram(dir.Path() / "fatal");

    // An archive this run created is deleted before the second run.
    {
        C7ZA_Archive run(W(dir, "new.zip"), CQorArchive::ARC_TYPE_ZIP, CString(), CString());
        const CQorError result = run.AddFile(W(dir, "a.log"), CQorArchive::ARC_COMPRESSION_STORE, 10000);
        EXPECT_NE(Text(result).find("7ZA: Fatal error"), std::string::npos) << Text(result);
    }
    EXPECT_EQ(ReadAll(runs), "absent\nabsent\n");

    // An archive that held files before is kept for the second run, and the
    // zip writer does not replace it afterwards.
    fs::remove(runs);
    WriteAll(dir.Path() / "old.zip", "earlier entries");
    {
        CQorArchive archive(W(dir, "old.zip"), CQorArchive::ARC_TYPE_ZIP, CString());
        EXPECT_TRUE(archive.AddFile(W(dir, "a.log"), CQorArchive::ARC_COMPRESSION_STORE, 10000).IsFailed());
    }
    EXPECT_EQ(ReadAll(runs), "present\npresent\n");
    EXPECT_EQ(ReadAll(dir.Path() / "old.zip"), "earlier entries");
}

TEST_F(QorArchive, ARunPastItsTimeoutIsEnded)
{
    TempFolder dir;
    WriteAll(dir.Path() / "a.log", "one");
    const fs::path pidFile = dir.Path() / "pid";
    WriteScript(dir.Path() / "hang", "echo $$ > '" + pidFile.string() + "'\nexec sleep 60\n");
    UseProgram(dir.Path() / "hang");
    CQorArchive archive(W(dir, "logs.zip"), CQorArchive::ARC_TYPE_ZIP, CString());
    const auto start = std::chrono::steady_clock::now();
    const CQorError result = archive.AddFile(W(dir, "a.log"), CQorArchive::ARC_COMPRESSION_STORE, 300);
    EXPECT_EQ(result.GetCode(), kTimeout) << Text(result);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // No fallback after a time-out.
    EXPECT_FALSE(fs::exists(dir.Path() / "logs.zip"));
    // The hanging program is gone.
    const std::string pid = ReadAll(pidFile);
    ASSERT_FALSE(pid.empty());
    EXPECT_NE(::kill(static_cast<pid_t>(std::stol(pid)), 0), 0);

    // The texts of a run that times out.
    C7ZA_Archive run(W(dir, "logs.zip"), CQorArchive::ARC_TYPE_ZIP, CString(), CString());
    DWORD exitCode = 0;
    const CQorError timedOut = run.Run({L"a", W(dir, "logs.zip"), W(dir, "a.log")}, 200, exitCode);
    EXPECT_EQ(exitCode, C7ZA_Archive::kStillActive);
    EXPECT_NE(Text(timedOut).find(" - timeout 200 ms "), std::string::npos) << Text(timedOut);
}

TEST_F(QorArchive, OptionsAndExitTexts)
{
    C7ZA_Archive zip(L"/x.zip", CQorArchive::ARC_TYPE_ZIP, CString(), L"/opt/7za");
    C7ZA_Archive sevenZ(L"/x.7z", CQorArchive::ARC_TYPE_7Z, CString(), L"/opt/7za");
    EXPECT_EQ(zip.GetArchiveTypeOptions(9), CString(L"-tzip -mcu=on -mx=9"));
    EXPECT_EQ(sevenZ.GetArchiveTypeOptions(0), CString(L"-t7z -mx=0"));
    EXPECT_EQ(zip.GetArchiveTypeString(), CString(L"zip"));
    EXPECT_EQ(sevenZ.GetArchiveTypeString(), CString(L"7z"));
    EXPECT_EQ(zip.GetProgramPath(), CString(L"/opt/7za"));
    const struct {
        DWORD code;
        const wchar_t* text;
    } cases[] = {{0, L""},
                 {1, L"7ZA: Warning (Non fatal error(s)). For example, one or more files were locked by some other "
                     L"application, so they were not compressed."},
                 {2, L"7ZA: Fatal error"},
                 {7, L"7ZA: Command line error"},
                 {8, L"7ZA: Not enough memory for operation"},
                 {255, L"7ZA: User stopped the process"},
                 {3, L"7ZA: Unknown error"}};
    for (const auto& c : cases)
        EXPECT_EQ(C7ZA_Archive::GetReturnErrorString(c.code), CString(c.text)) << c.code;

    // Destroying an archive object that never used the zip writer leaves the
    // file alone.
    TempFolder dir;
    WriteAll(dir.Path() / "keep.zip", "bytes");
    {
        CQorArchive archive(W(dir, "keep.zip"), CQorArchive::ARC_TYPE_ZIP, CString());
    }
    EXPECT_EQ(ReadAll(dir.Path() / "keep.zip"), "bytes");
}

}  // namespace
