#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"

namespace fs = std::filesystem;

namespace {

std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

class IniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qor-ini-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        file_ = dir_ + "/test.ini";
        wfile_ = W(file_);
        const char* win = getenv("QOR_WINDOWS_DIR");
        savedWindows_ = win ? std::optional<std::string>(win) : std::nullopt;
        setenv("QOR_WINDOWS_DIR", (dir_ + "/windows").c_str(), 1);
    }
    void TearDown() override
    {
        if (savedWindows_)
            setenv("QOR_WINDOWS_DIR", savedWindows_->c_str(), 1);
        else
            unsetenv("QOR_WINDOWS_DIR");
        fs::remove_all(dir_);
    }

    void WriteBytes(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
    std::string ReadBytes()
    {
        std::ifstream in(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::wstring Get(const wchar_t* section, const wchar_t* key, const wchar_t* def = L"<default>")
    {
        wchar_t buf[256];
        GetPrivateProfileString(section, key, def, buf, 256, wfile_.c_str());
        return buf;
    }
    // A double-NUL list as a vector.
    static std::vector<std::wstring> Split(const wchar_t* list)
    {
        std::vector<std::wstring> items;
        for (const wchar_t* p = list; *p; p += wcslen(p) + 1)
            items.emplace_back(p);
        return items;
    }

    std::string dir_;
    std::string file_;
    std::wstring wfile_;
    std::optional<std::string> savedWindows_;
};

const char kSample[] =
    "; leading comment\r\n"
    "[General]\r\n"
    "  Name =  Value with spaces  \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "HalfQuote=\"abc\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "; inside comment=not a key\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "\r\n"
    "[ Numbers ]\r\n"
    "Dec=42\r\n"
    "Neg=-5\r\n"
    "Hex=0x1F\r\n"
    "Bin=0b101\r\n"
    "Junk=12abc\r\n"
    "Blank=\r\n"
    "Spaces=   7\r\n"
    "[general]\r\n"
    "Other=second section of the same name\r\n";

TEST_F(IniTest, ReadsTheWindowsFormat)
{
    WriteBytes(kSample);
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* expected;
    } cases[] = {
        {L"General", L"Name", L"Value with spaces"},
        {L"GENERAL", L"name", L"Value with spaces"},
        {L"General", L"  Name ", L"Value with spaces"},
        {L"General", L"Quoted", L"  padded  "},
        {L"General", L"Single", L"x"},
        {L"General", L"HalfQuote", L"\"abc"},
        {L"General", L"Empty", L""},
        {L"General", L"NoEquals", L"<default>"},
        {L"General", L"; inside comment", L"<default>"},
        {L"General", L"Dup", L"first"},
        {L"General", L"Other", L"<default>"},  // only the first section of a name counts
        {L"Numbers", L"Dec", L"42"},
        {L"Missing", L"Dec", L"<default>"},
        {L"General", L"", L"<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.section, c.key), c.expected)
            << std::string(c.section, c.section + wcslen(c.section)) << "/" << std::string(c.key, c.key + wcslen(c.key));

    EXPECT_EQ(Get(L"General", L"Missing", L"def   "), L"def") << "trailing blanks of the default go";
    EXPECT_EQ(Get(L"General", L"Missing", nullptr), L"");
}

TEST_F(IniTest, ReadsIntegers)
{
    WriteBytes(kSample);
    struct Case {
        const wchar_t* key;
        UINT expected;
    } cases[] = {
        {L"Dec", 42}, {L"Neg", static_cast<UINT>(-5)}, {L"Hex", 31}, {L"Bin", 5},
        {L"Junk", 12}, {L"Blank", 99}, {L"Spaces", 7}, {L"Missing", 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileInt(L"numbers", c.key, 99, wfile_.c_str()), c.expected)
            << std::string(c.key, c.key + wcslen(c.key));
}

TEST_F(IniTest, EnumeratesSectionsKeysAndEntries)
{
    WriteBytes(kSample);
    wchar_t buf[512];
    GetPrivateProfileSectionNames(buf, 512, wfile_.c_str());
    EXPECT_EQ(Split(buf), (std::vector<std::wstring>{L"General", L"Numbers", L"general"}));

    GetPrivateProfileString(L"general", nullptr, L"", buf, 512, wfile_.c_str());
    EXPECT_EQ(Split(buf), (std::vector<std::wstring>{L"Name", L"Quoted", L"Single", L"HalfQuote", L"Empty",
                                                      L"NoEquals", L"Dup", L"Dup"}));

    GetPrivateProfileSection(L"GENERAL", buf, 512, wfile_.c_str());
    EXPECT_EQ(Split(buf), (std::vector<std::wstring>{L"Name=Value with spaces", L"Quoted=\"  padded  \"",
                                                      L"Single='x'", L"HalfQuote=\"abc", L"Empty=", L"NoEquals",
                                                      L"Dup=first", L"Dup=second"}));
    EXPECT_EQ(GetPrivateProfileSection(L"Missing", buf, 512, wfile_.c_str()), 0u);
    EXPECT_EQ(buf[0], L'\0');
    EXPECT_EQ(buf[1], L'\0');
}

TEST_F(IniTest, TruncatesLikeWindows)
{
    WriteBytes("[S]\r\nK=abcdef\r\n[T]\r\n");
    struct ValueCase {
        DWORD size;
        DWORD ret;
        const wchar_t* text;
    } values[] = {{1, 0, L""}, {4, 3, L"abc"}, {6, 5, L"abcde"}, {7, 6, L"abcdef"}, {100, 6, L"abcdef"}};
    for (const auto& c : values) {
        wchar_t buf[100];
        std::wmemset(buf, L'#', 100);
        EXPECT_EQ(GetPrivateProfileString(L"S", L"K", L"", buf, c.size, wfile_.c_str()), c.ret) << c.size;
        EXPECT_STREQ(buf, c.text) << c.size;
    }
    EXPECT_EQ(GetPrivateProfileString(L"S", L"K", L"", nullptr, 0, wfile_.c_str()), 0u);

    // Section names "S\0T\0\0": 4 characters and the final NUL.
    struct ListCase {
        DWORD size;
        DWORD ret;
        std::wstring content;  // the first `size` characters written
    } lists[] = {
        {5, 4, std::wstring(L"S\0T\0\0", 5)},
        {4, 2, std::wstring(L"S\0\0\0", 4)},
        {3, 1, std::wstring(L"S\0\0", 3)},
        {2, 0, std::wstring(L"\0\0", 2)},
        {1, 0, std::wstring(L"\0", 1)},
    };
    for (const auto& c : lists) {
        wchar_t buf[16];
        std::wmemset(buf, L'#', 16);
        EXPECT_EQ(GetPrivateProfileSectionNames(buf, c.size, wfile_.c_str()), c.ret) << c.size;
        EXPECT_EQ(std::wstring(buf, c.size), c.content) << c.size;
        EXPECT_EQ(buf[c.size], L'#') << "nothing beyond the buffer";
    }
}

TEST_F(IniTest, RewriteKeepsCommentsOrderAndEncoding)
{
    WriteBytes(kSample);
    const wchar_t* f = wfile_.c_str();
    ASSERT_TRUE(WritePrivateProfileString(L"general", L"name", L"New", f));  // existing key, first section
    ASSERT_TRUE(WritePrivateProfileString(L"General", L"Added", L"1", f));   // after the last entry
    ASSERT_TRUE(WritePrivateProfileString(L"Numbers", L"Dec", nullptr, f));  // delete a key
    ASSERT_TRUE(WritePrivateProfileString(L"general", L"Dup", nullptr, f));   // every Dup of the section
    ASSERT_TRUE(WritePrivateProfileString(L"Fresh", L"Key", L"Value", f));    // new section at the end
    ASSERT_TRUE(WritePrivateProfileString(L"Gone", nullptr, nullptr, f));     // deleting nothing is fine
    EXPECT_EQ(ReadBytes(),
              "; leading comment\r\n"
              "[General]\r\n"
              "Name=New\r\n"
              "Quoted=\"  padded  \"\r\n"
              "Single='x'\r\n"
              "HalfQuote=\"abc\r\n"
              "Empty=\r\n"
              "NoEquals\r\n"
              "; inside comment=not a key\r\n"
              "Added=1\r\n"
              "\r\n"
              "[ Numbers ]\r\n"
              "Neg=-5\r\n"
              "Hex=0x1F\r\n"
              "Bin=0b101\r\n"
              "Junk=12abc\r\n"
              "Blank=\r\n"
              "Spaces=   7\r\n"
              "[general]\r\n"
              "Other=second section of the same name\r\n"
              "[Fresh]\r\n"
              "Key=Value\r\n");

    ASSERT_TRUE(WritePrivateProfileString(L"GENERAL", nullptr, nullptr, f));  // every section of the name
    EXPECT_EQ(ReadBytes(),
              "; leading comment\r\n"
              "[ Numbers ]\r\n"
              "Neg=-5\r\n"
              "Hex=0x1F\r\n"
              "Bin=0b101\r\n"
              "Junk=12abc\r\n"
              "Blank=\r\n"
              "Spaces=   7\r\n"
              "[Fresh]\r\n"
              "Key=Value\r\n");
}

TEST_F(IniTest, NewFileIsUtf16WithBom)
{
    ASSERT_TRUE(WritePrivateProfileString(L"Sec", L"K\u00e9y", L"V", wfile_.c_str()));
    ASSERT_TRUE(WritePrivateProfileString(L"Sec", L"Two", L"2", wfile_.c_str()));
    const unsigned char expected[] = {
        0xFF, 0xFE,                                                  // BOM
        '[', 0, 'S', 0, 'e', 0, 'c', 0, ']', 0, '\r', 0, '\n', 0,   // [Sec]
        'K', 0, 0xE9, 0, 'y', 0, '=', 0, 'V', 0, '\r', 0, '\n', 0,  // Kéy=V
        'T', 0, 'w', 0, 'o', 0, '=', 0, '2', 0, '\r', 0, '\n', 0,   // Two=2
    };
    EXPECT_EQ(ReadBytes(), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
    struct stat st {};
    ASSERT_EQ(stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Get(L"SEC", L"k\u00c9y"), L"V");
}

TEST_F(IniTest, ExistingEncodingsAreKept)
{
    // UTF-8 with its mark and LF line ends stays so.
    WriteBytes("\xEF\xBB\xBF[S]\nName=caf\xC3\xA9\n");
    EXPECT_EQ(Get(L"S", L"Name"), L"caf\u00e9");
    ASSERT_TRUE(WritePrivateProfileString(L"S", L"New", L"\u4e2d", wfile_.c_str()));
    EXPECT_EQ(ReadBytes(), "\xEF\xBB\xBF[S]\nName=caf\xC3\xA9\nNew=\xE4\xB8\xAD\n");

    // ANSI (Windows-1252) without a mark stays ANSI while the text fits.
    WriteBytes("[S]\r\nName=caf\xE9\r\n");
    EXPECT_EQ(Get(L"S", L"Name"), L"caf\u00e9");
    ASSERT_TRUE(WritePrivateProfileString(L"S", L"Euro", L"\u20ac", wfile_.c_str()));
    EXPECT_EQ(ReadBytes(), "[S]\r\nName=caf\xE9\r\nEuro=\x80\r\n");

    // A character the code page cannot hold moves the file to UTF-16LE rather
    // than turning it into '?'.
    ASSERT_TRUE(WritePrivateProfileString(L"S", L"Cyr", L"\u0416", wfile_.c_str()));
    std::string bytes = ReadBytes();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Get(L"S", L"Cyr"), L"\u0416");
    EXPECT_EQ(Get(L"S", L"Name"), L"caf\u00e9");
    EXPECT_EQ(Get(L"S", L"Euro"), L"\u20ac");
}

TEST_F(IniTest, RefusesTextThatWouldChangeTheStructure)
{
    WriteBytes("[S]\r\nK=V\r\n");
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
    } cases[] = {
        {L"S", L"K", L"x\r\n[Injected]\r\nEvil=1"},
        {L"S", L"K=1", L"x"},
        {L"S", L";K", L"x"},
        {L"S", L"[K]", L"x"},
        {L"S", L"", L"x"},
        {L"S\n", L"K", L"x"},
        {L"  ", L"K", L"x"},
        {nullptr, L"K", L"x"},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, wfile_.c_str()));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(ReadBytes(), "[S]\r\nK=V\r\n");
}

TEST_F(IniTest, WritesWholeSections)
{
    WriteBytes("[S]\r\n; note\r\nA=1\r\nB=2\r\n[T]\r\nC=3\r\n");
    const wchar_t entries[] = L"X = 9\0Y=\"q\"\0Z\0";
    ASSERT_TRUE(WritePrivateProfileSection(L"s", entries, wfile_.c_str()));
    ASSERT_TRUE(WritePrivateProfileSection(L"U", L"K=V\0", wfile_.c_str()));
    EXPECT_EQ(ReadBytes(), "[S]\r\n; note\r\nX=9\r\nY=\"q\"\r\nZ\r\n[T]\r\nC=3\r\n[U]\r\nK=V\r\n");
    EXPECT_FALSE(WritePrivateProfileSection(L"S", L"[T]\0", wfile_.c_str()));
    ASSERT_TRUE(WritePrivateProfileSection(L"T", nullptr, wfile_.c_str()));
    EXPECT_EQ(ReadBytes(), "[S]\r\n; note\r\nX=9\r\nY=\"q\"\r\nZ\r\n[U]\r\nK=V\r\n");
}

TEST_F(IniTest, FileNamesAndFailures)
{
    // A bare name lives in the Windows folder.
    fs::create_directories(dir_ + "/windows");
    ASSERT_TRUE(WritePrivateProfileString(L"S", L"K", L"V", L"bare.ini"));
    EXPECT_TRUE(fs::exists(dir_ + "/windows/bare.ini"));
    wchar_t buf[16];
    GetPrivateProfileString(L"S", L"K", L"", buf, 16, L"bare.ini");
    EXPECT_STREQ(buf, L"V");

    // Backslashes in the file name are separators.
    std::wstring windowsForm = W(dir_) + L"\\win.ini";
    ASSERT_TRUE(WritePrivateProfileString(L"S", L"K", L"W", windowsForm.c_str()));
    EXPECT_TRUE(fs::exists(dir_ + "/win.ini"));

    std::wstring missing = W(dir_) + L"/no/such.ini";
    EXPECT_FALSE(WritePrivateProfileString(L"S", L"K", L"V", missing.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(GetPrivateProfileString(L"S", L"K", L"dflt", buf, 16, missing.c_str()), 4u);
    EXPECT_STREQ(buf, L"dflt");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // No temporary files are left next to the ini.
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(IniTest, ConcurrentWritersLoseNothing)
{
    auto writer = [&](const wchar_t* prefix, int count) {
        for (int i = 0; i < count; ++i) {
            std::wstring key = prefix + std::to_wstring(i);
            ASSERT_TRUE(WritePrivateProfileString(L"S", key.c_str(), L"v", wfile_.c_str()));
        }
    };
    std::thread a(writer, L"a", 40), b(writer, L"b", 40);
    a.join();
    b.join();

    // Another process writing the same file at the same time.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < 40; ++i) {
            std::wstring key = L"c" + std::to_wstring(i);
            if (!WritePrivateProfileString(L"S", key.c_str(), L"v", wfile_.c_str()))
                _exit(1);
        }
        _exit(0);
    }
    writer(L"d", 40);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::vector<wchar_t> buf(8192);
    GetPrivateProfileString(L"S", nullptr, L"", buf.data(), static_cast<DWORD>(buf.size()), wfile_.c_str());
    EXPECT_EQ(Split(buf.data()).size(), 160u);
}

}  // namespace
