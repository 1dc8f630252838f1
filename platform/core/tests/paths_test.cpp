#include <gtest/gtest.h>

#include <stdlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/lasterror.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qor-paths-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        const char* drives = getenv("QOR_DRIVES_DIR");
        savedDrives_ = drives ? std::optional<std::string>(drives) : std::nullopt;
        unsetenv("QOR_DRIVES_DIR");
    }
    void TearDown() override
    {
        if (savedDrives_)
            setenv("QOR_DRIVES_DIR", savedDrives_->c_str(), 1);
        else
            unsetenv("QOR_DRIVES_DIR");
        fs::remove_all(dir_);
    }

    static void WriteText(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static unsigned Mode(const std::string& path)
    {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }

    std::string dir_;
    std::optional<std::string> savedDrives_;
};

TEST_F(PathsTest, WindowsFormBecomesNative)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"C:\\Program Files\\Brantis\\app.ini", L"/Program Files/Brantis/app.ini"},
        {L"c:/x/y", L"/x/y"},
        {L"C:", L"/"},
        {L"C:\\", L"/"},
        {L"C:relative\\name", L"/relative/name"},
        {L"D:\\Recordings\\a.wav", L"/mnt/d/Recordings/a.wav"},
        {L"\\\\?\\C:\\long\\path", L"/long/path"},
        {L"\\rooted\\x", L"/rooted/x"},
        {L"/already/native", L"/already/native"},
        {L"sub\\dir\\\\file.txt", L"sub/dir/file.txt"},
        {L"..\\up\\.\\here", L"../up/./here"},
        {L"trailing\\", L"trailing/"},
    };
    for (const auto& c : cases) {
        std::optional<std::wstring> out = platform::ToNativePath(c.in);
        ASSERT_TRUE(out.has_value()) << std::string(c.in, c.in + wcslen(c.in));
        EXPECT_EQ(*out, c.out);
    }

    setenv("QOR_DRIVES_DIR", (dir_ + "/drives/").c_str(), 1);
    EXPECT_EQ(platform::ToNativePath(L"C:\\x\\y"), W(dir_) + L"/drives/c/x/y");
    EXPECT_EQ(platform::ToNativePath(L"E:"), W(dir_) + L"/drives/e");
    EXPECT_EQ(platform::ToNativePath(L"\\rooted"), L"/rooted") << "a rooted path stays a native absolute path";
}

TEST_F(PathsTest, UncAndDevicePathsAreNotFiles)
{
    const wchar_t* unc[] = {L"\\\\server\\share\\f.txt", L"//server/share", L"\\\\?\\UNC\\server\\share\\x",
                            L"\\/server\\share"};
    for (const wchar_t* p : unc) {
        EXPECT_TRUE(platform::IsUncPath(p));
        SetLastError(0);
        EXPECT_FALSE(platform::ToNativePath(p).has_value());
        EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
    }
    EXPECT_FALSE(platform::IsUncPath(L"\\\\?\\C:\\x"));
    EXPECT_FALSE(platform::IsUncPath(L"\\single"));
    EXPECT_FALSE(platform::ToNativePath(L"\\\\.\\COM1").has_value());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    EXPECT_FALSE(platform::ToNativePath(std::wstring(L"a\0b", 3)).has_value());
}

TEST_F(PathsTest, ExpandsVariablesOnlyWhenAsked)
{
    setenv("QOR_TEMP_DIR", (dir_ + "/t").c_str(), 1);
    EXPECT_EQ(platform::ToNativePath(L"%TEMP%\\x.log", true), W(dir_) + L"/t/x.log");
    EXPECT_EQ(platform::ToNativePath(L"%TEMP%\\x.log"), L"%TEMP%/x.log");
    unsetenv("QOR_TEMP_DIR");
}

