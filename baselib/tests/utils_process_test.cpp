// CUtils process helpers: command-line quoting and splitting, the process
// list, starting without a shell, and ending only the user's own processes.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "baselib/tests/sysinfo_test_util.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

namespace fs = std::filesystem;

CStringArray Args(std::initializer_list<const wchar_t*> items)
{
    CStringArray array;
    for (const wchar_t* item : items)
        array.Add(item);
    return array;
}

CString Wide(const std::string& utf8)
{
    return CString(platform::Utf8ToWide(utf8).c_str());
}

std::string SelfExecutable()
{
    return fs::read_symlink("/proc/self/exe").string();
}

// Waits (bounded) for a child and returns its wait status; -1 when it did not
// end in time, -2 when it is not a child to wait for.
int ReapChild(pid_t pid, int seconds = 10)
{
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return status;
        if (r < 0)
            return -2;  // not (or no longer) our child
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

bool EndedBySignal(int status)
{
    return status >= 0 && WIFSIGNALED(status);
}

bool IsAlive(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

TEST(UtilsCommandLine, FormatCommandlineQuotesOnlyWhatNeedsIt)
{
    const struct
    {
        std::initializer_list<const wchar_t*> args;
        const wchar_t* expected;
    } cases[] = {
        {{L"a", L"d:\\dir\\"}, L"a d:\\dir\\"},
        {{L"b c"}, L"\"b c\""},
        {{L""}, L"\"\""},
        {{L"x\"y"}, L"\"x\\\"y\""},
        {{L"d:\\my dir\\"}, L"\"d:\\my dir\\\\\""},
        {{L"a\\\\\"b"}, L"\"a\\\\\\\\\\\"b\""},  // two backslashes and a quote: five and the quote
        {{L"tab\there"}, L"\"tab\there\""},
        {{L"line\nfeed", L"v\vt"}, L"\"line\nfeed\" \"v\vt\""},
        {{L"back\\slash\\in\\middle"}, L"back\\slash\\in\\middle"},
        {{L"sp ace\\in"}, L"\"sp ace\\in\""},
        {{}, L""},
    };
    for (const auto& c : cases) {
        const CString line = CUtils::FormatCommandline(Args(c.args), false);
        EXPECT_EQ(line, CString(c.expected)) << CStringA(line).GetString();
    }
}

TEST(UtilsCommandLine, SplitCommandlineReadsWindowsRules)
{
    const struct
    {
        const wchar_t* line;
        std::vector<const wchar_t*> expected;
    } cases[] = {
        {L"", {}},
        {L"   \t ", {}},
        {L"a b\tc", {L"a", L"b", L"c"}},
        {L"\"a b\" c", {L"a b", L"c"}},
        {L"a\"b c\"d", {L"ab cd"}},
        {L"\"\"", {L""}},
        {L"x \"\" y", {L"x", L"", L"y"}},
        {L"a\\\\b", {L"a\\\\b"}},
        {L"a\\\"b", {L"a\"b"}},
        {L"a\\\\\"b c\"", {L"a\\b c"}},
        {L"\"a\"\"b\"", {L"a\"b"}},
        {L"\"unterminated tail", {L"unterminated tail"}},
    };
    for (const auto& c : cases) {
        CStringArray parts;
        const int count = CUtils::SplitCommandline(c.line, parts);
        ASSERT_EQ(count, static_cast<int>(c.expected.size())) << CStringA(c.line).GetString();
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(parts[static_cast<INT_PTR>(i)], CString(c.expected[i])) << CStringA(c.line).GetString();
    }
}

TEST(UtilsCommandLine, QuotingAndSplittingRoundTrip)
{
    const std::initializer_list<const wchar_t*> tricky = {
        L"plain",        L"",          L"two words", L"\"",        L"\"\"",     L"\\",       L"\\\\",
        L"\\\"",         L"a\\",       L"a\\\\",     L"a b\\",     L"a b\\\\",  L"\"quoted\"", L"x\"y\"z",
        L"tab\tin",      L"nl\nin",    L"vt\vin",    L"C:\\Program Files\\App\\", L"\\\\server\\share",
        L"back\\\\\"mix", L"end\\\"",  L"  lead",    L"trail  ",   L"=;&|<>$()`",
    };
    // Each argument alone, and all of them together.
    for (const wchar_t* one : tricky) {
        CStringArray args = Args({one});
        CStringArray back;
        ASSERT_EQ(CUtils::SplitCommandline(CUtils::FormatCommandline(args), back), 1)
            << CStringA(one).GetString();
        EXPECT_EQ(back[0], CString(one));
    }
    CStringArray all;
    for (const wchar_t* one : tricky)
        all.Add(one);
    CStringArray back;
    ASSERT_EQ(CUtils::SplitCommandline(CUtils::FormatCommandline(all), back), static_cast<int>(all.GetSize()));
    for (INT_PTR i = 0; i < all.GetSize(); ++i)
        EXPECT_EQ(back[i], all[i]);
}

TEST(UtilsProcess, ListingFindsTheTestProcessCaseBlind)
{
    const std::string name = fs::path(SelfExecutable()).filename().string();
    CString upper = Wide(name);
    upper.MakeUpper();

    CUIntArray ids;
    ASSERT_TRUE(CUtils::ListAllProcesses(upper, ids));
    bool found = false;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        found = found || ids[i] == static_cast<UINT>(::getpid());
    EXPECT_TRUE(found);

    CQorError error(static_cast<LONG>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(CUtils::IsProcessRunning(Wide(name), error));
    EXPECT_TRUE(error.IsSuccess());

    EXPECT_FALSE(CUtils::IsProcessRunning(L"no-such-image-qor.exe", error));
    EXPECT_TRUE(error.IsSuccess());
    ids.Add(42);
    EXPECT_TRUE(CUtils::ListAllProcesses(L"no-such-image-qor.exe", ids));
    EXPECT_EQ(ids.GetSize(), 0);
}

// Two copies of sleep with the same name in two folders.
class UtilsKillProcess : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Path().empty());
        fs::permissions(m_folder.Path(), fs::perms(0755));
        for (const char* sub : {"a", "b"}) {
            fs::create_directory(m_folder.Path() / sub);
            fs::permissions(m_folder.Path() / sub, fs::perms(0755));
            fs::copy_file("/bin/sleep", m_folder.Path() / sub / "qor_sleeper");
            fs::permissions(m_folder.Path() / sub / "qor_sleeper", fs::perms(0755));
        }
    }
    void TearDown() override
    {
        for (const pid_t pid : m_started) {
            ::kill(pid, SIGKILL);
            ReapChild(pid);
        }
    }

    pid_t Start(const char* sub)
    {
        DWORD pid = 0;
        const CString program = Wide((m_folder.Path() / sub / "qor_sleeper").string());
        const CQorError error = CUtils::StartProcess(program, Args({L"30"}), pid);
        EXPECT_TRUE(error.IsSuccess()) << CStringA(error.GetDisplayName()).GetString();
        m_started.push_back(static_cast<pid_t>(pid));
        return static_cast<pid_t>(pid);
    }

    CString PathOf(const char* sub) const { return Wide((m_folder.Path() / sub / "qor_sleeper").string()); }

    qortest::TempFolder m_folder;
    std::vector<pid_t> m_started;
};

