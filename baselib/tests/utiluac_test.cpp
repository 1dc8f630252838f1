// CUtilUAC: file operations that retry after clearing what stands in their
// way, the helper commands of a program's command line, and the
// shared-memory helper loop serving a requester of the same user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/intrusive_ptr.hpp>
#include <filesystem>
#include <string>
#include <thread>

#include "baselib/runtime/logwriter.h"
#include "baselib/security/ipcsharedmem.h"
#include "baselib/security/useraccount.h"
#include "baselib/security/utiluac.h"
#include "baselib/sysinfo/qorgenericcommandlineinfo.h"
#include "testsupport/files.h"
#include "testsupport/recordingsink.h"
#include "platform/winerror.h"

namespace {

namespace fs = std::filesystem;

CString W(const fs::path& path)
{
    return CString(platform::Utf8ToWide(path.string()).c_str());
}

CQorError Win32(DWORD code)
{
    return CQorError(code);
}

class UtilUACTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CUtilUAC::m_bIsUsingCommandLine = FALSE;
        CUtilUAC::m_bIsCommandLineHelper = FALSE;
        writer.SetWriterLog(sink.get());
    }
    void TearDown() override { CUtilUAC::m_bIsUsingCommandLine = FALSE; }

    bool Logged(const wchar_t* text) const
    {
        for (const auto& line : sink->Lines())
            if (line.GetFormattedMessage().Find(text) != -1)
                return true;
        return false;
    }
    fs::path File(const std::string& name, const std::string& content)
    {
        const fs::path path = folder.Path() / name;
        qortest::WriteAll(path, content);
        return path;
    }

    // Runs a helper command line as a program's start-up would.
    DWORD CommandLine(std::initializer_list<const wchar_t*> arguments, BOOL& processed)
    {
        CArray<CString> list;
        for (const wchar_t* argument : arguments)
            list.Add(argument);
        CQorGenericCommandLineInfo info;
        info.ParseParam(list);
        DWORD exitCode = 0;
        processed = FALSE;
        CUtilUAC::ProcessCommandLine(info, exitCode, processed, &writer, 1);
        return exitCode;
    }

    qortest::TempFolder folder;
    boost::intrusive_ptr<qortest::RecordingSink> sink{new qortest::RecordingSink};
    CLogWriter writer;
};

// Root is granted every file right, so a refusal shows only for another
// user: as root, the test runs again in a child process as "nobody".
// Returns true when the caller should go on with the test itself.
bool RunAsOtherUserWhenRoot(const char* testName)
{
    if (::geteuid() != 0)
        return true;
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        ADD_FAILURE() << "cannot find the test program";
        return false;
    }
    const qortest::ProgramResult result =
        qortest::RunProgram({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", self,
                             std::string("--gtest_filter=") + testName});
    if (result.output.find("cannot start") == 0) {
        ADD_FAILURE() << result.output;
        return false;
    }
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("[  PASSED  ] 1 test"), std::string::npos) << result.output;
    return false;
}

}  // namespace

