// The single-instance guard, within one process and across real processes.
#include "baselib/sysinfo/uniqueappinstance.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "baselib/tests/sysinfo_test_util.h"
#include "platform/textconv.h"

namespace {

// Reaches the protected naming helpers.
class GuardNames : public CUniqueAppInstance
{
public:
    using CUniqueAppInstance::CreateExclusionName;
    using CUniqueAppInstance::GetLockFilePath;
};

// Lock folders inside a temporary folder for the whole test.
class UniqueAppInstanceTest : public testing::Test
{
protected:
    UniqueAppInstanceTest()
        : m_system("QOR_SYSTEM_LOCK_DIR", (m_folder.Path() / "system").string()),
          m_runtime("XDG_RUNTIME_DIR", (m_folder.Path() / "runtime").string())
    {
        std::filesystem::create_directory(m_folder.Path() / "system");
        std::filesystem::create_directory(m_folder.Path() / "runtime");
    }

    // Builds a guard in a forked child and reports whether it was unique
    // there (1), not unique (0), or -1 when the child failed.
    static int UniqueInChild(const CString& name, APP_UNIQUENESS_TYPE type)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            CUniqueAppInstance guard(name, type);
            ::_exit(guard.IsUniqueAppInstance() ? 10 : 11);
        }
        if (pid < 0)
            return -1;
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status) == 10 ? 1 : (WEXITSTATUS(status) == 11 ? 0 : -1);
    }

    qortest::TempFolder m_folder;
    qortest::EnvScope m_system;
    qortest::EnvScope m_runtime;
};

TEST_F(UniqueAppInstanceTest, SecondGuardInTheSameProcessSeesTheFirst)
{
    for (const APP_UNIQUENESS_TYPE type : {UNIQUE_TO_SYSTEM, UNIQUE_TO_DESKTOP, UNIQUE_TO_SESSION, UNIQUE_TO_TRUSTEE}) {
        SCOPED_TRACE(static_cast<int>(type));
        auto first = std::make_unique<CUniqueAppInstance>(L"QorTestApp", type);
        EXPECT_TRUE(first->IsUniqueAppInstance());
        {
            CUniqueAppInstance second(L"QorTestApp", type);
            EXPECT_FALSE(second.IsUniqueAppInstance());
        }
        CUniqueAppInstance otherName(L"QorOtherApp", type);
        EXPECT_TRUE(otherName.IsUniqueAppInstance());
        // Released with the object.
        first.reset();
        CUniqueAppInstance again(L"QorTestApp", type);
        EXPECT_TRUE(again.IsUniqueAppInstance());
    }
}

TEST_F(UniqueAppInstanceTest, SecondProcessSeesTheGuardUntilItIsReleased)
{
    for (const APP_UNIQUENESS_TYPE type : {UNIQUE_TO_SYSTEM, UNIQUE_TO_SESSION, UNIQUE_TO_TRUSTEE}) {
        SCOPED_TRACE(static_cast<int>(type));
        {
            CUniqueAppInstance guard(L"QorTwoProcesses", type);
            ASSERT_TRUE(guard.IsUniqueAppInstance());
            EXPECT_EQ(UniqueInChild(L"QorTwoProcesses", type), 0);
        }
        EXPECT_EQ(UniqueInChild(L"QorTwoProcesses", type), 1);
    }
}

TEST_F(UniqueAppInstanceTest, GuardOfAProcessThatDiedIsFree)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        CUniqueAppInstance guard(L"QorCrashed", UNIQUE_TO_SYSTEM);
        ::_exit(guard.IsUniqueAppInstance() ? 0 : 1);  // destructor never runs
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    CUniqueAppInstance guard(L"QorCrashed", UNIQUE_TO_SYSTEM);
    EXPECT_TRUE(guard.IsUniqueAppInstance());
}

TEST_F(UniqueAppInstanceTest, SystemGuardIsSharedWithOtherUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a second user account to run as";
    namespace fs = std::filesystem;
    // A shared sticky folder, as /run/lock is.
    fs::permissions(m_folder.Path(), fs::perms(0755));
    fs::permissions(m_folder.Path() / "system", fs::perms(01777));

    auto asOtherUser = [] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            CUniqueAppInstance guard(L"QorShared", UNIQUE_TO_SYSTEM);
            ::_exit(guard.IsUniqueAppInstance() ? 10 : 11);
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    };
    {
        CUniqueAppInstance guard(L"QorShared", UNIQUE_TO_SYSTEM);
        ASSERT_TRUE(guard.IsUniqueAppInstance());
        EXPECT_EQ(asOtherUser(), 11);
    }
    // The file left behind by us does not lock the other user out.
    EXPECT_EQ(asOtherUser(), 10);
}