TEST_F(UtilsKillProcess, FullPathKillsOnlyThatExecutableNameKillsAll)
{
    const pid_t a = Start("a");
    const pid_t b = Start("b");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);

    CString error(L"untouched");
    EXPECT_TRUE(CUtils::KillProcess(PathOf("a"), FALSE, &error, 5000));
    EXPECT_EQ(error, CString(L"untouched"));
    const int status = ReapChild(a);
    ASSERT_GE(status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(IsAlive(b));

    // A bare name matches by name, case-blind.
    EXPECT_TRUE(CUtils::KillProcess(L"QOR_SLEEPER", FALSE, &error, 5000));
    EXPECT_TRUE(EndedBySignal(ReapChild(b)));

    // Nothing left to match: TRUE, error untouched.
    EXPECT_TRUE(CUtils::KillProcess(PathOf("a"), FALSE, &error, 5000));
    EXPECT_EQ(error, CString(L"untouched"));
}

TEST_F(UtilsKillProcess, WindowsFormPathIsConvertedAndTheCallerSurvives)
{
    qortest::EnvScope drives("QOR_DRIVES_DIR", std::nullopt);
    const pid_t a = Start("a");
    CString windowsForm = PathOf("a");
    windowsForm.Replace(L"/", L"\\");
    EXPECT_TRUE(CUtils::KillProcess(L"C:" + windowsForm, FALSE, nullptr, 5000));
    EXPECT_TRUE(EndedBySignal(ReapChild(a)));
    // Killing by our own executable's path is not tried here: the test runner
    // starts several copies of this program at once, and it would end them.
}

