// Folders made with a writability test, file path parts, CRC-32, whole-file
// reads and temporary files, on real files in temporary folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "baselib/tests/sysinfo_test_util.h"
#include "platform/file.h"
#include "platform/lasterror.h"

namespace {

namespace fs = std::filesystem;
using qortest::EnvScope;
using qortest::TempFolder;
using qortest::WriteAll;

CString Wide(const fs::path& path) { return CString(platform::Utf8ToWide(path.string()).c_str()); }

unsigned Mode(const fs::path& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

// The register bit by bit, as the parameters define it.
DWORD ReferenceCrc(const std::vector<BYTE>& data)
{
    DWORD crc = 0xFFFFFFFFu;
    for (BYTE b : data) {
        crc ^= static_cast<DWORD>(b) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : (crc << 1);
    }
    return ~crc;
}

std::vector<BYTE> RandomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 engine(seed);
    std::vector<BYTE> bytes(n);
    for (BYTE& b : bytes)
        b = static_cast<BYTE>(engine());
    return bytes;
}

TEST(UtilsFiles, CrcCheckValues)
{
    const struct {
        std::string text;
        DWORD crc;
    } cases[] = {
        {"", 0x00000000u},
        {"abc", 0x648CBB73u},
        {"123456789", 0xFC891918u},
        {"The quick brown fox jumps over the lazy dog", 0x459DEE61u},
    };
    for (const auto& c : cases) {
        DWORD crc = 0xDEADBEEFu;
        EXPECT_TRUE(CUtils::ComputeCRC(reinterpret_cast<const BYTE*>(c.text.data()), static_cast<DWORD>(c.text.size()),
                                       crc));
        EXPECT_EQ(crc, c.crc) << c.text;
    }
    // Every length around the sixteen-byte steps agrees with the bitwise
    // register, from any alignment of the first byte.
    for (std::size_t n = 0; n < 70; ++n) {
        const std::vector<BYTE> data = RandomBytes(n, static_cast<unsigned>(n));
        DWORD crc = 0;
        CUtils::ComputeCRC(data.data(), static_cast<DWORD>(data.size()), crc);
        EXPECT_EQ(crc, ReferenceCrc(data)) << n;
    }
    const std::vector<BYTE> longer = RandomBytes(300, 99);
    for (std::size_t offset = 0; offset < 8; ++offset) {
        for (std::size_t n : {std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{255}, std::size_t{292}}) {
            const std::vector<BYTE> part(longer.begin() + static_cast<std::ptrdiff_t>(offset),
                                         longer.begin() + static_cast<std::ptrdiff_t>(offset + n));
            DWORD crc = 0;
            CUtils::ComputeCRC(longer.data() + offset, static_cast<DWORD>(n), crc);
            EXPECT_EQ(crc, ReferenceCrc(part)) << offset << " " << n;
        }
    }
}

TEST(UtilsFiles, FileCrcEqualsBufferCrc)
{
    TempFolder dir;
    for (std::size_t size : {std::size_t{0}, std::size_t{8192}, std::size_t{8193}, std::size_t{200001}}) {
        const std::vector<BYTE> data = RandomBytes(size, 7);
        const fs::path file = dir.Path() / ("f" + std::to_string(size));
        WriteAll(file, std::string(data.begin(), data.end()));
        DWORD expected = 0;
        CUtils::ComputeCRC(data.data(), static_cast<DWORD>(data.size()), expected);
        DWORD crc = 0;
        EXPECT_TRUE(CUtils::ComputeFileCRC(Wide(file), crc)) << size;
        EXPECT_EQ(crc, expected) << size;
    }
    DWORD untouched = 0x12345678u;
    EXPECT_FALSE(CUtils::ComputeFileCRC(Wide(dir.Path() / "missing"), untouched));
    EXPECT_EQ(untouched, 0x12345678u);
}

TEST(UtilsFiles, EnsureDirectoryPathMakesMissingFoldersOwnerOnly)
{
    TempFolder dir;
    const fs::path deep = dir.Path() / "a" / "b" / "c";
    DWORD error = 12345;
    EXPECT_TRUE(CUtils::EnsureDirectoryPath(Wide(deep), TRUE, nullptr, &error));
    EXPECT_EQ(error, 12345u);  // left alone on success
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(Mode(dir.Path() / "a") & 0077, 0u);
    EXPECT_EQ(Mode(deep) & 0077, 0u);

    // Existing, with the writability check: the probe leaves nothing behind.
    EXPECT_TRUE(CUtils::EnsureDirectoryPath(Wide(deep), TRUE, nullptr, &error));
    EXPECT_TRUE(Entries(deep).empty());
    // Windows-form separators and a trailing separator are the same folder.
    const CString windowsForm = Wide(dir.Path()) + L"\\a\\b\\c\\";
    EXPECT_TRUE(CUtils::EnsureDirectoryPath(windowsForm, FALSE, nullptr, nullptr));
    EXPECT_TRUE(CUtils::EnsureDirectoryPathForEveryone(Wide(dir.Path() / "everyone"), FALSE, nullptr));
    EXPECT_EQ(Mode(dir.Path() / "everyone") & 0077, 0u);
}

TEST(UtilsFiles, EnsureDirectoryPathMapsDriveLetters)
{
    TempFolder dir;
    EnvScope drives("QOR_DRIVES_DIR", dir.Path().string());
    EXPECT_TRUE(CUtils::EnsureDirectoryPath(L"D:\\data\\x", FALSE, nullptr, nullptr));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "d" / "data" / "x"));
}

