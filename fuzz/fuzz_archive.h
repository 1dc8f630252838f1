#pragma once
// Archive helpers shared by the fuzz targets whose readers take CArchive
// bytes: a value's stored bytes, and reading an object then writing it back
// (the write must survive whatever the read accepted).
#include <cstdlib>
#include <vector>

#include "corevalues/values/qorvalue.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace fuzzarchive {

inline std::vector<BYTE> StoreValue(const CQorValue& value)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        if (QorStoreValueToArchive(ar, &value).IsFailed())
            std::abort();
        ar.Close();
    }
    std::vector<BYTE> out(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

template <class T>
void ReadThenWrite(CArchive& ar, T& object)
{
    if (object.SerializeQor(ar).IsFailed())
        return;
    CMemFile out;
    CArchive writer(&out, CArchive::store);
    object.SerializeQor(writer);
    writer.Close();
}

}  // namespace fuzzarchive
