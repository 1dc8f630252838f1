// Decoding untrusted UTF-8 and UTF-16LE must never crash, and what it yields
// must survive a round trip.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/textconv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::wstring wide = platform::Utf8ToWide(bytes);
    if (platform::Utf8ToWide(platform::WideToUtf8(wide)) != wide)
        std::abort();
    std::wstring fromUtf16 = platform::Utf16LEToWide(data, size);
    if (platform::Utf16LEToWide(platform::WideToUtf16LE(fromUtf16).data(), platform::Utf16Length(fromUtf16) * 2) != fromUtf16)
        std::abort();
    platform::CodePageToWide(bytes, 1252);
    return 0;
}