TEST_F(UtilUACTest, DeleteAndCopyOfMissingItems)
{
    EXPECT_TRUE(CUtilUAC::Delete(W(folder.Path() / "none"), 1, L"", &writer).IsSuccess());
    const CQorError missing = CUtilUAC::Copy(W(folder.Path() / "none"), W(folder.Path() / "copy"), 0, 1, L"", &writer);
    EXPECT_EQ(missing, Win32(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(Logged(L"PathFileRealyExists('"));
    EXPECT_FALSE(CUtilUAC::PathFileRealyExists(W(folder.Path() / "none")));
    EXPECT_TRUE(CUtilUAC::PathFileRealyExists(W(folder.Path())));
}

TEST_F(UtilUACTest, ReadOnlyDestinationIsClearedAndTheCopyRetried)
{
    const fs::path source = File("source.txt", "new content");
    const fs::path target = File("target.txt", "old");
    ::chmod(target.c_str(), 0444);
    ASSERT_TRUE(CUtilUAC::Copy(W(source), W(target), 0, 1, pszCurrentUser, &writer).IsSuccess());
    EXPECT_EQ(qortest::ReadAll(target), "new content");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0002, 0u);  // never writable for everyone
}

TEST_F(UtilUACTest, MissingDestinationFolderIsCreated)
{
    const fs::path source = File("source.txt", "abc");
    const fs::path target = folder.Path() / "a" / "b" / "target.txt";
    ASSERT_TRUE(CUtilUAC::Copy(W(source), W(target), 0, 1, L"", &writer).IsSuccess());
    EXPECT_EQ(qortest::ReadAll(target), "abc");
    const fs::path moved = folder.Path() / "c" / "moved.txt";
    ASSERT_TRUE(CUtilUAC::Move(W(target), W(moved), 1, 0, L"", &writer).IsSuccess());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(qortest::ReadAll(moved), "abc");
    EXPECT_TRUE(CUtilUAC::Delete(W(moved), 1, L"", &writer).IsSuccess());
    EXPECT_FALSE(fs::exists(moved));
}

TEST_F(UtilUACTest, FailIfExistsDoesNotElevate)
{
    const fs::path source = File("source.txt", "abc");
    const fs::path target = File("target.txt", "keep");
    EXPECT_EQ(CUtilUAC::Copy(W(source), W(target), 1, 1, L"", &writer), Win32(ERROR_FILE_EXISTS));
    EXPECT_EQ(qortest::ReadAll(target), "keep");
    EXPECT_FALSE(Logged(L"Elevating"));
}

TEST_F(UtilUACTest, RefusedWhereTheUserLacksTheRight)
{
    if (!RunAsOtherUserWhenRoot("UtilUACTest.RefusedWhereTheUserLacksTheRight"))
        return;
    const fs::path source = File("source.txt", "abc");
    const fs::path locked = folder.Path() / "locked";
    fs::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    EXPECT_EQ(CUtilUAC::Copy(W(source), W(locked / "t.txt"), 0, 1, L"", &writer), Win32(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(Logged(L"Elevating"));
    ::chmod(locked.c_str(), 0755);
}

TEST_F(UtilUACTest, AnotherAccountIsNotAvailable)
{
    const fs::path source = File("source.txt", "abc");
    // Other capitals name an account, not the current user.
    EXPECT_EQ(CUtilUAC::Copy(W(source), W(folder.Path() / "t"), 0, 1, L"current user", &writer),
              Win32(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(fs::exists(folder.Path() / "t"));
    EXPECT_TRUE(CUtilUAC::Copy(W(source), W(folder.Path() / "t"), 0, 1, L"Current User", &writer).IsSuccess());
}

namespace {
struct ExposedUAC : CUtilUAC {
    using CUtilUAC::externalCopy;
    using CUtilUAC::externalExec;
};
}  // namespace

TEST_F(UtilUACTest, WithoutHelperSwitchesNothingRunsThroughAShell)
{
    EXPECT_EQ(ExposedUAC::externalExec(L"/bin/true", L"", 1000, L"", 0, &writer, 1),
              CQorError(QOR_E_HELPER_UNAVAILABLE));
    const fs::path source = File("source.txt", "abc");
    const CQorError copied = ExposedUAC::externalCopy(W(source), W(folder.Path() / "t"), 0, L"", &writer, 1);
    if (::geteuid() == 0) {
        // A process with every right does the operation itself.
        EXPECT_TRUE(copied.IsSuccess());
        EXPECT_EQ(qortest::ReadAll(folder.Path() / "t"), "abc");
    } else {
        EXPECT_EQ(copied, Win32(ERROR_ACCESS_DENIED));
        EXPECT_FALSE(fs::exists(folder.Path() / "t"));
    }
}

TEST_F(UtilUACTest, ExecRunsTheProgramAndReportsItsExitCode)
{
    EXPECT_TRUE(CUtilUAC::Exec(L"/bin/true", L"", 10000, L"", 0, &writer, 1).IsSuccess());
    EXPECT_EQ(CUtilUAC::Exec(L"/bin/sh", L"-c \"exit 5\"", 10000, L"", 0, &writer, 1), Win32(5));
}

TEST_F(UtilUACTest, SharedMemNameHoldsOnlySafeCharacters)
{
    EXPECT_EQ(CUtilUAC::GetSharedMemName(L"Local\\agent-dom", 42), CStringA("Local_agent-dom42"));
    EXPECT_EQ(CUtilUAC::GetSharedMemName(L"../x y", 7), CStringA("_._x_y7"));
    EXPECT_EQ(CUtilUAC::ResultToExitCode(CQorError(static_cast<DWORD>(ERROR_FILE_EXISTS))), 80u);
    EXPECT_EQ(CUtilUAC::ResultToExitCode(CQorError(static_cast<LONG>(E_FAIL))), 0xFFFFu);
    EXPECT_EQ(CUtilUAC::ResultToExitCode(CQorErrorOKClass()), 0u);
}

TEST_F(UtilUACTest, CommandLineCommands)
{
    BOOL processed = FALSE;
    EXPECT_EQ(CommandLine({L"/Test="}, processed), 0u);
    EXPECT_TRUE(processed);
    EXPECT_TRUE(CUtilUAC::IsUsingCommandLine());
    EXPECT_EQ(CommandLine({L"/Test=anything"}, processed), 0u);
    EXPECT_TRUE(processed);
    CommandLine({L"/Test"}, processed);
    EXPECT_FALSE(processed);
    EXPECT_FALSE(CUtilUAC::m_bIsCommandLineHelper);

    const fs::path source = File("source.txt", "abc");
    const fs::path target = folder.Path() / "target.txt";
    const CString copy = L"/CopyFile=" + W(source);
    EXPECT_EQ(CommandLine({copy.GetString()}, processed), 87u);
    EXPECT_TRUE(processed);
    EXPECT_FALSE(fs::exists(target));
    const CString lower = L"-copyfile=" + W(source);
    const CString dst = L"/dst=" + W(target);
    EXPECT_EQ(CommandLine({lower.GetString(), dst.GetString(), L"/flag=0"}, processed), 0u);
    EXPECT_EQ(qortest::ReadAll(target), "abc");
    EXPECT_EQ(CommandLine({copy.GetString(), dst.GetString(), L"/Flag=1"}, processed), 80u);
    EXPECT_EQ(CommandLine({L"/CreateTool=x"}, processed), 87u);
    const CString del = L"/DeleteFile=" + W(target);
    EXPECT_EQ(CommandLine({del.GetString()}, processed), 0u);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(Logged(L"Begin Processing command DeleteFile"));
    EXPECT_TRUE(Logged(L"End Processing command DeleteFile"));
}

TEST_F(UtilUACTest, HelperServesItsRequesterThroughSharedMemory)
{
    CUtilUAC::m_dwHelperIdleMs = 3000;
    // The requester must wait for the thread's channel, never start a helper
    // program of its own: that program would be this test program, running
    // every test again beside this one.
    CUtilUAC::m_bIsUsingCommandLine = FALSE;
    CUserAccount::GetCurrentQorSerializeVersion();
    // The helper side in a thread of this process: the channel is named after
    // the account and the requester's process id, which is ours.
    CString tool;
    {
        CUserAccount account;
        account.FromCurrentUser();
        tool.Format(L"Local\\%s-%s", account.GetUser().GetString(), account.GetDomain().GetString());
    }
    CQorError served = CQorError(static_cast<LONG>(E_FAIL));
    std::thread helper([&] { served = CUtilUAC::ProcessSharedMem(tool, static_cast<DWORD>(::getpid()), nullptr, 1); });

    // A file of exactly one chunk goes as two, the second empty.
    std::string content(2097152, 'x');
    for (size_t i = 0; i < content.size(); i += 4096)
        content[i] = static_cast<char>('a' + (i / 4096) % 26);
    const fs::path source = File("big.bin", content);
    const fs::path target = folder.Path() / "big.copy";
    CQorError copied;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        copied = CUtilUAC::SharedMemCopy(W(source), W(target), 0, L"", &writer, 1);
        if (copied != CQorError(QOR_E_HELPER_UNAVAILABLE))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(copied.IsSuccess()) << CStringA(copied.GetDisplayName()).GetString();
    EXPECT_TRUE(qortest::ReadAll(target) == content);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0022, 0u);

    // Flag 1 onto an existing file: 80 for chunk 0, the file unchanged.
    const fs::path small = File("small.txt", "small");
    EXPECT_EQ(CUtilUAC::SharedMemCopy(W(small), W(target), 1, L"", &writer, 1), Win32(ERROR_FILE_EXISTS));
    EXPECT_EQ(fs::file_size(target), content.size());
    // An empty file is one empty chunk.
    const fs::path empty = File("empty.txt", "");
    EXPECT_TRUE(CUtilUAC::SharedMemCopy(W(empty), W(folder.Path() / "empty.copy"), 0, L"", &writer, 1).IsSuccess());
    EXPECT_TRUE(fs::exists(folder.Path() / "empty.copy"));
    EXPECT_EQ(fs::file_size(folder.Path() / "empty.copy"), 0u);

    // Commands for the program's own command line only are refused with 22.
    CStringArray kill;
    kill.Add(L"/Kill=sleep");
    CIPCSharedMem channel(nullptr, CUtilUAC::GetSharedMemName(tool, static_cast<DWORD>(::getpid())));
    ASSERT_TRUE(channel.Open(1000, TRUE));
    ASSERT_TRUE(channel.SendCommand(kill));
    DWORD response = 0;
    ASSERT_TRUE(channel.ReadResponse(response, 10000));
    EXPECT_EQ(response, 22u);
    CStringArray unknown;
    unknown.Add(L"/Nothing=1");
    ASSERT_TRUE(channel.SendCommand(unknown));
    ASSERT_TRUE(channel.ReadResponse(response, 10000));
    EXPECT_EQ(response, 22u);
    CStringArray test;
    test.Add(L"/Test=");
    ASSERT_TRUE(channel.SendCommand(test));
    ASSERT_TRUE(channel.ReadResponse(response, 10000));
    EXPECT_EQ(response, 0u);

    helper.join();  // idle time-out
    EXPECT_TRUE(served.IsSuccess());
    CUtilUAC::m_dwHelperIdleMs = 120000;
}

TEST_F(UtilUACTest, HelperServesOnlyProcessesOfItsUser)
{
    if (!RunAsOtherUserWhenRoot("UtilUACTest.HelperServesOnlyProcessesOfItsUser"))
        return;
    EXPECT_EQ(CUtilUAC::ProcessSharedMem(L"tool", 1, &writer, 1), Win32(ERROR_ACCESS_DENIED));
}
