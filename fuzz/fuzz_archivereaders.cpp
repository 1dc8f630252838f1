// The archive's string and count readers alone, driven by a selector byte
// before each read: every length prefix and count comes from the input, and
// none may crash or allocate beyond what the bytes back.
#include <cstdint>
#include <vector>

#include "corevalues/values/qorvalue.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

void FuzzReaders(const std::uint8_t* data, std::size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    try {
        for (int i = 0; i < 64; ++i) {
            BYTE selector = 0;
            ar >> selector;
            switch (selector % 4) {
            case 0: {
                CString text;
                ar >> text;
                break;
            }
            case 1: {
                CStringA text;
                ar >> text;
                break;
            }
            case 2:
                ar.ReadCount();
                break;
            default:
                QorReadCheckedCount(ar, 1 + selector / 4);
                break;
            }
        }
    } catch (CException* e) {
        e->Delete();
    }
    ar.Abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReaders(data, size);
    return 0;
}
