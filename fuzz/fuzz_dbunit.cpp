// The queued-SQL readers. Data files come from other processes, so no input
// may crash a reader, make it allocate what the input does not hold, or keep
// it from moving past a unit it has read.
// The first input byte picks the reader:
//  - even: the rest is a data file (units, each a 4-byte size and a body),
//    read unit by unit as the reader of a series does, each unit read saved
//    again;
//  - odd: the rest is one database variant in its archive form.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dbaccess/core/qordbvariant.h"
#include "dbaccess/ops/dbremoteunit.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {
void ReadDataFile(const uint8_t* data, size_t size)
{
    int fd = memfd_create("qordbfile", MFD_CLOEXEC);
    if (fd < 0)
        return;
    size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    {
        CFile file(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)));
        CDBRemoteWriteUnit unit;
        // Each unit read moves the position forward, so the walk ends.
        for (int units = 0; units < 64; ++units) {
            off_t before = ::lseek(fd, 0, SEEK_CUR);
            if (unit.ReadFromFile(file).IsFailed()) {
                if (::lseek(fd, 0, SEEK_CUR) != before)
                    __builtin_trap();  // a failed read must leave the position at the unit
                break;
            }
            if (::lseek(fd, 0, SEEK_CUR) <= before)
                __builtin_trap();
            unit.FormatDisplay();
            unit.GetConnectionStringDisplay();
            std::vector<BYTE> again;
            unit.SaveToBytes(again);
            if (unit.IsEOF())
                break;
        }
    }
    ::close(fd);
}

void ReadVariant(const uint8_t* data, size_t size)
{
    std::vector<BYTE> input(data, data + size);
    CMemFile file(input.empty() ? nullptr : input.data(), static_cast<UINT>(input.size()), 0);
    try {
        CArchive ar(&file, CArchive::load);
        CQorDBVariantPtr value;
        if (CQorDBVariant::ConstructFromArchive(ar, value).IsSuccess() && value)
            value->GetAsDBString();
        ar.Abort();
    } catch (CException* e) {
        e->Delete();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        ReadDataFile(data + 1, size - 1);
    else
        ReadVariant(data + 1, size - 1);
    return 0;
}
