// Hexadecimal text from outside (stored paths, settings, socket strings):
// every decoder must stay inside its buffers whatever the characters, and a
// decoded text that was made of digit pairs must encode back to the same
// digits (in either case).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "baselib/buffers/hextext.h"
#include "platform/cstring.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int count = static_cast<int>(size);
    const char* text = reinterpret_cast<const char*>(data);

    // Fixed-size decoders never write past dataSize.
    std::vector<BYTE> out(size / 4 + 1, 0xAA);
    const std::size_t guard = out.size();
    out.resize(guard + 8, 0x5C);
    StringA2Bin(text, count, out.data(), static_cast<int>(guard));
    for (std::size_t i = guard; i < out.size(); ++i)
        if (out[i] != 0x5C)
            std::abort();

    std::vector<wchar_t> wide(size);
    for (std::size_t i = 0; i < size; ++i)
        wide[i] = static_cast<wchar_t>(data[i] | (i % 3 == 0 ? 0x100 * data[i] : 0));
    StringW2Bin(wide.data(), count, out.data(), static_cast<int>(guard));

    // Whole strings: decode, and a text of digits only encodes back the same.
    CStringA narrow(text, count);
    BYTE* decoded = nullptr;
    int decodedSize = 0;
    if (String2BinCRT(narrow, decoded, decodedSize)) {
        if (decoded == nullptr || decodedSize * 2 != count)
            std::abort();
        bool digitsOnly = true;
        for (int i = 0; i < count; ++i) {
            const char c = text[i];
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
                digitsOnly = false;
        }
        CStringA again;
        if (!Bin2String(decoded, decodedSize, again))
            std::abort();
        if (digitsOnly && ::strncasecmp(again.GetString(), text, static_cast<std::size_t>(count)) != 0)
            std::abort();
        std::free(decoded);
    } else if (decoded != nullptr || decodedSize != 0) {
        std::abort();
    }
    return 0;
}
