// Ini files of any content: section names, whole sections, single values
// and numbers are read from them, and a write rewrites them. Nothing may
// crash, read outside a buffer or write more than the caller's size.
#include <cstdint>
#include <vector>

#include "fuzz_scratch.h"
#include "platform/ini.h"
#include "platform/textconv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzscratch::Get().File("in.ini");
    fuzzscratch::Write(path, data, size);
    const std::wstring file = platform::Utf8ToWide(path);
    std::vector<wchar_t> names(512);
    const DWORD length = GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), file.c_str());
    // Each name ends with a NUL, the list with another.
    int sections = 0;
    for (DWORD at = 0; at < length && names[at] != L'\0' && sections < 8; ++sections) {
        const wchar_t* section = names.data() + at;
        std::vector<wchar_t> entries(256);
        GetPrivateProfileSectionW(section, entries.data(), static_cast<DWORD>(entries.size()), file.c_str());
        std::vector<wchar_t> key(entries.data(), entries.data() + entries.size());
        for (wchar_t& c : key)
            if (c == L'=')
                c = L'\0';
        wchar_t value[64] = {};
        GetPrivateProfileStringW(section, key.data(), L"none", value, 64, file.c_str());
        GetPrivateProfileIntW(section, key.data(), 7, file.c_str());
        // A buffer of one character takes only the terminator.
        GetPrivateProfileStringW(section, nullptr, L"", value, 1, file.c_str());
        while (at < length && names[at] != L'\0')
            ++at;
        ++at;
    }
    WritePrivateProfileStringW(L"fuzz", L"key", L"value", file.c_str());
    return 0;
}
