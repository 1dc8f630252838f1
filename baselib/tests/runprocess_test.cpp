// CRunProcess and the current-user marker: real child processes started
// through an argument vector, exit codes, time-outs, and the answers for what
// this platform cannot do.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "baselib/runtime/logwriter.h"
#include "baselib/security/runprocess.h"
#include "baselib/security/utiluac.h"
#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "testsupport/recordingsink.h"
#include "platform/sync.h"
#include "platform/winerror.h"

namespace {

namespace fs = std::filesystem;

CString Quoted(std::initializer_list<CString> items)
{
    CArray<CString> list;
    for (const CString& item : items)
        list.Add(item);
    return CUtils::FormatCommandline(list);
}

struct Logged {
    boost::intrusive_ptr<qortest::RecordingSink> sink{new qortest::RecordingSink()};
    CLogWriter writer;
    Logged() { writer.SetWriterLog(sink.get()); }
    bool Has(const wchar_t* text) const
    {
        for (const CBasicLogLine& line : sink->Lines())
            if (line.GetFormattedMessage().Find(text) >= 0)
                return true;
        return false;
    }
};

}  // namespace

TEST(UtilUAC, CurrentUserMarker)
{
    EXPECT_TRUE(IsCurrentUser(L""));
    EXPECT_TRUE(IsCurrentUser(pszCurrentUser));
    EXPECT_FALSE(IsCurrentUser(L"current user"));
    EXPECT_FALSE(IsCurrentUser(L"CURRENT USER"));
    EXPECT_FALSE(IsCurrentUser(L"Current User "));
    EXPECT_FALSE(CUtilUAC::IsUsingCommandLine());
}

TEST(RunProcess, DefaultsAndCommandLine)
{
    CRunProcess plain;
    EXPECT_EQ(plain.m_dwTimeout, INFINITE);
    EXPECT_EQ(plain.m_dwExitCode, 0u);
    EXPECT_TRUE(plain.m_result.IsSuccess());
    EXPECT_EQ(plain.m_pLogWriter, nullptr);

    CRunProcess withModule(L"/bin/echo", L"a b", 10, nullptr);
    EXPECT_EQ(withModule.BuildCommandLine(), CString(L"\"/bin/echo\" a b"));
    CRunProcess noModule(L"", L"/bin/echo a", 10, nullptr);
    EXPECT_EQ(noModule.BuildCommandLine(), CString(L"/bin/echo a"));
}

// Arguments with blanks, quotes and shell syntax reach the program unchanged:
// test(1) compares them, touch(1) creates a file with the literal name.
TEST(RunProcess, ArgumentsReachProgramWithoutShell)
{
    qortest::TempFolder folder;
    const CString tricky = L"say \"hi\"; exit 7 $(false) `x` & | *";
    struct Case {
        CString module;
        CString command;
        DWORD exitCode;
    } cases[] = {
        {L"/usr/bin/test", Quoted({tricky, L"=", tricky}), 0},
        {L"/usr/bin/test", Quoted({tricky, L"=", L"say"}), 1},
        {L"", Quoted({L"/bin/echo", tricky}), 0},
        {L"/bin/false", L"", 1},
        {L"/bin/true", L"", 0},
    };
    for (const Case& c : cases) {
        CRunProcess launcher(c.module, c.command, INFINITE, nullptr);
        launcher.Run(L"test", 0);
        EXPECT_TRUE(launcher.m_result.IsSuccess()) << launcher.m_result.GetDisplayName().GetString();
        EXPECT_EQ(launcher.m_dwExitCode, c.exitCode) << c.command.GetString();
    }

    const std::string name = "a b;rm -rf x $(id) \"q\"";
    CRunProcess touch(L"/usr/bin/touch", Quoted({CString(folder.Wide(name).c_str())}), INFINITE, nullptr);
    touch.Run(L"test", 0);
    EXPECT_EQ(touch.m_dwExitCode, 0u);
    EXPECT_TRUE(fs::exists(folder.Path() / name));
}

TEST(RunProcess, TimeOutLeavesProgramRunning)
{
    Logged log;
    CRunProcess slow(L"/bin/sleep", L"3", 50, &log.writer);
    slow.Run(L"caller", 0);
    EXPECT_EQ(slow.m_dwExitCode, STILL_ACTIVE);
    EXPECT_EQ(static_cast<DWORD>(slow.m_result.GetCode()), 0x80070102u);
    EXPECT_TRUE(log.Has(L"Begin MODULE(/bin/sleep) CMD(3), timeout(50)"));
    EXPECT_TRUE(log.Has(L"CreateProcess() OK, PID"));

    CRunProcess noWait(L"/bin/sleep", L"3", 0, nullptr);
    noWait.Run(L"caller", 0);
    EXPECT_EQ(noWait.m_dwExitCode, STILL_ACTIVE);
    EXPECT_TRUE(noWait.m_result.IsSuccess());

    // A bounded wait that the program beats gives its exit code.
    CRunProcess quick(L"/bin/false", L"", 10000, nullptr);
    quick.Run(L"caller", 0);
    EXPECT_EQ(quick.m_dwExitCode, 1u);
    EXPECT_TRUE(quick.m_result.IsSuccess());
}

TEST(RunProcess, MissingProgramFails)
{
    Logged log;
    CRunProcess missing(L"/nonexistent/program", L"", INFINITE, &log.writer);
    missing.Run(L"caller", 0);
    EXPECT_TRUE(missing.m_result.IsFailed());
    EXPECT_TRUE(log.Has(L"CreateProcess() error ("));
}

TEST(RunProcess, OtherAccountsAreNotAvailable)
{
    Logged log;
    CRunProcess launcher(L"/bin/true", L"", INFINITE, &log.writer);
    launcher.m_strAccount = L"dom\x00F7user\x00F7secret-pw";
    launcher.RunAs(L"caller", 0, 0);
    EXPECT_EQ(launcher.m_result.GetCode(), CQorError(ERROR_NOT_SUPPORTED).GetCode());
    launcher.RunAsDirect(L"caller", 0);
    EXPECT_EQ(launcher.m_result.GetCode(), CQorError(ERROR_NOT_SUPPORTED).GetCode());
    launcher.RunAsElevated(L"caller", 0, 0);
    EXPECT_EQ(launcher.m_result.GetCode(), CQorError(ERROR_NOT_SUPPORTED).GetCode());
    launcher.Register(0);
    EXPECT_EQ(launcher.m_result.GetCode(), CQorError(ERROR_NOT_SUPPORTED).GetCode());
    EXPECT_FALSE(log.Has(L"secret-pw"));

    // The current user: RunAs is Run.
    launcher.m_strAccount = pszCurrentUser;
    launcher.RunAs(L"caller", 0, 0);
    EXPECT_TRUE(launcher.m_result.IsSuccess());
    EXPECT_EQ(launcher.m_dwExitCode, 0u);

    // Elevation: a plain start for root, access denied for everyone else.
    launcher.m_strModule = L"/bin/false";
    launcher.RunElevated(L"caller", 0);
    if (::geteuid() == 0) {
        EXPECT_TRUE(launcher.m_result.IsSuccess());
        EXPECT_EQ(launcher.m_dwExitCode, 1u);
    } else {
        EXPECT_EQ(launcher.m_result.GetCode(), CQorError(ERROR_ACCESS_DENIED).GetCode());
    }
}