TEST_F(UtilsKillProcess, AnotherUsersProcessIsNeverTouched)
{
    pid_t foreign = -1;
    if (::geteuid() == 0) {
        const std::string path = (m_folder.Path() / "b" / "qor_sleeper").string();
        foreign = ::fork();
        if (foreign == 0) {
            if (::setgid(65534) == 0 && ::setuid(65534) == 0)
                ::execl(path.c_str(), "qor_sleeper", "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(foreign, 0);
        m_started.push_back(foreign);
        // Until the exec, the child still shows our executable.
        for (int i = 0; i < 500; ++i) {
            std::error_code ec;
            if (fs::read_symlink("/proc/" + std::to_string(foreign) + "/exe", ec).filename() == "qor_sleeper")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    } else {
        struct stat st{};
        if (::stat("/proc/1", &st) != 0 || st.st_uid == ::getuid())
            GTEST_SKIP() << "no process of another user to test with";
        foreign = 1;
    }

    ::SetLastError(0);
    EXPECT_FALSE(CUtils::KillProcess(static_cast<DWORD>(foreign), 1000));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    if (foreign != 1) {
        EXPECT_TRUE(IsAlive(foreign));
        // Matched by name it is skipped, not reported.
        CString error;
        EXPECT_TRUE(CUtils::KillProcess(PathOf("b"), FALSE, &error, 1000));
        EXPECT_TRUE(error.IsEmpty());
        EXPECT_TRUE(IsAlive(foreign));
    }
}

TEST(UtilsProcess, StartProcessUsesNoShell)
{
    qortest::TempFolder folder;
    const std::string marker = (folder.Path() / "marker").string();

    // A command line whose argument a shell would run; here it is only text.
    DWORD pid = 0;
    CStringArray args = Args({L"/usr/bin/test", L"-n"});
    args.Add(Wide("$(touch " + marker + ")"));
    ASSERT_TRUE(CUtils::StartProcess(CUtils::FormatCommandline(args), pid).IsSuccess());
    int status = ReapChild(static_cast<pid_t>(pid));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(marker));

    // The arguments arrive exactly as given.
    ASSERT_TRUE(CUtils::StartProcess(L"/bin/sh", Args({L"-c", L"exit $#", L"zero", L"one two", L""}), pid)
                    .IsSuccess());
    status = ReapChild(static_cast<pid_t>(pid));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);

    EXPECT_FALSE(CUtils::StartProcess(L"", pid).IsSuccess());
    EXPECT_FALSE(CUtils::StartProcess(Wide((folder.Path() / "missing").string()), CStringArray(), pid).IsSuccess());
}

TEST(UtilsProcess, SessionAndPlatformNeutralAnswers)
{
    const LUID id = CUtils::GetCurrentAuthenticationID();
    std::ifstream in("/proc/self/sessionid");
    unsigned long long session = 0xFFFFFFFFull;
    in >> session;
    EXPECT_EQ(id.HighPart, 0);
    EXPECT_EQ(id.LowPart, session == 0xFFFFFFFFull ? 0u : static_cast<DWORD>(session));

    EXPECT_FALSE(CUtils::EnableLowFragmentationHeap());
    EXPECT_TRUE(CUtils::ShutdownBlockReasonCreate(nullptr, L"saving") == EC_NotInit);
    EXPECT_TRUE(CUtils::ShutdownBlockReasonDestroy(nullptr) == EC_NotInit);
}

TEST(UtilsProcess, RemoteSessionFromTheEnvironment)
{
    qortest::EnvScope c1("SSH_CONNECTION", std::nullopt);
    qortest::EnvScope c2("SSH_CLIENT", std::nullopt);
    qortest::EnvScope c3("SSH_TTY", std::nullopt);
    qortest::EnvScope c4("XRDP_SESSION", std::nullopt);
    {
        qortest::EnvScope display("DISPLAY", std::string(":0"));
        EXPECT_FALSE(CUtils::IsRemoteSession());
    }
    {
        qortest::EnvScope display("DISPLAY", std::string("workstation:10.0"));
        EXPECT_TRUE(CUtils::IsRemoteSession());
    }
    qortest::EnvScope display("DISPLAY", std::nullopt);
    EXPECT_FALSE(CUtils::IsRemoteSession());
    qortest::EnvScope ssh("SSH_CONNECTION", std::string("10.0.0.2 50000 10.0.0.1 22"));
    EXPECT_TRUE(CUtils::IsRemoteSession());
}

}  // namespace
