// Values read from untrusted bytes: building a value from its stored type id
// and body. Nothing may crash or allocate beyond what the bytes back; a value
// that was read must store and read back to an equal value.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "corevalues/values/qorvalue.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "fuzz_archive.h"

namespace {

// An archive over a private copy of the input.
struct Reader {
    explicit Reader(const std::uint8_t* data, std::size_t size)
        : bytes(data, data + size),
          file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size())),
          ar(&file, CArchive::load | CArchive::bNoFlushOnDelete)
    {
    }
    std::vector<BYTE> bytes;
    CMemFile file;
    CArchive ar;
};

using fuzzarchive::StoreValue;

void FuzzValue(const std::uint8_t* data, std::size_t size)
{
    boost::intrusive_ptr<CQorValue> value;
    {
        Reader reader(data, size);
        if (CQorValueConstructor::GetInstance().ConstructQorValueFromArchive(reader.ar, value).IsFailed())
            return;
        reader.ar.Abort();
    }
    if (!value)
        std::abort();  // success always yields a value
    // Touch the getters: no input may make them fail.
    value->GetStringValueW();
    value->GetDoubleValue();
    value->GetTimeSpanValue();

    const std::vector<BYTE> stored = StoreValue(*value);
    boost::intrusive_ptr<CQorValue> again;
    Reader reader(stored.data(), stored.size());
    if (CQorValueConstructor::GetInstance().ConstructQorValueFromArchive(reader.ar, again).IsFailed() || !again)
        std::abort();
    reader.ar.Abort();
    const auto* first = dynamic_cast<const CQorValueSimple*>(value.get());
    const auto* second = dynamic_cast<const CQorValueSimple*>(again.get());
    if (first != nullptr) {
        if (second == nullptr)
            std::abort();
        const double number = first->GetDoubleValue();
        if (first->GetFullType() == QOR_TYPE_PERCENT) {
            // The percent id is built by the double factory: the number stays.
            if (second->GetFullType() != QOR_TYPE_DOUBLE ||
                (number == number && second->GetDoubleValue() != number))
                std::abort();
            return;
        }
        // Bit-for-bit equal, except that a NaN never equals itself.
        const bool nan = first->GetFullType() == QOR_TYPE_DOUBLE && number != number;
        if (!nan && !(*first == *second))
            std::abort();
    } else if (again->GetFullType() != value->GetFullType()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzValue(data, size);
    return 0;
}