TEST_F(UniqueAppInstanceTest, ExclusionNamesByScope)
{
    EXPECT_EQ(GuardNames::CreateExclusionName(L"App", UNIQUE_TO_SYSTEM), CString(L"Global\\App"));
    EXPECT_EQ(GuardNames::CreateExclusionName(L"App", static_cast<APP_UNIQUENESS_TYPE>(7)), CString(L"App"));
    {
        qortest::EnvScope wayland("WAYLAND_DISPLAY", std::nullopt);
        qortest::EnvScope display("DISPLAY", std::string(":1"));
        EXPECT_EQ(GuardNames::CreateExclusionName(L"App", UNIQUE_TO_DESKTOP), CString(L"App-:1"));
        qortest::EnvScope noDisplay("DISPLAY", std::nullopt);
        EXPECT_EQ(GuardNames::CreateExclusionName(L"App", UNIQUE_TO_DESKTOP), CString(L"App-Win9x"));
    }

    const LUID session = CUtils::GetCurrentAuthenticationID();
    CString expected;
    expected.Format(L"App-%08x%08x", static_cast<unsigned>(session.HighPart), static_cast<unsigned>(session.LowPart));
    EXPECT_EQ(GuardNames::CreateExclusionName(L"App", UNIQUE_TO_SESSION), expected);

    qortest::EnvScope domain("USERDOMAIN", std::string("CORP"));
    const CString user = GuardNames::CreateExclusionName(L"App", UNIQUE_TO_TRUSTEE);
    EXPECT_EQ(user.Left(9), CString(L"App-CORP-"));
    EXPECT_GT(user.GetLength(), 9);
}

TEST_F(UniqueAppInstanceTest, LockFilesStayInTheirFolderWhateverTheName)
{
    const CString system = GuardNames::GetLockFilePath(L"Global\\My App/../x", UNIQUE_TO_SYSTEM);
    const std::string systemPath = platform::WideToUtf8(system.GetView());
    EXPECT_EQ(systemPath, (m_folder.Path() / "system" / "qor-My%20App%2F..%2Fx.lock").string());

    const CString user = GuardNames::GetLockFilePath(L"App-CORP-me", UNIQUE_TO_TRUSTEE);
    EXPECT_EQ(platform::WideToUtf8(user.GetView()), (m_folder.Path() / "runtime" / "qor-App-CORP-me.lock").string());

    // A very long name still gives one short file name, different per name.
    const CString a = GuardNames::GetLockFilePath(CString(L'a', 400) + L"1", UNIQUE_TO_SESSION);
    const CString b = GuardNames::GetLockFilePath(CString(L'a', 400) + L"2", UNIQUE_TO_SESSION);
    EXPECT_NE(a, b);
    EXPECT_LT(std::filesystem::path(platform::WideToUtf8(a.GetView())).filename().string().size(), 255u);

    // The guard works with such names, and a system lock file others can test.
    CUniqueAppInstance guard(L"My App/../x", UNIQUE_TO_SYSTEM);
    EXPECT_TRUE(guard.IsUniqueAppInstance());
    struct stat st{};
    ASSERT_EQ(::stat(systemPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0022, 0u);  // nobody else may write it
}

TEST_F(UniqueAppInstanceTest, SymbolicLinkInPlaceOfTheLockFileIsNotFollowed)
{
    const std::filesystem::path target = m_folder.Path() / "victim";
    qortest::WriteAll(target, "keep");
    const CString lockPath = GuardNames::GetLockFilePath(L"Global\\Linked", UNIQUE_TO_SYSTEM);
    std::filesystem::create_symlink(target, platform::WideToUtf8(lockPath.GetView()));

    CUniqueAppInstance guard(L"Linked", UNIQUE_TO_SYSTEM);
    // Someone squats the name: reported as another instance, target untouched.
    EXPECT_FALSE(guard.IsUniqueAppInstance());
    EXPECT_EQ(qortest::ReadAll(target), "keep");
}

}  // namespace
