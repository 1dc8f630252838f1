#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/lasterror.h"
#include "platform/registry.h"
#include "platform/winerror.h"

namespace fs = std::filesystem;

namespace {

DWORD TextBytes(const wchar_t* s) { return static_cast<DWORD>((wcslen(s) + 1) * sizeof(WCHAR)); }
const BYTE* Bytes(const void* p) { return static_cast<const BYTE*>(p); }

class RegGetValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qor-regget-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        Remember("QOR_REGISTRY_DIR", savedRegistry_);
        Remember("QOR_REGGET_WORD", savedWord_);
        setenv("QOR_REGISTRY_DIR", (dir_ + "/reg").c_str(), 1);
        setenv("QOR_REGGET_WORD", "expanded", 1);
        platform::RegistryDropCache();

        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, L"Software\\Qor\\Get", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                 &key_, nullptr),
                  ERROR_SUCCESS);
        const DWORD dword = 0x11223344;
        const ULONGLONG qword = 0x0102030405060708ull;
        const BYTE four[4] = {1, 2, 3, 4};
        const BYTE three[3] = {1, 2, 3};
        const wchar_t multi[] = L"a\0bc\0";
        Set(L"sz", REG_SZ, L"text", TextBytes(L"text"));
        Set(L"expand", REG_EXPAND_SZ, L"<%QOR_REGGET_WORD%>", TextBytes(L"<%QOR_REGGET_WORD%>"));
        Set(L"dword", REG_DWORD, &dword, 4);
        Set(L"qword", REG_QWORD, &qword, 8);
        Set(L"bin4", REG_BINARY, four, 4);
        Set(L"bin3", REG_BINARY, three, 3);
        Set(L"multi", REG_MULTI_SZ, multi, sizeof multi);
        Set(L"none", REG_NONE, nullptr, 0);
    }
    void TearDown() override
    {
        RegCloseKey(key_);
        Restore("QOR_REGISTRY_DIR", savedRegistry_);
        Restore("QOR_REGGET_WORD", savedWord_);
        platform::RegistryDropCache();
        fs::remove_all(dir_);
    }

    void Set(const wchar_t* name, DWORD type, const void* data, DWORD size)
    {
        ASSERT_EQ(RegSetValueEx(key_, name, 0, type, Bytes(data), size), ERROR_SUCCESS);
    }
    static void Remember(const char* name, std::optional<std::string>& saved)
    {
        const char* old = getenv(name);
        saved = old ? std::optional<std::string>(old) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& saved)
    {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }

    std::string dir_;
    std::optional<std::string> savedRegistry_, savedWord_;
    HKEY key_ = nullptr;
};

TEST_F(RegGetValueTest, TypeFilterDecidesWhatIsAccepted)
{
    struct Case {
        const wchar_t* name;
        DWORD flags;
        LONG expected;
        DWORD type;  // reported on success
    } cases[] = {
        {L"sz", RRF_RT_REG_SZ, ERROR_SUCCESS, REG_SZ},
        {L"sz", RRF_RT_REG_DWORD, ERROR_UNSUPPORTED_TYPE, 0},
        {L"sz", RRF_RT_ANY, ERROR_SUCCESS, REG_SZ},
        // Expanded, the value is text of type REG_SZ.
        {L"expand", RRF_RT_REG_SZ, ERROR_SUCCESS, REG_SZ},
        {L"expand", RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, ERROR_SUCCESS, REG_EXPAND_SZ},
        {L"expand", RRF_RT_REG_SZ | RRF_NOEXPAND, ERROR_UNSUPPORTED_TYPE, 0},
        {L"dword", RRF_RT_DWORD, ERROR_SUCCESS, REG_DWORD},
        {L"dword", RRF_RT_REG_DWORD, ERROR_SUCCESS, REG_DWORD},
        {L"dword", RRF_RT_QWORD, ERROR_UNSUPPORTED_TYPE, 0},
        {L"qword", RRF_RT_QWORD, ERROR_SUCCESS, REG_QWORD},
        {L"qword", RRF_RT_DWORD, ERROR_UNSUPPORTED_TYPE, 0},
        // A binary value stands in for a number only at the number's size.
        {L"bin4", RRF_RT_DWORD, ERROR_SUCCESS, REG_BINARY},
        {L"bin3", RRF_RT_DWORD, ERROR_DATA_NOT_ACCEPTED, 0},
        {L"bin4", RRF_RT_QWORD, ERROR_DATA_NOT_ACCEPTED, 0},
        {L"bin3", RRF_RT_REG_BINARY, ERROR_SUCCESS, REG_BINARY},
        {L"multi", RRF_RT_REG_MULTI_SZ, ERROR_SUCCESS, REG_MULTI_SZ},
        {L"multi", RRF_RT_REG_SZ, ERROR_UNSUPPORTED_TYPE, 0},
        {L"none", RRF_RT_REG_NONE, ERROR_SUCCESS, REG_NONE},
        {L"none", RRF_RT_REG_BINARY, ERROR_UNSUPPORTED_TYPE, 0},
        {L"missing", RRF_RT_ANY, ERROR_FILE_NOT_FOUND, 0},
    };
    for (const Case& c : cases) {
        BYTE buffer[256];
        DWORD size = sizeof buffer;
        DWORD type = 0xFFFF;
        EXPECT_EQ(RegGetValue(key_, nullptr, c.name, c.flags, &type, buffer, &size), c.expected)
            << testing::PrintToString(std::wstring(c.name)) << " flags " << std::hex << c.flags;
        if (c.expected == ERROR_SUCCESS) {
            EXPECT_EQ(type, c.type) << testing::PrintToString(std::wstring(c.name));
        }
    }
}

