// Archives are written to a temporary folder and read back by two readers
// that share no code with the writer: Info-ZIP's unzip/zipinfo and Python's
// zipfile module.
#include "zipper/qorziparchive.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProgramResult {
    int exitCode = -1;
    std::string output;
};

// Runs a program with an argument vector (no shell), stdout and stderr captured.
ProgramResult RunProgram(const std::vector<std::string>& args)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("LC_ALL=", 0) != 0 && entry.rfind("PYTHONIOENCODING=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("LC_ALL=C.UTF-8");
    env.push_back("PYTHONIOENCODING=utf-8");
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    ProgramResult result;
    if (rc != 0) {
        ::close(pipeFds[0]);
        result.output = "cannot start " + args[0];
        return result;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Lists the archive (name, size, method, flag bits per line), checks every
// CRC and extracts everything into outDir; exit code 0 only if all of it worked.
constexpr const char* kPythonReader = R"(
import sys, zipfile
arc, pwd, out = sys.argv[1], sys.argv[2], sys.argv[3]
with zipfile.ZipFile(arc) as z:
    if pwd:
        z.setpassword(pwd.encode('cp1252'))
    bad = z.testzip()
    if bad is not None:
        print('BAD', bad)
        sys.exit(2)
    for i in z.infolist():
        print('%s\t%d\t%d\t%d' % (i.filename, i.file_size, i.compress_type, i.flag_bits))
    z.extractall(out)
)";

struct EntryInfo {
    std::uint64_t size = 0;
    int method = -1;
    int flags = 0;
};

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(gen() & 0xFF);
    return s;
}

std::string TextBytes(std::size_t lines)
{
    std::string s;
    for (std::size_t i = 0; i < lines; ++i)
        s += "12:00:0" + std::to_string(i % 10) + "\t" + std::to_string(i * 7919) + "\t8\tTrace\t4242\tCMain::Run\tline " +
             std::to_string(i) + "\r\n";
    return s;
}

std::wstring W(const fs::path& p)
{
    return platform::Utf8ToWide(p.string());
}

class ZipArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zipper_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Reads the archive with Python, returns the listing, and compares every
    // extracted file with the expected bytes.
    std::map<std::string, EntryInfo> ReadWithPython(const fs::path& archive, const std::string& password,
                                                    const std::map<std::string, std::string>& expected)
    {
        const fs::path out = m_dir / ("extract_" + std::to_string(++m_extractCount));
        const ProgramResult r =
            RunProgram({"python3", "-c", kPythonReader, archive.string(), password, out.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::map<std::string, EntryInfo> listing;
        std::istringstream lines(r.output);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string name, size, method, flags;
            std::getline(fields, name, '\t');
            std::getline(fields, size, '\t');
            std::getline(fields, method, '\t');
            std::getline(fields, flags, '\t');
            if (flags.empty())
                continue;
            listing[name] = EntryInfo{std::stoull(size), std::stoi(method), std::stoi(flags)};
        }
        EXPECT_EQ(listing.size(), expected.size()) << r.output;
        for (const auto& [name, bytes] : expected) {
            EXPECT_TRUE(listing.count(name)) << name << "\n" << r.output;
            EXPECT_EQ(ReadBytes(out / fs::u8path(name)), bytes) << name;
        }
        return listing;
    }

    static void ExpectUnzipAccepts(const fs::path& archive, const std::string& password)
    {
        std::vector<std::string> args = {"unzip", "-t"};
        if (!password.empty()) {
            args.push_back("-P");
            args.push_back(password);
        }
        args.push_back(archive.string());
        const ProgramResult r = RunProgram(args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("No errors detected"), std::string::npos) << r.output;
    }

    static std::vector<std::string> ZipInfoNames(const fs::path& archive)
    {
        const ProgramResult r = RunProgram({"zipinfo", "-1", archive.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::vector<std::string> names;
        std::istringstream lines(r.output);
        std::string line;
        while (std::getline(lines, line))
            names.push_back(line);
        return names;
    }

    fs::path m_dir;
    int m_extractCount = 0;
};

struct ArchiveCase {
    const char* label;
    const char* password;
};

void PrintTo(const ArchiveCase& c, std::ostream* os)
{
    *os << c.label;
}

class ZipArchiveContentTest : public ZipArchiveTest, public ::testing::WithParamInterface<ArchiveCase>
{
};

// One archive holding the kinds of entries that matter: compressed text across
// several read buffers, an incompressible file stored at level 0, an empty
// file, a file under an archive folder, a name with non-ASCII characters.
TEST_P(ZipArchiveContentTest, IndependentReadersGetEveryEntryBack)
{
    const std::string password = GetParam().password;
    const fs::path src = m_dir / "src";
    const std::map<std::string, std::string> files = {
        {"trace.log", TextBytes(20000)},                // about 1 MB, many 64 KiB buffers
        {"random.bin", RandomBytes(200000, 7)},         // stored, level 0
        {"empty.log", std::string()},                   // zero length
        {"tiny.txt", std::string("abc")},               // below the deflate threshold
        {"call1.wav", RandomBytes(70000, 11)},          // stored under a folder
        {"Grüße Žluťoučký.log", TextBytes(50)},         // UTF-8 name
    };
    for (const auto& [name, bytes] : files)
        WriteBytes(src / fs::u8path(name), bytes);

    const fs::path archive = m_dir / "out.zip";
    CQorZipArchive zip;
    ASSERT_TRUE(zip.CreateArchive(W(archive).c_str(), platform::Utf8ToWide(password).c_str()));
    EXPECT_TRUE(zip.AddFile(W(src / "trace.log").c_str(), 9));
    EXPECT_TRUE(zip.AddFile(W(src / "random.bin").c_str(), 0));
    EXPECT_TRUE(zip.AddFiles({W(src / "empty.log"), W(src / "tiny.txt")}, 6));
    EXPECT_TRUE(zip.AddFile((L"2024-05" + std::wstring(ZIP_FOLDER_SEPARATOR) + W(src / "call1.wav")).c_str(), -1));
    EXPECT_TRUE(zip.AddFile(W(src / fs::u8path("Grüße Žluťoučký.log")).c_str(), 1));
    EXPECT_TRUE(zip.CloseArchive());

    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : files)
        expected[name == "call1.wav" ? "2024-05/call1.wav" : name] = bytes;

    const auto listing = ReadWithPython(archive, password, expected);
    ExpectUnzipAccepts(archive, password);

    const int encrypted = password.empty() ? 0 : 1;
    EXPECT_EQ(listing.at("trace.log").method, 8);
    EXPECT_EQ(listing.at("random.bin").method, 0);
    EXPECT_EQ(listing.at("empty.log").size, 0u);
    for (const auto& [name, info] : listing) {
        EXPECT_EQ(info.flags & 1, encrypted) << name;
        EXPECT_EQ((info.flags & 0x800) != 0, name.rfind("Grüße", 0) == 0) << name;
    }

    auto names = ZipInfoNames(archive);
    std::sort(names.begin(), names.end());
    std::vector<std::string> expectedNames;
    for (const auto& e : expected)
        expectedNames.push_back(e.first);
    EXPECT_EQ(names, expectedNames);

    if (encrypted) {
        // The encryption is real: a wrong password does not open the entries.
        const ProgramResult r = RunProgram({"unzip", "-t", "-P", "wrong", archive.string()});
        EXPECT_NE(r.exitCode, 0) << r.output;
        const ProgramResult py = RunProgram({"python3", "-c", kPythonReader, archive.string(), "wrong",
                                      (m_dir / "wrong").string()});
        EXPECT_NE(py.exitCode, 0) << py.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, ZipArchiveContentTest,
                         ::testing::Values(ArchiveCase{"Plain", ""}, ArchiveCase{"Encrypted", "s3cr3t pass"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ZipArchiveTest, AddFilesStopsAtTheFirstMissingFile)
{
    WriteBytes(m_dir / "a.log", "first");
    WriteBytes(m_dir / "c.log", "third");
    const fs::path archive = m_dir / "partial.zip";
    CQorZipArchive zip;
    ASSERT_TRUE(zip.CreateArchive(W(archive).c_str(), nullptr));
    EXPECT_TRUE(zip.AddFiles({}, 9));
    EXPECT_FALSE(zip.AddFiles({W(m_dir / "a.log"), W(m_dir / "b.log"), W(m_dir / "c.log")}, 9));
    EXPECT_EQ(::GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing file leaves the archive open for further files.
    EXPECT_TRUE(zip.AddFile(W(m_dir / "c.log").c_str(), 9));
    EXPECT_TRUE(zip.CloseArchive());

    ReadWithPython(archive, "", {{"a.log", "first"}, {"c.log", "third"}});
    ExpectUnzipAccepts(archive, "");
}

TEST_F(ZipArchiveTest, PathsThatAreRefused)
{
    WriteBytes(m_dir / "call1.wav", "x");
    fs::create_directories(m_dir / "folder");
    const std::wstring sep = ZIP_FOLDER_SEPARATOR;
    CQorZipArchive zip;
    // Before CreateArchive nothing can be added, and closing does nothing.
    EXPECT_FALSE(zip.AddFile(W(m_dir / "call1.wav").c_str(), 9));
    EXPECT_TRUE(zip.CloseArchive());

    ASSERT_TRUE(zip.CreateArchive(W(m_dir / "r.zip").c_str(), L""));
    const std::wstring refused[] = {
        L"a" + sep + L"b" + sep + W(m_dir / "call1.wav"),  // two separators: taken whole, not found
        W(m_dir / "folder"),                               // not a regular file
        W(m_dir / "missing.wav"),
        L"",
    };
    for (const auto& path : refused)
        EXPECT_FALSE(zip.AddFile(path.c_str(), 9)) << platform::WideToUtf8(path);
    EXPECT_FALSE(zip.AddFile(W(m_dir / "call1.wav").c_str(), 10));
    EXPECT_TRUE(zip.AddFile(W(m_dir / "call1.wav").c_str(), 9));
    EXPECT_TRUE(zip.CloseArchive());
    EXPECT_TRUE(zip.CloseArchive());
    ReadWithPython(m_dir / "r.zip", "", {{"call1.wav", "x"}});
}

TEST_F(ZipArchiveTest, CreateReplacesAnExistingFileAndIsOwnerOnly)
{
    const fs::path archive = m_dir / "again.zip";
    WriteBytes(archive, std::string(100000, 'J'));
    WriteBytes(m_dir / "one.log", "one");
    {
        CQorZipArchive zip;
        ASSERT_TRUE(zip.CreateArchive(W(archive).c_str(), nullptr));
        EXPECT_TRUE(zip.AddFile(W(m_dir / "one.log").c_str(), 9));
        // A second CreateArchive on the same writer finishes the first archive.
        ASSERT_TRUE(zip.CreateArchive(W(m_dir / "second.zip").c_str(), nullptr));
        // The destructor finishes the second (empty) archive.
    }
    ReadWithPython(archive, "", {{"one.log", "one"}});
    ReadWithPython(m_dir / "second.zip", "", {});
    EXPECT_EQ(fs::status(m_dir / "second.zip").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ZipArchiveTest, ArchiveHeldByAnotherWriterOrBehindALinkIsRefused)
{
    const fs::path archive = m_dir / "held.zip";
    CQorZipArchive first;
    ASSERT_TRUE(first.CreateArchive(W(archive).c_str(), nullptr));
    CQorZipArchive second;
    EXPECT_FALSE(second.CreateArchive(W(archive).c_str(), nullptr));
    EXPECT_EQ(::GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(first.CloseArchive());
    EXPECT_TRUE(second.CreateArchive(W(archive).c_str(), nullptr));
    EXPECT_TRUE(second.CloseArchive());

    WriteBytes(m_dir / "victim", "keep me");
    fs::create_symlink(m_dir / "victim", m_dir / "link.zip");
    CQorZipArchive third;
    EXPECT_FALSE(third.CreateArchive(W(m_dir / "link.zip").c_str(), nullptr));
    EXPECT_EQ(ReadBytes(m_dir / "victim"), "keep me");
}

}  // namespace