TEST_F(PathsTest, ResolveUnderRootRefusesEscapes)
{
    fs::create_directories(dir_ + "/root/in");
    fs::create_directories(dir_ + "/outside");
    fs::create_directory_symlink(dir_ + "/outside", dir_ + "/root/out");
    fs::create_directory_symlink(dir_ + "/root/in", dir_ + "/root/inlink");
    fs::create_symlink(dir_ + "/outside/none", dir_ + "/root/dangling");
    WriteText(dir_ + "/root/file", "x");
    std::wstring root = W(dir_) + L"/root";

    struct Case {
        const wchar_t* rel;
        std::optional<std::wstring> out;
        DWORD error;
    } cases[] = {
        {L"in\\a.txt", root + L"/in/a.txt", 0},
        {L"new/dir/a.txt", root + L"/new/dir/a.txt", 0},
        {L"in/../b.txt", root + L"/b.txt", 0},
        {L"./in/./c", root + L"/in/c", 0},
        {L"", root, 0},
        {L"inlink\\x", root + L"/in/x", 0},  // a link that stays inside resolves to its target
        {L"..\\x", std::nullopt, ERROR_ACCESS_DENIED},
        {L"in\\..\\..\\x", std::nullopt, ERROR_ACCESS_DENIED},
        {L"out\\secret", std::nullopt, ERROR_ACCESS_DENIED},
        {L"out", std::nullopt, ERROR_ACCESS_DENIED},
        {L"dangling", std::nullopt, ERROR_ACCESS_DENIED},
        {L"file/x", std::nullopt, ERROR_ACCESS_DENIED},
        {L"/etc/passwd", std::nullopt, ERROR_BAD_PATHNAME},
        {L"\\etc\\passwd", std::nullopt, ERROR_BAD_PATHNAME},
        {L"C:\\Windows", std::nullopt, ERROR_BAD_PATHNAME},
        {L"\\\\server\\share", std::nullopt, ERROR_BAD_PATHNAME},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        std::optional<std::wstring> out = platform::ResolveUnderRoot(root, c.rel);
        std::string what(c.rel, c.rel + wcslen(c.rel));
        EXPECT_EQ(out, c.out) << what;
        if (!c.out) {
            EXPECT_EQ(GetLastError(), c.error) << what;
        }
    }
    EXPECT_FALSE(platform::ResolveUnderRoot(root + L"/missing", L"x").has_value());
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(PathsTest, FolderTreeIsOwnerOnly)
{
    mode_t old = umask(0);
    std::string deep = dir_ + "/a/b/c";
    EXPECT_TRUE(platform::CreateFolderTree(W(deep)));
    for (const char* p : {"/a", "/a/b", "/a/b/c"})
        EXPECT_EQ(Mode(dir_ + p), 0700u) << p;
    EXPECT_TRUE(platform::CreateFolderTree(W(deep) + L"/")) << "existing folders are fine";

    EXPECT_TRUE(platform::CreateFolderTree(W(dir_) + L"/open", 0777));
    EXPECT_EQ(Mode(dir_ + "/open"), 0775u) << "never world-writable";
    umask(old);

    WriteText(dir_ + "/file", "x");
    EXPECT_FALSE(platform::CreateFolderTree(W(dir_) + L"/file/sub"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

TEST_F(PathsTest, CreateDirectoryHasWin32Errors)
{
    mode_t old = umask(0);
    std::wstring base = W(dir_);
    EXPECT_TRUE(CreateDirectory((base + L"\\one").c_str(), nullptr));
    umask(old);
    EXPECT_EQ(Mode(dir_ + "/one"), 0700u);
    EXPECT_FALSE(CreateDirectoryW((base + L"/one").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectory((base + L"\\no\\two").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(CreateDirectory(L"\\\\server\\share\\x", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
}

TEST_F(PathsTest, FileAttributesAndExistence)
{
    fs::create_directory(dir_ + "/folder");
    WriteText(dir_ + "/plain", "x");
    WriteText(dir_ + "/locked", "x");
    chmod((dir_ + "/locked").c_str(), 0400);
    std::wstring base = W(dir_);
    struct Case {
        std::wstring path;
        DWORD attributes;
        DWORD error;
    } cases[] = {
        {base + L"\\folder", FILE_ATTRIBUTE_DIRECTORY, 0},
        {base + L"\\plain", FILE_ATTRIBUTE_NORMAL, 0},
        {base + L"/locked", FILE_ATTRIBUTE_READONLY, 0},
        {base + L"\\missing", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {base + L"\\nofolder\\missing", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(GetFileAttributes(c.path.c_str()), c.attributes) << std::string(c.path.begin(), c.path.end());
        if (c.attributes == INVALID_FILE_ATTRIBUTES) {
            EXPECT_EQ(GetLastError(), c.error);
            EXPECT_FALSE(PathFileExists(c.path.c_str()));
        } else {
            EXPECT_TRUE(PathFileExistsW(c.path.c_str()));
        }
    }
}

TEST_F(PathsTest, AtomicWriteReplacesAndKeepsModes)
{
    mode_t old = umask(022);
    std::string file = dir_ + "/settings.dat";
    ASSERT_TRUE(platform::WriteFileAtomically(W(file), "first"));
    EXPECT_EQ(ReadText(file), "first");
    EXPECT_EQ(Mode(file), 0600u) << "a new file gets the mode exactly";

    chmod(file.c_str(), 0640);
    ASSERT_TRUE(platform::WriteFileAtomically(W(file), std::string("sec\0nd", 6), 0600));
    EXPECT_EQ(ReadText(file), std::string("sec\0nd", 6));
    EXPECT_EQ(Mode(file), 0640u) << "an existing file keeps its mode";
    umask(old);

    // A link stays a link; its target gets the content.
    WriteText(dir_ + "/target", "old");
    fs::create_symlink(dir_ + "/target", dir_ + "/link");
    ASSERT_TRUE(platform::WriteFileAtomically(W(dir_) + L"/link", "new"));
    EXPECT_TRUE(fs::is_symlink(dir_ + "/link"));
    EXPECT_EQ(ReadText(dir_ + "/target"), "new");

    // No temporary files are left behind.
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    EXPECT_FALSE(platform::WriteFileAtomically(W(dir_) + L"/missing/x", "x"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(platform::WriteFileAtomically(W(dir_), "x"));
}

// A writer killed while it writes leaves its temporary copy; the next write
// of the same file removes copies whose writer is gone.
TEST_F(PathsTest, CopiesLeftByAKilledWriterGoWithTheNextWrite)
{
    const std::string file = dir_ + "/big.ini";
    const std::string payload(8 << 20, 'x');
    auto leftovers = [&] {
        int count = 0;
        for (const auto& e : fs::directory_iterator(dir_))
            count += e.path().filename().string().rfind(".big.ini.tmp", 0) == 0 ? 1 : 0;
        return count;
    };
    for (int attempt = 0; attempt < 20 && leftovers() == 0; ++attempt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                platform::WriteFileAtomically(W(file), payload);
        }
        while (leftovers() == 0)
            std::this_thread::yield();
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_GT(leftovers(), 0) << "no write was caught in the middle";
    ASSERT_TRUE(platform::WriteFileAtomically(W(file), "after"));
    EXPECT_EQ(leftovers(), 0);
    EXPECT_EQ(ReadText(file), "after");
}

TEST_F(PathsTest, ReadWholeFileChecksTheSize)
{
    WriteText(dir_ + "/f", "12345");
    EXPECT_EQ(platform::ReadWholeFile(W(dir_) + L"/f", 5), "12345");
    EXPECT_FALSE(platform::ReadWholeFile(W(dir_) + L"/f", 4).has_value());
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    EXPECT_FALSE(platform::ReadWholeFile(W(dir_) + L"/none", 4).has_value());
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(PathsTest, UpdateLockSerialisesReadModifyWrite)
{
    std::wstring counter = W(dir_) + L"/counter";
    ASSERT_TRUE(platform::WriteFileAtomically(counter, "0"));
    auto bump = [&] {
        for (int i = 0; i < 100; ++i) {
            platform::FileUpdateLock lock(counter);
            int n = std::stoi(*platform::ReadWholeFile(counter, 64));
            ASSERT_TRUE(platform::WriteFileAtomically(counter, std::to_string(n + 1)));
        }
    };
    std::thread a(bump), b(bump);
    a.join();
    b.join();
    EXPECT_EQ(*platform::ReadWholeFile(counter, 64), "200");
}

}  // namespace