TEST(UtilsFiles, FileInTheWayIsNeverReplaced)
{
    TempFolder dir;
    fs::create_directories(dir.Path() / "a");
    WriteAll(dir.Path() / "a" / "b", "precious");
    DWORD error = 0;
    EXPECT_FALSE(CUtils::EnsureDirectoryPath(Wide(dir.Path() / "a" / "b" / "c"), FALSE, nullptr, &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_EQ(qortest::ReadAll(dir.Path() / "a" / "b"), "precious");
    EXPECT_EQ(Entries(dir.Path() / "a"), std::vector<std::string>{"b"});

    // The path itself being a file fails the same way.
    error = 0;
    EXPECT_FALSE(CUtils::EnsureDirectoryPath(Wide(dir.Path() / "a" / "b"), TRUE, nullptr, &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST(UtilsFiles, EnsureDirectoryPathRefusals)
{
    DWORD error = 0;
    EXPECT_FALSE(CUtils::EnsureDirectoryPath(L"\\\\server\\share\\dir", FALSE, nullptr, &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_BAD_NETPATH));
    error = 0;
    EXPECT_FALSE(CUtils::EnsureDirectoryPath(L"", FALSE, nullptr, &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(UtilsFiles, ReadOnlyFolderFailsOnlyWithTheCheck)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempFolder dir;
    const fs::path folder = dir.Path() / "ro";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0500);
    DWORD error = 0;
    EXPECT_TRUE(CUtils::EnsureDirectoryPath(Wide(folder), FALSE, nullptr, &error));
    EXPECT_FALSE(CUtils::EnsureDirectoryPath(Wide(folder), TRUE, nullptr, &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ::chmod(folder.c_str(), 0700);
}

TEST(UtilsFiles, EnsureFilePathMakesTheFolderOnly)
{
    TempFolder dir;
    const CString file = Wide(dir.Path()) + L"/x\\y/file.txt";
    EXPECT_TRUE(CUtils::EnsureFilePath(file, FALSE, nullptr, nullptr));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "x" / "y"));
    EXPECT_FALSE(fs::exists(dir.Path() / "x" / "y" / "file.txt"));
    EXPECT_TRUE(CUtils::EnsureFilePathPathForEveryone(Wide(dir.Path() / "p" / "q.txt"), TRUE, nullptr));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "p"));
}

TEST(UtilsFiles, FilePathParts)
{
    const struct {
        const wchar_t* path;
        const wchar_t* directory;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\dir\\file.txt", L"C:\\dir\\", L"file.txt"},
        {L"/var/log/app.log", L"/var/log/", L"app.log"},
        {L"C:file.txt", L"C:", L"file.txt"},
        {L"file", L"", L"file"},
        {L"/dir/", L"/dir/", L""},
        {L"mixed/dir\\name.tar.gz", L"mixed/dir\\", L"name.tar.gz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CUtils::GetFileDirectory(c.path), CString(c.directory)) << c.path;
        EXPECT_EQ(CUtils::GetFileName(c.path), CString(c.name)) << c.path;
    }
    // No length limit on the parts.
    const CString longName(L'n', 400);
    EXPECT_EQ(CUtils::GetFileName(L"/d/" + longName), longName);
}

TEST(UtilsFiles, ReadFileHonoursOtherWriters)
{
    TempFolder dir;
    const std::vector<BYTE> data = RandomBytes(150000, 3);
    const fs::path path = dir.Path() / "data.bin";
    WriteAll(path, std::string(data.begin(), data.end()));

    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(16));
    ASSERT_TRUE(CUtils::ReadFile(Wide(path), buffer, false).IsSuccess());
    ASSERT_TRUE(buffer);
    ASSERT_EQ(buffer->GetUsedSize(), static_cast<int>(data.size()));
    EXPECT_EQ(buffer->GetReadPointer(), 0);
    EXPECT_EQ(std::vector<BYTE>(buffer->GetAt(0), buffer->GetAt(0) + data.size()), data);

    // While another opener writes, only a reader that allows writers gets in.
    CFile writer;
    ASSERT_TRUE(writer.Open(Wide(path), CFile::modeWrite | CFile::shareDenyNone));
    const CQorError refused = CUtils::ReadFile(Wide(path), buffer, false);
    EXPECT_EQ(refused.GetCode(), static_cast<LONG>(0x80070020));
    EXPECT_FALSE(buffer);
    EXPECT_TRUE(CUtils::ReadFile(Wide(path), buffer, true).IsSuccess());
    writer.Close();

    EXPECT_EQ(CUtils::ReadFile(Wide(dir.Path() / "missing"), buffer, true).GetCode(), static_cast<LONG>(0x80070002));
    EXPECT_FALSE(buffer);
}

TEST(UtilsFiles, TemporaryFilesAreNewOwnerOnlyAndUnique)
{
    TempFolder dir;
    EnvScope temp("QOR_TEMP_DIR", dir.Path().string());
    EXPECT_EQ(CUtils::GetTempFolder(), Wide(dir.Path()) + L"/");

    std::set<std::wstring> names;
    for (int i = 0; i < 20; ++i) {
        CString name(L"stale");
        ASSERT_TRUE(CUtils::GetTempFileNameW(name, L"QorTxt"));
        names.insert(name.GetStdString());
        const fs::path file(platform::WideToUtf8(name.GetStdString()));
        EXPECT_EQ(file.parent_path(), dir.Path());
        EXPECT_EQ(file.filename().string().rfind("Qor", 0), 0u) << file;
        EXPECT_EQ(file.extension(), ".tmp");
        EXPECT_EQ(fs::file_size(file), 0u);
        EXPECT_EQ(Mode(file), 0600u);
    }
    EXPECT_EQ(names.size(), 20u);

    // A folder of its own is made first.
    CString inFolder;
    const CString sub = Wide(dir.Path() / "sub");
    ASSERT_TRUE(CUtils::GetTempFileNameW(sub, inFolder, L"AUDIO_VIDEO"));
    EXPECT_EQ(fs::path(platform::WideToUtf8(inFolder.GetStdString())).parent_path(), dir.Path() / "sub");

    // A prefix may not lead elsewhere.
    CString refused(L"stale");
    EXPECT_FALSE(CUtils::GetTempFileNameW(sub, refused, L"../x"));
    EXPECT_TRUE(refused.IsEmpty());
}

}  // namespace
