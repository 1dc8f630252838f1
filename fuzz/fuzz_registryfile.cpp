// Hive files of any content: the registry takes the file in when it was
// replaced, then its keys and values are enumerated and read, and a value
// is written (which rewrites the file unless it could not be parsed).
// Nothing may crash or read outside a buffer.
#include <cstdint>
#include <cstdlib>

#include "fuzz_scratch.h"
#include "platform/registry.h"
#include "platform/winerror.h"

namespace {

void Walk(HKEY key, int depth)
{
    for (DWORD i = 0; i < 16; ++i) {
        wchar_t name[256];
        DWORD nameSize = 256;
        DWORD type = 0;
        BYTE value[512];
        DWORD valueSize = sizeof(value);
        if (RegEnumValue(key, i, name, &nameSize, nullptr, &type, value, &valueSize) != ERROR_SUCCESS)
            break;
        DWORD needed = 0;
        RegQueryValueExW(key, name, nullptr, &type, nullptr, &needed);
    }
    DWORD subKeys = 0;
    DWORD values = 0;
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                    nullptr);
    if (depth >= 3)
        return;
    for (DWORD i = 0; i < 8; ++i) {
        wchar_t name[256];
        DWORD nameSize = 256;
        if (RegEnumKeyEx(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY child = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
            Walk(child, depth + 1);
            RegCloseKey(child);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool placed = [] { return ::setenv("QOR_REGISTRY_DIR", fuzzscratch::Get().Path().c_str(), 1) == 0; }();
    if (!placed)
        std::abort();
    fuzzscratch::Write(fuzzscratch::Get().File("HKEY_CURRENT_USER.reg"), data, size);
    Walk(HKEY_CURRENT_USER, 0);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        const DWORD one = 1;
        RegSetValueExW(key, L"One", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
        RegCloseKey(key);
    }
    return 0;
}