TEST_F(RegGetValueTest, DataSubkeysSizesAndExpansion)
{
    // Through the subkey path from the root, in one call.
    DWORD value = 0;
    DWORD size = sizeof value;
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, L"Software\\Qor\\Get", L"dword", RRF_RT_DWORD, nullptr, &value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 0x11223344u);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, L"Software\\Qor\\Nope", L"dword", RRF_RT_DWORD, nullptr, &value, &size),
              ERROR_FILE_NOT_FOUND);

    wchar_t text[64] = {};
    size = sizeof text;
    EXPECT_EQ(RegGetValue(key_, L"", L"expand", RRF_RT_REG_SZ, nullptr, text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, L"<expanded>");
    EXPECT_EQ(size, TextBytes(L"<expanded>"));
    size = sizeof text;
    EXPECT_EQ(RegGetValue(key_, nullptr, L"expand", RRF_RT_ANY | RRF_NOEXPAND, nullptr, text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, L"<%QOR_REGGET_WORD%>");

    // Size only, then a buffer one byte short.
    DWORD type = 0;
    size = 0;
    EXPECT_EQ(RegGetValue(key_, nullptr, L"expand", RRF_RT_REG_SZ, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, TextBytes(L"<expanded>"));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    const DWORD needed = size;
    size = needed - 1;
    EXPECT_EQ(RegGetValue(key_, nullptr, L"expand", RRF_RT_REG_SZ, &type, text, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, needed);

    wchar_t multi[16] = {};
    size = sizeof multi;
    EXPECT_EQ(RegGetValue(key_, nullptr, L"multi", RRF_RT_REG_MULTI_SZ, nullptr, multi, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(multi, size / sizeof(wchar_t)), std::wstring(L"a\0bc\0\0", 6));
}

TEST_F(RegGetValueTest, ZeroOnFailureAndBadParameters)
{
    BYTE buffer[8];
    std::memset(buffer, 0xAB, sizeof buffer);
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegGetValue(key_, nullptr, L"sz", RRF_RT_REG_DWORD | RRF_ZEROONFAILURE, nullptr, buffer, &size),
              ERROR_UNSUPPORTED_TYPE);
    for (BYTE b : buffer)
        EXPECT_EQ(b, 0);

    // Too small, with the zeroing: the caller's buffer is cleared, the size
    // tells what is needed.
    std::memset(buffer, 0xAB, sizeof buffer);
    size = 2;
    EXPECT_EQ(RegGetValue(key_, nullptr, L"dword", RRF_RT_DWORD | RRF_ZEROONFAILURE, nullptr, buffer, &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_EQ(buffer[2], 0xAB);  // past the size given

    std::memset(buffer, 0xAB, sizeof buffer);
    size = sizeof buffer;
    EXPECT_EQ(RegGetValue(key_, nullptr, L"sz", RRF_RT_REG_DWORD, nullptr, buffer, &size), ERROR_UNSUPPORTED_TYPE);
    EXPECT_EQ(buffer[0], 0xAB);  // left alone without the flag

    struct Case {
        DWORD flags;
        bool withSize;
    } bad[] = {
        {0, true},
        {RRF_NOEXPAND, true},
        {RRF_RT_REG_EXPAND_SZ, true},
        {RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ, true},
        {RRF_RT_ANY | RRF_SUBKEY_WOW6464KEY | RRF_SUBKEY_WOW6432KEY, true},
        {RRF_RT_ANY, false},
    };
    for (const Case& c : bad) {
        size = sizeof buffer;
        EXPECT_EQ(RegGetValue(key_, nullptr, L"sz", c.flags, nullptr, buffer, c.withSize ? &size : nullptr),
                  ERROR_INVALID_PARAMETER)
            << std::hex << c.flags;
    }
}

TEST(ErrorTexts, GenericComResultsHaveTheirWindowsTexts)
{
    struct Case {
        HRESULT hr;
        const wchar_t* text;
    } cases[] = {
        {E_FAIL, L"Unspecified error"},
        {E_UNEXPECTED, L"Catastrophic failure"},
        {E_NOTIMPL, L"Not implemented"},
        {E_NOINTERFACE, L"No such interface supported"},
        {E_POINTER, L"Invalid pointer"},
        {E_ABORT, L"Operation aborted"},
        {E_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation."},
        {E_INVALIDARG, L"The parameter is incorrect."},
        {E_ACCESSDENIED, L"Access is denied."},
        {E_HANDLE, L"The handle is invalid."},
        {HRESULT_FROM_WIN32(ERROR_UNSUPPORTED_TYPE), L"Data of this type is not supported."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::Win32ErrorText(static_cast<DWORD>(c.hr)), c.text) << std::hex << c.hr;
    EXPECT_EQ(platform::Win32ErrorText(ERROR_UNSUPPORTED_TYPE), L"Data of this type is not supported.");
    // The COM numbers' low words are no Win32 numbers of their own.
    EXPECT_EQ(platform::Win32ErrorText(0x4005), L"");
    EXPECT_EQ(platform::Win32ErrorText(0x80014005u), L"");
}

}  // namespace
