#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "platform/winerror.h"

namespace fs = std::filesystem;

namespace {

// Bytes of wide text as callers measure them: (wcslen + 1) * sizeof(WCHAR).
DWORD TextBytes(const wchar_t* s) { return static_cast<DWORD>((wcslen(s) + 1) * sizeof(WCHAR)); }
const BYTE* Bytes(const void* p) { return static_cast<const BYTE*>(p); }

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qor-reg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        const char* old = getenv("QOR_REGISTRY_DIR");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("QOR_REGISTRY_DIR", (dir_ + "/reg").c_str(), 1);
        platform::RegistryDropCache();
    }
    void TearDown() override
    {
        if (saved_)
            setenv("QOR_REGISTRY_DIR", saved_->c_str(), 1);
        else
            unsetenv("QOR_REGISTRY_DIR");
        platform::RegistryDropCache();
        fs::remove_all(dir_);
    }

    HKEY Create(HKEY root, const wchar_t* path, DWORD* disposition = nullptr, REGSAM access = KEY_ALL_ACCESS)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, access, nullptr, &key, disposition), ERROR_SUCCESS);
        return key;
    }
    std::wstring QueryText(HKEY key, const wchar_t* name)
    {
        wchar_t buf[256] = {};
        DWORD size = sizeof buf;
        DWORD type = 0;
        EXPECT_EQ(RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
        return buf;
    }
    std::string HiveText(const char* name)
    {
        std::ifstream in(dir_ + "/reg/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir_;
    std::optional<std::string> saved_;
};

TEST_F(RegistryTest, CreateOpenAndCaseInsensitiveNames)
{
    DWORD disposition = 0;
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Brantis Data\\Supervisor", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY again = Create(HKEY_CURRENT_USER, L"SOFTWARE\\brantis data\\SUPERVISOR\\", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    ASSERT_EQ(RegSetValueEx(key, L"Caption", 0, REG_SZ, Bytes(L"Main"), TextBytes(L"Main")), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(again, L"CAPTION"), L"Main");

    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"software\\BRANTIS DATA", 0, KEY_READ, &opened), ERROR_SUCCESS);
    wchar_t name[64];
    DWORD nameSize = 64;
    ASSERT_EQ(RegEnumKeyEx(opened, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, L"Supervisor") << "the case given at creation is kept";
    EXPECT_EQ(nameSize, 10u);

    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Nope", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"\\Software", 0, KEY_READ, &missing), ERROR_BAD_PATHNAME);

    for (HKEY k : {key, again, opened})
        EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueEx(key, L"x", 0, REG_DWORD, Bytes("\1\0\0\0"), 4), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, ValueTypesRoundTripWithSizes)
{
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Types");
    const DWORD dword = 0xDEADBEEF;
    const ULONGLONG qword = 0x0123456789ABCDEFull;
    const BYTE binary[] = {0, 1, 2, 0xFF, 0};
    const wchar_t multi[] = L"one\0two\0";  // the literal's own NUL ends the list
    std::wstring withNul(L"path\\%TEMP%\tx\n");
    struct Case {
        const wchar_t* name;
        DWORD type;
        const void* data;
        DWORD size;
    } cases[] = {
        {L"Sz", REG_SZ, L"text \u00e9\U0001F600", TextBytes(L"text \u00e9\U0001F600")},
        {L"Expand", REG_EXPAND_SZ, withNul.c_str(), TextBytes(withNul.c_str())},
        {L"Dword", REG_DWORD, &dword, sizeof dword},
        {L"Qword", REG_QWORD, &qword, sizeof qword},
        {L"Binary", REG_BINARY, binary, sizeof binary},
        {L"Multi", REG_MULTI_SZ, multi, sizeof multi},
        {L"", REG_SZ, L"default value", TextBytes(L"default value")},
        {L"EmptyBinary", REG_BINARY, nullptr, 0},
    };
    auto check = [&](HKEY k) {
        for (const auto& c : cases) {
            std::string what(c.name, c.name + wcslen(c.name));
            DWORD type = 0;
            DWORD size = 0;
            ASSERT_EQ(RegQueryValueEx(k, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << what;
            EXPECT_EQ(type, c.type) << what;
            EXPECT_EQ(size, c.size) << what;
            std::vector<BYTE> buf(size + 8, 0xCC);
            if (size > 0) {
                DWORD shortSize = size - 1;
                EXPECT_EQ(RegQueryValueEx(k, c.name, nullptr, &type, buf.data(), &shortSize), ERROR_MORE_DATA) << what;
                EXPECT_EQ(shortSize, size) << what;
            }
            DWORD bigSize = static_cast<DWORD>(buf.size());
            ASSERT_EQ(RegQueryValueEx(k, c.name, nullptr, &type, buf.data(), &bigSize), ERROR_SUCCESS) << what;
            EXPECT_EQ(bigSize, size) << what;
            if (size > 0) {
                EXPECT_EQ(std::memcmp(buf.data(), c.data, size), 0) << what;
            }
        }
    };
    for (const auto& c : cases)
        ASSERT_EQ(RegSetValueEx(key, c.name, 0, c.type, Bytes(c.data), c.size), ERROR_SUCCESS);
    check(key);
    RegCloseKey(key);

    // The same values after the hive is read again from its file.
    platform::RegistryDropCache();
    HKEY reopened = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Types", 0, KEY_READ, &reopened), ERROR_SUCCESS);
    check(reopened);

    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(reopened, L"Nope", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    BYTE b[4];
    EXPECT_EQ(RegQueryValueEx(reopened, L"Dword", nullptr, &type, b, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(reopened);
}

TEST_F(RegistryTest, TextWithoutTerminatorAndStrictScalars)
{
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Edge");
    // Without the NUL in the count the text is still stored whole and read
    // back terminated.
    ASSERT_EQ(RegSetValueEx(key, L"NoNul", 0, REG_SZ, Bytes(L"abc"), 3 * sizeof(WCHAR)), ERROR_SUCCESS);
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueEx(key, L"NoNul", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4 * sizeof(WCHAR));
    EXPECT_EQ(QueryText(key, L"NoNul"), L"abc");

    const ULONGLONG eight = 1;
    EXPECT_EQ(RegSetValueEx(key, L"Bad", 0, REG_DWORD, Bytes(&eight), 8), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(key, L"Bad", 0, REG_QWORD, Bytes(&eight), 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(key, L"Bad", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueEx(key, L"Bad", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerationAndInfo)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, L"Software\\Enum");
    for (const wchar_t* sub : {L"zeta", L"Alpha", L"beta", L"Gamma"})
        RegCloseKey(Create(key, sub));
    const DWORD one = 1;
    for (const wchar_t* value : {L"Second", L"First", L"LongestValueName"})
        ASSERT_EQ(RegSetValueEx(key, value, 0, REG_DWORD, Bytes(&one), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, L"Text", 0, REG_SZ, Bytes(L"12345"), TextBytes(L"12345")), ERROR_SUCCESS);

    std::vector<std::wstring> keys;
    for (DWORD i = 0;; ++i) {
        wchar_t name[32];
        DWORD size = 32;
        LONG rc = RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        keys.emplace_back(name);
    }
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"Alpha", L"beta", L"Gamma", L"zeta"}));
    wchar_t small[4];
    DWORD smallSize = 4;
    EXPECT_EQ(RegEnumKeyEx(key, 0, small, &smallSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    std::vector<std::wstring> values;
    for (DWORD i = 0;; ++i) {
        wchar_t name[32];
        DWORD nameSize = 32;
        DWORD type = 0;
        BYTE data[64];
        DWORD dataSize = sizeof data;
        LONG rc = RegEnumValue(key, i, name, &nameSize, nullptr, &type, data, &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        EXPECT_EQ(nameSize, wcslen(name));
        values.emplace_back(name);
    }
    EXPECT_EQ(values, (std::vector<std::wstring>{L"Second", L"First", L"LongestValueName", L"Text"}));
    wchar_t name[32];
    DWORD nameSize = 32;
    BYTE data[2];
    DWORD dataSize = sizeof data;
    EXPECT_EQ(RegEnumValue(key, 3, name, &nameSize, nullptr, nullptr, data, &dataSize), ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 6 * sizeof(WCHAR));

    DWORD subKeys = 0, maxSub = 0, valueCount = 0, maxName = 0, maxData = 0;
    FILETIME written{};
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &valueCount, &maxName,
                              &maxData, nullptr, &written),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 4u);
    EXPECT_EQ(maxSub, 5u);
    EXPECT_EQ(valueCount, 4u);
    EXPECT_EQ(maxName, 16u);
    EXPECT_EQ(maxData, 6 * sizeof(WCHAR));
    EXPECT_NE(written.dwHighDateTime, 0u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingKeysAndValues)
{
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Del");
    RegCloseKey(Create(key, L"Leaf"));
    HKEY parent = Create(key, L"Parent");
    RegCloseKey(Create(parent, L"Child\\Grandchild"));
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueEx(key, L"V", 0, REG_DWORD, Bytes(&one), 4), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValue(key, L"v"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, L"v"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(key, L"Parent"), ERROR_ACCESS_DENIED) << "a key with subkeys stays";
    EXPECT_EQ(RegDeleteKey(key, L"LEAF"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(key, L"Leaf"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTree(key, L"Parent"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(key, L"Parent"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValueEx(parent, L"x", 0, REG_DWORD, Bytes(&one), 4), ERROR_KEY_DELETED);
    RegCloseKey(parent);

    RegCloseKey(Create(key, L"A\\B"));
    ASSERT_EQ(RegSetValueEx(key, L"W", 0, REG_DWORD, Bytes(&one), 4), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(key, nullptr), ERROR_SUCCESS);
    DWORD subKeys = 9, values = 9;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 0u);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, L""), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AccessRightsAreChecked)
{
    RegCloseKey(Create(HKEY_CURRENT_USER, L"Software\\Acl"));
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Acl", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueEx(readOnly, L"x", 0, REG_DWORD, Bytes(&one), 4), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyEx(readOnly, L"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    HKEY writeOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Acl", 0, KEY_SET_VALUE, &writeOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(writeOnly, L"x", 0, REG_DWORD, Bytes(&one), 4), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(writeOnly, L"x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);
    RegCloseKey(writeOnly);
}

TEST_F(RegistryTest, HivesLiveInTheirFiles)
{
    HKEY user = Create(HKEY_CURRENT_USER, L"Software\\U");
    ASSERT_EQ(RegSetValueEx(user, L"Name", 0, REG_SZ, Bytes(L"a\tb\\c"), TextBytes(L"a\tb\\c")), ERROR_SUCCESS);
    HKEY classes = Create(HKEY_CLASSES_ROOT, L"qor");
    ASSERT_EQ(RegSetValueEx(classes, L"URL Protocol", 0, REG_SZ, Bytes(L""), TextBytes(L"")), ERROR_SUCCESS);
    RegCloseKey(user);
    RegCloseKey(classes);

    std::string hkcu = HiveText("HKEY_CURRENT_USER.reg");
    EXPECT_EQ(hkcu.rfind("QOR-REGISTRY 1\n", 0), 0u);
    EXPECT_NE(hkcu.find("V\tName\t1\ta\\tb\\\\c\n"), std::string::npos) << hkcu;
    EXPECT_NE(HiveText("HKEY_LOCAL_MACHINE.reg").find("K\tSoftware\\\\Classes\\\\qor\t"), std::string::npos)
        << "HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\\Software\\Classes";

    struct stat st {};
    ASSERT_EQ(stat((dir_ + "/reg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
    ASSERT_EQ(stat((dir_ + "/reg/HKEY_CURRENT_USER.reg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    HKEY viaMachine = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"Software\\Classes\\QOR", 0, KEY_READ, &viaMachine), ERROR_SUCCESS);
    RegCloseKey(viaMachine);
}

TEST_F(RegistryTest, ChangesFromOutsideArePickedUp)
{
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Shared");
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueEx(key, L"Mine", 0, REG_DWORD, Bytes(&one), 4), ERROR_SUCCESS);

    // Another process adds a value; this one sees it without being told.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HKEY k = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Shared", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS)
            _exit(1);
        const DWORD two = 2;
        _exit(RegSetValueEx(k, L"Theirs", 0, REG_DWORD, Bytes(&two), 4) == ERROR_SUCCESS ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    DWORD value = 0;
    DWORD size = sizeof value;
    EXPECT_EQ(RegQueryValueEx(key, L"Theirs", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(RegQueryValueEx(key, L"Mine", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Race");
    auto writer = [&](const wchar_t* prefix, int count) {
        for (int i = 0; i < count; ++i) {
            std::wstring name = prefix + std::to_wstring(i);
            DWORD v = static_cast<DWORD>(i);
            ASSERT_EQ(RegSetValueEx(key, name.c_str(), 0, REG_DWORD, Bytes(&v), 4), ERROR_SUCCESS);
        }
    };
    std::thread a(writer, L"a", 50), b(writer, L"b", 50);
    a.join();
    b.join();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < 50; ++i) {
            std::wstring name = L"c" + std::to_wstring(i);
            DWORD v = static_cast<DWORD>(i);
            if (RegSetValueEx(key, name.c_str(), 0, REG_DWORD, Bytes(&v), 4) != ERROR_SUCCESS)
                _exit(1);
        }
        _exit(0);
    }
    writer(L"d", 50);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    platform::RegistryDropCache();
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 200u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, CorruptHiveIsNeverOverwritten)
{
    fs::create_directories(dir_ + "/reg");
    const std::string garbage = "QOR-REGISTRY 1\nK\tSoftware\t0\nV\tbroken\n";
    std::ofstream(dir_ + "/reg/HKEY_CURRENT_USER.reg", std::ios::binary) << garbage;
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, L"Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(HiveText("HKEY_CURRENT_USER.reg"), garbage);
    // The other hive is unaffected.
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, L"Software\\Fine"));
}

}  // namespace
