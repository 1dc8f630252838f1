// The user-interface value kinds (cell colours, rearrange handles, colours,
// chart parameters) read from untrusted bytes: type id and body through the
// registry. Nothing may crash or allocate beyond what the bytes back; a value
// that was read stores and reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "corevalues/values/qorvalue.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "uiparts/propedit/uivaluetypes.h"
#include "fuzz_archive.h"

namespace {

using fuzzarchive::StoreValue;

boost::intrusive_ptr<CQorValue> ReadValue(const std::uint8_t* data, std::size_t size, bool& ok)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    boost::intrusive_ptr<CQorValue> value;
    ok = CQorValueConstructor::GetInstance().ConstructQorValueFromArchive(ar, value).IsSuccess();
    ar.Abort();
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Keeps the library (and its registrations) loaded.
    static const CQorValueColor anchor;
    (void)anchor;
    bool ok = false;
    boost::intrusive_ptr<CQorValue> value = ReadValue(data, size, ok);
    if (!ok)
        return 0;
    if (!value)
        std::abort();
    value->GetStringValueW();
    value->GetDWORDValue();
    const std::vector<BYTE> stored = StoreValue(*value);
    boost::intrusive_ptr<CQorValue> again = ReadValue(stored.data(), stored.size(), ok);
    if (!ok || !again || StoreValue(*again) != stored)
        std::abort();
    return 0;
}
