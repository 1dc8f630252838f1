// The log viewer's line reader: the first byte picks the form (bit 0 a wide
// record, bits 1-2 the record version, bit 3 a text line), the rest is the
// record or the line. No input may crash, throw or read outside the bytes;
// a line that reads back formats and searches.
#include <cstdint>
#include <string>

#include "platform/textconv.h"
#include "uilists/widgets/loglineread.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 0xFFFF)
        return 0;
    const std::uint8_t mode = data[0];
    CLogLineReadPtr line;
    if (mode & 0x8) {
        const std::wstring text =
            platform::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
        CString separator = (mode & 0x10) ? CString(L"\t") : CString();
        line = CLogLineRead::ConstructLineReadFromText(1, CString(text.c_str()), separator,
                                                       CQorTime(2026, 3, 2, 12, 0, 0));
    } else {
        line = CLogLineRead::ConstructLineRead(1, mode & 0x1, data + 1, static_cast<WORD>(size - 1),
                                               static_cast<WORD>((mode >> 1) & 0x3) + 1, (mode & 0x20) ? 1252 : 65001,
                                               (mode & 0x40) ? 3600 : 0);
    }
    if (line) {
        line->IsLineValid();
        line->FindTextW(L"Err", L"err", CLogLineRead::kFindForward | CLogLineRead::kFindWholeWord, 0);
        line->FindTextW(L"a", L"a", 0, line->GetFormattedLineLen());
        CLogLineRead copy(*line);
        (void)copy;
    }
    return 0;
}
