// The staffing engine's archive readers of outside bytes: request tables
// from the workforce server and staffing project files with their older
// per-service data. The first byte picks a reader, the rest is its archive
// form. No input may crash, hang or allocate beyond what the bytes back;
// whatever reads back must write again.
#include <cstdint>
#include <vector>

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "staffcalc/staffing/olderstaffingdata.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/staffing/staffingproject.h"
#include "staffcalc/staffing/staffingshifts.h"
#include "wfmmodel/container/wfmdataset.h"
#include "fuzz_archive.h"

namespace {

using fuzzarchive::ReadThenWrite;

void Fuzz(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    static const CStaffingRuntimeInfo info;
    std::vector<BYTE> bytes(data + 1, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    try {
        switch (data[0] % 6) {
        case 0: { CQorWorkforceDBDataSet o; ReadThenWrite(ar, o); break; }
        case 1: { CServiceWorkforceData o(info); ReadThenWrite(ar, o); break; }
        case 2: { CKwfmStaffData o; ReadThenWrite(ar, o); break; }
        case 3: { CStaffingDataCollection o(info); ReadThenWrite(ar, o); break; }
        case 4: {
            staffcalc::SetLoadingStaffingData(new CStaffingDataCollection(info));
            CStaffingProject o(info);
            ReadThenWrite(ar, o);
            staffcalc::SetLoadingStaffingData(nullptr);
            break;
        }
        default: { CStaffingShiftDataCollection o; ReadThenWrite(ar, o); break; }
        }
    } catch (CException* e) {
        e->Delete();
    }
    staffcalc::SetLoadingStaffingData(nullptr);
    ar.Abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz(data, size);
    return 0;
}
