// A binary log's data file and index of any content, as a writer finds them
// when it opens a day's files again after a crash: the first two bytes of
// the input give the data file's length, the rest after it is the index.
// Opening must refuse a data file it cannot read, or reconcile the pair
// (index entries that name no whole record go, whole records the index
// misses are added, a torn record is cut off) without crashing.
#include <cstdint>

#include "corevalues/services/logbinfileasync.h"
#include "fuzz_scratch.h"
#include "platform/textconv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t rest = size - 2;
    const std::size_t dataLength = std::min<std::size_t>(data[0] | (data[1] << 8), rest);
    const std::string log = fuzzscratch::Get().File("app #2026_01_01.qorlog");
    fuzzscratch::Write(log, data + 2, dataLength);
    fuzzscratch::Write(fuzzscratch::Get().File("app #2026_01_01.qorndx"), data + 2 + dataLength, rest - dataLength);
    CLogBinFileAsync file;
    if (file.Open(CString(platform::Utf8ToWide(log).c_str()), false, false).IsSuccess()) {
        file.GetRecordCount();
        file.GetOffset();
        file.Close();
    }
    return 0;
}
